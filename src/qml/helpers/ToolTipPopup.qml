import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// The tool tip of the whole user interface. A shortcut written into the text, in parentheses
// after the label or after a tab, is drawn as key caps. Once a tip has been showing for a
// moment, the next ones show without the hover delay, so the pointer can move along a tool
// bar reading each tip at once.
ToolTip {
    id: root

    readonly property real maximumContentWidth: 350
    property bool parseShortcutInText: true
    property color textColor: Runtime.colors.primary.c100.text
    property Item container: root.parent

    // [label] or [label, portable shortcut].
    readonly property var __fields: root.parseShortcutInText ? Gui.splitLabelAndShortcut(root.text) : [root.text]
    // Whether this tip's 1 is in the shared count.
    property bool __counted: false

    // Where the tip stands when the window has no room for it below its item; NaN while it
    // stands below.
    property real __aboveY: NaN

    function __count(shown: bool): void {
        if (shown === root.__counted)
            return
        root.__counted = shown
        Runtime.visibleTooltipCount += shown ? 1 : -1
    }

    // Below the described item, or above it when the window ends first: a tip moved back into
    // the window would stand over its own item and take the clicks meant for it.
    function __place(): void {
        root.__aboveY = NaN
        const item = root.parent
        const overlay = root.Overlay.overlay
        if (!item || !overlay)
            return
        const height = root.implicitHeight
        const bottom = item.mapToItem(overlay, 0, root.y + height).y
        if (bottom <= overlay.height - Math.max(0, root.bottomMargin))
            return
        const top = (root.container ? root.container.mapToItem(item, 0, 0).y : 0) - 15 - height
        if (item.mapToItem(overlay, 0, top).y >= Math.max(0, root.topMargin))
            root.__aboveY = top
    }

    x: 20
    y: isNaN(root.__aboveY) ? (root.container ? root.container.height : 0) + 15 : root.__aboveY
    delay: root.DelayedProperty.value > 0 ? 0 : Quelda.app.styleHints.mousePressAndHoldInterval
    contentWidth: Math.min(root.contentItem.implicitWidth, root.maximumContentWidth)
    enter: null
    exit: null

    DelayedProperty.watch: Runtime.visibleTooltipCount
    DelayedProperty.delay: Runtime.stdAnimationDuration

    background: Rectangle {
        color: Runtime.colors.primary.c100.background
        border.width: 1
        border.color: Runtime.colors.primary.borderColor
    }

    contentItem: RowLayout {
        spacing: 20

        Text {
            Layout.fillWidth: true
            text: root.__fields[0]
            font: Runtime.idealFontMetrics.font
            color: root.textColor
            wrapMode: Text.WordWrap
        }

        ShortcutField {
            description: ""
            portableShortcut: root.__fields.length > 1 ? root.__fields[1] : ""
            readOnly: true
            visible: root.__fields.length > 1 && root.__fields[1] !== ""
        }
    }

    onAboutToShow: {
        root.__place()
        root.__count(true)
    }
    onAboutToHide: root.__count(false)
    // A tip whose item goes away while it shows would otherwise keep its 1 in the count for
    // good, and every later tip would skip its delay.
    Component.onDestruction: root.__count(false)
}
