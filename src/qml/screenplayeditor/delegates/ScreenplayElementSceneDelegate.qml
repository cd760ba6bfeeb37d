import QtQuick
import Quelda.App

// The row of a scene. Building the full content of every row that passes by during a fast
// scroll would stall the list, so while the list moves a row shows a light placeholder of the
// right height first and builds the full content a short interval later, if the row still
// exists then. Two loaders rather than one swapped component keep the placeholder on screen
// until the full content exists.
AbstractScreenplayElementSceneDelegate {
    id: root

    // The content is a component; the 6.4 linter follows no ids into it.
    // qmllint disable unqualified
    Item {
        id: _sceneContent

        property bool heightFrozen: false
        property real frozenHeight: 0
        property bool dropped: false

        function buildFullContentSoon(): void {
            if (!_sceneContent.dropped)
                SceneContentBuildQueue.enqueue(_sceneContent, _sceneContent.buildFullContent)
        }

        function buildFullContent(): void {
            if (!_sceneContent.dropped)
                _fullLoader.active = true
        }

        objectName: "sceneContent"
        height: _sceneContent.heightFrozen ? _sceneContent.frozenHeight
                                           : (_fullLoader.active ? _fullLoader.height : _placeholderLoader.height)
        clip: _sceneContent.heightFrozen

        Component.onDestruction: _sceneContent.dropped = true

        // A reset rebuilds the scene's paragraphs one by one; the row keeps its height until
        // the rebuild is over, so that the rows below do not jump meanwhile.
        Connections {
            target: root.scene

            function onSceneAboutToReset(): void {
                _sceneContent.frozenHeight = _sceneContent.height
                _sceneContent.heightFrozen = true
            }

            function onSceneReset(): void {
                Runtime.execLater(_sceneContent, 0, () => { _sceneContent.heightFrozen = false })
            }
        }

        Loader {
            id: _placeholderLoader

            objectName: "placeholderLoader"
            width: _sceneContent.width
            z: 0
            asynchronous: false
            // Shown until the full content has loaded; a row made while the list rests never
            // makes one.
            active: !_fullLoader.firstLoadComplete && (root.usePlaceholder || !_fullLoader.active)
            visible: _placeholderLoader.active

            sourceComponent: LowResolutionSceneContent {
                sceneDelegate: root
                showSceneComments: root.showSceneComments
            }

            // The timer belongs to the full-content loader, and a row the list let go of says
            // so at once, although it is deleted only later: such a row never builds its full
            // content.
            onLoaded: Runtime.execLater(_fullLoader, Runtime.placeholderInterval, _sceneContent.buildFullContentSoon)
        }

        Loader {
            id: _fullLoader

            property bool firstLoadComplete: false

            objectName: "fullContentLoader"
            width: _sceneContent.width
            z: 1
            asynchronous: false
            active: !root.usePlaceholder || _fullLoader.firstLoadComplete

            sourceComponent: HighResolutionSceneContent {
                sceneDelegate: root
                showSceneComments: root.showSceneComments
            }

            onLoaded: _fullLoader.firstLoadComplete = true
        }
    }
    // qmllint enable unqualified
}
