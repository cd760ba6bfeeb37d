import QtQuick
import Quelda.App

// The relationship map of the scene's characters. A double-click on a character opens its
// notes; while shown, the map serves "Reload" and, when it has something to export, the report.
Item {
    id: root

    property Scene scene

    signal switchRequest(var item)

    // A new scene gets a new map, made once the old one is gone.
    onSceneChanged: {
        _loader.active = false
        Qt.callLater(() => _loader.active = true) // qmllint disable type
    }

    // The 6.4 linter cannot tell the context of a component's bindings.
    // qmllint disable unqualified
    Loader {
        id: _loader

        anchors.fill: parent
        active: true
        sourceComponent: CharacterRelationshipsGraphView {
            id: _graphView

            readonly property bool pdfExportPossible: !_graphView.graphIsEmpty && _graphView.visible

            objectName: "sceneRelationshipsGraph"
            showBusyIndicator: true
            Component.onCompleted: {
                _graphView.scene = root.scene
                _graphView.showBusyIndicator = false
            }
            onCharacterDoubleClicked: (characterName, nodeItem) => {
                const character = Quelda.document.structure.findCharacter(characterName)
                if (character)
                    root.switchRequest(character.notes)
            }

            ActionHandler {
                action: ActionHub.notebookOperations.find("reload")
                priority: 2
                onTriggered: _graphView.resetGraph()
            }

            ActionHandler {
                action: ActionHub.notebookOperations.find("report")
                priority: 2
                enabled: _graphView.pdfExportPossible
                onTriggered: (source) => _graphView.exportToPdf(source) // qmllint disable signal
            }
        }
    }
    // qmllint enable unqualified
}
