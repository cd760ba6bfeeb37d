import QtQuick
import Quelda.App

// A background colour and the text colour that reads on it.
QtObject {
    property color background: "white"
    property color text: Color.textColorFor(background)
}
