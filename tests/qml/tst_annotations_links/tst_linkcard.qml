import QtQuick
import QtTest
import Quelda.App
import QueldaTest
import EditorActionsTest
import QueldaAnnotationsTest

// Link cards against a link preview service on 127.0.0.1: fetched once per address, the
// picture kept in the document, failures shown, pictures loaded from the address as given.
TestCase {
    id: testCase

    name: "LinkCard"
    when: windowShown
    visible: true
    width: 1000
    height: 800

    property Item harness: null
    readonly property string page: "https://example.test/page"

    function init() {
        // A card that writes its attributes back while taking them up loops.
        failOnWarning(/Binding loop detected/)
        EditorActions.setDocumentReadOnly(false)
        Quelda.document.reset()
        TestSupport.clearOpenedAddresses()
        testCase.harness = createTemporaryObject(harnessComponent, testCase)
    }

    function cleanup() {
        AnnotationsTest.stopLinkService()
    }

    function card(attributes) {
        const annotation = testCase.harness.annotationLayer.createAnnotation("url", 500, 500)
        const attrs = annotation.attributes
        for (const key in attributes)
            attrs[key] = attributes[key]
        annotation.attributes = attrs
        tryVerify(() => testCase.harness.delegateOf(annotation) !== null, 30000)
        return testCase.harness.delegateOf(annotation)
    }

    function test_fetchedDetailsAndPictureAreKept() {
        const service = AnnotationsTest.startLinkService(false, "")
        const item = card({ url: testCase.page })
        const annotation = item.annotation
        tryVerify(() => annotation.attributes.url2 === testCase.page, 30000)
        compare(annotation.attributes.title, "A Page")
        compare(annotation.attributes.description, "What the page says.")
        compare(annotation.attributes.imageUrl, service + "/picture.png")
        tryVerify(() => (annotation.attributes.imageName ?? "").startsWith("annotation/"), 30000)
        compare(annotation.estimateImageSize(annotation.attributes.imageName).width > 0, true)
        compare(AnnotationsTest.requestCount(AnnotationsTest.previewPath()), 1)
        compare(findChild(item, "linkTitle").text, "A Page")
        verify(("" + findChild(item, "linkPicture").source).startsWith("file:"))

        // A new address fetches again and leaves the old picture stored for undo.
        const oldPicture = annotation.attributes.imageName
        annotation.setAttribute("url", "https://example.test/other")
        tryVerify(() => annotation.attributes.url2 === "https://example.test/other", 30000)
        compare(AnnotationsTest.requestCount(AnnotationsTest.previewPath()), 2)
        verify(annotation.estimateImageSize(oldPicture).width > 0)
    }

    function test_fetchedCardFetchesNoMore() {
        AnnotationsTest.startLinkService(false, "")
        const item = card({ url: testCase.page, url2: testCase.page, title: "Kept" })
        wait(0)
        wait(0)
        compare(AnnotationsTest.requestCount(AnnotationsTest.previewPath()), 0)
        compare(item.annotation.attributes.title, "Kept")
    }

    function test_failedFetchIsRedAndNotClickable() {
        AnnotationsTest.startLinkService(true, "")
        const item = card({ url: testCase.page, title: "Before" })
        const address = findChild(item, "linkAddress")
        tryVerify(() => Qt.colorEqual(address.color, "red"), 30000)
        compare(findChild(item, "linkAddressArea").enabled, false)
        compare(item.annotation.attributes.title, "Before")
        compare(item.annotation.attributes.url2 ?? "", "")
        mouseClick(address)
        compare(TestSupport.openedAddresses(), [])
    }

    function test_clickOpensTheAddress() {
        const item = card({ url: testCase.page, url2: testCase.page })
        const address = findChild(item, "linkAddress")
        verify(Qt.colorEqual(address.color, "blue"))
        testCase.harness.annotationLayer.resetGrip()
        mouseClick(address)
        compare(TestSupport.openedAddresses(), [testCase.page])
    }

    function test_picturesLoadFromTheAddressAsGiven_data() {
        return [
            { tag: "https kept", address: "https://127.0.0.1:9/picture.png", source: "https://127.0.0.1:9/picture.png" },
            { tag: "http kept", address: "http://127.0.0.1:9/picture.png", source: "http://127.0.0.1:9/picture.png" },
            { tag: "other schemes dropped", address: "file:///etc/hostname", source: "" }
        ]
    }

    function test_picturesLoadFromTheAddressAsGiven(data) {
        const item = card({ url: testCase.page, url2: testCase.page, imageUrl: data.address })
        compare("" + findChild(item, "linkPicture").source, data.source)
    }

    function test_noServiceNoRequest() {
        const item = card({ url: testCase.page })
        tryVerify(() => item.annotation.attributes.url2 === testCase.page, 30000)
        compare(AnnotationsTest.requestCount(AnnotationsTest.previewPath()), 0)
    }

    Component {
        id: harnessComponent

        LayerHarness { }
    }
}
