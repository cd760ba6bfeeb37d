pragma Singleton

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// The formatting rules of the document's paragraph types: emphasis and alignment per type.
DialogLauncher {
    id: root

    function launch(): var {
        return root.doLaunch()
    }

    name: "ScreenplayFormattingRulesDialog"
    singleInstanceOnly: true

    dialogComponent: Component {
        QelDialog {
            width: Math.min(Quelda.window ? Quelda.window.width - 80 : 850, 850)
            height: Math.min(Quelda.window ? Quelda.window.height - 80 : 750, 750)
            title: "Screenplay Formatting Options"

            content: Item {
                implicitHeight: rulesColumn.implicitHeight + 40

                ColumnLayout {
                    id: rulesColumn

                    anchors.fill: parent
                    anchors.margins: 20
                    spacing: 8

                    Repeater {
                        model: EnumerationModel {
                            className: "SceneElement"
                            enumeration: "Type"
                            ignoreList: [SceneElement.All]
                        }

                        delegate: RowLayout {
                            id: rule

                            required property int enumValue
                            required property string enumKey

                            readonly property SceneElementFormat format: Quelda.document.formatting.elementFormat(enumValue)
                            readonly property var alignments: [Qt.AlignLeft, Qt.AlignHCenter, Qt.AlignRight, Qt.AlignJustify]

                            Layout.fillWidth: true
                            spacing: 10

                            Label {
                                Layout.preferredWidth: 140
                                text: rule.enumKey
                                font.bold: true
                            }

                            CheckBox {
                                text: "Bold"
                                checked: rule.format.font.bold
                                onToggled: rule.format.fontBold = checked ? SceneElementFormat.Set : SceneElementFormat.Unset
                            }

                            CheckBox {
                                text: "Italics"
                                checked: rule.format.font.italic
                                onToggled: rule.format.fontItalics = checked ? SceneElementFormat.Set : SceneElementFormat.Unset
                            }

                            CheckBox {
                                text: "Underline"
                                checked: rule.format.font.underline
                                onToggled: rule.format.fontUnderline = checked ? SceneElementFormat.Set : SceneElementFormat.Unset
                            }

                            ComboBox {
                                Layout.preferredWidth: 140
                                model: ["Left", "Center", "Right", "Justify"]
                                currentIndex: Math.max(0, rule.alignments.indexOf(rule.format.textAlignment & (Qt.AlignLeft | Qt.AlignHCenter | Qt.AlignRight | Qt.AlignJustify)))
                                onActivated: index => rule.format.textAlignment = rule.alignments[index]
                            }

                            Item {
                                Layout.fillWidth: true
                            }
                        }
                    }

                    Button {
                        text: "Reset to Factory Defaults"
                        onClicked: Quelda.document.formatting.resetToFactoryDefaults()
                    }

                    Item {
                        Layout.fillHeight: true
                    }
                }
            }
        }
    }
}
