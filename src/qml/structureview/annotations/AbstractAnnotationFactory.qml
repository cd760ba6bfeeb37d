import QtQuick
import Quelda.App

// What every kind's factory shares: a new annotation of the kind at a geometry, added to the
// structure. Nothing is created in a read-only document.
QtObject {
    id: root

    required property string type
    required property Component delegate

    // Creates the annotation; tune, when given, adjusts it before the structure takes it.
    function add(parent: var, geometry: rect, config: var, tune: var): Annotation {
        if (Quelda.document.readOnly)
            return null
        const annotation = Runtime.newAnnotation(parent, root.type, geometry, config) as Annotation
        if (!annotation)
            return null
        if (tune)
            tune(annotation)
        Quelda.document.structure.addAnnotation(annotation)
        return annotation
    }
}
