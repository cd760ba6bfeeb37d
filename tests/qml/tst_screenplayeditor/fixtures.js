.pragma library

// Screenplays for the editor's tests, built in the open document.

// Empties document and fills its screenplay from entries, in order: a string array is a
// scene with those action paragraphs (the first one replacing the scene's empty paragraph),
// "act", "episode" and "interval" add a break, and an object { omitted: [...] } adds an
// omitted scene. Returns the screenplay.
function build(document, entries) {
    document.reset()
    const screenplay = document.screenplay
    // A fresh document starts with one scene of its own.
    screenplay.clearElements()
    document.structure.clearElements()
    const breaks = { "act": 0, "episode": 1, "interval": 2 }
    for (const entry of entries) {
        if (typeof entry === "string") {
            screenplay.addBreakElementI(breaks[entry])
            continue
        }
        const paragraphs = Array.isArray(entry) ? entry : entry.omitted
        // A new scene goes after the current element.
        screenplay.currentElementIndex = screenplay.elementCount - 1
        const scene = document.createNewScene(false)
        scene.elementAt(0).text = paragraphs.length > 0 ? paragraphs[0] : ""
        for (let i = 1; i < paragraphs.length; ++i)
            scene.appendElement(paragraphs[i], 0)
        if (!Array.isArray(entry))
            screenplay.elementAt(screenplay.elementCount - 1).omitted = true
    }
    return screenplay
}

