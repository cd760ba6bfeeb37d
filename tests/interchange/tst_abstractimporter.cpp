/*
 * Checks the import side: file names and document links of AbstractDeviceIO, the read() sequence
 * of AbstractImporter, and the scene-building operations that importers share. The tests work on
 * the one QueldaDocument instance, which init() clears before each of them, and the last test
 * destroys it. read() leaves the importer alive for its reports to be examined and deletes it
 * later, so tests deliver the deferred deletions explicitly where it matters. Refusal tests first
 * fill the document with known content and then compare digests to prove that nothing changed.
 */
#include <QtTest>

#include "interchangetesting.h"

#include "core/progressreport.h"
#include "core/scenecolors.h"
#include "core/undohub.h"
#include "core/undostack.h"
#include "interchange/finaldraftimporter.h"
#include "interchange/fountainimporter.h"
#include "interchange/osfimporter.h"
#include "model/structure/structureelement.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>

#include <sys/stat.h>

using namespace InterchangeTesting;

namespace {

// The smallest usable AbstractDeviceIO: it allows the file name and document handling to be tested
// without an importer or exporter on top.
class ProbeDevice : public AbstractDeviceIO
{
public:
    // The suffix that file names are made to end in; while it is empty, a name keeps whatever
    // suffix it has.
    QString extension;
    QString fileNameExtension() const override { return extension; }
};

// Exposes the building operations; its import adds what buildScript says.
class ProbeImporter : public AbstractImporter
{
public:
    // Accepts every name, so no test is stopped by a suffix.
    bool canImport(const QString &) const override { return true; }
    // Runs in place of parsing, between the preparations and the completion that read() performs.
    // Left unset, the import succeeds and adds nothing.
    std::function<bool()> build;

    using AbstractImporter::addSceneElement;
    using AbstractImporter::configureCanvas;
    using AbstractImporter::createScene;

protected:
    // The device's content is ignored, but read() still needs a file it can open.
    bool doImport(QIODevice *) override { return build ? build() : true; }
};

} // namespace

// Slots run in the order of declaration. A new test goes before documentDestroyedClearsPointer(),
// since nothing that needs the document can follow it.
class tst_AbstractImporter : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and again before every data row, so each
    // starts from an empty document.
    void init() { clearDocument(); }

    void fileNamePolishing_data();
    void fileNamePolishing();
    void fileNameSignals();
    void resetDocument();
    void classInfo();
    void canImport_data();
    void canImport();
    void documentCreatesImporters();
    void readRefusals_data();
    void readRefusals();
    void readRefusesWhatCannotBeAScreenplay_data();
    void readRefusesWhatCannotBeAScreenplay();
    void readsTheFileAsNamed_data();
    void readsTheFileAsNamed();
    void readCompletesImport();
    void readHoldsDocumentLoading();
    void readDeletesImporter();
    void createScenePlacesCards();
    void createSceneSynopsis();
    void createSceneJoinsWithItsHeading();
    void addSceneElementRefusals();
    void configureCanvas();
    void documentDestroyedClearsPointer();
};

void tst_AbstractImporter::fileNamePolishing_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    QTest::newRow("suffix in capitals kept") << "txt"
                                             << "/x/y/notes.TXT"
                                             << "/x/y/notes.TXT";
    // The suffix is replaced in the spelling of the device's extension, while the base name stays
    // as it is.
    QTest::newRow("other suffix replaced") << "pdf"
                                           << "/x/y/notes.TXT"
                                           << "/x/y/notes.pdf";
    QTest::newRow("only the last suffix") << "txt"
                                          << "/x/a.b.pdf"
                                          << "/x/a.b.txt";
    // With no extension to enforce, a suffix is neither added nor replaced.
    QTest::newRow("no extension") << ""
                                  << "/x/y/notes.TXT"
                                  << "/x/y/notes.TXT";
    QTest::newRow("trimmed") << ""
                             << "  /x/y/a.fdx  "
                             << "/x/y/a.fdx";
}

void tst_AbstractImporter::fileNamePolishing()
{
    QFETCH(QString, extension);
    QFETCH(QString, name);
    QFETCH(QString, expected);

    ProbeDevice device;
    device.extension = extension;
    device.setFileName(name);
    QCOMPARE(device.fileName(), expected);
}

void tst_AbstractImporter::fileNameSignals()
{
    ProbeDevice device;
    QSignalSpy spy(&device, &AbstractDeviceIO::fileNameChanged);
    device.setFileName("/x/a.fountain");
    QCOMPARE(spy.count(), 1);
    // Neither the same name nor a blank one counts as a change, so the counter stays at 1 and the
    // earlier name is kept.
    device.setFileName("/x/a.fountain");
    device.setFileName("   ");
    QCOMPARE(spy.count(), 1);
    QCOMPARE(device.fileName(), QStringLiteral("/x/a.fountain"));
    device.setFileName("/x/b.fountain");
    QCOMPARE(spy.count(), 2);
}

void tst_AbstractImporter::resetDocument()
{
    ProbeDevice device;
    QSignalSpy spy(&device, &AbstractDeviceIO::documentChanged);
    // There is no document to let go of yet, so nothing is announced.
    device.resetDocument();
    QCOMPARE(spy.count(), 0);
    device.setDocument(QueldaDocument::instance());
    // Setting the document it already has is silent: two calls, one signal.
    device.setDocument(QueldaDocument::instance());
    QCOMPARE(spy.count(), 1);
    device.resetDocument();
    QCOMPARE(spy.count(), 2);
    QVERIFY(device.document() == nullptr);
}

void tst_AbstractImporter::classInfo()
{
    FountainImporter fountain;
    QCOMPARE(fountain.format(), QStringLiteral("Fountain"));
    QCOMPARE(fountain.nameFilters(), QStringLiteral("Fountain (*.fountain *.txt)"));
    FinalDraftImporter fdx;
    QCOMPARE(fdx.format(), QStringLiteral("Final Draft"));
    QCOMPARE(fdx.nameFilters(), QStringLiteral("Final Draft (*.fdx)"));
    OsfImporter osf;
    QCOMPARE(osf.format(), QStringLiteral("Open Screenplay Format"));
    QCOMPARE(osf.nameFilters(), QStringLiteral("Open Screenplay Format (*.xml)"));
    // A class without class information gives empty strings, not a default name.
    ProbeImporter probe;
    QCOMPARE(probe.format(), QString());
    QCOMPARE(probe.nameFilters(), QString());
}

// The decision rests on the name alone: none of these files exists.
void tst_AbstractImporter::canImport_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("fountain") << "Fountain"
                              << "script.fountain" << true;
    // Suffixes are matched without regard to case, as the FDX row below shows too.
    QTest::newRow("TXT") << "Fountain"
                         << "SCRIPT.TXT" << true;
    QTest::newRow("txt") << "Fountain"
                         << "notes.txt" << true;
    QTest::newRow("fdx to Fountain") << "Fountain"
                                     << "script.fdx" << false;
    QTest::newRow("fdx") << "Final Draft"
                         << "script.FDX" << true;
    QTest::newRow("fountain to Final Draft") << "Final Draft"
                                             << "script.fountain" << false;
    QTest::newRow("xml") << "Open Screenplay Format"
                         << "script.xml" << true;
    // Accepted although the importer's name filter lists only *.xml, so the filter is not the full
    // list of what can be imported.
    QTest::newRow("osf") << "Open Screenplay Format"
                         << "script.osf" << true;
    QTest::newRow("fdx to OSF") << "Open Screenplay Format"
                                << "script.fdx" << false;
}

void tst_AbstractImporter::canImport()
{
    QFETCH(QString, format);
    QFETCH(QString, fileName);
    QFETCH(bool, accepted);

    AbstractImporter *importer = QueldaDocument::instance()->createImporter(format);
    QVERIFY(importer != nullptr);
    QCOMPARE(importer->canImport(fileName), accepted);
    // Deleted by hand because read() is never called here, and only read() schedules the deletion.
    delete importer;
}

void tst_AbstractImporter::documentCreatesImporters()
{
    QueldaDocument *doc = QueldaDocument::instance();
    for (const QString &format :
        QStringList { "Fountain", "Final Draft", "Open Screenplay Format" }) {
        AbstractImporter *importer = doc->createImporter(format);
        QVERIFY(importer != nullptr);
        QCOMPARE(importer->format(), format);
        // The document is both the parent and the target, so an importer made this way needs only
        // a file name before read().
        QCOMPARE(importer->parent(), doc);
        QCOMPARE(importer->document(), doc);
        delete importer;
    }
    // The format is matched exactly, capitals included; no match gives a null pointer.
    QVERIFY(doc->createImporter("fountain") == nullptr);
    QVERIFY(doc->createImporter("Word") == nullptr);
}

void tst_AbstractImporter::readRefusals_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("withDocument");
    QTest::addColumn<QString>("message");

    const QString missing = QStringLiteral("/nonexistent/folder/script.fountain");
    QTest::newRow("no file name") << QString() << true << "Nothing to import.";
    // The path does not exist either, so the message shows that the document is checked before the
    // file is opened.
    QTest::newRow("no document") << missing << false << "No document available to import into.";
    QTest::newRow("missing file")
        << missing << true << QStringLiteral("Could not open file '%1' for reading.").arg(missing);
}

void tst_AbstractImporter::readRefusals()
{
    QFETCH(QString, fileName);
    QFETCH(bool, withDocument);
    QFETCH(QString, message);

    // Gives the document content that a wrongly started import would clear or change.
    buildKnownDocument();
    auto *importer = new FountainImporter;
    importer->setFileName(fileName);
    if (withDocument)
        importer->setDocument(QueldaDocument::instance());
    QVERIFY(!importer->read());
    // The report is read before the deferred deletion is delivered below, while the importer still
    // exists.
    QCOMPARE(Aggregation::errorReport(importer)->errorMessage(), message);
    QCOMPARE(documentDigest(), knownDocumentDigest());
    QCOMPARE(QueldaDocument::instance()->screenplay()->title(), QStringLiteral("Kept"));
    // Nothing here runs an event loop, so the pending deletion is delivered by hand and does not
    // spill into the next row.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_AbstractImporter::readRefusesWhatCannotBeAScreenplay_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("suffix");

    const QStringList kinds = { QStringLiteral("pipe"), QStringLiteral("device"),
        QStringLiteral("folder"), QStringLiteral("huge"), QStringLiteral("one byte over"),
        QStringLiteral("endless") };
    const QStringList suffixes = { QStringLiteral("fountain"), QStringLiteral("fdx"),
        QStringLiteral("osf"), QStringLiteral("html") };
    // Six kinds times four suffixes make 24 rows, so the refusal is shown not to depend on which
    // suffix the path has.
    for (const QString &kind : kinds)
        for (const QString &suffix : suffixes)
            QTest::addRow("%s .%s", qPrintable(kind), qPrintable(suffix)) << kind << suffix;
}

// Every import path ends in the importer's read: what is no regular file, or far larger than
// any screenplay, is refused with a message, reading no more than the limit, and the document
// stays.
void tst_AbstractImporter::readRefusesWhatCannotBeAScreenplay()
{
    QFETCH(QString, kind);
    QFETCH(QString, suffix);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("script.") + suffix);
    QString expected = QStringLiteral("'%1' is not a regular file and cannot be imported.");
    // Opening a pipe for reading waits until someone opens it for writing. The kind of file must
    // be checked before opening, or this row would hang.
    if (kind == QLatin1String("pipe")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("device")) {
        // The device never reaches its end, so reading it whole would not finish. The path is a
        // link, and what counts is the file it leads to.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir(dir.path()).mkdir(QFileInfo(path).fileName()));
    } else if (kind == QLatin1String("endless")) {
        // A regular file of size 0 that gives gigabytes: only reading tells.
        QVERIFY(QFile::link(QStringLiteral("/proc/self/pagemap"), path));
        // No size is quoted in this message: the file claims to hold 0 bytes, and only the reading
        // shows that the limit is passed.
        expected = QStringLiteral(
            "The file '%1' is too large to import (at most 2 MiB can be imported).");
    } else {
        // Sparse: takes no room on the disk. Sizes read in the limit's unit, and one byte over
        // it does not read as the limit.
        const bool huge = kind == QLatin1String("huge");
        // Two sizes are tried, 3 GiB and 2097153 bytes. The first is 3072 MiB; the second is just
        // over 2 MiB and is rounded up to 2.1, since "2.0 MiB" would read as if it were within the
        // limit.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The qint64 keeps the product, 3221225472, from overflowing a 32-bit int.
        QVERIFY(file.resize(huge ? qint64(3) * 1024 * 1024 * 1024
                                 : AbstractImporter::maximumFileSize + 1));
        // The size is filled in now and the path later. Passing "%1" as the first argument puts
        // the placeholder back, so the same expected.arg(path) below serves every kind.
        expected = QStringLiteral("The file '%1' is too large to import (%2; at most 2 MiB "
                                  "can be imported).")
                       .arg(QStringLiteral("%1"),
                           huge ? QStringLiteral("3072 MiB") : QStringLiteral("2.1 MiB"));
    }

    buildKnownDocument();
    QueldaDocument *doc = QueldaDocument::instance();
    // Goes through the document, the way a file is opened in the program, so the message has to
    // arrive in the document's report rather than stay in the importer's.
    QVERIFY(!doc->openOrImport(path));
    QCOMPARE(doc->errorReport()->errorMessage(), expected.arg(path));
    QCOMPARE(documentDigest(), knownDocumentDigest());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_AbstractImporter::readsTheFileAsNamed_data()
{
    QTest::addColumn<QString>("name");

    // These names are legal on the Unix file systems this test runs on, though other systems
    // refuse several of them.
    QTest::newRow("colon") << "Act 1: Pilot.fountain";
    QTest::newRow("question mark") << "Why?.fountain";
    QTest::newRow("device name") << "con.fountain";
    QTest::newRow("device name in capitals") << "Aux.fountain";
    QTest::newRow("null device name") << "nul.fountain";
    QTest::newRow("quotes, stars and bars") << "\"Draft\" * <2> | final.fountain";
    // On Unix a backslash is an ordinary character of the name and must not be taken for a folder
    // separator.
    QTest::newRow("backslash") << "Drafts\\Pilot.fountain";
    QTest::newRow("dot before the suffix") << "Pilot..fountain";
}

// Names that a file made by the program would not get (they are refused elsewhere) are valid
// here: an import reads the file it was given, as it is named.
void tst_AbstractImporter::readsTheFileAsNamed()
{
    QFETCH(QString, name);

    QTemporaryDir dir;
    const QString path = writeFile(dir, name, "INT. HOUSE - DAY\n\nHe waits.");
    // Confirms that the file really carries the unusual name before any import is tried.
    QVERIFY(QFileInfo::exists(path));

    buildKnownDocument();
    QueldaDocument *doc = QueldaDocument::instance();
    AbstractImporter *importer = doc->createImporter(QStringLiteral("Fountain"));
    QVERIFY(importer != nullptr);
    importer->setFileName(path);
    QVERIFY2(importer->read(), qPrintable(Aggregation::errorReport(importer)->errorMessage()));
    // The path comes back unaltered. A cleaned-up name would point to a file that does not exist,
    // for example one without the colon.
    QCOMPARE(importer->fileName(), path);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The known content is gone: a successful import replaces the document instead of adding to
    // it.
    QCOMPARE(documentDigest(), QStringList({ "Scene:INT. HOUSE - DAY", "  Action:He waits." }));

    // As the program opens a file it is given.
    buildKnownDocument();
    QVERIFY2(doc->openOrImport(path), qPrintable(doc->errorReport()->errorMessage()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(documentDigest(), QStringList({ "Scene:INT. HOUSE - DAY", "  Action:He waits." }));
}

void tst_AbstractImporter::readCompletesImport()
{
    // An active stack with one command in it, so that the import can be seen to empty it.
    UndoStack stack;
    stack.setActive(true);
    stack.push(new QUndoCommand(QStringLiteral("before")));
    QCOMPARE(stack.count(), 1);

    QTemporaryDir dir;
    const QString path = writeFile(
        dir, "s.fountain", "The door opens. A man enters.\n\nEXT. ROAD - DAY\n\nJOHN\nHi there.");
    auto *importer = new FountainImporter;
    importer->setDocument(QueldaDocument::instance());
    importer->setFileName(path);
    // Fetched before read() and used after it, which works because the importer is deleted only
    // when deferred deletions are delivered.
    ProgressReport *progress = Aggregation::progressReport(importer);
    QVERIFY(importer->read());

    QCOMPARE(progress->progressText(), QStringLiteral("Importing from \"Fountain\""));
    QCOMPARE(progress->status(), ProgressReport::Finished);
    // The earlier command refers to a document that has been replaced, so it must not remain
    // available. The flag checked next must be back to false, or later edits would not be
    // recorded.
    QCOMPARE(stack.count(), 0);
    QVERIFY(!UndoHub::undoDisabled);

    Screenplay *screenplay = QueldaDocument::instance()->screenplay();
    QCOMPARE(screenplay->currentElementIndex(), 0);
    // The action before the first heading gets a scene of its own, and the road heading starts the
    // second.
    QCOMPARE(screenplay->elementCount(), 2);
    // Scenes made from headings carry a synopsis; the rest is inferred.
    QCOMPARE(screenplay->elementAt(0)->scene()->synopsis(), QStringLiteral("The door opens."));
    QCOMPARE(
        screenplay->elementAt(1)->scene()->synopsis(), QStringLiteral("Scene number #2 at road"));
    // The imported scenes record the writer's first edits.
    for (int i = 0; i < screenplay->elementCount(); ++i) {
        Scene *imported = screenplay->elementAt(i)->scene();
        // One edit must give exactly one command. undo() leaves it on the stack as something to
        // redo, so clear() is needed for the next round to count from 0 again.
        imported->addTag(QStringLiteral("chase"));
        QCOMPARE(stack.count(), 1);
        stack.undo();
        QVERIFY(!imported->hasTag(QStringLiteral("chase")));
        stack.clear();
    }

    clearDocument();
    // From here on synopses are inferred directly, without an import, one scene for each kind of
    // content.
    Scene *scene
        = addScene(QString(), { "Character:JOHN", "Dialogue:Hi there. How are you?" })->scene();
    Scene *action = addScene(QString(), { "Action:The door opens. A man enters." })->scene();
    Scene *named = addScene(QString(), { "Character:JOHN" })->scene();
    Scene *empty = addScene("INT. HALL - DAY", {})->scene();
    for (Scene *s : { scene, action, named, empty })
        s->inferSynopsis();
    // Dialogue gives the speaker and the first sentence only. A character without dialogue gets a
    // fixed phrase, and a scene with no elements falls back to its heading.
    QCOMPARE(scene->synopsis(), QStringLiteral("JOHN: Hi there."));
    QCOMPARE(action->synopsis(), QStringLiteral("The door opens."));
    QCOMPARE(named->synopsis(), QStringLiteral("JOHN says something."));
    QCOMPARE(empty->synopsis(), QStringLiteral("INT. HALL - DAY"));
    // An existing synopsis is never overwritten by inference.
    scene->setSynopsis("Kept.");
    scene->inferSynopsis();
    QCOMPARE(scene->synopsis(), QStringLiteral("Kept."));
}

// The document is filled as a load fills it, whoever calls read(); a caller that marked it
// loading already keeps the mark, and its own signals.
void tst_AbstractImporter::readHoldsDocumentLoading()
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "s.fountain", "He waits.");
    QueldaDocument *doc = QueldaDocument::instance();
    for (const bool callerLoading : { false, true }) {
        doc->setLoading(callerLoading);
        // Lives on the stack although read() schedules its deletion: leaving the block destroys it
        // first, and its pending events are dropped with it. No events may be delivered between
        // read() and the end of the block.
        ProbeImporter importer;
        importer.setDocument(doc);
        importer.setFileName(path);
        bool loadingWhileBuilding = false;
        importer.build = [&] {
            loadingWhileBuilding = doc->isLoading();
            // Two scenes are needed for the index check further down: had the current scene
            // followed each new row, it would be 1 instead of 0.
            importer.createScene(QStringLiteral("INT. HALL - DAY"));
            importer.createScene(QStringLiteral("EXT. ROAD - NIGHT"));
            return true;
        };
        // Created after setLoading(), so only changes made by read() are counted: one on and one
        // off when the caller had not set the mark, none when it had.
        QSignalSpy loadingChanges(doc, &QueldaDocument::loadingChanged);
        QVERIFY(importer.read());
        QVERIFY(loadingWhileBuilding);
        QCOMPARE(doc->isLoading(), callerLoading);
        QCOMPARE(loadingChanges.count(), callerLoading ? 0 : 2);
        // Where an import leaves the current scene, as when it followed every new row.
        QCOMPARE(doc->screenplay()->currentElementIndex(), 0);
        QCOMPARE(doc->structure()->currentElementIndex(), 0);
        doc->setLoading(false);
    }
}

void tst_AbstractImporter::readDeletesImporter()
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "s.fountain", "He waits.");
    // One import that succeeds and one that is refused for lack of a file name: the importer is
    // deleted in both cases.
    for (const QString &fileName : QStringList { path, QString() }) {
        QPointer<FountainImporter> importer = new FountainImporter;
        importer->setDocument(QueldaDocument::instance());
        importer->setFileName(fileName);
        importer->read();
        // read() only schedules the deletion, so callers can still fetch the error report at this
        // point.
        QVERIFY(!importer.isNull());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(importer.isNull());
    }
}

void tst_AbstractImporter::createScenePlacesCards()
{
    ProbeImporter importer;
    importer.setDocument(QueldaDocument::instance());
    Scene *first = importer.createScene(QString());
    Scene *second = importer.createScene(QString());
    Scene *third = importer.createScene(QString());

    // Cards zigzag downwards: x alternates between 5000 and 5400, while y grows by 400 with each
    // scene. The third card is thus at 5000 and 5000 + 2 * 400 = 5800.
    QCOMPARE(first->structureElement()->x(), 5000.0);
    QCOMPARE(first->structureElement()->y(), 5000.0);
    QCOMPARE(second->structureElement()->x(), 5400.0);
    QCOMPARE(second->structureElement()->y(), 5400.0);
    QCOMPARE(third->structureElement()->x(), 5000.0);
    QCOMPARE(third->structureElement()->y(), 5800.0);
    // An empty heading text makes a scene with its heading disabled, and no synopsis is made up
    // for it.
    QVERIFY(!first->heading()->isEnabled());
    QVERIFY(first->synopsis().isEmpty());

    Screenplay *screenplay = QueldaDocument::instance()->screenplay();
    QCOMPARE(screenplay->elementCount(), 3);
    QCOMPARE(screenplay->elementAt(1)->scene(), second);
    QCOMPARE(QueldaDocument::instance()->structure()->elementCount(), 3);

    const QList<QColor> palette = Utils::SceneColors::paletteForVersion();
    for (Scene *scene : { first, second, third }) {
        QVERIFY(palette.contains(scene->color()));
        // The last palette colour is kept out of the choice for imported scenes.
        QVERIFY(scene->color() != palette.last());
    }
}

void tst_AbstractImporter::createSceneSynopsis()
{
    ProbeImporter importer;
    importer.setDocument(QueldaDocument::instance());
    Scene *scene = importer.createScene("INT. HOUSE - NIGHT");
    QVERIFY(scene->heading()->isEnabled());
    QCOMPARE(scene->heading()->text(), QStringLiteral("INT. HOUSE - NIGHT"));
    // The number is the scene's position counted from 1, and the place is taken from the heading
    // in lower case.
    QCOMPARE(scene->synopsis(), QStringLiteral("Scene number #1 at house"));

    // A long place is cut to 47 characters plus three dots, 50 in all, so the 60 letters lose 13.
    const QString longPlace(60, QLatin1Char('X'));
    Scene *longScene = importer.createScene("EXT. " + longPlace + " - DAY");
    QCOMPARE(longScene->synopsis(),
        QStringLiteral("Scene number #2 at ") + QString(47, QLatin1Char('x')) + "...");
}

void tst_AbstractImporter::createSceneJoinsWithItsHeading()
{
    // The heading's parts are set before the scene joins its card, the structure and the
    // screenplay: whoever hears of the scene sees its heading whole, and what only follows
    // heading changes (titles, the location list) still has it.
    ProbeImporter importer;
    importer.setDocument(QueldaDocument::instance());
    Screenplay *screenplay = QueldaDocument::instance()->screenplay();
    Structure *structure = QueldaDocument::instance()->structure();

    QStringList headingsOnArrival;
    connect(screenplay, &Screenplay::elementInserted, this,
        [&headingsOnArrival](ScreenplayElement *element) {
            headingsOnArrival.append(element->scene()->heading()->text());
        });
    QStringList cardTitlesOnArrival;
    connect(structure, &Structure::elementCountChanged, this, [&] {
        const StructureElement *card = structure->elementAt(structure->elementCount() - 1);
        cardTitlesOnArrival.append(card->title());
    });

    Scene *scene = importer.createScene("int. garage - night");
    // Both spies are created once the scene is complete, so they count only the later change of
    // the heading.
    QSignalSpy locationSpy(scene->heading(), &SceneHeading::locationChanged);
    QSignalSpy textSpy(scene->heading(), &SceneHeading::textChanged);

    QCOMPARE(headingsOnArrival, QStringList { "INT. GARAGE - NIGHT" });
    QCOMPARE(cardTitlesOnArrival, QStringList { "INT. GARAGE - NIGHT" });
    QCOMPARE(scene->structureElement()->title(), QStringLiteral("INT. GARAGE - NIGHT"));
    // The location list is brought up to date some time after the scene arrives, so the test waits
    // for it instead of comparing at once.
    QTRY_VERIFY_WITH_TIMEOUT(
        structure->allLocations().contains(QStringLiteral("GARAGE")), 30000);

    // Once joined, a change of the heading reaches the card and the entry as before.
    QSignalSpy cardSpy(scene->structureElement(), &StructureElement::sceneLocationChanged);
    QSignalSpy entrySpy(screenplay->elementAt(0), &ScreenplayElement::sceneHeadingChanged);
    QSignalSpy screenplaySpy(screenplay, &Screenplay::elementSceneHeadingChanged);
    // A single assignment must give a single signal at each stop: heading, card, screenplay entry
    // and screenplay. A count of 2 would mean that something is connected twice.
    scene->heading()->setLocation(QStringLiteral("attic"));
    QCOMPARE(locationSpy.count(), 1);
    QCOMPARE(textSpy.count(), 1);
    QCOMPARE(cardSpy.count(), 1);
    QCOMPARE(entrySpy.count(), 1);
    QCOMPARE(screenplaySpy.count(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(structure->allLocations().contains(QStringLiteral("ATTIC")), 30000);
}

void tst_AbstractImporter::addSceneElementRefusals()
{
    ProbeImporter importer;
    importer.setDocument(QueldaDocument::instance());
    Scene *scene = importer.createScene(QString());
    // A missing scene, the Heading type and an empty text are each refused with a null pointer.
    // Headings are set through createScene() instead.
    QVERIFY(importer.addSceneElement(nullptr, SceneElement::Action, "x") == nullptr);
    QVERIFY(importer.addSceneElement(scene, SceneElement::Heading, "x") == nullptr);
    QVERIFY(importer.addSceneElement(scene, SceneElement::Action, QString()) == nullptr);
    QCOMPARE(scene->elementCount(), 0);

    // The text is trimmed before it is stored, and the returned element already belongs to the
    // scene.
    SceneElement *element = importer.addSceneElement(scene, SceneElement::Dialogue, "  Hi.  ");
    QVERIFY(element != nullptr);
    QCOMPARE(element->type(), SceneElement::Dialogue);
    QCOMPARE(element->text(), QStringLiteral("Hi."));
    QCOMPARE(scene->elementAt(0), element);
}

void tst_AbstractImporter::configureCanvas()
{
    ProbeImporter importer;
    importer.setDocument(QueldaDocument::instance());
    Structure *structure = QueldaDocument::instance()->structure();

    structure->setCanvasWidth(4000);
    structure->setCanvasHeight(3000);
    // With no scenes to place, the canvas keeps its size.
    importer.configureCanvas(0);
    QCOMPARE(structure->canvasWidth(), 4000.0);
    // Width and height both grow to 4500, from 4000 and 3000.
    importer.configureCanvas(10);
    QCOMPARE(structure->canvasWidth(), 4500.0);
    QCOMPARE(structure->canvasHeight(), 4500.0);

    structure->setCanvasWidth(120000);
    structure->setCanvasHeight(120000);
    // The canvas is only ever enlarged: the same ten scenes leave one that is already bigger as it
    // is.
    importer.configureCanvas(10);
    QCOMPARE(structure->canvasWidth(), 120000.0);
    QCOMPARE(structure->canvasHeight(), 120000.0);
}

// Last: it destroys the document singleton.
void tst_AbstractImporter::documentDestroyedClearsPointer()
{
    ProbeDevice device;
    device.setDocument(QueldaDocument::instance());
    QSignalSpy spy(&device, &AbstractDeviceIO::documentChanged);
    // The device notices the destruction and clears its pointer, but without the documentChanged
    // signal that resetDocument() emits.
    delete QueldaDocument::instance();
    QVERIFY(device.document() == nullptr);
    QCOMPARE(spy.count(), 0);
}

// A core application is enough, since nothing in these tests opens a window or uses the clipboard.
QTEST_GUILESS_MAIN(tst_AbstractImporter)

#include "tst_abstractimporter.moc"
