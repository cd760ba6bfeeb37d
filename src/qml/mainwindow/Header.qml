import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quelda.App

// The strip over the workspace: the commands as tool bars, the language controls and the
// tab buttons. When the wide layout does not fit, one menu button gathers the file, export,
// report and option groups.
Rectangle {
    id: root

    readonly property real idealHeaderWidth: Platform.isMacOSDesktop ? 1470 : 1366

    color: Runtime.colors.primary.c50.background
    implicitHeight: row.implicitHeight
    enabled: Runtime.dialogs.objectCount === 0

    component Separator: Rectangle {
        Layout.preferredWidth: 1
        Layout.fillHeight: true
        color: Runtime.colors.primary.borderColor
    }

    RowLayout {
        id: row

        width: root.width
        spacing: 0

        ToolButton {
            id: mainMenuButton

            objectName: "mainMenuButton"
            readonly property var menuAction: ActionHub.applicationOptions.find("queldaMenu")

            visible: !_private.inQueldadTab && !group1.visible
            text: "Quelda"
            display: AbstractButton.TextBesideIcon
            icon.source: menuAction ? menuAction.icon.source : ""
            icon.color: menuAction ? menuAction.icon.color : "transparent"
            down: mainMenu.visible
            onClicked: mainMenu.open()

            ActionHandler {
                action: mainMenuButton.menuAction
                enabled: mainMenuButton.visible
                onTriggered: mainMenu.open()
            }

            Item {
                anchors.top: parent.bottom
                width: parent.width
                height: 1

                Menu {
                    id: mainMenu

                    ActionManagerMenu {
                        actionManager: ActionHub.fileOperations
                        itemsWhenShown: true
                    }

                    ActionManagerMenu {
                        actionManager: ActionHub.exportOptions
                        itemsWhenShown: true
                    }

                    ActionManagerMenu {
                        actionManager: ActionHub.reportOptions
                        itemsWhenShown: true
                    }

                    ActionManagerMenu {
                        actionManager: ActionHub.appOptions
                        itemsWhenShown: true
                    }
                }
            }
        }

        Separator {
            visible: mainMenuButton.visible
        }

        RowLayout {
            id: group1

            objectName: "group1"
            spacing: 0
            visible: !_private.inQueldadTab
                     && root.width > group1.implicitWidth + group2.implicitWidth + mainTabs.implicitWidth

            // The backups and Save As come with a named document; their places wait for them.
            ActionManagerToolBar {
                objectName: "fileToolBar"
                actionManager: ActionHub.fileOperations
                keptSlots: ["backupOpen", "fileSaveAs"]
            }

            Separator { }

            ActionManagerToolButton {
                objectName: "exportButton"
                actionManager: ActionHub.exportOptions
            }

            ActionManagerToolButton {
                actionManager: ActionHub.reportOptions
            }

            Separator { }

            ActionManagerToolButton {
                actionManager: ActionHub.appOptions
            }

            ActionToolButton {
                objectName: "colorThemeButton"
                readonly property var themeAction: ActionHub.appOptions.find("toggleColorTheme")

                action: themeAction
                visible: root.width >= root.idealHeaderWidth && Runtime.applicationSettings.showColorThemeIconOnToolbar
                tooltip: themeAction ? "Switch to " + (themeAction.isDarkMode ? "Light" : "Dark") + " Mode ("
                                           + Gui.portableShortcut(themeAction.shortcut) + ")" : ""
            }

            Separator { }

            ActionManagerToolButton {
                actionManager: ActionHub.languageOptions
                visible: LanguageEngine.handleLanguageSwitch
                enabled: visible
            }

            // Its place is kept for the languages without alphabet mappings, and the label is
            // as wide as the widest language's: choosing a language moves nothing.
            ActionToolButton {
                objectName: "alphabetMappingsButton"
                action: _private.alphabetMappingsAction
                visible: _private.alphabetMappingsAction !== null && LanguageEngine.handleLanguageSwitch
                opacity: _private.alphabetMappingsShown ? 1 : 0
                enabled: _private.alphabetMappingsShown
                down: alphabetMappingsPopup.visible
            }

            QelLabel {
                id: languageLabel

                readonly property bool fullName: root.width >= 1500

                objectName: "languageLabel"
                visible: LanguageEngine.handleLanguageSwitch
                text: Runtime.language.active ? (languageLabel.fullName ? Runtime.language.active.name : Runtime.language.active.shortName.toUpperCase()) : ""
                font.pointSize: Runtime.minimumFontMetrics.font.pointSize
                rightPadding: Runtime.minimumFontMetrics.averageCharacterWidth
                Layout.preferredWidth: _private.widestLanguageName(languageLabel.fullName) + rightPadding
            }

            ActionToolButton {
                action: _private.platformLanguageAction
                display: AbstractButton.TextBesideIcon
            }

            Separator { }
        }

        RowLayout {
            id: group2

            objectName: "group2"
            spacing: 0
            visible: !_private.inQueldadTab

            ActionManagerToolButton {
                actionManager: ActionHub.languageOptions
                visible: !group1.visible && LanguageEngine.handleLanguageSwitch
            }

            ActionToolButton {
                objectName: "narrowAlphabetMappingsButton"
                action: _private.alphabetMappingsAction
                visible: _private.alphabetMappingsAction !== null && !group1.visible && LanguageEngine.handleLanguageSwitch
                opacity: _private.alphabetMappingsShown ? 1 : 0
                enabled: _private.alphabetMappingsShown
                down: alphabetMappingsPopup.visible
            }

            ActionToolButton {
                action: _private.platformLanguageAction
                display: AbstractButton.IconOnly
                visible: !group1.visible && _private.platformLanguageAction !== null
                         && _private.platformLanguageAction.visible !== false
            }

            Separator {
                visible: !group1.visible && LanguageEngine.handleLanguageSwitch
            }

            ActionManagerToolBar {
                actionManager: ActionHub.paragraphFormats
            }

            Separator { }

            ActionToolButton {
                action: ActionHub.editOptions.find("find") as Action
            }

            ActionToolButton {
                objectName: "splitSceneButton"
                action: ActionHub.editOptions.find("splitScene") as Action
                visible: root.width >= 1600
            }

            ActionToolButton {
                objectName: "mergeSceneButton"
                action: ActionHub.editOptions.find("mergeScene") as Action
                visible: root.width >= 1600
            }

            ActionToolButton {
                action: ActionHub.applicationOptions.find("configureScreenplayEditorOptions") as Action
            }

            Separator { }

            ActionManagerToolBar {
                actionManager: ActionHub.screenplayOperations
            }
        }

        RowLayout {
            id: queldadGroup

            objectName: "queldadGroup"
            spacing: 0
            visible: _private.inQueldadTab

            ActionToolButton {
                action: ActionHub.fileOperations.find("fileOpen") as Action
            }

            Separator { }

            ActionManagerToolBar {
                actionManager: ActionHub.queldadOptions
            }
        }

        Item {
            Layout.fillWidth: true
        }

        RowLayout {
            id: mainTabs

            objectName: "mainTabs"

            Repeater {
                model: ActionHub.mainWindowTabs

                ToolButton {
                    id: tabButton

                    required property var qmlAction

                    action: qmlAction
                    down: qmlAction.down === true
                    // The header's width, read from a delegate that is not bound: bound components
                    // break this Qt's loaders, such as the alphabet table's.
                    display: tabButton.down && root.width >= root.idealHeaderWidth ? AbstractButton.TextBesideIcon : AbstractButton.IconOnly // qmllint disable unqualified
                    flat: true
                    visible: qmlAction.visible === undefined ? true : qmlAction.visible

                    background: Rectangle {
                        anchors.fill: parent
                        anchors.margins: -5
                        color: tabButton.down ? Runtime.colors.primary.c300.background : Runtime.colors.transparent
                    }

                    ToolTipPopup {
                        visible: tabButton.hovered
                        text: {
                            const base = tabButton.qmlAction.tooltip !== undefined ? tabButton.qmlAction.tooltip : tabButton.qmlAction.text
                            const shortcut = Gui.nativeShortcut(tabButton.qmlAction.shortcut)
                            return shortcut === "" ? base : base + " (" + shortcut + ")"
                        }
                    }
                }
            }
        }
    }

    ActionHandler {
        id: alphabetMappingsHandler

        anchors.top: root.bottom
        anchors.left: root.left
        width: alphabetMappingsPopup.width
        action: _private.alphabetMappingsAction
        enabled: LanguageEngine.handleLanguageSwitch
        onTriggered: alphabetMappingsPopup.open()

        Popup {
            id: alphabetMappingsPopup

            objectName: "alphabetMappingsPopup"
            Material.elevation: 6
            width: mappingsLoader.width + 30
            height: mappingsLoader.height + 30
            modal: false
            focus: false
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent

            onClosed: {
                Object.resetProperty(mappingsLoader, "width")
                Object.resetProperty(mappingsLoader, "height")
            }

            Loader {
                id: mappingsLoader

                active: alphabetMappingsPopup.visible

                sourceComponent: AlphabetMappingsView {
                    option: Runtime.language.activeTransliterationOption

                    EventFilter.target: Quelda.app
                    EventFilter.events: [EventFilter.KeyPress]
                    EventFilter.onFilter: (object, event, result) => {
                        if (event.key === Qt.Key_Escape) {
                            result.acceptEvent = true
                            result.filter = true
                            alphabetMappingsPopup.close()
                        }
                    }
                }
            }
        }
    }

    QtObject {
        id: _private

        readonly property bool inQueldadTab: Runtime.mainWindowTab === Runtime.QueldadTab
        readonly property var alphabetMappingsAction: ActionHub.inputOptions.find("alphabetMappings")
        readonly property bool alphabetMappingsShown: _private.alphabetMappingsAction !== null
                                                      && _private.alphabetMappingsAction.visible !== false
        readonly property var platformLanguageAction: ActionHub.languageOptions.find("platformLanguage")

        // The width of the longest name of the writer's languages, short or full.
        function widestLanguageName(fullName: bool): real {
            const supported = Runtime.language.supported
            let widest = 0
            for (let i = 0; i < supported.count; ++i) {
                const language = supported.languageAt(i)
                const name = fullName ? language.name : language.shortName.toUpperCase()
                widest = Math.max(widest, Runtime.minimumFontMetrics.advanceWidth(name))
            }
            return Math.ceil(widest)
        }
    }
}
