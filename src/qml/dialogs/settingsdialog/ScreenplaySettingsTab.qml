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

        width: root.availablePageContentWidth // qmllint disable unqualified
        source: "./Screenplay" + root.pageStems[root.currentIndex] + "Page.qml" // qmllint disable unqualified
        onLoaded: {
            // These pages scroll inside the size they are given; the others size themselves.
            if (root.currentIndex >= 1 && root.currentIndex <= 3) { // qmllint disable unqualified
                const page = pageLoader.item as Item
                page.width = root.availablePageContentWidth // qmllint disable unqualified
                page.height = root.availablePageContentHeight // qmllint disable unqualified
            }
        }
    }
}
