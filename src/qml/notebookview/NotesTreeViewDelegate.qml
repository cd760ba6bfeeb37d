import QtQuick
import QtQuick.Controls
import Quelda.App
import Quelda.App as App

// One row of the notes tree: the node's icon and title on the colour of its scene, character
// or note. Clicks make the row current first; a right click on a note or a character asks for
// its menu.
TreeViewDelegate {
    id: root

    // selected, value (the node's data), isExpanded, hasChildren and index.
    required property var itemData
    required property var modelIndex
    required property real treeViewWidth

    signal modelIndexClicked(var index)
    signal modelIndexDoubleClicked(var index)
    signal noteMenuRequest(Note note)
    signal characterMenuRequest(Character character)
    signal makeCurrentRequest()

    implicitWidth: root.treeViewWidth
    // Whole pixels: the tree scrolls by whole pixels, and would leave part of a row out.
    implicitHeight: Math.ceil(Runtime.idealFontMetrics.height) + 20
    // The expand indicator in the colour of the title.
    palette.windowText: _title.color

    QtObject {
        id: _private

        readonly property var value: root.itemData ? root.itemData.value : undefined
        readonly property int type: _private.value ? _private.value.notebookItemType : -1
        readonly property QtObject object: _private.value && _private.value.notebookItemObject ? _private.value.notebookItemObject : null
        readonly property Notes notes: _private.type === NotebookModel.NotesType ? _private.object as Notes : null
        readonly property Note note: _private.type === NotebookModel.NoteType ? _private.object as Note : null
        readonly property int ownerType: _private.notes ? _private.notes.ownerType : -1
        readonly property bool isBreak: _private.type === NotebookModel.EpisodeBreakType || _private.type === NotebookModel.ActBreakType
        readonly property string title: _private.value && _private.value.notebookItemTitle ? _private.value.notebookItemTitle : ""

        readonly property color backgroundColor: {
            if (root.itemData && root.itemData.selected)
                return Runtime.colors.primary.highlight.background
            if (_private.notes && (_private.ownerType === Notes.SceneOwner || _private.ownerType === Notes.CharacterOwner))
                return Runtime.colors.tintTx(_private.notes.color, Runtime.colors.sceneHeadingTint)
            if (_private.note)
                return Runtime.colors.tintTx(_private.note.color, Runtime.colors.sceneHeadingTint)
            return Runtime.colors.primary.editor.background
        }

        readonly property string icon: {
            if (_private.type === NotebookModel.EpisodeBreakType)
                return "qrc:/icons/content/episode.png"
            if (_private.type === NotebookModel.ActBreakType)
                return "qrc:/icons/content/act.png"
            switch (_private.ownerType) {
            case Notes.SceneOwner:
                return "qrc:/icons/content/scene.png"
            case Notes.CharacterOwner:
                return "qrc:/icons/content/person_outline.png"
            case Notes.BreakOwner:
                return "qrc:/icons/content/story.png"
            }
            if (_private.note) {
                switch (_private.note.type) {
                case Note.TextNoteType:
                    return "qrc:/icons/content/note.png"
                case Note.FormNoteType:
                    return "qrc:/icons/content/form.png"
                case Note.CheckListNoteType:
                    return "qrc:/icons/content/checklist.png"
                }
            }
            return ""
        }

        readonly property bool bold: _private.type === NotebookModel.CategoryType
                                     || (_private.notes !== null && _private.ownerType === Notes.StructureOwner)
    }

    background: Rectangle {
        width: root.treeViewWidth
        height: root.height
        color: _private.backgroundColor
    }

    contentItem: root._contentArea

    // Held outside the deferred contentItem: it names children that are referred to.
    readonly property Item _contentArea: Item {
        implicitHeight: root.implicitHeight

        Row {
            width: Math.max(0, root.treeViewWidth - root.leftPadding - root.rightPadding)
            height: parent.height
            spacing: 5

            Image {
                id: _icon

                anchors.verticalCenter: parent.verticalCenter
                width: root.height * 0.6
                height: width
                mipmap: true
                visible: _private.icon !== ""
                source: _private.icon === "" ? "" : Runtime.themedIcon(_private.icon)
                opacity: _private.isBreak && _private.object === null ? 0.5 : 1
            }

            QelLabel {
                id: _title

                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - (_icon.visible ? _icon.width + parent.spacing : 0)
                padding: 5
                elide: Text.ElideRight
                text: _private.title
                font.family: Runtime.idealFontMetrics.font.family
                font.pointSize: Runtime.idealFontMetrics.font.pointSize
                font.capitalization: Runtime.idealFontMetrics.font.capitalization
                font.bold: _private.bold
                color: App.Color.textColorFor(_private.backgroundColor)
            }
        }
    }

    MouseArea {
        id: _mouseArea

        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        hoverEnabled: _title.text !== "" && _title.truncated

        // The expand indicator keeps its own clicks.
        onPressed: (mouse) => {
            const indicator = root.indicator
            if (mouse.button === Qt.LeftButton && indicator && indicator.visible
                    && indicator.contains(_mouseArea.mapToItem(indicator, mouse.x, mouse.y)))
                mouse.accepted = false
        }
        onClicked: (mouse) => {
            root.makeCurrentRequest()
            if (mouse.button === Qt.RightButton) {
                if (_private.note)
                    root.noteMenuRequest(_private.note)
                else if (_private.notes && _private.ownerType === Notes.CharacterOwner && _private.notes.character)
                    root.characterMenuRequest(_private.notes.character)
                return
            }
            root.modelIndexClicked(root.modelIndex)
        }
        onDoubleClicked: (mouse) => {
            if (mouse.button === Qt.LeftButton)
                root.modelIndexDoubleClicked(root.modelIndex)
        }
    }

    ToolTipPopup {
        container: root
        text: _private.title
        visible: _mouseArea.containsMouse
    }
}
