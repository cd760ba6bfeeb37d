#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>

class QObject;
struct QMetaObject;

// Creates QObjects by key. A class is registered under its class name, or,
// when the factory was made with a class-info name and the class carries class
// info of that name, under each ";"-separated part of that value. Created
// classes need a Q_INVOKABLE constructor taking one QObject *parent.
//
// A plain value type; it does not own the meta-objects it lists.
class QObjectFactory
{
public:
    explicit QObjectFactory(const QByteArray &classInfoName = QByteArray());

    QByteArray classInfoName() const { return m_classInfoName; }

    // Registers mo under its keys. Adding a class again replaces its recorded
    // keys but lists it once more under each key.
    void add(const QMetaObject *mo);

    // The class registered last under key, or null.
    const QMetaObject *find(const QByteArray &key) const;

    // A new instance of find(key) with the given parent; null when no class is
    // registered under key or the class has no invokable (QObject*) constructor.
    QObject *create(const QByteArray &key, QObject *parent = nullptr) const;

    // A new instance of mo made through its constructor of that index (a Q_INVOKABLE one
    // taking a QObject *parent); null for a negative index or a class that makes nothing.
    static QObject *construct(const QMetaObject *mo, int constructor, QObject *parent);

    // Every key that some class is registered under, in key order.
    QList<QByteArray> keys() const { return m_classesOfKey.keys(); }

    // The keys recorded for mo, empty when it was never added.
    QList<QByteArray> keysOf(const QMetaObject *mo) const { return m_keysOfClass.value(mo); }

private:
    QMap<const QMetaObject *, QList<QByteArray>> m_keysOfClass;
    // The index of each class's (QObject *) constructor, -1 for none: looked up once, as a
    // document creates thousands of objects.
    QMap<const QMetaObject *, int> m_constructorOfClass;
    QMap<QByteArray, QList<const QMetaObject *>> m_classesOfKey;
    QByteArray m_classInfoName;
};
