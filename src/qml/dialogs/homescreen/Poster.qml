import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quelda.App

// A picture laid over a home-screen banner: cropped and dimmed behind, whole in front, with
// an optional caption at the bottom left. The picture is an address (string or url) or a
// QImage; anything else, or an empty address, hides the poster.
Item {
    id: root

    enum SourceKind {
        ImageKind = 0,
        QImageKind = 1
    }

    property var source: undefined
    property string logline

    property string posterSourceUrl
    property var posterQImage: Gui.emptyQImage
    property int posterSourceKind: Poster.ImageKind
    property bool hasPoster: false

    readonly property bool _imageKind: root.posterSourceKind === Poster.ImageKind
    readonly property bool _qimageKind: root.posterSourceKind === Poster.QImageKind

    visible: root.hasPoster

    onSourceChanged: {
        root.posterSourceUrl = ""
        root.posterQImage = Gui.emptyQImage
        root.hasPoster = false
        const value = root.source
        if (typeof value === "string" || Object.isOfType(value, "QUrl")) {
            root.posterSourceUrl = "" + value
            root.posterSourceKind = Poster.ImageKind
            root.hasPoster = root.posterSourceUrl !== ""
        } else if (value !== undefined && value !== null && Object.isOfType(value, "QImage")) {
            root.posterQImage = value
            root.posterSourceKind = Poster.QImageKind
            root.hasPoster = true
        }
    }

    Image {
        id: backgroundImage

        objectName: "backgroundImage"
        anchors.fill: parent
        visible: root._imageKind
        fillMode: Image.PreserveAspectCrop
        cache: false
        asynchronous: true
        source: root._imageKind ? root.posterSourceUrl : ""
    }

    QImageItem {
        objectName: "backgroundQImage"
        anchors.fill: parent
        visible: root._qimageKind
        fillMode: QImageItem.PreserveAspectCrop
        useSoftwareRenderer: Runtime.currentUseSoftwareRenderer
        image: root._qimageKind ? root.posterQImage : Gui.emptyQImage
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
        opacity: 0.75
    }

    BusyIndicator {
        anchors.centerIn: parent
        Material.theme: Material.Dark
        running: backgroundImage.status === Image.Loading || foregroundImage.status === Image.Loading
        visible: running
    }

    Image {
        id: foregroundImage

        objectName: "foregroundImage"
        anchors.fill: parent
        visible: root._imageKind
        fillMode: Image.PreserveAspectFit
        cache: false
        asynchronous: true
        source: root._imageKind ? root.posterSourceUrl : ""
    }

    QImageItem {
        objectName: "foregroundQImage"
        anchors.fill: parent
        visible: root._qimageKind
        fillMode: QImageItem.PreserveAspectFit
        useSoftwareRenderer: Runtime.currentUseSoftwareRenderer
        image: root._qimageKind ? root.posterQImage : Gui.emptyQImage
    }

    QelLabel {
        objectName: "caption"
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.leftMargin: 20
        anchors.bottomMargin: 20
        width: 0.75 * root.width
        visible: root.logline !== ""
        padding: 10
        color: "white"
        text: root.logline
        textFormat: Text.AutoText
        wrapMode: Text.WordWrap
        maximumLineCount: 4
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignBottom
        background: Rectangle {
            color: "black"
            opacity: 0.8
            radius: 5
        }
    }
}
