import QtQuick
import Quelda.App

// The tab buttons in the strip of an expanded scene side panel, one per offered tab. Tabs that
// the editor shows inside the scene block itself are not offered; when the selected one stops
// being offered, the corner falls back to the comments tab.
Item {
    id: root

    // The buttons are a delegate; the 6.4 linter follows no ids into it.
    // qmllint disable unqualified

    enum Tab { CommentsTab, FeaturedImageTab, IndexCardFieldsTab, SceneMetaDataTab }

    required property Scene scene
    required property color downIndicatorColor
    property int currentTab: ExpandedCorner.Tab.CommentsTab

    readonly property var buttonsModel: [
        {
            "tab": ExpandedCorner.Tab.CommentsTab,
            "toolTip": "View/edit scene comments.",
            "isVisible": true,
            "normalIcon": Runtime.themedIcon("qrc:/icons/content/comments_panel.png"),
            "invertedIcon": "image://icon/dark/qrc:/icons/content/comments_panel.png",
            "tabWhenNotVisible": ExpandedCorner.Tab.CommentsTab
        },
        {
            "tab": ExpandedCorner.Tab.FeaturedImageTab,
            "toolTip": "View/edit featured image.",
            "isVisible": true,
            "normalIcon": Runtime.themedIcon("qrc:/icons/filetype/photo.png"),
            "invertedIcon": "image://icon/dark/qrc:/icons/filetype/photo.png",
            "tabWhenNotVisible": ExpandedCorner.Tab.FeaturedImageTab
        },
        {
            "tab": ExpandedCorner.Tab.IndexCardFieldsTab,
            "toolTip": "View/edit index card fields.",
            "isVisible": Runtime.screenplayEditorSettings.displayIndexCardFields,
            "normalIcon": Runtime.themedIcon("qrc:/icons/content/form.png"),
            "invertedIcon": "image://icon/dark/qrc:/icons/content/form.png",
            "tabWhenNotVisible": ExpandedCorner.Tab.CommentsTab
        },
        {
            "tab": ExpandedCorner.Tab.SceneMetaDataTab,
            "toolTip": "View/edit scene meta data.",
            "isVisible": !Runtime.screenplayEditorSettings.displaySceneSynopsis
                         || !Runtime.screenplayEditorSettings.displaySceneCharacters,
            "normalIcon": Runtime.themedIcon("qrc:/icons/action/description.png"),
            "invertedIcon": "image://icon/dark/qrc:/icons/action/description.png",
            "tabWhenNotVisible": ExpandedCorner.Tab.CommentsTab
        }
    ]

    signal currentTabEdited()

    function cycleTab(): void {
        for (let step = 1; step <= 4; ++step) {
            const entry = root.buttonsModel[(root.currentTab + step) % 4]
            if (!entry.isVisible)
                continue
            if (entry.tab !== root.currentTab) {
                root.currentTab = entry.tab
                root.currentTabEdited()
            }
            return
        }
    }

    // Whenever the selected tab's button is hidden, fall back to what its entry names.
    function __fallBackWhenHidden(): void {
        const tab = root.currentTab
        if (tab < 0 || tab > 3)
            return
        const entry = root.buttonsModel[tab]
        if (entry.isVisible)
            return
        root.currentTab = entry.tabWhenNotVisible
        root.currentTabEdited()
    }

    height: _buttons.height

    onButtonsModelChanged: root.__fallBackWhenHidden()
    onCurrentTabChanged: root.__fallBackWhenHidden()
    Component.onCompleted: root.__fallBackWhenHidden()

    Column {
        id: _buttons

        width: root.width
        spacing: 1

        Repeater {
            model: root.buttonsModel

            delegate: FlatToolButton {
                id: _button

                required property var modelData

                objectName: "tabButton" + _button.modelData.tab
                suggestedWidth: _buttons.width
                suggestedHeight: _buttons.width
                visible: _button.modelData.isVisible
                down: root.currentTab === _button.modelData.tab
                iconSource: _button.down ? _button.modelData.invertedIcon : _button.modelData.normalIcon
                downIndicatorColor: root.downIndicatorColor
                toolTipText: _button.modelData.toolTip

                onClicked: {
                    root.currentTab = _button.modelData.tab
                    root.currentTabEdited()
                }
            }
        }
    }
    // qmllint enable unqualified
}
