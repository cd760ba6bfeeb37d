import QtQuick
import QtQuick.Layouts
import Quelda.App

// Sets up one report from its generator's class information, one page per field group, and
// generates it: a PDF into a temporary file shown in the PDF dialog, the second format into
// the chosen file.
// Delegates and content components read this file's ids; the 6.4 linter follows no ids
// into them.
// qmllint disable unqualified
QelDialog {
    id: root

    property AbstractReportGenerator report: null
    // The name of the field group whose page shows first.
    property string initialPage: ""

    readonly property var configuration: root.report ? root.report.configuration()
                                                     : ({ title: "Unknown", description: "", fields: [], groups: [] })
    readonly property bool isPdfExport: root.report !== null && root.report.format === AbstractReportGenerator.PdfFormat
    readonly property var knownEditors: ["CheckBox", "EnumSelector", "IntegerSpinBox", "MultipleCharacterNameSelector",
        "MultipleEpisodeSelector", "MultipleKeywordsSelector", "MultipleLocationSelector", "MultipleSceneSelector",
        "MultipleTagGroupSelector", "TextBox", "TwoColumnLayoutSelector", "TwoColumnWidthDistributionEditor"]
    property string initialFileName: ""
    property var waitDialog: null

    // The editor file of an editor name, beside this file.
    function delegateSource(editor: string): url {
        return Qt.resolvedUrl("./editor_" + (root.knownEditors.indexOf(editor) >= 0 ? editor : "Unknown") + ".qml")
    }

    // The part of path after its last slash or backslash, cut before its last dot.
    function fileBaseName(path: string): string {
        const name = path.substring(Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\")) + 1)
        const dot = name.lastIndexOf(".")
        return dot < 0 ? name : name.substring(0, dot)
    }

    // The order every editor relies on: the generator, then the field, then getting ready.
    function setUpEditor(editor: var, field: var): void {
        editor.report = root.report
        editor.fieldInfo = field
        if (typeof editor.getReady === "function")
            editor.getReady()
    }

    // True while the user kept the base name that was suggested.
    function shouldPersonalizeFileName(): bool {
        if (!root.report || root.report.fileName === "")
            return false
        return root.fileBaseName(root.report.fileName) === root.fileBaseName(root.initialFileName)
    }

    function generate(): void {
        if (!root.report || root.waitDialog || _private.started)
            return
        _private.started = true
        root.busy = true
        Object.save(root.report)
        root.waitDialog = WaitDialog.launch("Generating " + root.report.title + " ...", Aggregation.progressReport(root.report))
        Runtime.execLater(root, 200, () => _private.runGenerate())
    }

    title: root.report ? root.report.title : "Report Configuration Dialog"
    width: Math.min(0.9 * (Quelda.window ? Quelda.window.width : 900), 800)
    height: Math.min(0.9 * (Quelda.window ? Quelda.window.height : 720), 650)
    handleLanguageShortcuts: true

    Component.onCompleted: root.initialFileName = root.report ? root.report.fileName : ""

    // A generator that was never run is released as soon as its dialog is gone.
    onClosed: {
        if (!_private.started && root.report)
            root.report.discard()
    }

    Connections {
        target: root.report

        function onAboutToDelete() {
            root.report = null
        }
    }

    QtObject {
        id: _private

        property bool started: false

        // Runs while the dialog is busy: it may be closed meanwhile (a file dropped on the
        // window closes every dialog) but lives until the outcome is told.
        function runGenerate(): void {
            const report = root.report
            const box = root.waitDialog
            if (!report) {
                root.waitDialog = null
                if (box)
                    box.close()
                root.finishWork()
                return
            }
            if (root.shouldPersonalizeFileName())
                report.personalizeFileName()
            const downloadName = report.fileName
            const pdf = root.isPdfExport
            if (pdf) {
                const temporary = Runtime.fileNamager.generateUniqueTemporaryFileName("pdf")
                Runtime.fileNamager.addToAutoDeleteList(temporary)
                report.fileName = temporary
            }
            const target = report.fileName
            const title = report.title
            const pagesPerRow = report.singlePageReport ? 1 : 2
            const errors = Aggregation.errorReport(report)
            // generate() hands the generator to deferred deletion whatever its outcome.
            const done = report.generate()
            const message = done || !errors ? "" : errors.errorMessage
            Qt.callLater(() => { // qmllint disable type
                root.waitDialog = null
                if (box)
                    box.close()
            })
            if (!done) {
                root.finishWorkWithMessage(title, message !== "" ? message : "Could not generate '" + target + "'.")
                return
            }
            if (pdf)
                PdfDialog.launch(title, target, downloadName, pagesPerRow, true)
            else
                File.announceSaved(target)
            Qt.callLater(root.finishWork) // qmllint disable type
        }
    }

    content: Item {
        id: form

        // The pages as they were when the content was built. When the generator goes after a
        // run the dialog is closing: its pages stay rather than being torn out of the layout
        // under the closing dialog, which the 6.4 layouts do not survive.
        property var groups: []

        Component.onCompleted: {
            form.groups = root.configuration.groups
            const report = root.report
            if (!report)
                return
            if (Object.isOfType(report, "AbstractScreenplaySubsetReport")) {
                report.capitalizeSentences = Runtime.screenplayEditorSettings.enableAutoCapitalizeSentences
                report.polishParagraphs = Runtime.screenplayEditorSettings.enableAutoPolishParagraphs
            }
            if (root.isPdfExport)
                Runtime.showHelpTip("watermark")
            Runtime.showHelpTip("reports")
            Runtime.showHelpTip(Object.typeOf(report))
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: 0
            visible: root.report !== null

            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: descriptionLabel.height
                color: Runtime.colors.accent.c600.background
                visible: descriptionLabel.text !== ""

                QelLabel {
                    id: descriptionLabel

                    objectName: "description"
                    width: parent.width
                    leftPadding: 16
                    bottomPadding: 16
                    rightPadding: 16
                    wrapMode: Text.WordWrap
                    color: Runtime.colors.accent.c600.text
                    text: root.report ? root.report.description : ""
                }
            }

            PageView {
                id: pageView

                objectName: "pageView"
                Layout.fillWidth: true
                Layout.fillHeight: true
                pagesArray: form.groups
                pageTitleRole: "name"
                pageListVisible: form.groups.length > 1
                pageListWidth: Math.max(pageView.width * 0.15, 150)
                currentIndex: {
                    const groups = form.groups
                    for (let i = 0; i < groups.length; ++i) {
                        if (root.initialPage !== "" && groups[i].name === root.initialPage)
                            return i
                    }
                    return groups.length > 0 ? 0 : -1
                }

                pageContent: Item {
                    id: pageHolder

                    implicitHeight: pageLoader.height + 20

                    Loader {
                        id: pageLoader

                        objectName: "pageLoader"
                        property int groupIndex: pageView.currentIndex

                        y: 10
                        width: pageHolder.width - 10
                        sourceComponent: pageLoader.groupIndex === 0 ? firstPage : otherPage
                    }

                    // Every page is built anew from the generator's values, page 1 included.
                    Connections {
                        target: pageView

                        function onCurrentIndexChanged() {
                            pageLoader.active = false
                            Qt.callLater(() => pageLoader.active = true) // qmllint disable type
                        }
                    }
                }
            }
        }

        Component {
            id: firstPage

            Column {
                id: firstPageColumn

                spacing: 5

                FileSelector {
                    id: fileSelector

                    readonly property var formats: root.report ? [
                        {
                            "label": root.report.formatDescription(AbstractReportGenerator.PdfFormat),
                            "suffix": root.report.formatFileExtension(AbstractReportGenerator.PdfFormat),
                            "value": AbstractReportGenerator.PdfFormat,
                            "enabled": root.report.supportsFormat(AbstractReportGenerator.PdfFormat)
                        },
                        {
                            "label": root.report.formatDescription(AbstractReportGenerator.OpenDocumentFormat),
                            "suffix": root.report.formatFileExtension(AbstractReportGenerator.OpenDocumentFormat),
                            "value": AbstractReportGenerator.OpenDocumentFormat,
                            "enabled": root.report.supportsFormat(AbstractReportGenerator.OpenDocumentFormat)
                        }
                    ] : []

                    objectName: "fileSelector"
                    width: firstPageColumn.width
                    label: "Select a file to export into"
                    absoluteFilePath: root.report ? root.report.fileName : ""
                    allowedExtensions: fileSelector.formats

                    Component.onCompleted: {
                        if (fileSelector.formats.length === 2)
                            fileSelector.selectedExtension = fileSelector.formats[root.isPdfExport ? 0 : 1]
                    }
                    onSelectedExtensionChanged: {
                        const entry = fileSelector.selectedExtension
                        if (root.report && entry && root.report.format !== entry.value)
                            root.report.format = entry.value
                    }
                    onAbsoluteFilePathChanged: {
                        if (root.report && root.report.fileName !== fileSelector.absoluteFilePath)
                            root.report.fileName = fileSelector.absoluteFilePath
                    }
                    onNewFolderSelected: (folderUrl) => Runtime.workspaceSettings.lastOpenReportsFolderUrl = "" + folderUrl
                }

                FieldEditors {
                    width: firstPageColumn.width
                    groupIndex: 0
                }
            }
        }

        Component {
            id: otherPage

            FieldEditors {
                groupIndex: pageView.currentIndex
            }
        }
    }

    bottomBar: Item {
        id: bottomBar

        height: root.report ? buttonRow.height + 20 : 0
        visible: root.report !== null

        ActionHandler {
            action: root.acceptAction
            enabled: generateButton.enabled && bottomBar.visible
            onTriggered: generateButton.clicked()
        }

        RowLayout {
            id: buttonRow

            width: bottomBar.width - 32
            anchors.centerIn: bottomBar
            spacing: 20

            QelLabel {
                objectName: "hint"
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: root.isPdfExport ? "Click 'Generate' to see a preview of the PDF. You can save to disk from the preview dialog."
                                       : "Click 'Generate' to save the report to disk."
            }

            QelButton {
                id: generateButton

                objectName: "generateButton"
                text: "Generate"
                enabled: root.report !== null && root.report.fileName !== ""
                onClicked: root.generate()
            }
        }
    }

    // The editors of one field group, stacked in field order; each editor is loaded by the
    // editor name its field declares and handed the generator, then its field.
    component FieldEditors: Column {
        id: editors

        property int groupIndex: -1
        readonly property var fields: {
            const groups = root.configuration.groups
            return editors.groupIndex >= 0 && editors.groupIndex < groups.length ? groups[editors.groupIndex].fields : []
        }

        spacing: 5

        Repeater {
            model: editors.fields

            delegate: Loader {
                id: editorLoader

                required property var modelData

                width: editors.width
                source: root.delegateSource(editorLoader.modelData.editor)

                onLoaded: root.setUpEditor(editorLoader.item, editorLoader.modelData)
            }
        }
    }
}
