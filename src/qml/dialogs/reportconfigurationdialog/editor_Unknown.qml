import QtQuick
import Quelda.App

// Stands for a report option whose editor name this dialog does not know.
QelLabel {
    id: root

    property queldaObjectConfigField fieldInfo
    property AbstractReportGenerator report: null

    textFormat: Text.RichText
    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
    text: "Do not know how to configure <strong>" + root.fieldInfo.name + "</strong>"
}
