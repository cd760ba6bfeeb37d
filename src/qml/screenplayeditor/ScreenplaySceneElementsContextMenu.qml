import QtQuick
import QtQuick.Controls
import Quelda.App

// The menu of one or more selected scenes: heading and page breaks of the right-clicked scene,
// colour, type, sequences, tags, keywords and reports of the group, clipboard, omission and
// removal. Every item that changes the document is off while it is read-only, whether or not
// the holder binds the menu's own enabled state.
QelMenu {
    id: root

    required property SceneGroup sceneGroup
    property ScreenplayElement element: null

    QtObject {
        id: _private

        readonly property bool writable: !Quelda.document.readOnly
        readonly property Screenplay screenplay: Quelda.document.screenplay
        readonly property Scene scene: root.element ? root.element.scene : null
        readonly property bool oneScene: root.sceneGroup.sceneCount === 1
        readonly property bool omitted: _private.screenplay.selectedElementsOmitStatus !== Screenplay.NotOmitted
        readonly property var reports: Runtime.sceneReports && Runtime.sceneReports.reports ? Runtime.sceneReports.reports : []

        function label(name: string, text: string): string {
            const action = ActionHub.sceneListPanelOptions.find(name)
            return text + "\t" + (action ? action.shortcut : "") // qmllint disable
        }

        function forEachScene(apply: var): void {
            for (let i = 0; i < root.sceneGroup.sceneCount; ++i) {
                const scene = root.sceneGroup.sceneAt(i)
                if (scene)
                    apply(scene)
            }
        }

        function launchReport(report: var): void {
            const value = _private.screenplay.hasSelectedElements
                    ? _private.screenplay.selectedElementIndexes()
                    : [root.element ? root.element.elementIndex : -1]
            const props = {}
            props[Runtime.sceneReports.propertyName] = value
            ReportConfigurationDialog.launch(report.name, props, { "initialPage": report.group })
        }
    }

    QelMenuItem {
        id: _headingItem

        text: "Scene Heading"
        checkable: true
        checked: _private.scene !== null && _private.scene.heading.enabled
        enabled: _private.writable && _private.oneScene && _private.scene !== null
        onTriggered: _private.scene.heading.enabled = _headingItem.checked
    }

    QelMenu {
        title: "Page Breaks"
        enabled: _private.writable && _private.oneScene

        QelMenuItem {
            id: _beforeItem

            text: "Before"
            checkable: true
            checked: root.element !== null && root.element.pageBreakBefore
            onTriggered: root.element.pageBreakBefore = _beforeItem.checked
        }

        QelMenuItem {
            id: _afterItem

            text: "After"
            checkable: true
            checked: root.element !== null && root.element.pageBreakAfter
            onTriggered: root.element.pageBreakAfter = _afterItem.checked
        }
    }

    ColorMenu {
        title: "Color"
        enabled: _private.writable && root.element !== null
        onMenuItemClicked: chosen => {
            _private.forEachScene(scene => scene.color = chosen)
            root.close()
        }
    }

    MarkSceneAsMenu {
        scene: _private.scene
        enabled: _private.writable && !_private.omitted
        onTriggered: type => {
            _private.forEachScene(scene => scene.type = type)
            root.close()
        }
    }

    QelMenuItem {
        text: _private.label("makeSequence", "Make Sequence")
        enabled: _private.writable && root.sceneGroup.canBeStacked
        onTriggered: {
            if (!root.sceneGroup.stack())
                MessageBox.information("Make Sequence Error", "Couldn't stack these scenes to make a sequence. Please try doing this on the Structure Tab.")
        }
    }

    QelMenuItem {
        text: _private.label("breakSequence", "Break Sequence")
        enabled: _private.writable && root.sceneGroup.canBeUnstacked
        onTriggered: {
            if (!root.sceneGroup.unstack())
                MessageBox.information("Break Sequence Error", "Couldn't unstack these scenes to make a sequence. Please try doing this on the Structure Tab.")
        }
    }

    StructureGroupsMenu {
        objectName: "tagGroupsMenu"
        sceneGroup: root.sceneGroup
        enabled: _private.writable
    }

    QelMenuItem {
        text: _private.label("keywords", "Keywords")
        enabled: _private.writable
        onTriggered: SceneGroupKeywordsDialog.launch(root.sceneGroup)
    }

    QelMenu {
        id: _reportsMenu

        title: "Reports"
        width: 250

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
        text: _private.label("copy", "Copy")
        onTriggered: _private.screenplay.copySelection()
    }

    QelMenuItem {
        text: _private.label("paste", "Paste After")
        enabled: _private.writable && _private.screenplay.canPaste
        onTriggered: _private.screenplay.pasteAfter(_private.screenplay.indexOfElement(root.element))
    }

    MenuSeparator { }

    QelMenuItem {
        text: _private.label("includeOmit", _private.omitted ? "Include" : "Omit")
        enabled: _private.writable
        onTriggered: {
            const include = _private.omitted
            root.close()
            if (include)
                _private.screenplay.includeSelectedElements()
            else
                _private.screenplay.omitSelectedElements()
        }
    }

    QelMenuItem {
        text: _private.label("remove", "Remove")
        enabled: _private.writable
        onTriggered: {
            if (root.sceneGroup.sceneCount <= 1)
                _private.screenplay.removeElement(root.element)
            else
                _private.screenplay.removeSelectedElements()
            root.close()
        }
    }
}
