import QtQuick
import Quelda.App

// The page of a form note: its title, its description and the answers to its form.
AbstractNotePage {
    id: root

    FormView {
        anchors.fill: parent
        note: root.note
    }
}
