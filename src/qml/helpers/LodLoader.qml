import QtQuick
import Quelda.App

// Shows either a cheap low-detail item or a full high-detail item in one place. The current
// item is destroyed before the other level is made, so the two never exist at once.
Loader {
    id: root

    enum LOD {
        High = 0,
        Low = 1
    }

    property int lod: LodLoader.LOD.Low
    property bool sanctioned: true
    property bool resetWidthBeforeLodChange: false
    property bool resetHeightBeforeLodChange: true
    property Component lowDetailComponent
    property Component highDetailComponent

    readonly property Component __emptyComponent: Component {
        Item { }
    }
    // The initial value of lod arrives before the loader is complete; the switch then waits.
    property bool __completed: false

    function __switchLevel(): void {
        root.active = false

        let component = null
        if (root.lod === LodLoader.LOD.Low)
            component = root.lowDetailComponent
        else if (root.lod === LodLoader.LOD.High)
            component = root.highDetailComponent
        root.sourceComponent = component ? component : root.__emptyComponent

        // Sizes the user gave for the old item would otherwise stick to the new one.
        if (root.resetWidthBeforeLodChange) {
            Object.resetProperty(root, "width")
            Object.resetProperty(root, "implicitWidth")
        }
        if (root.resetHeightBeforeLodChange) {
            Object.resetProperty(root, "height")
            Object.resetProperty(root, "implicitHeight")
        }

        root.active = Qt.binding(() => root.sanctioned)
    }

    focus: true
    active: false
    sourceComponent: root.__emptyComponent

    onLodChanged: {
        if (root.__completed)
            root.__switchLevel()
    }
    Component.onCompleted: {
        root.__completed = true
        root.__switchLevel()
    }
}
