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
            anchors.fill: _noticeText
            anchors.margins: -30
            radius: 4
            color: Runtime.colors.primary.c700.background
        }

        QelLabel {
            id: _noticeText

            objectName: "noticeText"
            anchors.centerIn: parent
            width: parent.width * root.noticeWidthFactor
            color: Runtime.colors.primary.c700.text
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            font.pointSize: Runtime.idealFontMetrics.font.pointSize
            textFormat: Text.RichText
            text: root.active && root.attachment
                  ? "<b>" + root.attachment.title + "</b><br/><br/>" + root.attachmentNoticeSuffix
                  : ""
        }
    }
}
