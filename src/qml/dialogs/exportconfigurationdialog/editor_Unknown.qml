import QtQuick
import Quelda.App

// Stands for an option whose editor kind this dialog does not know.
QelLabel {
    id: root

    property AbstractExporter exporter: null
    property TabSequenceManager tabSequence: null
    property queldaObjectConfigField fieldInfo

    textFormat: Text.RichText
    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
    text: "Do not know how to configure <strong>" + root.fieldInfo.name + "</strong>"
}
