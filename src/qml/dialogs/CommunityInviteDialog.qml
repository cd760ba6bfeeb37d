pragma Singleton

import QtQuick
import Quelda.App

// Invites the user to the users' community chat: shows the invitation link, copies it, opens
// it, or opens the forum page of the web site. Both addresses are settings, empty by default;
// without an invitation link nothing offers the dialog.
DialogLauncher {
    id: root

    readonly property url inviteUrl: Quelda.app.communityInviteUrl
    readonly property url infoUrl: Quelda.app.websiteUrl === "" ? "" : Quelda.app.websiteUrl.replace(/\/+$/, "") + "/index.php/forum/"
    readonly property bool available: String(root.inviteUrl) !== ""

    function launch(): var {
        return root.doLaunch()
    }

    name: "JoinDiscordCommunity"
    singleInstanceOnly: true

    dialogSource: Qt.resolvedUrl("impl_CommunityInviteDialog.qml")
}
