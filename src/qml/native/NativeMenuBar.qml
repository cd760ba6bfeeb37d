import QtQuick
import Qt.labs.platform as Platform
import Quelda.App

// The native menu bar of the macOS desktop: the hub's groups in a fixed order, a few
// hand-picked items and a hidden catch-all menu that gives every other command a native
// item, and with it a working shortcut.
Platform.MenuBar {
    id: root

    Platform.Menu {
        title: "File"

        NativeActionMenuItem {
            action: ActionHub.fileOperations.find("fileNew")
            text: "New"
            visible: true
        }
        NativeActionMenuItem {
            action: ActionHub.fileOperations.find("fileOpen")
            text: "Open"
        }
        NativeActionMenuItem {
            action: ActionHub.fileOperations.find("fileSave")
            text: "Save"
            visible: true
        }
        NativeActionMenuItem {
            action: ActionHub.fileOperations.find("fileSaveAs")
            text: "Save As"
            visible: true
        }
        NativeActionMenuItem {
            action: ActionHub.fileOperations.find("fileClose")
            text: "Close"
            visible: true
        }
        Platform.MenuSeparator { }
        ActionManagerNativeMenu {
            actionManager: ActionHub.recentFileOperations
        }
        NativeActionMenuItem {
            action: ActionHub.fileOperations.find("import")
            visible: true
        }
        ActionManagerNativeMenu {
            actionManager: ActionHub.templateOperations
        }
        ActionManagerNativeMenu {
            actionManager: ActionHub.vellarynOperations
        }
        Platform.MenuSeparator { }
        ActionManagerNativeMenu {
            actionManager: ActionHub.exportOptions
        }
        ActionManagerNativeMenu {
            actionManager: ActionHub.reportOptions
        }
    }

    ActionManagerNativeMenu {
        id: languagesMenu

        actionManager: ActionHub.languageOptions

        // Added before the group's items, so it stands first.
        readonly property Instantiator _extra: Instantiator {
            model: 1

            delegate: NativeActionMenuItem {
                action: ActionHub.inputOptions.find("alphabetMappings")
                visible: enabled
            }

            onObjectAdded: (index, object) => languagesMenu.insertItem(0, object)
            onObjectRemoved: (index, object) => languagesMenu.removeItem(object)
        }
    }

    Platform.Menu {
        title: "Screenplay"
        visible: Runtime.screenplayEditor !== null

        NativeActionMenuItem {
            action: ActionHub.editOptions.find("cut")
            visible: true
        }
        NativeActionMenuItem {
            action: ActionHub.editOptions.find("copy")
            visible: true
        }
        NativeActionMenuItem {
            action: ActionHub.editOptions.find("paste")
            visible: true
        }
        NativeActionMenuItem {
            action: ActionHub.editOptions.find("selectAll")
            visible: true
        }
        Platform.MenuSeparator { }
        NativeActionMenuItem {
            action: ActionHub.editOptions.find("undo")
            visible: true
        }
        NativeActionMenuItem {
            action: ActionHub.editOptions.find("redo")
            visible: true
        }
        Platform.MenuSeparator { }
        NativeActionMenuItem {
            action: ActionHub.editOptions.find("find")
            visible: true
        }
        NativeActionMenuItem {
            action: ActionHub.editOptions.find("replace")
            visible: true
        }
        Platform.MenuSeparator { }
        ActionManagerNativeMenu {
            actionManager: ActionHub.screenplayOperations
            title: "Components"
        }
        ActionManagerNativeMenu {
            actionManager: ActionHub.editOptions
        }
        ActionManagerNativeMenu {
            actionManager: ActionHub.markupTools
        }
        ActionManagerNativeMenu {
            actionManager: ActionHub.paragraphFormats
        }
        ActionManagerNativeMenu {
            actionManager: ActionHub.screenplayEditorOptions
            title: "Editor Options"
        }
        ActionManagerNativeMenu {
            actionManager: ActionHub.sceneListPanelOptions
            title: "Scene List Panel"
            visible: Runtime.mainWindowTab === Runtime.ScreenplayTab
        }
    }

    Platform.Menu {
        title: "Structure"

        Platform.Menu {
            title: "Canvas"
            visible: Runtime.mainWindowTab === Runtime.StructureTab

            NativeActionMenuItem {
                action: ActionHub.structureCanvasOperations.find("copy")
            }
            NativeActionMenuItem {
                action: ActionHub.structureCanvasOperations.find("paste")
            }
            NativeActionMenuItem {
                action: ActionHub.structureCanvasOperations.find("delete")
            }
            NativeActionMenuItem {
                action: ActionHub.structureCanvasOperations.find("selectAll")
            }
            Platform.MenuSeparator { }
            NativeActionMenuItem {
                action: ActionHub.structureCanvasOperations.find("zoomIn")
            }
            NativeActionMenuItem {
                action: ActionHub.structureCanvasOperations.find("zoomOut")
            }
            NativeActionMenuItem {
                action: ActionHub.structureCanvasOperations.find("zoomOne")
            }
            NativeActionMenuItem {
                action: ActionHub.structureCanvasOperations.find("zoomFit")
            }
            Platform.MenuSeparator { }
            NativeActionMenuItem {
                action: ActionHub.structureCanvasOperations.find("beatBoardLayout")
            }
        }

        ActionManagerNativeMenu {
            actionManager: ActionHub.storyStructureOptions
            title: "Story"
        }
        ActionManagerNativeMenu {
            actionManager: ActionHub.timelineOperations
            visible: Runtime.mainWindowTab === Runtime.StructureTab
                     || (Runtime.mainWindowTab === Runtime.NotebookTab && Runtime.showNotebookInStructure)
        }
    }

    ActionManagerNativeMenu {
        actionManager: ActionHub.notebookOperations
        visible: Runtime.mainWindowTab === Runtime.NotebookTab
    }

    ActionManagerNativeMenu {
        actionManager: ActionHub.queldadOptions
        visible: Runtime.mainWindowTab === Runtime.QueldadTab
    }

    ActionManagerNativeMenu {
        actionManager: ActionHub.mainWindowTabs
        title: "Tabs"
    }

    ActionManagerNativeMenu {
        id: toolsMenu

        actionManager: ActionHub.appOptions
        title: "Tools"

        // Every command that no visible native item shows, so that its shortcut works.
        // Never shown; its items mark nothing, or they would drop their own actions from
        // the list that makes them.
        Platform.Menu {
            id: miscMenu

            title: "Misc"
            visible: false
        }

        readonly property Instantiator _misc: Instantiator {
            model: Runtime.nativelyNotShownActions

            delegate: NativeActionMenuItem {
                required property var qmlAction
                required property var actionManager

                action: qmlAction
                marksAction: false
                text: actionManager.title + ": " + qmlAction.text
                visible: true
            }

            onObjectAdded: (index, object) => miscMenu.insertItem(index, object)
            onObjectRemoved: (index, object) => miscMenu.removeItem(object)
        }
    }

    ActionManagerNativeMenu {
        id: helpMenu

        actionManager: ActionHub.helpSupportOptions
        title: "Help"

        readonly property Instantiator _extra: Instantiator {
            model: 1

            delegate: NativeActionMenuItem {
                action: ActionHub.appOptions.find("helpCenter")
                visible: true
            }

            onObjectAdded: (index, object) => helpMenu.insertItem(0, object)
            onObjectRemoved: (index, object) => helpMenu.removeItem(object)
        }
    }
}
