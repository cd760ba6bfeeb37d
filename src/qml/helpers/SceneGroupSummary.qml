import QtQuick
import Quelda.App

// The summary of a selection of scenes: how many, how long and how many pages, with "...."
// while the lengths are being worked out. A strip in the accent colour that its user places
// beside what it describes, so that it covers nothing and takes no clicks meant for others.
Rectangle {
    id: root

    property SceneGroup group: null
    readonly property string waiting: "...."

    objectName: "selectionSummary"
    implicitHeight: _summaryText.height
    color: Runtime.colors.accent.c500.background

    Text {
        id: _summaryText

        objectName: "selectionSummaryText"
        width: root.width
        padding: 10
        wrapMode: Text.WordWrap
        textFormat: Text.RichText
        font: Runtime.idealFontMetrics.font
        color: Runtime.colors.accent.c500.text
        text: !root.group ? "" : "<p>Scene Selection:</p>" + SMath.formatAsBulletPoints([
            root.group.sceneCount + " scene(s)",
            "<b>Duration</b> " + (root.group.evaluatingLengths ? root.waiting : TMath.timeLengthString(root.group.timeLength)), // qmllint disable
            "<b>Page Count</b> " + (root.group.evaluatingLengths ? root.waiting
                                                                 : root.group.pageCount + " or " + root.group.pageLength1_8 + " page(s)")
        ])
    }
}
