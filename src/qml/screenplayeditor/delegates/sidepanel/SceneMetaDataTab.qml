import QtQuick
import QtQuick.Controls
import Quelda.App

// Story beats, characters and synopsis of the scene, each shown here exactly while the editor
// is set not to show it inside the scene block.
AbstractScenePartEditor {
    id: root

    // The colour the tab is drawn on.
    property color backdrop: Runtime.colors.primary.editor.background

    // The part editors sit in components; the 6.4 linter follows no ids into them.
    // qmllint disable unqualified

    Flickable {
        id: _flickable

        objectName: "metaDataFlickable"
        anchors.fill: parent
        anchors.leftMargin: 5
        anchors.topMargin: 5
        anchors.bottomMargin: 5
        contentWidth: _column.width
        contentHeight: _column.height
        flickableDirection: Flickable.VerticalFlick
        interactive: _flickable.contentHeight > _flickable.height
        clip: _flickable.interactive

        ScrollBar.vertical: QelScrollBar {
            id: _scrollBar

            flickable: _flickable
        }

        Column {
            id: _column

            width: _scrollBar.needed ? _flickable.width - 20 : _flickable.width

            Loader {
                id: _storyBeatsLoader

                objectName: "storyBeatsLoader"
                width: _column.width
                height: _storyBeatsLoader.item ? (_storyBeatsLoader.item as Item).implicitHeight : 0
                active: !Runtime.screenplayEditorSettings.displaySceneCharacters
                visible: _storyBeatsLoader.active

                sourceComponent: SceneStoryBeatTagsPartEditor {
                    index: root.index
                    screenplayElementDelegateHasFocus: root.hasFocus
                    sceneID: root.sceneID
                    screenplayElement: root.screenplayElement
                    pageMargins: root.pageMargins
                    isCurrent: root.isCurrent
                    zoomLevel: 0.75 * root.zoomLevel
                    partName: "StoryBeats-SidePanel"
                    fontMetrics: root.fontMetrics
                    screenplayAdapter: root.screenplayAdapter

                    onEnsureVisible: (item, area) => root.ensureVisible(item, area)
                    onSceneTagAdded: (tagName) => { }
                    onSceneTagClicked: (tagName) => { }
                }
            }

            Loader {
                id: _characterListLoader

                objectName: "characterListLoader"
                width: _column.width
                height: _characterListLoader.item ? (_characterListLoader.item as Item).implicitHeight : 0
                active: !Runtime.screenplayEditorSettings.displaySceneCharacters
                visible: _characterListLoader.active

                sourceComponent: SceneCharacterListPartEditor {
                    index: root.index
                    screenplayElementDelegateHasFocus: root.hasFocus
                    sceneID: root.sceneID
                    screenplayElement: root.screenplayElement
                    pageMargins: root.pageMargins
                    isCurrent: root.isCurrent
                    zoomLevel: 0.75 * root.zoomLevel
                    partName: "CharacterList-SidePanel"
                    fontMetrics: root.fontMetrics
                    screenplayAdapter: root.screenplayAdapter

                    onEnsureVisible: (item, area) => root.ensureVisible(item, area)
                    onNewCharacterAdded: (characterName) => { }
                }
            }

            Loader {
                id: _synopsisLoader

                objectName: "synopsisLoader"
                width: _column.width
                height: _synopsisLoader.item ? (_synopsisLoader.item as Item).implicitHeight : 0
                active: !Runtime.screenplayEditorSettings.displaySceneSynopsis
                visible: _synopsisLoader.active

                sourceComponent: SceneSynopsisPartEditor {
                    index: root.index
                    screenplayElementDelegateHasFocus: root.hasFocus
                    sceneID: root.sceneID
                    screenplayElement: root.screenplayElement
                    pageMargins: root.pageMargins
                    isCurrent: root.isCurrent
                    zoomLevel: root.zoomLevel
                    partName: "Synopsis-SidePanel"
                    fontMetrics: root.fontMetrics
                    screenplayAdapter: root.screenplayAdapter
                    backdrop: root.backdrop

                    onEnsureVisible: (item, area) => root.ensureVisible(item, area)
                }
            }
        }
    }
    // qmllint enable unqualified
}
