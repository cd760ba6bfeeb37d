import QtQuick
import QtQuick.Controls
import Quelda.App

// Below the last row of the screenplay editor's list: buttons that append a scene, an act
// break or an episode break. A first one-scene screenplay points the buttons out once.
Loader {
    id: root

    // Passed by the list like every row's; the footer does not use it.
    required property var pageMargins
    required property bool readOnly
    required property real zoomLevel
    required property ScreenplayAdapter screenplayAdapter

    z: 10
    active: root.screenplayAdapter !== null && root.screenplayAdapter.isSourceScreenplay
    // The buttons are a component; the 6.4 linter follows no ids into it.
    // qmllint disable unqualified
    sourceComponent: Item {
        id: _buttons

        height: _row.height + 2 * 20 * root.zoomLevel

        Component.onCompleted: {
            if (Runtime.mainWindowTab !== Runtime.ScreenplayTab
                    || Runtime.screenplayEditorSettings.screenplayEditorAddButtonsAnimationShown
                    || root.screenplayAdapter.elementCount !== 1)
                return
            const highlight = _highlight.createObject(_buttons, { uiElement: _row })
            if (!highlight)
                return
            highlight.done.connect(highlight.destroy)
            Runtime.screenplayEditorSettings.screenplayEditorAddButtonsAnimationShown = true
        }

        Row {
            id: _row

            objectName: "addButtons"
            anchors.centerIn: parent
            enabled: !root.readOnly
            spacing: 20

            QelToolButton {
                objectName: "addSceneButton"
                display: AbstractButton.IconOnly
                icon.source: Runtime.themedIcon("qrc:/icons/action/add_scene.png")
                toolTipText: "Add Scene (Ctrl+Shift+N)"
                onClicked: {
                    const screenplay = Quelda.document.screenplay
                    screenplay.currentElementIndex = screenplay.lastSceneElementIndex()
                    if (!Quelda.document.readOnly)
                        Quelda.document.createNewScene(true)
                }
            }

            QelToolButton {
                objectName: "addActButton"
                display: AbstractButton.IconOnly
                icon.source: Runtime.themedIcon("qrc:/icons/action/add_act.png")
                toolTipText: "Add Act Break (Ctrl+Shift+B)"
                onClicked: Quelda.document.screenplay.addBreakElement(Screenplay.Act)
            }

            QelToolButton {
                objectName: "addEpisodeButton"
                display: AbstractButton.IconOnly
                icon.source: Runtime.themedIcon("qrc:/icons/action/add_episode.png")
                toolTipText: "Add Episode Break (Ctrl+Shift+P)"
                onClicked: Quelda.document.screenplay.addBreakElement(Screenplay.Episode)
            }
        }

        Component {
            id: _highlight

            UiElementHighlight {
                objectName: "addButtonsHighlight"
                description: "Use these buttons to add a new scene, act or episode."
                uiElementBoxVisible: true
                descriptionPosition: Item.Bottom
                highlightAnimationEnabled: false
            }
        }
    }

    // qmllint enable unqualified
    onItemChanged: Object.resetProperty(root, "height")
}
