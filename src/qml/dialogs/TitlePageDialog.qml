pragma Singleton

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// The title page of the screenplay: cover photo and its size, ten fields and two
// preferences. Every change lands at once; six fields can be kept as defaults for new
// screenplays.
DialogLauncher {
    id: root

    function launch(): var {
        return root.doLaunch()
    }

    name: "TitlePageDialog"
    singleInstanceOnly: true

    // The dialog is made by its launcher; the 6.4 linter cannot tell the context of its content.
    // qmllint disable unqualified
    dialogComponent: QelDialog {
        id: dialog

        title: "Title Page"
        width: Math.min((Quelda.window ? Quelda.window.width : 1130) - 80, 1050)
        height: Math.min((Quelda.window ? Quelda.window.height : 830) - 80, 750)
        handleLanguageShortcuts: true

        content: Item {
            id: _content

            readonly property Screenplay screenplay: Quelda.document.screenplay
            readonly property bool writable: !Quelda.document.readOnly

            // A dropped file replaces the photo only once it loads as an image: the
            // screenplay keeps the photo it has when the file cannot be read.
            function dropPhoto(path: string): void {
                if (path !== "")
                    Runtime.execLater(_content, 0, () => _content.screenplay.setCoverPagePhoto(path))
            }

            function useAsDefaults(): void {
                const settings = Runtime.titlePageSettings
                settings.author = _content.screenplay.author
                settings.contact = _content.screenplay.contact
                settings.address = _content.screenplay.address
                settings.email = _content.screenplay.email
                settings.phone = _content.screenplay.phoneNumber
                settings.website = _content.screenplay.website
                _savedNotice.opacity = 1
            }

            // The space above, between and below the rows: less where the window leaves the
            // dialog too low for the rows 30 pixels apart, so that they show whole unscrolled.
            readonly property real gap: {
                const room = dialog.contentItem.height - _photoBox.height - _fields.height - _options.height
                const evenly = room / 4
                const spread = evenly >= _savedNotice.height + 10 ? evenly : (room - _savedNotice.height - 10) / 3
                return Math.max(10, Math.min(30, Math.floor(spread)))
            }

            implicitHeight: _column.height + _content.gap + Math.max(_content.gap, _savedNotice.height + 10)

            TabSequenceManager {
                id: _tabSequence

                wrapAround: true
            }

            Column {
                id: _column

                anchors.horizontalCenter: parent.horizontalCenter
                y: _content.gap
                width: parent.width - 160
                spacing: _content.gap

                Rectangle {
                    id: _photoBox

                    objectName: "coverPhotoBox"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 400
                    height: 255
                    color: Runtime.colors.primary.c10.background
                    border.width: _content.screenplay.coverPagePhoto === "" ? 1 : 0
                    border.color: "black"

                    Loader {
                        anchors.fill: parent
                        anchors.margins: 1
                        active: _content.screenplay.coverPagePhoto !== ""
                        sourceComponent: Item {
                            id: _preview

                            property bool started: false

                            Component.onCompleted: Runtime.execLater(_preview, 400, () => _preview.started = true)

                            Image {
                                anchors.fill: parent
                                source: _photo.source
                                fillMode: Image.PreserveAspectCrop
                                asynchronous: true
                                cache: false
                                opacity: _photo.opacity / 10
                                visible: _photo.status === Image.Ready
                                         && (_photo.paintedWidth < _preview.width || _photo.paintedHeight < _preview.height)
                            }

                            Image {
                                id: _photo

                                objectName: "coverPhotoPreview"
                                anchors.fill: parent
                                source: _preview.started ? "file:///" + _content.screenplay.coverPagePhoto : ""
                                fillMode: Image.PreserveAspectFit
                                asynchronous: true
                                cache: false
                                smooth: true
                                mipmap: true
                                opacity: _photoMouse.containsMouse ? 0.25 : 1
                            }

                            BusyIcon {
                                anchors.centerIn: parent
                                running: !_preview.started || _photo.status === Image.Loading
                            }
                        }
                    }

                    QelLabel {
                        objectName: "coverPhotoCaption"
                        anchors.fill: parent
                        anchors.margins: 10
                        wrapMode: Text.WordWrap
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font.pointSize: Runtime.minimumFontMetrics.font.pointSize
                        opacity: _photoMouse.containsMouse ? 1 : (_content.screenplay.coverPagePhoto === "" ? 0.75 : 0)
                        text: _content.screenplay.coverPagePhoto === "" ? "Click here to set the cover page photo"
                                                                        : "Click here to change the cover page photo"
                    }

                    MouseArea {
                        id: _photoMouse

                        anchors.fill: parent
                        hoverEnabled: true
                        enabled: _content.writable
                        // Hidden while the picker is open: shown again, it asks where the
                        // pointer is, which no hover event would tell it before the pointer moves.
                        visible: !_fileDialog.visible
                        cursorShape: Qt.PointingHandCursor
                        onClicked: _fileDialog.open()
                    }

                    AttachmentsDropArea {
                        id: _dropArea

                        objectName: "coverPhotoDropArea"
                        anchors.fill: parent
                        visible: _content.writable
                        allowedType: Attachments.PhotosOnly
                        noticeWidthFactor: 0.8
                        attachmentNoticeSuffix: "Drop to set as cover page photo."
                        onDropped: _content.dropPhoto(_dropArea.attachment ? _dropArea.attachment.filePath : "")
                    }

                    Column {
                        objectName: "coverPhotoSizes"
                        anchors.left: parent.right
                        anchors.leftMargin: 20
                        anchors.top: parent.top
                        visible: _content.screenplay.coverPagePhoto !== ""
                        enabled: visible && _content.writable

                        QelLabel {
                            topPadding: 5
                            bottomPadding: 5
                            font.bold: true
                            font.pointSize: Runtime.idealFontMetrics.font.pointSize
                            color: Runtime.colors.primary.c300.text
                            opacity: enabled ? 1 : 0.5
                            text: "Cover Photo Size"
                        }

                        Repeater {
                            model: [
                                { text: "Small", size: Screenplay.SmallCoverPhoto },
                                { text: "Medium", size: Screenplay.MediumCoverPhoto },
                                { text: "Large", size: Screenplay.LargeCoverPhoto }
                            ]

                            delegate: QelRadioButton {
                                required property var modelData

                                objectName: "coverPhotoSize" + modelData.text
                                text: modelData.text
                                checked: _content.screenplay.coverPagePhotoSize === modelData.size
                                onToggled: {
                                    if (checked)
                                        _content.screenplay.coverPagePhotoSize = modelData.size
                                }
                            }
                        }

                        QelButton {
                            text: "Remove"
                            onClicked: _content.screenplay.clearCoverPagePhoto()
                        }
                    }
                }

                GridLayout {
                    id: _fields

                    width: parent.width
                    flow: GridLayout.TopToBottom
                    rows: 5
                    rowSpacing: 5
                    columnSpacing: 40
                    enabled: _content.writable

                    Repeater {
                        model: [
                            { label: "Title", key: "title", limit: 100 },
                            { label: "Subtitle", key: "subtitle", limit: 100 },
                            { label: "Based on", key: "basedOn", limit: 100 },
                            { label: "Version", key: "version", limit: 20 },
                            { label: "Written by", key: "authorValue", limit: 100 },
                            { label: "Contact", key: "contact", limit: 100 },
                            { label: "Address", key: "address", limit: 100 },
                            { label: "Email", key: "email", limit: 100 },
                            { label: "Phone", key: "phoneNumber", limit: 100 },
                            { label: "Website", key: "website", limit: 100 }
                        ]

                        delegate: Row {
                            id: _cell

                            required property var modelData
                            required property int index

                            Layout.preferredWidth: (_fields.width - 40) / 2
                            spacing: 10

                            PropertyAlias {
                                id: _value

                                sourceObject: _content.screenplay
                                sourceProperty: _cell.modelData.key
                            }

                            TextLimiter {
                                id: _limiter

                                countMode: TextLimiter.CountInText
                                maxLetterCount: _cell.modelData.limit
                                maxWordCount: _cell.modelData.limit
                                text: _field.text
                            }

                            QelLabel {
                                width: 60
                                anchors.verticalCenter: parent.verticalCenter
                                horizontalAlignment: Text.AlignRight
                                font.pointSize: Runtime.minimumFontMetrics.font.pointSize
                                color: Runtime.colors.primary.c800.background
                                text: _cell.modelData.label
                            }

                            QelTextField {
                                id: _field

                                objectName: _cell.modelData.key
                                width: _cell.width - 70
                                font.pointSize: Runtime.idealFontMetrics.font.pointSize + 1
                                selectByMouse: true
                                enableTransliteration: true
                                text: _value.value === undefined ? "" : _value.value
                                // The caption counts letters against the limit; the text is never cut.
                                label: _field.activeFocus && _field.text !== "" ? _limiter.letterCount + "/" + _cell.modelData.limit : ""
                                labelColor: _limiter.limitReached ? "red" : "gray"
                                labelTextAlign: Text.AlignRight
                                TabSequenceItem.manager: _tabSequence
                                TabSequenceItem.sequence: _cell.index
                                onTextEdited: _value.value = _field.text
                            }
                        }
                    }
                }

                Item {
                    id: _options

                    width: parent.width
                    height: _defaultsButton.height

                    QelCheckBox {
                        objectName: "includeTitlePageInPreview"
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Include Title Page In Preview"
                        checked: Runtime.screenplayEditorSettings.includeTitlePageInPreview
                        onToggled: Runtime.screenplayEditorSettings.includeTitlePageInPreview = checked
                    }

                    QelButton {
                        id: _defaultsButton

                        objectName: "useAsDefaultsButton"
                        anchors.centerIn: parent
                        text: "Use As Defaults"
                        toolTipText: "Click this button to use Address, Author, Contact, Email, Phone and Website field values from this dialogue as default from now on."
                        toolTipVisible: hovered && _savedNotice.opacity === 0
                        onClicked: _content.useAsDefaults()
                    }

                    QelCheckBox {
                        objectName: "includeTimestamp"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Include Timestamp"
                        checked: Runtime.titlePageSettings.includeTimestamp
                        onToggled: Runtime.titlePageSettings.includeTimestamp = checked
                    }
                }
            }

            QelLabel {
                id: _savedNotice

                objectName: "savedNotice"
                anchors.top: _column.bottom
                anchors.topMargin: 10
                anchors.horizontalCenter: parent.horizontalCenter
                opacity: 0
                text: "Address, Author, Contact, Email, Phone and Website field values saved as default."
                onOpacityChanged: {
                    if (_savedNotice.opacity > 0)
                        Runtime.execLater(_savedNotice, 2500, () => _savedNotice.opacity = 0)
                }
            }

            QelFileDialog {
                id: _fileDialog

                objectName: "coverPhotoFileDialog"
                fileMode: QelFileDialog.OpenFile
                nameFilters: ["Photos (*.jpg *.png *.bmp *.jpeg)"]
                currentFolder: Runtime.workspaceSettings.lastOpenPhotosFolderUrl
                onCurrentFolderChanged: Runtime.workspaceSettings.lastOpenPhotosFolderUrl = "" + _fileDialog.currentFolder
                onAccepted: {
                    const path = Url.toPath(_fileDialog.selectedFile)
                    if (path !== "")
                        _content.screenplay.setCoverPagePhoto(path)
                }
            }
        }
    }
    // qmllint enable unqualified
}
