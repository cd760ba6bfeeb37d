import QtQuick
import Qt.labs.settings
import Quelda.App

// The group "Help": the first day of use and the help tips already shown.
Settings {
    id: root

    // UTC date and time of the first run, "yyyy-MM-ddTHH:mm:ss" without a zone.
    property string dayZero: ""
    // Names of the help tips shown, joined by commas.
    property string tipsShown: ""

    // Stores now as day zero unless one is stored already.
    function startDayZero(): void {
        if (root.dayZero === "")
            root.dayZero = new Date().toISOString().substring(0, 19)
    }

    // Whole days since day zero; 0 while there is none or it cannot be read.
    function daysSinceZero(): int {
        if (root.dayZero === "")
            return 0
        const start = new Date(root.dayZero + "Z").getTime()
        if (isNaN(start))
            return 0
        return Math.floor((Date.now() - start) / 86400000)
    }

    function shownTips() {
        return root.tipsShown === "" ? [] : root.tipsShown.split(",")
    }

    function isTipShown(tipName: string): bool {
        return root.shownTips().indexOf(tipName) >= 0
    }

    function markTipAsShown(tipName: string): void {
        const tips = root.shownTips()
        if (tips.indexOf(tipName) >= 0)
            return
        tips.push(tipName)
        root.tipsShown = tips.join(",")
    }

    category: "Help"
    fileName: Platform.settingsPath
}
