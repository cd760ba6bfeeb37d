/*
 * Reads, writes and connects members of an action by name. Reads and writes first try a
 * meta-property from one process-wide cache and fall back to the object's own lookup by name. The
 * functions for declared properties bypass that cache and ask the object's own meta-object, so
 * they also see what QML declares. They build on one another: the bool reader relies on the
 * readable check, which relies on the plain lookup.
 */
#include "app/actionproperties.h"

#include <QHash>
#include <QMetaObject>
#include <QMetaProperty>
#include <QObject>

namespace {

const char quickActionClassName[] = "QQuickAction";

// Key presses and shortcut overrides read "shortcut" and "enabled" of many actions; the
// properties the Action class declares keep the same index in every subclass, so one
// meta-property per name serves every action.
struct ActionPropertyCache
{
    const QMetaObject *quickActionMetaObject = nullptr;
    QHash<QByteArray, QMetaProperty> properties;

    QMetaProperty find(const QObject *action, const QByteArray &name)
    {
        // Only the first successful call walks the class chain, from the most derived class
        // upwards. A failed walk stores nothing, so the next call tries again.
        if (quickActionMetaObject == nullptr) {
            for (const QMetaObject *mo = action->metaObject(); mo != nullptr;
                 mo = mo->superClass()) {
                if (qstrcmp(mo->className(), quickActionClassName) == 0) {
                    quickActionMetaObject = mo;
                    break;
                }
            }
            if (quickActionMetaObject == nullptr)
                return QMetaProperty();
        }

        const auto it = properties.constFind(name);
        if (it != properties.constEnd())
            return it.value();

        // The lookup uses the base class, so a name that only a subclass or QML declares gives -1.
        // The invalid property is stored as well, which spares later calls the search.
        const int index = quickActionMetaObject->indexOfProperty(name.constData());
        const QMetaProperty property = index >= 0 && index < quickActionMetaObject->propertyCount()
            ? quickActionMetaObject->property(index)
            : QMetaProperty();
        properties.insert(name, property);
        return property;
    }
};

ActionPropertyCache &actionPropertyCache()
{
    static ActionPropertyCache cache;
    return cache;
}

QMetaProperty cachedActionProperty(const QObject *action, const QByteArray &name)
{
    // Must come before find(), which checks the class only until its meta-object is known and
    // would then hand out an action's property for any object.
    if (!isQuickAction(action))
        return QMetaProperty();
    return actionPropertyCache().find(action, name);
}

} // namespace

bool isQuickAction(const QObject *object)
{
    return object != nullptr && object->inherits(quickActionClassName);
}

QVariant readActionProperty(const QObject *action, const QByteArray &name)
{
    if (action == nullptr || name.isEmpty())
        return QVariant();
    const QMetaProperty property = cachedActionProperty(action, name);
    if (property.isValid())
        return property.read(action);
    return action->property(name.constData());
}

bool writeActionProperty(QObject *action, const QByteArray &name, const QVariant &value)
{
    if (action == nullptr || name.isEmpty())
        return false;
    const QMetaProperty property = cachedActionProperty(action, name);
    if (property.isValid())
        return property.write(action, value);
    // For an undeclared name setProperty stores a dynamic property and still returns false, so
    // false does not prove that the object is unchanged.
    return action->setProperty(name.constData(), value);
}

// Both objects must be non-null. Signatures are plain, such as "triggered()": the SIGNAL and SLOT
// macros prepend a digit that would match no method.
void connectActionSignal(QObject *action, const char *signal, QObject *receiver, const char *method)
{
    const QMetaObject *actionMeta = action->metaObject();
    const int signalIndex
        = actionMeta->indexOfSignal(QMetaObject::normalizedSignature(signal).constData());
    const QMetaObject *receiverMeta = receiver->metaObject();
    const int methodIndex
        = receiverMeta->indexOfMethod(QMetaObject::normalizedSignature(method).constData());
    if (signalIndex >= 0 && methodIndex >= 0)
        QObject::connect(
            action, actionMeta->method(signalIndex), receiver, receiverMeta->method(methodIndex));
}

QMetaProperty declaredActionProperty(const QObject *object, const char *name)
{
    if (object == nullptr)
        return QMetaProperty();
    const QMetaObject *mo = object->metaObject();
    const int index = mo->indexOfProperty(name);
    return index >= 0 ? mo->property(index) : QMetaProperty();
}

bool declaresReadableActionProperty(const QObject *object, const char *name, int typeId)
{
    const QMetaProperty property = declaredActionProperty(object, name);
    if (!property.isValid() || !property.isReadable())
        return false;
    return typeId == QMetaType::UnknownType || property.typeId() == typeId;
}

QVariant declaredActionBool(const QObject *object, const char *name)
{
    if (!declaresReadableActionProperty(object, name, QMetaType::Bool))
        return QVariant();
    const QVariant value = declaredActionProperty(object, name).read(object);
    // Keeps a declared false apart from no declaration: the first is a valid QVariant, the second
    // an invalid one.
    return value.isValid() && value.typeId() == QMetaType::Bool ? value : QVariant();
}
