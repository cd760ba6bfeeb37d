import QtQuick
import Quelda.App

// A whole-number option of a report, held to the range its class information names.
Column {
    id: root

    property queldaObjectConfigField fieldInfo
    property AbstractReportGenerator report: null

    spacing: 6

    QelLabel {
        width: root.width
        text: root.fieldInfo.label
        wrapMode: Text.WordWrap
        elide: Text.ElideRight
        maximumLineCount: 2
        font.pointSize: Runtime.idealFontMetrics.font.pointSize
    }

    QelLabel {
        objectName: "note"
        width: root.width
        text: root.fieldInfo.note
        visible: text !== ""
        wrapMode: Text.WordWrap
        font.italic: true
        font.pointSize: Runtime.minimumFontMetrics.font.pointSize
    }

    QelSpinBox {
        id: spinBox

        objectName: "spinBox"
        from: parseInt(root.fieldInfo.min) || 0
        to: parseInt(root.fieldInfo.max) || 0
        stepSize: 1
        editable: true
        value: root.report !== null && root.fieldInfo.name !== "" ? root.report.getConfigurationValue(root.fieldInfo.name) : 0
        onValueModified: {
            if (root.report)
                root.report.setConfigurationValue(root.fieldInfo.name, spinBox.value)
        }
    }
}
