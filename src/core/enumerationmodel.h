#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QMetaEnum>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

// List model over the keys of one Q_ENUM of a QObject class, named by class name or taken from
// an object. Each row has the key, its value and the icon the class declares for it in the
// class information "<Enumeration>.<Key>:icon". Values in ignoreList are left out; of several
// keys with one value, the first is listed.
class EnumerationModel : public QAbstractListModel, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

public:
    // The form QML creates: loads at componentComplete and whenever object, className or
    // enumeration change.
    explicit EnumerationModel(QObject *parent = nullptr);

    // Loads at once; reloads whenever object, className, enumeration or ignoreList change.
    EnumerationModel(const QMetaObject *metaObject, const QString &enumeration,
                     QObject *parent = nullptr);
    ~EnumerationModel() override;

    enum Roles { KeyRole = Qt::UserRole, ValueRole, IconRole };
    Q_ENUM(Roles)

    Q_PROPERTY(int count READ count NOTIFY countChanged)
    int count() const { return int(m_items.size()); }

    // Changing it reloads only a model made from a meta-object.
    Q_PROPERTY(QList<int> ignoreList READ ignoreList WRITE setIgnoreList NOTIFY ignoreListChanged)
    void setIgnoreList(const QList<int> &value);
    QList<int> ignoreList() const { return m_ignoreList; }

    Q_PROPERTY(QString className READ className WRITE setClassName NOTIFY classNameChanged)
    void setClassName(const QString &value);
    QString className() const;

    // Setting a class name afterwards stops following the object and clears this property.
    Q_PROPERTY(QObject *object READ object WRITE setObject NOTIFY objectChanged)
    void setObject(QObject *value);
    QObject *object() const { return m_object; }

    Q_PROPERTY(QString enumeration READ enumeration WRITE setEnumeration NOTIFY enumerationChanged)
    void setEnumeration(const QString &value);
    QString enumeration() const { return m_enumeration; }

    // These two answer from the resolved enumeration, whatever the rows hold.
    Q_INVOKABLE QString valueToKey(int value) const;
    Q_INVOKABLE int keyToValue(const QString &key) const;

    // These two answer from the rows.
    Q_INVOKABLE QString valueToIcon(int value) const;
    Q_INVOKABLE int indexOfValue(int value) const;

    // QQmlParserStatus
    void classBegin() override;
    void componentComplete() override;

    // QAbstractItemModel
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();
    void ignoreListChanged();
    void classNameChanged();
    void objectChanged();
    void enumerationChanged();

private slots:
    void reload();

private:
    void watchObject(QObject *object);
    void onObjectDestroyed();
    void clearRows();
    QString iconOf(const char *key) const;

    struct Item
    {
        QString key;
        int value = 0;
        QString icon;
    };

    const QMetaObject *m_metaObject = nullptr;
    QPointer<QObject> m_object;
    QString m_enumeration;
    QList<Item> m_items;
    QMetaEnum m_enumerator;
    QList<int> m_ignoreList;
    bool m_complete = true;
    QMetaObject::Connection m_destroyedConnection;
};
