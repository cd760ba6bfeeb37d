import QtQuick
import QtQuick.Controls
import Quelda.App

// The scene row's interface on top of the element delegate base: what the list gives a scene
// row, and the requests that travel from the scene's editors up to the list.
AbstractScreenplayElementDelegate {
    required property bool showSceneComments
    required property real spaceAvailableForScenePanel
    required property Action ensureCursorCenteredAction
    required property ListView listView

    signal splitSceneRequest(SceneElement paragraph, int cursorPosition)
    signal mergeWithPreviousSceneRequest()
    signal ensureCentered(Item item, rect area)
}
