import QtQuick
import Quelda.App

// The relationship map of all the document's characters. A double-click on a character opens
// its notes; while shown, the map serves "Reload" and, when it has something to export, the
// report.
Item {
    id: root

    signal switchRequest(var item)

    CharacterRelationshipsGraphView {
        id: _graphView

        readonly property bool pdfExportPossible: !_graphView.graphIsEmpty && _graphView.visible

        objectName: "allCharactersGraph"
        anchors.fill: parent
        showBusyIndicator: true
        Component.onCompleted: {
            _graphView.structure = Quelda.document.structure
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
