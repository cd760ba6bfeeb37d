/*
 * Takes the document singleton through its life: reset, the modified flag, saving, auto-save,
 * opening, outside changes and the values it shares with the user's settings. The one instance and
 * the settings file serve all tests, so initTestCase() writes the settings before the first access
 * creates the document, and init() then gives each test a new folder and a blank, unmodified
 * document. Tests change the text with typeIntoFirstScene() and fire the auto-save with
 * tickAutoSave() instead of waiting for the timer. Results are read from signals, from the flags
 * and from the files on disk.
 */
#include "documenttesting.h"
#include "heldlooks.h"
#include "../testsupport.h"

#include "app/application.h"
#include "core/errorreport.h"
#include "core/pendingedit.h"
#include "core/qobjectserializer.h"
#include "core/undohub.h"
#include "core/undostack.h"
#include "document/filemodificationtracker.h"
#include "core/filelocker.h"
#include "formatting/pagesetup.h"
#include "document/queldadocument.h"
#include "document/queldadocument_p.h"
#include "formatting/screenplayformat.h"
#include "model/notebook/forms.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/scenedualdialogue.h"
#include "model/screenplay/sceneelement.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplay.h"
#include "model/structure/structure.h"
#include "model/structure/structureelement.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>
#include <QQuickItem>
#include <QSemaphore>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimerEvent>
#include <QtTest>

#include <memory>

namespace {

// The application part of the window title, which follows the file name and " - ", as in "[noname]
// - Quelda Test".
const QString baseTitle = QStringLiteral("Quelda Test");

// QSettings cannot be copied; returning it works because the object is constructed directly in the
// caller. A new object for each call sees what the document has written by then.
QSettings userSettings()
{
    return QSettings(Application::settingsFilePath(), QSettings::IniFormat);
}

void processEvents()
{
    // processEvents() does not carry out deleteLater() while no event loop is running, so the
    // deferred deletions are delivered first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Rewrites the file as another program would, with a modification time that clearly differs.
bool touchFile(const QString &path, int secondsAhead)
{
    QFile file(path);
    // Flushed before the time is set, since a write on closing the file would replace that time
    // with the current one.
    if (!file.open(QIODevice::Append) || file.write("x") != 1 || !file.flush())
        return false;
    return file.setFileTime(
        QDateTime::currentDateTime().addSecs(secondsAhead), QFileDevice::FileModificationTime);
}

} // namespace

class tst_QueldaDocument : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void settingsAtStart();
    void newDocumentHasOneBlankScene();
    void resetReplacesTheProject();
    void resetSavesOnlyWithAutoSave();
    void modifiedFollowsContent();
    void readOnlyIsNeverModified();
    void unchangedDocumentStaysOnDisk_data();
    void unchangedDocumentStaysOnDisk();
    void programChangesAreNoModification_data();
    void programChangesAreNoModification();
    void viewRecordIsSavedWithTheNextChange();
    void sceneChangesAreSaved_data();
    void sceneChangesAreSaved();
    void loadingIsAlwaysModified();
    void clearModifiedIfEmpty();
    void windowTitle_data();
    void windowTitle();
    void autoSaveInterval_data();
    void autoSaveInterval();
    void autoSaveSwitch();
    void autoSaveTickSavesInTheBackground();
    void autoSaveTickNeedsAModifiedNamedFile();
    void autoSaveTickSavesTextStillInAField();
    void autoSaveTickLeavesASaveUnderWayAlone();
    void autoSaveTickWaitsNoLongerForAFolderThatStalls();
    void ownSaveIsNotAnOutsideChange();
    void outsideChangeAsksForReload();
    void failedSaveKeepsModified();
    void failedAutoSaveMarksModifiedAgain();
    void userSaveSupersedesWaitingAutoSave();
    void unreadableContentNeverSavesOverTheFile();
    void documentValuesStayOutOfTheSettings();
    void spellCheckIgnoreList();
    void busyMessage();

private:
    static QueldaDocument *document() { return QueldaDocument::instance(); }
    // Types into the blank scene's paragraph.
    static void typeIntoFirstScene(const QString &text);
    static ExecLaterTimer &autoSaveTimer() { return document()->m_autoSaveTimer; }
    static void tickAutoSave();

    // Renewed by init() for each test; replacing it deletes the previous folder with the files in
    // it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_QueldaDocument::initTestCase()
{
    // Read once, when the document is created.
    QSettings settings = userSettings();
    settings.setValue(QStringLiteral("AutoSave/autoSaveEnabled"), false);
    // Not a number on purpose: settingsAtStart() expects the interval to come out as 30, its lower
    // limit.
    settings.setValue(QStringLiteral("AutoSave/autoSaveInterval"), QStringLiteral("soon"));
    settings.setValue(QStringLiteral("Installation/maxBackupCount"), 7);
    settings.sync();

    // Set before the first call of document(), so that the title is built with it from the start.
    QCoreApplication::instance()->setProperty("baseWindowTitle", baseTitle);
    QVERIFY(document() != nullptr);
}

void tst_QueldaDocument::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // Has to come before reset(): with auto-save on, reset() first saves a changed document that
    // has a file name, and here that file would be one of the previous test.
    document()->setAutoSave(false);
    document()->setReadOnly(false);
    // A test that fails halfway can leave the document loading or read-only; both are ended here.
    document()->unblockUI();
    document()->reset();
    processEvents();
    // The modified flag is cleared with a delay after a reset. Without waiting, that clearing
    // could fall into the test and wipe out a change it has just made.
    DocumentTesting::waitForModifiedClearing();
}

void tst_QueldaDocument::typeIntoFirstScene(const QString &text)
{
    Scene *scene = document()->screenplay()->elementAt(0)->scene();
    scene->elementAt(0)->setText(text);
    // Runs the events queued by the change, so that the document's modified and empty states can
    // be checked right after the call.
    processEvents();
}

void tst_QueldaDocument::tickAutoSave()
{
    // Sends the document the event its own timer would send, as the real interval is at least 30
    // seconds. sendEvent() returns when the tick has been handled. A failed check leaves only this
    // helper, not the calling test.
    QVERIFY(autoSaveTimer().isActive());
    QTimerEvent tick(autoSaveTimer().timerId());
    QCoreApplication::sendEvent(document(), &tick);
}

void tst_QueldaDocument::settingsAtStart()
{
    // This test runs first: the document still has the values it read at start.
    QCOMPARE(document()->maxBackupCount(), 7);
    QCOMPARE(document()->autoSaveDurationInSeconds(), 30);
    // The unusable text "soon" has also been replaced in the settings by the value in use.
    QCOMPARE(userSettings().value(QStringLiteral("AutoSave/autoSaveInterval")).toInt(), 30);
    QCOMPARE(document()->isAutoSave(), false);
    QVERIFY(autoSaveTimer().isRepeat());
    QVERIFY(!autoSaveTimer().isActive());
}

void tst_QueldaDocument::newDocumentHasOneBlankScene()
{
    QueldaDocument *doc = document();
    QVERIFY(doc->isEmpty());
    QVERIFY(!doc->isModified());
    QVERIFY(doc->fileName().isEmpty());
    QCOMPARE(doc->documentWindowTitle(), QStringLiteral("[noname] - ") + baseTitle);
    // A UUID in braces: 32 hex digits, 4 hyphens and 2 braces make 38 characters.
    QCOMPARE(doc->documentId().size(), 38);
    QVERIFY(doc->documentId().startsWith(u'{'));
    QVERIFY(doc->sessionId() != doc->documentId());

    QCOMPARE(doc->screenplay()->elementCount(), 1);
    QCOMPARE(doc->structure()->elementCount(), 1);
    QCOMPARE(doc->screenplay()->objectName(), QStringLiteral("Document Screenplay"));
    QCOMPARE(doc->structure()->objectName(), QStringLiteral("Document Structure"));
    Scene *scene = doc->screenplay()->elementAt(0)->scene();
    QCOMPARE(doc->structure()->elementAt(0)->scene(), scene);
    QCOMPARE(scene->heading()->text(), QStringLiteral("EXT. SOMEWHERE - DAY"));
    QCOMPARE(scene->elementCount(), 1);
    QCOMPARE(scene->elementAt(0)->type(), SceneElement::Action);
    QVERIFY(scene->elementAt(0)->text().isEmpty());
    QCOMPARE(scene->color(), QColor(33, 150, 243));
    QCOMPARE(doc->screenplay()->currentElementIndex(), 0);
    QCOMPARE(doc->structure()->currentElementIndex(), 0);
    QVERIFY(scene->isUndoRedoEnabled());
    // There may be no active undo stack, but if there is one it must be empty; otherwise the user
    // could undo the creation of the blank scene.
    QVERIFY(UndoHub::active() == nullptr || UndoHub::active()->count() == 0);

    // Still unmodified once the delayed clearing has run.
    QTest::qWait(300);
    QVERIFY(!doc->isModified());
    QVERIFY(doc->isEmpty());
}

void tst_QueldaDocument::resetReplacesTheProject()
{
    QueldaDocument *doc = document();
    // These pointers turn null when their object is deleted, which shows later whether the
    // replaced parts are really gone.
    QPointer<Structure> oldStructure = doc->structure();
    QPointer<Screenplay> oldScreenplay = doc->screenplay();
    QPointer<Forms> oldForms = doc->forms();
    QPointer<PageSetup> oldPageSetup = doc->pageSetup();
    // The two formats outlive a reset, so plain pointers do; they are compared with the objects in
    // use afterwards.
    ScreenplayFormat *formatting = doc->formatting();
    ScreenplayFormat *printFormat = doc->printFormat();
    const QString oldDocumentId = doc->documentId();
    const QString oldSessionId = doc->sessionId();

    // Gives the document values a new one does not have, so that the checks after reset() show
    // each of them being put back.
    doc->setLocked(true);
    doc->setFromTemplate(true);
    doc->setUserData(QJsonObject { { "key", 1 } });
    doc->setBookmarkedNotes(QJsonArray { QJsonObject { { "type", "note" } } });
    doc->addToSpellCheckIgnoreList(QStringLiteral("Zorblax"));
    doc->setReadOnly(true);

    QSignalSpy aboutToReset(doc, &QueldaDocument::aboutToReset);
    QSignalSpy justReset(doc, &QueldaDocument::justReset);
    QSignalSpy formattingChanged(doc, &QueldaDocument::formattingChanged);
    QSignalSpy structureChanged(doc, &QueldaDocument::structureChanged);
    doc->reset();

    QCOMPARE(aboutToReset.count(), 1);
    QCOMPARE(justReset.count(), 1);
    QCOMPARE(structureChanged.count(), 1);
    // The formatting object is kept, so its change signal must not come, while the new structure
    // is announced once.
    QCOMPARE(formattingChanged.count(), 0);
    QCOMPARE(doc->formatting(), formatting);
    QCOMPARE(doc->printFormat(), printFormat);
    QVERIFY(doc->structure() != oldStructure.data());
    QVERIFY(doc->screenplay() != oldScreenplay.data());
    QVERIFY(doc->forms() != oldForms.data());
    QVERIFY(doc->pageSetup() != oldPageSetup.data());
    QVERIFY(doc->documentId() != oldDocumentId);
    QVERIFY(doc->sessionId() != oldSessionId);
    QVERIFY(!doc->isLocked());
    QVERIFY(!doc->isFromTemplate());
    QVERIFY(!doc->isReadOnly());
    QVERIFY(doc->userData().isEmpty());
    QVERIFY(doc->bookmarkedNotes().isEmpty());
    QVERIFY(doc->spellCheckIgnoreList().isEmpty());

    // Replaced objects are deleted later, never at once.
    QVERIFY(!oldStructure.isNull());
    QVERIFY(!oldScreenplay.isNull());
    processEvents();
    QVERIFY(oldStructure.isNull());
    QVERIFY(oldScreenplay.isNull());
    QVERIFY(oldForms.isNull());
    QVERIFY(oldPageSetup.isNull());

    // The new objects reach the document.
    DocumentTesting::waitForModifiedClearing();
    typeIntoFirstScene(QStringLiteral("A new beginning."));
    QVERIFY(doc->isModified());
}

void tst_QueldaDocument::resetSavesOnlyWithAutoSave()
{
    QueldaDocument *doc = document();
    const QString path = m_dir->filePath(QStringLiteral("story.quelda"));
    doc->saveAs(path);
    QCOMPARE(doc->fileName(), path);
    QVERIFY(QFileInfo::exists(path));

    QSignalSpy saved(doc, &QueldaDocument::justSaved);
    doc->setAutoSave(false);
    // With auto-save off the document is dropped without a save, and the blank one that follows
    // has no file name.
    doc->reset();
    QCOMPARE(saved.count(), 0);
    QVERIFY(doc->fileName().isEmpty());

    // With auto-save a changed document is saved first; an unchanged one is left as it is.
    doc->saveAs(path);
    // saveAs() sends justSaved as well, so the spy is cleared to count only what reset() does.
    saved.clear();
    doc->setAutoSave(true);
    doc->reset();
    QCOMPARE(saved.count(), 0);

    // The reset above took the file name away, so the document is saved under it again before it
    // is changed.
    doc->saveAs(path);
    DocumentTesting::waitForModifiedClearing();
    typeIntoFirstScene(QStringLiteral("A change to keep."));
    QVERIFY(doc->isModified());
    saved.clear();
    // A file name, a change and auto-save come together only here, and reset() saves exactly once
    // before it replaces the content.
    doc->reset();
    QCOMPARE(saved.count(), 1);
    doc->setAutoSave(false);
}

void tst_QueldaDocument::modifiedFollowsContent()
{
    QueldaDocument *doc = document();
    QSignalSpy modified(doc, &QueldaDocument::modifiedChanged);
    QSignalSpy changed(doc, &QueldaDocument::documentChanged);

    typeIntoFirstScene(QStringLiteral("Rain on the roof."));
    QVERIFY(!doc->isEmpty());
    QVERIFY(doc->isModified());
    QCOMPARE(modified.count(), 1);
    // One edit may lead to several change notifications, so only a lower bound is checked.
    QVERIFY(changed.count() >= 1);

    // Back to a blank scene: the next change notification clears modified.
    typeIntoFirstScene(QString());
    QVERIFY(doc->isEmpty());
    QVERIFY(!doc->isModified());
    QCOMPARE(modified.count(), 2);

    // A second scene is content of its own.
    doc->createNewScene();
    processEvents();
    QVERIFY(!doc->isEmpty());
    QVERIFY(doc->isModified());
}

void tst_QueldaDocument::readOnlyIsNeverModified()
{
    QueldaDocument *doc = document();
    doc->setReadOnly(true);
    QVERIFY(doc->documentWindowTitle().startsWith(QStringLiteral("READ ONLY: ")));

    typeIntoFirstScene(QStringLiteral("Nobody may change this."));
    doc->createNewScene();
    processEvents();
    // Even the direct call leaves a read-only document unmodified, although by now it has content.
    doc->markAsModified();
    QVERIFY(!doc->isEmpty());
    QVERIFY(!doc->isModified());
}

void tst_QueldaDocument::unchangedDocumentStaysOnDisk_data()
{
    QTest::addColumn<bool>("quit");
    QTest::newRow("quit") << true;
    QTest::newRow("another document opens") << false;
}

// A real screenplay saved by the program and opened again is left as it is on disk, with no
// further backup, until the writer changes it.
void tst_QueldaDocument::unchangedDocumentStaysOnDisk()
{
    QFETCH(bool, quit);
    QueldaDocument *doc = document();
    const QString path = m_dir->filePath(QStringLiteral("brick.quelda"));
    // Imports a Fountain screenplay and saves it in the program's own format. The reset that
    // follows runs with auto-save off, so it writes nothing more.
    QVERIFY(doc->openOrImport(TestSupport::screenplayPath(QStringLiteral("brick-and-steel.fountain"))));
    doc->saveAs(path);
    QCOMPARE(doc->fileName(), path);
    doc->reset();

    const auto open = [doc, &path] {
        QVERIFY(doc->open(path));
        DocumentTesting::waitForModifiedClearing();
        // Turned on only after loading has settled. With auto-save on, leaving a modified document
        // would write the file, which is what the comparison of bytes has to detect.
        doc->setAutoSave(true);
    };
    const auto leave = [doc, quit] {
        // aboutToQuit is a private signal of QCoreApplication and cannot be emitted from here, so
        // it is invoked by name. The application itself does not quit.
        if (quit)
            QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit"));
        else
            doc->reset();
    };
    const auto bytes = [&path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // Backups of "brick.quelda" are kept in the folder "brick Backups" next to the file.
    const QDir backups(m_dir->filePath(QStringLiteral("brick Backups")));

    open();
    QVERIFY(!doc->isModified());
    const QByteArray saved = bytes();
    const QStringList savedBackups = backups.entryList(QDir::Files);
    leave();
    QCOMPARE(bytes(), saved);
    QCOMPARE(backups.entryList(QDir::Files), savedBackups);

    // After the simulated quit the document is still open; after a reset it has to be opened again
    // before it can be changed.
    if (!quit)
        open();
    // One change is enough: leaving now writes the file and adds exactly one backup.
    doc->createNewScene();
    QVERIFY(doc->isModified());
    leave();
    QVERIFY(bytes() != saved);
    QCOMPARE(backups.entryList(QDir::Files).size(), savedBackups.size() + 1);
    doc->setAutoSave(false);
}

void tst_QueldaDocument::programChangesAreNoModification_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("a view's record") << QStringLiteral("view record");
    QTest::newRow("the current card") << QStringLiteral("current card");
    QTest::newRow("the canvas zoom") << QStringLiteral("canvas zoom");
    QTest::newRow("a card's size from its item") << QStringLiteral("card size");
}

// What the program changes on its own while it shows a document is kept, but does not make
// the document modified; the writer's next change does.
void tst_QueldaDocument::programChangesAreNoModification()
{
    QFETCH(QString, change);
    QueldaDocument *doc = document();
    typeIntoFirstScene(QStringLiteral("Rain on the roof."));
    // The second scene gives the row for the current card another card to switch to.
    doc->createNewScene();
    doc->saveAs(m_dir->filePath(QStringLiteral("program.quelda")));
    QVERIFY(!doc->isModified());

    Structure *structure = doc->structure();
    StructureElement *card = structure->elementAt(0);
    // Declared outside the branch because the card follows this item until resetFollow() at the
    // end of the test.
    QQuickItem item;
    if (change == QStringLiteral("view record")) {
        doc->setViewRecord(QStringLiteral("timelineView"), QJsonObject { { "zoomLevel", 3 } });
        QCOMPARE(doc->userData().value(QStringLiteral("timelineView"))[QStringLiteral("zoomLevel")],
            QJsonValue(3));
    } else if (change == QStringLiteral("current card")) {
        // Picks whichever of the two cards is not current, so that the index really changes.
        structure->setCurrentElementIndex(structure->currentElementIndex() == 0 ? 1 : 0);
    } else if (change == QStringLiteral("canvas zoom")) {
        structure->setZoomLevel(structure->zoomLevel() * 2);
    } else {
        // The item is 50 wider and 30 higher than the card, so following it changes the card's
        // size.
        item.setSize(QSizeF(card->width() + 50, card->height() + 30));
        card->setFollow(&item);
        QCOMPARE(card->width(), item.width());
    }
    processEvents();
    QVERIFY(!doc->isModified());

    // An edit of the text still sets modified, so the flag was not merely stuck after the
    // program's change.
    card->scene()->elementAt(0)->setText(QStringLiteral("Snow on the roof."));
    processEvents();
    QVERIFY(doc->isModified());
    // Ends the link to the item before the item goes out of scope.
    card->resetFollow();
}

void tst_QueldaDocument::viewRecordIsSavedWithTheNextChange()
{
    QueldaDocument *doc = document();
    const QString path = m_dir->filePath(QStringLiteral("record.quelda"));
    typeIntoFirstScene(QStringLiteral("Rain on the roof."));
    doc->saveAs(path);
    // An entry under another key, which has to survive both adding and removing the view's record.
    doc->setUserData(QJsonObject { { "other", 7 } });
    doc->save();

    doc->setViewRecord(QStringLiteral("timelineView"), QJsonObject { { "zoomLevel", 3 } });
    QVERIFY(!doc->isModified());
    // The record alone does not set modified, so it is this edit that makes the document one with
    // something to save; the record goes into the same file.
    typeIntoFirstScene(QStringLiteral("Snow on the roof."));
    doc->save();
    doc->reset();
    QVERIFY(doc->open(path));
    QCOMPARE(doc->userData(),
        (QJsonObject { { "other", 7 }, { "timelineView", QJsonObject { { "zoomLevel", 3 } } } }));

    // No record removes the key.
    doc->setViewRecord(QStringLiteral("timelineView"), QJsonValue());
    QCOMPARE(doc->userData(), (QJsonObject { { "other", 7 } }));
    QVERIFY(!doc->isModified());
}

void tst_QueldaDocument::sceneChangesAreSaved_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("a dual dialogue made") << QStringLiteral("make pair");
    QTest::newRow("a dual dialogue dissolved") << QStringLiteral("dissolve pair");
    QTest::newRow("making a dual dialogue undone") << QStringLiteral("undo make pair");
    QTest::newRow("making a dual dialogue redone") << QStringLiteral("redo make pair");
    QTest::newRow("dissolving a dual dialogue undone") << QStringLiteral("undo dissolve pair");
    QTest::newRow("the scene's type") << QStringLiteral("scene type");
    QTest::newRow("a tag added") << QStringLiteral("add tag");
    QTest::newRow("a tag removed") << QStringLiteral("remove tag");
    QTest::newRow("the scene disabled") << QStringLiteral("scene enabled");
    QTest::newRow("a paragraph's alignment") << QStringLiteral("alignment");
}

// A change of what a scene saves, made in a document that was just opened, makes the document
// modified, so that a save, the auto-save and the question on quitting keep it; the document
// opened again has it.
void tst_QueldaDocument::sceneChangesAreSaved()
{
    QFETCH(QString, change);
    QueldaDocument *doc = document();
    const QString path = m_dir->filePath(QStringLiteral("scene.quelda"));
    {
        Scene *scene = doc->screenplay()->elementAt(0)->scene();
        // The scene ends up with five paragraphs: the action at 0, JOHN at 1 with his line at 2,
        // and MARY at 3 with hers at 4. The tests below rely on these positions.
        scene->elementAt(0)->setText(QStringLiteral("Rain on the roof."));
        scene->appendElement(QStringLiteral("JOHN"), SceneElement::Character);
        scene->appendElement(QStringLiteral("Hello."), SceneElement::Dialogue);
        scene->appendElement(QStringLiteral("MARY"), SceneElement::Character);
        scene->appendElement(QStringLiteral("Hi."), SceneElement::Dialogue);
        scene->addTag(QStringLiteral("storm"));
        // Rows that dissolve a pair, or undo doing so, need the pair in the saved file already.
        if (change.contains(QStringLiteral("dissolve")))
            QVERIFY(scene->createDualDialogue(scene->elementAt(1)) != nullptr);
        doc->saveAs(path);
        doc->reset();
    }
    const auto open = [doc, &path] {
        QVERIFY(doc->open(path));
        DocumentTesting::waitForModifiedClearing();
        QVERIFY(!doc->isModified());
    };
    const auto openScene = [doc] { return doc->screenplay()->elementAt(0)->scene(); };
    // The steps are recorded on this stack, which must be active before a change is made for undo
    // and redo to have something to work on.
    UndoStack stack;
    stack.setActive(true);

    open();
    Scene *scene = openScene();
    QCOMPARE(scene->elementCount(), 5);
    SceneElement *john = scene->elementAt(1);
    bool paired = scene->hasDualDialogues();
    if (change.startsWith(QStringLiteral("undo ")) || change.startsWith(QStringLiteral("redo "))) {
        // The step is recorded and saved first: only its undo or redo is left to change.
        if (paired)
            QVERIFY(scene->dissolveDualDialogue(john));
        else
            QVERIFY(scene->createDualDialogue(john) != nullptr);
        processEvents();
        QCOMPARE(stack.count(), 1);
        // For a redo row the step is taken back before saving. With "redo make pair" the file is
        // saved without the pair, and the redo then brings the pair as the only unsaved change.
        if (change.startsWith(QStringLiteral("redo ")))
            stack.undo();
        // Saving leaves the document unmodified, so the modified flag checked later must come from
        // the undo or redo itself.
        doc->save();
        processEvents();
        QVERIFY(!doc->isModified());
    }

    if (change == QStringLiteral("make pair"))
        QVERIFY(scene->createDualDialogue(john) != nullptr);
    else if (change == QStringLiteral("dissolve pair"))
        QVERIFY(scene->dissolveDualDialogue(john));
    else if (change.startsWith(QStringLiteral("undo ")))
        stack.undo();
    else if (change.startsWith(QStringLiteral("redo ")))
        stack.redo();
    else if (change == QStringLiteral("scene type"))
        scene->setType(Scene::Song);
    else if (change == QStringLiteral("add tag"))
        scene->addTag(QStringLiteral("night"));
    else if (change == QStringLiteral("remove tag"))
        scene->removeTag(QStringLiteral("storm"));
    else if (change == QStringLiteral("scene enabled"))
        scene->setEnabled(false);
    else if (change == QStringLiteral("alignment"))
        scene->elementAt(0)->setAlignment(Qt::AlignRight);
    processEvents();
    // Keeps the changed state as plain values, because the scene is replaced when the document is
    // reset and opened again.
    paired = scene->hasDualDialogues();
    const Scene::Type type = scene->type();
    const QStringList tags = scene->tags();
    const bool enabled = scene->isEnabled();
    const Qt::Alignment alignment = scene->elementAt(0)->alignment();
    QVERIFY(doc->isModified());
    QVERIFY(doc->documentWindowTitle().startsWith(QStringLiteral("* ")));

    doc->save();
    QVERIFY(!doc->isModified());
    doc->reset();
    open();
    // The earlier pointer belongs to the project that was reset, so the scene is fetched anew.
    scene = openScene();
    QCOMPARE(scene->hasDualDialogues(), paired);
    if (paired) {
        // The pair must refer to the paragraphs of the newly loaded scene: JOHN at 1 on the left
        // and MARY at 3 on the right.
        QCOMPARE(scene->dualDialogues().first()->leftCharacter(), scene->elementAt(1));
        QCOMPARE(scene->dualDialogues().first()->rightCharacter(), scene->elementAt(3));
    }
    QCOMPARE(scene->type(), type);
    QCOMPARE(scene->tags(), tags);
    QCOMPARE(scene->isEnabled(), enabled);
    QCOMPARE(scene->elementAt(0)->alignment(), alignment);
    // The stack is a local object, so it gives up being the active one before it is destroyed.
    stack.setActive(false);
}

void tst_QueldaDocument::loadingIsAlwaysModified()
{
    QueldaDocument *doc = document();
    QSignalSpy loading(doc, &QueldaDocument::loadingChanged);
    doc->blockUI();
    QVERIFY(doc->isLoading());
    // The blank document would normally stay unmodified. While it is loading, the check for
    // emptiness does not apply.
    doc->markAsModified();
    QVERIFY(doc->isEmpty());
    QVERIFY(doc->isModified());

    doc->unblockUI();
    QCOMPARE(loading.count(), 2);
    // Once loading has ended, the same call on the same blank document leaves it unmodified.
    doc->markAsModified();
    QVERIFY(!doc->isModified());
}

void tst_QueldaDocument::clearModifiedIfEmpty()
{
    // While loading, emptied lists leave the document modified.
    QueldaDocument *doc = document();
    doc->blockUI();
    doc->markAsModified();
    QVERIFY(doc->isModified());

    // The blank scene is an element of both lists.
    doc->clearModifiedIfEmpty();
    QVERIFY(doc->isModified());

    doc->screenplay()->clearElements();
    // One empty list is not enough, since the structure still holds the card.
    doc->clearModifiedIfEmpty();
    QVERIFY(doc->isModified());

    doc->structure()->clearElements();
    doc->clearModifiedIfEmpty();
    QVERIFY(!doc->isModified());
    doc->unblockUI();
}

void tst_QueldaDocument::windowTitle_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("title");

    QTest::newRow("new document") << QString() << false << false
                                  << QStringLiteral("[noname] - ") + baseTitle;
    // Only the part after the last dot goes: "My Script.tar.quelda" is shown as "My Script.tar".
    QTest::newRow("modified, last suffix dropped")
        << QStringLiteral("/tmp/My Script.tar.quelda") << true << false
        << QStringLiteral("* My Script.tar - ") + baseTitle;
    QTest::newRow("read only") << QStringLiteral("/tmp/Draft.quelda") << false << true
                               << QStringLiteral("READ ONLY: Draft - ") + baseTitle;
}

void tst_QueldaDocument::windowTitle()
{
    QFETCH(QString, fileName);
    QFETCH(bool, modified);
    QFETCH(bool, readOnly);
    QFETCH(QString, title);

    QueldaDocument *doc = document();
    QSignalSpy titleChanged(doc, &QueldaDocument::documentWindowTitleChanged);
    // The test does not create the files named in the rows; the title is built from the name
    // alone.
    doc->setFileName(fileName);
    if (modified)
        typeIntoFirstScene(QStringLiteral("Something happens."));
    doc->setReadOnly(readOnly);

    QCOMPARE(doc->isModified(), modified);
    QCOMPARE(doc->documentWindowTitle(), title);
    // In the first row nothing changes, so there may be no signal, and last() must not be called
    // on an empty list.
    if (titleChanged.count() > 0)
        QCOMPARE(titleChanged.last().at(0).toString(), title);

    // Rebuilding an unchanged title announces nothing.
    titleChanged.clear();
    doc->updateDocumentWindowTitle();
    QCOMPARE(titleChanged.count(), 0);
    // Takes the name away again, so that nothing after this test saves under it.
    doc->setFileName(QString());
}

void tst_QueldaDocument::autoSaveInterval_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("expected");

    // Values are limited to 30 to 3600 seconds: 10 becomes 30 and 5000 becomes 3600, while 31 is
    // kept.
    QTest::newRow("below the minimum") << 10 << 30;
    QTest::newRow("the minimum") << 30 << 30;
    QTest::newRow("just above the minimum") << 31 << 31;
    QTest::newRow("above the maximum") << 5000 << 3600;
}

void tst_QueldaDocument::autoSaveInterval()
{
    QFETCH(int, value);
    QFETCH(int, expected);

    QueldaDocument *doc = document();
    // 120 differs from each expected value, so each row causes exactly one change.
    doc->setAutoSaveDurationInSeconds(120);
    doc->setAutoSave(true);
    QSignalSpy changed(doc, &QueldaDocument::autoSaveDurationInSecondsChanged);

    doc->setAutoSaveDurationInSeconds(value);
    QCOMPARE(doc->autoSaveDurationInSeconds(), expected);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(userSettings().value(QStringLiteral("AutoSave/autoSaveInterval")).toInt(), expected);
    // A new interval must not stop a running auto-save or turn it into a single shot.
    QVERIFY(autoSaveTimer().isActive());
    QVERIFY(autoSaveTimer().isRepeat());

    // The value it already has emits nothing.
    doc->setAutoSaveDurationInSeconds(value);
    QCOMPARE(changed.count(), 1);
}

void tst_QueldaDocument::autoSaveSwitch()
{
    QueldaDocument *doc = document();
    QSignalSpy changed(doc, &QueldaDocument::autoSaveChanged);

    // The switch starts or stops the timer and is stored in the settings at once; setting it to
    // the value it has sends no signal.
    doc->setAutoSave(true);
    QCOMPARE(changed.count(), 1);
    QVERIFY(autoSaveTimer().isActive());
    QCOMPARE(userSettings().value(QStringLiteral("AutoSave/autoSaveEnabled")).toBool(), true);

    doc->setAutoSave(true);
    QCOMPARE(changed.count(), 1);

    doc->setAutoSave(false);
    QCOMPARE(changed.count(), 2);
    QVERIFY(!autoSaveTimer().isActive());
    QCOMPARE(userSettings().value(QStringLiteral("AutoSave/autoSaveEnabled")).toBool(), false);
}

void tst_QueldaDocument::autoSaveTickSavesInTheBackground()
{
    QueldaDocument *doc = document();
    const QString path = m_dir->filePath(QStringLiteral("auto.quelda"));
    doc->saveAs(path);
    QVERIFY(QFileInfo::exists(path));
    QTest::qWait(600);

    typeIntoFirstScene(QStringLiteral("The kettle whistles."));
    QVERIFY(doc->isModified());
    const QDateTime before = QFileInfo(path).lastModified();

    QSignalSpy saved(doc, &QueldaDocument::justSaved);
    QSignalSpy reload(doc, &QueldaDocument::requiresReload);
    doc->setAutoSave(true);
    tickAutoSave();

    // Modified until the file, written on the thread pool meanwhile, unwatched, is there.
    QVERIFY(doc->isModified());
    QVERIFY(doc->fileModificationTracker()->isPaused());
    // The end of the write is reported through the event loop, so the test has to run one here
    // instead of checking right after the tick.
    QVERIFY(saved.wait(30000));
    QVERIFY(!doc->isModified());
    QVERIFY(!doc->fileModificationTracker()->isPaused());
    // Not strictly later, since both times may fall into the same step of the file system's clock.
    QVERIFY(QFileInfo(path).lastModified() >= before);
    // Leaves time for a late report about the file; the document's own write must not ask for a
    // reload.
    QTest::qWait(1200);
    QCOMPARE(reload.count(), 0);
}

// Text typed into a field that writes it back when left is a change the tick saves.
void tst_QueldaDocument::autoSaveTickSavesTextStillInAField()
{
    QueldaDocument *doc = document();
    doc->saveAs(m_dir->filePath(QStringLiteral("typed.quelda")));
    QVERIFY(!doc->isModified());
    PendingEdit field;
    // Stands in for a text field: when asked to write back, it puts its text into the scene and is
    // then no longer pending.
    connect(&field, &PendingEdit::writeBackRequested, this, [&field] {
        typeIntoFirstScene(QStringLiteral("The kettle whistles."));
        field.setPending(false);
    });
    field.edited();

    QSignalSpy saved(doc, &QueldaDocument::justSaved);
    doc->setAutoSave(true);
    // The document is still unmodified at this point. The tick therefore has to ask pending fields
    // to write back before it decides whether there is anything to save.
    tickAutoSave();
    QVERIFY(saved.wait(30000));
    QVERIFY(!doc->isModified());
    QVERIFY(!field.isPending());
    QVERIFY(DocumentTesting::archiveEntry(doc->fileName(), QStringLiteral("_header.json"))
                .contains("The kettle whistles."));
}

void tst_QueldaDocument::autoSaveTickNeedsAModifiedNamedFile()
{
    QueldaDocument *doc = document();
    QSignalSpy saved(doc, &QueldaDocument::justSaved);
    QSignalSpy aboutToSave(doc, &QueldaDocument::aboutToSave);
    doc->setAutoSave(true);

    // No file name.
    typeIntoFirstScene(QStringLiteral("Unsaved words."));
    QVERIFY(doc->isModified());
    // Modified but without a name, so there is no file to write to and the tick must not begin a
    // save.
    tickAutoSave();

    // A file, but nothing changed since it was saved.
    doc->saveAs(m_dir->filePath(QStringLiteral("same.quelda")));
    // The one announcement is that of saveAs() itself. A save begun by the earlier tick would have
    // made it two.
    QCOMPARE(aboutToSave.count(), 1);
    QVERIFY(!doc->isModified());
    tickAutoSave();
    // Gives a background save time to show up, if one had been started.
    QTest::qWait(100);
    QCOMPARE(aboutToSave.count(), 1);
    QCOMPARE(saved.count(), 1);
}

// A save still being written may hang in a folder that stalls: a tick meanwhile must not look
// at that folder nor ask for another save; the tick after it saves what is left.
void tst_QueldaDocument::autoSaveTickLeavesASaveUnderWayAlone()
{
    QueldaDocument *doc = document();
    const QString path = m_dir->filePath(QStringLiteral("underway.quelda"));
    doc->saveAs(path);
    typeIntoFirstScene(QStringLiteral("Written first."));

    // The pool's only thread is busy, so the save waits, under way, in the queue.
    QThreadPool *pool = DocumentFileSystem::folderThreadPool();
    const int threads = pool->maxThreadCount();
    // With one thread, held by a task that waits for the semaphore, anything queued after it stays
    // queued until the gate is released. The shared pointer keeps the semaphore alive for as long
    // as the task may use it.
    pool->setMaxThreadCount(1);
    const auto gate = std::make_shared<QSemaphore>();
    pool->start([gate] { gate->acquire(); });
    // Runs on a failed check too: opens the gate first, as waiting for the pool would otherwise
    // run into its timeout, and then gives the pool its thread count back. A second release after
    // the one below only raises the semaphore's count.
    const auto release = qScopeGuard([&] {
        gate->release();
        pool->waitForDone(20000);
        pool->setMaxThreadCount(threads);
    });

    QSignalSpy aboutToSave(doc, &QueldaDocument::aboutToSave);
    QSignalSpy saved(doc, &QueldaDocument::justSaved);
    doc->saveInBackground();
    QVERIFY(doc->isSaving());
    typeIntoFirstScene(QStringLiteral("Typed while it is written."));
    doc->setAutoSave(true);
    tickAutoSave();
    // Only the save begun above has been announced; the tick has added none, although the document
    // was changed again.
    QCOMPARE(aboutToSave.count(), 1);

    gate->release();
    QVERIFY(saved.wait(30000));
    QVERIFY(!doc->isSaving());
    // The finished save holds the text from before the second edit, so the document must not be
    // marked as saved.
    QVERIFY(doc->isModified());

    tickAutoSave();
    // Turning auto-save off stops further ticks but not the save that this one has begun.
    doc->setAutoSave(false);
    QCOMPARE(aboutToSave.count(), 2);
    QVERIFY(saved.wait(30000));
    QVERIFY(!doc->isModified());
    QVERIFY(DocumentTesting::archiveEntry(path, QStringLiteral("_header.json"))
                .contains("Typed while it is written."));
}

// A folder that stalls while no save is under way: the tick gives up on its look at the file
// after a while, saves nothing, and the first tick once the folder answers saves.
void tst_QueldaDocument::autoSaveTickWaitsNoLongerForAFolderThatStalls()
{
    QueldaDocument *doc = document();
    const QString path = m_dir->filePath(QStringLiteral("stalls.quelda"));
    doc->saveAs(path);
    typeIntoFirstScene(QStringLiteral("Typed as the folder stalls."));
    QSignalSpy aboutToSave(doc, &QueldaDocument::aboutToSave);
    QSignalSpy saved(doc, &QueldaDocument::justSaved);
    doc->setAutoSave(true);
    const auto autoSaveOff = qScopeGuard([doc] { doc->setAutoSave(false); });
    {
        // File looks are held back until this block ends; holding() confirms that the tick really
        // ran into that. A second tick must cope with the first look still being stuck.
        HeldLooks stalled;
        tickAutoSave();
        QVERIFY(stalled.holding());
        tickAutoSave();
        // Neither written nor tried: the look at the file did not answer.
        QCOMPARE(aboutToSave.count(), 0);
        QCOMPARE(doc->errorReport()->errorMessage(), QString());
        QVERIFY(doc->isModified());
    }
    // The folder may not answer at once after the stall, so ticks are repeated until one of them
    // announces a save, and no tick is sent after that.
    QVERIFY(QTest::qWaitFor(
        [&] {
            tickAutoSave();
            return aboutToSave.count() == 1;
        },
        30000));
    QVERIFY(saved.wait(30000));
    QVERIFY(!doc->isModified());
    QVERIFY(DocumentTesting::archiveEntry(path, QStringLiteral("_header.json"))
                .contains("Typed as the folder stalls."));
}

void tst_QueldaDocument::ownSaveIsNotAnOutsideChange()
{
    QueldaDocument *doc = document();
    const QString path = m_dir->filePath(QStringLiteral("own.quelda"));
    doc->saveAs(path);
    QCOMPARE(doc->fileModificationTracker()->filePath(), path);

    QSignalSpy reload(doc, &QueldaDocument::requiresReload);
    bool pausedWhileSaving = false;
    // Limits the connection below to this test. The document lives on, and without a context
    // object later saves would write to a local variable that no longer exists.
    const QObject context;
    connect(doc, &QueldaDocument::aboutToSave, &context,
        [&] { pausedWhileSaving = doc->fileModificationTracker()->isPaused(); });
    QSignalSpy saved(doc, &QueldaDocument::justSaved);
    for (int i = 0; i < 3; ++i) {
        // The text differs in each round, so each save writes new content. The pause after it
        // gives the tracker time to notice the file.
        typeIntoFirstScene(QStringLiteral("Take %1.").arg(i));
        doc->save();
        QTest::qWait(400);
    }
    QCOMPARE(saved.count(), 3);
    QVERIFY(pausedWhileSaving);
    QVERIFY(!doc->fileModificationTracker()->isPaused());
    QTest::qWait(700);
    QCOMPARE(reload.count(), 0);
}

void tst_QueldaDocument::outsideChangeAsksForReload()
{
    QueldaDocument *doc = document();
    const QString path = m_dir->filePath(QStringLiteral("shared.quelda"));
    doc->saveAs(path);
    QSignalSpy reload(doc, &QueldaDocument::requiresReload);

    // A report about another file is not about this document.
    emit doc->fileModificationTracker()->fileModified(m_dir->filePath(QStringLiteral("x")));
    QCOMPARE(reload.count(), 0);

    // Adds a byte and sets the time 5 seconds ahead, so the change can be told from the document's
    // own save just before.
    QVERIFY(touchFile(path, 5));
    QVERIFY(reload.wait(10000));
    QCOMPARE(reload.count(), 1);
}

void tst_QueldaDocument::failedSaveKeepsModified()
{
    QueldaDocument *doc = document();
    typeIntoFirstScene(QStringLiteral("Words worth keeping."));
    QVERIFY(doc->isModified());

    // The document's working folder disappears before the write.
    const QString path = m_dir->filePath(QStringLiteral("taken.quelda"));
    // The name "x" need not exist; its absolute path only serves to find the folder that holds the
    // unpacked document.
    const QString workingFolder = QFileInfo(doc->fileSystem()->absolutePath(QStringLiteral("x")))
                                      .absolutePath();
    QVERIFY(QDir(workingFolder).removeRecursively());
    QSignalSpy saved(doc, &QueldaDocument::justSaved);
    doc->saveAs(path);

    // justSaved marks the end of an attempt, also of a failed one, so success has to be judged by
    // the modified flag and the error message.
    QCOMPARE(saved.count(), 1);
    QVERIFY(doc->isModified());
    // The new path is taken over only after a successful save; this document had no name before.
    QVERIFY(doc->fileName().isEmpty());
    QVERIFY(doc->errorReport()->errorMessage().startsWith(
        QStringLiteral("Couldn't save document \"") + path + QStringLiteral("\": ")));
    // Watching must resume after a failure too, or later outside changes would go unnoticed.
    QVERIFY(!doc->fileModificationTracker()->isPaused());
}

void tst_QueldaDocument::failedAutoSaveMarksModifiedAgain()
{
    QueldaDocument *doc = document();
    const QString path = m_dir->filePath(QStringLiteral("auto.quelda"));
    doc->saveAs(path);
    const auto contentOf = [](const QString &fileName) {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // The good version from before the failure, to be compared byte by byte at the end.
    const QByteArray before = contentOf(path);
    typeIntoFirstScene(QStringLiteral("Lost words."));

    const QString workingFolder = QFileInfo(doc->fileSystem()->absolutePath(QStringLiteral("x")))
                                      .absolutePath();
    QVERIFY(QDir(workingFolder).removeRecursively());
    QSignalSpy saved(doc, &QueldaDocument::justSaved);
    doc->setAutoSave(true);
    tickAutoSave();
    doc->setAutoSave(false);

    // Modified both right after the tick and after the failure has been reported, so the next
    // attempt still finds something to save.
    QVERIFY(doc->isModified());
    QVERIFY(saved.wait(30000));
    QVERIFY(doc->isModified());
    QVERIFY(doc->errorReport()->errorMessage().startsWith(QStringLiteral("Auto Save Failed. ")));
    QCOMPARE(contentOf(path), before);
}

void tst_QueldaDocument::userSaveSupersedesWaitingAutoSave()
{
    QueldaDocument *doc = document();
    const QString path = m_dir->filePath(QStringLiteral("race.quelda"));
    doc->saveAs(path);
    typeIntoFirstScene(QStringLiteral("Written by the auto-save."));

    // The pool's only thread is busy, so the auto-save task waits in the queue.
    QThreadPool *pool = DocumentFileSystem::folderThreadPool();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    // The task refers to this local semaphore, so the pool has to be finished before the function
    // ends.
    QSemaphore gate;
    pool->start([&gate] { gate.acquire(); });

    QSignalSpy saved(doc, &QueldaDocument::justSaved);
    doc->setAutoSave(true);
    tickAutoSave();
    doc->setAutoSave(false);
    QVERIFY(doc->isModified());

    // The user saves meanwhile; the waiting task then gives way without a word.
    typeIntoFirstScene(QStringLiteral("Written by the user."));
    // Works although the pool's thread is blocked, so the user's save does not wait behind the
    // queued one. It alone accounts for the single signal.
    doc->save();
    QCOMPARE(saved.count(), 1);
    gate.release();
    QVERIFY(pool->waitForDone(20000));
    pool->setMaxThreadCount(threads);
    // Delivers whatever the task has queued for this thread, so that an unwanted signal or error
    // would be seen by the checks below.
    DocumentTesting::processEvents();

    QCOMPARE(saved.count(), 1);
    QCOMPARE(doc->errorReport()->errorMessage(), QString());
    QVERIFY(!doc->isModified());
    QVERIFY(!doc->fileModificationTracker()->isPaused());
    QVERIFY(DocumentTesting::archiveEntry(path, QStringLiteral("_header.json"))
                .contains("Written by the user."));
}

void tst_QueldaDocument::unreadableContentNeverSavesOverTheFile()
{
    QueldaDocument *doc = document();
    const QString path = m_dir->filePath(QStringLiteral("kept.quelda"));
    typeIntoFirstScene(QStringLiteral("Worth keeping."));
    doc->saveAs(path);
    const QByteArray before = DocumentTesting::readFile(path);

    // A file whose content the serializer cannot take, applied with auto-save on.
    QueldaDocumentFile file;
    file.fileName = path;
    file.container = std::make_unique<DocumentFileSystem>();
    doc->setAutoSave(true);
    QVERIFY(!doc->applyDocumentFile(file, false));
    doc->setAutoSave(false);

    QCOMPARE(doc->errorReport()->errorMessage(),
        QStringLiteral("%1 is not a Quelda document.").arg(path));
    // After the failure the document holds neither the name nor the lock of the file, so a save
    // with auto-save on has no way to it.
    QVERIFY(doc->fileName().isEmpty());
    QVERIFY(doc->fileLocker()->filePath().isEmpty());
    QCOMPARE(DocumentTesting::readFile(path), before);
}

void tst_QueldaDocument::documentValuesStayOutOfTheSettings()
{
    QueldaDocument *doc = document();
    doc->setMaxBackupCount(9);
    QCOMPARE(userSettings().value(QStringLiteral("Installation/maxBackupCount")).toInt(), 9);
    doc->setAutoSave(true);
    doc->setAutoSaveDurationInSeconds(90);

    // Each value differs from the one in use, which makes it visible whether it was taken over.
    const QJsonObject json { { "maxBackupCount", 3 }, { "autoSave", false },
        { "autoSaveDurationInSeconds", 600 } };
    QVERIFY(QObjectSerializer::fromJson(json, doc));

    // The document uses its own backup count; auto-save is the user's and stays as it was.
    QCOMPARE(doc->maxBackupCount(), 3);
    QCOMPARE(doc->isAutoSave(), true);
    QCOMPARE(doc->autoSaveDurationInSeconds(), 90);
    // ...but the user's defaults stay as the user set them.
    QSettings settings = userSettings();
    QCOMPARE(settings.value(QStringLiteral("Installation/maxBackupCount")).toInt(), 9);
    QCOMPARE(settings.value(QStringLiteral("AutoSave/autoSaveEnabled")).toBool(), true);
    QCOMPARE(settings.value(QStringLiteral("AutoSave/autoSaveInterval")).toInt(), 90);

    // The user's own change after reading reaches the settings again.
    doc->setMaxBackupCount(4);
    QCOMPARE(userSettings().value(QStringLiteral("Installation/maxBackupCount")).toInt(), 4);
}

void tst_QueldaDocument::spellCheckIgnoreList()
{
    QueldaDocument *doc = document();
    QSignalSpy changed(doc, &QueldaDocument::spellCheckIgnoreListChanged);

    doc->addToSpellCheckIgnoreList(QStringLiteral("b"));
    doc->addToSpellCheckIgnoreList(QStringLiteral("B"));
    doc->addToSpellCheckIgnoreList(QStringLiteral("a"));
    // The list is sorted by character code, with capitals first: B, a, b. Case counts, so "b" and
    // "B" are two words.
    QCOMPARE(doc->spellCheckIgnoreList(), QStringList({ "B", "a", "b" }));
    QCOMPARE(changed.count(), 3);

    doc->addToSpellCheckIgnoreList(QStringLiteral("b"));
    // Neither a word already in the list nor an empty one changes anything, so the count stays at
    // 3.
    doc->addToSpellCheckIgnoreList(QString());
    QCOMPARE(changed.count(), 3);

    // A whole list is treated alike: b, a, b becomes a, b. The same two words given again then
    // compare equal and send no signal.
    doc->setSpellCheckIgnoreList({ "b", "a", "b" });
    QCOMPARE(doc->spellCheckIgnoreList(), QStringList({ "a", "b" }));
    QCOMPARE(changed.count(), 4);
    doc->setSpellCheckIgnoreList({ "a", "b" });
    QCOMPARE(changed.count(), 4);
}

void tst_QueldaDocument::busyMessage()
{
    QueldaDocument *doc = document();
    QSignalSpy message(doc, &QueldaDocument::busyMessageChanged);
    QSignalSpy busy(doc, &QueldaDocument::busyChanged);

    doc->setBusyMessage(QStringLiteral("Saving ..."));
    doc->setBusyMessage(QStringLiteral("Still saving ..."));
    QVERIFY(doc->isBusy());
    QCOMPARE(message.count(), 2);
    // The second message replaces the first while the document is busy already, so busyChanged
    // comes only once.
    QCOMPARE(busy.count(), 1);

    doc->clearBusyMessage();
    QVERIFY(!doc->isBusy());
    QCOMPARE(message.count(), 3);
    QCOMPARE(busy.count(), 2);
    // Clearing an empty message is no change and sends nothing.
    doc->clearBusyMessage();
    QCOMPARE(message.count(), 3);
}

QTEST_GUILESS_MAIN(tst_QueldaDocument)
#include "tst_queldadocument.moc"
