// Builds a feature-length document (240 scenes, about 120 pages, of action, character and
// dialogue paragraphs) and prints how long saving it and opening it again take, on the clock
// and in processor time (all threads of the process), which other programs running at the
// same time disturb less.
//
//   bench_saveload [--scenes N] [--rounds R]

#include "benchenvironment.h"
#include "benchfeature.h"
#include "core/applicationservices.h"
#include "core/errorreport.h"
#include "document/queldadocument.h"
#include "model/screenplay/screenplay.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QEvent>
#include <QGuiApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

namespace {

double benchCpuMs(std::clock_t since)
{
    return double(std::clock() - since) * 1000.0 / CLOCKS_PER_SEC;
}

} // namespace

int main(int argc, char **argv)
{
    const QTemporaryDir home;
    prepareBenchEnvironment(home);
    QGuiApplication app(argc, argv);
    nameAsTheProgram();
    // The program keeps one settings object for its thread; without it every reader of a
    // setting would open the file again, which the program never does.
    QSettings settings(ApplicationServices::settingsFilePath(), QSettings::IniFormat);
    ApplicationServices::instance()->setSettings(&settings);

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption scenesOption(
        QStringLiteral("scenes"), QStringLiteral("Scenes to build."), QStringLiteral("N"),
        QStringLiteral("240"));
    const QCommandLineOption roundsOption(
        QStringLiteral("rounds"), QStringLiteral("Saves and loads to time."), QStringLiteral("R"),
        QStringLiteral("3"));
    parser.addOptions({ scenesOption, roundsOption });
    parser.process(app);
    const int sceneCount = qMax(1, parser.value(scenesOption).toInt());
    const int rounds = qMax(1, parser.value(roundsOption).toInt());

    QTemporaryDir dir;
    QueldaDocument *doc = QueldaDocument::instance();
    doc->setAutoSave(false);

    QElapsedTimer timer;
    timer.start();
    buildFeature(doc, sceneCount);
    std::printf("built %d scenes in %lld ms\n", doc->screenplay()->elementCount(),
        timer.elapsed());

    const QString path = dir.filePath(QStringLiteral("feature.quelda"));
    for (int round = 1; round <= rounds; ++round) {
        timer.restart();
        std::clock_t cpu = std::clock();
        doc->saveAs(path);
        const qint64 saveTime = timer.elapsed();
        const double saveCpu = benchCpuMs(cpu);
        if (!doc->errorReport()->errorMessage().isEmpty()) {
            std::fprintf(stderr, "save failed: %s\n",
                qPrintable(doc->errorReport()->errorMessage()));
            return 1;
        }

        doc->reset();
        // What the event loop does between a user's actions: deferred deletes
        // and queued updates of the old document.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        timer.restart();
        cpu = std::clock();
        const bool loaded = doc->open(path);
        const qint64 loadTime = timer.elapsed();
        const double loadCpu = benchCpuMs(cpu);
        if (!loaded) {
            std::fprintf(stderr, "load failed: %s\n",
                qPrintable(doc->errorReport()->errorMessage()));
            return 1;
        }
        std::printf("round %d: save %lld ms (cpu %.1f), load %lld ms (cpu %.1f), file %lld bytes, "
                    "%d scenes\n",
            round, saveTime, saveCpu, loadTime, loadCpu, QFileInfo(path).size(),
            doc->screenplay()->elementCount());
    }
    return 0;
}
