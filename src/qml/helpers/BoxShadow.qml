import QtQuick
import Quelda.App

// A soft shadow reaching 9 px beyond the item whose bounds it fills; place it beneath that
// item's visible content.
BorderImage {
    anchors.margins: -9
    source: Runtime.themedIcon("qrc:/icons/content/shadow.png")
    horizontalTileMode: BorderImage.Stretch
    verticalTileMode: BorderImage.Stretch
    border.left: 22
    border.top: 22
    border.right: 22
    border.bottom: 22
    smooth: true
    opacity: 0.75
}
