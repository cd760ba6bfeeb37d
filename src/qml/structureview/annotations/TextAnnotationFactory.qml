pragma Singleton

import QtQuick
import Quelda.App

// Text boxes: one wrapped label in the annotation's font, colour and alignment.
AbstractAnnotationFactory {
    id: root

    function create(parent: var, x: real, y: real): Annotation {
        return root.add(parent, Qt.rect(x - 100, y - 20, 200, 40), null, null)
    }

    type: "text"
    delegate: AbstractAnnotationDelegate {
        id: box

        readonly property var fontStyle: box.attribute("fontStyle", [])

        typedInWhenNew: true

        QelLabel {
            objectName: "annotationText"
            anchors.fill: parent
            anchors.margins: 8
            clip: true
            text: box.attribute("text", "")
            // On the canvas the colour is adapted to the scheme, as the canvas is; on a fill
            // of the writer's own it stays as chosen.
            color: box.attribute("fillBackground", false) === true ? box.attribute("textColor", "black")
                                                                   : Runtime.colors.tx(box.attribute("textColor", "black"))
            wrapMode: Text.WordWrap
            font.family: GMath.installedFontFamily(box.attribute("fontFamily", ""))
            font.pointSize: box.attribute("fontSize", 16)
            font.bold: box.fontStyle.indexOf("bold") >= 0
            font.italic: box.fontStyle.indexOf("italic") >= 0
            font.underline: box.fontStyle.indexOf("underline") >= 0
            horizontalAlignment: box.horizontalAlignmentOf(box.attribute("hAlign", ""))
            verticalAlignment: {
                const value = box.attribute("vAlign", "")
                return value === "top" ? Text.AlignTop : (value === "bottom" ? Text.AlignBottom : Text.AlignVCenter)
            }
        }
    }
}
