import QtQuick
import QtQuick.Controls
import Quelda.App

// The scene list's options: what the rows show, which length, and the tracks beside the list.
// Each click writes its setting at once; the mark is the item's icon.
QelMenu {
    id: root

    component OptionItem: QelMenuItem {
        id: optionItem

        required property string option
        required property string key

        icon.source: Runtime.themedIcon(Runtime.sceneListPanelSettings[optionItem.key] === optionItem.option
                                        ? "qrc:/icons/navigation/check.png" : "qrc:/icons/content/blank.png")
        onClicked: Runtime.sceneListPanelSettings[optionItem.key] = optionItem.option
    }

    component SwitchItem: QelMenuItem {
        id: switchItem

        required property string key

        icon.source: Runtime.themedIcon(Runtime.sceneListPanelSettings[switchItem.key]
                                        ? "qrc:/icons/navigation/check.png" : "qrc:/icons/content/blank.png")
        onClicked: Runtime.sceneListPanelSettings[switchItem.key] = !Runtime.sceneListPanelSettings[switchItem.key]
    }

    QelMenu {
        title: "Text"

        OptionItem {
            text: "Heading"
            key: "sceneTextMode"
            option: "HEADING"
        }

        OptionItem {
            text: "Summary"
            key: "sceneTextMode"
            option: "SUMMARY"
        }

        MenuSeparator { }

        SwitchItem {
            text: "Show Tooltip"
            key: "showTooltip"
        }
    }

    QelMenu {
        title: "Length"

        OptionItem {
            text: "Scene Duration"
            key: "displaySceneLength"
            option: "TIME"
            enabled: !Runtime.paginator.paused
        }

        OptionItem {
            text: "Page Length"
            key: "displaySceneLength"
            option: "PAGE"
            enabled: !Runtime.paginator.paused
        }

        OptionItem {
            text: "1/8th Length"
            key: "displaySceneLength"
            option: "PAGE_1_8"
            enabled: !Runtime.paginator.paused
        }

        OptionItem {
            text: "None"
            key: "displaySceneLength"
            option: "NO"
            enabled: !Runtime.paginator.paused
        }
    }

    QelMenu {
        title: "Tracks"

        SwitchItem {
            text: "Display"
            key: "displayTracks"
            enabled: Runtime.screenplayTracksSettings.displayTracks
        }

        QelMenuItem {
            text: "Configure"
            icon.source: Runtime.themedIcon("qrc:/icons/content/blank.png")
            onClicked: ScreenplayTracksDialog.launch()
        }
    }
}
