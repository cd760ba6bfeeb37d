import QtQuick
import QtQuick.Controls
import Quelda.App

// The two kinds of tag of a scene: the story-beat groups of the structure it is tagged with,
// changed from a menu of all groups, and the writer's own keywords as chips with an add field.
AbstractScenePartEditor {
    id: root

    readonly property string formalTags: root.scene ? Quelda.document.structure.presentableGroupNames(root.scene.groups) : ""

    signal sceneTagAdded(string tagName)
    signal sceneTagClicked(string tagName)

    implicitHeight: _column.height

    ActionHandler {
        action: ActionHub.editOptions.find("addOpenTag")
        enabled: root.isCurrent && !_keywords.readOnly && !_keywords.acceptingNewText
        onTriggered: _keywords.acceptNewText()
    }

    Column {
        id: _column

        x: root.pageLeftMargin
        width: root.pageWidth
        spacing: 4 * root.zoomLevel

        Row {
            id: _formalRow

            width: _column.width
            spacing: _keywords.spacing

            FlatToolButton {
                objectName: "formalTagsButton"
                anchors.verticalCenter: parent.verticalCenter
                suggestedWidth: _keywords.label.height
                suggestedHeight: _keywords.label.height
                iconSource: Runtime.themedIcon("qrc:/icons/action/tag.png")
                toolTipText: "Formal Story Beats/Tags"
                onClicked: _private.popupGroupsMenu()
            }

            QelLabel {
                objectName: "formalTagsLabel"
                anchors.verticalCenter: parent.verticalCenter
                text: "Formal Tags"
                font: _private.labelFont
                visible: root.formalTags === ""
            }

            Link {
                objectName: "formalTagsLink"
                anchors.verticalCenter: parent.verticalCenter
                width: _formalRow.width - _formalRow.spacing - _keywords.label.height
                text: root.formalTags
                textFormat: Text.RichText
                font.family: _private.labelFont.family
                font.pointSize: _private.labelFont.pointSize
                font.bold: true
                elide: Text.ElideRight
                defaultColor: Runtime.colors.primary.editor.text
                topPadding: 5 * root.zoomLevel
                bottomPadding: 5 * root.zoomLevel
                visible: root.formalTags !== ""
                onClicked: _private.popupGroupsMenu()
            }

            Image {
                objectName: "formalTagsAddBox"
                anchors.verticalCenter: parent.verticalCenter
                width: _keywords.label.height
                height: _keywords.label.height
                source: Runtime.themedIcon("qrc:/icons/content/add_box.png")
                mipmap: true
                visible: !Quelda.document.readOnly && root.formalTags === ""

                MouseArea {
                    anchors.fill: parent
                    onClicked: _private.popupGroupsMenu()
                }
            }
        }

        TextListInput {
            id: _keywords

            objectName: "keywordList"
            width: _column.width
            labelText: "Keywords"
            labelIconSource: Runtime.themedIcon("qrc:/icons/action/keyword.png")
            labelIconVisible: true
            addTextButtonTooltip: "Click here to tag the scene with custom keywords."
            textList: root.scene ? root.scene.tags : []
            completionStrings: Quelda.document.structure.sceneTags
            font: root.font
            readOnly: root.readOnly
            textBorderWidth: Math.max(0.5, 1 * root.zoomLevel)
            zoomLevel: root.zoomLevel

            onEnsureVisible: (item, area) => root.ensureVisible(item, area)
            onTextClicked: (text, source) => root.sceneTagClicked(text)
            onTextCloseRequest: (text, source) => {
                if (root.scene)
                    root.scene.removeTag(text)
            }
            onConfigureTextRequest: (text, chip) => chip.closable = true
            onNewTextRequest: (text) => {
                if (root.scene)
                    root.scene.addTag(text)
                root.sceneTagAdded(text)
                // Written back while the writer still types it: the focus stays.
                if (root.isCurrent && !_keywords.writingBack)
                    _private.editSceneContent()
            }
            onNewTextCancelled: {
                if (root.isCurrent)
                    _private.editSceneContent()
            }
        }
    }

    Component {
        id: _groupsMenuComponent

        StructureGroupsMenu {
            // A read-only document shows the tags without letting them change.
            enabled: !Quelda.document.readOnly
            sceneGroup: SceneGroup {
                structure: Quelda.document.structure
            }
        }
    }

    QtObject {
        id: _private

        readonly property Action editSceneContentAction: ActionHub.editOptions.find("editSceneContent") // qmllint disable type
        readonly property font labelFont: Qt.font({ family: root.font.family, pointSize: root.font.pointSize, bold: true })

        function editSceneContent(): void {
            if (_private.editSceneContentAction)
                _private.editSceneContentAction.trigger()
        }

        function popupGroupsMenu(): void {
            const menu = _groupsMenuComponent.createObject(root) as StructureGroupsMenu
            if (!menu)
                return
            menu.sceneGroup.addScene(root.scene)
            menu.closed.connect(menu.destroy)
            menu.popup()
        }
    }
}
