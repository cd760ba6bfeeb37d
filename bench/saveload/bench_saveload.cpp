// Builds a feature-length document (240 scenes, about 120 pages, of action, character and
// dialogue paragraphs) and prints how long saving it and opening it again take, on the clock
// and in processor time (all threads of the process), which other programs running at the
// same time disturb less.
//
//   bench_saveload [--scenes N] [--rounds R]

#include "benchenvironment.h"
#include "core/applicationservices.h"
#include "core/errorreport.h"
#include "document/queldadocument.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneelement.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplay.h"
#include "model/structure/structure.h"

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

const QStringList benchPlaces = { QStringLiteral("INT. KITCHEN - NIGHT"),
    QStringLiteral("EXT. HARBOUR - DAY"), QStringLiteral("INT. TRAIN - CONTINUOUS"),
    QStringLiteral("EXT. ROOFTOP - DUSK"), QStringLiteral("INT. OFFICE - MORNING") };
const QStringList benchNames = { QStringLiteral("MAYA"), QStringLiteral("RAO"),
    QStringLiteral("INSPECTOR DAS") };

void buildFeature(QueldaDocument *doc, int sceneCount)
{
    doc->reset();
    doc->screenplay()->clearElements();
    doc->structure()->clearElements();
    for (int i = 0; i < sceneCount; ++i) {
        Screenplay *screenplay = doc->screenplay();
        screenplay->setCurrentElementIndex(screenplay->elementCount() - 1);
        Scene *scene = doc->createNewScene(true);
        scene->heading()->parseFrom(benchPlaces.at(i % benchPlaces.size()));
        scene->elementAt(0)->setText(QStringLiteral(
            "Scene %1. Rain runs down the glass while the city hums below; somebody has left "
            "the radio on and a kettle is starting to sing in the next room.")
                .arg(i + 1));
        for (int line = 0; line < 6; ++line) {
            scene->appendElement(benchNames.at((i + line) % benchNames.size()),
                SceneElement::Character);
            if (line % 3 == 1)
                scene->appendElement(QStringLiteral("(quietly)"), SceneElement::Parenthetical);
            scene->appendElement(QStringLiteral(
                "Line %1 of scene %2: we keep talking as if the tide will wait for us.")
                    .arg(line + 1)
                    .arg(i + 1),
                SceneElement::Dialogue);
        }
        scene->appendElement(QStringLiteral("They leave without a word."), SceneElement::Action);
    }
    QCoreApplication::processEvents();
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
