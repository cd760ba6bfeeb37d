import QtQuick
import Quelda.App

// A small square icon button without a frame: the icon grows a little under the mouse, a
// shade shows while pressed, checked or held down by its user, and an optional arrow marks a
// menu.
Item {
    id: root

    property string iconSource
    property string toolTipText
    property real suggestedWidth: 42
    property real suggestedHeight: root.suggestedWidth
    property bool down: _mouseArea.pressed
    property bool checkable: false
    property bool checked: false
    property bool hasMenu: false
    property int menuArrow: Qt.RightArrow
    // Accepted for symmetry with the platform buttons; a held press still acts once.
    property bool autoRepeat: false
    property bool toolTipVisible: root.toolTipText !== "" && root.containsMouse && !root.down
    readonly property alias hovered: _mouseArea.containsMouse
    readonly property alias containsMouse: _mouseArea.containsMouse
    property real margins: {
        const m = root.containsMouse ? 8 : 10
        return root.width - 2 * m < 16 ? 0.15 * root.width : m
    }
    readonly property alias toolButtonImage: _icon
    property color downIndicatorColor: Qt.rgba(0, 0, 0, 0.5)

    // The margin as drawn; it follows margins, sliding while animations are on.
    property real __iconMargins: root.margins

    signal clicked()
    signal toggled()

    function click(): void {
        if (!root.enabled)
            return
        if (root.checkable) {
            root.checked = !root.checked
            root.toggled()
        } else {
            root.clicked()
        }
    }

    width: root.suggestedWidth
    height: root.suggestedHeight
    implicitWidth: root.suggestedWidth
    implicitHeight: root.suggestedHeight
    opacity: root.enabled ? 1 : 0.5

    Behavior on __iconMargins {
        enabled: root.margins > 0 && Runtime.applicationSettings.enableAnimations

        NumberAnimation { duration: Runtime.stdAnimationDuration }
    }

    Rectangle {
        anchors.fill: parent
        color: root.downIndicatorColor
        visible: (root.checkable && root.checked) || root.down
    }

    Image {
        width: root.width / 2.5
        height: root.height / 2.5
        anchors.right: root.menuArrow === Qt.RightArrow ? parent.right : undefined
        anchors.rightMargin: -root.width / 10
        anchors.verticalCenter: root.menuArrow === Qt.RightArrow ? parent.verticalCenter : undefined
        anchors.bottom: root.menuArrow === Qt.DownArrow ? parent.bottom : undefined
        anchors.bottomMargin: -root.height / 10
        anchors.horizontalCenter: root.menuArrow === Qt.DownArrow ? parent.horizontalCenter : undefined
        fillMode: Image.PreserveAspectFit
        smooth: true
        mipmap: true
        opacity: _icon.opacity
        visible: root.hasMenu
        source: root.menuArrow === Qt.DownArrow ? Runtime.themedIcon("qrc:/icons/navigation/arrow_down.png")
                                                : Runtime.themedIcon("qrc:/icons/navigation/arrow_right.png")
    }

    Image {
        id: _icon

        anchors.fill: parent
        anchors.margins: root.__iconMargins
        source: root.iconSource
        fillMode: Image.PreserveAspectFit
        smooth: true
        mipmap: true
        opacity: root.enabled ? (root.containsMouse ? 1 : 0.9) : 0.45
    }

    MouseArea {
        id: _mouseArea

        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.click()
    }

    // Made on the first hover: views hold many of these buttons and few are ever pointed at.
    // The component reads this file's ids; the 6.4 linter follows no ids into it.
    // qmllint disable unqualified
    Loader {
        active: _private.tipWanted || root.toolTipVisible

        sourceComponent: ToolTipPopup {
            container: root
            text: root.toolTipText
            visible: root.toolTipText !== "" && root.toolTipVisible
        }
    }
    // qmllint enable unqualified

    QtObject {
        id: _private

        property bool tipWanted: false
    }

    onToolTipVisibleChanged: {
        if (root.toolTipVisible)
            _private.tipWanted = true
    }
}
