import QtQuick
import QtQuick.Controls
import Quelda.App

// The bookmarked notebook objects as a grid of cards; a double click goes to the object.
AbstractNotebookPage {
    id: root

    signal switchRequest(var item)

    // The icon of a card, by the kind of object it stands for.
    function iconFor(object: var): string {
        let icon = "qrc:/icons/content/bookmark.png"
        switch (object ? Object.typeOf(object) : "") {
        case "Notes":
            if (object.ownerType === Notes.SceneOwner)
                icon = "qrc:/icons/content/scene.png"
            else if (object.ownerType === Notes.CharacterOwner)
                icon = "qrc:/icons/content/person_outline.png"
            else if (object.ownerType === Notes.BreakOwner)
                icon = "qrc:/icons/content/story.png"
            break
        case "Character":
            icon = "qrc:/icons/content/person_outline.png"
            break
        case "Note":
            if (object.type === Note.TextNoteType)
                icon = "qrc:/icons/content/note.png"
            else if (object.type === Note.FormNoteType)
                icon = "qrc:/icons/content/form.png"
            break
        }
        return Runtime.themedIcon(icon)
    }

    // The 6.4 linter cannot tell the context of the delegates' bindings.
    // qmllint disable unqualified
    GridView {
        id: _grid

        readonly property int columns: Math.max(1, Math.floor(_grid.width / Math.min(250, _grid.width)))

        objectName: "bookmarksGrid"
        anchors.fill: parent
        anchors.rightMargin: _grid.contentHeight > _grid.height ? 17 : 12
        clip: true
        model: root.notebookModel.bookmarkedNotes
        cellWidth: _grid.width / _grid.columns
        cellHeight: 150
        highlightMoveDuration: 0
        highlight: Item {
            BoxShadow {
                x: 12
                y: 12
                width: _grid.cellWidth - 12
                height: _grid.cellHeight - 12
                opacity: 0.5
            }
        }
        ScrollBar.vertical: _scrollBar

        delegate: Item {
            id: _card

            required property int index
            required property string noteTitle
            required property string noteSummary
            required property QtObject noteObject

            objectName: "bookmarkCard"
            width: _grid.cellWidth
            height: _grid.cellHeight

            Rectangle {
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.topMargin: 12
                // A page of the theme: white with black text in the light scheme, the reverse
                // in the dark.
                color: Runtime.colors.primary.editor.background
                border.width: 1
                border.color: _grid.currentIndex === _card.index ? "darkgray" : Runtime.colors.primary.borderColor

                Column {
                    anchors.fill: parent
                    anchors.margins: 10
                    spacing: 10

                    Row {
                        id: _heading

                        width: parent.width
                        spacing: 5

                        Image {
                            objectName: "bookmarkIcon"
                            width: 32
                            height: 32
                            anchors.verticalCenter: parent.verticalCenter
                            mipmap: true
                            source: root.iconFor(_card.noteObject)
                        }

                        QelLabel {
                            id: _titleLabel

                            width: parent.width - 32 - parent.spacing
                            anchors.verticalCenter: parent.verticalCenter
                            maximumLineCount: 1
                            elide: Text.ElideRight
                            font.bold: true
                            font.pointSize: Runtime.idealFontMetrics.font.pointSize
                            color: Runtime.colors.primary.editor.text
                            text: _card.noteTitle
                        }
                    }

                    QelLabel {
                        width: parent.width
                        height: parent.height - _heading.height - parent.spacing
                        color: _titleLabel.color
                        opacity: 0.75
                        font.pointSize: Runtime.minimumFontMetrics.font.pointSize
                        wrapMode: Text.WordWrap
                        elide: Text.ElideRight
                        text: _card.noteSummary
                    }
                }
            }

            MouseArea {
                anchors.fill: parent
                onClicked: _grid.currentIndex = _card.index
                onDoubleClicked: {
                    _grid.currentIndex = _card.index
                    root.switchRequest(_card.noteObject)
                }
            }
        }
    }

    // qmllint enable unqualified

    QelScrollBar {
        id: _scrollBar

        anchors.top: parent.top
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        orientation: Qt.Vertical
        flickable: _grid
    }
}
