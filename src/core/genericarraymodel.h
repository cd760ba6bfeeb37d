#pragma once

#include <QAbstractListModel>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// A list model over one JSON array: element i is row i. The whole element is
// the role "arrayItem" (Qt::UserRole); for arrays of objects, each name in
// objectMembers is a role (Qt::UserRole + 1 + its position) whose value is
// that member of the element. Values are handed out as QJsonValues.
//
// Every row insertion, removal and reset emits countChanged and then
// arrayChanged; every dataChanged emits arrayChanged. The editing invokables
// answer false for a bad row or range and change nothing then. Subclasses
// edit the array in place through internalArray() and announce their own
// changes. GUI thread only.
class GenericArrayModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit GenericArrayModel(QObject *parent = nullptr);
    ~GenericArrayModel() override;

    enum { ArrayItemRole = Qt::UserRole };

    // Replacing an equal array emits nothing; any other resets the model.
    Q_PROPERTY(QJsonArray array READ array WRITE setArray NOTIFY arrayChanged)
    void setArray(const QJsonArray &array);
    QJsonArray array() const { return m_array; }

    // Whether the first element is an object.
    Q_PROPERTY(bool arrayHasObjects READ arrayHasObjects NOTIFY arrayChanged)
    bool arrayHasObjects() const;

    Q_PROPERTY(QStringList objectMembers READ objectMembers WRITE setObjectMembers NOTIFY
            objectMembersChanged)
    void setObjectMembers(const QStringList &members);
    QStringList objectMembers() const { return m_objectMembers; }

    // Member name to role number.
    Q_PROPERTY(QJsonObject objectMemberRoles READ objectMemberRoles NOTIFY objectMembersChanged)
    QJsonObject objectMemberRoles() const;

    Q_PROPERTY(int count READ count NOTIFY countChanged)
    int count() const { return int(m_array.size()); }

    // Whether views may edit the rows; the invokables do not consult it.
    Q_PROPERTY(bool editable READ isEditable WRITE setEditable NOTIFY editableChanged)
    void setEditable(bool value);
    bool isEditable() const { return m_editable; }

    // The name roleNames() gives role; "arrayItem" when it gives none.
    Q_INVOKABLE QString roleNameOf(int role) const;
    // The role of the first listed member of that name (case-sensitive);
    // ArrayItemRole when it is not listed.
    Q_INVOKABLE int objectMemberRole(const QString &objectMember) const;
    // Each string trimmed.
    Q_INVOKABLE QJsonArray stringListArray(const QStringList &list) const;
    // The parts between commas (empty ones skipped), each trimmed.
    Q_INVOKABLE QJsonArray arrayFromCsv(const QString &text) const;
    // The element at row; null outside the array.
    Q_INVOKABLE QJsonValue at(int row) const;
    Q_INVOKABLE void clear();
    Q_INVOKABLE QJsonValue get(int row) const { return at(row); }
    Q_INVOKABLE bool append(const QJsonValue &value);
    // row may be count: insertion at the end.
    Q_INVOKABLE bool insert(int row, const QJsonValue &value);
    Q_INVOKABLE bool remove(int row, int count);
    Q_INVOKABLE bool set(int row, const QJsonValue &value);
    // Sets member of the element at row, which becomes an object when it is
    // none.
    Q_INVOKABLE bool setProperty(int row, const QString &member, const QVariant &value);
    using QObject::setProperty;
    // The first row whose member (an object's key, or an array's position
    // written in decimal) equals value; -1 when none does.
    Q_INVOKABLE int firstIndexOf(const QString &member, const QVariant &value) const;

    // QAbstractItemModel
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void arrayChanged();
    void objectMembersChanged();
    void countChanged();
    void editableChanged();

protected:
    // Edits here emit nothing: the subclass announces what it changed.
    QJsonArray &internalArray() { return m_array; }

private:
    bool m_editable = false;
    QJsonArray m_array;
    QStringList m_objectMembers;
};
