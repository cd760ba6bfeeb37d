import QtQuick
import QtQuick.Controls
import Quelda.App

// Five tabs of pages; only the current tab and its current page exist. Every control applies
// its change at once, so closing the dialog only closes it.
QelDialog {
    id: root

    readonly property var tabNames: ["Application", "Structure", "Screenplay", "Notebook", "Language"]
    // The tab to show first; read once, when the content is built.
    property string activeTab: ""
    readonly property int currentTabIndex: _private.currentTabIndex
    readonly property Item currentTab: _private.tabItem

    function nextTab(): void {
        _private.currentTabIndex = (_private.currentTabIndex + 1) % root.tabNames.length
    }

    function previousTab(): void {
        _private.currentTabIndex = _private.currentTabIndex === 0 ? root.tabNames.length - 1 : _private.currentTabIndex - 1
    }

    title: "Settings"
    width: Math.min(Quelda.window ? Quelda.window.width - 80 : 1049, 1049)
    height: Math.min(Quelda.window ? Quelda.window.height - 80 : 750, 750)

    content: Item {
        id: tabArea

        Component.onCompleted: _private.currentTabIndex = Math.max(0, root.tabNames.indexOf(root.activeTab)) // qmllint disable unqualified

        // The tab bar may have lost its binding to a click; it follows every switch.
        Connections {
            target: _private // qmllint disable unqualified

            function onCurrentTabIndexChanged(): void {
                tabBar.currentIndex = _private.currentTabIndex // qmllint disable unqualified
            }
        }

        Shortcut {
            sequence: (ActionHub.applicationOptions.find("tabRight") as Action)?.shortcut ?? ""
            onActivated: root.nextTab() // qmllint disable unqualified
        }

        Shortcut {
            sequence: (ActionHub.applicationOptions.find("tabLeft") as Action)?.shortcut ?? ""
            onActivated: root.previousTab() // qmllint disable unqualified
        }

        TabBar {
            id: tabBar

            objectName: "settingsTabBar"
            width: tabArea.width
            currentIndex: _private.currentTabIndex // qmllint disable unqualified
            onCurrentIndexChanged: _private.currentTabIndex = tabBar.currentIndex // qmllint disable unqualified

            Repeater {
                model: root.tabNames // qmllint disable unqualified

                delegate: TabButton {
                    required property string modelData

                    text: modelData
                    font: Runtime.idealFontMetrics.font
                }
            }
        }

        Loader {
            id: tabLoader

            anchors.top: tabBar.bottom
            anchors.left: tabArea.left
            anchors.right: tabArea.right
            anchors.bottom: tabArea.bottom
            source: _private.currentTabIndex < 0 ? "" : "./" + root.tabNames[_private.currentTabIndex] + "SettingsTab.qml" // qmllint disable unqualified
            onLoaded: {
                const tab = tabLoader.item as PageView
                tab.pageListWidth = Qt.binding(() => tabLoader.width / root.tabNames.length) // qmllint disable unqualified
                _private.tabItem = tab // qmllint disable unqualified
                Runtime.showHelpTip("settings" + root.tabNames[_private.currentTabIndex]) // qmllint disable unqualified
            }
        }
    }

    QtObject {
        id: _private

        property int currentTabIndex: -1
        property Item tabItem: null
    }
}
