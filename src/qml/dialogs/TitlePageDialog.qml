pragma Singleton

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// The title page fields of the screenplay; edits land in the screenplay as they are typed.
DialogLauncher {
    id: root

    function launch(): var {
        return root.doLaunch()
    }

    name: "TitlePageDialog"
    singleInstanceOnly: true

    dialogComponent: QelDialog {
        id: dialog

        title: "Title Page"
        width: Math.min(640, (Quelda.window ? Quelda.window.width : 720) - 80)
        height: Math.min(dialog.contentImplicitHeight + 80, (Quelda.window ? Quelda.window.height : 640) - 80)

        content: Item {
            implicitHeight: fields.implicitHeight + 40

            GridLayout {
                id: fields

                x: 20
                y: 20
                width: parent.width - 40
                columns: 2
                columnSpacing: 16
                rowSpacing: 8

                Repeater {
                    model: [
                        { label: "Title", key: "title" },
                        { label: "Subtitle", key: "subtitle" },
                        { label: "Based on", key: "basedOn" },
                        { label: "Version", key: "version" },
                        { label: "Written By", key: "author" },
                        { label: "Contact", key: "contact" },
                        { label: "Address", key: "address" },
                        { label: "Phone Number", key: "phoneNumber" },
                        { label: "Email", key: "email" },
                        { label: "Website", key: "website" }
                    ]

                    delegate: Label {
                        required property var modelData
                        required property int index

                        Layout.row: index
                        Layout.column: 0
                        text: modelData.label
                    }
                }

                Repeater {
                    model: [ "title", "subtitle", "basedOn", "version", "author", "contact",
                             "address", "phoneNumber", "email", "website" ]

                    delegate: TextField {
                        required property string modelData
                        required property int index

                        objectName: modelData
                        Layout.row: index
                        Layout.column: 1
                        Layout.fillWidth: true
                        text: Quelda.document.screenplay[modelData]
                        readOnly: Quelda.document.readOnly
                        selectByMouse: true
                        onTextEdited: Quelda.document.screenplay[modelData] = text
                    }
                }
            }
        }
    }
}
