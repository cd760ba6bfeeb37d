.pragma library

// Helpers of the home screen that need nothing but their arguments.

// The nearest visual ancestor of item whose objectName is name; null when there is none.
// A binding that calls it follows every parent on the way.
function ancestorNamed(item, name) {
    for (let candidate = item ? item.parent : null; candidate; candidate = candidate.parent) {
        if (candidate.objectName === name)
            return candidate
    }
    return null
}

// The home screen (HomeScreenImpl) that item is part of.
function homeScreenOf(item) {
    return ancestorNamed(item, "HomeScreenImpl")
}

// The item of the popup that holds item: the child of the window's overlay it lies in; null
// outside popups.
function popupItemOf(item, overlay) {
    for (let candidate = item; candidate && overlay; candidate = candidate.parent) {
        if (candidate.parent === overlay)
            return candidate
    }
    return null
}

// Whether a popup shows over item: the keyboard focus is in another popup, or a dialog was
// opened after the one that holds item (dialogs lists the shown dialogs, oldest first).
function isCovered(item, focusItem, overlay, dialogs) {
    const own = popupItemOf(item, overlay)
    const focusPopup = popupItemOf(focusItem, overlay)
    if (focusPopup !== null && focusPopup !== own)
        return true
    for (let i = dialogs.objectCount - 1; i >= 0; --i) {
        const dialog = dialogs.objectAt(i)
        const dialogItem = dialog && dialog.contentItem ? popupItemOf(dialog.contentItem, overlay) : null
        if (dialogItem !== null && dialogItem === own)
            return false
        if (dialog && dialog.visible)
            return true
    }
    return false
}

// text as markup that shows it as it is, its line breaks included.
function escapeMarkup(text) {
    return ("" + text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
            .replace(/\n/g, "<br/>")
}

// As markup: "Title (version)" with the version a size smaller; the file's base name when
// there is no title or titles are not preferred.
function composeTextFromTitleAndVersion(fileInfo, preferTitleVersion) {
    if (!preferTitleVersion || !fileInfo.title)
        return escapeMarkup(fileInfo.baseFileName)
    if (!fileInfo.version)
        return escapeMarkup(fileInfo.title)
    return escapeMarkup(fileInfo.title) + " <font size=\"-1\">(" + escapeMarkup(fileInfo.version) + ")</font>"
}

// A recent file's logline; in layout 2, which has no pop-up for it, also its path (as
// markup, a size smaller).
function recentFileTooltip(fileInfo, layoutType) {
    const logline = fileInfo.logline ? "" + fileInfo.logline : ""
    if (layoutType !== 2)
        return logline
    const path = "<font size=\"-1\">" + escapeMarkup(fileInfo.filePath) + "</font>"
    return logline === "" ? path : escapeMarkup(logline) + "<br/><br/>" + path
}

// The details of a library screenplay; the logline only where no banner shows it.
function vellarynDetails(record, withLogline) {
    const field = key => record[key] === undefined || record[key] === null ? "" : "" + record[key]
    let text = "<strong>Written By:</strong> " + field("authors") + "<br/><br/>"
            + "<strong>Pages:</strong> " + field("pageCount") + "<br/>"
            + "<strong>Revision:</strong> " + field("revision") + "<br/><br/>"
            + "<strong>Copyright:</strong> " + field("copyright") + "<br/><br/>"
            + "<strong>Source:</strong> " + field("source")
    if (withLogline)
        text += "<br/><br/><strong>Logline:</strong> " + field("logline")
    return text
}

// Bytes, KB or MB with at most two decimals and no trailing zeros.
function fileSizeInfo(size) {
    if (size < 1024)
        return size + " B"
    if (size < 1024 * 1024)
        return Math.round(size / 1024 * 100) / 100 + " KB"
    return Math.round(size / (1024 * 1024) * 100) / 100 + " MB"
}

// A vault row: the title and scene count, then size and age a size smaller.
function vaultRowText(fileInfo, relativeTime, timestamp) {
    const scenes = fileInfo.sceneCount === 1 ? " Scene" : " Scenes"
    return "<b>" + fileInfo.title + "</b> (" + fileInfo.sceneCount + scenes + ")<br/>"
            + "<font size=\"-1\">" + fileSizeInfo(fileInfo.fileSize) + ", " + relativeTime + " on "
            + timestamp + "</font>"
}

// An address built from library data: used only when it is on the web.
function libraryAddress(library, path) {
    if (!library || path === undefined || path === null || ("" + path) === "")
        return ""
    const address = ("" + library.baseUrl).replace(/\/+$/, "") + "/" + path
    return /^https?:\/\/[^\/\s]+/i.test(address) ? address : ""
}
