/*
 * Feeds a CompletionModel strings, a prefix and settings, then checks which rows it offers, which
 * row is current and which key presses it takes for itself. The filtering tests use the bare
 * model. The key tests send keys to a shown widget or window and look at both sides: what the
 * model did, and what still reached the target. Tests with a `_data` partner run once for each row
 * of the table that the partner fills. The last test builds the model from QML, so the
 * application's QML module has to be linked into this program.
 */
#include "core/completionmodel.h"

#include "../qmltesting.h"

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

// The module is a static plugin that nothing here refers to by symbol. Importing it keeps it in
// the program, so that `import Quelda.App` resolves in reachableFromQml().
Q_IMPORT_QML_PLUGIN(Quelda_AppPlugin)

class tst_CompletionModel : public QObject
{
    Q_OBJECT

private slots:
    void rows_data();
    void rows();
    void currentRowFollowsMatch();
    void sortModeNeverReorders();
    void completeAcceptsOnlyRows();
    void keys_data();
    void keys();
    void downStaysInTheList_data();
    void downStaysInTheList();
    void keysWaitForTheDrawnList();
    void modelIsConsistent();
    void reachableFromQml();
};

// Each table row holds the model's settings, a prefix and the exact rows expected, so order counts
// as well as content.
void tst_CompletionModel::rows_data()
{
    QTest::addColumn<QStringList>("strings");
    QTest::addColumn<QStringList>("priority");
    QTest::addColumn<bool>("englishOnly");
    QTest::addColumn<int>("filterMode");
    QTest::addColumn<QString>("ignoreSuffixAfter");
    QTest::addColumn<int>("maxVisible");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QStringList>("expected");

    // MARTHA stands here twice and the names are unsorted and of mixed case, so sorting, removal
    // of duplicates and case-blind matching all show in the results.
    const QStringList names = { "mary", "MARTHA", "Bob", "MARTHA", "Anne" };
    const int starts = CompletionModel::StartsWithPrefix;
    const int contains = CompletionModel::ContainsPrefix;
    QTest::newRow("prefix, capitals first, duplicates once")
        << names << QStringList() << true << starts << "" << 7 << "mar"
        << QStringList { "MARTHA", "mary" };
    // ANN equals Ann apart from case, so there is nothing left to complete. The whole list goes
    // empty; Anne and Annette are not offered either.
    QTest::newRow("typed text already complete")
        << QStringList { "Ann", "Anne", "Annette" } << QStringList() << true << starts << "" << 7
        << "ANN" << QStringList();
    // The limit cuts the sorted list, not the input: of Anne, Bob, MARTHA and mary, the fourth
    // falls off.
    QTest::newRow("empty prefix lists the first")
        << names << QStringList() << true << starts << "" << 3 << ""
        << QStringList { "Anne", "Bob", "MARTHA" };
    // A maximum of 0 means unlimited, not an empty list.
    QTest::newRow("no limit") << names << QStringList() << true << starts << "" << 0 << ""
                              << QStringList { "Anne", "Bob", "MARTHA", "mary" };
    // A priority string moves to the front and is not repeated in its sorted place. Zed is not
    // among the strings, so it gets no row.
    QTest::newRow("priority first, absent priority not listed")
        << names << QStringList { "mary", "Zed" } << true << starts << "" << 7 << ""
        << QStringList { "mary", "Anne", "Bob", "MARTHA" };
    // Case is ignored when asking whether a priority string occurs among the strings, but not when
    // dropping duplicates: BOB is admitted because of Bob, and Bob still keeps its own row.
    QTest::newRow("priority in other case is listed as written")
        << names << QStringList { "BOB" } << true << starts << "" << 7 << "b"
        << QStringList { "BOB", "Bob" };
    // The order is case-sensitive: RAVI comes before Rani because capital A sorts below small a. A
    // case-blind order would put Rani first.
    QTest::newRow("non-Latin dropped")
        << QStringList { "RAVI", "रवि", "Rani", "R2-D2" } << QStringList() << true << starts
        << "" << 7 << "r" << QStringList { "R2-D2", "RAVI", "Rani" };
    QTest::newRow("non-Latin kept")
        << QStringList { "RAVI", "रवि" } << QStringList() << false << starts << "" << 7 << ""
        << QStringList { "RAVI", "रवि" };
    // Matching looks at the text before " (" alone. MARY (O.S.) is tried as MARY, which has no o,
    // while JOHN has one. The row still shows the full string, remark included.
    QTest::newRow("contains, remark cut")
        << QStringList { "JOHN (V.O.)", "MARY (O.S.)", "OSCAR" } << QStringList() << true
        << contains << " (" << 7 << "o" << QStringList { "JOHN (V.O.)", "OSCAR" };
    QTest::newRow("contains, only in remark")
        << QStringList { "JOHN (V.O.)", "MARY (O.S.)" } << QStringList() << true << contains
        << " (" << 7 << "v.o" << QStringList();
    // With an empty marker nothing is cut, so the remark takes part in the match, unlike in the
    // row above.
    QTest::newRow("contains, no cut")
        << QStringList { "JOHN (V.O.)", "MARY (O.S.)" } << QStringList() << true << contains
        << "" << 7 << "v.o" << QStringList { "JOHN (V.O.)" };
}

void tst_CompletionModel::rows()
{
    QFETCH(QStringList, strings);
    QFETCH(QStringList, priority);
    QFETCH(bool, englishOnly);
    QFETCH(int, filterMode);
    QFETCH(QString, ignoreSuffixAfter);
    QFETCH(int, maxVisible);
    QFETCH(QString, prefix);
    QFETCH(QStringList, expected);

    CompletionModel model;
    model.setAcceptEnglishStringsOnly(englishOnly);
    model.setFilterMode(CompletionModel::FilterMode(filterMode));
    model.setIgnoreSuffixAfter(ignoreSuffixAfter);
    model.setMaxVisibleItems(maxVisible);
    model.setStrings(strings);
    model.setPriorityStrings(priority);
    model.setCompletionPrefix(prefix);

    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row)
        rows.append(model.data(model.index(row), Qt::DisplayRole).toString());
    QCOMPARE(rows, expected);
    // QML reads count as a property, so it has to agree with rowCount().
    QCOMPARE(model.count(), expected.size());
}

void tst_CompletionModel::currentRowFollowsMatch()
{
    CompletionModel model;
    model.setStrings({ "Anne", "Bob" });
    // The test asks for at least one signal rather than an exact number, so the model may pass
    // through intermediate states.
    QSignalSpy completionChanged(&model, &CompletionModel::currentCompletionChanged);
    model.setCompletionPrefix(QStringLiteral("b"));
    QCOMPARE(model.currentRow(), 0);
    QCOMPARE(model.currentCompletion(), QStringLiteral("Bob"));
    QVERIFY(completionChanged.count() > 0);

    // Listing everything for an empty prefix selects nothing.
    model.setCompletionPrefix(QString());
    QCOMPARE(model.count(), 2);
    QCOMPARE(model.currentRow(), -1);
    QCOMPARE(model.currentCompletion(), QString());

    // With a minimum length of 2, "b" lists nothing although Bob matches, and "bo" brings the row
    // back.
    model.setMinimumCompletionPrefixLength(2);
    model.setCompletionPrefix(QStringLiteral("b"));
    QCOMPARE(model.count(), 0);
    model.setCompletionPrefix(QStringLiteral("bo"));
    QCOMPARE(model.count(), 1);
    // Disabling empties the list while the prefix still matches, and the current row goes back to
    // -1 with it.
    model.setEnabled(false);
    QCOMPARE(model.count(), 0);
    QCOMPARE(model.currentRow(), -1);
}

void tst_CompletionModel::sortModeNeverReorders()
{
    CompletionModel model;
    model.setStrings({ "beta", "Alpha", "alpha" });
    // Strings that differ in case are not duplicates, so Alpha and alpha are two rows. These rows
    // must survive the change of sort mode unchanged.
    const QStringList before = { "Alpha", "alpha", "beta" };
    QCOMPARE(model.count(), 3);
    model.setSortMode(CompletionModel::CaseSensitiveSort);
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row)
        rows.append(model.data(model.index(row), Qt::DisplayRole).toString());
    QCOMPARE(rows, before);
}

void tst_CompletionModel::completeAcceptsOnlyRows()
{
    CompletionModel model;
    model.setStrings({ "Anne", "Bob" });
    QSignalSpy requested(&model, &CompletionModel::requestCompletion);
    // A string that is not a row is refused without a signal; the count of 1 below covers both
    // calls.
    QVERIFY(!model.complete(QStringLiteral("Carl")));
    QVERIFY(model.complete(QStringLiteral("Bob")));
    QCOMPARE(requested.count(), 1);
    QCOMPARE(requested.constFirst().constFirst().toString(), QStringLiteral("Bob"));
    // The rows are cleared only after the handlers have had their turn.
    QCOMPARE(model.count(), 2);
    // The clearing runs from the event loop, which this macro keeps turning until the count is 0
    // or 30 seconds have passed.
    QTRY_COMPARE_WITH_TIMEOUT(model.count(), 0, 30000);
}

// Prefix "a" gives Abel, Adam and Alma as rows 0 to 2 with row 0 current. An empty prefix lists
// all four names with no current row. The column `typed` is the text that ended up in the line
// edit.
void tst_CompletionModel::keys_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("currentRow");
    QTest::addColumn<QString>("completed");
    QTest::addColumn<QString>("typed");

    QTest::newRow("down moves") << "a" << QList<int> { Qt::Key_Down } << 1 << "" << "";
    // Three presses from row 0 go to 1, 2 and 2: the list does not wrap round.
    QTest::newRow("down on the last row stays")
        << "a" << QList<int> { Qt::Key_Down, Qt::Key_Down, Qt::Key_Down } << 2 << "" << "";
    QTest::newRow("up on row 0 passes") << "a" << QList<int> { Qt::Key_Up } << 0 << "" << "";
    QTest::newRow("down then up") << "a" << QList<int> { Qt::Key_Down, Qt::Key_Up } << 0 << ""
                                  << "";
    // Down makes Adam current and Return requests it. The current row still reads 1 right
    // afterwards, because accepting does not clear the rows at once.
    QTest::newRow("return accepts") << "a" << QList<int> { Qt::Key_Down, Qt::Key_Return } << 1
                                    << "Adam" << "";
    QTest::newRow("tab accepts") << "a" << QList<int> { Qt::Key_Tab } << 0 << "Abel" << "";
    // An empty prefix leaves no row current, so Return has nothing to accept and no completion is
    // requested.
    QTest::newRow("return without current row passes")
        << "" << QList<int> { Qt::Key_Return } << -1 << "" << "";
    QTest::newRow("escape dismisses") << "a" << QList<int> { Qt::Key_Escape } << -1 << "" << "";
    // The letter reaches the edit, but the rows stay as they were: the model's prefix changes
    // through setCompletionPrefix(), not by watching what is typed.
    QTest::newRow("letters pass") << "a" << QList<int> { Qt::Key_X } << 0 << "" << "x";
}

void tst_CompletionModel::keys()
{
    QFETCH(QString, prefix);
    QFETCH(QList<int>, keys);
    QFETCH(int, currentRow);
    QFETCH(QString, completed);
    QFETCH(QString, typed);

    QLineEdit edit;
    edit.show();
    QVERIFY(QTest::qWaitForWindowActive(&edit));

    CompletionModel model;
    model.setStrings({ "Abel", "Adam", "Alma", "Bob" });
    model.setCompletionPrefix(prefix);
    // The model is never told about the edit. Turning on the filter is enough for it to see keys
    // sent to the widget.
    model.setFilterKeyStrokes(true);
    QSignalSpy requested(&model, &CompletionModel::requestCompletion);

    for (int key : std::as_const(keys))
        QTest::keyClick(&edit, Qt::Key(key));

    QCOMPARE(model.currentRow(), currentRow);
    // No request at all is read as an empty string, so one column covers both keys that accept and
    // keys that do not.
    QCOMPARE(requested.isEmpty() ? QString() : requested.constLast().constFirst().toString(),
        completed);
    QCOMPARE(edit.text(), typed);
    if (keys.constLast() == Qt::Key_Escape)
        QCOMPARE(model.count(), 0);
}

// While the list shows, Down is the list's even on its last row: a single name is no reason to
// move the writer's cursor to the next line.
void tst_CompletionModel::downStaysInTheList_data()
{
    QTest::addColumn<QStringList>("strings");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("presses");
    QTest::addColumn<int>("currentRow");

    QTest::newRow("single name") << QStringList { "Bob" } << "b" << 1 << 0;
    // The empty prefix lists Bob without making him current. The first Down moves from -1 to 0 and
    // the second stays there.
    QTest::newRow("single name, no current row") << QStringList { "Bob" } << "" << 2 << 0;
    // Prefix "a" leaves Abel and Adam, so three presses from row 0 give 1, 1 and 1.
    QTest::newRow("past the last of several")
        << QStringList { "Abel", "Adam", "Bob" } << "a" << 3 << 1;
}

void tst_CompletionModel::downStaysInTheList()
{
    QFETCH(QStringList, strings);
    QFETCH(QString, prefix);
    QFETCH(int, presses);
    QFETCH(int, currentRow);

    // The second line gives the cursor somewhere to go: a Down that slipped past the model would
    // move it to block 1.
    QPlainTextEdit edit(QStringLiteral("first line\nsecond line"));
    edit.show();
    QVERIFY(QTest::qWaitForWindowActive(&edit));

    CompletionModel model;
    model.setStrings(strings);
    model.setCompletionPrefix(prefix);
    model.setFilterKeyStrokes(true);
    // The rule holds while there are rows to show, so an empty list would make the cursor check
    // below meaningless.
    QVERIFY(model.count() > 0);

    for (int i = 0; i < presses; ++i)
        QTest::keyClick(&edit, Qt::Key_Down);

    QCOMPARE(model.currentRow(), currentRow);
    QCOMPARE(edit.textCursor().blockNumber(), 0);
}

// With a view, a key takes a row only once a frame has drawn the view fully opaque since the
// rows last changed: a list fading in, or one just narrowed, lets the key pass.
void tst_CompletionModel::keysWaitForTheDrawnList()
{
    // The software renderer needs no graphics hardware. The choice must come before the scene
    // graph starts, hence before any window.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QQuickWindow window;
    window.resize(200, 100);
    QQuickItem view(window.contentItem());
    view.setSize(QSizeF(100, 50));
    view.setOpacity(0.5);
    int frames = 0;
    // afterAnimating is emitted on the GUI thread, so the plain counter needs no locking.
    connect(&window, &QQuickWindow::afterAnimating, this, [&] { ++frames; });
    // Reads the counter before asking for an update, then waits until it has moved on. The result
    // is false if no frame comes within 30 seconds.
    const auto drawFrame = [&] {
        const int before = frames;
        window.update();
        return QTest::qWaitFor([&] { return frames > before; }, 30000);
    };

    CompletionModel model;
    model.setView(&view);
    model.setStrings({ "Abel", "Adam", "Alma", "Bob" });
    model.setCompletionPrefix(QStringLiteral("a"));
    model.setFilterKeyStrokes(true);
    QSignalSpy requested(&model, &CompletionModel::requestCompletion);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // A frame has been drawn, but at half opacity, so the rows do not count as shown: Return
    // requests nothing and Down leaves row 0 current.
    QVERIFY(drawFrame());
    QVERIFY(!model.rowsShown());
    QTest::keyClick(&window, Qt::Key_Return);
    QTest::keyClick(&window, Qt::Key_Down);
    QCOMPARE(requested.count(), 0);
    QCOMPARE(model.currentRow(), 0);

    // Full opacity alone does not open the list to keys; a frame has to be drawn with it first.
    view.setOpacity(1);
    QVERIFY(drawFrame());
    QVERIFY(model.rowsShown());
    QTest::keyClick(&window, Qt::Key_Down);
    QCOMPARE(model.currentRow(), 1);

    // Narrowing to Alma changes the rows, so the earlier frame no longer counts. The first Tab is
    // let through, and the same key accepts Alma once another frame is drawn.
    model.setCompletionPrefix(QStringLiteral("al"));
    QVERIFY(!model.rowsShown());
    QTest::keyClick(&window, Qt::Key_Tab);
    QCOMPARE(requested.count(), 0);
    QVERIFY(drawFrame());
    QTest::keyClick(&window, Qt::Key_Tab);
    QCOMPARE(requested.count(), 1);
    QCOMPARE(requested.constLast().constFirst().toString(), QStringLiteral("Alma"));
}

void tst_CompletionModel::modelIsConsistent()
{
    CompletionModel model;
    // The tester follows the model's signals and fails the test if they do not fit the rows. The
    // calls below take the list from three rows to two, then one, then none, as "Abel" is already
    // complete.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setStrings({ "Abel", "Adam", "Bob" });
    model.setCompletionPrefix(QStringLiteral("a"));
    model.setMaxVisibleItems(1);
    model.setCompletionPrefix(QStringLiteral("Abel"));
    QCOMPARE(model.roleNames().value(Qt::DisplayRole), QByteArray("completionString"));
}

void tst_CompletionModel::reachableFromQml()
{
    QQmlEngine engine;
    // I/E. contains an e but does not start with one, so a count of 1 shows that the filter mode
    // was applied, and that QML can name its enumerators.
    std::unique_ptr<QObject> object = QmlTesting::create(engine, R"(
import QtQml
import Quelda.App
CompletionModel {
    strings: ["INT.", "EXT.", "I/E."]
    completionPrefix: "e"
    filterMode: CompletionModel.StartsWithPrefix
}
)");
    QVERIFY(object);
    QCOMPARE(object->property("count").toInt(), 1);
    QCOMPARE(object->property("currentCompletion").toString(), QStringLiteral("EXT."));
}

// The widget tests need a full QApplication, which this macro creates when the program is built
// with Qt Widgets.
QTEST_MAIN(tst_CompletionModel)
#include "tst_completionmodel.moc"
