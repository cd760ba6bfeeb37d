/*
 * Checks a model that gives each scene heading and paragraph of a laid-out screenplay a pixel
 * offset and a video time, and that keeps those times in a JSON file. The tests run in two ways.
 * Some build a real Screenplay from a short script, hand it to the model with a ScreenplayFormat
 * and wait through settle() for the items. Others skip layout and load seven evenly spaced items
 * with setArray(), so every expected time can be worked out by hand. Both kinds read results back
 * through offsetInfoAt(), mostly by way of timesOf(), and compare saved files with the model's own
 * array().
 */
#include <QtTest>

#include "formatting/screenplayformat.h"
#include "formatting/screenplaypagelayout.h"
#include "formatting/screenplaytextdocumentoffsets.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneelement.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"
#include "screenplaybuilder.h"

#include <QAbstractItemModelTester>
#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>

#include <cmath>

namespace {

// In milliseconds, and an upper bound per wait: settle() waits twice, so it can take up to two of
// these before it gives up.
constexpr int timeout = 20000;

using Rows = QList<int>;
using Times = QList<qint64>;

// Compared word for word with the model's errorMessage(), so a change of wording has to be made on
// both sides.
const QString outOfSyncMessage = QStringLiteral(
    "Data stored in offsets-file is out of sync with the current screenplay. Recomputed time "
    "offsets will be used instead.");

// Scene "a": heading, action, character; scene "b": heading, two actions; the
// closing item. Item i lies 100 px and 1000 ms below item i - 1.
QJsonArray fixtureItems(const Rows &locked = {}, const Rows &manual = {})
{
    // Each pair is type and scene id. Type 6 is a heading, 0 an action and 1 a character; the
    // closing item is also of type 6 but has an empty id, which is why the navigation tests can
    // land on row 6 as if it were a heading.
    const QList<std::pair<int, QString>> shape
        = { { 6, "a" }, { 0, "a" }, { 1, "a" }, { 6, "b" }, { 0, "b" }, { 0, "b" }, { 6, "" } };
    QJsonArray items;
    for (int row = 0; row < shape.size(); ++row) {
        // Starting from the model's own default item keeps every key that is not set below at the
        // value the model expects.
        QJsonObject item = ScreenplayTextDocumentOffsets::defaultOffsetItem();
        item["row"] = row;
        item["type"] = shape.at(row).first;
        item["id"] = shape.at(row).second;
        // With 100 px and 1000 ms per row, one pixel is worth 10 ms: 150 px corresponds to 1500
        // ms, halfway between rows 1 and 2.
        item["pixelOffset"] = 100.0 * row;
        item["timestamp"] = 1000 * row;
        // Equal to the timestamp, so a reset would show no effect on these items. Tests of
        // resetting first move the timestamps 50 ms away.
        item["defaultTimestamp"] = 1000 * row;
        // Locked and manually set are separate flags: a row may be in either list, in both or in
        // neither.
        item["locked"] = locked.contains(row);
        item["timeManuallySet"] = manual.contains(row);
        items.append(item);
    }
    return items;
}

// Collects the timestamps in row order, so one comparison covers a whole edit, including the rows
// that must not move.
Times timesOf(const ScreenplayTextDocumentOffsets &model)
{
    Times times;
    for (int row = 0; row < model.count(); ++row)
        times.append(model.offsetInfoAt(row).value("timestamp").toInteger());
    return times;
}

// A file that cannot be opened or parsed gives an empty array. Comparing that with a model that
// has items therefore fails, without a separate check that the file exists.
QJsonArray readArray(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QFile::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).array();
}

// Gives nine items: three headings, five paragraphs and the closing item. The parenthetical, the
// spoken line, the transition and the act line give none. ACTION50 and ACTION51 are placeholders
// that smallScriptText() replaces.
const char *smallScript = "INT. HOUSE - DAY\n"
                          "ACTION50\n"
                          "ACTION51\n"
                          "@ANN\n"
                          "(quietly)\n"
                          ": Where were you?\n"
                          "> CUT TO:\n"
                          "ACT\n"
                          "NOHEADING\n"
                          "Rain on the window.\n"
                          "EXT. GARDEN - NIGHT\n"
                          "Flowers.\n";

// Puts in one action of 50 characters and one of 51, the two sides of the limit at which a snippet
// is cut.
QString smallScriptText()
{
    return QString::fromLatin1(smallScript)
        .replace("ACTION50", QString(50, QLatin1Char('x')))
        .replace("ACTION51", QString(51, QLatin1Char('y')));
}

} // namespace

// Qt Test runs the private slots in the order they are declared and calls a test once per row of
// the _data slot of the same name. Each test builds its own model; only the home directory and the
// stored resolution outlast a single test.
class tst_ScreenplayTextDocumentOffsets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void fileNameFrom_data();
    void fileNameFrom();
    void timestampToString_data();
    void timestampToString();

    void itemsOfASmallScreenplay();
    void itemsFollowEdits();

    void firstLayoutWritesTheFile();
    void storedTimesAreMergedBack();
    void changedScenesAreMerged_data();
    void changedScenesAreMerged();
    void unwritableFileIsReported();

    void setTime_data();
    void setTime();
    void resetTime_data();
    void resetTime();
    void adjustUnlockedTimes_data();
    void adjustUnlockedTimes();
    void adjustUnlockedTimesUpToDuration();
    void editsAreAnnouncedAndSaved();

    void navigation_data();
    void navigation();
    void evaluation_data();
    void evaluation();
    void equalNeighboursGiveTheFirstValue();
    void lookups_data();
    void lookups();
    // Last: it changes the page layouts' stored resolution.
    void noContentHeightGivesNoItems();

private:
    // Lays out a screenplay and waits for the items.
    bool settle(ScreenplayTextDocumentOffsets &model);

    // A member and not a local of initTestCase(), because QTemporaryDir deletes its folder when
    // destroyed and HOME must point to an existing folder for the whole run.
    QTemporaryDir m_home;
};

void tst_ScreenplayTextDocumentOffsets::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Must happen before a test creates its first format or model, so that whatever is looked up
    // through HOME lands in the temporary folder and not in the home of the person running the
    // tests.
    qputenv("HOME", m_home.path().toLocal8Bit());
}

// Call it right after the change that triggers a layout, with no wait in between. The spy sees
// only signals sent after it is created, so the model has to report busy from the event loop.
// Returns false on a timeout, so callers wrap it in QVERIFY.
bool tst_ScreenplayTextDocumentOffsets::settle(ScreenplayTextDocumentOffsets &model)
{
    QSignalSpy busy(&model, &ScreenplayTextDocumentOffsets::busyChanged);
    if (!busy.wait(timeout))
        return false;
    // The first busyChanged may only mark the start of the work, so the items can be read only
    // once isBusy() is false. If it already is, this returns at once.
    return QTest::qWaitFor([&model] { return !model.isBusy(); }, timeout);
}

void tst_ScreenplayTextDocumentOffsets::fileNameFrom_data()
{
    QTest::addColumn<QString>("media");
    QTest::addColumn<QString>("expected");
    // Only the last suffix is dropped, so "cut.final.mp4" keeps "cut.final". The slash before the
    // drive letter stays as well.
    QTest::newRow("file URL") << "file:///C:/films/cut.final.mp4"
                              << "/C:/films/cut.final Queldad View Offsets.json";
    QTest::newRow("plain path") << "/films/cut.mp4"
                                << "/films/cut Queldad View Offsets.json";
    // Only a lower-case "file" scheme counts as a URL here. Anything else is a relative path: it
    // is placed under the current directory and its run of slashes shrinks to one.
    QTest::newRow("capital scheme is a path")
        << "FILE:///films/cut.mp4"
        << QDir::currentPath() + "/FILE:/films/cut Queldad View Offsets.json";
}

void tst_ScreenplayTextDocumentOffsets::fileNameFrom()
{
    QFETCH(QString, media);
    QFETCH(QString, expected);
    QCOMPARE(ScreenplayTextDocumentOffsets::fileNameFrom(media), expected);
}

void tst_ScreenplayTextDocumentOffsets::timestampToString_data()
{
    QTest::addColumn<int>("ms");
    QTest::addColumn<QString>("expected");
    // Zero and negative times share one text, the only one with the "min" suffix.
    QTest::newRow("zero") << 0 << "0:00 min";
    QTest::newRow("negative") << -5 << "0:00 min";
    // 65000 ms is 65 s, shown as 1:05. In the next row 3725 s is 1 h, 2 min and 5 s, so an hours
    // field appears and the minutes are padded to two digits.
    QTest::newRow("minutes") << 65000 << "1:05";
    QTest::newRow("hours") << 3725000 << "1:02:05";
    // The clock wraps after 24 hours, and the result lacks the suffix that a true zero has.
    QTest::newRow("a whole day") << 86400000 << "0:00";
}

void tst_ScreenplayTextDocumentOffsets::timestampToString()
{
    QFETCH(int, ms);
    QFETCH(QString, expected);
    QCOMPARE(ScreenplayTextDocumentOffsets::timestampToString(ms), expected);
}

void tst_ScreenplayTextDocumentOffsets::itemsOfASmallScreenplay()
{
    Screenplay screenplay;
    ScreenplayFormat format;
    // One page lasts 60000 ms, the figure that msPerPixel below is built on.
    format.setSecondsPerPage(60);
    ScreenplayBuilder::build(&screenplay, smallScriptText());

    ScreenplayTextDocumentOffsets model;
    // Attached while the model is still empty, so it also watches the change from no rows to nine
    // and fails the test if the model's signals and row counts disagree.
    QAbstractItemModelTester tester(&model);
    model.setFormat(&format);
    model.setScreenplay(&screenplay);
    QVERIFY(settle(model));

    struct Expected
    {
        int type;
        int paragraphIndex;
        QString snippet;
    };
    // The second action has 51 characters and is cut to 50 plus three dots, while the first, with
    // exactly 50, stays whole. Paragraph indexes start again at 0 after each heading. Headings
    // carry -1 here, but the loop below does not compare it.
    const QList<Expected> expected = {
        { 6, -1, "INT. HOUSE - DAY" },
        { 0, 0, QString(50, QLatin1Char('x')) },
        { 0, 1, QString(50, QLatin1Char('y')) + "..." },
        { 1, 2, "Dialogue: ANN" },
        { 6, -1, QString() }, // heading switched off
        { 0, 0, "Rain on the window." },
        { 6, -1, "EXT. GARDEN - NIGHT" },
        { 0, 0, "Flowers." },
        { 6, -1, "THE END" },
    };
    QCOMPARE(model.count(), expected.size());

    const qreal contentHeight = format.pageLayout()->paintRect().height();
    // The paint rectangle's height is one page of text, so a page's time spread over it gives the
    // time per pixel. An item one and a half pages down is due at 90000 ms and on page floor(1.5)
    // + 1 = 2.
    const qreal msPerPixel = 60000.0 / contentHeight;
    // Below any valid offset, so the first item at 0 passes the strict comparison. Two items at
    // the same height would fail it.
    qreal previous = -1;
    for (int row = 0; row < model.count(); ++row) {
        const QJsonObject item = model.offsetInfoAt(row);
        QCOMPARE(item.value("row").toInt(), row);
        QCOMPARE(item.value("type").toInt(), expected.at(row).type);
        if (expected.at(row).type != 6)
            QCOMPARE(item.value("paragraphIndex").toInt(), expected.at(row).paragraphIndex);
        // An empty snippet in the table means "not compared"; that is the case for the
        // switched-off heading.
        if (!expected.at(row).snippet.isEmpty())
            QCOMPARE(item.value("snippet").toString(), expected.at(row).snippet);
        const qreal y = item.value("pixelOffset").toDouble();
        QVERIFY2(y > previous, qPrintable(QString::number(row)));
        previous = y;
        QCOMPARE(item.value("defaultTimestamp").toInteger(), qRound64(y * msPerPixel));
        // No file name is set, so there are no stored times to merge and each time is the computed
        // one.
        QCOMPARE(item.value("timestamp").toInteger(), item.value("defaultTimestamp").toInteger());
        QCOMPARE(item.value("pageNumber").toInt(), int(std::floor(y / contentHeight)) + 1);
        QCOMPARE(item.value("locked").toBool(), false);
    }
    QCOMPARE(model.offsetInfoAt(0).value("pixelOffset").toDouble(), 0.0);
    // Item 6 is the garden heading, which is element 3 of the screenplay: the act line takes an
    // element index too, although it gives no item.
    QCOMPARE(model.offsetInfoAt(6).value("number").toString(),
        screenplay.elementAt(3)->resolvedSceneNumber());
    QCOMPARE(model.offsetInfoAt(8).value("number").toString(), "-");
    QCOMPARE(model.offsetInfoAt(8).value("id").toString(), QString());
    QCOMPARE(model.offsetInfoAt(0).value("id").toString(), screenplay.elementAt(0)->scene()->id());

    // The switched-off heading sits where the scene before it ended: on the
    // transition, the seventh block.
    QTextDocument *document = model.document();
    // Offsets depend on where lines wrap, so the document has to be exactly as wide as the page's
    // text area for the page numbers above to hold.
    QCOMPARE(document->textWidth(), format.pageLayout()->paintRect().width());
    const QTextBlock transition = document->findBlockByNumber(6);
    QCOMPARE(transition.text(), "CUT TO:");
    QCOMPARE(model.offsetInfoAt(4).value("pixelOffset").toDouble(),
        document->documentLayout()->blockBoundingRect(transition).top());
    QCOMPARE(document->lastBlock().text(), "THE END");
}

void tst_ScreenplayTextDocumentOffsets::noContentHeightGivesNoItems()
{
    Screenplay screenplay;
    ScreenplayBuilder::build(&screenplay, smallScriptText());
    ScreenplayFormat format;
    // Below one dot per inch the page has no pixels at all.
    format.pageLayout()->setCustomResolution(0.5);
    // Recomputes the rectangles at once, so the next line checks the new height and not one from
    // before the resolution changed.
    format.pageLayout()->evaluateRectsNow();
    QVERIFY(format.pageLayout()->paintRect().height() <= 0);

    ScreenplayTextDocumentOffsets model;
    model.setFormat(&format);
    model.setScreenplay(&screenplay);
    // Even with nothing to compute the model has to become busy and then idle again, or this wait
    // would time out.
    QVERIFY(settle(model));
    QCOMPARE(model.count(), 0);
    // The resolution is stored beyond this format object, so it is set back to 0 before the test
    // ends.
    format.pageLayout()->setCustomResolution(0);
}

void tst_ScreenplayTextDocumentOffsets::itemsFollowEdits()
{
    ScreenplayFormat format;
    // On the heap because the test deletes it while the model still refers to it.
    auto *screenplay = new Screenplay;
    ScreenplayBuilder::build(screenplay, smallScriptText());
    ScreenplayTextDocumentOffsets model;
    model.setFormat(&format);
    model.setScreenplay(screenplay);
    QVERIFY(settle(model));
    QCOMPARE(model.count(), 9);

    Scene *last = screenplay->elementAt(screenplay->elementCount() - 1)->scene();
    last->appendElement(QStringLiteral("Petals fall."), SceneElement::Action);
    // Polls while running the event loop, so it does not matter when the model notices the edit.
    // The new action adds one item to the nine.
    QTRY_COMPARE_WITH_TIMEOUT(model.count(), 10, timeout);

    // The screenplay going away empties the model.
    delete screenplay;
    // Must hold directly after the delete, before any event is processed; the items may take until
    // the next check to go.
    QVERIFY(model.screenplay() == nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(model.count(), 0, timeout);
    QVERIFY(!model.isBusy());
}

void tst_ScreenplayTextDocumentOffsets::firstLayoutWritesTheFile()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath("cut Queldad View Offsets.json");
    Screenplay screenplay;
    ScreenplayFormat format;
    ScreenplayBuilder::build(&screenplay, smallScriptText());

    ScreenplayTextDocumentOffsets model;
    model.setFileName(fileName);
    QVERIFY(!QFile::exists(fileName)); // nothing to write yet
    model.setFormat(&format);
    model.setScreenplay(&screenplay);
    QVERIFY(settle(model));
    QCOMPARE(readArray(fileName), model.array());
    QVERIFY(!model.hasError());

    // Naming a file that does not exist yet writes the items there at once.
    const QString other = dir.filePath("other.json");
    // No settle() follows, so the write has to happen inside setFileName() itself.
    model.setFileName(other);
    QCOMPARE(readArray(other), model.array());
}

void tst_ScreenplayTextDocumentOffsets::storedTimesAreMergedBack()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath("offsets.json");
    Screenplay screenplay;
    ScreenplayFormat format;
    ScreenplayBuilder::build(&screenplay, smallScriptText());

    Times pinned;
    {
        // This scope ends the first model before the second opens the file. The screenplay and
        // format are shared, so scene ids and computed offsets are the same for both.
        ScreenplayTextDocumentOffsets model;
        model.setFileName(fileName);
        model.setFormat(&format);
        model.setScreenplay(&screenplay);
        QVERIFY(settle(model));
        model.setTime(6, 200000);
        // Locked only after its time is set, because setTime() leaves a locked row as it is.
        model.toggleSceneTimeLock(6);
        pinned = timesOf(model);
    }

    // Another session on the same video finds the pinned times.
    ScreenplayTextDocumentOffsets model;
    model.setFileName(fileName);
    model.setFormat(&format);
    model.setScreenplay(&screenplay);
    QVERIFY(settle(model));
    QCOMPARE(timesOf(model), pinned);
    QVERIFY(model.offsetInfoAt(6).value("locked").toBool());
    QVERIFY(model.offsetInfoAt(6).value("timeManuallySet").toBool());
    QVERIFY(!model.hasError());
}

void tst_ScreenplayTextDocumentOffsets::changedScenesAreMerged_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("outOfSync");
    // A spoken line gives no item, so the stored items still match one to one and all times
    // survive. An action adds an item to a scene that is still known. A new scene in the middle
    // breaks the match, and the stored times are given up.
    QTest::newRow("dialogue added") << "dialogue" << false;
    QTest::newRow("action added") << "action" << false;
    QTest::newRow("scene added in the middle") << "scene" << true;
}

void tst_ScreenplayTextDocumentOffsets::changedScenesAreMerged()
{
    QFETCH(QString, edit);
    QFETCH(bool, outOfSync);

    QTemporaryDir dir;
    const QString fileName = dir.filePath("offsets.json");
    Screenplay screenplay;
    ScreenplayFormat format;
    ScreenplayBuilder::build(&screenplay, smallScriptText());

    ScreenplayTextDocumentOffsets model;
    model.setFileName(fileName);
    model.setFormat(&format);
    model.setScreenplay(&screenplay);
    QVERIFY(settle(model));
    // The first scene's heading and its first action are pinned late.
    model.setTime(0, 30000);
    model.setTime(1, 31000);
    // Taken before the edit, as the reference for which times a merge has to preserve.
    const Times before = timesOf(model);

    Scene *first = screenplay.elementAt(0)->scene();
    if (edit == "dialogue") {
        first->appendElement(QStringLiteral("I was out."), SceneElement::Dialogue);
    } else if (edit == "action") {
        first->appendElement(QStringLiteral("She shrugs."), SceneElement::Action);
    } else {
        auto *scene = new Scene(&screenplay);
        scene->heading()->parseFrom(QStringLiteral("INT. CAR - DAY"));
        auto *element = new ScreenplayElement(&screenplay);
        element->setScene(scene);
        screenplay.insertElementAt(element, 1);
    }
    // The edit starts a new layout, so the wait has to be repeated before items or errors are
    // read.
    QVERIFY(settle(model));

    QCOMPARE(model.errorMessage(), outOfSync ? outOfSyncMessage : QString());
    QCOMPARE(model.hasError(), outOfSync);
    const Times after = timesOf(model);
    // Here even the two times set by hand are dropped, and every row goes back to its computed
    // time.
    if (outOfSync) {
        for (int row = 0; row < model.count(); ++row)
            QCOMPARE(after.at(row), model.offsetInfoAt(row).value("defaultTimestamp").toInteger());
        model.clearErrorMessage();
        QVERIFY(!model.hasError());
    } else if (edit == "dialogue") {
        QCOMPARE(after, before);
    } else {
        // One more item in the first scene: it keeps its pinned heading time
        // and every item sits at its computed distance below it.
        QCOMPARE(after.size(), before.size() + 1);
        QCOMPARE(after.at(0), 30000);
        // Row 1 loses its own 31000: if it is computed to lie 4000 ms below the heading, it ends
        // at 34000. Rows 1 to 4 are the first scene's paragraphs, the new action among them, and
        // the heading switched off after them.
        for (int row = 1; row <= 4; ++row) {
            const QJsonObject item = model.offsetInfoAt(row);
            QCOMPARE(after.at(row),
                30000 + item.value("defaultTimestamp").toInteger()
                    - model.offsetInfoAt(0).value("defaultTimestamp").toInteger());
        }
        // Later scenes keep their stored times and only move down one row: old row 4 is now row 5.
        QCOMPARE(after.mid(5), before.mid(4));
    }
}

void tst_ScreenplayTextDocumentOffsets::unwritableFileIsReported()
{
    QTemporaryDir dir;
    Screenplay screenplay;
    ScreenplayFormat format;
    ScreenplayBuilder::build(&screenplay, smallScriptText());

    ScreenplayTextDocumentOffsets model;
    // Created before the file name is set, so the single error counted at the end covers naming
    // the file as well as the layout.
    QSignalSpy errors(&model, &ScreenplayTextDocumentOffsets::errorMessageChanged);
    // Opening a file does not create its folder, so the write fails. The items must still be
    // computed.
    model.setFileName(dir.filePath("missing folder/offsets.json"));
    model.setFormat(&format);
    model.setScreenplay(&screenplay);
    QVERIFY(settle(model));
    QCOMPARE(model.count(), 9);
    QVERIFY(model.hasError());
    QVERIFY(model.errorMessage().contains("missing folder"));
    QCOMPARE(errors.count(), 1);
}

void tst_ScreenplayTextDocumentOffsets::setTime_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("time");
    QTest::addColumn<bool>("following");
    QTest::addColumn<Rows>("locked");
    QTest::addColumn<Rows>("manual");
    QTest::addColumn<Times>("expected");

    // Row 1 ends at 2499, one millisecond before the row that was set, although its old time of
    // 1000 was already earlier. The heading in row 0 is not pulled along.
    QTest::newRow("paragraph pulls the unpinned ones above it")
        << 2 << 2500 << false << Rows {} << Rows {}
        << Times { 0, 2499, 2500, 3000, 4000, 5000, 6000 };
    // A manually set time is enough to stop the pull; the row need not be locked.
    QTest::newRow("a pinned paragraph above stays")
        << 2 << 2500 << false << Rows {} << Rows { 1 }
        << Times { 0, 1000, 2500, 3000, 4000, 5000, 6000 };
    QTest::newRow("heading moves alone") << 3 << 3500 << false << Rows {} << Rows {}
                                         << Times { 0, 1000, 2000, 3500, 4000, 5000, 6000 };
    // The change of +500 ms is added to rows 2 to 4, crossing the heading in row 3. It stops at
    // the lock in row 5, so row 6 behind it stays at 6000 too.
    QTest::newRow("following rows shift across scenes up to a lock")
        << 1 << 1500 << true << Rows { 5 } << Rows {}
        << Times { 0, 1500, 2500, 3500, 4500, 5000, 6000 };
    // A backward move works the same way: -200 ms goes to rows 5 and 6, while the heading above
    // keeps 3000.
    QTest::newRow("following rows shift to the end")
        << 4 << 3800 << true << Rows {} << Rows {}
        << Times { 0, 1000, 2000, 3000, 3800, 4800, 5800 };
    QTest::newRow("locked row changes nothing") << 5 << 4800 << false << Rows { 5 } << Rows {}
                                                << Times { 0, 1000, 2000, 3000, 4000, 5000, 6000 };
    QTest::newRow("row beyond the items") << 7 << 100 << false << Rows {} << Rows {}
                                          << Times { 0, 1000, 2000, 3000, 4000, 5000, 6000 };
}

void tst_ScreenplayTextDocumentOffsets::setTime()
{
    QFETCH(int, row);
    QFETCH(int, time);
    QFETCH(bool, following);
    QFETCH(Rows, locked);
    QFETCH(Rows, manual);
    QFETCH(Times, expected);

    ScreenplayTextDocumentOffsets model;
    model.setArray(fixtureItems(locked, manual));
    model.setTime(row, time, following);
    QCOMPARE(timesOf(model), expected);
    // A refused edit must not mark the row as manually set. Row 7 is left out because it has no
    // item to read.
    if (row < model.count())
        QCOMPARE(model.offsetInfoAt(row).value("timeManuallySet").toBool(), !locked.contains(row));
}

void tst_ScreenplayTextDocumentOffsets::resetTime_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("following");
    QTest::addColumn<Rows>("locked");
    QTest::addColumn<Times>("expected");

    QTest::newRow("one row") << 1 << false << Rows {}
                             << Times { 50, 1000, 2050, 3050, 4050, 5050, 6050 };
    // Rows start 50 ms above their computed times, so round thousands mark the rows that were
    // reset. The lock in row 4 ends the run, leaving rows 5 and 6 untouched.
    QTest::newRow("following rows up to a lock")
        << 1 << true << Rows { 4 } << Times { 50, 1000, 2000, 3000, 4050, 5050, 6050 };
    QTest::newRow("locked row") << 4 << true << Rows { 4 }
                                << Times { 50, 1050, 2050, 3050, 4050, 5050, 6050 };
    // Row -1 selects resetAllTimes(), which skips the locked row and goes on past it, unlike the
    // run above.
    QTest::newRow("all unlocked rows")
        << -1 << true << Rows { 4 } << Times { 0, 1000, 2000, 3000, 4050, 5000, 6000 };
}

void tst_ScreenplayTextDocumentOffsets::resetTime()
{
    QFETCH(int, row);
    QFETCH(bool, following);
    QFETCH(Rows, locked);
    QFETCH(Times, expected);

    QJsonArray items = fixtureItems(locked, { 0, 1, 2, 3, 4, 5, 6 });
    for (int r = 0; r < items.size(); ++r) {
        QJsonObject item = items.at(r).toObject();
        item["timestamp"] = item["defaultTimestamp"].toInteger() + 50;
        items[r] = item;
    }
    ScreenplayFormat format;
    ScreenplayTextDocumentOffsets model;
    model.setArray(items);
    model.resetTime(row, following); // needs a format: nothing yet
    QCOMPARE(timesOf(model), (Times { 50, 1050, 2050, 3050, 4050, 5050, 6050 }));

    model.setFormat(&format);
    if (row < 0)
        model.resetAllTimes();
    else
        model.resetTime(row, following);
    QCOMPARE(timesOf(model), expected);
    for (int r = 0; r < model.count(); ++r)
        QCOMPARE(
            model.offsetInfoAt(r).value("timeManuallySet").toBool(), expected.at(r) % 1000 != 0);
}

void tst_ScreenplayTextDocumentOffsets::adjustUnlockedTimes_data()
{
    QTest::addColumn<QList<std::pair<int, int>>>("anchors"); // row, time
    QTest::addColumn<Times>("expected");

    using Anchors = QList<std::pair<int, int>>;
    // Between locked rows the time follows the pixels. From 0 to row 2 that is 4000 ms over 200
    // px, so row 1 gets 2000; from row 2 to row 4 it is again 4000 ms over 200 px, so row 3 gets
    // 6000. Rows after the last anchor keep their extra 50 ms.
    QTest::newRow("anchors at rows 2 and 4")
        << Anchors { { 2, 4000 }, { 4, 8000 } } << Times { 0, 2000, 4000, 6000, 8000, 5050, 6050 };
    QTest::newRow("adjacent anchors")
        << Anchors { { 1, 3000 }, { 2, 3300 } } << Times { 0, 3000, 3300, 3050, 4050, 5050, 6050 };
    QTest::newRow("no anchors resets every time")
        << Anchors {} << Times { 0, 1000, 2000, 3000, 4000, 5000, 6000 };
}

void tst_ScreenplayTextDocumentOffsets::adjustUnlockedTimes()
{
    using Anchors = QList<std::pair<int, int>>;
    QFETCH(Anchors, anchors);
    QFETCH(Times, expected);

    QJsonArray items = fixtureItems();
    for (int r = 0; r < items.size(); ++r) {
        QJsonObject item = items.at(r).toObject();
        item["timestamp"] = item["defaultTimestamp"].toInteger() + 50;
        items[r] = item;
    }
    // An anchor is a locked row with its own time, written over the shifted items before the model
    // sees them.
    for (const auto &[row, time] : anchors) {
        QJsonObject item = items.at(row).toObject();
        item["timestamp"] = time;
        item["locked"] = true;
        items[row] = item;
    }
    ScreenplayTextDocumentOffsets model;
    model.setArray(items);
    model.adjustUnlockedTimes();
    QCOMPARE(timesOf(model), expected);
}

void tst_ScreenplayTextDocumentOffsets::adjustUnlockedTimesUpToDuration()
{
    QJsonArray items = fixtureItems({ 2 });
    ScreenplayTextDocumentOffsets model;
    // Sixty line breaks make the document taller than the last item's 600 px. The stretch from the
    // lock to the document's end must be longer than the items it covers, which the check below
    // confirms.
    model.document()->setPlainText(QString(60, QLatin1Char('\n')));
    const qreal height = model.document()->documentLayout()->documentSize().height();
    QVERIFY(height > 600);
    model.setArray(items);

    model.adjustUnlockedTimes(32000);
    const Times times = timesOf(model);
    QCOMPARE(times.mid(0, 3), (Times { 0, 1000, 2000 }));
    // The time left after the lock, 32000 - 2000, is spread over the height left below its 200 px.
    // With a height of 1000 px that would be 37.5 ms per pixel, putting row 3 at 5750. Fractions
    // are cut off, not rounded.
    const qreal slope = 30000 / (height - 200);
    for (int row = 3; row < 7; ++row)
        QCOMPARE(times.at(row), qint64(std::trunc(slope * (100 * row - 200) + 2000)));
}

void tst_ScreenplayTextDocumentOffsets::editsAreAnnouncedAndSaved()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath("offsets.json");
    Screenplay screenplay;
    screenplay.addScene(new Scene(&screenplay));
    ScreenplayTextDocumentOffsets model;
    model.setArray(fixtureItems());
    model.setFileName(fileName);
    model.setScreenplay(&screenplay);
    // setFileName wrote the fixture before the screenplay was set: nothing.
    QVERIFY(!QFile::exists(fileName));

    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    // The test never waits, so the signal and the file both have to be done when setTime()
    // returns.
    model.setTime(4, 4500, true);
    // Rows 4 to 6 forward, nothing back (row 3 is a heading): one run.
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).toModelIndex().row(), 4);
    QCOMPARE(changes.at(0).at(1).toModelIndex().row(), 6);
    QCOMPARE(readArray(fileName), model.array());

    changes.clear();
    model.toggleSceneTimeLock(5);
    model.toggleSceneTimeLock(1);
    model.unlockAllSceneTimes();
    // One signal for each toggle and one for each row unlocked. The unlocking runs in row order,
    // so row 1 comes before row 5 although row 5 was locked first.
    QCOMPARE(changes.count(), 4);
    QCOMPARE(changes.at(2).at(0).toModelIndex().row(), 1);
    QCOMPARE(changes.at(3).at(0).toModelIndex().row(), 5);
    QCOMPARE(readArray(fileName), model.array());
    QVERIFY(!model.offsetInfoAt(5).value("locked").toBool());
}

void tst_ScreenplayTextDocumentOffsets::navigation_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("next");
    QTest::addColumn<int>("previous");

    QTest::newRow("first heading") << 0 << 0 << 3 << 0;
    QTest::newRow("inside the first scene") << 2 << 0 << 3 << 0;
    // On a heading row the current heading is given as 0, here and for row 6; only rows inside a
    // scene give that scene's heading, as row 5 does with 3. Previous means the heading before the
    // current scene's, so row 5 gives 0.
    QTest::newRow("second heading") << 3 << 0 << 6 << 0;
    QTest::newRow("inside the second scene") << 5 << 3 << 6 << 0;
    QTest::newRow("closing item") << 6 << 0 << 6 << 3;
    // Rows outside the items fall back to the ends: 0 for current and previous, the closing item
    // for next.
    QTest::newRow("before the items") << -1 << 0 << 6 << 0;
    QTest::newRow("beyond the items") << 7 << 0 << 6 << 0;
}

void tst_ScreenplayTextDocumentOffsets::navigation()
{
    QFETCH(int, row);
    QFETCH(int, current);
    QFETCH(int, next);
    QFETCH(int, previous);

    ScreenplayTextDocumentOffsets model;
    model.setArray(fixtureItems());
    QCOMPARE(model.currentSceneHeadingIndex(row), current);
    QCOMPARE(model.nextSceneHeadingIndex(row), next);
    QCOMPARE(model.previousSceneHeadingIndex(row), previous);
}

void tst_ScreenplayTextDocumentOffsets::evaluation_data()
{
    QTest::addColumn<int>("time");
    QTest::addColumn<qreal>("y");
    QTest::addColumn<qreal>("yAtTime");
    QTest::addColumn<int>("timeAtY");

    QTest::newRow("start") << 0 << 0.0 << 0.0 << 0;
    QTest::newRow("between items") << 1500 << 150.0 << 150.0 << 1500;
    QTest::newRow("on an item") << 4000 << 400.0 << 400.0 << 4000;
    // Past the last item the line runs on for 20 px and 500 ms. 6250 is halfway through those 500
    // ms, so it lies 10 px below 600.
    QTest::newRow("after the last item") << 6250 << 610.0 << 610.0 << 6250;
    // Both directions stop at that end: any later time gives 620 px, and any lower point 6500 ms.
    QTest::newRow("beyond the last item") << 9000 << 900.0 << 620.0 << 6500;
}

void tst_ScreenplayTextDocumentOffsets::evaluation()
{
    QFETCH(int, time);
    QFETCH(qreal, y);
    QFETCH(qreal, yAtTime);
    QFETCH(int, timeAtY);

    ScreenplayTextDocumentOffsets model;
    // Without items the result is the top of the text and time 0, whatever is asked for.
    QCOMPARE(model.evaluatePointAtTime(time), QPointF(10, 0));
    QCOMPARE(model.evaluateTimeAtPoint(QPointF(10, y)), 0);
    model.setArray(fixtureItems());
    model.document()->setTextWidth(500);
    QCOMPARE(model.evaluatePointAtTime(time), QPointF(10, yAtTime));
    QCOMPARE(model.evaluateTimeAtPoint(QPointF(10, y)), timeAtY);
}

void tst_ScreenplayTextDocumentOffsets::equalNeighboursGiveTheFirstValue()
{
    // Two blocks side by side share a position and a time.
    QJsonArray items = fixtureItems();
    QJsonObject second = items.at(2).toObject();
    second["pixelOffset"] = 100.0;
    second["timestamp"] = 1000;
    items[2] = second;
    ScreenplayTextDocumentOffsets model;
    model.setArray(items);
    model.document()->setTextWidth(500);
    // The pair spans 0 px and 0 ms, so interpolating within it would divide zero by zero; the
    // first item's own value is expected instead.
    QCOMPARE(model.evaluatePointAtTime(1000, 1), QPointF(10, 100));
    QCOMPARE(model.evaluateTimeAtPoint(QPointF(10, 100), 1), 1000);
}

void tst_ScreenplayTextDocumentOffsets::lookups_data()
{
    QTest::addColumn<int>("time");
    QTest::addColumn<int>("hint");
    QTest::addColumn<int>("rowAtTime");
    QTest::addColumn<qreal>("x");
    QTest::addColumn<qreal>("y");
    QTest::addColumn<int>("rowAtPoint");

    QTest::newRow("between items") << 1500 << -1 << 1 << 10.0 << 150.0 << 1;
    QTest::newRow("on an item") << 2000 << -1 << 2 << 10.0 << 200.0 << 2;
    QTest::newRow("just short of the last") << 5999 << -1 << 5 << 10.0 << 599.0 << 5;
    QTest::newRow("on the last") << 6000 << -1 << 6 << 10.0 << 600.0 << 6;
    QTest::newRow("beyond the last") << 9000 << -1 << 6 << 10.0 << 900.0 << 6;
    // The search only goes forward from the hint. Row 4 already lies after 1500, so the answer is
    // the row before it, 3, and not the true 1; a hint must not be past the row sought.
    QTest::newRow("hint past the answer") << 1500 << 4 << 3 << 10.0 << 0.0 << 0;
    QTest::newRow("negative time, left of the text") << -1 << -1 << -1 << -1.0 << 150.0 << -1;
    // A point at x = 500 is already outside a text 500 wide, so the right edge does not belong to
    // it.
    QTest::newRow("right of the text") << 0 << -1 << 0 << 500.0 << 150.0 << -1;
}

void tst_ScreenplayTextDocumentOffsets::lookups()
{
    QFETCH(int, time);
    QFETCH(int, hint);
    QFETCH(int, rowAtTime);
    QFETCH(qreal, x);
    QFETCH(qreal, y);
    QFETCH(int, rowAtPoint);

    ScreenplayTextDocumentOffsets model;
    model.setArray(fixtureItems());
    model.document()->setTextWidth(500);
    // A missing key would read as 0 and look like row 0, so a lookup that finds nothing has to
    // return an item whose row is really -1. offsetInfoAt() differs: for a bad row it gives an
    // empty object.
    QCOMPARE(model.offsetInfoAtTime(time, hint).value("row").toInt(), rowAtTime);
    QCOMPARE(model.offsetInfoAtPoint(QPointF(x, y)).value("row").toInt(), rowAtPoint);
    QCOMPARE(model.offsetInfoAt(99), QJsonObject());
}

// Creates the application object and its event loop support, which the layouts and the waits need.
// The moc file is included below because a class with Q_OBJECT defined in a source file needs its
// generated code in the same unit.
QTEST_MAIN(tst_ScreenplayTextDocumentOffsets)
#include "tst_screenplaytextdocumentoffsets.moc"
