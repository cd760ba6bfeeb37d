import QtQuick
import QtQuick.Controls
import Quelda.App

// A live preview of the title page in the screenplay's font. Every element opens the title
// page dialog, where the title page is edited.
Item {
    id: root

    required property real maxTextAreaSize
    required property real minTextAreaSize
    readonly property Screenplay screenplay: Quelda.document.screenplay
    readonly property Action titlePageAction: ActionHub.screenplayOperations.find("titlePage") as Action

    QtObject {
        id: _private

        readonly property string family: Runtime.sceneEditorFontMetrics.font.family
        readonly property real basePointSize: Runtime.idealFontMetrics.font.pointSize

        function edit(): void {
            if (root.titlePageAction)
                root.titlePageAction.trigger(root)
        }
    }

    // Every text opens the title page dialog.
    component TitleLink: Link {
        id: _link

        width: _link.parent ? _link.parent.width : 0
        font.family: Runtime.sceneEditorFontMetrics.font.family
        font.pointSize: Runtime.idealFontMetrics.font.pointSize
        font.underline: _link.containsMouse
        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        horizontalAlignment: Text.AlignHCenter
        onClicked: {
            const action = ActionHub.screenplayOperations.find("titlePage")
            if (action)
                action.trigger(_link)
        }
    }

    Flickable {
        id: _flick

        objectName: "titlePageFlick"
        anchors.centerIn: parent
        width: Math.max(root.minTextAreaSize, Math.min(root.width - 20, root.maxTextAreaSize))
        height: Math.min(_column.height, root.height)
        contentWidth: _flick.width
        contentHeight: _column.height
        clip: true
        FlickScrollSpeedControl.factor: Runtime.workspaceSettings.flickScrollSpeedFactor
        ScrollBar.vertical: _scrollBar

        Column {
            id: _column

            objectName: "titlePageColumn"
            width: _flick.width
            spacing: 10
            enabled: root.titlePageAction !== null && root.titlePageAction.enabled

            Image {
                id: _photo

                objectName: "coverPhoto"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: root.screenplay.coverPagePhoto !== ""
                source: _photo.visible ? "file:///" + root.screenplay.coverPagePhoto : ""
                width: {
                    switch (root.screenplay.coverPagePhotoSize) {
                    case Screenplay.SmallCoverPhoto:
                        return _column.width / 4
                    case Screenplay.MediumCoverPhoto:
                        return _column.width / 2
                    }
                    return _column.width
                }
                fillMode: Image.PreserveAspectFit
                smooth: true
                mipmap: true

                Rectangle {
                    anchors.fill: parent
                    anchors.margins: -6
                    visible: _photoMouse.containsMouse
                    color: Qt.rgba(1, 1, 1, 0.1)
                    border.width: 2
                    border.color: Runtime.colors.hoveredLinkColor
                }

                MouseArea {
                    id: _photoMouse

                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: _private.edit()
                }
            }

            TitleLink {
                objectName: "titleLink"
                font.pointSize: _private.basePointSize + 2
                font.bold: true
                text: root.screenplay.title === "" ? "<untitled>" : root.screenplay.title
            }

            TitleLink {
                objectName: "subtitleLink"
                font.bold: true
                visible: root.screenplay.subtitle !== ""
                text: root.screenplay.subtitle
            }

            Column {
                width: parent.width

                QelLabel {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    font.family: _private.family
                    font.pointSize: _private.basePointSize
                    text: "Written By"
                }

                TitleLink {
                    objectName: "authorLink"
                    text: root.screenplay.author === "" ? "<unknown author>" : root.screenplay.author
                }
            }

            TitleLink {
                objectName: "versionLink"
                text: root.screenplay.version === "" ? "Initial Version" : root.screenplay.version
            }

            TitleLink {
                objectName: "basedOnLink"
                visible: root.screenplay.basedOn !== ""
                text: root.screenplay.basedOn
            }

            Item {
                width: 1
                height: 5
            }

            // From three eighths of the width left of the centre to one eighth right of it.
            Column {
                id: _contact

                x: _column.width / 2 + _contact.width / 4 - _contact.width
                width: _column.width / 2
                spacing: 5

                // The 6.4 linter cannot tell the context of the delegates' bindings.
                // qmllint disable unqualified
                Repeater {
                    model: ["contact", "address", "phoneNumber", "email", "website"]

                    delegate: TitleLink {
                        required property string modelData

                        objectName: modelData + "Link"
                        font.pointSize: _private.basePointSize - 2
                        horizontalAlignment: Text.AlignLeft
                        visible: text !== ""
                        text: root.screenplay[modelData]
                    }
                }
            }
        }
    }

    // qmllint enable unqualified

    QelScrollBar {
        id: _scrollBar

        anchors.top: parent.top
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        orientation: Qt.Vertical
        flickable: _flick
    }
}
