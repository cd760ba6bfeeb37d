.pragma library

// Finding the parts of an item under test by their object names.

// The first item below item (or item itself) named name; null when none.
function child(item, name) {
    if (!item)
        return null
    if (item.objectName === name)
        return item
    const children = item.children
    for (let i = 0; i < children.length; i++) {
        const found = child(children[i], name)
        if (found)
            return found
    }
    return null
}

// Every item below item (and item itself) named name, in tree order.
function all(item, name) {
    const found = []
    const visit = (node) => {
        if (node.objectName === name)
            found.push(node)
        for (let i = 0; i < node.children.length; i++)
            visit(node.children[i])
    }
    visit(item)
    return found
}

// An object (dialog, menu, tool tip) among item's own data named name; null when none.
function member(item, name) {
    const data = item.data
    for (let i = 0; i < data.length; i++) {
        if (data[i] && data[i].objectName === name)
            return data[i]
    }
    return null
}
