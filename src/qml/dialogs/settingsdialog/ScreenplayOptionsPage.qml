import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// How the screenplay editor capitalises, checks spelling, warns of long scenes, loads scenes
// and copies and pastes text. Every control stores its key of the editor settings at once.
Item {
    id: root

    readonly property ScreenplayEditorSettings_RT settings: Runtime.screenplayEditorSettings
    readonly property var defaultExceptions: ["e.g.", "i.e.", "etc.", "vs.", "approx.", "dept.", "est.", "fig.", "misc."]

    function addException(text: string): void {
        root.settings.autoCapitalizeExceptions = Array.from(root.settings.autoCapitalizeExceptions).concat([text])
        Quelda.scheduleFreshSpellCheck()
    }

    function removeException(text: string): void {
        root.settings.autoCapitalizeExceptions = Array.from(root.settings.autoCapitalizeExceptions).filter(entry => entry !== text)
        Quelda.scheduleFreshSpellCheck()
    }

    // An empty field stores nothing; any other accepted text is stored as typed.
    function applyWordThreshold(text: string): void {
        const words = parseInt(text, 10)
        if (!isNaN(words))
            root.settings.longSceneWordTreshold = words
    }

    height: layout.height + 30

    ColumnLayout {
        id: layout

        x: 10
        y: 10
        width: root.width - 20
        spacing: 10

        QelGroupBox {
            Layout.fillWidth: true
            title: "Screenplay Editor"

            GridLayout {
                id: editorGrid

                readonly property real cellWidth: (editorGrid.width - 10) / 2

                width: parent.width
                columns: 2
                columnSpacing: 10

                TextListInput {
                    id: exceptionsInput

                    objectName: "autoCapitalizeExceptions"
                    Layout.columnSpan: 2
                    Layout.fillWidth: true
                    textList: root.settings.autoCapitalizeExceptions
                    completionStrings: root.defaultExceptions.filter(entry => Array.from(root.settings.autoCapitalizeExceptions).indexOf(entry) < 0)
                    labelText: ""
                    labelIconSource: ""
                    labelIconVisible: false
                    addTextButtonTooltip: "Add an abbreviation that should not trigger auto-capitalization"
                    readOnly: !root.settings.enableAutoCapitalizeSentences
                    opacity: root.settings.enableAutoCapitalizeSentences ? 1 : 0.5
                    header: SettingCheckBox {
                        settings: Runtime.screenplayEditorSettings
                        key: "enableAutoCapitalizeSentences"
                        text: "Capitalize Sentences, with the exception of:"
                        toolTipText: "If checked, it automatically capitalizes first letter of every sentence while typing."
                    }
                    onTextCloseRequest: (text, source) => root.removeException(text)
                    onNewTextRequest: text => root.addException(text)
                    Component.onCompleted: exceptionsInput.label.visible = false
                }

                SettingCheckBox {
                    Layout.preferredWidth: editorGrid.cellWidth
                    settings: root.settings
                    key: "enableSpellCheck"
                    text: "Spell Check"
                }

                SettingCheckBox {
                    Layout.preferredWidth: editorGrid.cellWidth
                    settings: root.settings
                    key: "enableAutoPolishParagraphs"
                    text: "Add/Remove CONT'D"
                    toolTipText: "If checked, CONT'D will be automatically added/removed appropriately."
                }

                SettingCheckBox {
                    Layout.preferredWidth: editorGrid.cellWidth
                    settings: root.settings
                    key: "captureInvisibleCharacters"
                    text: "Capture Invisible Characters"
                    toolTipText: "In a scene if a dialogues are only written in parenthesis (eg: VO, OS, etc..), then the character will be captured as invisible."
                }

                SettingCheckBox {
                    Layout.preferredWidth: editorGrid.cellWidth
                    settings: root.settings
                    key: "autoAdjustEditorWidthInScreenplayEditor"
                    text: "Auto Adjust Editor Width"
                    toolTipText: "If checked, the editor width is automatically adjusted when you first launch Quelda or switch back to the screenplay tab."
                }

                RowLayout {
                    Layout.preferredWidth: editorGrid.cellWidth

                    QelLabel {
                        Layout.preferredWidth: intervalLabel.implicitWidth
                        text: "Max Synopsis Lines: "
                    }

                    QelSpinBox {
                        objectName: "slpSynopsisLineCount"
                        Layout.fillWidth: true
                        font: Runtime.idealFontMetrics.font
                        from: 1
                        to: 5
                        editable: false
                        value: root.settings.slpSynopsisLineCount
                        onValueChanged: root.settings.slpSynopsisLineCount = value
                        ToolTip.visible: hovered
                        ToolTip.text: "Max lines to show on the scene list panel. Range: 1-5"
                    }
                }

                RowLayout {
                    Layout.preferredWidth: editorGrid.cellWidth

                    SettingCheckBox {
                        settings: root.settings
                        key: "longSceneWarningEnabled"
                        text: "Long Scene Warning"
                    }

                    QelTextField {
                        objectName: "longSceneWordTreshold"
                        Layout.fillWidth: true
                        text: root.settings.longSceneWordTreshold
                        placeholderText: "Words Per Scene Threshold"
                        validator: IntValidator {
                            bottom: 50
                            top: 1000
                        }
                        onTextEdited: root.applyWordThreshold(text)
                    }

                    FlatToolButton {
                        iconSource: Runtime.themedIcon("qrc:/icons/action/help.png")
                        visible: Quelda.app.websiteUrl !== ""
                        onClicked: Qt.openUrlExternally(Quelda.app.websiteUrl.replace(/\/+$/, "") + "/advanced-editing-features/#chapter10_writing_with_scene-centric_precision_in_quelda")
                    }
                }

                RowLayout {
                    Layout.preferredWidth: editorGrid.cellWidth

                    QelLabel {
                        id: intervalLabel

                        text: "Scene Loading Interval: "
                    }

                    QelSpinBox {
                        objectName: "placeholderInterval"
                        Layout.fillWidth: true
                        font: Runtime.idealFontMetrics.font
                        from: 50
                        to: 1000
                        editable: true
                        value: root.settings.placeholderInterval
                        onValueChanged: root.settings.placeholderInterval = Runtime.bounded(50, value, 1000)
                        ToolTip.visible: hovered
                        ToolTip.text: "Delay in ms after which scene content is loaded while scrolling. Range: 50-1000"
                    }
                }
            }
        }

        QelGroupBox {
            Layout.fillWidth: true
            title: "Copy Options"

            ColumnLayout {
                width: parent.width

                SettingCheckBox {
                    settings: root.settings
                    key: "copyAsFountain"
                    text: "Copy text in Fountain format."
                }

                SettingCheckBox {
                    settings: root.settings
                    key: "copyFountainUsingStrictSyntax"
                    text: "Explicitly mark headings, character, action and transition paragraphs in copied text."
                    enabled: root.settings.copyAsFountain
                }

                SettingCheckBox {
                    settings: root.settings
                    key: "copyFountainWithEmphasis"
                    text: "Copy bold, italics and underline formatting."
                    enabled: root.settings.copyAsFountain
                }
            }
        }

        QelGroupBox {
            Layout.fillWidth: true
            title: "Paste Options"

            ColumnLayout {
                width: parent.width

                SettingCheckBox {
                    settings: root.settings
                    key: "pasteAsFountain"
                    text: "Interpret plaintext in Fountain format."
                }

                SettingCheckBox {
                    settings: root.settings
                    key: "pasteByMergingAdjacentElements"
                    text: "Merge adjacent action and dialogue paragraphs."
                    enabled: root.settings.pasteAsFountain
                }

                SettingCheckBox {
                    settings: root.settings
                    key: "pasteAfterResolvingEmphasis"
                    text: "Paste with bold, italics and underline formatting."
                    enabled: root.settings.pasteAsFountain
                }

                SettingCheckBox {
                    settings: root.settings
                    key: "pasteByLinkingScenesWhenPossible"
                    text: "When possible, link scenes while pasting."
                    toolTipText: "Copy/pasting within the screenplay editor links scenes, without creating duplicates. Uncheck this to allow creation of duplicate scenes."
                }
            }
        }
    }
}
