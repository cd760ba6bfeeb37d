import QtQuick
import Quelda.App

// A dialog that a launcher makes from its file.
QelDialog {
    property string note

    width: 300
    height: 200
}
