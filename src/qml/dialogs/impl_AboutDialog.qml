import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// The dialog that AboutDialog opens, made from this file on its first launch.
QelDialog {
    id: dialog

    title: "About Quelda"
    height: Math.min(978 * 0.8, 0.8 * (Quelda.window ? Quelda.window.height : 978))
    width: dialog.height * 1464 / 978

    // The content fills the dialog: its width is the dialog's.
    content: Item {
        id: aboutContent

        implicitHeight: aboutColumn.implicitHeight + 40

        Image {
            anchors.fill: parent
            source: "qrc:/images/aboutbox.png"
            fillMode: Image.PreserveAspectCrop
            smooth: true
            mipmap: true
        }

        QelLabel {
            id: versionLabel

            readonly property string fullText: Quelda.app.versionAsString + " for " + Platform.typeString + "-" + Platform.osVersionString

            objectName: "versionLabel"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 30
            width: Math.min(Runtime.idealFontMetrics.advanceWidth(versionLabel.fullText) + 1, aboutContent.width / 2)
            elide: Text.ElideLeft
            horizontalAlignment: Text.AlignRight
            text: versionLabel.fullText
        }

        QelText {
            objectName: "buildTimestamp"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 30
            font.pixelSize: 12
            horizontalAlignment: Text.AlignLeft
            text: "Build Timestamp:\n" + Quelda.app.buildTimestamp
        }

        ColumnLayout {
            id: aboutColumn

            anchors.centerIn: parent
            spacing: 10

            Image {
                id: logo

                objectName: "logo"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 0.3 * aboutContent.width
                Layout.preferredHeight: logo.sourceSize.width > 0 ? logo.sourceSize.height * Layout.preferredWidth / logo.sourceSize.width : 0
                fillMode: Image.PreserveAspectFit
                smooth: true
                mipmap: true
                source: Runtime.colors.scheme === ColorScheme.Dark ? "qrc:/images/quelda_logo_for_report_header_darkmode.png"
                                                                   : "qrc:/images/quelda_logo_for_report_header.png"
            }

            Item {
                Layout.preferredHeight: 14
            }

            Row {
                Layout.alignment: Qt.AlignHCenter
                spacing: 10

                Link {
                    visible: AboutDialog.websiteUrl !== ""
                    text: "Terms Of Use"
                    font.pointSize: Runtime.minimumFontMetrics.font.pointSize
                    onClicked: Quelda.openWebAddress(AboutDialog.websitePage("/terms-of-use/"))
                }

                QelText {
                    visible: AboutDialog.websiteUrl !== ""
                    text: "•"
                    font.pointSize: Runtime.minimumFontMetrics.font.pointSize
                }

                Link {
                    visible: AboutDialog.websiteUrl !== ""
                    text: "Privacy Policy"
                    font.pointSize: Runtime.minimumFontMetrics.font.pointSize
                    onClicked: Quelda.openWebAddress(AboutDialog.websitePage("/privacy-policy/"))
                }

                QelText {
                    visible: AboutDialog.websiteUrl !== ""
                    text: "•"
                    font.pointSize: Runtime.minimumFontMetrics.font.pointSize
                }

                Link {
                    text: "License"
                    font.pointSize: Runtime.minimumFontMetrics.font.pointSize
                    onClicked: ViewLicenseDialog.launch() // qmllint disable
                }
            }

            Item {
                Layout.preferredHeight: 14
            }

            QelLabel {
                Layout.alignment: Qt.AlignHCenter
                text: "The app uses:"
            }

            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 0.5 * aboutContent.width
                Layout.preferredHeight: (Runtime.minimumFontMetrics.lineSpacing + 7) * (creditsModel.count + 1) + 3 + 3
                color: "transparent"

                ListView {
                    id: creditsList

                    objectName: "creditsList"
                    anchors.fill: parent
                    anchors.margins: 3
                    spacing: 7
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    model: creditsModel
                    ScrollBar.vertical: QelScrollBar {
                        flickable: creditsList
                    }

                    delegate: QelLabel {
                        id: creditRow

                        required property string credits
                        required property string url

                        width: ListView.view ? ListView.view.width : 0
                        wrapMode: Text.WordWrap
                        horizontalAlignment: Text.AlignHCenter
                        textFormat: Text.RichText
                        font.pointSize: Runtime.minimumFontMetrics.font.pointSize
                        text: creditRow.credits
                        color: creditMouseArea.containsMouse ? Runtime.colors.hoveredLinkColor : Runtime.colors.primary.editor.text

                        MouseArea {
                            id: creditMouseArea

                            anchors.fill: parent
                            hoverEnabled: true
                            cursorShape: creditRow.url !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
                            onClicked: {
                                if (creditRow.url !== "")
                                    Quelda.openWebAddress(creditRow.url)
                            }
                        }
                    }
                }

                ListModel {
                    id: creditsModel

                    ListElement {
                        credits: "<strong>lipimap</strong> library for static transliteration of Indian languages."
                        url: ""
                    }
                    ListElement {
                        credits: "<strong>Alar</strong> and <strong>Olam</strong> Dictpress dictionaries for phonetic transliteration of Kannada and Malayalam."
                        url: "https://dict.press"
                    }
                    ListElement {
                        credits: "<strong>Sanscript</strong> for transliteration across Indian scripts and romanization schemes."
                        url: "https://github.com/indic-transliteration/sanscript.js"
                    }
                    ListElement {
                        credits: "<strong>Hunspell</strong> for powering spell check."
                        url: "https://hunspell.github.io"
                    }
                    ListElement {
                        credits: "<strong>QuaZip</strong> for (un)compressing Quelda documents."
                        url: "https://github.com/stachenov/quazip"
                    }
                    ListElement {
                        credits: "<strong>SimpleCrypt</strong> for encrypting Quelda documents."
                        url: "https://wiki.qt.io/Simple_encryption_with_SimpleCrypt"
                    }
                    ListElement {
                        credits: "<strong>libxlsxwriter</strong> for exporting reports to Excel format."
                        url: "https://libxlsxwriter.github.io"
                    }
                    ListElement {
                        credits: "<strong>Curved-Arrows</strong> library for evaluating curved arrow connectors."
                        url: "https://github.com/dragonman225/curved-arrows"
                    }
                    ListElement {
                        credits: "<strong>QuillJS</strong> for powering rich text editor in Notebook."
                        url: "https://quilljs.com"
                    }

                    Component.onCompleted: {
                        creditsModel.append({
                            "credits": "<strong>Qt</strong> " + Platform.qtVersionString + " as UI framework for the entire app.",
                            "url": "https://www.qt.io"
                        })
                        if (Platform.isWindowsDesktop || Platform.isLinuxDesktop) {
                            creditsModel.append({
                                "credits": "<strong>" + Platform.openSslVersionString + "</strong> for use with https protocol.",
                                "url": "https://www.openssl.org/news/openssl-1.1.1-notes.html"
                            })
                        }
                    }
                }
            }

            Item {
                Layout.preferredHeight: 14
            }

            Row {
                Layout.alignment: Qt.AlignHCenter
                visible: AboutDialog.websiteUrl !== ""

                Image {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 24
                    height: 24
                    source: Runtime.themedIcon("qrc:/icons/action/share.png")
                    smooth: true
                    mipmap: true
                }

                QelLabel {
                    anchors.verticalCenter: parent.verticalCenter
                    leftPadding: 10
                    rightPadding: 3
                    text: "Share Quelda: "
                }

                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: -8

                    Repeater {
                        model: [
                            { "icon": "qrc:/icons/action/share_on_facebook.png", "tip": "Post about Quelda on your Facebook page.", "query": "?share_on_facebook" },
                            { "icon": "qrc:/icons/action/share_on_linkedin.png", "tip": "Post about Quelda on your LinkedIn page.", "query": "?share_on_linkedin" },
                            { "icon": "qrc:/icons/action/share_on_twitter.png", "tip": "Tweet about Quelda from your handle.", "query": "?share_on_twitter" },
                            { "icon": "qrc:/icons/action/share_on_email.png", "tip": "Send an email about Quelda.", "query": "" }
                        ]

                        delegate: QelToolButton {
                            id: shareButton

                            required property var modelData

                            objectName: "share" + shareButton.modelData.query
                            suggestedWidth: 50
                            suggestedHeight: 50
                            flat: true
                            display: AbstractButton.IconOnly
                            icon.source: shareButton.modelData.icon
                            toolTipText: shareButton.modelData.tip
                            onClicked: Quelda.openWebAddress(shareButton.modelData.query === "" ? AboutDialog.shareEmailAddress()
                                                                                                 : AboutDialog.websiteUrl + shareButton.modelData.query)
                        }
                    }
                }
            }

            Row {
                Layout.alignment: Qt.AlignHCenter
                spacing: 20

                QelButton {
                    visible: AboutDialog.websiteUrl !== ""
                    text: "Website"
                    onClicked: Quelda.openWebAddress(AboutDialog.websiteUrl)
                }

                QelButton {
                    visible: String(Runtime.userGuidesUrl) !== ""
                    text: "Learning Guides"
                    onClicked: Quelda.openWebAddress(Runtime.userGuidesUrl)
                }

                QelButton {
                    visible: CommunityInviteDialog.available
                    text: "Discord"
                    onClicked: CommunityInviteDialog.launch()
                }
            }
        }
    }
}
