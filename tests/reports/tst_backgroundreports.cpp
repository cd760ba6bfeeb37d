/*
 * Generates reports from the shared document and checks what they write and how much of the work
 * the calling thread carries. One test, run for several rows, turns the written file back into
 * plain text and compares it with a stored text. The other two import a generated script and,
 * around generate(), measure CPU time or count timer ticks and progress steps. The document is a
 * singleton, so each test imports its script before it asks for a report. QUELDA_TESTDATA and
 * QUELDA_TEST_SOURCE must lead to the script and the stored texts.
 */
#include "../interchange/interchangetesting.h"
#include "core/aggregation.h"
#include "core/errorreport.h"
#include "core/progressreport.h"
#include "document/abstractreportgenerator.h"
#include "document/queldadocument.h"
#include "model/screenplay/screenplay.h"
#include "model/structure/structure.h"
#include "reporttesting.h"

#include <QDomDocument>
#include <QPdfDocument>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <ctime>

using namespace InterchangeTesting;
using namespace ReportTesting;

// Reports are built and written while the calling thread goes on turning its event loop; they
// come out as they did when all of it ran on that thread.

namespace {

// The text of every page, each followed by a line with a form feed.
QString pdfText(const QString &fileName)
{
    QPdfDocument pdf;
    // A file that does not load gives an empty string, which outputMatchesEarlierReports cannot
    // mistake for a match because it refuses an empty expected text.
    if (pdf.load(fileName) != QPdfDocument::Error::None)
        return QString();
    QString ret;
    for (int page = 0; page < pdf.pageCount(); ++page)
        ret += pdf.getAllText(page).text() + QStringLiteral("\n\f\n");
    return ret;
}

// Walks the tree depth first, so the pieces come in document order. Text split by inline elements
// gives several pieces: "One <b>two</b>" becomes "One" and "two". Pieces of white space alone are
// dropped.
void collectText(const QDomNode &node, QStringList &pieces)
{
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isText()) {
            const QString text = child.nodeValue().trimmed();
            if (!text.isEmpty())
                pieces.append(text);
        } else {
            collectText(child, pieces);
        }
    }
}

// The texts of the document's body, trimmed, one a line.
QString odtText(const QString &fileName)
{
    QDomDocument content;
    for (const ZipEntry &entry : zipEntries(fileName)) {
        if (entry.name == QStringLiteral("content.xml"))
            content.setContent(entry.data);
    }
    QStringList pieces;
    // Without a content.xml the document stays null, and so do the elements taken from it: no
    // pieces are found and the result is a single line break.
    collectText(content.documentElement().firstChildElement(QStringLiteral("office:body")), pieces);
    return pieces.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// The lines that hold a letter: the numbers of the statistics' charts come out of a PDF in an
// order of their own on every run.
QString letteredLines(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    // none_of is true for an empty line, so blank lines and the form feeds between pages go too.
    // "12.5" is dropped while "ANNA 12" stays whole.
    lines.removeIf([](const QString &line) {
        return std::none_of(line.cbegin(), line.cend(), [](QChar c) { return c.isLetter(); });
    });
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

double cpuMilliseconds(clockid_t clock)
{
    timespec now {};
    clock_gettime(clock, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// A generated screenplay of that many scenes, each with three of eight characters speaking.
void importGeneratedScenes(const QTemporaryDir &dir, int scenes)
{
    QByteArray script;
    for (int i = 0; i < scenes; ++i) {
        script += "INT. ROOM " + QByteArray::number(i % 40) + " - DAY\n\n";
        // The offsets 0, 3 and 6 differ modulo 8, so a scene never names the same speaker twice:
        // scene 0 has persons 0, 3 and 6, scene 7 has 7, 2 and 5.
        for (int k = 0; k < 3; ++k)
            script += "PERSON " + QByteArray::number((i + 3 * k) % 8) + "\nLine.\n\n";
    }
    const ImportResult imported = importFile(
        QStringLiteral("Fountain"), writeFile(dir, QStringLiteral("generated.fountain"), script));
    QVERIFY2(imported.success, qPrintable(imported.errorMessage));
    // Numbers and names are brought up to date by direct calls, because the tests create their
    // report as soon as this returns, without waiting for the structure to catch up.
    QueldaDocument::instance()->screenplay()->evaluateSceneNumbers();
    QueldaDocument::instance()->structure()->updateCharacterNamesShotsTransitionsAndTagsNow();
}

AbstractReportGenerator *newReport(const QString &title, int format, const QString &fileName)
{
    AbstractReportGenerator *report = QueldaDocument::instance()->createReportGenerator(title);
    // The null goes on to the caller, which has to check it before setting properties or
    // generating.
    if (report == nullptr)
        return nullptr;
    report->setFormat(AbstractReportGenerator::Format(format));
    report->setFileName(fileName);
    return report;
}

} // namespace

class tst_BackgroundReports : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void outputMatchesEarlierReports_data();
    void outputMatchesEarlierReports();
    void matrixIsBuiltOffTheCallingThread();
    void statisticsPageLetsTheWindowPaint();

private:
    // Shared by all tests and removed with its files when the test object is destroyed.
    QTemporaryDir m_dir;
};

void tst_BackgroundReports::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Quelda"));
    QCoreApplication::setApplicationVersion(QStringLiteral("3.2.0"));
}

// A matrixType of -1 leaves the report's "type" property alone; 0 and 1 are set on it. The format
// travels as an int and newReport casts it back.
void tst_BackgroundReports::outputMatchesEarlierReports_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("matrixType");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("lettered");

    // The texts as the reports wrote them when every part ran on the GUI thread.
    const int pdf = AbstractReportGenerator::PdfFormat;
    const int odt = AbstractReportGenerator::OpenDocumentFormat;
    QTest::newRow("matrix, scenes as rows")
        << "Scene Character Matrix" << pdf << 0 << "matrix-scenes-as-rows.pdf.txt" << false;
    QTest::newRow("matrix, scenes as columns")
        << "Scene Character Matrix" << pdf << 1 << "matrix-scenes-as-columns.pdf.txt" << false;
    // Only this row is filtered by letteredLines. The filter is applied to the output and not to
    // the stored text, so the stored file must already be in filtered form.
    QTest::newRow("statistics, pdf")
        << "Statistics Report" << pdf << -1 << "statistics.pdf.txt" << true;
    QTest::newRow("statistics, odt")
        << "Statistics Report" << odt << -1 << "statistics.odt.txt" << false;
    QTest::newRow("location, pdf") << "Location Report" << pdf << -1 << "location.pdf.txt" << false;
    QTest::newRow("location, odt") << "Location Report" << odt << -1 << "location.odt.txt" << false;
}

void tst_BackgroundReports::outputMatchesEarlierReports()
{
    QFETCH(QString, title);
    QFETCH(int, format);
    QFETCH(int, matrixType);
    QFETCH(QString, expected);
    QFETCH(bool, lettered);

    const ImportResult imported = importFile(QStringLiteral("Fountain"),
        qEnvironmentVariable("QUELDA_TESTDATA")
            + QStringLiteral("/screenplays/the-last-birthday-card.fountain"));
    QVERIFY2(imported.success, qPrintable(imported.errorMessage));
    const Structure *structure = QueldaDocument::instance()->structure();
    // The locations may not be there yet when the import returns, so this turns the event loop
    // until some appear, for 30 seconds at most.
    QTRY_VERIFY_WITH_TIMEOUT(!structure->allLocations().isEmpty(), 30000);

    // Rows of the same format write to the same name, so each one replaces the file of the row
    // before; the text has to be read back within the row.
    const QString fileName = m_dir.filePath(QStringLiteral("report.")
        + (format == AbstractReportGenerator::PdfFormat ? QStringLiteral("pdf")
                                                        : QStringLiteral("odt")));
    AbstractReportGenerator *report = newReport(title, format, fileName);
    QVERIFY(report != nullptr);
    if (matrixType >= 0)
        QVERIFY(report->setProperty("type", matrixType));
    QVERIFY2(report->generate(), qPrintable(Aggregation::errorReport(report)->errorMessage()));
    // The report is not used past this point, since it may be among the objects deleted here.
    flushDeferredDeletes();

    const QString text = format == AbstractReportGenerator::PdfFormat ? pdfText(fileName)
                                                                       : odtText(fileName);
    const QString expectedText = QString::fromUtf8(
        readFile(qEnvironmentVariable("QUELDA_TEST_SOURCE") + QStringLiteral("/data/") + expected));
    // Guards the comparison below: an unreadable PDF also reads as an empty string and would equal
    // an empty expected text.
    QVERIFY(!expectedText.isEmpty());
    QCOMPARE(lettered ? letteredLines(text) : text, expectedText);
}

void tst_BackgroundReports::matrixIsBuiltOffTheCallingThread()
{
    // Building, laying out and printing the grid is nearly all of the report's work: the
    // calling thread is left only what it takes from the document.
    importGeneratedScenes(m_dir, 300);
    const QString fileName = m_dir.filePath(QStringLiteral("matrix.pdf"));
    AbstractReportGenerator *report
        = newReport(QStringLiteral("Scene Character Matrix"), AbstractReportGenerator::PdfFormat,
            fileName);
    QVERIFY(report != nullptr);

    // These clocks count CPU time, not elapsed time, so a calling thread that merely waits in its
    // event loop adds next to nothing. The process clock sums up all threads, the calling one
    // included.
    const double threadStart = cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID);
    const double processStart = cpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID);
    QVERIFY2(report->generate(), qPrintable(Aggregation::errorReport(report)->errorMessage()));
    const double thread = cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID) - threadStart;
    const double process = cpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID) - processStart;
    flushDeferredDeletes();

    // With 2000 ms used by the whole process, the calling thread must stay below 500 ms.
    QVERIFY2(thread < process / 4,
        qPrintable(QStringLiteral("calling thread %1 ms of %2 ms").arg(thread).arg(process)));
    QPdfDocument pdf;
    QCOMPARE(pdf.load(fileName), QPdfDocument::Error::None);
    // The label of the last of the 300 scenes on the last page shows that the grid was printed to
    // its end.
    QVERIFY(pdf.getAllText(pdf.pageCount() - 1).text().contains(QStringLiteral("[300]: ")));
}

void tst_BackgroundReports::statisticsPageLetsTheWindowPaint()
{
    // The page is built of graphics items, which only the GUI thread may make: it lets the
    // window paint between the scenes' cells and during each presence graph's pass over the
    // scenes.
    const int scenes = 60;
    importGeneratedScenes(m_dir, scenes);
    const QString fileName = m_dir.filePath(QStringLiteral("statistics.pdf"));
    QPointer<AbstractReportGenerator> report = newReport(
        QStringLiteral("Statistics Report"), AbstractReportGenerator::PdfFormat, fileName);
    QVERIFY(report != nullptr);
    QVERIFY(report->setProperty("includeCharacterPresenceGraphs", true));
    QVERIFY(report->setProperty("includeLocationPresenceGraphs", true));
    int ticks = 0;
    // With an interval of 0 the timer fires whenever the event loop is turned, so ticks counts the
    // openings the window would have had to paint.
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&ticks] { ++ticks; });
    QList<qreal> steps;
    ProgressReport *progress = Aggregation::progressReport(report);
    connect(progress, &ProgressReport::progressChanged, this,
        [&steps, progress] { steps.append(progress->progress()); });

    timer.start(0);
    QVERIFY2(report->generate(), qPrintable(Aggregation::errorReport(report)->errorMessage()));
    timer.stop();
    flushDeferredDeletes();

    // For 60 scenes that is at least 180 ticks, and below more than 180 progress steps. The size
    // check also has to come before steps.last(), which needs a non-empty list.
    QVERIFY2(ticks >= 3 * scenes, qPrintable(QString::number(ticks)));
    QVERIFY2(steps.size() > 3 * scenes, qPrintable(QString::number(steps.size())));
    // Progress may repeat a value but not fall back, and it must end at exactly 1.
    QVERIFY(std::is_sorted(steps.cbegin(), steps.cend()));
    QCOMPARE(steps.last(), 1.0);
    QPdfDocument pdf;
    QCOMPARE(pdf.load(fileName), QPdfDocument::Error::None);
    QCOMPARE(pdf.pageCount(), 1);
}

QTEST_MAIN(tst_BackgroundReports)

#include "tst_backgroundreports.moc"
