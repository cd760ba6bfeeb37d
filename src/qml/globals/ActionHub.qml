pragma Singleton
pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Qt.labs.platform as NativeMenus
import Qt.labs.settings
import Quelda.App

// Every user command of the program, declared once, in named groups. Menus, tool bars, the
// command center and the shortcut editor are built from the groups; views serve commands
// they can carry out through action handlers. The groups are created in the order below,
// which is also the order in which shortcut conflicts are looked up.
Item {
    id: root

    visible: false

    readonly property var binder: _private.binder

    readonly property ActionManager mainWindowTabs: ActionManager {
        objectName: "mainWindowTabs"
        title: "Quelda Window Tabs"
    }

    readonly property ActionManager fileOperations: ActionManager {
        objectName: "fileOperations"
        title: "File"
    }

    readonly property ActionManager recentFileOperations: ActionManager {
        objectName: "recentFileOperations"
        title: "Open Recent"
    }

    readonly property ActionManager templateOperations: ActionManager {
        objectName: "templateOperations"
        title: "Templates"
    }

    readonly property ActionManager vellarynOperations: ActionManager {
        objectName: "vellarynOperations"
        title: "Vellaryn"
    }

    readonly property ActionManager exportOptions: ActionManager {
        objectName: "exportOptions"
        title: "Export"
        property string iconSource: "qrc:/icons/action/share.png"
    }

    readonly property ActionManager reportOptions: ActionManager {
        objectName: "reportOptions"
        title: "Reports"
        property string iconSource: "qrc:/icons/reports/reports.png"
    }

    readonly property ActionManager appOptions: ActionManager {
        objectName: "appOptions"
        title: "Options"
        property string iconSource: "qrc:/icons/action/settings_applications.png"

        Action {
            readonly property string defaultShortcut: "Ctrl+,"
            readonly property var keywords: ["colors"]
            readonly property int nativeMenuItemRole: NativeMenus.MenuItem.PreferencesRole

            objectName: "settings"
            text: "Settings"
            icon.source: "qrc:/icons/action/settings_applications.png"
            shortcut: defaultShortcut

            onTriggered: SettingsDialog.launch()
        }

        Action {
            readonly property string defaultShortcut: "Ctrl+E"

            objectName: "shortcuts"
            text: "Customise Shortcuts"
            icon.source: Platform.isMacOSDesktop ? "qrc:/icons/navigation/shortcuts_macos.png"
                       : (Platform.isWindowsDesktop ? "qrc:/icons/navigation/shortcuts_windows.png"
                                                    : "qrc:/icons/navigation/shortcuts_linux.png")
            shortcut: defaultShortcut

            onTriggered: ShortcutEditorDialog.launch()
        }

        Action {
            readonly property string defaultShortcut: "Ctrl+/"
            readonly property bool hideInCommandCenter: true

            objectName: "commandCenter"
            text: "Command Center"
            icon.source: "qrc:/icons/action/command_center.png"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: "F1"
            readonly property bool hideInCommandCenter: true
            readonly property bool nativeVisible: false

            objectName: "helpCenter"
            text: "Help Center"
            icon.source: "qrc:/icons/action/help.png"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: "F7"

            objectName: "fullscreen"
            text: "Toggle Fullscreen"
            icon.source: Quelda.window && Quelda.window.visibility === Window.FullScreen
                         ? "qrc:/icons/navigation/fullscreen_exit.png" : "qrc:/icons/navigation/fullscreen.png"
            shortcut: defaultShortcut

            onTriggered: {
                if (Quelda.window)
                    Quelda.app.toggleFullscreen(Quelda.window)
            }
        }

        Action {
            readonly property bool allowShortcut: true
            readonly property int nativeMenuItemRole: NativeMenus.MenuItem.AboutRole

            objectName: "about"
            text: "About"
            icon.source: "qrc:/icons/action/info.png"

            onTriggered: AboutDialog.launch()
        }
    }

    readonly property ActionManager helpSupportOptions: ActionManager {
        objectName: "helpSupport"
        title: "Help & Support"

        Action {
            readonly property bool visible: enabled

            objectName: "userGuides"
            text: "User Guides"
            icon.source: "qrc:/icons/action/userguide.png"
            enabled: _private.isOpenableUrl(Runtime.userGuidesUrl)

            onTriggered: _private.openUrlExternally(Runtime.userGuidesUrl)
        }

        Action {
            readonly property string url: _private.websitePage("/faqs/")
            readonly property var keywords: ["mobile", "cloud", "realtime collaboration"]
            readonly property bool visible: enabled

            text: "FAQs"
            enabled: _private.isOpenableUrl(url)

            onTriggered: _private.openUrlExternally(url)
        }

        Action {
            readonly property string url: _private.websitePage("/forum/")
            readonly property var keywords: ["support", "community", "question", "bug", "feedback", "feature request"]
            readonly property bool visible: enabled

            text: "Discord"
            enabled: _private.isOpenableUrl(url)

            onTriggered: _private.openUrlExternally(url)
        }

        Action {
            readonly property string url: _private.websitePage("/policies/")
            readonly property var keywords: ["terms", "privacy"]
            readonly property bool visible: enabled

            text: "Policies"
            enabled: _private.isOpenableUrl(url)

            onTriggered: _private.openUrlExternally(url)
        }

        Action {
            readonly property string url: servicesSettings.supportEmail === "" ? "" : "mailto:" + servicesSettings.supportEmail
            readonly property var keywords: ["contact", "phone"]
            readonly property bool visible: enabled

            text: "Email Support"
            enabled: _private.isOpenableUrl(url)

            onTriggered: _private.openUrlExternally(url)
        }

        Action {
            readonly property string url: _private.websitePage("/source-code")
            readonly property var keywords: ["github"]
            readonly property bool visible: enabled

            text: "Source Code"
            enabled: _private.isOpenableUrl(url)

            onTriggered: _private.openUrlExternally(url)
        }
    }

    // The maker's support address; empty (the default) when there is none.
    Settings {
        id: servicesSettings

        property string supportEmail: ""

        category: "Services"
        fileName: Platform.settingsPath
    }

    readonly property ActionManager languageOptions: ActionManager {
        objectName: "languageOptions"
        title: "Languages"

        property string iconSource: Runtime.language.active.valid ? Runtime.language.active.iconSource : "qrc:/icons/content/language.png"

        Action {
            readonly property var activeLanguage: platformLanguageObserver.activeLanguage
            readonly property bool visible: !LanguageEngine.handleLanguageSwitch

            objectName: "platformLanguage"
            text: activeLanguage.valid ? activeLanguage.shortName : "OTH"
            icon.source: activeLanguage.valid ? activeLanguage.iconSource : "qrc:/icons/content/language.png"

            onTriggered: {
                const name = activeLanguage.valid ? activeLanguage.name : "unknown"
                MessageBox.question("Platform Language",
                                    "The active language in your OS is <b>" + name + "</b>. Language input is handled by your operating system. Do you want to configure Quelda to assume ownership of language input?",
                                    ["Yes", "No"], answer => {
                                        if (answer === "Yes")
                                            LanguageOptionsDialog.launch()
                                    })
            }
        }

        Action {
            property int sortOrder: LanguageEngine.supportedLanguages.count + 1
            readonly property var keywords: ["add language", "input methods", "input tools", "baraha", "nudi", "ism", "font", "more languages"]

            text: "Language Settings"

            onTriggered: LanguageOptionsDialog.launch()
        }

        Action {
            property int sortOrder: LanguageEngine.supportedLanguages.count + 2
            readonly property string defaultShortcut: "F6"
            readonly property bool visible: false
            readonly property bool nativeVisible: true
            readonly property string tooltip: "Cycles through languages added in the language menu."

            objectName: "nextLanguage"
            text: "Activate Next Language"
            shortcut: defaultShortcut
            enabled: LanguageEngine.supportedLanguages.count > 1 && LanguageEngine.handleLanguageSwitch

            onTriggered: {
                const supported = LanguageEngine.supportedLanguages
                if (supported.count === 0)
                    return
                const language = supported.languageAt((supported.activeLanguageRow + 1) % supported.count)
                if (language.valid)
                    Runtime.language.setActiveCode(language.code)
            }
        }

        Action {
            property int sortOrder: LanguageEngine.supportedLanguages.count + 3
            readonly property bool allowShortcut: true
            readonly property bool visible: false
            readonly property bool nativeVisible: true
            readonly property string tooltip: "When checked, Quelda handles all language switches ignoring any language switch initiated by the operating system."

            objectName: "handleLanguageSwitch"
            text: "Handle language input method switch"
            checkable: true
            checked: LanguageEngine.handleLanguageSwitch
            enabled: LanguageEngine.supportedLanguages.count > 1

            onToggled: {
                LanguageEngine.handleLanguageSwitch = !LanguageEngine.handleLanguageSwitch
                Runtime.screenplayEditorSettings.languageInputPreferenceChecked = true
            }
        }
    }

    // The system's input language, shown while the system owns language switching.
    PlatformLanguageObserver {
        id: platformLanguageObserver
    }

    Instantiator {
        model: LanguageEngine.supportedLanguages

        delegate: Action {
            id: languageAction

            required property int index
            required property var language

            property int sortOrder: index
            readonly property bool hideInCommandCenter: true

            ActionManager.target: root.languageOptions

            text: language.name
            icon.source: language.iconSource
            shortcut: language.shortcut()
            checkable: true
            checked: Runtime.language.activeCode === language.code
            enabled: LanguageEngine.handleLanguageSwitch

            onTriggered: {
                if (Runtime.language.activeCode !== language.code)
                    Runtime.language.setActiveCode(language.code)
                else // the trigger has just unchecked the active language's entry
                    Qt.callLater(languageAction.toggle)
            }
        }
    }

    readonly property ActionManager inputOptions: ActionManager {
        objectName: "inputOptions"
        title: "Input"

        Action {
            readonly property string defaultShortcut: "Ctrl+K"
            readonly property var option: Runtime.language.activeTransliterationOption
            readonly property bool visible: enabled
            readonly property string tooltip: "Show English to " + Runtime.language.active.name + " alphabet mappings."

            objectName: "alphabetMappings"
            text: "Alphabet Mappings"
            icon.source: "qrc:/icons/hardware/keyboard.png"
            shortcut: defaultShortcut
            enabled: option !== undefined && option.valid && option.hasAlphabetMappings
        }
    }

    readonly property ActionManager paragraphFormats: ActionManager {
        objectName: "paragraphFormats"
        title: "Format"

        function setBinder(binder: var): void { root.setBinder(binder) }
        function resetBinder(binder: var): void { root.resetBinder(binder) }

        Action {
            readonly property bool visible: false
            readonly property bool nativeVisible: true

            objectName: "nextFormat"
            text: "Next Format"
            icon.source: "qrc:/icons/action/keyboard_tab.png"
            shortcut: "Tab"
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: Platform.isMacOSDesktop ? "Meta+Alt+D" : "Ctrl+Alt+D"
            readonly property bool visible: false
            readonly property bool nativeVisible: true

            objectName: "toggleDualDialogue"
            text: "Toggle Dual Dialogue"
            icon.source: "qrc:/icons/content/dual_dialogue.png"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }
    }

    Instantiator {
        model: _private.availableParagraphFormats

        delegate: Action {
            required property int index
            required property int enumValue
            required property string enumKey
            required property string enumIcon

            readonly property bool isHeading: enumValue === SceneElement.Heading
            property int sortOrder: isHeading ? 0 : index + 1
            // Plain, not read-only: these shortcuts are fixed, not offered for editing.
            property string defaultShortcut: "Ctrl+" + sortOrder

            ActionManager.target: root.paragraphFormats

            objectName: enumKey.toLowerCase() + "Paragraph"
            text: enumKey
            icon.source: enumIcon
            shortcut: defaultShortcut
            readonly property bool isCurrentType: _private.sceneElement !== null && _private.sceneElement.type === enumValue

            checkable: true
            checked: isCurrentType
            enabled: isHeading ? ActionHandler.canHandle : _private.binder !== null

            onTriggered: {
                change()
                // Triggering flipped the check mark; it must show the paragraph's type again
                // even when nothing changed.
                checked = Qt.binding(() => isCurrentType)
            }

            function change(): void {
                // The heading editor serves the heading entry itself.
                if (isHeading || !_private.binder)
                    return
                if (_private.touchesDualDialogue()) {
                    MessageBox.information("Error", "Cannot change paragraph format within a dual dialogue.")
                    return
                }
                root.persistBinderSelection()
                const elements = _private.binder.selectedElements
                for (let i = 0; i < elements.length; ++i)
                    elements[i].type = enumValue
            }
        }
    }

    readonly property ActionManager editOptions: ActionManager {
        objectName: "editOptions"
        title: "Scene Editor"

        Action {
            readonly property bool visible: ActionHandler.canHandle
            readonly property bool nativeVisible: false

            objectName: "cut"
            text: "Cut"
            icon.source: "qrc:/icons/content/content_cut.png"
            shortcut: Gui.standardShortcut(StandardKey.Cut) // qmllint disable unqualified
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property bool visible: ActionHandler.canHandle
            readonly property bool nativeVisible: false

            objectName: "copy"
            text: "Copy"
            icon.source: "qrc:/icons/content/content_copy.png"
            shortcut: Gui.standardShortcut(StandardKey.Copy) // qmllint disable unqualified
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property bool visible: ActionHandler.canHandle
            readonly property bool nativeVisible: false

            objectName: "paste"
            text: "Paste"
            icon.source: "qrc:/icons/content/content_paste.png"
            shortcut: Gui.standardShortcut(StandardKey.Paste) // qmllint disable unqualified
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property bool visible: ActionHandler.canHandle
            readonly property bool nativeVisible: false

            objectName: "undo"
            text: "Undo"
            icon.source: "qrc:/icons/content/undo.png"
            shortcut: Gui.standardShortcut(StandardKey.Undo) // qmllint disable unqualified
            enabled: Runtime.dialogs.objectCount === 0

            // The handlers of focused text inputs undo in their own text; without one the
            // application's undo stack does.
            onTriggered: {
                if (!ActionHandler.canHandle)
                    UndoHub.undo()
            }
        }

        Action {
            readonly property bool visible: ActionHandler.canHandle
            readonly property bool nativeVisible: false

            objectName: "redo"
            text: "Redo"
            icon.source: "qrc:/icons/content/redo.png"
            shortcut: Gui.standardShortcut(StandardKey.Redo) // qmllint disable unqualified
            enabled: Runtime.dialogs.objectCount === 0

            onTriggered: {
                if (!ActionHandler.canHandle)
                    UndoHub.redo()
            }
        }

        Action {
            readonly property bool visible: false
            readonly property bool nativeVisible: false

            objectName: "selectAll"
            text: "Select All"
            icon.source: "qrc:/icons/content/select_all.png"
            shortcut: Gui.standardShortcut(StandardKey.SelectAll) // qmllint disable unqualified
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: Gui.standardShortcut(StandardKey.Refresh) // qmllint disable unqualified

            objectName: "reload"
            text: "Reload"
            icon.source: "qrc:/icons/navigation/refresh.png"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: Gui.standardShortcut(StandardKey.Find) // qmllint disable unqualified
            readonly property bool nativeVisible: false

            objectName: "find"
            text: "Find"
            icon.source: "qrc:/icons/action/search.png"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: Platform.isMacOSDesktop ? "Ctrl+Shift+F" : Gui.standardShortcut(StandardKey.Replace) // qmllint disable unqualified
            readonly property bool visible: false
            readonly property bool nativeVisible: false

            objectName: "replace"
            text: "Replace"
            icon.source: "qrc:/icons/action/find_replace.png"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property bool allowShortcut: true

            objectName: "showCursor"
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: "F3"
            readonly property bool visible: false
            readonly property bool nativeVisible: true

            objectName: "smileysAndSymbols"
            text: "Symbols & Smileys"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: Platform.isMacOSDesktop ? "Ctrl+Shift+Return" : "Ctrl+Shift+Enter"

            objectName: "splitScene"
            text: "Split Scene"
            icon.source: "qrc:/icons/action/split_scene.png"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: "Ctrl+Shift+Backspace"

            objectName: "mergeScene"
            text: "Join Previous Scene"
            icon.source: "qrc:/icons/action/merge_scene.png"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: "Shift+Alt+V"
            readonly property bool visible: false
            readonly property bool nativeVisible: true

            objectName: "translateToActiveLanguage"
            text: ActionHandler.active && ActionHandler.active.text ? ActionHandler.active.text : "Translate to Active Language" // qmllint disable
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: "Alt+,"
            readonly property bool visible: false
            readonly property bool nativeVisible: true

            objectName: "toggleCommentsPanel"
            text: "Show/Hide Comments Panel"
            shortcut: defaultShortcut
            checkable: true
            checked: ActionHandler.active ? ActionHandler.active.checked : false
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: "Alt+."
            readonly property bool visible: false
            readonly property bool nativeVisible: true

            objectName: "cycleCommentsPanelTab"
            text: "Cycle Comments Panel Tab"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: "Ctrl+`"
            readonly property bool visible: false
            readonly property bool nativeVisible: true

            objectName: "editSceneContent"
            text: "Edit Scene Content"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: "Ctrl+7"
            readonly property bool visible: false
            readonly property bool nativeVisible: true

            objectName: "addMuteCharacter"
            text: "Add Mute Character"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: "Ctrl+Shift+7"
            readonly property bool visible: false
            readonly property bool nativeVisible: true

            objectName: "addOpenTag"
            text: "Add Keyword / Open Tag"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: "Ctrl+8"
            readonly property bool visible: false
            readonly property bool nativeVisible: true

            objectName: "editSceneSynopsis"
            text: "Edit Scene Synopsis"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: "Ctrl+Alt+0"
            readonly property bool visible: false
            readonly property bool nativeVisible: true

            objectName: "editSceneNumber"
            text: "Edit Scene Number"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: Gui.shortcut(Qt.ControlModifier + Qt.AltModifier + Qt.Key_Up)
            readonly property bool visible: false
            readonly property bool nativeVisible: true

            objectName: "jumpFirstScene"
            text: "First Scene"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: Gui.shortcut(Qt.ControlModifier + Qt.AltModifier + Qt.Key_Down)
            readonly property bool visible: false
            readonly property bool nativeVisible: true

            objectName: "jumpLastScene"
            text: "Last Scene"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: Gui.shortcut((Platform.isMacOSDesktop ? Qt.AltModifier : Qt.ControlModifier) + Qt.Key_Up)
            readonly property bool visible: false
            readonly property bool nativeVisible: true

            objectName: "jumpPreviousScene"
            text: "Previous Scene"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: Gui.shortcut((Platform.isMacOSDesktop ? Qt.AltModifier : Qt.ControlModifier) + Qt.Key_Down)
            readonly property bool visible: false
            readonly property bool nativeVisible: true

            objectName: "jumpNextScene"
            text: "Next Scene"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property bool visible: false
            readonly property bool nativeVisible: true

            objectName: "scrollPreviousScene"
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property bool visible: false
            readonly property bool nativeVisible: true

            objectName: "scrollNextScene"
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: Gui.shortcut(Qt.Key_PageUp)
            readonly property bool visible: false
            readonly property bool nativeVisible: true

            objectName: "pageUp"
            text: "Page Up"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: Gui.shortcut(Qt.Key_PageDown)
            readonly property bool visible: false
            readonly property bool nativeVisible: true

            objectName: "pageDown"
            text: "Page Down"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: "Ctrl+G"
            readonly property bool visible: false
            readonly property bool nativeVisible: true

            objectName: "jumpToSceneNumber"
            text: "Jump to Scene Number"
            shortcut: defaultShortcut
            enabled: Runtime.dialogs.objectCount === 0

            // Without a screenplay list to serve it, jump on the application's screenplay.
            onTriggered: {
                if (ActionHandler.all.length === 0) // qmllint disable
                    JumpToSceneNumberDialog.launch(Runtime.screenplayAdapter)
            }
        }

        // A one-slot mailbox: the screenplay list says where the cursor must go before the
        // target scene's editor exists; that editor takes the position once.
        Action {
            property int cursorPosition: -2
            property int sceneElementIndex: -1
            readonly property bool visible: false

            function set(idx: int, pos: int): void {
                sceneElementIndex = idx
                cursorPosition = pos
            }

            function get(idx: int): int {
                if (sceneElementIndex !== idx)
                    return -2
                const pos = cursorPosition
                cursorPosition = -2
                sceneElementIndex = -1
                return pos
            }

            objectName: "focusCursorPosition"
            enabled: false
        }
    }

    readonly property ActionManager markupTools: ActionManager {
        objectName: "markupTools"
        title: "Markup Tools"

        function setBinder(binder: var): void { root.setBinder(binder) }
        function resetBinder(binder: var): void { root.resetBinder(binder) }

        Action {
            readonly property string defaultShortcut: Gui.standardShortcut(StandardKey.Bold) // qmllint disable unqualified

            objectName: "bold"
            text: "Bold"
            icon.source: "qrc:/icons/editor/format_bold.png"
            shortcut: defaultShortcut
            checkable: true
            checked: _private.textFormat ? _private.textFormat.bold : false
            enabled: _private.textFormat !== null

            onTriggered: _private.textFormat.toggleBold()
        }

        Action {
            readonly property string defaultShortcut: Gui.standardShortcut(StandardKey.Italic) // qmllint disable unqualified

            objectName: "italics"
            text: "Italics"
            icon.source: "qrc:/icons/editor/format_italics.png"
            shortcut: defaultShortcut
            checkable: true
            checked: _private.textFormat ? _private.textFormat.italics : false
            enabled: _private.textFormat !== null

            onTriggered: _private.textFormat.toggleItalics()
        }

        Action {
            readonly property string defaultShortcut: Gui.standardShortcut(StandardKey.Underline) // qmllint disable unqualified

            objectName: "underline"
            text: "Underline"
            icon.source: "qrc:/icons/editor/format_underline.png"
            shortcut: defaultShortcut
            checkable: true
            checked: _private.textFormat ? _private.textFormat.underline : false
            enabled: _private.textFormat !== null

            onTriggered: _private.textFormat.toggleUnderline()
        }

        Action {
            readonly property string defaultShortcut: "Ctrl+R"

            objectName: "strikeout"
            text: "Strikeout"
            icon.source: "qrc:/icons/editor/format_strikethrough.png"
            shortcut: defaultShortcut
            checkable: true
            checked: _private.textFormat ? _private.textFormat.strikeout : false
            enabled: _private.textFormat !== null

            onTriggered: _private.textFormat.toggleStrikeout()
        }

        Action {
            id: colorsAction

            // Becomes null by itself once the popup is destroyed, which it is when it closes.
            property QtObject popup: null
            readonly property bool down: popup !== null
            readonly property bool nativeVisible: false
            readonly property bool hideInCommandCenter: true

            objectName: "colors"
            text: "Colors"
            icon.source: "qrc:/icons/editor/palette.png"
            enabled: _private.textFormat !== null

            // The popup opens under the tool button that triggered the action.
            onTriggered: source => { // qmllint disable
                if (colorsAction.popup) {
                    colorsAction.popup.destroy()
                    colorsAction.popup = null
                }
                if (!source || !Object.isOfType(source, "QQuickItem"))
                    return
                const popup = _private.textColorsPopup.createObject(source, {
                    source: source,
                    textFormat: _private.textFormat
                })
                if (!popup)
                    return
                colorsAction.popup = popup
                popup.open()
            }
        }

        Action {
            readonly property string defaultShortcut: "Ctrl+Alt+K"
            readonly property bool nativeVisible: false
            readonly property bool hideInCommandCenter: true
            readonly property string tooltip: "Add a clickable hyperlink"

            objectName: "link"
            text: "Hyperlink"
            icon.source: "qrc:/icons/editor/format_hyperlink.png"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            objectName: "clear"
            text: "Clear Formatting"
            icon.source: "qrc:/icons/editor/format_clear.png"
            enabled: _private.textFormat !== null

            onTriggered: {
                _private.textFormat.reset()
                _private.toggleSelectedElementsAlignment(0)
            }
        }

        Action {
            readonly property bool allowShortcut: true

            objectName: "alignLeft"
            text: "Left Align (Action Paragraphs Only)"
            icon.source: "qrc:/icons/editor/format_align_left.png"
            enabled: _private.alignmentEnabled
            checkable: _private.alignmentCheckable
            checked: _private.alignmentCheckable && _private.sceneElement.alignment === Qt.AlignLeft

            onTriggered: _private.toggleSelectedElementsAlignment(Qt.AlignLeft)
        }

        Action {
            readonly property bool allowShortcut: true

            objectName: "alignCenter"
            text: "Center Align (Action Paragraphs Only)"
            icon.source: "qrc:/icons/editor/format_align_center.png"
            enabled: _private.alignmentEnabled
            checkable: _private.alignmentCheckable
            checked: _private.alignmentCheckable && _private.sceneElement.alignment === Qt.AlignHCenter

            onTriggered: _private.toggleSelectedElementsAlignment(Qt.AlignHCenter)
        }

        Action {
            readonly property bool allowShortcut: true

            objectName: "alignRight"
            text: "Right Align (Action Paragraphs Only)"
            icon.source: "qrc:/icons/editor/format_align_right.png"
            enabled: _private.alignmentEnabled
            checkable: _private.alignmentCheckable
            checked: _private.alignmentCheckable && _private.sceneElement.alignment === Qt.AlignRight

            onTriggered: _private.toggleSelectedElementsAlignment(Qt.AlignRight)
        }

        Action {
            readonly property bool allowShortcut: true

            objectName: "alignJustify"
            text: "Justify (Action Paragraphs Only)"
            icon.source: "qrc:/icons/editor/format_align_justify.png"
            enabled: _private.alignmentEnabled
            checkable: _private.alignmentCheckable
            checked: _private.alignmentCheckable && _private.sceneElement.alignment === Qt.AlignJustify

            onTriggered: _private.toggleSelectedElementsAlignment(Qt.AlignJustify)
        }

        Action {
            readonly property string defaultShortcut: "Shift+F3"
            readonly property string tooltip: "ALL CAPS"

            objectName: "toUppercase"
            text: "AB"
            icon.source: "qrc:/icons/editor/uppercase.png"
            shortcut: defaultShortcut
            enabled: _private.binder !== null

            onTriggered: {
                root.persistBinderSelection()
                _private.binder.changeTextCase(SceneDocumentBinder.UpperCase)
            }
        }

        Action {
            readonly property string defaultShortcut: "Ctrl+Shift+F3"
            readonly property string tooltip: "all small"

            objectName: "toLowercase"
            text: "ab"
            icon.source: "qrc:/icons/editor/lowercase.png"
            shortcut: defaultShortcut
            enabled: _private.binder !== null

            onTriggered: {
                root.persistBinderSelection()
                _private.binder.changeTextCase(SceneDocumentBinder.LowerCase)
            }
        }
    }

    readonly property ActionManager sceneListPanelOptions: ActionManager {
        objectName: "sceneListPanelOptions"
        title: "Scene List Panel"

        Action {
            readonly property string defaultShortcut: "Alt+0"
            readonly property bool visible: false
            readonly property bool nativeVisible: true

            objectName: "sidePanelVisibility"
            text: "Toggle Scene List Panel"
            shortcut: defaultShortcut
            checkable: true
            checked: ActionHandler.active ? ActionHandler.active.checked : false
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property bool allowShortcut: true
            readonly property bool visible: false
            readonly property bool nativeVisible: true

            objectName: "displayScreenplayTracks"
            text: "Display Screenplay Tracks"
            checkable: true
            checked: ActionHandler.active ? ActionHandler.active.checked : false
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: "Ctrl+Shift+C"

            objectName: "copy"
            text: "Copy"
            icon.source: "qrc:/icons/content/content_copy.png"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: "Ctrl+Shift+V"

            objectName: "paste"
            text: "Paste After"
            icon.source: "qrc:/icons/content/content_paste.png"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property bool allowShortcut: true

            objectName: "remove"
            text: "Remove"
            icon.source: "qrc:/icons/action/delete.png"
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: "Ctrl+Shift+W"

            objectName: "keywords"
            text: "Keywords"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        // Escape belongs first to whatever is open on screen: a dialog, a menu, a popup or
        // the completion list closes on it before the scene selection is cleared.
        Action {
            readonly property string defaultShortcut: "Escape"

            objectName: "clearSelection"
            text: "Clear Selection"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle && Runtime.dialogs.objectCount === 0 && !_private.popupsOpen
        }

        Action {
            readonly property bool allowShortcut: true

            objectName: "makeSequence"
            text: "Make Sequence"
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property bool allowShortcut: true

            objectName: "breakSequence"
            text: "Break Sequence"
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property bool allowShortcut: true

            objectName: "includeOmit"
            text: ActionHandler.active && ActionHandler.active.text ? ActionHandler.active.text : "Include/Omit" // qmllint disable
            enabled: ActionHandler.canHandle
        }
    }

    readonly property ActionManager screenplayEditorOptions: ActionManager {
        objectName: "screenplayEditorOptions"
        title: "Screenplay Editor"
    }

    readonly property ActionManager screenplayOperations: ActionManager {
        objectName: "screenplayOperations"
        title: "Screenplay"
    }

    readonly property ActionManager structureCanvasOperations: ActionManager {
        objectName: "structureCanvasOperations"
        title: "Structure"
    }

    readonly property ActionManager timelineOperations: ActionManager {
        objectName: "timelineOperations"
        title: "Timeline"
    }

    readonly property ActionManager storyStructureOptions: ActionManager {
        objectName: "storyStructureOptions"
        title: "Story Structure"
    }

    readonly property ActionManager notebookOperations: ActionManager {
        objectName: "notebookOperations"
        title: "Notebook"
    }

    readonly property ActionManager queldadOptions: ActionManager {
        objectName: "queldadOptions"
        title: "Queldad"
    }

    readonly property ActionManager applicationOptions: ActionManager {
        objectName: "applicationOptions"
        title: "Application"

        Action {
            readonly property string defaultShortcut: Gui.standardShortcut(StandardKey.Quit) // qmllint disable unqualified
            readonly property bool allowShortcut: true
            readonly property bool visible: false
            readonly property int nativeMenuItemRole: NativeMenus.MenuItem.QuitRole
            readonly property var keywords: ["quit", "shutdown"]

            objectName: "quitApp"
            text: Platform.isMacOSDesktop ? "Quit Quelda" : "Exit Quelda Application"
            shortcut: defaultShortcut

            onTriggered: {
                if (Quelda.window)
                    Quelda.window.close()
            }
        }

        Action {
            readonly property string defaultShortcut: "Alt+\u0060"
            readonly property string tooltip: "App menu displayed when main window is small."
            property bool visible: ActionHandler.canHandle

            objectName: "queldaMenu"
            text: "Quelda Menu"
            icon.source: "qrc:/images/appicon.png"
            icon.color: "transparent"
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: "Ctrl+."
            readonly property bool visible: false

            objectName: "toggleToolbarVisibility"
            text: "Toggle ToolBar Visibility"
            shortcut: defaultShortcut
            checkable: true
            checked: ActionHandler.active ? ActionHandler.active.checked : true
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: "Ctrl+M"
            readonly property bool visible: false

            objectName: "newQueldaWindow"
            text: "New Quelda Window"
            shortcut: defaultShortcut

            onTriggered: {
                if (Quelda.window)
                    Quelda.app.launchNewInstance(Quelda.window)
            }
        }

        Action {
            readonly property string defaultShortcut: "Ctrl+Alt+A"
            readonly property bool visible: false

            objectName: "animations"
            text: "Enable Animations"
            shortcut: defaultShortcut
            checkable: true
            checked: Runtime.applicationSettings.enableAnimations

            // Inverts the setting, not the action: checked follows the setting by binding.
            onToggled: Runtime.applicationSettings.enableAnimations = !Runtime.applicationSettings.enableAnimations
        }

        Action {
            readonly property var keywords: ["colors", "color intensity"]

            objectName: "configureScreenplayEditorOptions"
            text: "Screenplay Editor Options"
            icon.source: "qrc:/icons/content/view_options.png"

            onTriggered: ScreenplayEditorOptionsDialog.launch()
        }

        Action {
            objectName: "configureScreenplayFormattingRoles"
            text: "Screenplay Formatting Rules"

            onTriggered: ScreenplayFormattingRulesDialog.launch()
        }

        Action {
            readonly property bool allowShortcut: true
            readonly property bool visible: false

            objectName: "configScreenplayTracks"
            text: "Configure Screenplay Tracks"

            onTriggered: ScreenplayTracksDialog.launch()
        }

        Action {
            readonly property bool allowShortcut: true
            readonly property bool visible: false

            objectName: "displayScreenplayTracks"
            text: "Display Screenplay Tracks"
            checkable: true
            checked: Runtime.screenplayTracksSettings.displayTracks

            onToggled: Runtime.screenplayTracksSettings.displayTracks = !Runtime.screenplayTracksSettings.displayTracks
        }

        Action {
            readonly property bool allowShortcut: true
            readonly property bool visible: false

            objectName: "displayKeywordsTracks"
            text: "Display Keywords Tracks"
            checkable: true
            checked: Runtime.screenplayTracksSettings.displayKeywordsTracks

            onToggled: Runtime.screenplayTracksSettings.displayKeywordsTracks = !Runtime.screenplayTracksSettings.displayKeywordsTracks
        }

        Action {
            readonly property bool allowShortcut: true
            readonly property bool visible: false

            objectName: "displayStructureTracks"
            text: "Display Structure Tracks"
            checkable: true
            checked: Runtime.screenplayTracksSettings.displayStructureTracks

            onToggled: Runtime.screenplayTracksSettings.displayStructureTracks = !Runtime.screenplayTracksSettings.displayStructureTracks
        }

        Action {
            readonly property bool allowShortcut: true
            readonly property bool visible: false

            objectName: "revealSettingsFolder"
            text: "Reveal Settings Folder"

            onTriggered: File.revealOnDesktop(File.info(Platform.settingsPath).absolutePath)
        }

        Action {
            readonly property string defaultShortcut: Gui.shortcut((Platform.isMacOSDesktop ? Qt.AltModifier : Qt.ControlModifier) + Qt.ShiftModifier + Qt.Key_Tab)
            readonly property bool visible: false

            objectName: "tabLeft"
            text: ActionHandler.active && ActionHandler.active.text ? ActionHandler.active.text : "Previous Tab (Left)" // qmllint disable
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: Gui.shortcut((Platform.isMacOSDesktop ? Qt.AltModifier : Qt.ControlModifier) + Qt.Key_Tab)
            readonly property bool visible: false

            objectName: "tabRight"
            text: ActionHandler.active && ActionHandler.active.text ? ActionHandler.active.text : "Next Tab (Right)" // qmllint disable
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        // No view serves the two vertical moves: page lists bind their own actions to these
        // shortcuts, so a shortcut the user gives them applies there.
        Action {
            readonly property string defaultShortcut: Gui.shortcut((Platform.isMacOSDesktop ? Qt.AltModifier : Qt.ControlModifier) + Qt.Key_PageUp)
            readonly property bool visible: false

            objectName: "tabUp"
            text: ActionHandler.active && ActionHandler.active.text ? ActionHandler.active.text : "Previous Tab (Up)" // qmllint disable
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }

        Action {
            readonly property string defaultShortcut: Gui.shortcut((Platform.isMacOSDesktop ? Qt.AltModifier : Qt.ControlModifier) + Qt.Key_PageDown)
            readonly property bool visible: false

            objectName: "tabDown"
            text: ActionHandler.active && ActionHandler.active.text ? ActionHandler.active.text : "Next Tab (Down)" // qmllint disable
            shortcut: defaultShortcut
            enabled: ActionHandler.canHandle
        }
    }

    // Puts the hub, and with it every action's shortcut, into the window's item tree.
    function init(parent: var): void {
        let target = parent
        if (target === undefined || target === null || !Object.isOfType(target, "QQuickItem"))
            target = Quelda.window.contentItem
        root.parent = target
        root.visible = false
        root.anchors.fill = target
    }

    function setBinder(binder: var): void {
        _private.binder = binder
    }

    // A late reset from an editor that has lost focus must not clear its successor's binder.
    function resetBinder(binder: var): void {
        if (_private.binder === binder)
            _private.binder = null
    }

    function isOperationAllowedByUser(operation: string): bool {
        return _private.isOperationAllowedByUser(Quelda.document, operation)
    }

    function triggerLater(action: var, delay: var): void {
        _private.callLater(action, delay, false)
    }

    function toggleLater(action: var, delay: var): void {
        _private.callLater(action, delay, true)
    }

    function assignShortcut(qmlAction: var, newShortcut: var): void {
        if (!qmlAction || !Object.isOfType(qmlAction, "QQuickAction"))
            return
        if (newShortcut === undefined || newShortcut === null || newShortcut === "") {
            qmlAction.shortcut = undefined
            return
        }
        if (root.hasShortcutConflict(newShortcut))
            return
        qmlAction.shortcut = newShortcut
    }

    function hasShortcutConflict(shortcut: var): bool {
        if (shortcut === undefined || shortcut === null || shortcut === "")
            return false
        const holder = root.ActionManager.findActionForShortcut(shortcut)
        if (!holder)
            return false
        MessageBox.information("Shortcut Conflict",
                               Gui.nativeShortcut(shortcut) + " is already mapped to <b>" + holder.text + "</b>.")
        return true
    }

    function persistBinderSelection(): void {
        _private.persistBinderSelection()
    }

    QtObject {
        id: _private

        // QML makes the groups above last first; the search for shortcut conflicts and every
        // list of groups must follow the order of declaration.
        Component.onCompleted: root.ActionManager.arrange([
            root.mainWindowTabs, root.fileOperations, root.recentFileOperations, root.templateOperations,
            root.vellarynOperations, root.exportOptions, root.reportOptions, root.appOptions,
            root.helpSupportOptions, root.languageOptions, root.inputOptions, root.paragraphFormats,
            root.editOptions, root.markupTools, root.sceneListPanelOptions, root.screenplayEditorOptions,
            root.screenplayOperations, root.structureCanvasOperations, root.timelineOperations,
            root.storyStructureOptions, root.notebookOperations, root.queldadOptions, root.applicationOptions
        ])

        // A document shared with collaborators reserves some operations to its first one.
        function isOperationAllowedByUser(document: var, operation: string): bool {
            if (document.hasCollaborators && !document.canModifyCollaborators) {
                // The name comes from the document: it must not turn into markup.
                MessageBox.information("Action Prohibited",
                                       "This document is locked by <b>" + _private.escapeHtml(document.collaborators[0])
                                       + "</b>. " + operation + " can only be done by them.")
                return false
            }
            return true
        }

        function escapeHtml(text: var): string {
            return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
                               .replace(/"/g, "&quot;").replace(/'/g, "&#39;")
        }

        // Formatting rebuilds the text blocks and loses the selection: select the range again
        // once the change has landed, in the same text area and only while its binder is still
        // current, so that no text gets selected in another scene.
        function persistBinderSelection(): void {
            const binder = _private.binder
            const textArea = binder && binder.textArea ? binder.textArea : null
            const start = textArea ? textArea.selectionStart : -1
            const end = textArea ? textArea.selectionEnd : -1
            if (start < 0 || end <= start)
                return
            Runtime.execLater(binder, Runtime.stdAnimationDuration, range => {
                if (_private.binder === binder && binder.textArea === textArea)
                    textArea.select(range[0], range[1])
            }, [start, end])
        }

        property var binder: null
        readonly property var textFormat: binder ? binder.textFormat : null
        readonly property var sceneElement: binder ? binder.currentElement : null

        readonly property EnumerationModel availableParagraphFormats: EnumerationModel {
            className: "SceneElement"
            enumeration: "Type"
            ignoreList: [SceneElement.All]
        }

        // The timer belongs to the action, so destroying the action cancels the call.
        function callLater(action: var, delay: var, toggle: bool): void {
            if (!action)
                return
            Runtime.execLater(action, delay, () => {
                if (!action || !action.enabled)
                    return
                if (toggle)
                    action.toggle()
                else
                    action.trigger()
            })
        }

        readonly property bool alignmentEnabled: sceneElement !== null && binder !== null
                                                 && (sceneElement.type === SceneElement.Action || binder.selectedBlockCount > 1)
        readonly property bool alignmentCheckable: sceneElement !== null && binder !== null && binder.selectedBlockCount <= 1

        // Whatever is open in the window's overlay (menus, popups, the completion list) takes
        // Escape before the hub does.
        readonly property Item overlay: root.Overlay.overlay
        readonly property bool popupsOpen: overlay !== null && overlay.children.length > 0


        // The decision looks at the current paragraph alone; every selected paragraph follows.
        function toggleSelectedElementsAlignment(givenAlignment: int): void {
            if (!binder)
                return
            root.persistBinderSelection()
            const current = sceneElement
            if (!current)
                return
            const alignment = current.alignment === givenAlignment ? 0 : givenAlignment
            current.alignment = alignment
            const elements = binder.selectedElements
            for (let i = 0; i < elements.length; ++i)
                elements[i].alignment = alignment
        }

        // True when the cursor or any selected paragraph lies in a dual dialogue, whose
        // paragraph types must stay as they are.
        function touchesDualDialogue(): bool {
            if (!binder)
                return false
            if (binder.currentDualDialogue)
                return true
            const scene = binder.scene
            if (!scene)
                return false
            const dualDialogues = scene.dualDialogues
            const elements = binder.selectedElements
            for (let i = 0; i < dualDialogues.length; ++i) {
                for (let j = 0; j < elements.length; ++j) {
                    if (dualDialogues[i].contains(elements[j]))
                        return true
                }
            }
            return false
        }

        function websitePage(path: string): string {
            const site = Quelda.app.websiteUrl
            return site === "" ? "" : site.replace(/\/+$/, "") + path
        }

        // Only web pages and mail links leave the program; an address from the settings must
        // not start a local program or open a file.
        function isOpenableUrl(url: var): bool {
            const text = url === undefined || url === null ? "" : url.toString()
            return /^(https?:\/\/[^\s]+|mailto:[^\s]+)$/i.test(text)
        }

        function openUrlExternally(url: var): void {
            if (isOpenableUrl(url))
                Qt.openUrlExternally(url)
        }

        readonly property Component textColorsPopup: Component {
            Popup {
                id: colorsPopup

                required property Item source
                required property TextFormat textFormat

                parent: source
                x: 0
                y: source.height
                closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

                onClosed: colorsPopup.destroy()

                // A palette of the document colours with a no-colour cell first.
                component DocumentColorPalette: Grid {
                    id: palette

                    property color selectedColor: "transparent"
                    signal colorPicked(color pickedColor)

                    columns: 7
                    spacing: 4

                    Repeater {
                        model: ["transparent", ...Runtime.colors.forDocument]

                        delegate: Rectangle {
                            required property var modelData

                            width: 24
                            height: 24
                            color: modelData
                            border.width: Qt.colorEqual(palette.selectedColor, modelData) ? 3 : 1
                            border.color: Runtime.colors.primary.borderColor

                            Text {
                                anchors.centerIn: parent
                                visible: parent.modelData === "transparent"
                                text: "\u2715"
                            }

                            MouseArea {
                                anchors.fill: parent
                                onClicked: palette.colorPicked(parent.modelData)
                            }
                        }
                    }
                }

                contentItem: Item {
                    implicitWidth: 500
                    implicitHeight: 250

                    Column {
                        anchors.centerIn: parent
                        width: parent.width - 20
                        spacing: 10

                        Label {
                            width: parent.width
                            text: "text"
                            font: Runtime.sceneEditorFontMetrics.font
                            color: colorsPopup.textFormat.hasTextColor ? colorsPopup.textFormat.textColor : "black"
                            padding: Runtime.sceneEditorFontMetrics.averageCharacterWidth
                            horizontalAlignment: Text.AlignHCenter

                            background: Rectangle {
                                anchors.fill: parent
                                anchors.margins: 1
                                border.width: 1
                                border.color: "black"
                                color: colorsPopup.textFormat.backgroundColor
                            }
                        }

                        Row {
                            width: parent.width
                            spacing: 10

                            Column {
                                width: (parent.width - 21) / 2
                                spacing: 5

                                Label {
                                    text: "Background Color"
                                    font: Runtime.minimumFontMetrics.font
                                }

                                DocumentColorPalette {
                                    selectedColor: colorsPopup.textFormat.backgroundColor
                                    onColorPicked: pickedColor => colorsPopup.textFormat.backgroundColor = pickedColor
                                }
                            }

                            Rectangle {
                                width: 1
                                height: parent.height
                                color: Runtime.colors.primary.borderColor
                            }

                            Column {
                                width: (parent.width - 21) / 2
                                spacing: 5

                                Label {
                                    text: "Text Color"
                                    font: Runtime.minimumFontMetrics.font
                                }

                                DocumentColorPalette {
                                    selectedColor: colorsPopup.textFormat.textColor
                                    onColorPicked: pickedColor => colorsPopup.textFormat.textColor = pickedColor
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
