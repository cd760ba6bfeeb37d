#pragma once

#include <QByteArray>
#include <QVariant>

class QMetaProperty;
class QObject;

// The vocabulary of the action registry: the properties it reads from QtQuick Controls
// actions by name. Only "text", "enabled" and "shortcut" are declared by every action;
// the others are optional properties that QML declares where it needs them.
namespace ActionProperty {
inline constexpr char text[] = "text";
inline constexpr char enabled[] = "enabled";
inline constexpr char shortcut[] = "shortcut";
inline constexpr char sortOrder[] = "sortOrder";
inline constexpr char visible[] = "visible";
inline constexpr char nativeVisible[] = "nativeVisible";
inline constexpr char tooltip[] = "tooltip";
inline constexpr char keywords[] = "keywords";
inline constexpr char defaultShortcut[] = "defaultShortcut";
inline constexpr char allowShortcut[] = "allowShortcut";
inline constexpr char triggerCount[] = "triggerCount";
inline constexpr char triggerMethod[] = "triggerMethod";
inline constexpr char hideInCommandCenter[] = "hideInCommandCenter";
} // namespace ActionProperty

// True for a QtQuick Controls Action or an object of a class derived from it (the class is
// private to Qt, so it is recognised by name).
bool isQuickAction(const QObject *object);

// Reads a property of an action by name. Properties that the Action class itself declares
// go through a cached meta-property; any other name through QObject::property, which also
// finds properties declared in QML. Invalid for a null object or an empty name.
QVariant readActionProperty(const QObject *action, const QByteArray &name);

// Writes a property of an action by name, as readActionProperty reads it. False for a null
// object, an empty name or a failed write.
bool writeActionProperty(QObject *action, const QByteArray &name, const QVariant &value);

// The property of that name that the object's class (or QML) declares; invalid when none.
QMetaProperty declaredActionProperty(const QObject *object, const char *name);

// True when the object declares a readable property of that name and, unless typeId is
// QMetaType::UnknownType, of that type.
bool declaresReadableActionProperty(const QObject *object, const char *name, int typeId = 0);

// Connects a signal of an action to a slot or signal of the receiver by their normalised
// signatures, so that signals of classes private to Qt or declared in QML can be followed.
// Nothing is connected when either end is missing.
void connectActionSignal(
    QObject *action, const char *signal, QObject *receiver, const char *method);

// The value of a readable bool property the object declares; invalid when it declares none
// or the value does not read as a bool.
QVariant declaredActionBool(const QObject *object, const char *name);
