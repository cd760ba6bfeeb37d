import QtQuick
import QtQuick.Controls
import Quelda.App
import Quelda.App as App

// The notes of one owner as a grid of square cards, then a card that adds a note. A click
// makes a card current, a right click opens its menu, a double click opens the note.
Item {
    id: root

    required property Notes notes
    // Cards fill the width in columns of at least 200 pixels.
    readonly property real noteSize: root.width > 200 ? root.width / Math.floor(root.width / 200) : root.width
    property int currentIndex: 0

    signal switchRequest(var item)
    signal deleteNoteRequest(Note note)

    QtObject {
        id: _private

        readonly property bool storyOrScene: root.notes !== null
                                             && (root.notes.ownerType === Notes.StructureOwner || root.notes.ownerType === Notes.SceneOwner)

        // Menus exist only while they show.
        function popupMenu(component: Component, parentItem: Item, properties: var): var {
            const menu = component.createObject(parentItem, properties)
            if (!menu)
                return null
            const shown = menu as QelMenu
            shown.aboutToHide.connect(shown.destroy)
            shown.popup()
            return menu
        }

        function popupNewNoteMenu(source: Item): var {
            const menu = _private.popupMenu(_newNoteMenuComponent, source ? source : root, { notes: root.notes })
            if (menu)
                menu.switchRequest.connect(root.switchRequest)
            return menu
        }
    }

    ActionHandler {
        action: ActionHub.notebookOperations.find("report")
        enabled: _private.storyOrScene
        tooltip: root.notes && root.notes.ownerType === Notes.SceneOwner ? "Exports all scene notes into a PDF or ODT."
                                                                         : "Exports all story notes into a PDF or ODT."
        onTriggered: {
            const generator = Quelda.document.createReportGenerator("Notebook Report")
            if (!generator)
                return
            generator.section = root.notes.owner
            ReportConfigurationDialog.launch(generator)
        }
    }

    ActionHandler {
        id: _addNoteHandler

        property QelMenu newNoteMenu: null

        action: ActionHub.notebookOperations.find("addNote")
        // A read-only document is not saved: a note added to it would be lost.
        enabled: root.notes !== null && !Quelda.document.readOnly
        down: _addNoteHandler.newNoteMenu !== null
        onTriggered: (source) => { // qmllint disable signal
            if (_addNoteHandler.newNoteMenu) {
                _addNoteHandler.newNoteMenu.popup()
                return
            }
            _addNoteHandler.newNoteMenu = _private.popupNewNoteMenu(source instanceof Item ? source : root)
        }
    }

    // The 6.4 linter cannot tell the context of the delegates' bindings.
    // qmllint disable unqualified
    Flickable {
        id: _flick

        objectName: "notesFlick"
        anchors.fill: parent
        clip: true
        contentWidth: _flick.width
        contentHeight: _flow.height
        FlickScrollSpeedControl.factor: Runtime.workspaceSettings.flickScrollSpeedFactor
        ScrollBar.vertical: _scrollBar

        Flow {
            id: _flow

            width: _flick.width

            Repeater {
                id: _cards

                model: root.notes

                delegate: Item {
                    id: _card

                    required property int index
                    required property QtObject objectItem
                    readonly property Note note: _card.objectItem as Note
                    readonly property bool current: _card.index === root.currentIndex
                    readonly property color fill: Runtime.colors.tintTx(_card.note.color,
                                                                        _card.current ? Runtime.colors.currentNoteTint : Runtime.colors.sceneHeadingTint)
                    readonly property color textColor: App.Color.isLight(_card.fill) ? Qt.rgba(0.2, 0.2, 0.2, 1) : Qt.rgba(0.9, 0.9, 0.9, 1)

                    objectName: "noteCard"
                    width: root.noteSize
                    height: root.noteSize

                    DeltaDocument {
                        id: _delta

                        content: _card.note.type === Note.TextNoteType ? _card.note.content : {} // qmllint disable type
                    }

                    BoxShadow {
                        anchors.fill: _visual
                        opacity: 0.5
                        visible: _card.current
                    }

                    Rectangle {
                        id: _visual

                        anchors.fill: parent
                        anchors.margins: 10
                        color: _card.fill

                        Column {
                            anchors.fill: parent
                            anchors.margins: 16
                            spacing: 8

                            QelLabel {
                                id: _title

                                width: parent.width
                                maximumLineCount: 1
                                elide: Text.ElideRight
                                font.bold: true
                                font.pointSize: Runtime.idealFontMetrics.font.pointSize
                                color: _card.textColor
                                text: _card.note.title
                            }

                            QelLabel {
                                objectName: "noteBody"
                                width: parent.width
                                height: parent.height - _title.height - parent.spacing
                                opacity: 0.75
                                wrapMode: Text.WordWrap
                                elide: Text.ElideRight
                                font.pointSize: Runtime.minimumFontMetrics.font.pointSize
                                color: _card.textColor
                                text: _card.note.type === Note.TextNoteType ? _delta.plainText : _card.note.summary
                            }
                        }
                    }

                    MouseArea {
                        anchors.fill: parent
                        acceptedButtons: Qt.LeftButton | Qt.RightButton
                        onClicked: (mouse) => {
                            _card.forceActiveFocus()
                            root.currentIndex = _card.index
                            if (mouse.button === Qt.RightButton) {
                                const menu = _private.popupMenu(_noteMenuComponent, _card, { note: _card.note })
                                if (menu)
                                    menu.deleteNoteRequest.connect(() => root.deleteNoteRequest(menu.note))
                            }
                        }
                        onDoubleClicked: root.switchRequest(_card.note)
                    }
                }
            }

            Item {
                id: _newNoteCard

                objectName: "newNoteCard"
                width: root.noteSize
                height: root.noteSize
                visible: !Quelda.document.readOnly

                Rectangle {
                    anchors.fill: parent
                    anchors.margins: 10
                    color: App.Color.translucent(Runtime.colors.primary.c100.background, 0.5)
                    border.width: 1
                    border.color: Runtime.colors.primary.borderColor

                    MouseArea {
                        id: _newNoteMouse

                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: _private.popupNewNoteMenu(_newNoteButton)
                    }

                    ToolTipPopup {
                        text: "Add a new text or form note."
                        visible: _newNoteMouse.containsMouse
                    }
                }

                FlatToolButton {
                    id: _newNoteButton

                    anchors.centerIn: parent
                    iconSource: Runtime.themedIcon("qrc:/icons/action/note_add.png")
                    toolTipText: "Add a new text or form note."
                    onClicked: _private.popupNewNoteMenu(_newNoteButton)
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
        flickable: _flick
    }

    Component {
        id: _noteMenuComponent

        NoteMenu { }
    }

    Component {
        id: _newNoteMenuComponent

        NewNoteMenu { }
    }
}
