import QtQuick
import QtQuick.Controls
import Quelda.App

// The area under the header: one of the four tabs at a time, each with its own undo stack.
// The tab is thrown away and loaded afresh on a reset, and hidden while a switch is under way.
Rectangle {
    id: root

    function reset(): void {
        tabLoader.reset(undefined, 0)
    }

    color: Runtime.colors.primary.windowColor
    z: 0

    Loader {
        id: tabLoader

        property bool allowed: false

        // Destroys the tab at once and loads it again after delay (250 ms by default),
        // calling callback first, while no tab exists.
        function reset(callback: var, delay: var): void {
            tabLoader.allowed = false
            const interval = delay === undefined || delay === 0 ? Runtime.stdAnimationDuration : delay
            Runtime.execLater(tabLoader, interval, () => {
                if (typeof callback === "function")
                    callback()
                tabLoader.allowed = true
            })
        }

        anchors.fill: parent
        clip: true
        active: tabLoader.allowed && Runtime.loadMainUiContent && !Quelda.document.loading
        opacity: busyMessage.visible ? 0 : 1
        sourceComponent: {
            switch (Runtime.mainWindowTab) {
            case Runtime.ScreenplayTab:
                return screenplayTab
            case Runtime.StructureTab:
                return structureTab
            case Runtime.NotebookTab:
                return Runtime.showNotebookInStructure ? structureTab : notebookTab
            case Runtime.QueldadTab:
                return queldadTab
            }
            return unknownTab
        }

        Behavior on opacity {
            enabled: Runtime.applicationSettings.enableAnimations

            NumberAnimation {
                duration: Runtime.stdAnimationDuration
            }
        }
    }

    Component {
        id: screenplayTab

        ScreenplayTab {
            UndoStack {
                objectName: "ScreenplayTabUndoStack"
                isActive: true
            }
        }
    }

    // The canvas outlives its tab: switching back to it finds it as it was left.
    StructureViewKeeper {
        id: structureViewKeeper

        active: tabLoader.active
    }

    Component {
        id: structureTab

        StructureTab {
            viewKeeper: structureViewKeeper // qmllint disable unqualified

            UndoStack {
                objectName: "StructureTabUndoStack"
                isActive: true
            }
        }
    }

    Component {
        id: notebookTab

        NotebookTab {
            UndoStack {
                objectName: "NotebookTabUndoStack"
                isActive: true
            }
        }
    }

    Component {
        id: queldadTab

        QueldadTab {
            UndoStack {
                objectName: "QueldadTabUndoStack"
                isActive: true
            }
        }
    }

    Component {
        id: unknownTab

        Item {
            QelLabel {
                anchors.centerIn: parent
                text: "Unknown Tab"
                font.bold: true
                font.pointSize: Runtime.idealFontMetrics.font.pointSize + 5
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

        function onResetMainWindowUi(callback: var): void {
            tabLoader.reset(callback, 0)
        }

        function onAboutToSwitchTab(from: int, to: int): void {
            busyMessage.visible = true
        }

        function onFinishedTabSwitch(to: int): void {
            busyMessage.visible = false
        }
    }
}
