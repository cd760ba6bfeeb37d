#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QVariant>

class QMetaProperty;
class QObjectFactory;
struct QMetaObject;

// Writes an object's stored Q_PROPERTYs to JSON and reads them back; the model
// JSON of every model class. Enumerations are written as key text, flags as
// keys joined by "|", QObject* properties as nested objects and QQmlListProperty
// lists as arrays whose elements are created again by class name.
//
// Runs on the calling thread, on objects that thread owns; no locks.
namespace QObjectSerializer {

// Hooks for classes that need more than their properties. Inherit it next to
// QObject and list it in Q_INTERFACES.
class Interface
{
public:
    virtual ~Interface();

    virtual void prepareForSerialization() { }
    virtual void prepareForDeserialization() { }

    // Asked once per class of the object's class chain with an invalid
    // property (false drops every property that class declares), and once per
    // property.
    virtual bool canSerialize(const QMetaObject *mo, const QMetaProperty &prop)
    {
        Q_UNUSED(mo)
        Q_UNUSED(prop)
        return true;
    }

    // Asked only while writing, for each property canSerialize() lets through: false leaves
    // its key out of what is written (a value in the JSON read is still read).
    virtual bool canWriteProperty(const QMetaProperty &prop)
    {
        Q_UNUSED(prop)
        return true;
    }

    // Called last; may add, replace or remove keys (but see serializeToJsonOnlyAdds()).
    virtual void serializeToJson(QJsonObject &json) { Q_UNUSED(json) }
    // True when serializeToJson() only adds keys or replaces them, and reads nothing from json:
    // toJsonText() then hands it an empty object and writes the properties as text, without
    // building them as JSON first. A hook that removes keys or reads the properties' values
    // must answer false; to leave a property out, answer canWriteProperty() instead.
    virtual bool serializeToJsonOnlyAdds() const { return true; }
    // Called last, with the whole JSON object read.
    virtual void deserializeFromJson(const QJsonObject &json) { Q_UNUSED(json) }

    // True to receive the rebuilt elements of a list property in one call
    // instead of having them appended one by one.
    virtual bool canSetPropertyFromObjectList(const QString &propertyName)
    {
        Q_UNUSED(propertyName)
        return false;
    }
    // The objects are already children of this object.
    virtual void setPropertyFromObjectList(
        const QString &propertyName, const QList<QObject *> &objects)
    {
        Q_UNUSED(propertyName)
        Q_UNUSED(objects)
    }
};

// Converts one family of value types that JSON cannot carry directly.
// Destroying a converter removes it from the registry.
class Helper
{
public:
    virtual ~Helper();

    virtual bool canHandle(int type) const = 0;
    virtual QJsonValue toJson(const QVariant &value) const = 0;
    virtual QVariant fromJson(const QJsonValue &value, int type) const = 0;
};

// The first registered converter that handles type, or null.
Helper *findHelper(int type);

// The object's eligible properties as JSON; {} for a null object. An object
// met again on its own path (a cycle), or a path deeper than maxDepth, is not
// written again: a warning is logged and that branch is left out.
QJsonObject toJson(const QObject *object);

// The compact JSON text of toJson(object), byte for byte what QJsonDocument writes for it,
// without building the JSON objects where the hooks allow. Empty for a null object.
QByteArray toJsonText(const QObject *object);

// Keeps the JSON text of chosen objects between calls of toJsonTextPieces(), for a writer that
// writes one large tree again and again while little of it changes. Its owner forgets an
// object's text when the object changes; the writer trusts whatever text it holds.
class TextCache
{
public:
    virtual ~TextCache();
    // Whether the text of this object is kept; asked for every object written.
    virtual bool keeps(const QObject *object) const = 0;
    // The text kept for a kept object; null when there is none yet, and the object is then
    // written and its text stored.
    virtual const QByteArray *text(const QObject *object) const = 0;
    virtual void store(const QObject *object, const QByteArray &text) = 0;
};

// A JSON text in pieces: the text of the kept objects apart, shared with the cache, and the
// rest of the text with a mark where each of them goes. Immutable once made, so text() may put
// it together on any thread.
class TextPieces
{
public:
    // The whole text, as toJsonText() writes it.
    QByteArray text() const;

    // The text without the kept objects' texts, and text (which holds no marks) added to it.
    const QByteArray &rest() const { return m_text; }
    void insert(qsizetype position, const QByteArray &text);

private:
    friend TextPieces toJsonTextPieces(const QObject *object, TextCache *cache);
    QByteArray m_text;
    QList<QByteArray> m_pieces;
};

// toJsonText(object) in pieces: the text of the objects the cache keeps is taken from it, or
// written and stored in it, and not copied into the rest. The text of an object is the same
// wherever it is written. Costs what is written anew, and a mark for each kept object.
TextPieces toJsonTextPieces(const QObject *object, TextCache *cache);

// Fills object from json. False, touching nothing, when object is null or json
// is empty; true otherwise. factory is handed to every nested call and creates
// objects for null QObject* properties.
bool fromJson(const QJsonObject &json, QObject *object, QObjectFactory *factory = nullptr);

// How many objects deep toJson walks before it stops a branch.
constexpr int maxDepth = 256;

} // namespace QObjectSerializer

Q_DECLARE_INTERFACE(QObjectSerializer::Interface, "com.penwright.QObjectSerializer.Interface/1.0")
