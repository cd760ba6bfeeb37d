import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// A row for an act, episode or interval break: the break's title in the left margin, its
// editable subtitle across the text area and a delete button in the right margin. Every
// difference between the kinds of break comes from the element's breakType.
AbstractScreenplayElementDelegate {
    id: root

    // The content is a component; the 6.4 linter follows no ids into it.
    // qmllint disable unqualified
    Rectangle {
        id: _background

        height: 1.2 * _row.height
        color: Runtime.colors.primary.c10.background

        function kindName(): string {
            switch (root.screenplayElement.breakType) {
            case Screenplay.Act:
                return "act"
            case Screenplay.Episode:
                return "episode"
            }
            return "interval"
        }

        Connections {
            target: root

            function on__FocusIn(cursorPosition: int): void {
                _subtitle.cursorPosition = cursorPosition < 0 ? _subtitle.length : 0
                _subtitle.forceActiveFocus()
            }

            function on__FocusOut(): void {
                _subtitle.focus = false
            }
        }

        RowLayout {
            id: _row

            width: _background.width
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10

            TextField {
                objectName: "marginLabel"
                Layout.preferredWidth: root.pageLeftMargin
                readOnly: true
                activeFocusOnPress: false
                background: null
                horizontalAlignment: Text.AlignRight
                font: root.font
                opacity: root.screenplayElement.breakSubtitle === "" ? 0 : 1
                text: root.screenplayElement.breakType === Screenplay.Episode
                      ? "Ep " + (root.screenplayElement.episodeIndex + 1) : root.screenplayElement.breakTitle
            }

            QelTextField {
                id: _subtitle

                objectName: "subtitleField"
                Layout.fillWidth: true
                font: root.font
                label: ""
                focus: true
                enableTransliteration: true
                readOnly: root.readOnly
                placeholderText: root.screenplayElement.breakTitle
                text: root.screenplayElement.breakSubtitle

                onTextEdited: _subtitle.store()
                onEditingComplete: _subtitle.store()

                function store(): void {
                    if (root.readOnly)
                        return
                    root.screenplayElement.breakSubtitle = _subtitle.text.replace(/[\n\t]/g, " ")
                }
            }

            Item {
                Layout.preferredWidth: root.pageRightMargin
                Layout.preferredHeight: root.fontMetrics.lineSpacing

                FlatToolButton {
                    objectName: "deleteButton"
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    suggestedWidth: root.fontMetrics.lineSpacing
                    suggestedHeight: root.fontMetrics.lineSpacing
                    enabled: !root.readOnly
                    iconSource: Runtime.themedIcon("qrc:/icons/action/delete.png")
                    toolTipText: "Deletes this " + _background.kindName() + " break."
                    onClicked: Runtime.screenplayAdapter.screenplay.removeElement(root.screenplayElement)
                }
            }
        }
    }
    // qmllint enable unqualified
}
