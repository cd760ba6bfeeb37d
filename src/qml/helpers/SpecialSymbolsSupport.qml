import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Quelda.App

// Gives a text editor the F3 popup of symbols, accented letters and emoji. Anchor the
// component's top-left corner at the editor's bottom-left corner: the popup opens there.
// With textEditorHasCursorInterface the choice is inserted at the editor's cursor; without
// it the choice is reported through symbolSelected.
Item {
    id: root

    property bool includeEmojis: true
    readonly property bool showingSymbols: _popupLoader.item !== null && (_popupLoader.item as T.Menu).visible
    property bool textEditorHasCursorInterface: false
    property Item textEditor: null

    signal symbolSelected(string text)

    EventFilter.target: root.textEditor
    EventFilter.active: root.textEditor !== null && root.enabled && root.textEditor.activeFocus
    EventFilter.events: [6]
    EventFilter.onFilter: (object, event, result) => {
        if (!root.enabled)
            return
        // The popup takes no focus, so its Escape arrives here.
        if (event.key === Qt.Key_Escape && root.showingSymbols) {
            _private.close()
            result.filter = true
            result.acceptEvent = true
            return
        }
        if (root.textEditorHasCursorInterface && root.textEditor.readOnly)
            return
        if (event.key === Qt.Key_F3) {
            _private.open()
            result.filter = true
            result.acceptEvent = true
        }
    }

    QtObject {
        id: _private

        function open(): void {
            _popupLoader.active = true
            const menu = _popupLoader.item as T.Menu
            if (menu)
                menu.open()
        }

        function close(): void {
            const menu = _popupLoader.item as T.Menu
            if (menu)
                menu.close()
        }

        function insert(text: string): void {
            if (!root.enabled)
                return
            if (!root.textEditorHasCursorInterface) {
                _private.close()
                root.symbolSelected(text)
                return
            }
            const editor = root.textEditor
            if (!editor || editor.readOnly)
                return
            const position = editor.cursorPosition
            const after = position + text.length
            editor.insert(position, text)
            editor.cursorPosition = after
            _private.close()
            editor.forceActiveFocus()
            // Closing the popup may move the cursor a little later; put it back after the
            // symbol then, unless the user has moved it or typed on meanwhile.
            const left = editor.cursorPosition
            Runtime.execLater(editor, Runtime.stdAnimationDuration, () => {
                if (editor.cursorPosition === left)
                    editor.cursorPosition = after
            })
        }
    }

    // Every text input carries this support, most never show the popup: it is made on the
    // first F3 and kept.
    // The component reads this file's ids; the 6.4 linter follows no ids into it.
    // qmllint disable unqualified
    Loader {
        id: _popupLoader

        active: false

        sourceComponent: QelMenu {
            id: _popup

            objectName: "symbolsPopup"
            parent: root

            width: 514
            autoWidth: false
            focus: false
            padding: 0

            QelMenuItem {
                width: 514
                height: 400
                focusPolicy: Qt.NoFocus
                background: null
                padding: 0
                contentItem: SpecialSymbolsPanel {
                    objectName: "symbolsPanel"
                    includeEmojis: root.includeEmojis
                    onSymbolClicked: (text) => _private.insert(text)
                }
            }
        }
    }
    // qmllint enable unqualified

    // Without bound component behaviour, which keeps Qt 6.4 from making a view's highlight and
    // header, the 6.4 linter cannot tell that these components see this file's ids.
    // qmllint disable unqualified
    component SpecialSymbolsPanel: Rectangle {
        id: _panel

        property bool includeEmojis: true
        property int currentIndex: 0
        readonly property var symbols: _panel.buildSymbols()
        readonly property bool emojiShown: _panel.symbols[_panel.currentIndex].title === "Emoji"

        signal symbolClicked(string text)

        // Each pair is an inclusive range of code points; a string stands for itself.
        function expand(ranges: var): var {
            const list = []
            for (const range of ranges) {
                if (typeof range === "string") {
                    list.push(range)
                    continue
                }
                const first = range[0]
                const last = range.length > 1 ? range[1] : range[0]
                for (let code = first; code <= last; ++code)
                    list.push(String.fromCodePoint(code))
            }
            return list
        }

        function buildSymbols(): var {
            return [
                { title: "Symbols", symbols: _panel.expand([
                    [0x00A1, 0x00A5], [0x20AC], [0x00A6, 0x00AC], "", [0x00AE, 0x00BF],
                    [0x0391, 0x03A1], [0x03A3, 0x03A9], [0x03B1, 0x03C9], [0x03D1, 0x03D2], [0x03D6],
                    [0x2020, 0x2022], [0x2026], [0x2030], [0x2032, 0x2033], [0x203E], [0x2044],
                    [0x2118], [0x2111], [0x211C], [0x2122], [0x2135],
                    [0x2190, 0x2194], [0x21B5], [0x21D0, 0x21D4],
                    [0x2200], [0x2202, 0x2203], [0x2205], [0x2207, 0x2209], [0x220B], [0x220F],
                    [0x2211, 0x2212], [0x2217], [0x221A], [0x221D, 0x221E], [0x2220], [0x2227, 0x222B],
                    [0x2234], [0x223C], [0x2245], [0x2248], [0x2260, 0x2261], [0x2264, 0x2265],
                    [0x2282, 0x2284], [0x2286, 0x2287], [0x2295], [0x2297], [0x22A5], [0x22C5],
                    [0x2308, 0x230B], [0x27E8, 0x27E9], [0x25CA],
                    [0x2660], [0x2663], [0x2665, 0x2666]
                ]) },
                { title: "Letter", symbols: _panel.expand([
                    [0x00C2, 0x00FF], [0x0152, 0x0153], [0x0160, 0x0161], [0x0178], [0x0192], [0x02C6], [0x02DC]
                ]) },
                { title: "Emoji", symbols: _panel.expand([
                    [0x1F601, 0x1F606], [0x1F609, 0x1F60D], [0x1F60F], [0x1F612], [0x1F614], [0x1F616],
                    [0x1F618], [0x1F61A], [0x1F61C, 0x1F61E], [0x1F620, 0x1F625], [0x1F628, 0x1F62B],
                    [0x1F62D], [0x1F630, 0x1F633], [0x1F635], [0x1F637], [0x1F607, 0x1F608], [0x1F60E],
                    [0x1F610], [0x1F636], [0x1F638, 0x1F640], [0x1F645, 0x1F64F]
                ]) }
            ]
        }

        implicitWidth: 500
        implicitHeight: 400
        color: Runtime.colors.primary.c100.background

        Rectangle {
            id: _categories

            width: 100
            height: parent.height
            color: Runtime.colors.primary.c700.background

            Column {
                Repeater {
                    model: _panel.symbols

                    delegate: Rectangle {
                        id: _tab

                        required property int index
                        required property var modelData

                        width: 100
                        height: 40
                        color: _panel.currentIndex === _tab.index ? Runtime.colors.primary.windowColor : "transparent"

                        QelLabel {
                            anchors.right: parent.right
                            anchors.rightMargin: 10
                            anchors.verticalCenter: parent.verticalCenter
                            font.pointSize: Runtime.idealFontMetrics.font.pointSize
                            color: _panel.currentIndex === _tab.index ? "black" : "white"
                            text: _tab.modelData.title
                        }

                        MouseArea {
                            anchors.fill: parent
                            onClicked: _panel.currentIndex = _tab.index
                        }
                    }
                }
            }
        }

        GridView {
            id: _grid

            objectName: "symbolsGrid"

            readonly property real cellSize: _panel.emojiShown ? 50 : 40

            anchors.left: _categories.right
            anchors.leftMargin: 5
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            clip: true
            cellWidth: _grid.cellSize
            cellHeight: _grid.cellSize
            model: _panel.symbols[_panel.currentIndex].symbols
            ScrollBar.vertical: QelScrollBar {
                flickable: _grid
            }

            header: Item {
                width: _grid.width - 14
                height: _panel.emojiShown ? 35 : 0

                QelLabel {
                    anchors.centerIn: parent
                    visible: _panel.emojiShown
                    font.pointSize: Runtime.idealFontMetrics.font.pointSize
                    text: _panel.includeEmojis ? "Emojis may not be included in PDF exports."
                                               : "Emojis are not supported in this text area."
                }
            }

            delegate: Item {
                id: _cell

                required property string modelData

                width: _grid.cellWidth
                height: _grid.cellHeight
                enabled: !(_panel.emojiShown && !_panel.includeEmojis)
                opacity: enabled ? 1 : 0.5

                Rectangle {
                    anchors.fill: parent
                    anchors.margins: 1
                    color: "white"
                    opacity: 0.5
                    border.width: 1
                    border.color: Runtime.colors.primary.borderColor
                }

                QelText {
                    anchors.centerIn: parent
                    font.pixelSize: _cell.height * 0.6
                    text: _cell.modelData
                }

                MouseArea {
                    anchors.fill: parent
                    onClicked: _panel.symbolClicked(_cell.modelData)
                }
            }
        }
    }
    // qmllint enable unqualified
}
