import QtQuick
import Quelda.App

// The dialog that StructureIndexCardFieldsDialog opens, made from this file on its first launch.
QelDialog {
    title: "Customise Index Card Fields"
    width: Math.min((Quelda.window ? Quelda.window.width : 1130) - 80, 1050)
    height: Math.min((Quelda.window ? Quelda.window.height : 830) - 80, 750)

    content: Item {
        PageView {
            id: pages

            objectName: "pageView"
            anchors.fill: parent
            pagesArray: ["This Document", "Default Global"]
            currentIndex: 0

            // A new page on every switch, sized to the page area.
            pageContent: Loader {
                width: pages.availablePageContentWidth // qmllint disable unqualified
                height: pages.availablePageContentHeight // qmllint disable unqualified
                sourceComponent: pages.currentIndex === 0 ? documentPage : defaultPage // qmllint disable unqualified
            }
        }

        Component {
            id: documentPage

            StructureIndexCardFieldsPage {
                id: documentTarget

                objectName: "documentFields"
                target: documentTarget.e_CurrentDocumentTarget
            }
        }

        Component {
            id: defaultPage

            StructureIndexCardFieldsPage {
                objectName: "defaultFields"
            }
        }
    }
}
