import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App
import Quelda.App as App

// The frame of paged screens: page titles on the left, the current page's content on the
// right in a vertically scrolling area. The content reads currentIndex to show its page.
Rectangle {
    id: root

    property var pagesArray
    property string pageTitleRole: ""
    property string pageCounterRole: ""
    property bool highlightPageWithCounter: root.pageCounterRole !== ""
    property int currentIndex: -1
    property bool pageListVisible: true
    property Component pageContent
    readonly property alias pageContentItem: contentLoader.item
    property Component cornerContent
    readonly property alias cornerContentItem: cornerLoader.item
    property int pageContentSpacing: 20
    property real maxPageListWidth: 220
    property real pageListWidth: Math.max(root.width * 0.2, root.maxPageListWidth)
    property real availablePageContentWidth: contentFlickable.contentWidth
    property real availablePageContentHeight: contentFlickable.height

    readonly property int pageCount: pageRepeater.count

    function indexOfPage(pageTitle: string): int {
        for (let i = 0; i < pageRepeater.count; i++) {
            const row = pageRepeater.itemAt(i)
            if (row && row.pageTitle === pageTitle)
                return i
        }
        return -1
    }

    function pageTitleOf(entry: var): string {
        if (root.pageTitleRole === "")
            return entry === undefined || entry === null ? "" : "" + entry
        const value = entry ? entry[root.pageTitleRole] : undefined
        return value === undefined || value === null ? "" : "" + value
    }

    function pageCounterOf(entry: var): int {
        if (root.pageCounterRole === "" || !entry || typeof entry !== "object" || !(root.pageCounterRole in entry))
            return -1
        const value = parseInt(entry[root.pageCounterRole])
        return isNaN(value) ? -1 : value
    }

    color: Runtime.colors.primary.c50.background

    RowLayout {
        anchors.fill: parent
        spacing: root.pageContentSpacing

        Rectangle {
            id: pageList

            objectName: "pageList"
            Layout.fillHeight: true
            Layout.minimumWidth: root.pageListWidth
            Layout.maximumWidth: root.pageListWidth
            Layout.preferredWidth: root.pageListWidth
            color: Runtime.colors.accent.c600.background
            visible: root.pageListVisible

            Shortcut {
                sequence: root.actionShortcut("tabDown")
                context: Qt.WindowShortcut
                onActivated: {
                    if (root.pageCount > 0)
                        root.currentIndex = (root.currentIndex + 1) % root.pageCount
                }
            }

            Shortcut {
                sequence: root.actionShortcut("tabUp")
                context: Qt.WindowShortcut
                onActivated: {
                    if (root.pageCount > 0)
                        root.currentIndex = root.currentIndex - 1 < 0 ? root.pageCount - 1 : root.currentIndex - 1
                }
            }

            ColumnLayout {
                anchors.fill: parent
                anchors.topMargin: 20
                spacing: 0

                Repeater {
                    id: pageRepeater

                    model: root.pagesArray

                    delegate: Item {
                        id: pageRow

                        required property int index
                        required property var modelData
                        // The repeater parents rows to the list's column: column, list, layout, view.
                        readonly property PageView view: (pageRow.parent?.parent?.parent?.parent ?? null) as PageView
                        readonly property string pageTitle: pageRow.view.pageTitleOf(pageRow.modelData)
                        readonly property int pageCounter: pageRow.view.pageCounterOf(pageRow.modelData)
                        readonly property bool current: pageRow.view.currentIndex === pageRow.index

                        function pulseCounter(): void {
                            if (pageRow.pageCounter > 0 && pageRow.view.highlightPageWithCounter)
                                counterPulse.restart()
                        }

                        Layout.fillWidth: true
                        Layout.preferredHeight: titleLabel.height * 1.25

                        Rectangle {
                            anchors.fill: parent
                            color: Runtime.colors.primary.c100.background
                            opacity: 0.8
                            visible: pageRow.current
                        }

                        RowLayout {
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.leftMargin: 5
                            anchors.rightMargin: 24
                            anchors.verticalCenter: parent.verticalCenter

                            Item {
                                Layout.fillWidth: true
                                Layout.preferredHeight: counterCircle.height

                                Rectangle {
                                    id: counterCircle

                                    objectName: "counterCircle"
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: Math.max(counterLabel.width, counterLabel.height)
                                    height: width
                                    radius: width / 2
                                    visible: pageRow.pageCounter > 0
                                    color: pageRow.current ? Runtime.colors.primary.c50.text : Runtime.colors.accent.c600.text

                                    QelLabel {
                                        id: counterLabel

                                        anchors.centerIn: parent
                                        padding: 4
                                        text: pageRow.pageCounter
                                        color: App.Color.textColorFor(counterCircle.color)
                                    }

                                    SequentialAnimation {
                                        id: counterPulse

                                        loops: 2

                                        NumberAnimation {
                                            target: counterCircle
                                            property: "scale"
                                            from: 1.0
                                            to: 1.5
                                            duration: 400
                                            easing.type: Easing.OutQuad
                                        }
                                        NumberAnimation {
                                            target: counterCircle
                                            property: "scale"
                                            from: 1.5
                                            to: 1.0
                                            duration: 600
                                            easing.type: Easing.InQuad
                                        }
                                    }
                                }
                            }

                            QelLabel {
                                id: titleLabel

                                objectName: "pageTitle"
                                Layout.maximumWidth: pageRow.width - 29 - counterCircle.width
                                text: pageRow.pageTitle
                                horizontalAlignment: Text.AlignRight
                                elide: Text.ElideMiddle
                                topPadding: 6
                                bottomPadding: 6
                                font.pointSize: Runtime.idealFontMetrics.font.pointSize
                                font.bold: pageRow.current
                                color: pageRow.current ? Runtime.colors.primary.c50.text : Runtime.colors.accent.c600.text
                            }
                        }

                        Image {
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            width: 24
                            height: 24
                            source: Runtime.themedIcon("qrc:/icons/navigation/arrow_right.png")
                            visible: pageRow.current
                        }

                        MouseArea {
                            anchors.fill: parent
                            onClicked: pageRow.view.currentIndex = pageRow.index
                        }

                        Connections {
                            target: Qt.application

                            function onStateChanged() {
                                // The 6.4 linter types Qt.application without its state.
                                if (Qt.application.state === Qt.ApplicationActive) // qmllint disable type
                                    pageRow.pulseCounter()
                            }
                        }

                        Component.onCompleted: pageRow.pulseCounter()
                    }
                }

                Item {
                    Layout.fillHeight: true
                }

                Loader {
                    id: cornerLoader

                    Layout.fillWidth: true
                    sourceComponent: root.cornerContent
                }
            }
        }

        Flickable {
            id: contentFlickable

            readonly property bool scrollBarRequired: contentFlickable.contentHeight > contentFlickable.height

            objectName: "pageContentArea"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: root.pageListVisible ? 0 : 20
            contentWidth: contentFlickable.scrollBarRequired ? contentFlickable.width - 20 : contentFlickable.width
            contentHeight: contentLoader.height
            clip: contentFlickable.scrollBarRequired
            flickableDirection: Flickable.VerticalFlick
            FlickScrollSpeedControl.factor: Runtime.workspaceSettings.flickScrollSpeedFactor

            ScrollBar.vertical: QelScrollBar {
                flickable: contentFlickable
                orientation: Qt.Vertical
            }

            Loader {
                id: contentLoader

                width: contentFlickable.contentWidth
                sourceComponent: root.pageContent
                onItemChanged: Object.resetProperty(contentLoader, "height")
            }
        }
    }

    function actionShortcut(name: string): var {
        const action = ActionHub.applicationOptions.find(name) as Action
        return action ? action.shortcut : ""
    }
}
