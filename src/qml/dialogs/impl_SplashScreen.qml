import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quelda.App

// The dialog that SplashScreen opens, made from this file on its first launch.
Dialog {
    id: splash

    readonly property size splashImageSize: Qt.size(1880, 800)
    readonly property real aspectRatio: splash.splashImageSize.width / splash.splashImageSize.height
    // The version text is still moving in.
    readonly property bool animating: versionAnimation.running

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(0.7 * (Quelda.window ? Quelda.window.width : (splash.parent ? splash.parent.width : 1000)), splash.splashImageSize.width)
    height: splash.width / splash.aspectRatio
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    padding: 0
    topPadding: 0
    bottomPadding: 0
    leftPadding: 0
    rightPadding: 0
    margins: 0
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0

    // The background below is square; 6.4's Material has no container styles to choose.
    Material.elevation: 6

    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.4)
    }

    background: Rectangle {
        color: Runtime.colors.primary.c100.background

        BoxShadow {
            anchors.fill: parent
            z: -1
        }
    }

    contentItem: splash._picture

    // Held outside the deferred contentItem: it names children that the splash refers to.
    readonly property Image _picture: Image {
        id: splashImage

        objectName: "splashImage"
        source: "qrc:/images/splash.png"
        // Decoded at the size it shows, not the picture's full size: the picture, its
        // texture and the texture's smaller copies are held while start-up goes on.
        sourceSize.width: Math.ceil(splash.width)
        sourceSize.height: Math.ceil(splash.height)
        fillMode: Image.Stretch
        smooth: true
        mipmap: true
        asynchronous: false

        Component.onCompleted: Runtime.execLater(splashImage, 5000, () => splash.close())

        QelText {
            id: versionText

            objectName: "versionText"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.topMargin: 0.05 * splashImage.height
            anchors.rightMargin: 0.05 * splashImage.height
            color: "white"
            font.bold: true
            font.pixelSize: Math.max(1, Math.floor(splashImage.height * 0.035))
            text: Quelda.app.applicationVersion

            Component.onCompleted: {
                if (Runtime.applicationSettings.enableAnimations)
                    versionAnimation.start()
            }

            ParallelAnimation {
                id: versionAnimation

                NumberAnimation {
                    target: versionText
                    property: "opacity"
                    from: 0
                    to: 0.8
                    duration: 500
                    easing.type: Easing.OutBack
                }

                NumberAnimation {
                    target: versionText
                    property: "font.letterSpacing"
                    from: 10
                    to: 0
                    duration: 1500
                    easing.type: Easing.OutBack
                }
            }
        }

        MouseArea {
            anchors.fill: parent
            onClicked: splash.close()
        }
    }
}
