/*
 * Presents a list of QObjects to views through objectCount() and objectAt(), with roles for the
 * object itself and for its class. The model's own row signals are turned into
 * objectCountChanged(), so code that changes rows needs only the usual begin and end calls to keep
 * the count property current. Lookup by name goes through the same two accessors.
 */
#include "core/abstractqobjectlistmodel.h"

AbstractQObjectListModel::AbstractQObjectListModel(QObject *parent)
    : QAbstractListModel(parent)
{
    connect(this, &QAbstractItemModel::rowsInserted, this,
        &AbstractQObjectListModel::objectCountChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this,
        &AbstractQObjectListModel::objectCountChanged);
    // A reset reports a count change even when the number of rows is the same.
    connect(
        this, &QAbstractItemModel::modelReset, this, &AbstractQObjectListModel::objectCountChanged);
    connect(this, &QAbstractItemModel::dataChanged, this,
        [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
            emit dataChanged2(topLeft, bottomRight);
        });
}

AbstractQObjectListModel::~AbstractQObjectListModel() = default;

void AbstractQObjectListModel::setObjectKinds(const QStringList &value)
{
    if (m_objectKinds == value)
        return;
    m_objectKinds = value;
    emit objectKindsChanged();
}

QObject *AbstractQObjectListModel::findByName(const QString &name, FindOption option) const
{
    // Objects without a name have an empty objectName(), so an empty search would otherwise hit
    // the first of them.
    if (name.isEmpty())
        return nullptr;

    // The count is re-read on every step: a lookup may run while rows change.
    for (int row = 0; row < objectCount(); ++row) {
        QObject *object = objectAt(row);
        if (object == nullptr)
            continue;
        if (object->objectName() == name)
            return object;

        if (option != RecursiveFind)
            continue;

        // Each row is searched completely before the next. If row 0 has a child named "x" and row
        // 1 is itself named "x", a recursive search returns the child. A nested model is asked for
        // its own rows only, then findChild() covers the row's QObject descendants at any depth.
        if (const auto *nested = qobject_cast<const AbstractQObjectListModel *>(object)) {
            if (QObject *hit = nested->findByName(name, SimpleFind))
                return hit;
        }
        if (QObject *hit = object->findChild<QObject *>(name))
            return hit;
    }

    return nullptr;
}

int AbstractQObjectListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows have no children.
    return parent.isValid() ? 0 : objectCount();
}

QVariant AbstractQObjectListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.column() < 0 || index.row() >= objectCount())
        return QVariant();

    QObject *object = objectAt(index.row());
    switch (role) {
    case ObjectItemRole:
    case ModelDataRole:
        return QVariant::fromValue<QObject *>(object);
    case ObjectTypeRole:
        return object ? QString::fromLatin1(object->metaObject()->className()) : QString();
    case ObjectTypeHierarchyRole: {
        QStringList hierarchy;
        if (object) {
            // Runs from the object's own class up to the root, for example "QTimer", then
            // "QObject".
            for (const QMetaObject *mo = object->metaObject(); mo; mo = mo->superClass())
                hierarchy << QString::fromLatin1(mo->className());
        }
        return hierarchy;
    }
    case ObjectKindRole:
        if (object) {
            // The first kind in list order wins, so derived classes must come before their bases:
            // with "QObject" ahead of "QTimer", a timer is reported as "QObject". An object
            // matching no kind yields an empty string.
            for (const QString &kind : m_objectKinds) {
                if (object->inherits(kind.toLocal8Bit().constData()))
                    return kind;
            }
        }
        return QString();
    default:
        break;
    }
    return QVariant();
}

QHash<int, QByteArray> AbstractQObjectListModel::roleNames() const
{
    return { { ObjectItemRole, QByteArrayLiteral("objectItem") },
        { ModelDataRole, QByteArrayLiteral("modelData") },
        { ObjectTypeRole, QByteArrayLiteral("objectType") },
        { ObjectTypeHierarchyRole, QByteArrayLiteral("objectTypeHierarchy") },
        { ObjectKindRole, QByteArrayLiteral("objectKind") } };
}

#include "moc_abstractqobjectlistmodel.cpp"
