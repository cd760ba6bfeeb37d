import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// Which screenplay tracks show (for the application), and which keywords get a keywords
// track (for the open document, kept lower-cased in its user data).
Item {
    id: root

    readonly property ScreenplayTracksSettings_RT settings: Runtime.screenplayTracksSettings
    readonly property Structure structure: Quelda.document.structure
    property var keywords: []

    function addKeyword(keyword: var): void {
        if (keyword === undefined || keyword === null || keyword === "")
            return
        const word = ("" + keyword).toLowerCase()
        if (root.keywords.indexOf(word) >= 0)
            return
        root.keywords = root.keywords.concat([word])
        root.saveKeywords()
    }

    function removeKeyword(keyword: var): void {
        if (keyword === undefined || keyword === null || keyword === "")
            return
        const word = ("" + keyword).toLowerCase()
        if (root.keywords.indexOf(word) < 0)
            return
        root.keywords = root.keywords.filter(entry => entry !== word)
        root.saveKeywords()
    }

    function saveKeywords(): void {
        const data = Quelda.document.userData // qmllint disable type
        data.allowedOpenTagsInTracks = root.keywords
        Quelda.document.userData = data // qmllint disable type
    }

    clip: true

    Component.onCompleted: {
        // The 6.4 linter knows no QJsonObject; the engine hands it over as an object.
        const allowed = Quelda.document.userData.allowedOpenTagsInTracks // qmllint disable type
        if (allowed !== undefined && allowed.length > 0)
            root.keywords = Array.from(allowed)
    }

    QelGroupBox {
        anchors.fill: parent
        anchors.topMargin: 10
        anchors.rightMargin: 10
        anchors.bottomMargin: 10

        label: QelCheckBox {
            objectName: "displayTracks"
            text: "Display tracks"
            checked: root.settings.displayTracks
            onClicked: root.settings.displayTracks = !root.settings.displayTracks
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: 10
            enabled: root.settings.displayTracks
            opacity: enabled ? 1 : 0.5

            RowLayout {
                Layout.fillWidth: true

                TrackCheckBox {
                    key: "displayStructureTracks"
                    text: "Display structure tracks"
                }

                TrackCheckBox {
                    key: "displayStacks"
                    text: "Display stack/sequence tracks"
                }
            }

            QelGroupBox {
                Layout.fillWidth: true
                Layout.fillHeight: true
                label: TrackCheckBox {
                    key: "displayKeywordsTracks"
                    text: "Display keywords tracks"
                }

                ColumnLayout {
                    anchors.fill: parent

                    QelLabel {
                        Layout.fillWidth: true
                        Layout.bottomMargin: 10
                        wrapMode: Text.WordWrap
                        text: root.keywords.length === 0 ? "All keywords are captured." : "Only the following keywords are captured in this document."
                    }

                    Flickable {
                        id: keywordsArea

                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        clip: true
                        contentWidth: keywordsColumn.width
                        contentHeight: keywordsColumn.height
                        flickableDirection: Flickable.VerticalFlick
                        enabled: root.settings.displayKeywordsTracks
                        opacity: enabled ? 1 : 0.5
                        ScrollBar.vertical: QelScrollBar { }

                        ColumnLayout {
                            id: keywordsColumn

                            width: keywordsArea.width - 20

                            TextListInput {
                                objectName: "keywordsInput"
                                Layout.fillWidth: true
                                font: Runtime.idealFontMetrics.font
                                textList: root.keywords
                                completionStrings: root.structure.sceneTags
                                labelText: "Keywords"
                                labelIconSource: Runtime.themedIcon("qrc:/icons/action/keyword.png")
                                addTextButtonTooltip: "Click here to include a keyword to allowed list, and eliminate others."
                                readOnly: Quelda.document.readOnly
                                onTextCloseRequest: (text, source) => root.removeKeyword(text)
                                onNewTextRequest: text => root.addKeyword(text)
                                Component.onCompleted: label.font.bold = true
                            }

                            Flow {
                                Layout.fillWidth: true

                                Repeater {
                                    model: root.structure.sceneTags

                                    delegate: QelCheckBox {
                                        required property string modelData

                                        objectName: "keyword:" + modelData
                                        text: Runtime.idealFontMetrics.elidedText(modelData, Text.ElideRight, keywordsArea.width * 0.6) // qmllint disable unqualified
                                        checked: root.keywords.indexOf(modelData.toLowerCase()) >= 0 // qmllint disable unqualified
                                        enabled: !Quelda.document.readOnly
                                        onToggled: {
                                            if (checked)
                                                root.addKeyword(modelData) // qmllint disable unqualified
                                            else
                                                root.removeKeyword(modelData) // qmllint disable unqualified
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // Shown unticked while the tracks are off, whatever the key holds.
    component TrackCheckBox: QelCheckBox {
        id: trackCheck

        required property string key

        objectName: trackCheck.key
        checked: Runtime.screenplayTracksSettings.displayTracks && Runtime.screenplayTracksSettings[trackCheck.key]
        onClicked: Runtime.screenplayTracksSettings[trackCheck.key] = !Runtime.screenplayTracksSettings[trackCheck.key]
    }
}
