import QtQuick
import Quelda.App

// The page of the "Unused Scenes" category, which only explains what it holds.
AbstractNotebookPage {
    id: root

    QelLabel {
        anchors.fill: parent
        anchors.margins: 20
        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        textFormat: Text.RichText
        text: "<font size=\"+2\"><b>Unused Scenes</b></font><br/><br/>Unused scenes are those that are placed on structure but are not yet dragged into the screenplay (or timeline). Click on any of the unused scenes in the tree to the left to view their notes."
    }
}
