import QtQuick
import QtWebChannel
import QtWebEngine
import Quelda.App

// The notebook's rich-text editor: a Quill page of the program's own in a web view, holding
// the document as a Quill Delta. It offers the plain text area's outward interface, so the
// notebook can load either. The page reports every change the user makes; a document that
// only echoes the page's last report is never sent back, so the editor is not reset under
// the writer's fingers.
Item {
    id: root

    property alias text: _view.content
    property alias font: _view.defaultFont
    property alias placeholderText: _view.placeholderText
    property alias readOnly: _view.readOnly
    property alias readonly: _view.readOnly
    readonly property alias textArea: _view
    property TabSequenceManager tabSequenceManager: null
    property int tabSequenceIndex: 0
    readonly property bool editorHasFocus: _bridge.focus && _view.activeFocus
    property bool adjustTextWidthBasedOnScrollBar: false
    property bool scrollBarRequired: false
    property bool undoRedoEnabled: true

    signal textEdited()

    clip: true

    Component.onCompleted: {
        _view.defaultFont.family = "Rubik"
        _view.defaultFont.pointSize = Qt.binding(() => Runtime.idealFontMetrics.font.pointSize)
        if (!Runtime.richTextEditorSettings.languageNoteShown) {
            Runtime.richTextEditorSettings.languageNoteShown = true
            MessageBox.information("Limited Language Support",
                                   "In here, you can only type in English or in languages for which you have configured a text input method from your OS in Quelda Settings.",
                                   undefined)
        }
        if (WebProfileGuard.protect(_profile))
            _view.url = "qrc:/richtexteditor.html"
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
                const sorted = {}
                for (const name of Object.keys(item).sort())
                    sorted[name] = item[name]
                return sorted
            })
        }

        function sendSize(): void {
            _bridge.requestContentSize({ "width": _view.width - 20, "height": _view.height - 20 })
        }

        function sendPlaceholderText(): void {
            _bridge.requestPlaceholderText(_view.placeholderText)
        }

        function sendFont(): void {
            _bridge.requestFont({ "family": _view.defaultFont.family, "size": _view.defaultFont.pointSize })
        }

        function sendContent(): void {
            if (_private.canonicalJson(_view.content) === _private.reportedJson)
                return
            _private.reportedJson = ""
            _bridge.requestContent(_view.content)
        }

        function sendReadOnly(): void {
            _bridge.requestReadOnly(_view.readOnly)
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
            _view.contentUpdatedFromQuill = true
            _view.content = content
            _view.contentUpdatedFromQuill = false
        }

        function getInitialParameters(): var {
            return {
                "size": { "width": _view.width - 20, "height": _view.height - 20 },
                "placeholderText": _view.placeholderText,
                "content": _view.content,
                "font": { "family": _view.defaultFont.family, "size": _view.defaultFont.pointSize },
                "readOnly": _view.readOnly,
                "isDark": _view.isDark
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
        WebChannel.id: "quelda"
    }

    WebEngineProfile {
        id: _profile

        offTheRecord: true
        httpCacheType: WebEngineProfile.MemoryHttpCache
        persistentCookiesPolicy: WebEngineProfile.NoPersistentCookies
        spellCheckEnabled: false
    }

    WebEngineView {
        id: _view

        property var content
        property font defaultFont
        property string placeholderText: "Type something here ..."
        property bool readOnly: false
        property bool contentUpdatedFromQuill: false
        readonly property bool isDark: Quelda.app.styleHints.colorScheme === ColorScheme.Dark

        objectName: "richTextView"
        anchors.fill: parent
        profile: _profile
        backgroundColor: "transparent"
        settings.localContentCanAccessRemoteUrls: false
        settings.localContentCanAccessFileUrls: false
        settings.javascriptCanOpenWindows: false
        settings.focusOnNavigationEnabled: false
        webChannel: WebChannel {
            registeredObjects: [_bridge]
        }

        TabSequenceItem.manager: root.tabSequenceManager
        TabSequenceItem.sequence: root.tabSequenceIndex
        TabSequenceItem.onAboutToReceiveFocus: Qt.callLater(_private.sendFocus) // qmllint disable type

        onWidthChanged: Qt.callLater(_private.sendSize) // qmllint disable type
        onHeightChanged: Qt.callLater(_private.sendSize) // qmllint disable type
        onPlaceholderTextChanged: Qt.callLater(_private.sendPlaceholderText) // qmllint disable type
        onDefaultFontChanged: Qt.callLater(_private.sendFont) // qmllint disable type
        onReadOnlyChanged: Qt.callLater(_private.sendReadOnly) // qmllint disable type
        onContentChanged: {
            if (!_view.contentUpdatedFromQuill)
                Qt.callLater(_private.sendContent) // qmllint disable type
            root.textEdited()
        }
        onIsDarkChanged: _view.reload()
        // The page is the program's own; nothing in a note navigates it anywhere else.
        onNavigationRequested: (request) => {
            if (request.url.toString() !== "qrc:/richtexteditor.html")
                request.action = WebEngineNavigationRequest.IgnoreRequest
        }
    }

    ActionHandler {
        action: ActionHub.editOptions.count >= 0 ? ActionHub.editOptions.find("undo") : null
        enabled: !_view.readOnly && _bridge.focus && _view.activeFocus
        onTriggered: _bridge.requestUndo()
    }

    ActionHandler {
        action: ActionHub.editOptions.count >= 0 ? ActionHub.editOptions.find("redo") : null
        enabled: !_view.readOnly && _bridge.focus && _view.activeFocus
        onTriggered: _bridge.requestRedo()
    }
}
