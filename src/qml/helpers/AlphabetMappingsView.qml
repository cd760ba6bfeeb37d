pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Quelda.App

// A reference card of a transliteration option: for each letter of the target script, the
// Latin keys that produce it, in the sections vowels, consonants, digits and symbols.
Rectangle {
    id: root

    required property var option

    width: _sections.width + 20
    height: _sections.height + 20
    color: Runtime.colors.primary.c10.background
    border.width: 1
    border.color: Runtime.colors.primary.borderColor

    QtObject {
        id: _private

        readonly property real textCellWidth: 50
        readonly property var mappings: {
            const option = root.option
            if (!option || !option.transliterator)
                return null
            const result = option.transliterator.alphabetMappings(option.languageCode)
            return result && result.valid ? result : null
        }
        readonly property var mappingModels: _private.mappings ? [
            { heading: "Vowels", list: _private.mappings.vowels },
            { heading: "Consonants", list: _private.mappings.consonants },
            { heading: "Digits", list: _private.mappings.digits },
            { heading: "Symbols", list: _private.mappings.symbols }
        ] : []
        readonly property font normalFont: Qt.font({ pointSize: Runtime.idealFontMetrics.font.pointSize })
        readonly property font languageFont: _private.mappings
                                             ? Qt.font({ family: _private.mappings.language.font().family,
                                                         pointSize: Runtime.idealFontMetrics.font.pointSize })
                                             : _private.normalFont
    }

    FontMetrics {
        id: _normalMetrics

        font: _private.normalFont
    }

    FontMetrics {
        id: _languageMetrics

        font: _private.languageFont
    }

    Row {
        id: _sections

        anchors.centerIn: parent
        spacing: 10

        Repeater {
            model: _private.mappingModels

            delegate: Column {
                id: _section

                required property var modelData

                objectName: "section:" + _section.modelData.heading

                Rectangle {
                    width: _grid.width
                    height: 30
                    color: Runtime.colors.primary.c600.background

                    QelLabel {
                        anchors.centerIn: parent
                        padding: 8
                        color: Runtime.colors.primary.c600.text
                        font.pointSize: Runtime.idealFontMetrics.font.pointSize
                        text: _section.modelData.heading
                    }
                }

                Grid {
                    id: _grid

                    objectName: "grid"
                    flow: Grid.TopToBottom
                    rows: 10
                    columns: Math.ceil(_section.modelData.list.length / 10)
                    columnSpacing: 10

                    Repeater {
                        model: _section.modelData.list

                        delegate: Row {
                            id: _cell

                            required property var modelData

                            objectName: "cell"
                            QelLabel {
                                width: _private.textCellWidth
                                padding: 8
                                horizontalAlignment: Text.AlignRight
                                verticalAlignment: Text.AlignVCenter
                                font: _private.normalFont
                                text: _cell.modelData.latin
                                transform: Translate {
                                    y: 0.3 * (_normalMetrics.height - _languageMetrics.height)
                                }
                            }

                            QelLabel {
                                width: _private.textCellWidth
                                padding: 8
                                horizontalAlignment: Text.AlignLeft
                                verticalAlignment: Text.AlignVCenter
                                font: _private.languageFont
                                text: _cell.modelData.unicode
                            }
                        }
                    }
                }
            }
        }
    }
}
