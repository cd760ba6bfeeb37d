pragma Singleton

import QtQuick
import QtQuick.Window
import Quelda.App

// Images: a stored picture, requested at the width it is shown at, with a caption below it.
AbstractAnnotationFactory {
    id: root

    function create(parent: var, x: real, y: real, filePath: var): Annotation {
        const path = typeof filePath === "string" ? filePath : ""
        return root.add(parent, Qt.rect(x - 150, y - 80, 300, 160), null, path === "" ? null : annotation => {
            const name = annotation.addImage(path)
            if (name !== "")
                annotation.setAttribute("image", name)
        })
    }

    type: "image"
    delegate: AbstractAnnotationDelegate {
        id: image

        readonly property string imageName: image.attribute("image", "")
        readonly property size naturalSize: image.imageName === "" ? Qt.size(0, 0) : image.annotation.estimateImageSize(image.imageName)
        readonly property bool isSet: image.imageName !== "" && (image.naturalSize.width !== 0 || image.naturalSize.height !== 0)
        // The screen's, unless a test sets its own.
        property real devicePixelRatio: Screen.devicePixelRatio
        readonly property real desiredWidth: image.naturalSize.width > 0
                                             ? Math.min((image.width - 10) * image.canvasScale * image.devicePixelRatio, image.naturalSize.width) : 0
        // The pixel width the picture is requested at; it follows zooming only once the zoom
        // settles, and only when it is off by more than a quarter.
        property real lastCommittedWidth: 0

        clip: true
        color: {
            if (!image.isSet)
                return Runtime.colors.primary.c100.background
            return image.attribute("fillBackground", false) === true ? image.attribute("backgroundColor", "white") : "transparent"
        }

        onDesiredWidthChanged: image.lastCommittedWidth = image.naturalSize.width > 0 ? image.desiredWidth : 0
        onCanvasScaleSettled: {
            if (image.desiredWidth <= 0)
                image.lastCommittedWidth = 0
            else if (image.lastCommittedWidth <= 0 || Math.abs(image.desiredWidth - image.lastCommittedWidth) / image.lastCommittedWidth > 0.25)
                image.lastCommittedWidth = image.desiredWidth
        }

        BoundingBoxItem.livePreview: false
        BoundingBoxItem.previewImageSource: image.imageName === "" ? "" : "" + image.annotation.imageUrl(image.imageName)

        Image {
            id: picture

            objectName: "annotationPicture"
            anchors.top: parent.top
            anchors.topMargin: 5
            anchors.horizontalCenter: parent.horizontalCenter
            width: image.width - 10
            height: image.naturalSize.width > 0 ? image.naturalSize.height / image.naturalSize.width * picture.width : 0
            fillMode: Image.Stretch
            asynchronous: true
            cache: false
            smooth: !image.canvasScrollMoving && !image.canvasScrollFlicking
            mipmap: picture.smooth
            source: image.lastCommittedWidth > 0
                    ? "image://annotation-image/" + image.imageName + "/" + Math.round(image.lastCommittedWidth) : ""
            onStatusChanged: image.BoundingBoxItem.livePreview = false
        }

        Rectangle {
            objectName: "annotationPictureCover"
            anchors.fill: picture
            color: Runtime.colors.primary.editor.background
            visible: image.isSet && picture.status === Image.Loading

            BusyIcon {
                anchors.centerIn: parent
                running: parent.visible
                scale: image.canvasScale > 1 ? 1 / image.canvasScale : 1
            }
        }

        QelLabel {
            objectName: "annotationCaption"
            anchors.top: picture.bottom
            anchors.topMargin: 5
            anchors.horizontalCenter: parent.horizontalCenter
            width: picture.width
            height: Math.max(0, image.height - picture.height - 10)
            visible: height > 0
            text: image.isSet ? image.attribute("caption", "") : (image.gripped ? "Set an image" : "Click to set an image")
            color: Runtime.colors.tx(image.attribute("captionColor", "black"))
            font.pointSize: Runtime.idealFontMetrics.font.pointSize
            wrapMode: Text.WordWrap
            elide: Text.ElideRight
            horizontalAlignment: image.horizontalAlignmentOf(image.attribute("captionAlignment", ""))
            verticalAlignment: image.isSet ? Text.AlignTop : Text.AlignVCenter
        }
    }
}
