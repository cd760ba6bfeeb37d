import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quelda.App

// The canvas (or, on wide windows, the notebook) beside the screenplay editor, over the
// timeline. The split is kept in the document, so each document reopens with its own. It is
// written when the writer has moved it and when the document is saved, never as the tab goes:
// by then another document may be open.
Item {
    id: root

    // Where the canvas is kept between visits of the tab; without one the tab makes its own.
    property StructureViewKeeper viewKeeper: null

    // A split not laid out yet has no share to record.
    function saveLayoutDetails(): void {
        if (editorSplit.width <= 0)
            return
        Quelda.document.setViewRecord("structureTab", {
            "version": 0,
            "screenplayEditorWidth": rightPane.width / editorSplit.width,
            "timelineViewHeight": lowerRow.height
        })
    }

    function restoreLayoutDetails(): void {
        const record = Quelda.document.userData["structureTab"] // qmllint disable type
        if (!_private.isUsableRecord(record))
            return
        lowerRow.SplitView.preferredHeight = record.timelineViewHeight
        rightPane.SplitView.preferredWidth = editorSplit.width * record.screenplayEditorWidth
    }

    SplitView {
        id: mainSplit

        anchors.fill: parent
        orientation: Qt.Vertical
        Material.background: _private.splitViewBackgroundColor
        onResizingChanged: {
            if (!mainSplit.resizing)
                root.saveLayoutDetails()
        }

        Item {
            SplitView.fillHeight: true

            SplitView {
                id: editorSplit

                anchors.fill: parent
                orientation: Qt.Horizontal
                Material.background: _private.splitViewBackgroundColor
                onResizingChanged: {
                    if (!editorSplit.resizing)
                        root.saveLayoutDetails()
                }

                Rectangle {
                    SplitView.fillWidth: true
                    SplitView.minimumWidth: 80
                    color: Runtime.colors.primary.c50.background
                    border.width: 1
                    border.color: Runtime.colors.primary.borderColor

                    RowLayout {
                        anchors.fill: parent
                        anchors.margins: 1
                        spacing: 0

                        VerticalToolBar {
                            Layout.fillHeight: true
                            actions: _private.paneContent ? _private.paneContent.toolbarActions : null
                            enabled: Runtime.dialogs.objectCount === 0
                        }

                        Loader {
                            id: contentLoader

                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            sourceComponent: _private.currentTab === Runtime.NotebookTab ? notebookContent : canvasContent
                        }
                    }
                }

                Item {
                    id: rightPane

                    SplitView.minimumWidth: 16
                    SplitView.preferredWidth: root.width / 2

                    ScreenplayTab {
                        id: screenplayTab

                        anchors.fill: parent
                    }
                }
            }
        }

        Item {
            id: lowerRow

            SplitView.minimumHeight: 16
            SplitView.preferredHeight: _private.delayedPreferredTimelineHeight
            SplitView.maximumHeight: 2 * _private.delayedPreferredTimelineHeight

            TimelineView {
                id: timeline

                anchors.fill: parent
                visible: lowerRow.height > _private.delayedMinimumTimelineHeight
                enabled: visible
                showCursor: Runtime.timelineViewSettings.showCursor && screenplayTab.hasFocus
                showNotesIcon: Runtime.showNotebookInStructure
            }

            QelLabel {
                anchors.centerIn: parent
                width: lowerRow.width / 2
                text: "Timeline hidden due to space constraint."
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignHCenter
                visible: !timeline.visible
            }
        }
    }

    // What the left pane shows, with the actions of its tool bar.
    component PaneContent: Item {
        property ActionManager toolbarActions
    }

    Component {
        id: canvasContent

        PaneContent {
            id: canvasPane

            toolbarActions: ActionHub.structureCanvasOperations

            Component.onCompleted: {
                if (!root.viewKeeper || root.viewKeeper.take(canvasPane) === null) // qmllint disable unqualified
                    ownView.active = true
            }
            Component.onDestruction: {
                if (root.viewKeeper) // qmllint disable unqualified
                    root.viewKeeper.park(canvasPane)
            }

            Loader {
                id: ownView

                anchors.fill: parent
                active: false
                sourceComponent: StructureView { }
            }
        }
    }

    Component {
        id: notebookContent

        PaneContent {
            toolbarActions: ActionHub.notebookOperations

            Loader {
                anchors.fill: parent

                sourceComponent: NotebookView { }
            }
        }
    }

    BusyMessage {
        id: busyMessage

        message: "Loading tab ..."
        visible: false
    }

    Connections {
        target: Runtime

        function onAboutToSwitchTab(from: int, to: int): void {
            busyMessage.visible = true
        }

        function onFinishedTabSwitch(to: int): void {
            busyMessage.visible = false
        }
    }

    Connections {
        target: Quelda.document

        function onAboutToSave(): void {
            root.saveLayoutDetails()
        }

        function onJustLoaded(): void {
            root.restoreLayoutDetails()
        }
    }

    Component.onCompleted: root.restoreLayoutDetails()

    QtObject {
        id: _private

        // Read untyped: a cast to the inline component type yields null.
        readonly property var paneContent: contentLoader.item
        readonly property int currentTab: Runtime.mainWindowTab === Runtime.NotebookTab ? Runtime.NotebookTab : Runtime.StructureTab
        readonly property real minimumTimelineHeight: 70 + Math.ceil(timeline.tracksHeight)
        readonly property real preferredTimelineHeight: 140 + Math.ceil(timeline.tracksHeight)
        readonly property color splitViewBackgroundColor: Qt.darker(Runtime.colors.primary.windowColor, 1.1)

        // Until the first delayed value arrives the timeline counts as too low to show.
        readonly property real delayedPreferredTimelineHeight: preferredDelay.DelayedProperty.get === undefined ? 0 : preferredDelay.DelayedProperty.get
        readonly property real delayedMinimumTimelineHeight: minimumDelay.DelayedProperty.get === undefined ? Infinity : minimumDelay.DelayedProperty.get

        // A record of another version, or one whose values are no usable numbers, is
        // ignored and replaced at the next save.
        function isUsableRecord(record: var): bool {
            return record !== undefined && record !== null && record.version === 0
                    && Number.isFinite(record.timelineViewHeight)
                    && Number.isFinite(record.screenplayEditorWidth)
                    && record.screenplayEditorWidth >= 0 && record.screenplayEditorWidth <= 1
        }
    }

    QtObject {
        id: preferredDelay

        DelayedProperty.watch: _private.preferredTimelineHeight
        DelayedProperty.delay: 1000
    }

    QtObject {
        id: minimumDelay

        DelayedProperty.watch: _private.minimumTimelineHeight
        DelayedProperty.delay: 1000
    }
}
