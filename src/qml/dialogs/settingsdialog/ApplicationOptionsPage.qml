import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// Drawing, resolution, UI font size, window tabs, saving and scroll speed. Each control
// writes its value at once to the settings, the application, the document or the vault.
Item {
    id: root

    // Empty while the notebook may be stacked; else how much wider the window must become.
    readonly property string widthHint: Runtime.canShowNotebookInStructure ? ""
        : "(Expand the window by " + (10 * (Math.floor((Runtime.minWindowWidthForShowingNotebookInStructure - Runtime.width) / 10) + 1)) + " pixels to enable this option)"

    // Shows the restart notice when the new state differs from the one in force.
    function noticeRestart(newState: bool, stateInForce: bool, whenOn: string, whenOff: string): void {
        if (newState !== stateInForce)
            MessageBox.information("Requires Restart", newState ? whenOn : whenOff)
    }

    // Leading digits of the text, or NaN.
    function leadingNumber(text: string): real {
        return parseFloat(text.trim())
    }

    function applyResolution(text: string): void {
        const dpi = root.leadingNumber(text)
        Quelda.document.displayFormat.pageLayout.customResolution = dpi > 0 ? dpi : 0
    }

    function applyFontSize(text: string): void {
        Quelda.app.customFontPointSize = text.trim() === "" ? 0 : parseInt(text, 10)
    }

    function applyAutoSaveInterval(text: string): void {
        const seconds = parseInt(text, 10)
        Quelda.document.autoSaveDurationInSeconds = isNaN(seconds) ? 0 : seconds
    }

    function applyBackupCount(text: string): void {
        const count = parseInt(text, 10)
        Quelda.document.maxBackupCount = isNaN(count) ? 0 : count
    }

    height: grid.height + 50

    // Tab and Backtab run through the controls group by group, as they read.
    TabSequenceManager {
        id: tabSequence
    }

    GridLayout {
        id: grid

        y: 10
        x: 10
        width: root.width - 20
        columns: 2
        rowSpacing: 20
        columnSpacing: 20

        QelGroupBox {
            Layout.preferredWidth: (grid.width - 20) / 2
            Layout.fillHeight: true
            Layout.alignment: Qt.AlignTop
            title: "Graphics"

            ColumnLayout {
                width: parent.width

                QelCheckBox {
                    objectName: "enableAnimations"
                    TabSequenceItem.manager: tabSequence
                    TabSequenceItem.sequence: 0
                    TabSequenceItem.enabled: enabled
                    text: "Enable Animations"
                    checked: Runtime.applicationSettings.enableAnimations
                    onToggled: Runtime.applicationSettings.enableAnimations = checked
                }

                QelCheckBox {
                    objectName: "useNativeTextRendering"
                    TabSequenceItem.manager: tabSequence
                    TabSequenceItem.sequence: 1
                    TabSequenceItem.enabled: enabled
                    text: "Use Native Text Rendering"
                    checked: Runtime.applicationSettings.useNativeTextRendering
                    ToolTip.visible: hovered
                    ToolTip.text: "If texts are not being rendered properly on your display, then switch to native text rendering. Otherwise, keep this setting unchecked."
                    onToggled: {
                        Runtime.applicationSettings.useNativeTextRendering = checked
                        root.noticeRestart(checked, Runtime.currentUseNativeTextRendering,
                                           "Native OS text rendering engine will be used when you restart Quelda.",
                                           "Qt's text rendering engine will be used when you restart Quelda.")
                    }
                }

                QelCheckBox {
                    objectName: "useSoftwareRenderer"
                    TabSequenceItem.manager: tabSequence
                    TabSequenceItem.sequence: 2
                    TabSequenceItem.enabled: enabled
                    text: "Use Software Renderer"
                    checked: Runtime.applicationSettings.useSoftwareRenderer
                    ToolTip.visible: hovered
                    ToolTip.text: "If you feel that Quelda is not responding fast enough, then you may want to switch to using a Software Renderer to speed things up. Otherwise, keep this option unchecked for best experience."
                    onToggled: {
                        Runtime.applicationSettings.useSoftwareRenderer = checked
                        root.noticeRestart(checked, Runtime.currentUseSoftwareRenderer,
                                           "Software renderer will be used when you restart Quelda.",
                                           "Accelerated graphics renderer will be used when you restart Quelda.")
                    }
                }
            }
        }

        QelGroupBox {
            Layout.preferredWidth: (grid.width - 20) / 2
            Layout.fillHeight: true
            Layout.alignment: Qt.AlignTop
            title: "Display"

            GridLayout {
                width: parent.width
                columns: 2
                rowSpacing: Runtime.idealFontMetrics.lineSpacing

                QelLabel {
                    text: "DPI:"
                }

                QelTextField {
                    id: dpiField

                    readonly property ScreenplayPageLayout layout: Quelda.document.displayFormat.pageLayout

                    objectName: "customResolution"
                    TabSequenceItem.manager: tabSequence
                    TabSequenceItem.sequence: 3
                    TabSequenceItem.enabled: enabled
                    Layout.fillWidth: true
                    text: dpiField.layout.customResolution > 0 ? dpiField.layout.customResolution + (dpiField.activeFocus ? "" : " dpi") : ""
                    placeholderText: "Default: " + Math.round(dpiField.layout.defaultResolution) + ". Leave empty, or enter a custom value."
                    onEditingComplete: root.applyResolution(dpiField.text)
                }

                QelLabel {
                    text: "Scale:"
                }

                QelTextField {
                    objectName: "scale"
                    TabSequenceItem.manager: tabSequence
                    TabSequenceItem.sequence: 4
                    TabSequenceItem.enabled: enabled
                    Layout.fillWidth: true
                    enabled: false
                    text: "Follows OS Settings"
                }

                QelLabel {
                    text: "Font Size:"
                }

                QelTextField {
                    id: fontSizeField

                    readonly property int size: Quelda.app.customFontPointSize > 0 ? Quelda.app.customFontPointSize : Runtime.idealFontMetrics.font.pointSize

                    objectName: "customFontPointSize"
                    TabSequenceItem.manager: tabSequence
                    TabSequenceItem.sequence: 5
                    TabSequenceItem.enabled: enabled
                    Layout.fillWidth: true
                    text: fontSizeField.size + (fontSizeField.activeFocus ? "" : " pt")
                    placeholderText: "Ideal font point-size to use for all text in the UI."
                    // The application's range.
                    validator: IntValidator {
                        bottom: 0
                        top: 99
                    }
                    onEditingComplete: root.applyFontSize(fontSizeField.text)
                }
            }
        }

        QelGroupBox {
            Layout.preferredWidth: (grid.width - 20) / 2
            Layout.fillHeight: true
            Layout.alignment: Qt.AlignTop
            title: "Window Tabs"

            ColumnLayout {
                width: parent.width

                QelLabel {
                    objectName: "widthHint"
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    font.pointSize: Runtime.minimumFontMetrics.font.pointSize
                    text: "Move Notebook into the Structure tab to see all three aspects of your screenplay in a single view. " + root.widthHint
                }

                QelCheckBox {
                    objectName: "showNotebookInStructure"
                    TabSequenceItem.manager: tabSequence
                    TabSequenceItem.sequence: 6
                    TabSequenceItem.enabled: enabled
                    text: "Stack Structure & Notebook"
                    enabled: Runtime.canShowNotebookInStructure
                    checked: Runtime.showNotebookInStructure
                    onToggled: Runtime.workspaceSettings.showNotebookInStructure = checked
                }

                QelCheckBox {
                    objectName: "showQueldadTab"
                    TabSequenceItem.manager: tabSequence
                    TabSequenceItem.sequence: 7
                    TabSequenceItem.enabled: enabled
                    text: "Show Queldad Tab"
                    checked: Runtime.workspaceSettings.showQueldadTab
                    onToggled: {
                        Runtime.workspaceSettings.showQueldadTab = checked
                        if (checked || Runtime.mainWindowTab !== Runtime.QueldadTab)
                            return
                        try {
                            Runtime.activateMainWindowTab(Runtime.ScreenplayTab)
                        } catch (error) {
                            console.log(error)
                        }
                    }
                }
            }
        }

        QelGroupBox {
            Layout.preferredWidth: (grid.width - 20) / 2
            Layout.fillHeight: true
            Layout.alignment: Qt.AlignTop
            Layout.rowSpan: 2
            title: "Saving Files"

            GridLayout {
                width: parent.width
                columns: 2

                QelCheckBox {
                    objectName: "autoSave"
                    TabSequenceItem.manager: tabSequence
                    TabSequenceItem.sequence: 8
                    TabSequenceItem.enabled: enabled
                    text: "Auto Save"
                    checked: Quelda.document.autoSave
                    onToggled: Quelda.document.autoSave = checked
                }

                QelTextField {
                    id: intervalField

                    objectName: "autoSaveInterval"
                    TabSequenceItem.manager: tabSequence
                    TabSequenceItem.sequence: 9
                    TabSequenceItem.enabled: enabled
                    Layout.fillWidth: true
                    enabled: Quelda.document.autoSave
                    label: intervalField.enabled ? "Interval in seconds:" : ""
                    text: intervalField.enabled ? Quelda.document.autoSaveDurationInSeconds + (intervalField.activeFocus ? "" : " seconds") : "No Auto Save"
                    validator: IntValidator {
                        bottom: 1
                        top: 3600
                    }
                    // Applied once the edit is complete: the document raises short intervals to
                    // its minimum, which would overwrite the first digits while they are typed.
                    onEditingComplete: {
                        if (!intervalField.enabled)
                            return
                        root.applyAutoSaveInterval(intervalField.text)
                    }
                }

                QelCheckBox {
                    objectName: "limitBackups"
                    TabSequenceItem.manager: tabSequence
                    TabSequenceItem.sequence: 10
                    TabSequenceItem.enabled: enabled
                    text: "Limit Backups"
                    checked: Quelda.document.maxBackupCount > 0
                    onToggled: Quelda.document.maxBackupCount = checked ? 20 : 0
                }

                QelTextField {
                    id: backupsField

                    objectName: "maxBackupCount"
                    TabSequenceItem.manager: tabSequence
                    TabSequenceItem.sequence: 11
                    TabSequenceItem.enabled: enabled
                    Layout.fillWidth: true
                    enabled: Quelda.document.maxBackupCount > 0
                    label: backupsField.enabled ? "Number of backups to retain:" : ""
                    text: backupsField.enabled ? Quelda.document.maxBackupCount + (backupsField.activeFocus ? "" : " backups") : "Unlimited Backups"
                    validator: IntValidator {
                        bottom: 1
                        top: 3600
                    }
                    onTextEdited: root.applyBackupCount(backupsField.text)
                }

                QelCheckBox {
                    objectName: "vaultEnabled"
                    TabSequenceItem.manager: tabSequence
                    TabSequenceItem.sequence: 12
                    TabSequenceItem.enabled: enabled
                    Layout.columnSpan: 2
                    text: "Enable Restore (" + (Quelda.document.autoSave ? "New Files Only" : "All Files") + ")"
                    checked: Quelda.vault.enabled
                    onToggled: Quelda.vault.enabled = checked
                }

                QelCheckBox {
                    objectName: "reloadPrompt"
                    TabSequenceItem.manager: tabSequence
                    TabSequenceItem.sequence: 13
                    TabSequenceItem.enabled: enabled
                    Layout.columnSpan: 2
                    text: "Ask to Reload if File Changes"
                    checked: Runtime.applicationSettings.reloadPrompt
                    onToggled: Runtime.applicationSettings.reloadPrompt = checked
                }

                QelCheckBox {
                    objectName: "notifyMissingRecentFiles"
                    TabSequenceItem.manager: tabSequence
                    TabSequenceItem.sequence: 14
                    TabSequenceItem.enabled: enabled
                    Layout.columnSpan: 2
                    text: "Notify Missing Recent Files"
                    checked: Runtime.applicationSettings.notifyMissingRecentFiles
                    onToggled: Runtime.applicationSettings.notifyMissingRecentFiles = checked
                }
            }
        }

        QelGroupBox {
            Layout.preferredWidth: (grid.width - 20) / 2
            Layout.fillHeight: true
            Layout.alignment: Qt.AlignTop
            title: Platform.isMacOSDesktop ? "Scroll/Flick Speed (Windows/Linux Only)" : "Scroll/Flick Speed"
            enabled: !Platform.isMacOSDesktop
            opacity: enabled ? 1 : 0.5

            RowLayout {
                width: parent.width

                Slider {
                    objectName: "flickScrollSpeedFactor"
                    TabSequenceItem.manager: tabSequence
                    TabSequenceItem.sequence: 15
                    TabSequenceItem.enabled: enabled
                    Layout.fillWidth: true
                    from: 0.1
                    to: 3
                    stepSize: 0.1
                    snapMode: Slider.SnapAlways
                    value: Runtime.workspaceSettings.flickScrollSpeedFactor
                    onMoved: Runtime.workspaceSettings.flickScrollSpeedFactor = value
                    ToolTip.visible: hovered
                    ToolTip.text: "Configure the scroll sensitivity of your mouse and trackpad."
                }

                QelLabel {
                    text: Math.round(Runtime.workspaceSettings.flickScrollSpeedFactor * 100) + "%"
                }

                FlatToolButton {
                    objectName: "resetFlickScrollSpeed"
                    TabSequenceItem.manager: tabSequence
                    TabSequenceItem.sequence: 16
                    TabSequenceItem.enabled: enabled
                    iconSource: Runtime.themedIcon("qrc:/icons/action/reset.png")
                    toolTipText: "Reset flick/scroll speed to 100%"
                    onClicked: Runtime.workspaceSettings.flickScrollSpeedFactor = 1
                }
            }
        }

        QelGroupBox {
            Layout.columnSpan: 2
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            title: "Document Protection"

            ColumnLayout {
                width: parent.width
                spacing: 10

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10

                    QelLabel {
                        text: "Your e-mail address"
                    }

                    QelTextField {
                        id: userEmailField

                        objectName: "userEmail"
                        TabSequenceItem.manager: tabSequence
                        TabSequenceItem.sequence: 17
                        TabSequenceItem.enabled: enabled
                        Layout.fillWidth: true
                        text: Quelda.app.userEmail
                        placeholderText: "name@example.com"
                        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                        // An address is typed as it is spelled, in any language.
                        LanguageTransliterator.enabled: false
                        onEditingComplete: Quelda.app.userEmail = userEmailField.text
                    }
                }

                QelLabel {
                    objectName: "userEmailProblem"
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    font.bold: true
                    visible: Quelda.app.userEmail !== "" && !Quelda.app.userEmailUsable
                    text: "This is not an e-mail address, so it is not used: documents can be neither protected nor opened as a collaborator until it is corrected."
                }

                QelLabel {
                    objectName: "userEmailHint"
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    font.pointSize: Runtime.minimumFontMetrics.font.pointSize
                    text: "Protect Document locks a document to this address and to the collaborators you list; a protected document opens only where one of those addresses is given here. The address stays in this computer's settings and is never sent anywhere. Quelda takes it on trust, without any sign-in: protection keeps honest people out, but it is no lock against a determined reader."
                }
            }
        }
    }
}
