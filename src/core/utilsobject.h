#pragma once

#include "utilsobjectconfig.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QAbstractListModel;
class QJSEngine;
class QMetaProperty;
class QQmlEngine;
Q_MOC_INCLUDE(<QAbstractListModel>)

namespace Utils {

// value made ready to be written to property: converted to the property's type when the two
// differ; a list that does not convert to a QList<int> property is converted element-wise.
// An unreadable property gets value unchanged.
QVariant convertToPropertyType(const QVariant &value, const QMetaProperty &property);

// The option forms of exporters and reports: a declared property's value (invalid when there
// is no such property), and a write converted with convertToPropertyType (false when the
// property is missing or unreadable, or the write is refused).
QVariant configurationValue(const QObject *object, const QString &name);
bool setConfigurationValue(QObject *object, const QString &name, const QVariant &value);

// Generic access to QObjects: type tests, properties by name (names beginning with "#" are
// dynamic properties), searches in the object tree, enumerations, the option form built from
// class information, and the options saved in "objectconfig.json" of the data folder.
// Stateless; GUI thread only. Null objects give the neutral result of each operation.
class Object : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Object)
    QML_SINGLETON

public:
    explicit Object(QObject *parent = nullptr);
    static Object *create(QQmlEngine *, QJSEngine *);

    // For an object: it is not null and inherits typeName (class or interface id). For any
    // other value: its type name equals typeName.
    Q_INVOKABLE static bool isOfType(const QVariant &value, const QString &typeName);

    // The first of typeNames that the value is (as isOfType), or empty.
    Q_INVOKABLE static QString check(const QVariant &value, const QStringList &typeNames);

    // The most-derived class name of an object (empty for null), else the value's type name.
    Q_INVOKABLE static QString typeOf(const QVariant &value);

    // Writes a declared property (false when missing or read-only) or sets a dynamic one;
    // setting a dynamic property reports false, as Qt does, and an equal value sets nothing.
    Q_INVOKABLE static bool changeProperty(
        QObject *object, const QString &name, const QVariant &value);

    // Resets a resettable declared property, or removes a set dynamic property.
    Q_INVOKABLE static bool resetProperty(QObject *object, const QString &propName);

    // The property's value; invalid when the object is null or the property missing.
    Q_INVOKABLE static QVariant queryProperty(QObject *object, const QString &name);

    // Stores the object's persistent properties as the member of its class in
    // "objectconfig.json", keeping every other class's member. The file is replaced
    // atomically. An existing file that cannot be read is left alone and the save fails; one
    // that holds no JSON object is first copied aside under a free ".bak" name.
    Q_INVOKABLE static bool save(QObject *object);

    // Restores what save() stored for the object's class; false when there is nothing to
    // restore, leaving the object untouched.
    Q_INVOKABLE static bool load(QObject *object);

    // The option form of the properties declared from metaObject's class down to the object's
    // own class (only the object's own class when metaObject is null or not a base of it).
    Q_INVOKABLE static Utils::ObjectConfig configuration(
        const QObject *object, const QMetaObject *metaObject);
    Q_INVOKABLE static Utils::ObjectConfig configuration(const QObject *object)
    {
        return configuration(object, nullptr);
    }

    // 1 + the number of all descendants; 0 for a null object.
    Q_INVOKABLE static int treeSize(QObject *object);

    // Depth-first, pre-order search of the descendants.
    Q_INVOKABLE static QObject *firstChildByType(QObject *in, const QString &typeName);
    Q_INVOKABLE static QObject *firstChildByName(QObject *in, const QString &objectName);

    // Type searches walk the visual parents (parentItem of items) first, then the QObject
    // parents; name searches only the QObject parents.
    Q_INVOKABLE static QObject *firstParentByType(QObject *of, const QString &typeName);
    Q_INVOKABLE static QObject *firstParentByName(QObject *of, const QString &objectName);

    // The other direct children of of's parent; never of itself.
    Q_INVOKABLE static QObject *firstSiblingByType(QObject *of, const QString &typeName);
    Q_INVOKABLE static QObject *firstSiblingByName(QObject *of, const QString &objectName);

    Q_INVOKABLE static QObject *parentOf(QObject *object);
    Q_INVOKABLE static bool reparent(QObject *object, QObject *newParent);

    // Whether the object was made by QML and the context it was made in still stands. False
    // for null and for objects made in C++, and false once a view has let its delegate or a
    // loader its item go: the object lives on until its deletion comes due, yet its ids and
    // functions must no longer be called.
    Q_INVOKABLE static bool hasLiveQmlContext(QObject *object);

    // The key of value in the enumeration enumName of the object's class chain, or empty.
    Q_INVOKABLE static QString enumKey(QObject *object, const QString &enumName, int value);
    // The same for the class registered as the meta-type typeName + "*".
    Q_INVOKABLE static QString typeEnumKey(
        const QString &typeName, const QString &enumName, int value);

    // A new enumeration model owned by object.
    Q_INVOKABLE static QAbstractListModel *enumModel(QObject *object, const QString &enumName);
    // A new enumeration model of the class typeName, owned by parent (by the caller when
    // parent is null); null for an unknown class.
    Q_INVOKABLE static QAbstractListModel *typeEnumModel(
        const QString &typeName, const QString &enumName, QObject *parent);
    Q_INVOKABLE static QAbstractListModel *typeEnumModel(
        const QString &typeName, const QString &enumName)
    {
        return typeEnumModel(typeName, enumName, nullptr);
    }

    Q_INVOKABLE static QVariant clone(const QVariant &value) { return value; }

    // The path of "objectconfig.json" in the data folder; follows HOME.
    static QString configFilePath();

    // False exactly when the class information propertyName + "_IsPersistent" of the class
    // chain is "false".
    static bool isPersistent(const QMetaObject *metaObject, const QString &propertyName);
};

} // namespace Utils
