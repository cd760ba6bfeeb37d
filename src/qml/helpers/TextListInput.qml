import QtQuick
import QtQuick.Controls
import Quelda.App

// A list of short texts as a wrapping line of chips, after a label, ending in an add icon
// that opens a one-line field with completion. It never changes the list: clicks, close
// requests and new texts go to the owner as signals. A text being typed is asked for as a new
// text already when the document's changes are read, with writingBack true: the field stays
// open, and the owner leaves the focus where it is. When the edit ends, the list gains the
// text once, as the edit leaves it.
Flow {
    id: root

    required property var textList
    required property var completionStrings
    required property string labelText
    required property string labelIconSource
    required property string addTextButtonTooltip

    property int maxTextLength: 30
    property bool readOnly: false
    property font font: Runtime.idealFontMetrics.font
    property real textBorderWidth: 1
    property real zoomLevel: 1.0
    readonly property bool darkScheme: Runtime.colors.scheme === ColorScheme.Dark
    property ColorPair_RT textColors: ColorPair_RT {
        text: root.darkScheme ? "white" : "black"
        background: root.darkScheme ? Qt.rgba(0, 0, 0, 0.25) : Qt.rgba(1, 1, 1, 0.25)
    }
    property ColorPair_RT highlightedTextColors: ColorPair_RT {
        text: root.darkScheme ? "white" : "black"
        background: root.darkScheme ? Qt.rgba(0, 0, 0, 0.5) : Qt.rgba(1, 1, 1, 0.5)
    }
    property alias header: headerLoader.sourceComponent
    property alias labelIconVisible: labelIcon.visible
    readonly property alias label: label
    readonly property alias acceptingNewText: addFieldLoader.active
    readonly property bool writingBack: _typed.writingBack
    readonly property real headerImplicitHeight: headerLoader.item ? (headerLoader.item as Item).implicitHeight : 0

    signal ensureVisible(Item item, rect area)
    signal textClicked(string text, Item source)
    signal textCloseRequest(string text, Item source)
    signal configureTextRequest(string text, TagText tag)
    signal newTextRequest(string text)
    // The field closed with no new text: none was typed, or it was added already.
    signal newTextCancelled()

    function configureTexts(): void {
        for (let i = 0; i < chips.count; i++) {
            const chip = chips.itemAt(i)
            if (chip)
                chip.configure()
        }
    }

    function configureTextsLater(): void {
        // The 6.4 linter takes the method Qt.callLater for a property.
        Qt.callLater(root.configureTexts) // qmllint disable type
    }

    function acceptNewText(): void {
        addFieldLoader.active = true
    }

    // Closing requests the text typed so far, as the end of an edit does.
    function closeAddField(): void {
        const field = addFieldLoader.item as TextListAddField
        if (field)
            field.reportComplete()
        addFieldLoader.active = false
    }

    flow: Flow.LeftToRight
    spacing: 5

    Loader {
        id: headerLoader

        active: headerLoader.sourceComponent !== null
    }

    FlatToolButton {
        id: labelIcon

        objectName: "labelIcon"
        suggestedWidth: label.height
        suggestedHeight: label.height
        iconSource: root.labelIconSource
        toolTipText: root.labelText
        onClicked: {
            if (!root.readOnly)
                root.acceptNewText()
        }
    }

    QelLabel {
        id: label

        text: root.labelText + ": "
        font.bold: true
        font.family: root.font.family
        font.pointSize: root.font.pointSize
        topPadding: 5
        bottomPadding: 5
    }

    Repeater {
        id: chips

        model: root.textList

        delegate: TagText {
            id: chip

            readonly property TextListInput host: chip.parent as TextListInput

            required property int index
            required property string modelData
            readonly property ColorPair_RT colors: chip.containsMouse ? chip.host.highlightedTextColors : chip.host.textColors

            function configure(): void {
                chip.host.configureTextRequest(chip.text, chip)
            }

            text: chip.modelData
            font: Qt.font({ family: chip.host.font.family, pointSize: chip.host.font.pointSize,
                            capitalization: chip.host.font.capitalization })
            border.width: chip.host.textBorderWidth
            color: chip.colors.background
            textColor: chip.colors.text
            topPadding: Math.max(5, 5 * chip.host.zoomLevel)
            bottomPadding: Math.max(5, 5 * chip.host.zoomLevel)
            leftPadding: Math.max(10, 10 * chip.host.zoomLevel)
            rightPadding: Math.max(10, 10 * chip.host.zoomLevel)
            enabled: !chip.host.readOnly
            onClicked: chip.host.textClicked(chip.text, chip)
            onCloseRequest: {
                if (chip.host.readOnly)
                    return
                chip.host.closeAddField()
                chip.host.textCloseRequest(chip.text, chip)
            }
            Component.onCompleted: chip.configure()
        }
    }

    Item {
        id: addArea

        objectName: "addArea"
        height: Math.max(label.height, chips.count > 0
                                       ? (chips.itemAt(chips.count - 1) ? chips.itemAt(chips.count - 1).height : root.headerImplicitHeight)
                                       : root.headerImplicitHeight)
        width: (addFieldLoader.active ? addFieldLoader.width : 0) + addIcon.width

        Loader {
            id: addFieldLoader

            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            active: false

            sourceComponent: TextListAddField { }

            onLoaded: {
                const field = addFieldLoader.item as Item
                field.forceActiveFocus()
                root.ensureVisible(addFieldLoader, Qt.rect(0, 0, field.width, field.height))
            }
            onStatusChanged: {
                if (addFieldLoader.status === Loader.Null) {
                    Object.resetProperty(addFieldLoader, "width")
                    Object.resetProperty(addFieldLoader, "height")
                }
            }
        }

        // The field is made on demand; the list gives it its settings and takes its reports.
        Binding {
            target: addFieldLoader.item
            property: "maximumLength"
            value: root.maxTextLength
        }

        Binding {
            target: addFieldLoader.item
            property: "completionStrings"
            value: root.completionStrings
        }

        Binding {
            target: addFieldLoader.item
            property: "font"
            value: Qt.font({ family: root.font.family, pointSize: root.font.pointSize,
                             capitalization: root.font.capitalization })
        }

        // The 6.4 linter takes the method Qt.callLater for a property.
        Connections {
            target: addFieldLoader.item as TextListAddField

            function onComplete(): void {
                const typed = (addFieldLoader.item as TextListAddField).text
                if (_typed.finish(typed, _typed.remove))
                    root.newTextCancelled()
                else if (typed !== "")
                    root.newTextRequest(typed)
                Qt.callLater(() => addFieldLoader.active = false) // qmllint disable type
            }

            function onCancelled(): void {
                (addFieldLoader.item as TextListAddField).text = ""
                _typed.finish("", _typed.remove)
                root.newTextCancelled()
                Qt.callLater(() => addFieldLoader.active = false) // qmllint disable type
            }

            function onWriteBackRequest(): void {
                _typed.writeBack((addFieldLoader.item as TextListAddField).text, _typed.add, _typed.remove)
            }
        }

        AddedTexts {
            id: _typed

            property bool writingBack: false

            function add(text: string): void {
                _typed.writingBack = true
                try {
                    root.newTextRequest(text)
                } finally {
                    _typed.writingBack = false
                }
            }

            function remove(text: string): void {
                root.textCloseRequest(text, null)
            }

            texts: root.textList
        }

        Image {
            id: addIcon

            objectName: "addIcon"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: label.height
            height: label.height
            source: Runtime.themedIcon("qrc:/icons/content/add_box.png")
            enabled: !root.readOnly
            visible: addIcon.enabled
            mipmap: true

            MouseArea {
                id: addIconArea

                anchors.fill: parent
                hoverEnabled: true
                onClicked: root.acceptNewText()

                // The note in brackets is no key sequence.
                ToolTipPopup {
                    container: addIconArea
                    parseShortcutInText: false
                    text: root.addTextButtonTooltip + " (Max " + root.maxTextLength + " letters)"
                    visible: addIconArea.containsMouse
                }
            }
        }
    }
}
