import QtQuick
import QtQuick.Controls
import Quelda.App

// The page of an act or an episode: its title, name, summary and attachments. The implied
// first act or episode has no break yet; the page invites the writer to create it.
AbstractNotebookPage {
    id: root

    readonly property ScreenplayElement breakElement: root.pageData && root.pageData.notebookItemObject
                                                      ? root.pageData.notebookItemObject as ScreenplayElement : null
    readonly property string breakKind: root.pageData && root.pageData.notebookItemType === NotebookModel.EpisodeBreakType
                                        ? "Episode" : "Act"

    // The wheel anywhere else on the page scrolls the summary.
    EventFilter.events: [EventFilter.Wheel]
    EventFilter.onFilter: (object, event, result) => {
        if (root.breakElement) {
            EventFilter.forwardEventTo(_summaryField)
            result.filter = true
        }
    }

    Item {
        id: _content

        anchors.fill: parent
        visible: root.breakElement !== null

        Column {
            anchors.top: parent.top
            anchors.bottom: _attachmentsView.top
            anchors.topMargin: 11
            anchors.bottomMargin: 11
            anchors.horizontalCenter: parent.horizontalCenter
            width: _content.width >= root.maxTextAreaSize + 20 ? root.maxTextAreaSize : _content.width - 30
            spacing: 10

            QelLabel {
                id: _title

                width: parent.width
                font.pointSize: Runtime.idealFontMetrics.font.pointSize + 3
                text: root.breakElement ? root.breakElement.breakTitle : ""
            }

            QelTextField {
                id: _nameField

                objectName: "breakNameField"
                width: parent.width
                label: ""
                placeholderText: root.breakKind + " Name"
                font.pointSize: Runtime.idealFontMetrics.font.pointSize + 5
                text: root.breakElement ? root.breakElement.breakSubtitle : ""
                // A read-only document is not saved: a name typed there would be lost.
                readOnly: Quelda.document.readOnly
                tabItem: _summaryField.textArea
                onTextEdited: {
                    if (root.breakElement)
                        root.breakElement.breakSubtitle = _nameField.text
                }
            }

            FlickableTextArea {
                id: _summaryField

                objectName: "breakSummaryField"
                width: parent.width
                height: parent.height - _title.height - _nameField.height - 2 * parent.spacing
                placeholderText: root.breakKind + " Summary ..."
                readOnly: Quelda.document.readOnly
                adjustTextWidthBasedOnScrollBar: false
                text: root.breakElement ? root.breakElement.breakSummary : ""
                backTabItem: _nameField
                background: Rectangle {
                    color: Runtime.colors.primary.windowColor
                    opacity: 0.15
                }
                onTextEdited: {
                    if (root.breakElement)
                        root.breakElement.breakSummary = _summaryField.text
                }
            }
        }

        AttachmentsView {
            id: _attachmentsView

            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            attachments: root.breakElement ? root.breakElement.attachments : null
        }

        AttachmentsDropArea {
            anchors.fill: parent
            allowMultiple: true
            target: root.breakElement ? root.breakElement.attachments : null
        }
    }

    QelLabel {
        objectName: "breakInvitation"
        anchors.centerIn: parent
        width: root.width * 0.6
        visible: root.breakElement === null
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        font.bold: true
        font.pointSize: Runtime.idealFontMetrics.font.pointSize + 3
        text: "Create " + root.breakKind.toLowerCase() + " break in the screenplay to capture a summary for it."
    }
}
