import QtQuick
import Quelda.App

// One of the choices of a report option. Opening on a value that no choice has stores the
// first choice, so the generator always holds a value the form can show.
Column {
    id: root

    property queldaObjectConfigField fieldInfo
    property AbstractReportGenerator report: null

    spacing: 5

    onFieldInfoChanged: {
        const choices = root.fieldInfo.choices
        let index = choices.length > 0 ? 0 : -1
        if (root.report) {
            const value = root.report.getConfigurationValue(root.fieldInfo.name)
            const found = choices.findIndex(choice => choice.value === value)
            if (found >= 0)
                index = found
        }
        // A new model resets the current choice on its own: that passing choice is not one.
        comboBox.settingUp = true
        comboBox.model = choices
        comboBox.currentIndex = index
        comboBox.settingUp = false
        comboBox.writeChoice()
    }

    QelLabel {
        width: root.width
        wrapMode: Text.WordWrap
        text: root.fieldInfo.label + ": "
    }

    QelComboBox {
        id: comboBox

        property bool settingUp: false

        function writeChoice(): void {
            const choices = root.fieldInfo.choices
            if (!comboBox.settingUp && root.report && comboBox.currentIndex >= 0 && comboBox.currentIndex < choices.length)
                root.report.setConfigurationValue(root.fieldInfo.name, choices[comboBox.currentIndex].value)
        }

        objectName: "comboBox"
        width: root.width
        textRole: "key"
        onCurrentIndexChanged: comboBox.writeChoice()
    }
}
