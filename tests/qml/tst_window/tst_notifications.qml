import QtQuick
import QtQuick.Controls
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
        tryCompare(Quelda.notifications, "count", 0, 30000)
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
        tryVerify(() => link.parent.visible, 30000)
        compare(link.visible, false)
        dismissed.wait(30000)
        compare(Quelda.notifications.count, 0)
    }

    // A notification raised while a dialog is open shows above the dialog and takes the
    // click, and the dialog keeps its own input once it is answered.
    function test_notificationAboveAnOpenDialog() {
        const dialog = createTemporaryObject(modalDialog, testCase)
        dialog.open()
        tryVerify(() => dialog.opened, 30000)
        const pressesBefore = dialog.presses

        const source = createTemporaryObject(raiser, testCase, { autoClose: false })
        source.Notification.active = true
        const link = findChildren(cardFor(source), "dismissLink")[0]
        tryVerify(() => link.parent.visible && link.width > 0, 30000)
        mouseClick(link, link.width / 2, link.height / 2)
        compare(dialog.presses, pressesBefore)
        tryCompare(Quelda.notifications, "count", 0, 30000)
        verify(!source.Notification.active)

        mouseClick(dialog.contentItem, 10, 10)
        compare(dialog.presses, pressesBefore + 1)
        dialog.close()
    }

    // Escape takes the top card away, one per press, and not the dialog under the veil; with
    // no card left the dialog has Escape again.
    function test_escapeDismissesTheTopCard() {
        const dialog = createTemporaryObject(modalDialog, testCase, { closePolicy: Popup.CloseOnEscape, focus: true })
        dialog.open()
        tryVerify(() => dialog.opened, 30000)
        const first = createTemporaryObject(raiser, testCase, { autoClose: false })
        const second = createTemporaryObject(raiser, testCase, { buttons: ["Open"] })
        first.Notification.active = true
        second.Notification.active = true
        tryVerify(() => NotificationsView.activeFocus, 30000)

        keyClick(Qt.Key_Escape)
        verify(!first.Notification.active)
        verify(second.Notification.active)
        verify(dialog.visible)
        keyClick(Qt.Key_Escape)
        compare(Quelda.notifications.count, 0)
        verify(dialog.visible)

        tryVerify(() => dialog.activeFocus, 30000)
        keyClick(Qt.Key_Escape)
        tryVerify(() => !dialog.visible, 30000)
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
        tryVerify(() => link.parent.visible, 30000)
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

    // The busy indicator spins only while a shown picture loads.
    function test_imageBusyIndicator_data() {
        return [
            { tag: "no picture", image: "" },
            { tag: "picture loaded", image: "qrc:/icons/content/blank.png" },
        ]
    }

    function test_imageBusyIndicator(data) {
        const source = createTemporaryObject(raiser, testCase, { autoClose: false })
        source.Notification.image = data.image
        source.Notification.active = true
        const indicator = findChildren(cardFor(source), "imageBusyIndicator")[0]
        const link = findChildren(cardFor(source), "dismissLink")[0]
        // The card's content shows once it is laid out.
        tryVerify(() => link.parent.visible, 30000)
        compare(indicator.parent.visible, data.image !== "")
        tryVerify(() => !indicator.running, 30000)
        source.Notification.active = false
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
        tryVerify(() => TestSupport.settingsValue("Help/tipsShown") === "screenplay,screenplay_v2", 30000)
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

    // The veil takes every press meant for the content below and the keyboard focus.
    function test_veilSwallowsInput() {
        const below = createTemporaryObject(clickCounter, layerParent)
        // The layer lies above anything made in its parent later.
        below.z = -1
        mouseClick(below, 20, layerParent.height - 20)
        compare(below.clicks, 1)

        const source = createTemporaryObject(raiser, testCase, { autoClose: false })
        source.Notification.active = true
        verify(NotificationsView.visible)
        verify(NotificationsView.activeFocus)
        mouseClick(below, 20, layerParent.height - 20)
        compare(below.clicks, 1)

        source.Notification.active = false
        mouseClick(below, 20, layerParent.height - 20)
        compare(below.clicks, 2)
    }

    function test_helpTipActions_data() {
        const web = "https://127.0.0.1/tips/typing"
        return [
            { tag: "web button", button: { "text": "Read", "action": web }, image: undefined,
              click: "button", opened: [web], stays: true },
            { tag: "mail button", button: { "text": "Write", "action": "mailto:help@quelda.invalid" }, image: undefined,
              click: "button", opened: ["mailto:help@quelda.invalid"], stays: true },
            { tag: "local program button", button: { "text": "Run", "action": "file:///bin/sh" }, image: undefined,
              click: "button", opened: [], stays: true },
            { tag: "dismiss button", button: { "text": "Got It", "action": "$dismiss" }, image: undefined,
              click: "button", opened: [], stays: false },
            { tag: "web image", button: { "text": "Got It", "action": "$dismiss" },
              image: { "url": "qrc:/icons/content/blank.png", "action": web },
              click: "image", opened: [web], stays: true },
            { tag: "dismiss image", button: { "text": "Read", "action": web },
              image: { "url": "qrc:/icons/content/blank.png", "action": "$dismiss" },
              click: "image", opened: [], stays: false },
        ]
    }

    // Only web and mail addresses reach the browser; "$dismiss" removes the tip for good.
    function test_helpTipActions(data) {
        TestSupport.clearOpenedAddresses()
        const record = { "title": "Story beats", "text": "Tag scenes with beats.", "buttons": [data.button] }
        if (data.image)
            record.image = data.image
        Runtime.helpTips = { "story_beat_tagging_v2": record }
        const tip = createTemporaryObject(helpTip, testCase, { tipName: "story_beat_tagging" })
        verify(tip.Notification.active)
        compare(tip.Notification.hasImage, data.image !== undefined)
        if (data.click === "button")
            tip.Notification.notifyButtonClick(0)
        else
            tip.Notification.notifyImageClick()
        compare(TestSupport.openedAddresses(), data.opened)
        compare(tip.Notification.active, data.stays)
        compare(Runtime.helpNotificationSettings.isTipShown("story_beat_tagging_v2"), !data.stays)
        if (data.stays)
            tip.Notification.active = false
    }

    // The notice shows once the service names a newer release; after an answer it stays
    // away for the rest of the run.
    function test_updateNotice() {
        TestSupport.clearOpenedAddresses()
        const autoUpdate = Quelda.app.autoUpdate
        compare(AutoUpdateNotifications.autoUpdate, autoUpdate)
        verify(!autoUpdate.updateAvailable)
        compare(Quelda.notifications.count, 0)

        autoUpdate.updateInfo = { "version": "99.0.0", "versionString": "99.0", "changeLog": "Faster pages.",
                                  "link": "https://127.0.0.1/download/quelda-99.0" }
        compare(Quelda.notifications.count, 1)
        const notice = Quelda.notifications.notificationAt(0)
        verify(notice.active)
        compare(notice.title, "Update Available")
        compare(notice.text, "Quelda 99.0 is now available for download. <font size=\"-1\"><i>[<strong>What's new?</strong> Faster pages.]</i></font>")
        compare(notice.buttons, ["Download", "Ignore"])
        const card = findChildren(NotificationsView, "notificationCard").find(card => card.notification === notice)
        verify(card)
        compare(findChildren(card, "notificationTitle")[0].text, "Update Available")

        notice.notifyButtonClick(0)
        compare(TestSupport.openedAddresses(), ["https://127.0.0.1/download/quelda-99.0"])
        verify(!notice.active)
        compare(Quelda.notifications.count, 0)

        autoUpdate.updateInfo = { "version": "99.1.0", "versionString": "99.1", "changeLog": "More.",
                                  "link": "https://127.0.0.1/download/quelda-99.1" }
        verify(!notice.active)
        compare(Quelda.notifications.count, 0)
        autoUpdate.updateInfo = {}
    }

    Component {
        id: clickCounter

        MouseArea {
            property int clicks: 0

            anchors.fill: parent
            onClicked: clicks += 1
        }
    }

    // A modal dialog over the whole window, as the program's dialogs are popups.
    Component {
        id: modalDialog

        Popup {
            property int presses: 0

            parent: Overlay.overlay
            width: testCase.width
            height: testCase.height
            modal: true
            closePolicy: Popup.NoAutoClose

            contentItem: MouseArea {
                onPressed: presses += 1
            }
        }
    }

    Component {
        id: spyComponent

        SignalSpy { }
    }
}
