import QtQuick
import QtQuick.Controls
import Quelda.App

// The dialog that CommunityInviteDialog opens, made from this file on its first launch.
QelDialog {
    id: dialog

    // Hands the address to the system, then closes unless the dialog cannot be closed.
    function openAndClose(address: url): void {
        Quelda.openWebAddress(address)
        if (dialog.titleBarCloseButtonVisible)
            Qt.callLater(dialog.close) // qmllint disable
    }

    title: "Join us on Discord"
    width: 640
    height: 550

    content: Item {
        id: inviteContent

        readonly property var dialog: (inviteContent.parent as QelDialogContentLoader)?.dialog ?? null

        SystemClipboard {
            id: clipboard
        }

        Column {
            anchors.centerIn: parent
            spacing: 20

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 450
                height: 74
                color: Runtime.colors.accent.c600.background

                Image {
                    anchors.centerIn: parent
                    height: 64
                    fillMode: Image.PreserveAspectFit
                    source: "qrc:/images/quelda_discord_button.png"
                    smooth: true
                    mipmap: true
                }
            }

            QelLabel {
                objectName: "inviteText"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 450
                wrapMode: Text.WordWrap
                textFormat: Text.RichText
                text: "Join the Quelda community on <b>Discord</b>. It is the best place to find <font color=\""
                      + Runtime.colors.defaultLinkColor + "\"><b>support</b></font>, to connect with the Quelda team and a growing network of Quelda users who <b>share feedback</b>, place <b>feature requests</b> and stay up to date with Quelda <b>updates</b>, <b>features</b>, <b>bug fixes</b> and more.<br/><br/>If you already have Discord installed, use the invite link below."
            }

            Row {
                objectName: "inviteLinkRow"
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 20
                visible: CommunityInviteDialog.available

                QelText {
                    objectName: "inviteLink"
                    anchors.verticalCenter: parent.verticalCenter
                    font.family: "Courier New"
                    font.pointSize: Runtime.idealFontMetrics.font.pointSize + 2
                    text: String(CommunityInviteDialog.inviteUrl)
                }

                QelToolButton {
                    objectName: "copyInviteLink"
                    anchors.verticalCenter: parent.verticalCenter
                    display: AbstractButton.IconOnly
                    icon.source: "qrc:/icons/content/content_copy.png"
                    toolTipText: "Copy the invite link"
                    onClicked: {
                        clipboard.text = String(CommunityInviteDialog.inviteUrl)
                        MessageBox.information("Copy Successful", "The invite link was copied to clipboard", () => { })
                    }
                }
            }

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 20

                QelButton {
                    objectName: "moreInfoButton"
                    text: "More Info"
                    visible: String(CommunityInviteDialog.infoUrl) !== ""
                    onClicked: inviteContent.dialog.openAndClose(CommunityInviteDialog.infoUrl)
                }

                QelButton {
                    objectName: "openInviteButton"
                    text: "Open Discord"
                    visible: CommunityInviteDialog.available
                    onClicked: inviteContent.dialog.openAndClose(CommunityInviteDialog.inviteUrl)
                }
            }
        }
    }
}
