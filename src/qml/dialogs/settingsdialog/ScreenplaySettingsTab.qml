import QtQuick
import Quelda.App

PageView {
    id: root

    // File stems by page; two differ from their labels.
    readonly property var pageStems: ["Options", "EditorOptions", "FormattingRules", "Tracks", "PageSetup"]

    pagesArray: ["Options", "Editor", "Formatting Rules", "Tracks", "Page Setup"]
    currentIndex: 0

    pageContent: Loader {
        id: pageLoader

        width: root.availablePageContentWidth
        source: "./Screenplay" + root.pageStems[root.currentIndex] + "Page.qml"
        onLoaded: {
            // These pages scroll inside the size they are given; the others size themselves.
            if (root.currentIndex >= 1 && root.currentIndex <= 3) {
                const page = pageLoader.item as Item
                page.width = root.availablePageContentWidth
                page.height = root.availablePageContentHeight
            }
        }
    }
}
