import QtQuick
import Quelda.App

// Plain text in the editor's text colour, for places that give a pixel size of their own.
Text {
    color: Runtime.colors.primary.editor.text
}
