import QtQuick
import QtQuick.Controls
import Quelda.App

// A strip of a note's, scene's or character's attached files: file-type icons with their
// original names, opened by a double click, edited or removed from a right-click menu, and a
// button that attaches another file.
ListView {
    id: root

    property Attachments attachments
    readonly property real delegateSize: 83
    property bool readonly: Quelda.document.readOnly
    property bool scrollBarVisible: root.contentWidth > root.width

    model: root.attachments
    orientation: ListView.Horizontal
    clip: true
    implicitHeight: root.scrollBarVisible ? 100 : 83
    height: root.implicitHeight
    highlightMoveDuration: 0
    highlightResizeDuration: 0
    highlight: Rectangle {
        color: Runtime.colors.primary.highlight.background
    }
    FlickScrollSpeedControl.factor: Runtime.workspaceSettings.flickScrollSpeedFactor
    ScrollBar.horizontal: QelScrollBar {
        flickable: root
    }

    // After the view's own reset, which makes the first cell current.
    onModelChanged: root.currentIndex = -1

    QtObject {
        id: _private

        function currentAttachment(): Attachment {
            return root.attachments && root.currentIndex >= 0 ? root.attachments.attachmentAt(root.currentIndex) : null
        }

        function includeFile(fileUrl: url): void {
            if (root.attachments && ("" + fileUrl) !== "")
                root.attachments.includeAttachmentFromFileUrl(fileUrl)
        }
    }

    // Delegates read the view's own ids; the 6.4 linter follows no ids into them.
    // qmllint disable unqualified
    delegate: Item {
        id: _cell

        required property int index
        required property Attachment objectItem
        readonly property bool selected: _cell.index === root.currentIndex

        width: root.delegateSize
        height: root.delegateSize

        Column {
            anchors.fill: parent
            anchors.margins: 5

            Image {
                width: height
                height: parent.height - _name.height
                anchors.horizontalCenter: parent.horizontalCenter
                source: _cell.objectItem ? "image://fileIcon/" + _cell.objectItem.filePath : ""
                fillMode: Image.PreserveAspectFit
                mipmap: true
            }

            QelLabel {
                id: _name

                width: parent.width
                padding: 2
                elide: Text.ElideMiddle
                maximumLineCount: 1
                horizontalAlignment: Text.AlignHCenter
                font.pointSize: Runtime.idealFontMetrics.font.pointSize / 2
                color: _cell.selected ? Runtime.colors.primary.highlight.text : Runtime.colors.primary.c10.text
                text: _cell.objectItem ? _cell.objectItem.originalFileName : ""
            }
        }

        ToolTipPopup {
            text: _cell.objectItem ? _cell.objectItem.originalFileName : ""
            visible: _cellMouse.containsMouse
        }

        MouseArea {
            id: _cellMouse

            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            onClicked: (mouse) => {
                root.currentIndex = _cell.index
                if (mouse.button === Qt.RightButton && !root.readonly)
                    _contextMenu.popup(_cellMouse, mouse.x, mouse.y)
            }
            onDoubleClicked: {
                if (_cell.objectItem)
                    _cell.objectItem.openAttachmentAnonymously()
            }
        }
    }
    // qmllint enable unqualified

    // qmllint disable unqualified
    footer: Item {
        width: root.delegateSize
        height: root.delegateSize

        FlatToolButton {
            anchors.centerIn: parent
            visible: !root.readonly
            iconSource: Runtime.themedIcon("qrc:/icons/action/attach_file.png")
            onClicked: {
                if (!root.readonly)
                    _fileDialog.open()
            }
        }
    }
    // qmllint enable unqualified

    // Behind the cells, scrolling with them.
    Rectangle {
        parent: root.contentItem
        z: -1
        x: root.originX
        y: 0
        width: Math.max(root.contentWidth, root.width)
        height: root.delegateSize
        // Half the window colour's alpha, reckoned here: in this scope "Color" does not reach
        // the program's colour helper.
        color: Qt.rgba(Runtime.colors.primary.windowColor.r, Runtime.colors.primary.windowColor.g,
                       Runtime.colors.primary.windowColor.b, Runtime.colors.primary.windowColor.a * 0.5)
        border.width: 1
        border.color: Runtime.colors.primary.borderColor

        QelLabel {
            objectName: "emptyLabel"
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: parent.left
            anchors.leftMargin: root.delegateSize
            anchors.right: parent.right
            anchors.rightMargin: 10
            opacity: 0.5
            text: "Attachments"
            font.pointSize: Runtime.idealFontMetrics.font.pointSize
            visible: root.attachments !== null && root.attachments.attachmentCount === 0
        }
    }

    QelMenu {
        id: _contextMenu

        objectName: "contextMenu"

        QelMenuItem {
            text: "Edit"
            enabled: root.currentIndex >= 0
            onClicked: {
                const attachment = _private.currentAttachment()
                if (attachment)
                    attachment.openAttachmentInPlace()
            }
        }

        MenuSeparator { }

        QelMenuItem {
            text: "Remove"
            enabled: root.currentIndex >= 0
            onClicked: {
                const attachment = _private.currentAttachment()
                if (attachment)
                    root.attachments.removeAttachment(attachment)
            }
        }
    }

    QelFileDialog {
        id: _fileDialog

        objectName: "fileDialog"
        fileMode: QelFileDialog.OpenFile
        nameFilters: root.attachments ? root.attachments.nameFilters : ["All Types (*.*)"]
        onAccepted: _private.includeFile(_fileDialog.selectedFile)
    }
}
