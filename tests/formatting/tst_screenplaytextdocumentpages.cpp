/*
 * Builds screenplays from short scripts, lays them out as paged text documents and checks where
 * pages break, what is repeated around a break, and how an edit reaches text that is already laid
 * out. The tests share the one screenplay of the QueldaDocument instance, which is emptied before
 * a test and reset after it. A layout is made either at once with syncNow() or by the document
 * itself while the event loop runs. Page boundaries, count and time come later, with a signal, so
 * tests that read them wait first. Several tests lay the same screenplay out afresh and compare
 * the two results.
 */
#include <QtTest>

#include "core/progressreport.h"
#include "core/undohub.h"
#include "document/queldadocument.h"
#include "formatting/pagewalk.h"
#include "formatting/printerobject.h"
#include "formatting/sceneelementformat.h"
#include "formatting/screenplayformat.h"
#include "formatting/screenplaypaginator.h"
#include "formatting/screenplayparagraphblockdata.h"
#include "formatting/screenplaytextdocument.h"
#include "formatting/screenplaytextobjectinterface.h"
#include "languages/languageengine.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneelement.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"
#include "screenplaybuilder.h"

#include <QAbstractTextDocumentLayout>
#include <QFontInfo>
#include <QPdfDocument>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace {

// Deferred deletions are sent by hand, because processEvents() does not deliver them. They go
// first, so that the events handled afterwards run without the objects that were waiting to be
// deleted.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Reads the first inline marker object of a block, such as "(MORE)", and gives its string. A block
// without a marker gives an empty string and leaves kind and font as the caller set them, so a
// caller must not read those two after an empty result.
QString objectText(const QTextBlock &block, int *kind = nullptr, QFont *font = nullptr)
{
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        if (format.objectType() != ScreenplayTextObjectInterface::ObjectType)
            continue;
        if (kind != nullptr)
            *kind = format.intProperty(ScreenplayTextObjectInterface::KindProperty);
        if (font != nullptr)
            *font = format.font();
        return format.stringProperty(ScreenplayTextObjectInterface::DataProperty);
    }
    return QString();
}

// Null has two meanings here: the block has no data at all, or it has data without an element, as
// a scene heading does. Comparing the result with a given paragraph is therefore false for both,
// and loops can do so without a check of their own.
SceneElement *elementOf(const QTextBlock &block)
{
    const ScreenplayParagraphBlockData *data = ScreenplayParagraphBlockData::get(block);
    return data != nullptr ? data->element() : nullptr;
}

// Text, paragraph type and the formats that place a paragraph, one line per
// block: what a full load and an in-place update must agree on.
QStringList describe(QTextDocument *document)
{
    QStringList lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        const auto *data = ScreenplayParagraphBlockData::get(block);
        QString type = QStringLiteral("-");
        // Data without an element stands for a scene heading, shown as "H". The "-" stays for
        // blocks without data, such as a cue repeated at the top of a page, so the two kinds
        // differ in the comparison.
        if (data != nullptr)
            type = data->element() == nullptr ? QStringLiteral("H")
                                              : data->element()->typeAsString();
        // The block's text is filled in last. Each arg() replaces the lowest place marker left in
        // the string, so a "%2" inside a paragraph would be taken for a place marker if the text
        // went in earlier.
        lines << QStringLiteral("[%1 %2/%3/%4 %5] %6")
                     .arg(type)
                     .arg(format.leftMargin())
                     .arg(format.rightMargin())
                     .arg(format.topMargin())
                     .arg(int(format.alignment()))
                     .arg(block.text());
    }
    return lines;
}

// Addresses serve as the identity of blocks: if the list is equal before and after an edit, the
// edit kept the blocks and changed them in place. Blocks without data give a null entry, which
// keeps the list as long as the document has blocks.
QList<void *> blockDataPointers(QTextDocument *document)
{
    QList<void *> pointers;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        pointers << block.userData();
    return pointers;
}

// The 1-based page of a position by the layout's page boundaries. A page's
// last position is where the hit test at its bottom lands: the start of what
// opens the next page.
int pageOf(const QList<QPair<int, int>> &boundaries, int position)
{
    // With the pairs (0, 100) and (101, 200), position 99 is on page 1. Position 100 fails the
    // test 100 < 100 for page 1 and passes 101 - 1 <= 100 for page 2. Position 200, the end of the
    // last page, belongs to no page and gives -1.
    for (int page = 0; page < boundaries.size(); ++page) {
        const QPair<int, int> &pair = boundaries.at(page);
        if (pair.first - 1 <= position && position < pair.second)
            return page + 1;
    }
    return -1;
}

// Asks for sentences of at most 12 words until the count is used up: 30 words are asked for as 12,
// 12 and 6. The generator starts from the given seed, so a test draws the same numbers in each run
// and its page breaks stay where they were. A count of zero gives an empty string.
QString words(int count, quint32 seed)
{
    QRandomGenerator random(seed);
    QStringList sentences;
    while (count > 0) {
        const int n = qMin(count, 12);
        sentences << ScreenplayBuilder::sentence(random, n);
        count -= n;
    }
    return sentences.join(QLatin1Char(' '));
}

} // namespace

// Qt Test calls the private slots by itself: initTestCase() once, then init() and cleanup() around
// each test function, and around each row where a _data() function gives rows. A new test needs
// only a slot here, and can count on an empty screenplay when it starts.
class tst_ScreenplayTextDocumentPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void speechSplitAcrossPages_data();
    void speechSplitAcrossPages();
    void noCueOrHeadingEndsAPage();
    void noCueOrHeadingAloneAtAPageFoot_data();
    void noCueOrHeadingAloneAtAPageFoot();
    void shortSpeechMovesWithItsCue();
    void pagesBreakAsThePaginatorCounts();
    void pageBoundariesAndCount();
    void lastElementIsABreak();
    void clearedLayoutKeepsNoBoundaries();
    void interruptedLoadLeavesNothing();
    void currentPageFollowsCursor();
    void paragraphEditInPlace_data();
    void paragraphEditInPlace();
    void scenePlacedTwiceUpdatesBoth();
    void editingASplitSpeechRewritesItsScene();
    void displayTextWaitsForTheLastKeystroke();
    void manyParagraphChangesAreWrittenInOnePass();
    void sceneRefreshInPlace();
    void lengths();
    void printsThroughPrinterObject();
    void timeStrings_data();
    void timeStrings();

private:
    Screenplay *screenplay() const { return QueldaDocument::instance()->screenplay(); }
    std::unique_ptr<ScreenplayTextDocument> layout(
        ScreenplayTextDocument::Purpose purpose, bool sync = false);
    // Waits for the page evaluation that follows every update.
    static bool waitForPages(ScreenplayTextDocument *document);

    // Stands in for the home folder as long as the test object lives, and is deleted with its
    // contents afterwards.
    QTemporaryDir m_home;
};

void tst_ScreenplayTextDocumentPages::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Set ahead of the first instance() call, so that whatever looks HOME up from then on gets the
    // temporary folder and not the home of the user who runs the tests.
    qputenv("HOME", m_home.path().toLocal8Bit());
    // Registers the shipped fonts, so that pages break as they will print.
    QVERIFY(LanguageEngine::instance() != nullptr);
}

// Undo is switched off before the screenplay is touched, so clearing it already runs without undo.
// settle() then lets the removed elements' pending deletions and events finish before the test
// adds its own.
void tst_ScreenplayTextDocumentPages::init()
{
    UndoHub::undoDisabled = true;
    screenplay()->clearElements();
    settle();
}

// Undo comes back last: the reset and the events it leaves behind are still handled with undo off.
// The flag is static, so leaving it set would reach beyond this test.
void tst_ScreenplayTextDocumentPages::cleanup()
{
    QueldaDocument::instance()->reset();
    settle();
    UndoHub::undoDisabled = false;
}

// Gives a finished layout that the caller owns. Without sync it is written before the return; with
// sync the document loads itself and goes on following later edits. The sync path waits until
// there is text, so it needs a screenplay that has some: with an empty one it would wait 30
// seconds and return null. Neither path waits for the page boundaries.
std::unique_ptr<ScreenplayTextDocument> tst_ScreenplayTextDocumentPages::layout(
    ScreenplayTextDocument::Purpose purpose, bool sync)
{
    // Scene numbers are part of a heading's text, as in "1. INT. HOUSE - NIGHT", so they have to
    // be known before the headings are written.
    screenplay()->evaluateSceneNumbers();
    auto document = std::make_unique<ScreenplayTextDocument>();
    document->setSyncEnabled(sync);
    document->setPurpose(purpose);
    document->setFormatting(QueldaDocument::instance()->printFormat());
    document->setScreenplay(screenplay());
    if (sync) {
        QDeadlineTimer deadline(30000);
        while (document->textDocument()->isEmpty() && !deadline.hasExpired())
            QTest::qWait(10);
        if (document->textDocument()->isEmpty())
            return nullptr;
    } else {
        document->syncNow();
    }
    return document;
}

bool tst_ScreenplayTextDocumentPages::waitForPages(ScreenplayTextDocument *document)
{
    // The spy hears only signals sent after this line. Call this right after the update, before
    // anything runs the event loop; otherwise the signal may have passed already, and the wait
    // runs out after 30 seconds and gives false.
    QSignalSpy spy(document, &ScreenplayTextDocument::pageBoundariesChanged);
    return spy.wait(30000);
}

void tst_ScreenplayTextDocumentPages::speechSplitAcrossPages_data()
{
    QTest::addColumn<int>("purpose");
    QTest::addColumn<bool>("markers");
    QTest::addColumn<bool>("split");
    QTest::addColumn<QString>("cue");
    // The cue that opens the next page, and whether "(CONT'D)" follows it.
    QTest::addColumn<QString>("repeatedCue");
    QTest::addColumn<bool>("contd");

    const int printing = int(ScreenplayTextDocument::ForPrinting);
    QTest::newRow("printing") << printing << true << true << "maya"
                              << "MAYA" << true;
    // In this row and the next the speech is expected in one piece, so the test returns before it
    // looks at the last two columns. Their values only fill the row.
    QTest::newRow("markers off") << printing << false << false << "maya"
                                 << "MAYA" << true;
    QTest::newRow("display") << int(ScreenplayTextDocument::ForDisplay) << true << false << "maya"
                             << "MAYA" << true;
    QTest::newRow("cue that says CONT'D") << printing << true << true << "Will (V.O.) (CONT'D)"
                                          << "WILL (V.O.) (CONT'D)" << false;
    QTest::newRow("CONT'D among the extensions") << printing << true << true << "ann (v.o., cont'd)"
                                                 << "ANN (V.O., CONT'D)" << false;
}

void tst_ScreenplayTextDocumentPages::speechSplitAcrossPages()
{
    QFETCH(int, purpose);
    QFETCH(bool, markers);
    QFETCH(bool, split);
    QFETCH(QString, cue);
    QFETCH(QString, repeatedCue);
    QFETCH(bool, contd);

    // A page of action, then a speech long enough to run over its bottom.
    QString script = QStringLiteral("INT. HOUSE - NIGHT\n");
    for (int i = 0; i < 9; ++i)
        script += words(24, quint32(i + 1)) + QLatin1Char('\n');
    // In these scripts "@" starts a cue and ": " the speech below it. 300 words cannot fit under
    // nine paragraphs of 24 words on the same page, which is what forces the break into the
    // speech.
    script += QLatin1Char('@') + cue + QStringLiteral("\n: ") + words(300, 99) + QLatin1Char('\n');
    script += QStringLiteral("She leaves.\n");
    Scene *scene = ScreenplayBuilder::build(screenplay(), script);
    // The heading is not counted among a scene's elements. The nine action paragraphs are 0 to 8,
    // the cue is 9 and the speech is 10.
    SceneElement *speech = scene->elementAt(10);
    QCOMPARE(speech->type(), SceneElement::Dialogue);

    screenplay()->evaluateSceneNumbers();
    // Set up here and not through layout(), which has no parameter for the markers. The option has
    // to be in place before syncNow() writes the text.
    ScreenplayTextDocument document;
    document.setSyncEnabled(false);
    document.setPurpose(ScreenplayTextDocument::Purpose(purpose));
    document.setIncludeMoreAndContdMarkers(markers);
    document.setFormatting(QueldaDocument::instance()->printFormat());
    document.setScreenplay(screenplay());
    document.syncNow();
    QTextDocument *doc = document.textDocument();
    // QFontInfo tells which font is really used, where QFont would only repeat the name asked for.
    // With a substitute font lines would wrap elsewhere, and the breaks checked below would mean
    // nothing.
    QCOMPARE(QFontInfo(doc->defaultFont()).family(), QStringLiteral("Courier Prime"));
    QVERIFY(doc->pageCount() >= 2);
    QVERIFY(waitForPages(&document));
    const QList<QPair<int, int>> boundaries = document.pageBoundaries();

    QList<QTextBlock> parts;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        if (elementOf(block) == speech)
            parts << block;
    }
    // Without a split the speech stays one block even where it runs over the page bottom. The
    // layout engine then breaks it between two lines, and the text must hold no marker character.
    if (!split) {
        QCOMPARE(parts.size(), 1);
        QCOMPARE(parts.first().text(), speech->text());
        return;
    }

    QVERIFY2(parts.size() >= 2, "the speech runs over a page and is split");
    QStringList texts;
    for (int i = 0; i < parts.size(); ++i) {
        const QTextBlock part = parts.at(i);
        QString text = part.text();
        // The marker takes up one character in the block's text, the object replacement character.
        // Without it only the spoken words are left, ready to be joined again after the loop.
        texts << text.remove(QChar::ObjectReplacementCharacter);
        if (i == parts.size() - 1) {
            QVERIFY(objectText(part).isEmpty());
            break;
        }

        // The part that ends a page: "(MORE)" in the dialogue font, then a
        // page break.
        int kind = -1;
        QFont font;
        QCOMPARE(objectText(part, &kind, &font), QStringLiteral("  (MORE)"));
        QCOMPARE(kind, int(ScreenplayTextObjectInterface::MoreMarker));
        QCOMPARE(QFontInfo(font).family(), QStringLiteral("Courier Prime"));
        QVERIFY(part.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter);

        // The next page opens with the cue again and one "(CONT'D)": the cue's own when it
        // says so already.
        const QTextBlock next = part.next();
        // The repeated cue has no data, so elementOf() gives null for it and the loop that
        // collected the parts passed it over. Only the first cue stands for the element in the
        // scene.
        QVERIFY(ScreenplayParagraphBlockData::get(next) == nullptr);
        if (contd) {
            QCOMPARE(next.text(), repeatedCue + QChar(QChar::ObjectReplacementCharacter));
            QCOMPARE(objectText(next, &kind, &font), QStringLiteral(" (CONT'D)"));
            QCOMPARE(kind, int(ScreenplayTextObjectInterface::ContdMarker));
        } else {
            QCOMPARE(next.text(), repeatedCue);
            QCOMPARE(objectText(next), QString());
        }
        QCOMPARE(next.next(), parts.at(i + 1));
        // Both positions are starts of blocks. The part starts on the page that it ends, so the
        // repeated cue must be exactly one page further, and the rest of the speech on the same
        // page as that cue.
        QCOMPARE(pageOf(boundaries, next.position()), pageOf(boundaries, part.position()) + 1);
        QCOMPARE(
            pageOf(boundaries, parts.at(i + 1).position()), pageOf(boundaries, next.position()));
    }
    // Nothing of the speech is lost or doubled.
    QCOMPARE(texts.join(QLatin1Char(' ')), speech->text());
}

void tst_ScreenplayTextDocumentPages::noCueOrHeadingEndsAPage()
{
    ScreenplayBuilder::generateFeature(screenplay(), 40, 7, 4);
    const auto document = layout(ScreenplayTextDocument::ForPrinting);
    QTextDocument *doc = document->textDocument();
    QVERIFY(doc->pageCount() > 10);
    const QAbstractTextDocumentLayout *textLayout = doc->documentLayout();
    const qreal pageHeight = doc->pageSize().height();
    // The layout stacks the pages in one tall column, so dividing by the page height and cutting
    // off the fraction gives the page, counted from 0. With a height of 800, a top of 1650 is on
    // page 2, the third one.
    const auto pageOfBlock = [&](const QTextBlock &block) {
        return int(textLayout->blockBoundingRect(block).top() / pageHeight);
    };

    // Every cue and scene heading shares its page with what follows it.
    int markers = 0;
    int pushed = 0;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        if (objectText(block) == QStringLiteral("  (MORE)"))
            ++markers;
        if (block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter)
            ++pushed;
        const auto *data = ScreenplayParagraphBlockData::get(block);
        // Passes over repeated cues, which have no data, and paragraphs other than cues. What is
        // left is headings, whose data has no element, and the cues of the scenes.
        if (data == nullptr
            || (data->element() != nullptr && data->element()->type() != SceneElement::Character))
            continue;
        const QTextBlock next = block.next();
        if (ScreenplayParagraphBlockData::get(next) == nullptr)
            continue; // a scene without paragraphs
        QVERIFY2(pageOfBlock(block) == pageOfBlock(next), qPrintable(block.text()));
    }
    QVERIFY(markers > 0);
    // A block that ends in "(MORE)" also carries a page break, so it counts in both numbers. More
    // breaks than markers means that some pages were ended early for another reason than a split
    // speech, and that the feature is long enough to contain such cases.
    QVERIFY(pushed > markers);
}

void tst_ScreenplayTextDocumentPages::noCueOrHeadingAloneAtAPageFoot_data()
{
    QTest::addColumn<QString>("script");

    QTest::newRow("heading before an action that does not fit")
        << QStringLiteral("INT. GARDEN - DAY\n") + words(70, 5) + QLatin1Char('\n');
    QTest::newRow("heading before a one-line action")
        << QStringLiteral("INT. GARDEN - DAY\nRain.\nAfter.\n");
    // The transition itself is not checked, since the loop looks at headings and cues only. It is
    // there to put one more paragraph ahead of the heading at the foot of the page.
    QTest::newRow("transition, heading, action")
        << QStringLiteral("> CROSSFADE TO:\nINT. DINING ROOM - NIGHT\n") + words(40, 6)
            + QLatin1Char('\n');
    // Two checks link up in this row: the heading must share its page with the cue, and the cue
    // with the first line of its speech. Together they keep all three on one page.
    QTest::newRow("heading before a cue")
        << QStringLiteral("INT. GARDEN - DAY\n@ANN\n: ") + words(40, 7) + QLatin1Char('\n');
    QTest::newRow("cue before a parenthetical")
        << QStringLiteral("@ANN\n(quietly)\n: ") + words(40, 8) + QLatin1Char('\n');
}

void tst_ScreenplayTextDocumentPages::noCueOrHeadingAloneAtAPageFoot()
{
    QFETCH(QString, script);

    // Slide the case down the first page, over its bottom: whatever line of the first page
    // it meets, a scene heading or cue never ends a page with what follows it on the next.
    int pushed = 0;
    // 24 rounds, each one line longer than the last. Each starts from an empty screenplay, so that
    // the filler of the round before does not move the case further down.
    for (int lines = 20; lines < 44; ++lines) {
        screenplay()->clearElements();
        QString filled = QStringLiteral("INT. HOUSE - NIGHT\n");
        for (int i = 0; i < lines; ++i)
            filled += QStringLiteral("Line %1.\n").arg(i);
        ScreenplayBuilder::build(screenplay(), filled + script);
        const QString row = QString::number(lines);

        const auto document = layout(ScreenplayTextDocument::ForPrinting);
        QTextDocument *doc = document->textDocument();
        const QAbstractTextDocumentLayout *textLayout = doc->documentLayout();
        const qreal pageHeight = doc->pageSize().height();
        // Pages by where lines stand: a paragraph's top margin may lie on the page before
        // its first line.
        const auto pageOfLine = [&](const QTextBlock &block, int line) {
            const qreal top
                = textLayout->blockBoundingRect(block).top() + block.layout()->lineAt(line).y();
            return int(top / pageHeight);
        };
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            const auto *data = ScreenplayParagraphBlockData::get(block);
            if (data == nullptr
                || (data->element() != nullptr
                    && data->element()->type() != SceneElement::Character))
                continue;
            const QTextBlock next = block.next();
            if (ScreenplayParagraphBlockData::get(next) == nullptr
                || block.layout()->lineCount() == 0 || next.layout()->lineCount() == 0)
                continue;
            // Compares the last line of the heading or cue with the first line of what follows,
            // since those two would be parted by a break. The rest of the next paragraph may run
            // on to another page. Both blocks need at least one line, which the test above makes
            // sure of.
            QVERIFY2(pageOfLine(block, block.layout()->lineCount() - 1) == pageOfLine(next, 0),
                qPrintable(row + QStringLiteral(": ") + block.text()));
            // Counts the times the layout ended the page just before this block. For the first
            // block previous() is not valid and gives a default format without a break. The count
            // shows that the rounds really reached the page bottom; without it the loop could pass
            // and prove nothing.
            if (block.previous().blockFormat().pageBreakPolicy()
                & QTextFormat::PageBreak_AlwaysAfter)
                ++pushed;
        }
    }
    QVERIFY2(pushed > 0, "the case met the bottom of the page");
}

void tst_ScreenplayTextDocumentPages::shortSpeechMovesWithItsCue()
{
    // Slide a one-line speech down the first page until it meets the
    // bottom: it must never be parted from its cue, and never split.
    int pushed = 0;
    for (int lines = 20; lines < 34; ++lines) {
        screenplay()->clearElements();
        QString script = QStringLiteral("INT. HOUSE - NIGHT\n");
        for (int i = 0; i < lines; ++i)
            script += QStringLiteral("Line %1.\n").arg(i);
        script += QStringLiteral("@ANN\n: Short.\nAfter.\n");
        Scene *scene = ScreenplayBuilder::build(screenplay(), script);
        // The filler lines are elements 0 to lines - 1, so the cue has the index lines. With 20
        // lines the cue is element 20, its speech 21 and "After." 22.
        SceneElement *cue = scene->elementAt(lines);

        const auto document = layout(ScreenplayTextDocument::ForPrinting);
        QTextDocument *doc = document->textDocument();
        QTextBlock cueBlock;
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            // Checked for the whole document: one line cannot be split, so neither "(MORE)" nor
            // "(CONT'D)" may turn up anywhere.
            QVERIFY2(objectText(block).isEmpty(), qPrintable(QString::number(lines)));
            if (elementOf(block) == cue)
                cueBlock = block;
        }
        QVERIFY(cueBlock.isValid());
        QCOMPARE(elementOf(cueBlock.next())->text(), QStringLiteral("Short."));
        const QAbstractTextDocumentLayout *textLayout = doc->documentLayout();
        const qreal pageHeight = doc->pageSize().height();
        // Takes the top of the cue and the bottom of the speech, so the pair has to stand on one
        // page from end to end, not just begin there.
        const int cuePage = int(textLayout->blockBoundingRect(cueBlock).top() / pageHeight);
        const int speechPage
            = int(textLayout->blockBoundingRect(cueBlock.next()).bottom() / pageHeight);
        QVERIFY2(cuePage == speechPage, qPrintable(QString::number(lines)));
        if (cueBlock.previous().blockFormat().pageBreakPolicy()
            & QTextFormat::PageBreak_AlwaysAfter)
            ++pushed;
    }
    QVERIFY2(pushed > 0, "a cue met the bottom of the page");
}

void tst_ScreenplayTextDocumentPages::pagesBreakAsThePaginatorCounts()
{
    // Slide a scene change and a dual dialogue down the first page, over its
    // bottom: the print layout breaks the page where the paginator does, and
    // the second page starts at the top of the content area.
    int movedTables = 0;
    for (int lines = 20; lines < 40; ++lines) {
        screenplay()->clearElements();
        QString script = QStringLiteral("INT. HOUSE - NIGHT\n");
        for (int i = 0; i < lines; ++i)
            script += QStringLiteral("Line %1.\n").arg(i);
        script += QStringLiteral("INT. GARDEN - DAY\nRain.\n@ANN\n: Left words.\n"
                                 "^@BOB\n: Right words.\nAfter.\n");
        ScreenplayBuilder::build(screenplay(), script);
        const QString row = QString::number(lines);

        const std::unique_ptr<QTextDocument> paginated(ScreenplayPaginator::paginatedDocument(
            screenplay(), QueldaDocument::instance()->printFormat()));
        ScreenplayTextDocument document;
        document.setSyncEnabled(false);
        document.setPurpose(ScreenplayTextDocument::ForPrinting);
        // Markers would add text of their own, such as repeated cues, and the two page counts
        // would no longer compare the same content.
        document.setIncludeMoreAndContdMarkers(false);
        document.setFormatting(QueldaDocument::instance()->printFormat());
        document.setScreenplay(screenplay());
        document.syncNow();
        QTextDocument *doc = document.textDocument();
        QVERIFY2(paginated->pageCount() == doc->pageCount(), qPrintable(row));
        // The shortest scripts may still fit on one page. The page counts have been compared by
        // then, and there is no second page whose top could be measured.
        if (doc->pageCount() < 2)
            continue;

        const qreal pageTop = doc->pageSize().height();
        PageWalk walk(doc);
        const int position = walk.startAtOrBelow(pageTop);
        const QTextBlock block = doc->findBlock(position);
        // The position counts from the start of the document, but a text layout counts from the
        // start of its block, hence the subtraction. The line's y is likewise relative to the
        // block, so the block's top is added to it below.
        const QTextLine line = block.layout()->lineForTextPosition(position - block.position());
        const qreal top = doc->documentLayout()->blockBoundingRect(block).top() + line.y();
        const qreal contentTop = pageTop + doc->rootFrame()->frameFormat().topMargin();
        QVERIFY2(qAbs(top - contentTop) < 0.01, qPrintable(row));
        // Left and right speeches of a dual dialogue stand in a table, so a cursor inside a table
        // tells that the dialogue was moved to the new page as a whole.
        if (QTextCursor(block).currentTable() != nullptr)
            ++movedTables;
    }
    QVERIFY2(movedTables > 0, "the dual dialogue opened the second page");
}

void tst_ScreenplayTextDocumentPages::pageBoundariesAndCount()
{
    QString script;
    for (int scene = 0; scene < 3; ++scene) {
        script += QStringLiteral("INT. ROOM %1 - DAY\n").arg(scene);
        for (int i = 0; i < 8; ++i)
            script += words(30, quint32(scene * 10 + i)) + QLatin1Char('\n');
    }
    ScreenplayBuilder::build(screenplay(), script);
    const auto document = layout(ScreenplayTextDocument::ForPrinting);
    QVERIFY(waitForPages(document.get()));

    QTextDocument *doc = document->textDocument();
    const int pages = doc->pageCount();
    QVERIFY(pages >= 2);
    const QList<QPair<int, int>> boundaries = document->pageBoundaries();
    QCOMPARE(boundaries.size(), pages);
    QVERIFY(boundaries.first().first <= 1);
    // The character count includes the closing paragraph separator, so the last position a cursor
    // can take is one less.
    QCOMPARE(boundaries.last().second, doc->characterCount() - 1);
    for (int page = 1; page < pages; ++page) {
        // The ranges follow each other without a gap or an overlap: if one page ends at 100, the
        // next begins at 101.
        QCOMPARE(boundaries.at(page).first, boundaries.at(page - 1).second + 1);
        QVERIFY(boundaries.at(page).first < boundaries.at(page).second);
    }

    // The count and time run to the bottom of the last scene.
    const QTextFrameFormat root = doc->rootFrame()->frameFormat();
    const qreal body = doc->pageSize().height() - root.topMargin() - root.bottomMargin();
    const QRectF last = doc->documentLayout()->blockBoundingRect(
        document->findSceneBlocks(screenplay()->elementAt(2)).last);
    // Counts the last page only as far as the text reaches. With 3 pages of height 800, a top
    // margin of 50 and a body of 700, a bottom at 2000 gives (2000 - 1650) / 700 = 0.5, plus 2
    // full pages: 2.5 pages. At 60 seconds a page that is 150 seconds, or 2:30; at 90 it is 225,
    // or 3:45.
    const qreal fraction
        = (last.bottom() - ((pages - 1) * doc->pageSize().height() + root.topMargin())) / body
        + (pages - 1);
    QVERIFY(fraction > pages - 1 && fraction <= pages);
    QCOMPARE(document->pageCount(), pages);
    // A started second counts as a whole one in the total, hence the rounding up. Scene lengths
    // are cut down to whole seconds instead, as the test of lengths shows.
    const int seconds = int(std::ceil(60 * fraction));
    QCOMPARE(document->totalTime(), QTime(0, seconds / 60, seconds % 60));

    // Time per page scales the total.
    QSignalSpy timeChanged(document.get(), &ScreenplayTextDocument::totalTimeChanged);
    document->setSecondsPerPage(90);
    QVERIFY(timeChanged.wait(30000));
    const int slower = int(std::ceil(90 * fraction));
    QCOMPARE(document->totalTime(), QTime(0, slower / 60, slower % 60));
    QCOMPARE(document->totalTimeAsString(),
        QStringLiteral("%1:%2").arg(slower / 60).arg(slower % 60, 2, 10, QLatin1Char('0')));
}

void tst_ScreenplayTextDocumentPages::lastElementIsABreak()
{
    QString script;
    for (int i = 0; i < 30; ++i)
        script += words(30, quint32(i)) + QLatin1Char('\n');
    // The closing "ACT" line adds a break after the scene, so the last element of the screenplay
    // is not a scene.
    ScreenplayBuilder::build(screenplay(), QStringLiteral("INT. ROOM - DAY\n") + script + "ACT\n");
    const auto document = layout(ScreenplayTextDocument::ForPrinting);
    QVERIFY(waitForPages(document.get()));
    const int pages = document->textDocument()->pageCount();
    QVERIFY(pages >= 2);
    QCOMPARE(document->pageCount(), pages);
    // With a break at the end no fraction of the last page is taken: each page counts in full, and
    // 4 pages make exactly 4 minutes.
    QCOMPARE(document->totalTime(), QTime(0, pages, 0));

    // The total counts the hours of a page's time, which lengths do not.
    document->setTimePerPage(QTime(1, 0, 0));
    QVERIFY(waitForPages(document.get()));
    QCOMPARE(document->totalTime(), QTime(pages, 0, 0));
    QCOMPARE(document->totalTimeAsString(), QStringLiteral("%1:00:00").arg(pages));
}

void tst_ScreenplayTextDocumentPages::clearedLayoutKeepsNoBoundaries()
{
    ScreenplayBuilder::build(screenplay(), QStringLiteral("INT. ROOM - DAY\nA room.\n"));
    const auto document = layout(ScreenplayTextDocument::ForPrinting);
    QVERIFY(waitForPages(document.get()));
    QCOMPARE(document->pageBoundaries().size(), 1);
    QVERIFY(document->pageBoundaries().first().second > 1);

    // Emptied for a reload: positions of the old text are gone at once.
    document->reload();
    // Checked without running the event loop in between. reload() must drop text and boundaries
    // together, or a caller could use an old position in an empty document.
    QVERIFY(document->textDocument()->isEmpty());
    QVERIFY(document->pageBoundaries().isEmpty());

    // A run without elements measures the empty document, not the old one.
    screenplay()->clearElements();
    document->syncNow();
    QVERIFY(waitForPages(document.get()));
    const QList<QPair<int, int>> boundaries = document->pageBoundaries();
    QCOMPARE(boundaries.size(), 1);
    // An empty document still has one page, and its only position is 0. An empty screenplay
    // therefore gives one pair that ends at 0, while no screenplay at all, further down, gives no
    // pairs and a count of 0.
    QCOMPARE(boundaries.first().second, 0);
    QCOMPARE(document->currentPosition(), 0.0);

    // Without a screenplay nothing of the last layout's count or time stays.
    document->setScreenplay(nullptr);
    document->syncNow();
    QVERIFY(waitForPages(document.get()));
    QCOMPARE(document->pageCount(), 0);
    QCOMPARE(document->totalTime(), QTime(0, 0, 0));
    QVERIFY(document->pageBoundaries().isEmpty());
}

void tst_ScreenplayTextDocumentPages::interruptedLoadLeavesNothing()
{
    ScreenplayBuilder::build(screenplay(),
        QStringLiteral("INT. ONE - DAY\nOne.\nINT. TWO - DAY\nTwo.\nINT. THREE - DAY\nThree.\n"));
    screenplay()->evaluateSceneNumbers();
    ScreenplayTextDocument document;
    document.setSyncEnabled(false);
    document.setPurpose(ScreenplayTextDocument::ForPrinting);
    document.setFormatting(QueldaDocument::instance()->printFormat());
    document.setScreenplay(screenplay());

    // A listener of the progress changes an option half-way: the document
    // is emptied under the running load.
    ProgressReport progress;
    connect(&progress, &ProgressReport::progressTextChanged, this, [&] {
        // The slot runs inside syncNow(), while the second of three scenes is being reported, so
        // the text is cleared in the middle of the load. The space after the 2 keeps a number such
        // as 20 from matching.
        if (progress.progressText().startsWith(QStringLiteral("Processing 2 ")))
            document.setSceneNumbers(false);
    });
    document.syncNow(&progress);
    QVERIFY(document.textDocument()->isEmpty());
    // Blocks found for scenes written before the interruption would belong to text that is gone,
    // so the lookup must fail for all rows, the first scene included.
    for (int row = 0; row < screenplay()->elementCount(); ++row)
        QVERIFY(!document.findSceneBlocks(screenplay()->elementAt(row)).isValid());
    QVERIFY(!document.isUpdating());
    QVERIFY(waitForPages(&document));
    QCOMPARE(document.pageBoundaries().size(), 1);
    QCOMPARE(document.pageBoundaries().first().second, 0);

    // The next load lays everything out, with the new option.
    document.syncNow();
    const QString text = document.textDocument()->toPlainText();
    QVERIFY(text.contains(QStringLiteral("Three.")));
    // Exactly three headings: the broken-off load has left nothing behind that the new one would
    // add to.
    QCOMPARE(text.count(QStringLiteral("INT. ")), 3);
    QVERIFY(document.findSceneBlocks(screenplay()->elementAt(2)).isValid());
}

void tst_ScreenplayTextDocumentPages::currentPageFollowsCursor()
{
    QString script = QStringLiteral("INT. FIRST - DAY\n");
    for (int i = 0; i < 40; ++i)
        script += words(30, quint32(i)) + QLatin1Char('\n');
    script += QStringLiteral("INT. SECOND - DAY\nShort.\n");
    ScreenplayBuilder::build(screenplay(), script);
    Scene *first = screenplay()->elementAt(0)->scene();
    Scene *second = screenplay()->elementAt(1)->scene();
    // The first scene again at the end: a scene placed twice.
    auto *again = new ScreenplayElement(screenplay());
    again->setScene(first);
    screenplay()->addElement(again);
    QCOMPARE(screenplay()->sceneElements(first).size(), 2);

    const auto document = layout(ScreenplayTextDocument::ForPrinting, true);
    QVERIFY(document != nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(document->pageCount() >= 4, 30000);
    const int pages = document->pageCount();

    // The place in the document follows from two things, the current element of the screenplay and
    // the cursor inside its scene. The test sets both and then moves them one at a time.
    screenplay()->setCurrentElementIndex(0);
    first->setCursorPosition(0);
    QTRY_COMPARE_WITH_TIMEOUT(document->currentPage(), 1, 30000);
    QVERIFY(document->currentPosition() < 0.05);

    // The end of the long first scene lies on a later page.
    int sceneLength = 0;
    for (int i = 0; i < first->elementCount(); ++i)
        sceneLength += int(first->elementAt(i)->text().size()) + 1;
    // Each paragraph counts its text and one separator. Two paragraphs of 4 and 6 characters make
    // 5 + 7 = 12, and position 11 is the end of the second one's text. The heading does not count.
    first->setCursorPosition(sceneLength - 1);
    QTRY_VERIFY_WITH_TIMEOUT(document->currentPage() > 1, 30000);
    const int endOfFirst = document->currentPage();
    QVERIFY(endOfFirst < pages);
    const QTime total = document->totalTime();
    const int totalSeconds = total.minute() * 60 + total.second();
    // The time is the same share of the total as the cursor's place in the document, cut to whole
    // seconds: 600 seconds at a position of 0.25 give 150.
    QCOMPARE(document->currentTime(),
        QTime(0, 0).addSecs(int(totalSeconds * document->currentPosition())));

    // The short second scene starts where the first ends, or on the next
    // page when its heading no longer fits there.
    QTextDocument *doc = document->textDocument();
    const QTextBlock secondHeading = document->findSceneBlocks(screenplay()->elementAt(1)).first;
    const int secondPage = 1
        + int(doc->documentLayout()->blockBoundingRect(secondHeading).top()
            / doc->pageSize().height());
    QVERIFY(secondPage == endOfFirst || secondPage == endOfFirst + 1);
    screenplay()->setCurrentElementIndex(1);
    second->setCursorPosition(0);
    QTRY_COMPARE_WITH_TIMEOUT(document->currentPage(), secondPage, 30000);

    // Moving to the second placement of the same scene moves the page.
    screenplay()->setCurrentElementIndex(2);
    first->setCursorPosition(0);
    QTRY_VERIFY_WITH_TIMEOUT(document->currentPage() >= endOfFirst, 30000);
    QVERIFY(document->currentPosition() > 0.4);
    // Only the current element changes; the cursor stays at 0 in the same scene. The page can
    // return to 1 only if the document tells the two placements apart.
    screenplay()->setCurrentElementIndex(0);
    QTRY_COMPARE_WITH_TIMEOUT(document->currentPage(), 1, 30000);
}

void tst_ScreenplayTextDocumentPages::paragraphEditInPlace_data()
{
    QTest::addColumn<int>("purpose");
    QTest::newRow("printing") << int(ScreenplayTextDocument::ForPrinting);
    QTest::newRow("display") << int(ScreenplayTextDocument::ForDisplay);
}

void tst_ScreenplayTextDocumentPages::paragraphEditInPlace()
{
    QFETCH(int, purpose);
    const auto kind = ScreenplayTextDocument::Purpose(purpose);
    ScreenplayBuilder::build(screenplay(),
        QStringLiteral("INT. HOUSE - NIGHT\nHe enters.\nShe waits.\n@ANN\n: Hello.\n"
                       "INT. GARDEN - DAY\nRain.\n"));
    Scene *scene = screenplay()->elementAt(0)->scene();
    const auto document = layout(kind, true);
    QVERIFY(document != nullptr);
    QTextDocument *doc = document->textDocument();
    QVERIFY(waitForPages(document.get()));
    // The spy and the list of blocks start after the first load has settled, so they record
    // nothing but the edits below.
    QSignalSpy started(document.get(), &ScreenplayTextDocument::updateStarted);
    const QList<void *> before = blockDataPointers(doc);

    // Text: the paragraph alone is written again.
    scene->elementAt(3)->setText(QStringLiteral("Hello, and goodbye."));
    QTRY_VERIFY_WITH_TIMEOUT(
        doc->toPlainText().contains(QStringLiteral("Hello, and goodbye.")), 30000);
    // Type: the paragraph takes the new formats, keeping its text.
    scene->elementAt(1)->setType(SceneElement::Character);
    // The scene's first block is its heading, so the paragraph with index 1 is two blocks further.
    // It is looked up anew at each call, since a block held from before might no longer be the
    // right one after an update.
    const auto secondParagraph
        = [&] { return document->findSceneBlocks(screenplay()->elementAt(0)).first.next().next(); };
    QTRY_COMPARE_WITH_TIMEOUT(
        elementOf(secondParagraph())->type(), SceneElement::Character, 30000);
    // The type checked above is read from the element, which setType() has changed already. The
    // left margin belongs to the block, so it is what shows that the layout has followed.
    QTRY_VERIFY_WITH_TIMEOUT(secondParagraph().blockFormat().leftMargin() > 0, 30000);
    settle();
    QVERIFY(started.count() >= 1);
    // No block was written again: their data objects are the same.
    QCOMPARE(blockDataPointers(doc), before);

    // The same as laying the changed screenplay out from scratch.
    const auto fresh = layout(kind);
    QCOMPARE(describe(doc), describe(fresh->textDocument()));
}

void tst_ScreenplayTextDocumentPages::scenePlacedTwiceUpdatesBoth()
{
    ScreenplayBuilder::build(screenplay(), QStringLiteral("INT. HOUSE - NIGHT\nHe enters.\n"));
    Scene *scene = screenplay()->elementAt(0)->scene();
    auto *again = new ScreenplayElement(screenplay());
    again->setScene(scene);
    screenplay()->addElement(again);

    const auto document = layout(ScreenplayTextDocument::ForPrinting, true);
    QVERIFY(document != nullptr);
    QTextDocument *doc = document->textDocument();
    scene->elementAt(0)->setText(QStringLiteral("He leaves."));
    QTRY_COMPARE_WITH_TIMEOUT(doc->toPlainText().count(QStringLiteral("He leaves.")), 2, 30000);
    QCOMPARE(doc->toPlainText().count(QStringLiteral("He enters.")), 0);
}

void tst_ScreenplayTextDocumentPages::editingASplitSpeechRewritesItsScene()
{
    QString script = QStringLiteral("INT. HOUSE - NIGHT\n");
    for (int i = 0; i < 9; ++i)
        script += words(24, quint32(i + 1)) + QLatin1Char('\n');
    script += QStringLiteral("@MAYA\n: ") + words(300, 99) + QLatin1Char('\n');
    Scene *scene = ScreenplayBuilder::build(screenplay(), script);
    SceneElement *speech = scene->elementAt(10);

    const auto document = layout(ScreenplayTextDocument::ForPrinting, true);
    QVERIFY(document != nullptr);
    QTextDocument *doc = document->textDocument();
    // Makes sure that the speech is split to begin with. Without a marker in the text the edit
    // would take the simple path and the test would miss its case.
    QVERIFY(doc->toPlainText().contains(QChar(QChar::ObjectReplacementCharacter)));

    // The speech shows in two paragraphs: writing the text into one of them
    // would double it, so the scene is written again.
    const QString text = QStringLiteral("Changed. ") + speech->text();
    speech->setText(text);
    // The plain text holds the new speech in one stretch only if it stands in a single block.
    // While it was split, a marker and a repeated cue stood between its parts.
    QTRY_VERIFY_WITH_TIMEOUT(doc->toPlainText().contains(text), 30000);
    QCOMPARE(doc->toPlainText().count(speech->text().left(40)), 1);
    int paragraphs = 0;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
        paragraphs += elementOf(block) == speech ? 1 : 0;
    QCOMPARE(paragraphs, 1);
}

void tst_ScreenplayTextDocumentPages::displayTextWaitsForTheLastKeystroke()
{
    // The pause is measured on the document's clock, which stands still
    // however long the event loop runs.
    qint64 now = 0;
    ScreenplayBuilder::build(screenplay(), QStringLiteral("INT. HOUSE - NIGHT\nFirst.\nSecond.\n"));
    Scene *scene = screenplay()->elementAt(0)->scene();
    const auto document = layout(ScreenplayTextDocument::ForDisplay, true);
    QVERIFY(document != nullptr);
    const auto paragraphText = [&](int index) {
        QTextBlock block = document->findSceneBlocks(screenplay()->elementAt(0)).first.next();
        for (int i = 0; i < index; ++i)
            block = block.next();
        return block.text();
    };

    // The clock reads now by reference. The variable is declared ahead of the document and so
    // outlives it, which keeps the reference valid as long as the document may ask for the time.
    document->setClock([&now] { return now; });

    scene->elementAt(0)->setText(QStringLiteral("First, typed."));
    // Gives the event loop time to write the change, if it were going to. As the clock has not
    // moved, the old text must still be there.
    QTest::qWait(100);
    QCOMPARE(paragraphText(0), QStringLiteral("First."));

    // A change in another paragraph writes the waiting one at once.
    scene->elementAt(1)->setText(QStringLiteral("Second, typed."));
    QTRY_COMPARE_WITH_TIMEOUT(paragraphText(0), QStringLiteral("First, typed."), 30000);
    QCOMPARE(paragraphText(1), QStringLiteral("Second."));

    // Half a second without a keystroke: the last one is written too.
    now += 500;
    QTRY_COMPARE_WITH_TIMEOUT(paragraphText(1), QStringLiteral("Second, typed."), 30000);
}

void tst_ScreenplayTextDocumentPages::manyParagraphChangesAreWrittenInOnePass()
{
    // As after an import: every paragraph of many scenes changes at once.
    ScreenplayBuilder::generateFeature(screenplay(), 30, 5);
    const auto document = layout(ScreenplayTextDocument::ForPrinting, true);
    QVERIFY(document != nullptr);
    QVERIFY(waitForPages(document.get()));
    QSignalSpy started(document.get(), &ScreenplayTextDocument::updateStarted);

    QStringList written;
    for (int row = 0; row < screenplay()->elementCount(); ++row) {
        Scene *scene = screenplay()->elementAt(row)->scene();
        for (int i = 0; scene != nullptr && i < scene->elementCount(); ++i) {
            SceneElement *paragraph = scene->elementAt(i);
            if (paragraph->type() == SceneElement::Character)
                continue;
            // Numbering makes each text unique, and the full stop closes the number: "Changed 1."
            // is not found inside "Changed 10.", so a missing paragraph cannot be hidden by
            // another one.
            paragraph->setText(QStringLiteral("Changed %1.").arg(written.size()));
            written << paragraph->text();
        }
    }
    QVERIFY(written.size() > 100);
    // The scenes whose speeches the markers had split over two pages are written again
    // after the paragraphs: every paragraph is there only then.
    const auto allWritten = [&] {
        const QString text = document->textDocument()->toPlainText();
        for (const QString &paragraph : std::as_const(written)) {
            // The text has to be followed by the end of its paragraph or of the document. A
            // paragraph that is still split, or has old text left behind it, is not taken for
            // written. toPlainText() turns paragraph separators into line feeds, and both forms
            // are accepted.
            if (!text.contains(paragraph + QChar(QChar::ParagraphSeparator))
                && !text.endsWith(paragraph) && !text.contains(paragraph + QLatin1Char('\n')))
                return false;
        }
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(allWritten(), 30000);
    settle();
    // One pass for the paragraphs, and one that writes again the scenes whose
    // speeches the markers had split over two pages; not one per paragraph.
    QVERIFY2(started.count() <= 2, qPrintable(QString::number(started.count())));
}

void tst_ScreenplayTextDocumentPages::sceneRefreshInPlace()
{
    ScreenplayBuilder::build(screenplay(),
        QStringLiteral("INT. HOUSE - NIGHT\nOne.\nTwo.\nThree.\nINT. GARDEN - DAY\nRain.\n"));
    Scene *scene = screenplay()->elementAt(0)->scene();
    const auto document = layout(ScreenplayTextDocument::ForDisplay, true);
    QVERIFY(document != nullptr);
    QTextDocument *doc = document->textDocument();
    // Asks for the blocks at each call, because the refresh may replace the scene's first or last
    // block between two looks.
    const auto blocks = [&] { return document->findSceneBlocks(screenplay()->elementAt(0)); };
    const auto frameLines = [&] {
        QStringList lines;
        const ScreenplayTextDocument::SceneBlocks scene = blocks();
        for (QTextBlock block = scene.first; block.isValid(); block = block.next()) {
            lines << block.text();
            if (block == scene.last)
                break;
        }
        return lines;
    };
    QCOMPARE(frameLines(), QStringList({ "1. INT. HOUSE - NIGHT", "One.", "Two.", "Three." }));
    void *lastData = blocks().last.userData();

    // A paragraph in the middle goes, another comes at the start.
    scene->removeElement(scene->elementAt(1));
    scene->insertElementAt(new SceneElement(scene), 0);
    scene->elementAt(0)->setText(QStringLiteral("Zero."));
    QTRY_COMPARE_WITH_TIMEOUT(
        frameLines(), QStringList({ "1. INT. HOUSE - NIGHT", "Zero.", "One.", "Three." }), 30000);
    // The untouched last paragraph is the same block as before.
    QCOMPARE(blocks().last.userData(), lastData);
    settle();
    QCOMPARE(describe(doc), describe(layout(ScreenplayTextDocument::ForDisplay)->textDocument()));

    scene->heading()->setEnabled(false);
    // With the heading switched off its block stays and shows this text in the display layout, so
    // the paragraphs keep their places after it.
    QTRY_COMPARE_WITH_TIMEOUT(frameLines().value(0), QStringLiteral("NO SCENE HEADING"), 30000);
    QCOMPARE(frameLines().mid(1), QStringList({ "Zero.", "One.", "Three." }));
}

void tst_ScreenplayTextDocumentPages::lengths()
{
    QString script;
    for (int scene = 0; scene < 3; ++scene) {
        script += QStringLiteral("INT. ROOM %1 - DAY\n").arg(scene);
        for (int i = 0; i < 10; ++i)
            script += words(30, quint32(scene * 20 + i)) + QLatin1Char('\n');
    }
    ScreenplayBuilder::build(screenplay(), script);
    const auto document = layout(ScreenplayTextDocument::ForPrinting);
    QTextDocument *doc = document->textDocument();
    ScreenplayElement *first = screenplay()->elementAt(0);
    ScreenplayElement *last = screenplay()->elementAt(2);

    const auto height = [&](ScreenplayElement *element) {
        // From the space above the scene to the bottom of its last paragraph.
        const ScreenplayTextDocument::SceneBlocks blocks = document->findSceneBlocks(element);
        QAbstractTextDocumentLayout *textLayout = doc->documentLayout();
        return textLayout->blockBoundingRect(blocks.last).bottom()
            - textLayout->blockBoundingRect(blocks.first).top()
            + blocks.first.blockFormat().topMargin();
    };
    QVERIFY(height(first) > 0);
    // Without an end element the range is the first element alone. With one, both ends count, so
    // the next check adds up all three scenes.
    QCOMPARE(document->lengthInPixels(first, nullptr), height(first));
    QCOMPARE(document->lengthInPixels(first, last),
        height(first) + height(screenplay()->elementAt(1)) + height(last));

    const QTextFrameFormat root = doc->rootFrame()->frameFormat();
    const qreal body = doc->pageSize().height() - root.topMargin() - root.bottomMargin();
    const qreal pages = document->lengthInPages(first, last);
    QVERIFY(qFuzzyCompare(pages, document->lengthInPixels(first, last) / body));
    QVERIFY(pages > 1);
    // The length is cut to whole seconds: 2.51 pages at 60 seconds are 150.6 seconds and give
    // 2:30.
    QCOMPARE(document->lengthInTime(first, last), QTime(0, 0).addSecs(int(60 * pages)));
    QCOMPARE(document->lengthInTimeAsString(first, last),
        ScreenplayTextDocument::timeToString(QTime(0, 0).addSecs(int(60 * pages))));

    // Nothing to measure: no start, a reversed range, another screenplay.
    Screenplay other;
    // Its screenplay is a separate one, so the element has no place among the rows of the
    // screenplay laid out here, whether it is given as the start or as the end.
    auto *foreign = new ScreenplayElement(&other);
    other.addElement(foreign);
    QCOMPARE(document->lengthInPixels(nullptr, last), 0.0);
    QCOMPARE(document->lengthInPixels(last, first), 0.0);
    QCOMPARE(document->lengthInPixels(foreign, nullptr), 0.0);
    QCOMPARE(document->lengthInPages(first, foreign), 0.0);
    QCOMPARE(document->lengthInTimeAsString(last, first), QStringLiteral("00:00"));

    // An hour per page is beyond the per-page seconds: lengths read as zero.
    document->setTimePerPage(QTime(1, 0, 0));
    QCOMPARE(document->lengthInTime(first, last), QTime(0, 0, 0));
}

void tst_ScreenplayTextDocumentPages::printsThroughPrinterObject()
{
    screenplay()->setTitle(QStringLiteral("Printed"));
    QString script = QStringLiteral("INT. ROOM - DAY\n");
    for (int i = 0; i < 30; ++i)
        script += words(30, quint32(i)) + QLatin1Char('\n');
    ScreenplayBuilder::build(screenplay(), script);
    screenplay()->evaluateSceneNumbers();

    ScreenplayTextDocument document;
    document.setSyncEnabled(false);
    document.setPurpose(ScreenplayTextDocument::ForPrinting);
    document.setFormatting(QueldaDocument::instance()->printFormat());
    document.setScreenplay(screenplay());

    // Declared ahead of the PDF document that reads from it, so the folder is removed only after
    // that document has gone.
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("printed.pdf"));
    {
        // Lives in a block of its own, so that the printer is gone before the file is opened for
        // reading.
        PrinterObject printer;
        QSignalSpy nameChanged(&printer, &PrinterObject::outputFileNameChanged);
        printer.setOutputFileName(fileName);
        QCOMPARE(nameChanged.count(), 1);
        QVERIFY(printer.isPdfOutput());
        // syncNow() has not been called, so the document is still empty here and print() has to
        // lay it out first.
        document.print(&printer);
        QCOMPARE(printer.docName(), QStringLiteral("Printed"));
    }
    // Laid out on demand for the print.
    QVERIFY(!document.textDocument()->isEmpty());

    QPdfDocument pdf;
    QCOMPARE(pdf.load(fileName), QPdfDocument::Error::None);
    QCOMPARE(pdf.pageCount(), document.textDocument()->pageCount());
    QVERIFY(pdf.getAllText(0).text().contains(QStringLiteral("INT. ROOM - DAY")));

    // Any other object gives no device: nothing is printed, nothing breaks.
    QObject plain;
    document.print(&plain);
}

void tst_ScreenplayTextDocumentPages::timeStrings_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("text");
    // Zero has a form of its own with two digits for the minutes. Other times below an hour leave
    // the minutes without a leading zero, as in "0:05", and from an hour on they have two digits
    // again, as in "1:02:03".
    QTest::newRow("zero") << QTime(0, 0, 0) << QStringLiteral("00:00");
    QTest::newRow("seconds") << QTime(0, 0, 5) << QStringLiteral("0:05");
    QTest::newRow("minutes") << QTime(0, 12, 30) << QStringLiteral("12:30");
    QTest::newRow("hours") << QTime(1, 2, 3) << QStringLiteral("1:02:03");
}

void tst_ScreenplayTextDocumentPages::timeStrings()
{
    QFETCH(QTime, time);
    QFETCH(QString, text);
    QCOMPARE(ScreenplayTextDocument::timeToString(time), text);
}

// Provides main() with the application object that fonts and layouts need. The moc output is
// included below it because the class with Q_OBJECT is declared in a source file and not in a
// header.
QTEST_MAIN(tst_ScreenplayTextDocumentPages)

#include "tst_screenplaytextdocumentpages.moc"
