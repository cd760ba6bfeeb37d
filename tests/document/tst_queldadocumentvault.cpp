#include "documentfiletesting.h"
#include "../blockedthreadpool.h"
#include "../stalledfolder.h"
#include "../interchange/filesizelimit.h"

#include "core/errorreport.h"
#include "core/filelocker.h"
#include "core/heldlock.h"
#include "document/queldadocumentvault.h"
#include "document/vaultcopytext.h"
#include "model/notebook/attachment.h"
#include "model/notebook/attachments.h"
#include "model/notebook/note.h"
#include "model/notebook/notes.h"
#include "model/structure/structureelement.h"

#include <QAbstractItemModelTester>
#include <QMetaProperty>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QUuid>
#include <QThread>
#include <QThreadPool>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <memory>
#include <optional>
#include <utility>

#include <utime.h>

using namespace DocumentFileTesting;

namespace {

// Holds every save as it begins to write, until release() or the end of its scope, and leaves
// a thread of the pool to the copies meanwhile. Given a step, goOn() lets the saves go on to
// that step, where they are held again until release(), as a run that ends there leaves them.
class HeldSaves
{
public:
    explicit HeldSaves(DocumentFileSystem::SaveStep step = DocumentFileSystem::SaveBegun)
        : m_threads(QThreadPool::globalInstance()->maxThreadCount())
    {
        QThreadPool::globalInstance()->setMaxThreadCount(std::max(m_threads, 2));
        DocumentFileSystem::setSaveStepHook(
            [step, gate = m_gate, held = m_held](DocumentFileSystem::SaveStep reached) {
                if (reached == DocumentFileSystem::SaveBegun) {
                    gate->tryAcquire(1, 120000);
                } else if (reached == step && QThread::currentThread() != qApp->thread()) {
                    held->first.store(true);
                    held->second.tryAcquire(1, 120000);
                }
            });
    }
    ~HeldSaves()
    {
        release();
        DocumentFileSystem::setSaveStepHook({});
        QThreadPool::globalInstance()->setMaxThreadCount(m_threads);
    }
    HeldSaves(const HeldSaves &) = delete;
    HeldSaves &operator=(const HeldSaves &) = delete;
    void goOn() { m_gate->release(10); }
    // A save is held at the step given.
    bool atStep() const { return m_held->first.load(); }
    void release()
    {
        goOn();
        m_held->second.release(10);
    }

private:
    std::shared_ptr<QSemaphore> m_gate = std::make_shared<QSemaphore>();
    std::shared_ptr<std::pair<std::atomic<bool>, QSemaphore>> m_held
        = std::make_shared<std::pair<std::atomic<bool>, QSemaphore>>();
    int m_threads = 0;
};

} // namespace

class tst_QueldaDocumentVault : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void copyFollowsTheLastEdit();
    void copyWhileTypingGoesOn_data();
    void copyWhileTypingGoesOn();
    void timedCopyIsWrittenOffTheGuiThread();
    void noCopyOf_data();
    void noCopyOf();
    void copySurvivesFailedSaveOnly();
    void copyKeepsWhatTheFileLacks();
    void quitFinishesABackgroundSave();
    void copiesGoOnWhileASaveIsWritten();
    void endAfterAFailedSaveLeavesTheWorkOffered_data();
    void endAfterAFailedSaveLeavesTheWorkOffered();
    void wordsTypedDuringASaveAreOffered_data();
    void wordsTypedDuringASaveAreOffered();
    void earlierRunsWorkOutlivesSavesAndCopies();
    void unsettledWorkIsOffered_data();
    void unsettledWorkIsOffered();
    void workOfAFileInAFolderThatStallsIsOffered();
    void answerSettlesTheOffer_data();
    void answerSettlesTheOffer();
    void craftedIdNamesNoPath_data();
    void craftedIdNamesNoPath();
    void copyThatCannotBeWrittenIsReportedOnce();
    void copyFailedAroundASaveIsNotReported();
    void copyHoldsEveryChangeOfACard();
    void copyWritesOnlyChangedCards();
    void unchangedAttachmentIsNotWrittenAgain();
    void copiesAreSpacedByTheirCost();
    void disablingEmptiesTheList();
    void purgeKeepsTheOpenDocumentsCopy();
    void scansDeleteNothingThroughLinks_data();
    void scansDeleteNothingThroughLinks();

private:
    static QueldaDocumentVault *vault() { return QueldaDocumentVault::instance(); }
    // A document that the user has started to write, after the pauses of building it.
    static void startWriting();
    static void edit(const QString &text);
    static QStringList vaultFiles();
    // The work that a run which ended unsettled left: a copy of the open document holding
    // text, and that run's record. The open document stays as it is.
    QString leaveUnsettledWork(const QString &text, const QJsonObject &record);
    static QString sessionFolder() { return vault()->sessionFolder(); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_QueldaDocumentVault::initTestCase()
{
    setUpApplication();
    QVERIFY(vault() != nullptr);
    new QAbstractItemModelTester(vault(), vault());
}

void tst_QueldaDocumentVault::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    vault()->setEnabled(true);
    const QDir folder(vault()->folder());
    for (const QString &name : vaultFiles())
        QVERIFY(QFile::remove(folder.filePath(name)));
    QVERIFY(QDir(sessionFolder()).removeRecursively());
    vault()->m_sessionRecord = QJsonObject();
    vault()->m_sessionLock.release();
    vault()->m_unsettledWork.clear();
    // The last case's document is no work of this one's, to be copied when it goes.
    vault()->m_changeCount = 0;
    vault()->m_lastCopyCost = 0;
    document()->setAutoSave(false);
}

void tst_QueldaDocumentVault::startWriting()
{
    fillDocument({ QStringLiteral("INT. KITCHEN - NIGHT") });
    DocumentTesting::waitForModifiedClearing();
    // The changes of building the document are forgotten when the pause ends.
    QTRY_COMPARE_WITH_TIMEOUT(vault()->m_changeCount, 0, 30000);
}

void tst_QueldaDocumentVault::edit(const QString &text)
{
    document()->screenplay()->elementAt(0)->scene()->elementAt(0)->setText(text);
    processEvents();
}

QStringList tst_QueldaDocumentVault::vaultFiles()
{
    return QDir(vault()->folder()).entryList({ QStringLiteral("*.quelda") }, QDir::Files);
}

void tst_QueldaDocumentVault::copyFollowsTheLastEdit()
{
    startWriting();
    QueldaDocument *doc = document();
    const QString firstId = doc->documentId();
    edit(QStringLiteral("Maya waits."));
    const auto *timer = vault()->findChild<QTimer *>(QStringLiteral("QueldaDocumentVault::saveTimer"));
    QVERIFY(timer);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 2000);

    // Typing restarts the wait.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QVERIFY(vault()->eventFilter(qApp, &press) == false);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->remainingTime() > 1000, true);

    // So does scrolling.
    QTRY_VERIFY(timer->remainingTime() < 1500);
    QWheelEvent wheel(QPointF(), QPointF(), QPoint(), QPoint(0, -120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QVERIFY(vault()->eventFilter(qApp, &wheel) == false);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->remainingTime() > 1500, true);

    // So does a drag, but not a pointer passing by.
    QTRY_VERIFY(timer->remainingTime() < 1500);
    QMouseEvent hover(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
        Qt::NoModifier);
    QVERIFY(vault()->eventFilter(qApp, &hover) == false);
    QCOMPARE(timer->remainingTime() < 1500, true);
    QMouseEvent drag(QEvent::MouseMove, QPointF(9, 5), QPointF(9, 5), Qt::NoButton, Qt::LeftButton,
        Qt::NoModifier);
    QVERIFY(vault()->eventFilter(qApp, &drag) == false);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->remainingTime() > 1500, true);

    // So does a view that moves without input, when it asks.
    QTRY_VERIFY(timer->remainingTime() < 1500);
    vault()->postponeSave();
    QVERIFY(timer->isActive());
    QCOMPARE(timer->remainingTime() > 1500, true);

    const QString copy = vault()->vaultFilePath();
    QCOMPARE(QFileInfo(copy).fileName(), firstId + QStringLiteral(".quelda"));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(copy), 30000);
    // Once written, nothing is pending: asking to wait starts no new copy.
    QTRY_VERIFY_WITH_TIMEOUT(!timer->isActive(), 30000);
    vault()->postponeSave();
    QVERIFY(!timer->isActive());
    const QJsonObject header = headerOf(copy);
    QCOMPARE(header.value(QStringLiteral("documentId")).toString(), firstId);
    QVERIFY(header.contains(QStringLiteral("$sourceFileName")));
    QCOMPARE(header.value(QStringLiteral("$sourceFileName")).toString(), QString());

    // The open document's own copy is not listed; once another is open, it is.
    QTRY_COMPARE_WITH_TIMEOUT(vault()->documentCount(), 0, 30000);
    doc->reset();
    QTRY_COMPARE_WITH_TIMEOUT(vault()->documentCount(), 1, 30000);
    const auto info = vault()->data(vault()->index(0), QueldaDocumentVault::FileInfoRole)
                          .value<QueldaFileInfo>();
    QCOMPARE(info.documentId, firstId);
    QCOMPARE(info.title, QStringLiteral("Untitled Screenplay"));
}

QString tst_QueldaDocumentVault::leaveUnsettledWork(const QString &text, const QJsonObject &record)
{
    edit(text);
    vault()->m_changeCount = 1;
    vault()->saveToVault();
    const QString copy = vault()->vaultFilePath();
    QJsonObject written = record;
    written.insert(QStringLiteral("copy"), QFileInfo(copy).fileName());
    written.insert(QStringLiteral("sourceFileName"), document()->fileName());
    QDir().mkpath(sessionFolder());
    DocumentTesting::writeFile(QDir(sessionFolder()).filePath(QStringLiteral("crashed.json")),
        QJsonDocument(written).toJson());
    return copy;
}

void tst_QueldaDocumentVault::copyWhileTypingGoesOn_data()
{
    QTest::addColumn<bool>("named");
    QTest::newRow("never saved") << false;
    QTest::newRow("named, auto-saved") << true;
}

void tst_QueldaDocumentVault::copyWhileTypingGoesOn()
{
    QFETCH(bool, named);
    startWriting();
    QueldaDocument *doc = document();
    if (named) {
        doc->saveAs(m_dir->filePath(QStringLiteral("typing.quelda")));
        doc->setAutoSave(true);
        // Not now: the copy is what keeps the typing, not a save.
        doc->setAutoSaveDurationInSeconds(3600);
    }

    // Keys and changes keep coming, never a pause of 2 s: the copy comes all the same.
    const QString copy = vault()->vaultFilePath();
    QString text = QStringLiteral("She opens the letter");
    for (int key = 0; key < 2000 && !QFileInfo::exists(copy); ++key) {
        text += QLatin1Char('.');
        edit(text);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Period, Qt::NoModifier, QStringLiteral("."));
        QCoreApplication::sendEvent(doc, &press);
        QTest::qWait(50);
    }
    QVERIFY(QFileInfo::exists(copy));
    QVERIFY(DocumentTesting::archiveEntry(copy, QStringLiteral("_header.json"))
                .contains("She opens the letter"));
    QCOMPARE(headerOf(copy).value(QStringLiteral("$sourceFileName")).toString(), doc->fileName());
}

void tst_QueldaDocumentVault::timedCopyIsWrittenOffTheGuiThread()
{
    startWriting();
    const auto *timer
        = vault()->findChild<QTimer *>(QStringLiteral("QueldaDocumentVault::saveTimer"));
    QVERIFY(timer);
    const QString copy = vault()->vaultFilePath();
    // Every thread of the global pool stays taken, as saves into a folder that stalls and their
    // backups take the two of a machine with two cores: the copies have threads of their own.
    BlockedThreadPool global;
    BlockedThreadPool pool(DocumentFileSystem::copyThreadPool());
    edit(QStringLiteral("Written elsewhere."));
    QVERIFY(timer->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!timer->isActive(), 30000);
    processEvents();
    // The timer has had its turn; the copy waits for a thread of its pool.
    QVERIFY(!QFileInfo::exists(copy));
    pool.release();
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(copy), 30000);
    QVERIFY(DocumentTesting::archiveEntry(copy, QStringLiteral("_header.json"))
                .contains("Written elsewhere."));
}

void tst_QueldaDocumentVault::noCopyOf_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("empty document") << "empty";
    QTest::newRow("library document") << "library";
    QTest::newRow("named, saved since the edit") << "saved";
}

void tst_QueldaDocumentVault::noCopyOf()
{
    QFETCH(QString, kind);
    QueldaDocument *doc = document();
    if (kind == QStringLiteral("empty")) {
        doc->reset();
        QTRY_COMPARE_WITH_TIMEOUT(vault()->m_changeCount, 0, 30000);
        QVERIFY(doc->isEmpty());
    } else {
        startWriting();
        edit(QStringLiteral("Something new."));
        // A file that holds all of the work needs no copy of it.
        if (kind == QStringLiteral("library"))
            doc->setFromVellaryn(true);
        else
            doc->saveAs(m_dir->filePath(QStringLiteral("named.quelda")));
    }
    vault()->m_changeCount = 1;
    vault()->saveToVault();
    QVERIFY(!QFileInfo::exists(vault()->vaultFilePath()));
    doc->setAutoSave(false);
    doc->setFromVellaryn(false);
}

void tst_QueldaDocumentVault::copySurvivesFailedSaveOnly()
{
    startWriting();
    QueldaDocument *doc = document();
    edit(QStringLiteral("Only here."));
    vault()->saveToVault();
    const QString copy = vault()->vaultFilePath();
    QVERIFY(QFileInfo::exists(copy));
    const QString path = m_dir->filePath(QStringLiteral("film.quelda"));

    // The working folder disappears: the save fails and the copy must stay.
    const QString workingFolder = QFileInfo(doc->fileSystem()->absolutePath(QStringLiteral("x")))
                                      .absolutePath();
    QVERIFY(QDir(workingFolder).removeRecursively());
    QSignalSpy saved(doc, &QueldaDocument::justSaved);
    doc->saveAs(path);
    QCOMPARE(saved.count(), 1);
    QVERIFY(!doc->lastSaveSucceeded());
    QVERIFY(QFileInfo::exists(copy));

    // A save that succeeds makes the copy needless.
    QVERIFY(QDir().mkpath(workingFolder));
    doc->saveAs(path);
    QVERIFY(doc->lastSaveSucceeded());
    QVERIFY(!QFileInfo::exists(copy));
}

void tst_QueldaDocumentVault::copyKeepsWhatTheFileLacks()
{
    startWriting();
    QueldaDocument *doc = document();
    const QString path = m_dir->filePath(QStringLiteral("lacking.quelda"));
    doc->saveAs(path);
    doc->setAutoSave(true);
    edit(QStringLiteral("Saved in the background."));
    vault()->saveToVault();
    const QString copy = vault()->vaultFilePath();
    QVERIFY(QFileInfo::exists(copy));

    // A change made while the auto-save writes is in the copy only: the copy stays.
    QSignalSpy saved(doc, &QueldaDocument::justSaved);
    {
        BlockedThreadPool pool;
        doc->onAutoSaveTick();
        QVERIFY(doc->isModified());
        edit(QStringLiteral("Typed while it was written."));
        QVERIFY(doc->isModified());
    }
    QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, 30000);
    QVERIFY(doc->lastSaveSucceeded());
    QVERIFY(QFileInfo::exists(copy));

    // Once the file holds everything, the copy goes.
    doc->save();
    QVERIFY(doc->lastSaveSucceeded());
    QVERIFY(!QFileInfo::exists(copy));
}

// The program ends while a save waits its turn on the thread pool: the save is written and
// reported before the end, so the file holds the work and its copy in the vault goes.
void tst_QueldaDocumentVault::quitFinishesABackgroundSave()
{
    startWriting();
    QueldaDocument *doc = document();
    const QString path = m_dir->filePath(QStringLiteral("quitting.quelda"));
    doc->saveAs(path);
    edit(QStringLiteral("Saved as the program ends."));
    vault()->saveToVault();
    const QString copy = vault()->vaultFilePath();
    QVERIFY(QFileInfo::exists(copy));

    QSignalSpy saved(doc, &QueldaDocument::justSaved);
    BlockedThreadPool pool;
    doc->saveInBackground();
    QVERIFY(doc->isModified());
    QCOMPARE(saved.count(), 0);
    doc->onAboutToQuit();
    QCOMPARE(saved.count(), 1);
    QVERIFY(doc->lastSaveSucceeded());
    QVERIFY(DocumentTesting::archiveEntry(path, QStringLiteral("_header.json"))
                .contains("Saved as the program ends."));
    QVERIFY(!QFileInfo::exists(copy));
}

// A save not yet written has not saved the work: the copy due is taken as it starts, and the
// vault goes on copying while it is written.
void tst_QueldaDocumentVault::copiesGoOnWhileASaveIsWritten()
{
    startWriting();
    QueldaDocument *doc = document();
    doc->saveAs(m_dir->filePath(QStringLiteral("being saved.quelda")));
    edit(QStringLiteral("Not on disk yet."));
    const auto *timer
        = vault()->findChild<QTimer *>(QStringLiteral("QueldaDocumentVault::saveTimer"));
    QVERIFY(timer && timer->isActive());
    const QString copy = vault()->vaultFilePath();

    // The save is held as it begins to write; the copy has a thread of its own.
    HeldSaves held;
    QSignalSpy saved(doc, &QueldaDocument::justSaved);
    doc->saveInBackground();
    QVERIFY(!timer->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(copy) && !vault()->m_copyInFlight, 30000);
    QVERIFY(DocumentTesting::archiveEntry(copy, QStringLiteral("_header.json"))
                .contains("Not on disk yet."));
    edit(QStringLiteral("Typed while it is written."));
    vault()->saveToVault();
    QVERIFY(DocumentTesting::archiveEntry(copy, QStringLiteral("_header.json"))
                .contains("Typed while it is written."));

    held.release();
    QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, 30000);
    QVERIFY(doc->lastSaveSucceeded());
    // The file lacks the last change: the copy stays until a save holds it all.
    QVERIFY(QFileInfo::exists(copy));
    doc->save();
    QVERIFY(!QFileInfo::exists(copy));
}

// The end of a run after the last save failed leaves the work to be offered at the next start;
// an end after a save that succeeded (the user declining to save the changes since) does not.
void tst_QueldaDocumentVault::endAfterAFailedSaveLeavesTheWorkOffered_data()
{
    QTest::addColumn<bool>("lastSaveFails");
    QTest::newRow("last save failed") << true;
    QTest::newRow("last save written") << false;
}

void tst_QueldaDocumentVault::endAfterAFailedSaveLeavesTheWorkOffered()
{
    QFETCH(bool, lastSaveFails);
    startWriting();
    QueldaDocument *doc = document();
    const QString path = m_dir->filePath(QStringLiteral("ended.quelda"));
    doc->saveAs(path);
    edit(QStringLiteral("Written before the end."));
    vault()->m_changeCount = 1;
    vault()->saveToVault();
    if (lastSaveFails) {
        const FileSizeLimit limit(16);
        QVERIFY(limit.isActive());
        doc->save();
    } else {
        doc->save();
        edit(QStringLiteral("Changed since, not to be kept."));
    }
    QCOMPARE(doc->lastSaveSucceeded(), !lastSaveFails);
    QVERIFY(doc->isModified());

    // The end, as the window's close leads to it; then the run is gone, and its lock with it.
    const auto revive = qScopeGuard([doc] {
        vault()->m_document = doc;
        qApp->installEventFilter(vault());
    });
    vault()->finalCopy();
    vault()->m_sessionLock.release();

    vault()->m_unsettledWork.clear();
    vault()->m_document = doc;
    vault()->collectUnsettledWork();
    const QString offered = vault()->unsavedWork().value(QStringLiteral("filePath")).toString();
    QCOMPARE(offered.isEmpty(), !lastSaveFails);
    if (lastSaveFails) {
        QVERIFY(DocumentTesting::archiveEntry(offered, QStringLiteral("_header.json"))
                    .contains("Written before the end."));
    }
}

// A save in the background writes the document as it was asked for: a copy written while it
// ran is older than the file and may hold what was typed meanwhile. After a crash, before the
// save replaced the file, after, or after its report, that copy is offered while the file is
// one of the run's saves, and one that holds less than the file is not; a file written again
// since by another program is judged by time, and holds the copy's work when it is newer. A
// save under another name leaves the work typed meanwhile to that file.
void tst_QueldaDocumentVault::wordsTypedDuringASaveAreOffered_data()
{
    QTest::addColumn<DocumentFileSystem::SaveStep>("endsAt");
    QTest::addColumn<bool>("underAnotherName");
    QTest::addColumn<bool>("typedDuringTheSave");
    QTest::addColumn<bool>("fileWrittenSince");
    QTest::addColumn<bool>("offered");
    QTest::newRow("file as the save left it")
        << DocumentFileSystem::SaveReported << false << true << false << true;
    QTest::newRow("file written again since")
        << DocumentFileSystem::SaveReported << false << true << true << false;
    QTest::newRow("ended before the file was replaced")
        << DocumentFileSystem::OwnershipChecked << false << true << false << true;
    QTest::newRow("ended once the file was replaced")
        << DocumentFileSystem::ArchiveRenamed << false << true << false << true;
    QTest::newRow("ended once the file was replaced, copy older than the save")
        << DocumentFileSystem::ArchiveRenamed << false << false << false << false;
    QTest::newRow("saved under another name")
        << DocumentFileSystem::SaveReported << true << true << false << true;
}

void tst_QueldaDocumentVault::wordsTypedDuringASaveAreOffered()
{
    QFETCH(DocumentFileSystem::SaveStep, endsAt);
    QFETCH(bool, underAnotherName);
    QFETCH(bool, typedDuringTheSave);
    QFETCH(bool, fileWrittenSince);
    QFETCH(bool, offered);
    startWriting();
    QueldaDocument *doc = document();
    doc->saveAs(m_dir->filePath(QStringLiteral("typed on.quelda")));
    const QString path = m_dir->filePath(
        underAnotherName ? QStringLiteral("typed on, 2.quelda") : QStringLiteral("typed on.quelda"));
    const QString first = QStringLiteral("She reads the letter.");
    const QString second = QStringLiteral("She burns it.");
    if (!typedDuringTheSave) {
        // The copy holds less than the save, whose own copy was not written before the end.
        edit(QStringLiteral("She finds a letter."));
        vault()->m_changeCount = 1;
        vault()->saveToVault();
    }
    edit(first);
    if (!typedDuringTheSave)
        vault()->m_changeCount = 0;

    HeldSaves held(endsAt);
    QSignalSpy saved(doc, &QueldaDocument::justSaved);
    if (underAnotherName)
        doc->saveAsInBackground(path);
    else
        doc->saveInBackground();
    if (typedDuringTheSave) {
        edit(first + QLatin1Char(' ') + second);
        vault()->saveToVault();
        QVERIFY(DocumentTesting::archiveEntry(
            vault()->vaultFilePath(), QStringLiteral("_header.json"))
                    .contains(second.toUtf8()));
    }
    if (endsAt == DocumentFileSystem::SaveReported) {
        held.release();
        QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, 30000);
        QVERIFY(doc->lastSaveSucceeded());
    } else {
        held.goOn();
        QTRY_VERIFY_WITH_TIMEOUT(held.atStep(), 30000);
        QCOMPARE(saved.count(), 0);
    }
    // The copy of the document as it is now, under the name it has now.
    const QString copy = vault()->vaultFilePath();
    const QByteArray written = DocumentTesting::archiveEntry(path, QStringLiteral("_header.json"));
    QVERIFY(!written.contains(second.toUtf8()));
    QCOMPARE(written.contains(first.toUtf8()), endsAt >= DocumentFileSystem::ArchiveRenamed);
    if (endsAt >= DocumentFileSystem::ArchiveRenamed && !underAnotherName)
        QVERIFY(QFileInfo(copy).lastModified() <= QFileInfo(path).lastModified());
    if (fileWrittenSince) {
        // Another program's save of both, after the copy.
        QJsonObject header = headerOf(path);
        header.insert(QStringLiteral("note"), first + QLatin1Char(' ') + second);
        QVERIFY(writeDocumentFile(path, header));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(
            QFileInfo(copy).lastModified().addSecs(60), QFileDevice::FileModificationTime));
    }

    // The run ends as a crash ends it: its record stays, and the system lets its lock go. The
    // next run reads the file as it is then.
    vault()->m_sessionLock.release();
    vault()->m_unsettledWork.clear();
    doc->m_fileHeaderDigest = QueldaDocument::headerDigest(
        DocumentTesting::archiveEntry(path, QStringLiteral("_header.json")));
    vault()->collectUnsettledWork();
    const QString offer = vault()->unsavedWork().value(QStringLiteral("filePath")).toString();
    QCOMPARE(offer, offered ? copy : QString());
    held.release();
    QTRY_VERIFY_WITH_TIMEOUT(!saved.isEmpty() && !doc->isSaving(), 30000);
    if (!offered)
        return;

    // "Yes" puts both into the file.
    saved.clear();
    QVERIFY2(vault()->restoreUnsavedWork(copy), qPrintable(doc->errorReport()->errorMessage()));
    QTRY_VERIFY_WITH_TIMEOUT(!saved.isEmpty() && !doc->isSaving(), 30000);
    QVERIFY(doc->lastSaveSucceeded());
    const QByteArray header = DocumentTesting::archiveEntry(path, QStringLiteral("_header.json"));
    QVERIFY(header.contains(first.toUtf8()));
    QVERIFY(header.contains(second.toUtf8()));
}

// A copy that an earlier run left to be offered holds work that no file has: neither a save
// of the file nor a copy of this run's takes its place.
void tst_QueldaDocumentVault::earlierRunsWorkOutlivesSavesAndCopies()
{
    startWriting();
    QueldaDocument *doc = document();
    const QString path = m_dir->filePath(QStringLiteral("earlier.quelda"));
    doc->saveAs(path);
    const QJsonObject record { { "host", QSysInfo::machineHostName() },
        { "boot", QString::fromLatin1(QSysInfo::bootUniqueId()) },
        { "pid", DocumentTesting::endedProcessId() },
        { "pidNamespace", FileLocker::pidNamespace() } };
    const QString copy = leaveUnsettledWork(QStringLiteral("Left by an earlier run."), record);
    doc->reset();
    QVERIFY(doc->open(path));
    DocumentTesting::waitForModifiedClearing();
    vault()->collectUnsettledWork();
    QCOMPARE(vault()->m_unsettledWork.size(), 1);

    const auto keptSomewhere = [] {
        const QStringList files = vaultFiles();
        return std::any_of(files.cbegin(), files.cend(), [](const QString &name) {
            return DocumentTesting::archiveEntry(
                QDir(vault()->folder()).filePath(name), QStringLiteral("_header.json"))
                .contains("Left by an earlier run.");
        });
    };
    edit(QStringLiteral("Typed in this run."));
    doc->save();
    QVERIFY(doc->lastSaveSucceeded());
    QVERIFY(QFileInfo::exists(copy));
    edit(QStringLiteral("Typed on, and copied."));
    vault()->m_changeCount = 1;
    vault()->saveToVault();
    QVERIFY(DocumentTesting::archiveEntry(vault()->vaultFilePath(), QStringLiteral("_header.json"))
                .contains("Typed on, and copied."));
    QVERIFY(keptSomewhere());
}

void tst_QueldaDocumentVault::unsettledWorkIsOffered_data()
{
    QTest::addColumn<bool>("ofFile");
    QTest::addColumn<QString>("run");
    QTest::addColumn<bool>("copyNewer");
    QTest::addColumn<QString>("open");
    QTest::addColumn<bool>("offered");
    // What became of the copy, or of the file, since the run ended.
    QTest::addColumn<QString>("since");

    QTest::newRow("file's work, run crashed")
        << true << "ended" << true << "file" << true << QString();
    QTest::newRow("file's work, copy under the older name")
        << true << "ended" << true << "file" << true << "older name";
    QTest::newRow("copy written over with another file's work")
        << true << "ended" << true << "file" << false << "other file's work";
    QTest::newRow("another document in the file's place")
        << true << "ended" << true << "file" << false << "other document";
    QTest::newRow("file's work, machine started again")
        << true << "earlier boot" << true << "file" << true << QString();
    QTest::newRow("file's work, run still going")
        << true << "running" << true << "file" << false << QString();
    QTest::newRow("file's work, run still going, its start recorded")
        << true << "id of this process" << true << "file" << false << QString();
    // A record without the lock, as older runs wrote it: a process of its id that started at
    // another time may be that run seen from another process-id namespace.
    QTest::newRow("file's work, this process's id, started at another time")
        << true << "id of this process again" << true << "file" << false << QString();
    QTest::newRow("file's work, another process's id, started at another time")
        << true << "id of another process again" << true << "file" << false << QString();
    // The lock a run holds while it lives tells it, whatever its id says here.
    QTest::newRow("file's work, run let its lock go")
        << true << "lock free" << true << "file" << true << QString();
    QTest::newRow("file's work, run holds its lock")
        << true << "lock held" << true << "file" << false << QString();
    // Some FUSE folders that forward locks keep a lock after its holder has gone.
    QTest::newRow("file's work, run's process gone, its lock kept")
        << true << "lock kept" << true << "file" << true << QString();
    QTest::newRow("file's work, run's lock file missing")
        << true << "lock missing" << true << "file" << false << QString();
    QTest::newRow("file's work, another machine's run")
        << true << "other host" << true << "file" << false << QString();
    // A process id tells only within the PID namespace that gave it.
    QTest::newRow("file's work, ended run of another namespace")
        << true << "other namespace" << true << "file" << false << QString();
    QTest::newRow("file's work, ended run of no recorded namespace")
        << true << "no namespace" << true << "file" << false << QString();
    QTest::newRow("file saved after the copy")
        << true << "ended" << false << "file" << false << QString();
    QTest::newRow("file's work, another file open")
        << true << "ended" << true << "other file" << false << QString();
    QTest::newRow("file's work, new document")
        << true << "ended" << true << "new" << true << QString();
    QTest::newRow("never-saved work, new document")
        << false << "ended" << true << "new" << true << QString();
    QTest::newRow("never-saved work, a file open")
        << false << "ended" << true << "other file" << false << QString();
}

void tst_QueldaDocumentVault::unsettledWorkIsOffered()
{
    QFETCH(bool, ofFile);
    QFETCH(QString, run);
    QFETCH(bool, copyNewer);
    QFETCH(QString, open);
    QFETCH(bool, offered);
    QFETCH(QString, since);

    QueldaDocument *doc = document();
    startWriting();
    const QString path = m_dir->filePath(QStringLiteral("film.quelda"));
    if (ofFile)
        doc->saveAs(path);
    QJsonObject record { { "host", QSysInfo::machineHostName() },
        { "boot", QString::fromLatin1(QSysInfo::bootUniqueId()) },
        { "pid", DocumentTesting::endedProcessId() },
        { "pidNamespace", FileLocker::pidNamespace() } };
    if (run == QStringLiteral("other namespace"))
        record.insert(QStringLiteral("pidNamespace"), QStringLiteral("pid:[1]"));
    if (run == QStringLiteral("no namespace"))
        record.remove(QStringLiteral("pidNamespace"));
    if (run == QStringLiteral("running"))
        record.insert(QStringLiteral("pid"), QCoreApplication::applicationPid());
    if (run == QStringLiteral("earlier boot")) {
        record.insert(QStringLiteral("pid"), QCoreApplication::applicationPid());
        record.insert(QStringLiteral("boot"), QStringLiteral("an earlier boot"));
    }
    if (run == QStringLiteral("other host"))
        record.insert(QStringLiteral("host"), QSysInfo::machineHostName() + QStringLiteral("-x"));
    // A run that took its lock, with an id that names no process here (another namespace's).
    HeldLock runLock;
    if (run.startsWith(QStringLiteral("lock"))) {
        record.insert(QStringLiteral("held"), true);
        const QString lockPath = QDir(sessionFolder()).filePath(QStringLiteral("crashed.lock"));
        QDir().mkpath(sessionFolder());
        if (run == QStringLiteral("lock free"))
            DocumentTesting::writeFile(lockPath, QByteArray());
        if (run == QStringLiteral("lock held") || run == QStringLiteral("lock kept")) {
            QVERIFY(HeldLock::writeFile(
                lockPath, [](bool) { return QByteArray(); }, &runLock));
            QVERIFY(runLock.isHeld());
        }
        if (run == QStringLiteral("lock held"))
            record.insert(QStringLiteral("pidNamespace"), QStringLiteral("pid:[1]"));
        record.insert(QStringLiteral("lockFile"), HeldLock::identityOf(lockPath));
    }
    // A process of the recorded id runs: this one, or another program's; started when the run
    // did, or later (every sandboxed run gets the same id).
    std::optional<DocumentTesting::RunningProcess> other;
    if (run.startsWith(QStringLiteral("id of"))) {
        const qint64 pid = run.contains(QStringLiteral("this process"))
            ? QCoreApplication::applicationPid()
            : other.emplace().pid();
        const bool givenAgain = run.endsWith(QStringLiteral("again"));
        record.insert(QStringLiteral("pid"), pid);
        record.insert(QStringLiteral("start"), FileLocker::processStartTime(pid) + givenAgain);
    }
    QString copy = leaveUnsettledWork(QStringLiteral("Lost at sea."), record);
    QVERIFY(QFileInfo::exists(copy));
    if (since == QStringLiteral("older name")) {
        // Older runs named a copy by the document id alone.
        const QString older = QDir(vault()->folder()).filePath(doc->documentId() + ".quelda");
        QVERIFY(QFile::rename(copy, older));
        copy = older;
        const QString recordPath = QDir(sessionFolder()).filePath(QStringLiteral("crashed.json"));
        QJsonObject written
            = QJsonDocument::fromJson(DocumentTesting::readFile(recordPath)).object();
        written.insert(QStringLiteral("copy"), QFileInfo(older).fileName());
        DocumentTesting::writeFile(recordPath, QJsonDocument(written).toJson());
    } else if (since == QStringLiteral("other file's work")) {
        QJsonObject header = headerOf(copy);
        header.insert(
            QStringLiteral("$sourceFileName"), m_dir->filePath(QStringLiteral("b.quelda")));
        QVERIFY(writeDocumentFile(copy, header));
    } else if (since == QStringLiteral("other document")) {
        QJsonObject header = headerOf(path);
        header.insert(QStringLiteral("documentId"), QUuid::createUuid().toString());
        QVERIFY(writeDocumentFile(path, header));
    }

    doc->reset();
    if (open == QStringLiteral("file")) {
        QVERIFY(doc->open(path));
    } else if (open == QStringLiteral("other file")) {
        fillDocument({ QStringLiteral("EXT. PIER - DAY") });
        doc->saveAs(m_dir->filePath(QStringLiteral("other.quelda")));
    }
    if (ofFile) {
        QFile file(copy);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QFileInfo(path).lastModified().addSecs(copyNewer ? 60 : -60),
            QFileDevice::FileModificationTime));
    }
    vault()->collectUnsettledWork();
    const QJsonObject work = vault()->unsavedWork();
    QCOMPARE(work.value(QStringLiteral("filePath")).toString(), offered ? copy : QString());
    if (offered) {
        QCOMPARE(
            work.value(QStringLiteral("sourceFileName")).toString(), ofFile ? path : QString());
        QCOMPARE(work.value(QStringLiteral("title")).toString(),
            ofFile ? QStringLiteral("film") : QStringLiteral("Untitled Screenplay"));
    }
}

// The start collects the work that earlier runs left before the window shows, and a new
// document is offered it: neither asks the folder of the work's file, which may stall (the
// start after a run ended at once on such a folder).
void tst_QueldaDocumentVault::workOfAFileInAFolderThatStallsIsOffered()
{
    StalledFolder folder;
    QVERIFY2(folder.stallsThisProcess(), "the test runs without the module that stalls folders");
    QueldaDocument *doc = document();
    startWriting();
    const QString path = folder.filePath(QStringLiteral("film.quelda"));
    doc->saveAs(path);
    const QJsonObject record { { "host", QSysInfo::machineHostName() },
        { "boot", QString::fromLatin1(QSysInfo::bootUniqueId()) },
        { "pid", DocumentTesting::endedProcessId() },
        { "pidNamespace", FileLocker::pidNamespace() },
        { "saved", QJsonObject { { "file", path }, { "changes", 1 }, { "stamp", "1:2:3:4" } } } };
    const QString copy = leaveUnsettledWork(QStringLiteral("Typed before the end."), record);
    doc->reset();

    folder.hold();
    vault()->collectUnsettledWork();
    const QJsonObject work = vault()->unsavedWork();
    // Yes to the offer, and an open of the file, while the folder is still silent: each is
    // refused after a moment with the reason, and the work stays offered.
    QVERIFY(!vault()->restoreUnsavedWork(copy));
    QVERIFY2(doc->errorReport()->errorMessage().contains(u"does not answer, so the unsaved work "
                                                         u"was not restored"),
        qPrintable(doc->errorReport()->errorMessage()));
    doc->errorReport()->clear();
    QVERIFY(!doc->open(path));
    QVERIFY2(doc->errorReport()->errorMessage().contains(u"does not answer, so 'film.quelda' was "
                                                         u"not opened"),
        qPrintable(doc->errorReport()->errorMessage()));
    doc->errorReport()->clear();
    QVERIFY(doc->fileName().isEmpty());
    folder.letGo();
    QCOMPARE(folder.waitedCalls(true), QStringList());
    QCOMPARE(work.value(QStringLiteral("filePath")).toString(), copy);
    QCOMPARE(work.value(QStringLiteral("sourceFileName")).toString(), path);
    QCOMPARE(work.value(QStringLiteral("title")).toString(), QStringLiteral("film"));
    QCOMPARE(vault()->unsavedWork().value(QStringLiteral("filePath")).toString(), copy);
}

void tst_QueldaDocumentVault::answerSettlesTheOffer_data()
{
    QTest::addColumn<bool>("ofFile");
    QTest::addColumn<bool>("restore");
    QTest::newRow("file's work restored") << true << true;
    QTest::newRow("file's work kept") << true << false;
    QTest::newRow("never-saved work restored") << false << true;
}

void tst_QueldaDocumentVault::answerSettlesTheOffer()
{
    QFETCH(bool, ofFile);
    QFETCH(bool, restore);

    QueldaDocument *doc = document();
    startWriting();
    const QString path = m_dir->filePath(QStringLiteral("answered.quelda"));
    if (ofFile)
        doc->saveAs(path);
    const QJsonObject record { { "host", QSysInfo::machineHostName() },
        { "boot", QString::fromLatin1(QSysInfo::bootUniqueId()) },
        { "pid", DocumentTesting::endedProcessId() },
        { "pidNamespace", FileLocker::pidNamespace() } };
    const QString copy = leaveUnsettledWork(QStringLiteral("Found again."), record);
    doc->reset();
    if (ofFile) {
        QVERIFY(doc->open(path));
        QFile file(copy);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(
            QFileInfo(path).lastModified().addSecs(60), QFileDevice::FileModificationTime));
    }
    vault()->collectUnsettledWork();
    QCOMPARE(vault()->unsavedWork().value(QStringLiteral("filePath")).toString(), copy);

    const auto text
        = [doc] { return doc->screenplay()->elementAt(0)->scene()->elementAt(0)->text(); };
    if (restore) {
        QSignalSpy saved(doc, &QueldaDocument::justSaved);
        QVERIFY2(vault()->restoreUnsavedWork(copy), qPrintable(doc->errorReport()->errorMessage()));
        QCOMPARE(text(), QStringLiteral("Found again."));
        if (ofFile) {
            // Written into the file in the background, and its backup taken.
            QVERIFY(!saved.isEmpty() || saved.wait(30000));
            DocumentFileSystem::folderThreadPool()->waitForDone();
            processEvents();
            // Back in its file, which holds it now: the copy is done with.
            QCOMPARE(doc->fileName(), path);
            QVERIFY(!doc->isReadOnly());
            QVERIFY(DocumentTesting::archiveEntry(path, QStringLiteral("_header.json"))
                        .contains("Found again."));
            QVERIFY(!QFileInfo::exists(copy));
            // The file as it was is kept in its backups, also after the next saves, however
            // soon they come.
            const auto heldBefore = [&path] {
                const QFileInfoList backups = QueldaDocumentBackups::listBackupsOf(path);
                return std::any_of(backups.cbegin(), backups.cend(), [](const QFileInfo &b) {
                    return DocumentTesting::archiveEntry(
                        b.absoluteFilePath(), QStringLiteral("_header.json"))
                        .contains("Action in INT. KITCHEN - NIGHT");
                });
            };
            QVERIFY(heldBefore());
            for (const QString &later :
                { QStringLiteral("Later."), QStringLiteral("Later still.") }) {
                edit(later);
                doc->save();
                QVERIFY(doc->lastSaveSucceeded());
            }
            QVERIFY(heldBefore());
        } else {
            // Its own copy again, which this run now answers for; in no file, it is modified
            // (quitting asks), also once the clearings that loading scheduled have run.
            QCOMPARE(doc->fileName(), QString());
            QTRY_VERIFY_WITH_TIMEOUT(
                !doc->findChild<QTimer *>(QStringLiteral("QueldaDocument::clearModified")), 30000);
            QVERIFY(doc->isModified());
            QCOMPARE(vault()->vaultFilePath(), copy);
            QVERIFY(QFileInfo::exists(copy));
            QCOMPARE(vault()->m_sessionRecord.value(QStringLiteral("copy")).toString(),
                QFileInfo(copy).fileName());
        }
    } else {
        vault()->keepUnsavedWork(copy);
        QCOMPARE(text(), QStringLiteral("Action in INT. KITCHEN - NIGHT"));
        // Kept under a name that the file's next copy does not take.
        QVERIFY(!QFileInfo::exists(copy));
        const QStringList files = vaultFiles();
        QCOMPARE(files.size(), 1);
        const QString kept = QDir(vault()->folder()).filePath(files.constFirst());
        QVERIFY(DocumentTesting::archiveEntry(kept, QStringLiteral("_header.json"))
                    .contains("Found again."));
        // Listed under Recover at once, while its file is open.
        QTRY_COMPARE_WITH_TIMEOUT(vault()->documentCount(), 1, 30000);
        QCOMPARE(vault()
                     ->data(vault()->index(0), QueldaDocumentVault::FileInfoRole)
                     .value<QueldaFileInfo>()
                     .filePath,
            kept);
    }
    // Answered, it is not offered again, not even by a later run.
    QVERIFY(!QFileInfo::exists(QDir(sessionFolder()).filePath(QStringLiteral("crashed.json"))));
    vault()->collectUnsettledWork();
    doc->reset();
    QVERIFY(vault()->unsavedWork().isEmpty());
}

void tst_QueldaDocumentVault::craftedIdNamesNoPath_data()
{
    QTest::addColumn<QString>("id");
    QTest::newRow("climbing") << "../../../.bashrc";
    QTest::newRow("absolute") << "/tmp/elsewhere";
    QTest::newRow("unbraced uuid") << "0b3c7b40-6a61-4c47-9f0c-1d2e3f405162";
}

void tst_QueldaDocumentVault::craftedIdNamesNoPath()
{
    QFETCH(QString, id);
    const QString path = m_dir->filePath(QStringLiteral("crafted.quelda"));
    fillDocument({ QStringLiteral("INT. HALL - DAY") });
    document()->saveAs(path);
    QJsonObject header = headerOf(path);
    header.insert(QStringLiteral("documentId"), id);
    QVERIFY(writeDocumentFile(path, header));
    QVERIFY2(document()->openAnonymously(path), qPrintable(document()->errorReport()->errorMessage()));
    QCOMPARE(document()->documentId(), id);

    const QString copy = vault()->vaultFilePath();
    QCOMPARE(QFileInfo(copy).absolutePath(), QDir(vault()->folder()).absolutePath());
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{64}\\.quelda$"))
                .match(QFileInfo(copy).fileName())
                .hasMatch());
}

void tst_QueldaDocumentVault::copyThatCannotBeWrittenIsReportedOnce()
{
    startWriting();
    ErrorReport *report = document()->errorReport();
    const QString folder = vault()->folder();
    const QString aside = folder + QStringLiteral(".aside");
    const auto breakFolder = [&] {
        // A file where the folder should be: nothing can be written there, not even by root.
        return QFile::rename(folder, aside) && DocumentTesting::writeFile(folder, "in the way");
    };
    const auto mendFolder = [&] { return QFile::remove(folder) && QFile::rename(aside, folder); };
    const auto copyEdit = [](const QString &text) {
        edit(text);
        vault()->m_changeCount = 1;
        vault()->saveToVault();
    };

    QVERIFY(breakFolder());
    copyEdit(QStringLiteral("Nowhere to go."));
    const bool reported = report->errorMessage().contains(QStringLiteral("vault"));
    report->clear();
    // Said once: the copies that keep failing say nothing more.
    copyEdit(QStringLiteral("Still nowhere."));
    const QString second = report->errorMessage();
    QVERIFY(mendFolder());
    QVERIFY(reported);
    QCOMPARE(second, QString());

    // Once a copy is written again, a new failure is said again.
    copyEdit(QStringLiteral("Safe again."));
    QVERIFY(QFileInfo::exists(vault()->vaultFilePath()));
    QCOMPARE(report->errorMessage(), QString());
    QVERIFY(breakFolder());
    copyEdit(QStringLiteral("Lost again."));
    const QString third = report->errorMessage();
    QVERIFY(mendFolder());
    QVERIFY(!third.isEmpty());
    report->clear();
}

void tst_QueldaDocumentVault::copyFailedAroundASaveIsNotReported()
{
    startWriting();
    QueldaDocument *doc = document();
    const QString folder = vault()->folder();
    const QString aside = folder + QStringLiteral(".aside");
    edit(QStringLiteral("Saved while it was copied."));
    vault()->m_changeCount = 1;
    // A file where the folder should be: the copy fails, after the save has settled the work.
    QVERIFY(QFile::rename(folder, aside) && DocumentTesting::writeFile(folder, "in the way"));
    {
        BlockedThreadPool pool(DocumentFileSystem::copyThreadPool());
        vault()->saveToVault(DocumentFileSystem::AsyncSave);
        QVERIFY(vault()->m_copyInFlight);
        doc->saveAs(m_dir->filePath(QStringLiteral("saved meanwhile.quelda")));
        QVERIFY(doc->lastSaveSucceeded());
    }
    QTRY_VERIFY_WITH_TIMEOUT(!vault()->m_copyInFlight, 30000);
    const QString message = doc->errorReport()->errorMessage();
    QVERIFY(QFile::remove(folder) && QFile::rename(aside, folder));
    QCOMPARE(message, QString());
}

namespace {

// Another value of a stored property of a plain type, for a change; invalid for other types.
QVariant changedValue(const QMetaProperty &prop, const QVariant &value)
{
    if (prop.isEnumType()) {
        const QMetaEnum keys = prop.enumerator();
        for (int i = 0; i < keys.keyCount(); ++i) {
            if (keys.value(i) != value.toInt())
                return keys.value(i);
        }
        return QVariant();
    }
    switch (prop.metaType().id()) {
    case QMetaType::QString:
        return value.toString() + QStringLiteral(" (changed)");
    case QMetaType::Bool:
        return !value.toBool();
    case QMetaType::Int:
        return value.toInt() + 1;
    case QMetaType::Double:
        return value.toDouble() + 0.125;
    case QMetaType::QColor:
        return QColor(value.value<QColor>() == Qt::darkCyan ? Qt::darkRed : Qt::darkCyan);
    case QMetaType::QStringList:
        return value.toStringList() + QStringList { QStringLiteral("changed") };
    case QMetaType::QJsonObject: {
        QJsonObject object = value.toJsonObject();
        object.insert(QStringLiteral("changed"), true);
        return object;
    }
    default:
        return QVariant();
    }
}

// A document's JSON without the blocks that tell when and where it was written, and by which
// run's copy.
QJsonObject withoutMeta(const QByteArray &json)
{
    QJsonObject object = QJsonDocument::fromJson(json).object();
    object.remove(QStringLiteral("meta"));
    object.remove(QStringLiteral("$vaultCopy"));
    return object;
}

} // namespace

void tst_QueldaDocumentVault::copyHoldsEveryChangeOfACard()
{
    QueldaDocument *doc = document();
    fillDocument({ QStringLiteral("INT. KITCHEN - NIGHT"), QStringLiteral("EXT. PIER - DAY") });
    StructureElement *card = doc->structure()->elementAt(0);
    Scene *scene = card->scene();
    scene->notes()->addTextNote()->setTitle(QStringLiteral("A note"));
    processEvents();
    VaultCopyText *text = vault()->m_copyText;
    const auto copyIsCurrent = [doc, text] {
        processEvents();
        VaultCopyText fresh(doc);
        return withoutMeta(text->pieces().text()) == withoutMeta(fresh.pieces().text());
    };
    QVERIFY(copyIsCurrent());

    // Every stored property of the card and of what its scene holds, changed one by one.
    const QList<QObject *> parts { card, scene, scene->heading(), scene->elementAt(0),
        scene->notes(), scene->notes()->noteAt(0) };
    int changes = 0;
    QStringList missed;
    for (QObject *part : parts) {
        const QMetaObject *meta = part->metaObject();
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty prop = meta->property(i);
            // A list's kinds of objects are set once, by whoever makes it.
            if (!prop.isStored() || !prop.isWritable() || qstrcmp(prop.name(), "objectName") == 0
                || qstrcmp(prop.name(), "objectKinds") == 0)
                continue;
            const QVariant value = changedValue(prop, prop.read(part));
            if (!value.isValid() || !prop.write(part, value))
                continue;
            ++changes;
            if (!copyIsCurrent()) {
                missed.append(QStringLiteral("%1.%2").arg(meta->className(), prop.name()));
                text->clear();
                text->pieces();
            }
        }
    }
    QVERIFY2(missed.isEmpty(), qPrintable(missed.join(QLatin1Char(' '))));
    QVERIFY(changes > 20);

    // Changes of what the card holds, and of the canvas its place is relative to.
    scene->appendElement(QStringLiteral("A new line."), SceneElement::Dialogue);
    QVERIFY(copyIsCurrent());
    SceneElement *john = scene->appendElement(QStringLiteral("JOHN"), SceneElement::Character);
    scene->appendElement(QStringLiteral("Hello."), SceneElement::Dialogue);
    scene->appendElement(QStringLiteral("MARY"), SceneElement::Character);
    scene->appendElement(QStringLiteral("Hi."), SceneElement::Dialogue);
    QVERIFY(copyIsCurrent());
    QVERIFY(scene->createDualDialogue(john) != nullptr);
    QVERIFY(copyIsCurrent());
    QVERIFY(scene->dissolveDualDialogue(john));
    QVERIFY(copyIsCurrent());
    scene->notes()->addTextNote()->setTitle(QStringLiteral("Another note"));
    QVERIFY(copyIsCurrent());
    doc->structure()->setCanvasWidth(doc->structure()->canvasWidth() * 2);
    QVERIFY(copyIsCurrent());
    doc->structure()->removeElement(doc->structure()->elementAt(1));
    QVERIFY(copyIsCurrent());
}

void tst_QueldaDocumentVault::copyWritesOnlyChangedCards()
{
    QueldaDocument *doc = document();
    QStringList headings;
    for (int i = 0; i < 150; ++i)
        headings.append(QStringLiteral("INT. ROOM %1 - DAY").arg(i));
    fillDocument(headings);
    QTRY_COMPARE_WITH_TIMEOUT(vault()->m_changeCount, 0, 30000);
    const QString copy = vault()->vaultFilePath();
    VaultCopyText *text = vault()->m_copyText;
    text->clear();

    // A copy taken while the user types writes the cards a few at a time, between key presses.
    int written = text->cardsWritten();
    edit(QStringLiteral("First change."));
    vault()->m_changeCount = 1;
    vault()->saveToVault(DocumentFileSystem::AsyncSave);
    QVERIFY(text->cardsWritten() - written <= 64);
    QVERIFY(!vault()->m_copyInFlight);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(copy) && !vault()->m_copyInFlight, 30000);
    QCOMPARE(text->cardsWritten() - written, 150);

    // The next copy writes the one card that changed, and holds what a fresh write holds.
    written = text->cardsWritten();
    edit(QStringLiteral("Second change."));
    vault()->m_changeCount = 1;
    vault()->saveToVault(DocumentFileSystem::AsyncSave);
    QCOMPARE(text->cardsWritten() - written, 1);
    QTRY_VERIFY_WITH_TIMEOUT(!vault()->m_copyInFlight, 30000);
    VaultCopyText fresh(doc);
    QCOMPARE(withoutMeta(DocumentTesting::archiveEntry(copy, QStringLiteral("_header.json"))),
        withoutMeta(fresh.pieces().text()));
}

void tst_QueldaDocumentVault::unchangedAttachmentIsNotWrittenAgain()
{
    startWriting();
    QueldaDocument *doc = document();
    // Random bytes do not compress, as a film clip or a scan.
    QByteArray clip(1024 * 1024, Qt::Uninitialized);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(clip.data()), clip.size() / 4);
    const QString source = m_dir->filePath(QStringLiteral("clip.mp4"));
    QVERIFY(DocumentTesting::writeFile(source, clip));
    QVERIFY(doc->structure()->attachments()->includeAttachment(source) != nullptr);
    const QString stored = doc->structure()->attachments()->attachmentAt(0)->filePath();

    edit(QStringLiteral("With a clip."));
    vault()->m_changeCount = 1;
    vault()->saveToVault();
    const QString copy = vault()->vaultFilePath();
    const QDir beside(DocumentFileSystem::besideFolder(copy));
    const QStringList kept = beside.entryList(QDir::Files);
    QCOMPARE(kept.size(), 1);
    const QFileInfo keptClip(beside.filePath(kept.constFirst()));
    const QDateTime keptAt = keptClip.lastModified();
    QVERIFY(QFileInfo(copy).size() < clip.size() / 4);
    QVERIFY(!DocumentTesting::archiveEntries(copy).contains(stored));

    // The next copies leave it as it is.
    for (const QString &text : { QStringLiteral("Still the clip."), QStringLiteral("Again.") }) {
        edit(text);
        vault()->m_changeCount = 1;
        vault()->saveToVault();
    }
    QCOMPARE(beside.entryList(QDir::Files), kept);
    QCOMPARE(QFileInfo(keptClip.absoluteFilePath()).lastModified(), keptAt);

    // Opened, the copy holds it again.
    doc->reset();
    QVERIFY2(doc->openAnonymously(copy), qPrintable(doc->errorReport()->errorMessage()));
    QCOMPARE(doc->structure()->attachments()->attachmentCount(), 1);
    QCOMPARE(doc->fileSystem()->read(doc->structure()->attachments()->attachmentAt(0)->filePath()),
        clip);
    QCOMPARE(doc->screenplay()->elementAt(0)->scene()->elementAt(0)->text(), QStringLiteral("Again."));
}

void tst_QueldaDocumentVault::copiesAreSpacedByTheirCost()
{
    startWriting();
    const auto *timer
        = vault()->findChild<QTimer *>(QStringLiteral("QueldaDocumentVault::saveTimer"));
    // A copy that took 1.5 s of the machine's time has just been written.
    vault()->m_lastCopyCost = 1500;
    vault()->m_copyClock.start();
    edit(QStringLiteral("Typed right after."));
    QTRY_VERIFY(timer->isActive());
    QVERIFY(timer->remainingTime() > 10000);
    vault()->m_lastCopyCost = 0;
    edit(QStringLiteral("A cheap copy waits as long as ever."));
    QTRY_VERIFY(timer->remainingTime() <= 2000);
}

void tst_QueldaDocumentVault::disablingEmptiesTheList()
{
    startWriting();
    edit(QStringLiteral("Kept."));
    vault()->saveToVault();
    document()->reset();
    QTRY_COMPARE_WITH_TIMEOUT(vault()->documentCount(), 1, 30000);
    vault()->setEnabled(false);
    QCOMPARE(vault()->documentCount(), 0);
    QCOMPARE(vaultFiles().size(), 1);
    vault()->setEnabled(true);
    QCOMPARE(vault()->documentCount(), 1);
}

void tst_QueldaDocumentVault::purgeKeepsTheOpenDocumentsCopy()
{
    // An earlier document's copy, listed once another document is open.
    startWriting();
    edit(QStringLiteral("Earlier work."));
    vault()->saveToVault();
    const QString earlier = vault()->vaultFilePath();
    document()->reset();

    // The open document's own copy, never listed: perhaps its only copy on disk.
    startWriting();
    edit(QStringLiteral("Work of the moment."));
    vault()->saveToVault();
    const QString own = vault()->vaultFilePath();
    QVERIFY(earlier != own);
    QVERIFY(QFileInfo::exists(own));
    QTRY_COMPARE_WITH_TIMEOUT(vault()->documentCount(), 1, 30000);

    vault()->clearAllDocuments();
    QTRY_COMPARE_WITH_TIMEOUT(vault()->documentCount(), 0, 30000);
    QVERIFY(!QFileInfo::exists(earlier));
    QVERIFY(QFileInfo::exists(own));
    QCOMPARE(vaultFiles(), QStringList { QFileInfo(own).fileName() });
}

void tst_QueldaDocumentVault::scansDeleteNothingThroughLinks_data()
{
    QTest::addColumn<QString>("linkName");
    QTest::addColumn<QString>("fileName");

    // Files kept beside a copy that is gone, two days old: a real folder of them is removed.
    QTest::newRow("files kept beside a copy") << "gone.quelda.files" << "private.bin";
    // A record of a run of this machine that has ended, whose copy is gone: removed as well.
    QTest::newRow("records of runs") << "sessions" << "record.json";
}

// A link in the vault leads out of it: the scans at start-up delete nothing through it.
void tst_QueldaDocumentVault::scansDeleteNothingThroughLinks()
{
    QFETCH(QString, linkName);
    QFETCH(QString, fileName);

    QTemporaryDir elsewhere;
    const QString kept = elsewhere.filePath(fileName);
    const QJsonObject record { { QStringLiteral("host"), QSysInfo::machineHostName() },
        { QStringLiteral("pid"), DocumentTesting::endedProcessId() },
        { QStringLiteral("pidNamespace"), FileLocker::pidNamespace() },
        { QStringLiteral("copy"), QStringLiteral("gone.quelda") } };
    QVERIFY(DocumentTesting::writeFile(kept, QJsonDocument(record).toJson()));
    const auto old = ::time_t(QDateTime::currentDateTime().addDays(-2).toSecsSinceEpoch());
    const struct utimbuf times { old, old };
    for (const QString &path : { kept, elsewhere.path() })
        QCOMPARE(::utime(QFile::encodeName(path).constData(), &times), 0);
    const QString link = QDir(vault()->folder()).filePath(linkName);
    QDir(link).removeRecursively();
    QVERIFY(QFile::link(elsewhere.path(), link));
    const auto unlink = qScopeGuard([&link] { QFile::remove(link); });

    QueldaDocumentVault::scanFolder(vault()->folder(), {}, QString());
    vault()->collectUnsettledWork();
    QVERIFY(QFileInfo::exists(kept));
    QVERIFY(QFileInfo(link).isSymLink());
}

QTEST_GUILESS_MAIN(tst_QueldaDocumentVault)
#include "tst_queldadocumentvault.moc"
