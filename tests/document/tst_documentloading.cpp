/*
 * Exercises loading in the one shared document object: plain and anonymous opening, import by
 * suffix, reload, locking, protection by collaborators, older file forms and migrations. Most
 * tests build a file in a fresh temporary folder, usually by saving the document and then altering
 * its header or bytes, and open it in the same document. They then look at three kinds of state:
 * the content, the error report with its details, and the lock on the file. Failed loads are
 * expected to leave the shown document as it was, which is why many tests put an unsaved change in
 * it first. Because the document and the signed-in user outlive each test, the set-up and
 * tear-down steps must put both back.
 */
#include "documentfiletesting.h"
#include "../interchange/filesizelimit.h"
#include "../testsupport.h"

#include "app/application.h"
#include "core/currentuser.h"
#include "core/errorreport.h"
#include "core/notification.h"
#include "core/qobjectserializer.h"
#include "core/scenecolors.h"
#include "core/documentfilesystem.h"
#include "core/zipfunctions.h"
#include "core/filelocker.h"
#include "formatting/pagesetup.h"
#include "document/queldadocument.h"
#include "formatting/sceneelementformat.h"
#include "formatting/screenplayformat.h"
#include "model/notebook/forms.h"
#include "model/notebook/note.h"
#include "model/notebook/notes.h"
#include "document/valueindexlookup.h"
#include "model/structure/structureelement.h"

#include <QBinaryJson>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace DocumentFileTesting;

namespace {

// The text of the shared document's error report. Tests compare it with an empty string to show
// that the last step reported nothing.
QString errorMessage()
{
    return document()->errorReport()->errorMessage();
}

// The path that the last error offers to show on the desktop. A missing key gives an undefined
// JSON value and so an empty string, which lets a test compare with QString() when no file should
// be offered.
QString revealPath()
{
    return document()->errorReport()->details().value(QStringLiteral("revealOnDesktopRequest")).toString();
}

// The parts of the document that a save and a load must carry across.
QJsonObject projectJson()
{
    QueldaDocument *doc = document();
    // The parts are serialised from the live objects at the moment of the call, so a snapshot
    // taken before a save can be compared key by key with one taken after the load.
    return QJsonObject {
        { "structure", QObjectSerializer::toJson(doc->structure()) },
        { "screenplay", QObjectSerializer::toJson(doc->screenplay()) },
        { "formatting", QObjectSerializer::toJson(doc->formatting()) },
        { "printFormat", QObjectSerializer::toJson(doc->printFormat()) },
        { "pageSetup", QObjectSerializer::toJson(doc->pageSetup()) },
        { "forms", QObjectSerializer::toJson(doc->forms()) },
    };
}

// Gives back a copy of a document header with one value under "meta" replaced, or removed when the
// value is undefined. The header is taken by value, so a test can derive several files from the
// same one.
QJsonObject withMeta(QJsonObject json, const QString &key, const QJsonValue &value)
{
    QJsonObject meta = json.value(QStringLiteral("meta")).toObject();
    if (value.isUndefined())
        meta.remove(key);
    else
        meta.insert(key, value);
    // The object taken out above is a copy, so the change reaches the header only by putting it
    // back.
    json.insert(QStringLiteral("meta"), meta);
    return json;
}

// Who uses the program in these tests; an invalid value signs everybody out.
void setCurrentUser(const QVariant &email)
{
    // The user object is made and handed to the document on the first call only; later calls
    // change that same object. The application owns it, so it lives on between tests and init()
    // has to sign it out.
    static CurrentUser *user = [] {
        auto *made = new CurrentUser(QCoreApplication::instance());
        document()->setCurrentUser(made);
        return made;
    }();
    // Validity decides, not emptiness: QVariant(QString()) is valid and signs in a user with an
    // empty address, while QVariant() signs out. The "protected, no address" row depends on this
    // difference.
    if (email.isValid())
        user->setEmail(email.toString());
    else
        user->clear();
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, and a slot ending in _data
// supplies the rows for the slot of the same name without it. init() and cleanup() run around each
// row, not just around each test function.
class tst_DocumentLoading : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void saveThenLoadGivesTheSameDocument();
    void refusedFilesLeaveTheDocument_data();
    void refusedFilesLeaveTheDocument();
    void lockFileOfAnotherInstanceRefusesLoad();
    void staleLockOpensWithANotice_data();
    void staleLockOpensWithANotice();
    void unlockableFileOpensReadOnly();
    void unpackFailureSaysWhy();
    void highlyPackedFileOpensOnlyWhenTheUserAgrees_data();
    void highlyPackedFileOpensOnlyWhenTheUserAgrees();
    void unusableTemporaryFolderSaysWhy_data();
    void unusableTemporaryFolderSaysWhy();
    void entryNamedBeyondTheFileSystemIsLeftOut();
    void collaboratorsOpenTheirDocument();
    void refusedCollaboratorKeepsTheShownDocument();
    void valueIndexLookupsSurviveSaveAndLoad();
    void reloadStartsFromEmptyLists();
    void backupCopyOpensAnonymously();
    void olderFileForms_data();
    void olderFileForms();
    void migrations_data();
    void migrations();
    void missingDocumentIdIsMadeAndSaved();
    void openTheOpenFileDoesNothing();
    void openTheOpenFileUnderAnotherSpelling_data();
    void openTheOpenFileUnderAnotherSpelling();
    void openAnonymously();
    void readOnlyFile();
    void lockedOnAnotherComputer();
    void openOrImportRoutesBySuffix_data();
    void openOrImportRoutesBySuffix();
    void openOrImportReportsTheImportersError();
    void failedReloadLeavesTheDocument();
    void reloadReplacesTheContent();
    void documentValuesStayOutOfTheSettings();

private:
    // Saves a document of the given scenes under name and returns the file's path.
    QString savedDocument(const QString &name, const QStringList &headings);

    // Holds the files of the current test. init() replaces it, and destroying the old
    // QTemporaryDir deletes that folder with its contents, so no test can count on a file left by
    // an earlier one.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// The marker set here is the same word that the legacy stream tests put at the start of their
// files, so the two must change together. When the check fails, Qt Test runs none of the test
// functions, and they need not check the document themselves.
void tst_DocumentLoading::initTestCase()
{
    setUpApplication();
    DocumentFileSystem::setMarker(QByteArrayLiteral("QUELDA"));
    QVERIFY(document() != nullptr);
}

// Starts each row from a new folder, nobody signed in and an empty document. The first call also
// creates the user object, which needs the document that initTestCase() has checked.
void tst_DocumentLoading::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    setCurrentUser(QVariant());
    document()->reset();
    processEvents();
}

// Also runs after a failed check, which returns from the test function at once. A test may
// therefore end with auto-save on, a user signed in or a file still open, and each of these is
// undone here.
void tst_DocumentLoading::cleanup()
{
    document()->setAutoSave(false);
    setCurrentUser(QVariant());
    document()->reset();
    processEvents();
}

// The saved document stays open when this returns. A caller that wants to read the file back has
// to call reset() first, since open() refuses the file that is already open, as
// openTheOpenFileDoesNothing() shows.
QString tst_DocumentLoading::savedDocument(const QString &name, const QStringList &headings)
{
    fillDocument(headings);
    const QString path = m_dir->filePath(name);
    document()->saveAs(path);
    // The name is asked from the document rather than taken from the local path, so callers
    // compare with the name the document itself uses.
    return document()->fileName();
}

// The round trip: change something in each serialised area, take a snapshot, save, empty the
// document, load and compare. Values outside the snapshot, such as the document id and the
// spelling list, are compared one by one.
void tst_DocumentLoading::saveThenLoadGivesTheSameDocument()
{
    QueldaDocument *doc = document();
    fillDocument({ QStringLiteral("INT. KITCHEN - NIGHT"), QStringLiteral("EXT. PIER - DAY"),
        QStringLiteral("INT. CAR - CONTINUOUS") });
    Note *note = doc->structure()->notes()->addTextNote();
    note->setTitle(QStringLiteral("Themes"));
    note->setContent(QStringLiteral("Loss and the sea."));
    doc->formatting()->elementFormat(SceneElement::Action)->setLineHeight(1.2);
    doc->printFormat()->elementFormat(SceneElement::Dialogue)->setLineHeight(0.9);
    // The flag is inverted rather than set to a constant, so the saved value differs from the
    // starting one whatever that was.
    doc->pageSetup()->setWatermarkEnabled(!doc->pageSetup()->isWatermarkEnabled());
    doc->setSpellCheckIgnoreList({ QStringLiteral("Maya") });
    // Lets work queued by the edits finish before the snapshot, so that the snapshot and the file
    // describe the same state.
    processEvents();

    const QJsonObject before = projectJson();
    const QString documentId = doc->documentId();
    const QString path = m_dir->filePath(QStringLiteral("film.quelda"));
    doc->saveAs(path);
    QCOMPARE(errorMessage(), QString());

    // Emptying the document makes sure that what is compared later came from the file and was not
    // simply still in memory.
    doc->reset();
    processEvents();
    // Created after the reset, so it counts signals from this load alone.
    QSignalSpy loaded(doc, &QueldaDocument::justLoaded);
    QVERIFY(doc->open(path));
    processEvents();

    QCOMPARE(loaded.count(), 1);
    QCOMPARE(doc->fileName(), path);
    QCOMPARE(doc->documentId(), documentId);
    QCOMPARE(doc->spellCheckIgnoreList(), QStringList { QStringLiteral("Maya") });
    QCOMPARE(doc->screenplay()->elementCount(), 3);
    QCOMPARE(doc->structure()->notes()->noteCount(), 1);
    QVERIFY(!doc->isModified());
    QVERIFY(!doc->isLoading());
    QVERIFY(!doc->isReadOnly());
    QVERIFY(doc->isCreatedOnThisComputer());
    // The locker reports the canonical path, while fileName() keeps the path as it was given. The
    // two differ when the temporary folder is reached through a symbolic link.
    QCOMPARE(doc->fileLocker()->filePath(), QFileInfo(path).canonicalFilePath());
    QVERIFY(doc->fileLocker()->canWrite());

    // The screenplay takes its current scene back a moment after loading.
    QTRY_COMPARE_WITH_TIMEOUT(doc->screenplay()->currentElementIndex(),
        before.value(QStringLiteral("screenplay"))
            .toObject()
            .value(QStringLiteral("#currentIndex"))
            .toInt(),
        30000);
    // Taken only now because "#currentIndex" is part of the screenplay's JSON; an earlier snapshot
    // could differ from the first in that value alone.
    const QJsonObject after = projectJson();
    // Compared part by part with the key as the message, so a failure names the part that was not
    // carried across.
    for (auto it = before.constBegin(); it != before.constEnd(); ++it)
        QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));
}

// The kind selects how the test builds the bad file. In the expected message %1 stands for that
// file's path, and revealsFile says whether the error also offers to show the file on the desktop;
// the rows with true are the ones whose message has a %1.
void tst_DocumentLoading::refusedFilesLeaveTheDocument_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariant>("currentUser");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("revealsFile");

    const QString notDocument = QStringLiteral("%1 is not a Quelda document.");
    QTest::newRow("missing file") << "missing" << QVariant() << QStringLiteral("%1 does not exist.")
                                  << true;
    QTest::newRow("folder") << "folder" << QVariant()
                            << QStringLiteral("%1 is a folder, not a Quelda document.") << true;
    QTest::newRow("FIFO") << "fifo" << QVariant()
                          << QStringLiteral(
                                 "%1 is not a regular file, so it cannot be a Quelda document.")
                          << true;
    QTest::newRow("empty file") << "empty" << QVariant()
                                << QStringLiteral("The file '%1' is damaged: it is empty.") << true;
    QTest::newRow("archive cut short")
        << "truncated" << QVariant()
        << QStringLiteral("The file '%1' is damaged: it ends before its list of entries.") << true;
    // Three different causes end in the same message: no archive at all, an archive without a
    // header entry, and a header whose JSON is an array instead of an object.
    QTest::newRow("not an archive") << "text" << QVariant() << notDocument << true;
    QTest::newRow("archive without header") << "no header" << QVariant() << notDocument << true;
    QTest::newRow("header without object") << "array" << QVariant() << notDocument << true;
    QTest::newRow("another program's") << "other app" << QVariant()
                                       << QStringLiteral(
                                              "Quelda document '%1' was created using an "
                                              "unrecognised app.")
                                       << true;
    QTest::newRow("newer version") << "newer" << QVariant()
                                   << QStringLiteral(
                                          "Quelda document '%1' was created using an updated "
                                          "version.")
                                   << true;
    // The protected rows share one file and differ only in who is signed in. Nobody signed in gets
    // a request to log in, anybody not on the list gets a refusal, and neither message gives the
    // path.
    QTest::newRow("protected, nobody signed in")
        << "protected" << QVariant()
        << QStringLiteral("This document is protected. Please sign-up/login to open it.") << false;
    QTest::newRow("protected, someone else")
        << "protected" << QVariant(QStringLiteral("other@example.com"))
        << QStringLiteral("This document is protected. You are not authorized to view it.")
        << false;
    // A valid variant with an empty string: someone is signed in but has no address. The expected
    // message is the one for a stranger, not the request to log in.
    QTest::newRow("protected, no address")
        << "protected" << QVariant(QString())
        << QStringLiteral("This document is protected. You are not authorized to view it.")
        << false;
}

// Opens one bad file while a good document with unsaved work is shown. After the refusal, the
// name, the content, the modified flag, the stored files and the lock must all be those of the
// good document.
void tst_DocumentLoading::refusedFilesLeaveTheDocument()
{
    QFETCH(QString, kind);
    QFETCH(QVariant, currentUser);
    QFETCH(QString, expected);
    QFETCH(bool, revealsFile);

    QueldaDocument *doc = document();
    const QString good = savedDocument(QStringLiteral("good.quelda"),
        { QStringLiteral("INT. ONE - DAY"), QStringLiteral("INT. TWO - DAY") });
    // The bad files made from a header start from this good one and change a single value, so that
    // value is the only cause for refusal.
    const QJsonObject header = headerOf(good);
    QVERIFY(!header.isEmpty());

    const QString bad = m_dir->filePath(QStringLiteral("bad.quelda"));
    if (kind == QLatin1String("text")) {
        QVERIFY(DocumentTesting::writeFile(bad, QByteArrayLiteral("Just some words.")));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(bad));
    } else if (kind == QLatin1String("fifo")) {
        // Opening a FIFO for reading normally blocks until somebody writes to it. A load that
        // tried to read before looking at the kind of file would hang here instead of failing.
        QCOMPARE(::mkfifo(QFile::encodeName(bad).constData(), 0600), 0);
    } else if (kind == QLatin1String("empty")) {
        QVERIFY(DocumentTesting::writeFile(bad, QByteArray()));
    } else if (kind == QLatin1String("truncated")) {
        const QByteArray whole = DocumentTesting::readFile(good);
        // A ZIP archive keeps its list of entries at the end. The first half still begins like an
        // archive but has lost that list, which is what the expected message speaks of.
        QVERIFY(DocumentTesting::writeFile(bad, whole.left(whole.size() / 2)));
    } else if (kind == QLatin1String("no header")) {
        QVERIFY(DocumentTesting::writeArchive(
            bad, { { QStringLiteral("notes.txt"), QByteArrayLiteral("words") } }));
    } else if (kind == QLatin1String("array")) {
        QVERIFY(DocumentTesting::writeArchive(
            bad, { { QStringLiteral("_header.json"), QByteArrayLiteral("[1, 2]") } }));
    } else if (kind == QLatin1String("other app")) {
        QVERIFY(writeDocumentFile(bad, withMeta(header, QStringLiteral("appName"), "Other")));
    } else if (kind == QLatin1String("newer")) {
        QVERIFY(writeDocumentFile(bad, withMeta(header, QStringLiteral("appVersion"), "99.0")));
    } else if (kind == QLatin1String("protected")) {
        QJsonObject json = header;
        // The header stays readable here; only the list of addresses is added. The refusal
        // therefore comes from checking the user against the list, not from a failure to decipher.
        json.insert(QStringLiteral("collaborators"), QJsonArray { "maya@example.com" });
        QVERIFY(writeDocumentFile(bad, json));
    }

    // An unsaved change in the open document survives the refused file.
    DocumentTesting::waitForModifiedClearing();
    doc->screenplay()->elementAt(0)->scene()->elementAt(0)->setText(QStringLiteral("Unsaved."));
    processEvents();
    QVERIFY(doc->isModified());
    // Puts a file into the folder behind the open document. A load that replaced that folder
    // before it had accepted the new file would lose the image, though the scenes might look
    // untouched.
    const QString storedPhoto = doc->fileSystem()->addImage(
        QImage(4, 4, QImage::Format_RGB32), QStringLiteral("coverPage/photo.jpg"), QSize(), true);
    QVERIFY(!storedPhoto.isEmpty());
    setCurrentUser(currentUser);

    QSignalSpy loaded(doc, &QueldaDocument::justLoaded);
    // Comparing the content alone would miss a document that was emptied and then restored; the
    // zero count of this signal rules that out.
    QSignalSpy reset(doc, &QueldaDocument::aboutToReset);
    QVERIFY(!doc->open(bad));

    // The path is filled in only for messages that have a %1, because QString::arg() prints a
    // warning when there is no place marker to replace.
    QCOMPARE(errorMessage(), revealsFile ? expected.arg(bad) : expected);
    QCOMPARE(revealPath(), revealsFile ? bad : QString());
    QCOMPARE(loaded.count(), 0);
    QCOMPARE(reset.count(), 0);
    QCOMPARE(doc->fileName(), good);
    QCOMPARE(doc->screenplay()->elementCount(), 2);
    QCOMPARE(doc->screenplay()->elementAt(0)->scene()->elementAt(0)->text(),
        QStringLiteral("Unsaved."));
    QVERIFY(doc->isModified());
    QVERIFY(doc->collaborators().isEmpty());
    QVERIFY(doc->fileSystem()->contains(storedPhoto));
    QCOMPARE(doc->fileLocker()->filePath(), QFileInfo(good).canonicalFilePath());
    QVERIFY(doc->fileLocker()->canWrite());
    // The refused file must not keep a lock file, or a later attempt to open it would meet a lock
    // that belongs to nobody.
    QVERIFY(!QFile::exists(bad + QStringLiteral(".lock")));
    QVERIFY(doc->busyMessage().isEmpty());
}

// A lock that cannot be shown to be stale must stop the load, stay on disk and leave the open
// document with its own lock.
void tst_DocumentLoading::lockFileOfAnotherInstanceRefusesLoad()
{
    QueldaDocument *doc = document();
    const QString theirs = savedDocument(QStringLiteral("theirs.quelda"), { "INT. THEIRS - DAY" });
    // A copy gives a valid document at a path this instance has not locked, so the lock file
    // written below is the only obstacle to opening it.
    QFile::copy(theirs, m_dir->filePath(QStringLiteral("copy.quelda")));
    const QString mine = savedDocument(QStringLiteral("mine.quelda"), { "INT. MINE - DAY" });
    // savedDocument() left this file open, and open() returns false for the file already shown, so
    // the document is emptied first.
    doc->reset();
    QVERIFY(doc->open(mine));

    // The copy is held by another instance.
    const QString locked = m_dir->filePath(QStringLiteral("copy.quelda"));
    const QString lockFile = locked + QStringLiteral(".lock");
    // The lock holds nothing but an id. Without a process id and a host there is no telling
    // whether its owner has ended, unlike the lock in staleLockOpensWithANotice().
    QVERIFY(DocumentTesting::writeFile(
        lockFile, QJsonDocument(QJsonObject { { "id", "{another-instance}" } }).toJson()));

    QVERIFY(!doc->open(locked));
    QCOMPARE(errorMessage(),
        QStringLiteral("File '%1' is locked by another Quelda instance on this computer or "
                       "elsewhere. Please close other Quelda instances using this file, or "
                       "manually delete the lock file.")
            .arg(locked));
    // The file to reveal is the lock file and not the document, since the message tells the user
    // that it may be deleted by hand.
    QCOMPARE(revealPath(), QFileInfo(lockFile).canonicalFilePath());
    QVERIFY(QFile::exists(lockFile));
    QCOMPARE(doc->fileName(), mine);
    QCOMPARE(doc->screenplay()->elementAt(0)->scene()->heading()->location(),
        QStringLiteral("MINE"));
    QVERIFY(doc->fileLocker()->canWrite());
}

void tst_DocumentLoading::staleLockOpensWithANotice_data()
{
    QTest::addColumn<bool>("empty");

    QTest::newRow("left by a process that ended") << false;
    QTest::newRow("left empty by a full disk") << true;
}

// A lock whose owner is known to be gone, or that holds nothing at all, is taken over: the
// document opens with write access and the user gets a notice.
void tst_DocumentLoading::staleLockOpensWithANotice()
{
    QFETCH(bool, empty);

    QueldaDocument *doc = document();
    const QString path = savedDocument(QStringLiteral("crashed.quelda"), { "INT. WRECK - DAY" });
    doc->reset();
    const QString lockFile = path + QStringLiteral(".lock");
    // A process id means something only on its own host and in its own pid namespace. Both are
    // therefore given as those of the running test, together with the id of a process that has
    // ended.
    const QJsonObject stale { { "pid", DocumentTesting::endedProcessId() },
        { "host", QSysInfo::machineHostName() }, { "pidNamespace", FileLocker::pidNamespace() },
        { "id", "{crashed}" } };
    QVERIFY(
        DocumentTesting::writeFile(lockFile, empty ? QByteArray() : QJsonDocument(stale).toJson()));

    QVERIFY2(doc->open(path), qPrintable(errorMessage()));
    QCOMPARE(
        doc->screenplay()->elementAt(0)->scene()->heading()->location(), QStringLiteral("WRECK"));
    QVERIFY(doc->fileLocker()->canWrite());
    // The lock file now describes this instance, so the old one was replaced and not merely
    // ignored.
    QCOMPARE(QJsonDocument::fromJson(DocumentTesting::readFile(lockFile)).object(),
        doc->fileLocker()->lockInfo());
    QStringList notices;
    // Notices are found as child objects of the document. The titles are collected in a list
    // because others may stand beside the expected one.
    for (const Notification *notification : doc->findChildren<Notification *>())
        notices.append(notification->title());
    QVERIFY(notices.contains(QStringLiteral("Document was not closed properly.")));

    // Saving over it works as for any document of one's own.
    doc->save();
    QCOMPARE(errorMessage(), QString());
}

void tst_DocumentLoading::unlockableFileOpensReadOnly()
{
    // A folder where the lock file belongs: no lock can be had, so nothing would keep a
    // second instance from writing the file as well.
    QueldaDocument *doc = document();
    const QString path = savedDocument(QStringLiteral("unlockable.quelda"), { "INT. VAULT - DAY" });
    doc->reset();
    const QString lockFolder = path + QStringLiteral(".lock");
    // A folder can be neither opened for writing nor replaced by a plain file, so taking the lock
    // fails for root too, which file permissions could not bring about.
    QVERIFY(QDir().mkdir(lockFolder));
    // The bytes on disk are kept to compare with after the attempted save.
    const QByteArray saved = DocumentTesting::readFile(path);

    QVERIFY2(doc->open(path), qPrintable(errorMessage()));
    QCOMPARE(
        doc->screenplay()->elementAt(0)->scene()->heading()->location(), QStringLiteral("VAULT"));
    QVERIFY(doc->isReadOnly());
    QVERIFY(doc->documentWindowTitle().startsWith(QStringLiteral("READ ONLY: ")));
    const Notification *notice = nullptr;
    for (const Notification *notification : doc->findChildren<Notification *>()) {
        if (notification->title() == QStringLiteral("Document cannot be locked."))
            notice = notification;
    }
    QVERIFY(notice);
    // The notice has to name the path in the way and the cause, so that the user can remove the
    // obstacle.
    QVERIFY2(notice->text().contains(lockFolder), qPrintable(notice->text()));
    QVERIFY2(notice->text().contains(QStringLiteral("it is a folder")), qPrintable(notice->text()));

    // Nothing is written: not the file, not in place of the folder.
    DocumentTesting::waitForModifiedClearing();
    doc->screenplay()->elementAt(0)->scene()->elementAt(0)->setText(QStringLiteral("Changed."));
    DocumentTesting::processEvents();
    // The edit is made on a read-only document, and it does not mark the document as modified.
    QVERIFY(!doc->isModified());
    doc->save();
    QCOMPARE(DocumentTesting::readFile(path), saved);
    QVERIFY(QFileInfo(lockFolder).isDir());
    // The document lets go of the file before the folder that stands in the lock file's place is
    // removed.
    doc->reset();
    QVERIFY(QDir(lockFolder).removeRecursively());
}

// A failure to unpack must be told apart from a file that cannot be opened and from one that is no
// document: the message names the entry and the system's reason.
void tst_DocumentLoading::unpackFailureSaysWhy()
{
    // A good document with an attachment larger than the temporary folder has room for.
    QueldaDocument *doc = document();
    const QString saved = savedDocument(QStringLiteral("source.quelda"), { "INT. DESK - DAY" });
    const QString path = m_dir->filePath(QStringLiteral("large.quelda"));
    // The archive is written before the size limit applies. The attachment has 400000 bytes
    // against a limit of 200000, so unpacking that one entry goes past the limit, while reading
    // the larger archive is not affected.
    QVERIFY(DocumentTesting::writeArchive(path,
        { { QStringLiteral("_header.json"), QJsonDocument(headerOf(saved)).toJson() },
            { QStringLiteral("attachments/1.bin"), DocumentTesting::noise(400000, 5) } }));
    doc->reset();

    bool opened = true;
    {
        // The limit ends with this block. The result is kept in a variable outside it, so the
        // checks and the second open() run without the limit.
        const FileSizeLimit limit(200000);
        QVERIFY(limit.isActive());
        opened = doc->open(path);
    }
    QVERIFY(!opened);
    const QString message = errorMessage();
    // The file could be opened: what failed was unpacking it.
    QVERIFY2(!message.contains(QStringLiteral("Cannot open")), qPrintable(message));
    QVERIFY2(message.startsWith(QStringLiteral("Could not write 'attachments/1.bin' into the "
                                               "temporary folder: ")),
        qPrintable(message));
    // Compared with strerror() rather than a fixed text, because the wording depends on the system
    // and its language.
    QVERIFY2(message.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(message));
    QVERIFY(!message.contains(QStringLiteral("not a Quelda document")));

    // With room again it opens.
    QVERIFY2(doc->open(path), qPrintable(errorMessage()));
}

void tst_DocumentLoading::highlyPackedFileOpensOnlyWhenTheUserAgrees_data()
{
    QTest::addColumn<bool>("anonymous");

    QTest::newRow("opened") << false;
    QTest::newRow("opened anonymously") << true;
}

// A document holding a blank scan packed a thousand to one, as another program might have
// written it: the load asks, through the error report, how the file was being opened; only
// the user's yes opens it, and only once.
void tst_DocumentLoading::highlyPackedFileOpensOnlyWhenTheUserAgrees()
{
    QFETCH(bool, anonymous);

    QueldaDocument *doc = document();
    const QString saved = savedDocument(QStringLiteral("source.quelda"), { "INT. DESK - DAY" });
    // One mebibyte above ZipLargeEntrySize, so the unpacked attachment is past that size by a
    // clear margin and not right on it.
    const qint64 size = ZipLargeEntrySize + 1024 * 1024;
    const QString path = m_dir->filePath(QStringLiteral("scanned.quelda"));
    // The header is an ordinary deflated entry; the question has to be raised by the attachment of
    // zero bytes, whose name is looked for in the message below.
    QVERIFY(DocumentTesting::writeRawArchive(path,
        { DocumentTesting::deflatedEntry(
              QStringLiteral("_header.json"), QJsonDocument(headerOf(saved)).toJson()),
            DocumentTesting::zeroAttachments(1, size).constFirst() }));
    doc->reset();
    fillDocument({ QStringLiteral("INT. KEPT - DAY") });
    // Both ways of opening go through this one function, so the two rows run the same steps and
    // differ only in the mode reported.
    const auto open = [&] { return anonymous ? doc->openAnonymously(path) : doc->open(path); };

    // Asked, not answered yet or answered no: nothing opens, the document stays.
    for (int answer = 0; answer < 2; ++answer) {
        // Clears the report so that the details read below come from this round's open() and not
        // from the one before.
        doc->errorReport()->clear();
        QVERIFY(!open());
        const QJsonObject details = doc->errorReport()->details();
        // The details carry the path and the name of the call, which is what the asker needs to
        // repeat the same way of opening after a yes.
        QCOMPARE(details.value(QStringLiteral("highlyPackedRequest")).toString(), path);
        QCOMPARE(details.value(QStringLiteral("openMode")).toString(),
            anonymous ? QStringLiteral("openAnonymously") : QStringLiteral("open"));
        QVERIFY2(errorMessage().contains(QStringLiteral("attachments/0.bin")),
            qPrintable(errorMessage()));
        QCOMPARE(doc->screenplay()->elementAt(0)->scene()->heading()->text(),
            QStringLiteral("INT. KEPT - DAY"));
    }

    // Yes: it opens, with the scan.
    doc->errorReport()->clear();
    // The consent is given for a path and has to come before the call that uses it; open() itself
    // takes no such argument.
    doc->acceptHighlyPacked(path);
    QVERIFY2(open(), qPrintable(errorMessage()));
    QCOMPARE(doc->screenplay()->elementAt(0)->scene()->heading()->text(),
        QStringLiteral("INT. DESK - DAY"));
    // The size of the unpacked file is checked as well, since a load that left out or shortened
    // the attachment would still show the right scene.
    QCOMPARE(QFileInfo(doc->fileSystem()->absolutePath(QStringLiteral("attachments/0.bin"))).size(),
        size);

    // The yes was for that once.
    doc->reset();
    // Nothing was accepted since the successful load, so the same file raises the question again.
    QVERIFY(!doc->open(path));
    QCOMPARE(doc->errorReport()->details().value(QStringLiteral("highlyPackedRequest")).toString(),
        path);
}

// The folder names are relative to the test's own folder. For "missing/tmp" the parent is missing
// too; "plain-file" exists but is a file, so no folder can be made inside it.
void tst_DocumentLoading::unusableTemporaryFolderSaysWhy_data()
{
    QTest::addColumn<bool>("legacyStream");
    QTest::addColumn<QString>("temporaryFolder");
    QTest::newRow("missing folder") << false << QStringLiteral("missing/tmp");
    QTest::newRow("a file in its place") << false << QStringLiteral("plain-file");
    QTest::newRow("legacy stream, missing folder") << true << QStringLiteral("missing/tmp");
}

// The load needs a folder of its own for unpacking. When none can be made, the error must blame
// the temporary folder and not the file, and the open document must not have been reset.
void tst_DocumentLoading::unusableTemporaryFolderSaysWhy()
{
    QFETCH(bool, legacyStream);
    QFETCH(QString, temporaryFolder);

    // A good document to open, in the form asked for.
    QueldaDocument *doc = document();
    QString other = savedDocument(QStringLiteral("other.quelda"), { "INT. OTHER ROOM - DAY" });
    if (legacyStream) {
        // The legacy form is the marker, then the compressed binary JSON, then for each attachment
        // its name, its size and its bytes. olderFileForms() builds the same layout.
        QByteArray bytes = QByteArrayLiteral("QUELDA");
        // Append keeps the marker already in the array; opening for writing alone would discard
        // it.
        QDataStream stream(&bytes, QIODevice::WriteOnly | QIODevice::Append);
        stream << qCompress(QBinaryJson::toBinaryData(QJsonDocument(headerOf(other))));
        stream << QStringLiteral("attachments/note.txt") << qint64(5);
        // Written raw because the size was streamed just before as a qint64; streaming the text as
        // a byte array would put a second length in front of the five bytes.
        stream.writeRawData("hello", 5);
        other = m_dir->filePath(QStringLiteral("old.quelda"));
        QVERIFY(DocumentTesting::writeFile(other, bytes));
    }

    // The open document has a change not yet saved.
    const QString good = savedDocument(QStringLiteral("good.quelda"),
        { QStringLiteral("INT. ONE - DAY"), QStringLiteral("INT. TWO - DAY") });
    DocumentTesting::waitForModifiedClearing();
    doc->screenplay()->elementAt(0)->scene()->elementAt(0)->setText(QStringLiteral("Unsaved."));
    processEvents();
    QVERIFY(doc->isModified());

    QVERIFY(DocumentTesting::writeFile(m_dir->filePath(QStringLiteral("plain-file")), "x"));
    const QString unusable = m_dir->filePath(temporaryFolder);
    // A variable that is not set gives a null array, one set to nothing gives an empty array that
    // is not null. The difference decides below whether TMPDIR is removed or set again.
    const QByteArray previous = qgetenv("TMPDIR");
    // Set only around the one call, after the files have been written, so that saving them does
    // not meet the unusable folder.
    qputenv("TMPDIR", QFile::encodeName(unusable));
    QSignalSpy reset(doc, &QueldaDocument::aboutToReset);
    const bool opened = doc->open(other);
    // Restored before the first check: a failing QVERIFY returns at once, and the tests after this
    // one would then inherit the unusable folder.
    if (previous.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", previous);

    QVERIFY(!opened);
    const QString message = errorMessage();
    // Only the beginning is compared. What follows the last colon is the reason, which differs
    // between a missing folder and a file in its place.
    QVERIFY2(message.startsWith(QStringLiteral("Could not open '%1': no folder could be made for "
                                               "it in the temporary folder '%2': ")
                                    .arg(QDir::toNativeSeparators(other),
                                        QDir::toNativeSeparators(unusable))),
        qPrintable(message));
    QVERIFY2(!message.contains(QStringLiteral("not a Quelda document")), qPrintable(message));
    QCOMPARE(reset.count(), 0);
    QCOMPARE(doc->fileName(), good);
    QCOMPARE(doc->screenplay()->elementCount(), 2);
    QCOMPARE(doc->screenplay()->elementAt(0)->scene()->elementAt(0)->text(),
        QStringLiteral("Unsaved."));
    QVERIFY(doc->isModified());

    // With a usable temporary folder again it opens.
    doc->setAutoSave(false);
    doc->reset();
    // The same file opens now, so the earlier failure was due to the folder and left nothing
    // behind that blocks a second attempt.
    QVERIFY2(doc->open(other), qPrintable(errorMessage()));
    QCOMPARE(doc->screenplay()->elementAt(0)->scene()->heading()->location(),
        QStringLiteral("OTHER ROOM"));
}

// The long name has 94 characters with its suffix but 274 bytes in UTF-8, so a limit counted in
// characters would let it pass. One such entry must not stop the load: it is left out, the entry
// after it is still unpacked, and the user is told.
void tst_DocumentLoading::entryNamedBeyondTheFileSystemIsLeftOut()
{
    QueldaDocument *doc = document();
    const QString saved = savedDocument(QStringLiteral("source.quelda"), { "INT. DESK - DAY" });
    // 90 Devanagari letters: 270 bytes of UTF-8, more than a file name may hold.
    const QString longName
        = QStringLiteral("attachments/") + QString(90, QChar(0x0915)) + QStringLiteral(".pdf");
    const QString path = m_dir->filePath(QStringLiteral("long names.quelda"));
    QVERIFY(DocumentTesting::writeArchive(path,
        { { QStringLiteral("_header.json"), QJsonDocument(headerOf(saved)).toJson() },
            { longName, QByteArrayLiteral("unreachable") },
            { QStringLiteral("attachments/2.txt"), QByteArrayLiteral("kept") } }));
    doc->reset();

    // Has to come before open(). Qt Test also fails the test when an announced message does not
    // appear, so this line checks that the warning is given.
    QTest::ignoreMessage(QtWarningMsg,
        QRegularExpression(QStringLiteral("^Left out an entry whose name the file system")));
    QVERIFY2(doc->open(path), qPrintable(errorMessage()));
    QCOMPARE(doc->screenplay()->elementAt(0)->scene()->heading()->text(),
        QStringLiteral("INT. DESK - DAY"));
    QCOMPARE(doc->fileSystem()->read(QStringLiteral("attachments/2.txt")), QByteArray("kept"));

    QStringList notices;
    // Title and text are joined with a colon so that one comparison covers both. That is why the
    // expected text below has a full stop followed directly by a colon.
    for (const Notification *notification : doc->findChildren<Notification *>())
        notices.append(notification->title() + QLatin1Char(':') + notification->text());
    QVERIFY2(
        notices.contains(QStringLiteral("Some files of the document were left out.:'") + longName
            + QStringLiteral("' was left out: its name is too long for this computer's "
                             "file system.")),
        qPrintable(notices.join(QLatin1Char('\n'))));
}

// Follows a shared document through a plain header with a list of addresses, a save that enciphers
// it, and a second load from the enciphered form.
void tst_DocumentLoading::collaboratorsOpenTheirDocument()
{
    QueldaDocument *doc = document();
    const QString plain = savedDocument(QStringLiteral("plain.quelda"), { "INT. SHARED - DAY" });
    QJsonObject json = headerOf(plain);
    // The empty address in the middle must be dropped on loading: three values are written and two
    // are expected back.
    json.insert(QStringLiteral("collaborators"),
        QJsonArray { "maya@example.com", QString(), "rao@example.com" });
    const QString shared = m_dir->filePath(QStringLiteral("shared.quelda"));
    QVERIFY(writeDocumentFile(shared, json));

    // Written with other capitals than in the list, so the comparison of addresses has to ignore
    // letter case.
    setCurrentUser(QStringLiteral("Maya@Example.COM"));
    doc->reset();
    QVERIFY(doc->open(shared));
    QCOMPARE(doc->collaborators(),
        QStringList({ QStringLiteral("maya@example.com"), QStringLiteral("rao@example.com") }));

    // With collaborators the header is written enciphered only, and no plain copy is made.
    qputenv("QUELDA_SAVE_JSON", "YES");
    doc->saveAs(shared);
    qunsetenv("QUELDA_SAVE_JSON");
    QCOMPARE(errorMessage(), QString());
    const QStringList entries = DocumentTesting::archiveEntries(shared);
    QVERIFY(entries.contains(QStringLiteral("_header.json_encrypted")));
    QVERIFY(!entries.contains(QStringLiteral("_header.json")));
    // An entry's name alone does not show that it is enciphered, so its content is searched for an
    // address that the plain header would hold.
    QVERIFY(!DocumentTesting::archiveEntry(shared, QStringLiteral("_header.json_encrypted"))
                 .contains("rao@example.com"));
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("shared.json"))));

    // The enciphered file opens again for a collaborator, and for nobody else.
    doc->reset();
    // The list must be empty before the next load; otherwise the two addresses found afterwards
    // could be left over from the earlier one.
    QVERIFY(doc->collaborators().isEmpty());
    QVERIFY(doc->open(shared));
    QCOMPARE(doc->collaborators().size(), 2);
    QCOMPARE(doc->screenplay()->elementAt(0)->scene()->heading()->location(),
        QStringLiteral("SHARED"));

    doc->reset();
    setCurrentUser(QStringLiteral("someone@example.com"));
    QVERIFY(!doc->open(shared));
    QVERIFY(doc->collaborators().isEmpty());
}

// The header of a protected document has to be read before the user can be checked. This makes
// sure that its list of collaborators does not leak into the document being shown when the check
// fails.
void tst_DocumentLoading::refusedCollaboratorKeepsTheShownDocument()
{
    QueldaDocument *doc = document();
    setCurrentUser(QStringLiteral("maya@example.com"));
    fillDocument({ QStringLiteral("INT. SHARED - DAY") });
    // Only the second address is given, yet the list read back at the end has two: the signed-in
    // user is part of it as well.
    doc->setCollaborators({ QStringLiteral("rao@example.com") });
    doc->saveAs(m_dir->filePath(QStringLiteral("shared.quelda")));
    const QString shared = doc->fileName();
    QCOMPARE(errorMessage(), QString());

    // Somebody else's document, with collaborators of its own, is open and changed.
    setCurrentUser(QStringLiteral("lena@example.com"));
    const QString mine = savedDocument(QStringLiteral("mine.quelda"), { "INT. MINE - DAY" });
    // Gives the open document a list of its own, with the signed-in user as its one entry. With an
    // empty list, a load that cleared the collaborators would go unnoticed.
    doc->enableCollaboration();
    DocumentTesting::waitForModifiedClearing();
    doc->screenplay()->elementAt(0)->scene()->elementAt(0)->setText(QStringLiteral("Unsaved."));
    processEvents();
    QVERIFY(doc->isModified());

    // A failing check inside returns from the lambda only. The failure is still recorded, but the
    // test goes on after the call.
    const auto expectIntact = [&] {
        QCOMPARE(doc->fileName(), mine);
        QCOMPARE(doc->collaborators(), QStringList { QStringLiteral("lena@example.com") });
        QCOMPARE(doc->screenplay()->elementAt(0)->scene()->heading()->location(),
            QStringLiteral("MINE"));
        QCOMPARE(doc->screenplay()->elementAt(0)->scene()->elementAt(0)->text(),
            QStringLiteral("Unsaved."));
        QVERIFY(doc->isModified());
        QVERIFY(doc->fileLocker()->canWrite());
    };

    QSignalSpy reset(doc, &QueldaDocument::aboutToReset);
    // Counts changes of the list, so a load that set the new list and then put the old one back
    // would be noticed too.
    QSignalSpy collaborators(doc, &QueldaDocument::collaboratorsChanged);
    QVERIFY(!doc->open(shared));
    QCOMPARE(errorMessage(),
        QStringLiteral("This document is protected. You are not authorized to view it."));
    expectIntact();

    // Signing out does not close the protected document that is open; only the reason for refusing
    // the other file changes.
    setCurrentUser(QVariant());
    QVERIFY(!doc->open(shared));
    QCOMPARE(errorMessage(),
        QStringLiteral("This document is protected. Please sign-up/login to open it."));
    expectIntact();
    QCOMPARE(reset.count(), 0);
    QCOMPARE(collaborators.count(), 0);

    // A listed collaborator signed in with other letter case opens it, with its list alone.
    setCurrentUser(QStringLiteral("Rao@Example.com"));
    QVERIFY(doc->open(shared));
    QCOMPARE(doc->collaborators(),
        QStringList({ QStringLiteral("maya@example.com"), QStringLiteral("rao@example.com") }));
    QCOMPARE(
        doc->screenplay()->elementAt(0)->scene()->heading()->location(), QStringLiteral("SHARED"));
}

// Values get indexes in the order they are added, and an index must stay tied to its value across
// a save. Removing "Voice" leaves 0 for "Music" and 2 for "Noise", with a gap that is kept.
void tst_DocumentLoading::valueIndexLookupsSurviveSaveAndLoad()
{
    QueldaDocument *doc = document();
    fillDocument({ QStringLiteral("INT. STUDIO - DAY") });
    QCOMPARE(doc->insertLookupValue(QStringLiteral("tracks"), QStringLiteral("Music")), 0);
    QCOMPARE(doc->insertLookupValue(QStringLiteral("tracks"), QStringLiteral("Voice")), 1);
    QCOMPARE(doc->insertLookupValue(QStringLiteral("tracks"), QStringLiteral("Noise")), 2);
    QCOMPARE(doc->removeLookupValue(QStringLiteral("tracks"), QStringLiteral("Voice")), 1);
    // Asking for a dictionary creates it when there is none. This one stays empty, and the stored
    // array below has a single element, so an empty dictionary is not written.
    QVERIFY(doc->fetchLookupDictionary(QStringLiteral("unused")) != nullptr);
    doc->saveAs(m_dir->filePath(QStringLiteral("tracks.quelda")));
    const QString path = doc->fileName();
    QCOMPARE(errorMessage(), QString());

    const QJsonArray stored = headerOf(path).value(QStringLiteral("#valueIndexLookups")).toArray();
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.at(0).toObject().value(QStringLiteral("#name")).toString(),
        QStringLiteral("tracks"));

    doc->reset();
    // -1 means that the value is not known. It is checked between the reset and the load so that
    // the indexes found later can only come from the file.
    QCOMPARE(doc->lookupValue(QStringLiteral("tracks"), QStringLiteral("Music")), -1);
    QVERIFY(doc->lookupDictionaries().isEmpty());

    QVERIFY(doc->open(path));
    QCOMPARE(doc->lookupDictionaries().size(), 1);
    QCOMPARE(doc->lookupValue(QStringLiteral("tracks"), QStringLiteral("Music")), 0);
    QCOMPARE(doc->lookupValue(QStringLiteral("tracks"), QStringLiteral("Noise")), 2);
    QCOMPARE(doc->lookupValue(QStringLiteral("tracks"), QStringLiteral("Voice")), -1);
    // The next index comes back as stored: the removed entry's index is not given again.
    QCOMPARE(doc->insertLookupValue(QStringLiteral("tracks"), QStringLiteral("Voice")), 3);
    // The loaded dictionary belongs to the document, so it is destroyed along with its parent.
    QCOMPARE(doc->lookupDictionaries().constFirst()->parent(), doc);
}

// Loading adds to lists, so a reload has to empty them first. Without that, the two collaborators
// and the one dictionary would grow with each round.
void tst_DocumentLoading::reloadStartsFromEmptyLists()
{
    QueldaDocument *doc = document();
    setCurrentUser(QStringLiteral("maya@example.com"));
    fillDocument({ QStringLiteral("INT. STUDIO - DAY") });
    doc->setCollaborators({ QStringLiteral("rao@example.com") });
    doc->insertLookupValue(QStringLiteral("tracks"), QStringLiteral("Music"));
    doc->saveAs(m_dir->filePath(QStringLiteral("again.quelda")));
    QCOMPARE(errorMessage(), QString());
    const QStringList collaborators = doc->collaborators();
    QCOMPARE(collaborators.size(), 2);

    // The second round starts from a document that was itself reloaded, which shows that the
    // result stays the same and not only that the first reload was right.
    for (int round = 0; round < 2; ++round) {
        doc->reload();
        QCOMPARE(errorMessage(), QString());
        QCOMPARE(doc->collaborators(), collaborators);
        QCOMPARE(doc->lookupDictionaries().size(), 1);
        QCOMPARE(doc->lookupValue(QStringLiteral("tracks"), QStringLiteral("Music")), 0);
    }
}

// A backup must not become the file that is being worked on, so open() itself turns to anonymous
// opening for such a path: no name, no lock file, and nothing to save.
void tst_DocumentLoading::backupCopyOpensAnonymously()
{
    QueldaDocument *doc = document();
    const QString path = savedDocument(QStringLiteral("film.quelda"), { "INT. FIRST - DAY" });
    // The second save is what makes the backup, and the copy holds the state before it. The backup
    // therefore says FIRST while the file itself says SECOND.
    doc->screenplay()->elementAt(0)->scene()->heading()->setLocation(QStringLiteral("SECOND"));
    doc->save();
    QCOMPARE(errorMessage(), QString());

    const QFileInfoList copies = QDir(m_dir->filePath(QStringLiteral("film Backups")))
                                     .entryInfoList({ QStringLiteral("*.quelda") }, QDir::Files);
    QCOMPARE(copies.size(), 1);
    const QString backup = copies.constFirst().absoluteFilePath();
    QVERIFY(QueldaDocument::canBeBackupFileName(backup));

    // The notices are counted before the open, so the later comparison finds a new one whatever
    // its title.
    const qsizetype notifications = doc->findChildren<Notification *>().size();
    QSignalSpy anonymously(doc, &QueldaDocument::openedAnonymously);
    QVERIFY(doc->open(backup));
    QVERIFY(doc->fileName().isEmpty());
    QVERIFY(doc->fileLocker()->filePath().isEmpty());
    QVERIFY(!QFile::exists(backup + QStringLiteral(".lock")));
    QVERIFY(!doc->isModified());
    QCOMPARE(
        doc->screenplay()->elementAt(0)->scene()->heading()->location(), QStringLiteral("FIRST"));
    // Backup copies are read-only files; opened anonymously, that is no news to the user and
    // the unnamed document can be edited and saved elsewhere.
    QCOMPARE(doc->findChildren<Notification *>().size(), notifications);
    QVERIFY(!doc->isReadOnly());
    // The signal may arrive some time after open() has returned, so the test waits for it instead
    // of reading the count at once.
    QTRY_COMPARE_WITH_TIMEOUT(anonymously.count(), 1, 30000);
    QCOMPARE(anonymously.constFirst().constFirst().toString(), backup);

    // The document's own file still opens under its name.
    QVERIFY(doc->open(path));
    QCOMPARE(doc->fileName(), path);
    QCOMPARE(
        doc->screenplay()->elementAt(0)->scene()->heading()->location(), QStringLiteral("SECOND"));
}

void tst_DocumentLoading::olderFileForms_data()
{
    QTest::addColumn<bool>("legacyStream");
    QTest::newRow("binary JSON") << false;
    QTest::newRow("legacy stream") << true;
}

// The same header is written in two older forms, bare binary JSON and the legacy stream. Only the
// stream can carry an attachment, so the attachment is checked in that row alone.
void tst_DocumentLoading::olderFileForms()
{
    QFETCH(bool, legacyStream);

    QueldaDocument *doc = document();
    const QString saved = savedDocument(QStringLiteral("new.quelda"),
        { QStringLiteral("INT. OLD HOUSE - NIGHT"), QStringLiteral("EXT. GARDEN - DAY") });
    const QByteArray binary = QBinaryJson::toBinaryData(QJsonDocument(headerOf(saved)));
    // Checks the test's own data: binary JSON starts with this tag, so the first row really
    // presents the file in that form.
    QVERIFY(binary.startsWith("qbjs"));

    const QString old = m_dir->filePath(QStringLiteral("old.quelda"));
    QByteArray bytes = binary;
    if (legacyStream) {
        bytes = QByteArrayLiteral("QUELDA");
        QDataStream stream(&bytes, QIODevice::WriteOnly | QIODevice::Append);
        stream << qCompress(binary);
        stream << QStringLiteral("attachments/note.txt") << qint64(5);
        stream.writeRawData("hello", 5);
    }
    QVERIFY(DocumentTesting::writeFile(old, bytes));

    doc->reset();
    QVERIFY2(doc->open(old), qPrintable(errorMessage()));
    QCOMPARE(doc->screenplay()->elementCount(), 2);
    QCOMPARE(doc->screenplay()->elementAt(1)->scene()->heading()->location(),
        QStringLiteral("GARDEN"));
    if (legacyStream)
        QCOMPARE(doc->fileSystem()->read(QStringLiteral("attachments/note.txt")),
            QByteArrayLiteral("hello"));
}

// Each flag stands for one migration. Going down the numbered rows, each older version keeps the
// migrations of the row above and adds one: 0.5.1 adds the right-aligned transition to the
// synopsis mode of 0.5.2, and 0.4.7 adds the line heights.
void tst_DocumentLoading::migrations_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<bool>("renamed");
    QTest::addColumn<bool>("recoloured");
    QTest::addColumn<bool>("formatsReset");
    QTest::addColumn<bool>("lineHeights");
    QTest::addColumn<bool>("transitionRight");
    QTest::addColumn<bool>("synopsisMode");

    QTest::newRow("current") << "0.9.9" << false << false << false << false << false << false
                             << false;
    QTest::newRow("0.5.2") << "0.5.2" << false << false << false << false << false << false
                           << true;
    QTest::newRow("0.5.1") << "0.5.1" << false << false << false << false << false << true << true;
    QTest::newRow("0.4.7") << "0.4.7" << false << false << false << false << true << true << true;
    QTest::newRow("0.3.9") << "0.3.9" << false << false << false << true << true << true << true;
    QTest::newRow("0.2.17") << "0.2.17" << false << false << true << true << true << true << true;
    QTest::newRow("0.2.6") << "0.2.6" << false << true << true << true << true << true << true;
    QTest::newRow("0.1.9") << "0.1.9" << true << true << true << true << true << true << true;
    // A file without a version is treated like the oldest one, except that its colours are left as
    // they are.
    QTest::newRow("no version") << QString() << true << true << false << true << true << true
                                << true;
}

// One document is prepared with values that each migration would change, saved, and then
// relabelled with the row's version. Since just the version differs between rows, the outcome
// shows which migrations ran.
void tst_DocumentLoading::migrations()
{
    QFETCH(QString, version);
    QFETCH(bool, moved);
    QFETCH(bool, renamed);
    QFETCH(bool, recoloured);
    QFETCH(bool, formatsReset);
    QFETCH(bool, lineHeights);
    QFETCH(bool, transitionRight);
    QFETCH(bool, synopsisMode);

    QueldaDocument *doc = document();
    fillDocument({ QStringLiteral("INT. LAB - NIGHT") });
    // Colours are taken by place from the older palette, and recolouring must give the colour at
    // the same place in the current one: 1 for the scene and 2 for its note.
    const QList<QColor> olderPalette = Utils::SceneColors::paletteForVersion(QVersionNumber(0, 2));
    const QList<QColor> currentPalette = Utils::SceneColors::paletteForVersion();
    StructureElement *card = doc->structure()->elementAt(0);
    card->setPosition(QPointF(600, 400));
    // Read back after setting, so the expected position starts from what the card really holds. A
    // card at (600, 400) that is moved by (-130, -22) ends at (470, 378).
    const QPointF position = card->position();
    card->scene()->setColor(olderPalette.at(1));
    Note *note = card->scene()->notes()->addTextNote();
    note->setColor(olderPalette.at(2));
    doc->structure()->setCanvasUIMode(Structure::IndexCardUI);
    for (ScreenplayFormat *format : { doc->formatting(), doc->printFormat() }) {
        // The two heights take different ways: 1.0 is the value the migration turns into 0.85,
        // while 1.3 stands for a user's own choice and has to stay unless the formats are reset.
        format->elementFormat(SceneElement::Action)->setLineHeight(1.0);
        format->elementFormat(SceneElement::Dialogue)->setLineHeight(1.3);
        format->elementFormat(SceneElement::Transition)->setTextAlignment(Qt::AlignLeft);
    }
    const QString saved = m_dir->filePath(QStringLiteral("current.quelda"));
    doc->saveAs(saved);

    // The older file: its version, and a location type written the old way.
    QJsonObject json = withMeta(headerOf(saved), QStringLiteral("appVersion"),
        version.isEmpty() ? QJsonValue(QJsonValue::Undefined) : QJsonValue(version));
    QByteArray text = QJsonDocument(json).toJson();
    // Makes sure that the text to be replaced is there. If the serialised form changed, replace()
    // would find nothing and the file would keep the current location type without a word.
    QVERIFY(text.contains("\"locationType\": \"INT\""));
    text.replace("\"locationType\": \"INT\"", "\"locationType\": \"INTERIOR\"");
    const QString old = m_dir->filePath(QStringLiteral("old.quelda"));
    QVERIFY(DocumentTesting::writeArchive(old, { { QStringLiteral("_header.json"), text } }));

    doc->reset();
    QVERIFY2(doc->open(old), qPrintable(errorMessage()));
    card = doc->structure()->elementAt(0);
    QVERIFY(card != nullptr);

    // The shift is applied to the position saved above, so both outcomes are checked exactly.
    QCOMPARE(card->position(), moved ? position - QPointF(130, 22) : position);
    QCOMPARE(card->scene()->heading()->locationType(),
        renamed ? QStringLiteral("INT") : QStringLiteral("INTERIOR"));
    QCOMPARE(card->scene()->color(), recoloured ? currentPalette.at(1) : olderPalette.at(1));
    QCOMPARE(card->scene()->notes()->noteAt(0)->color(),
        recoloured ? currentPalette.at(2) : olderPalette.at(2));

    // The defaults are worked out here and not written as numbers, so a change to the factory
    // formats needs no change in this test.
    ScreenplayFormat factory;
    factory.resetToFactoryDefaults();
    for (ScreenplayFormat *format : { doc->formatting(), doc->printFormat() }) {
        const qreal dialogue = format->elementFormat(SceneElement::Dialogue)->lineHeight();
        const qreal factoryDialogue = factory.elementFormat(SceneElement::Dialogue)->lineHeight();
        if (formatsReset)
            QCOMPARE(dialogue, qFuzzyCompare(factoryDialogue, 1.0) ? 0.85 : factoryDialogue);
        else
            QCOMPARE(dialogue, 1.3);
        // After a reset the Action height comes from the factory formats and no longer from the
        // 1.0 set above, so it is compared only when there was no reset.
        if (!formatsReset) {
            const qreal action = format->elementFormat(SceneElement::Action)->lineHeight();
            QCOMPARE(action, lineHeights ? 0.85 : 1.0);
        }
        // The right alignment comes last and wins over the other two. Without it the factory
        // alignment holds after a reset, and otherwise the left alignment set by the test.
        QCOMPARE(format->elementFormat(SceneElement::Transition)->textAlignment(),
            transitionRight ? Qt::Alignment(Qt::AlignRight)
                            : formatsReset
                    ? factory.elementFormat(SceneElement::Transition)->textAlignment()
                    : Qt::Alignment(Qt::AlignLeft));
    }
    QCOMPARE(doc->structure()->canvasUIMode(),
        synopsisMode ? Structure::SynopsisEditorUI : Structure::IndexCardUI);
}

// An id made while loading has to reach the file, or the document would get a different one each
// time it is opened.
void tst_DocumentLoading::missingDocumentIdIsMadeAndSaved()
{
    QueldaDocument *doc = document();
    const QString saved = savedDocument(QStringLiteral("id.quelda"), { "INT. DESK - DAY" });
    QJsonObject json = headerOf(saved);
    json.remove(QStringLiteral("documentId"));
    const QString old = m_dir->filePath(QStringLiteral("noid.quelda"));
    QVERIFY(writeDocumentFile(old, json));

    doc->reset();
    QVERIFY(doc->open(old));
    const QString id = doc->documentId();
    QCOMPARE(id.size(), 38);
    // The test does not call save(). It reads the file again and again until the id appears,
    // because the document writes it on its own some time after the load.
    QTRY_COMPARE_WITH_TIMEOUT(
        headerOf(old).value(QStringLiteral("documentId")).toString(), id, 30000);
}

// Naming the file that is already open under exactly the same path returns false and does not
// reset the document, so no work in it is lost.
void tst_DocumentLoading::openTheOpenFileDoesNothing()
{
    QueldaDocument *doc = document();
    const QString path = savedDocument(QStringLiteral("same.quelda"), { "INT. HALL - DAY" });
    QSignalSpy reset(doc, &QueldaDocument::aboutToReset);
    QVERIFY(!doc->open(path));
    QCOMPARE(reset.count(), 0);
    QCOMPARE(doc->fileName(), path);
}

// The text shown after opening depends on auto-save: with it the edit is saved first and comes
// back from the file, without it the edit is dropped. The saved text has to match what
// fillDocument() writes as a scene's first paragraph.
void tst_DocumentLoading::openTheOpenFileUnderAnotherSpelling_data()
{
    QTest::addColumn<QString>("spelling");
    QTest::addColumn<bool>("autoSave");
    QTest::addColumn<QString>("shownText");

    const QString edited = QStringLiteral("Edited.");
    const QString saved = QStringLiteral("Action in INT. ONE - DAY");
    QTest::newRow("dot segment, auto-save") << "./film.quelda" << true << edited;
    QTest::newRow("symbolic link, auto-save") << "link.quelda" << true << edited;
    QTest::newRow("dot segment, no auto-save") << "./film.quelda" << false << saved;
}

// Another path to the open file is not the same string, so the load goes ahead, unlike in
// openTheOpenFileDoesNothing(). The document then has to let go of its own lock and take it again
// instead of being refused by it.
void tst_DocumentLoading::openTheOpenFileUnderAnotherSpelling()
{
    QFETCH(QString, spelling);
    QFETCH(bool, autoSave);
    QFETCH(QString, shownText);

    QueldaDocument *doc = document();
    const QString path = savedDocument(QStringLiteral("film.quelda"), { "INT. ONE - DAY" });
    doc->reset();
    QVERIFY(doc->open(path));
    // Joined as plain text so that the "./" stays in the path.
    const QString other = m_dir->path() + QLatin1Char('/') + spelling;
    // "./film.quelda" already leads to the saved file, so only the row with the link has something
    // to create.
    if (!QFileInfo::exists(other))
        QVERIFY(QFile::link(path, other));
    QVERIFY(other != path);

    DocumentTesting::waitForModifiedClearing();
    doc->setAutoSave(autoSave);
    doc->screenplay()->elementAt(0)->scene()->elementAt(0)->setText(QStringLiteral("Edited."));
    processEvents();
    QVERIFY(doc->isModified());

    // Opened again, the file shows what the project held once it was saved, or discarded.
    QVERIFY2(doc->open(other), qPrintable(errorMessage()));
    doc->setAutoSave(false);
    QCOMPARE(doc->screenplay()->elementAt(0)->scene()->elementAt(0)->text(), shownText);
    QVERIFY(!doc->isModified());
    // Looks into the file as well: the edit must have been written exactly when auto-save was on.
    QCOMPARE(QJsonDocument(headerOf(path)).toJson().contains("Edited."), autoSave);
    QVERIFY(doc->fileLocker()->canWrite());
}

// Opens a file as the start of a new, unnamed document: the content is loaded, but neither a name
// nor a lock ties the document to the file.
void tst_DocumentLoading::openAnonymously()
{
    QueldaDocument *doc = document();
    const QString path = savedDocument(QStringLiteral("template.quelda"), { "INT. STUDIO - DAY" });
    doc->reset();

    QSignalSpy fileName(doc, &QueldaDocument::fileNameChanged);
    QVERIFY(doc->openAnonymously(path));
    QVERIFY(doc->fileName().isEmpty());
    // The name is empty before and after, yet at least one change signal is expected.
    QVERIFY(fileName.count() >= 1);
    QVERIFY(doc->fileLocker()->filePath().isEmpty());
    QVERIFY(!QFile::exists(path + QStringLiteral(".lock")));
    QCOMPARE(doc->screenplay()->elementAt(0)->scene()->heading()->location(),
        QStringLiteral("STUDIO"));
    QVERIFY(!doc->isModified());
}

void tst_DocumentLoading::readOnlyFile()
{
    // Permission bits do not hold root back, so the file made read-only below would still be
    // writable.
    if (geteuid() == 0)
        QSKIP("Every file is writable for root.");

    QueldaDocument *doc = document();
    const QString path = savedDocument(QStringLiteral("fixed.quelda"), { "INT. VAULT - DAY" });
    doc->reset();
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadUser));

    QVERIFY(doc->open(path));
    QVERIFY(doc->isReadOnly());
    QVERIFY(doc->documentWindowTitle().startsWith(QStringLiteral("READ ONLY: ")));
    const QByteArray before = DocumentTesting::readFile(path);
    // Saving has to leave the file's bytes alone when the document is read-only.
    doc->save();
    QCOMPARE(DocumentTesting::readFile(path), before);

    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A document can carry a lock in its own header, apart from any lock file. It then opens read-only
// elsewhere, although the file on disk can be written.
void tst_DocumentLoading::lockedOnAnotherComputer()
{
    QueldaDocument *doc = document();
    const QString saved = savedDocument(QStringLiteral("mine.quelda"), { "INT. VAULT - DAY" });
    QJsonObject json = headerOf(saved);
    json.insert(QStringLiteral("locked"), true);
    QJsonObject meta = json.value(QStringLiteral("meta")).toObject();
    // Both the installation and the machine are made foreign, so neither one can mark the document
    // as created on this computer.
    meta.insert(QStringLiteral("installation"), QJsonObject { { "id", "{elsewhere}" } });
    meta.insert(QStringLiteral("system"), QJsonObject { { "machineUniqueId", "another-machine" } });
    json.insert(QStringLiteral("meta"), meta);
    const QString path = m_dir->filePath(QStringLiteral("theirs.quelda"));
    QVERIFY(writeDocumentFile(path, json));

    doc->reset();
    QVERIFY(doc->open(path));
    QVERIFY(doc->isLocked());
    QVERIFY(!doc->isCreatedOnThisComputer());
    QVERIFY(doc->isReadOnly());
    QVERIFY(doc->documentWindowTitle().startsWith(QStringLiteral("READ ONLY: ")));
    QStringList notices;
    for (const Notification *notification : doc->findChildren<Notification *>())
        notices.append(notification->title());
    QVERIFY(notices.contains(QStringLiteral("Document is locked for edit.")));

    // A copy may be saved elsewhere... but not while it is locked to the other computer.
    QVERIFY(!doc->runSaveSanityChecks(m_dir->filePath(QStringLiteral("copy.quelda"))));
    QCOMPARE(errorMessage(),
        QStringLiteral("Cannot write into '%1' because it is locked")
            .arg(m_dir->filePath(QStringLiteral("copy.quelda"))));

    // Locked by this installation, it opens for editing.
    json.insert(QStringLiteral("meta"), withMeta(json, QStringLiteral("installation"),
        QJsonObject { { "id", Application::installationId() } }).value(QStringLiteral("meta")));
    const QString ours = m_dir->filePath(QStringLiteral("ours.quelda"));
    QVERIFY(writeDocumentFile(ours, json));
    doc->reset();
    QVERIFY(doc->open(ours));
    QVERIFY(doc->isLocked());
    QVERIFY(!doc->isReadOnly());
}

// The source says what the file holds and the name what it is called, so content and suffix vary
// independently. An empty location means that the test only checks that the former content is
// gone.
void tst_DocumentLoading::openOrImportRoutesBySuffix_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("firstLocation");

    QTest::newRow("document") << "document" << "film.quelda" << true << "DOCUMENT";
    // The suffix is compared with its letter case, so a valid document with a capital suffix is
    // neither opened nor imported.
    QTest::newRow("capital suffix is no document")
        << "document" << "film.QUELDA" << false << "BEFORE";
    QTest::newRow("fountain") << "fountain" << "film.fountain" << true << "KITCHEN";
    QTest::newRow("fountain as text") << "fountain" << "film.txt" << true << "KITCHEN";
    QTest::newRow("final draft") << "testfdx-finaldraft.fdx" << "film.fdx" << true << QString();
    QTest::newRow("unknown suffix") << "fountain" << "film.doc" << false << "BEFORE";
    QTest::newRow("empty name") << "fountain" << QString() << false << "BEFORE";
}

void tst_DocumentLoading::openOrImportRoutesBySuffix()
{
    QFETCH(QString, source);
    QFETCH(QString, name);
    QFETCH(bool, result);
    QFETCH(QString, firstLocation);

    QueldaDocument *doc = document();
    // An empty name stays an empty path; joined with the folder it would name the folder instead.
    const QString path = name.isEmpty() ? QString() : m_dir->filePath(name);
    if (source == QLatin1String("document")) {
        const QString saved = savedDocument(QStringLiteral("source.quelda"), { "INT. DOCUMENT - DAY" });
        // Copied under the name of the row, so the suffix is exactly the one to be tested and the
        // path is not that of the document just saved.
        QVERIFY(QFile::copy(saved, path));
    } else if (source == QLatin1String("fountain")) {
        if (!path.isEmpty())
            QVERIFY(DocumentTesting::writeFile(path,
                QByteArrayLiteral("INT. KITCHEN - NIGHT\n\nMaya stirs the pot.\n\nMAYA\nNot yet.\n")));
    } else {
        QVERIFY(QFile::copy(TestSupport::screenplayPath(source), path));
    }
    // Filled in after the source file is ready, so that BEFORE is what a refused file must leave
    // in place.
    fillDocument({ QStringLiteral("INT. BEFORE - DAY") });

    QCOMPARE(doc->openOrImport(path), result);
    processEvents();
    QVERIFY(doc->screenplay()->elementCount() > 0);
    if (!firstLocation.isEmpty()) {
        QCOMPARE(doc->screenplay()->elementAt(0)->scene()->heading()->location(), firstLocation);
    } else {
        QVERIFY(doc->screenplay()->elementAt(0)->scene()->heading()->location()
            != QStringLiteral("BEFORE"));
    }
    // An opened document takes the name of its file. An import leaves the document unnamed, so
    // that a later save cannot write over the imported file.
    if (result && source == QLatin1String("document"))
        QCOMPARE(doc->fileName(), QFileInfo(path).absoluteFilePath());
    else if (result)
        QVERIFY(doc->fileName().isEmpty());
}

// The importer's own message must reach the document's error report unchanged, and a failed import
// must not leave the document marked as busy or loading.
void tst_DocumentLoading::openOrImportReportsTheImportersError()
{
    QueldaDocument *doc = document();
    const QString path = m_dir->filePath(QStringLiteral("broken.fdx"));
    QVERIFY(DocumentTesting::writeFile(path,
        QByteArrayLiteral(
            "<FinalDraft DocumentType=\"Script\" Version=\"99\"><Content/></FinalDraft>")));
    QVERIFY(!doc->openOrImport(path));
    QCOMPARE(errorMessage(), QStringLiteral("Unrecognised Final Draft file version."));
    QVERIFY(doc->busyMessage().isEmpty());
    QVERIFY(!doc->isLoading());
}

// The file is spoiled while it is open. The reload must find that out before it resets anything,
// so that the document in memory, with its unsaved change, can still be saved.
void tst_DocumentLoading::failedReloadLeavesTheDocument()
{
    QueldaDocument *doc = document();
    const QString path = savedDocument(QStringLiteral("story.quelda"),
        { QStringLiteral("INT. ONE - DAY"), QStringLiteral("INT. TWO - DAY") });
    const QString photo = doc->fileSystem()->addImage(
        QImage(4, 4, QImage::Format_RGB32), QStringLiteral("coverPage/photo.jpg"), QSize(), true);
    doc->screenplay()->elementAt(0)->scene()->elementAt(0)->setText(QStringLiteral("Unsaved."));
    processEvents();

    // Another program spoils the file.
    QVERIFY(DocumentTesting::writeFile(path, QByteArrayLiteral("not a document any more")));
    QSignalSpy reset(doc, &QueldaDocument::aboutToReset);
    // The outcome is read from the error report and the signal count below, not from a return
    // value.
    doc->reload();

    QCOMPARE(errorMessage(), QStringLiteral("%1 is not a Quelda document.").arg(path));
    QCOMPARE(reset.count(), 0);
    QCOMPARE(doc->fileName(), path);
    QCOMPARE(doc->screenplay()->elementCount(), 2);
    QCOMPARE(doc->screenplay()->elementAt(0)->scene()->elementAt(0)->text(),
        QStringLiteral("Unsaved."));
    QVERIFY(doc->fileSystem()->contains(photo));
    QCOMPARE(doc->fileLocker()->filePath(), QFileInfo(path).canonicalFilePath());
    QVERIFY(doc->fileLocker()->canWrite());

    // Auto-save still reaches the file.
    doc->save();
    QCOMPARE(errorMessage(), QString());
    QCOMPARE(headerOf(path).value(QStringLiteral("documentId")).toString(), doc->documentId());
}

// The file is exchanged for one with three scenes in place of one, so scenes added to the old
// ones, or old ones left behind, would give a wrong count.
void tst_DocumentLoading::reloadReplacesTheContent()
{
    QueldaDocument *doc = document();
    const QString other = savedDocument(QStringLiteral("other.quelda"),
        { QStringLiteral("INT. NEW ONE - DAY"), QStringLiteral("INT. NEW TWO - DAY"),
            QStringLiteral("INT. NEW THREE - DAY") });
    const QString path = savedDocument(QStringLiteral("story.quelda"), { "INT. OLD - DAY" });
    doc->reset();
    QVERIFY(doc->open(path));

    // Another program writes a newer version of the file.
    QVERIFY(QFile::remove(path));
    QVERIFY(QFile::copy(other, path));
    QSignalSpy loaded(doc, &QueldaDocument::justLoaded);
    doc->reload();

    QCOMPARE(errorMessage(), QString());
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(doc->fileName(), path);
    QCOMPARE(doc->screenplay()->elementCount(), 3);
    QCOMPARE(doc->structure()->elementCount(), 3);
    QCOMPARE(doc->screenplay()->elementAt(2)->scene()->heading()->location(),
        QStringLiteral("NEW THREE"));
    QVERIFY(doc->fileLocker()->canWrite());
}

// The same value exists twice, as a setting of the installation and inside a document. Loading a
// document with 2 must change what the document object reports but leave the stored setting at 11.
void tst_DocumentLoading::documentValuesStayOutOfTheSettings()
{
    QueldaDocument *doc = document();
    doc->setMaxBackupCount(11);
    const QString saved = savedDocument(QStringLiteral("values.quelda"), { "INT. ROOM - DAY" });
    QJsonObject json = headerOf(saved);
    json.insert(QStringLiteral("maxBackupCount"), 2);
    const QString path = m_dir->filePath(QStringLiteral("two.quelda"));
    QVERIFY(writeDocumentFile(path, json));

    doc->reset();
    QVERIFY(doc->open(path));
    QCOMPARE(doc->maxBackupCount(), 2);
    // Reads the settings file through an object of its own, so the check sees the stored value and
    // not the one the document holds.
    const QSettings settings(
        QDir::homePath() + QStringLiteral("/.quelda/settings.ini"), QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("Installation/maxBackupCount")).toInt(), 11);
}

// Runs the tests under a QCoreApplication, so they need no display. The moc file is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_DocumentLoading)

#include "tst_documentloading.moc"
