import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// The document's index card fields of one card: names beside values, shown as labels at low
// detail and as line editors at high detail. Values live in the scene by field position; an
// edit stores the whole list, padded or cut to the number of fields.
Item {
    id: root

    property StructureElement structureElement: null
    property int lod: LodLoader.LOD.Low
    property bool sanctioned: true
    property int wrapMode: TextInput.WordWrap
    property bool tabSequenceEnabled: false
    property TabSequenceManager tabSequenceManager: null
    property int startTabSequence: 0
    readonly property bool hasFields: _fieldsModel.count > 0

    signal fieldAboutToReceiveFocus(int index)

    // The value of field index, or "" past the end of the scene's list.
    function valueAt(index: int): string {
        const values = root.structureElement && root.structureElement.scene
                       ? root.structureElement.scene.indexCardFieldValues : []
        return index >= 0 && index < values.length ? values[index] : ""
    }

    function storeValue(index: int, text: string): void {
        const scene = root.structureElement ? root.structureElement.scene : null
        const count = _fieldsModel.count
        if (!scene || index < 0 || index >= count)
            return
        const old = scene.indexCardFieldValues
        let values = []
        for (let i = 0; i < count; i++)
            values.push(i === index ? text : (i < old.length ? old[i] : ""))
        scene.indexCardFieldValues = values
    }

    implicitHeight: root.hasFields ? _grid.height : 0

    GenericArrayModel {
        id: _fieldsModel

        array: Quelda.document.structure.indexCardFields // qmllint disable type
        objectMembers: ["name", "description"]
    }

    GridLayout {
        id: _grid

        width: root.width - 20
        anchors.horizontalCenter: parent.horizontalCenter
        visible: _fieldsModel.count > 0
        columns: 2
        rows: Math.max(1, _fieldsModel.count)
        flow: GridLayout.TopToBottom
        rowSpacing: root.lod === LodLoader.LOD.Low ? 10 : 0
        columnSpacing: 10

        // The fields read the form's own ids; the 6.4 linter follows no ids into them.
        // qmllint disable unqualified
        Repeater {
            model: _fieldsModel

            QelLabel {
                id: _name

                required property string name

                objectName: "fieldName"
                text: _name.name
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: root.lod === LodLoader.LOD.Low ? 0 : 8
            }
        }

        Repeater {
            model: _fieldsModel

            LodLoader {
                id: _valueLoader

                required property int index
                required property string description

                objectName: "fieldValue" + _valueLoader.index
                Layout.fillWidth: true
                lod: root.lod
                sanctioned: root.sanctioned
                resetHeightBeforeLodChange: false
                lowDetailComponent: _viewer
                highDetailComponent: _editor

                TabSequenceItem.enabled: root.tabSequenceEnabled
                TabSequenceItem.manager: root.tabSequenceManager
                TabSequenceItem.sequence: root.startTabSequence + _valueLoader.index
                TabSequenceItem.onAboutToReceiveFocus: {
                    root.fieldAboutToReceiveFocus(_valueLoader.index)
                    _valueLoader.passFocusLater()
                }

                // Each load takes the field's value once; later stores never rewrite the editor.
                onItemChanged: _valueLoader.initItem()

                function initItem(): void {
                    const item = _valueLoader.item
                    if (!item)
                        return
                    item.index = _valueLoader.index
                    item.description = _valueLoader.description
                    item.value = root.valueAt(_valueLoader.index)
                }

                // The deferred part looks nothing up by id: the field may be on its way out.
                function passFocusLater(): void {
                    const loader = _valueLoader
                    const high = LodLoader.LOD.High
                    Qt.callLater(() => { // qmllint disable type
                        if (loader && loader.focus && loader.lod === high && loader.item)
                            loader.item.assumeFocus()
                    })
                }
            }
        }
    }

    Component {
        id: _viewer

        QelLabel {
            id: _label

            property int index: -1
            property string description
            property string value

            text: _label.value !== "" ? _label.value : _label.description
            opacity: _label.value === "" ? 0.5 : 1
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }

    Component {
        id: _editor

        QelTextField {
            id: _field

            property int index: -1
            property string description
            property string value

            function assumeFocus(): void {
                _field.selectAll()
                _field.forceActiveFocus()
            }

            text: _field.value
            placeholderText: _field.text === "" ? _field.description : ""
            wrapMode: root.wrapMode
            readOnly: Quelda.document.readOnly
            maximumLength: 80
            onTextEdited: root.storeValue(_field.index, _field.text)
        }
    }
    // qmllint enable unqualified
}
