import QtQuick
import QtQuick.Layouts
import Quelda.App

// Chooses attributes of one paragraph type to copy to all the others. Its content is made
// anew on each opening, so every box starts unchecked.
QelDialog {
    id: root

    property string typeLabel
    property SceneElementFormat elementFormat

    // The attributes to copy, in the order they are applied.
    signal applied(var attributes)

    width: 640
    title: "Copy Attributes"

    content: Item {
        id: form

        readonly property var styles: {
            const font = root.elementFormat.font // qmllint disable unqualified
            const names = []
            if (font.bold)
                names.push("<b>B</b>")
            if (font.italic)
                names.push("<i>I</i>")
            if (font.underline)
                names.push("<u>U</u>")
            return names.join(", ")
        }
        readonly property var boxes: [sizeBox, styleBox, lineHeightBox, alignmentBox, colorsBox, indentBox]
        readonly property var attributes: [SceneElementFormat.FontSize, SceneElementFormat.FontStyle, SceneElementFormat.LineHeight,
                                           SceneElementFormat.TextAlignment, SceneElementFormat.TextAndBackgroundColors, SceneElementFormat.TextIndent]

        function alignmentName(alignment: int): string {
            if (alignment === Qt.AlignRight)
                return "Right Align"
            if (alignment === Qt.AlignHCenter)
                return "Center Align"
            if (alignment === Qt.AlignJustify)
                return "Justify"
            return "Left Align"
        }

        implicitHeight: layout.height + 40

        ColumnLayout {
            id: layout

            width: root.width - 40 // qmllint disable unqualified
            anchors.horizontalCenter: parent.horizontalCenter
            y: 20
            spacing: 20

            QelLabel {
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: "Select attributes of <b>" + root.typeLabel + "</b> you want to copy to all other paragraph types." // qmllint disable unqualified
            }

            ColumnLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: 5

                QelCheckBox {
                    id: sizeBox

                    text: "Font Size: " + root.elementFormat.font.pointSize + " pt" // qmllint disable unqualified
                }

                QelCheckBox {
                    id: styleBox

                    text: "Font Style: (" + form.styles + ")"
                    visible: form.styles !== ""
                }

                QelCheckBox {
                    id: alignmentBox

                    text: "Alignment: " + form.alignmentName(root.elementFormat.textAlignment) // qmllint disable unqualified
                }

                QelCheckBox {
                    id: lineHeightBox

                    text: "Line Height: " + Math.round(root.elementFormat.lineHeight * 100) + "%" // qmllint disable unqualified
                }

                QelCheckBox {
                    id: indentBox

                    text: "First Line Indent: " + Math.round(root.elementFormat.textIndent) + "pt" // qmllint disable unqualified
                }

                RowLayout {
                    QelCheckBox {
                        id: colorsBox

                        text: "Colors"
                    }

                    Rectangle {
                        implicitWidth: 30
                        implicitHeight: colorsBox.height
                        color: root.elementFormat.backgroundColor // qmllint disable unqualified
                        border.width: 1

                        QelText {
                            anchors.centerIn: parent
                            text: "A"
                            font.pixelSize: parent.height * 0.7
                            color: root.elementFormat.textColor // qmllint disable unqualified
                        }
                    }
                }
            }

            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: 20

                QelButton {
                    text: "Select All"
                    onClicked: form.boxes.forEach(box => box.checked = true)
                }

                QelButton {
                    text: "Unselect All"
                    onClicked: form.boxes.forEach(box => box.checked = false)
                }

                QelButton {
                    objectName: "applyButton"
                    text: "Apply"
                    onClicked: {
                        const chosen = []
                        form.boxes.forEach((box, index) => {
                            if (box.checked)
                                chosen.push(form.attributes[index])
                        })
                        // Applied in the attributes' own order.
                        chosen.sort((a, b) => a - b)
                        root.applied(chosen) // qmllint disable unqualified
                        root.close() // qmllint disable unqualified
                    }
                }
            }
        }
    }
}
