import QtQuick
import QtQuick.Controls
import Quelda.App

// A scene's featured photo, fitted or cropped by this view's own stored choice, with buttons
// to switch that choice and to remove the photo; without one, a drop area and a button to
// pick a photo. A read-only document offers none of these changes.
Item {
    id: root

    required property Scene scene
    property int defaultFillMode: Image.PreserveAspectCrop
    property bool mipmap: false
    property string fillModeAttrib: "fillMode"
    readonly property Attachments sceneAttachments: root.scene ? root.scene.attachments : null
    readonly property Attachment featuredAttachment: root.sceneAttachments ? root.sceneAttachments.featuredAttachment : null
    readonly property Attachment featuredImage: root.featuredAttachment && root.featuredAttachment.type === Attachment.Photo
                                                ? root.featuredAttachment : null

    QtObject {
        id: _private

        property bool confirming: false
        readonly property bool editable: !Quelda.document.readOnly
        readonly property int fillMode: {
            const photo = root.featuredImage
            if (!photo)
                return root.defaultFillMode
            const stored = photo.userData[root.fillModeAttrib]
            if (stored === undefined || stored === null || stored === "")
                return root.defaultFillMode
            return stored === "fit" ? Image.PreserveAspectFit : Image.PreserveAspectCrop
        }

        function toggleFillMode(): void {
            const photo = root.featuredImage
            if (!photo || !_private.editable)
                return
            const data = photo.userData ? photo.userData : {} // qmllint disable type
            data[root.fillModeAttrib] = _private.fillMode === Image.PreserveAspectFit ? "crop" : "fit"
            photo.userData = data
        }

        function removePhoto(): void {
            const photo = root.featuredImage
            const list = root.sceneAttachments
            Qt.callLater(() => { // qmllint disable type
                if (list && photo && _private.editable)
                    list.removeAttachment(photo)
                _private.confirming = false
            })
        }

        // Read untyped: the 6.4 compiler crashes on this call through the typed list.
        readonly property var attachmentList: root.sceneAttachments

        function includePhoto(fileUrl: url): void {
            if (!_private.attachmentList || !_private.editable)
                return
            const attachment = _private.attachmentList.includeAttachment(Url.toPath(fileUrl))
            if (attachment)
                attachment.featured = true
        }
    }

    Image {
        objectName: "photo"
        anchors.fill: parent
        visible: root.featuredImage !== null
        source: root.featuredImage ? root.featuredImage.fileSource : ""
        fillMode: _private.fillMode
        mipmap: root.mipmap
        asynchronous: true
    }

    RoundButton {
        objectName: "fillModeButton"
        x: 5
        y: 5
        visible: root.featuredImage !== null
        enabled: _private.editable && !_private.confirming
        opacity: enabled && hovered ? 1 : 0.5
        hoverEnabled: true
        icon.source: Runtime.themedIcon(_private.fillMode === Image.PreserveAspectFit
                                        ? "qrc:/icons/navigation/zoom_one.png"
                                        : "qrc:/icons/navigation/zoom_fit.png")
        onClicked: _private.toggleFillMode()
    }

    RoundButton {
        objectName: "removeButton"
        anchors.right: parent.right
        anchors.rightMargin: 10
        y: 5
        visible: root.featuredImage !== null
        enabled: _private.editable && !_private.confirming
        opacity: enabled && hovered ? 1 : 0.5
        hoverEnabled: true
        icon.source: Runtime.themedIcon("qrc:/icons/action/delete.png")
        onClicked: _private.confirming = true
    }

    Loader {
        objectName: "confirmation"
        anchors.fill: parent
        active: _private.confirming && _private.editable && root.featuredImage !== null
        z: 1
        // The overlay reads the item's own ids; the 6.4 linter follows no ids into a component.
        // qmllint disable unqualified
        sourceComponent: Rectangle {
            // In this component's scope "Color" does not reach the program's colour helper.
            color: Qt.rgba(Runtime.colors.primary.editor.background.r, Runtime.colors.primary.editor.background.g,
                           Runtime.colors.primary.editor.background.b, Runtime.colors.primary.editor.background.a * 0.85)

            // Clicks stop here, short of the photo.
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.AllButtons
                hoverEnabled: true
                onWheel: (wheel) => wheel.accepted = true
            }

            Column {
                anchors.centerIn: parent
                width: parent.width - 40
                spacing: 40

                QelLabel {
                    width: parent.width
                    text: "Are you sure you want to remove this photo?"
                    font.bold: true
                    font.pointSize: Runtime.idealFontMetrics.font.pointSize
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                }

                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 20

                    QelButton {
                        objectName: "yesButton"
                        text: "Yes"
                        focusPolicy: Qt.NoFocus
                        onClicked: _private.removePhoto()
                    }

                    QelButton {
                        objectName: "noButton"
                        text: "No"
                        focusPolicy: Qt.NoFocus
                        onClicked: _private.confirming = false
                    }
                }
            }
        }
        // qmllint enable unqualified
    }

    AttachmentsDropArea {
        id: _dropArea

        objectName: "dropArea"
        anchors.fill: parent
        visible: root.featuredAttachment === null
        allowedType: Attachments.PhotosOnly
        target: root.featuredAttachment === null ? root.sceneAttachments : null
        attachmentNoticeSuffix: "Drop this photo to tag it as featured image for this scene."
        onDropped: {
            if (_dropArea.attachment)
                _dropArea.attachment.featured = true
            _dropArea.allowDrop()
        }

        Column {
            anchors.centerIn: parent
            width: parent.width - 20
            spacing: 10
            visible: !_dropArea.active

            QelLabel {
                objectName: "hint"
                width: parent.width
                text: root.height > 150 ? "Drag & Drop a Photo\n\n-- OR --" : "Drag & Drop a Photo"
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                font.pointSize: Runtime.idealFontMetrics.font.pointSize
            }

            QelButton {
                objectName: "selectPhotoButton"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Select Photo"
                visible: root.height > 150
                enabled: _private.editable
                onClicked: _fileDialog.open()
            }
        }
    }

    QelFileDialog {
        id: _fileDialog

        objectName: "fileDialog"
        nameFilters: root.sceneAttachments ? root.sceneAttachments.nameFilters : []
        onAccepted: _private.includePhoto(_fileDialog.selectedFile)
    }
}
