.pragma library

// What a grabbed picture shows in a region, so that a blank or unreadable picture fails.

// The brightness of a pixel, 0 (black) to 1 (white), as the eye weighs the colours.
function brightness(image, x, y) {
    return (0.299 * image.red(x, y) + 0.587 * image.green(x, y) + 0.114 * image.blue(x, y)) / 255
}

// The region rect (x, y, width, height in the image's pixels) clipped to the image.
function clipped(image, rect) {
    const left = Math.max(0, Math.floor(rect.x))
    const top = Math.max(0, Math.floor(rect.y))
    const right = Math.min(image.width, Math.ceil(rect.x + rect.width))
    const bottom = Math.min(image.height, Math.ceil(rect.y + rect.height))
    return { x: left, y: top, width: Math.max(0, right - left), height: Math.max(0, bottom - top) }
}

// How a region looks: paper, the brightness of most of it; ink, the share of it that stands
// out from the paper by more than contrast (0.4 unless given), as readable text does.
function look(image, rect, contrast) {
    const region = clipped(image, rect)
    const limit = contrast === undefined ? 0.4 : contrast
    const values = []
    for (let y = region.y; y < region.y + region.height; y++) {
        for (let x = region.x; x < region.x + region.width; x++)
            values.push(brightness(image, x, y))
    }
    if (values.length === 0)
        return { paper: 0, ink: 0 }
    const sorted = values.slice().sort((a, b) => a - b)
    const paper = sorted[Math.floor(sorted.length / 2)]
    const inked = values.filter(v => Math.abs(v - paper) > limit).length
    return { paper: paper, ink: inked / values.length }
}

// The bands of ink that run across a region, top to bottom, as lines of text make them: a run
// of pixel rows each holding a pixel that stands out from the region's paper.
function inkBands(image, rect, contrast) {
    const region = clipped(image, rect)
    const limit = contrast === undefined ? 0.4 : contrast
    const paper = look(image, region, limit).paper
    let bands = 0
    let inBand = false
    for (let y = region.y; y < region.y + region.height; y++) {
        let inked = false
        for (let x = region.x; x < region.x + region.width && !inked; x++)
            inked = Math.abs(brightness(image, x, y) - paper) > limit
        if (inked && !inBand)
            ++bands
        inBand = inked
    }
    return bands
}

// The rectangle of item in the coordinates of the item (or window content) that was grabbed.
function rectIn(item, grabbed) {
    return item.mapToItem(grabbed, 0, 0, item.width, item.height)
}

// Whether inner lies wholly inside outer.
function inside(inner, outer) {
    return inner.x >= outer.x && inner.y >= outer.y
            && inner.x + inner.width <= outer.x + outer.width
            && inner.y + inner.height <= outer.y + outer.height
}
