pragma Singleton

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quelda.App

// The story beats as text: those of the open document, and the user's default for new ones.
// A category is a "[Name]" line; each line below it is a beat, "<ACT>" before a beat's name
// puts it in that act.
DialogLauncher {
    id: root

    function launch(): var {
        return root.doLaunch()
    }

    name: "StructureStoryBeatsDialog"
    singleInstanceOnly: true

    dialogComponent: QelDialog {
        id: dialog

        title: "Customise Story Beats"
        width: Math.min((Quelda.window ? Quelda.window.width : 1130) - 80, 1050)
        height: Math.min((Quelda.window ? Quelda.window.height : 830) - 80, 750)

        content: Item {
            id: form

            readonly property Structure structure: Quelda.document.structure

            PageView {
                id: pages

                objectName: "pageView"
                anchors.fill: parent
                pagesArray: ["This Document", "Default Global"]
                currentIndex: 0
                pageListWidth: 180

                // A new page on every switch, sized to the page area.
                pageContent: Item {
                    implicitHeight: pages.availablePageContentHeight // qmllint disable unqualified

                    Loader {
                        anchors.fill: parent
                        anchors.margins: 20
                        anchors.leftMargin: 0
                        sourceComponent: pages.currentIndex === 0 ? documentPage : defaultPage // qmllint disable unqualified
                    }
                }
            }

            Component {
                id: documentPage

                BeatsEditor {
                    objectName: "documentBeats"
                    initialText: form.structure.groupsData // qmllint disable unqualified
                    editable: !Quelda.document.readOnly
                    onApplied: text => form.structure.groupsData = text
                }
            }

            Component {
                id: defaultPage

                BeatsEditor {
                    objectName: "defaultBeats"
                    initialText: File.read(form.structure.defaultGroupsDataFile) // qmllint disable unqualified
                    onApplied: text => File.write(form.structure.defaultGroupsDataFile, text)
                }
            }

            component BeatsEditor: ColumnLayout {
                id: editor

                property string initialText
                property bool editable: true

                signal applied(string text)

                spacing: 10

                ScrollView {
                    Layout.fillWidth: true
                    Layout.fillHeight: true

                    TextArea {
                        id: beatsText

                        text: editor.initialText
                        readOnly: !editor.editable
                        font.family: "Courier Prime"
                        selectByMouse: true
                        wrapMode: TextArea.NoWrap
                    }
                }

                Button {
                    Layout.alignment: Qt.AlignRight
                    text: "Apply"
                    enabled: editor.editable && beatsText.text !== editor.initialText
                    onClicked: editor.applied(beatsText.text)
                }
            }
        }
    }
}
