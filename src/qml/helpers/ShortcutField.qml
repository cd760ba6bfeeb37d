import QtQuick
import QtQuick.Layouts
import Quelda.App

// A keyboard shortcut shown as key caps. Unless read-only, a click opens the shortcut dialog;
// the field reports the new shortcut through shortcutEdited and leaves applying it to its
// owner.
Item {
    id: root

    required property string description
    required property string portableShortcut
    property string placeholderText: "None Set"
    property string nativeShortcut: Gui.nativeShortcut(root.portableShortcut)
    property bool readOnly: false
    property font font: root.fontMetrics.font
    property FontMetrics fontMetrics: Runtime.shortcutFontMetrics ?? _fallbackMetrics
    property var keyCombinations: Gui.keyCombinations(root.portableShortcut)

    readonly property real __minimumKeyWidth: root.fontMetrics.boundingRect("Ctrl").width + 6
    readonly property real __minimumKeyHeight: root.fontMetrics.lineSpacing + 4
    readonly property bool __hovered: _mouseArea.containsMouse

    // newShortcut is portable text, or "" when the user removed the shortcut.
    signal shortcutEdited(string newShortcut)

    function editShortcut(): void {
        if (root.enabled)
            ShortcutInputDialog.launch(root.portableShortcut, root.description, root.shortcutEdited)
    }

    implicitWidth: _row.implicitWidth
    implicitHeight: _row.implicitHeight
    clip: root.width < _row.implicitWidth

    component KeyboardKey: Rectangle {
        id: _key

        property string text
        property alias font: _keyLabel.font
        property bool hovered: false

        implicitWidth: _keyLabel.implicitWidth
        implicitHeight: _keyLabel.implicitHeight
        color: _key.hovered ? Runtime.colors.primary.c300.background : Runtime.colors.primary.c200.background
        border.width: _key.enabled ? 1 : 0
        border.color: Runtime.colors.primary.c700.background
        // A shortcut that cannot be changed still tells which keys do the work: it is dimmed by
        // its colour, which still reads, not by fading.
        readonly property color textColor: _key.enabled ? Color.textColorFor(_key.color) : Runtime.colors.placeholderText

        Text {
            id: _keyLabel

            anchors.centerIn: parent
            leftPadding: 3
            rightPadding: 3
            topPadding: 2
            bottomPadding: 2
            text: _key.text
            color: _key.textColor
        }
    }

    RowLayout {
        id: _row

        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0.4 * root.fontMetrics.averageCharacterWidth

        Repeater {
            model: Array.from(root.keyCombinations.modifiers).concat(Array.from(root.keyCombinations.keys))

            delegate: KeyboardKey {
                id: _cap

                required property string modelData
                // The repeater puts its caps in the field's row.
                readonly property ShortcutField field: (_cap.parent?.parent ?? null) as ShortcutField

                Layout.alignment: Qt.AlignVCenter
                Layout.minimumWidth: _cap.field?.__minimumKeyWidth ?? 0
                Layout.minimumHeight: _cap.field?.__minimumKeyHeight ?? 0
                text: _cap.modelData
                font: _cap.field?.font ?? Qt.application.font
                hovered: _cap.field?.__hovered ?? false
            }
        }

        Link {
            Layout.alignment: Qt.AlignVCenter
            text: root.placeholderText
            font: root.font
            enabled: !root.readOnly
            visible: root.portableShortcut === "" && root.placeholderText !== ""
        }
    }

    MouseArea {
        id: _mouseArea

        x: _row.x
        y: _row.y
        width: _row.width
        height: _row.height
        enabled: !root.readOnly
        hoverEnabled: !root.readOnly
        cursorShape: root.readOnly ? Qt.ArrowCursor : Qt.PointingHandCursor
        onClicked: root.editShortcut()
    }

    // Fields shown while the runtime objects are still being made (the start-up notices) use
    // the application font until the shortcut font exists.
    FontMetrics {
        id: _fallbackMetrics
    }
}
