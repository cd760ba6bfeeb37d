import QtQuick
import Quelda.App

// A sample scene laid out with the print format, re-formatted even while the format's
// transaction is open. The selected type's paragraph is highlighted; a click reports the
// type of the paragraph under it, and the paragraph under the pointer is named.
Item {
    id: root

    property int selectedType: SceneElement.Heading
    readonly property ScreenplayFormat format: Quelda.document.printFormat
    readonly property alias binder: binder
    readonly property alias scene: sampleScene
    // The paragraph under the pointer; null while the pointer is away or between paragraphs.
    readonly property SceneElement hoveredElement: _private.hoverPosition >= 0 ? binder.sceneElementAt(_private.hoverPosition) : null
    readonly property alias hoverHighlight: hoverHighlight
    readonly property alias hoverToolTip: hoverToolTip

    signal typeClicked(int type)

    function paragraphOf(type: int): SceneElement {
        for (let i = 0; i < sampleScene.elementCount; ++i) {
            const element = sampleScene.elementAt(i)
            if (element.type === type)
                return element
        }
        return null
    }

    // Places a highlight 5 pixels around the element's paragraph; hidden without one.
    function placeHighlight(highlight: Item, element: SceneElement): void {
        const rect = element ? binder.sceneElementBoundingRect(element) : Qt.rect(0, 0, 0, 0)
        highlight.visible = rect.width > 0 && rect.height > 0
        highlight.x = rect.x + sampleText.leftPadding - 5
        highlight.y = rect.y + sampleText.topPadding - 5
        highlight.width = rect.width + 10
        highlight.height = rect.height + 10
    }

    function updateHighlight(): void {
        root.placeHighlight(highlight, root.paragraphOf(root.selectedType))
        root.placeHighlight(hoverHighlight, root.hoveredElement)
    }

    clip: true

    onSelectedTypeChanged: Qt.callLater(root.updateHighlight) // qmllint disable type
    onHoveredElementChanged: Qt.callLater(root.updateHighlight) // qmllint disable type

    Scene {
        id: sampleScene

        undoRedoEnabled: false

        Component.onCompleted: {
            sampleScene.appendElement("INT. CLUB - DAY", SceneElement.Heading)
            sampleScene.appendElement("Dr. Vemtaro enters the club house like a boss. He makes eye contact with everybody in the room.", SceneElement.Action)
            sampleScene.appendElement("Dr. Vemtaro", SceneElement.Character)
            sampleScene.appendElement("(singing)", SceneElement.Parenthetical)
            sampleScene.appendElement("If you come today, its too early. If you come tomorrow, its too late.", SceneElement.Dialogue)
            sampleScene.appendElement("EXTREME CLOSEUP on Dr. Vemtaro's smiling face.", SceneElement.Shot)
            sampleScene.appendElement("CUT TO", SceneElement.Transition)
        }
    }

    Item {
        width: root.format.pageLayout.contentWidth
        height: sampleText.height
        anchors.horizontalCenter: root.horizontalCenter
        transformOrigin: Item.Top
        scale: root.format.pageLayout.contentWidth > 0 ? (root.width - 100) / root.format.pageLayout.contentWidth : 1

        TextEdit {
            id: sampleText

            objectName: "sampleText"
            width: parent.width
            readOnly: true
            font: root.format.defaultFont
            wrapMode: TextEdit.WrapAtWordBoundaryOrAnywhere
            // Drawn without a page of its own, on the dialog's surface.
            color: Runtime.colors.primary.c10.text
        }

        Rectangle {
            id: highlight

            radius: 5
            opacity: 0.2
            visible: false
            color: Qt.rgba(Runtime.colors.accent.c500.background.r, Runtime.colors.accent.c500.background.g, Runtime.colors.accent.c500.background.b, 0.5)
        }

        Rectangle {
            id: hoverHighlight

            // Over the selected paragraph the selection highlight says it all.
            readonly property bool overSelected: root.hoveredElement !== null && root.hoveredElement === root.paragraphOf(root.selectedType)

            objectName: "hoverHighlight"
            radius: 5
            opacity: hoverHighlight.overSelected ? 0 : 0.5
            visible: false
            color: Qt.rgba(Runtime.colors.primary.c500.background.r, Runtime.colors.primary.c500.background.g, Runtime.colors.primary.c500.background.b, 0.5)

            ToolTipPopup {
                id: hoverToolTip

                objectName: "hoverToolTip"
                text: root.hoveredElement ? root.hoveredElement.typeAsString : ""
                visible: hoverHighlight.visible && !hoverHighlight.overSelected && root.hoveredElement !== null
            }
        }

        MouseArea {
            id: hoverArea

            anchors.fill: sampleText
            hoverEnabled: true
            // The pointer's first position comes with the enter alone, without a move.
            onEntered: _private.hoverPosition = sampleText.positionAt(hoverArea.mouseX, hoverArea.mouseY)
            onPositionChanged: mouse => _private.hoverPosition = sampleText.positionAt(mouse.x, mouse.y)
            onExited: _private.hoverPosition = -1
            onClicked: mouse => {
                const element = binder.sceneElementAt(sampleText.positionAt(mouse.x, mouse.y))
                if (element)
                    root.typeClicked(element.type)
            }
        }
    }

    QtObject {
        id: _private

        property int hoverPosition: -1
    }

    SceneDocumentBinder {
        id: binder

        screenplayFormat: root.format
        scene: sampleScene
        textDocument: sampleText.textDocument
        applyLanguageFonts: true
        applyFormattingEvenInTransaction: true
        textWidth: sampleText.width
        cursorPosition: -1
        forceSyncDocument: true
        onDocumentLoadCountChanged: Qt.callLater(root.updateHighlight) // qmllint disable type
    }

    Connections {
        target: root.format.elementFormat(root.selectedType)

        function onElementFormatChanged(): void {
            binder.reload()
            Qt.callLater(root.updateHighlight) // qmllint disable type
        }
    }
}
