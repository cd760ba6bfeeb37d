import QtQuick
import QtQuick.Controls.Material
import Quelda.App

// A ladder of Material shades of one colour. In the dark theme every light shade name
// answers with its mirrored dark shade, so views name a shade once for both themes.
QtObject {
    id: root

    required property int key
    required property int theme

    // Clear: its text reads on the theme's own surfaces beneath it, light or dark.
    readonly property ColorPair_RT c10: ColorPair_RT {
        background: Qt.rgba(1, 1, 1, 0)
        text: root.editor.text
    }
    readonly property ColorPair_RT c50: ColorPair_RT { background: root.shade(Material.Shade50) }
    readonly property ColorPair_RT c100: ColorPair_RT { background: root.shade(Material.Shade100) }
    readonly property ColorPair_RT c200: ColorPair_RT { background: root.shade(Material.Shade200) }
    readonly property ColorPair_RT c300: ColorPair_RT { background: root.shade(Material.Shade300) }
    readonly property ColorPair_RT c400: ColorPair_RT { background: root.shade(Material.Shade400) }
    readonly property ColorPair_RT c500: ColorPair_RT { background: Material.color(root.key, Material.Shade500) }
    readonly property ColorPair_RT c600: ColorPair_RT { background: root.shade(Material.Shade600) }
    readonly property ColorPair_RT c700: ColorPair_RT { background: root.shade(Material.Shade700) }
    readonly property ColorPair_RT c800: ColorPair_RT { background: root.shade(Material.Shade800) }
    readonly property ColorPair_RT c900: ColorPair_RT { background: root.shade(Material.Shade900) }
    readonly property ColorPair_RT a100: ColorPair_RT { background: root.shade(Material.ShadeA100) }
    readonly property ColorPair_RT a200: ColorPair_RT { background: root.shade(Material.ShadeA200) }
    readonly property ColorPair_RT a400: ColorPair_RT { background: root.shade(Material.ShadeA400) }
    readonly property ColorPair_RT a700: ColorPair_RT { background: root.shade(Material.ShadeA700) }

    readonly property ColorPair_RT editor: ColorPair_RT {
        background: root.theme === Material.Light ? "white" : "black"
        text: root.theme === Material.Light ? "black" : "white"
    }
    readonly property ColorPair_RT button: root.c200
    readonly property ColorPair_RT highlight: root.c400

    readonly property color borderColor: root.c400.background
    readonly property color separatorColor: root.c400.background
    readonly property color windowColor: root.c300.background

    function mirroredShade(shade: int): int {
        if (root.theme !== Material.Dark)
            return shade
        switch (shade) {
        case Material.Shade50: return Material.Shade900
        case Material.Shade100: return Material.Shade900
        case Material.Shade200: return Material.Shade800
        case Material.Shade300: return Material.Shade700
        case Material.Shade400: return Material.Shade600
        case Material.Shade600: return Material.Shade400
        case Material.Shade700: return Material.Shade300
        case Material.Shade800: return Material.Shade200
        case Material.Shade900: return Material.Shade100
        case Material.ShadeA100: return Material.ShadeA700
        case Material.ShadeA200: return Material.ShadeA400
        case Material.ShadeA400: return Material.ShadeA200
        case Material.ShadeA700: return Material.ShadeA100
        }
        return shade
    }

    // Grey, Brown and Blue Grey have no accent shades (Material gives black for them): the
    // plain shade of the same number stands in, mirrored like any other.
    function shade(name: int): color {
        const mirrored = root.mirroredShade(name)
        if (root.key === Material.Grey || root.key === Material.Brown || root.key === Material.BlueGrey) {
            switch (mirrored) {
            case Material.ShadeA100: return Material.color(root.key, Material.Shade100)
            case Material.ShadeA200: return Material.color(root.key, Material.Shade200)
            case Material.ShadeA400: return Material.color(root.key, Material.Shade400)
            case Material.ShadeA700: return Material.color(root.key, Material.Shade700)
            }
        }
        return Material.color(root.key, mirrored)
    }
}
