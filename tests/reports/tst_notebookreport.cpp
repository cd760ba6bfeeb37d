/*
 * Checks how NotebookReport derives its file name, its title and its text from the section it is
 * given. Some tests only set properties and read the name back, others let doGenerate fill a
 * QTextDocument and look at its blocks, and one writes a real PDF. The document is a singleton
 * that init() empties before every test and data row, so each test first builds the notes,
 * characters or scenes it needs and then makes its report. Output goes to one temporary directory,
 * which also stands in for HOME.
 */
#include "../interchange/interchangetesting.h"
#include "core/aggregation.h"
#include "core/errorreport.h"
#include "core/utilsobjectconfig.h"
#include "model/notebook/note.h"
#include "model/notebook/notes.h"
#include "model/structure/character.h"
#include "reports/notebookreport.h"
#include "reporttesting.h"

#include <QJsonObject>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

using namespace InterchangeTesting;

namespace {

// Attaches the document on construction, before a test can set a section or a name. The using
// declaration makes doGenerate public, so that a test can inspect the text without writing a file.
class OpenNotebookReport : public NotebookReport
{
public:
    OpenNotebookReport() { setDocument(QueldaDocument::instance()); }
    using NotebookReport::doGenerate;
};

// Empty blocks are kept as empty strings, so an index in the list is also the block's number in
// the document; wholeNotebookWithoutASection relies on that.
QStringList blockTexts(const QTextDocument &document)
{
    QStringList texts;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        texts << block.text();
    return texts;
}

} // namespace

class tst_NotebookReport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void fileNameFollowsTheSection();
    void fileNameStaysInItsFolder();
    void longSceneSynopsisGivesAWritableName();
    void sectionTitles_data();
    void sectionTitles();
    void wholeNotebookWithoutASection();
    void actsStartNewPages_data();
    void actsStartNewPages();

private:
    QTemporaryDir m_dir;
};

void tst_NotebookReport::initTestCase()
{
    // Checked first, because HOME is pointed at this directory next. Whatever then looks up the
    // home directory through the environment stays inside the test's own folder.
    QVERIFY(m_dir.isValid());
    qputenv("HOME", m_dir.path().toLocal8Bit());
}

void tst_NotebookReport::init()
{
    clearDocument();
}

void tst_NotebookReport::fileNameFollowsTheSection()
{
    QueldaDocument::instance()->screenplay()->setTitle(QStringLiteral("Pilot"));
    Character *maya = QueldaDocument::instance()->structure()->addCharacter(QStringLiteral("MAYA"));
    OpenNotebookReport report;
    report.setFileName(m_dir.filePath(QStringLiteral("any.pdf")));
    // Setting the section keeps the folder and the extension but replaces the base name with the
    // screenplay's title and the section's: "any.pdf" becomes "Pilot - Character Notes.pdf".
    report.setSection(maya);
    QCOMPARE(report.fileName(), m_dir.filePath(QStringLiteral("Pilot - Character Notes.pdf")));
    QCOMPARE(report.configuration().description,
        QStringLiteral("Exports 'Character Notes' into PDF or ODT."));

    report.setFormat(AbstractReportGenerator::OpenDocumentFormat);
    QCOMPARE(report.fileName(), m_dir.filePath(QStringLiteral("Pilot - Character Notes.odt")));

    // A name chosen after the proposal stays, with the format's extension.
    report.setFileName(m_dir.filePath(QStringLiteral("my own.pdf")));
    // The format decides the extension even against the name given: ".pdf" turns into ".odt" here,
    // and the later changes of format swap it again without touching "my own".
    QCOMPARE(report.fileName(), m_dir.filePath(QStringLiteral("my own.odt")));
    report.setFormat(AbstractReportGenerator::PdfFormat);
    QCOMPARE(report.fileName(), m_dir.filePath(QStringLiteral("my own.pdf")));
    report.setFormat(AbstractReportGenerator::OpenDocumentFormat);

    // A plain QObject is no kind of section the report knows. It clears the section set before
    // instead of leaving it, and a name set afterwards is taken as it is.
    QObject unsupported;
    report.setSection(&unsupported);
    QVERIFY(report.section() == nullptr);
    report.setFileName(m_dir.filePath(QStringLiteral("mine.odt")));
    QCOMPARE(report.fileName(), m_dir.filePath(QStringLiteral("mine.odt")));
}

void tst_NotebookReport::fileNameStaysInItsFolder()
{
    QueldaDocument::instance()->screenplay()->setTitle(QStringLiteral("../../up/and\\away"));
    OpenNotebookReport report;
    report.setFileName(m_dir.filePath(QStringLiteral("any.pdf")));
    report.setSection(QueldaDocument::instance()->screenplay());
    const QFileInfo file(report.fileName());
    // A slash from the title that reached the name would show up as a different folder here. The
    // check for ".." covers what is left in the name itself.
    QCOMPARE(file.absolutePath(), QFileInfo(m_dir.path()).absoluteFilePath());
    QVERIFY(file.fileName().endsWith(QStringLiteral(" - Scene Notes.pdf")));
    QVERIFY(!file.fileName().contains(QStringLiteral("..")));
}

void tst_NotebookReport::longSceneSynopsisGivesAWritableName()
{
    const QString words = QStringLiteral("The rain keeps falling over the harbour while ");
    QueldaDocument::instance()->screenplay()->setTitle(words.repeated(4).trimmed());
    ScreenplayElement *element
        = addScene(QStringLiteral("INT. HALL - DAY"), { QStringLiteral("Action:Quiet.") });
    Scene *scene = element->scene();
    // The title has 183 characters and the synopsis 240, far more together than the 255 allowed
    // below. The synopsis also ends inside a word, at "The rain k", so copying it unshortened
    // would fail the word check too.
    scene->setSynopsis(words.repeated(6).left(240));
    QVERIFY(scene->notes()->addTextNote() != nullptr);

    auto *report = new OpenNotebookReport;
    report->setFileName(m_dir.filePath(QStringLiteral("any.pdf")));
    report->setSection(scene);
    const QFileInfo file(report->fileName());
    QCOMPARE(file.absolutePath(), QFileInfo(m_dir.path()).absoluteFilePath());
    // The limit of 255 that common file systems set on a name counts bytes, so the encoded name is
    // measured and not the QString.
    QVERIFY2(QFile::encodeName(file.fileName()).size() <= 255, qPrintable(file.fileName()));
    QVERIFY(file.fileName().endsWith(QStringLiteral(".pdf")));
    // The section's part is cut at a word end, before its " Notes".
    const QString section = file.completeBaseName().section(QStringLiteral(" - "), -1);
    QVERIFY2(section.endsWith(QStringLiteral(" Notes")), qPrintable(section));
    // chopped(6) takes off " Notes". The last word left must occur in the phrase with a space
    // after it: "falling " does, a cut "falli " does not.
    QVERIFY2(words.contains(section.chopped(6).split(u' ').last() + QLatin1Char(' ')),
        qPrintable(section));

    // Generating shows that the shortened name can really be opened and written.
    QVERIFY2(report->generate(), qPrintable(Aggregation::errorReport(report)->errorMessage()));
    QVERIFY(QFileInfo(report->fileName()).size() > 0);
    // Comes before the flush, since deleting a QObject also drops a deletion already posted for
    // it. After the flush the pointer might be dangling.
    delete report;
    ReportTesting::flushDeferredDeletes();
}

// A note and a scene put their own text before " Notes", while the other kinds have fixed titles.
// The structure appears twice because its title also depends on the options.
void tst_NotebookReport::sectionTitles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("withOptions");
    QTest::addColumn<QString>("title");
    QTest::newRow("note") << "note" << false << "Ideas Notes";
    QTest::newRow("scene") << "scene" << false << "A storm comes. Notes";
    QTest::newRow("character") << "character" << false << "Character Notes";
    QTest::newRow("structure") << "structure" << false << "Story Notes";
    QTest::newRow("structure for characters") << "structure" << true << "All Character Notes";
    QTest::newRow("screenplay") << "screenplay" << false << "Scene Notes";
}

void tst_NotebookReport::sectionTitles()
{
    QFETCH(QString, kind);
    QFETCH(bool, withOptions);
    QFETCH(QString, title);
    QueldaDocument *doc = QueldaDocument::instance();
    QObject *section = nullptr;
    if (kind == QStringLiteral("note")) {
        Note *note = doc->structure()->notes()->addTextNote();
        note->setTitle(QStringLiteral("Ideas"));
        section = note;
    } else if (kind == QStringLiteral("scene")) {
        Scene *scene = addScene(QStringLiteral("INT. HOUSE - DAY"), {})->scene();
        scene->setSynopsis(QStringLiteral("A storm comes."));
        section = scene;
    } else if (kind == QStringLiteral("character")) {
        section = doc->structure()->addCharacter(QStringLiteral("MAYA"));
    } else if (kind == QStringLiteral("structure")) {
        section = doc->structure();
    } else {
        section = doc->screenplay();
    }

    OpenNotebookReport report;
    QSignalSpy changed(&report, &NotebookReport::sectionChanged);
    report.setSection(section);
    // The second call passes the same object and must not emit sectionChanged again.
    report.setSection(section);
    QCOMPARE(changed.count(), 1);
    if (withOptions)
        report.setOptions(QJsonObject { { QStringLiteral("intent"), QStringLiteral("characters") } });
    QCOMPARE(report.sectionTitle(), title);

    QTextDocument document;
    QVERIFY(report.doGenerate(&document));
    const QStringList blocks = blockTexts(document);
    // The screenplay's title comes first and the section's second. No test row sets a screenplay
    // title, hence the "Untitled Screenplay".
    QCOMPARE(blocks.mid(0, 2), QStringList({ QStringLiteral("Untitled Screenplay"), title }));
    QCOMPARE(document.firstBlock().blockFormat().headingLevel(), 1);
    QCOMPARE(document.firstBlock().blockFormat().alignment(), Qt::AlignHCenter);
    QCOMPARE(document.firstBlock().charFormat().fontPointSize(), 20.0);
    // Either line proves that the characters' part was written; which one appears depends on
    // whether the structure has characters.
    if (withOptions)
        QVERIFY(blocks.contains(QStringLiteral("Names of all characters:"))
            || blocks.contains(QStringLiteral("No characters found in this screenplay.")));
}

void tst_NotebookReport::wholeNotebookWithoutASection()
{
    QueldaDocument *doc = QueldaDocument::instance();
    doc->structure()->addCharacter(QStringLiteral("ZOE"));
    doc->structure()->addCharacter(QStringLiteral("ADAM"));
    OpenNotebookReport report;
    report.setFileName(m_dir.filePath(QStringLiteral("kept")));
    // A name without an extension is left without one, and with no section there is no proposed
    // name to replace it.
    QCOMPARE(report.fileName(), m_dir.filePath(QStringLiteral("kept")));

    QTextDocument document;
    QVERIFY(report.doGenerate(&document));
    const QStringList blocks = blockTexts(document);
    QCOMPARE(blocks.first(), QStringLiteral("Untitled Screenplay"));
    const qsizetype story = blocks.indexOf(QStringLiteral("Story Notes"));
    const qsizetype scenes = blocks.indexOf(QStringLiteral("Scene Notes"));
    const qsizetype characters = blocks.indexOf(QStringLiteral("Character Notes"));
    // indexOf gives -1 for a missing heading. As story must be above 0 and each of the others
    // above the one before, a missing heading fails here as well as a wrong order.
    QVERIFY(story > 0 && story < scenes && scenes < characters);
    QCOMPARE(document.findBlockByNumber(int(characters)).charFormat().fontPointSize(), 20.0);
    // The search starts at the characters' heading, so a mention in an earlier part does not
    // count. ZOE was added first, so finding ADAM before her shows the names are sorted and not
    // listed as added.
    const qsizetype adam = blocks.indexOf(QStringLiteral("ADAM"), characters);
    const qsizetype zoe = blocks.indexOf(QStringLiteral("ZOE"), characters);
    QVERIFY(adam > characters && adam < zoe);
}

void tst_NotebookReport::actsStartNewPages_data()
{
    QTest::addColumn<bool>("actsOnNewPage");
    QTest::newRow("on") << true;
    QTest::newRow("off") << false;
}

void tst_NotebookReport::actsStartNewPages()
{
    QFETCH(bool, actsOnNewPage);
    Screenplay *screenplay = QueldaDocument::instance()->screenplay();
    addScene(QStringLiteral("INT. HOUSE - DAY"), {});
    // Appended between the two scenes, the break becomes element 1, which is where its title is
    // read from below. It takes no scene number: the road scene after it is number 2.
    screenplay->addBreakElement(Screenplay::Act);
    addScene(QStringLiteral("EXT. ROAD - NIGHT"), {});
    screenplay->evaluateSceneNumbers();

    OpenNotebookReport report;
    report.setSection(screenplay);
    report.setActsOnNewPage(actsOnNewPage);
    QTextDocument document;
    QVERIFY(report.doGenerate(&document));
    const QString actTitle = screenplay->elementAt(1)->breakTitle() + QStringLiteral(" - ");
    QTextBlock act;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // The whole text is compared, with the dash at its end and nothing after it. If no block
        // matches, act stays a default block, which isValid() reports below.
        if (block.text() == actTitle)
            act = block;
    }
    QVERIFY(act.isValid());
    QCOMPARE(act.blockFormat().headingLevel(), 3);
    QCOMPARE(act.charFormat().fontPointSize(), 16.0);
    // The policy is a set of flags, so the one bit is tested rather than the whole value; both
    // rows must find the heading, and only the break before it differs.
    QCOMPARE(bool(act.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore),
        actsOnNewPage);
    const QStringList blocks = blockTexts(document);
    QVERIFY(blocks.contains(QStringLiteral("2. EXT. ROAD - NIGHT")));
}

QTEST_MAIN(tst_NotebookReport)
#include "tst_notebookreport.moc"
