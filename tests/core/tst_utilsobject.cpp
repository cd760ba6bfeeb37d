/*
 * Tests the helpers of Utils::Object for type checks, property access, searches in the object
 * tree, reparenting and enumeration lookup, then Utils::convertToPropertyType and the Aggregation
 * class. The probe classes provide known properties, an enumeration and a class hierarchy to ask
 * about. Each test builds its own small tree, in which the parent given to a constructor decides
 * both ownership and search order, and compares the object found by address. Null objects, unknown
 * names and empty names are tried along with the successful cases.
 */
#include "core/aggregation.h"
#include "core/enumerationmodel.h"
#include "core/errorreport.h"
#include "core/progressreport.h"
#include "core/utilsobject.h"

#include <QMetaProperty>
#include <QQuickItem>
#include <QTimer>
#include <QtTest>

using Utils::Object;

// A subject with one property for each behaviour under test: size can be reset, label can be
// written but not reset, fixed is read-only, and numbers has a list type to convert to. Changing
// the RESET or WRITE parts changes what the tests below expect.
class ObjectProbe : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int size READ size WRITE setSize RESET resetSize NOTIFY sizeChanged)
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY labelChanged)
    Q_PROPERTY(int fixed READ fixed CONSTANT)
    Q_PROPERTY(QList<int> numbers MEMBER m_numbers NOTIFY numbersChanged)

public:
    // The values leave a gap at 3, which enumerations() uses as a value without a key. Q_ENUM
    // makes the names available at run time.
    enum Mode { Draft = 1, Final = 2, Shooting = 4 };
    Q_ENUM(Mode)

    using QObject::QObject;

    int size() const { return m_size; }
    void setSize(int value)
    {
        // An unchanged value returns early, so the signal stands for a real change.
        if (m_size == value)
            return;
        m_size = value;
        emit sizeChanged();
    }
    // Going through the setter makes a reset emit sizeChanged too. The 10 has to agree with the
    // initial value of m_size.
    void resetSize() { setSize(10); }

    QString label() const { return m_label; }
    void setLabel(const QString &value)
    {
        if (m_label == value)
            return;
        m_label = value;
        emit labelChanged();
    }

    int fixed() const { return 7; }

signals:
    void sizeChanged();
    void labelChanged();
    void numbersChanged();

private:
    int m_size = 10;
    QString m_label;
    // There is no setter; the MEMBER property reads and writes this field directly through the
    // meta-object.
    QList<int> m_numbers;
};

// Adds nothing but its own meta-object, so the tests can tell an object's actual class from a base
// class and look up an enumeration that is inherited.
class DerivedProbe : public ObjectProbe
{
    Q_OBJECT

public:
    using ObjectProbe::ObjectProbe;
};

// A visual container, found through parentItem() rather than the QObject parent.
class ProbeView : public QQuickItem
{
    Q_OBJECT

public:
    using QQuickItem::QQuickItem;
};

class tst_UtilsObject : public QObject
{
    Q_OBJECT

private slots:
    void typeTests_data();
    void typeTests();
    void check();
    void dynamicProperties();
    void declaredProperties();
    void resetProperty();
    void childSearch();
    void parentSearch();
    void siblingSearch();
    void treeSizeAndParents();
    void enumerations();
    void enumerationModels();
    void convertToPropertyType_data();
    void convertToPropertyType();
    void aggregationReports();
    void aggregationSearches();
};

void tst_UtilsObject::typeTests_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<bool>("isOfType");
    QTest::addColumn<QString>("typeOf");

    // These are static because the rows keep pointers to them, and the rows are used after this
    // function has returned.
    static DerivedProbe probe;
    static EnumerationModel model;
    // The variant is declared to hold a plain QObject pointer, so the answer DerivedProbe can come
    // only from the object's meta-object and not from the variant's type.
    const QVariant probeValue = QVariant::fromValue<QObject *>(&probe);
    QTest::newRow("own class") << probeValue << "DerivedProbe" << true << "DerivedProbe";
    QTest::newRow("base class") << probeValue << "ObjectProbe" << true << "DerivedProbe";
    QTest::newRow("unrelated class") << probeValue << "QTimer" << false << "DerivedProbe";
    QTest::newRow("typed pointer")
        << QVariant::fromValue(&probe) << "QObject" << true << "DerivedProbe";
    // A class also matches the identifier string of an interface it implements, while typeOf still
    // gives the class name.
    QTest::newRow("interface id") << QVariant::fromValue<QObject *>(&model)
                                  << "org.qt-project.Qt.QQmlParserStatus" << true
                                  << "EnumerationModel";
    // A null pointer matches no type, not even the one it is declared with, and has an empty type
    // name.
    QTest::newRow("null object") << QVariant::fromValue<QObject *>(nullptr) << "QObject" << false
                                 << "";
    QTest::newRow("int") << QVariant(5) << "int" << true << "int";
    QTest::newRow("string") << QVariant(QStringLiteral("x")) << "QString" << true << "QString";
    QTest::newRow("type names are exact")
        << QVariant(QStringLiteral("x")) << "qstring" << false << "QString";
}

void tst_UtilsObject::typeTests()
{
    QFETCH(QVariant, value);
    QFETCH(QString, typeName);
    QFETCH(bool, isOfType);
    QFETCH(QString, typeOf);
    QCOMPARE(Object::isOfType(value, typeName), isOfType);
    QCOMPARE(Object::typeOf(value), typeOf);
}

void tst_UtilsObject::check()
{
    DerivedProbe probe;
    const QVariant value = QVariant::fromValue<QObject *>(&probe);
    // The order of the list decides: QTimer does not match, ObjectProbe does, and QObject, which
    // would match as well, is not reached.
    QCOMPARE(
        Object::check(value,
            { QStringLiteral("QTimer"), QStringLiteral("ObjectProbe"), QStringLiteral("QObject") }),
        QStringLiteral("ObjectProbe"));
    QCOMPARE(Object::check(value, { QStringLiteral("QTimer") }), QString());
    QCOMPARE(Object::check(QVariant::fromValue<QObject *>(nullptr), { QStringLiteral("QObject") }),
        QString());
    QCOMPARE(Object::check(QVariant(1.5), { QStringLiteral("int"), QStringLiteral("double") }),
        QStringLiteral("double"));
    // Names are case-sensitive here too, and a list without a match gives an empty string.
    QCOMPARE(Object::check(QVariant(1.5), { QStringLiteral("Double") }), QString());
}

void tst_UtilsObject::dynamicProperties()
{
    ObjectProbe probe;
    // Qt reports setting a dynamic property as false, even though it is set.
    QVERIFY(!Object::changeProperty(&probe, QStringLiteral("#mute"), true));
    QCOMPARE(probe.property("#mute"), QVariant(true));
    // Writing the same value again gives false as well, so for names with # the return value says
    // nothing about success; the property itself has to be read.
    QVERIFY(!Object::changeProperty(&probe, QStringLiteral("#mute"), true));
    QCOMPARE(Object::queryProperty(&probe, QStringLiteral("#mute")), QVariant(true));
    QVERIFY(!Object::queryProperty(&probe, QStringLiteral("#other")).isValid());

    // Resetting a dynamic property that was not set gives false.
    QVERIFY(!Object::resetProperty(&probe, QStringLiteral("#other")));
    Object::resetProperty(&probe, QStringLiteral("#mute"));
    QVERIFY(!probe.property("#mute").isValid());
    // A reset removes the name itself instead of leaving an entry with an empty value.
    QVERIFY(!probe.dynamicPropertyNames().contains("#mute"));

    QVERIFY(!Object::changeProperty(nullptr, QStringLiteral("#mute"), true));
    QVERIFY(!Object::queryProperty(nullptr, QStringLiteral("#mute")).isValid());
}

void tst_UtilsObject::declaredProperties()
{
    ObjectProbe probe;
    QVERIFY(Object::changeProperty(&probe, QStringLiteral("label"), QStringLiteral("Title")));
    QCOMPARE(probe.label(), QStringLiteral("Title"));
    // Qt's own conversion applies.
    QVERIFY(Object::changeProperty(&probe, QStringLiteral("size"), QStringLiteral("42")));
    QCOMPARE(probe.size(), 42);

    // fixed has no WRITE function, so the change is refused and the value stays 7.
    QVERIFY(!Object::changeProperty(&probe, QStringLiteral("fixed"), 3));
    QCOMPARE(probe.fixed(), 7);
    // QObject::setProperty would create a dynamic property for an undeclared name. Without the
    // leading # that must not happen, so that a misspelt name leaves no trace on the object.
    QVERIFY(!Object::changeProperty(&probe, QStringLiteral("missing"), 3));
    QVERIFY(!probe.dynamicPropertyNames().contains("missing"));

    QCOMPARE(Object::queryProperty(&probe, QStringLiteral("size")), QVariant(42));
    QVERIFY(!Object::queryProperty(&probe, QStringLiteral("missing")).isValid());
}

void tst_UtilsObject::resetProperty()
{
    ObjectProbe probe;
    probe.setSize(99);
    QVERIFY(Object::resetProperty(&probe, QStringLiteral("size")));
    QCOMPARE(probe.size(), 10);
    // label is writable but declares no RESET function, which is enough for a reset to fail.
    QVERIFY(!Object::resetProperty(&probe, QStringLiteral("label")));
    QVERIFY(!Object::resetProperty(&probe, QStringLiteral("missing")));
    QVERIFY(!Object::resetProperty(&probe, QString()));
    QVERIFY(!Object::resetProperty(nullptr, QStringLiteral("size")));

    QQuickItem item;
    item.setWidth(40);
    // Resetting the width of an item returns it to the implicit width, which is 0 for a plain
    // QQuickItem.
    QVERIFY(Object::resetProperty(&item, QStringLiteral("width")));
    QCOMPARE(item.width(), 0.0);
}

void tst_UtilsObject::childSearch()
{
    // root { a { a1: QTimer "x" }, b: QTimer "x" }: depth first finds a1 before b.
    QObject root;
    auto *a = new QObject(&root);
    auto *a1 = new QTimer(a);
    auto *b = new QTimer(&root);
    a1->setObjectName(QStringLiteral("x"));
    b->setObjectName(QStringLiteral("x"));
    a->setObjectName(QStringLiteral("a"));

    // Although b is a direct child and a1 a grandchild, the whole subtree of a is searched before
    // b. A search level by level would return b.
    QCOMPARE(Object::firstChildByType(&root, QStringLiteral("QTimer")), a1);
    QCOMPARE(Object::firstChildByName(&root, QStringLiteral("x")), a1);
    // The type test accepts subclasses, and the root itself is not a candidate, so the first child
    // is the answer.
    QCOMPARE(Object::firstChildByType(&root, QStringLiteral("QObject")), a);
    QCOMPARE(Object::firstChildByName(&root, QStringLiteral("X")), nullptr);
    QCOMPARE(Object::firstChildByType(&root, QString()), nullptr);
    QCOMPARE(Object::firstChildByType(nullptr, QStringLiteral("QTimer")), nullptr);
    // b is a QTimer but has no children; the starting object does not count as its own child.
    QCOMPARE(Object::firstChildByType(b, QStringLiteral("QTimer")), nullptr);
}

void tst_UtilsObject::parentSearch()
{
    // The item's QObject parent is a plain holder; its visual parent is inside the view.
    ProbeView view;
    view.setObjectName(QStringLiteral("view"));
    // Passing the view to the constructor makes it both the QObject parent and the visual parent
    // of content.
    auto *content = new QQuickItem(&view);
    QObject holder;
    holder.setObjectName(QStringLiteral("holder"));
    // Created without a parent so that the two parents can be set apart: holder owns the item, and
    // content contains it visually.
    auto *item = new QQuickItem;
    item->setParent(&holder);
    item->setParentItem(content);

    QCOMPARE(Object::firstParentByType(item, QStringLiteral("ProbeView")), &view);
    // The nearest match wins, and the item itself, also a QQuickItem, is skipped.
    QCOMPARE(Object::firstParentByType(item, QStringLiteral("QQuickItem")), content);
    // Names are matched along the QObject parents only.
    QCOMPARE(Object::firstParentByName(item, QStringLiteral("view")), nullptr);
    QCOMPARE(Object::firstParentByName(item, QStringLiteral("holder")), &holder);
    QCOMPARE(Object::firstParentByType(content, QStringLiteral("ProbeView")), &view);
    QCOMPARE(Object::firstParentByType(&view, QStringLiteral("ProbeView")), nullptr);

    // Type searches fall back to the QObject parents when the visual chain has no match.
    QCOMPARE(Object::firstParentByType(item, QStringLiteral("QObject")), content);
    QTimer timerHolder;
    auto *child = new QObject(&timerHolder);
    // A plain QObject has no visual parent, so the search follows the QObject parents from the
    // start.
    QCOMPARE(Object::firstParentByType(child, QStringLiteral("QTimer")), &timerHolder);
    // The destructor takes the item out of holder's children and content's child items, so neither
    // refers to it when they are destroyed in turn.
    delete item;
}

void tst_UtilsObject::siblingSearch()
{
    QObject parent;
    auto *self = new QTimer(&parent);
    self->setObjectName(QStringLiteral("same"));
    auto *other = new QObject(&parent);
    auto *deeper = new QTimer(other);
    deeper->setObjectName(QStringLiteral("same"));

    // self carries the name but is excluded, and deeper is a child of a sibling, not a sibling, so
    // nothing matches yet.
    QCOMPARE(Object::firstSiblingByName(self, QStringLiteral("same")), nullptr);
    QCOMPARE(Object::firstSiblingByType(self, QStringLiteral("QTimer")), nullptr);
    QCOMPARE(Object::firstSiblingByType(self, QStringLiteral("QObject")), other);

    auto *second = new QTimer(&parent);
    second->setObjectName(QStringLiteral("same"));
    QCOMPARE(Object::firstSiblingByName(self, QStringLiteral("same")), second);
    // An object without a parent has no siblings.
    QCOMPARE(Object::firstSiblingByType(&parent, QStringLiteral("QObject")), nullptr);
}

void tst_UtilsObject::treeSizeAndParents()
{
    QObject root;
    QCOMPARE(Object::treeSize(&root), 1);
    auto *a = new QObject(&root);
    new QObject(a);
    new QObject(a);
    new QObject(&root);
    // The count includes the root: root, a, a's two children and the second child of root make 5.
    QCOMPARE(Object::treeSize(&root), 5);
    QCOMPARE(Object::treeSize(nullptr), 0);

    QCOMPARE(Object::parentOf(a), &root);
    QCOMPARE(Object::parentOf(nullptr), nullptr);
    QObject other;
    QVERIFY(Object::reparent(a, &other));
    QCOMPARE(a->parent(), &other);
    // A null target detaches the object and still counts as success. Nothing owns a from here on,
    // hence the delete at the end, which also frees its two children.
    QVERIFY(Object::reparent(a, nullptr));
    QCOMPARE(a->parent(), nullptr);
    QVERIFY(!Object::reparent(nullptr, &other));
    delete a;
}

void tst_UtilsObject::enumerations()
{
    DerivedProbe probe;
    // Mode is declared in ObjectProbe and is found through the derived object.
    QCOMPARE(Object::enumKey(&probe, QStringLiteral("Mode"), 4), QStringLiteral("Shooting"));
    QCOMPARE(Object::enumKey(&probe, QStringLiteral("Mode"), 3), QString());
    QCOMPARE(Object::enumKey(&probe, QStringLiteral("Other"), 1), QString());
    QCOMPARE(Object::enumKey(&probe, QString(), 1), QString());
    QCOMPARE(Object::enumKey(nullptr, QStringLiteral("Mode"), 1), QString());

    // The next lookup has just a class name and no object, so the pointer type is registered first
    // to make the name known to Qt's meta-type system.
    qRegisterMetaType<DerivedProbe *>();
    QCOMPARE(Object::typeEnumKey(QStringLiteral("DerivedProbe"), QStringLiteral("Mode"), 2),
        QStringLiteral("Final"));
    QCOMPARE(
        Object::typeEnumKey(QStringLiteral("NoSuchClass"), QStringLiteral("Mode"), 2), QString());
}

void tst_UtilsObject::enumerationModels()
{
    ObjectProbe probe;
    QAbstractListModel *model = Object::enumModel(&probe, QStringLiteral("Mode"));
    QVERIFY(model);
    // The probe becomes the model's parent and so deletes it.
    QCOMPARE(model->parent(), &probe);
    QCOMPARE(model->rowCount(), 3);
    auto *enumModel = qobject_cast<EnumerationModel *>(model);
    QVERIFY(enumModel);
    QCOMPARE(enumModel->object(), &probe);
    QCOMPARE(enumModel->enumeration(), QStringLiteral("Mode"));
    QCOMPARE(Object::enumModel(nullptr, QStringLiteral("Mode")), nullptr);

    qRegisterMetaType<ObjectProbe *>();
    QObject owner;
    QAbstractListModel *typeModel
        = Object::typeEnumModel(QStringLiteral("ObjectProbe"), QStringLiteral("Mode"), &owner);
    QVERIFY(typeModel);
    QCOMPARE(typeModel->parent(), &owner);
    QCOMPARE(typeModel->rowCount(), 3);
    QCOMPARE(Object::typeEnumModel(QStringLiteral("NoSuchClass"), QStringLiteral("Mode")), nullptr);

    // Without an owner argument the model has no parent and belongs to the caller, so a unique_ptr
    // takes it.
    std::unique_ptr<QAbstractListModel> unowned(
        Object::typeEnumModel(QStringLiteral("ObjectProbe"), QStringLiteral("Mode")));
    QVERIFY(unowned);
    QCOMPARE(unowned->parent(), nullptr);
}

void tst_UtilsObject::convertToPropertyType_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("expected");

    // Script numbers are doubles; QVariant rounds them to the nearest integer.
    QTest::newRow("numbers from a script array")
        << "numbers" << QVariant(QVariantList { 1.0, 2.7, 3.0 })
        << QVariant::fromValue(QList<int> { 1, 3, 3 });
    QTest::newRow("text to int") << "size" << QVariant(QStringLiteral("12")) << QVariant(12);
    QTest::newRow("same type unchanged")
        << "label" << QVariant(QStringLiteral("a")) << QVariant(QStringLiteral("a"));
    // A QPoint cannot become an int. The expected value is a null variant that still has the type
    // int, not an invalid variant.
    QTest::newRow("failed conversion gives null of the type")
        << "size" << QVariant::fromValue(QPoint(1, 2)) << QVariant(QMetaType::fromType<int>());
}

void tst_UtilsObject::convertToPropertyType()
{
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    QFETCH(QVariant, expected);

    const QMetaObject &mo = ObjectProbe::staticMetaObject;
    // The temporary byte array lives until the end of the full expression, long enough for the
    // index lookup that uses its pointer.
    const QMetaProperty prop = mo.property(mo.indexOfProperty(property.toLatin1().constData()));
    const QVariant result = Utils::convertToPropertyType(value, prop);
    // The types are compared separately because QVariant can treat numbers of different types as
    // equal, such as an int 12 and a double 12.0.
    QCOMPARE(result.metaType(), expected.metaType());
    QCOMPARE(result, expected);

    ObjectProbe probe;
    // The result must be accepted by a real write. That includes the null int, which is still a
    // valid variant of the right type.
    QVERIFY(prop.write(&probe, result));
}

void tst_UtilsObject::aggregationReports()
{
    QObject owner;
    QCOMPARE(Aggregation::errorReport(&owner), nullptr);
    auto *child = new QObject(&owner);
    // These reports are grandchildren of owner, so a search through all descendants would wrongly
    // find them.
    new ErrorReport(child);
    new ProgressReport(child);
    // Reports of children are not the object's own.
    QCOMPARE(Aggregation::errorReport(&owner), nullptr);
    QCOMPARE(Aggregation::progressReport(&owner), nullptr);

    auto *error = new ErrorReport(&owner);
    // The arbitrary name shows that a report is recognised by its type and not by its object name.
    error->setObjectName(QStringLiteral("any name"));
    auto *progress = new ProgressReport(&owner);
    QCOMPARE(Aggregation::errorReport(&owner), error);
    QCOMPARE(Aggregation::progressReport(&owner), progress);
    QCOMPARE(Aggregation::errorReport(nullptr), nullptr);
}

void tst_UtilsObject::aggregationSearches()
{
    QObject root;
    auto *page = new QObject(&root);
    auto *sibling = new QTimer(&root);
    sibling->setObjectName(QStringLiteral("stack"));
    auto *inner = new QTimer(page);
    inner->setObjectName(QStringLiteral("inner"));

    // The attached object becomes a child of page but searches on page's behalf. Starting from the
    // aggregation itself would make inner a sibling instead of a child, and page the nearest
    // parent instead of root.
    Aggregation *aggregation = Aggregation::qmlAttachedProperties(page);
    QCOMPARE(aggregation->parent(), page);
    QCOMPARE(aggregation->firstSiblingByType(QStringLiteral("QTimer")), sibling);
    QCOMPARE(aggregation->firstSiblingByName(QStringLiteral("stack")), sibling);
    QCOMPARE(aggregation->firstChildByType(QStringLiteral("QTimer")), inner);
    QCOMPARE(aggregation->firstChildByName(QStringLiteral("inner")), inner);
    QCOMPARE(aggregation->firstParentByType(QStringLiteral("QObject")), &root);
    root.setObjectName(QStringLiteral("root"));
    QCOMPARE(aggregation->firstParentByName(QStringLiteral("root")), &root);

    // With no parent there is no object to search from, and the result is null.
    Aggregation freeStanding;
    QCOMPARE(freeStanding.firstChildByType(QStringLiteral("QObject")), nullptr);
}

// The macro creates the application object before running the slots. The moc file is included
// after it because the classes with Q_OBJECT are defined in this source file.
QTEST_MAIN(tst_UtilsObject)

#include "tst_utilsobject.moc"
