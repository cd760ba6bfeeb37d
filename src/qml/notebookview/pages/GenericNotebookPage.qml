import QtQuick
import Quelda.App

// The page of a node that has no page of its own, and of no node at all.
AbstractNotebookPage {
    id: root

    QelLabel {
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(implicitWidth, parent.width)
        padding: 20
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        text: "Ooops! We have no idea what to show here."
    }
}
