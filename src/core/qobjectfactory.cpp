/*
 * Registers classes under string keys and makes objects of them through Qt's meta-object system.
 * add() records a class's keys and the index of its constructor; create() finds the class by key
 * and hands that index to construct().
 */
#include "qobjectfactory.h"

#include <QMetaClassInfo>
#include <QMetaObject>
#include <QObject>

QObjectFactory::QObjectFactory(const QByteArray &classInfoName)
    : m_classInfoName(classInfoName)
{
}

void QObjectFactory::add(const QMetaObject *mo)
{
    if (mo == nullptr)
        return;

    QList<QByteArray> keys;
    // Base classes are searched as well, so a subclass without its own entry is registered under
    // the keys of its base.
    const int infoIndex
        = m_classInfoName.isEmpty() ? -1 : mo->indexOfClassInfo(m_classInfoName.constData());
    if (infoIndex < 0)
        keys.append(QByteArray(mo->className()));
    else
        keys = QByteArray(mo->classInfo(infoIndex).value()).split(';');

    m_keysOfClass.insert(mo, keys);
    // Named as QMetaObject::newInstance() names it: the class name without its scope.
    QByteArray constructor(mo->className());
    // In "Ns::Item" the last ':' is at 3, so four characters go and "Item(QObject*)" remains;
    // without a scope lastIndexOf() gives -1 and nothing is removed.
    constructor.remove(0, constructor.lastIndexOf(':') + 1);
    constructor += "(QObject*)";
    m_constructorOfClass.insert(mo, mo->indexOfConstructor(constructor.constData()));
    for (const QByteArray &key : std::as_const(keys))
        m_classesOfKey[key].append(mo);
}

const QMetaObject *QObjectFactory::find(const QByteArray &key) const
{
    const auto it = m_classesOfKey.constFind(key);
    if (it == m_classesOfKey.constEnd() || it->isEmpty())
        return nullptr;
    return it->constLast();
}

QObject *QObjectFactory::create(const QByteArray &key, QObject *parent) const
{
    const QMetaObject *mo = find(key);
    if (mo == nullptr)
        return nullptr;
    return construct(mo, m_constructorOfClass.value(mo, -1), parent);
}

QObject *QObjectFactory::construct(const QMetaObject *mo, int constructor, QObject *parent)
{
    if (constructor < 0)
        return nullptr;
    QObject *created = nullptr;
    // The meta-call's layout: the first slot receives the new object, the next ones point at the
    // constructor's arguments.
    void *arguments[] = { &created, &parent };
    // A class without a static meta-call handles nothing (the call returns 0).
    if (mo->static_metacall(QMetaObject::CreateInstance, constructor, arguments) >= 0)
        return nullptr;
    return created;
}
