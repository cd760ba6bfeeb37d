import QtQuick
import Quelda.App

PageView {
    id: root

    pagesArray: ["Options"]
    currentIndex: 0

    pageContent: Loader {
        width: root.availablePageContentWidth // qmllint disable unqualified
        source: "./NotebookOptionsPage.qml"
    }
}
