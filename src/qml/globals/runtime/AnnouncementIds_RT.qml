import QtQuick

// The types of the announcements that views broadcast to each other.
QtObject {
    readonly property string closeDialogBoxRequest: "A6456A87-FC8C-405B-BDD7-7625F86272BA"
    readonly property string closeHomeScreenRequest: "4F8F6B5B-5BEB-4D01-97BA-B0018241BD38"
    readonly property string showHelpTip: "B168E17C-14CA-454F-9DF8-CAA381D9A8A2"
    readonly property string sceneTextEditorReceivedFocus: "598E1699-465B-40D5-8CF4-E9753E2C16E7"
}
