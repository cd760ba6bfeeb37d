/*
 * Qt Test suite that checks which scenes a subset or character report picks out of a screenplay,
 * and what it then writes. Before each test row a shared singleton document is rebuilt with the
 * same four episodes. Tests then set options on a report, run it, and compare the resulting subset
 * screenplay, text document or file with expected values. Most tests use a thin subclass that
 * exposes the protected generation step and lay out into an in-memory QTextDocument, while the
 * last one goes through the document's report factory and reads back real PDF and ODT files. Small
 * digest helpers turn screenplays and text documents into lists, so that one comparison covers
 * both content and order.
 */
#include "../interchange/interchangetesting.h"
#include "core/aggregation.h"
#include "core/errorreport.h"
#include "formatting/screenplaytextdocument.h"
#include "reports/characterscreenplayreport.h"
#include "reports/screenplaysubsetreport.h"
#include "reporttesting.h"

#include <QPdfDocument>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

using namespace InterchangeTesting;
using namespace ReportTesting;

// Gives tests the protected steps of a subset report, and records what the
// layout was told to highlight.
template <typename Report> class Open : public Report
{
public:
    // The base class depends on the template parameter, so setDocument is found only through
    // this->. With the document set here, a test has just the options left to fill in before it
    // calls doGenerate.
    Open() { this->setDocument(QueldaDocument::instance()); }

    using Report::doGenerate;
    using Report::personalizedFileName;

    // Overwritten each time the layout is configured. A test can put a marker in it beforehand to
    // tell an empty result from a hook that did not run.
    QStringList highlighted;

protected:
    void configureScreenplayTextDocument(ScreenplayTextDocument &document) override
    {
        // The base class has to run first, because it hands the names to the layout. Reading them
        // before this call would record the state before the report had its say.
        Report::configureScreenplayTextDocument(document);
        highlighted = document.highlightDialoguesOf();
    }
};
using OpenSubset = Open<ScreenplaySubsetReport>;
using OpenCharacter = Open<CharacterScreenplayReport>;

namespace {

// Four episodes, six scenes (scene indexes 0 to 5); the fourth scene is
// omitted and the third starts a new page.
//   Episode 1: OFFICE (ANNA; group Act/One; keyword night), ROOF (BEN; act/two)
//   Episode 2: CAR (ANNA, BEN; keyword Day; page break), HALL (ANNA; omitted)
//   Episode 3: BAR (CARL)
//   Episode 4: PARK (ANNA; group Act/One)
void buildEpisodes()
{
    // The document is a singleton shared by all tests, so what an earlier one left behind must go
    // before scenes are added.
    clearDocument();
    Screenplay *screenplay = QueldaDocument::instance()->screenplay();
    screenplay->setTitle(QStringLiteral("Night Shift"));

    // A break opens an episode, and the scenes added after it belong to it. Breaks take up rows of
    // their own, which gives row 0 break, 1 OFFICE, 2 ROOF, 3 break, 4 CAR, 5 HALL, 6 break, 7
    // BAR, 8 break, 9 PARK. Tests that call elementAt(1) or elementAt(4) rely on this order,
    // whereas scene indexes skip the breaks, so CAR is row 4 but scene 2.
    screenplay->addBreakElement(Screenplay::Episode);
    ScreenplayElement *office = addScene(QStringLiteral("INT. OFFICE - NIGHT"),
        { QStringLiteral("Action:The lamps hum over empty desks."),
            QStringLiteral("Character:ANNA"), QStringLiteral("Dialogue:Anyone here?") });
    // The letter case of groups and keywords matters here: the filter rows ask for "ACT/one" and
    // "day" and must still find "Act/One" and "Day".
    office->scene()->setGroups({ QStringLiteral("Act/One") });
    office->scene()->setTags({ QStringLiteral("night") });
    ScreenplayElement *roof = addScene(QStringLiteral("EXT. ROOF - NIGHT"),
        { QStringLiteral("Character:BEN"), QStringLiteral("Dialogue:up here. it is cold.") });
    // The lower-case sentence starts are needed by tidyingLeavesTheDocumentAlone, which expects
    // them capitalized in the report and unchanged in the document.
    roof->scene()->setGroups({ QStringLiteral("act/two") });

    screenplay->addBreakElement(Screenplay::Episode);
    ScreenplayElement *car = addScene(QStringLiteral("INT. CAR - DAY"),
        { QStringLiteral("Character:ANNA"), QStringLiteral("Dialogue:Drive."),
            QStringLiteral("Character:BEN"), QStringLiteral("Dialogue:Where?") });
    car->scene()->setTags({ QStringLiteral("Day") });
    car->setPageBreakBefore(true);
    ScreenplayElement *hall = addScene(QStringLiteral("INT. HALL - DAY"),
        { QStringLiteral("Character:ANNA"), QStringLiteral("Dialogue:Gone.") });
    hall->setOmitted(true);

    // This episode has no group and no keyword, so a filter on either drops it whole. That shows
    // whether its break disappears along with its scene.
    screenplay->addBreakElement(Screenplay::Episode);
    addScene(QStringLiteral("INT. BAR - NIGHT"),
        { QStringLiteral("Character:CARL"), QStringLiteral("Dialogue:Closed.") });

    screenplay->addBreakElement(Screenplay::Episode);
    ScreenplayElement *park = addScene(QStringLiteral("EXT. PARK - DAY"),
        { QStringLiteral("Character:ANNA"), QStringLiteral("Dialogue:Here.") });
    park->scene()->setGroups({ QStringLiteral("Act/One") });

    // Runs after all scenes, breaks and the omission are in place, since tests read
    // resolvedSceneNumber from the finished screenplay.
    screenplay->evaluateSceneNumbers();
}

// Removes the last count episode breaks of the document.
void dropEpisodeBreaks(int count)
{
    Screenplay *screenplay = QueldaDocument::instance()->screenplay();
    // Walking from the end keeps the rows still to be visited valid after a removal. It also means
    // the earliest breaks survive: with a count of 3, the breaks at rows 8, 6 and 3 go and the one
    // at row 0 stays, leaving a single episode. A count of 0 removes nothing, and a count above
    // the number of breaks simply runs out of rows.
    for (int row = screenplay->elementCount() - 1; row >= 0 && count > 0; --row) {
        ScreenplayElement *element = screenplay->elementAt(row);
        if (element->elementType() == ScreenplayElement::BreakElementType) {
            screenplay->removeElement(element);
            --count;
        }
    }
    screenplay->evaluateSceneNumbers();
}

// "|" per episode break, the location per scene.
QStringList subsetDigest(const Screenplay *subset)
{
    QStringList ret;
    // An omitted scene is not marked in any way, so a test sees an omission only as a missing
    // location. A break of another kind than an episode becomes "?", which makes the comparison
    // fail instead of passing as an episode.
    for (int row = 0; row < subset->elementCount(); ++row) {
        const ScreenplayElement *element = subset->elementAt(row);
        if (element->elementType() == ScreenplayElement::BreakElementType)
            ret << (element->breakType() == Screenplay::Episode ? QStringLiteral("|")
                                                                 : QStringLiteral("?"));
        else
            ret << element->scene()->heading()->location();
    }
    return ret;
}

// One entry per block in document order, so an index into the list is also the block number that
// findBlockByNumber takes. The summary test depends on that.
QStringList blockTexts(const QTextDocument &document)
{
    QStringList ret;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        ret << block.text();
    return ret;
}

// Blocks and scene frames that force a new page.
int pageBreakCount(const QTextDocument &document)
{
    // The two loops are both needed because a page break can sit on a paragraph or on the frame
    // around a scene. Only direct children of the root frame are looked at; a frame nested deeper
    // is not counted, though its blocks are.
    int count = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().pageBreakPolicy() != QTextFormat::PageBreak_Auto)
            ++count;
    }
    const QList<QTextFrame *> frames = document.rootFrame()->childFrames();
    for (const QTextFrame *frame : frames) {
        if (frame->frameFormat().pageBreakPolicy() != QTextFormat::PageBreak_Auto)
            ++count;
    }
    return count;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot ending in _data fills
// the table for the slot of the same name, which then runs once per row.
class tst_ScreenplaySubsetReport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void identityAndForm();
    void subsetPerFilter_data();
    void subsetPerFilter();
    void subtitles_data();
    void subtitles();
    void subsetKeepsNumbersAndPageBreaks();
    void withoutSceneContents();
    void odtLeavesOutPrintOnlyParts_data();
    void odtLeavesOutPrintOnlyParts();
    void summary_data();
    void summary();
    void sceneNumbersAreStoredSorted();
    void fileNameWords_data();
    void fileNameWords();
    void highlightedDialogues_data();
    void highlightedDialogues();
    void tidyingLeavesTheDocumentAlone();
    void generatesFromTheFactory_data();
    void generatesFromTheFactory();

private:
    // Removed with its contents when the test object is destroyed. File names inside it have to
    // differ between rows, as the directory is shared by the whole run.
    QTemporaryDir m_dir;
};

void tst_ScreenplaySubsetReport::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Quelda"));
    QCoreApplication::setApplicationVersion(QStringLiteral("3.2.0"));
}

void tst_ScreenplaySubsetReport::init()
{
    // Needed before each row and not just once, because some tests change the document: subtitles
    // removes episode breaks and summary switches headings off. Note that a _data slot runs before
    // this, so it cannot count on a fresh document.
    buildEpisodes();
}

void tst_ScreenplaySubsetReport::identityAndForm()
{
    ScreenplaySubsetReport subset;
    QCOMPARE(subset.title(), QStringLiteral("Screenplay Subset"));
    QVERIFY(subset.requiresConfiguration());
    QStringList names;
    for (const Utils::ObjectConfigField &field : subset.configuration().fields)
        names << field.name;
    // Compares the order as well as the names, so a new, renamed or moved option has to be entered
    // here too.
    QCOMPARE(names,
        QStringList({ "watermark", "comment", "listSceneCharacters", "includeSceneSynopsis",
            "includeSceneFeaturedImage", "includeSceneComments", "includeSceneContents",
            "includeSceneNumbers", "useSceneColors", "generateTitlePage", "includeLogline",
            "includeSceneIcons", "printEachSceneOnANewPage", "includeActBreaks",
            "ignorePageBreaks", "episodeNumbers", "tags", "keywords", "sceneNumbers",
            "generateSummary" }));

    CharacterScreenplayReport character;
    QCOMPARE(character.title(), QStringLiteral("Character Screenplay"));
    names.clear();
    for (const Utils::ObjectConfigField &field : character.configuration().fields)
        names << field.name;
    // Only the tail is checked: the options particular to this report come after the ones before
    // them in the form, with the character selector last.
    QCOMPARE(names.mid(names.size() - 2), QStringList({ "highlightDialogues", "characterNames" }));
    QCOMPARE(character.configuration().fields.last().editor,
        QStringLiteral("MultipleCharacterNameSelector"));
}

// The columns are the filters, and an empty list means that filter is off. Scenes are indexes from
// 0 while episodes are numbered from 1. The names column is used only when character is true, and
// the scenes column only when it is false.
void tst_ScreenplaySubsetReport::subsetPerFilter_data()
{
    QTest::addColumn<bool>("character");
    QTest::addColumn<QList<int>>("scenes");
    QTest::addColumn<QList<int>>("episodes");
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<QStringList>("keywords");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("expected");

    const QList<int> none;
    const QStringList nothing;
    // With no filter set, HALL is still missing, because omitted scenes are left out before
    // anything else is asked for.
    QTest::newRow("everything") << false << none << none << nothing << nothing << nothing
                                << QStringList { "|", "OFFICE", "ROOF", "|", "CAR", "|", "BAR",
                                       "|", "PARK" };
    QTest::newRow("episodes 2 and 4") << false << none << QList<int> { 2, 4 } << nothing
                                      << nothing << nothing
                                      << QStringList { "|", "CAR", "|", "PARK" };
    // OFFICE and PARK match, in episodes 1 and 4. Episodes 2 and 3 have no match and leave no
    // break behind, so a single "|" stands between the two scenes.
    QTest::newRow("group, any case") << false << none << none << QStringList { "ACT/one" }
                                     << nothing << nothing
                                     << QStringList { "|", "OFFICE", "|", "PARK" };
    // Only CAR matches. The episodes after it are empty, and the subset must not end with their
    // breaks.
    QTest::newRow("keyword, ends without a break")
        << false << none << none << nothing << QStringList { "day" } << nothing
        << QStringList { "|", "CAR" };
    QTest::newRow("chosen scenes") << false << QList<int> { 1, 4 } << none << nothing << nothing
                                   << nothing << QStringList { "|", "ROOF", "|", "BAR" };
    // Scene 3 is HALL, so choosing an omitted scene by its index does not bring it back. The
    // subset is then empty, without even a break, and generation still has to succeed.
    QTest::newRow("omitted scene chosen")
        << false << QList<int> { 3 } << none << nothing << nothing << nothing << QStringList();
    // Filters narrow each other. Of scenes 0, 2 and 5, in episodes 1, 2 and 4, only scene 2 lies
    // in the chosen episode 2.
    QTest::newRow("scenes within episodes")
        << false << QList<int> { 0, 2, 5 } << QList<int> { 2 } << nothing << nothing << nothing
        << QStringList { "|", "CAR" };
    QTest::newRow("character") << true << none << none << nothing << nothing
                               << QStringList { "BEN" }
                               << QStringList { "|", "ROOF", "|", "CAR" };
    // Character names are matched with their case, unlike groups and keywords, so "anna" does not
    // find ANNA.
    QTest::newRow("character in another case")
        << true << none << none << nothing << nothing << QStringList { "anna" } << QStringList();
    // No name chosen stands for all characters, not for none.
    QTest::newRow("every character, no omitted scene")
        << true << none << none << nothing << nothing << nothing
        << QStringList { "|", "OFFICE", "ROOF", "|", "CAR", "|", "BAR", "|", "PARK" };
}

void tst_ScreenplaySubsetReport::subsetPerFilter()
{
    QFETCH(bool, character);
    QFETCH(QList<int>, scenes);
    QFETCH(QList<int>, episodes);
    QFETCH(QStringList, tags);
    QFETCH(QStringList, keywords);
    QFETCH(QStringList, names);
    QFETCH(QStringList, expected);

    OpenSubset subset;
    OpenCharacter characters;
    // The options common to both reports are set through the base pointer. Character names and
    // scene numbers belong to one report each, so they go through the concrete objects, as does
    // doGenerate, which is opened only in the Open subclasses.
    AbstractScreenplaySubsetReport *report = &subset;
    if (character) {
        characters.setCharacterNames(names);
        report = &characters;
    } else {
        subset.setSceneNumbers(scenes);
    }
    report->setEpisodeNumbers(episodes);
    report->setTags(tags);
    report->setKeywords(keywords);

    QTextDocument document;
    QVERIFY(character ? characters.doGenerate(&document) : subset.doGenerate(&document));
    const QStringList digest = subsetDigest(report->subsetScreenplay());
    QCOMPARE(digest, expected);
    // Two breaks in a row would mean an episode without scenes. Checking the digest itself also
    // catches a table row that expects such a thing.
    QVERIFY(!digest.join(' ').contains("| |"));
}

// The droppedBreaks column sets how many episodes the document has: 4 less that number, down to a
// screenplay without episodes, whose subtitle has no bracketed part.
void tst_ScreenplaySubsetReport::subtitles_data()
{
    QTest::addColumn<bool>("character");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("scenes");
    QTest::addColumn<QList<int>>("episodes");
    QTest::addColumn<int>("droppedBreaks");
    QTest::addColumn<QString>("expected");

    const QList<int> none;
    QTest::newRow("all scenes, four episodes")
        << false << QStringList() << none << none << 0
        << "All scenes of the screenplay. [All 4 Episodes]";
    QTest::newRow("three episodes") << false << QStringList() << none << none << 1
                                    << "All scenes of the screenplay. [All 3 Episodes]";
    QTest::newRow("one episode") << false << QStringList() << none << none << 3
                                 << "All scenes of the screenplay. [Episode 1]";
    QTest::newRow("no episodes") << false << QStringList() << none << none << 4
                                 << "All scenes of the screenplay.";
    QTest::newRow("episodes 2 and 4") << false << QStringList() << none << QList<int> { 2, 4 }
                                      << 0 << "Snapshot of 2 episode(s). [Episode 2, 4]";
    // Both filters apply to the scenes, which leaves just OFFICE, but the subtitle counts and
    // names the two chosen episodes, even though episode 3 contributes nothing.
    QTest::newRow("episodes win over scenes")
        << false << QStringList() << QList<int> { 0 } << QList<int> { 1, 3 } << 0
        << "Snapshot of 2 episode(s). [Episode 1, 3]";
    // Three is the count of the numbers chosen, not of the scenes found: the document has indexes
    // 0 to 5, so 9 matches no scene.
    QTest::newRow("scenes") << false << QStringList() << QList<int> { 5, 2, 9 } << none << 4
                            << "Snapshot of 3 scene(s).";
    QTest::newRow("characters") << true << QStringList { "ANNA", "BEN" } << none << none << 4
                                << "ANNA, BEN: Character Screenplay";
    QTest::newRow("every character") << true << QStringList() << none << QList<int> { 3 } << 0
                                     << "Character Screenplay Of: ALL CHARACTERS [Episode 3]";
    // A long list is cut to its first name and a count of the rest, here 1 named and 5 - 1 = 4
    // others.
    QTest::newRow("many characters")
        << true
        << QStringList { "ANNA-MARIA", "BEN", "CARL", "DOLORES-JANE", "EZEKIEL-MONTGOMERY" }
        << none << none << 4 << "Character Screenplay of ANNA-MARIA and 4 other characters(s).";
}

void tst_ScreenplaySubsetReport::subtitles()
{
    QFETCH(bool, character);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, scenes);
    QFETCH(QList<int>, episodes);
    QFETCH(int, droppedBreaks);
    QFETCH(QString, expected);

    // Must come before doGenerate, since the subtitle depends on the episodes found in the
    // document at that time.
    dropEpisodeBreaks(droppedBreaks);
    OpenSubset subset;
    OpenCharacter characters;
    characters.setCharacterNames(names);
    subset.setSceneNumbers(scenes);
    // The two addresses have unrelated pointer types, so one is cast to the base to give the
    // conditional expression a common type.
    AbstractScreenplaySubsetReport *report
        = character ? static_cast<AbstractScreenplaySubsetReport *>(&characters) : &subset;
    report->setEpisodeNumbers(episodes);

    QTextDocument document;
    QVERIFY(character ? characters.doGenerate(&document) : subset.doGenerate(&document));
    QCOMPARE(report->subsetScreenplay()->subtitle(), expected);
    QCOMPARE(report->subsetScreenplay()->title(), QStringLiteral("Night Shift"));
}

void tst_ScreenplaySubsetReport::subsetKeepsNumbersAndPageBreaks()
{
    Screenplay *screenplay = QueldaDocument::instance()->screenplay();
    // Row 4 is CAR. Its number is taken from the full screenplay so that the subset can be shown
    // to keep it rather than count its own scenes afresh.
    const QString carNumber = screenplay->elementAt(4)->resolvedSceneNumber();
    QVERIFY(screenplay->elementAt(4)->isPageBreakBefore());

    for (const bool ignore : { false, true }) {
        OpenSubset report;
        // Scene 2 brings its episode break along, so CAR moves from row 4 of the document to row 1
        // of the subset.
        report.setSceneNumbers({ 2 });
        report.setIgnorePageBreaks(ignore);
        QTextDocument document;
        QVERIFY(report.doGenerate(&document));
        const Screenplay *subset = report.subsetScreenplay();
        QCOMPARE(subsetDigest(subset), QStringList({ "|", "CAR" }));
        const ScreenplayElement *car = subset->elementAt(1);
        // The subset element is a different object that points to the very same Scene. Changing a
        // scene through such a subset would therefore change the user's document.
        QCOMPARE(car->scene(), screenplay->elementAt(4)->scene());
        QCOMPARE(car->resolvedSceneNumber(), carNumber);
        // The page break is copied to the subset element unless ignorePageBreaks is set.
        QCOMPARE(car->isPageBreakBefore(), !ignore);
    }
}

void tst_ScreenplaySubsetReport::withoutSceneContents()
{
    OpenSubset report;
    report.setFormat(AbstractReportGenerator::OpenDocumentFormat);
    // The summary lists scene headings too. With it on, the heading checks below could pass even
    // if the screenplay part had lost them.
    report.setGenerateSummary(false);
    report.setIncludeSceneContents(false);
    QTextDocument document;
    QVERIFY(report.doGenerate(&document));
    const QString text = document.toPlainText();
    QVERIFY2(text.contains("INT. OFFICE - NIGHT"), qPrintable(text));
    QVERIFY2(text.contains("EXT. PARK - DAY"), qPrintable(text));
    QVERIFY2(!text.contains("Anyone here?"), qPrintable(text));
    // Looks for the character cue as well, so that dropping only the dialogue under it is not
    // enough.
    QVERIFY2(!text.contains("ANNA"), qPrintable(text));
}

// The format travels as an int and is cast back to the enum in the test, which avoids registering
// the enum as a column type.
void tst_ScreenplaySubsetReport::odtLeavesOutPrintOnlyParts_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("printOnly");

    QTest::newRow("pdf") << int(AbstractReportGenerator::PdfFormat) << true;
    QTest::newRow("odt") << int(AbstractReportGenerator::OpenDocumentFormat) << false;
}

void tst_ScreenplaySubsetReport::odtLeavesOutPrintOnlyParts()
{
    QFETCH(int, format);
    QFETCH(bool, printOnly);

    // Holds the count with the print options off, then on. The document is the same both times, so
    // a difference can come only from the options, and no fixed number of breaks has to be
    // assumed.
    QList<int> pageBreaks;
    for (const bool on : { false, true }) {
        OpenSubset report;
        report.setFormat(AbstractReportGenerator::Format(format));
        report.setGenerateSummary(false);
        report.setGenerateTitlePage(on);
        report.setIncludeSceneIcons(on);
        report.setPrintEachSceneOnANewPage(on);
        QTextDocument document;
        QVERIFY(report.doGenerate(&document));

        const QString text = document.toPlainText();
        QVERIFY2(text.contains("INT. OFFICE - NIGHT"), qPrintable(text));
        // The title page is an object at the very start.
        QCOMPARE(text.startsWith(QChar(QChar::ObjectReplacementCharacter)), on && printOnly);
        pageBreaks << pageBreakCount(document);
    }
    // For PDF the two counts must differ. For ODT they must be equal, which shows that asking for
    // a new page per scene has no effect there.
    QCOMPARE(pageBreaks.at(1) != pageBreaks.at(0), printOnly);
}

void tst_ScreenplaySubsetReport::summary_data()
{
    QTest::addColumn<bool>("generateSummary");
    QTest::addColumn<QList<int>>("scenes");
    QTest::addColumn<bool>("headingsOff");
    QTest::addColumn<QStringList>("sceneLines");

    Screenplay *screenplay = QueldaDocument::instance()->screenplay();
    // This slot runs before init, so the document may still be as an earlier test left it. The
    // numbers read below need the full set of episodes.
    buildEpisodes();
    const QString office = screenplay->elementAt(1)->resolvedSceneNumber();
    const QString car = screenplay->elementAt(4)->resolvedSceneNumber();

    QTest::newRow("two scenes") << true << QList<int> { 0, 2 } << false
                                << QStringList { "[" + office + "] - INT. OFFICE - NIGHT",
                                       "[" + car + "] - INT. CAR - DAY" };
    // Without headings no scene is listed, but the title, the introduction and the closing line
    // are still expected.
    QTest::newRow("no scene with a heading")
        << true << QList<int> { 0, 2 } << true << QStringList();
    QTest::newRow("off") << false << QList<int> { 0, 2 } << false << QStringList();
}

void tst_ScreenplaySubsetReport::summary()
{
    QFETCH(bool, generateSummary);
    QFETCH(QList<int>, scenes);
    QFETCH(bool, headingsOff);
    QFETCH(QStringList, sceneLines);

    if (headingsOff) {
        Screenplay *screenplay = QueldaDocument::instance()->screenplay();
        for (int row = 0; row < screenplay->elementCount(); ++row) {
            // Episode breaks are elements without a scene, hence the null check.
            if (Scene *scene = screenplay->elementAt(row)->scene())
                scene->heading()->setEnabled(false);
        }
    }
    OpenSubset report;
    report.setGenerateTitlePage(false);
    report.setGenerateSummary(generateSummary);
    report.setSceneNumbers(scenes);
    QTextDocument document;
    QVERIFY(report.doGenerate(&document));

    const QStringList blocks = blockTexts(document);
    const int start = blocks.indexOf("SUMMARY:");
    // Both the first and the last line are looked for, so a half-written summary does not count as
    // switched off.
    if (!generateSummary) {
        QCOMPARE(start, -1);
        QVERIFY(!blocks.contains("-- end of scene list --"));
        return;
    }
    QVERIFY2(start >= 0, qPrintable(blocks.join('\n')));
    QStringList expected { "SUMMARY:", "The following scenes are included in this screenplay:" };
    // For two scenes this makes five blocks: title, introduction, two scenes and closing line.
    // They have to follow each other directly, as the comparison takes exactly that many blocks
    // from start. The last one is then block start + 5 - 1.
    expected << sceneLines << "-- end of scene list --";
    QCOMPARE(blocks.mid(start, expected.size()), expected);

    // The screenplay starts on the next page.
    const QTextBlock end = document.findBlockByNumber(start + expected.size() - 1);
    QCOMPARE(end.blockFormat().pageBreakPolicy(), QTextFormat::PageBreak_AlwaysAfter);
}

void tst_ScreenplaySubsetReport::sceneNumbersAreStoredSorted()
{
    ScreenplaySubsetReport report;
    QSignalSpy spy(&report, &ScreenplaySubsetReport::sceneNumbersChanged);
    report.setSceneNumbers({ 5, 2, 9 });
    QCOMPARE(report.sceneNumbers(), QList<int>({ 2, 5, 9 }));
    QCOMPARE(spy.count(), 1);
    // The same numbers in sorted order count as no change, so the setter has to sort before it
    // compares. Otherwise the signal would be emitted a second time.
    report.setSceneNumbers({ 2, 5, 9 });
    QCOMPARE(spy.count(), 1);
}

void tst_ScreenplaySubsetReport::fileNameWords_data()
{
    QTest::addColumn<bool>("character");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");

    // The numbers appear sorted and as they were set, without adding 1 to the index.
    QTest::newRow("three scenes") << false << "sceneNumbers" << QVariant::fromValue(QList<int> { 5, 2, 9 })
                                  << "Night Shift - Scenes 2, 5, 9 Screenplay Subset";
    // Three scenes are listed by number, but five are reduced to a count, which keeps the file
    // name short.
    QTest::newRow("five scenes") << false << "sceneNumbers"
                                 << QVariant::fromValue(QList<int> { 1, 2, 3, 4, 5 })
                                 << "Night Shift - 5 Scenes Screenplay Subset";
    QTest::newRow("episodes") << false << "episodeNumbers" << QVariant::fromValue(QList<int> { 1, 3 })
                              << "Night Shift - Ep 1, 3 Screenplay Subset";
    // Groups that share their first part, whatever its case, are named by the second part alone,
    // with a capital, and the shared part comes once at the end.
    QTest::newRow("tags") << false << "tags" << QVariant(QStringList { "Act/one", "act/two" })
                          << "Night Shift - One, Two from Act beats Screenplay Subset";
    // Without a common first part the full names are used. The slash becomes a hyphen, since it
    // would otherwise act as a directory separator in the path.
    QTest::newRow("tags of two groups") << false << "tags" << QVariant(QStringList { "a/x", "b/y" })
                                        << "Night Shift - a-x, b-y Screenplay Subset";
    QTest::newRow("keywords") << false << "keywords" << QVariant(QStringList { "day", "night" })
                              << "Night Shift - day, night Screenplay Subset";
    QTest::newRow("nothing chosen") << false << "keywords" << QVariant(QStringList())
                                    << "Night Shift - Screenplay Subset";
    QTest::newRow("characters") << true << "characterNames" << QVariant(QStringList { "ANNA", "BEN" })
                                << "Night Shift - ANNA, BEN Character Screenplay";
    // The first three names are kept and the rest counted, 5 - 3 = 2. The subtitle for a long list
    // keeps only one name.
    QTest::newRow("many characters")
        << true << "characterNames"
        << QVariant(QStringList { "ANNA-MARIA", "BEN", "CARL", "DOLORES", "EZRA" })
        << "Night Shift - ANNA-MARIA, BEN, CARL and 2 more Character Screenplay";
    QTest::newRow("no characters") << true << "characterNames" << QVariant(QStringList())
                                   << "Night Shift - Character Screenplay";
}

void tst_ScreenplaySubsetReport::fileNameWords()
{
    QFETCH(bool, character);
    QFETCH(QString, option);
    QFETCH(QVariant, value);
    QFETCH(QString, expected);

    std::unique_ptr<AbstractReportGenerator> report;
    if (character)
        report = std::make_unique<CharacterScreenplayReport>();
    else
        report = std::make_unique<ScreenplaySubsetReport>();
    // No document is set here, so "Night Shift" comes from this file name alone. The chosen words
    // are put in front of the report name: "Night Shift - Screenplay Subset.pdf" turns into "Night
    // Shift - Ep 1, 3 Screenplay Subset.pdf". The name must be set before personalizeFileName,
    // which reworks it.
    report->setFileName(m_dir.filePath("Night Shift - " + report->name() + ".pdf"));
    QVERIFY(report->setConfigurationValue(option, value));
    report->personalizeFileName();
    QCOMPARE(report->fileName(), m_dir.filePath(expected + ".pdf"));
}

void tst_ScreenplaySubsetReport::highlightedDialogues_data()
{
    QTest::addColumn<bool>("highlight");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("chosen") << true << QStringList { "ANNA" } << QStringList { "ANNA" };
    QTest::newRow("off") << false << QStringList { "ANNA" } << QStringList();
    // An empty choice selects all characters for the subset, yet highlights none of them.
    QTest::newRow("nobody chosen") << true << QStringList() << QStringList();
}

void tst_ScreenplaySubsetReport::highlightedDialogues()
{
    QFETCH(bool, highlight);
    QFETCH(QStringList, names);
    QFETCH(QStringList, expected);

    OpenCharacter report;
    // A marker that no row expects. Two rows expect an empty list, and without the marker they
    // would pass even if the layout had never been configured.
    report.highlighted = { "unset" };
    report.setHighlightDialogues(highlight);
    report.setCharacterNames(names);
    QTextDocument document;
    QVERIFY(report.doGenerate(&document));
    QCOMPARE(report.highlighted, expected);
}

void tst_ScreenplaySubsetReport::tidyingLeavesTheDocumentAlone()
{
    // Taken before the report runs. Subset elements can share their scenes with the document, so
    // capitalizing text in place would show up as a difference in the second digest.
    const QStringList before = documentDigest();

    OpenSubset report;
    report.setFormat(AbstractReportGenerator::OpenDocumentFormat);
    report.setGenerateSummary(false);
    report.setCapitalizeSentences(true);
    report.setPolishParagraphs(true);
    report.setSceneNumbers({ 1, 2 });
    QTextDocument document;
    QVERIFY(report.doGenerate(&document));

    const QString text = document.toPlainText();
    // The source dialogue is "up here. it is cold.", so this proves that the tidying took place
    // and that the unchanged digest is not due to its being skipped.
    QVERIFY2(text.contains("Up here. It is cold."), qPrintable(text));
    QCOMPARE(subsetDigest(report.subsetScreenplay()), QStringList({ "|", "ROOF", "|", "CAR" }));
    QCOMPARE(documentDigest(), before);
}

void tst_ScreenplaySubsetReport::generatesFromTheFactory_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("format");

    QTest::newRow("subset, pdf") << "Screenplay Subset" << int(AbstractReportGenerator::PdfFormat);
    QTest::newRow("subset, odt")
        << "Screenplay Subset" << int(AbstractReportGenerator::OpenDocumentFormat);
    QTest::newRow("character, pdf")
        << "Character Screenplay" << int(AbstractReportGenerator::PdfFormat);
    QTest::newRow("character, odt")
        << "Character Screenplay" << int(AbstractReportGenerator::OpenDocumentFormat);
}

void tst_ScreenplaySubsetReport::generatesFromTheFactory()
{
    QFETCH(QString, title);
    QFETCH(int, format);

    const QStringList before = documentDigest();
    QueldaDocument *doc = QueldaDocument::instance();
    // QPointer becomes null when the object is deleted, which lets the test see that the report
    // disposes of itself after generating.
    QPointer<AbstractReportGenerator> report = doc->createReportGenerator(title);
    QVERIFY(report != nullptr);
    QCOMPARE(report->document(), doc);
    report->setFormat(AbstractReportGenerator::Format(format));
    // A QVariantList holding a double, unlike the QList<int> used for file names, so the option
    // has to convert it to episode 2.
    QVERIFY(report->setConfigurationValue("episodeNumbers", QVariantList { 2.0 }));
    // The row name is part of the file name, which keeps the output of the rows apart.
    const QString fileName = m_dir.filePath(QTest::currentDataTag() + QStringLiteral(".")
        + report->formatFileExtension(AbstractReportGenerator::Format(format)));
    report->setFileName(fileName);
    QVERIFY2(report->generate(), qPrintable(Aggregation::errorReport(report)->errorMessage()));
    // The deletion is only pending when generate returns, so it has to be carried out before the
    // pointer can be expected to be null.
    flushDeferredDeletes();
    QVERIFY(report.isNull());
    QCOMPARE(documentDigest(), before);

    if (format == AbstractReportGenerator::PdfFormat) {
        QPdfDocument pdf;
        QCOMPARE(pdf.load(fileName), QPdfDocument::Error::None);
        QVERIFY(pdf.pageCount() >= 2);
        QCOMPARE(pdf.metaData(QPdfDocument::MetaDataField::Title).toString(),
            "Night Shift - " + title);
        QString text;
        for (int page = 0; page < pdf.pageCount(); ++page)
            text += pdf.getAllText(page).text();
        QVERIFY2(text.contains("INT. CAR - DAY"), qPrintable(text));
        // OFFICE is in episode 1. Its absence shows that the episode option reached the written
        // file and not just the settings.
        QVERIFY2(!text.contains("INT. OFFICE - NIGHT"), qPrintable(text));
    } else {
        const QList<ZipEntry> entries = zipEntries(fileName);
        QVERIFY(!entries.isEmpty());
        // The OpenDocument format puts the mimetype entry first in the archive, so that the file
        // type can be recognized from its opening bytes.
        QCOMPARE(entries.first().name, QStringLiteral("mimetype"));
        const auto content = std::find_if(entries.begin(), entries.end(),
            [](const ZipEntry &e) { return e.name == QStringLiteral("content.xml"); });
        QVERIFY(content != entries.end());
        QVERIFY(content->data.contains("INT. CAR - DAY"));
        QVERIFY(!content->data.contains("INT. OFFICE - NIGHT"));
    }
}

// Supplies main with an application object, which the text layout needs for its fonts. The moc
// output is included after it because the Q_OBJECT class is defined in this source file and not in
// a header.
QTEST_MAIN(tst_ScreenplaySubsetReport)

#include "tst_screenplaysubsetreport.moc"
