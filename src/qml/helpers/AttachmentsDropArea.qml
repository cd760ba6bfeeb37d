import QtQuick
import Quelda.App

// Collects files dragged onto it into its target attachment list, with a notice naming the
// dragged files while they hover. A read-only document takes no drops.
BasicAttachmentsDropArea {
    id: root

    property real noticeWidthFactor: 0.5
    property string attachmentNoticeSuffix: "Add as attachment by dropping it here."

    enabled: !Quelda.document.readOnly

    Rectangle {
        objectName: "notice"
        anchors.fill: parent
        visible: root.active
        color: Color.translucent(Runtime.colors.primary.c500.background, 0.5)

        Rectangle {
            anchors.fill: _notice
            anchors.margins: -30
            radius: 4
            color: Runtime.colors.primary.c700.background
        }

        Column {
            id: _notice

            anchors.centerIn: parent
            width: parent.width * root.noticeWidthFactor
            // A blank line between the name and the notice.
            spacing: Runtime.idealFontMetrics.lineSpacing

            // The file name as it is spelt: names may hold what reads as markup.
            QelLabel {
                id: _fileName

                objectName: "noticeFileName"
                width: _notice.width
                color: Runtime.colors.primary.c700.text
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                font.pointSize: Runtime.idealFontMetrics.font.pointSize
                font.bold: true
                textFormat: Text.PlainText
                text: root.active && root.attachment ? root.attachment.title : ""
            }

            QelLabel {
                objectName: "noticeText"
                width: _notice.width
                color: Runtime.colors.primary.c700.text
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                font.pointSize: Runtime.idealFontMetrics.font.pointSize
                text: root.attachmentNoticeSuffix
            }
        }
    }
}
