pragma Singleton

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// Which screenplay tracks the editor and the timeline show.
DialogLauncher {
    id: root

    function launch(): var {
        return root.doLaunch()
    }

    name: "ScreenplayTracksDialog"
    singleInstanceOnly: true

    dialogComponent: Component {
        QelDialog {
            width: Math.min(Quelda.window ? Quelda.window.width - 80 : 640, 640)
            height: Math.min(Quelda.window ? Quelda.window.height - 80 : 480, 480)
            title: "Screenplay Tracks Configuration"

            content: Item {
                implicitHeight: tracksColumn.implicitHeight + 40

                ColumnLayout {
                    id: tracksColumn

                    anchors.fill: parent
                    anchors.margins: 20

                    CheckBox {
                        text: "Display Screenplay Tracks"
                        checked: Runtime.screenplayTracksSettings.displayTracks
                        onToggled: Runtime.screenplayTracksSettings.displayTracks = checked
                    }

                    CheckBox {
                        Layout.leftMargin: 20
                        text: "Display Keywords Tracks"
                        enabled: Runtime.screenplayTracksSettings.displayTracks
                        checked: Runtime.screenplayTracksSettings.displayKeywordsTracks
                        onToggled: Runtime.screenplayTracksSettings.displayKeywordsTracks = checked
                    }

                    CheckBox {
                        Layout.leftMargin: 20
                        text: "Display Structure Tracks"
                        enabled: Runtime.screenplayTracksSettings.displayTracks
                        checked: Runtime.screenplayTracksSettings.displayStructureTracks
                        onToggled: Runtime.screenplayTracksSettings.displayStructureTracks = checked
                    }

                    Item {
                        Layout.fillHeight: true
                    }
                }
            }
        }
    }
}
