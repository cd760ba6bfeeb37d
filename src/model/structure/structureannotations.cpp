/*
 * Keeps the structure's list of annotations: it creates, adds, removes and reorders them, and
 * exposes them to QML both as a list property and as an item model. The list order is the stacking
 * order, with the first row at the back and the last in front. An annotation that joins the list
 * is wired so that its changes reach the structure and its own row, and that wiring is cut when it
 * leaves.
 */
#include "model/structure/structure.h"

#include "core/garbagecollector.h"
#include "core/modelaggregator.h"
#include "core/objectpropertyinfo.h"
#include "model/structure/annotation.h"
#include "model/structure/structure_p.h"

QQmlListProperty<Annotation> Structure::annotations()
{
    // The property carries the structure as its object and no extra data; the static callbacks
    // cast that object back, so QML goes through the same checks as C++ callers.
    return QQmlListProperty<Annotation>(this, nullptr, &Structure::annotationsAppend,
        &Structure::annotationsCount, &Structure::annotationsAt, &Structure::annotationsClear);
}

QAbstractListModel *Structure::annotationsModel() const
{
    return m_annotations;
}

int Structure::annotationCount() const
{
    return m_annotations->size();
}

QRectF Structure::annotationsBoundingBox() const
{
    return m_annotationsBoundingBox->aggregateValue().toRectF();
}

// The new annotation is not listed yet; it reaches the model only through addAnnotation().
Annotation *Structure::createAnnotation(const QString &type)
{
    auto *annotation = new Annotation(this);
    if (!type.isEmpty())
        annotation->setType(type);
    return annotation;
}

void Structure::wireAnnotation(Annotation *ptr)
{
    // An annotation deleted elsewhere leaves the list at once, and is not
    // handed on for a deletion already under way.
    connect(ptr, &Annotation::aboutToDelete, this, [this](Annotation *annotation) {
        if (!m_annotations->contains(annotation))
            return;
        unwireAnnotation(annotation);
        m_annotations->remove(annotation);
        emit annotationCountChanged();
    });
    connect(ptr, &Annotation::annotationChanged, this, &Structure::structureChanged);
    // The list is the receiver here, which is why unwireAnnotation() needs its second disconnect.
    connect(ptr, &Annotation::geometryChanged, m_annotations,
        [this, ptr] { m_annotations->notifyChanged(ptr); });
}

void Structure::unwireAnnotation(Annotation *ptr)
{
    disconnect(ptr, nullptr, this, nullptr);
    disconnect(ptr, nullptr, m_annotations, nullptr);
}

void Structure::addAnnotation(Annotation *ptr)
{
    if (ptr == nullptr || m_annotations->contains(ptr))
        return;
    ObjectPropertyInfo::get(this, "annotations");
    m_annotations->append(ptr);
    // The structure becomes the parent, which removeAnnotation() later tests before handing the
    // object on for deletion.
    ptr->setParent(this);
    ptr->setStructure(this);
    wireAnnotation(ptr);
    emit annotationCountChanged();
}

void Structure::removeAnnotation(Annotation *ptr)
{
    if (ptr == nullptr || !m_annotations->contains(ptr))
        return;
    ObjectPropertyInfo::get(this, "annotations");
    m_annotations->remove(ptr);
    unwireAnnotation(ptr);
    emit annotationCountChanged();
    // An annotation that was given another parent in the meantime is left to that owner.
    if (ptr->parent() == this)
        GarbageCollector::instance()->add(ptr);
}

Annotation *Structure::annotationAt(int index) const
{
    return m_annotations->at(index);
}

void Structure::clearAnnotations()
{
    while (!m_annotations->isEmpty())
        removeAnnotation(m_annotations->first());
}

// False for null, for an unlisted annotation and for the one already in front, so a lone
// annotation can move neither way.
bool Structure::canBringToFront(Annotation *ptr) const
{
    return ptr != nullptr && m_annotations->contains(ptr) && m_annotations->last() != ptr;
}

bool Structure::canSendToBack(Annotation *ptr) const
{
    return ptr != nullptr && m_annotations->contains(ptr) && m_annotations->first() != ptr;
}

// With rows A, B, C, bringing A to the front gives B, C, A. The list is edited directly, because
// removeAnnotation() would hand the object to the garbage collector.
void Structure::bringToFront(Annotation *ptr)
{
    if (!canBringToFront(ptr))
        return;
    m_annotations->remove(ptr);
    m_annotations->append(ptr);
    // Taking the row out cut the list model's own wiring.
    unwireAnnotation(ptr);
    wireAnnotation(ptr);
    // The count is the same as before; listeners get this signal for a change of order too.
    emit annotationCountChanged();
}

void Structure::sendToBack(Annotation *ptr)
{
    if (!canSendToBack(ptr))
        return;
    m_annotations->remove(ptr);
    m_annotations->insert(0, ptr);
    unwireAnnotation(ptr);
    wireAnnotation(ptr);
    emit annotationCountChanged();
}

void Structure::annotationsAppend(QQmlListProperty<Annotation> *list, Annotation *ptr)
{
    static_cast<Structure *>(list->object)->addAnnotation(ptr);
}

qsizetype Structure::annotationsCount(QQmlListProperty<Annotation> *list)
{
    return static_cast<Structure *>(list->object)->annotationCount();
}

Annotation *Structure::annotationsAt(QQmlListProperty<Annotation> *list, qsizetype index)
{
    return static_cast<Structure *>(list->object)->annotationAt(int(index));
}

void Structure::annotationsClear(QQmlListProperty<Annotation> *list)
{
    static_cast<Structure *>(list->object)->clearAnnotations();
}
