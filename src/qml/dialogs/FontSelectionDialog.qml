pragma Singleton

import QtQuick
import Quelda.App

// Picks one font family from a searchable list with a preview, for a language when asked:
// a language of another script offers its script's fonts first. Every dialog answers once,
// with the chosen family or with "" when it closes without a choice.
DialogLauncher {
    id: root

    function launch(fontSelectedCallback: var, initialFontFamily: var): var {
        return root.launchWith({ initialFontFamily: "" + (initialFontFamily ?? "") }, fontSelectedCallback)
    }

    function launchWithTitle(title: string, fontSelectedCallback: var, initialFontFamily: var): var {
        return root.launchWith({ title: title, initialFontFamily: "" + (initialFontFamily ?? "") }, fontSelectedCallback)
    }

    function launchForLanguage(language: var, fontSelectedCallback: var, initialFontFamily: var): var {
        return root.launchWith({ languageCode: root.codeOf(language), initialFontFamily: "" + (initialFontFamily ?? "") },
                               fontSelectedCallback)
    }

    function launchWithTitleForLanguage(title: string, language: var, fontSelectedCallback: var, initialFontFamily: var): var {
        return root.launchWith({ title: title, languageCode: root.codeOf(language), initialFontFamily: "" + (initialFontFamily ?? "") },
                               fontSelectedCallback)
    }

    // A language code, or a language whose code is taken.
    function codeOf(language: var): int {
        return typeof language === "number" ? language : language.code
    }

    function launchWith(properties: var, fontSelectedCallback: var): var {
        const dialog = root.doLaunch(properties)
        if (dialog && typeof fontSelectedCallback === "function")
            dialog.fontSelected.connect(fontSelectedCallback)
        return dialog
    }

    name: "FontSelectionDialog"
    singleInstanceOnly: true

    dialogSource: Qt.resolvedUrl("impl_FontSelectionDialog.qml")
}
