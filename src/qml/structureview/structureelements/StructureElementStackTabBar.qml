import QtQuick
import Quelda.App
import Quelda.App as App

// The lettered tabs on the top edge of a stack of cards, one per card; the topmost card's tab
// is the active one, and a click on a tab brings its card to the top.
Item {
    id: root

    required property StructureElementStack elementStack
    required property rect canvasScrollViewportRect
    required property Item canvasScrollViewport
    required property BoundingBoxEvaluator canvasItemsBoundingBox

    x: _private.geometry.x
    y: _private.geometry.y
    width: _private.geometry.width
    height: _private.geometry.height

    BoundingBoxItem.evaluator: root.canvasItemsBoundingBox
    BoundingBoxItem.livePreview: false
    BoundingBoxItem.viewportItem: root.canvasScrollViewport
    BoundingBoxItem.visibilityMode: BoundingBoxItem.VisibleUponViewportIntersection
    BoundingBoxItem.previewFillColor: Qt.rgba(0, 0, 0, 0)
    BoundingBoxItem.previewBorderColor: Qt.rgba(0, 0, 0, 0)

    QtObject {
        id: _private

        readonly property rect geometry: root.elementStack ? root.elementStack.geometry : Qt.rect(0, 0, 0, 0)
    }

    // Only a stack of two or more cards has tabs.
    Loader {
        id: _stripLoader

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 5
        anchors.rightMargin: 5
        anchors.bottom: parent.top
        anchors.bottomMargin: -1.5
        active: root.elementStack !== null && root.elementStack.objectCount > 1
        sourceComponent: _strip
    }

    // The tabs read the bar's own ids; the 6.4 linter follows no ids into them.
    // qmllint disable unqualified
    Component {
        id: _strip

        Flickable {
            id: _flick

            objectName: "stackTabStrip"
            height: _tabs.height
            contentWidth: _tabs.width
            contentHeight: _tabs.height
            flickableDirection: Flickable.HorizontalFlick
            interactive: _tabs.width > _flick.width
            clip: _tabs.width > _flick.width
            FlickScrollSpeedControl.factor: Runtime.workspaceSettings.flickScrollSpeedFactor

            SimpleTabBarItem {
                id: _tabs

                readonly property StructureElement topmost: root.elementStack.topmostElement
                readonly property color topmostColor: _tabs.topmost && _tabs.topmost.scene ? _tabs.topmost.scene.color : "white"
                readonly property bool current: root.elementStack.hasCurrentElement

                function ensureActiveTabIsVisible(): void {
                    if (_tabs.activeTabIndex < 0) {
                        _flick.contentX = 0
                        return
                    }
                    const r = _tabs.tabRect(_tabs.activeTabIndex)
                    if (_flick.contentX > r.x)
                        _flick.contentX = r.x
                    else if (_flick.contentX + _flick.width < r.x + r.width)
                        _flick.contentX = r.x + r.width - _flick.width
                }

                objectName: "stackTabs"
                tabCount: root.elementStack.objectCount
                tabLabelStyle: SimpleTabBarItem.Alphabets
                activeTabIndex: root.elementStack.topmostElementIndex
                activeTabColor: Runtime.colors.tintTx(_tabs.topmostColor, _tabs.current ? Runtime.colors.sceneControlTint
                                                                                        : Runtime.colors.selectedSceneControlTint)
                activeTabBorderWidth: _tabs.current ? 2 : 1
                activeTabBorderColor: App.Color.isLight(_tabs.topmostColor) ? "black" : _tabs.topmostColor
                activeTabTextColor: App.Color.textColorFor(_tabs.activeTabColor)
                activeTabFont.bold: true
                activeTabFont.pointSize: Runtime.idealFontMetrics.font.pointSize
                inactiveTabFont.pointSize: Runtime.idealFontMetrics.font.pointSize - 4
                inactiveTabTextColor: App.Color.translucent(_tabs.activeTabTextColor, 0.75)
                minimumTabWidth: root.width / 10

                onTabClicked: index => root.elementStack.bringElementToTop(index)
                // The row lays its tabs out a turn after any change, the active index among
                // them, and reports it here. Called at once, not queued: a queued call
                // outlives the strip that a stack losing a card destroys, and then runs on it.
                onTabPathsUpdated: _tabs.ensureActiveTabIsVisible()
                onAttributeRequest: (index, attribute) => {
                    if (index === _tabs.activeTabIndex)
                        return
                    const element = root.elementStack.objectAt(index) as StructureElement
                    const color = element && element.scene ? element.scene.color : "white"
                    if (attribute === SimpleTabBarItem.TabColor)
                        _tabs.requestedAttributeValue = Runtime.colors.tintTx(color, Runtime.colors.selectedSceneControlTint)
                    else if (attribute === SimpleTabBarItem.TabBorderColor)
                        _tabs.requestedAttributeValue = App.Color.isLight(color) ? Runtime.colors.primary.borderColor : color
                }

                Connections {
                    target: root.elementStack

                    function onDataChanged2(): void {
                        _tabs.updateTabAttributes()
                    }
                }
            }
        }
    }
    // qmllint enable unqualified
}
