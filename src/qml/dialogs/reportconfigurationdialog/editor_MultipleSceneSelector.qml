import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App
import "selectionlists.js" as SelectionLists

// Scenes of the screenplay for a report option holding scene indexes, narrowed by heading
// filters and by the episodes the report is restricted to.
// Delegates and content components read this file's ids; the 6.4 linter follows no ids
// into them.
// qmllint disable unqualified
Column {
    id: root

    property queldaObjectConfigField fieldInfo
    property AbstractReportGenerator report: null

    property var selection: []
    property var episodeNumbers: []
    readonly property var locationTypeWords: SelectionLists.filterWords(locationTypeField.text)
    readonly property var locationWords: SelectionLists.filterWords(locationField.text)
    readonly property var momentWords: SelectionLists.filterWords(momentField.text)
    readonly property var allLocations: Quelda.document.structure.allLocations()

    function getReady(): void {
        root.selection = SelectionLists.listOf(root.report, root.fieldInfo.name)
        const episodes = root.report ? root.report.getConfigurationValue("episodeNumbers") : undefined
        root.episodeNumbers = episodes ? Array.from(episodes) : []
        let row = 0
        if (root.selection.length > 0) {
            const screenplay = Quelda.document.screenplay
            for (let i = 0; i < screenplay.elementCount; ++i) {
                const element = screenplay.elementAt(i)
                if (element.scene && element.elementIndex === root.selection[0]) {
                    row = i
                    break
                }
            }
        }
        sceneList.positionViewAtIndex(row, ListView.Beginning)
    }

    // Whether the scene passes the episode restriction and the heading filters.
    function passes(scene: Scene): bool {
        if (!scene)
            return false
        if (root.episodeNumbers.length > 0 && root.episodeNumbers.indexOf(scene.episodeIndex + 1) < 0)
            return false
        const heading = scene.heading
        if (!heading.enabled)
            return root.locationTypeWords.length === 0 && root.locationWords.length === 0 && root.momentWords.length === 0
        return SelectionLists.matches(root.locationTypeWords, heading.locationType)
                && SelectionLists.matches(root.locationWords, heading.location)
                && SelectionLists.matches(root.momentWords, heading.moment)
    }

    // Adds (select) or removes the indexes of every listed scene, keeping the others.
    function changeListed(select: bool): void {
        if (!root.report || root.fieldInfo.name === "")
            return
        let list = SelectionLists.listOf(root.report, root.fieldInfo.name)
        const screenplay = Quelda.document.screenplay
        for (let i = 0; i < screenplay.elementCount; ++i) {
            const element = screenplay.elementAt(i)
            if (!root.passes(element.scene))
                continue
            const at = list.indexOf(element.elementIndex)
            if (select && at < 0)
                list.push(element.elementIndex)
            else if (!select && at >= 0)
                list.splice(at, 1)
        }
        root.selection = list
        root.report.setConfigurationValue(root.fieldInfo.name, list)
    }

    spacing: 5

    QelLabel {
        width: root.width
        wrapMode: Text.WordWrap
        text: root.fieldInfo.label
    }

    QelLabel {
        width: root.width
        wrapMode: Text.WordWrap
        font.italic: true
        font.pointSize: Runtime.minimumFontMetrics.font.pointSize
        text: root.fieldInfo.note === "" ? "Filter by: " : root.fieldInfo.note + ". Filter by: "
    }

    RowLayout {
        id: filterRow

        readonly property real fieldsWidth: filterRow.width - 2 * filterRow.spacing

        width: root.width - 20
        spacing: 10

        QelTextField {
            id: locationTypeField

            objectName: "locationTypeFilter"
            Layout.preferredWidth: filterRow.fieldsWidth * 0.25
            placeholderText: "INT, EXT ..."
            font.capitalization: Font.AllUppercase
        }

        QelTextField {
            id: locationField

            objectName: "locationFilter"
            Layout.fillWidth: true
            placeholderText: (root.allLocations.length > 0 ? root.allLocations[0] : "LOCATION") + " ..."
            font.capitalization: Font.AllUppercase
        }

        QelTextField {
            id: momentField

            objectName: "momentFilter"
            Layout.preferredWidth: filterRow.fieldsWidth * 0.25
            placeholderText: "DAY, NIGHT ..."
            font.capitalization: Font.AllUppercase
        }
    }

    Rectangle {
        width: root.width
        height: 320
        color: Runtime.colors.primary.c50.background
        border.width: 1
        border.color: Runtime.colors.primary.c50.text

        ListView {
            id: sceneList

            objectName: "sceneList"
            anchors.fill: parent
            anchors.margins: 1
            clip: true
            model: Quelda.document.screenplay
            FlickScrollSpeedControl.factor: Runtime.workspaceSettings.flickScrollSpeedFactor
            ScrollBar.vertical: QelScrollBar {
                flickable: sceneList
            }

            delegate: Item {
                id: sceneRow

                required property ScreenplayElement screenplayElement
                readonly property Scene scene: sceneRow.screenplayElement ? sceneRow.screenplayElement.scene : null
                readonly property bool listed: root.passes(sceneRow.scene)

                width: sceneList.width - 1
                height: sceneRow.listed ? sceneBox.height : 0

                QelCheckBox {
                    id: sceneBox

                    objectName: "sceneBox"
                    width: sceneRow.width
                    visible: sceneRow.listed
                    font.family: Quelda.document.formatting.defaultFont.family
                    text: !sceneRow.scene ? ""
                          : sceneRow.scene.heading.enabled ? "[" + sceneRow.screenplayElement.resolvedSceneNumber + "] " + sceneRow.scene.heading.text
                                                           : "NO SCENE HEADING"
                    checked: sceneRow.screenplayElement !== null && root.selection.indexOf(sceneRow.screenplayElement.elementIndex) >= 0
                    onToggled: {
                        const written = SelectionLists.toggleReadBack(root.report, root.fieldInfo.name,
                                                                      sceneRow.screenplayElement.elementIndex, sceneBox.checked)
                        if (written)
                            root.selection = written
                    }
                }
            }
        }
    }

    RowLayout {
        width: root.width
        spacing: 20

        QelButton {
            objectName: "selectAllButton"
            text: "Select All"
            onClicked: root.changeListed(true)
        }

        QelButton {
            objectName: "unselectAllButton"
            text: "Unselect All"
            onClicked: root.changeListed(false)
        }

        QelLabel {
            objectName: "countLabel"
            Layout.fillWidth: true
            padding: 5
            text: root.selection.length === 0 ? "All Scenes Are Selected" : root.selection.length + " Scene(s) Are Selected"
        }
    }
}
