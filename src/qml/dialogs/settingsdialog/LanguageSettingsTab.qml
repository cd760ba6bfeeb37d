import QtQuick
import Quelda.App

PageView {
    id: root

    pagesArray: ["Options"]
    currentIndex: 0

    pageContent: LanguageOptionsPage {
        width: root.availablePageContentWidth // qmllint disable unqualified
        height: root.availablePageContentHeight // qmllint disable unqualified
    }
}
