/*
 * Checks a list model of QObject pointers through its C++ calls, its QML list property and its
 * attached properties. Each test fills a model with small named objects, changes it and compares
 * the rows, read back by names(), with an expected list. A QAbstractItemModelTester on the model
 * under test follows the changes and reports inconsistent model signals as test failures, while
 * signal spies count the announcements. CountingModel adds counters for the insertion and removal
 * hooks and for a connection made per object. The model does not own its objects, so the tests
 * decide which parent or delete ends each one.
 */
#include <QtTest>

#include "core/objectlistmodel.h"

#include <QAbstractItemModelTester>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>

// Links in the static QML plugin, so that the inline documents below can resolve "import
// Quelda.App".
Q_IMPORT_QML_PLUGIN(Quelda_AppPlugin)

namespace {

// Adds nothing to QObject but a meta-object of its own, which gives the type, hierarchy and kind
// roles a class name that differs from QObject.
class Scene : public QObject
{
    Q_OBJECT
};

// Counts the hooks and connects a per-object signal, as collection classes do.
class CountingModel : public QObjectListModel<QObject *>
{
public:
    // Counts hook calls since construction, not rows: removing an object never lowers it.
    int inserted = 0;
    int removed = 0;
    int nameChanges = 0;

protected:
    void objectInserted(QObject *ptr) override
    {
        ++inserted;
        // The model is the context object of this connection, so disconnecting the object from the
        // model cuts the lambda too. A second hook call for the same object would connect twice
        // and count each rename twice.
        connect(ptr, &QObject::objectNameChanged, this, [this]() { ++nameChanges; });
    }
    // Only counts and disconnects nothing, so removalCutsConnections can tell that the base class
    // cuts the connection made in objectInserted().
    void objectRemoved(QObject *) override { ++removed; }
};

// The parent, if given, owns the new object. Without one the caller has to delete it, as
// destroyedObjectLeavesRows does with its first object.
QObject *named(const QString &name, QObject *parent = nullptr)
{
    auto *object = new QObject(parent);
    object->setObjectName(name);
    return object;
}

// Reads each row through index() and data() rather than objectAt(), so every comparison also
// covers the item role. The pointer is used unchecked, which needs a model without null rows.
QStringList names(const AbstractQObjectListModel &model)
{
    QStringList result;
    for (int row = 0; row < model.rowCount(); ++row)
        result << model.index(row)
                      .data(AbstractQObjectListModel::ObjectItemRole)
                      .value<QObject *>()
                      ->objectName();
    return result;
}

} // namespace

class tst_ObjectListModel : public QObject
{
    Q_OBJECT

private slots:
    void insertAppendsOutOfRange_data();
    void insertAppendsOutOfRange();
    void duplicatesAndNullAreIgnored();
    void removalCutsConnections();
    void clearAndAssign();
    void roles_data();
    void roles();
    void findByName_data();
    void findByName();
    void destroyedObjectLeavesRows();
    void qmlDeclaredObjectsAndListChanges();
    void listReplacement_data();
    void listReplacement();
    void attachedTargetAndIndex();

private:
    // Owns most of the objects in these tests and lives as long as the test object, so they
    // outlive the local models that list them. Objects of the same name pile up here between data
    // rows, so lookups must go through a model and not through this pool.
    QObject m_pool;
};

void tst_ObjectListModel::insertAppendsOutOfRange_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("expected");

    // Shared by the three rows whose index is no valid insert position in a list of three: -1, 3
    // and 42 all put "x" last.
    const QStringList appended = { "a", "b", "c", "x" };
    QTest::newRow("negative row") << -1 << appended;
    QTest::newRow("first row") << 0 << QStringList { "x", "a", "b", "c" };
    QTest::newRow("middle row") << 2 << QStringList { "a", "b", "x", "c" };
    QTest::newRow("row equal to size") << 3 << appended;
    QTest::newRow("row beyond size") << 42 << appended;
}

void tst_ObjectListModel::insertAppendsOutOfRange()
{
    QFETCH(int, row);
    QFETCH(QStringList, expected);

    CountingModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    for (const char *name : { "a", "b", "c" })
        model.append(named(QString::fromLatin1(name), &m_pool));

    // The spies start after the three appends and see only the insert under test. The hook counter
    // has run from the start, so it ends at 4 while the spies end at 1.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy countSpy(&model, &AbstractQObjectListModel::objectCountChanged);
    model.insert(row, named("x", &m_pool));

    QCOMPARE(names(model), expected);
    QCOMPARE(inserted.count(), 1);
    // Argument 1 of rowsInserted is the first new row. For a requested row of 42 the signal has to
    // carry 3, the row really used, or attached views would go out of step.
    QCOMPARE(inserted.first().at(1).toInt(), int(expected.indexOf("x")));
    QCOMPARE(countSpy.count(), 1);
    // Read by property name, so the count is checked as QML sees it and not just through the C++
    // getter.
    QCOMPARE(model.property("objectCount").toInt(), 4);
    QCOMPARE(model.inserted, 4);
}

void tst_ObjectListModel::duplicatesAndNullAreIgnored()
{
    CountingModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QObject *a = named("a", &m_pool);
    model.append(a);

    // Created after the first append, so any signal counted here would come from the four refused
    // calls.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.append(a);
    model.insert(0, a);
    model.append(nullptr);
    model.insert(0, nullptr);
    QCOMPARE(inserted.count(), 0);
    // The hook must stay silent for refused objects as well, since a second call would add a
    // second rename connection to the same object.
    QCOMPARE(model.inserted, 1);
    QCOMPARE(model.objectCount(), 1);
}

void tst_ObjectListModel::removalCutsConnections()
{
    CountingModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QObject *a = named("a", &m_pool);
    QObject *b = named("b", &m_pool);
    model.append(a);
    model.append(b);

    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    // With two rows the valid indexes are 0 and 1, so -1 and 2 lie just outside on either side and
    // must be ignored without a signal.
    model.removeAt(-1);
    model.removeAt(2);
    QCOMPARE(removed.count(), 0);

    model.removeAt(model.indexOf(a));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(model.removed, 1);
    QCOMPARE(names(model), QStringList { "b" });
    QCOMPARE(model.indexOf(a), -1);
    // One row is left, so index 1 is past the end and yields null.
    QCOMPARE(model.objectAt(1), nullptr);
    QVERIFY(a->parent() == &m_pool); // never deleted by the model

    // The derived class's connection went with the row.
    a->setObjectName("a2");
    QCOMPARE(model.nameChanges, 0);
    b->setObjectName("b2");
    // The rename of the remaining object is counted, which shows that the 0 above comes from a cut
    // connection and not from one that never worked.
    QCOMPARE(model.nameChanges, 1);
}

void tst_ObjectListModel::clearAndAssign()
{
    CountingModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QObject *a = named("a", &m_pool);
    QObject *b = named("b", &m_pool);
    QObject *c = named("c", &m_pool);
    model.append(a);

    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // Four entries give two rows: the second b is a duplicate and the null is dropped. The whole
    // exchange is announced as a single reset instead of row by row.
    model.assign({ b, c, b, nullptr });
    QCOMPARE(reset.count(), 1);
    QCOMPARE(names(model), (QStringList { "b", "c" }));
    QCOMPARE(model.removed, 1);
    // One call for the appended a, then one each for b and c. The dropped entries do not reach the
    // hook.
    QCOMPARE(model.inserted, 3);

    a->setObjectName("a2");
    QCOMPARE(model.nameChanges, 0);

    model.clear();
    QCOMPARE(model.objectCount(), 0);
    // The removal of a during assign() plus b and c now. Clearing runs the hook per object and
    // cuts the connections, so the rename below goes unnoticed.
    QCOMPARE(model.removed, 3);
    b->setObjectName("b2");
    QCOMPARE(model.nameChanges, 0);
}

void tst_ObjectListModel::roles_data()
{
    QTest::addColumn<bool>("isScene");
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<QString>("expectedType");
    QTest::addColumn<QStringList>("expectedHierarchy");
    QTest::addColumn<QString>("expectedKind");

    // Taken from the meta-object, so the expectations hold whatever spelling moc gives a class in
    // an unnamed namespace.
    const QString sceneClass = QString::fromLatin1(Scene::staticMetaObject.className());
    const QStringList kinds = { sceneClass, "QObject" };
    QTest::newRow("scene") << true << kinds << sceneClass << QStringList { sceneClass, "QObject" }
                           << sceneClass;
    // The Scene kind comes first in the list but a plain QObject does not inherit it, so the kind
    // falls to the second entry. The Scene object above inherits both kinds and reports its own
    // class.
    QTest::newRow("plain object") << false << kinds << "QObject" << QStringList { "QObject" }
                                  << "QObject";
    // The type and hierarchy come from the meta-object and do not depend on the kinds; only the
    // kind role turns empty.
    QTest::newRow("no kinds") << true << QStringList() << sceneClass
                              << QStringList { sceneClass, "QObject" } << QString();
}

void tst_ObjectListModel::roles()
{
    QFETCH(bool, isScene);
    QFETCH(QStringList, kinds);
    QFETCH(QString, expectedType);
    QFETCH(QStringList, expectedHierarchy);
    QFETCH(QString, expectedKind);

    ObjectListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy kindsSpy(&model, &AbstractQObjectListModel::objectKindsChanged);
    model.setObjectKinds(kinds);
    model.setObjectKinds(kinds);
    // Setting an equal list again is no change, so two calls give one signal. An empty list
    // already equals the initial value and gives none.
    QCOMPARE(kindsSpy.count(), kinds.isEmpty() ? 0 : 1);

    QObject *object = isScene ? new Scene : new QObject;
    object->setParent(&m_pool);
    model.include(object);

    const QModelIndex index = model.index(0);
    QCOMPARE(index.data(AbstractQObjectListModel::ObjectItemRole).value<QObject *>(), object);
    QCOMPARE(index.data(AbstractQObjectListModel::ModelDataRole).value<QObject *>(), object);
    QCOMPARE(index.data(AbstractQObjectListModel::ObjectTypeRole).toString(), expectedType);
    QCOMPARE(index.data(AbstractQObjectListModel::ObjectTypeHierarchyRole).toStringList(),
        expectedHierarchy);
    QCOMPARE(index.data(AbstractQObjectListModel::ObjectKindRole).toString(), expectedKind);
    QVERIFY(!index.data(Qt::DisplayRole).isValid());
    QVERIFY(!model.index(1).data(AbstractQObjectListModel::ObjectItemRole).isValid());

    const QHash<int, QByteArray> roles = model.roleNames();
    // Exactly five names, so the standard roles such as display are not offered to delegates. The
    // numbers are written out from 257, which is Qt::UserRole + 1, so reordering the role enum
    // makes this test fail.
    QCOMPARE(roles.size(), 5);
    QCOMPARE(roles.value(257), QByteArray("objectItem"));
    QCOMPARE(roles.value(258), QByteArray("modelData"));
    QCOMPARE(roles.value(259), QByteArray("objectType"));
    QCOMPARE(roles.value(260), QByteArray("objectTypeHierarchy"));
    QCOMPARE(roles.value(261), QByteArray("objectKind"));
    // A row has no children: the model is a flat list, and a valid parent index must yield 0.
    QCOMPARE(model.rowCount(index), 0);
}

void tst_ObjectListModel::findByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("expectedPath"); // objectName chain of the hit, empty for none

    const int simple = AbstractQObjectListModel::SimpleFind;
    const int recursive = AbstractQObjectListModel::RecursiveFind;
    QTest::newRow("empty name") << QString() << recursive << QString();
    QTest::newRow("row") << "second" << simple << "second";
    QTest::newRow("case matters") << "Second" << recursive << QString();
    QTest::newRow("child, simple") << "grandchild" << simple << QString();
    // The hit is two levels below the row "second", so the recursive search has to go through the
    // whole child tree and not just direct children.
    QTest::newRow("child, recursive") << "grandchild" << recursive << "grandchild";
    QTest::newRow("nested model row") << "inner" << recursive << "inner";
    // Pins the depth limit: the rows of a model that is itself a row are searched, but not the
    // rows of a model listed inside that one.
    QTest::newRow("two nested models down") << "deepest" << recursive << QString();
    QTest::newRow("absent") << "nobody" << recursive << QString();
}

void tst_ObjectListModel::findByName()
{
    QFETCH(QString, name);
    QFETCH(int, option);
    QFETCH(QString, expectedPath);

    // Declared before the model and so destroyed after it. A pool per data row also keeps these
    // repeated names out of m_pool.
    QObject pool;
    ObjectListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.include(named("first", &pool));
    QObject *second = named("second", &pool);
    // The inner call runs first and hangs "child" below second; "grandchild" then goes below
    // "child". Neither becomes a row.
    named("grandchild", named("child", second));
    model.include(second);

    // A nested model whose own row holds a further nested model; none of them
    // is a QObject child of another.
    auto *nested = new ObjectListModel(&pool);
    auto *deeper = new ObjectListModel(&pool);
    nested->include(named("inner", &pool));
    nested->include(deeper);
    deeper->include(named("deepest", &pool));
    model.include(nested);

    QObject *hit = model.findByName(name, AbstractQObjectListModel::FindOption(option));
    QCOMPARE(hit ? hit->objectName() : QString(), expectedPath);
}

void tst_ObjectListModel::destroyedObjectLeavesRows()
{
    ObjectListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Has no parent because the test deletes it by hand while it is still listed.
    QObject *a = named("a");
    QObject *b = named("b", &m_pool);
    model.include(a);
    model.include(b);

    QSignalSpy countSpy(&model, &AbstractQObjectListModel::objectCountChanged);
    QSignalSpy objectsSpy(&model, &ObjectListModel::objectsChanged);
    delete a;
    QCOMPARE(model.objectCount(), 1);
    QCOMPARE(names(model), QStringList { "b" });
    QCOMPARE(countSpy.count(), 1);
    QCOMPARE(objectsSpy.count(), 1);

    // An excluded object's later death leaves the rows alone.
    model.exclude(b);
    QCOMPARE(model.objectCount(), 0);
    model.include(b);
    // Empties the model again, this time through reset() rather than exclude(). Deleting b
    // afterwards must find no leftover row or connection to act on.
    model.reset();
    QCOMPARE(model.objectCount(), 0);
    delete b;
    QCOMPARE(model.objectCount(), 0);
}

void tst_ObjectListModel::qmlDeclaredObjectsAndListChanges()
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    // The two bare children become rows through the default property, while "extra" is only a
    // property value until addExtra() pushes it. The functions change the list from JavaScript,
    // which the engine turns into append, replace and shorten operations on the list property.
    component.setData(R"(
        import QtQml
        import Quelda.App
        ObjectListModel {
            property QtObject extra: QtObject { objectName: "extra" }
            QtObject { objectName: "one" }
            QtObject { objectName: "two" }
            function addExtra() { objects.push(extra) }
            function replaceSecond() { objects[1] = extra }
            function shorten() { objects.length = 1 }
        }
    )",
        QUrl());
    // Declared after the engine, so the created objects are destroyed before it.
    std::unique_ptr<QObject> root(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));
    auto *model = qobject_cast<ObjectListModel *>(root.get());
    QVERIFY(model);
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(names(*model), (QStringList { "one", "two" }));
    QCOMPARE(model->property("objectCount").toInt(), 2);

    // Changes through the list property are announced like any other.
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    QMetaObject::invokeMethod(model, "addExtra");
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(names(*model), (QStringList { "one", "two", "extra" }));
    // An object listed already cannot take a second row: the replacement is refused whole.
    QMetaObject::invokeMethod(model, "replaceSecond");
    QCOMPARE(names(*model), (QStringList { "one", "two", "extra" }));
    QMetaObject::invokeMethod(model, "shorten");
    QCOMPARE(names(*model), QStringList { "one" });
    // Going from three rows to one drops two objects, and each must be announced by a signal of
    // its own.
    QVERIFY(removed.count() >= 2);

    // Declared objects also leave the rows when they die.
    model->include(model->findChild<QObject *>("two"));
    delete model->objectAt(0);
    QCOMPARE(names(*model), QStringList { "two" });
}

void tst_ObjectListModel::listReplacement_data()
{
    // Holds a name that listReplacement() turns into an object: a listed name gives the listed
    // object, an unknown one a new object, and an empty one null.
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QStringList>("expected");

    const QStringList unchanged = { "a", "b", "c" };
    QTest::newRow("new object") << "x" << QStringList { "a", "x", "c" };
    QTest::newRow("object listed elsewhere") << "c" << unchanged;
    QTest::newRow("same object") << "b" << unchanged;
    QTest::newRow("null") << QString() << unchanged;
}

void tst_ObjectListModel::listReplacement()
{
    QFETCH(QString, replacement);
    QFETCH(QStringList, expected);

    ObjectListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    for (const char *name : { "a", "b", "c" })
        model.include(named(QString::fromLatin1(name), &m_pool));
    QObject *object = nullptr;
    if (!replacement.isEmpty()) {
        object = model.findByName(replacement);
        if (object == nullptr)
            object = named(replacement, &m_pool);
    }

    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QQmlListProperty<QObject> list = model.objects();
    // Calls the list property's replace function directly, without a QML engine. Row 1 holds "b",
    // so each data row tries to put its object in place of "b".
    list.replace(&list, 1, object);
    QCOMPARE(names(model), expected);
    // The names alone could not show a "b" that was taken out and put back, so a refused
    // replacement must also emit no removal.
    QCOMPARE(removed.count(), expected == QStringList({ "a", "b", "c" }) ? 0 : 1);
}

void tst_ObjectListModel::attachedTargetAndIndex()
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQml
        import Quelda.App
        QtObject {
            property ObjectListModel model: ObjectListModel {
                QtObject { objectName: "a" }
                QtObject { objectName: "b" }
            }
            property ObjectListModel other: ObjectListModel { }
            property QtObject item: QtObject {
                objectName: "item"
                ObjectListModel.target: model
            }
        }
    )",
        QUrl());
    std::unique_ptr<QObject> root(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));
    auto *model = root->property("model").value<ObjectListModel *>();
    auto *other = root->property("other").value<ObjectListModel *>();
    QObject *item = root->property("item").value<QObject *>();
    QVERIFY(model && other && item);
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(names(*model), (QStringList { "a", "b", "item" }));

    // Passing false asks only for an attached object that exists already, so this also proves that
    // the QML document created one.
    auto *attached = qobject_cast<ObjectListModelAttached *>(
        qmlAttachedPropertiesObject<ObjectListModel>(item, false));
    QVERIFY(attached);
    QCOMPARE(attached->parent(), item);

    QSignalSpy moved(model, &QAbstractItemModel::rowsMoved);
    QSignalSpy objectsSpy(model, &ObjectListModel::objectsChanged);
    attached->setIndex(0);
    QCOMPARE(names(*model), (QStringList { "item", "a", "b" }));
    // The index change is a single move. A removal followed by an insertion would give the same
    // names but make views drop and rebuild the delegate.
    QCOMPARE(moved.count(), 1);
    QCOMPARE(objectsSpy.count(), 1);
    attached->setIndex(2);
    QCOMPARE(names(*model), (QStringList { "a", "b", "item" }));

    QSignalSpy indexSpy(attached, &ObjectListModelAttached::indexChanged);
    attached->setIndex(7); // beyond the rows: only the property changes
    QCOMPARE(indexSpy.count(), 1);
    QCOMPARE(names(*model), (QStringList { "a", "b", "item" }));

    // Leaves 0 as the stored index, which counts again when the item joins a model further down.
    attached->setIndex(0);
    attached->setTarget(other);
    QCOMPARE(names(*model), (QStringList { "a", "b" }));
    QCOMPARE(names(*other), QStringList { "item" });

    // The target resets itself when its model dies.
    QSignalSpy targetSpy(attached, &ObjectListModelAttached::targetChanged);
    delete other;
    QCOMPARE(attached->target(), nullptr);
    QCOMPARE(targetSpy.count(), 1);
    attached->setTarget(model);
    // The stored index 0 is applied on joining, so the item lands in front of "a" and "b" and not
    // at the end, where it was first listed.
    QCOMPARE(names(*model), (QStringList { "item", "a", "b" }));

    // The attached object is a child of item and dies with it, so attached must not be used from
    // here on.
    delete item;
    QCOMPARE(names(*model), (QStringList { "a", "b" }));
}

QTEST_MAIN(tst_ObjectListModel)
#include "tst_objectlistmodel.moc"
