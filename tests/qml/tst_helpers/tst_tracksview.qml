import QtQuick
import QtTest
import "finding.js" as Find
import Quelda.App

TestCase {
    id: testCase

    name: "ScreenplayTracksView"
    when: windowShown
    visible: true
    width: 600
    height: 500

    readonly property real rowHeight: 40
    // The row of the first scene of the fixture: a fresh document may start with a scene.
    property int first: 0

    Component {
        id: fixtureComponent

        Item {
            id: fixture

            readonly property alias list: list
            readonly property alias tracks: tracks

            width: 500
            height: 400

            ScreenplayTracksView {
                id: tracks

                listView: list
                screenplay: Quelda.document.screenplay
                width: implicitWidth
                height: parent.height
            }

            ListView {
                id: list

                x: tracks.width
                width: 300
                height: parent.height
                model: Quelda.document.screenplay
                cacheBuffer: 10000
                delegate: Rectangle {
                    required property int index

                    width: list.width
                    height: testCase.rowHeight
                    border.width: 1
                }
            }
        }
    }


    function barNamed(view, name) {
        return Find.all(view, "bar").find(bar => bar.name === name)
    }

    function toolTip(view) {
        return Find.member(Find.child(view, "toolTipAnchor"), "toolTip")
    }

    // Four scenes with a break after the first: "chase" runs over the first three, "rain"
    // marks the last alone.
    function init() {
        Quelda.document.reset()
        first = Quelda.document.screenplay.elementCount
        const scenes = []
        for (let i = 0; i < 4; i++)
            scenes.push(Quelda.document.createNewScene(false))
        Quelda.document.screenplay.insertBreakElementI(Screenplay.Act, first + 1)
        for (let j = 0; j < 3; j++)
            scenes[j].tags = ["chase"]
        scenes[3].tags = ["rain"]
        Runtime.paginator.resume()
    }

    function cleanupTestCase() {
        Quelda.document.reset()
    }

    function fixture() {
        const item = createTemporaryObject(fixtureComponent, testCase)
        tryVerify(() => item.tracks.trackCount > 0, 30000)
        tryVerify(() => barNamed(item.tracks, "chase") !== undefined && barNamed(item.tracks, "chase").height > 0, 30000)
        return item
    }

    function test_laneThickness() {
        const item = fixture()
        const thickness = Math.ceil(Runtime.minimumFontMetrics.lineSpacing) + 8
        compare(item.tracks.implicitWidth, item.tracks.trackCount * thickness)
        const lanes = Find.all(item.tracks, "lane")
        compare(lanes.length, item.tracks.trackCount)
        compare(lanes[0].width, thickness)
        compare(lanes[0].height, item.list.contentItem.height)
    }

    function test_barAcrossBreak() {
        const item = fixture()
        compare(Quelda.document.screenplay.elementCount, first + 5)
        const chase = barNamed(item.tracks, "chase")
        compare(chase.y, first * rowHeight)
        // Rows 0 to 3: the three scenes and the break between the first two.
        compare(chase.height, 4 * rowHeight)
        const rain = barNamed(item.tracks, "rain")
        compare(rain.y, (first + 4) * rowHeight)
        compare(rain.height, rowHeight)
    }

    function test_toolTips_data() {
        return [
            { tag: "with duration", paused: false },
            { tag: "paginator paused", paused: true }
        ]
    }

    function test_toolTips(data) {
        const item = fixture()
        if (data.paused)
            Runtime.paginator.pause()
        const chase = barNamed(item.tracks, "chase")
        const tip = toolTip(item.tracks)
        mouseMove(chase, chase.width / 2, chase.height / 2)
        tryVerify(() => tip.text.indexOf("chase</b>, 3 Scenes") > 0, 30000)
        verify(tip.text.startsWith("<b>"))
        verify(tip.text.indexOf(" &gt; chase</b>") > 0)
        compare(tip.text.indexOf(", Duration: ") > 0, !data.paused)

        const rain = barNamed(item.tracks, "rain")
        mouseMove(rain, rain.width / 2, rain.height / 2)
        tryVerify(() => tip.text.indexOf("rain</b>, 1 Scene") > 0, 30000)
        Runtime.paginator.resume()
    }

    function test_clickSetsCurrentElement_data() {
        return [
            { tag: "left on the run over the break", bar: "chase", button: Qt.LeftButton, row: 0 },
            { tag: "right on the last scene", bar: "rain", button: Qt.RightButton, row: 4 }
        ]
    }

    function test_clickSetsCurrentElement(data) {
        const item = fixture()
        Quelda.document.screenplay.currentElementIndex = first + 2
        const bar = barNamed(item.tracks, data.bar)
        mouseClick(bar, bar.width / 2, bar.height / 2, data.button)
        compare(Quelda.document.screenplay.currentElementIndex, first + data.row)
    }

    function test_turnedOffEmpties() {
        const item = fixture()
        Runtime.screenplayTracksSettings.displayTracks = false
        tryCompare(item.tracks, "trackCount", 0, 30000)
        compare(item.tracks.implicitWidth, 0)
        Runtime.screenplayTracksSettings.displayTracks = true
        tryVerify(() => item.tracks.trackCount > 0, 30000)
    }
}
