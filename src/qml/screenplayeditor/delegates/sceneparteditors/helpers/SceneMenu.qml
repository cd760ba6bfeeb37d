import QtQuick
import QtQuick.Controls
import Quelda.App

// The commands of one scene block: heading, page breaks, colour, type, reports, copy and
// paste, omission and removal. The menu exists only while it is shown. Items that change the
// document are off while it is read-only; those that act on the screenplay's elements are off
// while the editor shows anything but the document's own screenplay.
MenuLoader {
    id: root

    required property int index
    required property ScreenplayAdapter screenplayAdapter
    required property ScreenplayElement screenplayElement

    property Scene scene: root.screenplayElement ? root.screenplayElement.scene : null

    // The content is a component; the 6.4 linter follows no ids into it.
    // qmllint disable unqualified
    menu: QelMenu {
        id: _menu

        objectName: "sceneMenu"

        QtObject {
            id: _private

            readonly property bool writable: !Quelda.document.readOnly
            readonly property bool omitted: root.screenplayElement !== null && root.screenplayElement.omitted
            readonly property bool sourceScreenplay: root.screenplayAdapter !== null && root.screenplayAdapter.isSourceScreenplay
            readonly property Screenplay screenplay: Quelda.document.screenplay
            readonly property var reports: Runtime.sceneReports && Runtime.sceneReports.reports ? Runtime.sceneReports.reports : []

            function launchReport(report: var): void {
                const props = {}
                props[Runtime.sceneReports.propertyName] = [root.screenplayElement.elementIndex]
                ReportConfigurationDialog.launch(report.name, props, { "initialPage": report.group })
            }
        }

        QelMenuItem {
            id: _headingItem

            objectName: "sceneHeadingItem"
            text: "Scene Heading"
            checkable: true
            checked: root.scene !== null && root.scene.heading.enabled
            enabled: _private.writable && root.scene !== null && !_private.omitted
            onTriggered: {
                root.scene.heading.enabled = _headingItem.checked
                _menu.close()
            }
        }

        QelMenu {
            objectName: "pageBreaksMenu"
            title: "Page Breaks"
            enabled: _private.writable && root.screenplayElement !== null

            QelMenuItem {
                id: _beforeItem

                text: "Before"
                checkable: true
                checked: root.screenplayElement !== null && root.screenplayElement.pageBreakBefore
                onTriggered: root.screenplayElement.pageBreakBefore = _beforeItem.checked
            }

            QelMenuItem {
                id: _afterItem

                text: "After"
                checkable: true
                checked: root.screenplayElement !== null && root.screenplayElement.pageBreakAfter
                onTriggered: root.screenplayElement.pageBreakAfter = _afterItem.checked
            }
        }

        ColorMenu {
            objectName: "colorMenu"
            title: "Color"
            enabled: _private.writable && root.scene !== null
            onMenuItemClicked: (chosen) => {
                root.scene.color = chosen
                _menu.close()
            }
        }

        MarkSceneAsMenu {
            objectName: "markSceneAsMenu"
            scene: root.scene
            enabled: _private.writable && !_private.omitted
        }

        QelMenu {
            id: _reportsMenu

            objectName: "reportsMenu"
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
            objectName: "copyItem"
            text: "Copy"
            enabled: _private.sourceScreenplay
            onTriggered: {
                _private.screenplay.clearSelection()
                root.screenplayElement.selected = true
                _private.screenplay.copySelection()
            }
        }

        QelMenuItem {
            objectName: "pasteAfterItem"
            text: "Paste After"
            enabled: _private.writable && _private.sourceScreenplay && _private.screenplay.canPaste
            onTriggered: _private.screenplay.pasteAfter(root.index)
        }

        MenuSeparator { }

        QelMenuItem {
            objectName: "omitItem"
            text: _private.omitted ? "Include" : "Omit"
            enabled: _private.writable && _private.sourceScreenplay
            onTriggered: {
                const element = root.screenplayElement
                _menu.close()
                element.omitted = !element.omitted
            }
        }

        QelMenuItem {
            objectName: "removeItem"
            text: "Remove"
            enabled: _private.writable && _private.sourceScreenplay
            onTriggered: {
                const scene = root.scene
                const screenplay = _private.screenplay
                _menu.close()
                screenplay.removeSceneElements(scene)
            }
        }
    }
    // qmllint enable unqualified
}
