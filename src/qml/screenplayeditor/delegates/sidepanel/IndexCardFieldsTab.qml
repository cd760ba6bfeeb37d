import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// The structure's index card fields with this scene's values, and, for the current scene, the
// button that opens the dialog in which the fields are defined.
AbstractScenePartEditor {
    id: root

    Flickable {
        id: _flickable

        objectName: "indexCardFieldsFlickable"
        anchors.fill: parent
        anchors.leftMargin: 5
        anchors.topMargin: 5
        anchors.bottomMargin: 5
        contentWidth: _fieldsColumn.width
        contentHeight: _fieldsColumn.height
        flickableDirection: Flickable.VerticalFlick
        interactive: _flickable.contentHeight > _flickable.height
        clip: _flickable.interactive

        ScrollBar.vertical: QelScrollBar {
            id: _scrollBar

            flickable: _flickable
        }

        ColumnLayout {
            id: _fieldsColumn

            width: _scrollBar.needed ? _flickable.width - 20 : _flickable.width

            IndexCardFields {
                id: _fields

                objectName: "indexCardFields"
                Layout.fillWidth: true
                lod: LodLoader.LOD.High
                wrapMode: TextInput.WrapAtWordBoundaryOrAnywhere
                structureElement: root.scene ? root.scene.structureElement : null
                tabSequenceManager: _tabSequence
                startTabSequence: 1
                tabSequenceEnabled: true
                visible: _fields.hasFields
            }

            QelToolButton {
                objectName: "editIndexCardFieldsButton"
                Layout.fillWidth: true
                toolTipText: "Edit Index Card Fields"
                icon.source: Runtime.themedIcon("qrc:/icons/action/edit.png")
                visible: root.screenplayAdapter !== null && root.screenplayAdapter.currentIndex === root.index
                onClicked: StructureIndexCardFieldsDialog.launch()
            }
        }
    }

    TabSequenceManager {
        id: _tabSequence

        wrapAround: true
    }
}
