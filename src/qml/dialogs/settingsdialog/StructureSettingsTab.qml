import QtQuick
import Quelda.App

PageView {
    id: root

    readonly property var pageStems: ["Options", "StoryBeats", "IndexCardFields"]

    pagesArray: ["Options", "Story Beats", "Index Cards"]
    currentIndex: 0

    pageContent: Loader {
        width: root.availablePageContentWidth // qmllint disable unqualified
        height: root.availablePageContentHeight // qmllint disable unqualified
        source: "./Structure" + root.pageStems[root.currentIndex] + "Page.qml" // qmllint disable unqualified
    }
}
