import QtQuick
import Quelda.App

// A boolean option of a report; every toggle is written at once.
QelCheckBox {
    id: root

    property queldaObjectConfigField fieldInfo
    property AbstractReportGenerator report: null

    text: root.fieldInfo.label
    checked: root.report !== null && root.fieldInfo.name !== "" && root.report.getConfigurationValue(root.fieldInfo.name) === true
    onToggled: {
        if (root.report)
            root.report.setConfigurationValue(root.fieldInfo.name, root.checked)
    }
}
