pragma Singleton

import QtQuick
import Quelda.App

// The about box: version and platform, build time, logo, the legal pages and the licence,
// the libraries the program uses, ways to share it, and the web site, the user guides and the
// community. Addresses on the maker's web site show only while one is configured.
DialogLauncher {
    id: root

    readonly property string websiteUrl: Quelda.app.websiteUrl.replace(/\/+$/, "")

    function launch(): var {
        return root.doLaunch()
    }

    // A page of the web site; empty while no web site is configured.
    function websitePage(path: string): string {
        return root.websiteUrl === "" ? "" : root.websiteUrl + path
    }

    // The e-mail that recommends the program, its query items percent-encoded.
    function shareEmailAddress(): string {
        return "mailto:?Subject=" + encodeURIComponent("Take a look at Quelda")
                + "&Body=" + encodeURIComponent("I am using Quelda and I thought you should check it out as well. Visit " + root.websiteUrl)
    }

    name: "AboutDialog"
    singleInstanceOnly: true

    dialogSource: Qt.resolvedUrl("impl_AboutDialog.qml")
}
