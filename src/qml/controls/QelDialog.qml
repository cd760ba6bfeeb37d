import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quelda.App

// The base of every dialog box: modal, centred in the window's overlay, with a standard title
// bar, a scrollable content area whose content exists only while the dialog is shown, and an
// optional bottom bar. While shown it is listed in Runtime.dialogs.
Dialog {
    id: root

    // False keeps the main window's close button hidden while this dialog is shown.
    property bool appCloseButtonVisible: true
    // A mouse cursor shape held over the application while shown; -1 leaves the cursor alone.
    property int appOverrideCursor: -1
    // Whether the close-all-dialogs announcement closes this dialog.
    property bool closeOnDragDrop: true
    // Language shortcuts of the hub are dead under a modal popup; this restores them here.
    property bool handleLanguageShortcuts: false
    property bool titleBarCloseButtonVisible: true
    // True while the dialog runs work that needs it after it may have closed; the launcher
    // destroys a closed dialog only once it is idle.
    property bool busy: false

    property Component content: Item { }
    property Component titleBarButtons: standardTitleBarButtons
    property Component bottomBar: null

    readonly property real contentImplicitWidth: contentLoader.item ? (contentLoader.item as Item).implicitWidth : 0
    readonly property real contentImplicitHeight: contentLoader.item ? (contentLoader.item as Item).implicitHeight : 0
    readonly property Item contentInstance: contentLoader.item as Item
    readonly property Item bottomBarInstance: bottomBarLoader.item as Item

    // Content serves it with an ActionHandler; Return triggers it while the dialog is on top.
    readonly property Action acceptAction: Action {
        enabled: ActionHandler.canHandle
        shortcut: Gui.shortcut(Qt.Key_Return)
    }

    signal dismissed()

    // Ends work begun by setting busy: closes the dialog, which may then be destroyed.
    function finishWork(): void {
        root.close()
        root.busy = false
    }

    // Ends the work once the user has answered a box telling message: the dialog closes with
    // the answer and stays until the box is gone.
    function finishWorkWithMessage(title: string, message: string): void {
        const box = MessageBox.information(title, message, () => root.close())
        if (box)
            box.closed.connect(() => root.busy = false)
        else
            root.finishWork()
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    closePolicy: root.titleBarCloseButtonVisible ? Popup.CloseOnEscape : Popup.NoAutoClose

    padding: 0
    topPadding: 0
    bottomPadding: 0
    leftPadding: 0
    rightPadding: 0
    margins: 0
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0

    Material.elevation: 6

    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.4)
    }

    background: Rectangle {
        color: Runtime.colors.primary.c100.background
    }

    header: Rectangle {
        id: titleBar

        implicitWidth: titleRow.implicitWidth
        implicitHeight: titleRow.implicitHeight
        color: Runtime.colors.accent.c600.background

        Row {
            id: titleRow

            width: parent.width
            spacing: 2

            QelLabel {
                width: titleRow.width - 2 * titleRow.spacing - titleButtonsLoader.width - buttonsMargin.width
                anchors.verticalCenter: parent.verticalCenter
                padding: 16
                text: root.title
                elide: Text.ElideRight
                font.bold: true
                font.pointSize: Runtime.idealFontMetrics.font.pointSize
                color: Runtime.colors.accent.c600.text
            }

            Loader {
                id: titleButtonsLoader

                anchors.verticalCenter: parent.verticalCenter
                active: root.visible && root.titleBarButtons !== null
                sourceComponent: root.titleBarButtons
            }

            Item {
                id: buttonsMargin

                width: 8
                height: 1
            }
        }

        // Created only while they can work: a modal dialog that asks for them is on screen.
        Instantiator {
            active: root.visible && root.modal && root.handleLanguageShortcuts
            model: LanguageEngine.supportedLanguages

            delegate: Shortcut {
                required property var language
                required property int languageCode

                sequence: language.shortcut()
                onActivated: Runtime.language.setActiveCode(languageCode)
            }
        }
    }

    contentItem: root._contentArea

    // Held outside the deferred contentItem: it names children that the dialog refers to.
    readonly property Item _contentArea: Item {
        clip: contentLoader.width > contentView.width || contentLoader.height > contentView.height

        Flickable {
            id: contentView

            objectName: "dialogContentView"
            anchors.fill: parent
            clip: true
            contentWidth: contentLoader.width
            contentHeight: contentLoader.height
            boundsBehavior: Flickable.StopAtBounds

            ScrollBar.vertical: QelScrollBar {
                flickable: contentView
            }
            ScrollBar.horizontal: QelScrollBar {
                flickable: contentView
            }

            // Content that declares no implicit size fills the view; larger content scrolls.
            QelDialogContentLoader {
                id: contentLoader

                dialog: root
                width: root.contentImplicitWidth === 0 ? contentView.width : Math.max(contentView.width, root.contentImplicitWidth)
                height: root.contentImplicitHeight === 0 ? contentView.height : Math.max(contentView.height, root.contentImplicitHeight)
                active: false
                sourceComponent: root.content
                onLoaded: (contentLoader.item as Item).forceActiveFocus()
            }
        }
    }

    footer: Rectangle {
        implicitWidth: bottomBarLoader.implicitWidth
        implicitHeight: bottomBarLoader.item ? (bottomBarLoader.item as Item).height : 0
        visible: bottomBarLoader.item !== null
        color: Runtime.colors.primary.c200.background

        QelDialogContentLoader {
            id: bottomBarLoader

            dialog: root
            width: parent.width
            sourceComponent: root.bottomBar
        }
    }

    onAboutToShow: {
        _private.shown = true
        if (root.appOverrideCursor >= 0) {
            MouseCursor.setShape(root.appOverrideCursor)
            _private.cursorOverridden = true
        }
        root.forceActiveFocus()
        if (!_private.listed())
            Runtime.dialogs.include(root)
        _private.updateAppCloseButton()
        contentLoader.active = true
    }

    onAboutToHide: _private.leave()

    onClosed: {
        Runtime.execLater(root, 50, () => root.dismissed())
        contentLoader.active = false
    }

    onAppCloseButtonVisibleChanged: {
        if (_private.shown)
            _private.updateAppCloseButton()
    }

    Component.onDestruction: _private.leave()

    Announcement.onIncoming: (type, data) => {
        if (type === Runtime.announcementIds.closeDialogBoxRequest && root.closeOnDragDrop && root.visible)
            root.close()
    }

    QtObject {
        id: _private

        property bool shown: false
        property bool cursorOverridden: false

        function listed(): bool {
            for (let i = 0; i < Runtime.dialogs.objectCount; ++i) {
                if (Runtime.dialogs.objectAt(i) === root)
                    return true
            }
            return false
        }

        // The window may close only when no shown dialog forbids it, so that a box closing
        // over a wait dialog cannot let the window close mid-operation.
        function updateAppCloseButton(): void {
            const window = Quelda.window
            if (!window)
                return
            let visible = true
            for (let i = 0; i < Runtime.dialogs.objectCount; ++i) {
                const dialog = Runtime.dialogs.objectAt(i)
                if (dialog !== root && dialog && dialog.appCloseButtonVisible === false)
                    visible = false
            }
            if (_private.shown && !root.appCloseButtonVisible)
                visible = false
            window.AppWindow.closeButtonVisible = visible
        }

        function leave(): void {
            if (!_private.shown)
                return
            _private.shown = false
            if (_private.cursorOverridden) {
                MouseCursor.unsetShape()
                _private.cursorOverridden = false
            }
            Runtime.dialogs.exclude(root)
            _private.updateAppCloseButton()
        }
    }

    // Not a bound component: dialogs are created by launchers in other files, where 6.4 refuses
    // to create bound components, so the outer id is read unqualified here.
    Component {
        id: standardTitleBarButtons

        Image {
            id: closeButton

            width: 32
            height: 32
            source: Runtime.themedIcon("qrc:/icons/action/dialog_close_button.png")
            smooth: true
            mipmap: true
            visible: root.titleBarCloseButtonVisible // qmllint disable unqualified
            enabled: root.titleBarCloseButtonVisible // qmllint disable unqualified
            scale: closeButtonMouseArea.containsMouse ? 1.2 : 1

            MouseArea {
                id: closeButtonMouseArea

                anchors.fill: parent
                hoverEnabled: true
                onClicked: root.close() // qmllint disable unqualified
            }
        }
    }
}
