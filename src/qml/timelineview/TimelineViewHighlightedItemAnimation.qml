import QtQuick
import Quelda.App

// A short pulse over the current block when the current element changes: a snapshot of the
// block grows out of its bottom edge and shrinks back.
Item {
    id: root

    required property ListView screenplayElementList
    readonly property alias running: _pulse.running
    property int pulseCount: 0

    anchors.fill: parent
    clip: !_pulse.running

    ResetOnChange {
        id: _reset

        trackChangesOn: root.screenplayElementList.currentIndex
        from: false
        to: true

        onValueChanged: {
            if (_reset.value !== true) {
                _pulse.stop()
                return
            }
            const item = root.screenplayElementList.currentItem
            if (!item)
                return
            item.grabToImage(result => {
                if (!item)
                    return
                const position = item.mapToItem(root, 0, 0)
                _backdrop.source = result.url
                _backdrop.x = position.x
                _backdrop.y = position.y
                _backdrop.width = item.width
                _backdrop.height = item.height
                _backdrop.scale = 1
                ++root.pulseCount
                _pulse.restart()
            }, Qt.size(item.width * 2, item.height * 2))
        }
    }

    Image {
        id: _backdrop

        objectName: "backdrop"
        transformOrigin: Item.Bottom
        opacity: 0.75 * Math.max(_backdrop.scale - 1, 0)
    }

    SequentialAnimation {
        id: _pulse

        NumberAnimation { target: _backdrop; property: "scale"; from: 1; to: 2; duration: 250; easing.type: Easing.InBack }
        PauseAnimation { duration: 50 }
        NumberAnimation { target: _backdrop; property: "scale"; from: 2; to: 1; duration: 250; easing.type: Easing.InBack }
    }
}
