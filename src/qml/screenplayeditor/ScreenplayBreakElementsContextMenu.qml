import QtQuick
import Quelda.App

// The menu of an act, episode or interval break. It acts on the break alone, so it offers
// nothing while elements are selected.
QelMenu {
    id: root

    property ScreenplayElement element: null

    onClosed: root.element = null

    QtObject {
        id: _private

        readonly property Screenplay screenplay: Quelda.document.screenplay
        readonly property bool noSelection: !_private.screenplay.hasSelectedElements
        readonly property bool writable: !Quelda.document.readOnly
        readonly property var reports: Runtime.episodeReports && Runtime.episodeReports.reports ? Runtime.episodeReports.reports : []

        function launchReport(report: var): void {
            if (!root.element)
                return
            const props = {}
            props[Runtime.episodeReports.propertyName] = [root.element.episodeIndex + 1]
            ReportConfigurationDialog.launch(report.name, props, { "initialPage": report.group })
        }
    }

    QelMenuItem {
        text: "Paste After"
        enabled: _private.writable && _private.screenplay.canPaste && _private.noSelection
        onTriggered: {
            _private.screenplay.pasteAfter(_private.screenplay.indexOfElement(root.element))
            root.close()
        }
    }

    QelMenuItem {
        text: "Remove"
        enabled: _private.writable && _private.noSelection
        onTriggered: {
            _private.screenplay.removeElement(root.element)
            root.close()
        }
    }

    QelMenu {
        id: _reportsMenu

        title: "Reports"
        width: 250
        enabled: _private.noSelection && root.element !== null && root.element.breakType === Screenplay.Episode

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
}
