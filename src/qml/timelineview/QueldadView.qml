import QtQuick
import QtQuick.Controls
import QtMultimedia
import Quelda.App
import Quelda.App as App

// The timed view: a film beside the screenplay laid out as one continuous text. The text
// follows the picture, each row of the screenplay has a time in the film, and those times are
// kept in a file beside the film.
Item {
    id: root

    readonly property int playerUiTickMs: 1000

    component HeadingLabel: QelLabel {
        height: 40
        verticalAlignment: Text.AlignVCenter
        padding: 5
        clip: true
        font.family: "Courier Prime"
        font.bold: true
        font.pointSize: 16
        // A narrow pane makes a heading smaller rather than cutting it off.
        fontSizeMode: Text.HorizontalFit
        minimumPointSize: 8
    }

    Notification.active: !Runtime.queldadSettings.codecsNoticeDisplayed && (Platform.isWindowsDesktop || Platform.isLinuxDesktop)
    Notification.title: "Install Video Codecs"
    Notification.text: Platform.isWindowsDesktop
                       ? "Please install video codecs from the free and open-source LAVFilters project to load videos in this tab."
                       : "Please install GStreamer codecs (gstreamer1.0-plugins-good and gstreamer1.0-libav) to load videos in this tab."
    Notification.buttons: _private.codecsPageUrl === ""
                          ? ["Dismiss"]
                          : [Platform.isWindowsDesktop ? "Download" : "Learn More", "Dismiss"]
    Notification.onButtonClicked: index => {
        if (index === 0 && _private.codecsPageUrl !== "")
            Quelda.openWebAddress(_private.codecsPageUrl)
        Runtime.queldadSettings.codecsNoticeDisplayed = true
    }

    SplitView {
        id: _splitView

        anchors.fill: parent
        orientation: Qt.Horizontal

        background: Rectangle {
            color: Qt.darker(Runtime.colors.primary.button.background, 1.1)
        }

        Item {
            id: _playerArea

            property bool keyFrameGrabMode: false
            property var keyFrameGrab: null

            // Keeps the pane's share of the view for the next view; a view without width yet
            // has no share to tell.
            function updateQueldadSettings(): void {
                if (root.width > 0 && _playerArea.width > 0)
                    Runtime.queldadSettings.playerAreaRatio = _playerArea.width / root.width
            }

            // Renders the pane (film above, text below) a little later, once the controls and
            // markers are gone; a grab that never arrives still ends grab mode.
            function grabKeyFrame(): void {
                _playerArea.keyFrameGrabMode = true
                Runtime.execLater(_playerArea, 250, () => {
                    const ratio = Quelda.document.formatting.devicePixelRatio
                    _keyFrameGrabTimeout.restart()
                    const started = _playerArea.grabToImage(result => {
                        _playerArea.keyFrameGrab = result
                        _keyFrameImage.source = result.url
                        _keyFrameGrabTimeout.stop()
                        _playerArea.keyFrameGrabMode = false
                    }, Qt.size(_playerArea.width * ratio, _playerArea.height * ratio))
                    if (!started) {
                        _keyFrameGrabTimeout.stop()
                        _playerArea.keyFrameGrabMode = false
                    }
                })
            }

            objectName: "_playerArea"

            SplitView.preferredWidth: root.width * Runtime.queldadSettings.playerAreaRatio
            SplitView.minimumWidth: 100

            onWidthChanged: _playerArea.updateQueldadSettings()

            Timer {
                id: _keyFrameGrabTimeout

                interval: 1000
                repeat: false
                onTriggered: _playerArea.keyFrameGrabMode = false
            }

            Rectangle {
                id: _videoArea

                // Negative while the height follows the 16:9 rule.
                property real fixedHeight: -1
                readonly property real minHeight: 10
                readonly property real idealHeight: _videoArea.width / 16 * 9
                readonly property real maxHeight: Math.max(root.height * 0.75, _videoArea.idealHeight)

                objectName: "_videoArea"
                width: _playerArea.width
                height: _videoArea.fixedHeight >= 0 ? _videoArea.fixedHeight : _videoArea.idealHeight
                color: "black"
                visible: Runtime.queldadSettings.videoPlayerVisible || _private.mediaIsLoaded

                MediaPlayer {
                    id: _mediaPlayer

                    property int sceneStartPosition: -1
                    property int sceneEndPosition: -1
                    readonly property bool hasScenePositions: _mediaPlayer.sceneStartPosition >= 0 && _mediaPlayer.sceneEndPosition > 0
                                                              && _mediaPlayer.sceneEndPosition > _mediaPlayer.sceneStartPosition
                    property bool keepScreenplayInSyncWithPosition: false
                    // The 6.4 linter knows no 64-bit integers; films are far shorter anyway.
                    readonly property int positionMs: _mediaPlayer.position // qmllint disable type
                    readonly property int durationMs: _mediaPlayer.duration // qmllint disable type
                    // A position asked for before the film could seek; -1 when none waits.
                    property int pendingPosition: -1
                    // 1 while a loaded film waits to be paused, 2 while it waits to seek.
                    property int loadStage: 0
                    // The current film's failure has been shown.
                    property bool failureReported: false

                    function togglePlayback(): void {
                        if (_mediaPlayer.mediaStatus === MediaPlayer.NoMedia)
                            return
                        if (_mediaPlayer.playbackState === MediaPlayer.PlayingState)
                            _mediaPlayer.pause()
                        else
                            _mediaPlayer.play()
                    }

                    function traverse(secs: int): void {
                        if (secs === 0)
                            return
                        _mediaPlayer.seekTo(_private.traverseTarget(_mediaPlayer.positionMs, _mediaPlayer.durationMs, secs))
                    }

                    // Positions reach the film only once it can seek, and within the film: a
                    // row timed past its end takes the film to its end. A film that has played
                    // to its end stands stopped, and a stopped film shows no picture where it
                    // is sought: it waits paused there instead.
                    function seekTo(ms: int): void {
                        if (_mediaPlayer.playbackState === MediaPlayer.StoppedState && _private.mediaIsLoaded)
                            _mediaPlayer.pause()
                        if (_mediaPlayer.seekable) {
                            _mediaPlayer.pendingPosition = -1
                            const end = _mediaPlayer.durationMs
                            _mediaPlayer.setPosition(Math.max(0, end > 0 ? Math.min(ms, end) : ms))
                        } else {
                            _mediaPlayer.pendingPosition = ms
                        }
                    }

                    function continueLoading(): void {
                        if (_mediaPlayer.loadStage === 1 && _private.isLoadedStatus(_mediaPlayer.mediaStatus)
                                && _mediaPlayer.error === MediaPlayer.NoError) {
                            _mediaPlayer.pause()
                            _mediaPlayer.loadStage = 2
                        }
                        if (_mediaPlayer.loadStage === 2 && _mediaPlayer.seekable) {
                            _mediaPlayer.loadStage = 0
                            _mediaPlayer.seekTo(0)
                            _screenplayOffsetsView.adjustTextDocumentAndMedia()
                        }
                    }

                    function loadMediaUrl(fileUrl: url): void {
                        const sameSource = "" + _mediaPlayer.source === "" + fileUrl
                        _mediaPlayer.loadStage = 1
                        _mediaPlayer.failureReported = false
                        _mediaPlayer.source = fileUrl
                        _screenplayOffsetsModel.fileName = _screenplayOffsetsModel.fileNameFrom("" + fileUrl)
                        if (sameSource)
                            _mediaPlayer.continueLoading()
                    }

                    objectName: "_mediaPlayer"
                    videoOutput: _videoOutput
                    audioOutput: AudioOutput {
                        id: _audioOutput

                        objectName: "_audioOutput"
                        volume: 1
                    }

                    // Some backends report a film they cannot read only through its error.
                    function reportLoadFailure(): void {
                        if (_mediaPlayer.loadStage === 0 && _mediaPlayer.failureReported)
                            return
                        _mediaPlayer.loadStage = 0
                        _mediaPlayer.failureReported = true
                        MessageBox.information("Cannot Load Video", _mediaPlayer.errorString)
                    }

                    onMediaStatusChanged: {
                        if (_mediaPlayer.mediaStatus === MediaPlayer.InvalidMedia)
                            _mediaPlayer.reportLoadFailure()
                        else
                            _mediaPlayer.continueLoading()
                    }

                    onErrorOccurred: _mediaPlayer.reportLoadFailure()

                    onSeekableChanged: {
                        if (_mediaPlayer.seekable && _mediaPlayer.pendingPosition >= 0)
                            _mediaPlayer.seekTo(_mediaPlayer.pendingPosition)
                        _mediaPlayer.continueLoading()
                    }

                    onPositionMsChanged: {
                        if (!_mediaPlayer.keepScreenplayInSyncWithPosition || _mediaPlayer.playbackState !== MediaPlayer.PlayingState)
                            return
                        const position = _mediaPlayer.positionMs
                        if (_mediaPlayer.hasScenePositions && position >= _mediaPlayer.sceneEndPosition)
                            _closingFrameAnimation.start()
                        const row = _screenplayOffsetsModel.offsetInfoAtTime(position, _screenplayOffsetsView.currentIndex).row
                        if (row === undefined || row < 0)
                            return
                        if (row !== _screenplayOffsetsView.currentIndex)
                            _screenplayOffsetsView.currentIndex = row
                        const y = _screenplayOffsetsModel.evaluatePointAtTime(position, row).y * _textDocumentView.documentScale
                        _textDocumentFlick.contentY = Math.min(y, _textDocumentView.height - _textDocumentFlick.height)
                    }

                    onKeepScreenplayInSyncWithPositionChanged: {
                        if (_mediaPlayer.keepScreenplayInSyncWithPosition) {
                            if (_mediaPlayer.hasScenePositions)
                                _startingFrameAnimation.prepare()
                            return
                        }
                        _startingFrameAnimation.stop()
                        _titleCardAnimation.stop()
                        _titleCardOverlay.visible = false
                        _startingFrameOverlay.visible = false
                        _closingFrameAnimation.rollback()
                        _mediaPlayer.sceneStartPosition = -1
                        _mediaPlayer.sceneEndPosition = -1
                    }
                }

                VideoOutput {
                    id: _videoOutput

                    objectName: "_videoOutput"
                    anchors.fill: parent
                    fillMode: VideoOutput.PreserveAspectCrop
                }

                Image {
                    id: _appIconOverlay

                    readonly property real side: Math.max(0.1 * Math.min(_videoOutput.width, _videoOutput.height), 80)

                    x: 20
                    y: 20
                    width: _appIconOverlay.side
                    height: _appIconOverlay.side
                    visible: _private.mediaIsLoaded
                    source: "qrc:/images/appicon.png"
                    fillMode: Image.PreserveAspectFit
                    smooth: true
                    mipmap: true
                }

                Image {
                    objectName: "_logoOverlay"
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.margins: 20
                    width: _appIconOverlay.side
                    height: _appIconOverlay.side
                    visible: _private.mediaIsLoaded && _private.logoOverlayPath !== ""
                    source: _private.logoOverlayPath
                    fillMode: Image.PreserveAspectFit
                    smooth: true
                    mipmap: true
                }

                Rectangle {
                    objectName: "_websitePill"
                    anchors.fill: _websiteLabel
                    anchors.topMargin: -0.15 * _websiteLabel.height
                    anchors.bottomMargin: -0.15 * _websiteLabel.height
                    anchors.leftMargin: -20
                    anchors.rightMargin: -40
                    radius: height / 2
                    color: "#5d3689"
                    visible: _websiteLabel.visible
                }

                QelText {
                    id: _websiteLabel

                    objectName: "_websiteLabel"
                    anchors.right: parent.right
                    anchors.rightMargin: 20
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: _mediaPlayerControls.visible ? _mediaPlayerControls.height + 10 + 20
                                                                      : 20 + _appIconOverlay.height / 2
                    visible: _private.mediaIsLoaded && _private.websiteText !== ""
                    text: _private.websiteText
                    color: "white"
                    horizontalAlignment: Text.AlignRight
                    font.family: "Courier Prime"
                    font.bold: true
                    font.pixelSize: Math.max(24, 0.03125 * Math.min(_videoOutput.width, _videoOutput.height))
                }

                QelLabel {
                    id: _noMediaPrompt

                    readonly property bool canLoad: Quelda.document.screenplay.elementCount > 0 && !_private.mediaIsLoaded

                    objectName: "_noMediaPrompt"
                    anchors.centerIn: parent
                    width: parent.width * 0.75
                    visible: _mediaPlayer.mediaStatus === MediaPlayer.NoMedia
                    color: "white"
                    horizontalAlignment: Text.AlignHCenter
                    padding: 20
                    wrapMode: Text.WordWrap
                    font.pointSize: 16
                    font.underline: _noMediaPrompt.canLoad && _noMediaPromptMouse.containsMouse
                    text: Quelda.document.screenplay.elementCount > 0
                          ? "Click here to load movie of \"" + Quelda.document.screenplay.title + "\"."
                          : "Load a screenplay and then click here to load its movie for syncing."

                    MouseArea {
                        id: _noMediaPromptMouse

                        anchors.fill: parent
                        enabled: _noMediaPrompt.canLoad
                        hoverEnabled: true
                        cursorShape: _noMediaPrompt.canLoad ? Qt.PointingHandCursor : Qt.ArrowCursor
                        onClicked: _private.loadMedia()
                    }
                }

                FlatToolButton {
                    objectName: "_hidePlayerButton"
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.margins: 4
                    visible: !_private.mediaIsLoaded
                    enabled: !_private.mediaIsLoaded
                    opacity: hovered ? 1 : 0.5
                    iconSource: "image://icon/dark/qrc:/icons/navigation/arrow_up.png"
                    toolTipText: "Closes the video player until a video file is loaded."
                    onClicked: Runtime.queldadSettings.videoPlayerVisible = false
                }

                Rectangle {
                    id: _mediaPlayerControls

                    objectName: "_mediaPlayerControls"
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 10
                    width: parent.width * 0.9
                    height: _controlsContent.height + 12
                    radius: 6
                    color: Qt.rgba(0, 0, 0, 0.25)
                    visible: !_mediaPlayer.keepScreenplayInSyncWithPosition && !_playerArea.keyFrameGrabMode

                    MouseArea {
                        anchors.fill: _controlsContent
                        enabled: _private.mediaIsLoaded
                        onClicked: mouse => _mediaPlayer.seekTo(Math.abs(mouse.x / _controlsContent.width) * _mediaPlayer.durationMs)
                    }

                    Column {
                        id: _controlsContent

                        anchors.centerIn: parent
                        width: parent.width - 12
                        spacing: 5

                        Item {
                            id: _seekTrack

                            objectName: "_seekTrack"
                            width: parent.width
                            height: 20
                            enabled: _private.mediaIsLoaded

                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width
                                height: 2
                                color: _seekTrack.enabled ? "white" : "gray"
                            }

                            Rectangle {
                                id: _seekHandle

                                width: 5
                                height: 20
                                color: _seekTrack.enabled ? "white" : "gray"
                                x: _seekHandleDrag.drag.active
                                   ? x
                                   : (_mediaPlayer.durationMs > 0 ? _mediaPlayer.positionMs / _mediaPlayer.durationMs * _seekTrack.width : 0) - width / 2

                                onXChanged: {
                                    if (!_seekHandleDrag.drag.active)
                                        return
                                    const fraction = (_seekHandle.x + _seekHandle.width / 2) / _seekTrack.width
                                    _mediaPlayer.seekTo(Math.round(Math.abs(fraction * _mediaPlayer.durationMs) / 1000) * 1000)
                                }

                                MouseArea {
                                    id: _seekHandleDrag

                                    anchors.fill: parent
                                    anchors.margins: -4
                                    drag.target: _seekHandle
                                    drag.axis: Drag.XAxis
                                    drag.minimumX: -_seekHandle.width / 2
                                    drag.maximumX: _seekTrack.width - _seekHandle.width / 2
                                }
                            }
                        }

                        Row {
                            width: parent.width

                            QelToolButton {
                                objectName: "_loadButton"
                                suggestedHeight: 36
                                focusPolicy: Qt.NoFocus
                                enabled: Quelda.document.screenplay.elementCount > 0
                                toolTipText: "Load a video file for this screenplay."
                                icon.source: "image://icon/dark/qrc:/icons/mediaplayer/movie.png"
                                display: AbstractButton.IconOnly
                                onClicked: _private.loadMedia()
                            }

                            QelToolButton {
                                id: _playButton

                                objectName: "_playButton"
                                suggestedHeight: 36
                                focusPolicy: Qt.NoFocus
                                enabled: _private.mediaIsLoaded
                                toolTipText: "Play / Pause"
                                icon.source: _private.mediaIsPlaying ? "image://icon/dark/qrc:/icons/mediaplayer/pause.png"
                                                                     : "image://icon/dark/qrc:/icons/mediaplayer/play_arrow.png"
                                display: AbstractButton.IconOnly
                                onClicked: _mediaPlayer.togglePlayback()
                            }

                            QelLabel {
                                objectName: "_timeLabel"
                                width: parent.width - 5 * _playButton.width
                                height: _playButton.height
                                opacity: _private.mediaIsLoaded ? 1 : 0
                                color: "white"
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                font.family: "Courier Prime"
                                font.pointSize: 16
                                text: _private.timeText(_mediaPlayer.positionMs) + " / " + _private.timeText(_mediaPlayer.durationMs)
                            }

                            QelToolButton {
                                objectName: "_rewindButton"
                                suggestedHeight: 36
                                focusPolicy: Qt.NoFocus
                                enabled: _private.mediaIsLoaded && _mediaPlayer.positionMs > 0
                                toolTipText: "Rewind by " + _private.skipDuration + " seconds"
                                icon.source: "image://icon/dark/qrc:/icons/mediaplayer/rewind_10.png"
                                display: AbstractButton.IconOnly
                                onClicked: _private.rewind()
                            }

                            QelToolButton {
                                objectName: "_forwardButton"
                                suggestedHeight: 36
                                focusPolicy: Qt.NoFocus
                                enabled: _private.mediaIsLoaded && _mediaPlayer.positionMs < _mediaPlayer.durationMs
                                toolTipText: "Forward by " + _private.skipDuration + " seconds"
                                icon.source: "image://icon/dark/qrc:/icons/mediaplayer/forward_10.png"
                                display: AbstractButton.IconOnly
                                onClicked: _private.forward()
                            }

                            QelToolButton {
                                objectName: "_fitButton"
                                suggestedHeight: 36
                                focusPolicy: Qt.NoFocus
                                enabled: _private.mediaIsLoaded
                                toolTipText: _videoOutput.fillMode === VideoOutput.PreserveAspectCrop ? "Fit video" : "Fill video"
                                icon.source: "image://icon/dark/qrc:/icons/navigation/zoom_fit.png"
                                display: AbstractButton.IconOnly
                                onClicked: _videoOutput.fillMode = _videoOutput.fillMode === VideoOutput.PreserveAspectCrop
                                           ? VideoOutput.PreserveAspectFit : VideoOutput.PreserveAspectCrop
                            }
                        }
                    }
                }

                Rectangle {
                    id: _titleCardOverlay

                    objectName: "_titleCardOverlay"
                    anchors.fill: parent
                    color: "transparent"
                    visible: false
                    opacity: 0.95

                    Column {
                        anchors.left: parent.left
                        anchors.leftMargin: 30
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: _mediaPlayerControls.visible ? _mediaPlayerControls.height + 20 : 40

                        Rectangle {
                            width: _titleCardTitle.width
                            height: _titleCardTitle.height
                            color: "#65318f"

                            Text {
                                id: _titleCardTitle

                                padding: 8
                                color: "white"
                                font.family: "Arial"
                                font.bold: true
                                font.pointSize: 28
                                text: Quelda.document.screenplay.title
                            }
                        }

                        Rectangle {
                            width: _titleCardSubtitle.width
                            height: _titleCardSubtitle.height
                            color: "#e665318f"
                            visible: Quelda.document.screenplay.subtitle !== ""

                            Text {
                                id: _titleCardSubtitle

                                padding: 6
                                color: "white"
                                font.family: "Arial"
                                font.bold: true
                                font.pointSize: 20
                                text: Quelda.document.screenplay.subtitle
                            }
                        }

                        Rectangle {
                            width: _titleCardAuthor.width
                            height: _titleCardAuthor.height
                            color: "black"
                            visible: Quelda.document.screenplay.author !== ""

                            Text {
                                id: _titleCardAuthor

                                padding: 6
                                color: "white"
                                font.family: "Arial"
                                font.bold: true
                                font.pointSize: 20
                                text: "Written by " + Quelda.document.screenplay.author
                            }
                        }
                    }
                }
            }

            Item {
                id: _textSide

                objectName: "_textSide"
                y: _videoArea.visible ? _videoArea.height : 0
                width: _playerArea.width
                height: _playerArea.height - _textSide.y

                FontMetrics {
                    id: _screenplayFontMetrics

                    font: _screenplayOffsetsModel.format ? _screenplayOffsetsModel.format.defaultFont : Runtime.idealFontMetrics.font
                }

                Item {
                    id: _textDocumentArea

                    objectName: "_textDocumentArea"
                    anchors.fill: parent
                    clip: true

                    Image {
                        objectName: "_paper"
                        y: -_textDocumentFlick.contentY
                        width: _textDocumentArea.width
                        height: Math.max(_textDocumentArea.height, _textDocumentView.height + _textDocumentArea.height)
                        source: "qrc:/images/white-paper-texture.jpg"
                        fillMode: Image.TileVertically
                    }

                    Text {
                        readonly property real side: Math.min(_textDocumentArea.width, _textDocumentArea.height)

                        objectName: "_watermark"
                        anchors.centerIn: parent
                        visible: _websiteLabel.visible
                        opacity: 0.025
                        rotation: -Math.atan(_textDocumentArea.height / Math.max(1, _textDocumentArea.width)) * 180 / Math.PI
                        text: _private.websiteText
                        font.family: "Courier Prime"
                        font.bold: true
                        font.pixelSize: Math.max(1, Math.floor(side * 0.2))
                        font.letterSpacing: side * 0.02
                    }

                    Rectangle {
                        id: _textDocumentFlickPadding

                        objectName: "_textDocumentFlickPadding"
                        y: -1
                        width: _textDocumentArea.width
                        height: _videoArea.visible ? 0.35 * _textDocumentArea.height : _textDocumentFlick.lineHeight
                        // Qt 6.4 draws nothing of a rectangle whose colour is transparent, its
                        // gradient included: the colour is opaque while the gradient shows.
                        color: _videoArea.visible ? _readingBandGradient.base : "transparent"
                        gradient: _videoArea.visible ? _readingBandGradient : null

                        Gradient {
                            id: _readingBandGradient

                            readonly property color base: Runtime.colors.primary.c600.background

                            GradientStop { position: 0; color: App.Color.translucent(_readingBandGradient.base, 1) }
                            GradientStop { position: 0.175; color: App.Color.translucent(_readingBandGradient.base, 0.5) }
                            GradientStop { position: 0.35; color: App.Color.translucent(_readingBandGradient.base, 0.3) }
                            GradientStop { position: 0.56; color: App.Color.translucent(_readingBandGradient.base, 0.1) }
                            GradientStop { position: 0.7; color: App.Color.translucent(_readingBandGradient.base, 0) }
                            GradientStop { position: 1; color: App.Color.translucent(_readingBandGradient.base, 0) }
                        }
                    }

                    Flickable {
                        id: _textDocumentFlick

                        property real pageHeight: 0
                        property real lineHeight: 0
                        property bool contentYAdjusted: false

                        objectName: "_textDocumentFlick"
                        anchors.top: _textDocumentFlickPadding.bottom
                        anchors.bottom: parent.bottom
                        width: _textDocumentArea.width
                        clip: false
                        contentWidth: Math.ceil(_textDocumentFlick.width)
                        contentHeight: Math.ceil(_textDocumentView.height + _textDocumentFlick.height)
                        boundsBehavior: Flickable.StopAtBounds
                        FlickScrollSpeedControl.factor: Runtime.workspaceSettings.flickScrollSpeedFactor
                        ScrollBar.vertical: _textDocumentScrollBar

                        // The flickable learns that it can scroll only once it has been moved
                        // after the text was first laid out.
                        onContentHeightChanged: {
                            if (_textDocumentFlick.contentYAdjusted)
                                return
                            const remembered = _textDocumentFlick.contentY
                            _textDocumentFlick.contentY = _textDocumentView.height
                            Qt.callLater(() => {
                                _textDocumentFlick.contentY = remembered
                            })
                            _textDocumentFlick.contentYAdjusted = true
                        }

                        // One pending update however many frames a scroll lasts; it reads the
                        // position when it runs.
                        onContentYChanged: {
                            if (!_rowFollowTimer.running)
                                _rowFollowTimer.start()
                        }

                        Behavior on contentY {
                            enabled: _private.mediaIsLoaded && _private.mediaIsPlaying

                            NumberAnimation {
                                duration: Math.max(root.playerUiTickMs, 0)
                            }
                        }

                        Timer {
                            id: _rowFollowTimer

                            objectName: "_rowFollowTimer"
                            interval: 100
                            repeat: false
                            onTriggered: _private.updateCurrentIndexOnScreenplayOffsetsView()
                        }

                        TextDocumentItem {
                            id: _textDocumentView

                            objectName: "_textDocumentView"
                            y: 0
                            width: _textDocumentFlick.width
                            document: _screenplayOffsetsModel.document // qmllint disable type
                            flickable: _textDocumentFlick
                            verticalPadding: _textDocumentFlickPadding.height * _textDocumentView.documentScale

                            Rectangle {
                                objectName: "_sceneStartMarker"
                                width: parent.width
                                height: 2
                                color: "green"
                                y: _screenplayOffsetsModel.evaluatePointAtTime(_mediaPlayer.sceneStartPosition).y * _textDocumentView.documentScale - 2
                                visible: _private.markersVisible && _mediaPlayer.sceneStartPosition > 0
                            }

                            Rectangle {
                                objectName: "_sceneEndMarker"
                                width: parent.width
                                height: 2
                                color: "red"
                                y: _screenplayOffsetsModel.evaluatePointAtTime(_mediaPlayer.sceneEndPosition).y * _textDocumentView.documentScale + 2
                                visible: _private.markersVisible && _mediaPlayer.sceneEndPosition > 0
                            }

                            Rectangle {
                                id: _textDocumentTimeCursor

                                objectName: "_textDocumentTimeCursor"
                                width: parent.width
                                height: 2
                                color: Runtime.colors.primary.c500.background
                                visible: _private.markersVisible

                                Behavior on y {
                                    enabled: _private.mediaIsLoaded && _private.mediaIsPlaying

                                    NumberAnimation {
                                        duration: root.playerUiTickMs - 50
                                    }
                                }
                            }

                            // At most once per turn of the event loop, and not while hidden.
                            TrackerPack {
                                enabled: _textDocumentTimeCursor.visible
                                onTracked: _textDocumentTimeCursor.y = _screenplayOffsetsModel.evaluatePointAtTime(_mediaPlayer.positionMs).y
                                                                       * _textDocumentView.documentScale

                                TrackProperty {
                                    target: _mediaPlayer
                                    property: "positionMs"
                                }

                                TrackSignal {
                                    target: _screenplayOffsetsModel
                                    signal: "dataChanged(QModelIndex,QModelIndex,QList<int>)"
                                }
                            }
                        }
                    }

                    // While the document loads there is no format: the scale and steps keep
                    // their last values.
                    Binding {
                        target: _textDocumentView
                        property: "documentScale"
                        when: _screenplayOffsetsModel.format !== null
                        value: _screenplayOffsetsModel.format
                               ? 0.9 * _textDocumentFlick.width / Math.max(1, _screenplayOffsetsModel.format.pageLayout.contentWidth)
                               : 1
                        restoreMode: Binding.RestoreNone
                    }

                    Binding {
                        target: _textDocumentFlick
                        property: "pageHeight"
                        when: _screenplayOffsetsModel.format !== null
                        value: _screenplayOffsetsModel.format
                               ? _screenplayOffsetsModel.format.pageLayout.contentRect.height * _textDocumentView.documentScale
                               : 0
                        restoreMode: Binding.RestoreNone
                    }

                    Binding {
                        target: _textDocumentFlick
                        property: "lineHeight"
                        when: _screenplayOffsetsModel.format !== null
                        value: _screenplayFontMetrics.lineSpacing * _textDocumentView.documentScale
                        restoreMode: Binding.RestoreNone
                    }

                    ResetOnChange {
                        id: _textDocumentFlickInteraction

                        objectName: "_textDocumentFlickInteraction"
                        trackChangesOn: _textDocumentFlick.contentY
                        from: true
                        to: false
                        delay: root.playerUiTickMs - 50
                    }

                    QelScrollBar {
                        id: _textDocumentScrollBar

                        objectName: "_textDocumentScrollBar"
                        anchors.top: parent.top
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        flickable: _textDocumentFlick
                        orientation: Qt.Vertical
                        visible: !_mediaPlayer.keepScreenplayInSyncWithPosition
                    }
                }

                FlatToolButton {
                    objectName: "_showPlayerButton"
                    anchors.top: parent.top
                    anchors.topMargin: 4
                    anchors.right: parent.right
                    anchors.rightMargin: _textDocumentScrollBar.width + 4
                    visible: !_videoArea.visible
                    enabled: !_videoArea.visible
                    opacity: hovered ? 1 : 0.5
                    iconSource: Runtime.themedIcon("qrc:/icons/navigation/arrow_down.png")
                    toolTipText: "Shows the video player."
                    onClicked: Runtime.queldadSettings.videoPlayerVisible = true
                }
            }

            Rectangle {
                id: _startingFrameOverlay

                objectName: "_startingFrameOverlay"
                anchors.fill: parent
                color: "black"
                visible: false

                // A key frame shows in one starting frame at most.
                onVisibleChanged: {
                    _keyFrameImage.visible = true
                    if (!_startingFrameOverlay.visible) {
                        _keyFrameImage.source = ""
                        _playerArea.keyFrameGrab = null
                    }
                }

                Column {
                    id: _startingFrameOverlayContent

                    objectName: "_startingFrameOverlayContent"
                    anchors.centerIn: parent
                    width: parent.width * 0.8
                    height: parent.height * 0.9
                    spacing: parent.height * 0.025

                    Text {
                        id: _startingFrameLabel

                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        color: "#f1be41"
                        font.pointSize: Math.max(1, _playerArea.height * 0.025)
                        text: "Script » Screen"
                    }

                    Image {
                        id: _filmPoster

                        objectName: "_filmPoster"
                        width: parent.width
                        height: Math.max(0, parent.height - _startingFrameLabel.height - _startingFrameTitle.height
                                                          - (_startingFrameSubtitle.visible ? _startingFrameSubtitle.height + parent.spacing : 0)
                                                          - _startingFrameAuthor.height
                                                          - (_filmStudioLogo.visible ? _filmStudioLogo.height + parent.spacing : 0)
                                                          - 3 * parent.spacing)
                        fillMode: Image.PreserveAspectFit
                        source: Quelda.document.screenplay.coverPagePhoto !== "" ? "file:///" + Quelda.document.screenplay.coverPagePhoto : ""
                    }

                    Text {
                        id: _startingFrameTitle

                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        color: "white"
                        font.bold: true
                        font.pointSize: Math.max(1, _playerArea.height * 0.05)
                        text: Quelda.document.screenplay.title
                    }

                    Text {
                        id: _startingFrameSubtitle

                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        color: "white"
                        opacity: 0.8
                        visible: text !== ""
                        font.pointSize: Math.max(1, _playerArea.height * 0.0225)
                        text: Quelda.document.screenplay.subtitle
                    }

                    Text {
                        id: _startingFrameAuthor

                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        color: "white"
                        opacity: 0.8
                        textFormat: Text.RichText
                        font.pointSize: Math.max(1, _playerArea.height * 0.0225)
                        text: "Written by " + Quelda.document.screenplay.author
                              + (_filmStudioLogo.visible ? "" : "<br/><br/><font size=\"-1\">" + Quelda.document.screenplay.contact + "</font>")
                    }

                    Image {
                        id: _filmStudioLogo

                        objectName: "_filmStudioLogo"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: _startingFrameOverlay.height * 0.15
                        height: width
                        fillMode: Image.PreserveAspectFit
                        mipmap: true
                        visible: _private.logoOverlayPath !== ""
                        source: _private.logoOverlayPath
                    }
                }

                Image {
                    id: _keyFrameImage

                    objectName: "_keyFrameImage"
                    anchors.fill: parent
                    fillMode: Image.Stretch
                }
            }

            Rectangle {
                id: _closingFrameOverlay

                readonly property real side: Math.min(_closingFrameOverlay.width, _closingFrameOverlay.height)

                objectName: "_closingFrameOverlay"
                anchors.fill: parent
                color: "black"
                visible: false

                MediaPlayer {
                    id: _closingMediaPlayer

                    objectName: "_closingMediaPlayer"
                    videoOutput: _closingFrameVideo
                    source: _private.closingVideoUrl
                }

                VideoOutput {
                    id: _closingFrameVideo

                    objectName: "_closingFrameVideo"
                    anchors.centerIn: parent
                    width: _closingFrameOverlay.side
                    height: _closingFrameOverlay.side
                    fillMode: VideoOutput.Stretch
                }

                Image {
                    id: _closingFrameImage

                    objectName: "_closingFrameImage"
                    anchors.centerIn: parent
                    width: _closingFrameOverlay.side
                    height: _closingFrameOverlay.side
                    mipmap: true
                    visible: false
                    source: "qrc:/images/queldad_closing_frame.png"
                }

                Image {
                    id: _finalFrameImage

                    property var grab: null

                    // The title page of the starting frame, without the key frame.
                    function prepare(): void {
                        _startingFrameOverlay.grabToImage(result => {
                            _finalFrameImage.grab = result
                            _finalFrameImage.source = result.url
                        }, Qt.size(_startingFrameOverlay.width * 2, _startingFrameOverlay.height * 2))
                    }

                    objectName: "_finalFrameImage"
                    anchors.centerIn: parent
                    width: _closingFrameOverlay.side
                    height: _closingFrameOverlay.side
                    fillMode: Image.PreserveAspectFit
                    mipmap: true
                    visible: false
                }
            }

            SequentialAnimation {
                id: _startingFrameAnimation

                objectName: "_startingFrameAnimation"

                // The film waits, paused at the scene's start, under the starting frame.
                function prepare(): void {
                    _startingFrameOverlayContent.opacity = 1
                    _startingFrameOverlay.opacity = 1
                    _startingFrameOverlay.visible = true
                    _mediaPlayer.pause()
                    _mediaPlayer.seekTo(_mediaPlayer.sceneStartPosition)
                    const row = _screenplayOffsetsModel.offsetInfoAtTime(_mediaPlayer.sceneStartPosition, _screenplayOffsetsView.currentIndex).row
                    if (row === undefined || row < 0)
                        return
                    _screenplayOffsetsView.currentIndex = row
                    _textDocumentFlick.contentY = _screenplayOffsetsModel.evaluatePointAtTime(_mediaPlayer.sceneStartPosition, row).y
                                                  * _textDocumentView.documentScale
                }

                function uncoverTitlePage(): void {
                    _keyFrameImage.visible = false
                }

                // The film starts two seconds before the scene.
                function preRoll(): void {
                    _mediaPlayer.seekTo(Math.max(0, _mediaPlayer.sceneStartPosition - 2000))
                    _mediaPlayer.play()
                }

                // Scenes of half a minute or more go on with their title card.
                function finish(): void {
                    _startingFrameOverlay.visible = false
                    _startingFrameOverlayContent.opacity = 1
                    _startingFrameOverlay.opacity = 1
                    if (_mediaPlayer.sceneEndPosition - _mediaPlayer.sceneStartPosition >= 30000)
                        _titleCardAnimation.start()
                }

                ScriptAction { script: _startingFrameAnimation.prepare() }
                PauseAnimation { duration: 250 }
                ScriptAction { script: _startingFrameAnimation.uncoverTitlePage() }
                PauseAnimation { duration: 1500 }
                ScriptAction { script: _startingFrameAnimation.preRoll() }
                NumberAnimation {
                    target: _startingFrameOverlayContent
                    property: "opacity"
                    from: 1
                    to: 0
                    duration: 1500
                }
                NumberAnimation {
                    target: _startingFrameOverlay
                    property: "opacity"
                    from: 1
                    to: 0
                    duration: 1500
                }
                ScriptAction { script: _startingFrameAnimation.finish() }
            }

            // The rest of the starting sequence, for scenes of half a minute or more.
            SequentialAnimation {
                id: _titleCardAnimation

                function showCard(): void {
                    _titleCardOverlay.opacity = 0
                    _titleCardOverlay.visible = true
                }

                function hideCard(): void {
                    _finalFrameImage.prepare()
                    _titleCardOverlay.visible = false
                }

                objectName: "_titleCardAnimation"

                PauseAnimation { duration: 5000 }
                ScriptAction { script: _titleCardAnimation.showCard() }
                NumberAnimation {
                    target: _titleCardOverlay
                    property: "opacity"
                    from: 0
                    to: 0.95
                    duration: 1500
                }
                PauseAnimation { duration: 5000 }
                NumberAnimation {
                    target: _titleCardOverlay
                    property: "opacity"
                    from: 0.95
                    to: 0
                    duration: 1500
                }
                ScriptAction { script: _titleCardAnimation.hideCard() }
            }

            SequentialAnimation {
                id: _closingFrameAnimation

                objectName: "_closingFrameAnimation"

                function rollback(): void {
                    _closingFrameAnimation.stop()
                    _closingFrameOverlay.visible = false
                    _closingMediaPlayer.stop()
                    _audioOutput.volume = 1
                }

                function begin(): void {
                    _closingMediaPlayer.stop()
                    _closingMediaPlayer.play()
                    _closingFrameVideo.visible = true
                    _closingFrameImage.visible = false
                    _finalFrameImage.opacity = 0
                    _finalFrameImage.visible = false
                    _closingFrameOverlay.visible = true
                }

                // The film stops; the closing picture stands, the final frame under it.
                function showClosingImage(): void {
                    _mediaPlayer.pause()
                    _closingFrameVideo.visible = false
                    _closingFrameImage.opacity = 1
                    _closingFrameImage.visible = true
                    _finalFrameImage.opacity = 0
                    _finalFrameImage.visible = true
                }

                loops: 1

                ScriptAction { script: _closingFrameAnimation.begin() }
                NumberAnimation {
                    target: _audioOutput
                    property: "volume"
                    from: 1
                    to: 0.2
                    duration: 3500
                }
                PauseAnimation { duration: 1500 }
                ScriptAction { script: _closingFrameAnimation.showClosingImage() }
                PauseAnimation { duration: 2000 }
                ParallelAnimation {
                    NumberAnimation {
                        target: _closingFrameImage
                        property: "opacity"
                        from: 1
                        to: 0
                        duration: 750
                    }
                    NumberAnimation {
                        target: _finalFrameImage
                        property: "opacity"
                        from: 0
                        to: 1
                        duration: 750
                    }
                }
                PauseAnimation { duration: 1000 }
            }
        }

        Rectangle {
            id: _offsetsPane

            objectName: "_offsetsPane"
            color: Runtime.colors.primary.c100.background

            SplitView.fillWidth: true
            SplitView.minimumWidth: 100

            Row {
                id: _offsetsHeading

                objectName: "_offsetsHeading"
                x: 40
                width: _screenplayOffsetsView.width - (_screenplayOffsetsView.scrollBarVisible ? 20 : 1) - 40
                height: 40
                visible: _screenplayOffsetsView.count > 0

                HeadingLabel {
                    width: _offsetsHeading.width * 0.1
                    text: "#"
                    horizontalAlignment: Text.AlignHCenter
                }

                HeadingLabel {
                    width: _offsetsHeading.width * (_screenplayOffsetsView.displayTimeOffset ? 0.6 : 0.8)
                    text: "Scene Heading"
                    horizontalAlignment: Text.AlignLeft
                }

                HeadingLabel {
                    width: _offsetsHeading.width * 0.1
                    text: "Page #"
                    horizontalAlignment: Text.AlignHCenter
                }

                HeadingLabel {
                    objectName: "_timeHeading"
                    width: _offsetsHeading.width * 0.2
                    visible: _screenplayOffsetsView.displayTimeOffset
                    text: "Time"
                    horizontalAlignment: Text.AlignRight
                }
            }

            Rectangle {
                anchors.top: _offsetsHeading.bottom
                width: parent.width
                height: 1
                color: Runtime.colors.primary.borderColor
                visible: _offsetsHeading.visible
            }

            ListView {
                id: _screenplayOffsetsView

                property bool displayTimeOffset: true
                readonly property string lockedIcon: Runtime.themedIcon("qrc:/icons/action/lock_outline.png")
                readonly property string unlockedIcon: Runtime.themedIcon("qrc:/icons/action/lock_open.png")
                readonly property bool scrollBarVisible: _screenplayOffsetsView.contentHeight > _screenplayOffsetsView.height

                // Moves the text (unless the user has just scrolled it) and the film to the
                // current row.
                function adjustTextDocumentAndMedia(): void {
                    const index = _screenplayOffsetsView.currentIndex
                    if (index < 0 || index >= _screenplayOffsetsView.count)
                        return
                    const info = _screenplayOffsetsModel.offsetInfoAt(index)
                    if (info.pixelOffset === undefined)
                        return
                    if (!_textDocumentFlickInteraction.value)
                        _textDocumentFlick.contentY = info.pixelOffset * _textDocumentView.documentScale
                    if (_private.mediaIsLoaded)
                        _mediaPlayer.seekTo(info.timestamp)
                }

                objectName: "_screenplayOffsetsView"
                anchors.top: _offsetsHeading.visible ? _offsetsHeading.bottom : parent.top
                anchors.topMargin: _offsetsHeading.visible ? 1 : 0
                anchors.bottom: parent.bottom
                width: parent.width
                clip: true
                model: _screenplayOffsetsModel
                FlickScrollSpeedControl.factor: Runtime.workspaceSettings.flickScrollSpeedFactor
                ScrollBar.vertical: QelScrollBar {
                    flickable: _screenplayOffsetsView
                    orientation: Qt.Vertical
                }
                keyNavigationEnabled: false
                reuseItems: true
                // Rows kept beyond the visible ones are rebound too whenever the current row
                // jumps with the text; only the visible rows are worth that.
                cacheBuffer: 0
                highlightMoveDuration: 0
                highlightResizeDuration: 0
                highlightRangeMode: ListView.ApplyRange
                preferredHighlightBegin: 150
                preferredHighlightEnd: _screenplayOffsetsView.height - 225
                highlightFollowsCurrentItem: true
                highlight: Rectangle {
                    id: _highlight

                    SequentialAnimation on color {
                        loops: Animation.Infinite

                        ColorAnimation {
                            from: Runtime.colors.primary.c200.background
                            to: Runtime.colors.accent.c200.background
                            duration: 750
                        }
                        ColorAnimation {
                            from: Runtime.colors.accent.c200.background
                            to: Runtime.colors.primary.c200.background
                            duration: 750
                        }
                    }
                }

                onCurrentIndexChanged: {
                    if (!_private.mediaIsPlaying)
                        _screenplayOffsetsView.adjustTextDocumentAndMedia()
                }
                onCountChanged: _screenplayOffsetsView.currentIndex = 0

                delegate: Rectangle {
                    id: _offsetDelegate

                    // Members of the row's item, one role each: rebinding a row then converts
                    // no whole item to a script object.
                    required property var type
                    required property var locked
                    required property var number
                    required property var snippet
                    required property var pageNumber
                    required property var timestamp
                    required property int index

                    readonly property bool sceneRow: _offsetDelegate.type === SceneElement.Heading
                    readonly property real textWidth: _offsetDelegate.width - 40

                    width: _screenplayOffsetsView.width - (_screenplayOffsetsView.scrollBarVisible ? 20 : 1) // qmllint disable unqualified
                    height: _offsetDelegate.sceneRow ? 40 : 30
                    color: _offsetDelegate.index === _screenplayOffsetsView.currentIndex // qmllint disable unqualified
                           ? "transparent"
                           : (_offsetDelegate.sceneRow ? Runtime.colors.primary.c300.background : Runtime.colors.primary.c100.background)

                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            _screenplayOffsetsView.currentIndex = _offsetDelegate.index // qmllint disable unqualified
                            if (_private.mediaIsLoaded && _private.mediaIsPaused) // qmllint disable unqualified
                                _screenplayOffsetsView.adjustTextDocumentAndMedia() // qmllint disable unqualified
                        }
                    }

                    Item {
                        objectName: "lockColumn"
                        width: 40
                        height: parent.height

                        Image {
                            objectName: "lockIcon"
                            anchors.fill: parent
                            anchors.margins: 5
                            fillMode: Image.PreserveAspectFit
                            opacity: _offsetDelegate.locked ? 1 : 0.1
                            source: _offsetDelegate.locked ? _screenplayOffsetsView.lockedIcon : _screenplayOffsetsView.unlockedIcon // qmllint disable unqualified
                        }

                        MouseArea {
                            anchors.fill: parent
                            onClicked: _screenplayOffsetsModel.toggleSceneTimeLock(_offsetDelegate.index) // qmllint disable unqualified
                        }
                    }

                    Row {
                        x: 40
                        width: _offsetDelegate.textWidth
                        height: parent.height

                        QelLabel {
                            objectName: "number"
                            width: _offsetDelegate.textWidth * 0.1
                            anchors.verticalCenter: parent.verticalCenter
                            padding: 5
                            horizontalAlignment: Text.AlignHCenter
                            font.family: "Courier Prime"
                            font.pointSize: 14
                            font.bold: _offsetDelegate.sceneRow
                            // A reused row takes its roles one at a time: it may be a heading
                            // before its number has come.
                            text: _offsetDelegate.sceneRow ? (_offsetDelegate.number ?? "") : ""
                        }

                        QelLabel {
                            objectName: "snippet"
                            width: _offsetDelegate.textWidth * (_screenplayOffsetsView.displayTimeOffset ? 0.6 : 0.8) // qmllint disable unqualified
                            anchors.verticalCenter: parent.verticalCenter
                            padding: 5
                            elide: Text.ElideMiddle
                            font.family: "Courier Prime"
                            font.pointSize: 14
                            font.bold: _offsetDelegate.sceneRow
                            text: _offsetDelegate.snippet
                        }

                        QelLabel {
                            width: _offsetDelegate.textWidth * 0.1
                            anchors.verticalCenter: parent.verticalCenter
                            padding: 5
                            horizontalAlignment: Text.AlignHCenter
                            font.family: "Courier Prime"
                            font.pointSize: 14
                            font.bold: _offsetDelegate.sceneRow
                            text: _offsetDelegate.sceneRow ? _offsetDelegate.pageNumber : ""
                        }

                        QelLabel {
                            objectName: "time"
                            width: _offsetDelegate.textWidth * 0.2
                            anchors.verticalCenter: parent.verticalCenter
                            padding: 5
                            visible: _screenplayOffsetsView.displayTimeOffset // qmllint disable unqualified
                            horizontalAlignment: Text.AlignRight
                            font.family: "Courier Prime"
                            font.pointSize: 14
                            font.bold: _offsetDelegate.sceneRow
                            text: _screenplayOffsetsModel.timestampToString(_offsetDelegate.timestamp) // qmllint disable unqualified
                        }
                    }
                }
            }
        }
    }

    AttachmentsDropArea {
        id: _dropArea

        objectName: "_dropArea"
        anchors.fill: parent
        allowedType: Attachments.VideosOnly
        enabled: !_private.mediaIsLoaded && !Quelda.document.empty
        attachmentNoticeSuffix: "Drop this file to load video."

        onDropped: {
            if (_dropArea.attachment)
                _private.loadMediaUrl(Url.fromPath(_dropArea.attachment.filePath))
        }
    }

    ScreenplayTextDocumentOffsets {
        id: _screenplayOffsetsModel

        property bool allowScreenplay: false

        objectName: "_screenplayOffsetsModel"
        objectMembers: ["type", "locked", "number", "snippet", "pageNumber", "timestamp"]
        format: Quelda.document.loading ? null : Quelda.document.printFormat
        screenplay: _screenplayOffsetsModel.allowScreenplay && !Quelda.document.loading ? Quelda.document.screenplay : null

        Notification.title: "Time Offsets Error"
        Notification.text: _screenplayOffsetsModel.errorMessage
        Notification.active: _screenplayOffsetsModel.hasError
        Notification.autoClose: false
        Notification.onDismissed: _screenplayOffsetsModel.clearErrorMessage()

        Component.onCompleted: Runtime.execLater(_screenplayOffsetsModel, 100, () => {
            _screenplayOffsetsModel.allowScreenplay = true
        })
    }

    BusyMessage {
        visible: _screenplayOffsetsModel.busy
        message: "Computing offsets & preparing screenplay for continuous scroll ..."
    }

    QelFileDialog {
        id: _fileDialog

        objectName: "_fileDialog"
        fileMode: QelFileDialog.OpenFile
        currentFolder: Runtime.queldadSettings.lastOpenQueldadFolderUrl

        onCurrentFolderChanged: Qt.callLater(() => { // qmllint disable type
            Runtime.queldadSettings.lastOpenQueldadFolderUrl = "" + _fileDialog.currentFolder
        })
        onAccepted: _private.loadMediaUrl(_fileDialog.selectedFile)
    }

    // The first-use message, on a timer of the view so that it never shows after the view
    // has gone.
    Timer {
        id: _experimentalNoticeTimer

        objectName: "_experimentalNoticeTimer"
        interval: 250
        repeat: false

        onTriggered: {
            const site = Quelda.app.websiteUrl
            const ending = site === "" ? "by leaving feedback. Thank you!"
                                       : "by leaving feedback on the Forum at " + site + ". Thank you!"
            Runtime.queldadSettings.experimentalFeatureNoticeDisplayed = true
            MessageBox.information("Experimental Feature",
                                   "<strong>Queldad Tab : Study screenplay and film together.</strong><br/><br/>This is an experimental feature. Help us polish it " + ending)
        }
    }

    Component.onCompleted: {
        if (!Runtime.queldadSettings.experimentalFeatureNoticeDisplayed)
            _experimentalNoticeTimer.start()
    }

    QtObject {
        id: _private

        objectName: "_private"

        readonly property int skipDuration: 10

        readonly property bool mediaIsLoaded: _private.isLoadedStatus(_mediaPlayer.mediaStatus) && _mediaPlayer.error === MediaPlayer.NoError
        readonly property bool mediaIsPaused: _mediaPlayer.playbackState === MediaPlayer.PausedState
        readonly property bool mediaIsPlaying: _mediaPlayer.playbackState === MediaPlayer.PlayingState
        readonly property bool canScrollUp: _textDocumentFlick.contentY > 0
        readonly property bool canScrollDown: _textDocumentFlick.contentY < _textDocumentFlick.contentHeight - _textDocumentFlick.height
        readonly property bool previousSceneAvailable: _screenplayOffsetsView.currentIndex > 0
        readonly property bool nextSceneAvailable: _screenplayOffsetsView.currentIndex + 1 < _screenplayOffsetsView.count
        readonly property int screenplaySplitsCount: _screenplayOffsetsView.count
        readonly property bool playbackScreenplaySync: _mediaPlayer.keepScreenplayInSyncWithPosition
        readonly property bool hasRows: _screenplayOffsetsView.count > 0
        readonly property bool scenePositionsEditable: _private.mediaIsLoaded
                                                       && !(_private.playbackScreenplaySync && _private.mediaIsPlaying)

        readonly property string logoOverlayPath: {
            const path = StandardPaths.locateFile(StandardPaths.DownloadLocation, "queldad_logo_overlay.png")
            return path === "" ? "" : "file:///" + path
        }
        readonly property string codecsPageUrl: _private.websitePage("/video-codecs")
        // The maker's address as the overlay and the watermark show it.
        readonly property string websiteText: Quelda.app.websiteUrl.replace(/^https?:\/\//, "").replace(/\/+$/, "")
        readonly property bool markersVisible: !_mediaPlayer.keepScreenplayInSyncWithPosition && _private.mediaIsLoaded
                                               && !_playerArea.keyFrameGrabMode
        // Not every media backend reads the program's resources: the closing clip plays from
        // a copy beside the settings.
        readonly property url closingVideoUrl: {
            const copy = File.path(Platform.settingsPath) + "/queldad_closing_frame_video.mp4"
            if (!File.info(copy).exists && File.copyToFolder(":/misc/queldad_closing_frame_video.mp4", copy) === "")
                return ""
            return Url.fromPath(copy)
        }

        // Only a film the player could read counts as loaded, not one it failed on.
        function isLoadedStatus(status: int): bool {
            switch (status) {
            case MediaPlayer.LoadedMedia:
            case MediaPlayer.StalledMedia:
            case MediaPlayer.BufferingMedia:
            case MediaPlayer.BufferedMedia:
            case MediaPlayer.EndOfMedia:
                return true
            }
            return false
        }

        // A page of the maker's web site; empty while the site is not set.
        function websitePage(path: string): string {
            const site = Quelda.app.websiteUrl
            return site === "" ? "" : site.replace(/\/+$/, "") + path
        }

        function loadMedia(): void {
            _fileDialog.open()
        }

        function loadMediaUrl(fileUrl: url): void {
            _mediaPlayer.loadMediaUrl(fileUrl)
        }

        // The list's current row becomes the row at the top of the text.
        function updateCurrentIndexOnScreenplayOffsetsView(): void {
            const info = _screenplayOffsetsModel.offsetInfoAtPoint(Qt.point(10, _textDocumentFlick.contentY / _textDocumentView.documentScale))
            if (info.row !== undefined && info.row >= 0)
                _screenplayOffsetsView.currentIndex = info.row
        }

        function rewind(): void {
            _mediaPlayer.traverse(-_private.skipDuration)
        }

        function forward(): void {
            _mediaPlayer.traverse(_private.skipDuration)
        }

        function miniRewind(): void {
            _mediaPlayer.traverse(-1)
        }

        function miniForward(): void {
            _mediaPlayer.traverse(1)
        }

        // Where a step of secs whole seconds from position lands: on a whole second at least
        // |secs| seconds away, within 0 .. duration.
        function traverseTarget(position: int, duration: int, secs: int): int {
            const start = secs > 0 ? Math.ceil(position / 1000) : Math.floor(position / 1000)
            return Math.max(0, Math.min((start + secs) * 1000, duration))
        }

        // Milliseconds as h:mm:ss, or m:ss under an hour, rounded to whole seconds. Seconds
        // (and minutes after hours) keep two digits: "1:5" would read as a minute and fifty.
        function timeText(ms: real): string {
            const total = Math.round(Math.max(0, ms) / 1000)
            const seconds = total % 60
            const minutes = ((total - seconds) / 60) % 60
            const hours = Math.floor(total / 3600)
            return hours > 0 ? hours + ":" + _private.twoDigits(minutes) + ":" + _private.twoDigits(seconds)
                             : minutes + ":" + _private.twoDigits(seconds)
        }

        function twoDigits(n: int): string {
            return (n < 10 ? "0" : "") + n
        }

        function scrollTo(y: real): void {
            _textDocumentFlick.contentY = y
        }

        function scrollUp(): void {
            _private.scrollTo(Math.max(_textDocumentFlick.contentY - _textDocumentFlick.lineHeight, 0))
        }

        function scrollDown(): void {
            _private.scrollTo(Math.min(_textDocumentFlick.contentY + _textDocumentFlick.lineHeight,
                                       _textDocumentFlick.contentHeight - _textDocumentFlick.height))
        }

        function scrollPreviousPage(): void {
            _private.scrollTo(Math.max(_textDocumentFlick.contentY - _textDocumentFlick.pageHeight, 0))
        }

        function scrollNextPage(): void {
            _private.scrollTo(Math.min(_textDocumentFlick.contentY + _textDocumentFlick.pageHeight,
                                       _textDocumentFlick.contentHeight - _textDocumentFlick.height))
        }

        function scrollPreviousScreen(): void {
            _private.scrollTo(Math.max(_textDocumentFlick.contentY - _textDocumentFlick.height, 0))
        }

        function scrollNextScreen(): void {
            _private.scrollTo(Math.min(_textDocumentFlick.contentY + _textDocumentFlick.height,
                                       _textDocumentFlick.contentHeight - _textDocumentFlick.height))
        }

        function syncVideoTimeWithScreenplayOffsets(adjustFollowingRows: bool): void {
            _screenplayOffsetsModel.setTime(_screenplayOffsetsView.currentIndex, _mediaPlayer.positionMs,
                                            adjustFollowingRows === true)
        }

        function resetScreenplayOffsets(): void {
            _screenplayOffsetsModel.resetAllTimes()
        }

        function scrollPreviousScene(): void {
            _screenplayOffsetsView.currentIndex = _screenplayOffsetsModel.previousSceneHeadingIndex(_screenplayOffsetsView.currentIndex)
        }

        function scrollNextScene(): void {
            _screenplayOffsetsView.currentIndex = _screenplayOffsetsModel.nextSceneHeadingIndex(_screenplayOffsetsView.currentIndex)
        }

        function toggleTimeOffsetDisplay(): void {
            _screenplayOffsetsView.displayTimeOffset = !_screenplayOffsetsView.displayTimeOffset
        }

        function toggleCurrentSceneTimeLock(): void {
            _screenplayOffsetsModel.toggleSceneTimeLock(_screenplayOffsetsView.currentIndex)
        }

        function unlockAllSceneTimes(): void {
            _screenplayOffsetsModel.unlockAllSceneTimes()
        }
    }

    // The view's actions; each is enabled exactly while its handler is.
    ActionHandler {
        action: ActionHub.queldadOptions.find("loadMovie")
        enabled: _private.hasRows
        onTriggered: _private.loadMedia()
    }

    ActionHandler {
        action: ActionHub.queldadOptions.find("togglePlayback")
        enabled: _private.mediaIsLoaded
        checked: _private.mediaIsPlaying
        onTriggered: {
            const player = _mediaPlayer
            if (_private.mediaIsPaused && player.hasScenePositions && player.keepScreenplayInSyncWithPosition)
                _startingFrameAnimation.start()
            else
                player.togglePlayback()
        }
    }

    ActionHandler {
        action: ActionHub.queldadOptions.find("rewind10")
        enabled: _private.mediaIsLoaded
        onTriggered: _private.rewind()
    }

    ActionHandler {
        action: ActionHub.queldadOptions.find("rewind1")
        enabled: _private.mediaIsLoaded
        onTriggered: _private.miniRewind()
    }

    ActionHandler {
        action: ActionHub.queldadOptions.find("forward1")
        enabled: _private.mediaIsLoaded
        onTriggered: _private.miniForward()
    }

    ActionHandler {
        action: ActionHub.queldadOptions.find("forward10")
        enabled: _private.mediaIsLoaded
        onTriggered: _private.forward()
    }

    ActionHandler {
        action: ActionHub.queldadOptions.find("previousScene")
        enabled: _private.previousSceneAvailable
        onTriggered: _private.scrollPreviousScene()
    }

    ActionHandler {
        action: ActionHub.queldadOptions.find("nextScene")
        enabled: _private.nextSceneAvailable
        onTriggered: _private.scrollNextScene()
    }

    ActionHandler {
        action: ActionHub.queldadOptions.find("scrollUp")
        enabled: _private.canScrollUp
        onTriggered: _private.scrollUp()
    }

    ActionHandler {
        action: ActionHub.queldadOptions.find("scrollDown")
        enabled: _private.canScrollDown
        onTriggered: _private.scrollDown()
    }

    ActionHandler {
        action: ActionHub.queldadOptions.find("previousPage")
        enabled: _private.canScrollUp
        onTriggered: _private.scrollPreviousPage()
    }

    ActionHandler {
        action: ActionHub.queldadOptions.find("nextPage")
        enabled: _private.canScrollDown
        onTriggered: _private.scrollNextPage()
    }

    ActionHandler {
        action: ActionHub.queldadOptions.find("previousScreen")
        enabled: _private.canScrollUp
        onTriggered: _private.scrollPreviousScreen()
    }

    ActionHandler {
        action: ActionHub.queldadOptions.find("nextScreen")
        enabled: _private.canScrollDown
        onTriggered: _private.scrollNextScreen()
    }

    ActionHandler {
        action: ActionHub.queldadOptions.find("syncTime")
        enabled: _private.hasRows && _private.mediaIsLoaded
        onTriggered: _private.syncVideoTimeWithScreenplayOffsets(true)
    }

    ActionHandler {
        action: ActionHub.queldadOptions.find("noteOffset")
        enabled: _private.hasRows && _private.mediaIsLoaded
        onTriggered: _private.syncVideoTimeWithScreenplayOffsets(false)
    }

    ActionHandler {
        action: ActionHub.queldadOptions.find("adjustOffsets")
        enabled: _private.hasRows && _private.mediaIsLoaded
        onTriggered: _private.syncVideoTimeWithScreenplayOffsets(true)
    }

    ActionHandler {
        action: ActionHub.queldadOptions.find("resetOffsets")
        enabled: _private.hasRows && _private.mediaIsLoaded
        onTriggered: _private.resetScreenplayOffsets()
    }

    ActionHandler {
        action: ActionHub.queldadOptions.find("toggleTimeColumn")
        enabled: _private.hasRows
        checked: _screenplayOffsetsView.displayTimeOffset
        onToggled: _private.toggleTimeOffsetDisplay()
    }

    ActionHandler {
        action: ActionHub.queldadOptions.find("autoScroll")
        enabled: _private.hasRows
        checked: _private.playbackScreenplaySync
        onToggled: _mediaPlayer.keepScreenplayInSyncWithPosition = !_mediaPlayer.keepScreenplayInSyncWithPosition
    }

    ActionHandler {
        action: ActionHub.queldadOptions.find("toggleSceneTimeLock")
        enabled: _private.mediaIsLoaded
        onTriggered: _private.toggleCurrentSceneTimeLock()
    }

    ActionHandler {
        action: ActionHub.queldadOptions.find("unlockAllSceneTimes")
        enabled: _private.mediaIsLoaded
        onTriggered: _private.unlockAllSceneTimes()
    }

    ActionHandler {
        action: ActionHub.queldadOptions.find("markStart")
        enabled: _private.scenePositionsEditable
        onTriggered: _mediaPlayer.sceneStartPosition = _mediaPlayer.positionMs
    }

    ActionHandler {
        action: ActionHub.queldadOptions.find("markEnd")
        enabled: _private.scenePositionsEditable
        onTriggered: _mediaPlayer.sceneEndPosition = _mediaPlayer.positionMs
    }

    ActionHandler {
        action: ActionHub.queldadOptions.find("markKeyFrame")
        enabled: _private.scenePositionsEditable
        onTriggered: _playerArea.grabKeyFrame()
    }

    ActionHandler {
        action: ActionHub.queldadOptions.find("adjustUnlockedTimes")
        enabled: _private.mediaIsLoaded
        onTriggered: _screenplayOffsetsModel.adjustUnlockedTimes(_mediaPlayer.durationMs)
    }

    ActionHandler {
        action: ActionHub.queldadOptions.find("decreaseVideoHeight")
        enabled: _videoArea.height > _videoArea.minHeight
        onTriggered: _videoArea.fixedHeight = _videoArea.height - 1
    }

    ActionHandler {
        action: ActionHub.queldadOptions.find("increaseVideoHeight")
        enabled: _videoArea.height < _videoArea.maxHeight
        onTriggered: _videoArea.fixedHeight = _videoArea.height + 1
    }

    ActionHandler {
        action: ActionHub.queldadOptions.find("resetVideoHeight")
        enabled: _videoArea.height !== _videoArea.idealHeight
        onTriggered: _videoArea.fixedHeight = _videoArea.idealHeight
    }
}
