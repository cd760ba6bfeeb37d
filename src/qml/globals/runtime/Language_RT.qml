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
    readonly property var activeTransliterationOption: root.active.valid ? root.active.preferredTransliterationOption() : undefined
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
