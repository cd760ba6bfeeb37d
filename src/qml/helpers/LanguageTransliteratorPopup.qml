import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Window
import Quelda.App

// The suggestion box of typing-time transliteration: floats under the word being typed and
// lists what it becomes in the active language. It lies on the window's content item, so it
// may extend beyond its editor and the editor's dialog; it never takes focus.
Popup {
    id: root

    property font editorFont: Runtime.idealFontMetrics.font
    // Set by the transliterator itself.
    property LanguageTransliterator transliterator: null
    readonly property rect textRect: {
        const t = root.transliterator
        const host = root.hostItem
        if (!t || !t.editor || !host)
            return Qt.rect(0, 0, 0, 0)
        const r = t.textRect
        const topLeft = t.editor.mapToItem(host, r.x, r.y)
        return Qt.rect(topLeft.x, topLeft.y, r.width, r.height)
    }
    // The main window's content; the editor's own window where there is no main window.
    readonly property Item hostItem: {
        if (Quelda.window)
            return Quelda.window.contentItem
        const editor = root.transliterator ? root.transliterator.editor : null
        return editor ? editor.Window.contentItem : null
    }
    // The transliterator's, unless set.
    property var suggestions: root.transliterator ? root.transliterator.suggestions : []

    parent: root.hostItem
    x: root.textRect.x + 10
    y: root.textRect.y + root.textRect.height + 5
    width: _column.implicitWidth + root.leftPadding + root.rightPadding
    height: _column.implicitHeight + root.topPadding + root.bottomPadding
    visible: root.suggestions.length > 0
    focus: false
    closePolicy: Popup.NoAutoClose
    Material.elevation: 6

    // Drawn by us, so that renderers without Material's shadows show the panel too.
    background: Rectangle {
        color: Runtime.colors.primary.editor.background
        border.width: 1
        border.color: Runtime.colors.primary.borderColor
    }

    Column {
        id: _column

        // Its font, the editor's, is inherited by the suggestions.
        Control {
            width: _list.width
            height: _list.height
            padding: 0
            font: root.editorFont

            ListView {
                id: _list

                objectName: "suggestionList"
                readonly property real rowHeight: _rowMetrics.height + 16

                width: Math.max(implicitWidth, _link.implicitWidth)
                implicitWidth: GMath.horizontalAdvance(root.suggestions, root.editorFont) + 30
                height: root.suggestions.length > 0 ? _list.rowHeight * Math.min(root.suggestions.length, 5) : 30
                clip: contentHeight > height
                model: root.suggestions
                currentIndex: root.transliterator ? root.transliterator.currentSuggestionIndex : -1
                interactive: false
                highlightMoveDuration: 0
                highlightResizeDuration: 0
                highlight: Rectangle {
                    color: "lightsteelblue"
                }
                ScrollBar.vertical: QelScrollBar {
                    flickable: _list
                }

                delegate: Label {
                    id: _row

                    required property string modelData

                    width: _row.ListView.view.width
                    height: _rowFontMetrics.height + 16
                    padding: 8
                    text: _row.modelData

                    FontMetrics {
                        id: _rowFontMetrics

                        font: _row.font
                    }
                }
            }
        }

        Item {
            width: _list.width
            height: 10
        }

        Link {
            id: _link

            width: _list.width
            visible: String(Runtime.userGuidesUrl) !== ""
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            font.pointSize: Runtime.minimumFontMetrics.font.pointSize
            text: "Need help?"

            onClicked: Quelda.openWebAddress(String(Runtime.userGuidesUrl) + "languages/")
        }
    }

    FontMetrics {
        id: _rowMetrics

        font: root.editorFont
    }
}
