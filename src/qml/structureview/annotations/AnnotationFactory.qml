pragma Singleton

import QtQuick
import Quelda.App

// The kinds of annotation a writer can create, and the delegate of each annotation type.
// Both line kinds make annotations of type "line", told apart by their orientation.
QtObject {
    id: root

    readonly property var keys: [
        { "title": "Text", "what": "text" },
        { "title": "Oval", "what": "oval" },
        { "title": "Image", "what": "image" },
        { "title": "Rectangle", "what": "rectangle" },
        { "title": "Website Link", "what": "url" },
        { "title": "Vertical Line", "what": "vline" },
        { "title": "Horizontal Line", "what": "hline" }
    ]

    // An annotation of the kind around (x, y), added to the structure; null for other kinds.
    function create(type: string, x: real, y: real, parent: var): Annotation {
        switch (type) {
        case "hline":
            return LineAnnotationFactory.create(parent, x, y, "Horizontal")
        case "vline":
            return LineAnnotationFactory.create(parent, x, y, "Vertical")
        case "rectangle":
            return RectangleAnnotationFactory.create(parent, x, y, 0, 0)
        case "text":
            return TextAnnotationFactory.create(parent, x, y)
        case "url":
            return UrlAnnotationFactory.create(parent, x, y)
        case "image":
            return ImageAnnotationFactory.create(parent, x, y, "")
        case "oval":
            return OvalAnnotationFactory.create(parent, x, y)
        }
        return null
    }

    function delegateFor(type: string): Component {
        switch (type) {
        case "rectangle":
            return RectangleAnnotationFactory.delegate
        case "text":
            return TextAnnotationFactory.delegate
        case "url":
            return UrlAnnotationFactory.delegate
        case "image":
            return ImageAnnotationFactory.delegate
        case "line":
            return LineAnnotationFactory.delegate
        case "oval":
            return OvalAnnotationFactory.delegate
        }
        return null
    }

    function createDelegate(annotation: Annotation, annotationIndex: int, parent: Item): AbstractAnnotationDelegate {
        if (!annotation || annotationIndex < 0 || !parent)
            return null
        const component = root.delegateFor(annotation.type)
        if (!component)
            return null
        return component.createObject(parent, { "annotation": annotation, "annotationIndex": annotationIndex }) as AbstractAnnotationDelegate
    }
}
