import QtQuick
import Quelda.App

// The dialog that LanguageOptionsDialog opens, made from this file on its first launch.
QelDialog {
    width: Math.min(Quelda.window ? Quelda.window.width - 80 : 830, 830)
    height: Math.min(Quelda.window ? Quelda.window.height - 80 : 750, 750)
    title: "Language Settings"
    handleLanguageShortcuts: true

    content: LanguageOptionsPage { }
}
