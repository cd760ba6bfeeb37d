import QtQuick
import Quelda.App

// The notebook view: its tree and the page of the chosen note.
Rectangle {
    color: Runtime.colors.primary.c10.background
}
