import QtQuick
import QtQuick.Controls.Material
import QtTest
import Quelda.App
import QueldaTest

// Pictures of both colour themes' shade ladders in the light and the dark scheme, saved for
// review.
TestCase {
    id: testCase

    readonly property var shadeNames: ["c10", "c50", "c100", "c200", "c300", "c400", "c500", "c600",
                                       "c700", "c800", "c900", "a100", "a200", "a400", "a700"]

    name: "ColorLadders"
    when: windowShown
    // Test cases are hidden unless told; pictures need the items drawn.
    visible: true
    width: 1100
    height: 300

    function test_ladders_data() {
        return [
            { tag: "light", mode: "Light", scheme: ColorScheme.Light },
            { tag: "dark", mode: "Dark", scheme: ColorScheme.Dark }
        ]
    }

    function test_ladders(data) {
        Runtime.applicationSettings.colorMode = data.mode
        tryCompare(Runtime.colors, "scheme", data.scheme, 30000)
        // The picture is taken once the window shows the ladders in the scheme asked for.
        tryVerify(() => Qt.colorEqual(grabImage(ladders).pixel(2, 2), Runtime.colors.primary.windowColor), 30000)
        const image = grabImage(ladders)
        image.save(TestSupport.artefactPath("color-ladders-" + data.tag + ".png"))
    }

    function cleanupTestCase() {
        Runtime.applicationSettings.colorMode = "System"
    }

    Rectangle {
        id: ladders

        width: testCase.width
        height: testCase.height
        color: Runtime.colors.primary.windowColor

        Column {
            x: 10
            y: 10
            spacing: 10

            Repeater {
                model: [
                    { title: "primary", theme: Runtime.colors.primary },
                    { title: "accent", theme: Runtime.colors.accent }
                ]

                delegate: Row {
                    id: ladder

                    required property var modelData

                    spacing: 2

                    Text {
                        width: 70
                        height: 60
                        verticalAlignment: Text.AlignVCenter
                        text: ladder.modelData.title
                        color: Runtime.colors.primary.c300.text
                    }

                    Repeater {
                        model: testCase.shadeNames

                        delegate: Rectangle {
                            id: cell

                            required property string modelData
                            readonly property ColorPair_RT pair: ladder.modelData.theme[cell.modelData]

                            width: 64
                            height: 60
                            color: cell.pair.background
                            border.color: Runtime.colors.primary.borderColor

                            Text {
                                anchors.centerIn: parent
                                text: cell.modelData
                                color: cell.pair.text
                            }
                        }
                    }
                }
            }

            Row {
                spacing: 2

                Text {
                    width: 70
                    height: 60
                    verticalAlignment: Text.AlignVCenter
                    text: "editor"
                    color: Runtime.colors.primary.c300.text
                }

                Rectangle {
                    width: 130
                    height: 60
                    color: Runtime.colors.primary.editor.background

                    Text {
                        anchors.centerIn: parent
                        text: "INT. ROOM - DAY"
                        color: Runtime.colors.primary.editor.text
                    }
                }

                Repeater {
                    model: [0, 4, 9, 12, 16]

                    delegate: Rectangle {
                        id: sceneCell

                        required property int modelData

                        width: 130
                        height: 60
                        color: Runtime.colors.tintTx(Runtime.colors.forDocument[sceneCell.modelData], Runtime.colors.sceneHeadingTint)

                        Text {
                            anchors.centerIn: parent
                            text: "scene heading"
                            color: Runtime.colors.primary.editor.text
                        }
                    }
                }
            }
        }
    }
}
