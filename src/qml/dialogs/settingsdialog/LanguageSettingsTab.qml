import QtQuick
import Quelda.App

PageView {
    id: root

    pagesArray: ["Options"]
    currentIndex: 0

    pageContent: LanguageOptionsPage {
        width: root.availablePageContentWidth
        height: root.availablePageContentHeight
    }
}
