/*
 * Opens a list model of plain objects to QML in two ways: as a list property whose callbacks edit
 * the model, and through an attached object that puts its attachee into a chosen model at a chosen
 * row. Both go through the model's own insert, remove and move methods.
 */
#include "core/objectlistmodel.h"

ObjectListModel::ObjectListModel(QObject *parent)
    : QObjectListModel<QObject *>(parent)
{
    connect(this, &AbstractQObjectListModel::objectCountChanged, this,
        &ObjectListModel::objectsChanged);
    // A move changes the order but not the count, so the connection above would not report it.
    connect(this, &QAbstractItemModel::rowsMoved, this, &ObjectListModel::objectsChanged);
}

ObjectListModel::~ObjectListModel() = default;

ObjectListModelAttached *ObjectListModel::qmlAttachedProperties(QObject *object)
{
    return new ObjectListModelAttached(object);
}

// The data pointer is null because the callbacks are static and reach the model through
// list->object.
QQmlListProperty<QObject> ObjectListModel::objects()
{
    return QQmlListProperty<QObject>(this, nullptr, &ObjectListModel::appendObject,
        &ObjectListModel::objectCountIn, &ObjectListModel::objectIn, &ObjectListModel::clearObjects,
        &ObjectListModel::replaceObject, &ObjectListModel::removeLastObject);
}

// objectRemoved must undo this connection, or an object taken out and added again would report its
// destruction twice.
void ObjectListModel::objectInserted(QObject *ptr)
{
    connect(ptr, &QObject::destroyed, this, &ObjectListModel::objectDestroyed);
}

void ObjectListModel::objectRemoved(QObject *ptr)
{
    disconnect(ptr, &QObject::destroyed, this, &ObjectListModel::objectDestroyed);
}

void ObjectListModel::appendObject(QQmlListProperty<QObject> *list, QObject *ptr)
{
    static_cast<ObjectListModel *>(list->object)->append(ptr);
}

qsizetype ObjectListModel::objectCountIn(QQmlListProperty<QObject> *list)
{
    return static_cast<ObjectListModel *>(list->object)->objectCount();
}

QObject *ObjectListModel::objectIn(QQmlListProperty<QObject> *list, qsizetype index)
{
    return static_cast<ObjectListModel *>(list->object)->objectAt(int(index));
}

void ObjectListModel::clearObjects(QQmlListProperty<QObject> *list)
{
    static_cast<ObjectListModel *>(list->object)->clear();
}

void ObjectListModel::replaceObject(QQmlListProperty<QObject> *list, qsizetype index, QObject *ptr)
{
    auto *model = static_cast<ObjectListModel *>(list->object);
    // A replacement the list cannot take (no object, or one listed already) is refused whole,
    // rather than leaving the row removed.
    if (index < 0 || index >= model->objectCount() || ptr == nullptr || model->contains(ptr))
        return;
    // Replacing row 1 of a, b, c by d gives a, c and then a, d, c.
    model->removeAt(int(index));
    model->insert(int(index), ptr);
}

void ObjectListModel::removeLastObject(QQmlListProperty<QObject> *list)
{
    auto *model = static_cast<ObjectListModel *>(list->object);
    model->removeAt(model->objectCount() - 1);
}

// setTarget and setIndex find the attachee with parent(), so this object must keep the parent it
// is given here.
ObjectListModelAttached::ObjectListModelAttached(QObject *attachee)
    : QObject(attachee)
{
}

ObjectListModelAttached::~ObjectListModelAttached() = default;

void ObjectListModelAttached::setTarget(ObjectListModel *model)
{
    if (m_target == model)
        return;

    QObject *attachee = parent();
    // The row is looked up afresh, since changes in the model may have moved the attachee away
    // from m_index.
    if (m_target != nullptr)
        m_target->removeAt(m_target->indexOf(attachee));
    m_target = model;
    if (model != nullptr)
        model->insert(m_index, attachee);
    emit targetChanged();
}

void ObjectListModelAttached::resetTarget()
{
    // Also runs after the model died, when the pointer is already null.
    m_target = nullptr;
    emit targetChanged();
}

void ObjectListModelAttached::setIndex(int value)
{
    if (m_index == value)
        return;

    // Kept even when no move follows: setTarget inserts at this row later.
    m_index = value;
    if (m_target != nullptr) {
        const int current = m_target->indexOf(parent());
        // With three objects and the attachee in row 0, the value 2 moves it, while 3 or -1 moves
        // nothing.
        if (current != value && value >= 0 && value < m_target->objectCount() && current >= 0)
            m_target->moveObject(current, value);
    }
    emit indexChanged();
}

#include "moc_objectlistmodel.cpp"
