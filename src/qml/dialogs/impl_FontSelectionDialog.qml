import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// The dialog that FontSelectionDialog opens, made from this file on its first launch.
QelDialog {
    id: dialog

    property int languageCode: QtLocale.English // qmllint disable unqualified
    readonly property var language: Runtime.language.available.findLanguage(dialog.languageCode)
    readonly property bool languageUsesLatinScript: dialog.language.charScript() === QtChar.Script_Latin // qmllint disable unqualified
    readonly property string previewText: dialog.language.nativeName
    property string initialFontFamily
    property bool _chosen: false

    signal fontSelected(string fontFamily)

    // The fonts on offer: the language's own first when it is not written in Latin script.
    function fontRecords(): var {
        const records = []
        const suggested = dialog.languageUsesLatinScript ? [] : Array.from(dialog.language.fontFamilies())
        for (const family of suggested)
            records.push({ "category": "Suggested Fonts", "family": family })
        const latin = Array.from(LanguageEngine.scriptFontFamilies(QtChar.Script_Latin)) // qmllint disable unqualified
        const category = dialog.languageUsesLatinScript ? "Available Fonts" : "Other Fonts"
        for (const family of latin) {
            if (suggested.indexOf(family) < 0)
                records.push({ "category": category, "family": family })
        }
        return records
    }

    function select(family: string): void {
        dialog._chosen = true
        dialog.fontSelected(family)
        Qt.callLater(() => dialog.close()) // qmllint disable type
    }

    title: "Select a font"
    width: Math.min(750, 0.8 * (Quelda.window ? Quelda.window.width : 1000))
    height: Math.min(0.9 * (Quelda.window ? Quelda.window.height : 700), 550)

    onClosed: {
        if (!dialog._chosen)
            dialog.fontSelected("")
    }

    content: Item {
        id: form

        readonly property var dialog: (form.parent as QelDialogContentLoader)?.dialog ?? null

        GenericArrayModel {
            id: fontModel

            objectMembers: ["category", "family"]
            array: form.dialog.fontRecords() // qmllint disable type
        }

        GenericArraySortFilterProxyModel {
            id: filterModel

            arrayModel: fontModel
            onFilterRow: (row, result) => {
                const search = searchField.text.toLowerCase()
                result.value = search === "" || ("" + fontModel.at(row).family).toLowerCase().startsWith(search)
            }
        }

        EventFilter.target: Quelda.app
        EventFilter.events: [EventFilter.KeyPress]
        EventFilter.onFilter: (object, event, result) => {
            const steps = { [Qt.Key_Up]: -1, [Qt.Key_Down]: 1, [Qt.Key_PageUp]: -10, [Qt.Key_PageDown]: 10 }
            const step = steps[event.key]
            if (step === undefined)
                return
            result.filter = true
            result.acceptEvent = true
            if (familyList.count === 0)
                return
            const from = familyList.currentIndex < 0 ? (step > 0 ? -1 : familyList.count) : familyList.currentIndex
            familyList.currentIndex = Math.max(0, Math.min(familyList.count - 1, from + step))
        }

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 20
            spacing: 10

            TextField {
                id: searchField

                selectionColor: Runtime.colors.selection.background
                selectedTextColor: Runtime.colors.selection.text
                placeholderTextColor: Runtime.colors.placeholderText
                objectName: "searchField"
                Layout.fillWidth: true
                placeholderText: "Search for a font"
                selectByMouse: true
                onTextEdited: {
                    familyList.currentIndex = -1
                    filterModel.refilter()
                    Qt.callLater(() => familyList.currentIndex = familyList.count > 0 ? 0 : -1) // qmllint disable type
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.fillHeight: true
                color: "transparent"
                border.width: 1
                border.color: Runtime.colors.primary.borderColor

                ListView {
                    id: familyList

                    readonly property bool scrollBarRequired: familyList.contentHeight > familyList.height

                    objectName: "familyList"
                    anchors.fill: parent
                    anchors.margins: 1
                    clip: true
                    spacing: 5
                    model: filterModel
                    highlightMoveDuration: 0
                    highlightResizeDuration: 0
                    highlightRangeMode: ListView.ApplyRange
                    preferredHighlightBegin: familyList.height * 0.25
                    preferredHighlightEnd: familyList.height * 0.75
                    highlight: Rectangle {
                        color: Runtime.colors.primary.highlight.background
                    }
                    ScrollBar.vertical: QelScrollBar { }
                    section.property: form.dialog.languageUsesLatinScript ? "" : "category"
                    section.criteria: ViewSection.FullString
                    section.delegate: Rectangle {
                        id: sectionBar

                        required property string section

                        width: familyList.width - (familyList.scrollBarRequired ? 17 : 0) // qmllint disable unqualified
                        height: Runtime.idealFontMetrics.lineSpacing + 15
                        color: Runtime.colors.accent.highlight.background

                        QelLabel {
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            padding: 3
                            elide: Text.ElideRight
                            color: Runtime.colors.accent.highlight.text
                            text: sectionBar.section
                        }
                    }

                    delegate: Item {
                        id: row

                        required property int index
                        required property string family

                        width: familyList.width - (familyList.scrollBarRequired ? 17 : 0) // qmllint disable unqualified
                        height: Math.max(nameLabel.height, previewLabel.height)

                        Row {
                            anchors.centerIn: parent
                            width: row.width - 10

                            QelLabel {
                                id: nameLabel

                                width: parent.width / 2
                                padding: 3
                                elide: Text.ElideRight
                                text: (row.family === form.dialog.initialFontFamily ? "* " : "") + row.family // qmllint disable unqualified
                            }

                            QelLabel {
                                id: previewLabel

                                width: parent.width - nameLabel.width
                                padding: 3
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font.family: row.family
                                text: form.dialog.previewText // qmllint disable unqualified
                            }
                        }

                        MouseArea {
                            anchors.fill: parent
                            onClicked: familyList.currentIndex = row.index // qmllint disable unqualified
                        }
                    }

                    Component.onCompleted: {
                        const initial = fontModel.firstIndexOf("family", form.dialog.initialFontFamily)
                        familyList.currentIndex = initial
                        if (initial >= 0)
                            familyList.positionViewAtIndex(initial, ListView.Center)
                    }
                }
            }

            QelButton {
                objectName: "selectButton"
                Layout.alignment: Qt.AlignRight
                text: "Select"
                enabled: familyList.currentIndex >= 0
                onClicked: form.dialog.select("" + fontModel.at(filterModel.mapToSource(filterModel.index(familyList.currentIndex, 0)).row).family)
            }
        }
    }
}
