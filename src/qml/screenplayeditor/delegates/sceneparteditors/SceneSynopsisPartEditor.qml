import QtQuick
import QtQuick.Controls
import Quelda.App

// The synopsis of a scene under its heading: a light read-only text that turns into an
// editing field only while the writer works in it. Every edit goes to the scene at once; the
// field's own history stands in for the document's undo stack.
AbstractScenePartEditor {
    id: root

    // The colour the part is drawn on (the scene's band, the side panel): the placeholder
    // takes a grey that reads on it.
    property color backdrop: Runtime.colors.primary.editor.background

    implicitHeight: _loader.height + 1.5 * root.fontMetrics.lineSpacing

    LodLoader {
        id: _loader

        function switchToLowDetail(): void {
            Runtime.execLater(_loader, 0, () => { _loader.lod = LodLoader.LOD.Low })
        }

        function switchToHighDetail(): void {
            Runtime.execLater(_loader, 0, () => { _loader.lod = LodLoader.LOD.High })
        }

        objectName: "synopsisLoader"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: root.pageLeftMargin
        anchors.rightMargin: root.pageRightMargin
        anchors.bottomMargin: 0.5 * root.fontMetrics.lineSpacing * root.zoomLevel
        lod: LodLoader.LOD.Low

        // The content is a component; the 6.4 linter follows no ids into it.
        // qmllint disable unqualified
        lowDetailComponent: Item {
            implicitHeight: _view.height

            TextArea {
                id: _view

                objectName: "synopsisView"
                width: parent.width
                readOnly: true
                text: root.scene && root.scene.hasSynopsis ? root.scene.synopsis : "Scene Synopsis"
                // Dimmed by its colour, which still reads on the backdrop, not by fading.
                color: root.scene && root.scene.hasSynopsis ? Runtime.colors.textOn(root.backdrop)
                                                            : Runtime.colors.placeholderOn(root.backdrop)
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                font: root.font
                leftPadding: 0
                rightPadding: 0
                verticalAlignment: Text.AlignTop
                background: Item { }
            }

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.IBeamCursor
                onClicked: _loader.switchToHighDetail()
            }

            ActionHandler {
                action: ActionHub.editOptions.find("editSceneSynopsis")
                enabled: root.isCurrent && !root.readOnly
                onTriggered: _loader.switchToHighDetail()
            }
        }

        highDetailComponent: TextAreaInput {
            id: _field

            function store(): void {
                if (root.scene)
                    root.scene.setSynopsisDirectly(_field.text)
            }

            function takeSynopsis(): void {
                // The field resets itself to its initial text once after creation.
                const synopsis = root.scene ? root.scene.synopsis : ""
                _field.initialText = synopsis
                _field.text = synopsis
                _field.forceActiveFocus()
                _field.selectAll()
            }

            objectName: "synopsisField"
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            readOnly: root.readOnly
            font: root.font
            initialText: ""
            undoRedoEnabled: true
            placeholderText: "Scene Synopsis"
            placeholderTextColor: Runtime.colors.placeholderOn(root.backdrop)
            leftPadding: 0
            rightPadding: 0
            background: Item { }

            Keys.onEscapePressed: (event) => {
                event.accepted = false
                if (root.isCurrent)
                    _private.editSceneContent()
            }

            onTextEdited: _field.store()
            onEditingFinished: _field.store()
            onActiveFocusChanged: {
                if (_field.activeFocus) {
                    const rect = _field.cursorRectangle
                    root.ensureVisible(_field, Qt.rect(_field.x, _field.y - 10, rect.width, rect.height + 20))
                } else if (!_field.persistentSelection) {
                    _loader.switchToLowDetail()
                }
            }

            Component.onCompleted: Runtime.execLater(_field, 0, _field.takeSynopsis)
        }
        // qmllint enable unqualified
    }

    QtObject {
        id: _private

        readonly property Action editSceneContentAction: ActionHub.editOptions.find("editSceneContent") // qmllint disable type

        function editSceneContent(): void {
            if (_private.editSceneContentAction)
                _private.editSceneContentAction.trigger()
        }
    }
}
