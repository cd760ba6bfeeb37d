import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App
import Quelda.App as App

// The parts that few rows of the scene list show, made by a row when it needs one. One set
// serves every row of a list: a component declared in the row would cost each row an object.
QtObject {
    // In the order of the row's part bits.
    readonly property list<Component> components: [
        _breakBeforeComponent, _typeIconComponent, _warningComponent, _stackComponent,
        _emptyComponent, _breakAfterComponent, _selectionBarComponent, _dropLineComponent
    ]
    readonly property Component labelTip: _labelTipComponent

    readonly property Component __breakBefore: Component {
        id: _breakBeforeComponent

        PageBreakItem {
            id: _breakBefore

            required property SceneListPanelDelegate row

            width: _breakBefore.row.width
            fullSize: false
            placement: Qt.TopEdge
        }
    }

    readonly property Component __breakAfter: Component {
        id: _breakAfterComponent

        PageBreakItem {
            id: _breakAfter

            required property SceneListPanelDelegate row

            y: _breakAfter.row.height - _breakAfter.height
            width: _breakAfter.row.width
            fullSize: false
            placement: Qt.BottomEdge
        }
    }

    // The bar of a selected row, beside its texts.
    readonly property Component __selectionBar: Component {
        id: _selectionBarComponent

        Rectangle {
            id: _selectionBar

            required property SceneListPanelDelegate row

            objectName: "selectionBar"

            y: _selectionBar.row.textRow.y - 8
            width: _selectionBar.row.shared.sceneIconPadding * (_selectionBar.row.isCurrent && _selectionBar.row.shared.multiSelection ? 0.85 : 0.5)
            height: _selectionBar.row.textRow.height + 16
            color: Runtime.colors.accent.windowColor
        }
    }

    // The line over a row that a drag would drop before, above all its parts.
    readonly property Component __dropLine: Component {
        id: _dropLineComponent

        Rectangle {
            id: _dropLine

            required property SceneListPanelDelegate row

            objectName: "dropLine"
            z: 1
            width: _dropLine.row.width
            height: 2
            color: Runtime.colors.primary.borderColor
        }
    }

    // A standard scene has no icon: only the others make one.
    readonly property Component __typeIcon: Component {
        id: _typeIconComponent

        SceneTypeImage {
            id: _typeIcon

            required property SceneListPanelDelegate row

            objectName: "typeIcon"
            // Stacked over the row's mouse area: a click on the icon still selects the row.
            enabled: false

            x: _typeIcon.row.shared.sceneIconPadding
            y: _typeIcon.row.textRow.y + (_typeIcon.row.shared.headingMode ? (_typeIcon.row.textRow.height - _typeIcon.height) / 2 : 0)
            width: _typeIcon.row.shared.sceneIconSize
            height: _typeIcon.row.shared.sceneIconSize
            opacity: (_typeIcon.row.isCurrent ? 1 : 0.5) * _typeIcon.row.shared.leftPaddingRatio
            sceneType: _typeIcon.row.scene ? _typeIcon.row.scene.type : Scene.Standard
            showTooltip: false
            lightBackground: App.Color.isLight(_typeIcon.row.color)
        }
    }

    readonly property Component __warning: Component {
        id: _warningComponent

        Image {
            id: _warning

            required property SceneListPanelDelegate row

            Layout.preferredWidth: _warning.row.shared.sceneIconSize
            Layout.preferredHeight: _warning.row.shared.sceneIconSize
            Layout.alignment: _warning.row.sideAlignment
            source: Runtime.themedIcon("qrc:/icons/content/warning.png")
            fillMode: Image.PreserveAspectFit
            smooth: true
            mipmap: true

            MouseArea {
                id: _warningHover

                anchors.fill: parent
                hoverEnabled: true
                acceptedButtons: Qt.NoButton
            }

            // The tip reads the part's ids; the 6.4 linter follows no ids into components.
            // qmllint disable unqualified
            Loader {
                active: _warningHover.containsMouse

                sourceComponent: ToolTipPopup {
                    id: _warningTip

                    parent: _warningHover
                    // Shown once made, so that the tip's hover delay still applies.
                    Component.onCompleted: _warningTip.visible = true
                    text: _warning.row.scene ? _warning.row.scene.wordCount + " words (limit: " + Runtime.screenplayEditorSettings.longSceneWordTreshold
                                               + ").\nRefer Settings > Screenplay > Options tab." : ""
                }
            }
            // qmllint enable unqualified
        }
    }

    readonly property Component __stack: Component {
        id: _stackComponent

        Item {
            id: _stack

            required property SceneListPanelDelegate row

            Layout.preferredWidth: Runtime.idealFontMetrics.height
            Layout.preferredHeight: Runtime.idealFontMetrics.height
            Layout.alignment: _stack.row.sideAlignment
            z: 1

            Image {
                anchors.fill: parent
                source: Runtime.themedIcon("qrc:/icons/navigation/arrow_right.png")
                fillMode: Image.PreserveAspectFit
            }

            MouseArea {
                id: _stackHover

                anchors.fill: parent
                hoverEnabled: true
                acceptedButtons: Qt.NoButton
            }

            // qmllint disable unqualified
            Loader {
                active: _stackHover.containsMouse

                sourceComponent: ToolTipPopup {
                    id: _stackTip

                    parent: _stackHover
                    // Shown once made, so that the tip's hover delay still applies.
                    Component.onCompleted: _stackTip.visible = true
                    text: "This scene is part of a sequence and will be displayed as part of a stack on the structure canvas."
                          + (Runtime.screenplayTracksSettings.displayStacks ? "" : " Toggle 'Display Stacks' option ON to see them in the scene list panel.")
                }
            }
            // qmllint enable unqualified
        }
    }

    readonly property Component __empty: Component {
        id: _emptyComponent

        Image {
            id: _empty

            required property SceneListPanelDelegate row

            Layout.preferredWidth: _empty.row.shared.sceneIconSize
            Layout.preferredHeight: _empty.row.shared.sceneIconSize
            Layout.alignment: _empty.row.sideAlignment
            source: Runtime.themedIcon("qrc:/icons/content/empty_scene.png")
            fillMode: Image.PreserveAspectFit
            smooth: true
            mipmap: true
            ToolTip.text: "This scene is empty."
            ToolTip.visible: _emptyHover.containsMouse

            MouseArea {
                id: _emptyHover

                anchors.fill: parent
                hoverEnabled: true
                acceptedButtons: Qt.NoButton
            }
        }
    }

    // Made with the label's hover area as its parent.
    readonly property Component __labelTip: Component {
        id: _labelTipComponent

        ToolTipPopup {
            id: _labelTip

            required property SceneListPanelDelegate row

            // Shown once made, so that the tip's hover delay still applies.
            Component.onCompleted: _labelTip.visible = true
            text: _labelTip.row.tooltipText()
            parseShortcutInText: false
        }
    }
}
