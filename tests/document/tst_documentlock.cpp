#include "documentfiletesting.h"
#include "../anotherrunlock.h"
#include "../blockedthreadpool.h"

#include "core/errorreport.h"
#include "core/filelocker.h"
#include "core/heldlock.h"
#include "core/notification.h"
#include "document/queldadocumentvault.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneelement.h"
#include "model/screenplay/screenplay.h"

#include <QDir>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>

using namespace DocumentFileTesting;

class tst_DocumentLock : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void lockTakenByAnotherRunLeavesTheFileAndKeepsTheWork();
    void saveWaitingWhenTheLockIsTakenIsNotWritten();
    void saveUnderWayWhenTheLockIsTakenIsCancelled();
    void saveAskedForAfterTheLockWasTakenIsRefused();

private:
    // A document saved into name, with words typed since that its file lacks.
    QString savedWithUnsavedWords(const QString &name);

    QTemporaryDir m_dir;
};

namespace {

// The notices of that title posted on the document so far.
qsizetype noticesPosted(const QObject *document, const QString &title)
{
    const auto notices = document->findChildren<Notification *>();
    return std::count_if(notices.cbegin(), notices.cend(),
        [&title](const Notification *notice) { return notice->title() == title; });
}

const QString takenOver = QStringLiteral("Another Quelda instance took over this document.");

} // namespace

void tst_DocumentLock::initTestCase()
{
    QVERIFY(m_dir.isValid());
    setUpApplication();
    QVERIFY(QueldaDocumentVault::instance() != nullptr);
}

void tst_DocumentLock::lockTakenByAnotherRunLeavesTheFileAndKeepsTheWork()
{
    QueldaDocument *doc = document();
    QueldaDocumentVault *vault = QueldaDocumentVault::instance();
    fillDocument({ QStringLiteral("INT. LIGHTHOUSE - NIGHT") });
    doc->saveAs(m_dir.filePath(QStringLiteral("lighthouse.quelda")));
    const QString path = doc->fileName();
    QVERIFY(doc->fileLocker()->canWrite());
    DocumentTesting::waitForModifiedClearing();
    // Changes reported while the document was built are no work of the writer's.
    QTRY_VERIFY_WITH_TIMEOUT(vault->findChild<QTimer *>(QStringLiteral("pauseSaveToVaultTimer"),
                                 Qt::FindDirectChildrenOnly)
            == nullptr,
        30000);
    const QByteArray saved = DocumentTesting::readFile(path);
    const QString typed = QStringLiteral("The keeper climbs the stairs.");
    doc->screenplay()->elementAt(0)->scene()->elementAt(0)->setText(typed);
    DocumentTesting::processEvents();
    QVERIFY(doc->isModified());

    // The lock file was deleted or replaced, and another run holds the file now.
    const QString lockFile = path + QStringLiteral(".lock");
    HeldLock theirLock;
    const QJsonObject theirs = takeLockAsAnotherRun(lockFile, &theirLock);
    QVERIFY(!theirs.isEmpty());

    // The writer is told; the file is the other run's, and the work an unsaved document's.
    QTRY_VERIFY_WITH_TIMEOUT(doc->fileName().isEmpty(), 30000);
    QVERIFY(noticesPosted(doc, takenOver) > 0);
    QVERIFY(doc->isModified());
    QVERIFY(!doc->isReadOnly());
    QVERIFY(doc->fileLocker()->filePath().isEmpty());
    doc->save();
    DocumentTesting::processEvents();
    QCOMPARE(DocumentTesting::readFile(path), saved);
    QCOMPARE(QJsonDocument::fromJson(DocumentTesting::readFile(lockFile)).object(), theirs);

    // The vault keeps copying it, and this run's record names that copy for the next run to
    // offer, should this one end with the work unsaved.
    const QString copy = vault->vaultFilePath();
    QTRY_VERIFY_WITH_TIMEOUT(DocumentTesting::archiveEntry(copy, QStringLiteral("_header.json"))
                                 .contains(typed.toUtf8()),
        30000);
    const QDir sessions(QDir(vault->folder()).filePath(QStringLiteral("sessions")));
    const QStringList records = sessions.entryList({ QStringLiteral("*.json") }, QDir::Files);
    QCOMPARE(records.size(), 1);
    const QJsonObject record
        = QJsonDocument::fromJson(DocumentTesting::readFile(sessions.filePath(records.first())))
              .object();
    QCOMPARE(record.value(QStringLiteral("copy")).toString(), QFileInfo(copy).fileName());
    QCOMPARE(record.value(QStringLiteral("sourceFileName")).toString(), QString());
}

// A save still waiting for a thread when another run takes the file writes nothing into it,
// and its report does not give the document its name back.
void tst_DocumentLock::saveWaitingWhenTheLockIsTakenIsNotWritten()
{
    QueldaDocument *doc = document();
    fillDocument({ QStringLiteral("EXT. PIER - DAWN") });
    doc->saveAs(m_dir.filePath(QStringLiteral("pier.quelda")));
    const QString path = doc->fileName();
    QVERIFY(doc->fileLocker()->canWrite());
    const QByteArray saved = DocumentTesting::readFile(path);
    doc->screenplay()->elementAt(0)->scene()->elementAt(0)->setText(
        QStringLiteral("Gulls wheel over the water."));
    DocumentTesting::processEvents();

    BlockedThreadPool pool;
    doc->saveInBackground();
    QVERIFY(doc->isSaving());

    const QString lockFile = path + QStringLiteral(".lock");
    HeldLock theirLock;
    const QJsonObject theirs = takeLockAsAnotherRun(lockFile, &theirLock);
    QVERIFY(!theirs.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(doc->fileName().isEmpty(), 30000);
    QVERIFY(!doc->isSaving());

    pool.release();
    doc->fileSystem()->finishPendingWork();
    DocumentTesting::processEvents();
    QCOMPARE(DocumentTesting::readFile(path), saved);
    QVERIFY(doc->fileName().isEmpty());
    QVERIFY(doc->isModified());
}

QString tst_DocumentLock::savedWithUnsavedWords(const QString &name)
{
    QueldaDocument *doc = document();
    fillDocument({ QStringLiteral("INT. ATTIC - NIGHT") });
    doc->saveAs(m_dir.filePath(name));
    if (!doc->fileLocker()->canWrite())
        return QString();
    DocumentTesting::waitForModifiedClearing();
    doc->screenplay()->elementAt(0)->scene()->elementAt(0)->setText(
        QStringLiteral("Dust on every trunk."));
    DocumentTesting::processEvents();
    return doc->isModified() ? doc->fileName() : QString();
}

// A save that is being written when another run takes the file over is not put in the place
// of that run's file: it is cancelled, and the writer is told as when the lock is taken.
void tst_DocumentLock::saveUnderWayWhenTheLockIsTakenIsCancelled()
{
    QueldaDocument *doc = document();
    const QString path = savedWithUnsavedWords(QStringLiteral("attic.quelda"));
    QVERIFY(!path.isEmpty());
    const qsizetype told = noticesPosted(doc, takenOver);

    // Held as it begins to write, as a large file or a stopped run holds it.
    QSemaphore letGo;
    DocumentFileSystem::setSaveTaskHook([&letGo] { letGo.tryAcquire(1, 120000); });
    const auto unhook = qScopeGuard([&letGo] {
        letGo.release(10);
        DocumentFileSystem::setSaveTaskHook({});
    });
    doc->saveInBackground();
    QVERIFY(doc->isSaving());

    // Meanwhile the lock file is deleted, and another run opens the file and saves into it.
    const QString lockFile = path + QStringLiteral(".lock");
    QVERIFY(QFile::remove(lockFile));
    HeldLock theirLock;
    QVERIFY(!takeLockAsAnotherRun(lockFile, &theirLock).isEmpty());
    const QByteArray theirs = QByteArrayLiteral("The other run's save.");
    QVERIFY(DocumentTesting::writeFile(path, theirs));

    letGo.release(10);
    doc->fileSystem()->finishPendingWork();
    DocumentTesting::processEvents();
    QCOMPARE(DocumentTesting::readFile(path), theirs);
    // Nothing of the cancelled save is left beside the file.
    QCOMPARE(QDir(m_dir.path()).entryList({ QStringLiteral("attic.quelda*") }, QDir::Files),
        QStringList({ QStringLiteral("attic.quelda"), QStringLiteral("attic.quelda.lock") }));
    QVERIFY(!doc->isSaving());
    QVERIFY(doc->isModified());
    QVERIFY(doc->hasSaveFailed());
    QVERIFY(doc->documentWindowTitle().startsWith(QStringLiteral("* ")));
    QCOMPARE(noticesPosted(doc, takenOver), told + 1);
    QVERIFY(doc->fileName().isEmpty());
}

// The lock is looked at when a save is asked for, not as a watch last saw it: a folder whose
// watch misses the change, or a save within the seconds before the next look.
void tst_DocumentLock::saveAskedForAfterTheLockWasTakenIsRefused()
{
    QueldaDocument *doc = document();
    const QString path = savedWithUnsavedWords(QStringLiteral("cellar.quelda"));
    QVERIFY(!path.isEmpty());
    const qsizetype told = noticesPosted(doc, takenOver);
    const QByteArray saved = DocumentTesting::readFile(path);

    // No event is handled between the take and the save: no watch has told of it.
    const QString lockFile = path + QStringLiteral(".lock");
    HeldLock theirLock;
    QVERIFY(!takeLockAsAnotherRun(lockFile, &theirLock).isEmpty());
    doc->saveInBackground();
    QVERIFY(!doc->isSaving());
    doc->finishBackgroundWork();
    DocumentTesting::processEvents();

    QCOMPARE(DocumentTesting::readFile(path), saved);
    QVERIFY2(doc->errorReport()->errorMessage().startsWith(
                 QStringLiteral("File '%1' is locked by another Quelda instance").arg(path)),
        qPrintable(doc->errorReport()->errorMessage()));
    QVERIFY(doc->hasSaveFailed());
    QVERIFY(doc->isModified());
    QCOMPARE(noticesPosted(doc, takenOver), told + 1);
    QVERIFY(doc->fileName().isEmpty());
}

QTEST_GUILESS_MAIN(tst_DocumentLock)
#include "tst_documentlock.moc"
