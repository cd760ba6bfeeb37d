import QtQuick
import QtTest
import Quelda.App
import EditorActionsTest

// How each kind draws its annotation's attributes, and at which width an image asks for its
// picture.
TestCase {
    id: testCase

    name: "AnnotationDelegates"
    when: windowShown
    visible: true
    width: 1000
    height: 800

    property Item harness: null

    function init() {
        EditorActions.setDocumentReadOnly(false)
        Quelda.document.reset()
        testCase.harness = createTemporaryObject(harnessComponent, testCase)
    }

    // A new annotation of the kind at (500, 500) with the attributes set, and its delegate.
    function make(kind, attributes) {
        const annotation = testCase.harness.annotationLayer.createAnnotation(kind, 500, 500)
        verify(annotation)
        for (const key in attributes)
            annotation.setAttribute(key, attributes[key])
        tryVerify(() => testCase.harness.delegateOf(annotation) !== null, 30000)
        return testCase.harness.delegateOf(annotation)
    }

    function child(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    function test_fill_data() {
        return [
            { tag: "rectangle unfilled", kind: "rectangle", attrs: { fillBackground: false, color: "red" }, color: "transparent" },
            { tag: "rectangle filled", kind: "rectangle", attrs: { fillBackground: true, color: "red" }, color: "red" },
            { tag: "text takes its background", kind: "text", attrs: { fillBackground: true, backgroundColor: "yellow" }, color: "yellow" },
            { tag: "text unfilled", kind: "text", attrs: { backgroundColor: "yellow" }, color: "transparent" },
            { tag: "line never filled", kind: "hline", attrs: { fillBackground: true }, color: "transparent" },
            { tag: "oval draws its own", kind: "oval", attrs: { fillBackground: true, color: "red" }, color: "transparent" }
        ]
    }

    function test_fill(data) {
        const item = make(data.kind, data.attrs)
        verify(Qt.colorEqual(item.color, data.color), "" + item.color)
    }

    function test_border_data() {
        return [
            { tag: "none", attrs: { borderWidth: 0, borderColor: "blue" }, width: 0 },
            { tag: "three blue", attrs: { borderWidth: 3, borderColor: "blue" }, width: 3, color: "blue" },
            { tag: "no colour", attrs: { borderWidth: 2, borderColor: "" }, width: 2, color: "transparent" }
        ]
    }

    function test_border(data) {
        const item = make("rectangle", data.attrs)
        compare(item.border.width, data.width)
        if (data.color)
            verify(Qt.colorEqual(item.border.color, data.color))
    }

    function test_opacity_data() {
        return [
            { tag: "rectangle default", kind: "rectangle", attrs: {}, opacity: 0.5 },
            { tag: "oval default", kind: "oval", attrs: {}, opacity: 0.5 },
            { tag: "text default", kind: "text", attrs: {}, opacity: 1 },
            { tag: "line default", kind: "vline", attrs: {}, opacity: 1 },
            { tag: "text at 30", kind: "text", attrs: { opacity: 30 }, opacity: 0.3 },
            { tag: "link card fixed", kind: "url", attrs: { opacity: 30 }, opacity: 1 }
        ]
    }

    function test_opacity(data) {
        fuzzyCompare(make(data.kind, data.attrs).opacity, data.opacity, 0.001)
    }

    function test_text_data() {
        return [
            { tag: "bold underlined", attrs: { fontStyle: ["bold", "underline"] }, bold: true, italic: false, underline: true,
              h: Text.AlignHCenter, v: Text.AlignVCenter },
            { tag: "italic left top", attrs: { fontStyle: ["italic"], hAlign: "left", vAlign: "top" }, bold: false, italic: true,
              underline: false, h: Text.AlignLeft, v: Text.AlignTop },
            { tag: "justify centres", attrs: { hAlign: "justify", vAlign: "bottom" }, bold: false, italic: false, underline: false,
              h: Text.AlignHCenter, v: Text.AlignBottom },
            { tag: "right", attrs: { hAlign: "right", text: "Hello", fontSize: 20 }, bold: false, italic: false, underline: false,
              h: Text.AlignRight, v: Text.AlignVCenter, text: "Hello", size: 20 }
        ]
    }

    function test_text(data) {
        const label = child(make("text", data.attrs), "annotationText")
        compare([label.font.bold, label.font.italic, label.font.underline], [data.bold, data.italic, data.underline])
        compare(label.horizontalAlignment, data.h)
        compare(label.verticalAlignment, data.v)
        compare([label.x, label.y], [8, 8])
        verify(label.clip)
        compare(label.text, data.text ?? "Text")
        compare(label.font.pointSize, data.size ?? 16)
    }

    // A family that is not installed would be replaced by whatever the system picks, a symbol
    // font as likely as any: the interface font stands in for it. A new text box asks for
    // "Impact", which few Linux systems have.
    function test_textFontFamily_data() {
        const installed = Qt.fontFamilies()
        const impact = installed.indexOf("Impact") >= 0 ? "Impact" : Quelda.app.font.family
        return [
            { tag: "installed", attrs: { fontFamily: installed[0] }, family: installed[0] },
            { tag: "not installed", attrs: { fontFamily: "No Such Family Anywhere" }, family: Quelda.app.font.family },
            { tag: "default of a new text box", attrs: { }, family: impact }
        ]
    }

    function test_textFontFamily(data) {
        const label = child(make("text", data.attrs), "annotationText")
        compare(label.font.family, data.family)
    }

    function test_lineBar_data() {
        return [
            { tag: "horizontal resized", kind: "hline", height: 40, bar: [0, 18, 300, 4] },
            { tag: "horizontal thick", kind: "hline", attrs: { lineWidth: 10 }, bar: [0, 5, 300, 10] },
            { tag: "vertical", kind: "vline", bar: [8, 0, 4, 300] }
        ]
    }

    function test_lineBar(data) {
        const item = make(data.kind, data.attrs ?? {})
        if (data.height) {
            const g = item.annotation.geometry
            item.annotation.geometry = Qt.rect(g.x, g.y, g.width, data.height)
        }
        const bar = child(item, "lineBar")
        compare([bar.x, bar.y, bar.width, bar.height], data.bar)
    }

    function test_ovalInset_data() {
        return [
            { tag: "border 5 unfilled", attrs: { borderWidth: 5, fillBackground: false }, inset: 5, type: PainterPathItem.OutlineOnly },
            { tag: "border 0 filled", attrs: { borderWidth: 0, fillBackground: true }, inset: 0, type: PainterPathItem.OutlineAndFill }
        ]
    }

    function test_ovalInset(data) {
        const item = make("oval", data.attrs)
        const shape = child(item, "ovalShape")
        compare([shape.x, shape.y, shape.width, shape.height], [data.inset, data.inset, 80 - 2 * data.inset, 80 - 2 * data.inset])
        compare(shape.renderType, data.type)
        compare(shape.outlineWidth, data.inset)
        compare(item.border.width, 0)
    }

    function test_imageRequestWidth_data() {
        return [
            { tag: "scale 1", picture: [3000, 2000], scale: 1, ratio: 1, width: 290 },
            { tag: "scale 2 ratio 2", picture: [3000, 2000], scale: 2, ratio: 2, width: 1160 },
            { tag: "capped at natural", picture: [3000, 2000], scale: 20, ratio: 1, width: 3000 },
            { tag: "narrow picture", picture: [200, 100], scale: 1, ratio: 1, width: 200 }
        ]
    }

    function test_imageRequestWidth(data) {
        const photo = EditorActions.writePhoto("photo.png", data.picture[0], data.picture[1], "teal")
        const annotation = testCase.harness.annotationLayer.dropImageAnnotation(500, 500, photo)
        const name = annotation.attributes.image
        verify(name.startsWith("annotation/"), name)
        tryVerify(() => testCase.harness.delegateOf(annotation) !== null, 30000)
        const item = testCase.harness.delegateOf(annotation)
        item.devicePixelRatio = data.ratio
        testCase.harness.zoom = data.scale
        testCase.harness.annotationLayer.canvasScaleSettled()
        const picture = child(item, "annotationPicture")
        compare("" + picture.source, "image://annotation-image/" + name + "/" + data.width)
        compare(picture.width, 290)
        fuzzyCompare(picture.height, 290 * data.picture[1] / data.picture[0], 0.01)
        tryCompare(picture, "status", Image.Ready, 30000)
    }

    // Small zoom changes keep the committed width once the zoom settles; large ones do not.
    function test_imageRequestFollowsSettledZoom() {
        const photo = EditorActions.writePhoto("wide.png", 3000, 2000, "teal")
        const annotation = testCase.harness.annotationLayer.dropImageAnnotation(500, 500, photo)
        tryVerify(() => testCase.harness.delegateOf(annotation) !== null, 30000)
        const item = testCase.harness.delegateOf(annotation)
        item.devicePixelRatio = 1
        item.lastCommittedWidth = 290
        item.canvasScaleSettled()
        compare(item.lastCommittedWidth, 290)
        item.lastCommittedWidth = 200
        item.canvasScaleSettled()
        compare(item.lastCommittedWidth, 290)
    }

    function test_imageCaptions() {
        const item = make("image", { caption: "Unused" })
        const caption = child(item, "annotationCaption")
        compare(caption.text, "Click to set an image")
        compare(caption.verticalAlignment, Text.AlignVCenter)
        verify(Qt.colorEqual(item.color, Runtime.colors.primary.c100.background))
        tryVerify(() => testCase.harness.annotationLayer.grip !== null, 30000)
        compare(caption.text, "Set an image")
        testCase.harness.annotationLayer.resetGrip()
        compare(caption.text, "Click to set an image")

        // A picture as tall as the annotation leaves no room for the caption.
        const photo = EditorActions.writePhoto("tall.png", 290, 193, "teal")
        item.annotation.setAttribute("image", item.annotation.addImage(photo))
        compare(caption.visible, false)
        const g = item.annotation.geometry
        item.annotation.geometry = Qt.rect(g.x, g.y, g.width, 260)
        compare(caption.visible, true)
        compare(caption.text, "Unused")
        compare(caption.verticalAlignment, Text.AlignTop)
        compare(caption.height, 260 - 193 - 10)
    }

    Component {
        id: harnessComponent

        LayerHarness { }
    }
}
