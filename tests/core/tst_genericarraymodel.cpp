/*
 * Checks a list model over a QJsonArray: how listed object members become roles, which edits are
 * accepted, which signals they send, and how a proxy filters and sorts the rows. The tests change
 * a model and compare both the content and the number of signals, as a surplus signal counts as a
 * failure just like wrong data. The proxy asks its questions through signals, and a connected
 * handler answers by setting the BooleanResult it is handed. Several tests also attach
 * QAbstractItemModelTester, which checks the model's consistency while it changes and reports
 * through QtTest.
 */
#include <QtTest>

#include "signallog.h"

#include "core/booleanresult.h"
#include "core/genericarraymodel.h"
#include "core/genericarraysortfilterproxymodel.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonObject>

namespace {

// Ages rise from 30 to 50 in row order, so a limit of 35 hides exactly one row and a descending
// sort has to reverse all three.
QJsonArray people()
{
    return QJsonArray { QJsonObject { { "name", "Ann" }, { "age", 30 } },
        QJsonObject { { "name", "Ben" }, { "age", 40 } },
        QJsonObject { { "name", "Cat" }, { "age", 50 } } };
}

// Roles carry a QJsonValue inside the QVariant. An invalid QVariant would come out as JSON null
// here, so a test for a missing role has to look at isValid() instead.
QJsonValue valueOf(const QAbstractItemModel &model, int row, int role)
{
    return model.data(model.index(row, 0), role).value<QJsonValue>();
}

} // namespace

class tst_GenericArrayModel : public QObject
{
    Q_OBJECT

private slots:
    void roles();
    void setArraySignals();
    void edits_data();
    void edits();
    void setPropertyAndSetData();
    void firstIndexOf_data();
    void firstIndexOf();
    void arrayBuilders();
    void proxyWithoutHandlerShowsNothing();
    void proxyFiltersAndSorts();
    void proxyForgetsDestroyedModel();
    void booleanResult();
};

void tst_GenericArrayModel::roles()
{
    GenericArrayModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy members(&model, &GenericArrayModel::objectMembersChanged);
    // A repeated name keeps its own place in the list. Roles are numbered in list order after 256,
    // the whole row, so these three names take 257, 258 and 259.
    model.setObjectMembers({ "name", "age", "name" });
    model.setObjectMembers({ "name", "age", "name" });
    QCOMPARE(members.count(), 1);
    model.setArray(people());

    QCOMPARE(model.roleNames().value(256), QByteArray("arrayItem"));
    QCOMPARE(model.roleNames().value(257), QByteArray("name"));
    QCOMPARE(model.roleNames().value(258), QByteArray("age"));
    QCOMPARE(model.objectMemberRole("age"), 258);
    // Member names are case-sensitive, and an unknown name falls back to the role of the whole
    // row.
    QCOMPARE(model.objectMemberRole("Age"), 256);
    // One entry per name remains, and for the repeated name the first role, 257, wins over 259.
    QCOMPARE(model.objectMemberRoles(), (QJsonObject { { "name", 257 }, { "age", 258 } }));
    QCOMPARE(model.roleNameOf(258), QStringLiteral("age"));
    // An unknown role number falls back in the same way, to the name of the whole-row role.
    QCOMPARE(model.roleNameOf(999), QStringLiteral("arrayItem"));
    QVERIFY(model.arrayHasObjects());

    QCOMPARE(valueOf(model, 1, 257), QJsonValue("Ben"));
    QCOMPARE(valueOf(model, 2, 258), QJsonValue(50));
    QCOMPARE(valueOf(model, 0, 256), people().at(0));
    // The second "name" reads the same member.
    QCOMPARE(valueOf(model, 0, 259), QJsonValue("Ann"));
    // The third member ends the roles at 259, so 260 gives an invalid variant. A row outside the
    // array gives JSON null instead, both past the end and below zero.
    QVERIFY(!model.data(model.index(0, 0), 260).isValid());
    QCOMPARE(model.at(3), QJsonValue());
    QCOMPARE(model.get(-1), QJsonValue());

    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
    model.setEditable(true);
    QVERIFY(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);

    // Rows that are no objects give undefined members.
    model.setArray(QJsonArray { "x", "y" });
    QVERIFY(!model.arrayHasObjects());
    QVERIFY(valueOf(model, 0, 257).isUndefined());
}

void tst_GenericArrayModel::setArraySignals()
{
    // countChanged relays into arrayChanged before the log hears it.
    const QStringList resetSignals { "arrayChanged", "countChanged", "arrayChanged" };
    GenericArrayModel model;
    SignalLog log(&model, { "arrayChanged", "countChanged" });
    model.setArray(people());
    QCOMPARE(log.names(), resetSignals);

    log.clear();
    // people() builds a new array each time, so it is equal content, not the same object, that
    // makes this call silent.
    model.setArray(people());
    QVERIFY(log.names().isEmpty());

    // Another array of the same length still resets.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QJsonArray other = people();
    other.replace(0, QJsonObject { { "name", "Dan" } });
    model.setArray(other);
    QCOMPARE(reset.count(), 1);
    // The count stays at 3, yet countChanged is logged again: a reset sends it whether or not the
    // length differs.
    QCOMPARE(log.names(), resetSignals);

    log.clear();
    model.clear();
    QCOMPARE(model.count(), 0);
    QCOMPARE(log.names(), resetSignals);
}

void tst_GenericArrayModel::edits_data()
{
    // append ignores row, and count matters to remove alone; the other operations carry 0 there as
    // filler.
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QJsonArray>("expected");

    const QJsonArray abc { "a", "b", "c" };
    // With three elements, insert accepts rows 0 to 3. Row 3 equals the count and adds at the end,
    // while 4 and -1 are refused.
    QTest::newRow("insert at the end") << "insert" << 3 << 0 << true
                                       << QJsonArray { "a", "b", "c", "v" };
    QTest::newRow("insert at the start") << "insert" << 0 << 0 << true
                                         << QJsonArray { "v", "a", "b", "c" };
    QTest::newRow("insert past the end") << "insert" << 4 << 0 << false << abc;
    QTest::newRow("insert before the start") << "insert" << -1 << 0 << false << abc;
    QTest::newRow("append") << "append" << 0 << 0 << true << QJsonArray { "a", "b", "c", "v" };
    QTest::newRow("remove all") << "remove" << 0 << 3 << true << QJsonArray();
    QTest::newRow("remove the middle") << "remove" << 1 << 1 << true << QJsonArray { "a", "c" };
    // A range that runs over the end is refused as a whole, not cut short: row 1 with count 3
    // would reach row 3, but the last row is 2.
    QTest::newRow("remove past the end") << "remove" << 1 << 3 << false << abc;
    QTest::newRow("remove a negative count") << "remove" << 0 << -1 << false << abc;
    // Removing nothing succeeds without effect, so the result is true and yet no signal may
    // follow.
    QTest::newRow("remove nothing") << "remove" << 1 << 0 << true << abc;
    // Unlike insert, set needs an existing row, which makes 2 its last valid one.
    QTest::newRow("set") << "set" << 2 << 0 << true << QJsonArray { "a", "b", "v" };
    QTest::newRow("set past the end") << "set" << 3 << 0 << false << abc;
}

void tst_GenericArrayModel::edits()
{
    QFETCH(QString, operation);
    QFETCH(int, row);
    QFETCH(int, count);
    QFETCH(bool, accepted);
    QFETCH(QJsonArray, expected);

    GenericArrayModel model;
    model.setArray(QJsonArray { "a", "b", "c" });
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The spies are created after the array is filled, so their counts contain the edit alone and
    // not the reset before it.
    QSignalSpy arrayChanged(&model, &GenericArrayModel::arrayChanged);
    QSignalSpy countChanged(&model, &GenericArrayModel::countChanged);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);

    bool result = false;
    if (operation == QLatin1String("insert"))
        result = model.insert(row, QJsonValue("v"));
    else if (operation == QLatin1String("append"))
        result = model.append(QJsonValue("v"));
    else if (operation == QLatin1String("remove"))
        result = model.remove(row, count);
    else
        result = model.set(row, QJsonValue("v"));

    QCOMPARE(result, accepted);
    QCOMPARE(model.array(), expected);
    // Structural means that the length changed from 3. An edit by set never does that, and neither
    // does a refused edit or the removal of nothing, so countChanged must stay silent for them.
    const bool structural = operation != QLatin1String("set") && expected.size() != 3;
    QCOMPARE(countChanged.count(), structural ? 1 : 0);
    // An edit that altered the content sends arrayChanged exactly once. Setting row 2 gives a, b,
    // v and counts 1; removing nothing is accepted but counts 0.
    QCOMPARE(arrayChanged.count(), accepted && expected != QJsonArray({ "a", "b", "c" }) ? 1 : 0);
    // Rows removed together are announced together: removing all three gives one rowsRemoved, not
    // three.
    QCOMPARE(removed.count(), operation == QLatin1String("remove") && structural ? 1 : 0);
}

void tst_GenericArrayModel::setPropertyAndSetData()
{
    GenericArrayModel model;
    model.setObjectMembers({ "name", "age" });
    // One plain string and one object, since setProperty has to convert the first kind of row and
    // extend the second.
    model.setArray(QJsonArray { "plain", QJsonObject { { "name", "Ann" } } });
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // A plain row becomes an object with the one member.
    QVERIFY(model.setProperty(0, "age", 7));
    QCOMPARE(model.at(0), QJsonValue(QJsonObject { { "age", 7 } }));
    // Argument 2 of dataChanged is the list of changed roles. age is the second listed member,
    // hence 258.
    QCOMPARE(changed.last().at(2).value<QList<int>>(), QList<int> { 258 });

    // A member that is not listed is stored and changes every role.
    QVERIFY(model.setProperty(1, "city", "Oslo"));
    QCOMPARE(model.at(1).toObject().value("city"), QJsonValue("Oslo"));
    // Qt reads an empty role list as all roles. city has no role of its own to name, but the whole
    // row does contain it.
    QVERIFY(changed.last().at(2).value<QList<int>>().isEmpty());
    QVERIFY(!model.setProperty(2, "age", 1));

    // Role 257 replaces just the name inside the row's object. Role 256 replaces the entire row,
    // so row 0 stops being an object and becomes a plain string.
    QVERIFY(model.setData(model.index(1, 0), "Bea", 257));
    QCOMPARE(valueOf(model, 1, 257), QJsonValue("Bea"));
    QCOMPARE(changed.last().at(2).value<QList<int>>(), QList<int> { 257 });
    QVERIFY(model.setData(model.index(0, 0), "whole", 256));
    QCOMPARE(model.at(0), QJsonValue("whole"));
    // Two members end the roles at 258. Writing to an unknown role is refused, unlike the lookups
    // by name or number, which fall back to the whole row.
    QVERIFY(!model.setData(model.index(0, 0), "x", 300));

    // Still an ordinary QObject property setter.
    model.setProperty("objectName", QStringLiteral("people"));
    // In C++ a setProperty declared in a subclass hides QObject's by name, so the call above also
    // guards that a two-argument form stays reachable.
    QCOMPARE(model.objectName(), QStringLiteral("people"));
}

void tst_GenericArrayModel::firstIndexOf_data()
{
    QTest::addColumn<QJsonArray>("array");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("row");

    QTest::newRow("object member") << people() << "name" << QVariant("Cat") << 2;
    // The value is an int in a QVariant while the row holds a JSON number, and the two have to
    // compare as equal.
    QTest::newRow("number member") << people() << "age" << QVariant(40) << 1;
    QTest::newRow("no match") << people() << "name" << QVariant("Dan") << -1;
    // For rows that are arrays, the member name is read as a position, so 1 means the second
    // element. Row 0 is too short, row 1 is no array and row 2 holds x there, which leaves row 3.
    QTest::newRow("array position")
        << QJsonArray { QJsonArray { "a" }, "plain", QJsonArray { "b", "x" },
               QJsonArray { "c", "y" } }
        << "1" << QVariant("y") << 3;
    // y does stand in the row, but a name that is neither a member nor a number must not match by
    // scanning.
    QTest::newRow("position that is no number")
        << QJsonArray { QJsonArray { "a", "y" } } << "one" << QVariant("y") << -1;
}

void tst_GenericArrayModel::firstIndexOf()
{
    QFETCH(QJsonArray, array);
    QFETCH(QString, member);
    QFETCH(QVariant, value);
    QFETCH(int, row);

    GenericArrayModel model;
    model.setArray(array);
    QCOMPARE(model.firstIndexOf(member, value), row);
}

void tst_GenericArrayModel::arrayBuilders()
{
    GenericArrayModel model;
    // Empty parts are dropped before trimming. The gap between the two commas and the part after
    // the last comma vanish, while the part made of two blanks survives and is then trimmed to an
    // empty string.
    QCOMPARE(model.arrayFromCsv(" a, b ,,c ,  ,"), QJsonArray({ "a", "b", "c", "" }));
    // A string list is trimmed too but keeps its empty entries, so three strings give three
    // elements.
    QCOMPARE(model.stringListArray({ " x ", "", "y" }), QJsonArray({ "x", "", "y" }));
    // The builders only return an array; the model's own rows stay as they were.
    QCOMPARE(model.count(), 0);
}

void tst_GenericArrayModel::proxyWithoutHandlerShowsNothing()
{
    GenericArrayModel model;
    model.setArray(people());
    GenericArraySortFilterProxyModel proxy;
    proxy.setArrayModel(&model);
    QCOMPARE(proxy.sourceModel(), &model);
    // A row is shown only if a filterRow handler accepts it. With none connected, all three rows
    // stay hidden although the source is set.
    QCOMPARE(proxy.rowCount(), 0);
}

void tst_GenericArrayModel::proxyFiltersAndSorts()
{
    GenericArrayModel model;
    model.setObjectMembers({ "name", "age" });
    model.setArray(people());
    GenericArraySortFilterProxyModel proxy;
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Without a source the proxy offers the default Qt role names; the model's own names arrive
    // with setArrayModel().
    QCOMPARE(proxy.roleNames(), QSortFilterProxyModel().roleNames());

    int minimumAge = 35;
    // Connected before the model is set, so the first filtering already has a handler. It receives
    // source rows, and it captures minimumAge by reference so that the limit can be changed later.
    connect(&proxy, &GenericArraySortFilterProxyModel::filterRow, &proxy,
        [&](int row, BooleanResult *result) {
            result->setValue(model.get(row).toObject().value("age").toInt() >= minimumAge);
        });
    QSignalSpy modelChanged(&proxy, &GenericArraySortFilterProxyModel::arrayModelChanged);
    proxy.setArrayModel(&model);
    proxy.setArrayModel(&model);
    QCOMPARE(modelChanged.count(), 1);
    QCOMPARE(proxy.roleNames(), model.roleNames());
    QCOMPARE(proxy.rowCount(), 2);

    minimumAge = 0;
    // The proxy can't notice that a captured variable changed, so it has to be told to ask the
    // handler again.
    proxy.refilter();
    QCOMPARE(proxy.rowCount(), 3);

    // Descending by age through the compare handler.
    connect(&proxy, &GenericArraySortFilterProxyModel::compare, &proxy,
        [&](int left, int right, BooleanResult *result) {
            // True means that left comes before right. Answering with the greater age therefore
            // gives a descending list although sort(0) asks for the default ascending order.
            result->setValue(model.get(left).toObject().value("age").toInt()
                > model.get(right).toObject().value("age").toInt());
        });
    proxy.sort(0);
    QCOMPARE(valueOf(proxy, 0, 257), QJsonValue("Cat"));
    QCOMPARE(valueOf(proxy, 2, 257), QJsonValue("Ann"));

    model.append(QJsonObject { { "name", "Dan" }, { "age", 60 } });
    proxy.resort();
    // Dan was appended as the last source row, but at 60 is the oldest and so leads the sorted
    // rows.
    QCOMPARE(valueOf(proxy, 0, 257), QJsonValue("Dan"));

    proxy.resetArrayModel();
    QCOMPARE(proxy.arrayModel(), nullptr);
    QCOMPARE(proxy.rowCount(), 0);
    // One signal came from the first setArrayModel() and one from the reset; setting the same
    // model twice added none.
    QCOMPARE(modelChanged.count(), 2);
}

void tst_GenericArrayModel::proxyForgetsDestroyedModel()
{
    // Allocated on the heap so that the model can be destroyed while the proxy still refers to it.
    auto *model = new GenericArrayModel;
    model->setArray(people());
    GenericArraySortFilterProxyModel proxy;
    connect(&proxy, &GenericArraySortFilterProxyModel::filterRow, &proxy,
        [](int, BooleanResult *result) { result->setValue(true); });
    proxy.setArrayModel(model);
    QCOMPARE(proxy.rowCount(), 3);

    QSignalSpy modelChanged(&proxy, &GenericArraySortFilterProxyModel::arrayModelChanged);
    delete model;
    QCOMPARE(proxy.arrayModel(), nullptr);
    QCOMPARE(proxy.rowCount(), 0);
    // Losing the model through its destruction is not announced by arrayModelChanged, whereas
    // resetArrayModel() does announce it.
    QCOMPARE(modelChanged.count(), 0);
}

void tst_GenericArrayModel::booleanResult()
{
    BooleanResult result;
    QSignalSpy changed(&result, &BooleanResult::valueChanged);
    QVERIFY(!result.value());
    // The value starts as false, so of these three calls only the middle one changes it and sends
    // the signal.
    result.setValue(false);
    result.setValue(true);
    result.setValue(true);
    QVERIFY(result.value());
    QCOMPARE(changed.count(), 1);
}

QTEST_GUILESS_MAIN(tst_GenericArrayModel)
#include "tst_genericarraymodel.moc"
