import QtQuick
import QtQuick.Layouts
import Quelda.App

// The story beats as plain text, of the open document or of the defaults for new documents.
// Nothing is written until "Apply"; the structure makes the groups from the text.
Item {
    id: root

    readonly property int e_CurrentDocumentTarget: 0
    readonly property int e_DefaultGlobalTarget: 1
    property int target: root.e_DefaultGlobalTarget

    readonly property Structure structure: Quelda.document.structure
    // Offering the text to the document is pointless while it cannot be changed.
    readonly property bool documentEditable: !Quelda.document.readOnly

    function fetchText(): void {
        if (root.target === root.e_CurrentDocumentTarget)
            beatsText.text = Qt.binding(() => root.structure.groupsData)
        else
            beatsText.text = File.read(root.structure.defaultGroupsDataFile)
        applyButton.enabled = false
    }

    function apply(): void {
        applyButton.enabled = false
        if (root.target === root.e_CurrentDocumentTarget) {
            root.structure.groupsData = beatsText.text
            beatsText.text = Qt.binding(() => root.structure.groupsData)
            return
        }
        if (!File.write(root.structure.defaultGroupsDataFile, beatsText.text)) {
            MessageBox.information("Story Beats", "Couldn't save the default story beats to " + root.structure.defaultGroupsDataFile + ".")
            applyButton.enabled = true
            return
        }
        if (!root.documentEditable)
            return
        MessageBox.question("Story Beats", "Do you want to use these story beats in the current document as well?", ["Yes", "No"], answer => {
            if (answer === "Yes")
                root.structure.groupsData = beatsText.text
        })
    }

    onTargetChanged: root.fetchText()
    Component.onCompleted: root.fetchText()

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: 15
        anchors.rightMargin: 15
        anchors.bottomMargin: 15
        spacing: 20

        QelLabel {
            Layout.fillWidth: true
            font.bold: true
            wrapMode: Text.WordWrap
            text: root.target === root.e_CurrentDocumentTarget ? "Story beats used in the currently open document"
                                                               : "Default story beats for use in all new documents created in the future"
        }

        QelLabel {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: "Customize categories & groups you use for tagging index cards on the structure canvas."
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: Runtime.colors.primary.c10.background
            border.width: 1
            border.color: Runtime.colors.primary.borderColor

            FlickableTextArea {
                id: beatsText

                objectName: "beatsText"
                anchors.fill: parent
                anchors.margins: 1
                clip: true
                color: Runtime.colors.primary.c10.text
                enforceDefaultFont: false
                font.family: "Courier Prime"
                font.pointSize: Runtime.idealFontMetrics.font.pointSize
                readOnly: root.target === root.e_CurrentDocumentTarget && !root.documentEditable
                onTextEdited: applyButton.enabled = true
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            QelButton {
                text: "Help"
                visible: Quelda.app.websiteUrl !== ""
                onClicked: Qt.openUrlExternally(Quelda.app.websiteUrl.replace(/\/+$/, "") + "/story-beats/")
            }

            Item {
                Layout.fillWidth: true
            }

            QelButton {
                id: applyButton

                objectName: "applyButton"
                text: "Apply"
                enabled: false
                onClicked: root.apply()
            }
        }
    }
}
