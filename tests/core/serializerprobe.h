/*
 * Supplies small QObject classes whose properties cover the cases of a serializer that works
 * through Qt's meta-objects. Probe is the central one: it inherits a property from ProbeBase,
 * points to ProbeItem, ProbeBlank and other Probe objects, and implements the serializer's hooks.
 * The hooks log their calls and keep what they are given, and public switches change their
 * answers, so switches are set before a run and records read after it. The smaller classes each
 * isolate one case, such as key order, a shadowed key or a constructor that cannot be invoked.
 */
#pragma once

#include "core/qobjectserializer.h"

#include <QMetaProperty>
#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QJsonArray>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QQmlListProperty>
#include <QRect>
#include <QUrl>

// Objects that exercise every rule of the serializer: one property of each
// supported kind, lists of each mode and pointers of each mode.

// A list element and nested object; rebuilt through its invokable constructor.
class ProbeItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(int value READ value WRITE setValue NOTIFY valueChanged)

public:
    // Q_INVOKABLE puts the constructor into the meta-object. Without it QMetaObject::newInstance()
    // finds nothing to call and returns null.
    Q_INVOKABLE explicit ProbeItem(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    QString name() const { return m_name; }
    // Signals only a real change; writing the same name again is silent.
    void setName(const QString &name)
    {
        if (m_name == name)
            return;
        m_name = name;
        emit nameChanged();
    }
    int value() const { return m_value; }
    void setValue(int value)
    {
        if (m_value == value)
            return;
        m_value = value;
        emit valueChanged();
    }

signals:
    void nameChanged();
    void valueChanged();

private:
    QString m_name;
    // An item that was never given a value holds 0, so a test should use another number to see
    // that one was read.
    int m_value = 0;
};

// An object without properties of its own: it serializes to {}.
class ProbeBlank : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit ProbeBlank(QObject *parent = nullptr)
        : QObject(parent)
    {
    }
};

// Declares a property of its own so that the class filter of the hooks shows.
class ProbeBase : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString baseText MEMBER m_baseText NOTIFY baseTextChanged)

public:
    // Not invokable, unlike the constructor of Probe: this class is only built as the base of
    // others or directly with new.
    explicit ProbeBase(QObject *parent = nullptr)
        : QObject(parent)
    {
    }
    // Public so that it can be set directly, which emits nothing. A write through the property
    // emits baseTextChanged() when the value differs.
    QString m_baseText;

signals:
    void baseTextChanged();
};

// Keys declared out of their written order; no hooks.
class ProbeOrder : public ProbeBase
{
    Q_OBJECT
    Q_PROPERTY(int zeta MEMBER m_zeta NOTIFY changed)
    Q_PROPERTY(ProbeItem *child MEMBER m_child NOTIFY changed)
    Q_PROPERTY(QString alpha MEMBER m_alpha NOTIFY changed)
    Q_PROPERTY(bool middle MEMBER m_middle NOTIFY changed)

public:
    explicit ProbeOrder(QObject *parent = nullptr)
        : ProbeBase(parent)
    {
    }
    // The properties are declared as zeta, child, alpha, middle after the inherited baseText. A
    // QJsonObject sorts its keys, which gives alpha, baseText, child, middle, zeta.
    int m_zeta = 0;
    // A plain pointer that is not owned through this member and does not become null when the item
    // is destroyed.
    ProbeItem *m_child = nullptr;
    QString m_alpha;
    bool m_middle = false;

signals:
    void changed();
};

// Declares a key its base class declares too.
class ProbeShadow : public ProbeOrder
{
    Q_OBJECT
    Q_PROPERTY(QString baseText MEMBER m_shadowText NOTIFY changed)

public:
    explicit ProbeShadow(QObject *parent = nullptr)
        : ProbeOrder(parent)
    {
    }
    // Separate storage from m_baseText. The meta-object lists both properties under one name, and
    // a lookup by name finds this one, the most derived.
    QString m_shadowText;
};

// The QObject base has to come first for moc. Q_INTERFACES is what lets qobject_cast find the hook
// interface from a plain QObject pointer.
class Probe : public ProbeBase, public QObjectSerializer::Interface
{
    Q_OBJECT
    Q_INTERFACES(QObjectSerializer::Interface)

public:
    // The gap before KindC makes its value, 5, differ from its index, 2, so mixing up the two
    // shows.
    enum Kind { KindA, KindB, KindC = 5 };
    Q_ENUM(Kind)
    enum Option { NoOption = 0x0, OptionX = 0x1, OptionY = 0x2 };
    Q_DECLARE_FLAGS(Options, Option)
    Q_FLAG(Options)
    enum Mark { MarkP = 0x1, MarkQ = 0x2 };
    // Mark has no member for zero, unlike Option, so an empty set of marks has no key to name it.
    Q_DECLARE_FLAGS(Marks, Mark)
    Q_FLAG(Marks)

private:
    // The private section does not hide properties from the meta-object. Those that notify here
    // share changed(), so a listener learns that something changed but not what.
    Q_PROPERTY(int number MEMBER m_number NOTIFY changed)
    Q_PROPERTY(double real MEMBER m_real NOTIFY changed)
    Q_PROPERTY(bool toggle MEMBER m_toggle NOTIFY changed)
    Q_PROPERTY(QString text MEMBER m_text NOTIFY changed)
    Q_PROPERTY(QStringList words MEMBER m_words NOTIFY changed)
    Q_PROPERTY(QVariantList variants MEMBER m_variants NOTIFY changed)
    Q_PROPERTY(QVariantMap map MEMBER m_map NOTIFY changed)
    Q_PROPERTY(QColor color MEMBER m_color NOTIFY changed)
    Q_PROPERTY(QDateTime when MEMBER m_when NOTIFY changed)
    Q_PROPERTY(QUrl url MEMBER m_url NOTIFY changed)
    Q_PROPERTY(Kind kind MEMBER m_kind NOTIFY changed)
    Q_PROPERTY(Options options READ options WRITE setOptions NOTIFY changed)
    Q_PROPERTY(Marks marks READ marks WRITE setMarks NOTIFY changed)
    Q_PROPERTY(QJsonValue jsonValue MEMBER m_jsonValue NOTIFY changed)
    Q_PROPERTY(QJsonObject jsonObject MEMBER m_jsonObject NOTIFY changed)
    Q_PROPERTY(QJsonArray jsonArray MEMBER m_jsonArray NOTIFY changed)
    Q_PROPERTY(QMarginsF marginsF MEMBER m_marginsF NOTIFY changed)
    Q_PROPERTY(QMargins margins MEMBER m_margins NOTIFY changed)
    Q_PROPERTY(QList<int> ints MEMBER m_ints NOTIFY changed)
    Q_PROPERTY(QList<qreal> reals MEMBER m_reals NOTIFY changed)
    Q_PROPERTY(QList<QColor> colors MEMBER m_colors NOTIFY changed)
    Q_PROPERTY(QFont font MEMBER m_font NOTIFY changed)
    Q_PROPERTY(QRect rect MEMBER m_rect NOTIFY changed)
    Q_PROPERTY(QRectF rectF MEMBER m_rectF NOTIFY changed)
    Q_PROPERTY(QString hidden MEMBER m_hidden NOTIFY changed)

    // Not eligible: not stored, or read-only and not an object.
    Q_PROPERTY(QString transient MEMBER m_transient NOTIFY changed STORED false)
    Q_PROPERTY(QString readOnly READ readOnly CONSTANT)

    // Pointers: writable (created when null), read-only (filled in place),
    // a plain QObject* (no class to create) and a blank object.
    Q_PROPERTY(ProbeItem *child READ child WRITE setChild NOTIFY changed)
    Q_PROPERTY(ProbeItem *fixedChild READ fixedChild CONSTANT)
    Q_PROPERTY(ProbeItem *missingChild READ missingChild CONSTANT)
    Q_PROPERTY(ProbeBlank *blank READ blank WRITE setBlank NOTIFY changed)
    Q_PROPERTY(Probe *peer READ peer WRITE setPeer NOTIFY changed)

    // Lists: appendable, fixed (count and at only), handed over to the hooks.
    Q_PROPERTY(QQmlListProperty<ProbeItem> items READ items NOTIFY changed)
    Q_PROPERTY(QQmlListProperty<ProbeItem> fixedItems READ fixedItems CONSTANT)
    Q_PROPERTY(QQmlListProperty<ProbeItem> handedItems READ handedItems NOTIFY changed)

public:
    // The fixed child and fixed items are made here with the probe as parent, so it owns them and
    // they exist before anything is read into them. The peer stays null: making another Probe here
    // would recurse without end.
    Q_INVOKABLE explicit Probe(QObject *parent = nullptr)
        : ProbeBase(parent)
        , m_fixedChild(new ProbeItem(this))
    {
        // Two elements, a number that fixedItems() gives no means to change.
        for (int i = 0; i < 2; ++i)
            m_fixedItems.append(new ProbeItem(this));
    }

    QString m_transient;
    // The empty braces set plain numbers to 0 and flags to false, so a new probe has defined
    // values throughout.
    int m_number {};
    double m_real {};
    bool m_toggle {};
    QString m_text {};
    QStringList m_words {};
    QVariantList m_variants {};
    QVariantMap m_map {};
    // A default colour is invalid, as is the default date below, so an untouched probe covers
    // those values too.
    QColor m_color {};
    QDateTime m_when {};
    QUrl m_url {};
    // Starts as KindA, the enumerator with the value 0.
    Kind m_kind {};
    Options m_options {};
    Marks m_marks {};
    // Starts as JSON null, which is distinct from undefined.
    QJsonValue m_jsonValue {};
    QJsonObject m_jsonObject {};
    QJsonArray m_jsonArray {};
    QMarginsF m_marginsF {};
    QMargins m_margins {};
    QList<int> m_ints {};
    QList<qreal> m_reals {};
    QList<QColor> m_colors {};
    QFont m_font {};
    QRect m_rect {};
    QRectF m_rectF {};
    QString m_hidden {};

    Options options() const { return m_options; }
    // Written by hand where most properties use MEMBER, with the same rule: store first, then
    // signal, and only on a change.
    void setOptions(Options options)
    {
        if (m_options == options)
            return;
        m_options = options;
        emit changed();
    }
    Marks marks() const { return m_marks; }
    void setMarks(Marks marks)
    {
        if (m_marks == marks)
            return;
        m_marks = marks;
        emit changed();
    }
    QString readOnly() const { return QStringLiteral("constant"); }

    ProbeItem *child() const { return m_child; }
    // Does not take ownership. The name is recorded before the signal, so it shows whether the
    // item was filled before or after it was assigned: an item named "a" records "a", and renaming
    // it later changes nothing here. Assigning the same item again leaves the record alone.
    void setChild(ProbeItem *child)
    {
        if (m_child == child)
            return;
        m_child = child;
        // Records what the object held when it was assigned.
        childNameWhenSet = child ? child->name() : QString();
        emit changed();
    }
    ProbeItem *fixedChild() const { return m_fixedChild; }
    // Null with no setter, so there is neither an object to fill nor a way to assign one.
    ProbeItem *missingChild() const { return nullptr; }
    ProbeBlank *blank() const { return m_blank; }
    void setBlank(ProbeBlank *blank)
    {
        if (m_blank == blank)
            return;
        m_blank = blank;
        emit changed();
    }
    Probe *peer() const { return m_peer; }
    // Does not take ownership, and nothing here prevents a probe from being its own peer or part
    // of a ring.
    void setPeer(Probe *peer)
    {
        if (m_peer == peer)
            return;
        m_peer = peer;
        emit changed();
    }

    QQmlListProperty<ProbeItem> items()
    {
        // Passes the address of the member as the list's data, so the callbacks work on m_items
        // itself and the result is valid only while the probe lives.
        return QQmlListProperty<ProbeItem>(this, &m_items, &append, &count, &at, &clear);
    }
    QQmlListProperty<ProbeItem> fixedItems()
    {
        // Without append and clear the elements can be changed in place, but none can be added or
        // removed.
        return QQmlListProperty<ProbeItem>(this, &m_fixedItems, &count, &at);
    }
    QQmlListProperty<ProbeItem> handedItems()
    {
        // Has the same abilities as items(), so only the answer of canSetPropertyFromObjectList()
        // sets the two apart.
        return QQmlListProperty<ProbeItem>(this, &m_handedItems, &append, &count, &at, &clear);
    }

    // The lists hold bare pointers: clearing one drops the entries without deleting the objects.
    QList<ProbeItem *> m_items;
    QList<ProbeItem *> m_fixedItems;
    QList<ProbeItem *> m_handedItems;

    // Hook settings and a record of the calls.
    bool skipBaseClass = false;
    // Decides both what serializeToJson() does and what serializeToJsonOnlyAdds() answers, which
    // keeps the two in agreement.
    bool hookReadsJson = true;
    // Holds the hook calls in the order they came. The probe does not empty it, so a second run
    // adds to the entries of the first.
    QStringList calls;
    // One inner list for each hand-over, kept as received, before the cast to ProbeItem.
    QList<QList<QObject *>> handedOver;
    QJsonObject jsonSeenOnRead;
    QString childNameWhenSet;

    void prepareForSerialization() override { calls << QStringLiteral("prepareSave"); }
    void prepareForDeserialization() override { calls << QStringLiteral("prepareLoad"); }
    // An invalid property means the question is about the whole class in mo, which is refused only
    // for ProbeBase and only with skipBaseClass set. For a valid property the name decides and mo
    // is not looked at.
    bool canSerialize(const QMetaObject *mo, const QMetaProperty &prop) override
    {
        if (!prop.isValid())
            return !(skipBaseClass && mo == &ProbeBase::staticMetaObject);
        return qstrcmp(prop.name(), "hidden") != 0;
    }
    // A property whose key writing leaves out.
    QByteArray leftOutOnWrite;
    // Refuses the one property named in leftOutOnWrite. While that is empty, properties with a
    // name all pass.
    bool canWriteProperty(const QMetaProperty &prop) override
    {
        return leftOutOnWrite != prop.name();
    }
    // Unless told otherwise, the hook reads what the properties wrote.
    bool serializeToJsonOnlyAdds() const override { return !hookReadsJson; }
    void serializeToJson(QJsonObject &json) override
    {
        calls << QStringLiteral("save");
        if (hookReadsJson) {
            // The size is taken before the key goes in: with three keys already present, "#extra"
            // becomes 3. The value therefore depends on what was written before the hook ran.
            json.insert(QStringLiteral("#extra"), json.size());
        } else {
            // Here nothing is read from the object, as serializeToJsonOnlyAdds() promises in this
            // mode, so the values are fixed.
            json.insert(QStringLiteral("#extra"), -1);
            // Inserting replaces a value already stored under "number", so 7 stands there after
            // the hook whatever the property holds.
            json.insert(QStringLiteral("number"), 7);
        }
    }
    void deserializeFromJson(const QJsonObject &json) override
    {
        calls << QStringLiteral("load");
        // Keeps only the object of the latest load; an earlier one is overwritten.
        jsonSeenOnRead = json;
    }
    bool canSetPropertyFromObjectList(const QString &propertyName) override
    {
        return propertyName == QLatin1String("handedItems");
    }
    void setPropertyFromObjectList(
        const QString &propertyName, const QList<QObject *> &objects) override
    {
        calls << QStringLiteral("handOver:") + propertyName;
        handedOver.append(objects);
        // Replaces the earlier contents rather than adding to them, without deleting the old
        // items.
        m_handedItems.clear();
        // An object of another class becomes a null entry, so the list keeps the length and order
        // of what was handed over.
        for (QObject *object : objects)
            m_handedItems.append(qobject_cast<ProbeItem *>(object));
    }

signals:
    void changed();

private:
    // These callbacks serve all three lists. The data pointer has no type, so the cast is right
    // only as long as each list property is given the address of a QList<ProbeItem *>.
    static void append(QQmlListProperty<ProbeItem> *list, ProbeItem *item)
    {
        static_cast<QList<ProbeItem *> *>(list->data)->append(item);
    }
    static qsizetype count(QQmlListProperty<ProbeItem> *list)
    {
        return static_cast<QList<ProbeItem *> *>(list->data)->size();
    }
    // QList::at() requires an index from 0 to count - 1, and nothing here checks it.
    static ProbeItem *at(QQmlListProperty<ProbeItem> *list, qsizetype index)
    {
        return static_cast<QList<ProbeItem *> *>(list->data)->at(index);
    }
    static void clear(QQmlListProperty<ProbeItem> *list)
    {
        static_cast<QList<ProbeItem *> *>(list->data)->clear();
    }

    // A QPointer turns null when its object is destroyed, so child() does not return a dangling
    // pointer. The blank and the peer are held the same way.
    QPointer<ProbeItem> m_child;
    // A plain pointer is enough, since the item is a child of this probe and is destroyed with it.
    ProbeItem *m_fixedChild = nullptr;
    QPointer<ProbeBlank> m_blank;
    QPointer<Probe> m_peer;
};

// Needed outside the class so that OptionX | OptionY gives an Options value instead of an int.
Q_DECLARE_OPERATORS_FOR_FLAGS(Probe::Options)
Q_DECLARE_OPERATORS_FOR_FLAGS(Probe::Marks)

// Keyed by class info for the factory.
class ProbeFormatA : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("Format", "Alpha;Common")

public:
    Q_INVOKABLE explicit ProbeFormatA(QObject *parent = nullptr)
        : QObject(parent)
    {
    }
};

// Shares the word Common with ProbeFormatA, so that key alone does not tell the two apart, while
// Alpha appears only there.
class ProbeFormatB : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("Format", "Common")

public:
    Q_INVOKABLE explicit ProbeFormatB(QObject *parent = nullptr)
        : QObject(parent)
    {
    }
};

// No invokable constructor: the factory cannot make it.
class ProbeNotCreatable : public QObject
{
    Q_OBJECT

public:
    // Works with new, but is absent from the meta-object, so creation by meta-object fails.
    explicit ProbeNotCreatable(QObject *parent = nullptr)
        : QObject(parent)
    {
    }
};

// Its only stored, writable property is objectName.
class ProbeNamed : public QObject
{
    Q_OBJECT

public:
    // The name comes from QObject itself, and this class adds no property or signal to it.
    explicit ProbeNamed(QObject *parent = nullptr)
        : QObject(parent)
    {
    }
};
