import QtQuick
import Quelda.App

// Plain text in the editor's text colour, for places that give a pixel size of their own;
// links take the scheme's link colour.
Text {
    color: Runtime.colors.primary.editor.text
    linkColor: Runtime.colors.defaultLinkColor
}
