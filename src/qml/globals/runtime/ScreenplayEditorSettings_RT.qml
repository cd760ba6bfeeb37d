import QtQuick
import Qt.labs.settings
import Quelda.App

// The group "Screenplay Editor": the editor's display, typing aids, copy and paste.
Settings {
    // Zoom step of the screenplay editor per main-window tab ("tab" and the tab's value).
    property var zoomLevelModifiers: ({ "tab0": 0, "tab1": 0, "tab2": 0, "tab3": 0 })
    property int embeddedEditorZoomValue: -1
    property int lastLanguageRefreshNoticeBoxTimestamp: 0
    property int lastSpellCheckRefreshNoticeBoxTimestamp: 0
    property int longSceneWordTreshold: 150
    property int mainEditorZoomValue: -1
    property int placeholderInterval: 250
    property int sceneSidePanelActiveTab: 0
    property int slpSynopsisLineCount: 2
    property int jumpToSceneFilterMode: 0
    property bool allowSelectedTextTranslation: false
    property bool allowTaggingOfScenes: false
    property bool autoAdjustEditorWidthInScreenplayEditor: true
    property bool autoSelectSceneUnderMouse: true
    property bool captureInvisibleCharacters: false
    property bool copyAsFountain: true
    property bool copyFountainUsingStrictSyntax: true
    property bool copyFountainWithEmphasis: true
    property bool displayAddSceneBreakButtons: true
    property bool displayEmptyTitleCard: true
    property bool displayIndexCardFields: true
    property bool displayRuler: false
    property bool displaySceneCharacters: false
    property bool displaySceneComments: false
    property bool displaySceneSynopsis: false
    property bool enableAutoCapitalizeSentences: true
    property var autoCapitalizeExceptions: ["e.g.", "i.e.", "etc.", "vs.", "approx.", "dept.", "est.", "fig.", "misc."]
    property bool enableAutoPolishParagraphs: true
    property bool enableSpellCheck: true
    property bool focusCursorOnSceneHeadingInNewScenes: false
    property bool highlightCurrentLine: true
    property bool includeTitlePageInPreview: true
    property bool languageInputPreferenceChecked: false
    property bool longSceneWarningEnabled: true
    property bool markupToolsDockVisible: false
    property bool optimiseScrolling: false
    property bool pasteAfterResolvingEmphasis: true
    property bool pasteAsFountain: true
    property bool pasteByLinkingScenesWhenPossible: true
    property bool pasteByMergingAdjacentElements: true
    property bool refreshButtonInStatsReportAnimationDone: false
    property bool restartEpisodeScenesAtOne: false
    property bool sceneSidePanelOpen: false
    property bool screenplayEditorAddButtonsAnimationShown: false
    property bool showLanguageRefreshNoticeBox: true
    property bool showLoglineEditor: false
    property bool showSpellCheckRefreshNoticeBox: true
    property bool useLanguageFonts: false
    property real sidePanelWidth: 400
    property real spaceBetweenScenes: 0

    category: "Screenplay Editor"
    fileName: Platform.settingsPath

    ObjectRegister.name: "screenplayEditorSettings"
}
