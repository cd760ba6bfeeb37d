import QtQuick
import Quelda.App

// The active input language and its transliteration.
QtObject {
    id: root

    required property ScreenplayEditorSettings_RT screenplayEditorSettings

    readonly property AvailableLanguages available: LanguageEngine.availableLanguages
    readonly property LanguageEngine engine: LanguageEngine
    readonly property SupportedLanguages supported: LanguageEngine.supportedLanguages
    readonly property int activeCode: root.supported.activeLanguageCode
    readonly property var active: root.supported.activeLanguage
    // Always an option, an invalid one while no language is active (until the languages'
    // settings are read): fields bound to it then get a value rather than undefined.
    readonly property var activeTransliterationOption: root.active.preferredTransliterationOption()
    readonly property bool activeTransliterationIsInApp: root.activeTransliterationOption !== undefined
                                                         && root.activeTransliterationOption.valid
                                                         && root.activeTransliterationOption.inApp
    readonly property bool textSelectionTransliterationEnabled: root.activeTransliterationIsInApp
                                                                && root.screenplayEditorSettings.allowSelectedTextTranslation
    readonly property AbstractTransliterationEngine activeTransliterator: root.activeTransliterationOption !== undefined
                                                                          && root.activeTransliterationOption.valid
                                                                          ? root.activeTransliterationOption.transliterator : null

    function setActiveCode(code: int): void {
        if (code === root.activeCode)
            return
        root.supported.activeLanguageCode = code
        Quelda.document.displayFormat.activeLanguageCode = root.activeCode
    }
}
