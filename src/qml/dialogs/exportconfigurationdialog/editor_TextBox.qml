import QtQuick
import Quelda.App

// A text option of an exporter (watermark, comment): these are not kept between exports, so
// the field starts empty and whatever the user types replaces the exporter's own text.
Column {
    id: root

    property AbstractExporter exporter: null
    property TabSequenceManager tabSequence: null
    property queldaObjectConfigField fieldInfo

    spacing: 5

    QelLabel {
        objectName: "caption"
        width: root.width
        wrapMode: Text.WordWrap
        font.pointSize: Runtime.idealFontMetrics.font.pointSize
        text: root.fieldInfo.name.replace(/(^|\s)(\S)/g, (match, space, letter) => space + letter.toUpperCase())
    }

    QelTextField {
        id: textField

        width: root.width - 30
        placeholderText: root.fieldInfo.label
        TabSequenceItem.manager: root.tabSequence
        onTextEdited: {
            if (root.exporter)
                root.exporter.setConfigurationValue(root.fieldInfo.name, textField.text)
        }
    }
}
