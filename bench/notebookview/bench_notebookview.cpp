// Times the notebook view on a long screenplay (a real script repeated, two text notes per
// scene) and prints the median and the worst of several rounds of each step:
//   - creating the view until the tree is drawn,
//   - switching to another note until its page is drawn, the view's fixed 250 ms wait aside,
//   - rebuilding the tree after a scene was inserted, until drawn,
//   - one keystroke in a text note until the frame that shows it,
//   - the story notes tab with 200 note cards until drawn,
//   - the relationship graph of every character, layout included, until drawn,
//   - one scene's page to another's until drawn, the view's fixed 250 ms wait aside,
//   - the characters page with 100 characters until drawn.
//
//   bench_notebookview [--copies N] [--rounds R] [SCRIPT]

#include "benchenvironment.h"
#include "benchscript.h"
#include "app/application.h"
#include "app/startup.h"
#include "core/utilsplatform.h"
#include "document/queldadocument.h"
#include "model/notebook/note.h"
#include "model/notebook/notebookmodel.h"
#include "model/notebook/notes.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"
#include "model/structure/character.h"
#include "model/structure/structure.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The view's wait between a change of the current node and the new page fading in.
constexpr int ContentWait = 250;

// Timings of one step in milliseconds, one value a round. The values stay in the order they were
// added; both figures are worked out when asked for, and are 0 while nothing has been added.
struct Figures
{
    std::vector<double> values;

    void add(double value) { values.push_back(value); }
    double median() const
    {
        // Sorts a copy, so the method can be const and the stored order survives. For an even
        // number of values the upper of the two middle ones is taken, not their mean: of 10, 20,
        // 30 and 40, index 4 / 2 = 2 gives 30.
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0 : sorted.at(sorted.size() / 2);
    }
    double worst() const
    {
        // max_element() returns end() for an empty vector, which must not be dereferenced.
        return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
    }
};

// Runs the event loop until done() holds, for at most timeoutMs; false on timeout.
bool waitUntil(const std::function<bool()> &done, int timeoutMs = 30000)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the time limit, so one that already holds returns true
    // without running the event loop. It is evaluated again after each short batch of events, so
    // it should be cheap and free of side effects.
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Milliseconds from now until the window has drawn a frame after ready() held.
double untilDrawn(QQuickWindow *window, const QElapsedTimer &clock,
    const std::function<bool()> &ready)
{
    // Two flags, because a frame swapped before ready() held may still show the old state. Only a
    // swap after readySeen was set ends the wait.
    bool readySeen = false;
    bool drawn = false;
    const QMetaObject::Connection connection
        = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
              if (readySeen)
                  drawn = true;
          });
    waitUntil([&] {
        if (!readySeen && ready()) {
            readySeen = true;
            // Asks for a frame even if nothing else in the window needs repainting; otherwise no
            // further swap might come and the wait would run to its time limit.
            window->update();
        }
        return drawn;
    });
    // The slot refers to the two local flags, so it must be gone before they are.
    QObject::disconnect(connection);
    // The caller starts the clock before it triggers the step, so the work done in the triggering
    // call counts too. The clock is read only here, which lets a slot restart it during the wait,
    // as the tree rebuild does.
    return double(clock.nsecsElapsed()) / 1e6;
}

QQuickItem *findNamed(QQuickItem *item, const QString &name)
{
    // Accepts a null item, so a lookup inside something not loaded yet gives null. findChild()
    // follows QObject parents, unlike countNamed(), which follows the visual parents.
    return item ? item->findChild<QQuickItem *>(name) : nullptr;
}

// The items of that name drawn under item, delegates of views and repeaters included.
int countNamed(QQuickItem *item, const QString &name)
{
    int count = item->objectName() == name ? 1 : 0;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        count += countNamed(child, name);
    return count;
}

QObject *currentObject(QQuickItem *tree)
{
    const QVariantMap data = tree->property("currentData").toMap();
    // Null when the tree has no current row data, or when the entry is missing or holds no object.
    return data.value(QStringLiteral("notebookItemObject")).value<QObject *>();
}

void print(const char *what, const Figures &figures, double target)
{
    // The target is only printed beside the figures; missing it does not change the exit code.
    std::printf("%-44s median %7.1f ms, worst %7.1f ms (target under %.0f ms)\n", what,
        figures.median(), figures.worst(), target);
}

} // namespace

int main(int argc, char **argv)
{
    // Declared first and so destroyed last: the directory is removed once the application and the
    // other locals of main() are gone.
    const QTemporaryDir home;
    prepareBenchEnvironment(home);
    // Selects Qt Quick's software renderer, which needs no GPU. It has to be set before the first
    // Quick window is made.
    qputenv("QT_QUICK_BACKEND", "software");
    const QVersionNumber version = setupApplicationIdentity();
    Application app(argc, argv, version);

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption copiesOption(QStringLiteral("copies"),
        QStringLiteral("Copies of the script's body."), QStringLiteral("N"), QStringLiteral("6"));
    const QCommandLineOption roundsOption(QStringLiteral("rounds"),
        QStringLiteral("Rounds of each step."), QStringLiteral("R"), QStringLiteral("5"));
    parser.addOptions({ copiesOption, roundsOption });
    parser.addPositionalArgument(QStringLiteral("script"), QStringLiteral("The screenplay."));
    parser.process(app);
    // toInt() gives 0 for text that is not a number, so such input, like zero or a negative
    // number, ends up as 1.
    const int copies = qMax(1, parser.value(copiesOption).toInt());
    const int rounds = qMax(1, parser.value(roundsOption).toInt());
    const QString script = parser.positionalArguments().value(0,
        QStringLiteral(QUELDA_SOURCE_DIR "/tests/data/screenplays/the-last-birthday-card.fountain"));

    Startup::createSingletons();
    // Plain-text notes: the rich editor needs a web engine with a screen.
    QSettings(Utils::Platform::settingsPath(), QSettings::IniFormat)
        .setValue(QStringLiteral("Notebook/richTextNotesEnabled"), false);


    const QTemporaryDir dir;
    const QString longScript = dir.filePath(QStringLiteral("long.fountain"));
    {
        // The inner scope closes the file, and thereby flushes it, before the document opens it by
        // name.
        QFile file(longScript);
        const QByteArray bytes = repeatedScript(script, benchScriptFormat(script), copies);
        if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot make the script from %s\n", qPrintable(script));
            return 1;
        }
    }
    QueldaDocument *document = QueldaDocument::instance();
    document->setAutoSave(false);
    if (!document->openOrImport(longScript)) {
        std::fprintf(stderr, "cannot import %s\n", qPrintable(longScript));
        return 1;
    }
    Screenplay *screenplay = document->screenplay();
    QList<Note *> notes;
    int scenes = 0;
    for (int i = 0; i < screenplay->elementCount(); ++i) {
        Scene *scene = screenplay->elementAt(i)->scene();
        // Elements without a scene get no notes and are not counted, so the numbers in the note
        // titles run over scenes, not over screenplay elements.
        if (!scene)
            continue;
        ++scenes;
        for (int n = 1; n <= 2; ++n) {
            Note *note = scene->notes()->addTextNote();
            note->setTitle(QStringLiteral("Scene %1, note %2").arg(scenes).arg(n));
            note->setContent(QStringLiteral("What the scene must carry, and why it comes here."));
            notes.append(note);
        }
    }
    Structure *structure = document->structure();
    // The story notes step waits for exactly 200 cards, so this number and the one in that step
    // must change together.
    for (int n = 1; n <= 200; ++n) {
        Note *note = structure->notes()->addTextNote();
        note->setTitle(QStringLiteral("Story note %1").arg(n));
        note->setContent(QStringLiteral("A thread of the story to keep in mind."));
    }
    // Every speaking character gets a page, each tied to the next; the structure gathers
    // the speaking names a moment after the import.
    waitUntil([&] { return !structure->allCharacterNames().isEmpty(); });
    structure->addCharacters(structure->allCharacterNames());
    // The condition looks at the number of characters, not at n: 12 speaking characters are filled
    // up with 88 extras, and a script that already has 100 or more gets none.
    for (int n = 1; structure->characterCount() < 100; ++n)
        structure->addCharacter(QStringLiteral("EXTRA %1").arg(n));
    // Ties the characters into one chain, so 100 of them make 99 relationships. The last has no
    // successor, hence the bound on i + 1.
    for (int i = 0; i + 1 < structure->characterCount(); ++i)
        structure->characterAt(i)->addRelationship(QStringLiteral("knows"), structure->characterAt(i + 1));
    screenplay->setCurrentElementIndex(0);
    // The note count covers the two notes per scene, not the 200 story notes.
    std::printf("%d scenes, %lld notes, %d characters\n", scenes, qlonglong(notes.size()),
        structure->characterCount());

    QQmlEngine engine;
    Startup::setupEngine(&engine);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Quelda.App\nNotebookView { anchors.fill: parent }\n",
        QUrl(QStringLiteral("qrc:/bench/NotebookViewBench.qml")));
    // beginCreate() needs a ready component, so errors in the QML are reported here and not in the
    // middle of a round.
    if (!component.isReady()) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    QQuickWindow window;
    // The views fill the window, so its size can affect how much each of them has to draw; keep it
    // fixed when comparing figures.
    window.resize(1366, 768);
    window.show();
    // A window draws frames only once it is exposed. Waiting here keeps that delay out of the
    // first round.
    waitUntil([&] { return window.isExposed(); });

    // The graph and the story notes tab, each filling the window.
    QQmlComponent graphComponent(&engine);
    graphComponent.setData("import QtQuick\nimport Quelda.App\n"
                           "CharacterRelationshipsGraphView { anchors.fill: parent }\n",
        QUrl(QStringLiteral("qrc:/bench/GraphBench.qml")));
    QQmlComponent notesComponent(&engine);
    notesComponent.setData("import QtQuick\nimport Quelda.App\n"
                           "NotesTab { anchors.fill: parent; notes: Quelda.document.structure.notes }\n",
        QUrl(QStringLiteral("qrc:/bench/NotesBench.qml")));
    QQmlComponent charactersComponent(&engine);
    charactersComponent.setData("import QtQuick\nimport Quelda.App\n"
                                "CharactersPage { anchors.fill: parent; pageData: undefined; notebookModel: null }\n",
        QUrl(QStringLiteral("qrc:/bench/CharactersBench.qml")));
    for (const QQmlComponent *part : { &graphComponent, &notesComponent, &charactersComponent }) {
        if (!part->isReady()) {
            std::fprintf(stderr, "%s\n", qPrintable(part->errorString()));
            return 1;
        }
    }

    // Stored before the first characters page is made, since the characters step waits for the
    // grid of cards.
    QSettings(Utils::Platform::settingsPath(), QSettings::IniFormat)
        .setValue(QStringLiteral("Notebook/charactersPageTab"), 0);
    // Gathered before the rounds, so the scenes that the rounds insert do not alter which pages
    // are chosen.
    QList<Scene *> scenePages;
    for (int i = 0; i < screenplay->elementCount(); ++i) {
        if (Scene *scene = screenplay->elementAt(i)->scene())
            scenePages.append(scene);
    }
    Figures creation, switching, rebuild, keystroke, storyNotes, graph, scenePage, characters;
    QElapsedTimer clock;
    for (int round = 0; round < rounds; ++round) {
        clock.start();
        // Creation is split in two so that the parent is set before completeCreate() finishes the
        // bindings: anchors.fill then finds the window's content item. setParentItem() sets only
        // the visual parent, so the view still has to be deleted by hand.
        auto *view = qobject_cast<QQuickItem *>(component.beginCreate(engine.rootContext()));
        view->setParentItem(window.contentItem());
        component.completeCreate();
        QQuickItem *tree = findNamed(view, QStringLiteral("notesTree"));
        QQuickItem *content = findNamed(view, QStringLiteral("notebookContent"));
        creation.add(untilDrawn(&window, clock, [&] {
            return tree->property("rows").toInt() > 0;
        }));

        // The page of the screenplay's current element first, then another note's.
        waitUntil([&] { return content->property("opacity").toReal() == 1.0 && currentObject(tree); });
        // Steps through the notes so that successive rounds open different ones: with 60 notes,
        // rounds 0, 1 and 2 take 11, 48 and 85 % 60 = 25.
        Note *target = notes.at((round * 37 + 11) % notes.size());
        clock.start();
        // Functions declared in QML take their arguments as QVariant, and the note goes in as a
        // plain QObject pointer.
        QMetaObject::invokeMethod(view, "switchTo", Q_ARG(QVariant, QVariant::fromValue<QObject *>(target)));
        switching.add(untilDrawn(&window, clock, [&] {
            QObject *page = content->property("item").value<QObject *>();
            // The content may still hold the previous page or none, so the page's note is compared
            // with the target. The fixed wait is then taken off: 310 ms measured is recorded as
            // 60.
            return page && page->property("note").value<QObject *>() == target;
        }) - ContentWait);

        // A keystroke in the note's content.
        waitUntil([&] { return content->property("opacity").toReal() == 1.0; });
        QQuickItem *editor = findNamed(content, QStringLiteral("plainContentEditor"));
        QQuickItem *textArea = editor ? editor->property("textArea").value<QQuickItem *>() : nullptr;
        if (!textArea) {
            std::fprintf(stderr, "no content editor on the note's page\n");
            return 1;
        }
        textArea->forceActiveFocus();
        // Key events sent to the window go to the item with active focus, so without this wait the
        // letter could miss the editor.
        waitUntil([&] { return textArea->hasActiveFocus(); });
        const QString before = target->content().toString();
        clock.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(&window, &press);
        QCoreApplication::sendEvent(&window, &release);
        keystroke.add(untilDrawn(&window, clock, [&] {
            // The sign is the changed content of the note itself, so the figure includes the way
            // from the editor to the model.
            return target->content().toString() != before;
        }));

        // From one scene's page to another's.
        const auto showsScene = [&](Scene *scene) {
            QObject *page = content->property("item").value<QObject *>();
            return page && page->property("scene").value<QObject *>() == scene;
        };
        Scene *fromScene = scenePages.at((round * 53 + 7) % scenePages.size());
        // The two scenes lie 22 places apart and differ as long as the number of scenes does not
        // divide 22. With 40 scenes, round 1 goes from 60 % 40 = 20 to 82 % 40 = 2.
        Scene *toScene = scenePages.at((round * 53 + 29) % scenePages.size());
        QMetaObject::invokeMethod(view, "switchTo", Q_ARG(QVariant, QVariant::fromValue<QObject *>(fromScene->notes())));
        waitUntil([&] { return showsScene(fromScene) && content->property("opacity").toReal() == 1.0; });
        clock.start();
        QMetaObject::invokeMethod(view, "switchTo", Q_ARG(QVariant, QVariant::fromValue<QObject *>(toScene->notes())));
        scenePage.add(untilDrawn(&window, clock, [&] { return showsScene(toScene); }) - ContentWait);

        // A new scene: the screenplay part of the tree is rebuilt 50 ms later.
        auto *model = view->findChild<NotebookModel *>();
        bool reloaded = false;
        // Restarts the clock when the reload begins, so neither making the scene nor the delay
        // before the reload counts.
        const QMetaObject::Connection about = QObject::connect(model,
            &NotebookModel::aboutToReloadScenes, model, [&] { clock.start(); });
        const QMetaObject::Connection just = QObject::connect(model,
            &NotebookModel::justReloadedScenes, model, [&] { reloaded = true; });
        // The document is not reset between rounds, so the scene stays and each later round
        // rebuilds a longer tree.
        Scene *scene = document->createNewScene(true);
        rebuild.add(untilDrawn(&window, clock, [&] {
            // Both are needed: the reload must be over, and the tree must have moved its current
            // row to the new scene's notes.
            return reloaded && currentObject(tree) == scene->notes();
        }));
        // Both slots refer to locals, one of them belonging to this round only.
        QObject::disconnect(about);
        QObject::disconnect(just);

        delete view;
        // processEvents() leaves deferred deletions alone, so they are sent explicitly. This way
        // the teardown of the view is not charged to the next step.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();

        // The story notes as the screenplay page's notes tab shows them.
        clock.start();
        auto *notesTab = qobject_cast<QQuickItem *>(notesComponent.beginCreate(engine.rootContext()));
        notesTab->setParentItem(window.contentItem());
        notesComponent.completeCreate();
        storyNotes.add(untilDrawn(&window, clock, [&] {
            // Counts visual children, because the cards are made by the tab and need not be
            // QObject children of it. All must exist, not just the first few.
            return countNamed(notesTab, QStringLiteral("noteCard")) == 200;
        }));
        delete notesTab;

        // The graph of every character, built and laid out.
        clock.start();
        auto *graphView = qobject_cast<QQuickItem *>(graphComponent.beginCreate(engine.rootContext()));
        graphView->setParentItem(window.contentItem());
        graphComponent.completeCreate();
        QObject *graphObject = graphView->property("graph").value<QObject *>();
        graph.add(untilDrawn(&window, clock, [&] {
            // An idle graph is not enough, as one with nothing in it may be idle too. It must have
            // content, have finished its work, and show one node for every character.
            return !graphObject->property("empty").toBool() && !graphObject->property("busy").toBool()
                && countNamed(graphView, QStringLiteral("graphNode")) == structure->characterCount();
        }));
        delete graphView;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();

        // The characters page on its list of cards.
        clock.start();
        auto *page = qobject_cast<QQuickItem *>(charactersComponent.beginCreate(engine.rootContext()));
        page->setParentItem(window.contentItem());
        charactersComponent.completeCreate();
        characters.add(untilDrawn(&window, clock, [&] {
            QQuickItem *grid = findNamed(page, QStringLiteral("charactersGrid"));
            // The grid must know every character, but one card is enough, so cards it has not made
            // do not hold up the figure. The grid is looked up anew each time, as it may not exist
            // at first.
            return grid && grid->property("count").toInt() == structure->characterCount()
                && countNamed(page, QStringLiteral("characterCard")) > 0;
        }));
        delete page;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // Printed only after the last round; a run that stops early in a round gives no figures.
    print("view created to the drawn tree", creation, 500);
    print("node switch until drawn (250 ms wait aside)", switching, 150);
    print("tree rebuild after a scene insertion", rebuild, 100);
    print("keystroke to frame in a text note", keystroke, 16);
    print("story notes, 200 cards, until drawn", storyNotes, 300);
    print("graph of all characters until drawn", graph, 1500);
    print("scene page to scene page (250 ms wait aside)", scenePage, 150);
    print("characters page, 100 characters, until drawn", characters, 300);
    document->reset();
    return 0;
}
