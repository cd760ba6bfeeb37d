import QtQuick
import Quelda.App

// A whole-number option of an exporter, held to the range its class information names.
Column {
    id: root

    property AbstractExporter exporter: null
    property TabSequenceManager tabSequence: null
    property queldaObjectConfigField fieldInfo

    spacing: 10

    QelLabel {
        width: root.width
        text: root.fieldInfo.label
        wrapMode: Text.WordWrap
        elide: Text.ElideRight
        maximumLineCount: 2
        font.pointSize: Runtime.idealFontMetrics.font.pointSize
    }

    QelSpinBox {
        id: spinBox

        objectName: "spinBox"
        from: parseInt(root.fieldInfo.min) || 0
        to: parseInt(root.fieldInfo.max) || 0
        value: root.exporter && root.fieldInfo.name !== "" ? root.exporter.getConfigurationValue(root.fieldInfo.name) : 0
        editable: true
        TabSequenceItem.manager: root.tabSequence
        onValueModified: {
            if (root.exporter)
                root.exporter.setConfigurationValue(root.fieldInfo.name, spinBox.value)
        }
    }
}
