import QtQuick
import QtQuick.Controls
import Quelda.App

// The one-line field in which a TextListInput takes a new text: it reports the end of an edit
// once, on Return, Enter, Tab, loss of focus or destruction while focused; a completion that
// differs from the text is taken first. Escape cancels instead.
TextField {
    id: root

    property var completionStrings: []
    property bool completeReported: false

    signal editingComplete()
    signal cancelled()

    function reportComplete(): void {
        if (root.completeReported)
            return
        root.completeReported = true
        root.editingComplete()
    }

    function takeSuggestion(): void {
        if (_completion.count > 0 && _completion.currentCompletion !== "" && _completion.currentCompletion !== root.text)
            root.text = _completion.currentCompletion.substring(0, root.maximumLength)
    }

    width: Math.max(root.contentWidth + root.leftPadding + root.rightPadding,
                    20 * Runtime.idealFontMetrics.averageCharacterWidth)
    readOnly: false
    selectByMouse: true

    Keys.onEscapePressed: (event) => {
        root.completeReported = true
        root.cancelled()
        event.accepted = true
    }
    Keys.onReturnPressed: { root.takeSuggestion(); root.reportComplete() }
    Keys.onEnterPressed: { root.takeSuggestion(); root.reportComplete() }
    Keys.onTabPressed: { root.takeSuggestion(); root.reportComplete() }
    onActiveFocusChanged: {
        if (root.activeFocus)
            root.completeReported = false
        else
            root.reportComplete()
    }
    Component.onDestruction: {
        if (root.activeFocus)
            root.reportComplete()
    }

    CompletionModel {
        id: _completion

        strings: root.completionStrings
        completionPrefix: root.text
        enabled: root.activeFocus
    }
}
