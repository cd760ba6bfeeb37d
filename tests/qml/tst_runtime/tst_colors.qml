import QtQuick
import QtQuick.Controls.Material
import QtTest
import Quelda.App
import QueldaTest

TestCase {
    id: testCase

    name: "RuntimeColors"

    function useScheme(mode: string, intensity: real) {
        Runtime.applicationSettings.colorIntensity = intensity
        Runtime.applicationSettings.colorMode = mode
        tryCompare(Runtime.colors, "scheme", mode === "Dark" ? ColorScheme.Dark : ColorScheme.Light, 30000)
    }

    function cleanup() {
        useScheme("Light", 0.5)
    }

    function test_tints_data() {
        return [
            { tag: "Light, intensity 0", mode: "Light", intensity: 0, headingOverWhite: "white",
              control: 0, line: 0, tracks: 0.4, selectedAlpha: 0.8 },
            { tag: "Dark, intensity 0", mode: "Dark", intensity: 0, headingOverWhite: "black",
              control: 0, line: 0, tracks: 0.4, selectedAlpha: 0.8 },
            { tag: "Light, intensity 1", mode: "Light", intensity: 1, headingOverWhite: "",
              control: 0.4, line: 0.2, tracks: 1, selectedAlpha: 0.2 },
            { tag: "Dark, intensity 1", mode: "Dark", intensity: 1, headingOverWhite: "",
              control: 0.6, line: 0.3, tracks: 1, selectedAlpha: 0.2 }
        ]
    }

    function test_tints(data) {
        useScheme(data.mode, data.intensity)
        const colors = Runtime.colors
        if (data.headingOverWhite !== "") {
            const tinted = colors.tintTx("#e60000", colors.sceneHeadingTint)
            verify(Qt.colorEqual(tinted, data.headingOverWhite), String(tinted))
        }
        fuzzyCompare(colors.sceneControlTint, data.control, 1e-9)
        fuzzyCompare(colors.sceneHeadingTint, data.control, 1e-9)
        fuzzyCompare(colors.currentLineHightlightTint, data.line, 1e-9)
        fuzzyCompare(colors.screenplayTracksTint, data.tracks, 1e-9)
        fuzzyCompare(colors.selectedSceneControlTint.a, data.selectedAlpha, 0.01)
        verify(Qt.colorEqual(colors.selectedSceneHeadingTint, colors.selectedSceneControlTint))
    }

    function test_shadeLadders_data() {
        return [
            { tag: "Light", mode: "Light", c50: Material.Shade50, c100: Material.Shade100, c900: Material.Shade900,
              editorBackground: "white", link: "#583985", hoveredLink: "#8356C4", theme: Material.Light },
            { tag: "Dark", mode: "Dark", c50: Material.Shade900, c100: Material.Shade900, c900: Material.Shade100,
              editorBackground: "black", link: "#E9BF59", hoveredLink: "#A68433", theme: Material.Dark }
        ]
    }

    function test_shadeLadders(data) {
        useScheme(data.mode, 0.5)
        const colors = Runtime.colors
        const primary = colors.primary
        compare(colors.theme, data.theme)
        verify(Qt.colorEqual(primary.c50.background, Material.color(Material.Grey, data.c50)))
        verify(Qt.colorEqual(primary.c100.background, Material.color(Material.Grey, data.c100)))
        verify(Qt.colorEqual(primary.c900.background, Material.color(Material.Grey, data.c900)))
        verify(Qt.colorEqual(primary.c500.background, Material.color(Material.Grey, Material.Shade500)))
        verify(Qt.colorEqual(primary.editor.background, data.editorBackground))
        verify(Qt.colorEqual(primary.editor.text, data.editorBackground === "white" ? "black" : "white"))
        verify(Qt.colorEqual(colors.defaultLinkColor, data.link))
        verify(Qt.colorEqual(colors.hoveredLinkColor, data.hoveredLink))
        verify(Qt.colorEqual(colors.palette.window, primary.c100.background))
        verify(Qt.colorEqual(colors.tx("#f5f2f8"), "#f5f2f8") === (data.mode === "Light"))
    }

    function test_pairTextReadsOnItsBackground_data() {
        return [
            { tag: "black", background: "black", text: "white" },
            { tag: "white", background: "white", text: "black" }
        ]
    }

    function test_pairTextReadsOnItsBackground(data) {
        const pair = pairComponent.createObject(testCase, { background: data.background })
        verify(Qt.colorEqual(pair.text, data.text))
        pair.destroy()
    }

    function test_clearPairReadsOnTheSurfaces_data() {
        return [ { tag: "Light", mode: "Light" }, { tag: "Dark", mode: "Dark" } ]
    }

    // The clear pair has no surface of its own: its text reads on the theme's surfaces.
    function test_clearPairReadsOnTheSurfaces(data) {
        useScheme(data.mode, 0.5)
        const colors = Runtime.colors
        for (const theme of [colors.primary, colors.accent]) {
            for (const surface of [colors.primary.c50.background, colors.primary.c100.background,
                                   colors.primary.windowColor, colors.primary.editor.background]) {
                const ratio = TestSupport.contrastRatio(theme.c10.text, surface)
                verify(ratio >= 4.5, theme.c10.text + " on " + surface + " reads " + ratio)
            }
        }
    }

    function test_textShadesReadOnTheSurfaces_data() {
        const rows = []
        for (const mode of ["Light", "Dark"]) {
            for (const accent of [Material.DeepPurple, Material.BlueGrey])
                rows.push({ tag: mode + ", accent " + accent, mode: mode, accent: accent })
        }
        return rows
    }

    // The shades views draw muted text in read on the theme's surfaces, also for palettes
    // without accent shades of their own (the primary Grey, a Blue Grey accent).
    function test_textShadesReadOnTheSurfaces(data) {
        Runtime.applicationSettings.accentColor = data.accent
        useScheme(data.mode, 0.5)
        const colors = Runtime.colors
        for (const shade of [colors.primary.a700.background, colors.accent.a700.background]) {
            for (const surface of [colors.primary.c50.background, colors.primary.editor.background]) {
                const ratio = TestSupport.contrastRatio(shade, surface)
                verify(ratio >= 4.5, shade + " on " + surface + " reads " + ratio)
            }
        }
        Runtime.applicationSettings.accentColor = Runtime.colors.defaultAccentColor
    }

    function test_placeholdersReadApartFromText_data() {
        return [{ tag: "Light", mode: "Light" }, { tag: "Dark", mode: "Dark" }]
    }

    // A placeholder reads on the surfaces fields stand on, yet is told from typed text at a
    // glance.
    function test_placeholdersReadApartFromText(data) {
        useScheme(data.mode, 0.5)
        const colors = Runtime.colors
        for (const surface of [colors.primary.c50.background, colors.primary.c200.background,
                               colors.primary.editor.background]) {
            const reads = TestSupport.contrastRatio(colors.placeholderText, surface)
            verify(reads >= 4.5, colors.placeholderText + " on " + surface + " reads " + reads)
            const apart = TestSupport.contrastRatio(colors.placeholderText, colors.textOn(surface))
            verify(apart >= 1.6, colors.placeholderText + " beside typed text " + colors.textOn(surface)
                   + " on " + surface + ": " + apart)
        }
    }

    function test_sceneHeadingBandsRead_data() {
        const rows = []
        for (const mode of ["Light", "Dark"]) {
            for (const sceneColor of Runtime.colors.forScene) {
                for (const current of [false, true])
                    rows.push({ tag: mode + ", " + sceneColor + (current ? ", current" : ""), mode: mode, sceneColor: sceneColor, current: current })
            }
        }
        return rows
    }

    // A heading in the default text colour reads on its scene's band, current or not.
    function test_sceneHeadingBandsRead(data) {
        useScheme(data.mode, 0.5)
        const colors = Runtime.colors
        const band = colors.tintTx(data.sceneColor, data.current ? colors.selectedSceneHeadingTint : colors.sceneHeadingTint)
        const ratio = TestSupport.contrastRatio(colors.tx("black"), band)
        verify(ratio >= 4.5, "the heading reads " + ratio + ":1 on " + band)
    }

    function test_storedAccentIsApplied() {
        Runtime.applicationSettings.accentColor = Material.Red
        compare(Runtime.colors.accent.key, Material.Red)
        verify(Qt.colorEqual(Runtime.colors.accent.c500.background, Material.color(Material.Red, Material.Shade500)))
        Runtime.applicationSettings.accentColor = Runtime.colors.defaultAccentColor
    }

    Component {
        id: pairComponent

        ColorPair_RT { }
    }
}
