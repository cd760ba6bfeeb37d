import QtQuick
import QtQuick.Controls
import Quelda.App

// The menu of one card, shared by all cards: the layer sets element and pops it up; setting
// element to null closes it. Entries that change the document are off while it is read-only,
// since a read-only document is never saved.
QelMenu {
    id: root

    property StructureElement element: null

    readonly property Scene scene: root.element ? root.element.scene : null
    readonly property bool writable: !Quelda.document.readOnly
    readonly property bool editable: root.element !== null && root.writable
    // The scene already ends the screenplay: adding it again would repeat it there.
    readonly property bool endsScreenplay: {
        const screenplay = Quelda.document.screenplay
        const count = screenplay.elementCount
        const last = count > 0 ? screenplay.elementAt(count - 1) : null
        return root.scene !== null && last !== null && last.scene === root.scene
    }

    signal refitSelectionRequest()
    signal ensureItemVisibleRequest(Item item)
    // Deletion asks the user first, whatever the canvas mode.
    signal confirmDeleteElementRequest(StructureElement element)

    objectName: "elementContextMenu"
    width: 250

    onElementChanged: {
        if (!root.element)
            root.close()
    }
    onAboutToShow: {
        _sceneGroup.clearScenes()
        if (root.scene)
            _sceneGroup.addScene(root.scene)
    }
    onClosed: _sceneGroup.clearScenes()

    SceneGroup {
        id: _sceneGroup

        structure: Quelda.document.structure
    }

    QelMenuItem {
        id: _headingItem

        objectName: "cardSceneHeading"
        text: "Scene Heading"
        checkable: true
        checked: root.scene !== null && root.scene.heading.enabled
        enabled: root.editable
        onTriggered: {
            if (root.scene)
                root.scene.heading.enabled = _headingItem.checked
            // A click breaks the binding; the next card shows its own heading state.
            _headingItem.checked = Qt.binding(() => root.scene !== null && root.scene.heading.enabled)
            root.element = null
        }
    }

    ColorMenu {
        objectName: "cardColorMenu"
        title: "Color"
        enabled: root.editable
        selectedColor: root.scene ? root.scene.color : "white"
        onMenuItemClicked: color => {
            if (root.scene)
                root.scene.color = color
            root.element = null
        }
    }

    MarkSceneAsMenu {
        objectName: "cardTypeMenu"
        enabled: root.editable
        scene: root.editable ? root.scene : null
        onTriggered: root.element = null
    }

    QelMenuItem {
        objectName: "cardAddToTimeline"
        text: "Add To Timeline"
        enabled: root.editable && !root.endsScreenplay
        onClicked: {
            if (root.scene && !root.endsScreenplay && Quelda.document.screenplay.canTakeScenes([root.scene]))
                Quelda.document.screenplay.addScene(root.scene)
            root.element = null
        }
    }

    QelMenuItem {
        objectName: "cardRemoveFromTimeline"
        text: "Remove From Timeline"
        enabled: root.editable && root.scene !== null && root.scene.addedToScreenplay
        onClicked: {
            const item = root.element.follow
            Quelda.document.screenplay.removeSceneElements(root.scene)
            root.ensureItemVisibleRequest(item)
            root.element = null
        }
    }

    QelMenuItem {
        objectName: "cardMakeSequence"
        text: "Make Sequence"
        enabled: root.writable && _sceneGroup.canBeStacked
        onClicked: {
            if (!_sceneGroup.stack())
                MessageBox.information("Make Sequence Error",
                                       "Couldn't stack these scenes to make a sequence. Please try doing this on the Structure Tab.")
        }
    }

    QelMenuItem {
        objectName: "cardBreakSequence"
        text: "Break Sequence"
        enabled: root.writable && _sceneGroup.canBeUnstacked
        onClicked: {
            if (!_sceneGroup.unstack())
                MessageBox.information("Break Sequence Error",
                                       "Couldn't unstack these scenes to make a sequence. Please try doing this on the Structure Tab.")
        }
    }

    StructureGroupsMenu {
        objectName: "cardTagMenu"
        sceneGroup: _sceneGroup
        onToggled: root.refitSelectionRequest()
    }

    QelMenuItem {
        objectName: "cardKeywords"
        text: "Keywords"
        enabled: root.writable
        onClicked: SceneGroupKeywordsDialog.launch(_sceneGroup)
    }

    QelMenuItem {
        objectName: "cardIndexCardFields"
        text: "Index Card Fields"
        enabled: root.element !== null
        onClicked: StructureIndexCardFieldsDialog.launch()
    }

    MenuSeparator { }

    QelMenuItem {
        objectName: "cardDelete"
        text: "Delete"
        enabled: root.editable
        onClicked: {
            const element = root.element
            root.element = null
            root.confirmDeleteElementRequest(element)
        }
    }
}
