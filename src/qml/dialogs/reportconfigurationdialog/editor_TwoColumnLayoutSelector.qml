import QtQuick
import Quelda.App

// The page layout of the two-column report: three pictures with a radio button each. The
// generator's layout alone decides which button is checked.
// Delegates and content components read this file's ids; the 6.4 linter follows no ids
// into them.
// qmllint disable unqualified
Row {
    id: root

    property queldaObjectConfigField fieldInfo
    property AbstractReportGenerator report: null

    spacing: 10

    Repeater {
        model: [
            { title: "Video/Audio", picture: "twocolumn-av-layout.png", value: TwoColumnReport.VideoAudioLayout },
            { title: "All Left", picture: "twocolumn-left-layout.png", value: TwoColumnReport.EverythingLeft },
            { title: "All Right", picture: "twocolumn-right-layout.png", value: TwoColumnReport.EverythingRight }
        ]

        delegate: Column {
            id: option

            required property var modelData

            function choose(): void {
                if (root.report)
                    root.report.layout = option.modelData.value
            }

            Rectangle {
                objectName: "picture_" + option.modelData.value
                width: root.width * 0.33 - 20
                height: width * 1.41354292623942
                color: Runtime.colors.transparent
                border.width: 1
                border.color: Runtime.colors.primary.borderColor

                Image {
                    anchors.fill: parent
                    anchors.margins: 2
                    source: Runtime.themedIcon("qrc:/icons/reports/" + option.modelData.picture)
                    fillMode: Image.PreserveAspectFit
                    smooth: true
                    mipmap: true
                }

                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: option.choose()
                }
            }

            QelRadioButton {
                objectName: "layout_" + option.modelData.value
                anchors.horizontalCenter: parent.horizontalCenter
                text: option.modelData.title
                autoExclusive: false
                checked: root.report !== null && root.report.layout === option.modelData.value
                onToggled: {
                    option.choose()
                    // The click turned the button on or off; the layout decides again.
                    checked = Qt.binding(() => root.report !== null && root.report.layout === option.modelData.value)
                }
            }
        }
    }
}
