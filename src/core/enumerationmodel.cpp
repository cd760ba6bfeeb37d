/*
 * Lists the keys of one enumeration, looked up in a class's meta-object, as rows of key, value and
 * icon. Setters store what was chosen and emit a change signal; the connections made in the
 * constructors turn those signals into reload(), which rebuilds the rows. The meta-object comes
 * from a class name, a watched object or the constructor, and is dropped when the watched object
 * dies. Between classBegin() and componentComplete() reloads are held back, so QML can assign the
 * properties in whatever order it likes.
 */
#include "enumerationmodel.h"

#include <QMetaClassInfo>
#include <QMetaType>

EnumerationModel::EnumerationModel(QObject *parent) : QAbstractListModel(parent)
{
    connect(this, &EnumerationModel::objectChanged, this, &EnumerationModel::reload);
    connect(this, &EnumerationModel::enumerationChanged, this, &EnumerationModel::reload);
    // className is read from the meta-object, which changes together with object.
    connect(this, &EnumerationModel::objectChanged, this, &EnumerationModel::classNameChanged);
    // Rows change only inside model resets, so this one connection keeps count up to date.
    connect(this, &QAbstractItemModel::modelReset, this, &EnumerationModel::countChanged);
}

EnumerationModel::EnumerationModel(const QMetaObject *metaObject, const QString &enumeration,
                                   QObject *parent)
    : QAbstractListModel(parent), m_metaObject(metaObject), m_enumeration(enumeration)
{
    // Runs before the connections exist, so the first load does not emit countChanged.
    reload();

    connect(this, &EnumerationModel::objectChanged, this, &EnumerationModel::reload);
    connect(this, &EnumerationModel::enumerationChanged, this, &EnumerationModel::reload);
    connect(this, &EnumerationModel::ignoreListChanged, this, &EnumerationModel::reload);
    connect(this, &EnumerationModel::objectChanged, this, &EnumerationModel::classNameChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &EnumerationModel::countChanged);
}

EnumerationModel::~EnumerationModel()
{
    disconnect(m_destroyedConnection);
}

void EnumerationModel::setIgnoreList(const QList<int> &value)
{
    if (m_ignoreList == value)
        return;
    m_ignoreList = value;
    emit ignoreListChanged();
}

void EnumerationModel::setClassName(const QString &value)
{
    // A QObject class is known to the meta-type system through its pointer type, so "Foo" is
    // looked up as "Foo*". An unregistered name gives a null meta-object, and the reload then
    // empties the rows.
    const QMetaType type = QMetaType::fromName((value + QLatin1Char('*')).toLatin1());
    const QMetaObject *metaObject = type.isValid() ? type.metaObject() : nullptr;
    // Naming the class already in use still has work to do while an object is set, because the
    // object must be let go.
    if (metaObject == m_metaObject && m_object.isNull())
        return;

    // The class is now named, not taken from the object: stop following it.
    watchObject(nullptr);
    m_object = nullptr;
    m_metaObject = metaObject;
    // Slots run in the order they were connected: reload() first, then classNameChanged, whose
    // listeners therefore find the new rows.
    emit objectChanged();
}

QString EnumerationModel::className() const
{
    return m_metaObject ? QString::fromLatin1(m_metaObject->className()) : QString();
}

void EnumerationModel::setObject(QObject *value)
{
    // Passing null while no object is set changes nothing, so a class chosen by name stays.
    if (m_object == value)
        return;
    watchObject(value);
    m_object = value;
    m_metaObject = value ? value->metaObject() : nullptr;
    emit objectChanged();
}

void EnumerationModel::setEnumeration(const QString &value)
{
    if (m_enumeration == value)
        return;
    m_enumeration = value;
    emit enumerationChanged();
}

QString EnumerationModel::valueToKey(int value) const
{
    if (!m_enumerator.isValid())
        return QString();
    // An unknown value gives a null key, which becomes a null string.
    return QString::fromLatin1(m_enumerator.valueToKey(value));
}

int EnumerationModel::keyToValue(const QString &key) const
{
    if (!m_enumerator.isValid())
        return -1;
    bool ok = false;
    const int value = m_enumerator.keyToValue(key.toLocal8Bit().constData(), &ok);
    return ok ? value : -1;
}

QString EnumerationModel::valueToIcon(int value) const
{
    const int row = indexOfValue(value);
    return row < 0 ? QString() : m_items.at(row).icon;
}

// Linear scan for the first match. reload() also calls it on half-built rows to detect duplicates.
int EnumerationModel::indexOfValue(int value) const
{
    for (int row = 0; row < m_items.size(); ++row) {
        if (m_items.at(row).value == value)
            return row;
    }
    return -1;
}

// The QML engine calls this before it assigns properties. A model created in C++ keeps m_complete
// true, so its setters reload at once.
void EnumerationModel::classBegin()
{
    m_complete = false;
}

void EnumerationModel::componentComplete()
{
    m_complete = true;
    reload();
}

int EnumerationModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant EnumerationModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_items.size())
        return QVariant();

    const Item &item = m_items.at(index.row());
    switch (role) {
    case KeyRole:
        return item.key;
    case ValueRole:
        return item.value;
    case IconRole:
        return item.icon;
    default:
        break;
    }
    return QVariant();
}

QHash<int, QByteArray> EnumerationModel::roleNames() const
{
    return { { KeyRole, QByteArrayLiteral("enumKey") },
             { ValueRole, QByteArrayLiteral("enumValue") },
             { IconRole, QByteArrayLiteral("enumIcon") } };
}

void EnumerationModel::reload()
{
    if (!m_complete)
        return;

    if (!m_metaObject || m_enumeration.isEmpty()) {
        clearRows();
        return;
    }

    // Enumerations inherited from base classes are found too.
    const int index = m_metaObject->indexOfEnumerator(m_enumeration.toLocal8Bit().constData());
    if (index < 0) {
        clearRows();
        return;
    }
    m_enumerator = m_metaObject->enumerator(index);

    beginResetModel();
    // Must come before the loop, because indexOfValue() searches the rows built so far. With A=0,
    // B=1, C=1 and 0 ignored, A is skipped, B becomes row 0 and C is dropped since value 1 is
    // already listed.
    m_items.clear();
    for (int i = 0; i < m_enumerator.keyCount(); ++i) {
        const int value = m_enumerator.value(i);
        if (m_ignoreList.contains(value) || indexOfValue(value) >= 0)
            continue;
        const char *key = m_enumerator.key(i);
        m_items.append({ QString::fromLatin1(key), value, iconOf(key) });
    }
    endResetModel();
}

void EnumerationModel::watchObject(QObject *object)
{
    // Dropping the old connection first keeps the death of an earlier object from clearing the
    // model while it shows another one.
    disconnect(m_destroyedConnection);
    m_destroyedConnection = QMetaObject::Connection();
    if (object) {
        m_destroyedConnection = connect(object, &QObject::destroyed, this,
                                        &EnumerationModel::onObjectDestroyed);
    }
}

void EnumerationModel::onObjectDestroyed()
{
    m_destroyedConnection = QMetaObject::Connection();
    // All state is cleared before either signal, since each one triggers reload() and the
    // meta-object may not outlive the object. The first reload empties the rows and the second
    // finds nothing left to do.
    m_object = nullptr;
    m_metaObject = nullptr;
    m_enumeration.clear();
    emit objectChanged();
    emit enumerationChanged();
}

void EnumerationModel::clearRows()
{
    // With nothing to remove there is no reset, and so no countChanged.
    if (m_items.isEmpty())
        return;
    beginResetModel();
    m_items.clear();
    endResetModel();
}

QString EnumerationModel::iconOf(const char *key) const
{
    // Enumeration "Status" and key "Ready" give "Status.Ready:icon". m_metaObject must not be null
    // here; reload() has checked it before calling.
    const QByteArray name = m_enumeration.toLatin1() + '.' + key + ":icon";
    const int index = m_metaObject->indexOfClassInfo(name.constData());
    return index < 0 ? QString() : QString::fromLatin1(m_metaObject->classInfo(index).value());
}

#include "moc_enumerationmodel.cpp"
