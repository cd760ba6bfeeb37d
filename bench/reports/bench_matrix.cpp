// Times the scene character matrix report as PDF for generated screenplays of
// 1,250 and 5,000 scenes (each with three speaking characters out of twenty),
// with scenes as rows and as columns, and prints how much longer the larger
// one takes, on the clock and in CPU time of the GUI thread; a growth well above 4 means the
// report is not linear.
//
//   bench_matrix [--scenes N] [--layout rows|columns]
//   (N scenes instead of 1,250, and four times N; one layout only)

#include "benchenvironment.h"
#include "benchreportscript.h"

#include "core/aggregation.h"
#include "core/errorreport.h"
#include "document/queldadocument.h"
#include "reports/scenecharactermatrixreport.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QPdfDocument>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

namespace {

// CPU time of the calling thread in milliseconds: on a loaded machine it varies far less
// than the time on the clock.
double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Milliseconds for one report, and its page count and CPU milliseconds; -1 when it failed.
double timedReport(
    const QTemporaryDir &dir, SceneCharacterMatrixReport::Type type, int *pages, double *cpu)
{
    auto *report = new SceneCharacterMatrixReport;
    report->setDocument(QueldaDocument::instance());
    report->setFormat(AbstractReportGenerator::PdfFormat);
    report->setType(type);
    const QString path = dir.filePath(QStringLiteral("matrix.pdf"));
    report->setFileName(path);
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = threadCpuMs();
    const bool generated = report->generate();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    *cpu = threadCpuMs() - cpuStart;
    if (!generated)
        std::fprintf(stderr, "Report failed: %s\n",
            qPrintable(Aggregation::errorReport(report)->errorMessage()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QPdfDocument pdf;
    *pages = pdf.load(path) == QPdfDocument::Error::None ? pdf.pageCount() : 0;
    return generated ? ms : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    prepareBenchEnvironment(home);
    QApplication app(argc, argv);

    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Times the scene character matrix PDF."));
    options.addHelpOption();
    const QCommandLineOption scenesOption(QStringLiteral("scenes"),
        QStringLiteral("Scenes of the smaller screenplay (default 1250)."), QStringLiteral("N"),
        QStringLiteral("1250"));
    options.addOption(scenesOption);
    const QCommandLineOption layoutOption(QStringLiteral("layout"),
        QStringLiteral("Only this layout: rows or columns (scenes as ...)."),
        QStringLiteral("name"));
    options.addOption(layoutOption);
    options.process(app);
    const QString layout = options.value(layoutOption);

    QTemporaryDir dir;
    const int base = qMax(1, options.value(scenesOption).toInt());
    for (const auto type : { SceneCharacterMatrixReport::SceneVsCharacter,
             SceneCharacterMatrixReport::CharacterVsScene }) {
        const bool rows = type == SceneCharacterMatrixReport::SceneVsCharacter;
        if (!layout.isEmpty()
            && layout != (rows ? QLatin1String("rows") : QLatin1String("columns")))
            continue;
        double first = 0;
        double firstCpu = 0;
        for (const int scenes : { base, 4 * base }) {
            if (!importReportScenes(dir, scenes)) {
                std::fprintf(stderr, "Import failed.\n");
                return 1;
            }
            int pages = 0;
            double cpu = 0;
            const double ms = timedReport(dir, type, &pages, &cpu);
            if (ms < 0)
                return 1;
            if (scenes == base) {
                first = ms;
                firstCpu = cpu;
            }
            std::printf("%s, %5d scenes: %9.1f ms, %4d pages, growth %5.2f; "
                        "CPU %9.1f ms, growth %5.2f\n",
                rows ? "scenes as rows   " : "scenes as columns", scenes, ms, pages,
                first > 0 ? ms / first : 0.0, cpu, firstCpu > 0 ? cpu / firstCpu : 0.0);
        }
    }
    return 0;
}
