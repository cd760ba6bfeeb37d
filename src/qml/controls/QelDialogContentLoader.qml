import QtQuick

// Loads a dialog's content or bottom bar and holds the dialog it belongs to: each is a
// component of its own, so it reaches its dialog through its parent, not an outer id.
Loader {
    property var dialog: null
}
