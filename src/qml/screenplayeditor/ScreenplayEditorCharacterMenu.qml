import QtQuick
import QtQuick.Controls
import Quelda.App

// The menu of a character name as written in a scene: its reports, its notes, and renaming or
// merging it. The creator sets the name, pops the menu up and destroys it once closed.
QelMenu {
    id: root

    property string characterName

    width: 350

    // The items run before this, so they still see the name.
    onAboutToHide: root.characterName = ""

    QtObject {
        id: _private

        readonly property var reports: Runtime.characterReports && Runtime.characterReports.reports ? Runtime.characterReports.reports : []

        function launchReport(report: var): void {
            const props = {}
            props[Runtime.characterReports.propertyName] = [root.characterName]
            ReportConfigurationDialog.launch(report.name, props, { "initialPage": report.group })
        }
    }

    Instantiator {
        model: _private.reports

        QelMenuItem {
            id: _reportItem

            required property var modelData

            text: _reportItem.modelData.name
            icon.source: Runtime.themedIcon("qrc" + _reportItem.modelData.icon)
        }

        onObjectAdded: (index, object) => {
            const item = object as QelMenuItem
            const report = _private.reports[index]
            item.triggered.connect(() => _private.launchReport(report))
            root.insertItem(index, item)
        }
        onObjectRemoved: (index, object) => root.removeItem(object)
    }

    MenuSeparator { }

    QelMenuItem {
        text: "Character Notes"
        icon.source: Runtime.themedIcon("qrc:/icons/content/note.png")
        onTriggered: {
            const action = ActionHub.notebookOperations.find("characterNotes")
            action.characterName = root.characterName
            action.trigger()
        }
    }

    QelMenuItem {
        text: "Rename/Merge Character"
        icon.source: Runtime.themedIcon("qrc:/icons/screenplay/character.png")
        onTriggered: {
            const character = Quelda.document.structure.addCharacter(root.characterName)
            if (character)
                RenameCharacterDialog.launch(character)
        }
    }
}
