import QtQuick
import Quelda.App

// Tags in the page's left margin where a printed page begins inside a scene block: at the top
// of the block when the page begins with the heading, else beside the page's first line. The
// page numbers are the background paginator's; this only places them on the scene's text area,
// whose coordinates the gutter shares. The list is as wide as the page and clips what lies
// beside it, so the tags stand inside the page, just left of the text column.
Loader {
    id: root

    required property bool isCurrent
    required property real zoomLevel
    required property TextEdit sceneTextEditor
    required property FontMetrics fontMetrics
    required property ScreenplayElement screenplayElement
    // How far above the text area the scene block begins (heading and other parts).
    required property real zeroPositionOffset
    // The list that scrolls the scene: only the tags near its visible part are made, a long
    // scene has a tag for each of hundreds of pages. Without a list every tag is made.
    property Flickable listView: null

    readonly property bool showPageNumbers: !Runtime.paginator.paused
    // Where the text column begins: the text area's left padding is the page's left margin.
    readonly property real textColumnLeft: root.sceneTextEditor ? root.sceneTextEditor.leftPadding : 0

    // A row the list let go of is deleted only later; until then its timers still fire.
    property bool __dropped: false

    function displayPageNumbersIfPossible(): void {
        if (root.showPageNumbers)
            Runtime.execLater(root, Runtime.stdAnimationDuration / 2, () => { root.active = !root.__dropped })
        else
            root.active = false
    }

    active: false
    onShowPageNumbersChanged: root.displayPageNumbersIfPossible()
    Component.onCompleted: root.displayPageNumbersIfPossible()
    Component.onDestruction: root.__dropped = true

    // The content is a component; the 6.4 linter follows no ids into it.
    // qmllint disable unqualified
    sourceComponent: Item {
        id: _content

        ScreenplayPaginatorWatcher {
            id: _watcher

            paginator: root.showPageNumbers ? Runtime.paginator : null
            element: root.screenplayElement
        }

        // The breaks near the visible part of the list: a slice of the paginator's list, which
        // is in text order, found by halving it.
        QtObject {
            id: _near

            property var breaks: []
            property int first: -1
            property int last: -1

            function yOf(pageBreak: var): real {
                return pageBreak.cursorPosition >= 0 && root.sceneTextEditor
                        ? root.sceneTextEditor.positionToRectangle(pageBreak.cursorPosition).y : -root.zeroPositionOffset
            }

            // The index of the first of the breaks before end at or below y.
            function firstAtOrBelow(all: var, end: int, y: real): int {
                let low = 0
                let high = end
                while (low < high) {
                    const middle = Math.floor((low + high) / 2)
                    if (_near.yOf(all[middle]) < y)
                        low = middle + 1
                    else
                        high = middle
                }
                return low
            }

            function evaluate(): void {
                const all = _watcher.pageBreaks
                let from = 0
                let to = all.length
                const list = root.listView
                if (list && root.sceneTextEditor && all.length > 0) {
                    // Breaks past the end of the text are of a page count not yet redone (an
                    // undone paste): they would all stand at the text's end.
                    const length = root.sceneTextEditor.length
                    let end = all.length
                    while (end > 0 && all[end - 1].cursorPosition > length)
                        --end
                    // One list height above and below what shows.
                    const top = root.mapFromItem(list, 0, 0).y - list.height
                    from = _near.firstAtOrBelow(all, end, top)
                    to = _near.firstAtOrBelow(all, end, top + 3 * list.height)
                }
                if (from === _near.first && to === _near.last && _near.breaks.length === to - from)
                    return
                _near.first = from
                _near.last = to
                _near.breaks = Array.prototype.slice.call(all, from, to)
            }
        }

        Connections {
            target: root.listView

            function onContentYChanged(): void {
                _near.evaluate()
            }

            function onHeightChanged(): void {
                _near.evaluate()
            }
        }

        Connections {
            target: _watcher

            function onRecordChanged(): void {
                _near.first = -1
                _near.evaluate()
            }
        }

        Connections {
            target: root.sceneTextEditor

            function onContentHeightChanged(): void {
                _near.evaluate()
            }
        }

        Component.onCompleted: _near.evaluate()

        Repeater {
            model: _near.breaks

            delegate: Item {
                id: _break

                required property var modelData

                readonly property int pageNumber: _break.modelData.pageNumber
                readonly property int cursorPosition: _break.modelData.cursorPosition
                // Taken once per position: a later change of the text's layout leaves the tag
                // where the page break was published.
                property rect cursorRect: Qt.rect(0, 0, 0, 0)

                function evaluateCursorRect(): void {
                    _break.cursorRect = _break.cursorPosition >= 0 && root.sceneTextEditor
                            ? root.sceneTextEditor.positionToRectangle(_break.cursorPosition) : Qt.rect(0, 0, 0, 0)
                }

                objectName: "pageBreakTag"
                x: 0
                width: _content.width
                y: _break.cursorPosition >= 0 ? _break.cursorRect.y : -root.zeroPositionOffset
                height: _break.cursorRect.height

                onCursorPositionChanged: _break.evaluateCursorRect()
                Component.onCompleted: _break.evaluateCursorRect()

                PainterPathItem {
                    id: _tag

                    readonly property color fillColor: root.isCurrent && root.screenplayElement && root.screenplayElement.scene
                                                       ? root.screenplayElement.scene.highlightColor
                                                       : Runtime.colors.primary.c600.background

                    objectName: "pageTag"
                    x: Math.max(0, root.textColumnLeft - 10 - _tag.width)
                    // Beside the line a page begins with; a page that begins with the heading
                    // has its tag rest on the block's top edge, clear of the scene number.
                    y: _break.cursorPosition >= 0 ? (_break.height - _tag.height) / 2 : -_tag.height
                    width: Math.max(1.5 * _label.contentWidth * root.zoomLevel, 30)
                    height: _label.height * root.zoomLevel
                    renderType: PainterPathItem.OutlineAndFill
                    backgroundColor: _tag.fillColor
                    outlineColor: _tag.fillColor
                    outlineWidth: 1
                    painterPath: PainterPath {
                        id: _path

                        // The point sticks out past the right edge, towards the text.
                        readonly property real arrow: _label.height / 4
                        // The 6.4 linter knows no QJsonObject; the engine hands it over as an object.
                        readonly property var area: _path.itemRect // qmllint disable type
                        readonly property real left: _path.area.left
                        readonly property real top: _path.area.top
                        readonly property real right: _path.area.right
                        readonly property real bottom: _path.area.bottom
                        readonly property real middle: (_path.top + _path.bottom) / 2

                        MoveTo { x: _path.left; y: _path.top }
                        LineTo { x: _path.right; y: _path.top }
                        LineTo { x: _path.right; y: _path.middle - _path.arrow }
                        LineTo { x: _path.right + _path.arrow; y: _path.middle }
                        LineTo { x: _path.right; y: _path.middle + _path.arrow }
                        LineTo { x: _path.right; y: _path.bottom }
                        LineTo { x: _path.left; y: _path.bottom }
                        CloseSubpath { }
                    }

                    QelLabel {
                        id: _label

                        objectName: "pageNumberLabel"
                        anchors.centerIn: parent
                        scale: root.zoomLevel
                        padding: 3
                        font: root.fontMetrics.font
                        color: root.isCurrent && root.screenplayElement && root.screenplayElement.scene
                               ? Runtime.colors.textOn(root.screenplayElement.scene.highlightColor)
                               : Runtime.colors.primary.c600.text
                        text: "Pg " + _break.pageNumber
                    }
                }
            }
        }
    }
    // qmllint enable unqualified
}
