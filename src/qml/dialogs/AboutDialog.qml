pragma Singleton

import QtQuick
import QtQuick.Controls
import Quelda.App

// The program's name, version and web site.
DialogLauncher {
    id: root

    function launch(): var {
        return root.doLaunch()
    }

    name: "AboutDialog"
    singleInstanceOnly: true

    dialogComponent: Component {
        QelDialog {
            width: 500
            height: 320
            title: "About"

            content: Item {
                implicitHeight: aboutColumn.implicitHeight + 40

                Column {
                    id: aboutColumn

                    anchors.centerIn: parent
                    width: parent.width - 40
                    spacing: 10

                    Image {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 200
                        height: 64
                        source: "qrc:/images/quelda_logo_for_report_header.png"
                        fillMode: Image.PreserveAspectFit
                        smooth: true
                        mipmap: true
                    }

                    Label {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        font.bold: true
                        font.pointSize: Runtime.idealFontMetrics.font.pointSize + 4
                        text: Qt.application.name
                    }

                    Label {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: "Version " + Quelda.app.versionAsString
                              + (Quelda.app.versionType === "" ? "" : " " + Quelda.app.versionType)
                    }

                    Label {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        visible: Quelda.app.websiteUrl !== ""
                        text: "<a href=\"" + Quelda.app.websiteUrl + "\">" + Quelda.app.websiteUrl + "</a>"
                        textFormat: Text.RichText
                        onLinkActivated: link => {
                            if (/^https?:\/\//i.test(link))
                                Qt.openUrlExternally(link)
                        }
                    }
                }
            }
        }
    }
}
