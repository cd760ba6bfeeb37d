import QtQuick
import QtQuick.Controls
import Quelda.App

// A label in the user interface's font size; its colour comes from the palette, its links
// take the scheme's link colour.
Label {
    font.pointSize: Runtime.idealFontMetrics.font.pointSize
    linkColor: Runtime.colors.defaultLinkColor
}
