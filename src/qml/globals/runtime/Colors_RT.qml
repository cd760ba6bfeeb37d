import QtQuick
import QtQuick.Controls.Material
import Quelda.App

// Every colour of the user interface: the primary (Grey) and accent themes, the palette
// roles, document and scene colours, tints scaled by the colour intensity, and the functions
// that adapt a colour to the scheme in force.
Item {
    id: root

    required property ApplicationSettings_RT applicationSettings

    readonly property int defaultAccentColor: Quelda.app.fossBuild ? Material.BlueGrey : Material.DeepPurple
    readonly property int defaultPrimaryColor: Material.Grey
    readonly property int scheme: Quelda.app.styleHints.colorScheme
    readonly property int theme: root.scheme === ColorScheme.Dark ? Material.Dark : Material.Light

    readonly property ColorTheme_RT primary: ColorTheme_RT {
        key: Material.Grey
        theme: root.theme

        ObjectRegister.name: "primaryColors"
    }
    readonly property ColorTheme_RT accent: ColorTheme_RT {
        key: root.applicationSettings.accentColor
        theme: root.theme

        ObjectRegister.name: "accentColors"
    }

    readonly property var forDocument: [
        "#e60000", "#ff9900", "#ffff00", "#008a00", "#0066cc", "#9933ff", "#ffffff",
        "#facccc", "#ffebcc", "#ffffcc", "#cce8cc", "#cce0f5", "#ebd6ff", "#bbbbbb",
        "#f06666", "#ffc266", "#ffff66", "#66b966", "#66a3e0", "#c285ff", "#888888",
        "#a10000", "#b26b00", "#b2b200", "#006100", "#0047b2", "#6b24b2", "#444444",
        "#5c0000", "#663d00", "#666600", "#003700", "#002966", "#3d1466"
    ]
    readonly property var forScene: SceneColors.palette

    readonly property color defaultLinkColor: root.scheme === ColorScheme.Dark ? "#E9BF59" : "#583985"
    readonly property color hoveredLinkColor: root.scheme === ColorScheme.Dark ? "#A68433" : "#8356C4"
    readonly property color transparent: "transparent"

    // The colour intensity as tints use it: one and a half times as strong in the dark scheme.
    readonly property real intensity: root.applicationSettings.colorIntensity * (root.scheme === ColorScheme.Dark ? 1.5 : 1)
    readonly property real sceneControlTint: 0.4 * root.intensity
    readonly property real sceneHeadingTint: 0.4 * root.intensity
    readonly property real currentNoteTint: 0.4 * root.intensity
    readonly property real currentLineHightlightTint: 0.2 * root.intensity
    readonly property real screenplayTracksTint: Math.min(Math.max(0.4, root.intensity), 1)

    readonly property color buttonDownIconColor: root.theme === Material.Dark ? root.accent.c800.background : root.accent.c200.background
    // Laid over a scene's colour to mark the current scene. The dark scheme inverts the lightness
    // afterwards: a mark as pale as the light scheme's keeps the band dark under its light text.
    readonly property color selectedSceneControlTint: Color.translucent(root.theme === Material.Light ? root.primary.c100.background : "white",
                                                                        Math.min(Math.max(0.2, 1 - root.applicationSettings.colorIntensity), 0.8))
    readonly property color selectedSceneHeadingTint: root.selectedSceneControlTint

    // Selected text, and the row under the pointer or current in a list: the accent's highlight
    // with the text colour of higher contrast on it.
    readonly property ColorPair_RT selection: ColorPair_RT {
        background: root.accent.highlight.background
        text: root.textOn(root.accent.highlight.background)
    }
    // Text in the accent colour on the scheme's surfaces (a list's current row): a light shade
    // of the accent in the dark scheme, where its middle shades read too weakly.
    readonly property color accentText: root.theme === Material.Dark ? root.accent.c900.background : root.accent.c500.background
    // Placeholders, dimmed text and hints: a grey that still reads on the scheme's surfaces and
    // stays apart from typed text (in the dark scheme a mirrored middle shade, not the text's).
    readonly property color placeholderText: root.theme === Material.Dark ? root.primary.c600.background : root.primary.c700.background

    // a tinted by b, laid over the window colour; opaque.
    function tint(a: color, b: var): color {
        return Color.stacked(Color.tint(a, b), root.primary.windowColor)
    }

    // a tinted by b, laid over white and adapted to the scheme: scene, note and track colours.
    function tintTx(a: color, b: var): color {
        return Color.transform(Color.tint(a, b), "white", root.scheme)
    }

    // Black or white, whichever reads better on background: the one of higher contrast
    // between luminances, for surfaces of any colour (a scene's, a note's).
    function textOn(background: color): color {
        const luminance = root.luminance(background)
        return (luminance + 0.05) / 0.05 >= 1.05 / (luminance + 0.05) ? "black" : "white"
    }

    // A scene's band (its heading, its row in a list): the scene colour tinted by b and adapted
    // to the scheme as tintTx does, its lightness then moved just far enough that the scheme's
    // text colour (black in the light scheme, white in the dark) reads on it at 5:1.
    function band(a: color, b: var): color {
        const c = root.tintTx(a, b)
        const dark = root.scheme === ColorScheme.Dark
        // Luminance at which black text reads at 5:1, and white text.
        const limit = dark ? 0.16 : 0.2
        const reads = l => dark ? root.luminance(l) <= limit : root.luminance(l) >= limit
        if (reads(c))
            return c
        let low = dark ? 0 : c.hslLightness
        let high = dark ? c.hslLightness : 1
        for (let i = 0; i < 12; ++i) {
            const middle = (low + high) / 2
            const within = reads(Qt.hsla(c.hslHue, c.hslSaturation, middle, 1))
            if (within === dark)
                low = middle
            else
                high = middle
        }
        return Qt.hsla(c.hslHue, c.hslSaturation, dark ? low : high, 1)
    }

    // A placeholder on a surface of any colour (a scene's band): the placeholder grey while it
    // reads there at 4.5:1, else a grey moved toward the text colour of the surface just far
    // enough that it does, so that it still stands apart from typed text as far as it can.
    function placeholderOn(background: color): color {
        const reads = c => root.contrast(c, background) >= 4.6
        const grey = root.placeholderText
        if (reads(grey))
            return grey
        // Toward white or black, whichever the surface's text is.
        const text = Qt.colorEqual(root.textOn(background), "white") ? 1 : 0
        const mixed = share => Qt.rgba(grey.r + (text - grey.r) * share, grey.g + (text - grey.g) * share,
                                       grey.b + (text - grey.b) * share, 1)
        let low = 0
        let high = 1
        for (let i = 0; i < 12; ++i) {
            const middle = (low + high) / 2
            if (reads(mixed(middle)))
                high = middle
            else
                low = middle
        }
        return mixed(high)
    }

    // The contrast ratio of two opaque colours, from 1 (alike) to 21 (black and white).
    function contrast(a: color, b: color): real {
        const la = root.luminance(a)
        const lb = root.luminance(b)
        return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05)
    }

    // The relative luminance of c, 0 for black to 1 for white.
    function luminance(c: color): real {
        const channel = v => v <= 0.04045 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4)
        return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b)
    }

    // c laid over backdrop (white when none is given) and adapted to the scheme.
    function tx(c: color, backdrop: var): color {
        return Color.transform(c, backdrop === undefined ? "white" : backdrop, root.scheme)
    }

    visible: false

    palette.window: root.primary.c100.background
    palette.windowText: root.primary.c100.text
    palette.base: root.primary.editor.background
    palette.text: root.primary.editor.text
    palette.button: root.primary.button.background
    palette.buttonText: root.primary.button.text
    palette.highlight: root.accent.highlight.background
    palette.highlightedText: root.accent.highlight.text
    palette.light: root.primary.c50.background
    palette.midlight: root.primary.c200.background
    palette.mid: root.primary.c400.background
    palette.dark: root.primary.c600.background
    palette.shadow: root.primary.c800.background
    palette.alternateBase: root.primary.c200.background
    palette.toolTipBase: root.primary.c100.background
    palette.toolTipText: root.primary.c100.text
    palette.placeholderText: root.primary.c500.background
    palette.brightText: "white"
    palette.link: root.defaultLinkColor
    palette.linkVisited: root.hoveredLinkColor

    ObjectRegister.name: "runtimeColors"
}
