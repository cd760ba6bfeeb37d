/*
 * Saves one shared document into temporary folders and checks what ends up on disk, in the
 * document's own state and in its error report. Before each test the document is filled afresh;
 * the test then saves at once or in the background and reads the written archive back, looking
 * also at the lock files and backup copies beside it. Failures are brought about by held folder
 * looks, blocked thread pools, a cap on file size or a removed working folder, and each of these
 * has to last until the save under test has ended. Document, environment, thread pool and size
 * limits belong to the whole process, so what a test changes there must be put back before the
 * next one.
 */
#include "app/application.h"
#include "childruns.h"
#include "documentfiletesting.h"
#include "heldlooks.h"
#include "../blockedthreadpool.h"
#include "../interchange/filesizelimit.h"

#include "core/errorreport.h"
#include "core/documentfilesystem.h"
#include "core/filelocker.h"
#include "core/notification.h"
#include "core/qobjectserializer.h"
#include "document/queldadocument.h"
#include "document/queldadocumentbackups.h"
#include "model/notebook/note.h"
#include "model/structure/character.h"
#include "model/structure/structureelement.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>

using namespace DocumentFileTesting;

namespace {

// Tests compare this with an empty string to show that a save reported nothing. The report keeps
// its message until it is cleared, so a test that goes on after an expected failure clears it or
// saves successfully before asking again.
QString errorMessage()
{
    return document()->errorReport()->errorMessage();
}

// Backup copies in the folder, sorted by name.
QStringList backupsIn(const QString &folder)
{
    // The stamps written today have ten digits, so for copies of one film the order by name is
    // also the order by time, and the last entry is the newest. A folder that does not exist gives
    // an empty list, not an error.
    return QDir(folder).entryList({ QStringLiteral("*.quelda") }, QDir::Files, QDir::Name);
}

// Needs a document whose first scene has at least one element. The events are run here so that
// whatever the edit queued has been handled before the caller looks at the document.
void setFirstText(const QString &text)
{
    document()->screenplay()->elementAt(0)->scene()->elementAt(0)->setText(text);
    processEvents();
}

// Waits for the save under way to report, and for its backup.
bool waitForSave(QSignalSpy &saved)
{
    // QSignalSpy::wait() takes notice of new emissions alone. A save that has already reported
    // would make it sit out the full 30 seconds and fail, hence the look at the spy first. False
    // means that no report came in that time; whether the save succeeded has to be asked
    // separately.
    if (saved.isEmpty() && !saved.wait(30000))
        return false;
    // The report can come while pool work such as the backup is still going on. Both pools are
    // drained first and the events run last, so that anything the workers posted to this thread is
    // handled before the caller reads files or state.
    QThreadPool::globalInstance()->waitForDone();
    DocumentFileSystem::folderThreadPool()->waitForDone();
    processEvents();
    return true;
}

} // namespace

// Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each row
// made there. The tests share the document but not their files, and a failing QVERIFY or QCOMPARE
// returns from its function at once, which is why several tests put global state back before their
// checks or through a scope guard.
class tst_DocumentSaving : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void saveWritesZipWithHeaderKeys();
    void createdWith_data();
    void createdWith();
    void polishFileName_data();
    void polishFileName();
    void sanityChecks_data();
    void sanityChecks();
    void lockFileOfAnotherInstanceRefusesSave();
    void folderThatStallsHoldsNoSave();
    void backgroundSaveWaitsForItsFolderWithoutTheWindow_data();
    void backgroundSaveWaitsForItsFolderWithoutTheWindow();
    void jsonCopyOnRequest();
    void backups_data();
    void backups();
    void saveRotatesOnlyItsOwnCopiesByTime();
    void failedBackupCopyKeepsTheOldOnesAndWarns();
    void failedSaveSaysWhy_data();
    void failedSaveSaysWhy();
    void failedSaveAsKeepsTheOpenFileLocked_data();
    void failedSaveAsKeepsTheOpenFileLocked();
    void folderNamesNeverReplaceAFile();
    void readOnlyDocumentIsNotSaved();
    void failedSaveKeepsOldFile();
    void savedHeaderIsCompactAndReopens();
    void savedHeaderIsTheModelsJson();
    void saveUnderNewNameMakesANewDocument();
    void restoredFileAsItWasOutlivesTheRun();
    void saveInBackground_data();
    void saveInBackground();
    void saveAsWhileASaveWaits_data();
    void saveAsWhileASaveWaits();
    void savesOfOneFileLandInOrderWhateverItsSpelling_data();
    void savesOfOneFileLandInOrderWhateverItsSpelling();
    void restoredWorkStaysUnsavedUntilWritten();

private:
    // Replaced in init(); destroying the previous object removes the previous test's folder with
    // all its files, so no test finds another's locks or backups.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Runs once, before the first test. If a check fails here, Qt Test runs none of the tests, so
// later code can use document() without testing it for null.
void tst_DocumentSaving::initTestCase()
{
    setUpApplication();
    QVERIFY(document() != nullptr);
}

// Runs before each test and again before each data row, so a row never builds on the files of the
// row before. Tests rely on what it leaves: one scene with a paragraph, and a document that has no
// file name yet.
void tst_DocumentSaving::init()
{
    // A value inherited from the shell that starts the tests would have the same effect as the one
    // jsonCopyOnRequest() sets, and its check that a plain save leaves no .json file would fail.
    qunsetenv("QUELDA_SAVE_JSON");
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    fillDocument({ QStringLiteral("INT. KITCHEN - NIGHT") });
}

// Sets the optional fields first, saves under a name without suffix, and then reads the archive
// back from disk, so the checks are on the written bytes and not on the document in memory.
void tst_DocumentSaving::saveWritesZipWithHeaderKeys()
{
    QueldaDocument *doc = document();
    // Empty values are left out of the file, so each of these holds something.
    doc->setUserData(QJsonObject { { "lastTab", 2 } });
    doc->setBookmarkedNotes(QJsonArray { QJsonObject { { "type", 1 }, { "id", "n1" } } });
    doc->setSpellCheckIgnoreList({ QStringLiteral("Maya") });
    QSignalSpy saved(doc, &QueldaDocument::justSaved);
    // Given without a suffix on purpose: saving to "story" has to produce "story.quelda", and the
    // document must take the completed name as its own.
    const QString path = m_dir->filePath(QStringLiteral("story"));
    doc->saveAs(path);

    QCOMPARE(errorMessage(), QString());
    QCOMPARE(saved.count(), 1);
    QCOMPARE(doc->fileName(), path + QStringLiteral(".quelda"));
    QVERIFY(!doc->isModified());
    // The locker holds the canonical path. A temporary folder may be reached through a symbolic
    // link, as on macOS, so comparing with fileName() directly could fail although both mean the
    // same file.
    QCOMPARE(doc->fileLocker()->filePath(), QFileInfo(doc->fileName()).canonicalFilePath());

    const QStringList entries = DocumentTesting::archiveEntries(doc->fileName());
    QVERIFY(entries.contains(QStringLiteral("_header.json")));
    // A header is stored under one of two entry names; an unencrypted save must not leave the
    // encrypted one beside it.
    QVERIFY(!entries.contains(QStringLiteral("_header.json_encrypted")));

    const QJsonObject json = headerOf(doc->fileName());
    for (const char *key : { "locked", "spellCheckIgnoreList", "userData", "bookmarkedNotes",
             "maxBackupCount", "forms", "structure", "screenplay", "formatting", "printFormat",
             "pageSetup", "collaborators", "documentId", "meta" })
        QVERIFY2(json.contains(QLatin1String(key)), key);
    QVERIFY(!json.contains(QStringLiteral("#valueIndexLookups")));
    // Auto-save is the user's preference, not the document's.
    QVERIFY(!json.contains(QStringLiteral("autoSave")));
    QVERIFY(!json.contains(QStringLiteral("autoSaveDurationInSeconds")));
    // An empty list of collaborators is still written. toArray() also gives an empty array for a
    // missing key, so this line proves the value only together with the loop above, which has
    // found the key.
    QCOMPARE(json.value(QStringLiteral("collaborators")).toArray(), QJsonArray());
    QCOMPARE(json.value(QStringLiteral("documentId")).toString(), doc->documentId());

    const QJsonObject meta = json.value(QStringLiteral("meta")).toObject();
    QCOMPARE(meta.value(QStringLiteral("appName")).toString(), QStringLiteral("Quelda"));
    QCOMPARE(meta.value(QStringLiteral("orgName")).toString(), QStringLiteral("ORVA Technologies"));
    QCOMPARE(meta.value(QStringLiteral("orgDomain")).toString(), QStringLiteral("quelda.local"));
    // The two versions have different sources: appVersion stays 0.9.9 even when createdWith()
    // gives the Application another version, while createdWith follows that version.
    QCOMPARE(meta.value(QStringLiteral("appVersion")).toString(), QStringLiteral("0.9.9"));
    QCOMPARE(meta.value(QStringLiteral("createdWith")).toString(), QStringLiteral("3.2.0"));
    const QJsonObject system = meta.value(QStringLiteral("system")).toObject();
    QCOMPARE(system.value(QStringLiteral("machineUniqueId")).toString(),
        QString::fromLatin1(QSysInfo::machineUniqueId()));
    // The values differ from machine to machine, so only the presence of the keys is checked.
    for (const char *key : { "machineHostName", "prettyProductName", "productType",
             "productVersion" })
        QVERIFY2(system.contains(QLatin1String(key)), key);
    const QJsonObject installation = meta.value(QStringLiteral("installation")).toObject();
    QVERIFY(!installation.value(QStringLiteral("id")).toString().isEmpty());
    // A missing key gives an undefined value, for which isDouble() is false, so this checks
    // presence and type in one go. JSON has a single number type, hence double even for a count.
    QVERIFY(installation.value(QStringLiteral("since")).isDouble());
    QVERIFY(installation.value(QStringLiteral("launchCount")).isDouble());

    // The screenplay's words are in the file.
    QVERIFY(QJsonDocument(json).toJson().contains("Lines of INT. KITCHEN - NIGHT"));
}

void tst_DocumentSaving::createdWith_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("expected");

    QTest::newRow("release") << "3.2.0" << "3.2.0";
    QTest::newRow("development build") << "3.2.1" << "3.2.0";
    QTest::newRow("two parts") << "3.3" << "3.3";
    QTest::newRow("odd fourth part") << "4.0.2.7" << "4.0.2.7";
}

void tst_DocumentSaving::createdWith()
{
    QFETCH(QString, version);
    QFETCH(QString, expected);

    Application::setVersion(QVersionNumber::fromString(version));
    const QString path = m_dir->filePath(QStringLiteral("made.quelda"));
    document()->saveAs(path);
    // Taken back before the checks: a failing comparison would leave the function here, and the
    // tests that follow would save with this row's version.
    Application::setVersion(QVersionNumber());

    const QJsonObject meta = headerOf(path).value(QStringLiteral("meta")).toObject();
    QCOMPARE(meta.value(QStringLiteral("createdWith")).toString(), expected);
    QCOMPARE(meta.value(QStringLiteral("appVersion")).toString(), QStringLiteral("0.9.9"));
}

// The rules the rows pin down: blanks at both ends go, a name of nothing but blanks becomes empty
// instead of a bare suffix, and ".quelda" is added unless the name already ends in it. Any other
// ending is kept as part of the name, so story.txt becomes story.txt.quelda.
void tst_DocumentSaving::polishFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("blank") << QStringLiteral("   ") << QString();
    QTest::newRow("no suffix") << QStringLiteral("/docs/story") << QStringLiteral("/docs/story.quelda");
    QTest::newRow("kept") << QStringLiteral(" /docs/story.quelda ")
                          << QStringLiteral("/docs/story.quelda");
    // The suffix is compared with regard to case, so the capital one counts as a foreign ending
    // and gets the proper one added after it.
    QTest::newRow("capital suffix") << QStringLiteral("/docs/story.QUELDA")
                                    << QStringLiteral("/docs/story.QUELDA.quelda");
    QTest::newRow("other suffix") << QStringLiteral("/docs/story.txt")
                                  << QStringLiteral("/docs/story.txt.quelda");
}

// A static call that works on the text alone; the folder /docs need not exist and the document is
// not touched.
void tst_DocumentSaving::polishFileName()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(QueldaDocument::polishFileName(name), expected);
}

// Qt Test calls this before init() makes the folder for the first row, so the rows cannot contain
// real paths. They carry relative names and a %1, which the test fills in once the folder is
// known.
void tst_DocumentSaving::sanityChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("lockedElsewhere");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << QStringLiteral("  ") << false
                           << QStringLiteral("File name cannot be empty");
    QTest::newRow("special character") << QStringLiteral("bad?name.quelda") << false
                                       << QStringLiteral(
                                              "File name cannot contain special character '?'");
    QTest::newRow("missing folder") << QStringLiteral("missing/story.quelda") << false
                                    << QStringLiteral("Cannot write into folder '%1'");
    QTest::newRow("locked to another computer")
        << QStringLiteral("story.quelda") << true
        << QStringLiteral("Cannot write into '%1' because it is locked");
    QTest::newRow("fine") << QStringLiteral("story.quelda") << false << QString();
}

// Runs the checks directly for their result and message, then through saveAs(), which must stop at
// the same message. An empty expected text stands for a name that passes.
void tst_DocumentSaving::sanityChecks()
{
    QFETCH(QString, name);
    QFETCH(bool, lockedElsewhere);
    QFETCH(QString, expected);

    QueldaDocument *doc = document();
    // A blank name is passed on as it is. Joined to the folder it would become a path with a
    // folder in front, and the check for an empty name would never be reached.
    const QString path = name.trimmed().isEmpty() ? name : m_dir->filePath(name);
    if (lockedElsewhere) {
        // The case needs both settings together: the document is locked, and it was made on a
        // computer other than this one. They are taken back at the end because the document is
        // shared with the later tests.
        doc->setLocked(true);
        doc->setCreatedOnThisComputer(false);
    }
    doc->errorReport()->clear();

    QCOMPARE(doc->runSaveSanityChecks(path), expected.isEmpty());
    // The folder case is tried first because its text contains %1 as well. It names the folder and
    // not the file: for missing/story.quelda the message ends in the path of "missing", while the
    // lock message gets the full file path.
    if (expected.contains(QStringLiteral("folder")))
        expected = expected.arg(QFileInfo(path).absolutePath());
    else if (expected.contains(QStringLiteral("%1")))
        expected = expected.arg(path);
    QCOMPARE(errorMessage(), expected);
    // The probe file is gone again.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList());

    // saveAs runs the same checks and then writes nothing.
    if (!expected.isEmpty() && !name.contains(QLatin1Char('?'))) {
        QSignalSpy saved(doc, &QueldaDocument::justSaved);
        doc->saveAs(path);
        QCOMPARE(errorMessage(), expected);
        QCOMPARE(saved.count(), 0);
        // The document had no name after init(), and a refused Save As must not give it one.
        QVERIFY(doc->fileName().isEmpty());
    }
    doc->setCreatedOnThisComputer(true);
    doc->setLocked(false);
}

// Makes a second document file with a lock file that carries a foreign id, tries to save over it,
// and checks that neither the foreign file nor the hold on the document's own file has changed.
void tst_DocumentSaving::lockFileOfAnotherInstanceRefusesSave()
{
    QueldaDocument *doc = document();
    const QString mine = m_dir->filePath(QStringLiteral("mine.quelda"));
    doc->saveAs(mine);
    QCOMPARE(doc->fileName(), mine);

    const QString theirs = m_dir->filePath(QStringLiteral("theirs.quelda"));
    QVERIFY(QFile::copy(mine, theirs));
    const QByteArray before = DocumentTesting::readFile(theirs);
    const QString lockFile = theirs + QStringLiteral(".lock");
    // A lock is a JSON file beside the document, named after it with ".lock" added. An id that is
    // not this instance's makes the file count as taken.
    QVERIFY(DocumentTesting::writeFile(
        lockFile, QJsonDocument(QJsonObject { { "id", "{another-instance}" } }).toJson()));

    QSignalSpy saved(doc, &QueldaDocument::justSaved);
    doc->saveAs(theirs);

    QCOMPARE(errorMessage(),
        QStringLiteral("File '%1' is locked by another Quelda instance on this computer or "
                       "elsewhere. Please close other Quelda instances using this file, or "
                       "manually delete the lock file.")
            .arg(theirs));
    // Besides the message, the report names the lock file, so that the desktop can show the user
    // what to delete. canonicalFilePath() is empty for a file that does not exist, so the check
    // further down that the lock is still there belongs to this one.
    QCOMPARE(doc->errorReport()->details().value(QStringLiteral("revealOnDesktopRequest")).toString(),
        QFileInfo(lockFile).canonicalFilePath());
    QCOMPARE(saved.count(), 0);
    QCOMPARE(DocumentTesting::readFile(theirs), before);
    QVERIFY(QFile::exists(lockFile));
    // The refused save must leave the document with its old name, and the old file's lock in place
    // and writable, or the next plain save would go to the wrong file or be refused.
    QCOMPARE(doc->fileName(), mine);
    QCOMPARE(doc->fileLocker()->filePath(), QFileInfo(mine).canonicalFilePath());
    QVERIFY(doc->fileLocker()->canWrite());
}

// The direct save has no event loop to return to, so against a folder that hangs it must give up
// by itself. The document stays modified and the file untouched, and the same call succeeds once
// the folder answers.
void tst_DocumentSaving::folderThatStallsHoldsNoSave()
{
    QueldaDocument *doc = document();
    const QString path = m_dir->filePath(QStringLiteral("stalled.quelda"));
    doc->saveAs(path);
    QCOMPARE(doc->fileName(), path);
    const QByteArray before = DocumentTesting::readFile(path);
    // The edit has to come after the clearing of the modified flag that follows a save; made
    // earlier, it could be cleared along with it, and isModified() would not hold below.
    DocumentTesting::waitForModifiedClearing();
    setFirstText(QStringLiteral("Typed while the folder stalls."));
    QVERIFY(doc->isModified());

    {
        // Every look at the folder hangs, as on a network folder whose server does not answer:
        // the save gives up, says why and leaves the work unsaved.
        HeldLooks stalled;
        QSignalSpy saved(doc, &QueldaDocument::justSaved);
        doc->save();
        // Shows that the save did look at the folder and was held there; without this the error
        // could have come from somewhere else and the test would prove nothing.
        QVERIFY(stalled.started() > 0);
        QCOMPARE(errorMessage(),
            QStringLiteral("The folder '%1' does not answer, so the document was not saved. "
                           "Please try again once the folder can be reached.")
                .arg(QDir::toNativeSeparators(m_dir->path())));
        QCOMPARE(saved.count(), 0);
        QVERIFY(doc->isModified());
        QVERIFY(doc->hasSaveFailed());
        QCOMPARE(DocumentTesting::readFile(path), before);
    }

    // Once it answers again, the save goes through.
    doc->errorReport()->clear();
    // Nothing is edited or reopened in between: the work kept through the failed save is what this
    // one writes, which is why the file must now differ from before.
    doc->save();
    QCOMPARE(errorMessage(), QString());
    QVERIFY(!doc->isModified());
    QVERIFY(DocumentTesting::readFile(path) != before);
}

// Both ways of saving in the background are crossed with both outcomes, since each has its own
// entry point but must treat a slow folder alike.
void tst_DocumentSaving::backgroundSaveWaitsForItsFolderWithoutTheWindow_data()
{
    QTest::addColumn<bool>("saveAs");
    QTest::addColumn<bool>("answers");

    QTest::newRow("save, the folder answers late") << false << true;
    QTest::newRow("save, the folder does not answer") << false << false;
    QTest::newRow("save as, the folder answers late") << true << true;
    QTest::newRow("save as, the folder does not answer") << true << false;
}

// A save in the background (Ctrl+S, Save As, the auto-save) into a folder that does not answer
// at once leaves the window to the writer: the document saves meanwhile, and the save goes on
// once the folder answers, or fails after a few seconds. Asked for again meanwhile, it waits
// with the first; asked for again after that, while the folder's look is still out, it is
// refused at once, and no more threads are left waiting in the folder.
void tst_DocumentSaving::backgroundSaveWaitsForItsFolderWithoutTheWindow()
{
    QFETCH(bool, saveAs);
    QFETCH(bool, answers);
    QueldaDocument *doc = document();
    const QString path = m_dir->filePath(QStringLiteral("stalling.quelda"));
    // Writes the file first, so that the plain save has a name to go to and the Save As rows write
    // to the same path; the bytes read next then show whether a later save reached the file.
    doc->saveAs(path);
    const QByteArray before = DocumentTesting::readFile(path);
    DocumentTesting::waitForModifiedClearing();
    setFirstText(QStringLiteral("Typed while the folder stalls."));
    const auto save = [doc, saveAs, path] {
        if (saveAs)
            doc->saveAsInBackground(path);
        else
            doc->saveInBackground();
    };

    // Held through a pointer so that the test can end the stall in the middle of the function with
    // reset(), while the spies and the document live on.
    auto stalled = std::make_unique<HeldLooks>();
    QSignalSpy aboutToSave(doc, &QueldaDocument::aboutToSave);
    QSignalSpy saved(doc, &QueldaDocument::justSaved);
    // The call must come back with the look still held. The save then counts as under way, yet
    // nothing has failed and nothing is written, so the document stays modified.
    save();
    QVERIFY(stalled->holding());
    QCOMPARE(errorMessage(), QString());
    QVERIFY(doc->isSaving());
    QVERIFY(doc->isModified());
    save();
    // Two requests, one look: the second has joined the first instead of sending another thread
    // into the folder that hangs.
    QCOMPARE(stalled->started(), 1);
    QCOMPARE(errorMessage(), QString());

    if (answers) {
        stalled.reset();
        QVERIFY(saved.wait(30000));
        QTRY_VERIFY_WITH_TIMEOUT(!doc->isSaving(), 30000);
        QCOMPARE(errorMessage(), QString());
        QVERIFY(!doc->isModified());
        QVERIFY(DocumentTesting::archiveEntry(path, QStringLiteral("_header.json"))
                    .contains("Typed while the folder stalls."));
        return;
    }

    // The look is still held here, so saving can end only because the save stopped waiting for the
    // folder.
    QTRY_VERIFY_WITH_TIMEOUT(!doc->isSaving(), 30000);
    const QString folder = QDir::toNativeSeparators(m_dir->path());
    QCOMPARE(errorMessage(),
        QStringLiteral("The folder '%1' does not answer, so the document was not saved. "
                       "Please try again once the folder can be reached.")
            .arg(folder));
    QVERIFY(doc->hasSaveFailed());
    doc->errorReport()->clear();
    // Taken after the failure and compared after the next request: an unchanged count proves that
    // the request was refused on account of the look still out, without starting another. The
    // message differs by the word "still", which tells the two refusals apart.
    const int looks = stalled->started();
    save();
    QCOMPARE(stalled->started(), looks);
    QVERIFY(!doc->isSaving());
    QCOMPARE(errorMessage(),
        QStringLiteral("The folder '%1' still does not answer, so the document was not saved. "
                       "Please try again once the folder can be reached.")
            .arg(folder));
    // None of the refused requests got as far as announcing a save. aboutToSave therefore marks
    // the point where the folder has answered, and the retry below uses it in that sense.
    QCOMPARE(aboutToSave.count(), 0);
    QCOMPARE(saved.count(), 0);
    QCOMPARE(DocumentTesting::readFile(path), before);
    QVERIFY(doc->isModified());

    // Once the look has come back, the next save goes through.
    stalled.reset();
    doc->errorReport()->clear();
    // A refused save is not tried again by itself, and the held look takes a moment to come back
    // after its release. Each poll therefore asks anew, and stops at the first request that is let
    // through, seen by the first aboutToSave.
    QVERIFY(QTest::qWaitFor(
        [&] {
            save();
            return aboutToSave.count() == 1;
        },
        30000));
    QVERIFY(saved.wait(30000));
    QVERIFY(!doc->isModified());
}

// The same document is saved twice to the same path, without and with the variable set; the plain
// copy takes the document's name with .json in place of .quelda.
void tst_DocumentSaving::jsonCopyOnRequest()
{
    QueldaDocument *doc = document();
    const QString path = m_dir->filePath(QStringLiteral("plain.quelda"));
    const QString copy = m_dir->filePath(QStringLiteral("plain.json"));

    doc->saveAs(path);
    QVERIFY(!QFile::exists(copy));

    qputenv("QUELDA_SAVE_JSON", "yes");
    doc->saveAs(path);
    // Removed before the checks, so that a failing one does not leave the variable set while the
    // test ends.
    qunsetenv("QUELDA_SAVE_JSON");
    QVERIFY(QFile::exists(copy));
    // Both sides are compared as parsed objects, so the copy may be laid out differently from the
    // header in the archive; its content may not differ.
    QCOMPARE(QJsonDocument::fromJson(DocumentTesting::readFile(copy)).object(), headerOf(path));
}

// Ages are in seconds before the save, oldest first. The new copy the save makes is not listed
// under the ages kept but counts towards the limit: with a limit of 3, the copies aged 1000, 500
// and 300 and the new one make four, so the one aged 1000 goes.
void tst_DocumentSaving::backups_data()
{
    QTest::addColumn<int>("maxBackupCount");
    QTest::addColumn<QList<int>>("agesOfOldBackups");
    QTest::addColumn<QList<int>>("agesKept");

    QTest::newRow("oldest goes") << 3 << QList<int> { 1000, 500, 300 } << QList<int> { 500, 300 };
    // Two copies go here: the one aged 10 because the new one takes its place, and the one aged
    // 1000 as the oldest. The one aged 500 and the new copy are left, one fewer than the limit
    // allows.
    QTest::newRow("newest replaced within a minute")
        << 3 << QList<int> { 1000, 500, 10 } << QList<int> { 500 };
    QTest::newRow("no limit") << 0 << QList<int> { 900, 800, 700, 600 }
                              << QList<int> { 900, 800, 700, 600 };
    // A negative limit means no limit, as zero does, but replacing a copy less than a minute old
    // does not depend on the limit: the one aged 20 goes all the same.
    QTest::newRow("no limit, within a minute")
        << -1 << QList<int> { 900, 20 } << QList<int> { 900 };
    QTest::newRow("one kept") << 1 << QList<int> { 900, 800 } << QList<int> {};
}

// Puts copies with made-up stamps into the backup folder, saves once and compares the names left.
// The first save had no earlier file to keep, so the folder does not exist until the made-up
// copies are written.
void tst_DocumentSaving::backups()
{
    QFETCH(int, maxBackupCount);
    QFETCH(QList<int>, agesOfOldBackups);
    QFETCH(QList<int>, agesKept);

    QueldaDocument *doc = document();
    const QString path = m_dir->filePath(QStringLiteral("Film.quelda"));
    doc->saveAs(path);
    const QString folder = m_dir->filePath(QStringLiteral("Film Backups"));
    QVERIFY(!QFile::exists(folder));

    // Read once and used for both the names made and the names expected; a second reading could
    // fall into the next second and give other names.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const auto backupName = [](qint64 stamp) {
        return QStringLiteral("Film [%1].quelda").arg(stamp);
    };
    for (int age : agesOfOldBackups)
        QVERIFY(DocumentTesting::writeFile(
            folder + QLatin1Char('/') + backupName(now - age), QByteArrayLiteral("old")));

    doc->setMaxBackupCount(maxBackupCount);
    // Has to be read before the save replaces the file, as the new backup is compared with these
    // bytes and not with what the save writes.
    const QByteArray previous = DocumentTesting::readFile(path);
    doc->save();
    QCOMPARE(errorMessage(), QString());

    QStringList backups = backupsIn(folder);
    QVERIFY(!backups.isEmpty());
    // The new copy's stamp is the latest, so it is last by name. With it taken off, the others
    // must match the kept ages in order: the largest age has the smallest stamp and comes first in
    // both lists.
    const QString newest = backups.takeLast();
    QStringList kept;
    for (int age : agesKept)
        kept.append(backupName(now - age));
    QCOMPARE(backups, kept);

    // The new copy holds the file as it was before this save, and is read-only.
    const QRegularExpression stamp(QStringLiteral("^Film \\[(\\d+)\\]\\.quelda$"));
    const QRegularExpressionMatch match = stamp.match(newest);
    QVERIFY(match.hasMatch());
    // The exact second of the save is not known, so the stamp need only be no earlier than the
    // time read before it.
    QVERIFY(match.captured(1).toLongLong() >= now);
    const QString newestPath = folder + QLatin1Char('/') + newest;
    QCOMPARE(DocumentTesting::readFile(newestPath), previous);
    // The write permission is taken from the copy, so that a program opening it does not change
    // the kept state by accident.
    QVERIFY(!(QFile::permissions(newestPath) & QFileDevice::WriteOwner));
    doc->setMaxBackupCount(20);
}

// Puts copies of this film beside files that merely lie in the same folder, and checks that the
// limit counts and removes the film's own copies alone, judged by the stamp in the name.
void tst_DocumentSaving::saveRotatesOnlyItsOwnCopiesByTime()
{
    QueldaDocument *doc = document();
    const QString path = m_dir->filePath(QStringLiteral("Film.quelda"));
    doc->saveAs(path);
    QCOMPARE(doc->backups()->count(), 0);

    // By name, "Film [999999999]" sorts after every ten-digit stamp; by time it is the oldest.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QString folder = m_dir->filePath(QStringLiteral("Film Backups"));
    const QString recent = QStringLiteral("Film [%1].quelda").arg(now - 1000);
    // One has a stamp but another film's name, the other no stamp at all. Both are older or
    // unmarked, and neither may be removed or counted.
    const QStringList others { QStringLiteral("Other [%1].quelda").arg(now - 5000),
        QStringLiteral("notes.quelda") };
    for (const QString &name :
        QStringList { QStringLiteral("Film [999999999].quelda"), recent } + others)
        QVERIFY(
            DocumentTesting::writeFile(folder + QLatin1Char('/') + name, QByteArrayLiteral("old")));

    // The film's own copies are then the nine-digit one, the recent one and the new one, three
    // against a limit of two, so the nine-digit one goes. Recent and new copy plus the two other
    // files make the four expected below.
    doc->setMaxBackupCount(2);
    doc->save();
    doc->setMaxBackupCount(20);
    QCOMPARE(errorMessage(), QString());

    const QStringList left = backupsIn(folder);
    QCOMPARE(left.size(), 4);
    QVERIFY(left.contains(recent));
    for (const QString &name : others)
        QVERIFY2(left.contains(name), qPrintable(name));
    QVERIFY(!left.contains(QStringLiteral("Film [999999999].quelda")));

    // The backups list now shows the folder, which did not exist when the file was named.
    QTRY_COMPARE_WITH_TIMEOUT(doc->backups()->count(), 4, 30000);
    QCOMPARE(doc->backups()->backupsFolder(), QFileInfo(folder).absoluteFilePath());
}

// Lets the backup copy fail while the save itself succeeds. The old copy must outlive the attempt,
// and the failure must come as a warning, since the document was saved.
void tst_DocumentSaving::failedBackupCopyKeepsTheOldOnesAndWarns()
{
    QueldaDocument *doc = document();
    const QString path = m_dir->filePath(QStringLiteral("Film.quelda"));
    doc->saveAs(path);
    const QString folder = m_dir->filePath(QStringLiteral("Film Backups"));
    const QString oldCopy
        = QStringLiteral("Film [%1].quelda").arg(QDateTime::currentSecsSinceEpoch() - 900);
    QVERIFY(DocumentTesting::writeFile(folder + QLatin1Char('/') + oldCopy, "old"));

    // The file on disk is larger than the disk still takes; the new save is not.
    QVERIFY(DocumentTesting::writeArchive(path,
        { { QStringLiteral("_header.json"), QJsonDocument(headerOf(path)).toJson() },
            { QStringLiteral("padding.bin"), DocumentTesting::noise(400000, 7) } }));
    // With one copy allowed, a backup that succeeded would have pushed the old copy out. That it
    // is still there shows that nothing is removed before the new copy is complete.
    doc->setMaxBackupCount(1);
    {
        const FileSizeLimit limit(200000);
        // Asked for because without a working limit the copy would succeed and the test would fail
        // for a misleading reason. The limit ends with the block and so covers the save and
        // nothing after it.
        QVERIFY(limit.isActive());
        doc->save();
    }
    doc->setMaxBackupCount(20);

    QCOMPARE(errorMessage(), QString());
    QCOMPARE(doc->errorReport()->warningMessageCount(), 1);
    QVERIFY(doc->errorReport()->lastWarningMessage().contains(path));
    // The writer is told, not only the report.
    const auto told = doc->findChildren<Notification *>();
    // Notifications are children of the shared document, and others may be among them, so any
    // active one that names the file will do.
    QVERIFY(std::any_of(told.cbegin(), told.cend(), [&path](const Notification *notification) {
        return notification->isActive() && notification->text().contains(path);
    }));
    // Lists files of every suffix, so a half-written copy left under a temporary name would show
    // up here too.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList { oldCopy });
    // The missing padding proves that the save did replace the file and was not given up along
    // with the backup.
    QVERIFY(!DocumentTesting::archiveEntries(path).contains(QStringLiteral("padding.bin")));
}

// A new file fails at the document itself; over an existing one the lock file is written first and
// fails first, and the message has to say so.
void tst_DocumentSaving::failedSaveSaysWhy_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<QString>("reason");

    QTest::newRow("new file") << false << QString();
    QTest::newRow("over a file, whose lock cannot be written") << true << "its lock file";
}

// Caps the size of files at a few bytes, saves, and checks that the message gives the system's own
// reason. The same save is then repeated without the cap to show that the failure left nothing in
// its way.
void tst_DocumentSaving::failedSaveSaysWhy()
{
    QFETCH(bool, existing);
    QFETCH(QString, reason);

    QueldaDocument *doc = document();
    const QString path = m_dir->filePath(QStringLiteral("full.quelda"));
    if (existing) {
        doc->saveAs(path);
        // Released, as when another program instance had it open before.
        doc->fileLocker()->setFilePath(QString());
    }
    const QByteArray before = DocumentTesting::readFile(path);

    // A full disk: nothing more than a few bytes can be written.
    {
        const FileSizeLimit limit(16);
        QVERIFY(limit.isActive());
        doc->saveAs(path);
    }
    const QString message = errorMessage();
    QVERIFY2(message.startsWith(QStringLiteral("Couldn't save document \"%1\": ").arg(path)),
        qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
    // Writing beyond a file size limit is reported as EFBIG, not as a full disk. strerror() gives
    // its text in the encoding of the locale, so it is converted in the same way before the
    // comparison.
    QVERIFY2(message.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(message));
    QCOMPARE(DocumentTesting::readFile(path), before);
    // Nothing is left behind that would refuse the next save.
    QVERIFY(!QFileInfo::exists(path + QStringLiteral(".lock")));

    doc->saveAs(path);
    QCOMPARE(errorMessage(), QString());
    QCOMPARE(doc->fileName(), path);
}

// A Save As over another file that fails leaves the document the open file's, and that file
// locked against other instances, whether it was written at once or in the background.
void tst_DocumentSaving::failedSaveAsKeepsTheOpenFileLocked_data()
{
    QTest::addColumn<bool>("inBackground");
    QTest::newRow("at once") << false;
    QTest::newRow("in the background") << true;
}

void tst_DocumentSaving::failedSaveAsKeepsTheOpenFileLocked()
{
    QFETCH(bool, inBackground);
    QueldaDocument *doc = document();
    const QString open = m_dir->filePath(QStringLiteral("open.quelda"));
    const QString other = m_dir->filePath(QStringLiteral("other.quelda"));
    // The order matters: both files exist, but the one saved last is the open one and holds the
    // lock, while the other is free to be saved over.
    doc->saveAs(other);
    doc->saveAs(open);
    QCOMPARE(doc->fileLocker()->filePath(), QFileInfo(open).canonicalFilePath());
    setFirstText(QStringLiteral("Meant for the other file."));

    {
        // A full disk: nothing more than a few bytes can be written.
        const FileSizeLimit limit(16);
        QVERIFY(limit.isActive());
        if (inBackground) {
            // Called by name, as the window does it; the call returns false if the method cannot
            // be reached that way.
            QVERIFY(QMetaObject::invokeMethod(doc, "saveAsInBackground", Q_ARG(QString, other)));
            // The wait stays inside the block, because the limit must still be in force when the
            // background write gets its turn.
            QTRY_VERIFY_WITH_TIMEOUT(!doc->property("saving").toBool(), 30000);
        } else {
            doc->saveAs(other);
        }
    }
    QVERIFY2(errorMessage().startsWith(QStringLiteral("Couldn't save document \"%1\"").arg(other)),
        qPrintable(errorMessage()));
    QCOMPARE(doc->fileName(), open);
    // Saving over the other file means locking it for a time. After the failure the hold must be
    // back on the open file, with its lock file on disk, and the other file must be left without
    // one.
    QCOMPARE(doc->fileLocker()->filePath(), QFileInfo(open).canonicalFilePath());
    QVERIFY(doc->fileLocker()->canWrite());
    QVERIFY(QFileInfo::exists(open + QStringLiteral(".lock")));
    QVERIFY(!QFileInfo::exists(other + QStringLiteral(".lock")));
    QVERIFY(doc->isModified());
}

// A path that ends in a slash names a folder, and the save makes up a file name from the time. The
// names for five seconds are occupied beforehand, so whichever second the saves fall in, they have
// to find another.
void tst_DocumentSaving::folderNamesNeverReplaceAFile()
{
    // The names made from the time are taken for this second and the next few.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QStringList taken;
    for (qint64 second = now; second < now + 5; ++second) {
        const QString name = QStringLiteral("Screenplay-%1.quelda").arg(second);
        QVERIFY(DocumentTesting::writeFile(m_dir->filePath(name), "earlier"));
        taken.append(name);
    }

    QueldaDocument *doc = document();
    doc->saveAs(m_dir->path() + QLatin1Char('/'));
    const QString first = doc->fileName();
    // Saved again at once, very likely within the same second: the name just made counts as taken
    // as well, even though the document itself is the one using it.
    doc->saveAs(m_dir->path() + QLatin1Char('/'));
    const QString second = doc->fileName();
    QCOMPARE(errorMessage(), QString());

    QVERIFY(first != second);
    for (const QString &made : { first, second }) {
        QVERIFY2(!taken.contains(QFileInfo(made).fileName()), qPrintable(made));
        QVERIFY(QFileInfo(made).fileName().startsWith(QStringLiteral("Screenplay-")));
        QVERIFY(!headerOf(made).isEmpty());
    }
    for (const QString &name : std::as_const(taken))
        QCOMPARE(DocumentTesting::readFile(m_dir->filePath(name)), QByteArray("earlier"));
}

// Saving a read-only document does nothing and says nothing: no signal, no error, no change to the
// file and no backup folder.
void tst_DocumentSaving::readOnlyDocumentIsNotSaved()
{
    QueldaDocument *doc = document();
    const QString path = m_dir->filePath(QStringLiteral("kept.quelda"));
    doc->saveAs(path);
    const QByteArray before = DocumentTesting::readFile(path);

    doc->setReadOnly(true);
    QSignalSpy saved(doc, &QueldaDocument::justSaved);
    doc->screenplay()->elementAt(0)->scene()->elementAt(0)->setText(QStringLiteral("Changed."));
    doc->save();
    QCOMPARE(saved.count(), 0);
    QCOMPARE(errorMessage(), QString());
    QCOMPARE(DocumentTesting::readFile(path), before);
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("kept Backups"))));
    doc->setReadOnly(false);
}

// Removes the folder the document's parts are kept in, so the save gets past its checks and then
// fails while writing. What was on disk before must stay as it was.
void tst_DocumentSaving::failedSaveKeepsOldFile()
{
    QueldaDocument *doc = document();
    const QString path = m_dir->filePath(QStringLiteral("safe.quelda"));
    doc->saveAs(path);
    const QByteArray before = DocumentTesting::readFile(path);

    // The working folder disappears under the document.
    DocumentTesting::waitForModifiedClearing();
    doc->screenplay()->elementAt(0)->scene()->elementAt(0)->setText(QStringLiteral("Unsaved."));
    processEvents();
    QVERIFY(doc->isModified());
    // The file "x" need not exist; any name resolved by the file system lies directly in the
    // working folder, so its parent is the folder to remove.
    const QString workingFolder = QFileInfo(doc->fileSystem()->absolutePath(QStringLiteral("x")))
                                      .absolutePath();
    QVERIFY(QDir(workingFolder).removeRecursively());

    QSignalSpy saved(doc, &QueldaDocument::justSaved);
    doc->saveAs(path);
    // justSaved comes once here although the save failed: it reports that a save has ended, not
    // that it succeeded. A save refused by the checks beforehand does not send it at all, as
    // sanityChecks() shows.
    QCOMPARE(saved.count(), 1);
    QVERIFY2(errorMessage().startsWith(QStringLiteral("Couldn't save document \"%1\": ").arg(path)),
        qPrintable(errorMessage()));
    QVERIFY(doc->isModified());
    QCOMPARE(DocumentTesting::readFile(path), before);
    QVERIFY(doc->busyMessage().isEmpty());
}

// Reads the real size of a saved header and sets the limit around it: first where the compact form
// fits and an indented one would not, then where no form fits.
void tst_DocumentSaving::savedHeaderIsCompactAndReopens()
{
    // The limit is static and would apply to all later tests; the guard sets it back to 0 even
    // when a check returns early.
    const auto restoreLimit = qScopeGuard([] { DocumentFileSystem::setHeaderSizeLimit(0); });
    QueldaDocument *doc = document();
    const QString path = m_dir->filePath(QStringLiteral("long.quelda"));
    fillDocument({ QStringLiteral("INT. KITCHEN - NIGHT"), QStringLiteral("EXT. ROAD - DAY") });
    doc->saveAs(path);
    QCOMPARE(errorMessage(), QString());

    // Indentation would triple a long script's header on its way to the loader's limit.
    const QByteArray header = DocumentTesting::archiveEntry(path, QStringLiteral("_header.json"));
    const QJsonDocument json = QJsonDocument::fromJson(header);
    QVERIFY(json.isObject());
    QCOMPARE(header, json.toJson(QJsonDocument::Compact));

    // Whatever saves opens again, even close to the limit ...
    const qint64 limit = (header.size() + json.toJson(QJsonDocument::Indented).size()) / 2;
    QVERIFY(limit > header.size() + 1000);
    DocumentFileSystem::setHeaderSizeLimit(limit);
    // A QVERIFY that fails in here returns from the lambda alone; the test is marked as failed but
    // goes on with the save.
    const auto editScene = [doc](const QString &text) {
        DocumentTesting::waitForModifiedClearing();
        doc->screenplay()->elementAt(0)->scene()->elementAt(0)->setText(text);
        processEvents();
        QVERIFY(doc->isModified());
    };
    editScene(QStringLiteral("Close to the limit."));
    doc->saveAs(path);
    QCOMPARE(errorMessage(), QString());
    // A separate reader loads the file from disk, so the loader's own limit is applied and not
    // just the one on the saving side.
    DocumentFileSystem reader;
    QVERIFY2(reader.load(path), qPrintable(reader.errorMessage()));

    // ... and what the loader would refuse is not saved: the old file stays, the edits too.
    const QByteArray before = DocumentTesting::readFile(path);
    DocumentFileSystem::setHeaderSizeLimit(header.size() / 2);
    editScene(QStringLiteral("Beyond the limit."));
    doc->saveAs(path);
    QVERIFY2(
        errorMessage().contains(QStringLiteral("it was not saved")), qPrintable(errorMessage()));
    QVERIFY(doc->isModified());
    QCOMPARE(DocumentTesting::readFile(path), before);
}

// Fills the document with content that is awkward to write and compares the header with the
// general serializer's JSON, byte for byte. The saving code and the serializer must therefore
// agree on every key and value.
void tst_DocumentSaving::savedHeaderIsTheModelsJson()
{
    QueldaDocument *doc = document();
    const QString path = m_dir->filePath(QStringLiteral("rich.quelda"));
    fillDocument({ QStringLiteral("INT. KITCHEN - NIGHT"), QStringLiteral("EXT. ROAD - DAY"),
        QStringLiteral("INT. TRAIN - CONTINUOUS") });

    // What the writers' hooks add or leave out: notes, text formats, characters and their
    // relationships, a typed card title beside one that repeats its heading, text to escape.
    Scene *first = doc->screenplay()->elementAt(0)->scene();
    Note *note = first->notes()->addTextNote();
    note->setTitle(QStringLiteral("Tab\there, \"quotes\", é and 😀"));
    note->setContent(QJsonValue(QStringLiteral("line one\nline two")));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    first->elementAt(0)->setTextFormats({ { 0, 6, bold } });
    Character *maya = doc->structure()->addCharacter(QStringLiteral("MAYA"));
    maya->notes()->addTextNote()->setTitle(QStringLiteral("Backstory"));
    doc->structure()->addCharacter(QStringLiteral("RAO"));
    doc->structure()->elementAt(1)->setTitle(QStringLiteral("The road, typed"));
    doc->structure()->notes()->addTextNote()->setTitle(QStringLiteral("Structure note"));
    processEvents();

    doc->saveAs(path);
    QCOMPARE(errorMessage(), QString());
    const QByteArray header = DocumentTesting::archiveEntry(path, QStringLiteral("_header.json"));
    // QJsonObject keeps its keys sorted, so the saved header must have them in the same order.
    // Nothing may change the document between the save and this line, or the two would describe
    // different states.
    QCOMPARE(header, QJsonDocument(QObjectSerializer::toJson(doc)).toJson(QJsonDocument::Compact));

    const QJsonArray cards = QJsonDocument::fromJson(header)
                                 .object()
                                 .value(QStringLiteral("structure"))
                                 .toObject()
                                 .value(QStringLiteral("elements"))
                                 .toArray();
    QCOMPARE(cards.size(), 3);
    // The first card has no title of its own, so the key is left out; the second one's was typed
    // and has to be kept.
    QVERIFY(!cards.at(0).toObject().contains(QStringLiteral("title")));
    QCOMPARE(cards.at(1).toObject().value(QStringLiteral("title")).toString(),
        QStringLiteral("The road, typed"));
}

void tst_DocumentSaving::saveUnderNewNameMakesANewDocument()
{
    QueldaDocument *doc = document();
    const QString first = m_dir->filePath(QStringLiteral("first.quelda"));
    const QString second = m_dir->filePath(QStringLiteral("second.quelda"));
    const QString id = doc->documentId();

    // The first save and every save of the same file keep the document's id.
    doc->saveAs(first);
    doc->save();
    QCOMPARE(doc->documentId(), id);
    QCOMPARE(headerOf(first).value(QStringLiteral("documentId")).toString(), id);

    // Under another name it is a document of its own, so that the two files' unsaved work is
    // never taken for each other's.
    QSignalSpy idChanged(doc, &QueldaDocument::documentIdChanged);
    doc->saveAs(second);
    QCOMPARE(errorMessage(), QString());
    QCOMPARE(idChanged.count(), 1);
    QVERIFY(doc->documentId() != id);
    QCOMPARE(headerOf(second).value(QStringLiteral("documentId")).toString(), doc->documentId());
    QCOMPARE(headerOf(first).value(QStringLiteral("documentId")).toString(), id);
}

// Saves a file and two later states under other names, restores each of these over the file, and
// then saves twice more. At every step the backups must still hold the states that the restores
// replaced.
void tst_DocumentSaving::restoredFileAsItWasOutlivesTheRun()
{
    QueldaDocument *doc = document();
    const QString path = m_dir->filePath(QStringLiteral("Film.quelda"));
    // High enough that the limit on copies cannot remove any in this test; one that goes missing
    // was lost to the rule about copies less than a minute old.
    doc->setMaxBackupCount(20);
    setFirstText(QStringLiteral("As it was."));
    doc->saveAs(path);
    // Unsaved work that runs which did not end properly left of the file.
    QStringList copies;
    for (const QString &text :
        { QStringLiteral("Restored once."), QStringLiteral("Restored twice.") }) {
        setFirstText(text);
        // The number is the size of the list before the append, so the names are "copy 0.quelda"
        // and "copy 1.quelda".
        copies.append(m_dir->filePath(QStringLiteral("copy %1.quelda").arg(copies.size())));
        doc->saveAs(copies.constLast());
    }

    // Each is restored in a run of its own, the second within the minute.
    for (const QString &copy : std::as_const(copies)) {
        doc->reset();
        QVERIFY(doc->open(path));
        // Made after the file is opened, so it hears of the save that the restore starts and of no
        // earlier one. As the signal also follows a failed save, lastSaveSucceeded() is asked as
        // well.
        QSignalSpy saved(doc, &QueldaDocument::justSaved);
        QVERIFY2(doc->restoreUnsavedWork(copy, path), qPrintable(errorMessage()));
        QVERIFY(waitForSave(saved));
        QVERIFY2(doc->lastSaveSucceeded(), qPrintable(errorMessage()));
    }
    QVERIFY(DocumentTesting::archiveEntry(path, QStringLiteral("_header.json"))
                .contains("Restored twice."));

    // The file as it was before each restore stays in its backups, whatever saves follow.
    const auto heldInBackups = [&path](const QByteArray &text) {
        // Read from the folder anew at each call, through the static listing, so the result does
        // not wait for the document's own list to catch up. Each backup's header is searched for
        // the words.
        const QFileInfoList backups = QueldaDocumentBackups::listBackupsOf(path);
        return std::any_of(backups.cbegin(), backups.cend(), [&text](const QFileInfo &backup) {
            return DocumentTesting::archiveEntry(
                backup.absoluteFilePath(), QStringLiteral("_header.json"))
                .contains(text);
        });
    };
    // Both saves normally fall within a minute of the restores, when an ordinary save replaces the
    // newest copy, as the rows of backups() show. The copies taken by a restore are exempt, which
    // is checked before each save and after the last.
    for (const QString &text : { QStringLiteral("Typed after."), QStringLiteral("Typed on.") }) {
        QVERIFY(heldInBackups("As it was."));
        QVERIFY(heldInBackups("Restored once."));
        setFirstText(text);
        doc->save();
        QCOMPARE(errorMessage(), QString());
    }
    QVERIFY(heldInBackups("As it was."));
    QVERIFY(heldInBackups("Restored once."));
}

// Failure and typing are crossed because each alone is enough to leave the document modified; only
// a written save with nothing typed since may clear the flag.
void tst_DocumentSaving::saveInBackground_data()
{
    QTest::addColumn<bool>("fails");
    QTest::addColumn<bool>("typesMeanwhile");
    QTest::addColumn<bool>("withoutLinks");
    QTest::newRow("written") << false << true << false;
    QTest::newRow("written, nothing typed meanwhile") << false << false << false;
    QTest::newRow("failing") << true << true << false;
    QTest::newRow("failing, nothing typed meanwhile") << true << false << false;
    // The backup of the file as it was is still taken on the pool, not by the window.
    QTest::newRow("written, folder without links") << false << true << true;
}

// A save counts as done only once its file is written: until then the document stays
// modified, its title keeps the "*", and it counts as saving.
void tst_DocumentSaving::saveInBackground()
{
    QFETCH(bool, fails);
    QFETCH(bool, typesMeanwhile);
    QFETCH(bool, withoutLinks);
    // This row needs a process started with the variable set. The first pass hands the row to a
    // child run and ends; in the child isChildRun() is true and the same function goes on below.
    if (withoutLinks && !ChildRuns::isChildRun()) {
        ChildRuns::runInChild("QUELDA_WITHOUT_LOCKS", false);
        return;
    }

    QueldaDocument *doc = document();
    const QString path = m_dir->filePath(QStringLiteral("Film.quelda"));
    const QString folder = m_dir->filePath(QStringLiteral("Film Backups"));
    setFirstText(QStringLiteral("Saved before."));
    doc->saveAs(path);
    const QByteArray before = DocumentTesting::readFile(path);
    DocumentTesting::waitForModifiedClearing();
    setFirstText(QStringLiteral("Saved in the background."));
    QVERIFY(doc->isModified());
    if (fails) {
        // The working folder disappears under the document.
        const QString workingFolder
            = QFileInfo(doc->fileSystem()->absolutePath(QStringLiteral("x"))).absolutePath();
        QVERIFY(QDir(workingFolder).removeRecursively());
    }

    QSignalSpy saved(doc, &QueldaDocument::justSaved);
    {
        // Nothing of the save runs on the thread pool until the window has answered.
        BlockedThreadPool pool;
        // As the window's Save action calls it.
        QVERIFY(QMetaObject::invokeMethod(doc, "saveInBackground"));
        QCOMPARE(saved.count(), 0);
        QCOMPARE(DocumentTesting::readFile(path), before);
        QVERIFY(backupsIn(folder).isEmpty());
        QVERIFY(doc->busyMessage().isEmpty());
        QVERIFY(doc->isModified());
        QVERIFY(doc->documentWindowTitle().startsWith(QStringLiteral("* Film - ")));
        QVERIFY(doc->property("saving").toBool());
        // Typing goes on meanwhile; it is not in the file.
        if (typesMeanwhile)
            setFirstText(QStringLiteral("Typed while saving."));
        QVERIFY(doc->isModified());
    }
    QVERIFY(waitForSave(saved));
    QCOMPARE(saved.count(), 1);
    QVERIFY(!doc->property("saving").toBool());
    // The save holds the words as they were when it was asked for. Its success may not clear the
    // flag if something was typed afterwards, since that is in no file yet.
    QCOMPARE(doc->isModified(), fails || typesMeanwhile);
    QCOMPARE(doc->documentWindowTitle().startsWith(QStringLiteral("* ")), fails || typesMeanwhile);

    const QByteArray header = DocumentTesting::archiveEntry(path, QStringLiteral("_header.json"));
    if (fails) {
        QVERIFY(!doc->lastSaveSucceeded());
        QVERIFY(doc->property("saveFailed").toBool());
        QVERIFY2(errorMessage().startsWith(
                     QStringLiteral("Couldn't save document \"%1\": ").arg(path)),
            qPrintable(errorMessage()));
        QCOMPARE(DocumentTesting::readFile(path), before);
    } else {
        QVERIFY(doc->lastSaveSucceeded());
        QVERIFY(!doc->property("saveFailed").toBool());
        QCOMPARE(errorMessage(), QString());
        QVERIFY(header.contains("Saved in the background."));
        QVERIFY(!header.contains("Typed while saving."));
    }
    // The file as it was is in its backups.
    const QStringList backups = backupsIn(folder);
    // One copy also when the save fails: the backup is taken from the old file and does not depend
    // on the new one being written. The very first save made none, as there was no file before it.
    QCOMPARE(backups.size(), 1);
    QCOMPARE(DocumentTesting::readFile(folder + QLatin1Char('/') + backups.constFirst()), before);
}

// A Save As while a save of the open file waits for a thread: each file gets what was saved
// into it. The window's Save As writes in the background too, and the document takes the new
// name once it is written.
void tst_DocumentSaving::saveAsWhileASaveWaits_data()
{
    QTest::addColumn<bool>("inBackground");
    QTest::newRow("Save As at once") << false;
    QTest::newRow("Save As in the background") << true;
}

// Queues a save of the first file, edits, and saves under a second name before the queue moves.
// The first file must get the words from the time of its own request, although the document has
// since changed its text and its name.
void tst_DocumentSaving::saveAsWhileASaveWaits()
{
    QFETCH(bool, inBackground);
    QueldaDocument *doc = document();
    const QString first = m_dir->filePath(QStringLiteral("First.quelda"));
    const QString second = m_dir->filePath(QStringLiteral("Second.quelda"));
    doc->saveAs(first);
    setFirstText(QStringLiteral("For the first file."));

    QSignalSpy saved(doc, &QueldaDocument::justSaved);
    {
        BlockedThreadPool pool;
        doc->saveInBackground();
        setFirstText(QStringLiteral("For the second file."));
        if (inBackground) {
            QVERIFY(QMetaObject::invokeMethod(doc, "saveAsInBackground", Q_ARG(QString, second)));
            // While the write is waiting, the document is still the first file's. Taking the new
            // name early would leave it pointing at a file that does not exist if the write
            // failed.
            QVERIFY(!QFileInfo::exists(second));
            QCOMPARE(doc->fileName(), first);
            QVERIFY(doc->isModified());
        } else {
            doc->saveAs(second);
        }
    }
    // Each of the two saves reports once, so two reports are awaited along with the end of saving;
    // one alone could be that of the first file.
    QTRY_VERIFY_WITH_TIMEOUT(!doc->property("saving").toBool() && saved.count() >= 2, 30000);
    QCOMPARE(errorMessage(), QString());
    QVERIFY(DocumentTesting::archiveEntry(first, QStringLiteral("_header.json"))
                .contains("For the first file."));
    QVERIFY(DocumentTesting::archiveEntry(second, QStringLiteral("_header.json"))
                .contains("For the second file."));
    QCOMPARE(doc->fileName(), second);
    QVERIFY(!doc->isModified());
}

void tst_DocumentSaving::savesOfOneFileLandInOrderWhateverItsSpelling_data()
{
    QTest::addColumn<QString>("spelling");
    // Relative to the test's folder. The link leads back to that same folder, so this spelling and
    // Film.quelda are one file under two paths that differ as text.
    QTest::newRow("a link to its folder") << QStringLiteral("linked folder/Film.quelda");
    QTest::newRow("a link to the file") << QStringLiteral("Film link.quelda");
}

// A Save As onto the open file under another spelling, while a save of it is under way: the
// newer words land last, and the file holds them when the window says it is saved.
void tst_DocumentSaving::savesOfOneFileLandInOrderWhateverItsSpelling()
{
    QFETCH(QString, spelling);
    QueldaDocument *doc = document();
    const QString path = m_dir->filePath(QStringLiteral("Film.quelda"));
    setFirstText(QStringLiteral("Older words."));
    doc->saveAs(path);
    QVERIFY(QFile::link(m_dir->path(), m_dir->filePath(QStringLiteral("linked folder"))));
    QVERIFY(QFile::link(path, m_dir->filePath(QStringLiteral("Film link.quelda"))));

    // Two threads in the pool: the held save's, and one more, which works in the order given.
    const int threads = QThreadPool::globalInstance()->maxThreadCount();
    // With a single thread the held save would block all the others and the order would come out
    // right by itself. The second thread gives the Save As a chance to overtake.
    QThreadPool::globalInstance()->setMaxThreadCount(2);
    // Starts without a permit, so acquire() blocks until the gate is released. Gate and counter
    // are shared with the hook by pointer, so they live as long as a task that still uses them.
    const auto gate = std::make_shared<QSemaphore>();
    const auto held = std::make_shared<std::atomic<int>>(0);
    DocumentFileSystem::setSaveTaskHook([gate, held] {
        // fetch_add() returns the value before the addition, so the first task alone sees 0 and
        // waits at the gate; later ones count themselves and go on.
        if (held->fetch_add(1) == 0)
            gate->acquire();
    });
    // The gate opens first, as waiting for the pool with a task still held would never end. After
    // a run without failures the gate is already open, and the extra permit has no one waiting for
    // it.
    const auto restore = qScopeGuard([gate, threads] {
        gate->release();
        DocumentFileSystem::setSaveTaskHook({});
        QThreadPool::globalInstance()->waitForDone();
        QThreadPool::globalInstance()->setMaxThreadCount(threads);
    });

    QSignalSpy saved(doc, &QueldaDocument::justSaved);
    setFirstText(QStringLiteral("Words of the first save."));
    doc->saveInBackground();
    // The second edit may not come until the first save is known to sit at the gate; otherwise the
    // Save As could be the task that gets held.
    QTRY_COMPARE_WITH_TIMEOUT(held->load(), 1, 30000);
    setFirstText(QStringLiteral("Newer words."));
    QVERIFY(QMetaObject::invokeMethod(
        doc, "saveAsInBackground", Q_ARG(QString, m_dir->filePath(spelling))));
    // Work queued on the pool after the Save As runs once whatever of it the free thread took
    // up has ended: a Save As written beside the held save has landed by then.
    const auto queuedAfter = std::make_shared<std::atomic<bool>>(false);
    QThreadPool::globalInstance()->start([queuedAfter] { queuedAfter->store(true); });
    QTRY_VERIFY_WITH_TIMEOUT(queuedAfter->load(), 30000);
    gate->release();

    QTRY_VERIFY_WITH_TIMEOUT(!doc->property("saving").toBool() && !saved.isEmpty(), 30000);
    QCOMPARE(errorMessage(), QString());
    QVERIFY(!doc->isModified());
    QThreadPool::globalInstance()->waitForDone();
    // Saving through the link must write to the file it leads to: Film.quelda is still a file of
    // its own and has not turned into a link.
    QVERIFY(QFileInfo(path).isFile() && !QFileInfo(path).isSymLink());
    const QByteArray header = DocumentTesting::archiveEntry(path, QStringLiteral("_header.json"));
    QVERIFY(header.contains("Newer words."));
}

// Restored work whose save fails is still the user's unsaved work: modified, with its "*".
void tst_DocumentSaving::restoredWorkStaysUnsavedUntilWritten()
{
    QueldaDocument *doc = document();
    const QString path = m_dir->filePath(QStringLiteral("Film.quelda"));
    const QString copy = m_dir->filePath(QStringLiteral("copy.quelda"));
    setFirstText(QStringLiteral("Restored work."));
    doc->saveAs(copy);
    setFirstText(QStringLiteral("As it was."));
    doc->saveAs(path);
    const QByteArray before = DocumentTesting::readFile(path);
    doc->reset();
    QVERIFY(doc->open(path));

    QSignalSpy saved(doc, &QueldaDocument::justSaved);
    {
        BlockedThreadPool pool;
        // Succeeds with nothing written yet: the result tells that the work was taken into the
        // document, and the save that follows reports for itself.
        QVERIFY2(doc->restoreUnsavedWork(copy, path), qPrintable(errorMessage()));
        // The disk fills up before the save gets its turn.
        const FileSizeLimit limit(16);
        QVERIFY(limit.isActive());
        // Released by hand while the limit is in force. Left to the end of the block, the limit,
        // declared later, would be gone before the pool, and the save would succeed.
        pool.release();
        QTRY_VERIFY_WITH_TIMEOUT(!doc->property("saving").toBool(), 30000);
        // Work in the folder's own pool has to end under the limit too, so it is awaited before
        // the block closes.
        DocumentFileSystem::folderThreadPool()->waitForDone();
    }
    processEvents();
    QVERIFY(!doc->lastSaveSucceeded());
    QCOMPARE(DocumentTesting::readFile(path), before);
    QCOMPARE(doc->fileName(), path);
    QVERIFY(doc->isModified());
    QVERIFY(doc->documentWindowTitle().startsWith(QStringLiteral("* Film - ")));
    QVERIFY(doc->screenplay()->elementAt(0)->scene()->elementAt(0)->text().contains(
        QStringLiteral("Restored work.")));
    // Opening the file and the failed save may each be followed by a late clearing of the modified
    // flag. The flag is checked again after that time, as losing it would let the restored work be
    // dropped unasked.
    DocumentTesting::waitForModifiedClearing();
    QVERIFY(doc->isModified());
}

// Makes a main() with a QCoreApplication and no GUI, so the tests run without a display; the text
// formats used above are plain data and need no window system.
QTEST_GUILESS_MAIN(tst_DocumentSaving)

#include "tst_documentsaving.moc"
