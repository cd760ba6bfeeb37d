import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// The dialog that SceneGroupKeywordsDialog opens, made from this file on its first launch.
QelDialog {
    id: dialog

    required property SceneGroup sceneGroup

    // True while the keyword entry field is open; the content reports it.
    property bool acceptingNewText: false

    title: dialog.sceneGroup.sceneCount > 1 ? "Scene Group Keywords" : "Scene Keywords"
    width: Math.min((Quelda.window ? Quelda.window.width : 720) - 80, 640)
    height: Math.min((Quelda.window ? Quelda.window.height : 560) - 80, 480)
    // While a keyword is typed, Escape cancels the entry rather than the dialog.
    titleBarCloseButtonVisible: !dialog.acceptingNewText

    content: Item {
        id: form

        readonly property var dialog: (form.parent as QelDialogContentLoader)?.dialog ?? null
        readonly property SceneGroup sceneGroup: form.dialog ? form.dialog.sceneGroup : null
        Component.onCompleted: Qt.callLater(keywordsInput.acceptNewText) // qmllint disable

        Binding {
            target: form.dialog
            property: "acceptingNewText"
            value: keywordsInput.acceptingNewText
        }

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 20
            spacing: 20

            QelLabel {
                id: instruction

                objectName: "keywordsInstruction"
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: !form.sceneGroup || form.sceneGroup.sceneCount <= 1
                      ? "Add / remove keywords in the selected scene."
                      : "Add / remove keywords across all the selected " + form.sceneGroup.sceneCount + " scenes."
            }

            Flickable {
                id: keywordsView

                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                contentWidth: keywordsView.width
                contentHeight: keywordsInput.height
                flickableDirection: Flickable.VerticalFlick
                boundsBehavior: Flickable.StopAtBounds

                ScrollBar.vertical: QelScrollBar {
                    flickable: keywordsView
                }

                TextListInput {
                    id: keywordsInput

                    objectName: "keywordsInput"
                    width: keywordsView.width - 20
                    textList: form.sceneGroup ? form.sceneGroup.openTags : []
                    completionStrings: Quelda.document.structure.sceneTags
                    labelText: "Keywords"
                    labelIconSource: Runtime.themedIcon("qrc:/icons/action/keyword.png")
                    labelIconVisible: true
                    font: Runtime.idealFontMetrics.font
                    addTextButtonTooltip: "Click here to " + instruction.text.toLowerCase()
                    readOnly: Quelda.document.readOnly
                    onNewTextRequest: text => Runtime.undoMacro("Add Keyword", () => form.sceneGroup.addOpenTag(text))
                    onTextCloseRequest: text => Runtime.undoMacro("Remove Keyword", () => form.sceneGroup.removeOpenTag(text))
                    onConfigureTextRequest: (text, tag) => tag.closable = true
                }
            }
        }
    }
}
