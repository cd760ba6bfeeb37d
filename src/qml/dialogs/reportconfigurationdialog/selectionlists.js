.pragma library

// The list held by a report option, as a plain array.
function listOf(report, name) {
    if (!report || name === "")
        return []
    const value = report.getConfigurationValue(name)
    return value ? Array.from(value) : []
}

// Checks or unchecks value against the generator's current list and writes the result.
// Returns the list written, or null when the list already agreed and nothing was written.
function toggleReadBack(report, name, value, checked) {
    if (!report || name === "")
        return null
    const list = listOf(report, name)
    const at = list.indexOf(value)
    if (checked === (at >= 0))
        return null
    if (checked)
        list.push(value)
    else
        list.splice(at, 1)
    report.setConfigurationValue(name, list)
    return list
}

// A copy of list with value appended (checked) or its first entry removed.
function toggled(list, value, checked) {
    const copy = Array.from(list)
    const at = copy.indexOf(value)
    if (checked)
        copy.push(value)
    else if (at >= 0)
        copy.splice(at, 1)
    return copy
}

// The filter words of a filter field: none for blank text, else the comma-separated pieces,
// trimmed and upper-cased; an empty piece stays and matches every text.
function filterWords(text) {
    const trimmed = text.trim()
    return trimmed === "" ? [] : trimmed.split(",").map(word => word.trim().toUpperCase())
}

// An empty word occurs in every text. It is matched here: the engine's indexOf finds no empty
// string in the text of an unset heading part.
function matches(words, text) {
    return words.length === 0 || words.some(word => word === "" || text.indexOf(word) >= 0)
}
