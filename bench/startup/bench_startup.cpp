// Times the program's start under an X server, with a fresh HOME each time: once without a
// document and, given a screenplay file, with a document made from it passed on the command
// line, both with the splash screen left to close by itself and with the splash clicked away
// as soon as it shows. Prints, in milliseconds from the process's start (the best of the
// rounds, with the median and the worst):
// the main window's first drawn frame; the splash screen's show, which is the start-up
// sequence's own pause; without a document, the end of the start-up sequence, also without
// that pause, and the first frame after it; with the film, when the document had been read,
// when its text was first drawn in the window (its first page on screen) and how long that
// came after the splash closed; and the peak resident memory at the last of these.
//
//   scripts/with-xserver build/bench/bench_startup [--rounds R] [FILM.fountain|.fdx|.osf]
//   build/bench/bench_startup --save DOCUMENT.quelda FILM.fountain|.fdx|.osf
//
// With --save the benchmark only writes the document it would open, for runs of the program
// by hand or under a profiler.
//
// The program runs unattended: the machine's requirement checks, which would wait for an
// answer, are left out.

#include "benchenvironment.h"
#include "benchscript.h"

#include "core/errorreport.h"
#include "document/queldadocument.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int benchStartupTimeout = 120000;

// Milliseconds from the start of the process at which each milestone line arrived, and the
// peak memory in KiB the program gave with the last one.
struct BenchStartupRun
{
    std::map<std::string, double> at;
    long long peakKiB = -1;
    long long drawnPeakKiB = -1;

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

bool benchStartupOnce(const QString &document, bool clickSplash, BenchStartupRun *run)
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
    environment.insert(QStringLiteral("QUELDA_STARTUP_TIMES"),
        clickSplash ? QStringLiteral("click-splash") : QStringLiteral("1"));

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
            if (words.constFirst() == "drawn" && words.size() > 1)
                run->drawnPeakKiB = words.at(1).toLongLong();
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
    if (!document.isEmpty() && run->value("drawn") < 0) {
        std::fprintf(stderr, "The program ended before it drew the document.\n");
        return false;
    }
    return true;
}

// The best, the median and the worst of the figures of the rounds that have one.
struct BenchStartupFigure
{
    std::vector<double> values;

    void add(double value)
    {
        if (value >= 0)
            values.push_back(value);
    }
    void print(const char *name, const char *unit, const char *note = "")
    {
        if (values.empty()) {
            std::printf("  %-27s        - %s\n", name, note);
            return;
        }
        std::sort(values.begin(), values.end());
        const std::size_t n = values.size();
        const double median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
        std::printf("  %-27s %8.1f %s (median %.1f, worst %.1f)%s\n", name, values.front(), unit,
            median, values.back(), note);
    }
};

bool benchStartup(const char *label, const QString &document, bool clickSplash, int rounds)
{
    BenchStartupFigure firstFrame, splash, done, doneWithoutPause, settled, opened, drawn,
        drawnAfterSplash, peak;
    for (int round = 0; round < rounds; ++round) {
        BenchStartupRun run;
        if (!benchStartupOnce(document, clickSplash, &run))
            return false;
        firstFrame.add(run.value("first-frame"));
        if (run.value("splash-shown") >= 0 && run.value("splash-closed") >= 0)
            splash.add(run.value("splash-closed") - run.value("splash-shown"));
        done.add(run.value("done"));
        doneWithoutPause.add(run.doneWithoutPause());
        settled.add(run.value("settled"));
        opened.add(run.value("opened"));
        drawn.add(run.value("drawn"));
        if (run.value("drawn") >= 0 && run.value("splash-closed") >= 0)
            drawnAfterSplash.add(run.value("drawn") - run.value("splash-closed"));
        const long long peakKiB = document.isEmpty() ? run.peakKiB : run.drawnPeakKiB;
        if (peakKiB >= 0)
            peak.add(double(peakKiB) / 1024.0);
    }
    std::printf("%s (best of %d)\n", label, rounds);
    firstFrame.print("first frame", "ms");
    splash.print("splash screen shown", "ms", clickSplash ? " closed at once" : " its timed show");
    if (document.isEmpty()) {
        done.print("start-up done", "ms");
        doneWithoutPause.print("  without the splash's show", "ms");
        settled.print("first frame after start-up", "ms");
        peak.print("peak memory", "MiB");
    } else {
        opened.print("document read", "ms");
        drawn.print("document drawn", "ms");
        drawnAfterSplash.print("  after the splash closed", "ms");
        peak.print("peak memory until drawn", "MiB");
    }
    std::fflush(stdout);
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
    // The saved file stays locked to this process while its document is open: the program
    // would then meet another instance's lock. A user's file is closed and writable.
    document->reset();
    QCoreApplication::processEvents();
    if (QFile::exists(path + QStringLiteral(".lock"))
        || !QFileInfo(path).permission(QFileDevice::WriteUser)) {
        std::fprintf(stderr, "The saved document is still locked or read-only.\n");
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
    nameAsTheProgram();

    QCommandLineParser options;
    options.setApplicationDescription(
        QStringLiteral("Times the program's start, without a document and with a film."));
    options.addHelpOption();
    const QCommandLineOption rounds(QStringLiteral("rounds"),
        QStringLiteral("Start the program R times for each and keep the best."),
        QStringLiteral("R"), QStringLiteral("3"));
    options.addOption(rounds);
    const QCommandLineOption save(QStringLiteral("save"),
        QStringLiteral("Only save the film as the document PATH."), QStringLiteral("PATH"));
    options.addOption(save);
    options.addPositionalArgument(QStringLiteral("film"),
        QStringLiteral("A .fountain, .txt, .fdx, .xml or .osf file to open as a document."));
    options.process(app);
    const int roundCount = qMax(1, options.value(rounds).toInt());
    if (options.isSet(save)) {
        if (options.positionalArguments().isEmpty())
            options.showHelp(2);
        return benchStartupDocument(options.positionalArguments().constFirst(),
                   QFileInfo(options.value(save)).absoluteFilePath())
            ? 0
            : 1;
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "No X server: run under scripts/with-xserver.\n");
        return 2;
    }

    if (!benchStartup("without a document", QString(), false, roundCount))
        return 1;
    if (options.positionalArguments().isEmpty())
        return 0;

    const QTemporaryDir work;
    const QString path = work.filePath(QStringLiteral("film.quelda"));
    if (!benchStartupDocument(options.positionalArguments().constFirst(), path))
        return 1;
    return benchStartup("with the film", path, false, roundCount)
            && benchStartup("with the film, the splash clicked away", path, true, roundCount)
        ? 0
        : 1;
}
