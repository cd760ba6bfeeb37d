/*
 * Keeps a QJsonArray as the rows of a flat list and turns each edit into the model signals views
 * need. Row edits go between begin and end calls, while replacements in place emit dataChanged;
 * the constructor chains these signals to countChanged and arrayChanged, so the edit methods need
 * not emit them. Role numbers come from positions in the member list: objectMemberRole computes
 * them, and data and setData undo that sum to find the member again. A change of array, member
 * list or editability resets the whole model.
 */
#include "core/genericarraymodel.h"

GenericArrayModel::GenericArrayModel(QObject *parent)
    : QAbstractListModel(parent)
{
    // Hooked to the base class signals, so a subclass that brackets its own edits with the begin
    // and end calls gets these notifications too.
    connect(this, &QAbstractItemModel::rowsInserted, this, &GenericArrayModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &GenericArrayModel::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &GenericArrayModel::countChanged);
    // A changed count implies a changed array; dataChanged below skips countChanged because it
    // leaves the number of rows alone.
    connect(this, &GenericArrayModel::countChanged, this, &GenericArrayModel::arrayChanged);
    connect(this, &QAbstractItemModel::dataChanged, this, &GenericArrayModel::arrayChanged);
}

GenericArrayModel::~GenericArrayModel() = default;

void GenericArrayModel::setArray(const QJsonArray &array)
{
    if (m_array == array)
        return;
    beginResetModel();
    m_array = array;
    endResetModel();
    emit arrayChanged();
}

bool GenericArrayModel::arrayHasObjects() const
{
    // Only the first element is looked at, so a mixed array is judged by it alone; an empty one
    // gives false.
    return !m_array.isEmpty() && m_array.first().isObject();
}

void GenericArrayModel::setObjectMembers(const QStringList &members)
{
    if (m_objectMembers == members)
        return;
    // Role numbers and names both follow from this list, so views must drop all they read under
    // the old roles.
    beginResetModel();
    m_objectMembers = members;
    endResetModel();
    emit objectMembersChanged();
}

QJsonObject GenericArrayModel::objectMemberRoles() const
{
    QJsonObject roles;
    for (const QString &member : m_objectMembers)
        roles.insert(member, objectMemberRole(member));
    return roles;
}

void GenericArrayModel::setEditable(bool value)
{
    if (m_editable == value)
        return;
    // flags() depends on this value and has no change signal of its own; the reset makes views ask
    // again.
    beginResetModel();
    m_editable = value;
    endResetModel();
    emit editableChanged();
}

QString GenericArrayModel::roleNameOf(int role) const
{
    const QHash<int, QByteArray> names = roleNames();
    const auto it = names.constFind(role);
    return it == names.constEnd() ? QStringLiteral("arrayItem") : QString::fromLatin1(*it);
}

int GenericArrayModel::objectMemberRole(const QString &objectMember) const
{
    const qsizetype index = m_objectMembers.indexOf(objectMember);
    // With members "id" and "name", "name" has index 1 and gets Qt::UserRole + 2. A name listed
    // twice resolves to its first position.
    return index < 0 ? int(ArrayItemRole) : int(ArrayItemRole + 1 + index);
}

QJsonArray GenericArrayModel::stringListArray(const QStringList &list) const
{
    QJsonArray array;
    for (const QString &item : list)
        array.append(item.trimmed());
    return array;
}

QJsonArray GenericArrayModel::arrayFromCsv(const QString &text) const
{
    // Empty parts are skipped before trimming, so a part of blanks stays as an empty string: "a,,
    // ,b" gives "a", "" and "b".
    return stringListArray(text.split(u',', Qt::SkipEmptyParts));
}

QJsonValue GenericArrayModel::at(int row) const
{
    return row >= 0 && row < m_array.size() ? m_array.at(row) : QJsonValue();
}

void GenericArrayModel::clear()
{
    // Through setArray, so clearing an empty model emits nothing.
    setArray(QJsonArray());
}

bool GenericArrayModel::append(const QJsonValue &value)
{
    // The new row's number is the count before the append, so this must run before the array
    // grows.
    beginInsertRows(QModelIndex(), count(), count());
    m_array.append(value);
    endInsertRows();
    return true;
}

bool GenericArrayModel::insert(int row, const QJsonValue &value)
{
    if (row < 0 || row > m_array.size())
        return false;
    beginInsertRows(QModelIndex(), row, row);
    m_array.insert(row, value);
    endInsertRows();
    return true;
}

bool GenericArrayModel::remove(int row, int count)
{
    if (count < 0 || row < 0 || row + count > m_array.size())
        return false;
    // Removing nothing is done at once, without notifications.
    if (count == 0)
        return true;
    // The last row is inclusive: row 2 with count 3 announces rows 2 to 4.
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    // The same row is removed each time, as the later elements move down by one.
    for (int i = 0; i < count; ++i)
        m_array.removeAt(row);
    endRemoveRows();
    return true;
}

bool GenericArrayModel::set(int row, const QJsonValue &value)
{
    if (row < 0 || row >= m_array.size())
        return false;
    m_array.replace(row, value);
    const QModelIndex changed = index(row);
    // The empty role list tells views that all roles of the row may have changed.
    emit dataChanged(changed, changed, {});
    return true;
}

bool GenericArrayModel::setProperty(int row, const QString &member, const QVariant &value)
{
    if (row < 0 || row >= m_array.size())
        return false;
    // An element that is no object converts to an empty one, so its old value is lost and only the
    // new member remains.
    QJsonObject object = m_array.at(row).toObject();
    object.insert(member, value.toJsonValue());
    m_array.replace(row, object);
    const QModelIndex changed = index(row);
    // For a member that is not listed this stays empty, which announces all roles rather than a
    // wrong one.
    QList<int> roles;
    if (m_objectMembers.contains(member))
        roles.append(objectMemberRole(member));
    emit dataChanged(changed, changed, roles);
    return true;
}

int GenericArrayModel::firstIndexOf(const QString &member, const QVariant &value) const
{
    for (int row = 0; row < m_array.size(); ++row) {
        const QJsonValue element = m_array.at(row);
        // Stays invalid when the element is a plain value, lacks the member or has no such
        // position; an invalid value searched for therefore matches the first such row.
        QVariant candidate;
        if (element.isArray()) {
            bool ok = false;
            const int position = member.toInt(&ok, 10);
            const QJsonArray array = element.toArray();
            if (ok && position >= 0 && position < array.size())
                candidate = array.at(position).toVariant();
        } else if (element.isObject()) {
            candidate = element.toObject().value(member).toVariant();
        }
        if (candidate == value)
            return row;
    }
    return -1;
}

int GenericArrayModel::rowCount(const QModelIndex &parent) const
{
    // Rows have no children, so a valid parent has none.
    return parent.isValid() ? 0 : count();
}

QVariant GenericArrayModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_array.size())
        return QVariant();
    const QJsonValue element = m_array.at(index.row());
    if (role == ArrayItemRole)
        return QVariant::fromValue(element);
    // Reverses objectMemberRole: Qt::UserRole + 2 gives position 1. Roles below ArrayItemRole,
    // such as Qt::DisplayRole, come out negative and are refused.
    const int member = role - ArrayItemRole - 1;
    if (member < 0 || member >= m_objectMembers.size())
        return QVariant();
    // An element that is no object, or lacks the member, yields an undefined QJsonValue inside a
    // valid QVariant.
    return QVariant::fromValue(element.toObject().value(m_objectMembers.at(member)));
}

bool GenericArrayModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= m_array.size())
        return false;
    if (role == ArrayItemRole) {
        m_array.replace(index.row(), value.toJsonValue());
        emit dataChanged(index, index, { role });
        return true;
    }
    const int member = role - ArrayItemRole - 1;
    if (member < 0 || member >= m_objectMembers.size())
        return false;
    // QJsonArray hands out a copy here, so the changed object has to be put back with replace
    // before dataChanged is emitted.
    QJsonObject object = m_array.at(index.row()).toObject();
    object.insert(m_objectMembers.at(member), value.toJsonValue());
    m_array.replace(index.row(), object);
    emit dataChanged(index, index, { role });
    return true;
}

Qt::ItemFlags GenericArrayModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (m_editable)
        result |= Qt::ItemIsEditable;
    return result;
}

QHash<int, QByteArray> GenericArrayModel::roleNames() const
{
    QHash<int, QByteArray> names { { ArrayItemRole, QByteArrayLiteral("arrayItem") } };
    // Goes through objectMemberRole, so a name listed twice adds one entry only, under the number
    // data() expects.
    for (const QString &member : m_objectMembers)
        names.insert(objectMemberRole(member), member.toLatin1());
    return names;
}

#include "moc_genericarraymodel.cpp"
