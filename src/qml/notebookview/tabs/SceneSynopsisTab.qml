import QtQuick
import Quelda.App

// A scene's descriptive data in one column: heading, own title, story-beat groups, keywords,
// characters, and the synopsis with the index card fields or the featured photo. Every control
// writes straight to the model.
Item {
    id: root

    required property Scene scene
    required property real maxTextAreaSize
    required property real minTextAreaSize
    property FlickableTextArea sceneSynopsisField: null
    readonly property string presentableGroupNames: root.scene ? Quelda.document.structure.presentableGroupNames(root.scene.groups) : ""

    QtObject {
        id: _private

        property Component groupsMenuComponent: null

        // The menu's component is made when first asked for: a menu that cannot be made
        // leaves the rest of the tab working.
        function popupFormalTagsMenu(): var {
            if (!_private.groupsMenuComponent)
                _private.groupsMenuComponent = Qt.createComponent("../../structureview/StructureGroupsMenu.qml")
            if (_private.groupsMenuComponent.status !== Component.Ready) {
                console.warn(_private.groupsMenuComponent.errorString())
                return null
            }
            const group = _sceneGroupComponent.createObject(root) as SceneGroup
            const menu = _private.groupsMenuComponent.createObject(root, { sceneGroup: group }) as QelMenu
            menu.closed.connect(() => {
                menu.destroy()
                group.destroy()
            })
            menu.popup()
            return menu
        }

        // The screenplay editor's menu of a name: its reports, its notes, renaming it.
        function popupCharacterMenu(characterName: string, parentItem: Item): var {
            const menu = _characterMenuComponent.createObject(parentItem, { characterName: characterName }) as ScreenplayEditorCharacterMenu
            menu.closed.connect(menu.destroy)
            menu.popup()
            return menu
        }
    }

    TabSequenceManager {
        id: _tabSequence

        wrapAround: true
        enabled: root.visible
    }

    Component {
        id: _characterMenuComponent

        ScreenplayEditorCharacterMenu { }
    }

    // The 6.4 linter cannot tell the context of a component's bindings.
    // qmllint disable unqualified
    Component {
        id: _sceneGroupComponent

        SceneGroup {
            id: _sceneGroup

            structure: Quelda.document.structure
            Component.onCompleted: _sceneGroup.addScene(root.scene)
        }
    }
    // qmllint enable unqualified

    Column {
        id: _column

        objectName: "synopsisColumn"
        anchors.top: parent.top
        anchors.topMargin: 10
        anchors.bottom: _attachmentsView.top
        anchors.horizontalCenter: parent.horizontalCenter
        width: root.width >= root.maxTextAreaSize + 20 ? root.maxTextAreaSize : root.width - 20
        spacing: 10

        // The wheel anywhere over the column scrolls the synopsis.
        EventFilter.events: [EventFilter.Wheel]
        EventFilter.onFilter: (object, event, result) => {
            if (root.sceneSynopsisField) {
                EventFilter.forwardEventTo(root.sceneSynopsisField)
                result.filter = true
            }
        }

        QelTextField {
            id: _headingField

            objectName: "sceneHeadingField"
            width: _column.width
            label: ""
            placeholderText: "Scene Heading"
            wrapMode: TextInput.WordWrap
            font.capitalization: Font.AllUppercase
            font.family: Quelda.document.formatting.elementFormat(SceneElement.Heading).font.family
            font.pointSize: Runtime.idealFontMetrics.font.pointSize + 2
            readOnly: Quelda.document.readOnly
            enabled: root.scene !== null && root.scene.heading.enabled
            text: _headingText.shown
            TabSequenceItem.manager: _tabSequence
            TabSequenceItem.sequence: 0

            WriteBackText {
                id: _headingText

                field: _headingField
                stored: root.scene && root.scene.heading.enabled ? root.scene.heading.text : ""
                write: () => {
                    if (root.scene && !Quelda.document.readOnly && _headingField.text !== root.scene.heading.text)
                        root.scene.heading.parseFrom(_headingField.text)
                }
            }
        }

        QelTextField {
            id: _titleField

            objectName: "sceneTitleField"
            width: _column.width
            label: ""
            placeholderText: "Scene Title"
            wrapMode: TextInput.WordWrap
            font.pointSize: Runtime.idealFontMetrics.font.pointSize
            readOnly: Quelda.document.readOnly
            backTabItem: _headingField
            text: _titleText.shown
            TabSequenceItem.manager: _tabSequence
            TabSequenceItem.sequence: 1

            WriteBackText {
                id: _titleText

                field: _titleField
                stored: root.scene && root.scene.structureElement ? root.scene.structureElement.nativeTitle : ""
                write: () => {
                    const element = root.scene ? root.scene.structureElement : null
                    if (element && !Quelda.document.readOnly && _titleField.text !== element.nativeTitle)
                        element.title = _titleField.text
                }
            }
        }

        Row {
            objectName: "formalTagsRow"
            spacing: _keywordsList.spacing

            FlatToolButton {
                anchors.verticalCenter: parent.verticalCenter
                suggestedWidth: _keywordsList.label.height
                suggestedHeight: _keywordsList.label.height
                iconSource: Runtime.themedIcon("qrc:/icons/action/tag.png")
                toolTipText: "Formal Story Beats/Tags"
                onClicked: _private.popupFormalTagsMenu()
            }

            QelLabel {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.presentableGroupNames === ""
                font: _keywordsList.label.font
                text: "Formal Tags"
            }

            Link {
                objectName: "formalTagsLink"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.presentableGroupNames !== ""
                width: Math.min(implicitWidth, root.width * 0.9)
                elide: Text.ElideRight
                topPadding: 5
                bottomPadding: 5
                textFormat: Text.RichText
                defaultColor: Runtime.colors.primary.editor.text
                text: root.presentableGroupNames
                onClicked: _private.popupFormalTagsMenu()
            }

            Image {
                objectName: "formalTagsAdd"
                anchors.verticalCenter: parent.verticalCenter
                width: _keywordsList.label.height
                height: _keywordsList.label.height
                visible: !Quelda.document.readOnly && root.presentableGroupNames === ""
                source: Runtime.themedIcon("qrc:/icons/content/add_box.png")

                MouseArea {
                    anchors.fill: parent
                    onClicked: _private.popupFormalTagsMenu()
                }
            }
        }

        TextListInput {
            id: _keywordsList

            objectName: "keywordsList"
            width: _column.width
            // A read-only document is not saved: keywords added there would be lost.
            readOnly: Quelda.document.readOnly
            textList: root.scene ? root.scene.tags : []
            completionStrings: Quelda.document.structure.sceneTags
            labelText: "Keywords"
            labelIconSource: Runtime.themedIcon("qrc:/icons/action/keyword.png")
            addTextButtonTooltip: "Click here to tag the scene with custom keywords."
            onNewTextRequest: (text) => {
                if (root.scene)
                    root.scene.addTag(text)
            }
            onTextCloseRequest: (text, source) => {
                if (root.scene)
                    root.scene.removeTag(text)
            }
            onConfigureTextRequest: (text, tag) => tag.closable = true
        }

        TextListInput {
            id: _charactersList

            objectName: "charactersList"
            width: _column.width
            readOnly: Quelda.document.readOnly
            textList: root.scene ? root.scene.characterNames : []
            completionStrings: Quelda.document.structure.characterNames
            labelText: "Characters"
            labelIconSource: Runtime.themedIcon("qrc:/icons/content/persons_add.png")
            addTextButtonTooltip: "Click here to capture characters who don't have any dialogues in this scene, but are still required for the scene."
            Component.onCompleted: _charactersList.font.capitalization = Font.AllUppercase
            onNewTextRequest: (text) => {
                if (root.scene)
                    root.scene.addMuteCharacter(text)
            }
            onTextCloseRequest: (text, source) => {
                if (root.scene)
                    root.scene.removeMuteCharacter(text)
            }
            onTextClicked: (text, source) => _private.popupCharacterMenu(text, source)
            // Speaking characters cannot be removed here; ones never seen in the scene are
            // set apart when the editor captures them.
            onConfigureTextRequest: (text, tag) => {
                const mute = root.scene ? root.scene.isCharacterMute(text) : false
                const visible = !Runtime.screenplayEditorSettings.captureInvisibleCharacters
                              || mute || (root.scene ? root.scene.isCharacterVisible(text) : true)
                tag.closable = mute
                tag.font.italic = !visible
                tag.opacity = visible ? 1 : 0.65
            }
        }

        TrapeziumTabView {
            id: _tabView

            objectName: "synopsisTabView"
            width: _column.width
            height: Math.max(0, _column.height - y)
            tabNames: ["Synopsis", "Featured Photo"]
            tabColor: root.scene ? root.scene.color : Runtime.colors.primary.windowColor
            currentTabIndex: Runtime.notebookSettings.sceneSynopsisTabIndex
            currentTabContent: _tabView.currentTabIndex === 0 ? _synopsisPage : _featuredPhotoPage
            onCurrentTabIndexChanged: Runtime.notebookSettings.sceneSynopsisTabIndex = _tabView.currentTabIndex
        }
    }

    AttachmentsView {
        id: _attachmentsView

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        attachments: root.scene ? root.scene.attachments : null
    }

    AttachmentsDropArea {
        anchors.fill: _tabView.currentTabIndex === 0 ? root : _attachmentsView
        allowMultiple: true
        enabled: !Quelda.document.readOnly
        target: root.scene ? root.scene.attachments : null
    }

    // qmllint disable unqualified
    Component {
        id: _synopsisPage

        Column {
            id: _synopsisColumn

            spacing: 10

            FlickableTextArea {
                id: _synopsisField

                objectName: "sceneSynopsisField"
                width: _synopsisColumn.width
                height: _synopsisColumn.height - (_fields.visible ? _fields.height + _synopsisColumn.spacing : 0)
                placeholderText: "Scene Synopsis"
                // A grey that reads on what the area is drawn on, whatever the scene's colour:
                // its own shade over the tab view's veil over the scene's page, which lies at
                // half opacity over the notebook.
                placeholderTextColor: {
                    const page = root.scene ? Runtime.colors.tintTx(root.scene.color, Runtime.colors.currentNoteTint)
                                            : Runtime.colors.primary.c100.background
                    let surface = Color.stacked(Color.translucent(page, 0.5), Runtime.colors.primary.c100.background)
                    surface = Color.stacked(Qt.rgba(1, 1, 1, 0.25), surface)
                    surface = Color.stacked(Color.translucent(Runtime.colors.primary.windowColor, 0.15), surface)
                    return Runtime.colors.placeholderOn(surface)
                }
                readOnly: Quelda.document.readOnly
                undoRedoEnabled: true
                adjustTextWidthBasedOnScrollBar: false
                font.pointSize: Runtime.idealFontMetrics.font.pointSize + 2
                text: root.scene ? root.scene.synopsis : ""
                tabSequenceManager: _tabSequence
                tabSequenceIndex: 2
                background: Rectangle {
                    color: Runtime.colors.primary.windowColor
                    opacity: 0.15
                }
                Component.onCompleted: root.sceneSynopsisField = _synopsisField
                Component.onDestruction: {
                    if (root.sceneSynopsisField === _synopsisField)
                        root.sceneSynopsisField = null
                }
                // Synopsis typing is undone inside the area, not on the document's stack.
                onTextEdited: {
                    if (root.scene)
                        root.scene.setSynopsisDirectly(_synopsisField.text)
                }
            }

            IndexCardFields {
                id: _fields

                width: _synopsisColumn.width
                visible: _fields.hasFields
                structureElement: root.scene ? root.scene.structureElement : null
                lod: LodLoader.LOD.High
                tabSequenceEnabled: true
                tabSequenceManager: _tabSequence
                startTabSequence: 3
            }
        }
    }

    Component {
        id: _featuredPhotoPage

        SceneFeaturedImage {
            scene: root.scene
            defaultFillMode: Image.PreserveAspectFit
            fillModeAttrib: "notebookFillMode"
            mipmap: true
        }
    }
    // qmllint enable unqualified
}
