// Runs the scene character matrix report (scenes as rows and as columns as PDF, and as a
// spreadsheet) and the statistics report (PDF and ODT) for a generated screenplay of 5,000
// scenes the way the report dialog does, from a timer with the event loop running, and prints
// how long each took and the longest time the GUI thread went without a turn of its event loop
// meanwhile: the time the window would have been frozen.
//
//   bench_reportgaps [--scenes N] [--report matrix|statistics] [--file SCREENPLAY]
//   (with a file: its scenes repeated to about N instead of generated ones)

#include "benchenvironment.h"
#include "benchreportscript.h"
#include "benchscript.h"

#include "core/aggregation.h"
#include "core/errorreport.h"
#include "core/progressreport.h"
#include "document/abstractreportgenerator.h"
#include "document/queldadocument.h"
#include "model/screenplay/screenplay.h"
#include "reports/scenecharactermatrixreport.h"
#include "reports/statisticsreport.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

struct Run
{
    double ms = -1;
    double longestGapMs = 0;
    int turns = 0;
    int progressUpdates = 0;
};

// Starts the report from a timer, as the dialog does, and watches a 5 ms timer for the longest
// wait between two of its ticks until the run is over.
Run watchedRun(AbstractReportGenerator *report)
{
    Run run;
    QElapsedTimer clock;
    QEventLoop loop;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(5);
    qint64 lastTick = 0;
    QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.nsecsElapsed();
        run.longestGapMs = qMax(run.longestGapMs, double(now - lastTick) / 1e6);
        lastTick = now;
        ++run.turns;
    });
    QObject::connect(Aggregation::progressReport(report), &ProgressReport::progressChanged, &loop,
        [&run] { ++run.progressUpdates; });

    QTimer::singleShot(0, &loop, [&] {
        clock.start();
        ticker.start();
        const bool generated = report->generate();
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        run.longestGapMs
            = qMax(run.longestGapMs, double(clock.nsecsElapsed() - lastTick) / 1e6);
        if (generated)
            run.ms = ms;
        else
            std::fprintf(stderr, "Report failed: %s\n",
                qPrintable(Aggregation::errorReport(report)->errorMessage()));
        ticker.stop();
        loop.quit();
    });
    loop.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    prepareBenchEnvironment(home);
    QApplication app(argc, argv);

    QCommandLineParser options;
    options.setApplicationDescription(
        QStringLiteral("Measures how long reports keep the GUI thread from its event loop."));
    options.addHelpOption();
    const QCommandLineOption scenesOption(QStringLiteral("scenes"),
        QStringLiteral("Scenes of the screenplay (default 5000)."), QStringLiteral("N"),
        QStringLiteral("5000"));
    options.addOption(scenesOption);
    const QCommandLineOption reportOption(QStringLiteral("report"),
        QStringLiteral("Only this report: matrix or statistics."), QStringLiteral("name"));
    options.addOption(reportOption);
    const QCommandLineOption fileOption(QStringLiteral("file"),
        QStringLiteral("A screenplay whose scenes are repeated instead of generated ones."),
        QStringLiteral("file"));
    options.addOption(fileOption);
    options.process(app);
    const QString only = options.value(reportOption);

    QTemporaryDir dir;
    const int wanted = qMax(1, options.value(scenesOption).toInt());
    bool imported = false;
    if (options.isSet(fileOption)) {
        const QString fileName = options.value(fileOption);
        const QString format = benchScriptFormat(fileName);
        imported = importReportScript(dir, repeatedScript(fileName, format, 1), format);
        const int once = qMax(1, QueldaDocument::instance()->screenplay()->sceneCount());
        imported = imported
            && importReportScript(
                dir, repeatedScript(fileName, format, qMax(1, wanted / once)), format);
    } else {
        imported = importReportScenes(dir, wanted);
    }
    if (!imported) {
        std::fprintf(stderr, "Import failed.\n");
        return 1;
    }
    const int scenes = QueldaDocument::instance()->screenplay()->sceneCount();

    struct Case
    {
        const char *name;
        const char *report;
        int type;
        AbstractReportGenerator::Format format;
    };
    const Case cases[] = {
        { "matrix, scenes as rows, PDF   ", "matrix", SceneCharacterMatrixReport::SceneVsCharacter,
            AbstractReportGenerator::PdfFormat },
        { "matrix, scenes as columns, PDF", "matrix", SceneCharacterMatrixReport::CharacterVsScene,
            AbstractReportGenerator::PdfFormat },
        { "matrix, scenes as rows, sheet ", "matrix", SceneCharacterMatrixReport::SceneVsCharacter,
            AbstractReportGenerator::OpenDocumentFormat },
        { "statistics, PDF               ", "statistics", 0, AbstractReportGenerator::PdfFormat },
        { "statistics, ODT               ", "statistics", 0,
            AbstractReportGenerator::OpenDocumentFormat },
    };
    for (const Case &c : cases) {
        if (!only.isEmpty() && only != QLatin1String(c.report))
            continue;
        AbstractReportGenerator *report = nullptr;
        if (qstrcmp(c.report, "matrix") == 0) {
            auto *matrix = new SceneCharacterMatrixReport;
            matrix->setType(SceneCharacterMatrixReport::Type(c.type));
            report = matrix;
        } else {
            report = new StatisticsReport;
        }
        report->setDocument(QueldaDocument::instance());
        report->setFormat(c.format);
        report->setFileName(dir.filePath(QStringLiteral("report")));
        const Run run = watchedRun(report);
        if (run.ms < 0)
            return 1;
        std::printf("%s, %d scenes: %8.1f ms; GUI thread blocked at most %8.1f ms; "
                    "%5d timer ticks, %5d progress updates\n",
            c.name, scenes, run.ms, run.longestGapMs, run.turns, run.progressUpdates);
    }
    return 0;
}
