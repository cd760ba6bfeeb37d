import QtQuick
import Quelda.App

// The notebook's rich-text editor: a Quill page of the program's own in a web view, holding
// the document as a Quill Delta. It offers the plain text area's outward interface, so the
// notebook can load either. The page reports every change the user makes; a document that
// only echoes the page's last report is never sent back, so the editor is not reset under
// the writer's fingers.
Item {
    id: root

    property alias text: _state.content
    property alias font: _state.defaultFont
    property alias placeholderText: _state.placeholderText
    property alias readOnly: _state.readOnly
    property alias readonly: _state.readOnly
    readonly property alias textArea: _state.view
    property TabSequenceManager tabSequenceManager: null
    property int tabSequenceIndex: 0
    readonly property bool editorHasFocus: _bridge.focus && _state.viewHasFocus
    property bool adjustTextWidthBasedOnScrollBar: false
    property bool scrollBarRequired: false
    property bool undoRedoEnabled: true

    signal textEdited()

    clip: true

    Component.onCompleted: {
        _state.defaultFont.family = "Rubik"
        _state.defaultFont.pointSize = Qt.binding(() => Runtime.idealFontMetrics.font.pointSize)
        if (!Runtime.richTextEditorSettings.languageNoteShown) {
            Runtime.richTextEditorSettings.languageNoteShown = true
            MessageBox.information("Limited Language Support",
                                   "In here, you can only type in English or in languages for which you have configured a text input method from your OS in Quelda Settings.",
                                   undefined)
        }
        _private.createView()
    }

    QtObject {
        id: _private

        // The page's last report, as JSON: a document equal to it is the owner writing that
        // report back, which the page already shows.
        property string reportedJson: ""

        // JSON with the keys of every object sorted: a document that went through a native
        // model comes back with its keys in another order.
        function canonicalJson(value: var): string {
            return JSON.stringify(value, (key, item) => {
                if (item === null || typeof item !== "object" || Array.isArray(item))
                    return item
                // Object.keys is out of reach here: "Object" names the program's helper.
                const names = []
                for (const name in item)
                    names.push(name)
                names.sort()
                const sorted = {}
                for (const name of names)
                    sorted[name] = item[name]
                return sorted
            })
        }

        // The web view is made from text: the web engine's QML modules carry type files that
        // the 6.4 linter rejects (a revision mismatch in the web channel's). Its profile is
        // guarded before it loads anything.
        function createView(): void {
            const view = Qt.createQmlObject(_private.viewSource, root, "RichTextEdit")
            view.objectName = "richTextView"
            view.manager = Qt.binding(() => root.tabSequenceManager)
            view.sequence = Qt.binding(() => root.tabSequenceIndex)
            view.focusRequested.connect(() => Qt.callLater(_private.sendFocus)) // qmllint disable type
            view.webChannel.registerObject("quelda", _bridge)
            _state.view = view
            if (WebProfileGuard.protect(view.profile))
                view.url = "qrc:/richtexteditor.html"
        }

        readonly property string viewSource: `
import QtQuick
import QtWebChannel
import QtWebEngine
import Quelda.App

WebEngineView {
    id: view

    property TabSequenceManager manager: null
    property int sequence: 0

    signal focusRequested()

    anchors.fill: parent
    backgroundColor: 'transparent'
    settings.localContentCanAccessRemoteUrls: false
    settings.localContentCanAccessFileUrls: false
    settings.javascriptCanOpenWindows: false
    settings.focusOnNavigationEnabled: false
    profile: WebEngineProfile {
        offTheRecord: true
        httpCacheType: WebEngineProfile.MemoryHttpCache
        persistentCookiesPolicy: WebEngineProfile.NoPersistentCookies
        spellCheckEnabled: false
    }
    webChannel: WebChannel { }
    TabSequenceItem.manager: view.manager
    TabSequenceItem.sequence: view.sequence
    TabSequenceItem.onAboutToReceiveFocus: view.focusRequested()
    // The page is the program's own; nothing in a note navigates it anywhere else.
    onNavigationRequested: (request) => {
        if (request.url.toString() !== 'qrc:/richtexteditor.html')
            request.action = WebEngineNavigationRequest.IgnoreRequest
    }
}
`

        function sendSize(): void {
            _bridge.requestContentSize({ "width": _state.viewWidth - 20, "height": _state.viewHeight - 20 })
        }

        function sendPlaceholderText(): void {
            _bridge.requestPlaceholderText(_state.placeholderText)
        }

        function sendFont(): void {
            _bridge.requestFont({ "family": _state.defaultFont.family, "size": _state.defaultFont.pointSize })
        }

        function sendContent(): void {
            if (_private.canonicalJson(_state.content) === _private.reportedJson)
                return
            _private.reportedJson = ""
            _bridge.requestContent(_state.content)
        }

        function sendReadOnly(): void {
            _bridge.requestReadOnly(_state.readOnly)
        }

        function sendFocus(): void {
            _bridge.requestFocus(true)
        }
    }

    QtObject {
        id: _bridge

        readonly property string fontSizeUint: Platform.isMacOSDesktop ? "px" : "pt"
        property bool focus: false

        signal requestPlaceholderText(string text)
        signal requestContentSize(var size)
        signal requestFont(var font)
        signal requestContent(var content)
        signal requestReadOnly(bool readOnly)
        signal requestFocus(bool focus)
        signal requestColorScheme(bool isDark)
        signal requestUndo()
        signal requestRedo()

        function contentUpdated(content: var): void {
            _private.reportedJson = _private.canonicalJson(content)
            _state.contentUpdatedFromQuill = true
            _state.content = content
            _state.contentUpdatedFromQuill = false
        }

        function getInitialParameters(): var {
            return {
                "size": { "width": _state.viewWidth - 20, "height": _state.viewHeight - 20 },
                "placeholderText": _state.placeholderText,
                "content": _state.content,
                "font": { "family": _state.defaultFont.family, "size": _state.defaultFont.pointSize },
                "readOnly": _state.readOnly,
                "isDark": _state.isDark
            }
        }

        function log(text: string): void {
            Gui.log(text)
        }

        // Only web and mail addresses leave the program; anything else in a note is ignored.
        function openUrlExternally(url: string): void {
            Quelda.openWebAddress(url)
        }

        objectName: "richTextBridge"
    }

    // The document and the page's settings, behind the public properties.
    QtObject {
        id: _state

        property var content
        property font defaultFont
        property string placeholderText: "Type something here ..."
        property bool readOnly: false
        property bool contentUpdatedFromQuill: false
        readonly property bool isDark: Quelda.app.styleHints.colorScheme === ColorScheme.Dark
        property var view: null
        readonly property bool viewHasFocus: _state.view ? _state.view.activeFocus : false
        readonly property real viewWidth: _state.view ? _state.view.width : 0
        readonly property real viewHeight: _state.view ? _state.view.height : 0

        onViewWidthChanged: Qt.callLater(_private.sendSize) // qmllint disable type
        onViewHeightChanged: Qt.callLater(_private.sendSize) // qmllint disable type
        onPlaceholderTextChanged: Qt.callLater(_private.sendPlaceholderText) // qmllint disable type
        onDefaultFontChanged: Qt.callLater(_private.sendFont) // qmllint disable type
        onReadOnlyChanged: Qt.callLater(_private.sendReadOnly) // qmllint disable type
        onContentChanged: {
            if (!_state.contentUpdatedFromQuill)
                Qt.callLater(_private.sendContent) // qmllint disable type
            root.textEdited()
        }
        onIsDarkChanged: {
            if (_state.view)
                _state.view.reload()
        }
    }

    ActionHandler {
        action: ActionHub.editOptions.count >= 0 ? ActionHub.editOptions.find("undo") : null
        enabled: !_state.readOnly && _bridge.focus && _state.viewHasFocus
        onTriggered: _bridge.requestUndo()
    }

    ActionHandler {
        action: ActionHub.editOptions.count >= 0 ? ActionHub.editOptions.find("redo") : null
        enabled: !_state.readOnly && _bridge.focus && _state.viewHasFocus
        onTriggered: _bridge.requestRedo()
    }
}
