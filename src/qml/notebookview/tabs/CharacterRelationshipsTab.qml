import QtQuick
import Quelda.App

// The relationship map around one character. Relationships are added and removed here in a
// writable document; a double-click on another character opens its notes.
Item {
    id: root

    required property Character character

    signal switchRequest(var item)

    CharacterRelationshipsGraphView {
        id: _graphView

        readonly property bool pdfExportPossible: !_graphView.graphIsEmpty && _graphView.visible

        objectName: "characterGraph"
        anchors.fill: parent
        showBusyIndicator: true
        // A read-only document is not saved: relationships made there would be lost.
        editRelationshipsEnabled: !Quelda.document.readOnly
        Component.onCompleted: {
            _graphView.character = root.character
            _graphView.structure = Quelda.document.structure
            _graphView.showBusyIndicator = false
        }
        onCharacterDoubleClicked: (characterName, nodeItem) => {
            const character = Quelda.document.structure.findCharacter(characterName)
            if (!character)
                return
            if (character !== root.character)
                root.switchRequest(character.notes)
            else if (!Quelda.document.readOnly)
                AddRelationshipDialog.launch(character)
        }
        onAddNewRelationshipRequest: (sourceItem) => {
            if (!Quelda.document.readOnly)
                AddRelationshipDialog.launch(root.character)
        }
        onRemoveRelationshipWithRequest: (otherCharacter, sourceItem) => {
            if (Quelda.document.readOnly || !root.character)
                return
            const relationship = root.character.findRelationship(otherCharacter)
            if (relationship)
                root.character.removeRelationship(relationship)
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
