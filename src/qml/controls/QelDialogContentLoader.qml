import QtQuick

// Loads a dialog's content and holds the dialog it belongs to: content is a component of its
// own, so it reaches its dialog through its parent rather than through an outer id.
Loader {
    property var dialog: null
}
