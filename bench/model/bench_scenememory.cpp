// Prints the heap taken by an empty scene: a bare Scene, and one made the
// user's way (index card, scene and screenplay entry), averaged over many; each
// also once its notes and attachments were asked for.
//
//   bench_scenememory [--count N]   (default 10,000)

#include "benchenvironment.h"

#include "document/queldadocument.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/screenplay.h"
#include "model/structure/structure.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#include <cstdio>
#include <malloc.h>
#include <memory>
#include <vector>

namespace {

size_t heapInUse()
{
    return mallinfo2().uordblks;
}

void askForLists(Scene *scene)
{
    scene->notes();
    scene->attachments();
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    prepareBenchEnvironment(home);
    QGuiApplication app(argc, argv);

    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Measures the memory of empty scenes."));
    options.addHelpOption();
    const QCommandLineOption countOption(QStringLiteral("count"),
        QStringLiteral("Scenes to make (default 10000)."), QStringLiteral("N"),
        QStringLiteral("10000"));
    options.addOption(countOption);
    options.process(app);
    const int count = qMax(1, options.value(countOption).toInt());

    QueldaDocument *document = QueldaDocument::instance();
    document->reset();
    QCoreApplication::processEvents();

    // Notes and attachments are made when first asked for; "with lists" asks, as the
    // notebook or an index card showing them would.
    for (const bool withLists : { false, true }) {
        // One first, so that what all scenes share is not counted.
        std::vector<std::unique_ptr<Scene>> scenes;
        scenes.push_back(std::make_unique<Scene>());
        const size_t before = heapInUse();
        for (int i = 0; i < count; ++i) {
            scenes.push_back(std::make_unique<Scene>());
            if (withLists)
                askForLists(scenes.back().get());
        }
        QCoreApplication::processEvents();
        std::printf("bare scene%-12s:                %8.0f bytes\n",
            withLists ? ", with lists" : "", double(heapInUse() - before) / count);
    }

    for (const bool withLists : { false, true }) {
        document->reset();
        QCoreApplication::processEvents();
        document->createNewScene(false);
        QCoreApplication::processEvents();
        const size_t before = heapInUse();
        for (int i = 0; i < count; ++i) {
            Scene *scene = document->createNewScene(false);
            if (withLists)
                askForLists(scene);
        }
        QCoreApplication::processEvents();
        std::printf("scene with card and entry%-12s: %8.0f bytes\n",
            withLists ? ", with lists" : "", double(heapInUse() - before) / count);
    }
    return 0;
}
