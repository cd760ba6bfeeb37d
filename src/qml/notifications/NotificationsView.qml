pragma Singleton
pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// A veil over the window content with the active notifications as cards: while one is
// active nothing under the veil takes input, so every notification is answered first (Escape
// dismisses the top card).
Rectangle {
    id: root

    function init(): void {
    }

    // Dialogs are popups above every layer of the content: the veil shows in a popup of its
    // own above them, so that a notification raised from a dialog is seen and answered.
    parent: _host.contentItem
    anchors.fill: parent
    // The border colour at 60% of its opacity.
    color: Qt.rgba(Runtime.colors.primary.borderColor.r, Runtime.colors.primary.borderColor.g,
                   Runtime.colors.primary.borderColor.b, Runtime.colors.primary.borderColor.a * 0.6)
    visible: NotificationsLayer.valid && Quelda.notifications.count > 0 && !Runtime.coverMainUiContent
    focus: visible

    // Escape takes the top card away, before a dialog under the veil could take it as its own.
    Keys.onShortcutOverride: event => event.accepted = event.key === Qt.Key_Escape
    Keys.onEscapePressed: Quelda.notifications.dismissNotification(0)

    Popup {
        id: _host

        parent: NotificationsLayer.item
        x: 0
        y: 0
        z: 1
        width: _host.parent ? _host.parent.width : 0
        height: _host.parent ? _host.parent.height : 0
        padding: 0
        margins: 0
        modal: false
        dim: false
        focus: true
        closePolicy: Popup.NoAutoClose
        enter: null
        exit: null
        background: null
        visible: NotificationsLayer.valid && Quelda.notifications.count > 0
    }

    MouseArea {
        anchors.fill: parent
        enabled: root.visible
        hoverEnabled: true
        propagateComposedEvents: false
        preventStealing: true
        onWheel: wheel => wheel.accepted = true
    }

    Flickable {
        id: cardsView

        anchors.top: parent.top
        anchors.topMargin: -1
        anchors.horizontalCenter: parent.horizontalCenter
        width: root.width * 0.6
        height: Math.min(contentHeight, root.height * 0.25)
        visible: height > 0
        contentWidth: width
        contentHeight: cards.implicitHeight
        clip: true
        flickableDirection: Flickable.VerticalFlick

        Column {
            id: cards

            width: cardsView.width
            spacing: 10

            Repeater {
                model: Quelda.notifications.count

                Rectangle {
                    id: card

                    required property int index
                    readonly property Notification notification: Quelda.notifications.notificationAt(card.index)
                    readonly property color textColor: card.notification ? Runtime.colors.tx(card.notification.textColor) : "black"

                    objectName: "notificationCard"
                    width: cardsView.width - 1
                    height: Math.max(100, content.implicitHeight + 44)
                    color: card.notification ? Runtime.colors.tx(card.notification.color) : "white"
                    border.width: 1
                    border.color: Runtime.colors.primary.borderColor

                    RowLayout {
                        id: content

                        anchors.centerIn: parent
                        width: card.width - 44
                        spacing: 16

                        Rectangle {
                            id: imageFrame

                            Layout.preferredWidth: content.width * 0.25
                            Layout.preferredHeight: image.status === Image.Ready
                                                    ? image.sourceSize.height * width / Math.max(1, image.sourceSize.width)
                                                    : width * 9 / 16
                            visible: card.notification !== null && card.notification.hasImage
                            color: "transparent"
                            border.width: 1
                            border.color: Runtime.colors.primary.borderColor

                            Image {
                                id: image

                                anchors.fill: parent
                                anchors.margins: 1
                                source: card.notification && card.notification.hasImage ? card.notification.image : ""
                                fillMode: Image.PreserveAspectFit
                                mipmap: true

                                MouseArea {
                                    anchors.fill: parent
                                    onClicked: card.notification.notifyImageClick()
                                }
                            }

                            // Only a shown frame waits for its picture.
                            BusyIndicator {
                                objectName: "imageBusyIndicator"
                                anchors.centerIn: parent
                                running: imageFrame.visible && image.status !== Image.Ready
                                visible: running
                            }
                        }

                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.alignment: Qt.AlignTop
                            spacing: 12

                            QelLabel {
                                Layout.fillWidth: true
                                objectName: "notificationTitle"
                                text: card.notification ? card.notification.title : ""
                                visible: text !== ""
                                color: card.textColor
                                font.bold: true
                                font.pointSize: Runtime.idealFontMetrics.font.pointSize + 2
                                wrapMode: Text.WordWrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                            }

                            QelLabel {
                                Layout.fillWidth: true
                                objectName: "notificationText"
                                text: card.notification ? card.notification.text : ""
                                color: card.textColor
                                font.pointSize: Runtime.idealFontMetrics.font.pointSize
                                wrapMode: Text.WordWrap
                                maximumLineCount: 4
                                elide: Text.ElideRight
                                textFormat: Text.AutoText
                            }

                            Flow {
                                Layout.fillWidth: true
                                spacing: 12

                                Repeater {
                                    model: card.notification ? card.notification.buttons : []

                                    Link {
                                        required property int index
                                        required property string modelData

                                        text: modelData
                                        onClicked: card.notification.notifyButtonClick(index)
                                    }
                                }

                                Link {
                                    objectName: "dismissLink"
                                    text: "Dismiss"
                                    visible: card.notification !== null && !card.notification.autoClose && !card.notification.hasButtons
                                    onClicked: Quelda.notifications.dismissNotification(card.index)
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
