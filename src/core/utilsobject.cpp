/*
 * Gives QML and C++ callers generic access to QObjects through Qt's meta-object system: type
 * tests, properties by name, tree searches and enumeration keys. Property access splits on the
 * name: a leading '#' goes to Qt's dynamic properties, anything else to a property declared in the
 * class chain. The tree searches pack their text into a Criterion, which one walker each for
 * children, parents and siblings applies, so type and name searches share the same traversal code.
 */
#include "utilsobject.h"

#include "enumerationmodel.h"
#include "utilsinstance.h"

#include <QMetaEnum>
#include <QMetaProperty>
#include <QMetaType>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>

namespace Utils {

namespace {

// The flag and the pointer are separate results because a null QObject pointer still counts as an
// object; callers must not fall back to its type name.
QObject *objectIn(const QVariant &value, bool *isObject)
{
    *isObject = value.metaType().flags().testFlag(QMetaType::PointerToQObject);
    return *isObject ? value.value<QObject *>() : nullptr;
}

QString typeNameOf(const QVariant &value)
{
    // An invalid QVariant has no type name, which gives an empty string here.
    return QString::fromLatin1(value.typeName());
}

bool isDynamicName(const QString &name)
{
    return name.startsWith(QLatin1Char('#'));
}

QMetaProperty declaredProperty(const QObject *object, const QString &name)
{
    const QMetaObject *mo = object->metaObject();
    const int index = mo->indexOfProperty(name.toLocal8Bit().constData());
    // A default QMetaProperty is invalid, and callers test isValid() instead of an index.
    return index < 0 ? QMetaProperty() : mo->property(index);
}

// One criterion of the tree searches: a type name (matched through the class chain and
// interface ids) or an object name (matched exactly).
struct Criterion
{
    bool byType = true;
    QString text;
    // The Latin-1 form of text, converted once so that a search does not convert it again for each
    // object it visits.
    QByteArray typeName;

    static Criterion type(const QString &typeName)
    {
        return { true, typeName, typeName.toLatin1() };
    }
    static Criterion name(const QString &objectName) { return { false, objectName, {} }; }

    bool matches(const QObject *object) const
    {
        return byType ? object->inherits(typeName.constData()) : object->objectName() == text;
    }
};

QObject *firstChild(QObject *in, const Criterion &criterion)
{
    // An empty name would otherwise match the first object without an objectName.
    if (in == nullptr || criterion.text.isEmpty())
        return nullptr;
    // A child's whole subtree is searched before the next child. With children A and B and a
    // grandchild A1 under A, the order is A, A1, B, so a match at A1 wins over one at B although
    // it lies deeper.
    for (QObject *child : in->children()) {
        if (criterion.matches(child))
            return child;
        if (QObject *found = firstChild(child, criterion))
            return found;
    }
    return nullptr;
}

QObject *visualParentOf(QObject *object)
{
    // An item without a parentItem ends the visual walk here, even if it has a QObject parent;
    // firstParent covers that chain in its second loop.
    if (auto *item = qobject_cast<QQuickItem *>(object))
        return item->parentItem();
    return object->parent();
}

QObject *firstParent(QObject *of, const Criterion &criterion)
{
    if (of == nullptr || criterion.text.isEmpty())
        return nullptr;

    // Items shown inside a view often have a QObject parent other than their visual parent.
    if (criterion.byType) {
        for (QObject *p = visualParentOf(of); p != nullptr; p = visualParentOf(p)) {
            if (criterion.matches(p))
                return p;
        }
    }
    // Starts again from the object itself, so a type search that found nothing among the visual
    // parents still sees every QObject ancestor.
    for (QObject *p = of->parent(); p != nullptr; p = p->parent()) {
        if (criterion.matches(p))
            return p;
    }
    return nullptr;
}

QObject *firstSibling(QObject *of, const Criterion &criterion)
{
    if (of == nullptr || criterion.text.isEmpty() || of->parent() == nullptr)
        return nullptr;
    for (QObject *sibling : of->parent()->children()) {
        // Identity is compared first, so the object is skipped even when it meets the criterion
        // itself.
        if (sibling != of && criterion.matches(sibling))
            return sibling;
    }
    return nullptr;
}

const QMetaObject *metaObjectOfType(const QString &typeName)
{
    // QObject classes are known to the meta-type system by their pointer type: "Foo" is looked up
    // as "Foo*". A class whose pointer type is not registered yields null.
    const QMetaType type = QMetaType::fromName((typeName + QLatin1Char('*')).toLatin1());
    return type.isValid() ? type.metaObject() : nullptr;
}

QString keyOf(const QMetaObject *mo, const QString &enumName, int value)
{
    // A null class is accepted because typeEnumKey passes on the result of metaObjectOfType
    // unchecked.
    if (mo == nullptr || enumName.isEmpty())
        return QString();
    const int index = mo->indexOfEnumerator(enumName.toLatin1().constData());
    if (index < 0)
        return QString();
    // valueToKey() returns null for a value without a key, which becomes an empty string.
    return QString::fromLatin1(mo->enumerator(index).valueToKey(value));
}

} // namespace

QVariant convertToPropertyType(const QVariant &value, const QMetaProperty &property)
{
    // An invalid property is not readable either, so it also gets the value back unchanged.
    if (!property.isReadable())
        return value;

    const QMetaType type = property.metaType();
    if (value.metaType() == type)
        return value;

    // convert() works in place and clears the variant when it fails, so it runs on a copy; the
    // list fallback below still needs the original value.
    QVariant converted = value;
    if (converted.convert(type))
        return converted;

    // A QML array of numbers arrives as a list of doubles, which QVariant does not turn into
    // a QList<int> by itself.
    if (type == QMetaType::fromType<QList<int>>()) {
        // Each item is converted on its own: [1.0, 2.0] becomes {1, 2}. An item that is no number
        // becomes 0, and a value that is no list gives an empty list.
        QList<int> numbers;
        const QVariantList list = value.toList();
        numbers.reserve(list.size());
        for (const QVariant &item : list)
            numbers.append(item.toInt());
        return QVariant::fromValue(numbers);
    }
    return converted;
}

// Unlike queryProperty, this looks at declared properties only, so a name beginning with '#' finds
// nothing.
QVariant configurationValue(const QObject *object, const QString &name)
{
    if (object == nullptr)
        return QVariant();
    const QMetaProperty property = declaredProperty(object, name);
    return property.isValid() ? property.read(object) : QVariant();
}

bool setConfigurationValue(QObject *object, const QString &name, const QVariant &value)
{
    if (object == nullptr)
        return false;
    const QMetaProperty property = declaredProperty(object, name);
    if (!property.isValid() || !property.isReadable())
        return false;
    // write() itself refuses a read-only property and returns false.
    return property.write(object, convertToPropertyType(value, property));
}

Object::Object(QObject *parent)
    : QObject(parent)
{
}

Object *Object::create(QQmlEngine *, QJSEngine *)
{
    return processInstance<Object>();
}

bool Object::isOfType(const QVariant &value, const QString &typeName)
{
    bool isObject = false;
    QObject *object = objectIn(value, &isObject);
    // The object's actual class decides, not the pointer type held in the variant.
    if (isObject)
        return object != nullptr && object->inherits(typeName.toLatin1().constData());
    return typeNameOf(value) == typeName;
}

QString Object::check(const QVariant &value, const QStringList &typeNames)
{
    bool isObject = false;
    QObject *object = objectIn(value, &isObject);
    if (isObject) {
        if (object == nullptr)
            return QString();
        // The order of typeNames decides, not how specific they are: for a QQuickItem, ["QObject",
        // "QQuickItem"] gives "QObject".
        for (const QString &name : typeNames) {
            if (object->inherits(name.toLatin1().constData()))
                return name;
        }
        return QString();
    }
    const QString name = typeNameOf(value);
    return typeNames.contains(name) ? name : QString();
}

QString Object::typeOf(const QVariant &value)
{
    bool isObject = false;
    QObject *object = objectIn(value, &isObject);
    if (isObject)
        return object ? QString::fromLatin1(object->metaObject()->className()) : QString();
    return typeNameOf(value);
}

bool Object::changeProperty(QObject *object, const QString &name, const QVariant &value)
{
    if (object == nullptr)
        return false;

    if (isDynamicName(name)) {
        const QByteArray key = name.toLocal8Bit();
        // The '#' stays part of the stored property name. An unset property reads as invalid, so
        // writing an invalid value to it stops here, while writing one to a set property removes
        // it.
        if (object->property(key.constData()) == value)
            return false;
        return object->setProperty(key.constData(), value);
    }

    const QMetaProperty property = declaredProperty(object, name);
    if (!property.isValid() || !property.isWritable())
        return false;
    // The value is passed on as it is, with only the conversion that write() does; the
    // element-wise list conversion belongs to setConfigurationValue.
    return property.write(object, value);
}

bool Object::resetProperty(QObject *object, const QString &propName)
{
    if (object == nullptr || propName.isEmpty())
        return false;

    if (isDynamicName(propName)) {
        const QByteArray key = propName.toLocal8Bit();
        if (!object->property(key.constData()).isValid())
            return false;
        // Setting an invalid QVariant is Qt's way to remove a dynamic property. setProperty()
        // reports false for dynamic names, and that is the result here too.
        return object->setProperty(key.constData(), QVariant());
    }

    const QMetaProperty property = declaredProperty(object, propName);
    if (!property.isValid() || !property.isResettable())
        return false;
    return property.reset(object);
}

QVariant Object::queryProperty(QObject *object, const QString &name)
{
    if (object == nullptr)
        return QVariant();

    if (isDynamicName(name))
        return object->property(name.toLocal8Bit().constData());

    const QMetaProperty property = declaredProperty(object, name);
    if (!property.isValid() || !property.isReadable())
        return QVariant();
    return property.read(object);
}

int Object::treeSize(QObject *object)
{
    if (object == nullptr)
        return 0;
    // A null name matches objects of any name. An object with two children, one of which has a
    // child of its own, gives 1 + 3 = 4.
    return 1 + int(object->findChildren<QObject *>(QString(), Qt::FindChildrenRecursively).size());
}

QObject *Object::firstChildByType(QObject *in, const QString &typeName)
{
    return firstChild(in, Criterion::type(typeName));
}

QObject *Object::firstChildByName(QObject *in, const QString &objectName)
{
    return firstChild(in, Criterion::name(objectName));
}

QObject *Object::firstParentByType(QObject *of, const QString &typeName)
{
    return firstParent(of, Criterion::type(typeName));
}

QObject *Object::firstParentByName(QObject *of, const QString &objectName)
{
    return firstParent(of, Criterion::name(objectName));
}

QObject *Object::firstSiblingByType(QObject *of, const QString &typeName)
{
    return firstSibling(of, Criterion::type(typeName));
}

QObject *Object::firstSiblingByName(QObject *of, const QString &objectName)
{
    return firstSibling(of, Criterion::name(objectName));
}

QObject *Object::parentOf(QObject *object)
{
    return object ? object->parent() : nullptr;
}

bool Object::hasLiveQmlContext(QObject *object)
{
    const QQmlContext *context = object != nullptr ? QQmlEngine::contextForObject(object) : nullptr;
    // The context object can still be there after its contents were torn down, so a null test
    // alone would not be enough.
    return context != nullptr && context->isValid();
}

bool Object::reparent(QObject *object, QObject *newParent)
{
    if (object == nullptr)
        return false;
    // Only the QObject parent changes; an item keeps its parentItem. A null newParent leaves the
    // object without an owner.
    object->setParent(newParent);
    return true;
}

QString Object::enumKey(QObject *object, const QString &enumName, int value)
{
    return object ? keyOf(object->metaObject(), enumName, value) : QString();
}

QString Object::typeEnumKey(const QString &typeName, const QString &enumName, int value)
{
    return keyOf(metaObjectOfType(typeName), enumName, value);
}

QAbstractListModel *Object::enumModel(QObject *object, const QString &enumName)
{
    if (object == nullptr)
        return nullptr;
    // Each call creates another model, which lives until object is destroyed unless it is deleted
    // earlier.
    auto *model = new EnumerationModel(object);
    model->setObject(object);
    model->setEnumeration(enumName);
    return model;
}

QAbstractListModel *Object::typeEnumModel(
    const QString &typeName, const QString &enumName, QObject *parent)
{
    const QMetaObject *mo = metaObjectOfType(typeName);
    if (mo == nullptr)
        return nullptr;
    // With a null parent, a model returned to QML from this invokable falls under the JavaScript
    // engine's ownership.
    return new EnumerationModel(mo, enumName, parent);
}

} // namespace Utils

#include "moc_utilsobject.cpp"
