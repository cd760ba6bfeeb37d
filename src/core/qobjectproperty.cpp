/*
 * Follows one QObject at a time and, when it is destroyed, sets the owner's matching property
 * back. The constructor resolves that property by name once, through a cache; setPointer() moves
 * the destroyed() connection along with the pointer; objectDestroyed() clears the pointers, then
 * goes through the property.
 */
#include "core/qobjectproperty.h"

#include <QByteArray>
#include <QHash>
#include <QMetaMethod>

#include <utility>

namespace {

// A property, remembered per class and name: every screenplay entry and index card holds
// such properties, and the class's own lookup compares names one by one and makes the
// property anew. Null when the class has no such property.
const QMetaProperty *cachedProperty(const QMetaObject *metaObject, const char *propertyName)
{
    struct Found
    {
        QByteArray name; // the key's pointer may be reused for another name
        QMetaProperty property;
        // A missing property is cached as well, so it is not searched for again.
        bool exists = false;
    };
    // One cache per thread, so no lock is needed.
    thread_local QHash<std::pair<const QMetaObject *, const char *>, Found> cache;

    const std::pair<const QMetaObject *, const char *> key(metaObject, propertyName);
    auto it = cache.find(key);
    if (it == cache.end() || it->name != propertyName) {
        const int index = metaObject->indexOfProperty(propertyName);
        Found found { QByteArray(propertyName), QMetaProperty(), index >= 0 };
        if (found.exists)
            found.property = metaObject->property(index);
        it = cache.insert(key, found);
    }
    // Points into the cache, where a later insert may move the entry, so the caller copies it at
    // once.
    return it->exists ? &it->property : nullptr;
}

} // namespace

QObjectPropertyBase::QObjectPropertyBase(QObject *owner, const char *propertyName)
    : QObject(nullptr)
    , m_owner(owner)
{
    if (owner == nullptr)
        return;

    // For a member of the owner this runs during the owner's construction, so it gives the class
    // that declares the member, not a subclass: the property must be known there or in a base.
    const QMetaObject *metaObject = owner->metaObject();
    const QMetaProperty *property = cachedProperty(metaObject, propertyName);
    if (property == nullptr) {
        qWarning("Resettable property %s not found in %s", propertyName, metaObject->className());
        return;
    }
    m_property = *property;
}

QObjectPropertyBase::~QObjectPropertyBase() = default;

void QObjectPropertyBase::setPointer(QObject *ptr)
{
    if (ptr == m_pointer)
        return;

    if (m_pointer != nullptr)
        disconnect(m_destroyedConnection);
    m_pointer = ptr;
    if (m_pointer != nullptr)
        m_destroyedConnection = connect(m_pointer, &QObject::destroyed, this,
                                        &QObjectPropertyBase::objectDestroyed);
}

void QObjectPropertyBase::objectDestroyed(QObject *object)
{
    if (object != m_pointer)
        return;

    // Both pointers are cleared before the owner is called, so that its code reads null and a new
    // pointee it sets is not wiped afterwards.
    resetPointer();
    m_pointer = nullptr;

    QObject *owner = m_owner.data();
    if (owner == nullptr || !m_property.isReadable())
        return;

    // ProgressReport::proxyFor has a RESET function and takes this branch;
    // PropertyAlias::sourceObject has only a setter and gets null written.
    if (m_property.isResettable()) {
        m_property.reset(owner);
    } else if (m_property.isWritable()) {
        m_property.write(owner, QVariant::fromValue(nullptr));
    } else {
        const QMetaMethod notify = m_property.notifySignal();
        // A notify signal with parameters is not emitted, as there are no arguments to give it.
        if (notify.isValid() && notify.parameterCount() == 0)
            notify.invoke(owner, Qt::AutoConnection);
    }
}

#include "moc_qobjectproperty.cpp"
