pragma Singleton

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// The application's settings, one page per tab. The shortcuts of the hub's next and
// previous tab commands move between the pages, wrapping around.
DialogLauncher {
    id: root

    readonly property var pageNames: ["Application", "Shortcuts"]

    // Opens on the page of that name, or on the first page.
    function launch(activeTab: var): var {
        const index = activeTab === undefined || activeTab === null ? 0 : Math.max(0, root.pageNames.indexOf("" + activeTab))
        return root.doLaunch({ currentPage: index })
    }

    name: "SettingsDialog"
    singleInstanceOnly: true

    dialogComponent: Component {
        QelDialog {
            id: dialog

            property int currentPage: 0

            width: Math.min(Quelda.window ? Quelda.window.width - 80 : 1000, 1000)
            height: Math.min(Quelda.window ? Quelda.window.height - 80 : 750, 750)
            title: "Settings"

            content: Item {
                id: dialogContent

                readonly property var dialog: (dialogContent.parent as QelDialogContentLoader)?.dialog ?? null

                implicitWidth: 600
                implicitHeight: 400

                Shortcut {
                    sequence: (ActionHub.applicationOptions.find("tabRight") as Action).shortcut
                    onActivated: dialogContent.dialog.currentPage = (dialogContent.dialog.currentPage + 1) % SettingsDialog.pageNames.length
                }

                Shortcut {
                    sequence: (ActionHub.applicationOptions.find("tabLeft") as Action).shortcut
                    onActivated: dialogContent.dialog.currentPage = (dialogContent.dialog.currentPage + SettingsDialog.pageNames.length - 1) % SettingsDialog.pageNames.length
                }

                ColumnLayout {
                    anchors.fill: parent
                    spacing: 0

                    TabBar {
                        id: pageBar

                        Layout.fillWidth: true
                        currentIndex: dialogContent.dialog.currentPage
                        onCurrentIndexChanged: dialogContent.dialog.currentPage = currentIndex

                        Repeater {
                            model: SettingsDialog.pageNames

                            delegate: TabButton {
                                required property string modelData

                                text: modelData
                            }
                        }
                    }

                    StackLayout {
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        currentIndex: dialogContent.dialog.currentPage

                        ColumnLayout {
                            spacing: 10

                            Label {
                                Layout.topMargin: 20
                                Layout.leftMargin: 20
                                text: "Color Theme"
                                font.bold: true
                            }

                            Repeater {
                                model: ["System", "Light", "Dark"]

                                delegate: RadioButton {
                                    required property string modelData

                                    Layout.leftMargin: 20
                                    text: modelData
                                    checked: Runtime.applicationSettings.colorMode === modelData
                                    onToggled: Runtime.applicationSettings.colorMode = modelData
                                }
                            }

                            CheckBox {
                                Layout.leftMargin: 20
                                text: "Enable Animations"
                                checked: Runtime.applicationSettings.enableAnimations
                                onToggled: Runtime.applicationSettings.enableAnimations = checked
                            }

                            Item {
                                Layout.fillHeight: true
                            }
                        }

                        ApplicationShortcutsPage { }
                    }
                }
            }
        }
    }
}
