import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// The languages the writer types in: add and remove them, and give each a shortcut, a script
// font and an input method. English is the active language while the page lives.
Item {
    id: root

    readonly property SupportedLanguages supported: Runtime.language.supported
    // The current row's own language, which follows every change of the model's row (a new
    // shortcut or input method); a copy taken from the model would go stale. The row is held
    // untyped: its language is a property of the delegate's own.
    readonly property var currentRow: languageList.currentItem
    readonly property var selectedLanguage: root.currentRow ? root.currentRow.language : undefined
    readonly property bool hasSelection: root.selectedLanguage !== undefined && root.selectedLanguage.valid
    readonly property alias languageList: languageList
    readonly property alias addDialog: addDialog
    property int previousLanguage: -1
    property bool fontWarningShown: false
    // The selected language's font family, read again after every change of a script's font:
    // the font lives in the language engine, not in the language itself.
    property string languageFontFamily: ""

    function readLanguageFont(): void {
        root.languageFontFamily = root.hasSelection ? root.selectedLanguage.font().family : ""
    }

    // Adds the available language of that name (any case); true when the dialog may close.
    function addLanguageNamed(name: string): bool {
        if (name === "")
            return true
        const available = Runtime.language.available
        let code = -1
        for (let i = 0; i < available.count; ++i) {
            const language = available.languageAt(i)
            if (language.name.toLowerCase() === name.toLowerCase()) {
                code = language.code
                break
            }
        }
        if (code < 0) {
            MessageBox.information("Add Language Error", "No language by name \"" + name + "\" was found.")
            return false
        }
        const row = root.supported.addLanguage(code)
        if (row < 0) {
            MessageBox.information("Add Language Error", "No language by name \"" + name + "\" could be added.")
            return false
        }
        languageList.currentIndex = row
        return true
    }

    function removeLanguageAt(row: int, code: int): void {
        if (root.supported.removeLanguage(code) < 0)
            return
        languageList.currentIndex = -1
        languageList.currentIndex = Math.min(row, root.supported.count - 1)
    }

    function assignShortcut(shortcut: string): void {
        if (ActionHub.hasShortcutConflict(shortcut))
            return
        root.supported.assignLanguageShortcut(root.selectedLanguage.code, shortcut)
    }

    function assignFont(family: string): void {
        if (!root.supported.assignLanguageFontFamily(root.selectedLanguage.code, family))
            return
        if (root.fontWarningShown)
            return
        root.fontWarningShown = true
        MessageBox.information("Font Changes", "Language font changes will be reliably applied only after you restart the application.")
    }

    Component.onCompleted: {
        root.previousLanguage = Runtime.language.activeCode
        // The 6.4 linter cannot resolve enumerations of value types such as QtLocale.
        Runtime.language.setActiveCode(QtLocale.English) // qmllint disable unqualified
        root.readLanguageFont()
    }

    Component.onDestruction: Runtime.language.setActiveCode(root.previousLanguage)
    onSelectedLanguageChanged: root.readLanguageFont()

    Connections {
        target: LanguageEngine

        function onScriptFontFamilyChanged(): void {
            root.readLanguageFont()
        }
    }

    SpellCheckService {
        id: spellChecker
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 10
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 10

            Rectangle {
                Layout.fillHeight: true
                Layout.preferredWidth: root.width * 0.3
                Layout.maximumWidth: root.width * 0.3
                color: "transparent"
                border.width: 1
                border.color: Runtime.colors.primary.borderColor

                ListView {
                    id: languageList

                    objectName: "languageList"
                    anchors.fill: parent
                    anchors.margins: 1
                    clip: true
                    model: root.supported
                    currentIndex: 0
                    highlightMoveDuration: 0
                    highlightResizeDuration: 0
                    highlight: Rectangle {
                        color: Runtime.colors.primary.highlight.background
                    }
                    ScrollBar.vertical: QelScrollBar { }

                    delegate: LanguageRow {
                        onRemoveRequested: (row, code) => root.removeLanguageAt(row, code) // qmllint disable unqualified
                    }

                    footer: ColumnLayout {
                        width: ListView.view.width
                        spacing: 0

                        Rectangle {
                            Layout.fillWidth: true
                            Layout.topMargin: 10
                            implicitHeight: 1
                            color: Runtime.colors.primary.borderColor
                        }

                        QelButton {
                            Layout.fillWidth: true
                            Layout.margins: 10
                            flat: true
                            text: "Add Language"
                            icon.source: Runtime.themedIcon("qrc:/icons/content/add_box.png")
                            onClicked: addDialog.open() // qmllint disable unqualified
                        }
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.fillHeight: true
                color: "transparent"
                border.width: 1
                border.color: Runtime.colors.primary.borderColor
                enabled: root.hasSelection
                opacity: enabled ? 1 : 0.5

                // Scrolls the groups where the window leaves the panel too low for them.
                Flickable {
                    id: languagePanel

                    objectName: "languagePanel"
                    anchors.fill: parent
                    anchors.margins: 1
                    clip: true
                    contentWidth: languagePanel.width
                    contentHeight: panelColumn.implicitHeight + 38
                    flickableDirection: Flickable.VerticalFlick
                    boundsBehavior: Flickable.StopAtBounds
                    FlickScrollSpeedControl.factor: Runtime.workspaceSettings.flickScrollSpeedFactor
                    ScrollBar.vertical: QelScrollBar { }
                }

                ColumnLayout {
                    id: panelColumn

                    parent: languagePanel.contentItem
                    x: 19
                    y: 19
                    width: languagePanel.width - 38
                    height: Math.max(panelColumn.implicitHeight, languagePanel.height - 38)
                    spacing: 30

                    QelText {
                        id: headingText

                        objectName: "languageHeading"
                        Layout.alignment: Qt.AlignHCenter
                        text: root.hasSelection ? root.selectedLanguage.nativeName : "- NA -"
                        font.family: root.languageFontFamily
                        font.pointSize: Runtime.idealFontMetrics.font.pointSize + 5
                    }

                    ColumnLayout {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.preferredWidth: parent.width * 0.75
                        spacing: 15

                        QelGroupBox {
                            Layout.fillWidth: true
                            title: "Keyboard Shortcut"

                            ShortcutField {
                                objectName: "languageShortcut"
                                width: parent.width
                                description: root.hasSelection ? "Shortcut for switching to <b>" + root.selectedLanguage.nativeName + "</b> language" : "Shortcut"
                                portableShortcut: root.hasSelection ? root.selectedLanguage.shortcut() : ""
                                // The 6.4 linter cannot resolve enumerations of value types such as QtLocale.
                                enabled: root.hasSelection && root.selectedLanguage.code !== QtLocale.English // qmllint disable unqualified
                                         && !DefaultTransliteration.supportsLanguageCode(root.selectedLanguage.code)
                                onShortcutEdited: newShortcut => root.assignShortcut(newShortcut)
                            }
                        }

                        QelGroupBox {
                            Layout.fillWidth: true
                            title: "Font"

                            ColumnLayout {
                                width: parent.width

                                QelComboBox {
                                    id: fontSelector

                                    objectName: "languageFont"
                                    readonly property var families: root.hasSelection ? root.selectedLanguage.fontFamilies() : []

                                    Layout.fillWidth: true
                                    padding: 0
                                    model: fontSelector.families
                                    currentIndex: root.hasSelection ? fontSelector.families.indexOf(root.languageFontFamily) : -1
                                    onActivated: index => root.assignFont(fontSelector.families[index])
                                }

                                QelText {
                                    Layout.fillWidth: true
                                    wrapMode: Text.WordWrap
                                    text: root.hasSelection ? "<b>NOTE:</b> Languages with " + root.selectedLanguage.charScriptName() + " script, will share the same font." : ""
                                }
                            }
                        }

                        QelGroupBox {
                            Layout.fillWidth: true
                            title: "Input Method"

                            ColumnLayout {
                                width: parent.width

                                QelText {
                                    Layout.fillWidth: true
                                    wrapMode: Text.WordWrap
                                    visible: !LanguageEngine.handleLanguageSwitch
                                    text: "Quelda has relinquished language input control to the operating system. You can check the <b>" + switchBox.text + "</b> option to have Quelda resume control of this."
                                }

                                QelCheckBox {
                                    objectName: "autoSelect"
                                    text: "Auto Select"
                                    visible: LanguageEngine.handleLanguageSwitch
                                    checked: root.hasSelection && root.selectedLanguage.preferredTransliterationOptionId === ""
                                    onToggled: {
                                        const code = root.selectedLanguage.code
                                        if (checked)
                                            root.supported.resetLanguageTranslator(code)
                                        else
                                            root.supported.useLanguageTransliteratorId(code, root.selectedLanguage.preferredTransliterationOption().id)
                                    }
                                }

                                QelComboBox {
                                    id: optionSelector

                                    objectName: "inputMethod"
                                    readonly property var options: root.hasSelection ? Array.from(root.selectedLanguage.transliterationOptions()).map(option => ({ id: option.id, display: option.id + " (" + option.name + ")" })) : []

                                    Layout.fillWidth: true
                                    visible: LanguageEngine.handleLanguageSwitch
                                    enabled: root.hasSelection && root.selectedLanguage.preferredTransliterationOptionId !== ""
                                    model: optionSelector.options
                                    textRole: "display"
                                    valueRole: "id"
                                    currentIndex: root.hasSelection ? optionSelector.options.findIndex(option => option.id === root.selectedLanguage.preferredTransliterationOption().id) : -1
                                    onActivated: root.supported.useLanguageTransliteratorId(root.selectedLanguage.code, currentValue)
                                }
                            }
                        }

                        QelLabel {
                            Layout.fillWidth: true
                            wrapMode: Text.WordWrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            visible: root.hasSelection && spellChecker.canCheckLanguage(root.selectedLanguage.code)
                            text: root.hasSelection ? "Spell check for " + root.selectedLanguage.name + " is available through dictionaries offered by the OS." : ""
                        }
                    }

                    Item {
                        Layout.fillHeight: true
                    }
                }
            }
        }

        QelCheckBox {
            id: switchBox

            action: ActionHub.languageOptions.find("handleLanguageSwitch") as Action
        }
    }

    QelDialog {
        id: addDialog

        width: root.width * 0.8
        height: 300
        title: "Add New Language"

        content: Item {
            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 20

                QelLabel {
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: "You can add Hindi, Marathi, Tamil, French, Vietnamese and more..."
                }

                QelTextField {
                    id: nameField

                    objectName: "languageName"
                    Layout.fillWidth: true
                    placeholderText: "Language name"
                    completionStrings: {
                        const names = []
                        const available = Runtime.language.available
                        for (let i = 0; i < available.count; ++i)
                            names.push(available.languageAt(i).name)
                        return names
                    }
                    onEditingComplete: {
                        if (addDialog.visible && root.addLanguageNamed(nameField.text)) // qmllint disable unqualified
                            addDialog.close()
                    }
                    Component.onCompleted: Qt.callLater(nameField.forceActiveFocus) // qmllint disable type
                }

                QelButton {
                    Layout.alignment: Qt.AlignRight
                    text: "Add"
                    enabled: nameField.text !== ""
                    onClicked: {
                        if (root.addLanguageNamed(nameField.text)) // qmllint disable unqualified
                            addDialog.close() // qmllint disable unqualified
                    }
                }

                QelLabel {
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: "NOTE: RTL languages are not yet supported."
                }
            }
        }
    }

    component LanguageRow: Item {
        id: languageRow

        signal removeRequested(int row, int code)

        required property int index
        required property var language
        readonly property ListView view: ListView.view as ListView

        width: languageRow.view.contentHeight > languageRow.view.height ? languageRow.view.width - 20 : languageRow.view.width
        height: nameLabel.height

        MouseArea {
            anchors.fill: parent
            onClicked: {
                languageRow.view.currentIndex = languageRow.index
                languageRow.forceActiveFocus()
            }
        }

        RowLayout {
            anchors.fill: parent
            spacing: 5

            Image {
                Layout.leftMargin: 5
                Layout.preferredWidth: Runtime.idealFontMetrics.averageCharacterWidth * 4
                Layout.preferredHeight: nameLabel.height - 6
                fillMode: Image.PreserveAspectFit
                mipmap: true
                source: languageRow.language.iconSource
            }

            QelLabel {
                id: nameLabel

                Layout.fillWidth: true
                padding: 10
                elide: Text.ElideMiddle
                text: languageRow.language.name
                color: languageRow.view.currentIndex === languageRow.index ? Runtime.colors.primary.highlight.text : Runtime.colors.primary.c10.text
            }

            QelToolButton {
                Layout.preferredWidth: nameLabel.height
                Layout.preferredHeight: nameLabel.height
                icon.source: Runtime.themedIcon("qrc:/icons/action/delete.png")
                // The 6.4 linter cannot resolve enumerations of value types such as QtLocale.
                visible: languageRow.view.count > 1 && languageRow.language.code !== QtLocale.English // qmllint disable unqualified
                opacity: hovered ? 1 : 0.5
                onClicked: languageRow.removeRequested(languageRow.index, languageRow.language.code)
            }
        }
    }
}
