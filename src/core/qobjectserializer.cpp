#include "qobjectserializer.h"
#include "qobjectfactory.h"
#include "qobjectserializer_p.h"

#include <QGraphicsObject>
#include <QJsonArray>
#include <QLoggingCategory>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QQmlListReference>
#include <QReadWriteLock>
#include <QVarLengthArray>

#include <optional>

namespace QObjectSerializer {

Interface::~Interface() = default;

namespace {

Q_LOGGING_CATEGORY(lcSerializer, "quelda.serializer")

Interface *interfaceOf(const QObject *object)
{
    return qobject_cast<Interface *>(const_cast<QObject *>(object));
}

bool isListProperty(const QMetaProperty &prop)
{
    return qstrncmp(prop.typeName(), "QQmlListProperty", 16) == 0;
}

bool isObjectPointer(const QMetaProperty &prop)
{
    return prop.metaType().flags().testFlag(QMetaType::PointerToQObject);
}

bool isStoredProperty(const QMetaObject *mo, const QMetaProperty &prop)
{
    if (qstrcmp(prop.name(), "objectName") == 0)
        return false;
    if (mo == &QGraphicsObject::staticMetaObject && qstrcmp(prop.name(), "parent") == 0)
        return false;
    if (!prop.isStored())
        return false;
    return prop.isWritable() || isObjectPointer(prop) || isListProperty(prop);
}

struct StoredProperty
{
    QMetaProperty prop;
    QString key;
};

// The properties that mo itself declares (not its bases) and that are written and read
// unless an object's hooks say otherwise, with their keys. Gathered once per class: a
// document writes and reads thousands of objects of a few classes. Any thread.
const QList<StoredProperty> &storedPropertiesOf(const QMetaObject *mo)
{
    static QReadWriteLock lock;
    // Never freed nor moved, so that the lists handed out stay valid.
    static QHash<const QMetaObject *, const QList<StoredProperty> *> lists;
    {
        const QReadLocker locker(&lock);
        if (const QList<StoredProperty> *found = lists.value(mo))
            return *found;
    }
    const QWriteLocker locker(&lock);
    if (const QList<StoredProperty> *found = lists.value(mo))
        return *found;
    auto *list = new QList<StoredProperty>;
    for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i) {
        const QMetaProperty prop = mo->property(i);
        if (isStoredProperty(mo, prop))
            list->append({ prop, QString::fromLatin1(prop.name()) });
    }
    lists.insert(mo, list);
    return *list;
}

// Calls fn(prop, key) for every eligible property, base class first; the hooks may leave
// out a class as a whole or single properties.
template <typename Fn> void forEachEligibleProperty(const QObject *object, Interface *iface, Fn fn)
{
    QVarLengthArray<const QMetaObject *, 8> chain;
    for (const QMetaObject *mo = object->metaObject(); mo != nullptr; mo = mo->superClass()) {
        if (iface == nullptr || iface->canSerialize(mo, QMetaProperty()))
            chain.append(mo);
    }
    for (auto it = chain.crbegin(); it != chain.crend(); ++it) {
        const QMetaObject *mo = *it;
        for (const StoredProperty &stored : storedPropertiesOf(mo)) {
            if (iface == nullptr || iface->canSerialize(mo, stored.prop))
                fn(stored.prop, stored.key);
        }
    }
}

// The objects being written on the current thread, outermost first. Hooks that
// serialize children themselves share it, so a cycle through them stops too.
thread_local QList<const QObject *> t_path;

class PathEntry
{
public:
    explicit PathEntry(const QObject *object) { t_path.append(object); }
    ~PathEntry() { t_path.removeLast(); }
    PathEntry(const PathEntry &) = delete;
    PathEntry &operator=(const PathEntry &) = delete;
};

QString describe(const QObject *object)
{
    QString text = QString::fromLatin1(object->metaObject()->className());
    if (!object->objectName().isEmpty())
        text += QStringLiteral(" \"%1\"").arg(object->objectName());
    return text;
}

bool mayEnter(const QObject *object)
{
    if (t_path.contains(object)) {
        qCWarning(lcSerializer).noquote()
            << "Not writing" << describe(object)
            << "again: it refers back to itself through its properties";
        return false;
    }
    if (t_path.size() >= maxDepth) {
        qCWarning(lcSerializer).noquote()
            << "Not writing" << describe(object) << "- objects nest deeper than" << maxDepth;
        return false;
    }
    return true;
}

std::optional<QJsonObject> write(const QObject *object);

QJsonArray writeList(const QObject *object, const QMetaProperty &prop)
{
    QJsonArray array;
    QQmlListReference list(const_cast<QObject *>(object), prop.name());
    for (qsizetype i = 0; i < list.count(); ++i) {
        const QObject *element = list.at(i);
        if (element == nullptr)
            continue;
        if (const std::optional<QJsonObject> json = write(element))
            array.append(*json);
    }
    return array;
}

// The JSON form of one property's value; undefined when the key is left out.
QJsonValue writeProperty(const QObject *object, const QMetaProperty &prop)
{
    if (isListProperty(prop))
        return writeList(object, prop);

    const QVariant value = prop.read(object);
    if (prop.isFlagType()) {
        const QByteArray keys = prop.enumerator().valueToKeys(value.toInt());
        return QString::fromLatin1(keys);
    }
    if (prop.isEnumType())
        return QString::fromLatin1(prop.enumerator().valueToKey(value.toInt()));

    if (isObjectPointer(prop)) {
        const QObject *pointee = value.value<QObject *>();
        if (pointee == nullptr)
            return QJsonValue::Undefined;
        const std::optional<QJsonObject> json = write(pointee);
        if (!json || json->isEmpty())
            return QJsonValue::Undefined;
        return *json;
    }

    const QMetaType type = prop.metaType();
    if (type == QMetaType::fromType<QJsonValue>()) {
        const QJsonValue json = value.value<QJsonValue>();
        return json.isNull() ? QJsonValue(QJsonValue::Undefined) : json;
    }
    if (type == QMetaType::fromType<QJsonObject>()) {
        const QJsonObject json = value.value<QJsonObject>();
        return json.isEmpty() ? QJsonValue(QJsonValue::Undefined) : QJsonValue(json);
    }
    if (type == QMetaType::fromType<QJsonArray>()) {
        const QJsonArray json = value.value<QJsonArray>();
        return json.isEmpty() ? QJsonValue(QJsonValue::Undefined) : QJsonValue(json);
    }
    if (const Helper *helper = findHelper(type.id())) {
        const QJsonValue json = helper->toJson(value);
        return json.isNull() ? QJsonValue(QJsonValue::Undefined) : json;
    }
    if (!value.isValid())
        return QJsonValue::Undefined;
    return QJsonValue::fromVariant(value);
}

std::optional<QJsonObject> write(const QObject *object)
{
    if (!mayEnter(object))
        return std::nullopt;
    const PathEntry entry(object);

    Interface *iface = interfaceOf(object);
    if (iface != nullptr)
        iface->prepareForSerialization();

    QJsonObject json;
    forEachEligibleProperty(object, iface, [&](const QMetaProperty &prop, const QString &key) {
        const QJsonValue value = writeProperty(object, prop);
        if (!value.isUndefined())
            json.insert(key, value);
    });

    if (iface != nullptr)
        iface->serializeToJson(json);
    return json;
}

const QMetaObject *listElementClass(const QQmlListReference &list, const QMetaProperty &prop)
{
    if (const QMetaObject *mo = list.listElementType())
        return mo;
    const QByteArray typeName = prop.typeName();
    const int open = typeName.indexOf('<');
    const int close = typeName.lastIndexOf('>');
    if (open < 0 || close <= open)
        return nullptr;
    const QByteArray elementName = typeName.mid(open + 1, close - open - 1) + '*';
    return QMetaType::fromName(elementName).metaObject();
}

// QQmlListReference refuses objects whose class the QML type system does not
// know yet (nothing registered, or no engine has loaded the module); the class
// was checked already, so hand the object to the property's own append.
void appendToList(
    QObject *object, const QMetaProperty &prop, QQmlListReference &list, QObject *element)
{
    if (list.append(element))
        return;
    QQmlListProperty<QObject> property;
    void *args[] = { &property, nullptr };
    QMetaObject::metacall(object, QMetaObject::ReadProperty, prop.propertyIndex(), args);
    if (property.append != nullptr)
        property.append(&property, element);
}

void readList(QObject *object, Interface *iface, const QMetaProperty &prop, const QString &key,
    const QJsonValue &value, QObjectFactory *factory)
{
    // Anything but an array is no list; clearing the list for it would lose data.
    if (!value.isArray())
        return;
    const QJsonArray array = value.toArray();

    QQmlListReference list(object, prop.name());
    const QMetaObject *elementClass = listElementClass(list, prop);
    if (elementClass == nullptr)
        return;

    QObjectFactory listFactory;
    listFactory.add(elementClass);
    const QByteArray elementKey(elementClass->className());

    const bool canAppend = list.canAppend();
    const bool handOver = iface != nullptr && iface->canSetPropertyFromObjectList(key) && canAppend;
    QList<QObject *> collected;
    if (handOver)
        collected.reserve(array.size());
    else if (canAppend)
        list.clear();

    for (qsizetype i = 0; i < array.size(); ++i) {
        const QJsonObject item = array.at(i).toObject();
        if (canAppend) {
            QObject *element = listFactory.create(elementKey, list.object());
            if (element == nullptr)
                continue;
            fromJson(item, element, factory);
            if (handOver)
                collected.append(element);
            else
                appendToList(object, prop, list, element);
        } else if (i < list.count()) {
            if (QObject *element = list.at(i))
                fromJson(item, element, factory);
        }
    }

    if (handOver)
        iface->setPropertyFromObjectList(key, collected);
}

void readEnum(QObject *object, const QMetaProperty &prop, const QJsonValue &value)
{
    const QByteArray text = value.toString().toLatin1();
    const QMetaEnum enumerator = prop.enumerator();
    bool ok = false;
    int number = 0;
    if (prop.isFlagType()) {
        ok = text.isEmpty();
        if (!ok)
            number = enumerator.keysToValue(text.constData(), &ok);
    } else {
        number = enumerator.keyToValue(text.constData(), &ok);
    }
    if (ok)
        prop.write(object, number);
}

void readObjectPointer(
    QObject *object, const QMetaProperty &prop, const QJsonValue &value, QObjectFactory *factory)
{
    if (QObject *pointee = prop.read(object).value<QObject *>()) {
        fromJson(value.toObject(), pointee, factory);
        return;
    }

    // Only an object describes one; do not create one from anything else.
    if (!value.isObject())
        return;

    QObjectFactory ownFactory;
    QObjectFactory *chosen = factory != nullptr ? factory : &ownFactory;
    chosen->add(prop.metaType().metaObject());
    if (!prop.isWritable())
        return;

    const QByteArray key = QByteArray(prop.typeName()).replace('*', QByteArray());
    QObject *created = chosen->create(key, object);
    if (created == nullptr)
        return;
    if (!prop.write(object, QVariant::fromValue(created))) {
        delete created;
        return;
    }
    fromJson(value.toObject(), created, chosen);
}

void readProperty(QObject *object, Interface *iface, const QMetaProperty &prop, const QString &key,
    const QJsonValue &value, QObjectFactory *factory)
{
    if (isListProperty(prop)) {
        readList(object, iface, prop, key, value, factory);
        return;
    }
    if (prop.isEnumType()) {
        readEnum(object, prop, value);
        return;
    }
    if (isObjectPointer(prop)) {
        readObjectPointer(object, prop, value, factory);
        return;
    }

    const QMetaType type = prop.metaType();
    if (type == QMetaType::fromType<QJsonValue>()) {
        prop.write(object, QVariant::fromValue(value));
    } else if (type == QMetaType::fromType<QJsonObject>()) {
        if (value.isObject())
            prop.write(object, QVariant::fromValue(value.toObject()));
    } else if (type == QMetaType::fromType<QJsonArray>()) {
        if (value.isArray())
            prop.write(object, QVariant::fromValue(value.toArray()));
    } else if (const Helper *helper = findHelper(type.id())) {
        const QVariant converted = helper->fromJson(value, type.id());
        if (converted.isValid())
            prop.write(object, converted);
    } else {
        prop.write(object, value.toVariant());
    }
}

} // namespace

QJsonObject toJson(const QObject *object)
{
    if (object == nullptr)
        return QJsonObject();
    return write(object).value_or(QJsonObject());
}

bool fromJson(const QJsonObject &json, QObject *object, QObjectFactory *factory)
{
    if (object == nullptr || json.isEmpty())
        return false;

    Interface *iface = interfaceOf(object);
    if (iface != nullptr)
        iface->prepareForDeserialization();

    forEachEligibleProperty(object, iface, [&](const QMetaProperty &prop, const QString &key) {
        const auto it = json.constFind(key);
        if (it != json.constEnd())
            readProperty(object, iface, prop, key, it.value(), factory);
    });

    if (iface != nullptr)
        iface->deserializeFromJson(json);
    return true;
}

} // namespace QObjectSerializer
