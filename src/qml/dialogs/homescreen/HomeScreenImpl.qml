import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quelda.App
import "homescreen.js" as HomeScreenJs

// The home screen's content: a banner and a page stack whose start page offers new files,
// templates, recent files, the online library, the vault and imports. Secondary pages are
// pushed onto the stack; every action that replaces the open document settles its changes
// first (SaveFileTask) and ends with closeRequest once the new document is in.
//
// Inline components and the components inside them do not see this file's ids: each finds
// the home screen, or the page it belongs to, among its ancestors by object name.
Item {
    id: root

    // "Vellaryn", "Import" or "Recover" pushes that page; anything else stays on the start page.
    property string mode

    readonly property alias _private: privateState

    signal closeRequest()

    objectName: "HomeScreenImpl"

    Component.onCompleted: {
        root._private.switchMode()
        root.modeChanged.connect(root._private.switchMode)
        Qt.callLater(_missingFilesNotice.report) // qmllint disable
    }

    QtObject {
        id: privateState

        readonly property size bannerSize: Qt.size(1920, 1080)
        readonly property string defaultBannerImage: "qrc:/images/homescreen_banner.png"
        // 1: the banner across the top; 2: the banner beside the lists.
        readonly property int layoutType: 1080 * (root.width / 1920) <= 0.6 * root.height ? 1 : 2

        signal showTooltipRequest(Item _source, string _text)
        signal hideTooltipRequest(Item _source)
        signal showPosterRequest(Item _source, var _image, string _logline)
        signal hidePosterRequest(Item _source)
        signal showVellaryn()
        signal showVaultPanel()
        signal showImportPanel()

        // The page is chosen when the timer fires, so the last mode set wins.
        function switchMode(): void {
            Runtime.execLater(root, 500, () => {
                if (root.mode === "Vellaryn")
                    root._private.showVellaryn()
                else if (root.mode === "Import")
                    root._private.showImportPanel()
                else if (root.mode === "Recover")
                    root._private.showVaultPanel()
            })
        }

        // Runs work once the open document's changes are settled; work returns the open task,
        // whose end closes the home screen.
        function replaceDocument(work: var): void {
            SaveFileTask.save(() => {
                const task = work()
                if (task)
                    task.finished.connect(root.closeRequest)
                else
                    root.closeRequest()
            })
        }

        // A record of the online library opens through the service; a failed download is
        // reported here, since the service only records it.
        function openFromLibrary(open: var): void {
            root._private.replaceDocument(() => {
                const service = Runtime.libraryService
                const task = open(service)
                if (task) {
                    task.finished.connect(() => {
                        const report = Aggregation.errorReport(service)
                        if (report && report.hasError)
                            MessageBox.information("Vellaryn", report.errorMessage)
                    })
                }
                return task
            })
        }
    }

    Loader {
        id: layoutLoader

        anchors.fill: parent
        sourceComponent: root._private.layoutType === 1 ? _layout1 : _layout2
    }

    Component {
        id: _layout1

        Column {
            TopBanner {
                objectName: "topBanner"
                stackView: layout1Stack
                width: parent.width
                height: (1080 / 1920) * width
            }

            PageStack {
                id: layout1Stack

                width: parent.width
                height: parent.height - (1080 / 1920) * parent.width
                initialItem: startPage1

                Component {
                    id: startPage1

                    ContentPageLayout1 { }
                }
            }
        }
    }

    Component {
        id: _layout2

        PageStack {
            initialItem: startPage2

            Component {
                id: startPage2

                ContentPageLayout2 { }
            }
        }
    }

    readonly property Component _vellarynPage: Component {
        StackPage {
            id: vellarynPage

            readonly property string bannerImage: "qrc:/images/homescreen_vellaryn_banner.png"

            objectName: "vellarynPage"
            content: Component {
                VellarynPage { }
            }
            title: Component {
                Item {
                    Image {
                        anchors.centerIn: parent
                        height: 36
                        fillMode: Image.PreserveAspectFit
                        source: Runtime.themedIcon("qrc:/images/library.png")
                        smooth: true
                        mipmap: true
                    }
                }
            }
            buttons: Component {
                QelButton {
                    id: openScreenplayButton

                    readonly property var body: HomeScreenJs.ancestorNamed(openScreenplayButton, "vellarynPage")?.contentItem ?? null

                    text: "Open"
                    enabled: openScreenplayButton.body !== null && openScreenplayButton.body.hasSelection === true
                             && Runtime.libraryService.screenplays.count > 0
                    onClicked: openScreenplayButton.body.openSelected()
                }
            }
        }
    }

    readonly property Component _vaultPage: Component {
        StackPage {
            id: vaultPage

            objectName: "vaultPage"
            content: Component {
                VaultPage { }
            }
            title: Component {
                QelLabel {
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    text: Quelda.vault.documentCount > 0 ? "Select a file to restore from the vault." : ""
                }
            }
            buttons: Component {
                Row {
                    id: vaultButtons

                    readonly property var body: HomeScreenJs.ancestorNamed(vaultButtons, "vaultPage")?.contentItem ?? null

                    spacing: 10

                    QelButton {
                        text: "Open"
                        enabled: Quelda.vault.documentCount > 0
                        onClicked: vaultButtons.body.openSelected()
                    }

                    QelButton {
                        text: "Clear"
                        enabled: Quelda.vault.documentCount > 0
                        onClicked: vaultButtons.body.clearVault()
                    }
                }
            }
        }
    }

    readonly property Component _importPage: Component {
        StackPage {
            id: importPage

            objectName: "importPage"
            content: Component {
                ImportPage { }
            }
            title: Component {
                Item { }
            }
            buttons: Component {
                QelButton {
                    id: importButton

                    readonly property var body: HomeScreenJs.ancestorNamed(importButton, "importPage")?.contentItem ?? null

                    text: importButton.body ? importButton.body.actionButtonText : ""
                    onClicked: importButton.body.onActionButtonClicked()
                }
            }
        }
    }

    MissingRecentFilesNotice {
        id: _missingFilesNotice

        homeScreen: root
    }

    // The page stack of either layout: the home screen's page requests push onto it.
    component PageStack: StackView {
        id: stack

        readonly property var homeScreen: HomeScreenJs.homeScreenOf(stack)

        objectName: "pageStack"
        clip: true

        Connections {
            target: stack.homeScreen ? stack.homeScreen._private : null

            function onShowVellaryn(): void {
                stack.push(stack.homeScreen._vellarynPage)
            }

            function onShowVaultPanel(): void {
                stack.push(stack.homeScreen._vaultPage)
            }

            function onShowImportPanel(): void {
                stack.push(stack.homeScreen._importPage)
            }
        }
    }

    // The entry of every list and link of the home screen: an icon and a label that send
    // their tool tip and poster to the banners while the pointer rests on them.
    component LinkButton: Rectangle {
        id: button

        readonly property var homeScreen: HomeScreenJs.homeScreenOf(button)
        property string text
        // Text.StyledText for a text that is always markup, whatever comes first in it.
        property int textFormat: Text.AutoText
        property string tooltip
        property string iconSource
        property color textColor: Runtime.colors.primary.editor.text
        property var iconImage: Gui.emptyQImage
        property bool singleClick: true
        property bool showPoster: false
        // The banner's own links stay clear over the picture.
        property bool highlightOnHover: true
        readonly property bool containsMouse: buttonMouseArea.containsMouse
        readonly property bool hoverTracked: button.singleClick || button.tooltip !== ""

        signal clicked()
        signal doubleClicked()

        width: 100
        height: contentRow.height + 6
        implicitHeight: contentRow.height + 10
        implicitWidth: Runtime.iconImageSize + buttonLabel.implicitWidth + 5 + 10
        color: button.highlightOnHover && buttonMouseArea.containsMouse ? Runtime.colors.primary.highlight.background : "transparent"

        function _requests(): var {
            return button.homeScreen ? button.homeScreen._private : null
        }

        Row {
            id: contentRow

            anchors.centerIn: parent
            width: button.width - 10
            spacing: 5
            opacity: button.enabled ? 1 : 0.6

            Item {
                width: Runtime.iconImageSize
                height: Runtime.iconImageSize
                anchors.verticalCenter: parent.verticalCenter

                Image {
                    anchors.fill: parent
                    visible: button.iconSource !== ""
                    fillMode: Image.PreserveAspectFit
                    smooth: true
                    mipmap: true
                    // Already a variant of the icon provider, or a web picture: as it is.
                    source: button.iconSource === "" ? "" : (button.iconSource.startsWith("image://") ? button.iconSource : Runtime.themedIcon(button.iconSource))
                }

                QImageItem {
                    anchors.fill: parent
                    visible: button.iconSource === ""
                    fillMode: QImageItem.PreserveAspectFit
                    useSoftwareRenderer: Runtime.currentUseSoftwareRenderer
                    image: button.iconSource === "" && button.iconImage ? button.iconImage : Gui.emptyQImage
                }
            }

            QelLabel {
                id: buttonLabel

                objectName: "linkLabel"
                width: contentRow.width - Runtime.iconImageSize - contentRow.spacing
                anchors.verticalCenter: parent.verticalCenter
                padding: 3
                text: button.text
                textFormat: button.textFormat
                color: button.textColor
                elide: Text.ElideRight
                font.underline: button.singleClick && buttonMouseArea.containsMouse
            }
        }

        MouseArea {
            id: buttonMouseArea

            anchors.fill: parent
            hoverEnabled: button.hoverTracked
            cursorShape: button.singleClick ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: button.clicked()
            onDoubleClicked: button.doubleClicked()
            onEntered: {
                const requests = button._requests()
                if (!requests || !button.hoverTracked)
                    return
                if (button.tooltip !== "")
                    requests.showTooltipRequest(button, button.tooltip)
                if (button.showPoster)
                    requests.showPosterRequest(button, button.iconSource !== "" ? button.iconSource : button.iconImage, button.tooltip)
            }
            onExited: {
                const requests = button._requests()
                if (!requests || !button.hoverTracked)
                    return
                requests.hideTooltipRequest(button)
                requests.hidePosterRequest(button)
            }
        }
    }

    // The logo laid over a banner, shown a moment after the banner appears.
    component LogoOverlay: Image {
        id: logo

        property bool suppressed: false

        anchors.centerIn: parent
        fillMode: Image.PreserveAspectFit
        smooth: true
        mipmap: true
        visible: false
        source: logo.suppressed ? "" : "qrc:/images/banner_logo_overlay.png"
        // Decoded at the width it shows: the full picture is several times larger.
        sourceSize.width: Math.max(1, Math.ceil(logo.width))

        Component.onCompleted: Runtime.execLater(logo, 50, () => { logo.visible = true })
    }

    // Layout 1's banner: the current page's picture, the logo, the help links, the hovered
    // entry's tool tip and poster.
    component TopBanner: Image {
        id: banner

        readonly property var homeScreen: HomeScreenJs.homeScreenOf(banner)
        property StackView stackView: null
        readonly property string pageBanner: {
            const page = banner.stackView ? banner.stackView.currentItem : null
            return page && page.bannerImage !== undefined ? "" + page.bannerImage : ""
        }

        fillMode: Image.PreserveAspectFit
        source: banner.pageBanner !== "" ? banner.pageBanner : (banner.homeScreen ? banner.homeScreen._private.defaultBannerImage : "")
        // The banners are drawn for a whole screen; the home screen shows them far smaller.
        sourceSize.width: Math.max(1, Math.ceil(banner.width))
        sourceSize.height: Math.max(1, Math.ceil(banner.height))

        LogoOverlay {
            objectName: "logoOverlay"
            width: banner.homeScreen ? 0.3 * banner.homeScreen.width : 0
            suppressed: banner.pageBanner !== ""
        }

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 20
            spacing: 20
            visible: !bannerTooltip.visible

            LinkButton {
                width: implicitWidth
                visible: String(Runtime.userGuidesUrl) !== ""
                text: "Learning Guides"
                iconSource: "image://icon/dark/qrc:/icons/action/help.png"
                textColor: "white"
                highlightOnHover: false
                onClicked: Quelda.openWebAddress(Runtime.userGuidesUrl)
            }

            LinkButton {
                width: implicitWidth
                visible: CommunityInviteDialog.available
                text: "Discord Community"
                iconSource: "image://icon/dark/qrc:/icons/action/forum.png"
                textColor: "white"
                highlightOnHover: false
                onClicked: CommunityInviteDialog.launch()
            }
        }

        QelLabel {
            id: bannerTooltip

            property Item source: null

            objectName: "bannerTooltip"
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            anchors.margins: 20
            width: 0.75 * banner.width
            visible: bannerTooltip.text !== ""
            padding: 10
            color: "white"
            wrapMode: Text.WordWrap
            maximumLineCount: 4
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignBottom
            background: Rectangle {
                color: "black"
                radius: 5
                opacity: 0.8
            }
        }

        Poster {
            id: bannerPoster

            property Item requester: null

            objectName: "bannerPoster"
            anchors.fill: parent
        }

        Connections {
            target: banner.homeScreen ? banner.homeScreen._private : null

            function onShowTooltipRequest(_source: Item, _text: string): void {
                bannerTooltip.source = _source
                bannerTooltip.text = _text
            }

            function onHideTooltipRequest(_source: Item): void {
                if (bannerTooltip.source !== _source)
                    return
                bannerTooltip.source = null
                bannerTooltip.text = ""
            }

            function onShowPosterRequest(_source: Item, _image: var, _logline: string): void {
                bannerPoster.requester = _source
                bannerPoster.source = _image
                bannerPoster.logline = _logline
            }

            function onHidePosterRequest(_source: Item): void {
                if (bannerPoster.requester !== _source)
                    return
                bannerPoster.requester = null
                bannerPoster.source = undefined
                bannerPoster.logline = ""
            }
        }
    }

    // Layout 2's banner beside the lists: the picture with the logo and the poster, and below
    // it the welcome text (or the hovered entry's tool tip) with the help links.
    component SideBanner: Item {
        id: sideBanner

        readonly property var homeScreen: HomeScreenJs.homeScreenOf(sideBanner)
        property var stackView: null
        readonly property string welcomeText: File.read(":/misc/homescreen_info.md")

        Image {
            id: sideBannerImage

            objectName: "sideBannerImage"
            // Sized from the column, not through a layout: a layout kept the height that the
            // picture's first, tiny decoding gave it until the window was resized.
            width: sideBanner.width
            height: (1080 / 1920) * sideBanner.width
            fillMode: Image.PreserveAspectFit
            source: sideBanner.homeScreen ? sideBanner.homeScreen._private.defaultBannerImage : ""
            sourceSize.width: Math.max(1, Math.ceil(sideBannerImage.width))

            LogoOverlay {
                objectName: "sideLogoOverlay"
                width: 0.3 * sideBannerImage.width
                suppressed: {
                    const page = sideBanner.stackView ? sideBanner.stackView.currentItem : null
                    return page !== null && page.bannerImage !== undefined && page.bannerImage !== ""
                }
            }

            Poster {
                id: sidePoster

                property Item requester: null

                objectName: "sidePoster"
                anchors.fill: parent
            }
        }

        Item {
            anchors.top: sideBannerImage.bottom
            anchors.topMargin: 20
            anchors.bottom: parent.bottom
            width: sideBanner.width
            clip: sideInfo.height > height

            Column {
                id: sideInfo

                width: parent.width
                spacing: 10

                QelLabel {
                    id: sideTooltip

                    property Item source: null
                    readonly property bool showingTooltip: sideTooltip.source !== null

                    objectName: "sideTooltip"
                    width: sideInfo.width
                    height: sideTooltip.showingTooltip ? sideInfo.parent.height : implicitHeight
                    padding: 8
                    wrapMode: Text.WordWrap
                    elide: Text.ElideRight
                    verticalAlignment: Text.AlignTop
                    textFormat: sideTooltip.showingTooltip ? Text.AutoText : Text.MarkdownText
                    text: sideBanner.welcomeText
                }

                LinkButton {
                    width: sideInfo.width
                    visible: !sideTooltip.showingTooltip && String(Runtime.userGuidesUrl) !== ""
                    text: "Learning Guides"
                    iconSource: Runtime.themedIcon("qrc:/icons/action/help.png")
                    onClicked: Quelda.openWebAddress(Runtime.userGuidesUrl)
                }

                LinkButton {
                    width: sideInfo.width
                    visible: !sideTooltip.showingTooltip && CommunityInviteDialog.available
                    text: "Discord Community"
                    iconSource: Runtime.themedIcon("qrc:/icons/action/forum.png")
                    onClicked: CommunityInviteDialog.launch()
                }
            }
        }

        Connections {
            target: sideBanner.homeScreen ? sideBanner.homeScreen._private : null

            function onShowTooltipRequest(_source: Item, _text: string): void {
                sideTooltip.source = _source
                sideTooltip.text = _text
            }

            function onHideTooltipRequest(_source: Item): void {
                if (sideTooltip.source !== _source)
                    return
                sideTooltip.source = null
                sideTooltip.text = sideBanner.welcomeText
            }

            function onShowPosterRequest(_source: Item, _image: var, _logline: string): void {
                sidePoster.requester = _source
                sidePoster.source = _image
            }

            function onHidePosterRequest(_source: Item): void {
                if (sidePoster.requester !== _source)
                    return
                sidePoster.requester = null
                sidePoster.source = undefined
            }
        }
    }

    // The start page of layout 1: new files and the open links on the left, recent files and
    // the vault and import links on the right.
    component ContentPageLayout1: Item {
        id: startPage1

        readonly property var homeScreen: HomeScreenJs.homeScreenOf(startPage1)

        RowLayout {
            anchors.fill: parent
            anchors.topMargin: 25
            anchors.bottomMargin: 25
            anchors.leftMargin: 50
            anchors.rightMargin: 50
            spacing: 20

            ColumnLayout {
                Layout.preferredWidth: 1
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 10

                NewFileOptions {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                }

                OpenFileOptions {
                    Layout.fillWidth: true
                }
            }

            ColumnLayout {
                Layout.preferredWidth: 1
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 10

                QuickFileOpenOptions {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                }

                ImportOptions {
                    Layout.fillWidth: true
                }
            }
        }
    }

    // The start page of layout 2: new and recent files sharing the left column, the side
    // banner on the right.
    component ContentPageLayout2: Item {
        id: startPage2

        readonly property var homeScreen: HomeScreenJs.homeScreenOf(startPage2)

        RowLayout {
            anchors.fill: parent
            anchors.topMargin: 25
            anchors.bottomMargin: 25
            anchors.leftMargin: 50
            anchors.rightMargin: 50
            spacing: 20

            ColumnLayout {
                Layout.preferredWidth: 1
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 20

                NewFileOptions {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredHeight: 1
                }

                QuickFileOpenOptions {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredHeight: 1
                }

                OpenFileOptions {
                    Layout.fillWidth: true
                }
            }

            ColumnLayout {
                Layout.preferredWidth: 1
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 20

                SideBanner {
                    stackView: startPage2.StackView.view
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                }

                ImportOptions {
                    Layout.fillWidth: true
                }
            }
        }
    }

    // A list in a frame that draws its border only while the list can scroll.
    component FramedList: Rectangle {
        id: frame

        property alias listName: framedList.objectName
        property alias model: framedList.model
        property alias delegate: framedList.delegate
        property alias header: framedList.header
        property alias footer: framedList.footer

        color: "transparent"
        border.width: framedList.contentHeight > framedList.height ? 1 : 0
        border.color: Runtime.colors.primary.borderColor

        ListView {
            id: framedList

            anchors.fill: parent
            anchors.margins: 1
            clip: true
            currentIndex: -1
            highlightMoveDuration: 0
            highlightResizeDuration: 0
            interactive: framedList.contentHeight > framedList.height
            boundsBehavior: Flickable.StopAtBounds
            FlickScrollSpeedControl.factor: Runtime.workspaceSettings.flickScrollSpeedFactor
            ScrollBar.vertical: QelScrollBar {
                flickable: framedList
            }
        }
    }

    // "New File": from the clipboard, the blank document or a template of the library.
    component NewFileOptions: ColumnLayout {
        id: newFileOptions

        readonly property var homeScreen: HomeScreenJs.homeScreenOf(newFileOptions)

        spacing: 5

        QelLabel {
            text: "New File"
        }

        FramedList {
            id: templatesFrame

            Layout.fillWidth: true
            Layout.fillHeight: true
            listName: "templatesList"
            model: Runtime.libraryService.templates
            header: LinkButton {
                id: clipboardButton

                objectName: "newFromClipboard"
                width: ListView.view ? ListView.view.width : 0
                text: "New from Clipboard"
                tooltip: "Create a new screenplay by interpreting text on the clipboard as fountain file."
                iconSource: Runtime.themedIcon("qrc:/icons/filetype/document.png")
                enabled: Quelda.document.canImportFromClipboard
                onClicked: {
                    if (!Quelda.document.canImportFromClipboard) {
                        MessageBox.information("Clipboard Empty", "No text is available in the system clipboard to import.")
                        return
                    }
                    SaveFileTask.save(() => {
                        Quelda.document.importFromClipboard()
                        clipboardButton.homeScreen.closeRequest()
                    })
                }
            }
            delegate: LinkButton {
                id: templateButton

                required property int index
                required property var record

                width: ListView.view ? ListView.view.width : 0
                text: templateButton.record.name
                tooltip: templateButton.record.description === undefined ? "" : templateButton.record.description
                iconSource: templateButton.index === 0 ? templateButton.record.poster
                                                       : HomeScreenJs.libraryAddress(Runtime.libraryService.templates, templateButton.record.poster)
                showPoster: templateButton.index > 0 && templateButton.iconSource !== ""
                onClicked: {
                    const index = templateButton.index
                    templateButton.homeScreen._private.openFromLibrary(service => OpenFromLibraryTask.openTemplateAt(service, index))
                }
            }
            footer: LibraryUnavailableNote {
                width: ListView.view ? ListView.view.width : 0
            }

            BusyIndicator {
                anchors.centerIn: parent
                running: Runtime.libraryService.busy
                visible: Runtime.libraryService.busy
            }
        }
    }

    // Shown in the library's lists while no web service is configured.
    component LibraryUnavailableNote: QelLabel {
        visible: !Runtime.libraryService.available
        // Hidden, it takes no room in the lists it closes. From the text's own height: the
        // item's height feeds back into a wrapped label's implicit height.
        height: visible ? contentHeight + topPadding + bottomPadding : 0
        padding: 8
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
        color: Runtime.colors.primary.c700.background
        text: "The online library is unavailable."
    }

    // "Open ..." and the library link.
    component OpenFileOptions: ColumnLayout {
        id: openFileOptions

        readonly property var homeScreen: HomeScreenJs.homeScreenOf(openFileOptions)

        spacing: 0

        LinkButton {
            objectName: "openFileButton"
            Layout.fillWidth: true
            text: "Open ..."
            tooltip: "Launches a file dialog box so you can select a .quelda file to load from disk."
            iconSource: Runtime.themedIcon("qrc:/icons/file/folder_open.png")
            onClicked: SaveFileTask.save(() => openFileDialog.open())
        }

        LinkButton {
            id: libraryLink

            readonly property bool hasRecentFiles: Runtime.recentFiles.count > 0

            objectName: "libraryLink"
            Layout.fillWidth: true
            enabled: libraryLink.hasRecentFiles
            text: libraryLink.hasRecentFiles ? "Vellaryn" : "Recent files ..."
            tooltip: libraryLink.hasRecentFiles ? "Download a screenplay from our online library." : ""
            iconSource: libraryLink.hasRecentFiles ? Runtime.themedIcon("qrc:/icons/action/library.png")
                                                   : Runtime.themedIcon("qrc:/icons/filetype/document.png")
            onClicked: {
                const stack = libraryLink.Aggregation.firstParentByType("QQuickStackView") as StackView
                if (stack)
                    stack.push(openFileOptions.homeScreen._vellarynPage)
            }
        }

        QelFileDialog {
            id: openFileDialog

            objectName: "Open File Dialog"
            title: "Open Quelda Document"
            fileMode: QelFileDialog.OpenFile
            nameFilters: ["Quelda Documents (*.quelda)"]
            currentFolder: Runtime.workspaceSettings.lastOpenFolderUrl
            onCurrentFolderChanged: {
                if (openFileDialog.visible)
                    Runtime.workspaceSettings.lastOpenFolderUrl = openFileDialog.currentFolder
            }
            onAccepted: {
                Runtime.workspaceSettings.lastOpenFolderUrl = openFileDialog.currentFolder
                const path = Url.toPath(openFileDialog.selectedFile)
                const task = OpenFileTask.open(path)
                task.finished.connect(openFileOptions.homeScreen.closeRequest)
            }
        }
    }

    // The recent files, or the library's screenplays while there are none.
    component QuickFileOpenOptions: ColumnLayout {
        id: quickFileOpenOptions

        readonly property var homeScreen: HomeScreenJs.homeScreenOf(quickFileOpenOptions)
        readonly property bool vellarynMode: Runtime.recentFiles.count === 0

        spacing: 5

        RowLayout {
            Layout.fillWidth: true
            spacing: 5

            QelToolButton {
                objectName: "editRecentFilesButton"
                Layout.preferredWidth: quickFilesHeading.height
                Layout.preferredHeight: quickFilesHeading.height
                suggestedWidth: quickFilesHeading.height
                suggestedHeight: quickFilesHeading.height
                display: AbstractButton.IconOnly
                visible: !quickFileOpenOptions.vellarynMode
                icon.source: "qrc:/icons/action/edit.png"
                icon.width: 0.75 * quickFilesHeading.height
                icon.height: 0.75 * quickFilesHeading.height
                toolTipText: "Click to remove items from the recent files list."
                onClicked: EditRecentFilesDialog.launch()
            }

            QelLabel {
                id: quickFilesHeading

                Layout.fillWidth: true
                text: quickFileOpenOptions.vellarynMode ? "Vellaryn" : "Recent Files"
            }
        }

        FramedList {
            id: quickFilesFrame

            Layout.fillWidth: true
            Layout.fillHeight: true
            listName: "quickFilesList"
            model: quickFileOpenOptions.vellarynMode ? Runtime.libraryService.screenplays : Runtime.recentFiles
            delegate: quickFileOpenOptions.vellarynMode ? quickFilesVellarynDelegate : quickFilesRecentFilesDelegate
            footer: quickFileOpenOptions.vellarynMode ? libraryNoteComponent : null
        }

        Component {
            id: libraryNoteComponent

            LibraryUnavailableNote {
                width: ListView.view ? ListView.view.width : 0
            }
        }

        Component {
            id: quickFilesRecentFilesDelegate

            LinkButton {
                id: recentFileButton

                required property var fileInfo

                width: ListView.view ? ListView.view.width : 0
                text: HomeScreenJs.composeTextFromTitleAndVersion(recentFileButton.fileInfo, Runtime.recentFiles.preferTitleVersionText)
                textFormat: Text.StyledText
                tooltip: HomeScreenJs.recentFileTooltip(recentFileButton.fileInfo, recentFileButton.homeScreen ? recentFileButton.homeScreen._private.layoutType : 1)
                iconSource: recentFileButton.fileInfo.hasCoverPage ? "" : Runtime.themedIcon("qrc:/icons/filetype/document.png")
                iconImage: recentFileButton.fileInfo.hasCoverPage ? recentFileButton.fileInfo.coverPageImage : Gui.emptyQImage
                showPoster: recentFileButton.fileInfo.hasCoverPage

                onClicked: {
                    const path = recentFileButton.fileInfo.filePath
                    const homeScreen = recentFileButton.homeScreen
                    // Already open: nothing to settle and nothing to load.
                    if (path === Quelda.document.fileName) {
                        homeScreen.closeRequest()
                        return
                    }
                    homeScreen._private.replaceDocument(() => OpenFileTask.open(path))
                }

                ToolTipPopup {
                    text: recentFileButton.fileInfo.filePath
                    parseShortcutInText: false
                    visible: recentFileButton.containsMouse && recentFileButton.homeScreen !== null
                             && recentFileButton.homeScreen._private.layoutType === 1
                }
            }
        }

        Component {
            id: quickFilesVellarynDelegate

            LinkButton {
                id: screenplayButton

                required property int index
                required property var record

                width: ListView.view ? ListView.view.width : 0
                text: screenplayButton.record.name
                tooltip: "<i>" + screenplayButton.record.authors + "</i><br/><br/>" + screenplayButton.record.logline
                iconSource: HomeScreenJs.libraryAddress(Runtime.libraryService.screenplays, screenplayButton.record.poster)
                showPoster: screenplayButton.iconSource !== ""
                onClicked: {
                    const index = screenplayButton.index
                    screenplayButton.homeScreen._private.openFromLibrary(service => OpenFromLibraryTask.openScreenplayAt(service, index))
                }
            }
        }
    }

    // "Recover ..." and "Import ...".
    component ImportOptions: ColumnLayout {
        id: importOptions

        readonly property var homeScreen: HomeScreenJs.homeScreenOf(importOptions)

        spacing: 0

        LinkButton {
            id: recoverLink

            objectName: "recoverLink"
            Layout.fillWidth: true
            text: "Recover ..."
            tooltip: "Open cached files from your private on-disk vault."
            iconSource: Runtime.themedIcon("qrc:/icons/file/backup_open.png")
            onClicked: {
                const stack = recoverLink.Aggregation.firstParentByType("QQuickStackView") as StackView
                if (stack)
                    stack.push(importOptions.homeScreen._vaultPage)
            }
        }

        LinkButton {
            id: importLink

            objectName: "importLink"
            Layout.fillWidth: true
            text: "Import ..."
            tooltip: "Import a screenplay from Final Draft, Fountain or HTML formats."
            iconSource: Runtime.themedIcon("qrc:/icons/file/import_export.png")
            onClicked: {
                const stack = importLink.Aggregation.firstParentByType("QQuickStackView") as StackView
                if (stack)
                    stack.push(importOptions.homeScreen._importPage)
            }
        }
    }

    // The frame of the library, vault and import pages: the page's body above a row of
    // "< Back", a title and the page's own buttons. Escape goes back one page.
    component StackPage: Item {
        id: stackPage

        // Typed loosely: each page's body has functions of its own that its buttons call.
        property Component content
        readonly property var contentItem: contentLoader.item
        property Component title
        readonly property var titleItem: titleLoader.item
        property Component buttons
        readonly property var buttonsItem: buttonsLoader.item
        readonly property var stackView: stackPage.StackView.view

        Item {
            anchors.fill: parent
            anchors.topMargin: 25
            anchors.bottomMargin: 25
            anchors.leftMargin: 50
            anchors.rightMargin: 50

            Loader {
                id: contentLoader

                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: bottomRow.top
                anchors.bottomMargin: 20
                sourceComponent: stackPage.content
            }

            RowLayout {
                id: bottomRow

                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                spacing: 10

                QelButton {
                    id: backButton

                    objectName: "backButton"
                    text: "< Back"
                    onClicked: stackPage.stackView.pop()

                    // Escape anywhere goes back one page, and so never reaches the dialog,
                    // which it would close. A press pops; its release is only swallowed, or
                    // one Escape would go back two pages. A box or dialog opened over the
                    // home screen keeps its own Escape.
                    EventFilter.target: Quelda.app
                    EventFilter.events: [EventFilter.KeyPress, EventFilter.KeyRelease, EventFilter.Shortcut]
                    EventFilter.onFilter: (object, event, result) => {
                        if (event.key !== Qt.Key_Escape
                                || HomeScreenJs.isCovered(stackPage, stackPage.Window.activeFocusItem, stackPage.Overlay.overlay, Runtime.dialogs))
                            return
                        result.acceptEvent = true
                        result.filter = true
                        if (event.type === EventFilter.KeyPress && stackPage.stackView
                                && stackPage.stackView.currentItem === stackPage)
                            stackPage.stackView.pop()
                    }
                }

                Loader {
                    id: titleLoader

                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    sourceComponent: stackPage.title
                }

                Loader {
                    id: buttonsLoader

                    sourceComponent: stackPage.buttons
                }
            }
        }
    }

    // The online library's screenplays, the selected one's details, and opening it.
    component VellarynPage: Item {
        id: vellarynPage

        readonly property var homeScreen: HomeScreenJs.homeScreenOf(vellarynPage)
        readonly property bool hasSelection: screenplaysList.currentIndex >= 0
        // Loosely typed: the row's own properties are read through it.
        readonly property var currentRow: screenplaysList.currentItem
        // The row whose logline and poster the banners show.
        property Item announcedItem: null
        readonly property var selectedRecord: Runtime.libraryService.screenplays.recordAt(screenplaysList.currentIndex)
        readonly property bool wideLayout: vellarynPage.homeScreen !== null && vellarynPage.homeScreen._private.layoutType === 2

        function openSelected(): void {
            vellarynPage.homeScreen._private.openFromLibrary(service => {
                const index = screenplaysList.currentIndex
                return index >= 0 ? OpenFromLibraryTask.openScreenplayAt(service, index) : null
            })
        }

        function _withdraw(): void {
            const requests = vellarynPage.homeScreen ? vellarynPage.homeScreen._private : null
            const item = vellarynPage.announcedItem
            vellarynPage.announcedItem = null
            if (requests && item) {
                requests.hideTooltipRequest(item)
                requests.hidePosterRequest(item)
            }
        }

        function _announce(): void {
            vellarynPage._withdraw()
            const requests = vellarynPage.homeScreen ? vellarynPage.homeScreen._private : null
            const item = screenplaysList.currentItem
            if (!requests || !item)
                return
            const logline = vellarynPage.selectedRecord.logline === undefined ? "" : "" + vellarynPage.selectedRecord.logline
            vellarynPage.announcedItem = item
            requests.showTooltipRequest(item, logline)
            requests.showPosterRequest(item, vellarynPage.currentRow.iconSource, logline)
        }

        objectName: "vellarynBody"

        Component.onDestruction: vellarynPage._withdraw()

        RowLayout {
            anchors.fill: parent
            spacing: 30

            Rectangle {
                Layout.preferredWidth: 1
                Layout.fillWidth: true
                Layout.fillHeight: true
                color: "transparent"
                border.width: 1
                border.color: Runtime.colors.primary.borderColor

                ListView {
                    id: screenplaysList

                    objectName: "screenplaysList"
                    anchors.fill: parent
                    anchors.margins: 1
                    clip: true
                    currentIndex: -1
                    model: Runtime.libraryService.screenplays
                    highlightMoveDuration: 0
                    highlightResizeDuration: 0
                    boundsBehavior: Flickable.StopAtBounds
                    FlickScrollSpeedControl.factor: Runtime.workspaceSettings.flickScrollSpeedFactor
                    ScrollBar.vertical: QelScrollBar {
                        flickable: screenplaysList
                    }
                    highlight: Rectangle {
                        color: Runtime.colors.primary.highlight.background
                    }
                    footer: LibraryUnavailableNote {
                        width: ListView.view ? ListView.view.width : 0
                    }
                    onCurrentItemChanged: Qt.callLater(vellarynPage._announce) // qmllint disable

                    delegate: LinkButton {
                        id: libraryRow

                        required property int index
                        required property var record

                        width: ListView.view ? ListView.view.width : 0
                        singleClick: false
                        text: libraryRow.record.name
                        iconSource: HomeScreenJs.libraryAddress(Runtime.libraryService.screenplays, libraryRow.record.poster)
                        onClicked: libraryRow.ListView.view.currentIndex = libraryRow.index
                        onDoubleClicked: {
                            libraryRow.ListView.view.currentIndex = libraryRow.index
                            const body = HomeScreenJs.ancestorNamed(libraryRow, "vellarynBody")
                            Qt.callLater(() => body.openSelected()) // qmllint disable
                        }
                    }
                }
            }

            Item {
                id: detailsColumn

                Layout.preferredWidth: 1
                Layout.fillWidth: true
                Layout.fillHeight: true

                Image {
                    id: pageBannerImage

                    objectName: "pageBannerImage"
                    // Sized from the column, as the side banner is.
                    width: detailsColumn.width
                    height: (1080 / 1920) * detailsColumn.width
                    visible: vellarynPage.wideLayout
                    fillMode: Image.PreserveAspectFit
                    // The banner of the page this body belongs to.
                    source: "qrc:/images/homescreen_vellaryn_banner.png"
                    sourceSize.width: Math.max(1, Math.ceil(pageBannerImage.width))

                    Poster {
                        id: pagePoster

                        property Item requester: null

                        objectName: "pagePoster"
                        anchors.fill: parent
                    }

                    Connections {
                        target: vellarynPage.homeScreen ? vellarynPage.homeScreen._private : null

                        function onShowPosterRequest(_source: Item, _image: var, _logline: string): void {
                            pagePoster.requester = _source
                            pagePoster.source = _image
                        }

                        function onHidePosterRequest(_source: Item): void {
                            if (pagePoster.requester !== _source)
                                return
                            pagePoster.requester = null
                            pagePoster.source = undefined
                        }
                    }
                }

                Rectangle {
                    anchors.top: pageBannerImage.visible ? pageBannerImage.bottom : detailsColumn.top
                    anchors.topMargin: pageBannerImage.visible ? 20 : 0
                    anchors.bottom: detailsColumn.bottom
                    width: detailsColumn.width
                    color: "transparent"
                    border.width: 1
                    border.color: Runtime.colors.primary.borderColor

                    Flickable {
                        id: detailsView

                        anchors.fill: parent
                        anchors.margins: 1
                        clip: true
                        contentWidth: width
                        contentHeight: details.height
                        boundsBehavior: Flickable.StopAtBounds
                        ScrollBar.vertical: QelScrollBar {
                            flickable: detailsView
                        }

                        TextArea {
                            id: details

                            objectName: "libraryDetails"
                            width: detailsView.width - 20
                            readOnly: true
                            padding: 8
                            wrapMode: Text.WordWrap
                            verticalAlignment: Text.AlignTop
                            font.pointSize: Runtime.idealFontMetrics.font.pointSize
                            background: null
                            textFormat: vellarynPage.hasSelection ? TextEdit.RichText : TextEdit.MarkdownText
                            text: vellarynPage.hasSelection
                                  ? HomeScreenJs.vellarynDetails(vellarynPage.selectedRecord, vellarynPage.wideLayout)
                                  : File.read(":/misc/vellaryn_info.md")
                        }
                    }
                }
            }
        }
    }

    // The copies of unsaved work kept in the vault: opening one, or purging them all.
    component VaultPage: Rectangle {
        id: vaultPage

        readonly property var homeScreen: HomeScreenJs.homeScreenOf(vaultPage)
        // Loosely typed: the row's own properties are read through it.
        readonly property var currentRow: vaultList.currentItem

        function openSelected(): void {
            const row = vaultPage.currentRow
            if (vaultList.currentIndex < 0 || !row)
                return
            const path = row.filePath
            SaveFileTask.save(() => {
                vaultPage.homeScreen.enabled = false
                const task = OpenFileTask.openAnonymously(path)
                task.finished.connect(vaultPage.homeScreen.closeRequest)
            })
        }

        function clearVault(): void {
            if (Quelda.vault.documentCount === 0)
                return
            MessageBox.question("Clear Confirmation", "Are you sure you want to purge all documents in your vault?",
                                ["Yes", "No"], answer => {
                                    if (answer === "Yes")
                                        Quelda.vault.clearAllDocuments()
                                })
        }

        objectName: "vaultBody"
        color: "transparent"
        border.width: 1
        border.color: Runtime.colors.primary.borderColor

        ListView {
            id: vaultList

            objectName: "vaultList"
            anchors.fill: parent
            anchors.margins: 1
            clip: true
            visible: vaultList.count > 0
            model: Quelda.vault
            currentIndex: vaultList.count > 0 ? 0 : -1
            highlightMoveDuration: 0
            highlightResizeDuration: 0
            boundsBehavior: Flickable.StopAtBounds
            FlickScrollSpeedControl.factor: Runtime.workspaceSettings.flickScrollSpeedFactor
            ScrollBar.vertical: QelScrollBar {
                flickable: vaultList
            }
            highlight: Rectangle {
                color: Runtime.colors.primary.highlight.background
            }

            delegate: LinkButton {
                id: vaultRow

                required property int index
                required property var fileInfo
                required property string timestampAsString
                required property string relativeTime
                readonly property string filePath: vaultRow.fileInfo.filePath

                width: ListView.view ? ListView.view.width - 1 : 0
                height: 60
                singleClick: false
                iconSource: vaultRow.fileInfo.hasCoverPage ? "" : Runtime.themedIcon("qrc:/icons/filetype/document.png")
                iconImage: vaultRow.fileInfo.hasCoverPage ? vaultRow.fileInfo.coverPageImage : Gui.emptyQImage
                text: HomeScreenJs.vaultRowText(vaultRow.fileInfo, vaultRow.relativeTime, vaultRow.timestampAsString)
                onClicked: vaultRow.ListView.view.currentIndex = vaultRow.index
                onDoubleClicked: {
                    vaultRow.ListView.view.currentIndex = vaultRow.index
                    const body = HomeScreenJs.ancestorNamed(vaultRow, "vaultBody")
                    Qt.callLater(() => body.openSelected()) // qmllint disable
                }
            }
        }

        Column {
            anchors.centerIn: parent
            width: 0.8 * vaultPage.width
            spacing: 10
            visible: Quelda.vault.documentCount === 0

            QelLabel {
                objectName: "vaultNotice"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: Quelda.vault.busy ? "Looking for documents in the vault ..." : "No documents found in vault."
            }
        }

        BusyIndicator {
            anchors.centerIn: parent
            anchors.verticalCenterOffset: 40
            running: Quelda.vault.busy
            visible: Quelda.vault.busy
        }
    }

    // Imports one file, dropped on the page or chosen with "Browse".
    component ImportPage: Item {
        id: importPage

        readonly property var homeScreen: HomeScreenJs.homeScreenOf(importPage)
        property string fileToImportPath
        readonly property bool hasFile: importPage.fileToImportPath !== ""
        readonly property var fileToImportInfo: File.info(importPage.fileToImportPath)
        readonly property string actionButtonText: importPage.hasFile ? "Import" : "Browse"

        function onActionButtonClicked(): void {
            if (!importPage.hasFile) {
                importFileDialog.open()
                return
            }
            const path = importPage.fileToImportPath
            const folder = importPage.fileToImportInfo.absolutePath
            SaveFileTask.save(() => {
                importPage.homeScreen.enabled = false
                Runtime.workspaceSettings.lastOpenImportFolderUrl = Url.fromPath(folder)
                const task = OpenFileTask.openOrImport(path)
                task.finished.connect(importPage.homeScreen.closeRequest)
            })
        }

        BasicAttachmentsDropArea {
            id: importDropArea

            objectName: "importDropArea"
            anchors.fill: parent
            allowedType: Attachments.NoMedia
            allowedExtensions: ["quelda", "fdx", "txt", "fountain", "html"]
            onDropped: {
                if (importDropArea.attachment)
                    importPage.fileToImportPath = importDropArea.attachment.filePath
            }
        }

        StackLayout {
            anchors.fill: parent
            currentIndex: importPage.hasFile ? 1 : 0

            Rectangle {
                color: "transparent"
                border.width: 1
                border.color: Runtime.colors.primary.borderColor

                Column {
                    anchors.centerIn: parent
                    width: parent.width - 40
                    spacing: 20

                    QelLabel {
                        objectName: "importHeadline"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideMiddle
                        font.pointSize: Runtime.idealFontMetrics.font.pointSize + 2
                        text: importDropArea.active ? importDropArea.attachment.originalFileName : "Drop a file on to this area to import it."
                    }

                    // Wrapped, so that every type the importers take is named whole.
                    QelLabel {
                        objectName: "importHint"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        color: Runtime.colors.primary.c700.background
                        font.pointSize: Runtime.idealFontMetrics.font.pointSize - 1
                        text: importDropArea.active ? "Drop to import this file."
                                                    : "(Allowed file types: " + Array.from(Quelda.document.importFileNameFilters).join(", ") + ")"
                    }
                }
            }

            Rectangle {
                color: "transparent"
                border.width: 1
                border.color: Runtime.colors.primary.borderColor

                Column {
                    anchors.centerIn: parent
                    width: parent.width - 40
                    spacing: 20

                    QelLabel {
                        objectName: "importFileName"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideMiddle
                        font.bold: true
                        font.pointSize: Runtime.idealFontMetrics.font.pointSize + 2
                        text: importPage.fileToImportInfo.fileName
                    }

                    QelLabel {
                        objectName: "importInstruction"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: "Click on 'Import' button to import this file."
                    }
                }
            }
        }

        QelFileDialog {
            id: importFileDialog

            objectName: "Import Dialog Box"
            title: "Import Screenplay"
            fileMode: QelFileDialog.OpenFile
            // Every importable type first, then each importer's own.
            nameFilters: {
                const suffixes = Array.from(Quelda.document.supportedImportFileExtensions, suffix => "*." + suffix)
                return ["All Importable Files (" + suffixes.join(" ") + ")", ...Array.from(Quelda.document.importFileNameFilters)]
            }
            currentFolder: Runtime.workspaceSettings.lastOpenImportFolderUrl
            onCurrentFolderChanged: {
                if (importFileDialog.visible)
                    Runtime.workspaceSettings.lastOpenImportFolderUrl = importFileDialog.currentFolder
            }
            onAccepted: {
                if ("" + importFileDialog.selectedFile !== "")
                    importPage.fileToImportPath = Url.toPath(importFileDialog.selectedFile)
            }
        }
    }

    // Tells once which recent files have gone; the stored list empties when it closes.
    component MissingRecentFilesNotice: QelDialog {
        id: notice

        property var homeScreen: null
        // The paths shown, copied when the notice opens.
        property var missingFiles: []

        function report(): void {
            const stored = Runtime.recentFiles.missingFiles
            const files = stored === undefined || stored === null ? [] : Array.from(stored)
            if (!Runtime.applicationSettings.notifyMissingRecentFiles) {
                if (files.length > 0)
                    Runtime.recentFiles.missingFiles = []
                return
            }
            if (files.length === 0 || notice.visible)
                return
            notice.missingFiles = files
            notice.open()
        }

        width: notice.homeScreen ? 0.8 * notice.homeScreen.width : 600
        height: Math.min(350, notice.homeScreen ? 0.8 * notice.homeScreen.height : 350)
        title: "Recent Files Missing"

        onClosed: Runtime.recentFiles.missingFiles = []

        Connections {
            target: Runtime.recentFiles

            function onMissingFilesChanged(): void {
                Qt.callLater(notice.report) // qmllint disable
            }
        }

        content: Item {
            id: noticeContent

            readonly property var dialog: (noticeContent.parent as QelDialogContentLoader)?.dialog ?? null

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 20
                spacing: 20

                QelLabel {
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: "The following recent file(s) were either deleted, renamed, moved, or otherwise not accessible and will no longer be shown in the home screen:"
                }

                Rectangle {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    color: Runtime.colors.primary.c100.background
                    border.width: 1
                    border.color: Runtime.colors.primary.borderColor

                    ListView {
                        id: missingList

                        objectName: "missingFilesList"
                        anchors.fill: parent
                        anchors.margins: 1
                        clip: true
                        model: noticeContent.dialog ? noticeContent.dialog.missingFiles : []
                        currentIndex: -1
                        highlightMoveDuration: 0
                        highlightResizeDuration: 0
                        highlight: Rectangle {
                            color: Runtime.colors.primary.highlight.background
                        }

                        delegate: QelText {
                            id: missingPath

                            required property int index
                            required property string modelData

                            width: ListView.view ? ListView.view.width : 0
                            padding: 8
                            rightPadding: 20
                            elide: Text.ElideMiddle
                            text: missingPath.modelData
                            color: missingPath.ListView.isCurrentItem ? Runtime.colors.primary.highlight.text
                                                                      : Runtime.colors.primary.c100.text

                            MouseArea {
                                id: missingPathMouseArea

                                anchors.fill: parent
                                hoverEnabled: missingPath.truncated
                                onClicked: missingPath.ListView.view.currentIndex = missingPath.index
                            }

                            ToolTipPopup {
                                text: missingPath.modelData
                                parseShortcutInText: false
                                visible: missingPath.truncated && missingPathMouseArea.containsMouse
                            }
                        }
                    }
                }

                RowLayout {
                    Layout.fillWidth: true

                    QelCheckBox {
                        text: "Don't show again"
                        checked: false
                        onToggled: Runtime.applicationSettings.notifyMissingRecentFiles = !checked
                    }

                    Item {
                        Layout.fillWidth: true
                    }

                    Link {
                        visible: Quelda.app.websiteUrl !== ""
                        text: "More Info"
                        onClicked: Quelda.openWebAddress(Quelda.app.websiteUrl.replace(/\/+$/, "")
                                                         + "/version-1-2-released/#chapter7_recent_files_not_found_notification")
                    }
                }
            }
        }
    }
}
