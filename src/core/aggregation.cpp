/*
 * Gives QML access to the reports held by an object and to searches of the object tree. The report
 * functions are static and look at the object passed in, while the searches start from parent(),
 * the object this one is attached to.
 */
#include "aggregation.h"

#include "errorreport.h"
#include "progressreport.h"
#include "utilsobject.h"

Aggregation::Aggregation(QObject *parent)
    : QObject(parent)
{
}

Aggregation::~Aggregation() = default;

// The new object must be a child of object: parent() is the starting point of every search below,
// and the parent also deletes it.
Aggregation *Aggregation::qmlAttachedProperties(QObject *object)
{
    return new Aggregation(object);
}

ErrorReport *Aggregation::errorReport(QObject *object)
{
    if (object == nullptr)
        return nullptr;
    // Without the direct-children option the search would go deeper and could return a report that
    // belongs to a nested object.
    return object->findChild<ErrorReport *>(QString(), Qt::FindDirectChildrenOnly);
}

ProgressReport *Aggregation::progressReport(QObject *object)
{
    if (object == nullptr)
        return nullptr;
    return object->findChild<ProgressReport *>(QString(), Qt::FindDirectChildrenOnly);
}

QObject *Aggregation::firstChildByType(const QString &typeName) const
{
    return Utils::Object::firstChildByType(parent(), typeName);
}

QObject *Aggregation::firstParentByType(const QString &typeName) const
{
    return Utils::Object::firstParentByType(parent(), typeName);
}

QObject *Aggregation::firstSiblingByType(const QString &typeName) const
{
    return Utils::Object::firstSiblingByType(parent(), typeName);
}

QObject *Aggregation::firstChildByName(const QString &objectName) const
{
    return Utils::Object::firstChildByName(parent(), objectName);
}

QObject *Aggregation::firstParentByName(const QString &objectName) const
{
    return Utils::Object::firstParentByName(parent(), objectName);
}

QObject *Aggregation::firstSiblingByName(const QString &objectName) const
{
    return Utils::Object::firstSiblingByName(parent(), objectName);
}

#include "moc_aggregation.cpp"
