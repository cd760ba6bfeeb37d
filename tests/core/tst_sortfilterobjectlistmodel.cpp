/*
 * Checks how SortFilterObjectListModel filters and sorts the QObject rows of an ObjectListModel,
 * by property name or by JavaScript function. Before each test a fresh source with four cards is
 * put behind a fresh proxy, and model testers watch both for broken model signals. The tests
 * change settings on the proxy or rows in the source, then compare the titles read through the
 * proxy with an expected order. Further cases cover engine lifetime, ownership of row objects and
 * a source that holds no objects.
 */
#include <QtTest>

#include "core/objectlistmodel.h"
#include "core/sortfilterobjectlistmodel.h"

#include <QAbstractItemModelTester>
#include <QJSEngine>
#include <QStringListModel>

namespace {

// The row object of these tests. Its values are Qt properties because they are reached by name: by
// the property rules of the proxy, by the scripts as card.type, and by titles().
class Card : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int type READ type CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)

public:
    Card(const QString &title, int type, QObject *parent = nullptr)
        : QObject(parent)
        , m_title(title)
        , m_type(type)
    {
    }
    int type() const { return m_type; }
    QString title() const { return m_title; }

private:
    QString m_title;
    int m_type = 0;
};

// Reads the titles in row order through the object role, so the result shows both which rows pass
// and how they are sorted. Each row must hold an object, as the pointer is used unchecked; this
// does not suit a model of plain strings.
QStringList titles(const QAbstractItemModel &model)
{
    QStringList result;
    for (int row = 0; row < model.rowCount(); ++row) {
        QObject *object
            = model.index(row, 0).data(AbstractQObjectListModel::ObjectItemRole).value<QObject *>();
        result << object->property("title").toString();
    }
    return result;
}

} // namespace

class tst_SortFilterObjectListModel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void filterByProperty_data();
    void filterByProperty();
    void sortByProperty_data();
    void sortByProperty();
    void sourceChangesFollowFilterAndSort();
    void javaScriptFunctions();
    void nonFunctionsAreIgnored();
    void rowObjectsSurviveTheJavaScriptCollector();
    void otherSourceModelsPassThrough();

private:
    // Parent of the objects made in init() and of most cards, so deleting it tears the fixture
    // down.
    QObject *m_pool = nullptr;
    ObjectListModel *m_source = nullptr;
    SortFilterObjectListModel *m_proxy = nullptr;
    // The testers check their model again whenever it signals a change and report a mistake as a
    // failure of the running test.
    QAbstractItemModelTester *m_sourceTester = nullptr;
    QAbstractItemModelTester *m_proxyTester = nullptr;
};

// Runs before every test and every data row. The source order is delta (2), alpha (1), charlie
// (2), bravo (3): neither sorted by title nor by type, and with type 2 twice, so that sorting,
// filtering and ties can be told apart in the expected lists.
void tst_SortFilterObjectListModel::init()
{
    m_pool = new QObject;
    m_source = new ObjectListModel(m_pool);
    m_source->include(new Card("delta", 2, m_pool));
    m_source->include(new Card("alpha", 1, m_pool));
    m_source->include(new Card("charlie", 2, m_pool));
    m_source->include(new Card("bravo", 3, m_pool));
    m_proxy = new SortFilterObjectListModel(m_pool);
    m_proxy->setSourceModel(m_source);
    m_sourceTester = new QAbstractItemModelTester(
        m_source, QAbstractItemModelTester::FailureReportingMode::QtTest, m_pool);
    m_proxyTester = new QAbstractItemModelTester(
        m_proxy, QAbstractItemModelTester::FailureReportingMode::QtTest, m_pool);
}

// Runs after the test function has returned, so engines local to a test are already gone while the
// proxy still exists. init() assigns the other pointers anew before the next use.
void tst_SortFilterObjectListModel::cleanup()
{
    delete m_pool;
    m_pool = nullptr;
}

void tst_SortFilterObjectListModel::filterByProperty_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("withEngine");
    QTest::addColumn<QStringList>("expected");

    const int include = SortFilterObjectListModel::IncludeFilterValues;
    const int exclude = SortFilterObjectListModel::ExcludeFilterValues;
    const QStringList all = { "delta", "alpha", "charlie", "bravo" };
    QTest::newRow("include type 2") << QByteArray("type") << QVariantList { 2 } << include << false
                                    << QStringList { "delta", "charlie" };
    QTest::newRow("exclude type 2") << QByteArray("type") << QVariantList { 2 } << exclude << false
                                    << QStringList { "alpha", "bravo" };
    QTest::newRow("include several") << QByteArray("type") << QVariantList { 1, 3 } << include
                                     << false << QStringList { "alpha", "bravo" };
    // An empty value list or an empty property name switches filtering off in either mode, so all
    // four rows stay.
    QTest::newRow("empty value list")
        << QByteArray("type") << QVariantList() << exclude << false << all;
    QTest::newRow("no property") << QByteArray() << QVariantList { 2 } << include << false << all;
    // An object without the property has no value that could match 2, so include mode drops every
    // row.
    QTest::newRow("missing property")
        << QByteArray("nothing") << QVariantList { 2 } << include << false << QStringList();
    // Setting an engine without a function must leave the property rules in force, so these rows
    // expect the same as their counterparts without an engine.
    QTest::newRow("engine, no function, include")
        << QByteArray("type") << QVariantList { 2 } << include << true
        << QStringList { "delta", "charlie" };
    QTest::newRow("engine, no function, exclude")
        << QByteArray("type") << QVariantList { 2 } << exclude << true
        << QStringList { "alpha", "bravo" };
    QTest::newRow("engine, no function, no filter")
        << QByteArray() << QVariantList() << include << true << all;
}

void tst_SortFilterObjectListModel::filterByProperty()
{
    QFETCH(QByteArray, property);
    QFETCH(QVariantList, values);
    QFETCH(int, mode);
    QFETCH(bool, withEngine);
    QFETCH(QStringList, expected);

    QJSEngine engine;
    if (withEngine)
        m_proxy->setJsEngine(&engine);

    // The spy has to exist before the setters run, or it would miss their signals.
    QSignalSpy countSpy(m_proxy, &SortFilterObjectListModel::objectCountChanged);
    m_proxy->setFilterMode(SortFilterObjectListModel::FilterMode(mode));
    m_proxy->setFilterByProperty(property);
    m_proxy->setFilterValues(values);

    QCOMPARE(titles(*m_proxy), expected);
    QCOMPARE(m_proxy->property("objectCount").toInt(), expected.size());
    // When all four rows remain the count has not changed, so a signal is required only for the
    // other rows.
    if (expected.size() != 4)
        QVERIFY(countSpy.count() > 0);
}

void tst_SortFilterObjectListModel::sortByProperty_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<bool>("withEngine");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("by title") << QByteArray("title") << false
                              << QStringList { "alpha", "bravo", "charlie", "delta" };
    // Equal types keep their source order.
    QTest::newRow("by type") << QByteArray("type") << false
                             << QStringList { "alpha", "delta", "charlie", "bravo" };
    QTest::newRow("engine, no function")
        << QByteArray("title") << true << QStringList { "alpha", "bravo", "charlie", "delta" };
    // Without values to compare all rows count as equal, which leaves the source order.
    QTest::newRow("missing property")
        << QByteArray("nothing") << false << QStringList { "delta", "alpha", "charlie", "bravo" };
}

void tst_SortFilterObjectListModel::sortByProperty()
{
    QFETCH(QByteArray, property);
    QFETCH(bool, withEngine);
    QFETCH(QStringList, expected);

    QJSEngine engine;
    if (withEngine)
        m_proxy->setJsEngine(&engine);

    // Until a sort rule is set, the proxy shows the source order.
    QCOMPARE(titles(*m_proxy), (QStringList { "delta", "alpha", "charlie", "bravo" }));
    QSignalSpy spy(m_proxy, &SortFilterObjectListModel::sortByPropertyChanged);
    m_proxy->setSortByProperty(property);
    // The second call with the same name must not signal again, hence the count of 1.
    m_proxy->setSortByProperty(property);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(titles(*m_proxy), expected);
}

void tst_SortFilterObjectListModel::sourceChangesFollowFilterAndSort()
{
    m_proxy->setSortByProperty("title");
    m_proxy->setFilterByProperty("type");
    m_proxy->setFilterValues({ 3 });
    m_proxy->setFilterMode(SortFilterObjectListModel::ExcludeFilterValues);
    QCOMPARE(titles(*m_proxy), (QStringList { "alpha", "charlie", "delta" }));

    // Echo has the excluded type 3 and must stay hidden, while beta has type 1 and must appear in
    // its sorted place, not at the end.
    m_source->include(new Card("echo", 3, m_pool));
    m_source->include(new Card("beta", 1, m_pool));
    QCOMPARE(titles(*m_proxy), (QStringList { "alpha", "beta", "charlie", "delta" }));

    // Index 1 counts in source order, which the sorting of the proxy does not touch. Deleting the
    // object is enough: the source drops its row and the proxy follows.
    QObject *alpha = m_source->objectAt(1);
    delete alpha;
    QCOMPARE(titles(*m_proxy), (QStringList { "beta", "charlie", "delta" }));
}

void tst_SortFilterObjectListModel::javaScriptFunctions()
{
    QJSEngine engine;
    m_proxy->setJsEngine(&engine);
    m_proxy->setFilterFunction(engine.evaluate("(function(card) { return card.type !== 3 })"));
    QCOMPARE(titles(*m_proxy), (QStringList { "delta", "alpha", "charlie" }));

    // The function answers whether a goes before b, like a less-than test. With > the larger title
    // comes first, so the order is descending.
    m_proxy->setSortFunction(engine.evaluate("(function(a, b) { return a.title > b.title })"));
    QCOMPARE(titles(*m_proxy), (QStringList { "delta", "charlie", "alpha" }));

    // The function wins over the property rules.
    m_proxy->setFilterByProperty("type");
    // The property rule would show if it were applied: including type 1 would leave only alpha,
    // and excluding it would remove alpha.
    m_proxy->setFilterValues({ 1 });
    QCOMPARE(titles(*m_proxy), (QStringList { "delta", "charlie", "alpha" }));
}

void tst_SortFilterObjectListModel::nonFunctionsAreIgnored()
{
    QJSEngine engine;
    m_proxy->setJsEngine(&engine);
    const QJSValue byTitle = engine.evaluate("(function(a, b) { return a.title < b.title })");
    m_proxy->setSortFunction(byTitle);

    // The spies are created after the first setSortFunction(), so that real change is not counted.
    QSignalSpy sortSpy(m_proxy, &SortFilterObjectListModel::sortFunctionChanged);
    QSignalSpy filterSpy(m_proxy, &SortFilterObjectListModel::filterFunctionChanged);
    // A number and an undefined value are both refused and do not clear the stored function.
    // Setting the same function again is no change either, so the sort signal count stays 0.
    m_proxy->setSortFunction(QJSValue(42));
    m_proxy->setSortFunction(QJSValue());
    m_proxy->setSortFunction(byTitle);
    m_proxy->setFilterFunction(QJSValue(QStringLiteral("not a function")));
    QCOMPARE(sortSpy.count(), 0);
    QCOMPARE(filterSpy.count(), 0);
    QVERIFY(m_proxy->sortFunction().strictlyEquals(byTitle));
    QVERIFY(!m_proxy->filterFunction().isCallable());
    QCOMPARE(titles(*m_proxy), (QStringList { "alpha", "bravo", "charlie", "delta" }));

    // The engine going away resets the property.
    QSignalSpy engineSpy(m_proxy, &SortFilterObjectListModel::jsEngineChanged);
    m_proxy->setJsEngine(nullptr);
    QCOMPARE(engineSpy.count(), 1);
    {
        QJSEngine shortLived;
        m_proxy->setJsEngine(&shortLived);
    }
    QCOMPARE(m_proxy->jsEngine(), nullptr);
    // The three signals come from clearing the engine, setting shortLived and the destruction of
    // shortLived at the end of its block.
    QCOMPARE(engineSpy.count(), 3);
}

void tst_SortFilterObjectListModel::rowObjectsSurviveTheJavaScriptCollector()
{
    QJSEngine engine;
    // A QObject without a parent that is handed to a script normally becomes the property of the
    // engine, which may then delete it. The QPointer turns null if that happens.
    QPointer<Card> orphan = new Card("orphan", 5); // no parent, as models often hold them
    m_source->include(orphan);
    m_proxy->setJsEngine(&engine);
    m_proxy->setFilterFunction(engine.evaluate("(function(card) { return card.type === 5 })"));
    QCOMPARE(titles(*m_proxy), QStringList { "orphan" });

    engine.collectGarbage();
    // The collector deletes QObjects through deleteLater(), so pending deletions must be carried
    // out here, or the check below would pass too early.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(orphan);
    // The card is not in m_pool, so the test has to delete it. It was the only row passing the
    // filter, which leaves a count of 0.
    delete orphan;
    QCOMPARE(m_proxy->objectCount(), 0);
}

void tst_SortFilterObjectListModel::otherSourceModelsPassThrough()
{
    QStringListModel strings({ "b", "a" });
    m_proxy->setSourceModel(&strings);
    m_proxy->setSortByProperty("title");
    m_proxy->setFilterByProperty("type");
    m_proxy->setFilterValues({ 1 });
    QCOMPARE(m_proxy->rowCount(), 2);
    // "b" is still first and both rows remain, so neither the sort nor the filter rule was applied
    // to a source without objects.
    QCOMPARE(m_proxy->index(0, 0).data(Qt::DisplayRole).toString(), QStringLiteral("b"));

    const QHash<int, QByteArray> roles = m_proxy->roleNames();
    QCOMPARE(roles.size(), 2);
    // The proxy offers its own two role names here instead of those of the string model. 257 and
    // 258 are Qt::UserRole + 1 and + 2.
    QCOMPARE(roles.value(257), QByteArray("objectItem"));
    QCOMPARE(roles.value(258), QByteArray("modelData"));
    // The proxy outlives the local string model, so the source is switched back before strings is
    // destroyed.
    m_proxy->setSourceModel(m_source);
}

// The QCoreApplication created here is also needed by QJSEngine and by sendPostedEvents().
QTEST_GUILESS_MAIN(tst_SortFilterObjectListModel)
#include "tst_sortfilterobjectlistmodel.moc"
