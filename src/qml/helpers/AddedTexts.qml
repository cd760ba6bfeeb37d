import QtQuick

// What a field that adds a text to a list (a tag, a character, a keyword) has added ahead of
// the end of its edit, when the document's changes were read (PendingEdit). A later
// write-back or the end of the edit takes it back first when the text has changed since, so
// that the list gains the text once, as the edit leaves it.
QtObject {
    id: root

    // The list as it stands now.
    required property var texts

    // The field's text that the last write-back added, and what the list gained by it.
    property string _written: ""
    property var _added: []

    // Adds typed through add(text) unless it is what was added last; remove(text) takes an
    // earlier addition back.
    function writeBack(typed: string, add: var, remove: var): void {
        if (typed === root._written && root.stillAdded())
            return
        root.takeBack(remove)
        if (typed.trim() === "")
            return
        const before = Array.from(root.texts)
        add(typed)
        root._written = typed
        root._added = Array.from(root.texts).filter(text => before.indexOf(text) < 0)
    }

    // The edit ends with typed: true when the list holds it already, added by a write-back,
    // and else what was added for another text is taken back through remove(text).
    function finish(typed: string, remove: var): bool {
        const added = typed === root._written && root._added.length > 0 && root.stillAdded()
        if (!added)
            root.takeBack(remove)
        root._written = ""
        root._added = []
        return added
    }

    function stillAdded(): bool {
        const texts = Array.from(root.texts)
        return root._added.every(text => texts.indexOf(text) >= 0)
    }

    function takeBack(remove: var): void {
        const texts = Array.from(root.texts)
        for (const text of root._added) {
            if (texts.indexOf(text) >= 0)
                remove(text)
        }
        root._written = ""
        root._added = []
    }
}
