import QtQuick
import Quelda.App

PageView {
    id: root

    readonly property var pageStems: ["Options", "StoryBeats", "IndexCardFields"]

    pagesArray: ["Options", "Story Beats", "Index Cards"]
    currentIndex: 0

    pageContent: Loader {
        width: root.availablePageContentWidth
        height: root.availablePageContentHeight
        source: "./Structure" + root.pageStems[root.currentIndex] + "Page.qml"
    }
}
