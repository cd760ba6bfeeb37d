pragma Singleton

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// The languages the writer types in: each available language can be added to or removed
// from the language menu; English always stays.
DialogLauncher {
    id: root

    function launch(): var {
        return root.doLaunch()
    }

    name: "LanguageOptionsDialog"
    singleInstanceOnly: true

    dialogComponent: Component {
        QelDialog {
            width: Math.min(Quelda.window ? Quelda.window.width - 80 : 640, 640)
            height: Math.min(Quelda.window ? Quelda.window.height - 80 : 600, 600)
            title: "Language Options"
            handleLanguageShortcuts: true

            content: Item {
                implicitHeight: languagesColumn.implicitHeight + 40

                ColumnLayout {
                    id: languagesColumn

                    anchors.fill: parent
                    anchors.margins: 20
                    spacing: 6

                    CheckBox {
                        text: "Handle language input method switch"
                        checked: LanguageEngine.handleLanguageSwitch
                        onToggled: {
                            LanguageEngine.handleLanguageSwitch = checked
                            Runtime.screenplayEditorSettings.languageInputPreferenceChecked = true
                        }
                    }

                    Repeater {
                        model: LanguageEngine.availableLanguages

                        delegate: CheckBox {
                            required property var language

                            readonly property bool isEnglish: language.name === "English"

                            text: language.name + (language.nativeName !== "" && language.nativeName !== language.name ? " (" + language.nativeName + ")" : "")
                            enabled: !isEnglish
                            checked: LanguageEngine.supportedLanguages.languageCodes.indexOf(language.code) >= 0
                            onToggled: {
                                if (checked)
                                    LanguageEngine.supportedLanguages.addLanguage(language.code)
                                else
                                    LanguageEngine.supportedLanguages.removeLanguage(language.code)
                                checked = Qt.binding(() => LanguageEngine.supportedLanguages.languageCodes.indexOf(language.code) >= 0)
                            }
                        }
                    }
                }
            }
        }
    }
}
