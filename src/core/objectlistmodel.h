#pragma once

#include "core/qobjectlistmodel.h"
#include "core/qobjectproperty.h"

#include <QQmlListProperty>
#include <QtQml/qqmlregistration.h>

class ObjectListModelAttached;

// QML list model of arbitrary objects. Objects declared inside it, included,
// or placed through the attached ObjectListModel.target / .index leave the
// rows by themselves when they are destroyed.
//
// moc and the QML type tools cannot name a template base; the template adds
// no meta-object of its own, so AbstractQObjectListModel is the true one.
#ifdef Q_MOC_RUN
class ObjectListModel : public AbstractQObjectListModel
#else
class ObjectListModel : public QObjectListModel<QObject *>
#endif
{
    Q_OBJECT
    QML_ELEMENT
    QML_ATTACHED(ObjectListModelAttached)
    Q_CLASSINFO("DefaultProperty", "objects")
    Q_PROPERTY(QQmlListProperty<QObject> objects READ objects NOTIFY objectsChanged)

public:
    explicit ObjectListModel(QObject *parent = nullptr);
    ~ObjectListModel() override;

    static ObjectListModelAttached *qmlAttachedProperties(QObject *object);

    // Every change through this list is announced as row changes.
    QQmlListProperty<QObject> objects();

    Q_INVOKABLE void include(QObject *ptr) { append(ptr); }
    Q_INVOKABLE void exclude(QObject *ptr) { removeAt(indexOf(ptr)); }
    Q_INVOKABLE void reset() { clear(); }

signals:
    void objectsChanged();

protected:
    void objectInserted(QObject *ptr) override;
    void objectRemoved(QObject *ptr) override;

private:
    friend class ObjectListModelAttached;

    static void appendObject(QQmlListProperty<QObject> *list, QObject *ptr);
    static qsizetype objectCountIn(QQmlListProperty<QObject> *list);
    static QObject *objectIn(QQmlListProperty<QObject> *list, qsizetype index);
    static void clearObjects(QQmlListProperty<QObject> *list);
    static void replaceObject(QQmlListProperty<QObject> *list, qsizetype index, QObject *ptr);
    static void removeLastObject(QQmlListProperty<QObject> *list);
};

// Lets any object place itself in an ObjectListModel at a given row. Created
// as a child of the object it is attached to.
class ObjectListModelAttached : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(
        ObjectListModel *target READ target WRITE setTarget NOTIFY targetChanged RESET resetTarget)
    Q_PROPERTY(int index READ index WRITE setIndex NOTIFY indexChanged)

public:
    explicit ObjectListModelAttached(QObject *attachee);
    ~ObjectListModelAttached() override;

    ObjectListModel *target() const { return m_target; }
    void setTarget(ObjectListModel *model);
    void resetTarget();

    int index() const { return m_index; }
    void setIndex(int value);

signals:
    void targetChanged();
    void indexChanged();

private:
    QObjectProperty<ObjectListModel> m_target { this, "target" };
    int m_index = -1;
};
