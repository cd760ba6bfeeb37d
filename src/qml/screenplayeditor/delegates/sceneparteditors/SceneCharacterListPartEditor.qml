import QtQuick
import QtQuick.Controls
import Quelda.App

// The characters of a scene as chips under its heading. Mute characters (in the scene
// without speaking) are added here and carry a close button; characters heard only off
// screen are drawn faint when the writer asks for it.
AbstractScenePartEditor {
    id: root

    signal newCharacterAdded(string characterName)

    implicitHeight: _list.height

    ActionHandler {
        action: ActionHub.editOptions.find("addMuteCharacter")
        enabled: root.isCurrent && !_list.readOnly && !_list.acceptingNewText
        onTriggered: _list.acceptNewText()
    }

    TextListInput {
        id: _list

        objectName: "characterList"
        width: root.width
        leftPadding: root.pageLeftMargin
        rightPadding: root.pageRightMargin
        textList: root.scene ? root.scene.characterNames : []
        completionStrings: Quelda.document.structure.characterNames
        labelText: "Characters"
        labelIconSource: Runtime.themedIcon("qrc:/icons/content/persons_add.png")
        addTextButtonTooltip: "Click here to capture characters who don't have any dialogues in this scene, but are still required for the scene."
        // Chips and the add field show capitals.
        font: Qt.font({ family: root.font.family, pointSize: root.font.pointSize,
                        capitalization: Font.AllUppercase })
        readOnly: root.readOnly
        textBorderWidth: Math.max(0.5, 1 * root.zoomLevel)
        zoomLevel: root.zoomLevel

        onEnsureVisible: (item, area) => root.ensureVisible(item, area)
        onTextClicked: (text, source) => _private.popupCharacterMenu(text, source)
        onTextCloseRequest: (text, source) => {
            if (root.scene)
                root.scene.removeMuteCharacter(text)
        }
        onConfigureTextRequest: (text, tag) => _private.configureChip(text, tag)
        onNewTextRequest: (text) => {
            if (!root.scene)
                return
            root.scene.addMuteCharacter(text)
            root.newCharacterAdded(text)
            // Written back while the writer still types it: the focus stays.
            if (root.isCurrent && !_list.writingBack)
                _private.editSceneContent()
        }
        onNewTextCancelled: {
            if (root.isCurrent)
                _private.editSceneContent()
        }
    }

    Connections {
        target: root.scene

        function onSceneChanged(): void {
            _list.configureTextsLater()
        }
    }

    Component {
        id: _characterMenuComponent

        ScreenplayEditorCharacterMenu { }
    }

    QtObject {
        id: _private

        readonly property Action editSceneContentAction: ActionHub.editOptions.find("editSceneContent") // qmllint disable type

        function editSceneContent(): void {
            if (_private.editSceneContentAction)
                _private.editSceneContentAction.trigger()
        }

        function configureChip(name: string, chip: TagText): void {
            const mute = root.scene ? root.scene.isCharacterMute(name) : false
            const visible = !Runtime.screenplayEditorSettings.captureInvisibleCharacters
                          || mute || (root.scene ? root.scene.isCharacterVisible(name) : true)
            chip.closable = mute
            chip.font.italic = !visible
            chip.opacity = visible ? 1 : 0.65
        }

        function popupCharacterMenu(name: string, chip: Item): void {
            const menu = _characterMenuComponent.createObject(chip, { characterName: name }) as ScreenplayEditorCharacterMenu
            if (!menu)
                return
            menu.closed.connect(menu.destroy)
            menu.popup()
        }
    }
}
