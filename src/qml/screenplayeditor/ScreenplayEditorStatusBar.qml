import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// The strip under the screenplay editor: document protection, re-pagination, page count,
// running time and word count on the left; the current scene's number and heading under the
// page's text column; grouping options and the zoom on the right. The bar owns the editor's
// zoom: its slider steps through the display format's zoom levels, sets the format's zoom
// index and announces each change of the factor before and after it happens.
Rectangle {
    id: root

    required property var pageMargins
    required property Item screenplayEditorListView
    required property FontMetrics sceneHeadingFontMetrics
    readonly property real zoomLevel: _zoomSlider.zoomLevel
    // Steps from the factor 1 to start at; read once, when the bar is built.
    property int zoomLevelModifier: 0
    property ScreenplayFormat screenplayFormat: Quelda.document.displayFormat
    // The factors the slider steps through, ascending, one of them 1.
    property var zoomLevels: root.screenplayFormat ? root.screenplayFormat.fontZoomLevels : []

    signal zoomLevelIsAboutToChange()
    signal zoomLevelJustChanged()

    // The current zoom as a number of steps from the factor 1.
    function zoomLevelModifierToApply(): int {
        const one = _private.indexOfOne()
        return _zoomSlider.value - (one < 0 ? _zoomSlider.value : one)
    }

    height: Math.max(_metricsDisplay.height, _taggingOptions.height, _zoomSlider.height) + 8
    color: Runtime.colors.primary.windowColor
    border.width: 1
    border.color: Runtime.colors.primary.borderColor
    clip: true
    enabled: root.width > _metricsDisplay.width + _zoomSlider.width + 40
    opacity: root.enabled ? 1 : 0

    QtObject {
        id: _private

        readonly property ScreenplayElement currentSceneElement: Runtime.screenplayAdapter.currentElement
        readonly property Scene currentScene: _private.currentSceneElement ? _private.currentSceneElement.scene : null
        readonly property SceneHeading currentSceneHeading: _private.currentScene && _private.currentScene.heading.enabled
                                                            ? _private.currentScene.heading : null
        readonly property bool onScreenplayTab: Runtime.mainWindowTab === Runtime.ScreenplayTab
        readonly property ScreenplayPaginator_RT paginator: Runtime.paginator
        readonly property real metricsOpacity: _private.paginator.paused ? 0.5 : 1
        readonly property bool hasCursor: _private.paginator.cursorPosition >= 0
        // Set once the slider has been built; changes of its value before then are its own.
        property bool zoomReady: false

        readonly property string pageCountText: {
            if (_private.paginator.paused)
                return ""
            if (_private.hasCursor)
                return _private.paginator.cursorPage + " of " + _private.paginator.pageCount
            return "" + _private.paginator.pageCount
        }
        readonly property string timeText: {
            if (_private.paginator.paused)
                return ""
            const total = _private.timeLength(_private.paginator.totalTime)
            if (_private.hasCursor)
                return _private.timeLength(_private.paginator.cursorTime) + " of " + total
            return total
        }
        readonly property string wordCountText: {
            const adapter = Runtime.screenplayAdapter
            const total = adapter.wordCount
            const scene = adapter.currentScene
            return (scene ? scene.wordCount + " / " : "") + total + (total === 1 ? " word" : " words")
        }

        // The paginator gives no time for a place not laid out yet, or at the very start.
        function timeLength(time: var): string {
            const text = TMath.timeLengthString(time)
            return text === "" ? "0s" : text
        }

        function indexOfOne(): int {
            const levels = root.zoomLevels
            for (let i = 0; i < levels.length; ++i) {
                if (levels[i] === 1)
                    return i
            }
            return -1
        }

        function applyZoomStep(): void {
            const value = _zoomSlider.value
            if (root.screenplayFormat)
                root.screenplayFormat.fontZoomLevelIndex = value
            root.zoomLevelIsAboutToChange()
            _zoomSlider.zoomLevel = _private.levelAt(value)
            root.zoomLevelJustChanged()
        }

        function levelAt(step: int): real {
            const level = root.zoomLevels[step]
            return level === undefined ? 1 : level
        }
    }

    // Behind the metrics: the hint about how page counts and times are reckoned.
    Item {
        x: _metricsDisplay.x
        y: _metricsDisplay.y
        width: _metricsDisplay.width
        height: _metricsDisplay.height

        MouseArea {
            id: _metricsHover

            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.NoButton
        }

        ToolTipPopup {
            container: _metricsHover
            visible: _metricsHover.containsMouse
            text: "Page count and time estimates are approximate, assuming "
                  + Quelda.document.printFormat.secondsPerPage + "s per page."
        }
    }

    RowLayout {
        id: _metricsDisplay

        objectName: "metricsDisplay"
        anchors.left: parent.left
        anchors.leftMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        IconButton {
            readonly property Action shield: ActionHub.fileOperations.find("shield") // qmllint disable type

            objectName: "protectionButton"
            source: Runtime.themedIcon(shield.icon.source)
            enabled: shield.enabled
            tooltipText: shield.tooltip // qmllint disable type
            onClicked: shield.trigger()
        }

        IconButton {
            objectName: "repaginateButton"
            source: Runtime.themedIcon("qrc:/icons/navigation/refresh.png")
            visible: _private.onScreenplayTab
            tooltipText: "Computes page layout from scratch, thereby reevaluating page count and time."
            onClicked: Runtime.paginator.reset()
        }

        Separator {
            visible: _private.onScreenplayTab
        }

        Image {
            Layout.preferredWidth: Runtime.idealFontMetrics.height
            Layout.preferredHeight: Runtime.idealFontMetrics.height
            source: Runtime.themedIcon("qrc:/icons/content/page_count.png")
            mipmap: true
            opacity: _private.metricsOpacity
        }

        QelText {
            objectName: "pageCount"
            font.pointSize: Runtime.minimumFontMetrics.font.pointSize
            opacity: _private.metricsOpacity
            text: _private.pageCountText
        }

        Separator { }

        Item {
            Layout.preferredWidth: Runtime.idealFontMetrics.height
            Layout.preferredHeight: Runtime.idealFontMetrics.height

            BusyIcon {
                anchors.fill: parent
                running: _private.paginator.busy
            }

            Image {
                anchors.fill: parent
                source: Runtime.themedIcon("qrc:/icons/content/time.png")
                mipmap: true
                visible: !_private.paginator.busy
                opacity: _private.metricsOpacity
            }
        }

        QelText {
            objectName: "time"
            font.pointSize: Runtime.minimumFontMetrics.font.pointSize
            opacity: _private.metricsOpacity
            text: _private.timeText
        }

        Separator {
            visible: _wordCountLabel.visible
        }

        QelText {
            id: _wordCountLabel

            objectName: "wordCount"
            font.pointSize: Runtime.minimumFontMetrics.font.pointSize
            text: _private.wordCountText
            visible: _taggingOptionsPosMapper.mappedPosition.x > _wordCountLabel.width

            ItemPositionMapper {
                id: _taggingOptionsPosMapper

                from: _taggingOptions
                to: _wordCountLabel
            }

            MouseArea {
                id: _wordCountHover

                anchors.fill: parent
                hoverEnabled: true
                acceptedButtons: Qt.NoButton

                ToolTip.delay: Quelda.app.styleHints.mousePressAndHoldInterval
                ToolTip.visible: _wordCountHover.containsMouse
                ToolTip.text: "Displays 'current scene word count' / 'whole screenplay word count'."
            }
        }
    }

    Item {
        id: _headingTextAreaOnStatusBar

        anchors.left: _metricsDisplay.right
        anchors.leftMargin: 5
        anchors.right: _taggingOptions.left
        anchors.rightMargin: 5
        height: root.height
        clip: true

        ItemPositionMapper {
            id: _contentViewPositionMapper

            from: root.screenplayEditorListView
            to: _headingTextAreaOnStatusBar
        }

        Item {
            objectName: "pageStrip"
            x: _contentViewPositionMapper.mappedPosition.x
            width: root.screenplayEditorListView ? root.screenplayEditorListView.width : 0
            height: parent.height
            visible: x > 0

            QelText {
                id: _currentSceneHeadingText

                objectName: "sceneHeading"
                anchors.left: parent.left
                anchors.leftMargin: root.pageMargins.left
                anchors.right: parent.right
                anchors.rightMargin: root.pageMargins.right
                anchors.verticalCenter: parent.verticalCenter
                anchors.verticalCenterOffset: 0.1 * height
                elide: Text.ElideRight
                font.family: root.sceneHeadingFontMetrics.font.family
                font.pointSize: Runtime.idealFontMetrics.font.pointSize
                text: _private.currentSceneHeading ? _private.currentSceneHeading.text : ""
            }

            QelLabel {
                id: _currentSceneNumber

                readonly property real recommendedMargin: root.sceneHeadingFontMetrics.averageCharacterWidth * 5 + root.pageMargins.left * 0.075

                objectName: "sceneNumber"
                x: _currentSceneHeadingText.x - Math.max(_currentSceneNumber.recommendedMargin, _currentSceneNumber.contentWidth)
                anchors.verticalCenter: _currentSceneHeadingText.verticalCenter
                font.family: root.sceneHeadingFontMetrics.font.family
                font.pointSize: Runtime.idealFontMetrics.font.pointSize
                text: _private.currentSceneHeading ? _private.currentSceneElement.resolvedSceneNumber + ". " : ""
            }
        }
    }

    RowLayout {
        id: _taggingOptions

        anchors.right: _zoomSlider.left
        anchors.rightMargin: _taggingOptions.spacing
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        IconButton {
            id: _groupingButton

            objectName: "groupingButton"
            source: Runtime.themedIcon("qrc:/icons/action/layout_grouping.png")
            visible: Runtime.screenplayEditorSettings.allowTaggingOfScenes && _private.onScreenplayTab
            tooltipText: "Grouping Options"
            onClicked: _taggingMenu.show()

            MenuLoader {
                id: _taggingMenu

                anchors.left: parent.left
                anchors.bottom: parent.top
                menu: QelMenu {
                    id: _groupingMenu

                    width: 350
                    autoWidth: false

                    QelMenuItem {
                        readonly property bool current: Quelda.document.structure.preferredGroupCategory === ""

                        text: "None"
                        font.bold: current
                        icon.source: Runtime.themedIcon(current ? "qrc:/icons/navigation/check.png" : "qrc:/icons/content/blank.png")
                        onTriggered: Quelda.document.structure.preferredGroupCategory = ""
                    }

                    MenuSeparator { }

                    Instantiator {
                        model: Quelda.document.structure.groupCategories

                        delegate: QelMenuItem {
                            id: _categoryItem

                            required property string modelData
                            readonly property bool current: Quelda.document.structure.preferredGroupCategory === _categoryItem.modelData

                            text: SMath.titleCased(_categoryItem.modelData)
                            font.bold: current
                            icon.source: Runtime.themedIcon(current ? "qrc:/icons/navigation/check.png" : "qrc:/icons/content/blank.png")
                            onTriggered: Quelda.document.structure.preferredGroupCategory = _categoryItem.modelData
                        }

                        // After "None" and the separator.
                        onObjectAdded: (index, object) => _groupingMenu.insertItem(index + 2, object)
                        onObjectRemoved: (index, object) => _groupingMenu.removeItem(object)
                    }
                }
            }
        }

        Separator { }
    }

    ZoomSlider {
        id: _zoomSlider

        readonly property Action zoomInAction: ActionHub.screenplayEditorOptions.find("zoomIn") // qmllint disable type
        readonly property Action zoomOutAction: ActionHub.screenplayEditorOptions.find("zoomOut") // qmllint disable type

        // Moves to the factor 1, or stays where it is when the levels hold none.
        function reset(): void {
            const one = _private.indexOfOne()
            if (one >= 0)
                _zoomSlider.value = one
        }

        objectName: "zoomSlider"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        from: 0
        to: root.zoomLevels.length - 1
        stepSize: 1
        zoomInTooltip: Runtime.tooltipText("Zoom In", _zoomSlider.zoomInAction.shortcut)
        zoomOutTooltip: Runtime.tooltipText("Zoom Out", _zoomSlider.zoomOutAction.shortcut)

        onValueChanged: {
            if (_private.zoomReady)
                _private.applyZoomStep()
        }

        Component.onCompleted: {
            _private.zoomReady = true
            _zoomSlider.reset()
            _zoomSlider.value = _zoomSlider.value + root.zoomLevelModifier
            _zoomSlider.zoomLevel = _private.levelAt(_zoomSlider.value)
            if (root.screenplayFormat)
                root.screenplayFormat.fontZoomLevelIndex = _zoomSlider.value
        }

        ActionHandler {
            action: _zoomSlider.zoomInAction
            enabled: _zoomSlider.value < _zoomSlider.to
            onTriggered: _zoomSlider.zoomIn()
        }

        ActionHandler {
            action: _zoomSlider.zoomOutAction
            enabled: _zoomSlider.value > _zoomSlider.from
            onTriggered: _zoomSlider.zoomOut()
        }

        Connections {
            target: root.screenplayFormat

            function onFontZoomLevelIndexChanged(): void {
                if (!Quelda.document.empty)
                    _zoomSlider.value = root.screenplayFormat.fontZoomLevelIndex
            }
        }

        // A new script font rebuilds the format's levels; the bar keeps the step it had.
        Connections {
            target: Runtime.language.engine

            function onScriptFontFamilyChanged(): void {
                const step = _zoomSlider.value
                _zoomSlider.value = root.screenplayFormat.fontZoomLevelIndex
                Qt.callLater(() => { _zoomSlider.value = step }) // qmllint disable type
            }
        }
    }

    component Separator: Rectangle {
        Layout.fillHeight: true
        implicitWidth: 1
        color: Runtime.colors.primary.borderColor
    }

    component IconButton: Image {
        id: _button

        property string tooltipText

        signal clicked()

        Layout.preferredWidth: Runtime.idealFontMetrics.height
        Layout.preferredHeight: Runtime.idealFontMetrics.height
        mipmap: true
        scale: _buttonArea.containsMouse && !_buttonArea.pressed ? 1.5 : 1

        Behavior on scale {
            NumberAnimation { duration: Runtime.stdAnimationDuration }
        }

        MouseArea {
            id: _buttonArea

            anchors.fill: parent
            hoverEnabled: true
            onClicked: _button.clicked()
        }

        ToolTipPopup {
            container: _buttonArea
            text: _button.tooltipText
            visible: _buttonArea.containsMouse && !_buttonArea.pressed && _button.tooltipText !== ""
        }
    }
}
