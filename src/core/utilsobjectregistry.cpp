/*
 * Keeps a process-wide list of QObjects that can be found by unique name or by a type they
 * inherit. The list is one global model, and an entry's name is stored on the object itself as a
 * dynamic property, which add() writes and find() compares. Lookups and changes all reach the
 * model through list().
 */
#include "utilsobjectregistry.h"

#include "objectlistmodel.h"
#include "utilsinstance.h"

namespace Utils {

namespace {

const char *const NameProperty = "#objectName";

struct RegistryList
{
    RegistryList()
        : model(new ObjectListModel)
    {
    }
    ~RegistryList() { delete model; }
    ObjectListModel *model = nullptr;
};

Q_GLOBAL_STATIC(RegistryList, s_registry)

QString registeredName(const QObject *object)
{
    return object->property(NameProperty).toString();
}

} // namespace

ObjectRegistry::ObjectRegistry(QObject *parent)
    : QObject(parent)
{
}

ObjectRegistry *ObjectRegistry::create(QQmlEngine *, QJSEngine *)
{
    return processInstance<ObjectRegistry>();
}

ObjectListModel *ObjectRegistry::list()
{
    // The global can be destroyed before its last users at exit; a null list turns their calls
    // into no-ops.
    return s_registry.isDestroyed() ? nullptr : s_registry->model;
}

QAbstractListModel *ObjectRegistry::model()
{
    return list();
}

QObject *ObjectRegistry::find(const QString &name)
{
    const ObjectListModel *registry = list();
    if (registry == nullptr)
        return nullptr;
    for (QObject *object : registry->list()) {
        if (registeredName(object) == name)
            return object;
    }
    return nullptr;
}

QObject *ObjectRegistry::findImplOf(const QString &ifaceName)
{
    const ObjectListModel *registry = list();
    if (ifaceName.isEmpty() || registry == nullptr)
        return nullptr;
    const QByteArray name = ifaceName.toLocal8Bit();
    for (QObject *object : registry->list()) {
        // inherits() accepts interface ids as well as class names.
        if (object->inherits(name.constData()))
            return object;
    }
    return nullptr;
}

QList<QObject *> ObjectRegistry::findAllImplOf(const QString &ifaceName)
{
    QList<QObject *> found;
    const ObjectListModel *registry = list();
    if (ifaceName.isEmpty() || registry == nullptr)
        return found;
    const QByteArray name = ifaceName.toLocal8Bit();
    for (QObject *object : registry->list()) {
        if (object->inherits(name.constData()))
            found.append(object);
    }
    return found;
}

QString ObjectRegistry::add(QObject *object, const QString &name)
{
    ObjectListModel *registry = list();
    if (object == nullptr || registry == nullptr)
        return QString();

    QString base = name;
    if (base.isEmpty())
        base = object->objectName();
    if (base.isEmpty())
        base = QString::fromLatin1(object->metaObject()->className());

    QString candidate = base;
    // The first clash appends 0: three objects added as "view" become "view", "view0" and "view1".
    // An object already listed under the name clashes with itself.
    for (int n = 0; find(candidate) != nullptr; ++n)
        candidate = base + QString::number(n);

    object->setProperty(NameProperty, candidate);
    // Adding a listed object again only renames it.
    if (!registry->contains(object))
        registry->append(object);
    return candidate;
}

void ObjectRegistry::remove(QObject *object)
{
    if (ObjectListModel *registry = list())
        registry->remove(object);
}

} // namespace Utils

#include "moc_utilsobjectregistry.cpp"
