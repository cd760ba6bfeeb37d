import QtQuick
import QtTest
import Quelda.App

// The small helper items: busy icon, shadow and link.
TestCase {
    id: testCase

    name: "SmallItems"
    when: windowShown
    visible: true
    width: 400
    height: 300

    function test_busyIcon() {
        const icon = createTemporaryObject(busyIconComponent, testCase)
        compare(icon.width, 48)
        compare(icon.height, 48)
        verify(!icon.running)
        verify(!icon.visible)
        icon.running = true
        verify(icon.visible)
        icon.visible = false
        verify(!icon.running)

        compare(icon.children[0].source.toString(), Runtime.themedIcon("qrc:/icons/content/time.png"))
        icon.forDarkBackground = true
        compare(icon.children[0].source.toString(), "image://icon/dark/qrc:/icons/content/time.png")
    }

    function test_busyIconStopsWithItsAncestor() {
        const host = createTemporaryObject(hostComponent, testCase)
        const icon = host.children[0]
        icon.running = true
        verify(icon.running)
        host.visible = false
        verify(!icon.running)
        host.visible = true
        verify(icon.running)
    }

    // Nothing of the clock is seen while its window is minimised or hidden.
    function test_busyIconStopsWithItsWindow() {
        const window = createTemporaryObject(windowedIconComponent, testCase)
        const icon = window.contentItem.children[0]
        window.show()
        icon.running = true
        tryCompare(icon, "spinning", true)
        window.showMinimized()
        tryCompare(icon, "spinning", false)
        window.showNormal()
        tryCompare(icon, "spinning", true)
        window.hide()
        tryCompare(icon, "spinning", false)
        verify(icon.running)
    }

    function test_boxShadowReachesBeyondItsItem() {
        const host = createTemporaryObject(shadowHostComponent, testCase)
        const shadow = host.children[0]
        compare(shadow.width, 118)
        compare(shadow.height, 68)
        compare(shadow.x, -9)
        compare(shadow.y, -9)
        compare(shadow.opacity, 0.75)
    }

    function test_linkFollowsTheMouse() {
        const link = createTemporaryObject(linkComponent, testCase, { "text": "Open the user guide" })
        const clicks = createTemporaryObject(spyComponent, testCase, { "target": link, "signalName": "clicked" })
        verify(link.font.underline)
        verify(Qt.colorEqual(link.color, link.defaultColor))
        mouseMove(link, 5, link.height / 2)
        tryCompare(link, "containsMouse", true, 30000)
        verify(Qt.colorEqual(link.color, link.hoverColor))
        mouseClick(link, 5, link.height / 2)
        compare(clicks.count, 1)
        mouseMove(testCase, testCase.width - 1, testCase.height - 1)
        tryCompare(link, "containsMouse", false, 30000)
        verify(Qt.colorEqual(link.color, link.defaultColor))
    }

    Component {
        id: busyIconComponent

        BusyIcon { }
    }

    Component {
        id: hostComponent

        Item {
            BusyIcon { }
        }
    }

    Component {
        id: windowedIconComponent

        Window {
            width: 100
            height: 100

            BusyIcon { }
        }
    }

    Component {
        id: shadowHostComponent

        Item {
            width: 100
            height: 50

            BoxShadow {
                anchors.fill: parent
            }
        }
    }

    Component {
        id: linkComponent

        Link { }
    }

    Component {
        id: spyComponent

        SignalSpy { }
    }
}
