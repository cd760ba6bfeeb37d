import QtQuick
import QtQuick.Controls
import Qt.labs.settings
import Quelda.App

// The screenplay's logline, counted against 50 words and 240 letters. The limit only warns:
// the text past it is drawn in red and the whole text stays stored.
Item {
    id: root

    required property real maxTextAreaSize
    required property real minTextAreaSize
    readonly property Screenplay screenplay: Quelda.document.screenplay

    // The address of an article on writing loglines; no link while it is empty.
    Settings {
        id: _services

        property string loglineArticleUrl: ""

        category: "Services"
        fileName: Platform.settingsPath
    }

    TextLimiterSyntaxHighlighterDelegate {
        id: _limiterDelegate

        textLimiter: TextLimiter {
            id: _limiter

            countMode: TextLimiter.CountInText
            maxWordCount: 50
            maxLetterCount: 240
        }
    }

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: 10
        width: Math.max(root.minTextAreaSize, Math.min(root.width - 20, root.maxTextAreaSize))
        spacing: 10

        QelLabel {
            width: parent.width
            wrapMode: Text.WordWrap
            text: "A logline should swiftly convey what a screenplay is about, including the main character, central conflict, setup and antagonist."
        }

        Link {
            objectName: "loglineArticleLink"
            width: parent.width
            visible: _services.loglineArticleUrl !== ""
            elide: Text.ElideMiddle
            text: _services.loglineArticleUrl
            onClicked: Qt.openUrlExternally(_services.loglineArticleUrl)
        }

        FlickableTextArea {
            id: _editor

            objectName: "loglineEditor"
            width: parent.width
            // The text's own height: the area's content height follows this one's.
            height: Math.max(Runtime.idealFontMetrics.lineSpacing * 10,
                             _editor.textArea.contentHeight + _editor.textArea.topPadding + _editor.textArea.bottomPadding + 10)
            placeholderText: "Type your logline here."
            readOnly: Quelda.document.readOnly
            undoRedoEnabled: true
            enforceDefaultFont: false
            font.family: Quelda.document.displayFormat.defaultFont2.family
            font.pointSize: Runtime.idealFontMetrics.font.pointSize + 2
            text: root.screenplay.logline
            background: Rectangle {
                color: Runtime.colors.primary.windowColor
                opacity: 0.15
            }
            onTextEdited: root.screenplay.logline = _editor.text
            onTextChanged: _limiter.text = _editor.textArea.getText(0, _editor.textArea.length)

            Component.onCompleted: {
                _editor.syntaxHighlighter.addDelegate(_limiterDelegate)
                _limiter.text = _editor.textArea.getText(0, _editor.textArea.length)
            }
        }

        QelLabel {
            objectName: "loglineCounter"
            width: parent.width
            wrapMode: Text.WordWrap
            color: _limiter.limitReached ? Runtime.colors.tx("darkred") : Runtime.colors.primary.a700.background
            text: (_limiter.limitReached ? "WARNING: " : "") + "Words: " + _limiter.wordCount + "/" + _limiter.maxWordCount
                  + ", Letters: " + _limiter.letterCount + "/" + _limiter.maxLetterCount
        }
    }
}
