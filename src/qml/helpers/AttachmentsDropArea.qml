import QtQuick
import Quelda.App
import Quelda.App as App

// Takes files dragged in from outside as attachments of target, with a notice over the area
// while a drag hovers. Nothing drops into a read-only document.
BasicAttachmentsDropArea {
    id: root

    property real noticeWidthFactor: 0.5
    property string attachmentNoticeSuffix: "Add as attachment by dropping it here."

    enabled: !Quelda.document.readOnly

    Rectangle {
        anchors.fill: parent
        visible: root.active
        color: App.Color.translucent(Runtime.colors.primary.c500.background, 0.5)

        Rectangle {
            anchors.fill: notice
            anchors.margins: -30
            radius: 4
            color: Runtime.colors.primary.c700.background
        }

        QelLabel {
            id: notice

            anchors.centerIn: parent
            width: parent.width * root.noticeWidthFactor
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            color: Runtime.colors.primary.c700.text
            textFormat: Text.RichText
            text: root.active && root.attachment ? "<b>" + root.attachment.title.replace(/&/g, "&amp;").replace(/</g, "&lt;") + "</b><br/><br/>" + root.attachmentNoticeSuffix : ""
        }
    }
}
