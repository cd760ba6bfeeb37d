/*
 * Runs the location and character reports on small screenplays and checks the text they produce.
 * Most tests build scenes in the shared QueldaDocument, let a report fill a QTextDocument through
 * its opened doGenerate(), and compare the paragraphs one by one. The character sheet test goes
 * the whole way instead: it writes a PDF or ODT file and reads the text back out of it. Tests that
 * need content clear the document first, because it outlives each test, and number the scenes only
 * once they are all in place.
 */
#include "../interchange/interchangetesting.h"
#include "../testsupport.h"
#include "core/aggregation.h"
#include "core/errorreport.h"
#include "core/documentfilesystem.h"
#include "model/notebook/forms.h"
#include "model/notebook/note.h"
#include "model/notebook/notes.h"
#include "model/structure/character.h"
#include "reports/characterreport.h"
#include "reports/locationreport.h"
#include "reporttesting.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPdfDocument>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

using namespace InterchangeTesting;
using namespace ReportTesting;

// Gives tests the protected steps of a report.
template <typename Report> class Open : public Report
{
public:
    // The base class depends on the template parameter, so setDocument() is found only through
    // "this".
    Open() { this->setDocument(QueldaDocument::instance()); }
    using Report::doGenerate;
};

namespace {

// Gives one entry per paragraph, empty ones included, so an index in the list is also the block
// number that findBlockByNumber() takes.
QStringList blockTexts(const QTextDocument &document)
{
    QStringList ret;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        ret << block.text();
    return ret;
}

// A scene on the structure canvas only.
void addCardOnly(const QString &heading)
{
    // The element goes to the structure and no screenplay element is made for it. In locations()
    // such a scene therefore shows up in allLocations() but gets no entry in the report.
    Structure *structure = QueldaDocument::instance()->structure();
    auto *card = new StructureElement(structure);
    auto *scene = new Scene(card);
    card->setScene(scene);
    structure->addElement(card);
    scene->heading()->parseFrom(heading);
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data runs before its namesake and
// fills the table whose rows QFETCH then reads one at a time.
class tst_TextReports : public QObject
{
    Q_OBJECT

private slots:
    void locations();
    void characterSections_data();
    void characterSections();
    void characterWithoutNames();
    void characterSheetInEveryFormat_data();
    void characterSheetInEveryFormat();
};

void tst_TextReports::locations()
{
    clearDocument();
    // The two synopses lie on either side of the length limit: 40 characters print whole, while 41
    // are cut to the first 37 plus "...", which is 40 again.
    const QString forty = QString("x").repeated(40);
    const QString fortyOne = QString("The attic is full of old trunks and dust.");
    QCOMPARE(fortyOne.length(), 41);
    // Scenes 1 and 3 share a heading, so they must be grouped under one entry with a count of 2,
    // although scene 2 stands between them.
    addScene("INT. ATTIC - DAY", { "Action:Dust." })->scene()->setSynopsis(fortyOne);
    addScene("INT. ATTIC - NIGHT", { "Action:Dark." })->scene()->setSynopsis(forty);
    addScene("INT. ATTIC - DAY", { "Action:Again." });
    addScene("EXT. ATTIC - DAY", { "Action:Roof." })->scene()->setSynopsis("Up.");
    addScene("INT. BEDROOM - DAY", { "Action:Gone." })->setOmitted(true);
    addCardOnly("EXT. ZOO - DAY");
    // The "Scene #n" labels print these numbers, so they are worked out after the last scene is
    // added and the omitted one is marked.
    QueldaDocument::instance()->screenplay()->evaluateSceneNumbers();
    Structure *structure = QueldaDocument::instance()->structure();
    // The location list may lag behind the edits, so this polls for up to 30 seconds. It holds the
    // omitted and the canvas-only locations too, which shows that the report does its own
    // selecting.
    QTRY_COMPARE_WITH_TIMEOUT(
        structure->allLocations(), QStringList({ "ATTIC", "BEDROOM", "ZOO" }), 30000);

    Open<LocationReport> report;
    QTextDocument document;
    QVERIFY(report.doGenerate(&document));
    const QStringList blocks = blockTexts(document);
    // No title was set, so the report falls back to a placeholder title.
    QCOMPARE(blocks.mid(0, 2), QStringList({ "Untitled Screenplay", "Location Report" }));
    QVERIFY(blocks.at(2).startsWith("This report was generated using Quelda"));
    // The levels are location, EXT or INT, full heading, then scene, and each count is the sum of
    // those below: 2 + 1 makes INT (3), and with EXT (1) that gives 4 occurrences. EXT sorts
    // before INT whatever the scene order. Scene 3 has no synopsis and keeps its bare label with
    // the trailing space.
    QCOMPARE(blocks.mid(3),
        QStringList({ "ATTIC (4 occurrences)", "EXT (1)", "EXT. ATTIC - DAY (1)", "Scene #4: Up.",
            "INT (3)", "INT. ATTIC - DAY (2)", "Scene #1: " + fortyOne.left(37) + "...",
            "Scene #3: ", "INT. ATTIC - NIGHT (1)", "Scene #2: " + forty,
            // Omitted only: counted, nothing under it. The canvas-only zoo is left out.
            "BEDROOM (1 occurrences)" }));

    // Blocks 3 to 6 are the first location and the three levels below it. Only the location line
    // has its margin and font size checked; the others are told apart by an indent that grows by
    // one per level.
    QTextBlock block = document.findBlockByNumber(3);
    QCOMPARE(block.blockFormat().topMargin(), 20.0);
    QCOMPARE(block.charFormat().fontPointSize(), 15.0);
    QCOMPARE(document.findBlockByNumber(4).blockFormat().indent(), 1);
    QCOMPARE(document.findBlockByNumber(5).blockFormat().indent(), 2);
    QCOMPARE(document.findBlockByNumber(6).blockFormat().indent(), 3);
}

void tst_TextReports::characterSections_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("headings");
    QTest::addColumn<bool>("dialogues");
    QTest::addColumn<bool>("notes");
    QTest::addColumn<QStringList>("expected");

    const QStringList header { "Night Shift", "Character Report For \"ANNA\"" };
    // ANNA's two speeches are "Hello." to "Bye.", which the parenthetical does not split, and "Up
    // here.". Her three scenes include the hall, where she is only a mute character. BEN's lines
    // in the office are left out because he was not asked for.
    QTest::newRow("everything")
        << QStringList { "ANNA" } << true << true << true
        << QStringList { "SUMMARY:", "ANNA speaks 2 times and is present in 3 scene(s).", "NOTES:",
               "ANNA: No notes available.", "DETAIL:", "Scene [1]: INT. OFFICE - DAY",
               "ANNA", "Hello.", "(beat)", "Bye.", "Scene [2]: EXT. ROOF - NIGHT", "ANNA",
               "Up here.", "Scene [3]: INT. HALL - DAY", "ANNA is present in this scene and is mute." };
    // With headings and dialogues both off, the SUMMARY and DETAIL parts vanish with their titles.
    QTest::newRow("notes only") << QStringList { "ANNA" } << false << false << true
                                << QStringList { "NOTES:", "ANNA: No notes available." };
    // BEN is asked for first, yet the summary lists ANNA first. In the detail part the speeches
    // follow the screenplay, and BEN's two cues in a row stay two speeches.
    QTest::newRow("dialogues without headings")
        << QStringList { "BEN", "ANNA" } << false << true << false
        << QStringList { "SUMMARY:", "ANNA speaks 2 times and is present in 3 scene(s).",
               "BEN speaks 2 times and is present in 1 scene(s).", "DETAIL:", "ANNA", "Hello.",
               "(beat)", "Bye.", "BEN", "Late.", "BEN", "Again.", "ANNA", "Up here.",
               "ANNA is present in this scene and is mute." };
}

void tst_TextReports::characterSections()
{
    QFETCH(QStringList, names);
    QFETCH(bool, headings);
    QFETCH(bool, dialogues);
    QFETCH(bool, notes);
    QFETCH(QStringList, expected);

    clearDocument();
    QueldaDocument::instance()->screenplay()->setTitle("Night Shift");
    // "ANNA (V.O.)" and "Anna" both have to count as ANNA, and "Ben" as BEN: the extension and the
    // letter case are not part of the name.
    addScene("INT. OFFICE - DAY",
        { "Character:ANNA (V.O.)", "Dialogue:Hello.", "Parenthetical:(beat)", "Dialogue:Bye.",
            "Action:She goes.", "Character:BEN", "Dialogue:Late.", "Character:Ben",
            "Dialogue:Again." });
    addScene("EXT. ROOF - NIGHT", { "Character:Anna", "Dialogue:Up here." });
    ScreenplayElement *hall = addScene("INT. HALL - DAY", { "Action:Quiet." });
    hall->scene()->addMuteCharacter("ANNA");
    // This speech must not appear in the detail or raise ANNA's counts, since the scene is
    // omitted.
    addScene("INT. GONE - DAY", { "Character:ANNA", "Dialogue:Cut." })->setOmitted(true);
    QueldaDocument::instance()->screenplay()->evaluateSceneNumbers();

    Open<CharacterReport> report;
    report.setCharacterNames(names);
    report.setIncludeSceneHeadings(headings);
    report.setIncludeDialogues(dialogues);
    report.setIncludeNotes(notes);
    QTextDocument document;
    QVERIFY(report.doGenerate(&document));
    QStringList blocks = blockTexts(document);
    QCOMPARE(blocks.at(0), "Night Shift");
    QVERIFY(blocks.at(2).startsWith("This report was generated using Quelda"));
    // The title lines are dropped, and so are empty paragraphs, so the expected lists hold text
    // only and do not depend on spacing.
    blocks = blocks.mid(3);
    blocks.removeAll(QString());
    QCOMPARE(blocks, expected);
}

// An empty name list makes doGenerate() return false, and the reason is read from the error report
// attached to the report object.
void tst_TextReports::characterWithoutNames()
{
    Open<CharacterReport> report;
    QTextDocument document;
    QVERIFY(!report.doGenerate(&document));
    QCOMPARE(Aggregation::errorReport(&report)->errorMessage(), "No character was selected for report generation.");
}

void tst_TextReports::characterSheetInEveryFormat_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("pdf") << int(AbstractReportGenerator::PdfFormat);
    QTest::newRow("odt") << int(AbstractReportGenerator::OpenDocumentFormat);
}

void tst_TextReports::characterSheetInEveryFormat()
{
    QFETCH(int, format);

    // This source supplies the form definitions that the form note further down is created from by
    // id. If the file cannot be opened, it loads nothing.
    Forms::setGlobalSource([](Forms *forms) {
        QFile file(TestSupport::dataPath(QStringLiteral("forms/library.json")));
        if (file.open(QFile::ReadOnly))
            forms->loadRecords(QJsonDocument::fromJson(file.readAll()).array());
    });
    clearDocument();
    QueldaDocument *doc = QueldaDocument::instance();
    doc->screenplay()->setTitle("Night Shift");
    // A heading without a moment prints without a trailing dash.
    addScene("INT. ATTIC", { "Character:ANNA", "Dialogue:Up here." });
    doc->screenplay()->evaluateSceneNumbers();

    // Holds both pictures and the finished report, and removes them when the test returns, even
    // after a failed check.
    QTemporaryDir dir;
    QImage picture(QSize(200, 100), QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString photo = dir.filePath("anna.png");
    QVERIFY(picture.save(photo));
    const QString broken = dir.filePath("ben.jpg");
    {
        // The inner block ends the QFile's life, so the bytes are written out and the file is
        // closed before it is added to the document.
        QFile file(broken);
        QVERIFY(file.open(QFile::WriteOnly));
        file.write("not an image at all");
    }

    Structure *structure = doc->structure();
    Character *anna = structure->addCharacter("ANNA");
    anna->addPhoto(photo);
    QVERIFY(anna->hasKeyPhoto());
    anna->setDesignation("Lead");
    anna->setGender("Female");
    anna->setAge("30");
    anna->setHeight("170 cm");
    anna->setWeight("60 kg");
    anna->setBodyType("Slim");
    anna->setAliases({ "Annie" });
    anna->addTag("night");
    anna->setSummary(QStringLiteral("Works the night shift."));
    Note *past = anna->notes()->addTextNote();
    past->setTitle("Past");
    past->setContent(QStringLiteral("Grew up by the sea."));
    // The id picks one form from the loaded library, and "want" is a field in it. A null note
    // would mean that the form was not found.
    Note *form
        = anna->notes()->addFormNote(QStringLiteral("{5b0e4d0e-0c1f-4c0a-9d3e-2f6a1b7c8d90}"));
    QVERIFY(form != nullptr);
    form->setFormData(QStringLiteral("want"), QStringLiteral("Sleep"));
    anna->notes()->addCheckListNote()->setTitle("Errands");

    // A key photo that is no image is left out.
    Character *ben = structure->addCharacter("BEN");
    // BEN's file is put into the document's file system directly and set by its absolute path.
    // hasKeyPhoto() is true for it all the same, so the report meets a key photo that it cannot
    // decode.
    const QString stored = doc->fileSystem()->add(broken, QStringLiteral("characters"));
    QVERIFY(!stored.isEmpty());
    ben->setPhotos({ doc->fileSystem()->absolutePath(stored) });
    QVERIFY(ben->hasKeyPhoto());

    auto *report = new CharacterReport;
    report->setDocument(doc);
    report->setCharacterNames({ "ANNA", "BEN" });
    report->setIncludeNotes(true);
    report->setFormat(AbstractReportGenerator::Format(format));
    const QString fileName
        = dir.filePath(format == AbstractReportGenerator::PdfFormat ? "sheet.pdf" : "sheet.odt");
    report->setFileName(fileName);
    QVERIFY2(report->generate(), qPrintable(Aggregation::errorReport(report)->errorMessage()));
    // The report is deleted before its output is read, and pending deferred deletions are run so
    // that nothing left over from generate() lives on into the next row.
    delete report;
    flushDeferredDeletes();

    // Both branches reduce the file to one string, so the same checks serve both formats: the PDF
    // gives its text page by page, the ODT its content.xml with the tags still in it.
    QString text;
    if (format == AbstractReportGenerator::PdfFormat) {
        QPdfDocument pdf;
        QCOMPARE(pdf.load(fileName), QPdfDocument::Error::None);
        for (int page = 0; page < pdf.pageCount(); ++page)
            text += pdf.getAllText(page).text() + QLatin1Char('\n');
    } else {
        for (const ZipEntry &entry : zipEntries(fileName)) {
            if (entry.name == QLatin1String("content.xml"))
                text = QString::fromUtf8(entry.data);
        }
    }
    // XML may write a quotation mark as an entity; turning it back gives the same text as in the
    // PDF.
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    // The three notes are the text, form and check list notes made above. Case is ignored, so a
    // line that the sheet prints in capitals still matches.
    for (const char *expected : { "Role: Lead", "Aliases: Annie", "Character Summary:",
             "Works the night shift.", "3 note(s) available.", "Past", "Grew up by the sea.",
             "Sleep", "Errands", "Body Type: Slim", "Scene [1]: INT. ATTIC" })
        QVERIFY2(text.contains(QLatin1String(expected), Qt::CaseInsensitive), expected);
    QVERIFY(!text.contains(QLatin1String("INT. ATTIC -")));
    // BEN is in no scene, so his name here shows that the broken picture did not stop the report
    // from covering him.
    QVERIFY(text.contains(QLatin1String("BEN")));
}

// Fonts and text documents need a GUI application object, which this macro creates before the
// tests run.
QTEST_MAIN(tst_TextReports)

#include "tst_textreports.moc"
