import QtQuick
import Quelda.App

PageView {
    id: root

    pagesArray: ["Options", "Theme", "Shortcuts"]
    currentIndex: 0
    pageContentSpacing: root.currentIndex === 2 ? 0 : 20

    pageContent: Loader {
        id: pageLoader

        width: root.availablePageContentWidth // qmllint disable unqualified
        source: "./Application" + root.pagesArray[root.currentIndex] + "Page.qml" // qmllint disable unqualified
        onLoaded: {
            const page = pageLoader.item
            // Taken once: the shortcuts page sizes its own list from it.
            if (page && "availableHeight" in page)
                page.availableHeight = root.availablePageContentHeight // qmllint disable unqualified
        }
    }
}
