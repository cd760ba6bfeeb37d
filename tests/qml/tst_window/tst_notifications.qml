import QtQuick
import QtTest
import Quelda.App
import QueldaTest

TestCase {
    id: testCase

    name: "Notifications"
    when: windowShown
    visible: true
    width: 1366
    height: 768

    Item {
        id: layerParent

        width: 1366
        height: 768
    }

    Component {
        id: raiser

        QtObject {
            property bool autoClose: true
            property var buttons: []

            Notification.title: "Saved"
            Notification.text: "The screenplay was saved."
            Notification.autoClose: autoClose
            Notification.buttons: buttons
        }
    }

    Component {
        id: helpTip

        HelpTipNotification { }
    }

    function initTestCase() {
        NotificationsLayer.init(layerParent)
    }

    function cleanup() {
        Runtime.helpTips = undefined
        Runtime.helpNotificationSettings.tipsShown = ""
        tryCompare(Quelda.notifications, "count", 0)
    }

    // Cards of earlier rounds may linger until deleted: only those showing a live
    // notification count.
    function cards() {
        return findChildren(NotificationsView, "notificationCard").filter(card => card.notification !== null
                                                                          && card.notification.active)
    }

    function cardFor(source) {
        return findChildren(NotificationsView, "notificationCard").find(card => card.notification === source.Notification)
    }

    function findChildren(item, name) {
        let found = []
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (child.objectName === name)
                found.push(child)
            found = found.concat(findChildren(child, name))
        }
        return found
    }

    function test_veilFollowsTheList() {
        verify(NotificationsLayer.valid)
        compare(NotificationsLayer.item.objectName, "NotificationsLayer")
        verify(!NotificationsView.visible)

        const source = createTemporaryObject(raiser, testCase, { autoClose: false })
        source.Notification.active = true
        verify(NotificationsView.visible)
        compare(cards().length, 1)
        // A one-line notification still gets a full-height card.
        verify(cards()[0].height >= 100)

        source.Notification.active = false
        verify(!NotificationsView.visible)
    }

    function test_autoCloseWithoutButtons() {
        const source = createTemporaryObject(raiser, testCase)
        const dismissed = createTemporaryObject(spyComponent, testCase, {
            target: source.Notification, signalName: "dismissed" })
        source.Notification.active = true
        const link = findChildren(cardFor(source), "dismissLink")[0]
        tryVerify(() => link.parent.visible, 5000)
        compare(link.visible, false)
        dismissed.wait(10000)
        compare(Quelda.notifications.count, 0)
    }

    function test_dismissLink_data() {
        return [
            { tag: "auto close, no buttons", autoClose: true, buttons: [], dismiss: false },
            { tag: "auto close, buttons", autoClose: true, buttons: ["Open"], dismiss: false },
            { tag: "no auto close, no buttons", autoClose: false, buttons: [], dismiss: true },
            { tag: "no auto close, buttons", autoClose: false, buttons: ["Open"], dismiss: false },
        ]
    }

    function test_dismissLink(data) {
        const source = createTemporaryObject(raiser, testCase, { autoClose: data.autoClose, buttons: data.buttons })
        source.Notification.active = true
        const link = findChildren(cardFor(source), "dismissLink")[0]
        // The card column is sized when it is laid out.
        tryVerify(() => link.parent.visible, 5000)
        compare(link.visible, data.dismiss)
        if (data.dismiss) {
            link.clicked()
            compare(Quelda.notifications.count, 0)
            compare(source.Notification.active, false)
        }
        source.Notification.active = false
    }

    function test_dismissRemovesOnlyThatCard() {
        const first = createTemporaryObject(raiser, testCase, { autoClose: false })
        const second = createTemporaryObject(raiser, testCase, { autoClose: false })
        first.Notification.active = true
        second.Notification.active = true
        compare(cards().length, 2)
        findChildren(cardFor(second), "dismissLink")[0].clicked()
        compare(Quelda.notifications.count, 1)
        verify(first.Notification.active)
        verify(!second.Notification.active)
        first.Notification.active = false
    }

    function test_helpTipUsesTheVersionedName() {
        Runtime.helpTips = {
            "screenplay_v2": {
                "title": "Typing a screenplay",
                "text": "Press Tab to change the paragraph type.",
                "buttons": [ { "text": "Learn More", "action": "ftp://example.invalid/tip" },
                             { "text": "Got It", "action": "$dismiss" } ]
            }
        }
        // A name recorded without the suffix does not count.
        Runtime.helpNotificationSettings.tipsShown = "screenplay"
        const tip = createTemporaryObject(helpTip, testCase, { tipName: "screenplay" })
        verify(tip.Notification.active)
        compare(tip.Notification.buttons, ["Learn More", "Got It"])
        compare(tip.Notification.autoClose, false)

        // An address stays on screen (and one that is no web address is not opened).
        tip.Notification.notifyButtonClick(0)
        verify(tip.Notification.active)

        tip.Notification.notifyButtonClick(1)
        verify(!tip.Notification.active)
        verify(Runtime.helpNotificationSettings.isTipShown("screenplay_v2"))
        tryVerify(() => TestSupport.settingsValue("Help/tipsShown") === "screenplay,screenplay_v2", 5000)
    }

    function test_helpTipWaits() {
        const tip = createTemporaryObject(helpTip, testCase, { tipName: "notebook", enabled: false })
        verify(!tip.Notification.active)
        Runtime.helpTips = { "notebook_v2": { "title": "Notebook", "text": "Notes live here." } }
        verify(!tip.Notification.active)
        tip.enabled = true
        verify(tip.Notification.active)
        Runtime.helpNotificationSettings.tipsShown = "notebook_v2"
        verify(!tip.Notification.active)
    }

    Component {
        id: spyComponent

        SignalSpy { }
    }
}
