import QtQuick
import QtTest
import Quelda.App

// Tool tips wait the hover delay only while no other tip has been showing, and keep the
// application-wide count of shown tips right.
TestCase {
    id: testCase

    name: "ToolTipPopup"
    when: windowShown
    visible: true
    width: 800
    height: 600

    function init() {
        compare(Runtime.visibleTooltipCount, 0)
    }

    function cleanup() {
        // Lets the lagged count settle back to 0, so the next test starts with the full delay.
        tryVerify(() => first.DelayedProperty.value === 0 || first.DelayedProperty.value === undefined, 30000)
        tryCompare(first, "delay", Quelda.app.styleHints.mousePressAndHoldInterval, 30000)
    }

    function test_firstTipWaitsThenNextShowAtOnce() {
        verify(Quelda.app.styleHints.mousePressAndHoldInterval > 0)
        compare(first.delay, Quelda.app.styleHints.mousePressAndHoldInterval)

        first.visible = true
        // Still waiting: the platform's press-and-hold interval has not passed.
        verify(!first.opened)
        compare(Runtime.visibleTooltipCount, 0)
        tryCompare(first, "opened", true, 30000)
        compare(Runtime.visibleTooltipCount, 1)

        // Once the count has stood above 0 for a moment, other tips skip the delay.
        tryCompare(second, "delay", 0, 30000)
        first.visible = false
        compare(Runtime.visibleTooltipCount, 0)
        second.visible = true
        verify(second.opened)
        compare(Runtime.visibleTooltipCount, 1)
        second.visible = false
        compare(Runtime.visibleTooltipCount, 0)
    }

    function test_tipDestroyedWhileShownGivesItsCountBack() {
        const holder = holderComponent.createObject(testCase)
        holder.tip.visible = true
        tryCompare(holder.tip, "opened", true, 30000)
        compare(Runtime.visibleTooltipCount, 1)
        holder.destroy()
        tryCompare(Runtime, "visibleTooltipCount", 0, 30000)
    }

    function test_placementAndWidth_data() {
        return [
            { tag: "short text keeps its natural width", text: "Zoom In", capped: false },
            { tag: "long text wraps within 350 px", text: "A very long tool tip ".repeat(12), capped: true }
        ]
    }

    function test_placementAndWidth(data) {
        const holder = holderComponent.createObject(testCase, { "x": 30, "y": 40 })
        holder.tip.text = data.text
        holder.tip.visible = true
        tryCompare(holder.tip, "opened", true, 30000)
        compare(holder.tip.x, 20)
        compare(holder.tip.y, holder.height + 15)
        compare(holder.tip.maximumContentWidth, 350)
        if (data.capped) {
            tryCompare(holder.tip, "contentWidth", 350, 30000)
            tryVerify(() => holder.tip.contentItem.implicitHeight > Runtime.idealFontMetrics.height * 2, 30000)
        } else {
            tryVerify(() => holder.tip.contentWidth === holder.tip.contentItem.implicitWidth
                      && holder.tip.contentWidth > 0, 30000)
            verify(holder.tip.contentWidth < 350)
        }
        holder.tip.visible = false
        holder.destroy()
    }

    function test_shortcutShownAsKeyCaps() {
        const holder = holderComponent.createObject(testCase)
        holder.tip.text = "Add Scene (Ctrl+Shift+N)"
        holder.tip.visible = true
        tryCompare(holder.tip, "opened", true, 30000)
        compare(holder.tip.contentItem.children[0].text, "Add Scene")
        const field = holder.tip.contentItem.children[1]
        compare(field.portableShortcut, "Ctrl+Shift+N")
        verify(field.visible)
        verify(field.readOnly)
        holder.tip.text = "Zoom In"
        verify(!field.visible)
        holder.tip.visible = false
        holder.destroy()
    }

    Item {
        width: 100
        height: 30

        ToolTipPopup {
            id: first

            text: "First"
        }
    }

    Item {
        y: 100
        width: 100
        height: 30

        ToolTipPopup {
            id: second

            text: "Second (Ctrl+2)"
        }
    }

    Component {
        id: holderComponent

        Rectangle {
            readonly property alias tip: _tip

            width: 120
            height: 36

            ToolTipPopup {
                id: _tip

                text: "Held"
            }
        }
    }
}
