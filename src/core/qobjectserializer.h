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

// Fills object from json. False, touching nothing, when object is null or json
// is empty; true otherwise. factory is handed to every nested call and creates
// objects for null QObject* properties.
bool fromJson(const QJsonObject &json, QObject *object, QObjectFactory *factory = nullptr);

// How many objects deep toJson walks before it stops a branch.
constexpr int maxDepth = 256;

} // namespace QObjectSerializer

Q_DECLARE_INTERFACE(QObjectSerializer::Interface, "com.penwright.QObjectSerializer.Interface/1.0")
