import QtQuick
import QtQuick.Controls
import Quelda.App
import Quelda.App as App

// The form of the gripped annotation: one titled editor per attribute its type describes.
// Every applied change writes the whole attributes object, one undo step, and makes the
// type's cached attributes the defaults of later annotations.
Item {
    id: root

    required property Annotation annotation
    required property BoundingBoxEvaluator canvasItemsBoundingBox
    // The text editor takes the keyboard when it is made, with the text selected, so that
    // typing replaces it; it reports so through typingTaken().
    property bool takesTyping: false

    signal typingTaken()

    // A copy of the file in the document; its stored name, or "" when it could not be copied.
    function storeImage(path: string): string {
        const annotation = root.annotation
        if (!annotation)
            return ""
        const name = annotation.addImage(path)
        return name
    }

    Flickable {
        id: _flickable

        readonly property bool scrollBarRequired: _flickable.contentHeight > _flickable.height

        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: _flickable.scrollBarRequired ? 0 : 10
        clip: true
        contentWidth: _layout.width
        contentHeight: _layout.height
        FlickScrollSpeedControl.factor: Runtime.workspaceSettings.flickScrollSpeedFactor
        ScrollBar.vertical: QelScrollBar { }

        Column {
            id: _layout

            width: _flickable.width - (_flickable.scrollBarRequired ? 20 : 0)
            spacing: 20

            Column {
                width: parent.width
                spacing: 5

                QelLabel {
                    objectName: "annotationTypeLabel"
                    width: parent.width
                    padding: 10
                    horizontalAlignment: Text.AlignHCenter
                    font.bold: true
                    font.pointSize: Runtime.idealFontMetrics.font.pointSize + 2
                    text: root.annotation ? root.annotation.type.toUpperCase() : ""
                }

                QelLabel {
                    objectName: "annotationGeometryLabel"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    textFormat: Text.RichText
                    font.pointSize: Runtime.idealFontMetrics.font.pointSize
                    text: {
                        if (!root.annotation)
                            return ""
                        const g = root.annotation.geometry
                        const left = root.canvasItemsBoundingBox ? root.canvasItemsBoundingBox.left : 0
                        const top = root.canvasItemsBoundingBox ? root.canvasItemsBoundingBox.top : 0
                        return "<b>Position:</b> " + Math.round(g.x - left) + ", " + Math.round(g.y - top)
                                + ". <b>Size:</b> " + Math.round(g.width) + " x " + Math.round(g.height)
                    }
                }
            }

            Rectangle {
                width: parent.width
                height: 1
                color: Runtime.colors.primary.separatorColor
                opacity: 0.5
            }

            Repeater {
                model: root.annotation ? root.annotation.metaData : [] // qmllint disable type

                delegate: Column {
                    id: block

                    required property var modelData
                    readonly property var propertyInfo: block.modelData
                    // The 6.4 linter knows no QJsonObject; the engine hands it over as an object.
                    readonly property var propertyValue: root.annotation ? root.annotation.attributes[block.propertyInfo.name] : undefined // qmllint disable type unqualified

                    // Writes one attribute as a whole-object assignment, then keeps the
                    // type's cached attributes as the defaults of new annotations.
                    function changePropertyValue(newValue: var): void {
                        // Reading the attributes gives a copy; assigning it back is one change.
                        const attrs = root.annotation.attributes // qmllint disable unqualified
                        attrs[block.propertyInfo.name] = newValue
                        root.annotation.attributes = attrs
                        root.annotation.saveAttributesAsDefault()
                    }

                    objectName: "property_" + block.propertyInfo.name
                    width: _layout.width // qmllint disable unqualified
                    spacing: 3
                    visible: block.propertyInfo.visible === true

                    QelLabel {
                        text: block.propertyInfo.title
                        font.bold: true
                        font.pointSize: Runtime.idealFontMetrics.font.pointSize
                    }

                    Loader {
                        id: editorLoader

                        x: 20
                        width: block.width - 20
                        active: block.propertyInfo.visible === true
                        enabled: !Quelda.document.readOnly
                        sourceComponent: _private.editorFor(block.propertyInfo.type) // qmllint disable unqualified
                        onLoaded: {
                            // Every editor is an AttributeEditor; 6.4 casts to an inline type give null.
                            const editor = editorLoader.item as Item
                            editor.objectName = "editor_" + block.propertyInfo.name
                            editor.propertyInfo = block.propertyInfo
                            editor.propertyValue = Qt.binding(() => block.propertyValue)
                            editor.changeRequest.connect(block.changePropertyValue)
                        }
                    }
                }
            }

            Rectangle {
                width: parent.width
                height: 1
                color: Runtime.colors.primary.separatorColor
                opacity: 0.5
            }

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 10

                QelButton {
                    objectName: "bringToFrontButton"
                    text: "Bring To Front"
                    enabled: !Quelda.document.readOnly
                    onClicked: Quelda.document.structure.bringToFront(root.annotation)
                }

                QelButton {
                    objectName: "sendToBackButton"
                    text: "Send To Back"
                    enabled: !Quelda.document.readOnly
                    onClicked: Quelda.document.structure.sendToBack(root.annotation)
                }
            }

            QelButton {
                objectName: "deleteAnnotationButton"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Delete Annotation"
                enabled: !Quelda.document.readOnly
                onClicked: Quelda.document.structure.removeAnnotation(root.annotation)
            }

            Item {
                width: 1
                height: 10
            }
        }
    }

    // The editor of one attribute: it shows propertyValue and asks for a new value.
    component AttributeEditor: Item {
        property var propertyInfo: ({})
        property var propertyValue

        signal changeRequest(var value)
    }

    QtObject {
        id: _private

        readonly property string enterKeyName: Platform.isMacOSDesktop ? "Return" : "Enter"

        function editorFor(type: string): Component {
            switch (type) {
            case "color":
                return _colorEditor
            case "number":
                return _numberEditor
            case "boolean":
                return _booleanEditor
            case "text":
                return _textEditor
            case "url":
                return _urlEditor
            case "fontFamily":
                return _fontFamilyEditor
            case "fontStyle":
                return _fontStyleEditor
            case "hAlign":
                return _hAlignEditor
            case "vAlign":
                return _vAlignEditor
            case "image":
                return _imageEditor
            }
            return _noEditor
        }

        // The words of the choice editors with their captions.
        readonly property var captions: ({ "bold": "Bold", "italic": "Italic", "underline": "Underline", "left": "Left",
                                           "center": "Center", "right": "Right", "top": "Top", "bottom": "Bottom" })
    }

    Component {
        id: _noEditor

        AttributeEditor {
            height: 0
        }
    }

    Component {
        id: _colorEditor

        AttributeEditor {
            id: colorEditor

            height: 40

            Row {
                anchors.fill: parent
                spacing: 10

                Rectangle {
                    id: swatch

                    objectName: "colorSwatch"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 30
                    height: 30
                    color: colorEditor.propertyValue ?? "transparent"
                    border.width: 1
                    border.color: "black"

                    MouseArea {
                        anchors.fill: parent
                        onClicked: colorMenu.show()
                    }

                    MenuLoader {
                        id: colorMenu

                        objectName: "colorMenuLoader"
                        anchors.left: parent.left
                        anchors.bottom: parent.bottom

                        menu: QelMenu {
                            id: menu

                            ColorMenu {
                                title: "Standard Colors"
                                selectedColor: swatch.color // qmllint disable unqualified
                                onMenuItemClicked: color => {
                                    menu.close()
                                    colorEditor.changeRequest(color)
                                }
                            }

                            MenuSeparator { }

                            QelMenuItem {
                                text: "Custom Color"
                                onClicked: {
                                    colorEditor.changeRequest("" + App.Color.pick(swatch.color)) // qmllint disable unqualified
                                    menu.close()
                                }
                            }
                        }
                    }
                }

                QelLabel {
                    anchors.verticalCenter: parent.verticalCenter
                    font.pointSize: Runtime.idealFontMetrics.font.pointSize
                    text: ("" + (colorEditor.propertyValue ?? "")).toUpperCase()
                }
            }
        }
    }

    Component {
        id: _numberEditor

        AttributeEditor {
            id: numberEditor

            height: spin.height

            QelSpinBox {
                id: spin

                objectName: "spinBox"
                editable: true
                from: numberEditor.propertyInfo.min ?? 0
                to: numberEditor.propertyInfo.max ?? 100
                stepSize: numberEditor.propertyInfo.step ?? 1
                value: numberEditor.propertyValue ?? 0
                onValueModified: numberEditor.changeRequest(spin.value)
            }
        }
    }

    Component {
        id: _booleanEditor

        AttributeEditor {
            id: booleanEditor

            height: check.height

            QelCheckBox {
                id: check

                objectName: "checkBox"
                text: booleanEditor.propertyInfo.text ?? ""
                checked: booleanEditor.propertyValue === true
                onToggled: booleanEditor.changeRequest(check.checked)
            }
        }
    }

    Component {
        id: _textEditor

        AttributeEditor {
            id: textEditor

            function commitTextChanges(): void {
                textEditor.changeRequest(area.text)
            }

            height: area.height

            // A turn later: the canvas takes the keyboard as the new annotation's grip comes up.
            Component.onCompleted: {
                if (!root.takesTyping) // qmllint disable unqualified
                    return
                root.typingTaken() // qmllint disable unqualified
                Runtime.execLater(area, 0, () => {
                    area.forceActiveFocus()
                    area.selectAll()
                })
            }

            TextArea {
                id: area

                objectName: "textArea"
                selectionColor: Runtime.colors.selection.background
                selectedTextColor: Runtime.colors.selection.text
                placeholderTextColor: Runtime.colors.placeholderText
                width: parent.width
                height: Math.max(80, area.contentHeight) + area.topPadding + area.bottomPadding
                padding: 7.5
                text: textEditor.propertyValue ?? ""
                wrapMode: TextArea.WordWrap
                verticalAlignment: Text.AlignTop
                selectByMouse: true
                selectByKeyboard: true
                font.pointSize: Runtime.idealFontMetrics.font.pointSize
                placeholderText: typeof textEditor.propertyInfo.placeHolderText === "string" ? textEditor.propertyInfo.placeHolderText : ""
                background: Rectangle {
                    color: Runtime.colors.primary.c50.background
                    border.width: 1
                    border.color: Runtime.colors.primary.borderColor
                }

                SyntaxHighlighter.textDocument: area.textDocument
                SyntaxHighlighter.delegates: [languageFont]

                LanguageTransliterator.popup: LanguageTransliteratorPopup {
                    editorFont: area.font
                }
                LanguageTransliterator.option: Runtime.language.activeTransliterationOption
                LanguageTransliterator.enabled: true

                LanguageFontSyntaxHighlighterDelegate {
                    id: languageFont

                    enabled: Runtime.screenplayEditorSettings.useLanguageFonts
                    defaultFont: area.font
                }

                // Only the user's typing is applied: it happens while the area has the focus. A
                // turn later, while the editor still stands: another annotation makes new ones.
                onTextChanged: {
                    if (area.activeFocus)
                        Runtime.execLater(textEditor, 0, textEditor.commitTextChanges)
                }
                onCursorRectangleChanged: {
                    if (!area.activeFocus)
                        return
                    const top = area.mapToItem(_layout, area.cursorRectangle.x, area.cursorRectangle.y).y
                    if (top < _flickable.contentY)
                        _flickable.contentY = Math.max(top - 10, 0)
                    else if (top + area.cursorRectangle.height > _flickable.contentY + _flickable.height)
                        _flickable.contentY = top + area.cursorRectangle.height + 10 - _flickable.height
                }
            }
        }
    }

    Component {
        id: _urlEditor

        AttributeEditor {
            id: urlEditor

            height: urlColumn.height

            Column {
                id: urlColumn

                width: parent.width

                QelTextField {
                    id: urlField

                    objectName: "urlField"
                    width: parent.width
                    text: urlEditor.propertyValue ?? ""
                    tabItemUponReturn: false
                    placeholderText: "Enter URL and press " + _private.enterKeyName + " key to set." // qmllint disable unqualified
                    PlaceholderVisibility.visible: !urlField.activeFocus && urlField.text === ""
                    onReturnPressed: urlEditor.changeRequest(urlField.text)
                }

                QelLabel {
                    objectName: "urlHint"
                    font.pointSize: Runtime.idealFontMetrics.font.pointSize - 1
                    text: "Press " + _private.enterKeyName + " key to set." // qmllint disable unqualified
                    visible: urlField.text !== (urlEditor.propertyValue ?? "")
                }
            }
        }
    }

    Component {
        id: _fontFamilyEditor

        AttributeEditor {
            id: familyEditor

            height: familyButton.height

            QelButton {
                id: familyButton

                objectName: "fontFamilyButton"
                width: parent.width
                // The name in the interface's own font: a family this machine lacks, or a
                // font of symbols, would draw it unreadably.
                text: familyEditor.propertyValue ?? ""
                font.pointSize: Runtime.idealFontMetrics.font.pointSize
                onClicked: FontSelectionDialog.launchWithTitle("Choose a font for this annotation", family => {
                    if (family !== "")
                        familyEditor.changeRequest(family)
                }, familyEditor.propertyValue ?? "")
            }
        }
    }

    Component {
        id: _fontStyleEditor

        AttributeEditor {
            id: styleEditor

            readonly property var styles: Array.isArray(styleEditor.propertyValue) ? styleEditor.propertyValue : []

            height: styleRow.height

            Row {
                id: styleRow

                spacing: 5

                Repeater {
                    model: ["bold", "italic", "underline"]

                    delegate: QelCheckBox {
                        id: styleBox

                        required property string modelData

                        objectName: "style_" + styleBox.modelData
                        text: _private.captions[styleBox.modelData] // qmllint disable unqualified
                        font.bold: styleBox.modelData === "bold"
                        font.italic: styleBox.modelData === "italic"
                        font.underline: styleBox.modelData === "underline"
                        checked: styleEditor.styles.indexOf(styleBox.modelData) >= 0 // qmllint disable unqualified
                        onToggled: {
                            const styles = styleEditor.styles.slice()
                            const at = styles.indexOf(styleBox.modelData)
                            if (styleBox.checked && at < 0)
                                styles.push(styleBox.modelData)
                            else if (!styleBox.checked && at >= 0)
                                styles.splice(at, 1)
                            styleEditor.changeRequest(styles)
                        }
                    }
                }
            }
        }
    }

    component AlignmentEditor: AttributeEditor {
        id: alignEditor

        property var words: []
        property var captions: ({})

        height: alignRow.height

        Row {
            id: alignRow

            spacing: 5

            Repeater {
                model: alignEditor.words

                delegate: QelRadioButton {
                    id: alignButton

                    required property string modelData

                    objectName: "align_" + alignButton.modelData
                    text: alignEditor.captions[alignButton.modelData] ?? "" // qmllint disable unqualified
                    checked: alignEditor.propertyValue === alignButton.modelData // qmllint disable unqualified
                    onClicked: alignEditor.changeRequest(alignButton.modelData) // qmllint disable unqualified
                }
            }
        }
    }

    Component {
        id: _hAlignEditor

        AlignmentEditor {
            words: ["left", "center", "right"]
            captions: _private.captions // qmllint disable unqualified
        }
    }

    Component {
        id: _vAlignEditor

        AlignmentEditor {
            words: ["top", "center", "bottom"]
            captions: _private.captions // qmllint disable unqualified
        }
    }

    Component {
        id: _imageEditor

        AttributeEditor {
            id: imageEditor

            readonly property string imageName: imageEditor.propertyValue ?? ""

            // The new picture is stored first and applied only when stored; the old file
            // stays until the save drops files no annotation names, so undo brings it back.
            function setImage(fileUrl: url): void {
                const name = root.storeImage(Url.toPath(fileUrl)) // qmllint disable unqualified
                if (name !== "")
                    imageEditor.changeRequest(name)
            }

            height: width * 9 / 16

            Rectangle {
                anchors.fill: parent
                color: Runtime.colors.primary.c100.background
                border.width: 1
                border.color: Runtime.colors.primary.borderColor

                Image {
                    id: preview

                    anchors.fill: parent
                    anchors.margins: 1
                    fillMode: Image.PreserveAspectFit
                    asynchronous: true
                    source: imageEditor.imageName === "" ? "" : root.annotation.imageUrl(imageEditor.imageName) // qmllint disable unqualified
                    opacity: hover.containsMouse ? 0.25 : 1
                }

                BusyIcon {
                    anchors.centerIn: parent
                    running: preview.status === Image.Loading
                }

                MouseArea {
                    id: hover

                    anchors.fill: parent
                    hoverEnabled: true
                    acceptedButtons: Qt.NoButton
                }

                Row {
                    anchors.centerIn: parent
                    spacing: 20

                    QelLabel {
                        objectName: "setImageLink"
                        text: imageEditor.imageName === "" ? "Set" : "Change"
                        color: Runtime.colors.defaultLinkColor
                        font.underline: true
                        font.pointSize: Runtime.idealFontMetrics.font.pointSize

                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: fileDialog.open()
                        }
                    }

                    QelLabel {
                        objectName: "removeImageLink"
                        text: "Remove"
                        visible: imageEditor.imageName !== ""
                        color: Runtime.colors.defaultLinkColor
                        font.underline: true
                        font.pointSize: Runtime.idealFontMetrics.font.pointSize

                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: imageEditor.changeRequest("")
                        }
                    }
                }
            }

            QelFileDialog {
                id: fileDialog

                objectName: "imageFileDialog"
                fileMode: QelFileDialog.OpenFile
                nameFilters: ["Photos (*.jpg *.png *.bmp *.jpeg)"]
                onAccepted: imageEditor.setImage(fileDialog.selectedFile)
            }
        }
    }
}
