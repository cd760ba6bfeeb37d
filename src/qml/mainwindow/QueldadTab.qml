import QtQuick
import Quelda.App

// The timed view tab.
Item {
    Loader {
        anchors.fill: parent

        sourceComponent: QueldadView { }
    }
}
