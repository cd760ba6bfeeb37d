import QtQuick
import Quelda.App
import Quelda.App as App

// The panel beside a scene block with the scene's comments, featured image, index card fields
// and metadata. Whether panels are open and which tab is active are two settings shared by
// every panel of the editor: what a panel shows is derived from them alone, and a gesture in
// any panel writes them, so that all panels follow at once.
AbstractScenePartEditor {
    id: root

    // Corners and tabs are components; the 6.4 linter follows no ids into them.
    // qmllint disable unqualified

    required property ListView listView
    property string label: ""
    property real maxPanelWidth: 450

    readonly property bool expanded: Runtime.screenplayEditorSettings.sceneSidePanelOpen
    readonly property int currentTab: Runtime.screenplayEditorSettings.sceneSidePanelActiveTab
    // A stored tab below 0 shows the comments tab; the panel itself stores only 0 to 3.
    readonly property int __shownTab: root.currentTab < 0 ? ExpandedCorner.Tab.CommentsTab : root.currentTab % 4
    readonly property var tabComponentsArray: [_commentsTab, _featuredImageTab, _indexCardFieldsTab, _metaDataTab]
    readonly property color indicatorColor: {
        const sceneColor = root.scene ? root.scene.color : Runtime.colors.primary.c50.background
        if (App.Color.isLight(sceneColor))
            return root.isCurrent ? Runtime.colors.primary.c200.background : Runtime.colors.primary.c50.background
        return Runtime.colors.tintTx(sceneColor, root.isCurrent ? Runtime.colors.selectedSceneHeadingTint
                                                                : Runtime.colors.sceneControlTint)
    }

    width: _sidePanel.width

    ActionHandler {
        action: ActionHub.editOptions.find("toggleCommentsPanel")
        enabled: root.isCurrent
        checked: Runtime.screenplayEditorSettings.sceneSidePanelOpen
        onTriggered: Runtime.screenplayEditorSettings.sceneSidePanelOpen = !Runtime.screenplayEditorSettings.sceneSidePanelOpen
    }

    SidePanel {
        id: _sidePanel

        objectName: "sceneSidePanel"
        height: root.height
        clip: true
        buttonColor: root.indicatorColor
        borderColor: root.indicatorColor
        backgroundColor: root.indicatorColor
        borderWidth: 0
        label: root.label
        maxPanelWidth: root.maxPanelWidth
        cornerComponent: root.expanded ? _expandedCorner : _collapsedCorner

        content: TrapeziumTabView {
            objectName: "sceneSidePanelTabs"
            tabBarVisible: false
            tabContentBorderVisible: false
            currentTabIndex: root.__shownTab
            currentTabContent: root.tabComponentsArray[root.__shownTab]
        }

        // The strip button flips the panel's own flag; the setting decides what every panel
        // shows, this one included.
        onExpandedEdited: Runtime.screenplayEditorSettings.sceneSidePanelOpen = _sidePanel.expanded

        Binding on expanded {
            value: root.expanded
        }
    }

    Component {
        id: _collapsedCorner

        CollapsedCorner {
            scene: root.scene

            ActionHandler {
                action: ActionHub.editOptions.find("cycleCommentsPanelTab")
                enabled: root.isCurrent
                onTriggered: Runtime.screenplayEditorSettings.sceneSidePanelOpen = true
            }
        }
    }

    Component {
        id: _expandedCorner

        ExpandedCorner {
            id: _corner

            scene: root.scene
            downIndicatorColor: Qt.rgba(0, 0, 0, 0.5)

            onCurrentTabEdited: Runtime.screenplayEditorSettings.sceneSidePanelActiveTab = _corner.currentTab

            Binding on currentTab {
                value: root.__shownTab
            }

            ActionHandler {
                action: ActionHub.editOptions.find("cycleCommentsPanelTab")
                enabled: root.isCurrent
                onTriggered: _corner.cycleTab()
            }
        }
    }

    Component {
        id: _commentsTab

        CommentsTab {
            index: root.index
            screenplayElementDelegateHasFocus: root.hasFocus
            sceneID: root.sceneID
            screenplayElement: root.screenplayElement
            pageMargins: root.pageMargins
            isCurrent: root.isCurrent
            zoomLevel: root.zoomLevel
            partName: "CommentsTab"
            fontMetrics: root.fontMetrics
            screenplayAdapter: root.screenplayAdapter

            onEnsureVisible: (item, area) => root.ensureVisible(item, area)
        }
    }

    Component {
        id: _featuredImageTab

        FeaturedImageTab {
            index: root.index
            screenplayElementDelegateHasFocus: root.hasFocus
            sceneID: root.sceneID
            screenplayElement: root.screenplayElement
            pageMargins: root.pageMargins
            isCurrent: root.isCurrent
            zoomLevel: root.zoomLevel
            partName: "FeaturedImageTab"
            fontMetrics: root.fontMetrics
            screenplayAdapter: root.screenplayAdapter
            mipmap: !root.listView || !root.listView.moving

            onEnsureVisible: (item, area) => root.ensureVisible(item, area)
        }
    }

    Component {
        id: _indexCardFieldsTab

        IndexCardFieldsTab {
            index: root.index
            screenplayElementDelegateHasFocus: root.hasFocus
            sceneID: root.sceneID
            screenplayElement: root.screenplayElement
            pageMargins: root.pageMargins
            isCurrent: root.isCurrent
            zoomLevel: root.zoomLevel
            partName: "IndexCardFieldsTab"
            fontMetrics: root.fontMetrics
            screenplayAdapter: root.screenplayAdapter

            onEnsureVisible: (item, area) => root.ensureVisible(item, area)
        }
    }

    Component {
        id: _metaDataTab

        SceneMetaDataTab {
            index: root.index
            screenplayElementDelegateHasFocus: root.hasFocus
            sceneID: root.sceneID
            screenplayElement: root.screenplayElement
            pageMargins: root.pageMargins
            isCurrent: root.isCurrent
            zoomLevel: root.zoomLevel
            partName: "SceneMetaDataTab"
            fontMetrics: root.fontMetrics
            screenplayAdapter: root.screenplayAdapter
            backdrop: root.indicatorColor

            onEnsureVisible: (item, area) => root.ensureVisible(item, area)
        }
    }
    // qmllint enable unqualified
}
