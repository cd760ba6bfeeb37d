import QtQuick
import Quelda.App

// The dialog that ShortcutEditorDialog opens, made from this file on its first launch.
QelDialog {
    id: dialog

    property string lookup: ""
    // The language active before the dialog showed; -1 while none is remembered.
    property int languageBefore: -1

    width: Math.min(Quelda.window ? Quelda.window.width - 80 : 800, 800)
    height: Math.min(Quelda.window ? Quelda.window.height - 80 : 750, 750)
    title: "Shortcuts"

    onAboutToShow: {
        dialog.languageBefore = Runtime.language.activeCode
        // The 6.4 linter cannot resolve enumerations of value types such as QtLocale.
        Runtime.language.setActiveCode(QtLocale.English) // qmllint disable unqualified
        if (dialog.contentInstance)
            dialog.contentInstance.forceActiveFocus()
    }

    onAboutToHide: {
        if (dialog.languageBefore > 0)
            Runtime.language.setActiveCode(dialog.languageBefore)
        dialog.languageBefore = -1
    }

    content: ApplicationShortcutsPage {
        id: dialogContent

        readonly property var dialog: (dialogContent.parent as QelDialogContentLoader)?.dialog ?? null

        lookup: dialogContent.dialog.lookup
        focus: true
    }
}
