// Times a screenplay's way from a file to a PDF, for the file as given and for
// a copy four times as long (or N times, with --times N) that the benchmark makes
// itself (the script body repeated, the title page once): the import (with the
// deferred updates it queues), the pagination in the print format and the PDF export
// (layout, page-break markers, printing and writing). Prints each stage in
// milliseconds (the best of the rounds), the page counts of the paginator and
// of the PDF, and how much longer every stage takes for the longer copy: the median,
// over the rounds, of the longer copy's time over the file's time in the same round,
// so that one slow round does not decide it.
//
//   bench_export [--rounds R] [--times N] INPUT.fountain|INPUT.fdx|INPUT.osf OUTPUT.pdf
//   bench_export --processes N INPUT OUTPUT.pdf
//   bench_export --import-only [--rounds R] INPUT OUTPUT.pdf
//
// With --import-only, only the imports run (the other stages print nothing
// useful): a short run to profile or count the instructions of the import.
// With --processes, the benchmark instead runs itself N times as a one-shot export (a
// process that imports the file as given, writes its PDF and ends without tearing down what
// it built) and prints the median of the whole process on the clock, of the time before the
// import starts (loading, relocation, static initialisation and the application object), of
// the import and of the PDF, the processor time of the whole process (all its threads; what the
// whole process takes beyond it went to waiting: for the disk, for other threads or for a
// processor) and the peak resident memory.
//
// Each stage is also given in processor time (all threads of the process), which
// other programs running at the same time disturb less than the clock.
//
// The PDF stage is also split: "layout" builds and lays out the print document
// alone (the export's serial text work, which a drawing thread cannot share),
// "drawing" is the rest of the stage (pages drawn into Qt's PDF engine and the
// file written), taken as the difference of the two bests.
//
// OUTPUT.pdf receives the PDF of the file as given. The body pages of a PDF
// are its pages less the title page; "no markers" is the same export without
// "(MORE)" and "(CONT'D)", whose body page count must equal the paginator's.

#include "benchenvironment.h"
#include "benchscript.h"
#include "core/aggregation.h"
#include "core/errorreport.h"
#include "document/queldadocument.h"
#include "formatting/screenplaypaginator.h"
#include "document/abstractimporter.h"
#include "interchange/pdfexporter.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocument>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Wall-clock and processor milliseconds of one stage, the best of the rounds.
struct BenchExportTime
{
    double wall = std::numeric_limits<double>::max();
    double cpu = std::numeric_limits<double>::max();

    void keepBest(const BenchExportTime &other)
    {
        wall = std::min(wall, other.wall);
        cpu = std::min(cpu, other.cpu);
    }
};

// Measures from construction to elapsed().
class BenchExportClock
{
public:
    BenchExportClock()
        : m_cpu(std::clock())
    {
        m_wall.start();
    }
    BenchExportTime elapsed() const
    {
        return { double(m_wall.nsecsElapsed()) / 1e6,
            double(std::clock() - m_cpu) * 1000.0 / CLOCKS_PER_SEC };
    }

private:
    QElapsedTimer m_wall;
    std::clock_t m_cpu;
};

struct BenchExportRun
{
    int scenes = 0;
    BenchExportTime import;
    BenchExportTime paginate;
    BenchExportTime pdf;
    BenchExportTime pdfLayout;
    int paginatorPages = 0;
    int pdfPages = 0; // title page included
    int pdfPagesWithoutMarkers = 0; // title page included
    qint64 bytes = 0;

    // Keeps the best of each stage, the counts of the last round.
    void keepBest(const BenchExportRun &other)
    {
        import.keepBest(other.import);
        paginate.keepBest(other.paginate);
        pdf.keepBest(other.pdf);
        pdfLayout.keepBest(other.pdfLayout);
        scenes = other.scenes;
        paginatorPages = other.paginatorPages;
        pdfPages = other.pdfPages;
        pdfPagesWithoutMarkers = other.pdfPagesWithoutMarkers;
        bytes = other.bytes;
    }

    BenchExportTime total() const
    {
        return { import.wall + paginate.wall + pdf.wall, import.cpu + paginate.cpu + pdf.cpu };
    }
};

bool benchExportImport(const QString &fileName, BenchExportTime *elapsed)
{
    QueldaDocument *doc = QueldaDocument::instance();
    AbstractImporter *importer = doc->createImporter(benchScriptFormat(fileName));
    if (importer == nullptr) {
        std::fprintf(stderr, "No importer for %s\n", qPrintable(fileName));
        return false;
    }
    importer->setFileName(fileName);

    const BenchExportClock clock;
    const bool imported = importer->read();
    // What the import leaves queued (numbering, titles, paragraph updates)
    // runs before a user can export; it is part of the import's cost.
    QCoreApplication::processEvents();
    *elapsed = clock.elapsed();

    const QString error = Aggregation::errorReport(importer)->errorMessage();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!imported)
        std::fprintf(stderr, "Import failed: %s\n", qPrintable(error));
    return imported;
}

bool benchExportPdf(const QString &output, bool markers, BenchExportTime *elapsed, int *pages)
{
    auto *exporter = new PdfExporter;
    exporter->setDocument(QueldaDocument::instance());
    exporter->setFileName(output);
    exporter->setUsePageBreaks(markers);

    const BenchExportClock clock;
    const bool exported = exporter->write();
    *elapsed = clock.elapsed();
    *pages = exporter->printedPageCount();

    const QString error = Aggregation::errorReport(exporter)->errorMessage();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!exported)
        std::fprintf(stderr, "Export failed: %s\n", qPrintable(error));
    return exported;
}

// Reaches the exporter's own preparation of the print document.
class BenchExportLayout : public PdfExporter
{
public:
    bool layOut(QTextDocument *textDocument) { return prepareTextDocument(textDocument); }
};

bool benchExportLayout(BenchExportTime *elapsed)
{
    auto *exporter = new BenchExportLayout;
    exporter->setDocument(QueldaDocument::instance());
    exporter->setUsePageBreaks(true);

    bool laidOut = false;
    {
        const BenchExportClock clock;
        QTextDocument textDocument;
        laidOut = exporter->layOut(&textDocument) && textDocument.pageCount() > 0;
        *elapsed = clock.elapsed();
    }
    const QString error = Aggregation::errorReport(exporter)->errorMessage();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete exporter;
    if (!laidOut)
        std::fprintf(stderr, "Layout failed: %s\n", qPrintable(error));
    return laidOut;
}

// One round of every stage; run keeps the best time of each stage.
bool benchExportRound(const QString &input, const QString &output, const QString &scratch,
    BenchExportRun &run, bool importOnly)
{
    BenchExportTime import;
    if (!benchExportImport(input, &import))
        return false;
    run.import.keepBest(import);
    Screenplay *screenplay = QueldaDocument::instance()->screenplay();
    run.scenes = 0;
    for (int row = 0; row < screenplay->elementCount(); ++row)
        run.scenes += screenplay->elementAt(row)->scene() != nullptr ? 1 : 0;
    if (importOnly)
        return true;

    const BenchExportClock clock;
    std::unique_ptr<QTextDocument> paginated(ScreenplayPaginator::paginatedDocument(
        QueldaDocument::instance()->screenplay(), QueldaDocument::instance()->printFormat()));
    run.paginate.keepBest(clock.elapsed());
    run.paginatorPages = paginated != nullptr ? paginated->pageCount() : 0;
    paginated.reset();

    BenchExportTime pdf;
    if (!benchExportPdf(output, true, &pdf, &run.pdfPages))
        return false;
    run.pdf.keepBest(pdf);
    run.bytes = QFileInfo(output).size();

    BenchExportTime layout;
    if (!benchExportLayout(&layout))
        return false;
    run.pdfLayout.keepBest(layout);

    BenchExportTime untimed;
    return benchExportPdf(scratch, false, &untimed, &run.pdfPagesWithoutMarkers);
}

void benchExportPrint(const char *label, const BenchExportRun &run)
{
    std::printf("%s: %d scenes                wall        cpu\n", label, run.scenes);
    std::printf("  import              %9.1f  %9.1f ms\n", run.import.wall, run.import.cpu);
    std::printf("  paginate            %9.1f  %9.1f ms   %d pages\n", run.paginate.wall,
        run.paginate.cpu, run.paginatorPages);
    std::printf("  pdf                 %9.1f  %9.1f ms   %d body pages, %.2f ms a page (wall), "
                "%lld bytes\n",
        run.pdf.wall, run.pdf.cpu, run.pdfPages - 1, run.pdf.wall / qMax(1, run.pdfPages),
        static_cast<long long>(run.bytes));
    const int pdfPages = qMax(1, run.pdfPages);
    std::printf("    layout            %9.1f  %9.1f ms   %.2f ms a page (cpu)\n", run.pdfLayout.wall,
        run.pdfLayout.cpu, run.pdfLayout.cpu / pdfPages);
    std::printf("    drawing           %9.1f  %9.1f ms   %.2f ms a page (cpu)\n",
        run.pdf.wall - run.pdfLayout.wall, run.pdf.cpu - run.pdfLayout.cpu,
        (run.pdf.cpu - run.pdfLayout.cpu) / pdfPages);
    std::printf("  pdf without markers                           %d body pages\n",
        run.pdfPagesWithoutMarkers - 1);
    std::printf("  total               %9.1f  %9.1f ms\n", run.total().wall, run.total().cpu);
}

// Nanoseconds on the system's monotonic clock, which every process shares.
qint64 benchExportNow()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The child of --processes: one import and one PDF, each line "NAME VALUE" on stdout.
int benchExportOneShot(const QString &input, const QString &output)
{
    std::printf("import-start %lld\n", static_cast<long long>(benchExportNow()));
    BenchExportTime import;
    if (!benchExportImport(input, &import))
        return 1;
    BenchExportTime pdf;
    int pages = 0;
    if (!benchExportPdf(output, true, &pdf, &pages))
        return 1;
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("import %.3f\npdf %.3f\npages %d\npeak %ld\n", import.wall, pdf.wall, pages,
        usage.ru_maxrss);
    std::fflush(stdout);
    return 0;
}

// User and system time of the children waited for so far, in milliseconds.
double benchExportChildrenProcessorMs()
{
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval &time) {
        return double(time.tv_sec) * 1000.0 + double(time.tv_usec) / 1000.0;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double benchExportMedian(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Runs the one-shot export in count processes of its own and prints the medians.
int benchExportProcesses(const QString &input, const QString &output, int count)
{
    std::vector<double> whole, processor, beforeImport, import, pdf, peak;
    int pages = 0;
    for (int i = 0; i < count; ++i) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The children's usage grows by each child once it has been waited for.
        const double childrenBefore = benchExportChildrenProcessorMs();
        const qint64 started = benchExportNow();
        child.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--one-shot"), input, output });
        if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit
            || child.exitCode() != 0) {
            std::fprintf(stderr, "The one-shot export failed.\n");
            return 1;
        }
        const qint64 ended = benchExportNow();
        whole.push_back(double(ended - started) / 1e6);
        processor.push_back(benchExportChildrenProcessorMs() - childrenBefore);
        const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
        for (const QByteArray &line : lines) {
            const QList<QByteArray> words = line.split(' ');
            if (words.size() != 2)
                continue;
            const QByteArray &name = words.at(0);
            if (name == "import-start")
                beforeImport.push_back(double(words.at(1).toLongLong() - started) / 1e6);
            else if (name == "import")
                import.push_back(words.at(1).toDouble());
            else if (name == "pdf")
                pdf.push_back(words.at(1).toDouble());
            else if (name == "pages")
                pages = words.at(1).toInt();
            else if (name == "peak")
                peak.push_back(words.at(1).toDouble() / 1024.0);
        }
    }
    if (beforeImport.empty() || import.empty() || pdf.empty() || peak.empty()) {
        std::fprintf(stderr, "The one-shot export reported nothing.\n");
        return 1;
    }
    std::printf("one-shot export of %s, median of %d processes\n", qPrintable(input), count);
    std::printf("  whole process       %9.1f ms\n", benchExportMedian(whole));
    std::printf("  processor time      %9.1f ms   all threads\n", benchExportMedian(processor));
    std::printf("  before the import   %9.1f ms\n", benchExportMedian(beforeImport));
    std::printf("  import              %9.1f ms\n", benchExportMedian(import));
    std::printf("  pdf                 %9.1f ms   %d pages\n", benchExportMedian(pdf), pages);
    std::printf("  peak memory         %9.1f MiB\n", benchExportMedian(peak));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    prepareBenchEnvironment(home);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quelda"));

    QCommandLineParser options;
    options.setApplicationDescription(
        QStringLiteral("Times import, pagination and PDF export of a screenplay file."));
    options.addHelpOption();
    const QCommandLineOption rounds(QStringLiteral("rounds"),
        QStringLiteral("Run every stage R times and keep the best."), QStringLiteral("R"),
        QStringLiteral("3"));
    options.addOption(rounds);
    const QCommandLineOption times(QStringLiteral("times"),
        QStringLiteral("Make the longer copy N times the script body (4 by default)."),
        QStringLiteral("N"), QStringLiteral("4"));
    options.addOption(times);
    const QCommandLineOption processes(QStringLiteral("processes"),
        QStringLiteral("Time N one-shot export processes instead."), QStringLiteral("N"));
    options.addOption(processes);
    const QCommandLineOption oneShot(QStringLiteral("one-shot"),
        QStringLiteral("Import and export once, reporting on stdout (used by --processes)."));
    options.addOption(oneShot);
    const QCommandLineOption importOnly(QStringLiteral("import-only"),
        QStringLiteral("Time the import alone (for instruction counts of the import)."));
    options.addOption(importOnly);
    options.addPositionalArgument(
        QStringLiteral("input"), QStringLiteral("A .fountain, .txt, .fdx, .xml or .osf file."));
    options.addPositionalArgument(QStringLiteral("output"), QStringLiteral("The PDF to write."));
    options.process(app);
    if (options.positionalArguments().size() != 2) {
        options.showHelp(2);
        return 2;
    }
    const QString input = options.positionalArguments().at(0);
    const QString output = options.positionalArguments().at(1);
    const int roundCount = qMax(1, options.value(rounds).toInt());
    if (options.isSet(oneShot)) {
        // Like a one-shot export that has written its file, the process ends without
        // destroying what it built; the document's working folders remove themselves.
        const int status = benchExportOneShot(input, output);
        std::fflush(stdout);
        home.remove();
        std::quick_exit(status);
    }
    if (options.isSet(processes))
        return benchExportProcesses(input, output, qMax(1, options.value(processes).toInt()));

    QTemporaryDir work;
    const QString longer
        = work.filePath(QStringLiteral("longer.") + QFileInfo(input).suffix().toLower());
    const int copies = qMax(2, options.value(times).toInt());
    const QByteArray bytes = repeatedScript(input, benchScriptFormat(input), copies);
    QFile longerFile(longer);
    if (bytes.isEmpty() || !longerFile.open(QIODevice::WriteOnly)
        || longerFile.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "Cannot read %s or write its longer copy.\n", qPrintable(input));
        return 1;
    }
    longerFile.close();

    BenchExportRun once;
    BenchExportRun longerRun;
    // Per stage (import, paginate, pdf, total): the longer copy's time over the file's, in
    // wall and processor time, one value a round.
    std::vector<double> growth[4][2];
    for (int round = 0; round < roundCount; ++round) {
        const QString scratch = work.filePath(QStringLiteral("scratch.pdf"));
        const bool onlyImport = options.isSet(importOnly);
        BenchExportRun one;
        BenchExportRun more;
        if (!benchExportRound(input, output, scratch, one, onlyImport)
            || !benchExportRound(
                longer, work.filePath(QStringLiteral("longer.pdf")), scratch, more, onlyImport))
            return 1;
        once.keepBest(one);
        longerRun.keepBest(more);
        const BenchExportTime stagesOne[] = { one.import, one.paginate, one.pdf, one.total() };
        const BenchExportTime stagesMore[] = { more.import, more.paginate, more.pdf, more.total() };
        for (int stage = 0; stage < 4; ++stage) {
            growth[stage][0].push_back(stagesMore[stage].wall / stagesOne[stage].wall);
            growth[stage][1].push_back(stagesMore[stage].cpu / stagesOne[stage].cpu);
        }
    }

    std::printf("input %s (%s), best of %d rounds\n", qPrintable(input),
        qPrintable(benchScriptFormat(input)), roundCount);
    benchExportPrint("x1", once);
    const QByteArray longerLabel = "x" + QByteArray::number(copies);
    benchExportPrint(longerLabel.constData(), longerRun);
    const auto growthOf = [&growth](int stage) {
        return QStringLiteral("%1 (cpu %2)")
            .arg(benchExportMedian(growth[stage][0]), 0, 'f', 2)
            .arg(benchExportMedian(growth[stage][1]), 0, 'f', 2);
    };
    std::printf("growth %s/x1, median of the rounds: import %s, paginate %s, pdf %s, total %s\n",
        longerLabel.constData(), qPrintable(growthOf(0)), qPrintable(growthOf(1)),
        qPrintable(growthOf(2)), qPrintable(growthOf(3)));
    std::printf("output %s\n", qPrintable(output));
    return 0;
}
