import QtQuick
import QtQuick.Controls
import Quelda.App

// The left column's share of the two-column report's width, set by dragging the handle
// between two panes or by typing a percentage. Only the user's changes are written: the
// panes' own layout (opening, resizing) changes the share shown and nothing more.
Column {
    id: root

    property queldaObjectConfigField fieldInfo
    property AbstractReportGenerator report: null

    readonly property real minLeftColumnWidth: 0.2
    property real leftColumnWidth: root.report !== null && root.fieldInfo.name !== "" ? Number(root.report.getConfigurationValue(root.fieldInfo.name)) : 0.2

    spacing: 5
    enabled: root.report !== null

    onLeftColumnWidthChanged: {
        if (root.report && root.fieldInfo.name !== "" && (splitView.resizing || percentField.activeFocus))
            root.report.setConfigurationValue(root.fieldInfo.name, root.leftColumnWidth)
    }

    QelLabel {
        width: root.width
        text: root.fieldInfo.label
        font.bold: true
        wrapMode: Text.WordWrap
        elide: Text.ElideRight
        maximumLineCount: 2
    }

    SplitView {
        id: splitView

        objectName: "splitView"
        width: root.width
        height: 100
        orientation: Qt.Horizontal

        Rectangle {
            id: leftPane

            objectName: "leftPane"
            SplitView.minimumWidth: splitView.width * root.minLeftColumnWidth
            SplitView.maximumWidth: splitView.width * (1 - root.minLeftColumnWidth)
            SplitView.preferredWidth: splitView.width * root.leftColumnWidth
            color: Runtime.colors.primary.c10.background
            border.width: 1
            border.color: Runtime.colors.primary.borderColor

            onWidthChanged: {
                // Less than a pixel apart is the same share: typed values stay as typed.
                if (splitView.width > 0 && leftPane.width > 0
                        && Math.abs(leftPane.width - root.leftColumnWidth * splitView.width) >= 1)
                    root.leftColumnWidth = leftPane.width / splitView.width
            }

            QelTextField {
                id: percentField

                objectName: "percentField"
                anchors.centerIn: parent
                width: Runtime.idealFontMetrics.averageCharacterWidth * 4 + leftPadding + rightPadding
                horizontalAlignment: Text.AlignHCenter
                text: Math.round(root.leftColumnWidth * 100) + "%"
                validator: RegularExpressionValidator {
                    regularExpression: /^([2-7][0-9]|80)%?$/
                }
                onTextEdited: {
                    const share = parseInt(percentField.text) / 100
                    if (share >= root.minLeftColumnWidth && share <= 1 - root.minLeftColumnWidth)
                        root.leftColumnWidth = share
                }
            }
        }

        Rectangle {
            objectName: "rightPane"
            color: Runtime.colors.primary.c10.background
            border.width: 1
            border.color: Runtime.colors.primary.borderColor

            QelLabel {
                objectName: "rightPercent"
                anchors.centerIn: parent
                text: Math.round((1 - root.leftColumnWidth) * 100) + "%"
            }
        }
    }
}
