/*
 * Drives a ScreenplayPaginator from outside: the tests change a screenplay, its format or the
 * cursor and compare the pages, records, lengths and cursor figures that come back. The layout
 * runs in a ScreenplayPaginatorWorker on another thread, which is reached through a
 * ScreenplayPaginatorWorkerNode, so answers arrive later through the event loop. The tests
 * therefore call settle() or wait for a condition before they compare results, and compare at once
 * where a setter has to act immediately. Screenplay and format are declared before the paginator
 * so that they outlive it. A watcher and a lengths object, which follow a paginator, are tested on
 * top of it.
 */
#include <QtTest>

#include "core/steadyclock.h"
#include "document/queldadocument.h"
#include "formatting/scenecontent.h"
#include "formatting/screenplayformat.h"
#include "formatting/screenplaypagelayout.h"
#include "formatting/screenplaypaginator.h"
#include "formatting/screenplaypaginatorlengths.h"
#include "formatting/screenplaypaginatorwatcher.h"
#include "formatting/screenplaypaginatorworker.h"
#include "formatting/screenplaypaginatorworkernode.h"
#include "screenplaybuilder.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJSEngine>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTextDocument>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

// In milliseconds. The waits end as soon as their condition holds, so a high limit costs time only
// when a test fails.
constexpr int timeout = 30000;

// Waits until the paginator has answered every change made so far. The model
// reports a change on timers of up to 10 ms, which may start more at once:
// several passes of the event loop after 20 ms have run all of them, however
// slow the machine. From then on syncing holds until the worker has answered
// every request.
bool settle(ScreenplayPaginator *paginator)
{
    QElapsedTimer clock;
    clock.start();
    // Counts checks, not milliseconds: a machine that stalls past the 20 ms in one go still has to
    // come back for eight of them, with at least three passes of the event loop in between.
    int latePasses = 0;
    // qWaitFor runs the event loop at least once between every second check.
    const bool modelReported = QTest::qWaitFor(
        [&] {
            if (clock.elapsed() >= 20)
                ++latePasses;
            return latePasses >= 8;
        },
        timeout);
    // Syncing is looked at only now, because earlier it could still be false while a change waited
    // on a timer of the model. False means that one of the two waits ran out.
    return modelReported && QTest::qWaitFor([paginator] { return !paginator->isSyncing(); }, timeout);
}

} // namespace

// Apart from defaultsToTheDocument(), which works on the shared QueldaDocument instance, the tests
// build the objects they need locally and leave nothing behind for one another.
class tst_ScreenplayPaginator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void defaultsToTheDocument();
    void pageCountFollowsEdits();
    void busyAndSyncing();
    void burstsOfEditsCoalesce();
    void unchangedScenesLeaveThePagination();
    void paragraphChangesGoPerScene();
    void disablingClearsAndEnablingResends();
    void cursorAnswersFollowTheCursor();
    void cursorMeasuredAgainInNewPages();
    void cursorNeverPassesTheWhole_data();
    void cursorNeverPassesTheWhole();
    void lengthQueries();
    void watcherFollowsOneEntry();
    void lengthTexts_data();
    void lengthTexts();
    void lengthsFollowThePagination();
    void destructionEndsARunningLayout();

private:
    // One directory serves all the tests. It is removed together with the test object, after the
    // last of them.
    QTemporaryDir m_home;
};

// Runs once before the first test. If the check fails, Qt Test runs none of the tests.
void tst_ScreenplayPaginator::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Comes before any document or page layout is made, so that those already find the temporary
    // home.
    qputenv("HOME", m_home.path().toLocal8Bit());
}

void tst_ScreenplayPaginator::defaultsToTheDocument()
{
    QueldaDocument *document = QueldaDocument::instance();
    document->screenplay()->clearElements(); // drop a new document's first scene
    ScreenplayBuilder::build(document->screenplay(),
        QStringLiteral("INT. HOUSE - DAY\nA house.\n@ANN\n: Hello.\nINT. GARDEN - DAY\nFlowers.\n"));

    ScreenplayPaginator paginator;
    QSignalSpy updates(&paginator, &ScreenplayPaginator::paginationUpdated);
    // The paginator does not take up the document in its constructor. With no screenplay or format
    // set, it does so once the event loop runs.
    QVERIFY(paginator.screenplay() == nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(paginator.recordCount() == 2, timeout);
    QCOMPARE(paginator.screenplay(), document->screenplay());
    QCOMPARE(paginator.format(), document->printFormat());
    QCOMPARE(paginator.pageCount(), 1);
    QVERIFY(paginator.totalPixelLength() > 0);
    QVERIFY(paginator.totalTime().isValid());
    // The records stand in the order of the screenplay's rows, one for each entry.
    for (int row = 0; row < 2; ++row)
        QCOMPARE(paginator.recordAt(row).element(), document->screenplay()->elementAt(row));

    // The document's screenplay goes away with a reset.
    document->reset();
    QTRY_VERIFY_WITH_TIMEOUT(paginator.screenplay() == nullptr, timeout);
}

// Takes one paginator through a chain of edits. Each step starts from the state that the one
// before has left, so the order of the steps matters.
void tst_ScreenplayPaginator::pageCountFollowsEdits()
{
    Screenplay screenplay;
    ScreenplayFormat format;
    // Set before the paginator sees the format, so the first pages are already Letter. The last
    // step relies on this when it changes to A4.
    format.pageLayout()->setPaperSize(ScreenplayPageLayout::Letter);
    ScreenplayBuilder::generateFeature(&screenplay, 4);

    ScreenplayPaginator paginator;
    paginator.setFormat(&format);
    paginator.setScreenplay(&screenplay);
    QVERIFY(settle(&paginator));
    QCOMPARE(paginator.recordCount(), screenplay.elementCount());
    const int pages = paginator.pageCount();
    QVERIFY(pages >= 1);

    // Many scenes more: many pages more.
    ScreenplayBuilder::generateFeature(&screenplay, 40, 3);
    // The added scenes must be settled before the longer count is kept as the mark for the later
    // removal.
    QVERIFY(settle(&paginator));
    QCOMPARE(paginator.recordCount(), screenplay.elementCount());
    QVERIFY(paginator.pageCount() > pages + 10);
    const int longPages = paginator.pageCount();

    // One paragraph grows: its scene grows.
    ScreenplayElement *element = screenplay.elementAt(1);
    // Kept as a number because the next pagination replaces the records. The row is looked up
    // through indexOf() each time for the same reason.
    const qreal before = paginator.recordAt(paginator.indexOf(element)).pixelLength;
    SceneElement *action = element->scene()->elementAt(0);
    // Three times the text is sure to take more lines. A few more words might fit into the last
    // line and leave the length as it was.
    action->setText(action->text() + QStringLiteral(" ") + action->text() + QStringLiteral(" ")
        + action->text());
    QVERIFY(settle(&paginator));
    QVERIFY(paginator.recordAt(paginator.indexOf(element)).pixelLength > before);

    // Omitting takes the scene out; including brings it back.
    element->setOmitted(true);
    QVERIFY(settle(&paginator));
    QCOMPARE(paginator.recordAt(paginator.indexOf(element)).pixelLength, 0.0);
    element->setOmitted(false);
    QVERIFY(settle(&paginator));
    // Compared with the length before the text grew, so the scene has to come back with its longer
    // paragraph.
    QVERIFY(paginator.recordAt(paginator.indexOf(element)).pixelLength > before);

    // Removing most scenes: the count comes back down.
    while (screenplay.elementCount() > 10)
        screenplay.removeElement(screenplay.elementAt(screenplay.elementCount() - 1));
    // Entries were taken from the end, so the first ten rows kept their places.
    QVERIFY(settle(&paginator));
    QCOMPARE(paginator.recordCount(), 10);
    QVERIFY(paginator.pageCount() < longPages);

    // Moving rows resets the copy, so the order follows.
    screenplay.moveElement(screenplay.elementAt(9), 0);
    // The number of entries is still 10 after the move, so only a comparison row by row can show
    // whether the order followed.
    QVERIFY(settle(&paginator));
    for (int row = 0; row < screenplay.elementCount(); ++row)
        QCOMPARE(paginator.recordAt(row).serialNumber, screenplay.elementAt(row)->serialNumber());

    // A paper size change lays out again.
    const qreal letterLength = paginator.totalPixelLength();
    // Nothing in the screenplay changes here: the paginator has to notice the new paper through
    // the format alone.
    format.pageLayout()->setPaperSize(ScreenplayPageLayout::A4);
    QVERIFY(settle(&paginator));
    QVERIFY(!qFuzzyCompare(paginator.totalPixelLength(), letterLength));
}

void tst_ScreenplayPaginator::busyAndSyncing()
{
    Screenplay screenplay;
    ScreenplayFormat format;
    ScreenplayBuilder::generateFeature(&screenplay, 6);
    ScreenplayPaginator paginator;
    paginator.setFormat(&format);
    paginator.setScreenplay(&screenplay);
    // Syncing starts with the setter itself, before the event loop has run.
    QVERIFY(paginator.isSyncing());
    QVERIFY(settle(&paginator));

    QSignalSpy busy(&paginator, &ScreenplayPaginator::busyChanged);
    QSignalSpy syncing(&paginator, &ScreenplayPaginator::syncingChanged);
    screenplay.elementAt(2)->scene()->elementAt(0)->setText(QStringLiteral("Changed."));
    // An edit is reported by the model on a timer, so syncing starts a little later and has to be
    // waited for.
    QTRY_VERIFY_WITH_TIMEOUT(syncing.count() == 1, timeout);
    QVERIFY(paginator.isSyncing());
    QVERIFY(settle(&paginator));
    // Exactly two changes, to true and back to false: syncing must not flicker during one edit.
    QCOMPARE(syncing.count(), 2);
    // The busy state gets a wait of its own because settle() looks only at syncing.
    QTRY_COMPARE_WITH_TIMEOUT(busy.count(), 2, timeout);
    QVERIFY(!paginator.isBusy());
}

void tst_ScreenplayPaginator::burstsOfEditsCoalesce()
{
    std::atomic<qint64> now { 0 }; // outlives the paginator and its worker
    Screenplay screenplay;
    ScreenplayFormat format;
    ScreenplayBuilder::generateFeature(&screenplay, 10);
    ScreenplayPaginator paginator;
    paginator.setFormat(&format);
    paginator.setScreenplay(&screenplay);
    QVERIFY(settle(&paginator));

    // The worker's clock stands still during the burst: however long the
    // burst really takes, for the worker it takes no time.
    auto *node = paginator.findChild<ScreenplayPaginatorWorkerNode *>();
    QVERIFY(node != nullptr);
    ScreenplayPaginatorWorker *worker = node->worker();
    // The clock is exchanged on the worker's own thread, where it is used. The blocking call
    // returns only when that is done, so no edit of the burst is timed by the old clock. It would
    // deadlock if the worker lived on the calling thread.
    QMetaObject::invokeMethod(
        worker,
        [worker, &now] {
            // Starts from the present time and not from 0, so the worker does not see its clock
            // jump back.
            now = SteadyClock().now();
            worker->setClock([&now] { return now.load(); });
        },
        Qt::BlockingQueuedConnection);

    QSignalSpy updates(&paginator, &ScreenplayPaginator::paginationUpdated);
    SceneElement *paragraph = screenplay.elementAt(3)->scene()->elementAt(0);
    QString text = paragraph->text();
    for (int i = 0; i < 30; ++i) {
        text += QStringLiteral(" word");
        paragraph->setText(text);
        // Lets timers and queued calls run between the edits. Otherwise the edits would merge
        // simply because the event loop never had a turn.
        QCoreApplication::processEvents();
    }
    // Moves the worker's clock far ahead, so that a wait measured by it can end. With the clock
    // still standing, the last edits could stay unanswered and settle() would run out of time.
    now += 60000;
    QVERIFY(settle(&paginator));
    // Thirty edits may bring two updates at most, for example one for the first edit and one for
    // all the rest.
    QVERIFY2(updates.count() <= 2, qPrintable(QString::number(updates.count())));
    QCOMPARE(paginator.recordCount(), screenplay.elementCount());
}

void tst_ScreenplayPaginator::unchangedScenesLeaveThePagination()
{
    Screenplay screenplay;
    ScreenplayFormat format;
    ScreenplayBuilder::generateFeature(&screenplay, 30);
    ScreenplayPaginator paginator;
    paginator.setFormat(&format);
    paginator.setScreenplay(&screenplay);
    QVERIFY(settle(&paginator));
    const int pageCount = paginator.pageCount();
    // A copy of the list, to compare with the records after the answers have come in.
    const QList<ScreenplayPaginatorRecord> records = paginator.records();

    // As right after a long screenplay opens: every scene reports a change that leaves its
    // print as it was. The worker answers each with the last run; none of these answers is
    // news to the views.
    QSignalSpy updates(&paginator, &ScreenplayPaginator::paginationUpdated);
    for (int i = 0; i < screenplay.elementCount(); ++i) {
        ScreenplayElement *element = screenplay.elementAt(i);
        // The signal is emitted by hand without touching the scene, so what is sent to be laid out
        // equals what the worker already has.
        emit screenplay.elementSceneContentChanged(element, element->scene());
    }
    QVERIFY(settle(&paginator));
    QCOMPARE(updates.count(), 0);
    QCOMPARE(paginator.pageCount(), pageCount);
    QCOMPARE(paginator.records(), records);
    // Entries must still be found by pointer after the answers, not only compare equal as records.
    for (int i = 0; i < screenplay.elementCount(); ++i) {
        const int row = paginator.indexOf(screenplay.elementAt(i));
        QVERIFY(row >= 0);
        QCOMPARE(paginator.recordAt(row).element(), screenplay.elementAt(i));
    }

    // A real change is still news.
    screenplay.elementAt(4)->scene()->elementAt(0)->setText(QStringLiteral("Changed."));
    QVERIFY(settle(&paginator));
    // Shows that updates are held back only when nothing is new, and not altogether.
    QVERIFY(updates.count() >= 1);
}

void tst_ScreenplayPaginator::paragraphChangesGoPerScene()
{
    Screenplay screenplay;
    ScreenplayFormat format;
    ScreenplayBuilder::generateFeature(&screenplay, 10, 3);
    ScreenplayPaginator paginator;
    paginator.setFormat(&format);
    paginator.setScreenplay(&screenplay);
    QVERIFY(settle(&paginator));

    auto *node = paginator.findChild<ScreenplayPaginatorWorkerNode *>();
    QVERIFY(node != nullptr);
    // Counting the node's signals shows how the edits were grouped on their way to the worker,
    // which the finished pages would not tell.
    QSignalSpy paragraphs(node, &ScreenplayPaginatorWorkerNode::updateParagraph);
    QSignalSpy scenes(node, &ScreenplayPaginatorWorkerNode::updateScene);

    // As after an import: many paragraphs of one scene change at once, and
    // one paragraph of another.
    Scene *many = screenplay.elementAt(2)->scene();
    for (int i = 0; i < many->elementCount(); ++i)
        many->elementAt(i)->setText(many->elementAt(i)->text() + QStringLiteral(" Again."));
    SceneElement *one = screenplay.elementAt(5)->scene()->elementAt(0);
    one->setText(one->text() + QStringLiteral(" Again."));
    QVERIFY(settle(&paginator));
    // The edits to the many paragraphs travel as one whole scene and the lone edit as one
    // paragraph. Each carries the content as it stands after the last edit, so no older state is
    // sent.
    QCOMPARE(scenes.count(), 1);
    QCOMPARE(scenes.first().first().value<SceneContent>(),
        SceneContent::fromElement(screenplay.elementAt(2)));
    QCOMPARE(paragraphs.count(), 1);
    QCOMPARE(paragraphs.first().first().value<SceneParagraph>(), SceneParagraph::fromElement(one));

    // A document laid out from scratch serves as the reference: after changes sent in parts, the
    // worker's pages must come to the same count. The caller owns the returned document.
    const std::unique_ptr<QTextDocument> fresh(
        ScreenplayPaginator::paginatedDocument(&screenplay, &format));
    QCOMPARE(paginator.pageCount(), fresh->pageCount());
}

void tst_ScreenplayPaginator::disablingClearsAndEnablingResends()
{
    Screenplay screenplay;
    ScreenplayFormat format;
    ScreenplayBuilder::generateFeature(&screenplay, 4);
    ScreenplayPaginator paginator;
    paginator.setFormat(&format);
    paginator.setScreenplay(&screenplay);
    QVERIFY(settle(&paginator));
    QVERIFY(paginator.pageCount() > 0);

    paginator.setEnabled(false);
    // Checked without a wait: disabling has to clear the figures at once.
    QCOMPARE(paginator.pageCount(), 0);
    QCOMPARE(paginator.recordCount(), 0);
    QCOMPARE(paginator.totalPixelLength(), 0.0);
    QVERIFY(!paginator.isSyncing());
    ScreenplayBuilder::generateFeature(&screenplay, 2, 5);
    // A change made while disabled starts no syncing. It must come in with the full content that
    // enabling sends, so the final count is compared with the grown screenplay.
    QVERIFY(!paginator.isSyncing());

    paginator.setEnabled(true);
    QVERIFY(paginator.isSyncing());
    QVERIFY(settle(&paginator));
    QCOMPARE(paginator.recordCount(), screenplay.elementCount());
    QVERIFY(paginator.pageCount() > 0);
}

void tst_ScreenplayPaginator::cursorAnswersFollowTheCursor()
{
    Screenplay screenplay;
    ScreenplayFormat format;
    ScreenplayBuilder::generateFeature(&screenplay, 8);
    ScreenplayPaginator paginator;
    paginator.setFormat(&format);
    paginator.setScreenplay(&screenplay);
    QVERIFY(settle(&paginator));

    QSignalSpy answers(&paginator, &ScreenplayPaginator::cursorQueryResponse);
    const int row = screenplay.elementCount() - 1;
    // A cursor position counts within the current entry, so the entry is chosen before the
    // position is set.
    screenplay.setCurrentElementIndex(row);
    // The answer to 0 arrives after the cursor moved on to 5: dropped.
    paginator.setCursorPosition(0);
    paginator.setCursorPosition(5);
    QTRY_VERIFY_WITH_TIMEOUT(answers.count() >= 1, timeout);
    // Leaves time for a late answer to 0. Without it the loop below might run before the wrong
    // answer had come.
    QTest::qWait(100);
    // The const view keeps the loop from detaching the spy's list.
    for (const QList<QVariant> &answer : std::as_const(answers))
        QCOMPARE(answer.at(0).toInt(), 5);

    ScreenplayElement *current = screenplay.elementAt(row);
    QCOMPARE(paginator.cursorRecord().serialNumber, current->serialNumber());
    QCOMPARE(paginator.cursorRecord().element(), current);
    // The cursor stands in the last entry, so its page has to be the last one.
    QCOMPARE(paginator.cursorPage(), paginator.pageCount());
    // Position 5 lies inside the scene, and so below the point where its record starts.
    QVERIFY(paginator.cursorPixelOffset() > paginator.recordAt(row).pixelOffset);
    QVERIFY(paginator.cursorTime().isValid());

    // No cursor, no answer: the cursor information is cleared.
    paginator.setCursorPosition(-1);
    // The setter clears the figures itself, before any event has been handled.
    QCOMPARE(paginator.cursorPage(), 0);
    QCOMPARE(paginator.cursorPixelOffset(), 0.0);
}

// A scene made current as it is added (a split) is queried before the worker has laid it out.
void tst_ScreenplayPaginator::cursorMeasuredAgainInNewPages()
{
    Screenplay screenplay;
    ScreenplayFormat format;
    ScreenplayBuilder::generateFeature(&screenplay, 8);
    ScreenplayPaginator paginator;
    paginator.setFormat(&format);
    paginator.setScreenplay(&screenplay);
    QVERIFY(settle(&paginator));
    // The position stays 0 from here on. Only the current entry changes, so a new measurement
    // cannot come from a new position.
    paginator.setCursorPosition(0);

    ScreenplayBuilder::build(&screenplay, QStringLiteral("INT. CELLAR - NIGHT\nDark."));
    const int row = screenplay.elementCount() - 1;
    // Made current with no pass of the event loop since the scene was added, so the cursor is
    // asked for in an entry that the worker does not have yet.
    screenplay.setCurrentElementIndex(row);
    QVERIFY(settle(&paginator));

    // No further cursor move follows: the new pages alone have to lead to a second measurement,
    // which then finds the entry.
    QTRY_COMPARE_WITH_TIMEOUT(
        paginator.cursorRecord().serialNumber, screenplay.elementAt(row)->serialNumber(), timeout);
    QVERIFY(paginator.cursorPixelOffset() > paginator.recordAt(row).pixelOffset);
    QVERIFY(paginator.cursorTime().isValid());
    QCOMPARE(paginator.cursorPage(), paginator.pageCount());
}

void tst_ScreenplayPaginator::cursorNeverPassesTheWhole_data()
{
    QTest::addColumn<bool>("pause");

    // What a replace of every match does around its changes, and the re-paginate button.
    QTest::newRow("paused and resumed") << true;
    QTest::newRow("reset") << false;
}

// While the pages are laid out afresh, the cursor does not stand beyond their count or time.
void tst_ScreenplayPaginator::cursorNeverPassesTheWhole()
{
    QFETCH(bool, pause);

    Screenplay screenplay;
    ScreenplayFormat format;
    ScreenplayBuilder::generateFeature(&screenplay, 8);
    ScreenplayPaginator paginator;
    paginator.setFormat(&format);
    paginator.setScreenplay(&screenplay);
    QVERIFY(settle(&paginator));
    // With the cursor in the last entry its page equals the page count, so any smaller count shown
    // while the old cursor figures remain is caught.
    screenplay.setCurrentElementIndex(screenplay.elementCount() - 1);
    paginator.setCursorPosition(5);
    // More than one page is needed: a cursor on page 1 could not stand beyond a count of 1 or
    // more.
    QTRY_VERIFY_WITH_TIMEOUT(paginator.cursorPage() > 1, timeout);
    const int pages = paginator.pageCount();
    QCOMPARE(paginator.cursorPage(), pages);

    // Breaches are collected and checked at the end, because a failed QCOMPARE inside the lambda
    // would only return from the lambda and let the test go on.
    QStringList beyond;
    const auto look = [&] {
        // Had the cursor kept page 9 while the count fell to 2, this would note "page 9 of 2" with
        // the times.
        if (paginator.cursorPage() > paginator.pageCount()
            || paginator.cursorTime() > paginator.totalTime())
            beyond << QStringLiteral("page %1 of %2, %3 of %4")
                          .arg(paginator.cursorPage())
                          .arg(paginator.pageCount())
                          .arg(paginator.cursorTime().toString())
                          .arg(paginator.totalTime().toString());
    };
    // Cursor and pages are announced by separate signals, so the pair is compared after either:
    // whichever figure is updated first must not leave the two at odds.
    connect(&paginator, &ScreenplayPaginator::cursorUpdated, this, look);
    connect(&paginator, &ScreenplayPaginator::paginationUpdated, this, look);
    if (pause) {
        paginator.setEnabled(false);
        paginator.setEnabled(true);
    } else {
        paginator.reset();
    }
    QVERIFY(settle(&paginator));
    // The cursor comes back to its page without being set again.
    QTRY_COMPARE_WITH_TIMEOUT(paginator.cursorPage(), pages, timeout);
    QVERIFY2(beyond.isEmpty(), qPrintable(beyond.join(QStringLiteral("; "))));
}

void tst_ScreenplayPaginator::lengthQueries()
{
    Screenplay screenplay;
    ScreenplayFormat format;
    // Gives four rows: scene A, an act break, then scenes B and C.
    ScreenplayBuilder::build(&screenplay, QStringLiteral("INT. A - DAY\nA.\n"
                                                          "ACT\n"
                                                          "INT. B - DAY\nB.\n"
                                                          "INT. C - DAY\nC.\n"));
    ScreenplayPaginator paginator;
    paginator.setFormat(&format);
    paginator.setScreenplay(&screenplay);
    QVERIFY(settle(&paginator));

    ScreenplayElement *a = screenplay.elementAt(0);
    ScreenplayElement *act = screenplay.elementAt(1);
    ScreenplayElement *b = screenplay.elementAt(2);
    ScreenplayElement *c = screenplay.elementAt(3);
    // Looks the record up on each call, so that checks after the removal below use the records as
    // they are by then.
    const auto record = [&paginator](ScreenplayElement *element) {
        return paginator.recordAt(paginator.indexOf(element));
    };

    QCOMPARE(paginator.pixelLength(a), record(a).pixelLength);
    // Without an end the length is that of the one entry.
    QCOMPARE(paginator.pageLength(b, nullptr), record(b).pageLength);
    // A range that runs backwards, from C to A, is empty and not turned round.
    QCOMPARE(paginator.pageLength(c, a), 0.0);
    QCOMPARE(paginator.timeLength(c, a), QTime(0, 0));
    QCOMPARE(paginator.pixelLength(nullptr), 0.0);
    // The act break in the range adds nothing of its own.
    QVERIFY(record(act).pixelLength > 0);
    QCOMPARE(paginator.pixelLength(a, c),
        record(a).pixelLength + record(b).pixelLength + record(c).pixelLength);
    const QTime zero(0, 0);
    // QTime values cannot be added, so both sides are compared in seconds since midnight.
    QCOMPARE(zero.secsTo(paginator.timeLength(a, c)),
        zero.secsTo(record(a).timeLength) + zero.secsTo(record(b).timeLength)
            + zero.secsTo(record(c).timeLength));

    // An entry of another screenplay has no record here.
    Screenplay other;
    ScreenplayBuilder::build(&other, QStringLiteral("INT. X - DAY\nX.\n"));
    QCOMPARE(paginator.indexOf(other.elementAt(0)), -1);
    QCOMPARE(paginator.pixelLength(other.elementAt(0)), 0.0);

    // A deleted entry keeps its record until the next completion, counting nothing.
    screenplay.removeElement(b);
    // Carries out a deletion that is waiting for the event loop without running the loop itself.
    // The entry is gone, but no new pagination can have been delivered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Still four records, though only three entries remain.
    QCOMPARE(paginator.recordCount(), 4);
    QCOMPARE(paginator.pixelLength(a, c), record(a).pixelLength + record(c).pixelLength);
}

void tst_ScreenplayPaginator::watcherFollowsOneEntry()
{
    Screenplay screenplay;
    ScreenplayFormat format;
    ScreenplayBuilder::generateFeature(&screenplay, 6);
    ScreenplayPaginator paginator;
    paginator.setFormat(&format);
    paginator.setScreenplay(&screenplay);

    const int row = 4;
    ScreenplayElement *element = screenplay.elementAt(row);
    ScreenplayPaginatorWatcher watcher;
    QSignalSpy records(&watcher, &ScreenplayPaginatorWatcher::recordChanged);
    watcher.setPaginator(&paginator);
    watcher.setElement(element);
    // The watcher is attached before the first pages are ready, so it starts without a record and
    // has to pick one up later.
    QVERIFY(!watcher.hasValidRecord());
    QVERIFY(settle(&paginator));
    QTRY_VERIFY_WITH_TIMEOUT(watcher.hasValidRecord(), timeout);
    QCOMPARE(watcher.record(), paginator.recordAt(paginator.indexOf(element)));
    QCOMPARE(watcher.pageOffset(), watcher.record().pageOffset);
    QCOMPARE(watcher.pageBreaks(), watcher.record().pageBreaks);
    // Kept to show further down that moving the cursor does not count as a change of the record.
    const int changes = records.count();

    screenplay.setCurrentElementIndex(row);
    paginator.setCursorPosition(2);
    QTRY_VERIFY_WITH_TIMEOUT(watcher.hasCursor(), timeout);
    // The position is shifted by the distance from the record's first cursor position to its first
    // paragraph. With these at 100 and 120, position 2 would give 2 + 120 - 100 = 22.
    QCOMPARE(watcher.relativeCursorPosition(),
        2 + watcher.record().firstParagraphCursorPosition - watcher.record().firstCursorPosition);
    // The paginator measures the cursor from the start of the whole, the watcher from the start of
    // its entry.
    QCOMPARE(watcher.relativeCursorPixel(),
        paginator.cursorPixelOffset() - watcher.record().pixelOffset);

    // The cursor moves to another entry.
    screenplay.setCurrentElementIndex(row + 1);
    QTRY_VERIFY_WITH_TIMEOUT(!watcher.hasCursor(), timeout);
    // Position 0 is a valid place in the entry, so -1 stands for no cursor.
    QCOMPARE(watcher.relativeCursorPosition(), -1);
    QCOMPARE(records.count(), changes);

    // An element the paginator has no record of.
    Screenplay other;
    ScreenplayBuilder::build(&other, QStringLiteral("INT. X - DAY\nX.\n"));
    watcher.setElement(other.elementAt(0));
    // Checked without a wait: a new element must not go on showing the record of the last one.
    QVERIFY(!watcher.hasValidRecord());
    QCOMPARE(watcher.record(), ScreenplayPaginatorRecord());
}

void tst_ScreenplayPaginator::lengthTexts_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<qreal>("pageLength");
    QTest::addColumn<QTime>("timeLength");
    QTest::addColumn<QString>("expected");

    const QTime time(0, 3, 5);
    // Seconds are padded to two digits and leading zeros dropped, so 0:03:05 reads "3:05m".
    QTest::newRow("time") << "TIME" << 0.5 << time << "3:05m";
    QTest::newRow("time of an hour") << "TIME" << 0.5 << QTime(1, 0, 0) << "1h";
    QTest::newRow("pages") << "PAGE" << 1.0 / 3 << time << "0.33";
    // An exact tie, as eighths are, rounds up like a script's toFixed(2).
    QTest::newRow("pages, tie") << "PAGE" << 0.125 << time << "0.13";
    // The double nearest to 1.005 lies slightly below it, so this is no tie and rounds down.
    QTest::newRow("pages, next to a tie") << "PAGE" << 1.005 << time << "1.00";
    QTest::newRow("pages, whole") << "PAGE" << 2.0 << time << "2.00";
    // The eighths are not worked out from 0.5: the text is the one that the test puts into the
    // record.
    QTest::newRow("eighths") << "PAGE_1_8" << 0.5 << time << "4/8";
    // This mode and one that is not known both give an empty text, even though the record has
    // lengths.
    QTest::newRow("none") << "NO" << 0.5 << time << "";
    QTest::newRow("unknown") << "" << 0.5 << time << "";
}

void tst_ScreenplayPaginator::lengthTexts()
{
    QFETCH(QString, mode);
    QFETCH(qreal, pageLength);
    QFETCH(QTime, timeLength);
    QFETCH(QString, expected);

    ScreenplayPaginatorRecord record;
    // Makes this the record of an entry, in contrast to the default one checked at the end.
    record.serialNumber = 1;
    record.pageLength = pageLength;
    record.pageLength1_8 = QStringLiteral("4/8");
    record.timeLength = timeLength;
    QCOMPARE(ScreenplayPaginatorLengths::lengthText(record, mode), expected);
    if (mode == QLatin1String("PAGE")) {
        // The script engine's own toFixed(2) confirms the expected text. Seventeen digits carry a
        // double over without loss, and the parentheses are needed because "2.toFixed(2)" would
        // not parse.
        QJSEngine engine;
        QCOMPARE(engine.evaluate(QStringLiteral("(%1).toFixed(2)").arg(pageLength, 0, 'g', 17))
                     .toString(),
            expected);
    }
    // A record of no entry says nothing.
    QCOMPARE(ScreenplayPaginatorLengths::lengthText(ScreenplayPaginatorRecord(), mode), QString());
}

void tst_ScreenplayPaginator::lengthsFollowThePagination()
{
    Screenplay screenplay;
    ScreenplayFormat format;
    ScreenplayBuilder::generateFeature(&screenplay, 6);
    ScreenplayPaginator paginator;
    paginator.setFormat(&format);
    paginator.setScreenplay(&screenplay);

    ScreenplayPaginatorLengths lengths;
    QSignalSpy texts(&lengths, &ScreenplayPaginatorLengths::textsChanged);
    QSignalSpy records(&lengths, &ScreenplayPaginatorLengths::recordsChanged);
    lengths.setMode(QStringLiteral("PAGE"));
    lengths.setPaginator(&paginator);
    QVERIFY(settle(&paginator));
    // The texts may follow a little after the paginator has settled, so they get a wait of their
    // own.
    QTRY_VERIFY_WITH_TIMEOUT(!lengths.lengthText(screenplay.elementAt(1)).isEmpty(), timeout);

    // Words the paginator's current record through the static function, so the checks below test
    // that the object holds the right record and mode.
    const auto expectText = [&](ScreenplayElement *element, const QString &mode) {
        const ScreenplayPaginatorRecord record = paginator.recordAt(paginator.indexOf(element));
        return ScreenplayPaginatorLengths::lengthText(record, mode);
    };
    for (int i = 0; i < screenplay.elementCount(); ++i) {
        ScreenplayElement *element = screenplay.elementAt(i);
        QCOMPARE(lengths.lengthText(element), expectText(element, QStringLiteral("PAGE")));
        QCOMPARE(lengths.recordOf(element), paginator.recordAt(paginator.indexOf(element)));
    }

    // An update that changes no text is not one for the texts' readers.
    const int textChanges = texts.count();
    const int recordChanges = records.count();
    // Repeats the announcement with the same records: those who read records hear of it, those who
    // read texts do not.
    emit paginator.paginationUpdated();
    QCOMPARE(texts.count(), textChanges);
    QCOMPARE(records.count(), recordChanges + 1);

    // A scene that grows changes its text.
    ScreenplayElement *element = screenplay.elementAt(1);
    const QString before = lengths.lengthText(element);
    for (int i = 0; i < 40; ++i)
        element->scene()->appendElement(QStringLiteral("The wind rises over the hills."));
    QVERIFY(settle(&paginator));
    // The old text stays readable until the new one is there, so the wait is for a difference and
    // not for a text that is not empty.
    QTRY_VERIFY_WITH_TIMEOUT(lengths.lengthText(element) != before, timeout);
    QCOMPARE(lengths.lengthText(element), expectText(element, QStringLiteral("PAGE")));
    QVERIFY(texts.count() > textChanges);

    // Another mode, another text.
    const int modeChanges = texts.count();
    lengths.setMode(QStringLiteral("TIME"));
    // The change of mode signals at once, and only once for all the entries.
    QCOMPARE(texts.count(), modeChanges + 1);
    QCOMPARE(lengths.lengthText(element), expectText(element, QStringLiteral("TIME")));

    // Entries the paginator has no record of.
    Screenplay other;
    ScreenplayBuilder::build(&other, QStringLiteral("INT. X - DAY\nX.\n"));
    QCOMPARE(lengths.lengthText(other.elementAt(0)), QString());
    QCOMPARE(lengths.recordOf(other.elementAt(0)), ScreenplayPaginatorRecord());
    QCOMPARE(lengths.lengthText(nullptr), QString());

    // Without a paginator nothing has a length.
    lengths.setPaginator(nullptr);
    QCOMPARE(lengths.lengthText(element), QString());
    QCOMPARE(lengths.recordOf(element), ScreenplayPaginatorRecord());
    // One change for the new mode and one for taking the paginator away. The lookups in between
    // must not have signalled.
    QCOMPARE(texts.count(), modeChanges + 2);
}

void tst_ScreenplayPaginator::destructionEndsARunningLayout()
{
    // A layout of several hundred pages, held at its start until the
    // paginator is being destroyed.
    Screenplay screenplay;
    ScreenplayFormat format;
    // A fixed seed gives the same script in every run.
    QRandomGenerator random(11);
    QString script;
    for (int scene = 0; scene < 40; ++scene) {
        script += QStringLiteral("INT. PLACE %1 - DAY\n").arg(scene);
        for (int paragraph = 0; paragraph < 20; ++paragraph)
            script += ScreenplayBuilder::sentence(random, 400) + QLatin1Char('\n');
    }
    ScreenplayBuilder::build(&screenplay, script);

    // Made with new so that the test decides the moment of destruction.
    auto *paginator = new ScreenplayPaginator;
    // The thread and the node are found as children of the paginator. The thread has to be known
    // before the deletion to hear of its end.
    QThread *thread = paginator->findChild<QThread *>();
    auto *node = paginator->findChild<ScreenplayPaginatorWorkerNode *>();
    QVERIFY(thread != nullptr && node != nullptr);
    ScreenplayPaginatorWorker *worker = node->worker();
    QVERIFY(worker != nullptr);

    // Runs on the worker's thread.
    QSemaphore started;
    // These values are written on the worker's thread and read on the test's, hence the atomics.
    std::atomic<bool> interruptedWhileHeld { false };
    std::atomic<int> reports { 0 };
    // Starts at -1 so that no report at all can be told from an empty one, which gives 0.
    std::atomic<int> mostRecords { -1 };
    // Declared after the variables above and so destroyed before them, which cuts the connections
    // while what the lambdas refer to still exists.
    QObject context;
    // The direct connection runs the lambda on the worker's thread and so holds the layout right
    // at its start. A queued one would run on the test's thread and hold nothing.
    connect(
        worker, &ScreenplayPaginatorWorker::paginationStart, &context,
        [&] {
            started.release();
            // The limit lets a destructor that never asks for the interruption fail the check
            // below instead of hanging the test.
            QDeadlineTimer deadline(60000);
            while (!QThread::currentThread()->isInterruptionRequested() && !deadline.hasExpired())
                QThread::msleep(1);
            interruptedWhileHeld = QThread::currentThread()->isInterruptionRequested();
        },
        Qt::DirectConnection);
    connect(
        worker, &ScreenplayPaginatorWorker::paginationComplete, &context,
        [&](const QList<ScreenplayPaginatorRecord> &items) {
            ++reports;
            // Reading and storing are two steps here, which is enough because only the worker's
            // thread writes the value.
            mostRecords = std::max(mostRecords.load(), int(items.size()));
        },
        Qt::DirectConnection);
    // Read after the deletion only: true at that point means that the destructor did not return
    // before the thread had ended.
    bool finished = false;
    connect(
        thread, &QThread::finished, &context, [&finished] { finished = true; },
        Qt::DirectConnection);
    QSignalSpy updates(paginator, &ScreenplayPaginator::paginationUpdated);

    paginator->setFormat(&format);
    paginator->setScreenplay(&screenplay);
    // The deletion must come while the run is held. Earlier there would be no running layout to
    // end.
    QTRY_VERIFY_WITH_TIMEOUT(started.available() > 0, timeout);
    // Forgets updates from before the deletion, so that the spy counts only what comes after.
    updates.clear();
    delete paginator;

    // The run saw the request at its first check and ended with an empty
    // report instead of laying out all 40 scenes; nothing reached the
    // paginator after its destruction began.
    QVERIFY(finished);
    // True means that the hold ended through the interruption request and not by the 60 second
    // limit.
    QVERIFY(interruptedWhileHeld);
    QVERIFY(reports.load() >= 1);
    // With at least one report made, a maximum of 0 means that none of them carried a record.
    QCOMPARE(mostRecords.load(), 0);
    QVERIFY(updates.isEmpty());
}

QTEST_MAIN(tst_ScreenplayPaginator)
#include "tst_screenplaypaginator.moc"
