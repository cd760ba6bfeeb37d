import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App
import Quelda.App as App

// The top row of a scene block: type icon, long-scene warning and scene number in the left
// margin, the heading across the text column, the scene menu in the right margin. When the
// writer is done with the number or the heading, the focus goes to the scene's text.
AbstractScenePartEditor {
    id: root

    implicitHeight: _layout.height

    ActionHandler {
        action: ActionHub.editOptions.find("editSceneNumber")
        enabled: root.isCurrent && !root.readOnly && !_numberField.activeFocus
        onTriggered: {
            _numberField.selectAll()
            _numberField.forceActiveFocus()
        }
    }

    ActionHandler {
        action: ActionHub.paragraphFormats.find("headingParagraph")
        enabled: root.isCurrent && !root.readOnly && !_headingField.activeFocus
        onToggled: {
            _headingField.selectAll()
            _headingField.forceActiveFocus()
        }
    }

    RowLayout {
        id: _layout

        width: root.width
        spacing: 0

        Item {
            Layout.minimumWidth: root.pageLeftMargin
            Layout.maximumWidth: root.pageLeftMargin
            Layout.preferredWidth: root.pageLeftMargin
            Layout.fillHeight: true

            Row {
                anchors.left: parent.left
                anchors.right: _numberField.left
                anchors.leftMargin: 16 * root.zoomLevel
                anchors.rightMargin: 16 * root.zoomLevel
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4 * root.zoomLevel

                SceneTypeImage {
                    objectName: "sceneTypeImage"
                    width: root.fontMetrics.height
                    height: root.fontMetrics.height
                    sceneType: root.scene ? root.scene.type : Scene.Standard
                    visible: sceneType !== Scene.Standard
                    showTooltip: false
                    lightBackground: root.scene !== null
                                     && App.Color.isLight(Runtime.colors.band(root.scene.color, Runtime.colors.sceneHeadingTint))
                    onClicked: _private.popupMarkSceneAsMenu()
                }

                Image {
                    id: _warning

                    objectName: "longSceneWarning"
                    width: root.fontMetrics.height
                    height: root.fontMetrics.height
                    source: Runtime.themedIcon("qrc:/icons/content/warning.png")
                    smooth: true
                    mipmap: true
                    fillMode: Image.PreserveAspectFit
                    visible: Runtime.screenplayEditorSettings.longSceneWarningEnabled && root.scene !== null
                             && root.scene.wordCount > Runtime.screenplayEditorSettings.longSceneWordTreshold

                    MouseArea {
                        id: _warningArea

                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: SettingsDialog.launch("Screenplay")

                        // Made while hovered: most rows are never pointed at.
                        Loader {
                            active: _warningArea.containsMouse

                            // qmllint disable unqualified
                            sourceComponent: ToolTipPopup {
                                container: _warningArea
                                parseShortcutInText: false
                                visible: true
                                text: (root.scene ? root.scene.wordCount : 0) + " words (limit: "
                                      + Runtime.screenplayEditorSettings.longSceneWordTreshold
                                      + ").\nRefer Settings > Screenplay > Options tab."
                            }
                            // qmllint enable unqualified
                        }
                    }
                }
            }

            TextField {
                id: _numberField

                objectName: "sceneNumberField"
                anchors.right: parent.right
                anchors.rightMargin: 0.1 * root.pageLeftMargin
                anchors.verticalCenter: parent.verticalCenter
                width: Math.ceil(Math.max(_numberMetrics.advanceWidth,
                                          3 * root.fontMetrics.averageCharacterWidth))
                text: root.screenplayElement && root.screenplayElement.hasUserSceneNumber
                      ? root.screenplayElement.resolvedSceneNumber : ""
                placeholderText: root.scene && root.scene.heading.enabled && root.screenplayElement
                                 ? "" + root.screenplayElement.sceneNumber : "-"
                font: _headingField.font
                // The number reads as the heading does on the band, also while it is the
                // automatic one standing in for the writer's.
                color: _headingField.color
                placeholderTextColor: _headingField.color
                selectionColor: Runtime.colors.selection.background
                selectedTextColor: Runtime.colors.selection.text
                horizontalAlignment: TextInput.AlignRight
                leftPadding: 0
                rightPadding: 0
                background: Item { }
                maximumLength: 5
                readOnly: root.readOnly

                PlaceholderVisibility.visible: !_numberField.activeFocus && _numberField.text === ""

                Keys.priority: Keys.BeforeItem
                Keys.onEscapePressed: (event) => {
                    event.accepted = root.isCurrent
                    if (root.isCurrent)
                        _private.editSceneContent()
                }

                onTextEdited: {
                    if (root.screenplayElement)
                        root.screenplayElement.userSceneNumber = _numberField.text
                }
                onEditingFinished: {
                    if (root.isCurrent)
                        _private.editSceneContent()
                }
                onActiveFocusChanged: {
                    if (_numberField.activeFocus)
                        root.ensureVisible(_numberField, _numberField.cursorRectangle)
                }

                TextMetrics {
                    id: _numberMetrics

                    font: root.font
                    text: root.screenplayElement ? root.screenplayElement.resolvedSceneNumber : ""
                }
            }
        }

        SceneHeadingTextField {
            id: _headingField

            objectName: "sceneHeadingField"
            // The width the layout gives it, already before the layout's first polish: the
            // heading wraps at its own width until then, and the row's first height would be
            // a line or two too tall.
            width: Math.max(0, root.width - root.pageLeftMargin - root.pageRightMargin)
            Layout.fillWidth: true
            focus: true
            sceneHeading: root.scene ? root.scene.heading : null
            sceneOmitted: root.screenplayElement !== null && root.screenplayElement.omitted

            Keys.priority: Keys.BeforeItem
            Keys.onEscapePressed: (event) => {
                event.accepted = root.isCurrent
                if (root.isCurrent)
                    _private.editSceneContent()
            }

            // A finish that took a completion leaves the cursor in the heading for its next
            // part; any other ends the heading as the writer sees it.
            onEditingComplete: {
                if (!_headingField.finishingWithCompletion && root.isCurrent)
                    _private.editSceneContent()
            }
            onActiveFocusChanged: {
                if (_headingField.activeFocus)
                    root.ensureVisible(_headingField, _headingField.cursorRectangle)
            }
        }

        Item {
            Layout.minimumWidth: root.pageRightMargin
            Layout.maximumWidth: root.pageRightMargin
            Layout.preferredWidth: root.pageRightMargin
            Layout.alignment: Qt.AlignHCenter
            Layout.fillHeight: true

            RowLayout {
                anchors.fill: parent
                spacing: 0

                FlatToolButton {
                    id: _menuButton

                    objectName: "sceneMenuButton"
                    Layout.preferredWidth: Runtime.iconImageSize
                    Layout.preferredHeight: Runtime.iconImageSize
                    suggestedWidth: Runtime.iconImageSize
                    suggestedHeight: Runtime.iconImageSize
                    toolTipText: "Scene Menu"
                    iconSource: Runtime.themedIcon("qrc:/icons/navigation/menu.png")
                    onClicked: _sceneMenu.popup()

                    SceneMenu {
                        id: _sceneMenu

                        objectName: "sceneMenuLoader"
                        y: _menuButton.height
                        index: root.index
                        screenplayElement: root.screenplayElement
                        screenplayAdapter: root.screenplayAdapter
                    }
                }

                Item {
                    Layout.fillWidth: true
                }
            }
        }
    }

    Component {
        id: _markSceneAsMenuComponent

        MarkSceneAsMenu { }
    }

    QtObject {
        id: _private

        readonly property Action editSceneContentAction: ActionHub.editOptions.find("editSceneContent") // qmllint disable type

        // Only from a field that still has the focus: a field that lost it has handed it on
        // already, and its closing editingFinished must not pull it back.
        function editSceneContent(): void {
            if (!_numberField.activeFocus && !_headingField.activeFocus)
                return
            if (_private.editSceneContentAction)
                _private.editSceneContentAction.trigger()
        }

        function popupMarkSceneAsMenu(): void {
            const menu = _markSceneAsMenuComponent.createObject(root, { scene: root.scene, enabled: !root.readOnly }) as MarkSceneAsMenu
            if (!menu)
                return
            menu.closed.connect(menu.destroy)
            menu.popup()
        }
    }
}
