/*
 * Keeps one record for each tracked pair of object and declared property in a hash shared by the
 * whole program, and reads or writes that property with its linked ones as one list. get() returns
 * an existing record or builds one; the constructor enters it in the registry and ties its
 * deletion to the object's destroyed signal, and the destructor takes it out again. At exit the
 * registry deletes the records still held.
 */
#include "core/objectpropertyinfo.h"

#include "core/undohub.h"

#include <QMetaClassInfo>
#include <QMetaProperty>
#include <QScopedValueRollback>

#include <utility>

namespace {
int s_lastId = 1000;
// Null once the registry is being destroyed at exit.
ObjectPropertyInfoList *s_registry = nullptr;
}

ObjectPropertyInfoList &ObjectPropertyInfoList::instance()
{
    static ObjectPropertyInfoList theInstance;
    return theInstance;
}

ObjectPropertyInfoList::ObjectPropertyInfoList()
{
    s_registry = this;
}

ObjectPropertyInfoList::~ObjectPropertyInfoList()
{
    s_registry = nullptr;
    // With s_registry already null, each record's destructor returns before touching the hash, so
    // no list changes while qDeleteAll() walks it.
    const auto records = std::exchange(m_records, {});
    for (const QList<ObjectPropertyInfo *> &list : records)
        qDeleteAll(list);
}

bool ObjectPropertyInfoList::contains(const ObjectPropertyInfo *info) const
{
    return info != nullptr && m_records.value(info->object).contains(info);
}

ObjectPropertyInfo *ObjectPropertyInfo::get(QObject *object, const QByteArray &property)
{
    // The registry belongs to the GUI thread; objects elsewhere record nothing.
    if (object == nullptr || property.isEmpty() || !UndoHub::isGuiThread())
        return nullptr;

    const QMetaObject *metaObject = object->metaObject();
    const int index = metaObject->indexOfProperty(property.constData());
    if (index < 0)
        return nullptr;

    const QMetaProperty metaProperty = metaObject->property(index);
    if (!metaProperty.isReadable())
        return nullptr;
    if (!metaProperty.isWritable()
        && !QByteArray(metaProperty.typeName()).startsWith("QQmlListProperty"))
        return nullptr;

    // Climbs to the class that declares the property: with index 3 and offsets 5 in the class and
    // 1 in its base, the walk stops at the base. A property redeclared in a subclass thus gets a
    // record of its own.
    const QMetaObject *declaringClass = metaObject;
    while (declaringClass->propertyOffset() > index)
        declaringClass = declaringClass->superClass();

    const ObjectPropertyInfoList &registry = ObjectPropertyInfoList::instance();
    const auto records = registry.m_records.constFind(object);
    if (records != registry.m_records.constEnd()) {
        for (ObjectPropertyInfo *info : *records) {
            if (info->declaringClass == declaringClass && info->property == property)
                return info;
        }
    }

    return new ObjectPropertyInfo(object, property, declaringClass);
}

ObjectPropertyInfo::ObjectPropertyInfo(
    QObject *object, const QByteArray &property, const QMetaObject *declaringClass)
    : id(++s_lastId)
    , object(object)
    , property(property)
    , declaringClass(declaringClass)
{
    const QMetaObject *metaObject = object->metaObject();
    const int infoIndex
        = metaObject->indexOfClassInfo(QByteArray("UndoBundleFor_" + property).constData());
    // A class info value of "y, width," gives the linked names y and width; blank parts are
    // dropped.
    if (infoIndex >= 0) {
        const QByteArray value(metaObject->classInfo(infoIndex).value());
        const QList<QByteArray> names = value.split(',');
        for (const QByteArray &name : names) {
            const QByteArray trimmed = name.trimmed();
            if (!trimmed.isEmpty())
                linkedProperties.append(trimmed);
        }
    }

    // The record deletes itself while the object is being destroyed, so its destructor uses the
    // object pointer only as a hash key.
    m_connection = QObject::connect(object, &QObject::destroyed, object, [this]() { delete this; });
    ObjectPropertyInfoList::instance().m_records[object].append(this);
}

ObjectPropertyInfo::~ObjectPropertyInfo()
{
    QObject::disconnect(m_connection);
    if (s_registry == nullptr)
        return;
    const auto records = s_registry->m_records.find(object);
    if (records == s_registry->m_records.end())
        return;
    records->removeOne(this);
    if (records->isEmpty())
        s_registry->m_records.erase(records);
}

QVariant ObjectPropertyInfo::read() const
{
    QVariantList values;
    values.reserve(1 + linkedProperties.size());
    values.append(object->property(property.constData()));
    // A linked name without a property yields an invalid value but still takes its place, so
    // write() can match values by position.
    for (const QByteArray &name : linkedProperties)
        values.append(object->property(name.constData()));
    return values;
}

bool ObjectPropertyInfo::write(const QVariant &values)
{
    const QScopedValueRollback<bool> lock(isLocked, true);

    const QVariantList list = values.toList();
    if (list.isEmpty())
        return false;

    const bool result = object->setProperty(property.constData(), list.first());
    // The linked properties follow the main one, so whatever its setter did to them is
    // overwritten. A shorter list leaves the remaining ones as they are.
    for (int i = 0; i < linkedProperties.size() && i + 1 < list.size(); ++i)
        object->setProperty(linkedProperties.at(i).constData(), list.at(i + 1));
    return result;
}

#include "moc_objectpropertyinfo.cpp"
