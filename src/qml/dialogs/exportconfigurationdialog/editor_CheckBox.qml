import QtQuick
import Quelda.App

// A boolean option of an exporter: the check box writes every toggle at once; the field's note
// lines up under the check box's text.
Column {
    id: root

    property AbstractExporter exporter: null
    property TabSequenceManager tabSequence: null
    property queldaObjectConfigField fieldInfo

    QelCheckBox {
        id: checkBox

        width: root.width
        text: root.fieldInfo.label
        checked: root.exporter && root.fieldInfo.name !== "" ? root.exporter.getConfigurationValue(root.fieldInfo.name) === true : false
        TabSequenceItem.manager: root.tabSequence
        onToggled: {
            if (root.exporter)
                root.exporter.setConfigurationValue(root.fieldInfo.name, checkBox.checked)
        }
    }

    QelLabel {
        objectName: "note"
        width: root.width - leftPadding
        leftPadding: 2 * checkBox.leftPadding + (checkBox.indicator ? checkBox.indicator.width : 0)
        visible: text !== ""
        text: root.fieldInfo.note
        wrapMode: Text.WordWrap
        font.pointSize: Runtime.minimumFontMetrics.font.pointSize
        // Muted, yet readable on the dialog: a shade darker than the light scheme's 600.
        color: Runtime.colors.primary.c700.background
    }
}
