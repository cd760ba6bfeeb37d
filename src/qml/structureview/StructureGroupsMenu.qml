import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// Tags the scenes of a scene group with the structure's story-beat groups, listed under their
// categories. A group is marked when all the scenes carry it, faintly when some do; a click
// toggles it for all of them as one undo step, and the menu stays open for the next one.
QelMenu {
    id: root

    property string innerTitle: ""
    property SceneGroup sceneGroup: null

    // The scenes lie in acts that the groups know: beats of other acts fade.
    readonly property bool filtered: root.sceneGroup !== null && root.sceneGroup.hasSceneActs
                                     && root.sceneGroup.hasGroupActs
    readonly property var sceneActs: root.sceneGroup !== null ? root.sceneGroup.sceneActs : []

    // Held off until the menu first shows, then on for the rest of the menu's life.
    readonly property HelpTipNotification helpTip: HelpTipNotification {
        tipName: "story_beat_tagging"
        enabled: false
    }

    signal toggled(int row, string name)

    function isInFilter(act: string): bool {
        return act === "" || root.sceneActs.indexOf(act) >= 0
    }

    title: "Tag Groups"
    width: 450
    height: 500
    autoWidth: false
    enabled: !Quelda.document.readOnly
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    onOpened: root.helpTip.enabled = true

    QelMenuItem {
        id: entry

        width: root.availableWidth
        height: root.availableHeight
        background: Item { }
        // The list takes the clicks; the entry itself must not close the menu.
        hoverEnabled: false

        contentItem: entry.body

        // Held outside the deferred contentItem: its parts refer to each other by id.
        readonly property Item body: Item {
            // Presses between the controls must not trigger the entry, which would close the menu.
            MouseArea {
                anchors.fill: parent
            }

            ColumnLayout {
                anchors.fill: parent
                spacing: 10

                Rectangle {
                    id: frame

                    objectName: "groupsFrame"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    color: "transparent"
                    border.width: 1
                    border.color: Runtime.colors.primary.borderColor
                    enabled: root.sceneGroup !== null && root.sceneGroup.sceneCount > 0
                    opacity: frame.enabled ? 1 : 0.5

                    QelLabel {
                        id: heading

                        readonly property string stackNote: "<font size=\"-2\"><i>All scenes in the selected stack(s) are going to be tagged.</i></font>"

                        objectName: "groupsHeading"
                        anchors.top: parent.top
                        anchors.topMargin: 3
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: frame.width - 8
                        wrapMode: Text.WordWrap
                        horizontalAlignment: Text.AlignHCenter
                        font.bold: true
                        font.pointSize: Runtime.idealFontMetrics.font.pointSize
                        padding: 5
                        color: Runtime.colors.primary.c700.text
                        background: Rectangle {
                            color: Runtime.colors.primary.c700.background
                        }
                        text: {
                            let text = root.innerTitle
                            if (root.sceneGroup !== null && root.sceneGroup.hasSceneStackIds)
                                text += (text !== "" ? "<br/>" : "") + heading.stackNote
                            return text
                        }
                        visible: heading.text !== ""
                    }

                    ListView {
                        id: groupsView

                        readonly property bool scrollBarVisible: groupsView.height < groupsView.contentHeight
                        readonly property real rowWidth: groupsView.width - (groupsView.scrollBarVisible ? 20 : 1)

                        objectName: "groupsView"
                        anchors.top: heading.visible ? heading.bottom : parent.top
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        anchors.margins: 5
                        clip: true
                        keyNavigationEnabled: false
                        boundsBehavior: Flickable.StopAtBounds
                        FlickScrollSpeedControl.factor: Runtime.workspaceSettings.flickScrollSpeedFactor
                        model: root.sceneGroup
                        ScrollBar.vertical: QelScrollBar {
                            flickable: groupsView
                        }

                        section.property: "category"
                        section.criteria: ViewSection.FullString
                        section.delegate: Rectangle {
                            id: sectionHeader

                            required property string section

                            width: groupsView.rowWidth // qmllint disable unqualified
                            height: 30
                            color: Runtime.colors.primary.windowColor

                            QelLabel {
                                anchors.centerIn: parent
                                topPadding: 5
                                bottomPadding: 5
                                color: Runtime.colors.primary.button.text
                                font.pointSize: Runtime.idealFontMetrics.font.pointSize
                                text: sectionHeader.section
                            }
                        }

                        delegate: Rectangle {
                            id: row

                            required property int index
                            required property var arrayItem

                            readonly property string act: row.arrayItem.act === undefined ? "" : row.arrayItem.act
                            readonly property bool inFilter: root.isInFilter(row.act) // qmllint disable unqualified

                            objectName: "groupRow" + row.index
                            width: groupsView.rowWidth // qmllint disable unqualified
                            height: 30
                            color: rowArea.containsMouse ? Runtime.colors.primary.button.background : "transparent"
                            opacity: !root.filtered || row.inFilter ? 1 : 0.5 // qmllint disable unqualified

                            RowLayout {
                                anchors.fill: parent
                                anchors.leftMargin: 8
                                anchors.rightMargin: 8
                                spacing: 5

                                Image {
                                    objectName: "checkMark"
                                    Layout.preferredWidth: 24
                                    Layout.preferredHeight: 24
                                    source: Runtime.themedIcon("qrc:/icons/navigation/check.png")
                                    opacity: ({ no: 0, partial: 0.25, yes: 1 })[row.arrayItem.checked] ?? 0
                                    mipmap: true
                                }

                                QelLabel {
                                    objectName: "groupLabel"
                                    Layout.fillWidth: true
                                    leftPadding: row.arrayItem.type > 0 ? 20 : 0
                                    elide: Text.ElideRight
                                    font.pointSize: Runtime.idealFontMetrics.font.pointSize
                                    font.bold: root.filtered ? row.inFilter : row.act === "" // qmllint disable unqualified
                                    text: row.arrayItem.label
                                }
                            }

                            MouseArea {
                                id: rowArea

                                anchors.fill: parent
                                hoverEnabled: true
                                onClicked: {
                                    const clicked = row.index
                                    const name = row.arrayItem.name
                                    Runtime.undoMacro("Tag Story Beat", () => {
                                        root.sceneGroup.toggle(clicked)
                                        root.toggled(clicked, name)
                                    })
                                }
                            }
                        }

                        // Scenes that lie in known acts bring their acts' beats into view.
                        function scrollToRelevantRow(): void {
                            if (!root.filtered) {
                                groupsView.positionViewAtBeginning()
                                return
                            }
                            const category = Quelda.document.structure.preferredGroupCategory
                            for (let i = 0; i < root.sceneGroup.count; ++i) {
                                const group = root.sceneGroup.at(i)
                                if (String(group.category).toUpperCase() !== category)
                                    continue
                                if (root.isInFilter(group.act === undefined ? "" : group.act)) {
                                    groupsView.positionViewAtIndex(i, ListView.Beginning)
                                    return
                                }
                            }
                        }

                        Connections {
                            target: root

                            function onFilteredChanged(): void {
                                Runtime.execLater(groupsView, 50, groupsView.scrollToRelevantRow)
                            }
                        }
                    }
                }

                QelButton {
                    objectName: "customiseButton"
                    Layout.alignment: Qt.AlignRight
                    Layout.bottomMargin: root.bottomPadding
                    text: "Customise"
                    onClicked: StructureStoryBeatsDialog.launch()
                }
            }
        }
    }
}
