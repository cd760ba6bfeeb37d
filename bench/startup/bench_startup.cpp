// Times the program's start under an X server, with a fresh HOME each time: once without a
// document and, given a screenplay file, once with a document made from it passed on the
// command line. Prints, in milliseconds from the process's start (the best of the rounds):
// the main window's first drawn frame; the splash screen's timed show, which is the start-up
// sequence's own pause; the end of the start-up sequence, also without that pause; the first
// frame after it; and the peak resident memory then.
//
//   scripts/with-xserver build/bench/bench_startup [--rounds R] [FILM.fountain|.fdx|.osf]
//
// The program runs unattended: the machine's requirement checks, which would wait for an
// answer, are left out.

#include "benchenvironment.h"
#include "benchscript.h"

#include "core/errorreport.h"
#include "core/documentfilesystem.h"
#include "document/queldadocument.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <limits>
#include <map>
#include <string>

namespace {

constexpr int benchStartupTimeout = 120000;

// Milliseconds from the start of the process at which each milestone line arrived, and the
// peak memory in KiB the program gave with the last one.
struct BenchStartupRun
{
    std::map<std::string, double> at;
    long long peakKiB = -1;

    double value(const char *name) const
    {
        const auto found = at.find(name);
        return found != at.end() ? found->second : -1;
    }
    // The end of the start-up less the splash screen's show.
    double doneWithoutPause() const
    {
        const double shown = value("splash-shown");
        const double closed = value("splash-closed");
        const double pause = shown >= 0 && closed >= 0 ? closed - shown : 0;
        return value("done") - pause;
    }
};

bool benchStartupOnce(const QString &document, BenchStartupRun *run)
{
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral(".runtime"));
    QFile::setPermissions(home.filePath(QStringLiteral(".runtime")),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    environment.insert(
        QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral(".cache")));
    environment.insert(
        QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral(".runtime")));
    environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("QUELDA_STARTUP_TIMES"), QStringLiteral("1"));

    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProgram(QStringLiteral(QUELDA_PROGRAM));
    if (!document.isEmpty())
        program.setArguments({ document });

    QElapsedTimer clock;
    QByteArray pending;
    QObject::connect(&program, &QProcess::readyReadStandardError, [&] {
        const double now = double(clock.nsecsElapsed()) / 1e6;
        pending += program.readAllStandardError();
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QByteArray line = pending.left(end).trimmed();
            pending.remove(0, end + 1);
            if (!line.startsWith("startup: "))
                continue;
            const QList<QByteArray> words = line.mid(9).split(' ');
            run->at.emplace(words.constFirst().toStdString(), now);
            if (words.constFirst() == "settled" && words.size() > 1)
                run->peakKiB = words.at(1).toLongLong();
        }
    });
    clock.start();
    program.start();
    if (!program.waitForStarted() || !program.waitForFinished(benchStartupTimeout)) {
        std::fprintf(
            stderr, "The program did not start and end: %s\n", qPrintable(program.errorString()));
        program.kill();
        program.waitForFinished();
        return false;
    }
    program.readAllStandardError();
    if (run->value("first-frame") < 0 || run->value("settled") < 0) {
        std::fprintf(stderr, "The program ended before its window settled.\n");
        return false;
    }
    return true;
}

void benchStartupKeepBest(BenchStartupRun &best, const BenchStartupRun &run)
{
    for (const auto &[name, ms] : run.at) {
        const auto found = best.at.find(name);
        if (found == best.at.end() || ms < found->second)
            best.at[name] = ms;
    }
    if (best.peakKiB < 0 || (run.peakKiB >= 0 && run.peakKiB < best.peakKiB))
        best.peakKiB = run.peakKiB;
}

bool benchStartup(const char *label, const QString &document, int rounds)
{
    BenchStartupRun best;
    double bestWithoutPause = std::numeric_limits<double>::max();
    for (int round = 0; round < rounds; ++round) {
        BenchStartupRun run;
        if (!benchStartupOnce(document, &run))
            return false;
        benchStartupKeepBest(best, run);
        bestWithoutPause = qMin(bestWithoutPause, run.doneWithoutPause());
    }
    const double splash = best.value("splash-shown") >= 0 && best.value("splash-closed") >= 0
        ? best.value("splash-closed") - best.value("splash-shown")
        : 0;
    std::printf("%s\n", label);
    std::printf("  first frame                %8.1f ms\n", best.value("first-frame"));
    std::printf("  splash screen shown        %8.1f ms (its timed show)\n", splash);
    std::printf("  start-up done              %8.1f ms, %.1f ms without the splash's show\n",
        best.value("done"), bestWithoutPause);
    std::printf("  first frame after start-up %8.1f ms\n", best.value("settled"));
    std::printf("  peak memory                %8.1f MiB\n", double(best.peakKiB) / 1024.0);
    return true;
}

// A document holding the screenplay of fileName, saved as path.
bool benchStartupDocument(const QString &fileName, const QString &path)
{
    QueldaDocument *document = QueldaDocument::instance();
    document->setAutoSave(false);
    if (!document->importFile(fileName, benchScriptFormat(fileName))) {
        std::fprintf(
            stderr, "Import failed: %s\n", qPrintable(document->errorReport()->errorMessage()));
        return false;
    }
    QCoreApplication::processEvents();
    document->saveAs(path);
    if (!QFile::exists(path)) {
        std::fprintf(
            stderr, "Save failed: %s\n", qPrintable(document->errorReport()->errorMessage()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    const QTemporaryDir home;
    prepareBenchEnvironment(home);
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quelda"));
    DocumentFileSystem::setMarker(QByteArrayLiteral("QUELDA"));

    QCommandLineParser options;
    options.setApplicationDescription(
        QStringLiteral("Times the program's start, without a document and with a film."));
    options.addHelpOption();
    const QCommandLineOption rounds(QStringLiteral("rounds"),
        QStringLiteral("Start the program R times for each and keep the best."),
        QStringLiteral("R"), QStringLiteral("3"));
    options.addOption(rounds);
    options.addPositionalArgument(QStringLiteral("film"),
        QStringLiteral("A .fountain, .txt, .fdx, .xml or .osf file to open as a document."));
    options.process(app);
    const int roundCount = qMax(1, options.value(rounds).toInt());
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "No X server: run under scripts/with-xserver.\n");
        return 2;
    }

    if (!benchStartup("without a document", QString(), roundCount))
        return 1;
    if (options.positionalArguments().isEmpty())
        return 0;

    const QTemporaryDir work;
    const QString path = work.filePath(QStringLiteral("film.quelda"));
    if (!benchStartupDocument(options.positionalArguments().constFirst(), path))
        return 1;
    return benchStartup("with the film", path, roundCount) ? 0 : 1;
}
