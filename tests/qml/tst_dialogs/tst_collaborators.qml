import QtQuick
import QtTest
import Quelda.App
import QueldaTest
import QueldaDialogsTest

// The shield dialog: who may open the document, changed only by its primary collaborator and
// saved with every change.
DialogTestCase {
    id: testCase

    name: "Collaborators"

    readonly property string owner: "owner@example.org"

    function initTestCase() {
        testCase.Window.window.AppWindow.closeButtonVisible = true
        ActionHub.init(testCase)
        DialogsTest.addUser("friend@example.org", "Fiona", "Friend")
    }

    function init() {
        TestSupport.signIn(testCase.owner)
        Quelda.document.reset()
        // Only the dialog saves here.
        Quelda.document.autoSave = false
    }

    function cleanupTestCase() {
        Quelda.document.reset()
        TestSupport.signOut()
    }

    function launch(): var {
        return opened(CollaboratorsDialog.launch())
    }

    // The shield switched on by the user, with the address field ready.
    function launchProtected(): var {
        const dialog = launch()
        mouseClick(named(dialog, "shieldSwitch"))
        verify(Quelda.document.hasCollaborators)
        tryVerify(() => findChild(dialog.contentInstance, "email") !== null, 30000)
        return dialog
    }

    function rows(dialog: var): var {
        const list = named(dialog, "collaborators")
        const found = []
        for (let i = 0; i < list.count; ++i) {
            tryVerify(() => list.itemAtIndex(i) !== null, 30000)
            found.push(list.itemAtIndex(i))
        }
        return found
    }

    function addAddress(dialog: var, address: string): void {
        const field = named(dialog, "email")
        field.forceActiveFocus()
        typeText(address)
        keyClick(Qt.Key_Return)
    }

    function test_addressPattern_data() {
        return [
            { tag: "plain", address: "friend@example.org", acceptable: true },
            { tag: "dotted local part and subdomain", address: "first.last@mail.example.co", acceptable: true },
            { tag: "domain without a dot", address: "friend@localhost", acceptable: false },
            { tag: "one-letter final label", address: "friend@example.c", acceptable: false },
            { tag: "IPv4 in brackets", address: "friend@[1.2.3.4]", acceptable: true },
            { tag: "IPv4 without brackets", address: "friend@1.2.3.4", acceptable: false },
            { tag: "quoted local part with spaces", address: "\"Fiona Friend\"@example.org", acceptable: true },
            { tag: "two dots in a row", address: "a..b@example.org", acceptable: false },
            { tag: "no at sign", address: "friend.example.org", acceptable: false }
        ]
    }

    function test_addressPattern(data) {
        const dialog = launchProtected()
        const field = named(dialog, "email")
        field.text = data.address
        compare(field.acceptableInput, data.acceptable)
        compare(named(dialog, "add").enabled, data.acceptable)

        // Return adds only what is acceptable.
        field.forceActiveFocus()
        keyClick(Qt.Key_Return)
        compare(Quelda.document.collaborators.length, data.acceptable ? 2 : 1)
    }

    // A keystroke that no address can follow is not taken.
    function test_impossibleKeystrokeIsRefused() {
        const dialog = launchProtected()
        const field = named(dialog, "email")
        field.forceActiveFocus()
        typeText("fi<")
        compare(field.text, "fi")
    }

    function test_storedInLowerCaseWithoutRepeats() {
        const dialog = launchProtected()
        addAddress(dialog, "Guest@Example.ORG")
        compare(Array.from(Quelda.document.collaborators), [testCase.owner, "guest@example.org"])
        const field = named(dialog, "email")
        compare(field.text, "")
        verify(field.activeFocus)

        addAddress(dialog, "GUEST@example.org")
        compare(Array.from(Quelda.document.collaborators), [testCase.owner, "guest@example.org"])
        tryCompare(named(dialog, "collaborators"), "count", 1, 30000)
        compare(rows(dialog)[0].collaboratorEmail, "guest@example.org")
    }

    function test_explanationAndSwitch() {
        const dialog = launch()
        const explanation = named(dialog, "explanation")
        const prefix = "Allow opening of this screenplay only on Quelda installations logged in with <strong>"
                       + testCase.owner + "</strong>. "
        compare(explanation.text, prefix)
        verify(!named(dialog, "collaboratorsArea").enabled)

        // Switched on, the user is the primary collaborator and is not listed.
        mouseClick(named(dialog, "shieldSwitch"))
        compare(Array.from(Quelda.document.collaborators), [testCase.owner])
        compare(explanation.text, prefix + "You can optionally add emails of one or more collaborators to the list below.")
        verify(named(dialog, "collaboratorsArea").enabled)
        compare(named(dialog, "collaborators").count, 0)

        // Off and on again starts over with the user alone.
        addAddress(dialog, "guest@example.org")
        mouseClick(named(dialog, "shieldSwitch"))
        compare(Array.from(Quelda.document.collaborators), [])
        mouseClick(named(dialog, "shieldSwitch"))
        compare(Array.from(Quelda.document.collaborators), [testCase.owner])
    }

    function test_oneSavePerChange_data() {
        return [
            { tag: "saved document", saved: true },
            { tag: "never saved", saved: false }
        ]
    }

    function test_oneSavePerChange(data) {
        if (data.saved) {
            const path = DialogsTest.freshFolder("shield") + "/shield.quelda"
            Quelda.document.saveAs(path)
            compare(Quelda.document.fileName, path)
            tryCompare(Quelda.document, "busy", false, 30000)
            tryCompare(Quelda.document, "modified", false, 30000)
        }
        const saves = createTemporaryObject(spyComponent, testCase, { target: Quelda.document, signalName: "aboutToSave" })
        const dialog = launch()
        const changes = [
            () => mouseClick(named(dialog, "shieldSwitch")),
            () => addAddress(dialog, "guest@example.org"),
            () => mouseClick(findChild(rows(dialog)[0], "remove")),
            () => mouseClick(named(dialog, "shieldSwitch"))
        ]
        for (let i = 0; i < changes.length; ++i) {
            changes[i]()
            if (data.saved)
                tryCompare(saves, "count", i + 1, 30000)
        }
        compare(Array.from(Quelda.document.collaborators), [])

        // Not at once but on the next turn, whoever changes the list.
        mouseClick(named(dialog, "shieldSwitch"))
        tryCompare(saves, "count", data.saved ? changes.length + 1 : 0, 30000)
        Quelda.document.addCollaborator("guest@example.org")
        compare(saves.count, data.saved ? changes.length + 1 : 0)
        tryCompare(saves, "count", data.saved ? changes.length + 2 : 0, 30000)
        // What was never saved stays to be saved.
        compare(Quelda.document.modified, !data.saved)
    }

    function test_readOnlyForOthers() {
        Quelda.document.collaborators = [testCase.owner, "friend@example.org"]
        TestSupport.signIn("friend@example.org")
        verify(!Quelda.document.canModifyCollaborators)
        const dialog = launch()
        compare(named(dialog, "explanation").text,
                "This screenplay has been marked for collaboration by <strong>" + testCase.owner
                + "</strong> with the emails listed below.")
        verify(!named(dialog, "shieldSwitch").enabled)
        const list = named(dialog, "collaborators")
        compare(list.headerItem, null)
        tryCompare(list, "count", 1, 30000)
        verify(!findChild(rows(dialog)[0], "remove").enabled)
    }

    function test_namesFromTheService() {
        Quelda.document.collaborators = [testCase.owner, "friend@example.org", "guest@example.org"]
        const dialog = launch()
        tryCompare(named(dialog, "collaborators"), "count", 2, 30000)
        const byEmail = {}
        for (const row of rows(dialog))
            byEmail[row.collaboratorEmail] = row
        tryCompare(byEmail["friend@example.org"], "collaborator", "Fiona Friend <friend@example.org>", 30000)
        verify(DialogsTest.userChecks() > 0)
        // Unknown to the service: the address alone, in italics.
        compare(byEmail["guest@example.org"].collaborator, "guest@example.org")
        verify(byEmail["guest@example.org"].children[0].children[0].font.italic)
        verify(!byEmail["friend@example.org"].children[0].children[0].font.italic)
    }

    function test_nobodySignedIn() {
        TestSupport.signOut()
        const dialog = launch()
        verify(!named(dialog, "shieldSwitch").enabled)
        verify(named(dialog, "explanation").text.indexOf("<strong>Settings > Application > Options</strong>") >= 0)
        compare(named(dialog, "collaborators").headerItem, null)
    }

    Component {
        id: spyComponent

        SignalSpy { }
    }
}
