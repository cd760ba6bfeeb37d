#include <QtTest>

#include "formatting/paginatordocumentinsights.h"
#include "formatting/sceneelementformat.h"
#include "formatting/scenecontent.h"
#include "formatting/screenplayformat.h"
#include "formatting/screenplaypagelayout.h"
#include "formatting/screenplaypaginator.h"
#include "formatting/screenplaypaginatorblockdata.h"
#include "formatting/screenplaypaginatorworker.h"
#include "model/screenplay/scenedualdialogue.h"
#include "screenplaybuilder.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <cmath>
#include <functional>
#include <optional>

namespace {

// The page a position's line was laid out on, from where the text layout put
// the line's top edge.
int pageOfPosition(QTextDocument *document, int position)
{
    const QTextBlock block = document->findBlock(position);
    const QTextLine line = block.layout()->lineForTextPosition(position - block.position());
    const qreal top = document->documentLayout()->blockBoundingRect(block).top() + line.y();
    return int(std::floor(top / document->pageSize().height())) + 1;
}

struct Run
{
    QList<ScreenplayPaginatorRecord> records;
    qreal pixelLength = 0;
    int pageCount = 0;
    QTime totalTime;
    QString totalEighths;
};

Run lastRun(const QSignalSpy &spy)
{
    Run run;
    if (spy.isEmpty())
        return run;
    const QList<QVariant> arguments = spy.last();
    run.records = arguments.at(0).value<QList<ScreenplayPaginatorRecord>>();
    run.pixelLength = arguments.at(1).toReal();
    run.pageCount = arguments.at(2).toInt();
    run.totalTime = arguments.at(3).toTime();
    run.totalEighths = arguments.at(4).toString();
    return run;
}

QList<int> serialNumbers(const Screenplay &screenplay)
{
    QList<int> numbers;
    for (int row = 0; row < screenplay.elementCount(); ++row)
        numbers.append(screenplay.elementAt(row)->serialNumber());
    return numbers;
}

qreal unionHeight(QTextDocument *document, const QTextBlock &first, const QTextBlock &last)
{
    QAbstractTextDocumentLayout *layout = document->documentLayout();
    return layout->blockBoundingRect(first).united(layout->blockBoundingRect(last)).height();
}

} // namespace

// A worker laying out synchronously into its own document with a format.
class SyncWorker
{
public:
    SyncWorker()
        : worker(&document, &format)
        , spy(&worker, &ScreenplayPaginatorWorker::paginationComplete)
    {
        worker.setSynchronousSync(true);
    }
    Run paginate(Screenplay *screenplay)
    {
        worker.reset(SceneContent::fromScreenplay(screenplay));
        return lastRun(spy);
    }
    PaginatorDocumentInsights insights() const
    {
        return PaginatorDocumentInsights::fromDocument(&document);
    }

    QTextDocument document;
    ScreenplayFormat format;
    ScreenplayPaginatorWorker worker;
    QSignalSpy spy;
};

// A worker on a clock of the test's: time moves only by advance(), and on the
// way the worker's timer fires (its slot is called) whenever it comes due on
// that clock. The event loop never runs, so the real timer never fires. The
// worker starts its timer with an interval of its own every time, so a
// request restarted the timer when the interval marked before it changed.
class SteppedWorker
{
public:
    SteppedWorker()
        : runs(&worker, &ScreenplayPaginatorWorker::paginationComplete)
    {
        worker.setClock([this] { return now; });
    }

    // Sends a request now; true when it started or restarted the timer.
    bool request(const std::function<void()> &send)
    {
        constexpr int Mark = 1;
        const bool wasActive = worker.isPaginationPending();
        if (wasActive)
            timer()->setInterval(Mark);
        send();
        if (!worker.isPaginationPending()) {
            due.reset();
            return false;
        }
        if (wasActive && timer()->interval() == Mark)
            return false;
        due = now + timer()->interval();
        return true;
    }
    // What the timer does when it fires now, due or not.
    void fire()
    {
        worker.paginate();
        due.reset();
        if (worker.isPaginationPending())
            due = now + timer()->interval();
    }
    void advance(qint64 msec)
    {
        const qint64 until = now + msec;
        while (due.has_value() && *due <= until) {
            now = *due;
            fire();
        }
        now = until;
    }

    ScreenplayPaginatorWorker worker;
    QSignalSpy runs;
    qint64 now = 0;
    // When the timer fires next, on the worker's clock.
    std::optional<qint64> due;

private:
    QTimer *timer() { return worker.findChild<QTimer *>(); }
};

class tst_ScreenplayPaginatorWorker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    // One run, synchronously.
    void recordsPerEntry();
    void pageBreaksFollowTheLayout();
    void blocksCarryTheirParagraphFormats();
    void headingThatOpensAPage();
    void emptyRunForgetsTheOldLayout();
    void breaksOrOmittedScenesOnly_data();
    void breaksOrOmittedScenesOnly();
    void dualDialogueTables();
    void actAndEpisodeSpans();
    void cursorQuery();

    // Requests.
    void insertRemoveOmitInclude();
    void updateSceneBySerialNumber();
    void updateParagraphBySerialNumber();
    void paragraphEditsRepaginateInPlace_data();
    void paragraphEditsRepaginateInPlace();
    void headingSwitchedOffAndOn();
    void useFormatWithGivenFormatIsIgnored();

    // Scheduling, on this thread.
    void resetRunsAtOnceForLargeChanges();
    void runFollowsTheFirstRequest();
    void useFormatTwiceAppliesTheNewest();
    void earlyRunWaitsForTheRestOfTheInterval();
    void steadyRequestsStillRun();
    void completionsCountTheRequestsAnswered();

private:
    QTemporaryDir m_home;
};

void tst_ScreenplayPaginatorWorker::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toLocal8Bit());
}

void tst_ScreenplayPaginatorWorker::recordsPerEntry()
{
    Screenplay screenplay;
    ScreenplayBuilder::build(&screenplay,
        QStringLiteral("ACT\n"
                       "INT. ROOM - DAY\n"
                       "A room.\n"
                       "@BOB\n"
                       ": Hello.\n"
                       "INT. OMITTED - DAY\n"
                       "Never printed.\n"
                       "INTERVAL\n"
                       "NOHEADING\n"
                       "No heading here.\n"));
    screenplay.elementAt(2)->setOmitted(true);

    SyncWorker sync;
    const Run run = sync.paginate(&screenplay);
    QCOMPARE(sync.spy.count(), 1);
    QCOMPARE(run.records.size(), 5);
    QList<int> serials;
    for (const ScreenplayPaginatorRecord &record : run.records)
        serials.append(record.serialNumber);
    QCOMPARE(serials, serialNumbers(screenplay));

    QTextDocument *document = &sync.document;
    const PaginatorDocumentInsights insights = sync.insights();
    QCOMPARE(insights.count(), 2); // breaks and the omitted scene have no blocks

    // The first scene: its heading, then its paragraphs.
    const ScreenplayPaginatorRecord room = run.records.at(1);
    const PaginatorDocumentInsights::BlockRange roomRange
        = insights.findBySerialNumber(room.serialNumber);
    QVERIFY(roomRange.isValid());
    QCOMPARE(roomRange.firstBlock.text(), QStringLiteral("INT. ROOM - DAY"));
    QCOMPARE(roomRange.lastBlock.text(), QStringLiteral("Hello."));
    QCOMPARE(room.firstCursorPosition, 0);
    QCOMPARE(room.firstParagraphCursorPosition, roomRange.firstBlock.next().position());
    QCOMPARE(room.lastCursorPosition, roomRange.lastBlock.position() + 6);
    QCOMPARE(room.pixelLength, unionHeight(document, roomRange.firstBlock, roomRange.lastBlock));
    QCOMPARE(room.pixelOffset, 0.0);
    QCOMPARE(room.pageBreaks, QList<ScenePageBreak>({ ScenePageBreak(-1, 1) }));
    QVERIFY(room.pageLength > 0 && room.pageLength < 1);
    QCOMPARE(room.pageLength1_8,
        QString::number(qMax(1, int(std::round(room.pageLength * 8)))) + QStringLiteral("/8"));
    QCOMPARE(room.timeLength, QTime(0, 0).addSecs(int(std::ceil(room.pageLength * 60))));

    // Omitted: only the serial number.
    const ScreenplayPaginatorRecord omitted = run.records.at(2);
    QCOMPARE(omitted.firstCursorPosition, -1);
    QCOMPARE(omitted.pixelLength, 0.0);
    QVERIFY(omitted.pageLength1_8.isEmpty());
    QVERIFY(!omitted.timeLength.isValid());

    // No heading: the first paragraph is the first block; the page was begun.
    const ScreenplayPaginatorRecord plain = run.records.at(4);
    QCOMPARE(plain.firstParagraphCursorPosition, plain.firstCursorPosition);
    QVERIFY(plain.pageBreaks.isEmpty());
    QCOMPARE(plain.pixelOffset, unionHeight(document, document->firstBlock(), roomRange.lastBlock));
    QCOMPARE(plain.lastCursorPosition, document->characterCount() - 1);

    // The interval break spans nothing; the act spans everything laid out.
    QCOMPARE(run.records.at(3).pixelLength, 0.0);
    const ScreenplayPaginatorRecord act = run.records.at(0);
    QCOMPARE(act.pixelLength, unionHeight(document, document->firstBlock(), document->lastBlock()));
    QCOMPARE(act.pixelOffset, 0.0);

    // Totals.
    QCOMPARE(run.pageCount, 1);
    QCOMPARE(run.pixelLength, document->documentLayout()->documentSize().height());
    QVERIFY(run.totalTime.isValid());
    QVERIFY(run.totalEighths.endsWith(QStringLiteral("/8")));

    // Every block knows what it shows.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const ScreenplayPaginatorBlockData *data = ScreenplayPaginatorBlockData::get(block);
        QVERIFY(data != nullptr);
        QCOMPARE(data->type == SceneElement::Heading, data->elementId.isEmpty());
    }
}

void tst_ScreenplayPaginatorWorker::pageBreaksFollowTheLayout()
{
    Screenplay screenplay;
    ScreenplayBuilder::generateFeature(&screenplay, 14, 7);

    SyncWorker sync;
    sync.format.pageLayout()->setPaperSize(ScreenplayPageLayout::Letter);
    const Run run = sync.paginate(&screenplay);
    QTextDocument *document = &sync.document;
    QVERIFY(run.pageCount >= 4);
    QCOMPARE(run.pageCount, document->pageCount());

    // Every page is reported once, in order, in the entry where its first
    // line lies; the line before a reported position is on the page before.
    int expectedPage = 1;
    for (const ScreenplayPaginatorRecord &record : run.records) {
        for (const ScenePageBreak &pageBreak : record.pageBreaks) {
            QCOMPARE(pageBreak.pageNumber, expectedPage++);
            if (pageBreak.cursorPosition < 0) {
                QCOMPARE(
                    pageOfPosition(document, record.firstCursorPosition), pageBreak.pageNumber);
                continue;
            }
            const int position = record.firstParagraphCursorPosition + pageBreak.cursorPosition;
            QVERIFY(position <= record.lastCursorPosition);
            QCOMPARE(pageOfPosition(document, position), pageBreak.pageNumber);
            QCOMPARE(pageOfPosition(document, position - 1), pageBreak.pageNumber - 1);
        }
    }
    QCOMPARE(expectedPage - 1, run.pageCount);
}

void tst_ScreenplayPaginatorWorker::blocksCarryTheirParagraphFormats()
{
    // The document's first block and every block opened after it, also one
    // that follows a dual-dialogue table, have the formats of their type.
    Screenplay screenplay;
    ScreenplayBuilder::build(&screenplay,
        QStringLiteral("INT. ROOM - DAY\n"
                       "Someone waits.\n"
                       "@BOB\n"
                       "(quietly)\n"
                       ": Hello.\n"
                       "@CARL\n"
                       ": Left.\n"
                       "^@DORA\n"
                       ": Right.\n"
                       "After the table.\n"
                       "> CUT TO:\n"
                       "EXT. STREET - NIGHT\n"
                       "Rain.\n"));
    ScreenplayBuilder::generateFeature(&screenplay, 4, 11);

    SyncWorker sync;
    const Run run = sync.paginate(&screenplay);
    QVERIFY(run.pageCount >= 1);

    QHash<QString, int> alignments;
    for (const SceneContent &content : SceneContent::fromScreenplay(&screenplay)) {
        for (const SceneParagraph &paragraph : content.paragraphs)
            alignments.insert(content.sceneId + u'/' + paragraph.elementId, paragraph.alignment);
    }

    QSet<int> typesSeen;
    int checked = 0;
    for (QTextBlock block = sync.document.begin(); block.isValid(); block = block.next()) {
        const ScreenplayPaginatorBlockData *data = ScreenplayPaginatorBlockData::get(block);
        if (data == nullptr)
            continue;
        const QString key = data->sceneId + u'/' + data->elementId;
        QVERIFY2(alignments.contains(key), qPrintable(block.text()));
        SceneElementFormat *format = sync.format.elementFormat(data->type);
        const QTextCharFormat character = format->createQTextCharFormat();
        const QTextCharFormat blockCharacter = block.charFormat();
        QCOMPARE(blockCharacter.fontFamilies(), character.fontFamilies());
        QCOMPARE(blockCharacter.fontPointSize(), character.fontPointSize());
        QCOMPARE(blockCharacter.fontWeight(), character.fontWeight());
        QCOMPARE(blockCharacter.fontCapitalization(), character.fontCapitalization());
        typesSeen.insert(data->type);
        ++checked;
        // Cells take their own variant of the formats, polished with the table.
        if (QTextCursor(block).currentTable() != nullptr)
            continue;
        const QTextBlockFormat expected = format->createQTextBlockFormat(alignments.value(key));
        const QTextBlockFormat actual = block.blockFormat();
        QCOMPARE(actual.alignment(), expected.alignment());
        QCOMPARE(actual.leftMargin(), expected.leftMargin());
        QCOMPARE(actual.rightMargin(), expected.rightMargin());
        QCOMPARE(actual.topMargin(), expected.topMargin());
        QCOMPARE(actual.lineHeight(), expected.lineHeight());
    }
    QVERIFY(checked > 20);
    for (int type : { SceneElement::Heading, SceneElement::Action, SceneElement::Character,
             SceneElement::Parenthetical, SceneElement::Dialogue, SceneElement::Transition })
        QVERIFY2(typesSeen.contains(type), qPrintable(QString::number(type)));
}

void tst_ScreenplayPaginatorWorker::headingThatOpensAPage()
{
    // Action lines fill page 1 until the second heading moves to page 2.
    for (int lines = 20; lines < 80; ++lines) {
        Screenplay screenplay;
        QString script = QStringLiteral("INT. FIRST - DAY\n");
        for (int i = 0; i < lines; ++i)
            script += QStringLiteral("Line %1.\n").arg(i);
        script += QStringLiteral("INT. SECOND - DAY\nOne line.\n");
        ScreenplayBuilder::build(&screenplay, script);

        SyncWorker sync;
        const Run run = sync.paginate(&screenplay);
        if (run.pageCount < 2)
            continue;
        const ScreenplayPaginatorRecord second = run.records.at(1);
        if (second.pageBreaks.isEmpty() || second.pageBreaks.first().cursorPosition != -1)
            continue; // the first scene ran over; try one line more

        QCOMPARE(second.pageBreaks, QList<ScenePageBreak>({ ScenePageBreak(-1, 2) }));
        QVERIFY(run.records.at(0).pageBreaks == QList<ScenePageBreak>({ ScenePageBreak(-1, 1) }));
        return;
    }
    QFAIL("no layout put the second heading at the top of page 2");
}

void tst_ScreenplayPaginatorWorker::emptyRunForgetsTheOldLayout()
{
    Screenplay screenplay;
    ScreenplayBuilder::generateFeature(&screenplay, 3);
    SyncWorker sync;
    sync.paginate(&screenplay);
    QVERIFY(!sync.insights().isEmpty());
    QVERIFY(!sync.worker.records().isEmpty());

    sync.worker.reset({});
    const Run run = sync.paginate(nullptr);
    QCOMPARE(sync.spy.count(), 3);
    QVERIFY(run.records.isEmpty());
    QCOMPARE(run.pixelLength, 0.0);
    QCOMPARE(run.pageCount, 0);
    QVERIFY(!run.totalTime.isValid());
    QVERIFY(run.totalEighths.isEmpty());
    QCOMPARE(sync.worker.interval(), 500);
    QVERIFY(sync.document.isEmpty());
    // No range of the cleared document survives to be read.
    QVERIFY(sync.insights().isEmpty());
    QVERIFY(sync.worker.records().isEmpty());

    QSignalSpy answers(&sync.worker, &ScreenplayPaginatorWorker::cursorQueryResponse);
    sync.worker.queryCursor(0, screenplay.elementAt(1)->serialNumber());
    QCOMPARE(answers.count(), 1);
    QCOMPARE(answers.first().at(1).toReal(), 0.0);
    QCOMPARE(answers.first().at(2).toInt(), 1);
}

void tst_ScreenplayPaginatorWorker::breaksOrOmittedScenesOnly_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("omitScenes");

    QTest::newRow("breaks only") << QStringLiteral("ACT\nEPISODE\nINTERVAL\nACT\n") << false;
    QTest::newRow("all scenes omitted")
        << QStringLiteral("ACT\nINT. A - DAY\nText.\nINT. B - DAY\nMore.\n") << true;
}

void tst_ScreenplayPaginatorWorker::breaksOrOmittedScenesOnly()
{
    QFETCH(QString, script);
    QFETCH(bool, omitScenes);

    Screenplay screenplay;
    ScreenplayBuilder::build(&screenplay, script);
    if (omitScenes) {
        for (int row = 0; row < screenplay.elementCount(); ++row)
            screenplay.elementAt(row)->setOmitted(true);
    }

    SyncWorker sync;
    const Run run = sync.paginate(&screenplay);
    QCOMPARE(run.records.size(), screenplay.elementCount());
    for (const ScreenplayPaginatorRecord &record : run.records) {
        QVERIFY(record.isValid());
        QCOMPARE(record.firstCursorPosition, -1);
        QCOMPARE(record.pixelLength, 0.0);
        QVERIFY(record.pageBreaks.isEmpty());
    }
    QCOMPARE(run.pageCount, 1);
    QVERIFY(sync.insights().isEmpty());
}

void tst_ScreenplayPaginatorWorker::dualDialogueTables()
{
    Screenplay screenplay;
    ScreenplayBuilder::build(&screenplay,
        QStringLiteral("INT. ROOM - DAY\n"
                       "@BOB\n"
                       ": Left one.\n"
                       "^@ALICE\n"
                       "(softly)\n"
                       ": Right one.\n"
                       "Between them.\n"
                       "@CARL\n"
                       ": Left two.\n"
                       "^@DORA\n"
                       ": Right two.\n"
                       "INT. NEXT - DAY\n"
                       "Below the tables.\n"));
    Scene *first = screenplay.elementAt(0)->scene();
    QCOMPARE(first->findChildren<SceneDualDialogue *>().size(), 2);

    SyncWorker sync;
    const Run run = sync.paginate(&screenplay);
    QTextDocument *document = &sync.document;

    QList<QTextTable *> tables;
    for (QTextFrame *frame : document->rootFrame()->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(frame))
            tables.append(table);
    }
    QCOMPARE(tables.size(), 2);

    const auto cellTexts = [](QTextTable *table, int column) {
        QStringList texts;
        const QTextTableCell cell = table->cellAt(0, column);
        for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it)
            texts.append(it.currentBlock().text());
        return texts;
    };
    // A cue fills its cell's first block; every other paragraph adds one.
    QCOMPARE(cellTexts(tables.at(0), 0), QStringList({ "BOB", "Left one." }));
    QCOMPARE(cellTexts(tables.at(0), 1), QStringList({ "ALICE", "(softly)", "Right one." }));
    QCOMPARE(cellTexts(tables.at(1), 0), QStringList({ "CARL", "Left two." }));

    // The paragraph between the tables and the next scene lie below them.
    QAbstractTextDocumentLayout *layout = document->documentLayout();
    QTextBlock block = document->begin();
    while (block.isValid() && block.text() != QLatin1String("Between them."))
        block = block.next();
    QVERIFY(block.isValid());
    QVERIFY(QTextCursor(block).currentTable() == nullptr);
    QVERIFY(layout->blockBoundingRect(block).top()
        >= layout->frameBoundingRect(tables.at(0)).bottom() - 0.5);

    const PaginatorDocumentInsights::BlockRange next
        = sync.insights().findBySerialNumber(screenplay.elementAt(1)->serialNumber());
    QCOMPARE(next.firstBlock.text(), QStringLiteral("INT. NEXT - DAY"));
    QVERIFY(QTextCursor(next.firstBlock).currentTable() == nullptr);
    QVERIFY(layout->blockBoundingRect(next.firstBlock).top()
        >= layout->frameBoundingRect(tables.at(1)).bottom() - 0.5);
    QCOMPARE(run.records.at(0).lastCursorPosition,
        tables.at(1)->cellAt(0, 1).lastCursorPosition().position());
}

void tst_ScreenplayPaginatorWorker::actAndEpisodeSpans()
{
    Screenplay screenplay;
    ScreenplayBuilder::build(&screenplay,
        QStringLiteral("ACT\n"
                       "INT. A - DAY\nA.\n"
                       "INT. B - DAY\nB.\n"
                       "EPISODE\n"
                       "INT. C - DAY\nC.\n"
                       "ACT\n"
                       "INT. D - DAY\nD.\n"));
    SyncWorker sync;
    const Run run = sync.paginate(&screenplay);
    QTextDocument *document = &sync.document;
    const PaginatorDocumentInsights insights = sync.insights();
    const auto range = [&](int row) {
        return insights.findBySerialNumber(screenplay.elementAt(row)->serialNumber());
    };

    const ScreenplayPaginatorRecord act1 = run.records.at(0);
    const ScreenplayPaginatorRecord episode = run.records.at(3);
    const ScreenplayPaginatorRecord act2 = run.records.at(5);
    QCOMPARE(act1.pixelLength, unionHeight(document, range(1).firstBlock, range(4).lastBlock));
    QCOMPARE(act1.pixelOffset, 0.0);
    QCOMPARE(episode.pixelLength, unionHeight(document, range(4).firstBlock, range(6).lastBlock));
    QCOMPARE(
        episode.pixelOffset, unionHeight(document, document->firstBlock(), range(2).lastBlock));
    QCOMPARE(act2.pixelLength, unionHeight(document, range(6).firstBlock, range(6).lastBlock));
    QCOMPARE(act2.pixelOffset, unionHeight(document, document->firstBlock(), range(4).lastBlock));
    QVERIFY(!act2.timeOffset.isNull() && act2.timeOffset.isValid());
}

void tst_ScreenplayPaginatorWorker::cursorQuery()
{
    Screenplay screenplay;
    ScreenplayBuilder::build(&screenplay,
        QStringLiteral("INT. A - DAY\nFirst scene.\n"
                       "ACT\n"
                       "INT. B - DAY\nSecond scene.\n"));
    SyncWorker sync;
    QSignalSpy answers(&sync.worker, &ScreenplayPaginatorWorker::cursorQueryResponse);
    const int sceneB = screenplay.elementAt(2)->serialNumber();

    // Before any run.
    sync.worker.queryCursor(3, sceneB);
    QCOMPARE(answers.count(), 1);
    QList<QVariant> answer = answers.takeFirst();
    QCOMPARE(answer.at(0).toInt(), 3);
    QCOMPARE(answer.at(1).toReal(), 0.0);
    QCOMPARE(answer.at(2).toInt(), 1);
    QCOMPARE(answer.at(3).toReal(), 0.0);
    QVERIFY(!answer.at(4).toTime().isValid());
    QVERIFY(!answer.at(5).value<ScreenplayPaginatorRecord>().isValid());

    sync.paginate(&screenplay);
    QTextDocument *document = &sync.document;
    const PaginatorDocumentInsights::BlockRange range = sync.insights().findBySerialNumber(sceneB);
    const QTextBlock paragraph = range.firstBlock.next(); // after the heading
    const QTextLine line = paragraph.layout()->lineForTextPosition(3);
    const qreal expected = document->documentLayout()->blockBoundingRect(paragraph).top() + line.y()
        + line.height() / 2;

    sync.worker.queryCursor(3, sceneB);
    answer = answers.takeFirst();
    QCOMPARE(answer.at(1).toReal(), expected);
    QCOMPARE(answer.at(2).toInt(), 1);
    QCOMPARE(answer.at(5).value<ScreenplayPaginatorRecord>().serialNumber, sceneB);
    QCOMPARE(answer.at(4).toTime(),
        ScreenplayPaginator::pixelToTimeLength(expected, &sync.format, document));

    // Beyond the document's end: measured at the end.
    sync.worker.queryCursor(100000, sceneB);
    answer = answers.takeFirst();
    const QTextLine last
        = document->lastBlock().layout()->lineAt(document->lastBlock().layout()->lineCount() - 1);
    QCOMPARE(answer.at(1).toReal(),
        document->documentLayout()->blockBoundingRect(document->lastBlock()).top() + last.y()
            + last.height() / 2);

    // A break has no blocks, but its record comes back.
    const int act = screenplay.elementAt(1)->serialNumber();
    sync.worker.queryCursor(0, act);
    answer = answers.takeFirst();
    QCOMPARE(answer.at(1).toReal(), 0.0);
    QCOMPARE(answer.at(2).toInt(), 1);
    QCOMPARE(answer.at(5).value<ScreenplayPaginatorRecord>().serialNumber, act);
}

void tst_ScreenplayPaginatorWorker::insertRemoveOmitInclude()
{
    Screenplay screenplay;
    ScreenplayBuilder::build(&screenplay, QStringLiteral("INT. A - DAY\nA.\nINT. B - DAY\nB.\n"));
    const SceneContent a = SceneContent::fromElement(screenplay.elementAt(0));
    const SceneContent b = SceneContent::fromElement(screenplay.elementAt(1));

    ScreenplayPaginatorWorker worker;
    const auto serials = [&worker] {
        QList<int> numbers;
        for (const SceneContent &content : worker.contents())
            numbers.append(content.serialNumber);
        return numbers;
    };

    worker.insertElement(-5, a);
    worker.insertElement(1000, b);
    worker.insertElement(0, SceneContent());
    QCOMPARE(serials(), QList<int>({ a.serialNumber, b.serialNumber }));
    QVERIFY(worker.isPaginationPending());

    ScreenplayPaginatorWorker idle;
    idle.reset({ a, b });
    QVERIFY(idle.isPaginationPending());
    ScreenplayPaginatorWorker untouched;
    untouched.removeElement(0);
    untouched.omitElement(0);
    QVERIFY(!untouched.isPaginationPending());

    worker.removeElement(2);
    QCOMPARE(worker.contents().size(), 2);
    worker.omitElement(1);
    worker.omitElement(1);
    QVERIFY(worker.contents().at(1).omitted);
    worker.includeElement(1);
    QVERIFY(!worker.contents().at(1).omitted);
    worker.removeElement(0);
    QCOMPARE(serials(), QList<int>({ b.serialNumber }));
}

void tst_ScreenplayPaginatorWorker::updateSceneBySerialNumber()
{
    // One scene placed twice: each placement is its own entry.
    Screenplay screenplay;
    Scene *scene = ScreenplayBuilder::build(&screenplay, QStringLiteral("INT. A - DAY\nA.\n"));
    screenplay.addScene(scene);
    QCOMPARE(screenplay.elementCount(), 2);

    ScreenplayPaginatorWorker worker;
    worker.setSynchronousSync(true);
    QSignalSpy runs(&worker, &ScreenplayPaginatorWorker::paginationComplete);
    worker.reset(SceneContent::fromScreenplay(&screenplay));
    QCOMPARE(runs.count(), 1);

    // Unchanged content, or a break: nothing to do.
    worker.updateScene(SceneContent::fromElement(screenplay.elementAt(1)));
    screenplay.addBreakElement(Screenplay::Act);
    worker.updateScene(SceneContent::fromElement(screenplay.elementAt(2)));
    QCOMPARE(runs.count(), 1);

    scene->appendElement(QStringLiteral("Added later."));
    const SceneContent second = SceneContent::fromElement(screenplay.elementAt(1));
    worker.updateScene(second);
    QCOMPARE(runs.count(), 2);
    QCOMPARE(worker.contents().at(1), second);
    QCOMPARE(worker.contents().at(0).paragraphs.size(), 2); // the first placement waits its turn

    worker.updateScene(SceneContent::fromElement(screenplay.elementAt(0)));
    QCOMPARE(worker.contents().at(0).paragraphs.size(), 3);
    QCOMPARE(runs.count(), 3);
    const Run run = lastRun(runs);
    QCOMPARE(run.records.size(), 2);
    QCOMPARE(run.records.at(0).pixelLength, run.records.at(1).pixelLength);
}

void tst_ScreenplayPaginatorWorker::updateParagraphBySerialNumber()
{
    Screenplay screenplay;
    Scene *scene = ScreenplayBuilder::build(
        &screenplay, QStringLiteral("INT. A - DAY\nShort.\n@BOB\n: Hi.\n"));
    screenplay.addScene(scene);
    const int first = screenplay.elementAt(0)->serialNumber();
    const int second = screenplay.elementAt(1)->serialNumber();

    ScreenplayPaginatorWorker worker;
    worker.setSynchronousSync(true);
    QSignalSpy runs(&worker, &ScreenplayPaginatorWorker::paginationComplete);
    worker.reset(SceneContent::fromScreenplay(&screenplay));

    SceneElement *action = scene->elementAt(0);
    action->setText(QStringLiteral("A much longer line of action."));
    worker.updateParagraph(SceneParagraph::fromElement(action), second);
    QCOMPARE(runs.count(), 2);
    QCOMPARE(worker.contents().at(1).paragraphs.at(1).text, action->text());
    QCOMPARE(worker.contents().at(0).paragraphs.at(1).text, QStringLiteral("Short."));
    worker.updateParagraph(SceneParagraph::fromElement(action), first);
    QCOMPARE(worker.contents().at(0).paragraphs.at(1).text, action->text());
    QCOMPARE(runs.count(), 3);

    // Unchanged, unknown or invalid: nothing.
    worker.updateParagraph(SceneParagraph::fromElement(action), first);
    SceneParagraph unknown = SceneParagraph::fromElement(action);
    unknown.elementId = QStringLiteral("{no-such-paragraph}");
    worker.updateParagraph(unknown, first);
    worker.updateParagraph(SceneParagraph(), first);
    worker.updateParagraph(SceneParagraph::fromElement(action), 999999);
    QCOMPARE(runs.count(), 3);

    // The heading paragraph is matched by its empty element id.
    scene->heading()->setLocation(QStringLiteral("ELSEWHERE"));
    worker.updateParagraph(SceneParagraph::fromHeading(scene->heading()), first);
    QCOMPARE(worker.contents().at(0).paragraphs.at(0).text, QStringLiteral("INT. ELSEWHERE - DAY"));
    QCOMPARE(runs.count(), 4);
}

void tst_ScreenplayPaginatorWorker::paragraphEditsRepaginateInPlace_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("longer action") << QStringLiteral("action");
    QTest::newRow("dialogue becomes action") << QStringLiteral("type");
    QTest::newRow("heading") << QStringLiteral("heading");
}

void tst_ScreenplayPaginatorWorker::paragraphEditsRepaginateInPlace()
{
    QFETCH(QString, edit);

    Screenplay screenplay;
    ScreenplayBuilder::generateFeature(&screenplay, 60, 11);
    SyncWorker sync;
    const Run before = sync.paginate(&screenplay);
    QVERIFY(before.pageCount > 10);
    const QList<void *> firstBlocks = [&] {
        QList<void *> data;
        for (QTextBlock block = sync.document.begin(); block.isValid() && data.size() < 20;
             block = block.next())
            data << block.userData();
        return data;
    }();

    // An edit in the middle of the screenplay moves every page after it.
    ScreenplayElement *element = screenplay.elementAt(screenplay.elementCount() / 2);
    Scene *scene = element->scene();
    QVERIFY(scene != nullptr);
    SceneParagraph changed;
    if (edit == QLatin1String("heading")) {
        scene->heading()->setLocation(
            QStringLiteral("A LOCATION WITH A NAME SO LONG THAT IT NEEDS A SECOND LINE TO FIT"));
        changed = SceneParagraph::fromHeading(scene->heading());
    } else {
        SceneElement *paragraph = scene->elementAt(0);
        for (int i = 0; i < scene->elementCount(); ++i) {
            if (scene->elementAt(i)->type()
                == (edit == QLatin1String("type") ? SceneElement::Dialogue : SceneElement::Action))
                paragraph = scene->elementAt(i);
        }
        if (edit == QLatin1String("type"))
            paragraph->setType(SceneElement::Action);
        else
            paragraph->setText(paragraph->text() + paragraph->text() + paragraph->text());
        changed = SceneParagraph::fromElement(paragraph);
    }
    sync.worker.updateParagraph(changed, element->serialNumber());
    const Run after = lastRun(sync.spy);
    QCOMPARE(sync.spy.count(), 2);

    // The same as laying the changed screenplay out afresh.
    SyncWorker fresh;
    const Run expected = fresh.paginate(&screenplay);
    QCOMPARE(after.records, expected.records);
    QCOMPARE(after.pageCount, expected.pageCount);
    QCOMPARE(after.pixelLength, expected.pixelLength);
    QCOMPARE(after.totalTime, expected.totalTime);
    QVERIFY(after.records != before.records);

    // Written in place: the paragraphs before the edit are the same blocks.
    QList<void *> data;
    for (QTextBlock block = sync.document.begin(); block.isValid() && data.size() < 20;
         block = block.next())
        data << block.userData();
    QCOMPARE(data, firstBlocks);
}

void tst_ScreenplayPaginatorWorker::headingSwitchedOffAndOn()
{
    Screenplay screenplay;
    Scene *scene = ScreenplayBuilder::build(&screenplay, QStringLiteral("INT. A - DAY\nAction.\n"));
    const int serial = screenplay.elementAt(0)->serialNumber();

    SyncWorker sync;
    Run run = sync.paginate(&screenplay);
    QCOMPARE(run.records.at(0).pageBreaks.first().cursorPosition, -1);

    scene->heading()->setEnabled(false);
    sync.worker.updateParagraph(SceneParagraph::fromHeading(scene->heading()), serial);
    QCOMPARE(sync.worker.contents().at(0), SceneContent::fromElement(screenplay.elementAt(0)));
    run = lastRun(sync.spy);
    QCOMPARE(sync.document.firstBlock().text(), QStringLiteral("Action."));
    QCOMPARE(run.records.at(0).pageBreaks, QList<ScenePageBreak>({ ScenePageBreak(0, 1) }));

    scene->heading()->setEnabled(true);
    sync.worker.updateParagraph(SceneParagraph::fromHeading(scene->heading()), serial);
    QCOMPARE(sync.worker.contents().at(0), SceneContent::fromElement(screenplay.elementAt(0)));
    QCOMPARE(sync.document.firstBlock().text(), QStringLiteral("INT. A - DAY"));
}

void tst_ScreenplayPaginatorWorker::useFormatWithGivenFormatIsIgnored()
{
    ScreenplayFormat format;
    ScreenplayPaginatorWorker worker(nullptr, &format);
    ScreenplayFormat other;
    other.setSecondsPerPage(30);
    worker.useFormat(ScreenplayPaginator::formatJson(&other));
    QVERIFY(!worker.isPaginationPending());
}

void tst_ScreenplayPaginatorWorker::resetRunsAtOnceForLargeChanges()
{
    Screenplay screenplay;
    ScreenplayBuilder::generateFeature(&screenplay, 3);
    const QList<SceneContent> contents = SceneContent::fromScreenplay(&screenplay);
    QVERIFY(contents.size() >= 4);

    ScreenplayPaginatorWorker worker;
    QSignalSpy runs(&worker, &ScreenplayPaginatorWorker::paginationComplete);
    worker.reset(contents.mid(0, 2));
    QCOMPARE(runs.count(), 0);
    QVERIFY(worker.isPaginationPending());

    worker.reset(contents.mid(0, 2) + contents.mid(0, 3));
    QCOMPARE(runs.count(), 1);
    QCOMPARE(lastRun(runs).records.size(), 5);
}

void tst_ScreenplayPaginatorWorker::completionsCountTheRequestsAnswered()
{
    Screenplay screenplay;
    ScreenplayBuilder::generateFeature(&screenplay, 3);
    const QList<SceneContent> contents = SceneContent::fromScreenplay(&screenplay);
    ScreenplayPaginatorWorker worker;
    QSignalSpy runs(&worker, &ScreenplayPaginatorWorker::paginationComplete);
    const auto answered = [&runs] { return runs.last().at(5).toInt(); };

    // Requests that change nothing before any run: answered at once, empty.
    worker.removeElement(7);
    QCOMPARE(runs.count(), 1);
    QCOMPARE(answered(), 1);
    QVERIFY(lastRun(runs).records.isEmpty());

    // Changes wait for the run, which answers all of them.
    worker.insertElement(0, contents.at(0));
    worker.insertElement(1, contents.at(1));
    worker.updateScene(contents.at(1)); // unchanged, but a run is due
    QCOMPARE(runs.count(), 1);
    QVERIFY(runs.wait(30000));
    QCOMPARE(answered(), 4);
    QCOMPARE(lastRun(runs).records.size(), 2);

    // An unchanged request after a run is answered with its results.
    worker.updateScene(contents.at(0));
    QCOMPARE(runs.count(), 3);
    QCOMPARE(answered(), 5);
    QCOMPARE(lastRun(runs).records.size(), 2);
}

void tst_ScreenplayPaginatorWorker::runFollowsTheFirstRequest()
{
    Screenplay screenplay;
    ScreenplayBuilder::generateFeature(&screenplay, 2);
    const QList<SceneContent> contents = SceneContent::fromScreenplay(&screenplay);
    SteppedWorker stepped;
    ScreenplayPaginatorWorker &worker = stepped.worker;

    // Long after any run (there was none): the first request starts the
    // timer, later ones leave it running.
    QVERIFY(stepped.request([&] { worker.reset(contents.mid(0, 1)); }));
    stepped.advance(100);
    QVERIFY(!stepped.request([&] { worker.reset(contents.mid(0, 2)); }));
    stepped.advance(399);
    QCOMPARE(stepped.runs.count(), 0);
    stepped.advance(1);
    QCOMPARE(stepped.runs.count(), 1);
    QCOMPARE(lastRun(stepped.runs).records.size(), 2);
    QCOMPARE(worker.interval(), 500);

    // Within three intervals of a run, every request pushes the next one back.
    stepped.advance(600);
    QVERIFY(stepped.request([&] { worker.removeElement(1); }));
    stepped.advance(300);
    QVERIFY(stepped.request([&] { worker.insertElement(1, contents.at(1)); }));
    stepped.advance(499);
    QCOMPARE(stepped.runs.count(), 1);
    stepped.advance(1);
    QCOMPARE(stepped.runs.count(), 2);
    QCOMPARE(lastRun(stepped.runs).records.size(), 2);
}

void tst_ScreenplayPaginatorWorker::useFormatTwiceAppliesTheNewest()
{
    Screenplay screenplay;
    ScreenplayBuilder::generateFeature(&screenplay, 1);
    ScreenplayFormat first;
    first.setSecondsPerPage(30);
    ScreenplayFormat second;
    second.setSecondsPerPage(120);

    SteppedWorker stepped;
    ScreenplayPaginatorWorker &worker = stepped.worker;
    stepped.request([&] { worker.useFormat(ScreenplayPaginator::formatJson(&first)); });
    stepped.request([&] { worker.reset(SceneContent::fromScreenplay(&screenplay)); });
    stepped.request([&] { worker.useFormat(ScreenplayPaginator::formatJson(&second)); });
    stepped.advance(500);
    QCOMPARE(stepped.runs.count(), 1);
    // Nothing is left for a second run.
    QVERIFY(!worker.isPaginationPending());
    stepped.advance(5000);
    QCOMPARE(stepped.runs.count(), 1);
    QVERIFY(worker.format() != nullptr);
    QCOMPARE(worker.format()->secondsPerPage(), 120);
}

void tst_ScreenplayPaginatorWorker::earlyRunWaitsForTheRestOfTheInterval()
{
    Screenplay screenplay;
    ScreenplayBuilder::generateFeature(&screenplay, 4);
    const QList<SceneContent> contents = SceneContent::fromScreenplay(&screenplay);

    SteppedWorker stepped;
    ScreenplayPaginatorWorker &worker = stepped.worker;
    QSignalSpy starts(&worker, &ScreenplayPaginatorWorker::paginationStart);
    stepped.request([&] { worker.reset(contents); }); // runs at once
    QCOMPARE(stepped.runs.count(), 1);

    // An edit, then a run that comes due 200 ms after the last one: it waits
    // for the rest of the interval rather than being lost.
    stepped.request([&] { worker.removeElement(0); });
    stepped.advance(200);
    stepped.fire();
    QCOMPARE(starts.count(), 1);
    QVERIFY(worker.isPaginationPending());
    QCOMPARE(stepped.due, std::optional<qint64>(500));
    stepped.advance(299);
    QCOMPARE(stepped.runs.count(), 1);
    stepped.advance(1);
    QCOMPARE(stepped.runs.count(), 2);
    QCOMPARE(lastRun(stepped.runs).records.size(), contents.size() - 1);
}

void tst_ScreenplayPaginatorWorker::steadyRequestsStillRun()
{
    Screenplay screenplay;
    ScreenplayBuilder::generateFeature(&screenplay, 2);
    const SceneContent content = SceneContent::fromScreenplay(&screenplay).first();

    SteppedWorker stepped;
    ScreenplayPaginatorWorker &worker = stepped.worker;
    // Requests every 100 ms for 2.5 s: runs come along the way, not only
    // after the stream stops.
    for (int i = 0; i < 25; ++i) {
        stepped.request([&] { worker.insertElement(0, content); });
        stepped.advance(100);
    }
    QVERIFY2(stepped.runs.count() >= 1, "no run during a steady stream of requests");
    QVERIFY(stepped.runs.count() <= 3);
    stepped.advance(3000);
    QVERIFY(!worker.isPaginationPending());
    QCOMPARE(lastRun(stepped.runs).records.size(), worker.contents().size());
}

QTEST_MAIN(tst_ScreenplayPaginatorWorker)
#include "tst_screenplaypaginatorworker.moc"
