/*
 * Generates the scene breakdown and the scene/character matrix as .xlsx and PDF files, then reads
 * those files back and compares what they hold with a small known screenplay. init() rebuilds that
 * screenplay before a test or data row runs, generateInto() writes a workbook into the shared
 * temporary folder, and readWorksheet() unzips and parses it into plain maps. Some tests drive
 * ReportSpreadsheet directly, or swap its external writer through an environment variable to
 * provoke failures. cleanup() then puts the writer and its timeout back and checks that no
 * temporary workbook entries are left.
 */
#include "../interchange/interchangetesting.h"
#include "../testsupport.h"
#include "app/application.h"
#include "core/aggregation.h"
#include "core/errorreport.h"
#include "core/progressreport.h"
#include "formatting/screenplaypaginator.h"
#include "interchange/pdfexporter.h"
#include "languages/languageengine.h"
#include "model/screenplay/sceneheading.h"
#include "reports/reportspreadsheet.h"
#include "reports/scenecharactermatrixreport.h"
#include "reports/scenemetadatareport.h"
#include "reporttesting.h"

#include <QBuffer>
#include <QDir>
#include <QDomDocument>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPointer>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QXmlStreamReader>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace InterchangeTesting;
using namespace ReportTesting;

namespace {

// The first worksheet of an .xlsx: cell texts by reference ("B3"), custom
// row heights and column widths, as the file stores them.
struct Worksheet
{
    // Holds only cells stored as text, so an absent cell, an empty one and a numeric one read
    // alike from at(): as an empty string.
    QMap<QString, QString> cells;
    // Keyed by the 1-based row number. Rows without a custom height are missing here, and value()
    // then gives 0.
    QMap<int, double> heights;
    // Keyed by the 1-based column number, so 7 is the column whose cells start with G.
    QMap<int, double> widths;
    // Stays false when the sheet's XML is missing or can't be parsed, which tells a broken file
    // from an empty sheet.
    bool valid = false;

    QString at(const QString &ref) const { return cells.value(ref); }
    int rowCount() const
    {
        // Rows are found from the cell references: J4 is cut at its first digit and gives 4. The
        // result is the highest row with a stored text cell, not the number of filled rows, and 0
        // for an empty sheet.
        int ret = 0;
        for (auto it = cells.begin(); it != cells.end(); ++it)
            ret = qMax(ret, it.key().mid(it.key().indexOf(QRegularExpression("[0-9]"))).toInt());
        return ret;
    }
    // Column letters are counted on from A, so columns must not exceed 26. Missing cells come back
    // as empty strings, which lets a caller ask for one column too many to prove that nothing
    // follows.
    QStringList row(int number, int columns) const
    {
        QStringList ret;
        for (int c = 0; c < columns; ++c)
            ret << at(QString(QChar('A' + c)) + QString::number(number));
        return ret;
    }
};

QByteArray entryData(const QList<ZipEntry> &entries, const QString &name)
{
    // An entry that isn't in the archive gives an empty array, which then fails to parse as XML.
    for (const ZipEntry &entry : entries) {
        if (entry.name == name)
            return entry.data;
    }
    return QByteArray();
}

Worksheet readWorksheet(const QString &fileName)
{
    Worksheet sheet;
    const QList<ZipEntry> entries = zipEntries(fileName);
    // Text cells may store an index into this table instead of the text. Without the table the
    // list stays empty, which does no harm to cells that hold their text inline.
    QDomDocument strings;
    strings.setContent(entryData(entries, "xl/sharedStrings.xml"));
    QStringList shared;
    const QDomNodeList items = strings.elementsByTagName("si");
    for (int i = 0; i < items.size(); ++i)
        shared << items.at(i).toElement().text();

    QDomDocument dom;
    if (!dom.setContent(entryData(entries, "xl/worksheets/sheet1.xml")))
        return sheet;
    sheet.valid = true;
    const QDomNodeList cells = dom.elementsByTagName("c");
    for (int i = 0; i < cells.size(); ++i) {
        const QDomElement cell = cells.at(i).toElement();
        // For a shared string, v holds the index: with the table INT, OFFICE a v of 1 reads as
        // OFFICE. Cells of other types are skipped, so a number stored as a number would be
        // missing from the result.
        const QString value = cell.firstChildElement("v").text();
        if (cell.attribute("t") == "s")
            sheet.cells.insert(cell.attribute("r"), shared.value(value.toInt()));
        else if (cell.attribute("t") == "inlineStr")
            sheet.cells.insert(cell.attribute("r"), cell.text());
    }
    const QDomNodeList rows = dom.elementsByTagName("row");
    for (int i = 0; i < rows.size(); ++i) {
        const QDomElement row = rows.at(i).toElement();
        if (row.attribute("customHeight") == "1")
            sheet.heights.insert(row.attribute("r").toInt(), row.attribute("ht").toDouble());
    }
    const QDomNodeList cols = dom.elementsByTagName("col");
    for (int i = 0; i < cols.size(); ++i) {
        const QDomElement col = cols.at(i).toElement();
        // One col element can span several columns: min 2 and max 4 give the same width to columns
        // 2, 3 and 4.
        for (int c = col.attribute("min").toInt(); c <= col.attribute("max").toInt(); ++c)
            sheet.widths.insert(c, col.attribute("width").toDouble());
    }
    return sheet;
}

// The library pads a column's width for the cell margins.
bool widthMatches(double stored, double requested)
{
    return stored >= requested && stored <= requested + 1;
}

// Temporary entries of the reports' workbooks.
QStringList leftovers()
{
    return QDir(QDir::tempPath())
        .entryList({ "quelda_breakdown_*", "quelda_matrix_*" },
            QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
}

// Acts and episodes, an omitted scene and one without a heading (and so
// without a number):
//   OFFICE (ANNA, BEN; "Anna arrives."; groups, keywords)
//   Act break "THE SETUP" / "Morning"
//   ROOF (BEN only heard on the radio)
//   Episode break "EPISODE TWO"
//   HALL (omitted; ANNA)
//   no heading (ANNA)
void buildBreakdown(bool breaks = true)
{
    // With breaks the elements are 0 OFFICE, 1 act, 2 ROOF, 3 episode, 4 HALL and 5 no heading;
    // tests that call elementAt() rely on this order. Without breaks the four scenes take 0 to 3.
    clearDocument();
    QueldaDocument *doc = QueldaDocument::instance();
    Screenplay *screenplay = doc->screenplay();
    screenplay->setTitle("Breakdown");

    ScreenplayElement *office = addScene("INT. OFFICE - DAY",
        { "Action:Anna walks in.", "Character:ANNA", "Dialogue:Morning.", "Character:BEN",
            "Dialogue:Late again." });
    office->scene()->setSynopsis("Anna arrives.");
    // Groups come out in the Formal Tags column, tags in the Keywords column.
    office->scene()->setGroups({ "Act/One" });
    office->scene()->setTags({ "day", "office" });

    ScreenplayElement *act = nullptr;
    if (breaks) {
        screenplay->addBreakElement(Screenplay::Act);
        // The new break is fetched back as the last element, so this has to happen before the next
        // scene is added.
        act = screenplay->elementAt(screenplay->elementCount() - 1);
        act->setBreakSubtitle("Morning");
    }

    addScene("EXT. ROOF - NIGHT", { "Character:BEN (V.O.)", "Dialogue:Up here." });

    ScreenplayElement *episode = nullptr;
    if (breaks) {
        screenplay->addBreakElement(Screenplay::Episode);
        episode = screenplay->elementAt(screenplay->elementCount() - 1);
    }

    ScreenplayElement *hall
        = addScene("INT. HALL - DAY", { "Character:ANNA", "Dialogue:Gone." });
    // The two reports treat an omitted scene differently: the metadata report drops its row, the
    // matrix still shows it as scene 3.
    hall->setOmitted(true);
    addScene(QString(), { "Character:ANNA", "Dialogue:Still here." });

    screenplay->evaluateSceneNumbers();
    if (breaks) {
        act->setBreakTitle("THE SETUP");
        episode->setBreakTitle("EPISODE TWO");
    }
    // Called here directly, so that a report given this document right afterwards finds ANNA and
    // BEN as its characters.
    doc->structure()->updateCharacterNamesShotsTransitionsAndTagsNow();
}

template <typename Report> QString generateInto(const QTemporaryDir &dir, Report *report)
{
    report->setDocument(QueldaDocument::instance());
    // The format goes in before the file name, because setFormat() rewrites the extension of a
    // name already set.
    report->setFormat(AbstractReportGenerator::OpenDocumentFormat);
    // The folder lasts for the whole run, so a later test with the same kind of report writes to
    // the same path. The path is kept in a local, and the report isn't touched again after
    // generate().
    const QString fileName = dir.filePath(report->name() + ".xlsx");
    report->setFileName(fileName);
    // An empty string stands for a failed generation; callers check for it before they read the
    // file.
    if (!report->generate())
        return QString();
    return fileName;
}

} // namespace

class tst_SpreadsheetReports : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void spreadsheetFormats();
    void metadataHeader_data();
    void metadataHeader();
    void metadataRows();
    void metadataLengths();
    void matrixCells_data();
    void matrixCells();
    void matrixFileName_data();
    void matrixFileName();
    void writerFailures_data();
    void writerFailures();
    void writerRunsWhileEventsFlow();
    void workbookStaysWellFormed();
    void cellsBeyondTheFormatAreRefused_data();
    void cellsBeyondTheFormatAreRefused();
    void metadataPdf();
    void metadataPdfBreaksLinesBetweenWords_data();
    void metadataPdfBreaksLinesBetweenWords();
    void metadataStartPagesAsPrinted();
    void matrixPdfKeepsLongNamesToTheirCells_data();
    void matrixPdfKeepsLongNamesToTheirCells();
    void matrixPdfReportsItsProgress();

private:
    // Shared by the tests and removed together with the test object, so files of one test are
    // still there for the next.
    QTemporaryDir m_dir;
    // The writer setting as found at the start; cleanup() puts it back after a test has pointed it
    // elsewhere.
    QByteArray m_writer;
};

void tst_SpreadsheetReports::initTestCase()
{
    QCoreApplication::setApplicationName("Quelda");
    m_writer = qgetenv("QUELDA_SHEET_WRITER");
    // A missing writer fails here once, and Qt Test then skips the test functions instead of
    // letting them fail one by one.
    QVERIFY2(QFileInfo::exists(ReportSpreadsheet::writerPath()),
        qPrintable(ReportSpreadsheet::writerPath()));
}

void tst_SpreadsheetReports::init()
{
    // Runs before each data row too, so a test may change the document freely without affecting
    // the next one.
    buildBreakdown();
}

void tst_SpreadsheetReports::cleanup()
{
    // Objects waiting for their deferred deletion go first, as they may still hold temporary
    // entries that leftovers() would find.
    flushDeferredDeletes();
    // The settings are restored before the check, because a failing QCOMPARE returns from the
    // function at once.
    qputenv("QUELDA_SHEET_WRITER", m_writer);
    ReportSpreadsheet::setWriterTimeout(120000);
    QCOMPARE(leftovers(), QStringList());
}

void tst_SpreadsheetReports::spreadsheetFormats()
{
    SceneMetadataReport metadata;
    QCOMPARE(metadata.format(), AbstractReportGenerator::OpenDocumentFormat);
    QCOMPARE(metadata.fileNameExtension(), "xlsx");
    QCOMPARE(metadata.formatDescription(AbstractReportGenerator::OpenDocumentFormat), "Spreadsheet");
    QCOMPARE(metadata.formatDescription(AbstractReportGenerator::PdfFormat), "PDF");
    metadata.setFileName(m_dir.filePath("Breakdown - Scene Metadata.xlsx"));
    // Switching the format replaces the extension and keeps the rest of the name.
    metadata.setFormat(AbstractReportGenerator::PdfFormat);
    QCOMPARE(QFileInfo(metadata.fileName()).fileName(), "Breakdown - Scene Metadata.pdf");

    SceneCharacterMatrixReport matrix;
    QCOMPARE(matrix.fileNameExtension(), "xlsx");
    QVERIFY(matrix.singlePageReport());
    QCOMPARE(matrix.marker(), QString(QChar(0x2705)));
    matrix.setDocument(QueldaDocument::instance());
    QCOMPARE(matrix.characterNames(), QStringList({ "ANNA", "BEN" }));

    // Only the two layouts are taken, also through the property system.
    QSignalSpy typeChanged(&matrix, &SceneCharacterMatrixReport::typeChanged);
    matrix.setType(SceneCharacterMatrixReport::Type(2));
    matrix.setProperty("type", -1);
    QCOMPARE(matrix.type(), SceneCharacterMatrixReport::SceneVsCharacter);
    // Refused values must not be announced either; the one signal counted further down belongs to
    // the valid change.
    QCOMPARE(typeChanged.count(), 0);
    matrix.setProperty("type", int(SceneCharacterMatrixReport::CharacterVsScene));
    QCOMPARE(matrix.type(), SceneCharacterMatrixReport::CharacterVsScene);
    QCOMPARE(typeChanged.count(), 1);
}

void tst_SpreadsheetReports::metadataHeader_data()
{
    QTest::addColumn<bool>("options");
    QTest::addColumn<bool>("breaks");
    QTest::addColumn<QStringList>("header");

    // These four columns have no switch. The episode and act columns depend on the breaks in the
    // screenplay and come ahead of the optional ones.
    const QStringList base { "INT/EXT", "Location Name", "Time of Day", "Scene #" };
    const QStringList optional { "Synopsis", "Formal Tags", "Keywords", "Start Page",
        "Page Count (1/8)", "Scene Time", "Characters" };
    QTest::newRow("all off, no breaks") << false << false << base;
    QTest::newRow("all on, no breaks") << true << false << base + optional;
    QTest::newRow("all off, acts and episodes")
        << false << true << base + QStringList { "Episode #", "Act #" };
    QTest::newRow("all on, acts and episodes")
        << true << true << base + QStringList { "Episode #", "Act #" } + optional;
}

void tst_SpreadsheetReports::metadataHeader()
{
    QFETCH(bool, options);
    QFETCH(bool, breaks);
    QFETCH(QStringList, header);

    buildBreakdown(breaks);
    auto *report = new SceneMetadataReport;
    // The switches are set by name, so this also checks that each of the seven is accepted as a
    // configuration value.
    for (const char *name : { "showSynopsisColumn", "showGroupsColumn", "showKeywordsColumn",
             "showStartPageColumn", "showPageCountColumn", "showSceneTimeColumn",
             "showCharactersColumn" })
        QVERIFY(report->setConfigurationValue(name, options));

    const QString fileName = generateInto(m_dir, report);
    QVERIFY(!fileName.isEmpty());
    const Worksheet sheet = readWorksheet(fileName);
    QVERIFY(sheet.valid);
    // One cell beyond the header is read and must be empty: 13 titles are compared over 14 cells,
    // so a surplus column would show.
    QCOMPARE(sheet.row(1, int(header.size()) + 1), header + QStringList { QString() });
    QCOMPARE(sheet.heights.value(1), 25.0);
    // Three scenes; the omitted one and the breaks have no row.
    QCOMPARE(sheet.rowCount(), 4);
    for (int c = 1; c <= header.size(); ++c) {
        // Only the synopsis has a fixed width, and -1 marks the others. Those need at least the
        // length of their title plus 4: INT/EXT with 7 characters needs 11.
        const double expected = header.at(c - 1) == "Synopsis" ? 42 : -1;
        if (expected > 0)
            QVERIFY2(widthMatches(sheet.widths.value(c), expected), qPrintable(QString::number(c)));
        else
            QVERIFY2(sheet.widths.value(c) >= header.at(c - 1).length() + 4,
                qPrintable(QString::number(c)));
    }
}

void tst_SpreadsheetReports::metadataRows()
{
    // 74 characters, repeated to 296: far more than one line of a column 42 wide, so the row has
    // to grow. The text ends in a space, which the comparison below expects back as well.
    const QString longSynopsis = QString("The long walk across the roof takes them past every "
                                         "antenna of the block. ")
                                     .repeated(4);
    QueldaDocument::instance()->screenplay()->elementAt(2)->scene()->setSynopsis(longSynopsis);

    auto *report = new SceneMetadataReport;
    report->setShowStartPageColumn(false);
    report->setShowPageCountColumn(false);
    report->setShowSceneTimeColumn(false);
    const QString fileName = generateInto(m_dir, report);
    QVERIFY(!fileName.isEmpty());
    const Worksheet sheet = readWorksheet(fileName);

    QCOMPARE(sheet.row(2, 10),
        QStringList({ "INT", "OFFICE", "DAY", "1", "EPISODE 1", "ACT 1", "Anna arrives.",
            "Act/One", "day, office", "ANNA, BEN" }));
    QCOMPARE(sheet.row(3, 7),
        QStringList({ "EXT", "ROOF", "NIGHT", "2", "EPISODE 1", "THE SETUP: Morning",
            longSynopsis }));
    // A new episode starts in its first act; a scene without heading has no number.
    QCOMPARE(sheet.row(4, 6), QStringList({ "-", "-", "-", "", "EPISODE TWO", "ACT 1" }));
    QCOMPARE(sheet.at("J4"), "ANNA");
    QCOMPARE(sheet.rowCount(), 4);

    // 30 is the height of a row with a short synopsis; the wrapped one must make row 3 taller.
    QCOMPARE(sheet.heights.value(2), 30.0);
    QVERIFY(sheet.heights.value(3) > 30.0);
    // The synopsis column has a fixed width; the act column fits its longest text.
    QVERIFY(widthMatches(sheet.widths.value(7), 42));
    // The act text has 18 characters, so the width asked for is 22.
    QVERIFY(widthMatches(sheet.widths.value(6), QString("THE SETUP: Morning").length() + 4));
}

void tst_SpreadsheetReports::metadataLengths()
{
    // A first scene of many paragraphs pushes the next one onto a later page.
    QueldaDocument *doc = QueldaDocument::instance();
    Scene *office = doc->screenplay()->elementAt(0)->scene();
    for (int i = 0; i < 120; ++i)
        office->appendElement(QString("Line %1 of a long scene.").arg(i), SceneElement::Action);

    auto *report = new SceneMetadataReport;
    report->setShowSynopsisColumn(false);
    report->setShowGroupsColumn(false);
    report->setShowKeywordsColumn(false);
    report->setShowCharactersColumn(false);
    const QString fileName = generateInto(m_dir, report);
    QVERIFY(!fileName.isEmpty());
    const Worksheet sheet = readWorksheet(fileName);

    // Six columns come first, the four fixed ones plus episode and act, so the three length
    // columns land in G, H and I.
    QCOMPARE(sheet.row(1, 9).mid(6),
        QStringList({ "Start Page", "Page Count (1/8)", "Scene Time" }));
    QCOMPARE(sheet.at("G2"), "1");
    const QString length = sheet.at("H2");
    QVERIFY2(length.endsWith("/8"), qPrintable(length));
    // The length is given in eighths alone: 23/8 loses its last two characters and gives 23 / 8 =
    // 2.875 pages.
    const double pages = length.chopped(2).toInt() / 8.0;
    QVERIFY2(pages > 2, qPrintable(length));
    const int nextStart = sheet.at("G3").toInt();
    // The first scene starts on page 1, so with 2.875 pages the next one starts near 3.875, and
    // both page 3 and page 4 are within the tolerance.
    QVERIFY2(qAbs(nextStart - 1 - pages) < 1, qPrintable(sheet.at("G3")));
    // A two-line scene is the least length.
    QCOMPARE(sheet.at("H3"), "1/8");
    QVERIFY(!sheet.at("I2").isEmpty());
}

void tst_SpreadsheetReports::matrixCells_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<bool>("captureInvisible");
    QTest::addColumn<QList<QStringList>>("rows");

    const QString check(QChar(0x2705));
    QTest::newRow("scenes as rows")
        << int(SceneCharacterMatrixReport::SceneVsCharacter) << check << false
        << QList<QStringList> {
               { "SNo.", "Type", "Location", "Time", "ANNA", "BEN" },
               { "1", "INT", "OFFICE", "DAY", check, check },
               { "2", "EXT", "ROOF", "NIGHT", "", check },
               { "3", "INT", "HALL", "DAY", check, "" },
               { "", "-", "-", "-", check, "" },
           };
    // Without a marker a dash shows who is present, so ANNA reads dash, empty, dash, dash. The
    // last empty entry of each row asks for a column past the four scenes and proves that there is
    // none.
    QTest::newRow("characters as rows, empty marker")
        << int(SceneCharacterMatrixReport::CharacterVsScene) << QString() << false
        << QList<QStringList> {
               { "", "1", "2", "3", "", "" },
               { "ANNA", "-", "", "-", "-", "" },
               { "BEN", "-", "-", "", "", "" },
           };
    // ROOF keeps its row, but BEN is only a voice there and isn't marked.
    QTest::newRow("voices left out")
        << int(SceneCharacterMatrixReport::SceneVsCharacter) << "x" << true
        << QList<QStringList> {
               { "SNo.", "Type", "Location", "Time", "ANNA", "BEN" },
               { "1", "INT", "OFFICE", "DAY", "x", "x" },
               { "2", "EXT", "ROOF", "NIGHT", "", "" },
               { "3", "INT", "HALL", "DAY", "x", "" },
               { "", "-", "-", "-", "x", "" },
           };
}

void tst_SpreadsheetReports::matrixCells()
{
    QFETCH(int, type);
    QFETCH(QString, marker);
    QFETCH(bool, captureInvisible);
    QFETCH(QList<QStringList>, rows);

    QSettings settings(Application::settingsFilePath(), QSettings::IniFormat);
    // The option goes through the settings file, and sync() writes it out before the report is
    // generated, so that another QSettings object can read it.
    settings.setValue("Screenplay Editor/captureInvisibleCharacters", captureInvisible);
    settings.sync();

    auto *report = new SceneCharacterMatrixReport;
    report->setType(SceneCharacterMatrixReport::Type(type));
    report->setMarker(marker);
    const QString fileName = generateInto(m_dir, report);
    // Removed before the first check, since a failing one would return and leave the option set
    // for later tests.
    settings.remove("Screenplay Editor/captureInvisibleCharacters");
    QVERIFY(!fileName.isEmpty());
    const Worksheet sheet = readWorksheet(fileName);
    for (int r = 0; r < rows.size(); ++r) {
        QCOMPARE(sheet.row(r + 1, int(rows.at(r).size())).join('|'), rows.at(r).join('|'));
        QCOMPARE(sheet.heights.value(r + 1), 22.5);
    }
    QCOMPARE(sheet.rowCount(), rows.size());
    // Both layouts come to 8: a scene number counts as the minimum of 4, the name ANNA has 4
    // characters of its own, and 4 more are added.
    QVERIFY(widthMatches(sheet.widths.value(1), qMax(4, int(rows.at(1).at(0).length())) + 4));
}

void tst_SpreadsheetReports::matrixFileName_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("episodes");
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<QString>("expected");

    // Naming everyone is no restriction, so the file name stays as it is.
    QTest::newRow("everyone") << QStringList { "ANNA", "BEN" } << QList<int>() << QStringList()
                              << "Breakdown - Scene Character Matrix.pdf";
    QTest::newRow("one name, episodes")
        << QStringList { "ANNA" } << QList<int> { 1, 2 } << QStringList()
        << "Breakdown - ANNA, Ep 1, 2 Scene Character Matrix.pdf";
    // The tag is two dots, a backslash and x. The backslash becomes a dash and the two dots become
    // one, so the tag adds no folder to the path.
    QTest::newRow("separators in a tag")
        << QStringList { "ANNA", "BEN" } << QList<int>() << QStringList { "..\\x" }
        << "Breakdown - .-x Scene Character Matrix.pdf";
}

void tst_SpreadsheetReports::matrixFileName()
{
    QFETCH(QStringList, names);
    QFETCH(QList<int>, episodes);
    QFETCH(QStringList, tags);
    QFETCH(QString, expected);

    auto *report = new SceneCharacterMatrixReport;
    report->setDocument(QueldaDocument::instance());
    report->setFormat(AbstractReportGenerator::PdfFormat);
    report->setFileName(m_dir.filePath("Breakdown - Scene Character Matrix.pdf"));
    // The filters have to be in place before personalizeFileName(), which puts them between the
    // title and the report's name.
    report->setCharacterNames(names);
    report->setEpisodeNumbers(episodes);
    report->setTags(tags);
    report->personalizeFileName();
    QCOMPARE(QFileInfo(report->fileName()).fileName(), expected);
    QCOMPARE(QFileInfo(report->fileName()).absolutePath(), QFileInfo(m_dir.path()).absoluteFilePath());
    // generate() never runs here, so the report is given up by hand.
    report->discard();
}

void tst_SpreadsheetReports::writerFailures_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("logged");

    // The first value is the writer to run, the second a piece of the warning that it must lead
    // to.
    QTest::newRow("missing") << "missing-writer" << "is missing";
    QTest::newRow("failing") << "failing.sh" << "index out of range";
    QTest::newRow("never ending") << "endless.sh" << "did not finish in time";
    QTest::newRow("writes nothing") << "silent.sh" << "Error generating XLSX:";
}

void tst_SpreadsheetReports::writerFailures()
{
    QFETCH(QString, writer);
    QFETCH(QString, logged);

    const QString folder = qEnvironmentVariable("QUELDA_TEST_SOURCE") + "/sheetwriters/";
    qputenv("QUELDA_SHEET_WRITER", QFile::encodeName(folder + writer));
    // Kept short so that the writer that never ends is given up quickly; cleanup() sets the longer
    // limit again.
    ReportSpreadsheet::setWriterTimeout(300);

    const QString fileName = m_dir.filePath("kept.xlsx");
    {
        // The block closes the file before the reports run, so its content is on disk by then.
        QFile existing(fileName);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("earlier report");
    }

    for (bool matrix : { false, true }) {
        // The cast gives both branches one type; pointers to two sibling classes have no common
        // type for the conditional operator.
        AbstractReportGenerator *report = matrix
            ? static_cast<AbstractReportGenerator *>(new SceneCharacterMatrixReport)
            : new SceneMetadataReport;
        // Fetched before generating and held in a QPointer, which turns null if the error report
        // is deleted. The message is therefore read before the deferred deletes are flushed.
        QPointer<ErrorReport> errors = Aggregation::errorReport(report);
        report->setDocument(QueldaDocument::instance());
        report->setFileName(fileName);
        // The pattern accepts the detail after the prefix or by itself. The last data row needs
        // the second half: its text is the prefix, which would have to occur twice to match the
        // first. The test also fails if no such warning comes.
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression("Error generating XLSX:.*" + QRegularExpression::escape(logged)
                + "|" + QRegularExpression::escape(logged) + ".*"));
        QVERIFY(!report->generate());
        // The error report gets a general message, while the detail goes to the log.
        QCOMPARE(errors->errorMessage(), "Could not generate the spreadsheet.");
        flushDeferredDeletes();
        // A failed run must leave the earlier file as it was, whichever report was asked for.
        QCOMPARE(readFile(fileName), QByteArray("earlier report"));
    }
}

void tst_SpreadsheetReports::metadataStartPagesAsPrinted()
{
    // A real screenplay, printed; the report's start pages are the pages its
    // scene headings print on.
    QVERIFY(LanguageEngine::instance() != nullptr);
    clearDocument();
    const ImportResult imported = importFile(QStringLiteral("Fountain"),
        TestSupport::screenplayPath(QStringLiteral("the-last-birthday-card.fountain")));
    QVERIFY2(imported.success, qPrintable(imported.errorMessage));
    QCoreApplication::processEvents();
    Screenplay *screenplay = QueldaDocument::instance()->screenplay();

    const QString fileName = m_dir.filePath(QStringLiteral("printed.pdf"));
    auto *exporter = new PdfExporter;
    exporter->setDocument(QueldaDocument::instance());
    exporter->setFileName(fileName);
    exporter->setUsePageBreaks(false);
    QVERIFY(exporter->write());
    delete exporter;
    flushDeferredDeletes();
    QPdfDocument pdf;
    QCOMPARE(pdf.load(fileName), QPdfDocument::Error::None);
    // The first page is the title page: page n of the script is the pdf's
    // page n. Headings are looked for without white space, which a long one
    // may have broken over lines.
    const auto compact = [](QString text) {
        text.remove(QRegularExpression(QStringLiteral("\\s")));
        return text;
    };
    // The pages are joined into one string, with the offset at which each begins. A heading can
    // then be searched for across the script and its page worked out from its position.
    QString text;
    QList<qsizetype> pageStarts;
    for (int page = 0; page < pdf.pageCount(); ++page) {
        pageStarts << text.size();
        text += compact(pdf.getAllText(page).text());
    }

    SceneMetadataReport report;
    report.setDocument(QueldaDocument::instance());
    // The paginated document is deleted by this pointer; rows() only gets a plain one, so the
    // document has to outlive that call.
    const std::unique_ptr<QTextDocument> paginated(ScreenplayPaginator::paginatedDocument(
        screenplay, QueldaDocument::instance()->printFormat(), nullptr));
    const QList<SceneMetadataReport::Column> columns
        = { { QStringLiteral("startPage"), QStringLiteral("Start Page"), 0 } };
    // The result also has a row for a break, unlike the worksheet, and none for an omitted scene.
    // The loop below moves row along by the same rules; one missed step would compare the later
    // scenes with the wrong entries.
    const QList<SceneMetadataReport::Row> rows = report.rows(columns, paginated.get());

    int scenes = 0;
    int row = 0;
    qsizetype from = 0;
    QStringList mismatches;
    for (int index = 0; index < screenplay->elementCount(); ++index) {
        const ScreenplayElement *element = screenplay->elementAt(index);
        if (element->elementType() == ScreenplayElement::BreakElementType) {
            ++row;
            continue;
        }
        if (element->scene() == nullptr || element->isOmitted())
            continue;
        const QString heading = compact(element->scene()->heading()->toString(1));
        // The row is taken before the test for an empty heading, since a scene without one has a
        // row too.
        const SceneMetadataReport::Row &entry = rows.at(row++);
        if (heading.isEmpty())
            continue;
        // The search goes on from the end of the last heading, so a heading that occurs twice is
        // matched to its second place the second time.
        const qsizetype at = text.indexOf(heading, from);
        QVERIFY2(at >= 0, qPrintable(heading));
        from = at + heading.size();
        // upper_bound finds the first page that starts after the heading. With starts 0, 100 and
        // 900 a heading at 950 gives 3 - 1 = 2, and so does one at exactly 900. The title page
        // counts as 0, which makes the index the printed page number.
        const int printedPage
            = int(std::upper_bound(pageStarts.begin(), pageStarts.end(), at) - pageStarts.begin())
            - 1;
        ++scenes;
        if (entry.values.first() != QString::number(printedPage))
            mismatches << QStringLiteral("%1 on page %2, reported %3")
                              .arg(element->scene()->heading()->toString(1))
                              .arg(printedPage)
                              .arg(entry.values.first());
    }
    // Keeps the test from passing with few or no headings compared.
    QVERIFY(scenes >= 40);
    QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join(QStringLiteral("; "))));
}

void tst_SpreadsheetReports::writerRunsWhileEventsFlow()
{
    // The writer finishes only once a timer of this thread has fired: waiting for it must not
    // hold up the thread's events, or the window would freeze meanwhile.
    const QString folder = qEnvironmentVariable("QUELDA_TEST_SOURCE") + "/sheetwriters/";
    qputenv("QUELDA_SHEET_WRITER", QFile::encodeName(folder + "gated.sh"));
    // The writer process inherits this variable and learns from it which file to wait for.
    qputenv("QUELDA_TEST_GATE", QFile::encodeName(m_dir.filePath("gate")));
    QObject context;
    // Queued now, but it can fire only when events are processed inside copyInto(). The context
    // object cancels it if the test returns early.
    QTimer::singleShot(0, &context, [this] { writeFile(m_dir, "gate", "open"); });

    ReportSpreadsheet sheet("quelda_gated_");
    sheet.setCell(1, 1, "A", ReportSpreadsheet::IndentedFormat);
    QBuffer workbook;
    QVERIFY(workbook.open(QIODevice::WriteOnly));
    QVERIFY(sheet.copyInto(&workbook));
    // The text comes from the script, so copyInto() has passed the writer's output on unchanged.
    QCOMPARE(workbook.data(), QByteArray("workbook"));
    qunsetenv("QUELDA_TEST_GATE");
}

void tst_SpreadsheetReports::workbookStaysWellFormed()
{
    // Imported text may hold characters that XML forbids.
    ReportSpreadsheet sheet("quelda_matrix_");
    // XML 1.0 allows none of U+0001, U+000B, U+FFFE and U+FFFF. Each is expected back as the
    // replacement character U+FFFD, so the text keeps its length.
    sheet.setCell(1, 1, QString::fromUtf16(u"A\u0001B\u000bC\uFFFED\uFFFF"),
        ReportSpreadsheet::IndentedFormat);
    const QString fileName = m_dir.filePath("odd.xlsx");
    {
        // The block closes the file, so that the archive is complete before it is read.
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(sheet.copyInto(&file));
    }

    const QList<ZipEntry> entries = zipEntries(fileName);
    QVERIFY(!entries.isEmpty());
    for (const ZipEntry &entry : entries) {
        if (!entry.name.endsWith(".xml"))
            continue;
        QXmlStreamReader reader(entry.data);
        while (!reader.atEnd())
            reader.readNext();
        QVERIFY2(!reader.hasError(), qPrintable(entry.name + ": " + reader.errorString()));
    }
    QCOMPARE(readWorksheet(fileName).at("A1"), QString::fromUtf16(u"A\uFFFDB\uFFFDC\uFFFDD\uFFFD"));
}

void tst_SpreadsheetReports::cellsBeyondTheFormatAreRefused_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("width");

    // Past 16,384 columns the writer's column type would wrap onto the first ones.
    QTest::newRow("column 16,385") << 1 << 16385 << false;
    // 65,537 is 65,536 + 1: cut to 16 bits it would be column 1, which already holds a cell in
    // this test.
    QTest::newRow("column 65,537") << 1 << 65537 << false;
    QTest::newRow("row 1,048,577") << 1048577 << 1 << false;
    QTest::newRow("width of column 65,537") << 1 << 65537 << true;
}

void tst_SpreadsheetReports::cellsBeyondTheFormatAreRefused()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(bool, width);

    ReportSpreadsheet sheet("quelda_matrix_");
    // A valid cell comes first, so the refusal can't be put down to an empty sheet.
    sheet.setCell(1, 1, "first", ReportSpreadsheet::IndentedFormat);
    if (width)
        sheet.setColumnWidth(column, 10);
    else
        sheet.setCell(row, column, "beyond", ReportSpreadsheet::IndentedFormat);
    QBuffer workbook;
    QVERIFY(workbook.open(QIODevice::WriteOnly));
    // The calls above return nothing to check; the refusal shows in copyInto(), as a warning, a
    // false result and an empty buffer.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Error generating XLSX:"));
    QVERIFY(!sheet.copyInto(&workbook));
    QVERIFY(workbook.data().isEmpty());
}

void tst_SpreadsheetReports::metadataPdf()
{
    auto *report = new SceneMetadataReport;
    report->setDocument(QueldaDocument::instance());
    report->setFormat(AbstractReportGenerator::PdfFormat);
    const QString fileName = m_dir.filePath("metadata.pdf");
    report->setFileName(fileName);
    QVERIFY(report->generate());
    QPdfDocument pdf;
    QCOMPARE(pdf.load(fileName), QPdfDocument::Error::None);
    const QSizeF page = pdf.pagePointSize(0);
    // A3 landscape: 1191 by 842 points.
    QVERIFY2(qAbs(page.width() - 1191) < 2 && qAbs(page.height() - 842) < 2,
        qPrintable(QString("%1 x %2").arg(page.width()).arg(page.height())));
    const QString text = pdf.getAllText(0).text();
    // Scenes ahead of the first act break have no break title to show and read ACT 1, while the
    // act that follows shows its subtitle, Morning.
    for (const char *expected :
        { "Scene Metadata Report", "All scenes", "OFFICE", "Anna arrives.", "Morning", "ACT 1" })
        QVERIFY2(text.contains(expected), qPrintable(text));
    QVERIFY2(!text.contains("HALL"), qPrintable(text));
    // The credit line ends the lines above the table.
    QVERIFY2(!text.contains("\n--"), qPrintable(text));
}

void tst_SpreadsheetReports::metadataPdfBreaksLinesBetweenWords_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("character");
    QTest::addColumn<bool>("fits"); // the widest words fit the page side by side

    // Wider than their columns: the columns widen.
    QTest::newRow("words wider than their columns")
        << "HEADQUARTERS" << "flashback" << "Storyline/Countermeasures" << "MAXIMILIANA" << true;
    // Wider than the page, side by side: they break, and nothing passes the page's edge.
    const QString huge = QString(60, QLatin1Char('W'));
    // The 60 letters offer no place to break, and they fill the location, the keyword and the tag
    // at once.
    QTest::newRow("words wider than the page")
        << huge << huge.toLower() << "Storyline/" + huge.toLower() << "HUGO" << false;
}

void tst_SpreadsheetReports::metadataPdfBreaksLinesBetweenWords()
{
    QFETCH(QString, location);
    QFETCH(QString, keyword);
    QFETCH(QString, group);
    QFETCH(QString, character);
    QFETCH(bool, fits);

    ScreenplayElement *element = addScene(
        "INT. " + location + " - CONTINUOUS", { "Character:" + character, "Dialogue:Open it." });
    element->scene()->setTags({ keyword });
    element->scene()->setGroups({ group });
    // Numbers and names are refreshed again, because the document has changed since init() did so.
    QueldaDocument::instance()->screenplay()->evaluateSceneNumbers();
    QueldaDocument::instance()->structure()->updateCharacterNamesShotsTransitionsAndTagsNow();

    auto *report = new SceneMetadataReport;
    report->setDocument(QueldaDocument::instance());
    report->setFormat(AbstractReportGenerator::PdfFormat);
    const QString fileName = m_dir.filePath("words.pdf");
    report->setFileName(fileName);
    QVERIFY(report->generate());
    flushDeferredDeletes();

    QPdfDocument pdf;
    QCOMPARE(pdf.load(fileName), QPdfDocument::Error::None);
    QString text;
    for (int page = 0; page < pdf.pageCount(); ++page) {
        const QPdfSelection all = pdf.getAllText(page);
        // The bounding box covers the page's whole text, so one word past the right edge is enough
        // to fail.
        QVERIFY2(all.boundingRectangle().right() <= pdf.pagePointSize(page).width(),
            qPrintable(all.text()));
        text += all.text() + QLatin1Char('\n');
    }
    // Words wider than the page have to break, so looking for them whole makes sense only in the
    // other case.
    if (!fits)
        return;
    // A break after the slash keeps both words whole.
    const QString tag = group.mid(group.indexOf(QLatin1Char('/')) + 1);
    // A word split over two lines would come out of the PDF in pieces and not be found. Column
    // titles are looked for too, because a narrow column could break them as well.
    for (const QString &word : { QStringLiteral("Keywords"), QStringLiteral("Characters"), location,
             QStringLiteral("CONTINUOUS"), keyword, tag, character })
        QVERIFY2(text.contains(word, Qt::CaseInsensitive), qPrintable(word + " in " + text));
}

void tst_SpreadsheetReports::matrixPdfKeepsLongNamesToTheirCells_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("type");

    // Unelided, the first cut the grid over nine pages and the second printed a blank page.
    for (const int length : { 100, 400 }) {
        QTest::addRow("%d characters, names as columns", length)
            << length << int(SceneCharacterMatrixReport::SceneVsCharacter);
        QTest::addRow("%d characters, names as rows", length)
            << length << int(SceneCharacterMatrixReport::CharacterVsScene);
    }
}

void tst_SpreadsheetReports::matrixPdfKeepsLongNamesToTheirCells()
{
    QFETCH(int, length);
    QFETCH(int, type);

    // The name is exactly length characters long: for 100 that is LONG and 96 times N.
    const QString name = "LONG" + QString(length - 4, QChar('N'));
    addScene("INT. ATTIC - NIGHT", { "Character:" + name, "Dialogue:Hello." });
    QueldaDocument::instance()->screenplay()->evaluateSceneNumbers();
    QueldaDocument::instance()->structure()->updateCharacterNamesShotsTransitionsAndTagsNow();

    auto *report = new SceneCharacterMatrixReport;
    report->setDocument(QueldaDocument::instance());
    report->setFormat(AbstractReportGenerator::PdfFormat);
    report->setType(SceneCharacterMatrixReport::Type(type));
    const QString fileName = m_dir.filePath("matrix.pdf");
    report->setFileName(fileName);
    QVERIFY(report->generate());
    flushDeferredDeletes();

    // A handful of scenes and three characters fit one page, with the title on it.
    QPdfDocument pdf;
    QCOMPARE(pdf.load(fileName), QPdfDocument::Error::None);
    QCOMPARE(pdf.pageCount(), 1);
    const QString text = pdf.getAllText(0).text();
    QVERIFY2(text.contains("Breakdown"), qPrintable(text));
    QVERIFY2(!text.contains("\n--"), qPrintable(text));
    // As a row title the name has to be cut short: its start is found, the full name isn't.
    if (type == SceneCharacterMatrixReport::CharacterVsScene) {
        QVERIFY2(text.contains("LONGNNN"), qPrintable(text));
        QVERIFY2(!text.contains(name), qPrintable(text));
    }
}

void tst_SpreadsheetReports::matrixPdfReportsItsProgress()
{
    // These 40 come on top of the breakdown's own scenes, so one step per scene gives more than
    // 40.
    for (int i = 0; i < 40; ++i)
        addScene(QString("INT. ROOM %1 - DAY").arg(i), { "Character:ANNA", "Dialogue:Hi." });
    QueldaDocument::instance()->screenplay()->evaluateSceneNumbers();
    QueldaDocument::instance()->structure()->updateCharacterNamesShotsTransitionsAndTagsNow();

    auto *report = new SceneCharacterMatrixReport;
    report->setDocument(QueldaDocument::instance());
    report->setFormat(AbstractReportGenerator::PdfFormat);
    report->setFileName(m_dir.filePath("progress.pdf"));
    // Filled by reference from the signal, so no progress may be signalled once this function has
    // returned.
    QList<qreal> steps;
    connect(Aggregation::progressReport(report), &ProgressReport::progressChanged, this,
        [&steps, report] { steps.append(Aggregation::progressReport(report)->progress()); });
    QVERIFY(report->generate());
    flushDeferredDeletes();

    // Every scene moves it on, never back, up to the end.
    QVERIFY2(steps.size() > 40, qPrintable(QString::number(steps.size())));
    // Equal neighbours pass, a step back doesn't. The size check above also makes sure that last()
    // has something to return.
    QVERIFY(std::is_sorted(steps.cbegin(), steps.cend()));
    QCOMPARE(steps.last(), 1.0);
}

// The class is declared in a source file, not a header, so the .moc include below is needed to
// compile its meta-object code.
QTEST_MAIN(tst_SpreadsheetReports)

#include "tst_spreadsheetreports.moc"
