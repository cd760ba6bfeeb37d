#pragma once

#include <QAbstractListModel>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// Base of the list models whose rows are QObjects. The roles are fixed so
// that every view reads rows the same way; rows never own their objects.
class AbstractQObjectListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Base class")
    Q_PROPERTY(
        QStringList objectKinds READ objectKinds WRITE setObjectKinds NOTIFY objectKindsChanged)
    Q_PROPERTY(int objectCount READ objectCount NOTIFY objectCountChanged)

public:
    enum Roles {
        ObjectItemRole = Qt::UserRole + 1,
        ModelDataRole,
        ObjectTypeRole,
        ObjectTypeHierarchyRole,
        ObjectKindRole,
    };
    Q_ENUM(Roles)

    enum FindOption { SimpleFind = 0, RecursiveFind = 1 };
    Q_ENUM(FindOption)

    explicit AbstractQObjectListModel(QObject *parent = nullptr);
    ~AbstractQObjectListModel() override;

    // Class names for the kind role, most specific first.
    QStringList objectKinds() const { return m_objectKinds; }
    void setObjectKinds(const QStringList &value);

    virtual int objectCount() const = 0;
    // Null when row is out of range.
    Q_INVOKABLE virtual QObject *objectAt(int row) const = 0;

    // First row object with this objectName; RecursiveFind also searches each
    // row's QObject children and, one level deep, a row that is itself such a
    // model.
    Q_INVOKABLE QObject *findByName(const QString &name, FindOption option = SimpleFind) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void objectCountChanged();
    void dataChanged2(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    void objectKindsChanged();

private:
    QStringList m_objectKinds;
};
