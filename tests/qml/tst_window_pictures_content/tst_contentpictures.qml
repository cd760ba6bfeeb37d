import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App
import QueldaTest

// Pictures of a notification card, a help tip with its image and the markup tools dock over
// a window's content, for review.
TestCase {
    id: testCase

    name: "ContentPictures"
    when: windowShown
    visible: true
    width: 1366
    height: 768

    function initTestCase() {
        testCase.Window.window.AppWindow.closeButtonVisible = true
        ActionHub.init(backdrop)
        FloatingDockLayer.init(backdrop)
        NotificationsLayer.init(backdrop)
    }

    function cleanup() {
        Runtime.helpTips = undefined
        Runtime.helpNotificationSettings.tipsShown = ""
        Runtime.screenplayEditor = null
        Runtime.screenplayEditorSettings.markupToolsDockVisible = false
        tryCompare(Quelda.notifications, "count", 0, 30000)
    }

    function save(name) {
        // Two frames, so that images have loaded and transitions settled.
        TestSupport.waitForFrame(backdrop)
        wait(Runtime.stdAnimationDuration * 2)
        TestSupport.waitForFrame(backdrop)
        grabImage(testCase.parent).save(TestSupport.artefactPath(name))
    }

    function test_notificationCard() {
        const source = createTemporaryObject(raiser, testCase)
        source.Notification.active = true
        verify(NotificationsView.visible)
        save("content-notification.png")
        source.Notification.active = false
    }

    function test_helpTip() {
        // A wide picture, as the service sends, drawn here so that nothing is fetched.
        const imagePath = TestSupport.artefactPath("content-helptip-image.png")
        sampleArt.visible = true
        TestSupport.waitForFrame(sampleArt)
        grabImage(sampleArt).save(imagePath)
        sampleArt.visible = false
        Runtime.helpTips = {
            "screenplay_v2": {
                "title": "Typing a screenplay",
                "text": "Press <b>Tab</b> to move to the next paragraph type and <b>Enter</b> to start a new paragraph. Scene headings, action, character names and dialogue are formatted as you type.",
                "image": { "url": "file://" + imagePath, "action": "$dismiss" },
                "buttons": [ { "text": "Learn More", "action": "https://127.0.0.1/tips/typing" },
                             { "text": "Got It", "action": "$dismiss" } ]
            }
        }
        const tip = createTemporaryObject(helpTip, testCase, { tipName: "screenplay" })
        verify(tip.Notification.active)
        save("content-helptip.png")
        tip.Notification.active = false
    }

    function test_markupToolsDock() {
        Runtime.screenplayEditor = editorStandIn
        Runtime.screenplayEditorSettings.markupToolsDockVisible = true
        verify(FloatingMarkupToolsDock.visible)
        save("content-markuptools-dock.png")
    }

    Rectangle {
        id: backdrop

        anchors.fill: parent
        color: Runtime.colors.primary.windowColor

        Rectangle {
            x: 240
            y: 60
            width: 620
            height: 660
            color: "white"
            border.width: 1
            border.color: Runtime.colors.primary.borderColor

            Label {
                x: 60
                y: 60
                width: parent.width - 120
                wrapMode: Text.WordWrap
                font.family: "Courier Prime"
                font.pointSize: 12
                color: "black"
                text: "INT. WRITERS' ROOM - NIGHT\n\nA desk lamp throws a circle of light on a stack of index cards. MAYA (30s) pins the last one to the board.\n\n                    MAYA\n          That's the second act."
            }
        }
    }

    Rectangle {
        id: sampleArt

        x: 900
        y: 400
        z: 1
        width: 320
        height: 180
        visible: false
        color: Runtime.colors.accent.c600.background

        Label {
            anchors.centerIn: parent
            text: "Tab  \u21B9    Enter  \u21B5"
            font.pointSize: 20
            font.bold: true
            color: Runtime.colors.accent.c600.text
        }
    }

    Item {
        id: editorStandIn
    }

    Component {
        id: raiser

        QtObject {
            Notification.title: "File available"
            Notification.text: "<b>Pilot.quelda</b> is available at '<i>/home/maya/Scripts</i>'. You can take a look at the file by switching to the file manager's window which has been opened in the background."
            Notification.autoClose: false
        }
    }

    Component {
        id: helpTip

        HelpTipNotification { }
    }
}
