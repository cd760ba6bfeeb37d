import QtQuick
import Quelda.App

// A spinning clock for places that wait for work in progress. running is the item's own
// visibility, so the clock also stops while an ancestor hides it; it turns only while its
// window is neither hidden nor minimised as well, as nothing of it is seen then.
Item {
    id: root

    property bool forDarkBackground: false
    property alias running: root.visible
    readonly property bool spinning: _spin.running

    implicitWidth: 48
    implicitHeight: 48
    visible: false

    Image {
        id: _image

        anchors.fill: parent
        fillMode: Image.PreserveAspectFit
        smooth: true
        mipmap: true
        source: root.forDarkBackground ? "image://icon/dark/qrc:/icons/content/time.png"
                                       : Runtime.themedIcon("qrc:/icons/content/time.png")

        RotationAnimation on rotation {
            id: _spin

            from: 0
            to: 360
            duration: 500
            loops: Animation.Infinite
            running: root.running && root.Window.visibility !== Window.Hidden
                     && root.Window.visibility !== Window.Minimized
        }
    }
}
