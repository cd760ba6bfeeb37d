import QtQuick
import Quelda.App

// A boolean option of an exporter: the check box writes every toggle at once; the field's note
// lines up under the check box's text. An option that has no effect while another is off shows
// disabled and clear then, with the reason as its note, and keeps its value for later.
Column {
    id: root

    property AbstractExporter exporter: null
    property TabSequenceManager tabSequence: null
    property queldaObjectConfigField fieldInfo
    // Read once; afterwards it follows the user's toggles.
    property bool value: root.exporter && root.fieldInfo.name !== "" ? root.exporter.getConfigurationValue(root.fieldInfo.name) === true : false
    readonly property bool available: !root.exporter || root.fieldInfo.enabledBy === ""
                                      || root.exporter[root.fieldInfo.enabledBy] === true

    QelCheckBox {
        id: checkBox

        objectName: "checkBox"
        width: root.width
        text: root.fieldInfo.label
        enabled: root.available
        checked: root.available && root.value
        TabSequenceItem.manager: root.tabSequence
        onToggled: {
            root.value = checkBox.checked
            if (root.exporter)
                root.exporter.setConfigurationValue(root.fieldInfo.name, checkBox.checked)
        }
    }

    QelLabel {
        objectName: "note"
        width: root.width - leftPadding
        leftPadding: 2 * checkBox.leftPadding + (checkBox.indicator ? checkBox.indicator.width : 0)
        visible: text !== ""
        text: !root.available && root.fieldInfo.disabledNote !== "" ? root.fieldInfo.disabledNote : root.fieldInfo.note
        wrapMode: Text.WordWrap
        font.pointSize: Runtime.minimumFontMetrics.font.pointSize
        // Muted, yet readable on the dialog: a shade darker than the light scheme's 600.
        color: Runtime.colors.primary.c700.background
    }
}
