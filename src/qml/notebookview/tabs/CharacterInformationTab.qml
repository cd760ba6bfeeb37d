import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// A character's sheet: photos with a key photo, role, tags, priority, aliases and profile
// beside the summary, with the attachments along the bottom. Every edit goes to the
// character at once; in a read-only document, whose save skips it, nothing can be changed.
Item {
    id: root

    // A quick-info field: label above, transliterating, read-only with the document.
    component InfoField: QelTextField {
        labelAlwaysVisible: true
        enableTransliteration: true
        readOnly: Quelda.document.readOnly
    }

    required property Character character
    required property real maxTextAreaSize
    required property real minTextAreaSize
    readonly property Attachments attachments: root.character ? root.character.attachments : null

    // The word shown for a priority.
    function priorityWord(priority: int): string {
        if (priority <= -7)
            return "Very Low"
        if (priority <= -3)
            return "Low"
        if (priority <= 2)
            return "Normal"
        if (priority <= 6)
            return "High"
        return "Very High"
    }

    QtObject {
        id: _private

        readonly property bool editable: root.character !== null && !Quelda.document.readOnly
        readonly property int photoCount: root.character ? root.character.photos.length : 0
        property bool confirmingPhotoRemoval: false

        function showKeyPhoto(): void {
            if (root.character)
                _photos.currentIndex = root.character.hasKeyPhoto ? root.character.keyPhotoIndex : 0
        }

        function addPhotos(paths: var): void {
            if (!_private.editable)
                return
            for (const path of paths)
                root.character.addPhoto(path)
            _photos.currentIndex = Math.max(0, _private.photoCount - 1)
        }

        function removeCurrentPhoto(): void {
            _private.confirmingPhotoRemoval = false
            if (!_private.editable)
                return
            const index = _photos.currentIndex
            root.character.removePhoto(index)
            Qt.callLater(() => _photos.currentIndex = Math.min(index, _photos.count - 1)) // qmllint disable type
        }

        function scrollIntoView(item: Item): void {
            if (!item)
                return
            const y = item.mapToItem(_contentRow, 0, 0).y
            if (y < _flick.contentY)
                _flick.contentY = y
            else if (y + item.height > _flick.contentY + _flick.height)
                _flick.contentY = y + item.height - _flick.height
        }
    }

    Connections {
        target: root

        function onCharacterChanged(): void {
            Runtime.execLater(root, 100, _private.showKeyPhoto)
        }
    }

    Component.onCompleted: Runtime.execLater(root, 100, _private.showKeyPhoto)

    TabSequenceManager {
        id: _tabSequence

        wrapAround: true
    }

    AttachmentsView {
        id: _attachmentsView

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        attachments: root.attachments

        AttachmentsDropArea {
            anchors.fill: parent
            noticeWidthFactor: 0.8
            allowMultiple: true
            target: root.attachments
        }
    }

    // The 6.4 linter cannot tell the context of the delegates' and editors' bindings.
    // qmllint disable unqualified
    ColumnLayout {
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: _attachmentsView.top
        anchors.margins: 11

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: Runtime.colors.primary.c10.background
            border.color: Runtime.colors.primary.borderColor
            border.width: _flick.contentHeight > _flick.height ? 1 : 0

            Flickable {
                id: _flick

                objectName: "informationFlick"
                anchors.fill: parent
                anchors.margins: 1
                anchors.leftMargin: _flick.contentHeight > _flick.height ? 11 : 1
                clip: true
                flickableDirection: Flickable.VerticalFlick
                contentWidth: _contentRow.width
                contentHeight: _contentRow.height
                ScrollBar.vertical: QelScrollBar {
                    flickable: _flick
                }

                RowLayout {
                    id: _contentRow

                    width: _flick.width

                    Item {
                        id: _quickInfo

                        Layout.preferredWidth: Runtime.showNotebookInStructure
                                               ? 300 : Math.max(300, (Quelda.window ? Quelda.window.width : 0) * 0.15)
                        Layout.preferredHeight: Math.max(_quickInfoColumn.implicitHeight, _flick.height)
                        Layout.alignment: Qt.AlignTop

                        ColumnLayout {
                            id: _quickInfoColumn

                            width: _quickInfo.width

                            Rectangle {
                                Layout.fillWidth: true
                                Layout.preferredHeight: width
                                color: Qt.rgba(0, 0, 0, _photos.currentIndex === _photos.count - 1 ? 0.25 : 0.75)
                                border.width: 1
                                border.color: Runtime.colors.primary.borderColor

                                SwipeView {
                                    id: _photos

                                    objectName: "photoView"
                                    anchors.fill: parent
                                    anchors.margins: 2
                                    clip: true
                                    currentIndex: 0

                                    // One page per photo, then the page that adds one.
                                    Repeater {
                                        model: (root.character ? Array.from(root.character.photos) : []).concat([""])

                                        delegate: Item {
                                            id: _photoPage

                                            required property string modelData

                                            Image {
                                                anchors.fill: parent
                                                visible: _photoPage.modelData !== ""
                                                fillMode: Image.PreserveAspectFit
                                                source: _photoPage.modelData !== "" ? "file:///" + _photoPage.modelData : ""
                                            }

                                            QelButton {
                                                objectName: _photoPage.modelData === "" ? "addPhotoButton" : ""
                                                anchors.centerIn: parent
                                                visible: _photoPage.modelData === ""
                                                text: "Add Photo"
                                                enabled: _private.editable && _photos.count <= 6
                                                onClicked: _photoDialog.open()
                                            }
                                        }
                                    }
                                }

                                Rectangle {
                                    objectName: "photoRemovalQuestion"
                                    anchors.fill: parent
                                    visible: _private.confirmingPhotoRemoval
                                    color: Qt.rgba(Runtime.colors.primary.editor.background.r, Runtime.colors.primary.editor.background.g,
                                                   Runtime.colors.primary.editor.background.b, 0.85)

                                    // Clicks stop here, short of the photo.
                                    MouseArea {
                                        anchors.fill: parent
                                        acceptedButtons: Qt.AllButtons
                                        onWheel: (wheel) => wheel.accepted = true
                                    }

                                    Column {
                                        anchors.centerIn: parent
                                        width: parent.width - 40
                                        spacing: 40

                                        QelLabel {
                                            width: parent.width
                                            text: "Are you sure you want to remove this photo?"
                                            font.bold: true
                                            horizontalAlignment: Text.AlignHCenter
                                            wrapMode: Text.WordWrap
                                        }

                                        Row {
                                            anchors.horizontalCenter: parent.horizontalCenter
                                            spacing: 20

                                            QelButton {
                                                objectName: "yesButton"
                                                text: "Yes"
                                                onClicked: _private.removeCurrentPhoto()
                                            }

                                            QelButton {
                                                objectName: "noButton"
                                                text: "No"
                                                onClicked: _private.confirmingPhotoRemoval = false
                                            }
                                        }
                                    }
                                }
                            }

                            PageIndicator {
                                id: _pageIndicator

                                objectName: "photoPageIndicator"
                                Layout.alignment: Qt.AlignHCenter
                                count: _photos.count
                                currentIndex: _photos.currentIndex
                                interactive: true
                                visible: _photos.count >= 4
                                // A click on a dot turns the photos; the dots keep following them.
                                onCurrentIndexChanged: {
                                    if (_photos.currentIndex !== _pageIndicator.currentIndex) {
                                        _photos.currentIndex = _pageIndicator.currentIndex
                                        _pageIndicator.currentIndex = Qt.binding(() => _photos.currentIndex)
                                    }
                                }
                            }

                            RowLayout {
                                Layout.fillWidth: true
                                Layout.bottomMargin: 20

                                FlatToolButton {
                                    objectName: "pinButton"
                                    iconSource: Runtime.themedIcon("qrc:/icons/action/pin.png")
                                    toolTipText: "Use this photo as the key photo"
                                    enabled: _private.editable && _private.photoCount > 0
                                    down: root.character !== null && _photos.currentIndex === root.character.keyPhotoIndex
                                    onClicked: root.character.keyPhotoIndex = _photos.currentIndex === root.character.keyPhotoIndex
                                                                              ? 0 : _photos.currentIndex
                                }

                                Item {
                                    Layout.fillWidth: true
                                }

                                FlatToolButton {
                                    iconSource: Runtime.themedIcon("qrc:/icons/navigation/arrow_left.png")
                                    enabled: _photos.currentIndex > 0
                                    onClicked: _photos.currentIndex = Math.max(0, _photos.currentIndex - 1)
                                }

                                FlatToolButton {
                                    iconSource: Runtime.themedIcon("qrc:/icons/navigation/arrow_right.png")
                                    enabled: _photos.currentIndex < _photos.count - 1
                                    onClicked: _photos.currentIndex = Math.min(_photos.count - 1, _photos.currentIndex + 1)
                                }

                                Item {
                                    Layout.fillWidth: true
                                }

                                FlatToolButton {
                                    objectName: "deletePhotoButton"
                                    iconSource: Runtime.themedIcon("qrc:/icons/action/delete.png")
                                    toolTipText: "Remove this photo"
                                    // The stored copy goes with no undo: the writer is asked first.
                                    enabled: _private.editable && _photos.currentIndex < _photos.count - 1
                                    onClicked: _private.confirmingPhotoRemoval = true
                                }
                            }

                            InfoField {
                                id: _designationField

                                objectName: "designationField"
                                Layout.fillWidth: true
                                Layout.bottomMargin: 20
                                label: "Role / Designation:"
                                placeholderText: "Hero/Heroine/Villain/Other <max 50 letters>"
                                maximumLength: 50
                                text: root.character ? root.character.designation : ""
                                TabSequenceItem.manager: _tabSequence
                                TabSequenceItem.sequence: 0
                                onTextEdited: root.character.designation = _designationField.text
                                onActiveFocusChanged: if (activeFocus) _private.scrollIntoView(_designationField)
                            }

                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 10

                                InfoField {
                                    id: _tagsField

                                    function addTag(tag: string): void {
                                        root.character.addTag(tag)
                                    }

                                    function removeTag(tag: string): void {
                                        root.character.removeTag(tag)
                                    }

                                    objectName: "tagsField"
                                    Layout.fillWidth: true
                                    label: "Tags:"
                                    placeholderText: Qt.platform.os === "osx" ? "<type & hit Return, max 25 chars>"
                                                                              : "<type and hit Enter, max 25 chars>"
                                    maximumLength: 25
                                    tabItemUponReturn: false
                                    TabSequenceItem.manager: _tabSequence
                                    TabSequenceItem.sequence: 1
                                    onTextEdited: _tagsField.PendingEdit.edited()
                                    onEditingComplete: {
                                        _tagsField.PendingEdit.pending = false
                                        if (_private.editable && !_typedTag.finish(_tagsField.text, _tagsField.removeTag))
                                            root.character.addTag(_tagsField.text)
                                        _tagsField.clear()
                                    }
                                    onActiveFocusChanged: if (activeFocus) _private.scrollIntoView(_tagsField)
                                    // The tag is added, the field keeps it until the edit ends.
                                    PendingEdit.onWriteBackRequested: {
                                        _tagsField.PendingEdit.pending = false
                                        if (_private.editable)
                                            _typedTag.writeBack(_tagsField.text, _tagsField.addTag, _tagsField.removeTag)
                                    }

                                    AddedTexts {
                                        id: _typedTag

                                        texts: root.character ? root.character.tags : []
                                    }
                                }

                                Flow {
                                    objectName: "tagChips"
                                    Layout.fillWidth: true
                                    Layout.bottomMargin: 10
                                    spacing: 0
                                    visible: root.character !== null && root.character.hasTags

                                    Repeater {
                                        model: root.character ? root.character.tags : []

                                        delegate: TagText {
                                            id: _chip

                                            required property string modelData
                                            readonly property bool dark: Runtime.colors.scheme === ColorScheme.Dark

                                            text: _chip.modelData
                                            topPadding: 4
                                            bottomPadding: 4
                                            leftPadding: 12
                                            rightPadding: 8
                                            color: _chip.dark ? Qt.rgba(1, 1, 1, _chip.containsMouse ? 0.5 : 0.25)
                                                              : Qt.rgba(0, 0, 0, _chip.containsMouse ? 0.25 : 0.1)
                                            textColor: _chip.dark ? "white" : "black"
                                            border.color: _chip.textColor
                                            border.width: _chip.containsMouse ? 2 : 1
                                            closable: !Quelda.document.readOnly
                                            onCloseRequest: {
                                                if (_private.editable)
                                                    root.character.removeTag(_chip.text)
                                            }
                                        }
                                    }
                                }
                            }

                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 10

                                QelLabel {
                                    id: _priorityLabel

                                    objectName: "priorityLabel"
                                    Layout.preferredWidth: parent.width * 0.4
                                    elide: Text.ElideMiddle
                                    text: {
                                        const priority = root.character ? root.character.priority : 0
                                        return "Priority:\n" + root.priorityWord(priority) + " (" + priority + ")"
                                    }
                                }

                                Slider {
                                    id: _prioritySlider

                                    objectName: "prioritySlider"
                                    Layout.fillWidth: true
                                    padding: 0
                                    from: -10
                                    to: 10
                                    stepSize: 1
                                    snapMode: Slider.SnapAlways
                                    enabled: _private.editable
                                    value: root.character ? root.character.priority : 0
                                    TabSequenceItem.manager: _tabSequence
                                    TabSequenceItem.sequence: 2
                                    // Only whole numbers are stored.
                                    onValueChanged: {
                                        const priority = Math.round(_prioritySlider.value)
                                        if (_private.editable && priority !== root.character.priority)
                                            root.character.priority = priority
                                    }
                                    onActiveFocusChanged: if (activeFocus) _private.scrollIntoView(_prioritySlider)
                                }
                            }

                            InfoField {
                                id: _aliasesField

                                objectName: "aliasesField"
                                Layout.fillWidth: true
                                Layout.topMargin: 20
                                label: "Aliases:"
                                placeholderText: "<max 50 letters>"
                                maximumLength: 50
                                text: _aliasesText.shown
                                TabSequenceItem.manager: _tabSequence
                                TabSequenceItem.sequence: 3
                                onActiveFocusChanged: if (activeFocus) _private.scrollIntoView(_aliasesField)

                                WriteBackText {
                                    id: _aliasesText

                                    field: _aliasesField
                                    stored: root.character ? root.character.aliases.join(", ") : "" // qmllint disable type
                                    write: () => {
                                        if (_private.editable)
                                            root.character.aliases = _aliasesField.text.split(",")
                                    }
                                }
                            }

                            GridLayout {
                                Layout.fillWidth: true
                                Layout.topMargin: 20
                                Layout.bottomMargin: 20
                                columns: 2
                                rowSpacing: 20

                                Repeater {
                                    model: [
                                        { property: "type", label: "Type:", placeholder: "Human/Animal/Robot <max 25 letters>", length: 25 },
                                        { property: "gender", label: "Gender:", placeholder: "<max 20 letters>", length: 20 },
                                        { property: "age", label: "Age:", placeholder: "<max 20 letters>", length: 20 },
                                        { property: "bodyType", label: "Body Type:", placeholder: "<max 20 letters>", length: 20 },
                                        { property: "height", label: "Height:", placeholder: "<max 20 letters>", length: 20 },
                                        { property: "weight", label: "Weight:", placeholder: "<max 20 letters>", length: 20 }
                                    ]

                                    delegate: InfoField {
                                        id: _profileField

                                        required property int index
                                        required property var modelData

                                        objectName: _profileField.modelData.property + "Field"
                                        Layout.fillWidth: true
                                        label: _profileField.modelData.label
                                        placeholderText: _profileField.modelData.placeholder
                                        maximumLength: _profileField.modelData.length
                                        text: root.character ? root.character[_profileField.modelData.property] : ""
                                        TabSequenceItem.manager: _tabSequence
                                        TabSequenceItem.sequence: 4 + _profileField.index
                                        onTextEdited: {
                                            if (_private.editable)
                                                root.character[_profileField.modelData.property] = _profileField.text
                                        }
                                        onActiveFocusChanged: if (activeFocus) _private.scrollIntoView(_profileField)
                                    }
                                }
                            }
                        }

                        AttachmentsDropArea {
                            id: _photoDropArea

                            readonly property int moreFiles: _photoDropArea.dropUrls.length - 1

                            anchors.fill: parent
                            allowMultiple: true
                            allowedType: Attachments.PhotosOnly
                            allowedExtensions: ["jpg", "bmp", "png", "jpeg", "svg"]
                            attachmentNoticeSuffix: "Drop here to capture as character pic(s)."
                            onDropped: {
                                const paths = []
                                for (const url of _photoDropArea.dropUrls)
                                    paths.push(Url.toPath(url))
                                _private.addPhotos(paths)
                                _photoDropArea.denyDrop()
                            }
                        }

                        QelFileDialog {
                            id: _photoDialog

                            objectName: "photoDialog"
                            fileMode: QelFileDialog.OpenFile
                            nameFilters: ["Photos (*.jpg *.png *.bmp *.jpeg)"]
                            currentFolder: Runtime.workspaceSettings.lastOpenPhotosFolderUrl
                            onCurrentFolderChanged: Runtime.workspaceSettings.lastOpenPhotosFolderUrl = _photoDialog.currentFolder
                            onAccepted: {
                                if ("" + _photoDialog.selectedFile !== "")
                                    _private.addPhotos([Url.toPath(_photoDialog.selectedFile)])
                            }
                        }
                    }

                    Item {
                        id: _summaryColumn

                        Layout.fillWidth: true
                        Layout.fillHeight: true

                        LodLoader {
                            id: _summaryLoader

                            anchors.horizontalCenter: parent.horizontalCenter
                            width: _summaryColumn.width >= root.maxTextAreaSize + 20 ? root.maxTextAreaSize : _summaryColumn.width - 20
                            height: _summaryColumn.height
                            sanctioned: root.character !== null
                            lod: Runtime.notebookSettings.richTextNotesEnabled ? LodLoader.LOD.High : LodLoader.LOD.Low
                            resetHeightBeforeLodChange: false

                            highDetailComponent: RichTextEdit {
                                id: _richSummary

                                objectName: "richSummary"
                                placeholderText: "Character Summary"
                                readOnly: Quelda.document.readOnly
                                text: root.character ? root.character.summary : null
                                tabSequenceManager: _tabSequence
                                tabSequenceIndex: 10
                                onTextEdited: {
                                    if (_private.editable)
                                        root.character.summary = _richSummary.text
                                }
                            }

                            lowDetailComponent: FlickableTextArea {
                                id: _plainSummary

                                objectName: "plainSummary"
                                placeholderText: "Character Summary"
                                readOnly: Quelda.document.readOnly
                                text: _summaryDelta.plainText
                                tabSequenceManager: _tabSequence
                                tabSequenceIndex: 10
                                background: Rectangle {
                                    color: Runtime.colors.primary.windowColor
                                    opacity: 0.15
                                }
                                onTextEdited: {
                                    if (_private.editable)
                                        root.character.summary = _plainSummary.text
                                }
                            }
                        }

                        AttachmentsDropArea {
                            anchors.fill: parent
                            allowMultiple: true
                            target: root.attachments
                        }
                    }
                }
            }
        }
    }

    // qmllint enable unqualified

    DeltaDocument {
        id: _summaryDelta

        content: root.character ? root.character.summary : "" // qmllint disable type
    }
}
