import QtQuick
import Quelda.App

// A text option of a report: its name as the title, its label as the placeholder.
Column {
    id: root

    property queldaObjectConfigField fieldInfo
    property AbstractReportGenerator report: null

    spacing: 5

    QelLabel {
        objectName: "title"
        width: root.width
        wrapMode: Text.WordWrap
        font.pointSize: Runtime.idealFontMetrics.font.pointSize
        text: root.fieldInfo.name.replace(/(^|\s)(\S)/g, (match, space, letter) => space + letter.toUpperCase())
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

    QelTextField {
        id: textField

        objectName: "textField"
        width: root.width
        placeholderText: root.fieldInfo.label
        text: root.report !== null && root.fieldInfo.name !== "" ? "" + root.report.getConfigurationValue(root.fieldInfo.name) : ""
        onTextEdited: {
            if (root.report)
                root.report.setConfigurationValue(root.fieldInfo.name, textField.text)
        }
    }
}
