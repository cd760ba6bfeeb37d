#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QVariant>

// Tracking record of one (object, property) pair for undo. Its id is the
// merge id of the property's undo commands. Further properties that must be
// restored together are named by the class info "UndoBundleFor_<property>"
// (comma separated). A record lives until its object is destroyed.
// GUI thread only.
struct ObjectPropertyInfo
{
    // Finds or creates the record; null when the property is missing,
    // unreadable, or neither writable nor a list property, and on any thread
    // but the GUI thread.
    static ObjectPropertyInfo *get(QObject *object, const QByteArray &property);

    // The property's value followed by the linked properties' values.
    QVariant read() const;
    // Applies a list as read() gives it, with the record locked meanwhile;
    // returns whether the first value was written.
    bool write(const QVariant &values);

    ~ObjectPropertyInfo();

    const int id;
    QObject *const object;
    const QByteArray property;
    const QMetaObject *const declaringClass;
    QList<QByteArray> linkedProperties;
    // While set, setters open no undo guard for this record and undo commands
    // refuse it.
    bool isLocked = false;

private:
    ObjectPropertyInfo(
        QObject *object, const QByteArray &property, const QMetaObject *declaringClass);
    Q_DISABLE_COPY_MOVE(ObjectPropertyInfo)

    QMetaObject::Connection m_connection;
};

// Registry of all live records, by object; deletes what is left at program exit.
class ObjectPropertyInfoList : public QObject
{
    Q_OBJECT

public:
    static ObjectPropertyInfoList &instance();
    ~ObjectPropertyInfoList() override;

    bool contains(const ObjectPropertyInfo *info) const;

private:
    friend struct ObjectPropertyInfo;
    ObjectPropertyInfoList();

    // An object has a few records at most; objects are many.
    QHash<const QObject *, QList<ObjectPropertyInfo *>> m_records;
};
