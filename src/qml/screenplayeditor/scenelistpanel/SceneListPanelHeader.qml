import QtQuick
import QtQuick.Layouts
import Quelda.App
import Quelda.App as App

// The title-page bar above the scene list: the screenplay's title, which reports clicks, and
// the button of the list's options menu.
Rectangle {
    id: root

    required property real leftPadding
    required property real rightPadding
    readonly property string title: _title.text

    signal clicked()

    height: _row.height
    color: Runtime.colors.accent.c100.background
    border.color: Runtime.colors.accent.borderColor
    border.width: 0.5

    RowLayout {
        id: _row

        anchors.left: root.left
        anchors.right: root.right
        anchors.leftMargin: root.leftPadding
        anchors.rightMargin: root.rightPadding
        spacing: 5

        QelText {
            id: _title

            objectName: "title"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            // One line whatever the title holds: a title page may break its title in two.
            text: Quelda.document.screenplay.title === "" ? "[#] TITLE PAGE"
                                                          : Quelda.document.screenplay.title.replace(/\s*[\r\n\u2028\u2029]+\s*/g, " ")
            textFormat: Text.PlainText
            font.bold: true
            font.family: Runtime.sceneEditorFontMetrics.font.family
            font.pointSize: Runtime.idealFontMetrics.font.pointSize
            padding: 10
            elide: Text.ElideRight
            color: App.Color.textColorFor(root.color)

            MouseArea {
                id: _titleArea

                anchors.fill: parent
                hoverEnabled: _title.truncated
                onClicked: root.clicked()
            }

            // Tips and the menu are made when first needed, not with every opening of the panel.
            Loader {
                active: _title.truncated && _titleArea.containsMouse

                sourceComponent: ToolTipPopup {
                    id: _titleTip

                    parent: _titleArea // qmllint disable unqualified
                    // Shown once made, so that the tip's hover delay still applies.
                    Component.onCompleted: _titleTip.visible = true
                    text: _title.text // qmllint disable unqualified
                }
            }
        }

        Image {
            id: _optionsButton

            objectName: "optionsButton"
            Layout.preferredWidth: _title.height * 0.6
            Layout.preferredHeight: _title.height * 0.6
            Layout.alignment: Qt.AlignVCenter
            fillMode: Image.PreserveAspectFit
            source: App.Color.isLight(root.color) ? Runtime.themedIcon("qrc:/icons/content/view_options.png")
                                              : "image://icon/dark/qrc:/icons/content/view_options.png"

            MouseArea {
                id: _optionsArea

                anchors.fill: parent
                hoverEnabled: true
                onClicked: {
                    _menuLoader.active = true
                    _menuLoader.item.open() // qmllint disable
                }
            }

            // Not while the menu is open: the tip would stand over its first entry.
            Loader {
                objectName: "optionsTipLoader"
                active: _optionsArea.containsMouse && !(_menuLoader.item?.menuOpen ?? false)

                sourceComponent: ToolTipPopup {
                    id: _optionsTip

                    parent: _optionsArea // qmllint disable unqualified
                    // Shown once made, so that the tip's hover delay still applies.
                    Component.onCompleted: _optionsTip.visible = true
                    text: "Scene List Options"
                }
            }

            Loader {
                id: _menuLoader

                objectName: "optionsMenuLoader"
                y: _optionsButton.height
                width: _optionsButton.width
                active: false

                sourceComponent: Item {
                    readonly property bool menuOpen: _menu.visible

                    // The menu's own holder, at the button's foot.
                    function open(): void {
                        _menu.open()
                    }

                    SceneListPanelMenu {
                        id: _menu

                        objectName: "optionsMenu"
                    }
                }
            }
        }
    }
}
