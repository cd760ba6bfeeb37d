import QtQuick
import QtQuick.Controls.Material
import Quelda.App

// Dresses a Quick window as the program's main window: the Material theme and colours of the
// scheme in force, the palette of Runtime.colors and the window colour, all following the
// settings. Any Quick window will do (the main window, a view, a Window of a test).
QtObject {
    id: root

    // The window: typed loosely, as a view is no Window to QML.
    required property var window

    readonly property var paletteRoles: [
        "window", "windowText", "base", "text", "button", "buttonText", "highlight",
        "highlightedText", "light", "midlight", "mid", "dark", "shadow", "alternateBase",
        "toolTipBase", "toolTipText", "placeholderText", "brightText", "link", "linkVisited"
    ]

    // Attached properties of another object are reached only through script; bindings keep
    // them in step with the scheme.
    Component.onCompleted: {
        const target = root.window
        target.color = Qt.binding(() => Runtime.colors.primary.windowColor)
        target.Material.theme = Qt.binding(() => Runtime.colors.theme)
        target.Material.primary = Qt.binding(() => Runtime.colors.primary.key)
        target.Material.accent = Qt.binding(() => Runtime.colors.accent.key)
        for (const role of root.paletteRoles)
            target.palette[role] = Qt.binding(() => Runtime.colors.palette[role])
    }
}
