import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App
import Quelda.App as App

// One row of the scene list: a band in the scene's colour with its number and heading or
// summary, its type, warnings and length. The row selects and makes current on clicks; menus,
// moves and collapsing the panel are left to the list through the signals.
Rectangle {
    id: root

    required property int index
    required property int breakType
    required property int screenplayElementType
    required property Scene scene
    required property ScreenplayElement screenplayElement

    // The list's values that every row reads alike.
    required property SceneListPanelRowShared shared
    // Whether a drag over the list would drop before this row; the list's one drop area sets it.
    property bool dropHovered: false
    // The list's SceneListPanelRowParts, untyped: that type names this one.
    required property var rowParts

    readonly property bool isCurrent: root.shared.screenplayAdapter.currentIndex === root.index
    readonly property bool isSelection: root.isCurrent || (root.screenplayElement !== null && root.screenplayElement.selected)
    readonly property bool isBreak: root.screenplayElementType === ScreenplayElement.BreakElementType
    // Heading, summary, titles and subtitles are the writer's text: escaped before any
    // markup of ours is added, so "<" and "&" read as typed.
    readonly property string text: {
        const element = root.screenplayElement
        const omitted = element !== null && element.omitted
        if (root.scene && element) {
            const number = element.resolvedSceneNumber + ". "
            const heading = root.scene.heading
            const headingMode = root.shared.headingMode
            const body = headingMode ? (omitted ? heading.text : heading.displayText) : root.scene.summary
            const escaped = Runtime.escapeHtml(body)
            if (heading.enabled) {
                if (omitted)
                    return number + "[OMITTED] <font color=\"gray\">" + escaped + "</font>"
                return number + escaped
            }
            if (omitted)
                return headingMode ? "[OMITTED]" : "[OMITTED]" + escaped
            return headingMode ? "NO SCENE HEADING" : escaped
        }
        if (root.isBreak && element) {
            let title = element.breakTitle
            if (root.breakType !== Screenplay.Episode && root.shared.screenplayAdapter.isSourceScreenplay
                    && root.shared.screenplayAdapter.screenplay.episodeCount > 1)
                title = "Ep " + (element.episodeIndex + 1) + ": " + title
            if (element.breakSubtitle !== "")
                title += ": " + element.breakSubtitle
            return Runtime.escapeHtml(title)
        }
        return "UNKNOWN"
    }
    readonly property alias sceneLength: _lengthText.text
    readonly property bool longSceneWarningVisible: root.scene !== null && !root.isBreak
                                                    && !(root.screenplayElement !== null && root.screenplayElement.omitted)
                                                    && Runtime.screenplayEditorSettings.longSceneWarningEnabled
                                                    && root.scene.wordCount > Runtime.screenplayEditorSettings.longSceneWordTreshold
    readonly property alias labelLineCount: _label.maximumLineCount
    // How the row's icons align beside a label of one line or more.
    readonly property int sideAlignment: _label.lineCount <= 1 ? Qt.AlignVCenter : Qt.AlignTop
    // The row of texts, 8 pixels below the page break before and above the one after.
    readonly property alias textRow: _row

    // The row's own state, kept on the row: an object of its own would cost every row.
    readonly property color __textColor: App.Color.textColorFor(root.color)
    property bool __dragReady: false
    // The parts that few rows show, one bit each; they are made when a row first needs
    // them: a loader held by every row costs an item, its bindings and its component.
    readonly property int __parts: (root.screenplayElement !== null && root.screenplayElement.pageBreakBefore ? 1 : 0)
                                   | (root.shared.leftPaddingRatio > 0 && root.scene !== null && root.scene.type !== Scene.Standard ? 2 : 0)
                                   | (root.longSceneWarningVisible ? 4 : 0)
                                   | (root.scene !== null && !root.isBreak && root.scene.structureElement !== null
                                      && root.scene.structureElement.stackId !== "" && !root.scene.structureElement.stackLeader ? 8 : 0)
                                   | (root.scene !== null && !root.isBreak && !root.scene.hasContent ? 16 : 0)
                                   | (root.screenplayElement !== null && root.screenplayElement.pageBreakAfter ? 32 : 0)
                                   | (root.isSelection ? 64 : 0)
                                   | (root.dropHovered ? 128 : 0)
    property var __partItems: []
    // The page breaks, which move the row's content down and add to its height.
    property Item __breakBefore: null
    property Item __breakAfter: null
    // The label's tip is made while the mouse is over the label only.
    property ToolTipPopup __labelTip: null

    signal clicked()
    signal doubleClicked()
    signal contextMenuRequest()
    signal collapseSideListPanelRequest()
    signal dragStarted()
    signal dragFinished(int dropAction)
    signal dropEntered(var drag)
    signal dropExited()
    signal dropRequest(var drop)

    // Whether a drag may drop before this row: never on a selected row, which is moved.
    function acceptsDrop(): bool {
        return !root.shared.readOnly && root.screenplayElement !== null && !root.screenplayElement.selected
    }

    // The label's tool tip. Worked out when asked, as the tip shows only under the mouse:
    // a binding would run for every row at every change of pagination.
    function tooltipText(): string {
        const element = root.screenplayElement
        if (!element)
            return ""
        if (element.breakType === Screenplay.Interval)
            return "Interval Break"
        const lengths = root.shared.lengths
        const record = lengths.recordOf(element, lengths.recordRevision)
        const mode = Runtime.sceneListPanelSettings.displaySceneLength
        const fields = []
        if (root.isBreak) {
            const count = Quelda.document.screenplay.sceneElementsInBreak(element).length
            fields.push(count === 1 ? "Has 1 scene" : "Has " + count + " scenes")
        }
        fields.push("<b>Starts</b> " + TMath.timeLengthString(record.timeOffset) + " on Pg. " + (1 + Math.floor(record.pageOffset)))
        const duration = "<b>Duration</b> " + TMath.timeLengthString(record.timeLength)
        const length = "<b>Length</b> " + record.pageLength.toFixed(2) + " or " + record.pageLength1_8 + " pages"
        if (mode === "PAGE" || mode === "")
            fields.push(duration)
        if (mode === "TIME" || mode === "")
            fields.push(length)
        const bullets = SMath.formatAsBulletPoints(fields)
        if (_label.truncated)
            return "&nbsp;<p>" + root.text + "</p>" + bullets
        return "&nbsp;" + bullets
    }

    // The list's one mouse area under the rows passes them their presses and clicks: an area
    // in each row would cost every row an item.

    // Runs a click with the given button and keyboard modifiers.
    function handleClick(button: int, modifiers: int): void {
        root.clicked()
        const adapter = root.shared.screenplayAdapter
        if (button === Qt.RightButton) {
            adapter.currentIndex = root.index
            root.contextMenuRequest()
            return
        }
        if (adapter.isSourceScreenplay && root.screenplayElement) {
            const screenplay = adapter.screenplay
            // Without a current row a range has no start: the clicked scene alone is taken.
            const shift = (modifiers & Qt.ShiftModifier) && adapter.currentIndex >= 0
            if (modifiers & Qt.ControlModifier) {
                root.screenplayElement.toggleSelection()
            } else if (shift) {
                const from = Math.min(adapter.currentIndex, root.index)
                const to = Math.max(adapter.currentIndex, root.index)
                if (from === to) {
                    root.screenplayElement.toggleSelection()
                } else {
                    for (let i = from; i <= to; ++i) {
                        const element = screenplay.elementAt(i)
                        if (element && element.elementType === ScreenplayElement.SceneElementType)
                            element.selected = true
                    }
                }
            } else {
                screenplay.clearSelection()
                root.screenplayElement.toggleSelection()
            }
        }
        adapter.currentIndex = root.index
    }

    function handleDoubleClick(): void {
        root.doubleClicked()
        if (root.shared.screenplayAdapter.isSourceScreenplay && root.screenplayElement) {
            root.shared.screenplayAdapter.screenplay.clearSelection()
            root.screenplayElement.toggleSelection()
        }
        root.shared.screenplayAdapter.currentIndex = root.index
        root.collapseSideListPanelRequest()
    }

    function handleDragStarted(): void {
        const element = root.screenplayElement
        if (!element.selected && root.shared.screenplayAdapter.isSourceScreenplay)
            root.shared.screenplayAdapter.screenplay.clearSelection()
        element.selected = true
        if (root.isBreak)
            root.shared.screenplayAdapter.currentIndex = root.index
        root.dragStarted()
    }

    height: _row.y + _row.height + 8 + (root.__breakAfter ? root.__breakAfter.height : 0)
    // Only the shade in use is worked out.
    color: {
        if (!root.scene) {
            const base = root.isBreak && root.breakType === Screenplay.Episode ? Runtime.colors.accent.c300.background
                                                                               : Runtime.colors.accent.c200.background
            return root.isSelection ? base : Qt.lighter(base, 1.25)
        }
        return Runtime.colors.band(root.scene.color, root.isSelection ? Runtime.colors.selectedSceneHeadingTint
                                                                      : Runtime.colors.sceneHeadingTint)
    }
    opacity: root.shared.multiSelection && !root.isSelection ? 0.85 : 1
    border.width: root.isCurrent && root.shared.viewHasFocus ? 1 : 0
    border.color: Qt.darker(root.color, 1.2)

    on__PartsChanged: root.__updateParts()

    function __dragMimeData(): var {
        const data = {}
        data[root.shared.dragDropMimeType] = root.screenplayElement ? root.screenplayElement.sceneID : ""
        return data
    }

    // Dragging is set up at a row's first press, with the list's mouse area that took it:
    // most rows are never dragged, and the drag objects and their bindings would cost every row.
    function prepareDrag(area: MouseArea): void {
        if (root.__dragReady)
            return
        root.__dragReady = true
        const drag = root.Drag
        drag.dragType = Drag.Automatic
        drag.supportedActions = Qt.MoveAction
        drag.source = Qt.binding(() => root.screenplayElement)
        drag.mimeData = Qt.binding(() => root.__dragMimeData())
        drag.dragStarted.connect(root.handleDragStarted)
        drag.dragFinished.connect(dropAction => root.dragFinished(dropAction))
        drag.active = Qt.binding(() => area.drag.active && area.drag.target === root)
    }

    function __updateParts(): void {
        const components = root.rowParts.components
        const parents = [root, root, _row, _row, _row, root, root, root]
        const items = root.__partItems
        let changed = false
        let rowChanged = false
        for (let i = 0; i < components.length; ++i) {
            const wanted = (root.__parts & (1 << i)) !== 0
            if (wanted === (items[i] !== undefined && items[i] !== null))
                continue
            changed = true
            rowChanged = rowChanged || parents[i] === _row
            if (wanted) {
                items[i] = components[i].createObject(parents[i], { row: root })
            } else {
                items[i].visible = false
                items[i].parent = null
                items[i].destroy()
                items[i] = null
            }
        }
        if (!changed)
            return
        root.__partItems = items
        root.__breakBefore = items[0] ?? null
        root.__breakAfter = items[5] ?? null
        // Row layouts place their children in order: made parts go back to their places
        // among the others.
        if (rowChanged)
            root.__restack(_row, [items[2], items[3], _label, items[4], _lengthText])
    }

    function __restack(container: Item, order: var): void {
        const present = order.filter(item => item !== undefined && item !== null)
        for (const item of present)
            item.parent = null
        for (const item of present)
            item.parent = container
    }

    // Whether a point, in the row's coordinates, lies on its label.
    function labelContains(x: real, y: real): bool {
        const point = root.mapToItem(_label, x, y)
        return _label.contains(point)
    }

    // The label's tip is made while the list finds the mouse over the label only.
    function setLabelTipShown(shown: bool): void {
        if (shown && !root.__labelTip) {
            root.__labelTip = root.rowParts.labelTip.createObject(_label, { row: root, parent: _label })
        } else if (!shown && root.__labelTip) {
            root.__labelTip.destroy()
            root.__labelTip = null
        }
    }

    // No item of its own around the texts: one fewer item for every row.
    RowLayout {
        id: _row

        x: root.shared.leftPadding
        y: (root.__breakBefore ? root.__breakBefore.height : 0) + 8
        width: root.width - root.shared.leftPadding - root.shared.rightPadding
        spacing: 5

        // Plain text rows: the label control's style lookups cost every row, and the
        // family and size are set here anyway.
        Text {
            id: _label

            objectName: "label"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            text: root.text
            textFormat: Text.StyledText
            color: root.__textColor
            font: root.isBreak ? root.shared.breakLabelFont : (root.isCurrent ? root.shared.currentLabelFont : root.shared.labelFont)
            wrapMode: root.shared.labelWrapMode
            maximumLineCount: root.shared.labelLineCount
            elide: root.shared.labelElide
        }

        Text {
            id: _lengthText

            Layout.alignment: root.sideAlignment
            text: root.shared.lengths.lengthText(root.screenplayElement, root.shared.lengths.textRevision)
            color: root.__textColor
            // Muted on the pale rows; whole on a selected row, whose band is deeper.
            opacity: root.isSelection ? 1 : 0.75
            font: root.isBreak ? root.shared.breakLengthFont : root.shared.lengthFont
            visible: text !== ""
        }
    }

}
