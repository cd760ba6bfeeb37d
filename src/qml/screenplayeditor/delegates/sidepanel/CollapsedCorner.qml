import QtQuick
import Quelda.App

// What a collapsed scene side panel shows above its arrow: one small icon telling whether the
// scene has comments, a featured photo or index card field values, in that order of weight.
Item {
    id: root

    required property Scene scene

    readonly property Attachments __attachments: root.scene ? root.scene.attachments : null
    readonly property Attachment __featured: root.__attachments ? root.__attachments.featuredAttachment : null

    Image {
        objectName: "collapsedIndicator"
        x: (root.width - width) / 2 + 1.5
        y: 2
        width: Runtime.iconImageSize / 2
        height: width
        smooth: true
        mipmap: true
        opacity: 0.75
        source: {
            if (!root.scene)
                return ""
            if (root.scene.comments !== "")
                return Runtime.themedIcon("qrc:/icons/content/note.png")
            if (root.__featured && root.__featured.type === Attachment.Photo)
                return Runtime.themedIcon("qrc:/icons/filetype/photo.png")
            if (root.scene.indexCardFieldValues.length > 0)
                return Runtime.themedIcon("qrc:/icons/content/form.png")
            return ""
        }
    }
}
