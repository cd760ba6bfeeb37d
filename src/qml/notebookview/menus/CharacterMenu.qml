import QtQuick
import QtQuick.Controls
import Quelda.App

// The menu of one character: its colour, renaming or merging, its reports and its deletion,
// which is only asked for here (the host hands the request to the notebook, whose page
// confirms). A read-only document offers only the reports.
QelMenu {
    id: root

    property Character character: null

    signal deleteCharacterRequest()

    width: 250
    enabled: root.character !== null

    onAboutToHide: root.character = null

    QtObject {
        id: _private

        readonly property bool editable: !Quelda.document.readOnly
        readonly property var reports: Runtime.characterReports && Runtime.characterReports.reports ? Runtime.characterReports.reports : []

        // Only this character is chosen in the report, whose dialog opens on the page of
        // that choice.
        function launchReport(report: var): void {
            if (!root.character)
                return
            const props = {}
            props[Runtime.characterReports.propertyName] = [root.character.name]
            ReportConfigurationDialog.launch(report.name, props, { "initialPage": report.group })
        }
    }

    ColorMenu {
        title: "Character Color"
        enabled: _private.editable
        onMenuItemClicked: (chosen) => {
            if (root.character)
                root.character.color = chosen
            root.close()
        }
    }

    QelMenuItem {
        text: "Rename/Merge Character"
        enabled: _private.editable
        onTriggered: RenameCharacterDialog.launch(root.character)
    }

    QelMenu {
        id: _reportsMenu

        title: "Reports"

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
                _reportsMenu.insertItem(index, item)
            }
            onObjectRemoved: (index, object) => _reportsMenu.removeItem(object)
        }
    }

    MenuSeparator { }

    QelMenuItem {
        text: "Delete Character"
        enabled: _private.editable
        // Before the menu closes and lets its character go.
        onTriggered: {
            root.deleteCharacterRequest()
            root.close()
        }
    }
}
