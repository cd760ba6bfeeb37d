/*
 * Tests ScreenplayTextDocument by filling the shared QueldaDocument with scenes and breaks, laying
 * its screenplay out as a QTextDocument and checking blocks, formats, frames, signals or a printed
 * PDF. Helpers build the scenes, and others turn the finished document back into string lists,
 * block lists and frame lists that can be compared. The screenplay and its print format are shared
 * state, so the screenplay is emptied before a test and the document is reset afterwards. Many
 * tests switch sync off and load inside syncNow; those that leave sync on have to spin the event
 * loop until the text arrives.
 */
#include <QtTest>

#include "core/defaultdpi.h"
#include "core/progressreport.h"
#include "core/undohub.h"
#include "document/queldadocument.h"
#include "formatting/abstractscreenplaytextdocumentinjectioninterface.h"
#include "formatting/sceneparagraph.h"
#include "formatting/sceneelementformat.h"
#include "formatting/screenplayformat.h"
#include "formatting/screenplaypagelayout.h"
#include "formatting/screenplayparagraphblockdata.h"
#include "formatting/screenplaysceneblockdata.h"
#include "formatting/screenplaytextdocument.h"
#include "formatting/screenplaytextobjectinterface.h"
#include "formatting/screenplaytitlepageobjectinterface.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/scenedualdialogue.h"
#include "model/screenplay/sceneelement.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"
#include "model/structure/structure.h"
#include "model/structure/structureelement.h"

#include <QAbstractTextDocumentLayout>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace {

// Records every injection call and can leave all paragraphs out.
class InjectionProbe : public QObject, public AbstractScreenplayTextDocumentInjectionInterface
{
    Q_OBJECT
    Q_INTERFACES(AbstractScreenplayTextDocumentInjectionInterface)

public:
    // The answer given for whichever paragraph is asked about. Headings and the dual-dialogue
    // table do not depend on it, as injectionSkippingParagraphs checks.
    bool skipAll = false;
    // One entry per inject call, in call order. Two locations add a colon and a detail, so the
    // heading of scene ONE is recorded as "AfterSceneHeading:ONE".
    QStringList calls;

    // What is being written is read from screenplayElement and sceneElement, members that come
    // with the interface, not from the arguments. They are read during the call because the
    // document clears them later; injectionCallsInOrder checks that screenplayElement is null
    // after the load.
    void inject(QTextCursor *cursor, InjectLocation location) override
    {
        // The probe writes nothing at the cursor, so a layout with a probe has the same blocks as
        // one without, unless paragraphs are skipped.
        Q_UNUSED(cursor)
        static const char *names[] = { "AfterTitlePage", "AfterSceneHeading", "AfterLastScene",
            "BeforeSceneElement", "AfterSceneElement" };
        // The location is used as an index, so the names have to stand in the order of the
        // InjectLocation values. A new location needs a name here too, or the lookup runs past the
        // five entries.
        QString call = QString::fromLatin1(names[location]);
        if (location == AfterSceneHeading && screenplayElement != nullptr)
            call += QLatin1Char(':') + screenplayElement->scene()->heading()->location();
        // The paragraph text goes on the "Before" entry alone. AfterSceneElement stays bare, which
        // lets a test count those entries by exact match.
        if (location == BeforeSceneElement && sceneElement != nullptr)
            call += QLatin1Char(':') + sceneElement->text();
        calls << call;
    }
    // Gives the same answer through a whole load, since nothing in the probe changes skipAll.
    bool skipSceneElement() const override { return skipAll; }
};

// Builds a scene on a new structure card without putting it into the screenplay, so that a caller
// can choose where it goes; followsScreenplayEdits inserts one in the middle. The heading reads
// "INT. HOUSE - NIGHT" for the location HOUSE. Paragraphs are pairs of type and text.
Scene *newScene(const QString &location, const QList<QPair<int, QString>> &paragraphs)
{
    // The structure belongs to the shared document, so the cards made here last until cleanup
    // resets that document.
    Structure *structure = QueldaDocument::instance()->structure();
    auto *card = new StructureElement(structure);
    card->setScene(new Scene(card));
    structure->addElement(card);
    Scene *scene = card->scene();
    scene->heading()->setLocationType(QStringLiteral("INT"));
    scene->heading()->setLocation(location);
    scene->heading()->setMoment(QStringLiteral("NIGHT"));
    // The pairs hold the type first so that test data reads like a script, while appendElement
    // takes the text first; hence second before first.
    for (const auto &paragraph : paragraphs)
        scene->appendElement(paragraph.second, paragraph.first);
    return scene;
}

// Appends a scene and returns its screenplay element, read back as the last one. Tests rely on
// this order when they use fixed indexes: the first scene added after init is elementAt(0).
ScreenplayElement *addScene(Screenplay *screenplay, const QString &location,
    const QList<QPair<int, QString>> &paragraphs = {})
{
    screenplay->addScene(newScene(location, paragraphs));
    return screenplay->elementAt(screenplay->elementCount() - 1);
}

// A break takes an index of its own in the screenplay. After an episode break, a scene and an act
// break, the act is elementAt(2), although only one scene exists.
ScreenplayElement *addBreak(Screenplay *screenplay, Screenplay::BreakType type)
{
    screenplay->addBreakElement(type);
    return screenplay->elementAt(screenplay->elementCount() - 1);
}

// Brings pending work to an end, so that what a test sees does not depend on deletions or events
// left over from an earlier step.
void settle()
{
    // Deferred deletions are sent explicitly because processEvents alone does not carry them out
    // when no event loop is running around it. The null receiver means objects of all kinds.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// One line per block in document order: object characters as {kind}, the
// paragraph type in brackets for blocks with paragraph data ([H] for a
// heading), and "|" for the zero-height paragraph the document starts with.
QStringList describe(QTextDocument *document)
{
    QStringList lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // Both conditions are needed. An empty paragraph with another line height is listed as an
        // empty string, as around the synopsis box in commentsAndSynopsis, and not as the marker.
        if (block.blockFormat().lineHeightType() == QTextBlockFormat::FixedHeight
            && block.text().isEmpty()) {
            lines << QStringLiteral("|");
            continue;
        }
        QString line;
        // A fragment is a run of characters with one format. Scene icon and number are
        // neighbouring object characters, and they come out as two markers because their formats
        // differ.
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            // An object is a single replacement character in the text, which says nothing about
            // what it draws. The kind stored in its format is printed instead: {3} for the scene
            // icon and {0} for the scene number.
            if (format.objectType() == ScreenplayTextObjectInterface::ObjectType)
                line += QStringLiteral("{%1}").arg(
                    format.intProperty(ScreenplayTextObjectInterface::KindProperty));
            else if (format.objectType() == ScreenplayTitlePageObjectInterface::ObjectType)
                line += QStringLiteral("{title}");
            else
                line += fragment.text();
        }
        // The prefix comes from the block's data and not from its look. Blocks without paragraph
        // data, such as break titles, synopsis and comments, are listed as bare text.
        if (const auto *data = ScreenplayParagraphBlockData::get(block))
            line.prepend(data->element() == nullptr
                    ? QStringLiteral("[H]")
                    : QStringLiteral("[%1]").arg(data->element()->typeAsString()));
        lines << line;
    }
    return lines;
}

// The first paragraph of every scene, in order.
QList<QTextBlock> sceneStarts(QTextDocument *document)
{
    // A block starts a scene when it belongs to a screenplay element and the block before it does
    // not belong to the same one. This finds the start of a scene without a heading as well.
    QList<QTextBlock> starts;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        ScreenplayElement *element = ScreenplaySceneBlockData::screenplayElementOf(block);
        if (element != nullptr
            && ScreenplaySceneBlockData::screenplayElementOf(block.previous()) != element)
            starts << block;
    }
    return starts;
}

// The tables and boxes among a scene's paragraphs.
QList<QTextFrame *> sceneChildFrames(
    const ScreenplayTextDocument *document, ScreenplayElement *element)
{
    // Looks for frames by position: those lying wholly inside the range of blocks that
    // findSceneBlocks gives for the element.
    QList<QTextFrame *> frames;
    const ScreenplayTextDocument::SceneBlocks blocks = document->findSceneBlocks(element);
    // A scene that has no blocks in the layout gives an empty list, so callers that expect a frame
    // fail on the count.
    if (!blocks.isValid())
        return frames;
    QTextDocument *doc = document->textDocument();
    // Only direct children of the root frame are visited. A frame nested inside a table or box is
    // not counted separately.
    for (QTextFrame *frame : doc->rootFrame()->childFrames()) {
        // A block's length includes its paragraph separator, so position plus length is the first
        // position after the scene. With a last block at 40 and a length of 6, a frame has to end
        // at 45 or earlier.
        if (frame->firstPosition() > blocks.first.position()
            && frame->lastPosition() < blocks.last.position() + blocks.last.length())
            frames << frame;
    }
    return frames;
}

} // namespace

// QtTest runs the private slots as tests, with init before and cleanup after each run. A slot with
// a twin named with the suffix _data runs once per row of that twin, and init and cleanup surround
// every row.
class tst_ScreenplayTextDocument : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void headingsAndParagraphs_data();
    void headingsAndParagraphs();
    void episodeAndActBreaks();
    void eachSceneOnANewPage();
    void headingsPrintOnlyTheirParts_data();
    void headingsPrintOnlyTheirParts();
    void objectsTakeTheFontOfTheirText();
    void headingObjectsOfEveryScene();
    void omittedScene_data();
    void omittedScene();
    void disabledHeadingWhenPrinting();
    void dualDialogueAsTable();
    void highlightedDialogues();
    void commentsAndSynopsis();
    void titlePageObject();
    void titlePageTextIsEscaped();
    void documentProperties();
    void paperSizes_data();
    void paperSizes();
    void screenplayFontByDefault();
    void paragraphsRunInTheirOwnDirection_data();
    void paragraphsRunInTheirOwnDirection();
    void togglingAnOptionReloads();
    void reloadWithSyncOffWaitsForSyncNow();
    void optionsThatWaitForNextLoad();
    void changesCoalesceIntoOneLoad();
    void secondLoadWithoutChangesIsSkipped();
    void injectionCallsInOrder();
    void injectionSkippingParagraphs();
    void objectWithoutInterfaceIsIgnored();
    void textDocumentOwnership();
    void followsScreenplayEdits();
    void screenplayDeletionResetsProperty();
    void printsToPdf();
    void progressFollowsElements();
    void timePerPage();
    void headingFontPointSizes_data();
    void headingFontPointSizes();

private:
    Screenplay *screenplay() const { return QueldaDocument::instance()->screenplay(); }
    // A print layout of the document's screenplay with sync off, laid out once.
    std::unique_ptr<ScreenplayTextDocument> layout(
        ScreenplayTextDocument::Purpose purpose = ScreenplayTextDocument::ForPrinting);
};

// Leaves an empty screenplay with no pending events, so element indexes start at 0 and a single
// scene gets number 1.
void tst_ScreenplayTextDocument::init()
{
    // This flag is global, not per document. It stays set for the whole test and has to be put
    // back in cleanup.
    UndoHub::undoDisabled = true;
    // A new document starts with a scene; these layouts start from nothing.
    screenplay()->clearElements();
    settle();
}

// Runs after failed and skipped tests too, so the next test does not inherit scenes. The reset and
// the deletions it causes happen while undo is still off; the flag is restored last.
void tst_ScreenplayTextDocument::cleanup()
{
    QueldaDocument::instance()->reset();
    settle();
    UndoHub::undoDisabled = false;
}

// With sync off, none of the setters starts a load; the one syncNow at the end does the work
// before the function returns. The caller has to keep the returned object, because the
// QTextDocument inside is its child and goes with it.
std::unique_ptr<ScreenplayTextDocument> tst_ScreenplayTextDocument::layout(
    ScreenplayTextDocument::Purpose purpose)
{
    // Numbers and break titles are brought up to date before the load, since the layout writes
    // them into headings, number objects and break lines.
    screenplay()->evaluateSceneNumbers();
    screenplay()->updateBreakTitles();
    auto document = std::make_unique<ScreenplayTextDocument>();
    // Comes before the other setters so that they do not schedule loads of their own.
    document->setSyncEnabled(false);
    document->setPurpose(purpose);
    // The print format is used for both purposes, so a display layout made here differs from a
    // printed one by its purpose and not by its fonts or margins.
    document->setFormatting(QueldaDocument::instance()->printFormat());
    document->setScreenplay(screenplay());
    document->syncNow();
    return document;
}

// The two rows show the main difference between the purposes. In print the icon and number are
// objects in front of the heading, while on display the number is ordinary text, "1. ", and there
// is no icon.
void tst_ScreenplayTextDocument::headingsAndParagraphs_data()
{
    QTest::addColumn<int>("purpose");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("printing") << int(ScreenplayTextDocument::ForPrinting)
                              << QStringList { "|", "[Heading]{3}{0}INT. HOUSE - NIGHT",
                                     "[Action]He enters.", "[Character]JOHN", "[Dialogue]Hello.",
                                     "[Heading]{3}{0}INT. GARDEN - NIGHT", "[Action]Rain." };
    QTest::newRow("display") << int(ScreenplayTextDocument::ForDisplay)
                             << QStringList { "|", "[Heading]1. INT. HOUSE - NIGHT",
                                    "[Action]He enters.", "[Character]JOHN", "[Dialogue]Hello.",
                                    "[Heading]2. INT. GARDEN - NIGHT", "[Action]Rain." };
}

// Checks the same layout in three ways: the text of its blocks, the block range reported for each
// scene, and the block format of one paragraph.
void tst_ScreenplayTextDocument::headingsAndParagraphs()
{
    QFETCH(int, purpose);
    QFETCH(QStringList, expected);

    addScene(screenplay(), QStringLiteral("HOUSE"),
        { { SceneElement::Action, QStringLiteral("He enters.") },
            { SceneElement::Character, QStringLiteral("JOHN") },
            { SceneElement::Dialogue, QStringLiteral("Hello.") } });
    addScene(screenplay(), QStringLiteral("GARDEN"), { { SceneElement::Action, "Rain." } });

    const auto document = layout(ScreenplayTextDocument::Purpose(purpose));
    QTextDocument *doc = document->textDocument();
    // The heading's data names no element: replace the type with [H] check.
    QStringList lines = describe(doc);
    for (QString &line : lines)
        line.replace(QStringLiteral("[H]"), QStringLiteral("[Heading]"));
    QCOMPARE(lines, expected);

    const QList<QTextBlock> starts = sceneStarts(doc);
    QCOMPARE(starts.size(), 2);
    QCOMPARE(document->findSceneBlocks(screenplay()->elementAt(0)).first, starts.at(0));
    QCOMPARE(document->findSceneBlocks(screenplay()->elementAt(1)).first, starts.at(1));
    // The ranges have to meet without a gap: the first scene ends on the block right before the
    // second one starts, and the last scene runs to the end of the document.
    QCOMPARE(document->findSceneBlocks(screenplay()->elementAt(0)).last, starts.at(1).previous());
    QCOMPARE(document->findSceneBlocks(screenplay()->elementAt(1)).last, doc->lastBlock());

    // Paragraphs carry the formats of their types.
    ScreenplayFormat *format = QueldaDocument::instance()->printFormat();
    QTextCursor cursor(doc);
    cursor.setPosition(starts.at(0).position());
    // The cursor starts on the heading, and two steps pass "He enters." and reach JOHN. The text
    // check on the next line guards the margin check against looking at the wrong paragraph.
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::MoveAnchor, 2);
    QCOMPARE(cursor.block().text(), QStringLiteral("JOHN"));
    // The expected margin is taken from the format itself, so the test holds if the default
    // margins change.
    QCOMPARE(cursor.blockFormat().leftMargin(),
        format->elementFormat(SceneElement::Character)->createQTextBlockFormat().leftMargin());
}

// The elements are 0 episode, 1 ONE, 2 act, 3 TWO, 4 episode, 5 act and 6 THREE. The document is
// set up by hand because layout() loads at once, which would be too early for the options used
// here.
void tst_ScreenplayTextDocument::episodeAndActBreaks()
{
    addBreak(screenplay(), Screenplay::Episode);
    addScene(screenplay(), QStringLiteral("ONE"));
    addBreak(screenplay(), Screenplay::Act);
    addScene(screenplay(), QStringLiteral("TWO"));
    addBreak(screenplay(), Screenplay::Episode);
    ScreenplayElement *secondAct = addBreak(screenplay(), Screenplay::Act);
    addScene(screenplay(), QStringLiteral("THREE"));
    // Set in lower case on purpose: the layout is expected to append it to the act title after a
    // colon and in capitals, as ": THE TURN".
    secondAct->setBreakSubtitle(QStringLiteral("the turn"));

    // Has to run before the titles are read below, because the expected lines are built from
    // breakTitle().
    screenplay()->evaluateSceneNumbers();
    screenplay()->updateBreakTitles();
    auto document = std::make_unique<ScreenplayTextDocument>();
    document->setSyncEnabled(false);
    document->setPurpose(ScreenplayTextDocument::ForPrinting);
    document->setSceneNumbers(false);
    // With numbers and icons off, the headings have no object characters and are listed as plain
    // "[H]INT. ONE - NIGHT".
    document->setSceneIcons(false);
    document->setPrintEachActOnANewPage(true);
    document->setScreenplay(screenplay());
    document->syncNow();

    // Episode titles are expected in capitals. Act titles keep their case and get the number of
    // their episode in front.
    const QString episode1 = screenplay()->elementAt(0)->breakTitle().toUpper();
    const QString act1 = screenplay()->elementAt(2)->breakTitle();
    const QString episode2 = screenplay()->elementAt(4)->breakTitle().toUpper();
    const QString act2 = secondAct->breakTitle();
    // Guards the comparisons that follow. Empty titles would make them prove little, and the
    // page-break loop finds the second episode by its text, so the two episode titles must differ.
    QVERIFY(!episode1.isEmpty() && !act1.isEmpty() && episode1 != episode2);

    QTextDocument *doc = document->textDocument();
    // The first act follows the first episode, so its line begins "Episode 1, ". The second act
    // comes after the second episode break, has episode index 1 and is written as "Episode 2, ".
    const QStringList expected { "|", episode1, "[H]INT. ONE - NIGHT", "Episode 1, " + act1,
        "[H]INT. TWO - NIGHT", episode2,
        QStringLiteral("Episode %1, ").arg(secondAct->episodeIndex() + 1) + act2 + ": THE TURN",
        "[H]INT. THREE - NIGHT" };
    QCOMPARE(describe(doc), expected);
    QCOMPARE(secondAct->episodeIndex() + 1, 2);

    // The first heading stays on page one; later episodes and acts open pages.
    const QTextBlock first = doc->begin().next();
    QCOMPARE(first.blockFormat().pageBreakPolicy(), QTextFormat::PageBreak_Auto);
    QCOMPARE(first.begin().fragment().charFormat().fontWeight(), 800);
    // Three lines match: the act of episode 1, the second episode title, and the act right after
    // it. That last act is expected to open a page too, although an episode title directly before
    // it has just done so. The match is case sensitive, so the capitals of an episode title do not
    // count as "Episode ".
    for (QTextBlock block = first.next(); block.isValid(); block = block.next()) {
        if (block.text() == episode2 || block.text().startsWith(QStringLiteral("Episode ")))
            QCOMPARE(block.blockFormat().pageBreakPolicy(), QTextFormat::PageBreak_AlwaysBefore);
    }
}

// The elements are 0 ONE, 1 episode, 2 act and 3 TWO. Here the option for scenes meets the option
// for acts, and the page break is expected on the scene heading.
void tst_ScreenplayTextDocument::eachSceneOnANewPage()
{
    addScene(screenplay(), QStringLiteral("ONE"));
    addBreak(screenplay(), Screenplay::Episode);
    addBreak(screenplay(), Screenplay::Act);
    addScene(screenplay(), QStringLiteral("TWO"));
    screenplay()->updateBreakTitles();

    auto document = std::make_unique<ScreenplayTextDocument>();
    document->setSyncEnabled(false);
    document->setPurpose(ScreenplayTextDocument::ForPrinting);
    document->setSceneNumbers(false);
    document->setSceneIcons(false);
    document->setPrintEachSceneOnANewPage(true);
    // Left on to show which option wins: the act line is still expected without a page break,
    // because scenes already open pages.
    document->setPrintEachActOnANewPage(true);
    document->setIncludeActBreaks(true);
    document->setScreenplay(screenplay());
    document->syncNow();

    // Only the act break is written, without a page break of its own.
    const QString act = screenplay()->elementAt(2)->breakTitle();
    // The episode title itself is not written in this mode, but the act line still names its
    // episode by number.
    const int episode = screenplay()->elementAt(2)->episodeIndex() + 1;
    QTextDocument *doc = document->textDocument();
    QCOMPARE(describe(doc),
        QStringList({ "|", "[H]INT. ONE - NIGHT", QStringLiteral("Episode %1, ").arg(episode) + act,
            "[H]INT. TWO - NIGHT" }));
    const QList<QTextBlock> starts = sceneStarts(doc);
    // The first scene stays on the page where the document starts; a break before it would leave
    // an empty page in front.
    QCOMPARE(starts.at(0).blockFormat().pageBreakPolicy(), QTextFormat::PageBreak_Auto);
    QCOMPARE(starts.at(1).blockFormat().pageBreakPolicy(), QTextFormat::PageBreak_AlwaysBefore);
    QCOMPARE(starts.at(1).previous().blockFormat().pageBreakPolicy(),
        QTextFormat::PageBreak_Auto);
}

// Each separator belongs to a part and goes away with it: the location type brings a full stop
// after it, the moment brings " - " before it. "EXT" without a location but with NIGHT therefore
// gives "EXT. - NIGHT".
void tst_ScreenplayTextDocument::headingsPrintOnlyTheirParts_data()
{
    QTest::addColumn<QString>("locationType");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("moment");
    QTest::addColumn<QString>("printed");

    QTest::newRow("all parts") << "INT" << "HOUSE" << "DAY" << "INT. HOUSE - DAY";
    // The word DAY is part of the location here. It has to be printed as typed, with no dash added
    // for the empty moment.
    QTest::newRow("no moment") << "INT" << "SAN FRANCISCO APARTMENT, DAY" << ""
                               << "INT. SAN FRANCISCO APARTMENT, DAY";
    QTest::newRow("no location type") << "" << "BACK IN THE APARTMENT" << "LATER"
                                      << "BACK IN THE APARTMENT - LATER";
    QTest::newRow("location only") << "" << "HOUSE" << "" << "HOUSE";
    QTest::newRow("no location") << "EXT" << "" << "NIGHT" << "EXT. - NIGHT";
}

// Writes one heading along three routes, as print layout, display layout and SceneParagraph, and
// expects the same text from each apart from the scene number.
void tst_ScreenplayTextDocument::headingsPrintOnlyTheirParts()
{
    QFETCH(QString, locationType);
    QFETCH(QString, location);
    QFETCH(QString, moment);
    QFETCH(QString, printed);

    // addScene fills in INT and NIGHT, so all three parts are overwritten below, including those
    // that a row leaves empty.
    ScreenplayElement *element = addScene(screenplay(), QStringLiteral("ONE"));
    SceneHeading *heading = element->scene()->heading();
    heading->setLocationType(locationType);
    heading->setLocation(location);
    heading->setMoment(moment);

    const auto printing = layout(ScreenplayTextDocument::ForPrinting);
    // In print the icon and number are in the block as object characters. They are removed so that
    // only the words are compared.
    QCOMPARE(printing->findSceneBlocks(element).first.text().remove(
                 QChar::ObjectReplacementCharacter),
        printed);
    const auto display = layout(ScreenplayTextDocument::ForDisplay);
    QCOMPARE(display->findSceneBlocks(element).first.text(), QStringLiteral("1. ") + printed);
    // The paginator measures the same line.
    QCOMPARE(SceneParagraph::fromHeading(heading).text, printed);
}

// First asks the object handler for sizes directly, without a layout, then compares a real heading
// line that has objects with one that has none.
void tst_ScreenplayTextDocument::objectsTakeTheFontOfTheirText()
{
    // A format given its font the usual way keeps the family in its list
    // of families; the object must be measured in that font.
    const QFont font(QStringLiteral("DejaVu Sans"), 30);
    // QFontInfo names the font really in use, while QFont names the one asked for. Without DejaVu
    // Sans both sides would be measured in a substitute and the comparison would prove nothing.
    // The skip ends the whole test, heading lines included.
    if (QFontInfo(font).family() != QStringLiteral("DejaVu Sans"))
        QSKIP("DejaVu Sans is not installed");
    QTextCharFormat format;
    format.setObjectType(ScreenplayTextObjectInterface::ObjectType);
    format.setFont(font);
    ScreenplayTextObjectInterface objects;
    QTextDocument document;
    const QFontMetricsF metrics(font);
    // An inline object stands on the baseline, so its height has to be the line spacing without
    // the descent. With a spacing of 35 and a descent of 7 the object is 28 high; the full 35
    // would push the line up. The width is expected to be 0.
    QCOMPARE(objects.intrinsicSize(&document, 0, format),
        QSizeF(0, metrics.lineSpacing() - metrics.descent()));
    // Objects in another size of the same family are measured in theirs.
    const QFont smaller(QStringLiteral("DejaVu Sans"), 12);
    // The same handler is asked a second time, so a size kept from the first call and reused for
    // the new font would show up.
    format.setFont(smaller);
    const QFontMetricsF smallerMetrics(smaller);
    QCOMPARE(objects.intrinsicSize(&document, 0, format),
        QSizeF(0, smallerMetrics.lineSpacing() - smallerMetrics.descent()));

    // A heading line with its number and icon is one heading line high.
    ScreenplayElement *element = addScene(screenplay(), QStringLiteral("ONE"));
    element->scene()->setType(Scene::Song);
    const auto withObjects = layout();
    // The control layout: same screenplay, format and purpose, with only the number and the icon
    // switched off, so a difference in height can come only from the objects.
    auto plain = std::make_unique<ScreenplayTextDocument>();
    plain->setSyncEnabled(false);
    plain->setPurpose(ScreenplayTextDocument::ForPrinting);
    plain->setSceneNumbers(false);
    plain->setSceneIcons(false);
    plain->setFormatting(QueldaDocument::instance()->printFormat());
    plain->setScreenplay(screenplay());
    plain->syncNow();
    const QTextBlock objectLine = withObjects->findSceneBlocks(element).first;
    const QTextBlock plainLine = plain->findSceneBlocks(element).first;
    // Makes sure that both objects are present; otherwise equal heights would say nothing.
    QCOMPARE(objectLine.text().count(QChar::ObjectReplacementCharacter), 2);
    QCOMPARE(objectLine.layout()->lineAt(0).height(), plainLine.layout()->lineAt(0).height());
}

// Three scenes of different types are laid out in one load, so a character format carried over
// from one scene to the next would give a wrong type or number.
void tst_ScreenplayTextDocument::headingObjectsOfEveryScene()
{
    // Every scene's icon and number carry the heading font and that scene's
    // own type and number, not those of a scene written before it.
    const QList<Scene::Type> types = { Scene::Song, Scene::Standard, Scene::Montage };
    QList<ScreenplayElement *> elements;
    for (int i = 0; i < types.size(); ++i) {
        elements << addScene(screenplay(), QStringLiteral("SCENE %1").arg(i));
        elements.last()->scene()->setType(types.at(i));
    }
    const auto document = layout();
    const QFont headingFont
        = QueldaDocument::instance()->printFormat()->elementFormat(SceneElement::Heading)->font();

    for (int i = 0; i < elements.size(); ++i) {
        const QTextBlock heading = document->findSceneBlocks(elements.at(i)).first;
        // The order inside a heading is fixed: the icon is the first fragment and the number the
        // second.
        QTextBlock::iterator it = heading.begin();
        const QTextCharFormat icon = it.fragment().charFormat();
        // The increment moves the iterator itself, so this line depends on the icon having been
        // read before it.
        const QTextCharFormat number = (++it).fragment().charFormat();
        const QString expected = elements.at(i)->resolvedSceneNumber();
        QCOMPARE(icon.intProperty(ScreenplayTextObjectInterface::KindProperty),
            int(ScreenplayTextObjectInterface::SceneIcon));
        QCOMPARE(icon.intProperty(ScreenplayTextObjectInterface::DataProperty), int(types.at(i)));
        QCOMPARE(number.intProperty(ScreenplayTextObjectInterface::KindProperty),
            int(ScreenplayTextObjectInterface::SceneNumber));
        // The number object stores a list with the scene number as its first entry. value(0) gives
        // an empty string for an empty list, which fails the comparison instead of stopping the
        // program.
        QCOMPARE(number.property(ScreenplayTextObjectInterface::DataProperty).toList().value(0)
                     .toString(),
            expected);
        // The number is stored a second time under a key property of its own, and the two have to
        // agree.
        QCOMPARE(number.stringProperty(ScreenplayTextObjectInterface::NumberKeyProperty), expected);
        // A property that is not set reads as an invalid QVariant. The icon must not carry the
        // number's key, which it would if both objects shared one format.
        QCOMPARE(icon.property(ScreenplayTextObjectInterface::NumberKeyProperty), QVariant());
        for (const QTextCharFormat &format : { icon, number }) {
            QCOMPARE(format.font().families(), headingFont.families());
            QCOMPARE(format.font().pointSizeF(), headingFont.pointSizeF());
        }
    }
}

// An omitted scene keeps its number but shows a fixed text in place of its heading. The space at
// the end belongs to the expected text.
void tst_ScreenplayTextDocument::omittedScene_data()
{
    QTest::addColumn<int>("purpose");
    QTest::addColumn<QString>("heading");

    QTest::newRow("printing") << int(ScreenplayTextDocument::ForPrinting)
                              << QStringLiteral("[H]{3}{0}[OMITTED] ");
    QTest::newRow("display") << int(ScreenplayTextDocument::ForDisplay)
                             << QStringLiteral("[H]2. [OMITTED] ");
}

// Lays out one kept and one omitted scene, for print and for display, and checks the heading, the
// missing paragraphs and the injection calls.
void tst_ScreenplayTextDocument::omittedScene()
{
    QFETCH(int, purpose);
    QFETCH(QString, heading);

    addScene(screenplay(), QStringLiteral("ONE"), { { SceneElement::Action, "Kept." } });
    ScreenplayElement *omitted
        = addScene(screenplay(), QStringLiteral("TWO"), { { SceneElement::Action, "Gone." } });
    omitted->setOmitted(true);

    // Created before the document, so it is destroyed after it; locals go in reverse order.
    auto probe = std::make_unique<InjectionProbe>();
    screenplay()->evaluateSceneNumbers();
    auto document = std::make_unique<ScreenplayTextDocument>();
    document->setSyncEnabled(false);
    document->setPurpose(ScreenplayTextDocument::Purpose(purpose));
    document->setInjection(probe.get());
    document->setScreenplay(screenplay());
    document->syncNow();

    const QStringList lines = describe(document->textDocument());
    // The four lines are the start marker, the heading of ONE, "Kept." and the heading of TWO,
    // which puts the omitted heading at index 3.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(3), heading);
    QVERIFY(!lines.join(QLatin1Char('\n')).contains(QStringLiteral("Gone.")));
    // An omitted scene gets no injection after its heading.
    QCOMPARE(probe->calls.filter(QStringLiteral("AfterSceneHeading")),
        QStringList { QStringLiteral("AfterSceneHeading:ONE") });

    if (purpose == ScreenplayTextDocument::ForPrinting) {
        // The number object still carries the scene's number.
        QTextBlock block = document->findSceneBlocks(omitted).first;
        // The first fragment is the icon, so one step forward reaches the number object.
        QTextBlock::iterator it = block.begin();
        ++it;
        const QVariantList number = it.fragment()
                                        .charFormat()
                                        .property(ScreenplayTextObjectInterface::DataProperty)
                                        .toList();
        QCOMPARE(number.value(0).toString(), omitted->resolvedSceneNumber());
    }
}

// A scene with its heading switched off is written differently for each purpose: in print it
// begins straight with its first paragraph, while on display a line without a number stands in for
// the heading.
void tst_ScreenplayTextDocument::disabledHeadingWhenPrinting()
{
    ScreenplayElement *element = addScene(screenplay(), QStringLiteral("ONE"),
        { { SceneElement::Action, "First." }, { SceneElement::Action, "Second." } });
    element->scene()->heading()->setEnabled(false);

    const auto printing = layout(ScreenplayTextDocument::ForPrinting);
    QCOMPARE(describe(printing->textDocument()),
        QStringList({ "|", "[Action]First.", "[Action]Second." }));

    const auto display = layout(ScreenplayTextDocument::ForDisplay);
    QCOMPARE(describe(display->textDocument()),
        QStringList(
            { "|", "[H]NO SCENE HEADING", "[Action]First.", "[Action]Second." }));
}

// Follows a dual dialogue into a table of one row and two columns, with one speaker per cell, and
// checks that the paragraphs around the table keep their places.
void tst_ScreenplayTextDocument::dualDialogueAsTable()
{
    ScreenplayElement *element = addScene(screenplay(), QStringLiteral("ONE"),
        { { SceneElement::Action, "Before." }, { SceneElement::Character, "JOHN" },
            { SceneElement::Dialogue, "Left words." }, { SceneElement::Character, "MARY" },
            { SceneElement::Parenthetical, "(softly)" }, { SceneElement::Dialogue, "Right words." },
            { SceneElement::Action, "After." } });
    Scene *scene = element->scene();
    // Index 1 is JOHN, the first character of the run. Paragraphs 1 to 5 then go into the table,
    // while "Before." and "After." stay outside.
    QVERIFY(scene->createDualDialogue(scene->elementAt(1)) != nullptr);

    const auto document = layout(ScreenplayTextDocument::ForPrinting);
    QTextDocument *doc = document->textDocument();
    QVERIFY(document->findSceneBlocks(element).isValid());

    QList<QTextTable *> tables;
    // A scene can hold other frames, such as the synopsis box, so the child frames are filtered
    // down to tables.
    for (QTextFrame *child : sceneChildFrames(document.get(), element)) {
        if (auto *table = qobject_cast<QTextTable *>(child))
            tables << table;
    }
    QCOMPARE(tables.size(), 1);
    QTextTable *table = tables.first();
    QCOMPARE(table->rows(), 1);
    QCOMPARE(table->columns(), 2);

    // Lists the blocks from the first to the last position of a cell. The data is used without a
    // check, so this works only for blocks that carry paragraph data with an element.
    const auto cellLines = [doc](const QTextTableCell &cell) {
        QStringList lines;
        for (QTextBlock block = doc->findBlock(cell.firstPosition());
             block.isValid() && block.position() <= cell.lastPosition(); block = block.next())
            lines << QStringLiteral("[%1]").arg(
                         ScreenplayParagraphBlockData::get(block)->element()->typeAsString())
                    + block.text();
        return lines;
    };
    QCOMPARE(cellLines(table->cellAt(0, 0)),
        QStringList({ "[Character]JOHN", "[Dialogue]Left words." }));
    QCOMPARE(cellLines(table->cellAt(0, 1)),
        QStringList({ "[Character]MARY", "[Parenthetical](softly)", "[Dialogue]Right words." }));

    // Both sides filled: no separator line between them.
    QCOMPARE(table->cellAt(0, 0).format().toTableCellFormat().rightBorder(), 0.0);

    // The paragraphs of the table are written once, in the table only.
    const QString all = describe(doc).join(QLatin1Char('\n'));
    // describe walks the flat chain of blocks, which includes those inside table cells. A
    // paragraph written both in the table and after it would be counted twice.
    QCOMPARE(all.count(QStringLiteral("Left words.")), 1);
    QVERIFY(all.indexOf(QStringLiteral("Before.")) < all.indexOf(QStringLiteral("JOHN")));
    QVERIFY(all.indexOf(QStringLiteral("Right words.")) < all.indexOf(QStringLiteral("After.")));

    // For display the run is written as ordinary paragraphs.
    const auto display = layout(ScreenplayTextDocument::ForDisplay);
    // Starts out false and is set by the first table found, so a scene without child frames passes
    // as well.
    bool hasTable = false;
    for (QTextFrame *child : sceneChildFrames(display.get(), element))
        hasTable |= qobject_cast<QTextTable *>(child) != nullptr;
    QVERIFY(!hasTable);
}

// Highlighting is expected to cover a whole speech: the character line, the parenthetical and the
// dialogue. It has to stop at the next action and leave the other character alone.
void tst_ScreenplayTextDocument::highlightedDialogues()
{
    addScene(screenplay(), QStringLiteral("ONE"),
        { { SceneElement::Character, "JOHN (V.O.)" }, { SceneElement::Parenthetical, "(low)" },
            { SceneElement::Dialogue, "Words." }, { SceneElement::Action, "Quiet." },
            { SceneElement::Character, "MARY" }, { SceneElement::Dialogue, "Other." } });

    screenplay()->evaluateSceneNumbers();
    auto document = std::make_unique<ScreenplayTextDocument>();
    document->setSyncEnabled(false);
    document->setPurpose(ScreenplayTextDocument::ForPrinting);
    // The name is given in lower case and without "(V.O.)", yet it has to match the paragraph
    // "JOHN (V.O.)".
    document->setHighlightDialoguesOf({ QStringLiteral("john") });
    document->setScreenplay(screenplay());
    document->syncNow();

    QStringList highlighted;
    QTextDocument *doc = document->textDocument();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        // An empty block has no fragment whose format could be read below.
        if (block.text().isEmpty())
            continue;
        // Only the first fragment is looked at. In a heading that is the icon object.
        const QTextCharFormat format = block.begin().fragment().charFormat();
        if (format.background().color() == QColor(Qt::yellow)
            && format.background().style() == Qt::SolidPattern)
            highlighted << block.text();
    }
    QCOMPARE(highlighted, QStringList({ "JOHN (V.O.)", "(low)", "Words." }));
}

// Both texts contain blank lines, which must not turn into empty paragraphs. The expected order is
// heading, synopsis box, comments, then the scene's own paragraphs.
void tst_ScreenplayTextDocument::commentsAndSynopsis()
{
    ScreenplayElement *element
        = addScene(screenplay(), QStringLiteral("ONE"), { { SceneElement::Action, "Text." } });
    // The three line breaks count as one separator: the result is "Comments: first" and "second",
    // with the label on the first line alone.
    element->scene()->setComments(QStringLiteral("first\n\n\nsecond"));
    element->scene()->setSynopsis(QStringLiteral("What\n\nhappens."));

    screenplay()->evaluateSceneNumbers();
    auto document = std::make_unique<ScreenplayTextDocument>();
    document->setSyncEnabled(false);
    document->setPurpose(ScreenplayTextDocument::ForPrinting);
    document->setSceneNumbers(false);
    document->setSceneIcons(false);
    document->setIncludeSceneComments(true);
    document->setIncludeSceneSynopsis(true);
    document->setScreenplay(screenplay());
    document->syncNow();

    // The synopsis box is a nested frame; the paragraph after it is reused.
    QCOMPARE(sceneChildFrames(document.get(), element).size(), 1);
    const QStringList lines = describe(document->textDocument());
    // The two empty strings stand before and after the synopsis text. Synopsis and comments have
    // no paragraph data and so no prefix.
    QCOMPARE(lines,
        QStringList({ "|", "[H]INT. ONE - NIGHT", "", "What", "happens.", "",
            "Comments: first", "second", "[Action]Text." }));
}

// The title page is one object character in a block of its own. The test checks where it stands,
// what its format carries, how large it is and that it draws something.
void tst_ScreenplayTextDocument::titlePageObject()
{
    screenplay()->setTitle(QStringLiteral("The Title"));
    addScene(screenplay(), QStringLiteral("ONE"), { { SceneElement::Action, "Text." } });

    screenplay()->evaluateSceneNumbers();
    auto document = std::make_unique<ScreenplayTextDocument>();
    document->setSyncEnabled(false);
    document->setPurpose(ScreenplayTextDocument::ForPrinting);
    document->setTitlePage(true);
    document->setTitlePageIsCentered(false);
    document->setScreenplay(screenplay());
    document->syncNow();

    QTextDocument *doc = document->textDocument();
    const QTextBlock first = doc->begin();
    // With a title page the document starts with this block, and the zero-height marker is not the
    // first line.
    QCOMPARE(describe(doc).first(), QStringLiteral("{title}"));
    // The break after the block sends the first scene to page two.
    QCOMPARE(first.blockFormat().pageBreakPolicy(), QTextFormat::PageBreak_AlwaysAfter);
    const QTextCharFormat format = first.begin().fragment().charFormat();
    // The format carries the screenplay as a QObject pointer, so the object can be drawn from the
    // format alone, without access to the layout that wrote it.
    QCOMPARE(
        format.property(ScreenplayTitlePageObjectInterface::ScreenplayProperty).value<QObject *>(),
        screenplay());
    QCOMPARE(format.boolProperty(ScreenplayTitlePageObjectInterface::CenteredProperty), false);

    // The object fills the text area of the first page; the scene starts on
    // the second.
    auto *handler = doc->findChild<ScreenplayTitlePageObjectInterface *>();
    QVERIFY(handler != nullptr);
    const QTextFrameFormat root = doc->rootFrame()->frameFormat();
    // The size is the page without its margins. A page 800 wide with margins of 150 and 100 gives
    // an object 550 wide.
    const QSizeF size = handler->intrinsicSize(doc, 0, format);
    QCOMPARE(size.width(), doc->pageSize().width() - root.leftMargin() - root.rightMargin());
    QCOMPARE(size.height(), doc->pageSize().height() - root.topMargin() - root.bottomMargin());
    // One page for the title and one for the single short scene.
    QCOMPARE(doc->pageCount(), 2);

    // It paints without a device of its own.
    QImage image(doc->pageSize().toSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Called directly instead of through the document's layout, so the rectangle has to be worked
    // out here: it begins at the top left corner of the text area.
    handler->drawObject(
        &painter, QRectF(QPointF(root.leftMargin(), root.topMargin()), size), doc, 0, format);
    // Ends the drawing before the pixels are read.
    painter.end();
    bool inked = false;
    // Looks at every second pixel in both directions and stops at the first one that is not white.
    // A quarter of the image is enough to find text of title size.
    for (int y = 0; y < image.height() && !inked; y += 2) {
        for (int x = 0; x < image.width() && !inked; x += 2)
            inked = image.pixel(x, y) != qRgb(255, 255, 255);
    }
    QVERIFY(inked);
}

// The fields contain ampersands and angle brackets that would be read as markup if they went into
// the HTML as they are. Each block is turned back into plain text, where the typed characters have
// to reappear.
void tst_ScreenplayTextDocument::titlePageTextIsEscaped()
{
    Screenplay *s = screenplay();
    s->setTitle(QStringLiteral("Fish & <Chips>"));
    s->setSubtitle(QStringLiteral("a <b>bold</b> claim"));
    s->setAuthor(QStringLiteral("Tom & Jerry"));
    s->setBasedOn(QStringLiteral("Based on <nothing>"));
    s->setVersion(QStringLiteral("v1 & v2"));
    s->setContact(QStringLiteral("Agent <agent@example.com>"));
    s->setEmail(QStringLiteral("a&b@example.com"));
    s->setLogline(QStringLiteral("When <x> & y meet.\n\nThey talk."));

    // Reads the HTML the way QTextDocument does. Text that was not escaped loses its brackets
    // here: "<b>bold</b>" would come back as "bold".
    const auto plain = [](const QString &html) {
        QTextDocument document;
        document.setHtml(html);
        return document.toPlainText();
    };
    const QString title = plain(ScreenplayTitlePageObjectInterface::titleBlockHtml(s));
    QVERIFY2(title.contains(QStringLiteral("Fish & <Chips>")), qPrintable(title));
    QVERIFY(title.contains(QStringLiteral("a <b>bold</b> claim")));
    QVERIFY(title.contains(QStringLiteral("Written By\nTom & Jerry")));
    QVERIFY(title.contains(QStringLiteral("Based on <nothing>")));
    QVERIFY(title.contains(QStringLiteral("v1 & v2")));

    const QString contact = plain(ScreenplayTitlePageObjectInterface::contactBlockHtml(s));
    // An exact comparison, so fields left unset here, such as phone number and website, must not
    // add lines of their own.
    QCOMPARE(contact, QStringLiteral("Contact:\nAgent <agent@example.com>\na&b@example.com"));

    const QString logline = plain(ScreenplayTitlePageObjectInterface::loglineHtml(s->logline()));
    // The blank line in the logline is expected to shrink to a single line break.
    QCOMPARE(logline, QStringLiteral("Logline: When <x> & y meet.\nThey talk."));

    // An empty title reads as such; no contact block without contact fields.
    Screenplay bare;
    QVERIFY(plain(ScreenplayTitlePageObjectInterface::titleBlockHtml(&bare))
                .startsWith(QStringLiteral("Untitled Screenplay")));
    // An empty string, not a lone "Contact:" label.
    QVERIFY(ScreenplayTitlePageObjectInterface::contactBlockHtml(&bare).isEmpty());

    // The character list of the display layout is escaped too.
    ScreenplayElement *element = addScene(s, QStringLiteral("ONE"),
        { { SceneElement::Character, "A&B <C>" }, { SceneElement::Dialogue, "Hi." } });
    Q_UNUSED(element)
    settle();
    auto document = std::make_unique<ScreenplayTextDocument>();
    document->setSyncEnabled(false);
    document->setListSceneCharacters(true);
    document->setScreenplay(s);
    document->syncNow();
    // On failure the whole text is printed, as the reason cannot be told from the condition alone.
    QVERIFY2(
        document->textDocument()->toPlainText().contains(QStringLiteral("Characters: A&B <C>")),
        qPrintable(document->textDocument()->toPlainText()));
}

// The title page fields are copied to the text document as dynamic properties whose names begin
// with "#". Every field gets a different value, so two fields that were swapped would be noticed.
void tst_ScreenplayTextDocument::documentProperties()
{
    Screenplay *s = screenplay();
    s->setTitle(QStringLiteral("T"));
    s->setSubtitle(QStringLiteral("S"));
    s->setAuthor(QStringLiteral("A"));
    s->setContact(QStringLiteral("C"));
    s->setVersion(QStringLiteral("V"));
    s->setPhoneNumber(QStringLiteral("P"));
    s->setEmail(QStringLiteral("E"));
    s->setWebsite(QStringLiteral("W"));
    addScene(s, QStringLiteral("ONE"));

    const auto document = layout();
    QTextDocument *doc = document->textDocument();
    QCOMPARE(doc->property("#title").toString(), QStringLiteral("T"));
    QCOMPARE(doc->property("#subtitle").toString(), QStringLiteral("S"));
    QCOMPARE(doc->property("#author").toString(), QStringLiteral("A"));
    QCOMPARE(doc->property("#contact").toString(), QStringLiteral("C"));
    QCOMPARE(doc->property("#version").toString(), QStringLiteral("V"));
    QCOMPARE(doc->property("#phone").toString(), QStringLiteral("P"));
    QCOMPARE(doc->property("#email").toString(), QStringLiteral("E"));
    QCOMPARE(doc->property("#website").toString(), QStringLiteral("W"));
    // This one is a flag and not a text. It is expected to be false when nothing has switched it
    // on.
    QCOMPARE(doc->property("#includeLoglineInTitlePage").toBool(), false);
}

// The sizes are in inches and the A4 values are rounded to two places, which is why the test
// compares with a tolerance.
void tst_ScreenplayTextDocument::paperSizes_data()
{
    QTest::addColumn<int>("paperSize");
    QTest::addColumn<QSizeF>("inches");

    QTest::newRow("Letter") << int(ScreenplayPageLayout::Letter) << QSizeF(8.5, 11);
    QTest::newRow("A4") << int(ScreenplayPageLayout::A4) << QSizeF(8.27, 11.69);
}

void tst_ScreenplayTextDocument::paperSizes()
{
    QFETCH(int, paperSize);
    QFETCH(QSizeF, inches);

    // Twelve scenes with six long paragraphs each make 72 paragraphs, enough to pass the check for
    // more than two pages on both paper sizes.
    for (int i = 0; i < 12; ++i) {
        QList<QPair<int, QString>> paragraphs;
        for (int j = 0; j < 6; ++j)
            paragraphs << qMakePair(int(SceneElement::Action),
                QStringLiteral("A paragraph of action that runs over more than one line of the "
                               "page, so that the screenplay needs several pages."));
        addScene(screenplay(), QStringLiteral("PLACE %1").arg(i), paragraphs);
    }

    ScreenplayFormat *format = QueldaDocument::instance()->printFormat();
    // Changes the shared print format that layout() hands to the document, so it has to happen
    // before that call.
    format->pageLayout()->setPaperSize(ScreenplayPageLayout::PaperSize(paperSize));
    // Works out the page rectangles at once, so that the layout and the content width compared
    // below use the new paper size.
    format->pageLayout()->evaluateRectsNow();

    const auto document = layout();
    QTextDocument *doc = document->textDocument();
    const qreal dpi = Utils::defaultDpi();
    // Page sizes are in pixels, and dividing by the default resolution gives inches. The tolerance
    // of 0.02 is wider than the rounding of the A4 values.
    QVERIFY(qAbs(doc->pageSize().width() / dpi - inches.width()) < 0.02);
    QVERIFY(qAbs(doc->pageSize().height() / dpi - inches.height()) < 0.02);

    // Text runs 1.5 inches from the left edge over the content width.
    const QTextFrameFormat root = doc->rootFrame()->frameFormat();
    // Compared in hundredths of an inch, so a small fraction of a pixel does not matter: a margin
    // of 144 at 96 dpi gives 150, or 1.5 inches.
    QCOMPARE(qRound(root.leftMargin() / dpi * 100), 150);
    QCOMPARE(doc->pageSize().width() - root.leftMargin() - root.rightMargin(),
        format->pageLayout()->contentWidth());

    QVERIFY(doc->pageCount() > 2);
    QCOMPARE(sceneStarts(doc).size(), 12);
    // Every paragraph lies within the text area of its page.
    QAbstractTextDocumentLayout *textLayout = doc->documentLayout();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        // The box is in document coordinates. Only its left and right edges are checked, with one
        // unit allowed for rounding.
        const QRectF box = textLayout->blockBoundingRect(block);
        QVERIFY(box.left() >= root.leftMargin() - 1);
        QVERIFY(box.right() <= doc->pageSize().width() - root.rightMargin() + 1);
    }
}

// The rows differ in which character decides the direction. Digits have no strong direction, so in
// the mixed row the Arabic letters after them decide, and the paragraph runs right to left.
void tst_ScreenplayTextDocument::paragraphsRunInTheirOwnDirection_data()
{
    QTest::addColumn<QString>("speech");
    QTest::addColumn<int>("purpose");

    const int printing = int(ScreenplayTextDocument::ForPrinting);
    QTest::newRow("latin") << QStringLiteral("Hello.") << printing;
    QTest::newRow("hebrew") << QString::fromUtf8("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d.") << printing;
    QTest::newRow("digits, then arabic")
        << QString::fromUtf8("12 \xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7") << printing;
    // Beyond the first plane: a character of two UTF-16 units.
    QTest::newRow("adlam") << QString::fromUtf8("\xf0\x9e\xa4\x80\xf0\x9e\xa4\xa2.") << printing;
    // Repeats the Hebrew row for display, so that both purposes are covered.
    QTest::newRow("hebrew on display") << QString::fromUtf8("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d.")
                                       << int(ScreenplayTextDocument::ForDisplay);
}

// The speech under test stands between paragraphs in Latin script, and the last paragraph has dots
// only. Each paragraph has to find its own direction and not take that of its neighbour.
void tst_ScreenplayTextDocument::paragraphsRunInTheirOwnDirection()
{
    QFETCH(QString, speech);
    QFETCH(int, purpose);

    addScene(screenplay(), QStringLiteral("HOUSE"),
        { { SceneElement::Action, QStringLiteral("He enters.") },
            { SceneElement::Character, QStringLiteral("JOHN") },
            { SceneElement::Dialogue, speech }, { SceneElement::Action, QStringLiteral("...") } });

    const auto document = layout(ScreenplayTextDocument::Purpose(purpose));
    QTextDocument *doc = document->textDocument();
    QVERIFY(doc->pageCount() > 0); // laid out to the end

    // Each paragraph is laid out in the direction of its first strong character, left to
    // right without one.
    int checked = 0;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        // Passes over the marker at the start, which has no text to take a direction from.
        if (block.text().isEmpty())
            continue;
        // isRightToLeft looks at the first strong character of the string, which is the rule the
        // layout is measured against. For "..." it finds none and gives false.
        const Qt::LayoutDirection expected
            = block.text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
        QCOMPARE(block.textDirection(), expected);
        // The block's own answer and the option used to lay out its lines are separate values. If
        // the second were wrong, the text would still be placed from the wrong side.
        QCOMPARE(block.layout()->textOption().textDirection(), expected);
        ++checked;
    }
    // Heading, action, character, dialogue and the dots make five. The count keeps the loop from
    // passing on an empty document.
    QCOMPARE(checked, 5);
}

void tst_ScreenplayTextDocument::screenplayFontByDefault()
{
    addScene(screenplay(), QStringLiteral("ONE"), { { SceneElement::Action, "Text." } });
    const auto document = layout();
    const QFont font = document->textDocument()->defaultFont();
    QCOMPARE(font.family(), QStringLiteral("Courier Prime"));
    // The check above reads the name that was asked for; this one reads the font really found. It
    // fails when the typeface has not been loaded and a substitute is used.
    QCOMPARE(QFontInfo(font).family(), QStringLiteral("Courier Prime"));

    // A layout without a format makes its own, with the same font.
    auto own = std::make_unique<ScreenplayTextDocument>();
    own->setSyncEnabled(false);
    QSignalSpy formattingChanged(own.get(), &ScreenplayTextDocument::formattingChanged);
    // No format has been set by now, so the document has to supply one by the time it loads.
    own->setScreenplay(screenplay());
    own->syncNow();
    QVERIFY(own->formatting() != nullptr);
    // The format it made is its own child, so it is deleted together with the document.
    QCOMPARE(own->formatting()->parent(), own.get());
    QCOMPARE(formattingChanged.count(), 1);
    QCOMPARE(
        QFontInfo(own->textDocument()->defaultFont()).family(), QStringLiteral("Courier Prime"));
    QVERIFY(!own->textDocument()->isEmpty());
}

// Sync stays on here. Changing an option empties the text document at once, and the new content
// comes later through the event loop, so each step checks for empty text first and then waits.
void tst_ScreenplayTextDocument::togglingAnOptionReloads()
{
    addScene(screenplay(), QStringLiteral("ONE"), { { SceneElement::Action, "Text." } });
    screenplay()->evaluateSceneNumbers();

    ScreenplayTextDocument document;
    document.setPurpose(ScreenplayTextDocument::ForPrinting);
    document.setFormatting(QueldaDocument::instance()->printFormat());
    document.setScreenplay(screenplay());
    // The timeout is an upper limit for slow machines. The macro runs events and goes on as soon
    // as the condition holds.
    QTRY_VERIFY_WITH_TIMEOUT(!document.textDocument()->isEmpty(), 30000);
    QVERIFY(describe(document.textDocument()).join(QString()).contains(QStringLiteral("{0}")));

    // Nothing in the screenplay or format changes: the layout must still come
    // back after the option emptied it.
    document.setSceneNumbers(false);
    QVERIFY(document.textDocument()->isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!document.textDocument()->isEmpty(), 30000);
    QVERIFY(!describe(document.textDocument()).join(QString()).contains(QStringLiteral("{0}")));

    document.setTitlePage(true);
    QVERIFY(document.textDocument()->isEmpty());
    // value(0) gives an empty string when the index does not exist, so the line can be polled
    // while the document is still being filled.
    QTRY_COMPARE_WITH_TIMEOUT(
        describe(document.textDocument()).value(0), QStringLiteral("{title}"), 30000);
    document.setTitlePage(false);
    QTRY_VERIFY_WITH_TIMEOUT(!document.textDocument()->isEmpty(), 30000);
    QVERIFY(describe(document.textDocument()).value(0) != QStringLiteral("{title}"));

    // An explicit reload takes the same path as an option: empty at once, filled again later,
    // although nothing has changed.
    document.reload();
    QVERIFY(document.textDocument()->isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!document.textDocument()->isEmpty(), 30000);
}

// With sync off, a reload or a changed option still empties the text, but filling it again is left
// to the caller.
void tst_ScreenplayTextDocument::reloadWithSyncOffWaitsForSyncNow()
{
    addScene(screenplay(), QStringLiteral("ONE"), { { SceneElement::Action, "Text." } });
    const auto document = layout();
    QVERIFY(!document->textDocument()->isEmpty());

    document->reload();
    // Gives the event loop time to run a load, had one been scheduled by mistake.
    QTest::qWait(100);
    QVERIFY(document->textDocument()->isEmpty());
    document->syncNow();
    QVERIFY(!document->textDocument()->isEmpty());

    document->setSceneNumbers(false);
    QVERIFY(document->textDocument()->isEmpty());
    document->syncNow();
    QVERIFY(!document->textDocument()->isEmpty());
}

// These setters leave the finished text as it is and announce no update, unlike setSceneNumbers,
// which empties it. Their values count from the next load on.
void tst_ScreenplayTextDocument::optionsThatWaitForNextLoad()
{
    addScene(screenplay(), QStringLiteral("ONE"), { { SceneElement::Action, "Text." } });
    const auto document = layout();
    // The spy is created after the first load, so it sees only what the three setters do.
    QSignalSpy scheduled(document.get(), &ScreenplayTextDocument::updateScheduled);
    const QString before = document->textDocument()->toPlainText();

    document->setIncludeSceneComments(true);
    document->setIncludeActBreaks(true);
    document->setPurpose(ScreenplayTextDocument::ForDisplay);
    QCOMPARE(document->textDocument()->toPlainText(), before);
    QCOMPARE(scheduled.count(), 0);
}

// Several changes in a row must lead to one load. The spies are set up after the first load has
// finished, so that it is not counted.
void tst_ScreenplayTextDocument::changesCoalesceIntoOneLoad()
{
    addScene(screenplay(), QStringLiteral("ONE"), { { SceneElement::Action, "Text." } });
    ScreenplayTextDocument document;
    document.setFormatting(QueldaDocument::instance()->printFormat());
    document.setScreenplay(screenplay());
    QTRY_VERIFY_WITH_TIMEOUT(!document.textDocument()->isEmpty(), 30000);

    QSignalSpy scheduled(&document, &ScreenplayTextDocument::updateScheduled);
    QSignalSpy started(&document, &ScreenplayTextDocument::updateStarted);
    // The value alternates between true and false, so from the second call on each call is a real
    // change that could not be passed over as equal.
    for (int i = 0; i < 10; ++i)
        document.setSceneColors(i % 2 == 0);
    QTRY_VERIFY_WITH_TIMEOUT(!document.textDocument()->isEmpty(), 30000);
    // Waits a little longer after the text is back, in case a second load is still to come.
    QTest::qWait(100);
    QCOMPARE(scheduled.count(), 1);
    QCOMPARE(started.count(), 1);
}

// syncNow is expected to compare the state with the last load and to do nothing when it is the
// same. A new title is enough to make it load again.
void tst_ScreenplayTextDocument::secondLoadWithoutChangesIsSkipped()
{
    addScene(screenplay(), QStringLiteral("ONE"), { { SceneElement::Action, "Text." } });
    const auto document = layout();
    QSignalSpy started(document.get(), &ScreenplayTextDocument::updateStarted);
    document->syncNow();
    QCOMPARE(started.count(), 0);

    screenplay()->setTitle(QStringLiteral("Changed"));
    document->syncNow();
    QCOMPARE(started.count(), 1);
    QCOMPARE(document->textDocument()->property("#title").toString(), QStringLiteral("Changed"));
}

// Records the full sequence for one scene with a dual dialogue. Paragraphs written into table
// cells have to be announced in the same order as in the scene.
void tst_ScreenplayTextDocument::injectionCallsInOrder()
{
    addScene(screenplay(), QStringLiteral("ONE"),
        { { SceneElement::Action, "a" }, { SceneElement::Character, "JOHN" },
            { SceneElement::Dialogue, "b" }, { SceneElement::Character, "MARY" },
            { SceneElement::Dialogue, "c" } });
    Scene *scene = screenplay()->elementAt(0)->scene();
    QVERIFY(scene->createDualDialogue(scene->elementAt(1)) != nullptr);

    InjectionProbe probe;
    screenplay()->evaluateSceneNumbers();
    auto document = std::make_unique<ScreenplayTextDocument>();
    document->setSyncEnabled(false);
    document->setPurpose(ScreenplayTextDocument::ForPrinting);
    document->setInjection(&probe);
    document->setScreenplay(screenplay());
    document->syncNow();

    // Thirteen calls: five paragraphs with a pair each, one after the heading, and one at either
    // end. AfterTitlePage is called although no title page was asked for.
    QCOMPARE(probe.calls,
        QStringList({ "AfterTitlePage", "AfterSceneHeading:ONE", "BeforeSceneElement:a",
            "AfterSceneElement", "BeforeSceneElement:JOHN", "AfterSceneElement",
            "BeforeSceneElement:b", "AfterSceneElement", "BeforeSceneElement:MARY",
            "AfterSceneElement", "BeforeSceneElement:c", "AfterSceneElement", "AfterLastScene" }));
    // The document takes its pointer back after the load, so the injection object is not left with
    // an element that may be deleted later.
    QVERIFY(probe.screenplayElement == nullptr);
}

// Skipping leaves out the text of the paragraphs but nothing else: headings, the table and the
// injection calls all remain.
void tst_ScreenplayTextDocument::injectionSkippingParagraphs()
{
    addScene(screenplay(), QStringLiteral("ONE"),
        { { SceneElement::Action, "a" }, { SceneElement::Character, "JOHN" },
            { SceneElement::Dialogue, "b" }, { SceneElement::Character, "MARY" },
            { SceneElement::Dialogue, "c" } });
    addScene(screenplay(), QStringLiteral("TWO"), { { SceneElement::Action, "d" } });
    Scene *scene = screenplay()->elementAt(0)->scene();
    QVERIFY(scene->createDualDialogue(scene->elementAt(1)) != nullptr);

    InjectionProbe probe;
    probe.skipAll = true;
    screenplay()->evaluateSceneNumbers();
    auto document = std::make_unique<ScreenplayTextDocument>();
    document->setSyncEnabled(false);
    document->setPurpose(ScreenplayTextDocument::ForPrinting);
    document->setSceneIcons(false);
    document->setSceneNumbers(false);
    document->setInjection(&probe);
    document->setScreenplay(screenplay());
    document->syncNow();

    // Headings stay; the dual-dialogue table is still inserted, empty.
    QTextDocument *doc = document->textDocument();
    // simplified() turns the breaks between blocks into single spaces, so both headings can be
    // compared as one string.
    QCOMPARE(doc->toPlainText().remove(QChar::ObjectReplacementCharacter).simplified(),
        QStringLiteral("INT. ONE - NIGHT INT. TWO - NIGHT"));
    const QList<QTextFrame *> children
        = sceneChildFrames(document.get(), screenplay()->elementAt(0));
    QCOMPARE(children.size(), 1);
    QVERIFY(qobject_cast<QTextTable *>(children.first()) != nullptr);
    // Five skipped paragraphs in ONE and one in TWO; the call after a paragraph is made even if
    // the paragraph was not written.
    QCOMPARE(probe.calls.count(QStringLiteral("AfterSceneElement")), 5 + 1);
}

// setInjection takes a plain QObject. One that does not implement the interface must not disturb
// the load.
void tst_ScreenplayTextDocument::objectWithoutInterfaceIsIgnored()
{
    addScene(screenplay(), QStringLiteral("ONE"), { { SceneElement::Action, "Text." } });
    QObject plain;
    screenplay()->evaluateSceneNumbers();
    auto document = std::make_unique<ScreenplayTextDocument>();
    document->setSyncEnabled(false);
    document->setInjection(&plain);
    document->setScreenplay(screenplay());
    document->syncNow();
    QVERIFY(document->textDocument()->toPlainText().contains(QStringLiteral("Text.")));

    // A destroyed injection object clears the property.
    QSignalSpy changed(document.get(), &ScreenplayTextDocument::injectionChanged);
    {
        QObject transient;
        // The object is destroyed at the end of this block while the document still refers to it.
        document->setInjection(&transient);
    }
    QVERIFY(document->injection() == nullptr);
    // One signal for setting the object and one for clearing it when it was destroyed.
    QCOMPARE(changed.count(), 2);
}

// Walks through the changes of owner: the document's own text document, one from outside, back to
// an own one, and an outside one that is deleted while in use.
void tst_ScreenplayTextDocument::textDocumentOwnership()
{
    ScreenplayTextDocument document;
    // A QPointer becomes null when its object is deleted, so the deletion can be checked without
    // touching freed memory.
    QPointer<QTextDocument> own = document.textDocument();
    QVERIFY(own != nullptr);
    QCOMPARE(own->parent(), &document);
    QVERIFY(!own->isUndoRedoEnabled());

    // An outside document is used, never deleted; the own one goes at once.
    auto outside = std::make_unique<QTextDocument>();
    // Old text in the outside document has to be gone after the handover, and undo has to be off,
    // as it is for the document's own one.
    outside->setPlainText(QStringLiteral("old"));
    document.setTextDocument(outside.get());
    QVERIFY(own.isNull());
    QCOMPARE(document.textDocument(), outside.get());
    QVERIFY(outside->isEmpty());
    QVERIFY(!outside->isUndoRedoEnabled());

    QSignalSpy changed(&document, &ScreenplayTextDocument::textDocumentChanged);
    // Null does not mean having no text document. It asks for a new one that belongs to the
    // layout.
    document.setTextDocument(nullptr);
    QVERIFY(document.textDocument() != nullptr);
    QCOMPARE(document.textDocument()->parent(), &document);
    QVERIFY(outside != nullptr);
    QCOMPARE(changed.count(), 1);

    // A destroyed outside document is replaced by a fresh own one.
    document.setTextDocument(outside.get());
    // Deletes the outside document while it is in use. The layout has to notice this itself, or
    // textDocument() would return a dangling pointer.
    outside.reset();
    QVERIFY(document.textDocument() != nullptr);
    QCOMPARE(document.textDocument()->parent(), &document);
}

// Sync is on, and the screenplay is edited after the first load. Inserting and removing a scene
// must change just that scene's blocks, and edited text has to arrive by itself.
void tst_ScreenplayTextDocument::followsScreenplayEdits()
{
    ScreenplayElement *first
        = addScene(screenplay(), QStringLiteral("ONE"), { { SceneElement::Action, "One." } });
    ScreenplayElement *second
        = addScene(screenplay(), QStringLiteral("TWO"), { { SceneElement::Action, "Two." } });
    screenplay()->evaluateSceneNumbers();

    ScreenplayTextDocument document;
    document.setPurpose(ScreenplayTextDocument::ForPrinting);
    document.setSceneNumbers(false);
    document.setSceneIcons(false);
    document.setFormatting(QueldaDocument::instance()->printFormat());
    document.setScreenplay(screenplay());
    QTRY_COMPARE_WITH_TIMEOUT(sceneStarts(document.textDocument()).size(), 2, 30000);
    const QStringList initial = describe(document.textDocument());

    // A new scene between the two gets its own paragraphs in place.
    QSignalSpy started(&document, &ScreenplayTextDocument::updateStarted);
    Scene *middle = newScene(QStringLiteral("MIDDLE"), { { SceneElement::Action, "Mid." } });
    // Made by hand because addScene can only append. The screenplay is its parent.
    auto *element = new ScreenplayElement(screenplay());
    element->setScene(middle);
    // TWO is at index 1 by now, so the new scene goes in front of it and after ONE.
    screenplay()->insertElementAt(element, 1);
    QTextDocument *doc = document.textDocument();
    // Checked without running events: an inserted scene is expected in the layout as soon as
    // insertElementAt returns.
    QCOMPARE(sceneStarts(doc).size(), 3);
    QCOMPARE(sceneStarts(doc).at(1), document.findSceneBlocks(element).first);
    QVERIFY(started.count() >= 1);
    QStringList lines = describe(doc);
    // indexOf gives -1 for a missing line, so a MIDDLE heading that was not written fails this
    // check.
    QVERIFY(lines.indexOf(QStringLiteral("[H]INT. MIDDLE - NIGHT"))
        > lines.indexOf(QStringLiteral("[Action]One.")));
    QVERIFY(lines.indexOf(QStringLiteral("[H]INT. MIDDLE - NIGHT"))
        < lines.indexOf(QStringLiteral("[H]INT. TWO - NIGHT")));

    // Editing a paragraph refreshes that scene.
    second->scene()->elementAt(0)->setText(QStringLiteral("Two, edited."));
    // An edit inside a paragraph arrives with a delay, unlike an inserted scene, so it has to be
    // waited for.
    QTRY_VERIFY_WITH_TIMEOUT(describe(doc).contains(QStringLiteral("[Action]Two, edited.")), 30000);
    QCOMPARE(sceneStarts(doc).size(), 3);

    // Removing it takes its paragraphs away again, leaving the others as they
    // were.
    screenplay()->removeElement(element);
    // Lets deletions and queued updates finish before the blocks are counted.
    settle();
    QCOMPARE(sceneStarts(doc).size(), 2);
    // The range of a scene in front of the removed one has to stay usable.
    QVERIFY(document.findSceneBlocks(first).isValid());
    lines = describe(doc);
    QVERIFY(!lines.join(QString()).contains(QStringLiteral("MIDDLE")));
    QVERIFY(lines.contains(QStringLiteral("[Action]Two, edited.")));
    Q_UNUSED(initial)
}

// Uses a screenplay of its own, since the shared one belongs to QueldaDocument and must not be
// deleted here.
void tst_ScreenplayTextDocument::screenplayDeletionResetsProperty()
{
    auto *own = new Screenplay;
    ScreenplayTextDocument document;
    QSignalSpy changed(&document, &ScreenplayTextDocument::screenplayChanged);
    document.setScreenplay(own);
    delete own;
    QVERIFY(document.screenplay() == nullptr);
    // Once when it was set and once when the deletion turned the property back to null.
    QCOMPARE(changed.count(), 2);
    QVERIFY(document.textDocument()->isEmpty());
}

// Prints to a file and reads the text back with QPdfDocument, which covers the drawing of the
// title page and number objects as well as the text.
void tst_ScreenplayTextDocument::printsToPdf()
{
    screenplay()->setTitle(QStringLiteral("Night & Day"));
    screenplay()->setAuthor(QStringLiteral("Ann Writer"));
    addScene(screenplay(), QStringLiteral("HOUSE"),
        { { SceneElement::Action, "He enters." }, { SceneElement::Character, "JOHN" },
            { SceneElement::Dialogue, "Hello there." } });
    ScreenplayElement *song = addScene(
        screenplay(), QStringLiteral("GARDEN"), { { SceneElement::Action, "She sings." } });
    // A song scene in the print layout, so its icon is drawn in the same line as the number and
    // must not get in the way of the heading text.
    song->scene()->setType(Scene::Song);
    screenplay()->evaluateSceneNumbers();

    ScreenplayTextDocument document;
    // syncNow is not called in this test, so print() has to bring the layout up to date before it
    // draws.
    document.setSyncEnabled(false);
    document.setPurpose(ScreenplayTextDocument::ForPrinting);
    document.setTitlePage(true);
    document.setFormatting(QueldaDocument::instance()->printFormat());
    document.setScreenplay(screenplay());

    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("layout.pdf"));
    {
        // The writer lives in a block of its own because the file is complete only once the writer
        // has been destroyed. Loading it earlier would read an unfinished PDF.
        QPdfWriter writer(fileName);
        document.print(&writer);
    }

    QPdfDocument pdf;
    QCOMPARE(pdf.load(fileName), QPdfDocument::Error::None);
    // The title page and one page that holds both scenes.
    QCOMPARE(pdf.pageCount(), 2);
    const QString titlePage = pdf.getAllText(0).text();
    QVERIFY2(titlePage.contains(QStringLiteral("Night & Day")), qPrintable(titlePage));
    QVERIFY(titlePage.contains(QStringLiteral("Ann Writer")));
    const QString body = pdf.getAllText(1).text().simplified();
    // In the text document the number is an object character; here it has to come out as real
    // text, "1. ", in front of the heading.
    QVERIFY2(body.contains(QStringLiteral("1. INT. HOUSE - NIGHT")), qPrintable(body));
    QVERIFY(body.contains(QStringLiteral("2. INT. GARDEN - NIGHT")));
    QVERIFY(body.contains(QStringLiteral("Hello there.")));
}

// Checks what a caller sees while a load runs: a text naming the element being processed, a fixed
// step and a finished status at the end.
void tst_ScreenplayTextDocument::progressFollowsElements()
{
    for (int i = 0; i < 10; ++i)
        addScene(screenplay(), QStringLiteral("PLACE %1").arg(i));
    auto document = std::make_unique<ScreenplayTextDocument>();
    document->setSyncEnabled(false);
    document->setScreenplay(screenplay());

    ProgressReport progress;
    QStringList texts;
    // syncNow works through the whole load before it returns, so the texts in between have to be
    // collected through the signal.
    connect(&progress, &ProgressReport::progressTextChanged, this,
        [&] { texts << progress.progressText(); });
    document->syncNow(&progress);
    QVERIFY(texts.contains(QStringLiteral("Processing 3 of 11 elements ...")));
    QCOMPARE(progress.status(), ProgressReport::Finished);
    // The step is one part in 13, while the text counts 11 elements for the ten scenes; the two
    // totals are not the same number.
    QVERIFY(qFuzzyCompare(progress.progressStep(), 1.0 / 13));
}

// Covers the setting for page duration without a screenplay. The start value is one minute per
// page, and with nothing laid out the total is zero.
void tst_ScreenplayTextDocument::timePerPage()
{
    ScreenplayTextDocument document;
    QCOMPARE(document.timePerPageAsString(), QStringLiteral("1:00"));
    QCOMPARE(document.totalTimeAsString(), QStringLiteral("00:00"));

    // setSecondsPerPage keeps its value between 15 and 300 seconds: 10 is raised to 15, 1000 is
    // lowered to five minutes, and 90 passes unchanged as 1:30.
    document.setSecondsPerPage(10);
    QCOMPARE(document.timePerPage(), QTime(0, 0, 15));
    document.setSecondsPerPage(1000);
    QCOMPARE(document.timePerPage(), QTime(0, 5, 0));
    document.setSecondsPerPage(90);
    QCOMPARE(document.timePerPageAsString(), QStringLiteral("1:30"));

    // setTimePerPage does not apply that range. An hour is kept as given, and secondsPerPage then
    // reads 0.
    document.setTimePerPage(QTime(1, 0, 0));
    QCOMPARE(document.timePerPage(), QTime(1, 0, 0));
    QCOMPARE(document.secondsPerPage(), 0);
}

// Levels below zero count as level 0 and get 22 points; deeper levels get smaller sizes, such as
// 18 for level 2.
void tst_ScreenplayTextDocument::headingFontPointSizes_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("size");
    QTest::newRow("negative") << -1 << 22;
    QTest::newRow("zero") << 0 << 22;
    QTest::newRow("two") << 2 << 18;
    QTest::newRow("seven") << 7 << 14;
}

// The function is static, so neither a document nor a screenplay is needed.
void tst_ScreenplayTextDocument::headingFontPointSizes()
{
    QFETCH(int, level);
    QFETCH(int, size);
    QCOMPARE(ScreenplayTextDocument::headingFontPointSize(level), size);
}

// Creates the application object that fonts and text layout need, then runs the tests. The moc
// file is included below because classes with Q_OBJECT are defined in this source file and not in
// a header.
QTEST_MAIN(tst_ScreenplayTextDocument)

#include "tst_screenplaytextdocument.moc"
