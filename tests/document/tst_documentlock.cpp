#include "documentfiletesting.h"
#include "../anotherrunlock.h"
#include "../blockedthreadpool.h"

#include "core/filelocker.h"
#include "core/heldlock.h"
#include "core/notification.h"
#include "document/queldadocumentvault.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneelement.h"
#include "model/screenplay/screenplay.h"

#include <QDir>
#include <QJsonDocument>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace DocumentFileTesting;

class tst_DocumentLock : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void lockTakenByAnotherRunLeavesTheFileAndKeepsTheWork();
    void saveWaitingWhenTheLockIsTakenIsNotWritten();

private:
    QTemporaryDir m_dir;
};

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
    QStringList notices;
    for (const Notification *notification : doc->findChildren<Notification *>())
        notices.append(notification->title());
    QVERIFY(notices.contains(QStringLiteral("Another Quelda instance took over this document.")));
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

QTEST_GUILESS_MAIN(tst_DocumentLock)
#include "tst_documentlock.moc"
