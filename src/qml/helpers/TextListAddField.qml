import QtQuick
import QtQuick.Controls
import Quelda.App

// The one-line field in which a TextListInput takes a new text. Its completions show in the
// text field's list, and only a completion shown there is taken; Escape closes that list
// first, so a prefix of a completion can be added as typed. The end of an edit is reported
// once for the field's life: on Return, Enter, Tab, loss of focus or destruction while
// focused. Escape without a list cancels instead. Before that, the text typed is asked for
// whenever the document's changes are read (writeBackRequest()).
QelTextField {
    id: root

    property bool completeReported: false

    signal complete()
    signal cancelled()
    signal writeBackRequest()

    function reportComplete(): void {
        if (root.completeReported)
            return
        root.completeReported = true
        root.PendingEdit.pending = false
        root.complete()
    }

    width: Math.max(root.contentWidth + root.leftPadding + root.rightPadding,
                    20 * Runtime.idealFontMetrics.averageCharacterWidth)
    readOnly: false
    // A completion longer than the field allows is cut to fit.
    includeSuggestion: function(suggestion) {
        return root.maximumLength > 0 ? suggestion.substring(0, root.maximumLength) : suggestion
    }

    Keys.onEscapePressed: (event) => {
        root.completeReported = true
        root.PendingEdit.pending = false
        root.cancelled()
        event.accepted = true
    }

    onTextEdited: root.PendingEdit.edited()
    onEditingComplete: root.reportComplete()
    PendingEdit.onWriteBackRequested: {
        root.PendingEdit.pending = false
        if (!root.completeReported)
            root.writeBackRequest()
    }
}
