pragma Singleton

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quelda.App

// A search popup over the user guide: type a term, pick a topic with the arrow keys and
// Enter or a click, and the topic opens in the web browser. The topics come from the web
// service's search index, loaded once per run.
Popup {
    id: root

    readonly property UserGuideSearchIndexFilter searchIndex: UserGuideSearchIndexFilter {
        filter: _searchField.text

        onModelReset: _private.scheduleReset()
        onRowsInserted: _private.scheduleReset()
        onRowsRemoved: _private.scheduleReset()
        onFilterChanged: _private.scheduleReset()
    }

    // Puts the popup over parentItem, or over the window's content when that is no item.
    function init(parentItem: var): void {
        let target = parentItem
        if (target === undefined || target === null || !Object.isOfType(target, "QQuickItem"))
            target = Quelda.window ? Quelda.window.contentItem : null
        root.parent = target
        root.close()
        _private.initialised = true
    }

    function resetCurrentActionViewItem(): void {
        _view.currentIndex = _view.count > 0 ? 0 : -1
    }

    // Locations come from the web service: only web pages are handed to the browser.
    function openTopic(location: var): void {
        const address = "" + location
        if (/^https?:\/\//i.test(address))
            Qt.openUrlExternally(address)
    }

    parent: Quelda.window ? Quelda.window.contentItem : null
    anchors.centerIn: parent
    width: Runtime.bounded(600, (Quelda.window ? Quelda.window.width : (parent ? parent.width : 800)) * 0.75, 800)
    modal: false
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    Material.elevation: 6

    // Drawn by us, so that renderers without Material's shadows show the panel too.
    background: Rectangle {
        color: Runtime.colors.primary.editor.background
        border.width: 1
        border.color: Runtime.colors.primary.borderColor
    }

    onAboutToShow: {
        _private.beforeLanguage = Runtime.language.activeCode
        // Search terms are typed in English. (The 6.4 linter cannot resolve enumerations of
        // value types such as QtLocale.)
        Runtime.language.setActiveCode(QtLocale.English) // qmllint disable unqualified
        _searchField.clear()
        Qt.callLater(_private.focusSearchField)
    }
    onAboutToHide: {
        if (_private.beforeLanguage > 0)
            Runtime.language.setActiveCode(_private.beforeLanguage)
        _private.beforeLanguage = -1
    }

    QtObject {
        id: _private

        property bool initialised: false
        property int beforeLanguage: -1

        function focusSearchField(): void {
            if (root.visible)
                _searchField.forceActiveFocus()
        }

        function scheduleReset(): void {
            // The 6.4 linter takes the method Qt.callLater for a property.
            Qt.callLater(root.resetCurrentActionViewItem) // qmllint disable type
        }
    }

    ActionHandler {
        action: ActionHub.appOptions.count >= 0 ? ActionHub.appOptions.find("helpCenter") : null
        enabled: _private.initialised
        onTriggered: root.open()
    }

    contentItem: root._contentArea

    // Held outside the deferred contentItem: it names children that are referred to.
    readonly property FocusScope _contentArea: FocusScope {
        implicitHeight: _column.height + 10

        onVisibleChanged: {
            if (visible)
                // The 6.4 linter takes the method Qt.callLater for a property.
                Qt.callLater(_private.focusSearchField) // qmllint disable type
        }

        Column {
            id: _column

            anchors.horizontalCenter: parent.horizontalCenter
            width: parent.width - 10
            spacing: 20

            QelLabel {
                width: parent.width
                padding: 10
                text: "Help Center"
                font.bold: true
                font.family: Runtime.idealFontMetrics.font.family
                font.pointSize: Runtime.idealFontMetrics.font.pointSize + 3
                horizontalAlignment: Text.AlignHCenter
                color: Runtime.colors.accent.c500.text
                background: Rectangle {
                    color: Runtime.colors.accent.c500.background
                }
            }

            TextField {
                id: _searchField

                selectionColor: Runtime.colors.selection.background
                selectedTextColor: Runtime.colors.selection.text
                placeholderTextColor: Runtime.colors.placeholderText
                objectName: "searchField"
                width: parent.width
                placeholderText: "Search for a help topic ..."
                font: Runtime.idealFontMetrics.font
                focus: true

                Keys.onUpPressed: _view.currentIndex = Math.max(_view.currentIndex - 1, 0)
                Keys.onDownPressed: _view.currentIndex = Math.min(_view.currentIndex + 1, _view.count - 1)
                Keys.onReturnPressed: _view.triggerCurrentItem()
                Keys.onEnterPressed: _view.triggerCurrentItem()
            }

            ListView {
                id: _view

                objectName: "topicsView"
                // Read from the model: the rows may not be laid out yet after a quick edit.
                function triggerCurrentItem(): void {
                    const model = root.searchIndex
                    if (_view.currentIndex >= 0 && _view.currentIndex < _view.count)
                        root.openTopic(model.data(model.index(_view.currentIndex, 0), UserGuideSearchIndex.LocationRole))
                    root.close()
                }

                width: parent.width
                height: (Quelda.window ? Quelda.window.height : (root.parent ? root.parent.height : 600)) * 0.4
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: root.searchIndex
                currentIndex: 0
                keyNavigationEnabled: false
                highlightMoveDuration: 0
                highlightResizeDuration: 0
                highlight: Rectangle {
                    color: Runtime.colors.primary.highlight.background
                }

                onCurrentIndexChanged: _view.positionViewAtIndex(_view.currentIndex, ListView.Contain)

                // Without bound component behaviour, which keeps Qt 6.4 from making a view's
                // highlight and header, the 6.4 linter cannot tell that these components see this
                // file's ids.
                // qmllint disable unqualified
                delegate: Item {
                    id: _row

                    required property int index
                    required property var location
                    required property string fullTitle
                    required property string plainText

                    readonly property string excerpt: root.searchIndex.highlightFilter(_row.plainText, _searchField.text, 240)

                    width: _view.width
                    height: _rowColumn.height

                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            root.openTopic(_row.location)
                            root.close()
                        }
                    }

                    Column {
                        id: _rowColumn

                        width: parent.width
                        spacing: 0

                        QelText {
                            width: parent.width
                            padding: 10
                            color: Runtime.colors.primary.editor.text
                            font.family: Runtime.idealFontMetrics.font.family
                            font.pointSize: Runtime.idealFontMetrics.font.pointSize
                            font.bold: _searchField.text !== ""
                            elide: Text.ElideRight
                            text: _row.fullTitle
                        }

                        QelText {
                            width: parent.width
                            leftPadding: 10
                            rightPadding: 10
                            bottomPadding: 10
                            visible: _row.excerpt !== ""
                            color: Runtime.colors.primary.editor.text
                            opacity: 0.6
                            font: Runtime.minimumFontMetrics.font
                            textFormat: Text.RichText
                            wrapMode: Text.WordWrap
                            maximumLineCount: 3
                            elide: Text.ElideRight
                            text: _row.excerpt
                        }
                    }
                }
                // qmllint enable unqualified
            }
        }
    }
}
