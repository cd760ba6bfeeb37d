pragma Singleton

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// Renames one relationship; the two characters stand left and right of the name, so the
// dialog reads as the sentence the relationship stands for.
DialogLauncher {
    id: root

    function launch(relationship: var): var {
        return root.doLaunch({ "relationship": relationship })
    }

    // A character's photo, or the generic icon, over its name.
    component CharacterCard: Column {
        id: _card

        property Character character

        spacing: 10

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 150
            height: 150
            color: _card.character && _card.character.photos.length > 0 ? "transparent" : "white"
            border.width: 1
            border.color: "black"

            Image {
                anchors.fill: parent
                fillMode: Image.PreserveAspectCrop
                smooth: true
                mipmap: true
                source: _card.character && _card.character.hasKeyPhoto ? "file:///" + _card.character.keyPhoto
                                                                       : Runtime.themedIcon("qrc:/icons/content/character_icon.png")
            }
        }

        QelLabel {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 180
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            maximumLineCount: 2
            elide: Text.ElideRight
            text: _card.character ? SMath.titleCased(_card.character.name) : ""
        }
    }

    name: "RelationshipNameEditorDialog"
    singleInstanceOnly: true

    // The dialog is made by its launcher; the 6.4 linter cannot tell the context of its content.
    // qmllint disable unqualified
    dialogComponent: QelDialog {
        id: dialog

        property Relationship relationship
        // Both relationships of a mirrored pair give the same left and right characters.
        readonly property Character ofCharacter: dialog.relationship
                                                 ? (dialog.relationship.direction === Relationship.OfWith ? dialog.relationship.ofCharacter : dialog.relationship.withCharacter)
                                                 : null
        readonly property Character withCharacter: dialog.relationship
                                                   ? (dialog.relationship.direction === Relationship.OfWith ? dialog.relationship.withCharacter : dialog.relationship.ofCharacter)
                                                   : null

        title: "Edit Relationship"
        width: 800
        height: 400

        onClosed: dialog.relationship = null

        content: Item {
            id: _form

            // The content is a component of its own: it reaches its dialog through its loader.
            readonly property var owner: (_form.parent as QelDialogContentLoader)?.dialog ?? null

            function change(): void {
                if (!_changeButton.enabled || !_form.owner.relationship)
                    return
                _form.owner.relationship.name = _nameField.text.trim()
                _form.owner.close()
            }

            Column {
                id: _column

                anchors.centerIn: parent
                width: parent.width - 40
                spacing: 20

                RowLayout {
                    width: parent.width
                    spacing: 10

                    CharacterCard {
                        character: _form.owner ? _form.owner.ofCharacter : null
                    }

                    QelTextField {
                        id: _nameField

                        objectName: "relationshipNameField"
                        Layout.fillWidth: true
                        text: _form.owner && _form.owner.relationship ? _form.owner.relationship.name : ""
                        label: "Relationship:"
                        maximumLength: 50
                        placeholderText: "husband of, wife of, friends with, reports to ..."
                        readOnly: Quelda.document.readOnly
                        enableTransliteration: true
                        focus: true
                        tabItemUponReturn: false
                        onReturnPressed: _form.change()
                    }

                    CharacterCard {
                        character: _form.owner ? _form.owner.withCharacter : null
                    }
                }

                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 20

                    QelButton {
                        objectName: "revertButton"
                        text: "Revert"
                        enabled: _form.owner !== null && _form.owner.relationship !== null && _nameField.text !== _form.owner.relationship.name
                        onClicked: _nameField.text = _form.owner.relationship.name
                    }

                    QelButton {
                        id: _changeButton

                        objectName: "changeButton"
                        text: "Change"
                        enabled: _nameField.length > 0
                        onClicked: _form.change()
                    }
                }
            }

            Component.onCompleted: Runtime.execLater(_column, 100, () => _nameField.forceActiveFocus())
        }
    }
    // qmllint enable unqualified
}
