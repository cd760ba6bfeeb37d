#include "qobjectserializer.h"
#include "qobjectfactory.h"
#include "qobjectserializer_p.h"

#include <QCborMap>
#include <QGraphicsObject>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QQmlListReference>
#include <QReadWriteLock>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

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

// How a property's value is read and written.
enum class PropertyKind { List, Enum, Flags, ObjectPointer, Value };

struct StoredProperty
{
    QMetaProperty prop;
    QString key;
    // The same key, for lookups in a JSON object without comparing UTF-16 to its keys.
    QLatin1String latin1Key;
    // The same key as CBOR, to check a guessed position.
    QCborValue cborKey;
    PropertyKind kind = PropertyKind::Value;
    // For a plain value: whether it is one of the JSON types, which are read as they are.
    QMetaType::Type jsonType = QMetaType::UnknownType;
    QMetaType type;
    // The property's index among all of the object's properties, for QMetaObject::metacall().
    int index = -1;
    // Its place in the class chain, base class first.
    int position = -1;
    // The key as written before the value: "key":
    QByteArray keyText;
    // Where the key was found last: objects of one class mostly carry the same keys.
    mutable QAtomicInteger<int> lastPosition = -1;
    // An enumeration's keys with their values, in declaration order, to read a key without
    // converting it for QMetaEnum.
    QList<std::pair<QString, int>> enumKeys;
    // The same keys as written, quoted, for each value.
    QList<std::pair<int, QByteArray>> enumTexts;
    // For an object pointer: the class a null pointer is filled with when no factory is
    // passed, which is the pointee class when it is known by the name the property spells.
    const QMetaObject *pointeeClass = nullptr;
    // No converter of the registry the chain saw handles the type.
    bool noHelper = false;
    // For a list: the class of its elements, once a read has found it.
    mutable QAtomicPointer<const QMetaObject> elementClass;
};

PropertyKind kindOf(const QMetaProperty &prop)
{
    if (isListProperty(prop))
        return PropertyKind::List;
    if (prop.isFlagType())
        return PropertyKind::Flags;
    if (prop.isEnumType())
        return PropertyKind::Enum;
    if (isObjectPointer(prop))
        return PropertyKind::ObjectPointer;
    return PropertyKind::Value;
}

// A class of an object's class chain with the properties it declares itself.
struct ClassProperties
{
    const QMetaObject *mo;
    QList<StoredProperty> stored;
};

// The JSON text being written. QByteArray's own appends check for sharing and aliasing on every
// call, which the writer's many small pieces would pay again and again; this buffer grows by
// doubling and is written through a plain pointer.
class TextOut
{
public:
    qsizetype size() const { return m_size; }
    const char *constData() const { return m_data; }

    // Room for count more bytes, written from the pointer returned; commit() the end written.
    char *reserveMore(qsizetype count)
    {
        if (m_buffer.size() - m_size < count) {
            m_buffer.resize(qMax(m_size + count, qMax(m_buffer.size() * 2, qsizetype(256))));
            m_data = m_buffer.data();
        }
        return m_data + m_size;
    }
    void commit(const char *end) { m_size = end - m_data; }

    void append(char c) { *reserveMore(1) = c; ++m_size; }
    void append(const char *text, qsizetype length)
    {
        if (length <= 0)
            return;
        memcpy(reserveMore(length), text, size_t(length));
        m_size += length;
    }
    void append(const QByteArray &text) { append(text.constData(), text.size()); }
    void append(const char *text) { append(text, qsizetype(qstrlen(text))); }
    void truncate(qsizetype size) { m_size = qMin(m_size, size); }
    void chop(qsizetype count) { m_size -= qMin(m_size, count); }

    void swap(TextOut &other) noexcept
    {
        m_buffer.swap(other.m_buffer);
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
    }

    QByteArray take()
    {
        m_buffer.truncate(m_size);
        m_data = nullptr;
        m_size = 0;
        return std::exchange(m_buffer, QByteArray());
    }

private:
    QByteArray m_buffer; // its size is the room there is
    char *m_data = nullptr;
    qsizetype m_size = 0;
};

void appendString(TextOut &out, QStringView text);

// A row of flags, on the stack for the sizes classes have: objects are written and read by the
// thousand.
class FlagRow
{
public:
    FlagRow(qsizetype size, bool value)
    {
        if (size > qsizetype(std::size(m_local))) {
            m_heap = std::make_unique<bool[]>(size_t(size));
            m_data = m_heap.get();
        }
        std::fill_n(m_data, size, value);
    }
    FlagRow(const FlagRow &) = delete;
    FlagRow &operator=(const FlagRow &) = delete;

    bool &operator[](qsizetype index) { return m_data[index]; }

private:
    bool m_local[64];
    std::unique_ptr<bool[]> m_heap;
    bool *m_data = m_local;
};

// The properties of a class chain.
struct ClassChain
{
    QList<ClassProperties> classes;
    // The same properties in the order of their keys, as a JSON object keeps them, a base
    // class's before a derived class's of the same key.
    QList<const StoredProperty *> byKey;
    // Whether no two properties share a key.
    bool uniqueKeys = true;
    // The converters there were when the chain was gathered: each property's noHelper holds
    // while the registry is still this list.
    QList<Helper *> helpersSeen;
};

// The properties that mo and its bases declare, base class first, and that are written and
// read unless an object's hooks say otherwise, with their keys. Gathered once per class: a
// document writes and reads thousands of objects of a few classes. Any thread.
const ClassChain &gatherStoredProperties(const QMetaObject *mo)
{
    static QReadWriteLock lock;
    // Never freed nor moved, so that the chains handed out stay valid.
    static QHash<const QMetaObject *, const ClassChain *> chains;
    {
        const QReadLocker locker(&lock);
        if (const ClassChain *found = chains.value(mo))
            return *found;
    }
    const QWriteLocker locker(&lock);
    if (const ClassChain *found = chains.value(mo))
        return *found;
    auto *chain = new ClassChain;
    chain->helpersSeen = helperRegistry();
    for (const QMetaObject *cls = mo; cls != nullptr; cls = cls->superClass()) {
        ClassProperties entry { cls, {} };
        for (int i = cls->propertyOffset(); i < cls->propertyCount(); ++i) {
            const QMetaProperty prop = cls->property(i);
            if (!isStoredProperty(cls, prop))
                continue;
            StoredProperty &stored = entry.stored.emplace_back();
            stored.prop = prop;
            stored.key = QString::fromLatin1(prop.name());
            stored.latin1Key = QLatin1String(prop.name());
            stored.cborKey = QCborValue(stored.key);
            stored.kind = kindOf(prop);
            for (const QMetaType json : { QMetaType::fromType<QJsonValue>(),
                     QMetaType::fromType<QJsonObject>(), QMetaType::fromType<QJsonArray>() }) {
                if (prop.metaType() == json)
                    stored.jsonType = QMetaType::Type(json.id());
            }
            stored.type = prop.metaType();
            stored.index = i;
            if (stored.kind == PropertyKind::Enum) {
                const QMetaEnum enumerator = prop.enumerator();
                for (int k = 0; k < enumerator.keyCount(); ++k) {
                    const QString key = QString::fromLatin1(enumerator.key(k));
                    stored.enumKeys.append({ key, enumerator.value(k) });
                    TextOut text;
                    appendString(text, key);
                    stored.enumTexts.append({ enumerator.value(k), text.take() });
                }
            }
            stored.noHelper = findHelper(stored.type.id()) == nullptr;
            if (stored.kind == PropertyKind::ObjectPointer) {
                const QMetaObject *pointee = stored.type.metaObject();
                const QByteArray key = QByteArray(prop.typeName()).replace('*', QByteArray());
                if (pointee != nullptr && key == pointee->className())
                    stored.pointeeClass = pointee;
            }
            TextOut keyText;
            appendString(keyText, stored.key);
            keyText.append(':');
            stored.keyText = keyText.take();
        }
        chain->classes.prepend(std::move(entry));
    }
    int position = 0;
    for (ClassProperties &cls : chain->classes) {
        for (StoredProperty &stored : cls.stored) {
            stored.position = position++;
            chain->byKey.append(&stored);
        }
    }
    std::stable_sort(chain->byKey.begin(), chain->byKey.end(),
        [](const StoredProperty *a, const StoredProperty *b) { return a->key < b->key; });
    for (qsizetype i = 1; i < chain->byKey.size(); ++i) {
        if (chain->byKey.at(i - 1)->key == chain->byKey.at(i)->key)
            chain->uniqueKeys = false;
    }
    chains.insert(mo, chain);
    return *chain;
}

// The same, remembered per thread for the last few classes: a document alternates between
// few classes, and the shared table takes a lock.
const ClassChain &storedPropertiesOf(const QMetaObject *mo)
{
    struct Entry
    {
        const QMetaObject *mo = nullptr;
        const ClassChain *chain = nullptr;
    };
    thread_local Entry t_recent[8];
    Entry &entry = t_recent[(quintptr(mo) >> 4) % std::size(t_recent)];
    if (entry.mo != mo)
        entry = { mo, &gatherStoredProperties(mo) };
    return *entry.chain;
}

// Calls fn(stored) for every eligible property, base class first; the hooks may leave
// out a class as a whole or single properties.
template <typename Fn>
void forEachEligibleProperty(const ClassChain &classChain, Interface *iface, Fn fn)
{
    const QList<ClassProperties> &chain = classChain.classes;
    // The hook is asked about the classes most derived first.
    FlagRow eligible(chain.size(), true);
    if (iface != nullptr) {
        for (qsizetype i = chain.size() - 1; i >= 0; --i)
            eligible[i] = iface->canSerialize(chain.at(i).mo, QMetaProperty());
    }
    for (qsizetype i = 0; i < chain.size(); ++i) {
        if (!eligible[i])
            continue;
        const ClassProperties &cls = chain.at(i);
        for (const StoredProperty &stored : cls.stored) {
            if (iface == nullptr || iface->canSerialize(cls.mo, stored.prop))
                fn(stored);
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

// The number of an enumeration read from a property, without QVariant's generic conversion.
int enumNumber(const QVariant &value)
{
    const QMetaType type = value.metaType();
    if (type.flags().testFlag(QMetaType::IsEnumeration) && type.sizeOf() == int(sizeof(qint32)))
        return *static_cast<const qint32 *>(value.constData());
    return value.toInt();
}

// The JSON form of a plain value (no list, enumeration or object); undefined when the key is
// left out.
QJsonValue valueJson(const QVariant &value, QMetaType type, const Helper *helper)
{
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
    if (helper != nullptr) {
        const QJsonValue json = helper->toJson(value);
        return json.isNull() ? QJsonValue(QJsonValue::Undefined) : json;
    }
    if (!value.isValid())
        return QJsonValue::Undefined;
    return QJsonValue::fromVariant(value);
}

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
        return QString::fromLatin1(prop.enumerator().valueToKey(enumNumber(value)));

    if (isObjectPointer(prop)) {
        const QObject *pointee = value.value<QObject *>();
        if (pointee == nullptr)
            return QJsonValue::Undefined;
        const std::optional<QJsonObject> json = write(pointee);
        if (!json || json->isEmpty())
            return QJsonValue::Undefined;
        return *json;
    }

    return valueJson(value, prop.metaType(), findHelper(prop.metaType().id()));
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
    forEachEligibleProperty(storedPropertiesOf(object->metaObject()), iface,
        [&](const StoredProperty &stored) {
        if (iface != nullptr && !iface->canWriteProperty(stored.prop))
            return;
        const QJsonValue value = writeProperty(object, stored.prop);
        if (!value.isUndefined())
            json.insert(stored.key, value);
    });

    if (iface != nullptr)
        iface->serializeToJson(json);
    return json;
}

// The text writer. It writes what QJsonDocument writes for the objects write() builds: keys in
// the order a QJsonObject keeps them (UTF-16 code units), values in the same forms.

constexpr char hexDigits[] = "0123456789abcdef";

// Appends text's JSON string form, quotes included, escaped as QJsonDocument escapes it.
void appendString(TextOut &out, QStringView text)
{
    // At most six bytes per UTF-16 unit ("\u00XX", or a lone surrogate's "\uXXXX").
    char *dst = out.reserveMore(2 + text.size() * 6);
    *dst++ = '"';
    const char16_t *src = text.utf16();
    const char16_t *const end = src + text.size();
    while (src != end) {
        const char16_t u = *src++;
        if (u < 0x80) {
            if (u >= 0x20 && u != u'"' && u != u'\\') {
                *dst++ = char(u);
                continue;
            }
            *dst++ = '\\';
            switch (u) {
            case u'"':
                *dst++ = '"';
                break;
            case u'\\':
                *dst++ = '\\';
                break;
            case 0x08:
                *dst++ = 'b';
                break;
            case 0x0c:
                *dst++ = 'f';
                break;
            case 0x0a:
                *dst++ = 'n';
                break;
            case 0x0d:
                *dst++ = 'r';
                break;
            case 0x09:
                *dst++ = 't';
                break;
            default:
                *dst++ = 'u';
                *dst++ = '0';
                *dst++ = '0';
                *dst++ = hexDigits[u >> 4];
                *dst++ = hexDigits[u & 0xf];
            }
        } else if (u < 0x800) {
            *dst++ = char(0xc0 | (u >> 6));
            *dst++ = char(0x80 | (u & 0x3f));
        } else if (!QChar::isSurrogate(u)) {
            *dst++ = char(0xe0 | (u >> 12));
            *dst++ = char(0x80 | ((u >> 6) & 0x3f));
            *dst++ = char(0x80 | (u & 0x3f));
        } else if (QChar::isHighSurrogate(u) && src != end && QChar::isLowSurrogate(*src)) {
            const char32_t code = QChar::surrogateToUcs4(u, *src++);
            *dst++ = char(0xf0 | (code >> 18));
            *dst++ = char(0x80 | ((code >> 12) & 0x3f));
            *dst++ = char(0x80 | ((code >> 6) & 0x3f));
            *dst++ = char(0x80 | (code & 0x3f));
        } else {
            // A lone surrogate has no UTF-8 form.
            *dst++ = '\\';
            *dst++ = 'u';
            *dst++ = hexDigits[u >> 12];
            *dst++ = hexDigits[(u >> 8) & 0xf];
            *dst++ = hexDigits[(u >> 4) & 0xf];
            *dst++ = hexDigits[u & 0xf];
        }
    }
    *dst++ = '"';
    out.commit(dst);
}

void appendLatin1String(TextOut &out, const char *text)
{
    appendString(out, QString::fromLatin1(text));
}

void appendInteger(TextOut &out, qint64 number)
{
    char digits[24];
    const std::to_chars_result result = std::to_chars(digits, digits + sizeof(digits), number);
    out.append(digits, result.ptr - digits);
}

// A value in the compact form QJsonDocument writes.
void appendJsonValue(TextOut &out, const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        out.append(value.toBool() ? "true" : "false");
        return;
    case QJsonValue::Double: {
        // A JSON number is kept as an integer when it is one that a double holds exactly, and
        // written as one; only the variant tells the two apart.
        const QVariant number = value.toVariant();
        if (number.typeId() == QMetaType::LongLong) {
            appendInteger(out, number.toLongLong());
            return;
        }
        const double real = value.toDouble();
        if (qIsFinite(real))
            out.append(QByteArray::number(real, 'g', QLocale::FloatingPointShortest));
        else
            out.append("null");
        return;
    }
    case QJsonValue::String:
        appendString(out, value.toString());
        return;
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        out.append('[');
        for (qsizetype i = 0; i < array.size(); ++i) {
            if (i > 0)
                out.append(',');
            appendJsonValue(out, array.at(i));
        }
        out.append(']');
        return;
    }
    case QJsonValue::Object: {
        // In the order the object keeps its keys, as QJsonDocument writes them.
        const QJsonObject object = value.toObject();
        out.append('{');
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            if (it != object.constBegin())
                out.append(',');
            appendString(out, it.key());
            out.append(':');
            appendJsonValue(out, it.value());
        }
        out.append('}');
        return;
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        out.append("null");
        return;
    }
}

bool writeText(const QObject *object, TextOut &out);

void writeListText(const QObject *object, const StoredProperty &stored, TextOut &out)
{
    out.append('[');
    bool first = true;
    // The list's own functions, read as QQmlListReference reads them, without the QML data
    // that it attaches to the object.
    QQmlListProperty<QObject> list;
    void *args[] = { &list, nullptr };
    QMetaObject::metacall(
        const_cast<QObject *>(object), QMetaObject::ReadProperty, stored.index, args);
    if (list.count == nullptr || list.at == nullptr) {
        out.append(']');
        return;
    }
    // The count is read again after each element: a getter may change the list.
    for (qsizetype i = 0; i < list.count(&list); ++i) {
        const QObject *element = list.at(&list, i);
        if (element == nullptr)
            continue;
        const qsizetype before = out.size();
        if (!first)
            out.append(',');
        if (writeText(element, out))
            first = false;
        else
            out.truncate(before);
    }
    out.append(']');
}

// An enumeration's value as its first key, as QMetaEnum::valueToKey() finds it; "" for a value
// without a key.
void appendEnumText(TextOut &out, const StoredProperty &stored, int number)
{
    for (const auto &[value, text] : stored.enumTexts) {
        if (value == number) {
            out.append(text);
            return;
        }
    }
    if (stored.enumTexts.isEmpty())
        appendLatin1String(out, stored.prop.enumerator().valueToKey(number));
    else
        out.append("\"\"");
}

// A flags value as QMetaEnum::valueToKeys() spells it. The last value written is remembered
// per thread: objects of one class mostly carry the same flags.
void appendFlagsText(TextOut &out, const StoredProperty &stored, int number)
{
    struct Last
    {
        const StoredProperty *stored = nullptr;
        int number = 0;
        QByteArray text;
    };
    thread_local Last t_last;
    if (t_last.stored != &stored || t_last.number != number) {
        TextOut text;
        appendString(text, QString::fromLatin1(stored.prop.enumerator().valueToKeys(number)));
        t_last = { &stored, number, text.take() };
    }
    out.append(t_last.text);
}

// The property's value, of exactly type T, read as QMetaProperty::read() reads it but without a
// QVariant.
template <typename T> T readDirect(const QObject *object, const StoredProperty &stored)
{
    T value {};
    int status = -1;
    void *argv[] = { &value, nullptr, &status };
    QMetaObject::metacall(
        const_cast<QObject *>(object), QMetaObject::ReadProperty, stored.index, argv);
    // A class may answer with a pointer to its own value instead.
    if (argv[0] != &value)
        return *static_cast<const T *>(argv[0]);
    return value;
}

// Appends one property's value; false, leaving out as it was, when the key is left out.
bool writePropertyText(
    const QObject *object, const StoredProperty &stored, bool helpersKnown, TextOut &out)
{
    const QMetaProperty &prop = stored.prop;
    switch (stored.kind) {
    case PropertyKind::List:
        writeListText(object, stored, out);
        return true;
    case PropertyKind::Flags:
    case PropertyKind::Enum: {
        const int number = stored.type.sizeOf() == qsizetype(sizeof(qint32))
            ? readDirect<qint32>(object, stored)
            : (stored.kind == PropertyKind::Flags ? prop.read(object).toInt()
                                                  : enumNumber(prop.read(object)));
        if (stored.kind == PropertyKind::Flags)
            appendFlagsText(out, stored, number);
        else
            appendEnumText(out, stored, number);
        return true;
    }
    case PropertyKind::ObjectPointer:
    case PropertyKind::Value:
        break;
    }

    const QMetaType type = stored.type;
    const Helper *helper
        = helpersKnown && stored.noHelper ? nullptr : findHelper(type.id());
    if (helper == nullptr) {
        // The common types, read and written without a QVariant or QJsonValue in between.
        switch (type.id()) {
        case QMetaType::QString:
            appendString(out, readDirect<QString>(object, stored));
            return true;
        case QMetaType::Bool:
            out.append(readDirect<bool>(object, stored) ? "true" : "false");
            return true;
        case QMetaType::Int:
            appendInteger(out, readDirect<int>(object, stored));
            return true;
        case QMetaType::Double:
            // As QJsonValue::fromVariant() converts it: whole numbers become integers.
            appendJsonValue(out, QJsonValue(readDirect<double>(object, stored)));
            return true;
        default:
            break;
        }
    }

    const QVariant value = prop.read(object);
    if (stored.kind == PropertyKind::ObjectPointer) {
        const QObject *pointee = value.value<QObject *>();
        if (pointee == nullptr)
            return false;
        const qsizetype before = out.size();
        if (!writeText(pointee, out))
            return false;
        if (out.size() - before == 2) { // "{}"
            out.truncate(before);
            return false;
        }
        return true;
    }

    const QJsonValue json = valueJson(value, type, helper);
    if (json.isUndefined())
        return false;
    appendJsonValue(out, json);
    return true;
}

// A key and where its value's text lies in the output.
struct TextMember
{
    const QString *key;
    qsizetype begin;
    qsizetype end;
};

// Where a kept object's text is left out of a TextPieces' text: this byte, which JSON text never
// holds unescaped, the piece's index in decimal, and the closing byte.
constexpr char PieceMarkBegin = '\x01';
constexpr char PieceMarkEnd = '\x02';

// The cache of the toJsonTextPieces() call running on this thread, and its pieces.
thread_local TextCache *t_textCache = nullptr;
thread_local QList<QByteArray> *t_pieces = nullptr;

bool writeObjectText(const QObject *object, TextOut &out);

// Appends object's JSON text, or the mark of its kept text; false, leaving out as it was, when
// it is not written (a cycle or too deep).
bool writeText(const QObject *object, TextOut &out)
{
    TextCache *cache = t_textCache;
    if (cache == nullptr || !cache->keeps(object))
        return writeObjectText(object, out);
    QByteArray text;
    if (const QByteArray *kept = cache->text(object)) {
        text = *kept;
    } else {
        const qsizetype start = out.size();
        if (!writeObjectText(object, out))
            return false;
        text = QByteArray(out.constData() + start, out.size() - start);
        out.truncate(start);
        cache->store(object, text);
    }
    out.append(PieceMarkBegin);
    appendInteger(out, t_pieces->size());
    out.append(PieceMarkEnd);
    t_pieces->append(text);
    return true;
}

// writeText() without the cache.
bool writeObjectText(const QObject *object, TextOut &out)
{
    Interface *iface = interfaceOf(object);
    if (iface != nullptr && !iface->serializeToJsonOnlyAdds()) {
        // Its hook reads or removes what the properties wrote: it needs them as JSON.
        const std::optional<QJsonObject> json = write(object);
        if (!json)
            return false;
        out.append(QJsonDocument(*json).toJson(QJsonDocument::Compact));
        return true;
    }

    if (!mayEnter(object))
        return false;
    const PathEntry entry(object);
    if (iface != nullptr)
        iface->prepareForSerialization();

    // The hooks are asked first, in the order of the classes and their properties; the values
    // are then written in the order of their keys, straight into out.
    const ClassChain &chain = storedPropertiesOf(object->metaObject());
    const bool helpersKnown = chain.helpersSeen == helperRegistry();
    FlagRow chosen(chain.byKey.size(), false);
    forEachEligibleProperty(chain, iface, [&](const StoredProperty &stored) {
        if (iface == nullptr || iface->canWriteProperty(stored.prop))
            chosen[stored.position] = true;
    });

    const qsizetype start = out.size();
    out.append('{');
    QVarLengthArray<TextMember, 32> members;
    for (const StoredProperty *stored : chain.byKey) {
        if (!chosen[stored->position])
            continue;
        const qsizetype begin = out.size();
        if (!members.isEmpty())
            out.append(',');
        out.append(stored->keyText);
        const qsizetype valueBegin = out.size();
        if (writePropertyText(object, *stored, helpersKnown, out))
            members.append({ &stored->key, valueBegin, out.size() });
        else
            out.truncate(begin);
    }
    out.append('}');

    QJsonObject added;
    if (iface != nullptr)
        iface->serializeToJson(added);
    if (added.isEmpty() && chain.uniqueKeys)
        return true;

    // Keys the hook added, or a key two classes declare: the members are put together again.
    out.chop(1);
    QList<QString> addedKeys;
    addedKeys.reserve(added.size());
    for (auto it = added.constBegin(); it != added.constEnd(); ++it) {
        addedKeys.append(it.key());
        const qsizetype begin = out.size();
        appendJsonValue(out, it.value());
        members.append({ &addedKeys.constLast(), begin, out.size() });
    }

    // Equal keys stay in the order written, so that the last, as a QJsonObject's last
    // insert, wins; the values lie in that order in out.
    std::sort(members.begin(), members.end(), [](const TextMember &a, const TextMember &b) {
        const int order = a.key->compare(*b.key);
        return order < 0 || (order == 0 && a.begin < b.begin);
    });

    TextOut text;
    text.reserveMore(out.size() - start + members.size() * 24 + 2);
    text.append('{');
    bool first = true;
    for (qsizetype i = 0; i < members.size(); ++i) {
        const TextMember &member = members.at(i);
        if (i + 1 < members.size() && *members.at(i + 1).key == *member.key)
            continue;
        if (!first)
            text.append(',');
        first = false;
        appendString(text, *member.key);
        text.append(':');
        text.append(out.constData() + member.begin, member.end - member.begin);
    }
    text.append('}');
    // The outermost object's text is the whole text: no need to copy it back.
    if (start == 0) {
        out.swap(text);
    } else {
        out.truncate(start);
        out.append(text.constData(), text.size());
    }
    return true;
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

// The index of elementClass's constructor taking a parent, as QObjectFactory finds it; -1
// when it has none. Looked up once per class: a document has a list per scene. Any thread.
int listElementConstructor(const QMetaObject *elementClass)
{
    static QReadWriteLock lock;
    static QHash<const QMetaObject *, int> constructors;
    {
        const QReadLocker locker(&lock);
        const auto it = constructors.constFind(elementClass);
        if (it != constructors.constEnd())
            return it.value();
    }
    // Named as QMetaObject::newInstance() names it: the class name without its scope.
    QByteArray signature(elementClass->className());
    signature.remove(0, signature.lastIndexOf(':') + 1);
    signature += "(QObject*)";
    const int constructor = elementClass->indexOfConstructor(signature.constData());
    const QWriteLocker locker(&lock);
    constructors.insert(elementClass, constructor);
    return constructor;
}

// QQmlListReference refuses objects whose class the QML type system does not
// know yet (nothing registered, or no engine has loaded the module); the class
// was checked already, so hand the object to the property's own append.
// The class of the list's elements, found once per property. A class the QML type system does
// not know yet is found by the property's type name alone, or not at all; only a class found
// is kept.
const QMetaObject *listElementClass(QObject *object, const StoredProperty &stored)
{
    if (const QMetaObject *known = stored.elementClass.loadAcquire())
        return known;
    const QMetaObject *found
        = listElementClass(QQmlListReference(object, stored.prop.name()), stored.prop);
    if (found != nullptr)
        stored.elementClass.storeRelease(found);
    return found;
}

void readList(QObject *object, Interface *iface, const StoredProperty &stored,
    const QJsonValue &value, QObjectFactory *factory)
{
    // Anything but an array is no list; clearing the list for it would lose data.
    if (!value.isArray())
        return;
    const QJsonArray array = value.toArray();

    const QMetaObject *elementClass = listElementClass(object, stored);
    if (elementClass == nullptr)
        return;

    const int constructor = listElementConstructor(elementClass);

    // The list's own functions, as QQmlListReference calls them. Elements go to the list's
    // append even when QQmlListReference would refuse them: their class was checked already,
    // and the QML type system may not know it yet (nothing registered, or no engine has
    // loaded the module).
    QQmlListProperty<QObject> list;
    void *args[] = { &list, nullptr };
    QMetaObject::metacall(object, QMetaObject::ReadProperty, stored.index, args);

    const bool canAppend = list.append != nullptr;
    const bool handOver
        = iface != nullptr && iface->canSetPropertyFromObjectList(stored.key) && canAppend;
    QList<QObject *> collected;
    if (handOver)
        collected.reserve(array.size());
    else if (canAppend && list.clear != nullptr)
        list.clear(&list);

    for (qsizetype i = 0; i < array.size(); ++i) {
        const QJsonObject item = array.at(i).toObject();
        if (canAppend) {
            QObject *element = QObjectFactory::construct(elementClass, constructor, object);
            if (element == nullptr)
                continue;
            fromJson(item, element, factory);
            if (handOver)
                collected.append(element);
            else
                list.append(&list, element);
        } else if (list.count != nullptr && list.at != nullptr && i < list.count(&list)) {
            if (QObject *element = list.at(&list, i))
                fromJson(item, element, factory);
        }
    }

    if (handOver)
        iface->setPropertyFromObjectList(stored.key, collected);
}

// Writes *value, which must be of exactly the property's type, as QMetaProperty::write()
// does once it holds a QVariant of that type, without building one.
void writeDirect(QObject *object, const StoredProperty &stored, void *value)
{
    int status = -1;
    int flags = 0;
    void *argv[] = { value, nullptr, &status, &flags };
    QMetaObject::metacall(object, QMetaObject::WriteProperty, stored.index, argv);
}

// Writes number to an enumeration or flags property as a value of the property's own type when
// it is an int in memory, which spares QVariant's lookup of a conversion.
void writeEnumNumber(QObject *object, const StoredProperty &stored, int number)
{
    if (stored.type.isValid() && stored.type.sizeOf() == qsizetype(sizeof(int)))
        writeDirect(object, stored, &number);
    else
        stored.prop.write(object, number);
}

// Writes the value as one of exactly the property's type when the JSON value is of the kind
// that converts to it without loss, as QVariant would convert it; false, writing nothing,
// otherwise, for the general path.
bool writeExactValue(QObject *object, const StoredProperty &stored, const QJsonValue &value)
{
    switch (stored.type.id()) {
    case QMetaType::QString:
        if (value.isString()) {
            QString text = value.toString();
            writeDirect(object, stored, &text);
            return true;
        }
        break;
    case QMetaType::QStringList:
        if (value.isArray()) {
            // Only texts: QVariant spells numbers and the like its own way.
            const QJsonArray array = value.toArray();
            QStringList texts;
            texts.reserve(array.size());
            for (const QJsonValue &item : array) {
                if (!item.isString())
                    return false;
                texts.append(item.toString());
            }
            writeDirect(object, stored, &texts);
            return true;
        }
        break;
    case QMetaType::Bool:
        if (value.isBool()) {
            bool flag = value.toBool();
            writeDirect(object, stored, &flag);
            return true;
        }
        break;
    case QMetaType::Double:
        if (value.isDouble()) {
            double number = value.toDouble();
            writeDirect(object, stored, &number);
            return true;
        }
        break;
    case QMetaType::Int:
        if (value.isDouble()) {
            // Only whole numbers in range: QVariant rounds fractions and wraps large numbers.
            const double number = value.toDouble();
            if (number >= std::numeric_limits<int>::min()
                && number <= std::numeric_limits<int>::max() && number == std::trunc(number)) {
                int whole = int(number);
                writeDirect(object, stored, &whole);
                return true;
            }
        }
        break;
    default:
        break;
    }
    return false;
}

void readEnum(QObject *object, const StoredProperty &stored, const QJsonValue &value)
{
    // A plain key, as written, is found among the keys as they are; anything else (a scoped
    // key, no string) goes to QMetaEnum.
    if (!stored.enumKeys.isEmpty() && value.isString()) {
        const QString key = value.toString();
        for (const auto &[name, number] : stored.enumKeys) {
            if (name == key) {
                writeEnumNumber(object, stored, number);
                return;
            }
        }
    }

    const QByteArray text = value.toString().toLatin1();
    const QMetaEnum enumerator = stored.prop.enumerator();
    bool ok = false;
    int number = 0;
    if (stored.kind == PropertyKind::Flags) {
        ok = text.isEmpty();
        if (!ok)
            number = enumerator.keysToValue(text.constData(), &ok);
    } else {
        number = enumerator.keyToValue(text.constData(), &ok);
    }
    if (ok)
        writeEnumNumber(object, stored, number);
}

void readObjectPointer(QObject *object, const StoredProperty &stored, const QJsonValue &value,
    QObjectFactory *factory)
{
    const QMetaProperty &prop = stored.prop;
    if (QObject *pointee = prop.read(object).value<QObject *>()) {
        fromJson(value.toObject(), pointee, factory);
        return;
    }

    // Only an object describes one; do not create one from anything else.
    if (!value.isObject())
        return;

    if (factory == nullptr) {
        // What a factory of the property's class alone would make, without building one for
        // every object read: a document fills a card's scene this way for each of its cards.
        if (!prop.isWritable() || stored.pointeeClass == nullptr)
            return;
        QObject *created = QObjectFactory::construct(
            stored.pointeeClass, listElementConstructor(stored.pointeeClass), object);
        if (created == nullptr)
            return;
        if (!prop.write(object, QVariant::fromValue(created))) {
            delete created;
            return;
        }
        fromJson(value.toObject(), created, nullptr);
        return;
    }

    factory->add(prop.metaType().metaObject());
    if (!prop.isWritable())
        return;

    const QByteArray key = QByteArray(prop.typeName()).replace('*', QByteArray());
    QObject *created = factory->create(key, object);
    if (created == nullptr)
        return;
    if (!prop.write(object, QVariant::fromValue(created))) {
        delete created;
        return;
    }
    fromJson(value.toObject(), created, factory);
}

void readProperty(QObject *object, Interface *iface, const StoredProperty &stored,
    bool helpersKnown, const QJsonValue &value, QObjectFactory *factory)
{
    const QMetaProperty &prop = stored.prop;
    switch (stored.kind) {
    case PropertyKind::List:
        readList(object, iface, stored, value, factory);
        return;
    case PropertyKind::Enum:
    case PropertyKind::Flags:
        readEnum(object, stored, value);
        return;
    case PropertyKind::ObjectPointer:
        readObjectPointer(object, stored, value, factory);
        return;
    case PropertyKind::Value:
        break;
    }

    const QMetaType type = stored.type;
    if (stored.jsonType == QMetaType::QJsonValue) {
        prop.write(object, QVariant::fromValue(value));
    } else if (stored.jsonType == QMetaType::QJsonObject) {
        if (value.isObject())
            prop.write(object, QVariant::fromValue(value.toObject()));
    } else if (stored.jsonType == QMetaType::QJsonArray) {
        if (value.isArray())
            prop.write(object, QVariant::fromValue(value.toArray()));
    } else if (const Helper *helper
               = helpersKnown && stored.noHelper ? nullptr : findHelper(type.id())) {
        const QVariant converted = helper->fromJson(value, type.id());
        if (converted.isValid())
            prop.write(object, converted);
    } else if (!writeExactValue(object, stored, value)) {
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

QByteArray toJsonText(const QObject *object)
{
    TextOut out;
    if (object == nullptr || !writeText(object, out))
        return QByteArrayLiteral("{}");
    return out.take();
}

TextCache::~TextCache() = default;

QByteArray TextPieces::text() const
{
    qsizetype size = m_text.size();
    for (const QByteArray &piece : m_pieces)
        size += piece.size();
    QByteArray whole;
    whole.reserve(size);
    qsizetype from = 0;
    for (;;) {
        const qsizetype mark = m_text.indexOf(PieceMarkBegin, from);
        if (mark < 0)
            break;
        const qsizetype end = m_text.indexOf(PieceMarkEnd, mark);
        whole.append(m_text.constData() + from, mark - from);
        const qsizetype index = m_text.mid(mark + 1, end - mark - 1).toLongLong();
        whole.append(m_pieces.value(index));
        from = end + 1;
    }
    whole.append(m_text.constData() + from, m_text.size() - from);
    return whole;
}

void TextPieces::insert(qsizetype position, const QByteArray &text)
{
    m_text.insert(position, text);
}

TextPieces toJsonTextPieces(const QObject *object, TextCache *cache)
{
    TextPieces pieces;
    TextCache *const outerCache = std::exchange(t_textCache, cache);
    QList<QByteArray> *const outerPieces = std::exchange(t_pieces, &pieces.m_pieces);
    pieces.m_text = toJsonText(object);
    t_textCache = outerCache;
    t_pieces = outerPieces;
    return pieces;
}

bool fromJson(const QJsonObject &json, QObject *object, QObjectFactory *factory)
{
    if (object == nullptr || json.isEmpty())
        return false;

    Interface *iface = interfaceOf(object);
    if (iface != nullptr)
        iface->prepareForDeserialization();

    // The same pairs as a CBOR map, which shares them: its lookup compares keys for equality
    // only, where the JSON object's binary search orders them, at several times the cost. A
    // pair has the same position in both.
    const QCborMap pairs = QCborMap::fromJsonObject(json);
    const qsizetype pairCount = pairs.size();
    const QCborMap::const_iterator firstPair = pairs.constBegin();
    const QCborMap::const_iterator noPair = pairs.constEnd();
    const ClassChain &chain = storedPropertiesOf(object->metaObject());
    const bool helpersKnown = chain.helpersSeen == helperRegistry();
    forEachEligibleProperty(chain, iface, [&](const StoredProperty &stored) {
        const int guess = stored.lastPosition.loadRelaxed();
        auto pair = guess >= 0 && guess < pairCount ? firstPair + guess : noPair;
        if (pair == noPair || pair.key() != stored.cborKey) {
            pair = pairs.constFind(stored.latin1Key);
            if (pair != noPair)
                stored.lastPosition.storeRelaxed(int(pair - firstPair));
        }
        if (pair != noPair) {
            const auto it = json.constBegin() + (pair - firstPair);
            readProperty(object, iface, stored, helpersKnown, it.value(), factory);
        }
    });

    if (iface != nullptr)
        iface->deserializeFromJson(json);
    return true;
}

} // namespace QObjectSerializer
