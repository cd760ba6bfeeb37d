import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App
import QueldaTest

// Pictures of the file, recent-file and export groups as menus, saved for review.
TestCase {
    id: testCase

    readonly property string folder: StandardPaths.writableLocation(StandardPaths.HomeLocation)

    name: "FileMenus"
    when: windowShown
    // Test cases are hidden unless told; pictures need the items drawn.
    visible: true
    width: 600
    height: 520

    function initTestCase() {
        ActionHub.init(testCase)
        Runtime.recentFiles.clear()
        for (const entry of [["Pilot", "Rev B"], ["Second Draft", ""], ["", ""]]) {
            Quelda.document.reset()
            Quelda.document.screenplay.title = entry[0]
            Quelda.document.screenplay.version = entry[1]
            Quelda.document.createNewScene()
            Quelda.document.saveAs(testCase.folder + "/" + (entry[0] === "" ? "untitled-draft" : entry[0]) + ".quelda")
            wait(0)
        }
        Quelda.document.reset()
        tryCompare(ActionHub.recentFileOperations, "count", 3, 30000)
    }

    function test_menus_data() {
        return [
            { tag: "file", group: "fileOperations", count: 2 },
            { tag: "recent", group: "recentFileOperations", count: 3 },
            { tag: "export", group: "exportOptions", count: ActionHub.exportOptions.count }
        ]
    }

    function test_menus(data) {
        const menu = menuComponent.createObject(testCase, { "actionManager": ActionHub[data.group] })
        menu.popup(20, 20)
        tryCompare(menu, "opened", true, 30000)
        tryCompare(menu, "count", data.count, 30000)
        // Drawn once the menu has its full size.
        tryVerify(() => menu.height > 20 * data.count, 30000)
        wait(300)
        grabImage(backdrop).save(TestSupport.artefactPath("fileactions-menu-" + data.tag + ".png"))
        menu.close()
        menu.destroy()
    }

    Rectangle {
        id: backdrop

        anchors.fill: parent
        color: Runtime.colors.primary.windowColor
    }

    Component {
        id: menuComponent

        ActionManagerMenu { }
    }
}
