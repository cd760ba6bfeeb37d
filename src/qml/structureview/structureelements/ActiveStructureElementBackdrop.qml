import QtQuick
import Quelda.App

// The shadow under the current card; it lies beneath every card and box of the layer, and
// shares the layer with the cards, so the card's own geometry places it.
BoxShadow {
    id: root

    property AbstractStructureElementUI currentElementItem: null

    x: root.currentElementItem ? root.currentElementItem.x : 0
    y: root.currentElementItem ? root.currentElementItem.y : 0
    width: root.currentElementItem ? root.currentElementItem.width : 0
    height: root.currentElementItem ? root.currentElementItem.height : 0
}
