import QtQuick
import Quelda.App

// The page-number gutter beside a scene's text; it marks nothing yet.
Item {
    required property bool isCurrent
    required property real zoomLevel
    required property Item sceneTextEditor
    required property FontMetrics fontMetrics
    required property ScreenplayElement screenplayElement
    required property real zeroPositionOffset
}
