import QtQuick
import QtQuick.Layouts
import Quelda.App

// The collapsible panel at the editor's left: the title-page header over the scene list, with
// the screenplay's tracks beside it, and a summary of a multi-scene selection. An empty
// screenplay shows a hint instead.
Item {
    id: root

    required property bool readOnly
    required property ScreenplayAdapter screenplayAdapter
    property alias expanded: _sidePanel.expanded
    readonly property alias minPanelWidth: _sidePanel.minPanelWidth
    property alias maxPanelWidth: _sidePanel.maxPanelWidth
    // The list row currently built, null while collapsed or empty.
    readonly property Item sceneListRow: _sidePanel.contentInstance && _sidePanel.contentInstance.objectName === "sceneListContent"
                                         ? _sidePanel.contentInstance.rowItem : null // qmllint disable

    signal positionScreenplayEditorAtTitlePage()

    width: _sidePanel.width

    SidePanel {
        id: _sidePanel

        height: root.height
        label: ""
        buttonY: 20
        maxPanelWidth: Runtime.screenplayEditorSettings.sidePanelWidth
        content: root.screenplayAdapter.elementCount === 0 ? _emptyScreenplayContent : _filledScreenplayContent
    }

    // The panel's components read its ids; the 6.4 linter follows no ids into components.
    // qmllint disable unqualified
    Component {
        id: _emptyScreenplayContent

        Item {
            objectName: "emptyScreenplayContent"

            QelLabel {
                y: 50
                width: parent.width * 0.9
                anchors.horizontalCenter: parent.horizontalCenter
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                text: "Scene headings will be listed here as you add them into your screenplay."
            }
        }
    }

    Component {
        id: _filledScreenplayContent

        FocusScope {
            id: _scope

            readonly property var rowItem: _rowLoader.item

            objectName: "sceneListContent"

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                SceneListPanelHeader {
                    objectName: "titlePageHeader"
                    Layout.fillWidth: true
                    leftPadding: 10
                    rightPadding: 10
                    onClicked: {
                        if (root.screenplayAdapter.isSourceScreenplay)
                            root.screenplayAdapter.screenplay.clearSelection()
                        root.screenplayAdapter.currentIndex = -1
                        root.positionScreenplayEditorAtTitlePage()
                    }
                }

                Loader {
                    id: _rowLoader

                    readonly property bool displayTracks: Runtime.sceneListPanelSettings.displayTracks
                                                          && Runtime.screenplayTracksSettings.displayTracks
                    property int buildCount: 0

                    function reactivate(): void {
                        _rowLoader.active = true
                    }

                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    focus: true
                    sourceComponent: _sceneListRow
                    onDisplayTracksChanged: {
                        _rowLoader.active = false
                        Qt.callLater(_rowLoader.reactivate) // qmllint disable
                        // qmllint disable unqualified
                    }
                    onLoaded: _rowLoader.buildCount += 1
                }
            }
        }
    }

    Component {
        id: _sceneListRow

        // The lanes and the list, with the summary of a selection of two or more scenes
        // under them: below the list it covers neither the header nor any row.
        Item {
            id: _listRow

            readonly property SceneListPanel sceneList: _sceneList
            readonly property ScreenplayTracksView tracksView: _tracks

            Row {
                width: _listRow.width
                height: _listRow.height - (_selectionSummary.visible ? _selectionSummary.height : 0)
                spacing: 0

                ScreenplayTracksView {
                    id: _tracks

                    readonly property var watchedValue: [Runtime.sceneListPanelSettings.sceneTextMode,
                                                         Runtime.screenplayEditorSettings.slpSynopsisLineCount]

                    height: parent.height
                    listView: _sceneList
                    screenplay: root.screenplayAdapter.screenplay
                    visible: Runtime.sceneListPanelSettings.displayTracks && Runtime.screenplayTracksSettings.displayTracks
                             && root.screenplayAdapter.isSourceScreenplay
                    enabled: _tracks.DelayedProperty.value !== undefined
                             && Math.abs(_tracks.DelayedProperty.value - root.screenplayAdapter.elementCount) < 2
                    DelayedProperty.initial: 0
                    DelayedProperty.delay: 10
                    DelayedProperty.set: _sceneList.delegateCount

                    onWatchedValueChanged: Qt.callLater(_sceneList.updateCacheBuffer) // qmllint disable
                    // qmllint disable unqualified
                }

                SceneListPanel {
                    id: _sceneList

                    width: _listRow.width - (_tracks.visible ? _tracks.width : 0)
                    height: parent.height
                    readOnly: root.readOnly
                    screenplayAdapter: root.screenplayAdapter
                    tracksVisible: _tracks.visible
                    onCollapseSidePanelRequest: root.expanded = false
                }
            }

            SceneGroupSummary {
                id: _selectionSummary

                anchors.bottom: _listRow.bottom
                width: _listRow.width
                group: _sceneList.sceneGroup
                visible: Runtime.sceneListPanelSettings.showTooltip && _sceneList.sceneGroup.evaluateLengths
                         && _sceneList.sceneGroup.sceneCount >= 2
            }
        }
    }
    // qmllint enable unqualified
}
