import QtQuick
import QtQuick.Controls
import QtTest
import Quelda.App
import QueldaTest

// The dialogs of the start-up and of the help menu: the splash, the data migration notice,
// the about box and the community invitation.
TestCase {
    id: testCase

    readonly property string markerPath: File.info(Platform.settingsPath).absolutePath + "/migration_acknowledgement_pending"

    function setWindowSize(width: real, height: real): void {
        const window = testCase.Window.window
        testCase.width = width
        testCase.height = height
        window.width = width
        window.height = height
        tryCompare(window, "width", width, 30000)
        tryCompare(window, "height", height, 30000)
    }

    function closeAll(): void {
        for (const launcher of [SplashScreen, LegacyDataMigrationDialog, AboutDialog, CommunityInviteDialog, MessageBox])
            launcher.closeSingleInstance !== undefined && launcher.closeSingleInstance()
        Runtime.closeAllDialogs()
        tryCompare(Runtime.dialogs, "objectCount", 0, 30000)
    }

    name: "StartupDialogs"
    when: windowShown
    visible: true
    width: 1366
    height: 768

    function initTestCase() {
        // The test's window stands in for the program's main window.
        testCase.Window.window.AppWindow.closeButtonVisible = true
        for (const launcher of [SplashScreen, LegacyDataMigrationDialog, AboutDialog, CommunityInviteDialog, MessageBox])
            launcher.parent = testCase
    }

    function cleanup() {
        testCase.closeAll()
        TestSupport.clearOpenedAddresses()
        setWindowSize(1366, 768)
    }

    // The splash keeps the picture's proportions and grows with the window up to its own size.
    function test_splashSize_data() {
        return [
            { tag: "1000 wide", windowWidth: 1000, width: 700, height: 297.87, pixelSize: 10, margin: 14.89 },
            { tag: "1920 wide", windowWidth: 1920, width: 1344, height: 571.91, pixelSize: 20, margin: 28.6 },
            { tag: "2700 wide", windowWidth: 2700, width: 1880, height: 800, pixelSize: 28, margin: 40 }
        ]
    }

    function test_splashSize(data) {
        setWindowSize(data.windowWidth, 900)
        const splash = SplashScreen.launch()
        verify(splash)
        tryCompare(splash, "opened", true, 30000)
        fuzzyCompare(splash.width, data.width, 0.01)
        fuzzyCompare(splash.height, data.height, 0.01)
        const version = findChild(splash.contentItem, "versionText")
        compare(version.font.pixelSize, data.pixelSize)
        fuzzyCompare(version.anchors.topMargin, data.margin, 0.01)
        fuzzyCompare(version.anchors.rightMargin, data.margin, 0.01)
        compare(version.text, Quelda.app.applicationVersion)
        // Not a box of the dialog list: nothing waits on it to close the window.
        compare(Runtime.dialogs.objectCount, 0)
        splash.close()
    }

    function test_splashClosesOnceOnAClick() {
        const splash = SplashScreen.launch()
        closedSpy.target = splash
        closedSpy.clear()
        tryCompare(splash, "opened", true, 30000)
        compare(SplashScreen.launch(), splash)
        // The close-all request is not for the splash.
        Runtime.closeAllDialogs()
        wait(100)
        verify(splash.visible)
        mouseClick(splash.contentItem)
        closedSpy.wait(30000)
        compare(closedSpy.count, 1)
        // Closed means gone: the next launch makes a new splash.
        tryVerify(() => SplashScreen.launch() !== splash, 30000)
        SplashScreen.closeSingleInstance()
    }

    function test_splashClosesByItself() {
        const splash = SplashScreen.launch()
        closedSpy.target = splash
        closedSpy.clear()
        tryCompare(splash, "opened", true, 30000)
        closedSpy.wait(60000)
        compare(closedSpy.count, 1)
    }

    function test_noticeWaitsForItsOK() {
        verify(File.write(testCase.markerPath, ""))
        verify(Quelda.app.hasLegacyDataMovedRecently())
        const notice = LegacyDataMigrationDialog.launch()
        tryCompare(notice, "opened", true, 30000)
        compare(notice.title, "Quelda Settings Migration")
        compare(notice.width, Math.min(560, 0.85 * testCase.Window.window.width))
        compare(notice.height, Math.min(400, 0.85 * testCase.Window.window.height))
        acceptedSpy.target = notice
        acceptedSpy.clear()

        keyClick(Qt.Key_Escape)
        Runtime.closeAllDialogs()
        wait(200)
        verify(notice.visible)
        compare(acceptedSpy.count, 0)
        verify(Quelda.app.hasLegacyDataMovedRecently())

        const show = findChild(notice.bottomBarInstance, "showNewLocationButton")
        compare(show.text, "Show New Location")
        mouseClick(show)
        verify(notice.visible)

        mouseClick(findChild(notice.bottomBarInstance, "okButton"))
        acceptedSpy.wait(30000)
        verify(!Quelda.app.hasLegacyDataMovedRecently())
        tryCompare(Runtime.dialogs, "objectCount", 0, 30000)
    }

    function test_aboutSize_data() {
        return [
            { tag: "tall window", windowHeight: 1000, width: 1171.2, height: 782.4 },
            { tag: "978 high", windowHeight: 978, width: 1171.2, height: 782.4 },
            { tag: "600 high", windowHeight: 600, width: 718.53, height: 480 }
        ]
    }

    function test_aboutSize(data) {
        setWindowSize(1400, data.windowHeight)
        const about = AboutDialog.launch()
        tryCompare(about, "opened", true, 30000)
        compare(about.title, "About Quelda")
        fuzzyCompare(about.width, data.width, 0.01)
        fuzzyCompare(about.height, data.height, 0.01)
    }

    function test_aboutCredits() {
        const about = AboutDialog.launch()
        tryCompare(about, "opened", true, 30000)
        const credits = findChild(about.contentInstance, "creditsList")
        compare(credits.count, 11)
        const texts = []
        for (let i = 0; i < credits.model.count; ++i)
            texts.push(credits.model.get(i).credits)
        verify(texts[0].indexOf("<strong>lipimap</strong>") === 0, texts[0])
        verify(texts.some(text => text.indexOf("Hunspell") >= 0))
        verify(texts.some(text => text.indexOf("libxlsxwriter") >= 0))
        verify(!texts.some(text => text.indexOf("Sonnet") >= 0 || text.indexOf("OpenXLSX") >= 0))
        compare(texts[9], "<strong>Qt</strong> " + Platform.qtVersionString + " as UI framework for the entire app.")
        compare(texts[10], "<strong>" + Platform.openSslVersionString + "</strong> for use with https protocol.")
        compare(credits.parent.height, (Runtime.minimumFontMetrics.lineSpacing + 7) * 12 + 6)
        compare(findChild(about.contentInstance, "buildTimestamp").text, "Build Timestamp:\n" + Quelda.app.buildTimestamp)
        verify(findChild(about.contentInstance, "versionLabel").text.indexOf(Quelda.app.versionAsString + " for ") === 0)
    }

    function test_aboutLogoFollowsTheScheme() {
        const about = AboutDialog.launch()
        tryCompare(about, "opened", true, 30000)
        const logo = findChild(about.contentInstance, "logo")
        Runtime.applicationSettings.colorMode = "Dark"
        tryCompare(Runtime.colors, "scheme", ColorScheme.Dark, 30000)
        compare("" + logo.source, "qrc:/images/quelda_logo_for_report_header_darkmode.png")
        Runtime.applicationSettings.colorMode = "Light"
        tryCompare(Runtime.colors, "scheme", ColorScheme.Light, 30000)
        compare("" + logo.source, "qrc:/images/quelda_logo_for_report_header.png")
        Runtime.applicationSettings.colorMode = "System"
    }

    // Without a configured web site the share row and the site's buttons are hidden; the
    // e-mail recommendation is a well-formed address whatever the site's text.
    function test_aboutShareAddress() {
        compare(AboutDialog.websiteUrl, "")
        const about = AboutDialog.launch()
        tryCompare(about, "opened", true, 30000)
        compare(findChild(about.contentInstance, "share?share_on_facebook").visible, false)
        const address = AboutDialog.shareEmailAddress()
        verify(address.indexOf("mailto:?Subject=Take%20a%20look%20at%20Quelda&Body=") === 0, address)
        verify(address.indexOf(" ") < 0, address)
    }

    function test_inviteDialogTexts() {
        const invite = CommunityInviteDialog.launch()
        tryCompare(invite, "opened", true, 30000)
        compare(CommunityInviteDialog.launch(), invite)
        compare(invite.title, "Join us on Discord")
        compare(invite.width, 640)
        compare(invite.height, 550)
        const text = findChild(invite.contentInstance, "inviteText").text
        verify(text.indexOf("stay up to date with Quelda") >= 0, text)
        verify(text.indexOf("upto") < 0, text)
        // Nothing is configured here: nothing to open.
        compare(CommunityInviteDialog.available, false)
        compare(findChild(invite.contentInstance, "inviteLinkRow").visible, false)
        compare(findChild(invite.contentInstance, "openInviteButton").visible, false)
        compare(findChild(invite.contentInstance, "moreInfoButton").visible, false)
    }

    SignalSpy {
        id: closedSpy

        signalName: "closed"
    }

    SignalSpy {
        id: acceptedSpy

        signalName: "accepted"
    }
}
