pragma Singleton

import QtQuick
import Quelda.App

// Rectangles: placed by their top-left corner when given a size, else 200 square and centred.
AbstractAnnotationFactory {
    id: root

    function create(parent: var, x: real, y: real, w: var, h: var): Annotation {
        if (w && h)
            return root.add(parent, Qt.rect(x, y, w, h), null, null)
        const width = w ? w : 200
        const height = h ? h : 200
        return root.add(parent, Qt.rect(x - width / 2, y - height / 2, width, height), null, null)
    }

    type: "rectangle"
    delegate: AbstractAnnotationDelegate { }
}
