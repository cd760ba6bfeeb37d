import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Quelda.App
import Quelda.App as App

// A strip of one owner's attachments: each file as its type's icon over the name it had when
// it was attached. A double click opens a copy of the file; Edit opens the stored file
// itself; the button at the end attaches another file. A read-only document offers neither
// adding nor removing.
ListView {
    id: root

    property Attachments attachments: null
    readonly property real delegateSize: 83
    property bool readonly: Quelda.document.readOnly
    property bool scrollBarVisible: root.contentWidth > root.width

    implicitHeight: root.scrollBarVisible ? 100 : root.delegateSize
    height: implicitHeight
    model: root.attachments
    orientation: ListView.Horizontal
    clip: true
    currentIndex: -1
    highlightMoveDuration: 0
    highlightResizeDuration: 0
    highlight: Rectangle {
        color: Runtime.colors.primary.highlight.background
    }
    FlickScrollSpeedControl.factor: Runtime.workspaceSettings.flickScrollSpeedFactor
    ScrollBar.horizontal: QelScrollBar {
        flickable: root
        orientation: Qt.Horizontal
    }

    onAttachmentsChanged: root.currentIndex = -1

    // The 6.4 linter cannot tell the context of a component's bindings.
    // qmllint disable unqualified
    delegate: Item {
        id: cell

        required property int index
        required property Attachment objectItem

        width: root.delegateSize
        height: root.delegateSize

        Column {
            anchors.fill: parent
            anchors.margins: 5

            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                width: parent.height - name.height
                height: width
                fillMode: Image.PreserveAspectFit
                mipmap: true
                source: cell.objectItem ? "image://fileIcon/" + cell.objectItem.filePath : ""
            }

            QelLabel {
                id: name

                width: parent.width
                padding: 2
                elide: Text.ElideMiddle
                horizontalAlignment: Text.AlignHCenter
                maximumLineCount: 1
                font.pointSize: Runtime.idealFontMetrics.font.pointSize / 2
                color: cell.index === root.currentIndex ? Runtime.colors.primary.highlight.text : Runtime.colors.primary.c10.text
                text: cell.objectItem ? cell.objectItem.originalFileName : ""
            }
        }

        ToolTipPopup {
            text: cell.objectItem ? cell.objectItem.originalFileName : ""
            visible: mouseArea.containsMouse
        }

        MouseArea {
            id: mouseArea

            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            onClicked: (mouse) => {
                root.currentIndex = cell.index
                if (mouse.button === Qt.RightButton && !root.readonly)
                    contextMenu.popup(cell, mouse.x, mouse.y)
            }
            onDoubleClicked: {
                if (cell.objectItem)
                    cell.objectItem.openAttachmentAnonymously()
            }
        }
    }

    footer: Item {
        width: root.delegateSize
        height: root.delegateSize

        FlatToolButton {
            anchors.centerIn: parent
            visible: !root.readonly
            iconSource: Runtime.themedIcon("qrc:/icons/action/attach_file.png")
            toolTipText: "Attach a file"
            onClicked: {
                if (!root.readonly)
                    fileDialog.open()
            }
        }
    }

    // qmllint enable unqualified

    Rectangle {
        z: -1
        x: root.originX
        width: Math.max(root.contentWidth, root.width)
        height: root.delegateSize
        color: App.Color.translucent(Runtime.colors.primary.windowColor, 0.5)
        border.width: 1
        border.color: Runtime.colors.primary.borderColor

        QelLabel {
            anchors.left: parent.left
            anchors.leftMargin: root.delegateSize
            anchors.verticalCenter: parent.verticalCenter
            opacity: 0.5
            text: "Attachments"
            visible: root.attachments !== null && root.attachments.attachmentCount === 0
        }
    }

    QelMenu {
        id: contextMenu

        QelMenuItem {
            text: "Edit"
            enabled: root.currentIndex >= 0
            onClicked: {
                const attachment = root.attachments ? root.attachments.attachmentAt(root.currentIndex) : null
                if (attachment)
                    attachment.openAttachmentInPlace()
            }
        }

        MenuSeparator { }

        QelMenuItem {
            text: "Remove"
            enabled: root.currentIndex >= 0
            onClicked: {
                const attachment = root.attachments ? root.attachments.attachmentAt(root.currentIndex) : null
                if (attachment)
                    root.attachments.removeAttachment(attachment)
            }
        }
    }

    FileDialog {
        id: fileDialog

        fileMode: FileDialog.OpenFile
        nameFilters: root.attachments ? root.attachments.nameFilters : ["All Types (*.*)"]
        onAccepted: {
            if (root.attachments && "" + fileDialog.selectedFile !== "")
                root.attachments.includeAttachmentFromFileUrl(fileDialog.selectedFile)
        }
    }
}
