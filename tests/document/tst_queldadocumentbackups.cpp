/*
 * Checks how backup copies of a document are named, taken, thinned out, kept and listed, by
 * running the static backup functions and the list model against files in a temporary folder.
 * Before a test function or data row runs, init() resets the shared document object and supplies a
 * new folder, so no files carry over. A typical test plants backups with chosen seconds in their
 * names, takes another at a chosen "now", then reads the folder back and compares seconds, bytes
 * and permissions. Passing the seconds in makes the one-minute rule testable without waiting. The
 * model lists folders and loads summaries asynchronously, so its tests poll with a timeout instead
 * of comparing at once.
 */
#include "documenttesting.h"
#include "../interchange/filesizelimit.h"

#include "core/documentfilesystem.h"
#include "core/filewatch.h"
#include "document/queldadocument.h"
#include "document/queldadocumentbackups.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QDirIterator>
#include <QFutureWatcher>
#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// Mask for comparing the owner's permissions alone: QFile also reports group, other and
// current-user bits, which depend on the umask and on who runs the test.
constexpr QFileDevice::Permissions ownerBits
    = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Opening with WriteOnly empties an existing file, so this also overwrites. The file closes when
// the function returns, so its bytes can be read back straight away. False means that the open
// failed or fewer bytes were taken than given.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Turns a data row's text into stamps: "1700000100 1700000200" gives two numbers in that order.
// Skipping empty parts makes "" an empty list rather than a list holding 0, and lets a text end in
// a space.
QList<qint64> secondsList(const QString &text)
{
    QList<qint64> result;
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &part : parts)
        result.append(part.toLongLong());
    return result;
}

// The bytes the files under a folder take on the disk: a file with several names counts once.
qint64 bytesOnDisk(const QString &folder)
{
    qint64 bytes = 0;
#ifdef Q_OS_UNIX
    // Names that are hard links to one file share its device and inode numbers, so this pair tells
    // whether the size has been added already. Elsewhere the function returns 0, and the tests
    // that rely on it are skipped.
    QSet<QPair<quint64, quint64>> seen;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        struct stat info {};
        // The iterator advances inside this call, so an entry that cannot be examined is passed
        // over and the loop still ends.
        if (::stat(QFile::encodeName(it.next()).constData(), &info) != 0)
            continue;
        if (!seen.contains({ quint64(info.st_dev), quint64(info.st_ino) })) {
            seen.insert({ quint64(info.st_dev), quint64(info.st_ino) });
            bytes += info.st_size;
        }
    }
#else
    Q_UNUSED(folder)
#endif
    return bytes;
}

// What opening a backup as a document finds in it: its header and its stored files.
QHash<QString, QByteArray> openedBackup(const QString &path)
{
    // As the program opens a backup: it takes back the files kept beside it.
    DocumentFileSystem container;
    container.setTakesFilesBeside(QueldaDocumentBackups::canBeBackupFileName(path));
    // A load that succeeds with warnings counts as a failure too. The empty result then fails the
    // caller's comparisons, so a backup that lost one of its files cannot pass for a whole one.
    if (!container.load(path) || !container.loadWarnings().isEmpty())
        return {};
    QHash<QString, QByteArray> content { { QStringLiteral("_header.json"), container.header() } };
    // The name "x" need not exist: its absolute path merely reveals the folder into which the
    // container put the files, which is then walked to find the stored ones.
    const QString folder = QFileInfo(container.absolutePath(QStringLiteral("x"))).absolutePath();
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        content.insert(QDir(folder).relativeFilePath(file), container.read(file));
    }
    return content;
}

} // namespace

// QtTest runs the private slots as tests, and a slot ending in _data fills the table for the slot
// of the same name. The helpers are kept out of the slots section, or they would be run as tests
// themselves.
class tst_QueldaDocumentBackups : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void canBeBackupFileName_data();
    void canBeBackupFileName();
    void backupsFolder_data();
    void backupsFolder();
    void backupTimestamp_data();
    void backupTimestamp();

    void takeBackupRotates_data();
    void takeBackupRotates();
    void takeBackupLeavesOtherFilesAlone();
    void takeBackupOfAMissingFile();
    void keptBackupsOutliveTheMinute();
    void aBackupThatCannotBeKeptIsReported();
    void backupsShareUnchangedLargeFiles();
    void sharedFilesHoldTheSameBytes();
    void leftoversOfAnEndedRunAreSettled();
    void aFailedBackupLeavesNoSnapshot();
    void linksInTheBackupsFolderAreLeftAlone_data();
    void linksInTheBackupsFolderAreLeftAlone();

    void modelListsNewestFirst();
    void modelLoadsEachSummaryOnce();
    void summaryReadsOnlyTheHeader();
    void modelFollowsTheDocument();
    void emptyPathClearsTheModel();

private:
    // Valid once init() has made the folder. The default name gives "Film.quelda", which is why
    // the planted backups are called "Film [seconds].quelda".
    QString documentPath(const QString &baseName = QStringLiteral("Film")) const
    {
        return m_dir->filePath(baseName + QStringLiteral(".quelda"));
    }
    // Writes a real document file with one scene at documentPath().
    QString saveDocument();
    // Backups of documentPath() stamped with the given seconds, oldest first.
    void makeBackups(const QList<qint64> &stamps, const QByteArray &content = "backup");
    // Seconds in the names of the document's backups, in the order the listing returns them. The
    // tests compare against lists written oldest first, so they check that order as well.
    QList<qint64> backupStamps() const;

    // Assigning a new folder destroys the previous one, which removes it from the disk with its
    // contents.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// The document object is a singleton shared by all tests here. Auto-save goes off first so that it
// writes no file on its own while a test counts what lies in the folder.
void tst_QueldaDocumentBackups::init()
{
    QueldaDocument::instance()->setAutoSave(false);
    QueldaDocument::instance()->reset();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString tst_QueldaDocumentBackups::saveDocument()
{
    const QString path = documentPath();
    QueldaDocument::instance()->saveAs(path);
    // The save is judged by the file it leaves. As the folder is new for the test, a file at this
    // path cannot stem from an earlier save; an empty result means that none was written.
    return QFileInfo::exists(path) ? path : QString();
}

// Plants plain files under backup names without going through takeBackup(), so they follow no
// rotation and have no marks. An empty list still creates the folder. A QVERIFY failing in here
// ends just this helper: the test is marked as failed, but its caller carries on.
void tst_QueldaDocumentBackups::makeBackups(const QList<qint64> &stamps, const QByteArray &content)
{
    QVERIFY(QDir().mkpath(QueldaDocumentBackups::backupsFolderFor(documentPath())));
    for (const qint64 stamp : stamps)
        QVERIFY(writeFile(QueldaDocumentBackups::backupFilePath(documentPath(), stamp), content));
}

QList<qint64> tst_QueldaDocumentBackups::backupStamps() const
{
    QList<qint64> stamps;
    const QFileInfoList backups = QueldaDocumentBackups::listBackupsOf(documentPath());
    for (const QFileInfo &backup : backups)
        stamps.append(QueldaDocumentBackups::bracketedSeconds(backup.fileName()));
    return stamps;
}

// The rows vary one condition at a time: the folder must be the file's base name plus " Backups",
// the name must end in bracketed seconds that are not too early, and the suffix must match in
// either case. 2200000000 is above 2147483647, the largest signed 32-bit number, so it fails if
// the seconds are parsed too narrowly.
void tst_QueldaDocumentBackups::canBeBackupFileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("expected");

    QTest::newRow("backup") << "/docs/Film Backups/Film [1700000000].quelda" << true;
    QTest::newRow("backslashes") << "/docs\\Film Backups\\Film [1700000000].quelda" << true;
    QTest::newRow("upper-case suffix") << "/docs/Film Backups/Film [1700000000].QUELDA" << true;
    QTest::newRow("after 2038") << "/docs/Film Backups/Film [2200000000].quelda" << true;
    QTest::newRow("names differ") << "/docs/Film Backups/Other [1700000000].quelda" << false;
    QTest::newRow("before 2020-03-20") << "/docs/Film Backups/Film [1500000000].quelda" << false;
    QTest::newRow("other suffix") << "/docs/Film Backups/Film [1700000000].fdx" << false;
    QTest::newRow("not in a backups folder") << "/docs/Film/Film [1700000000].quelda" << false;
    QTest::newRow("no seconds") << "/docs/Film Backups/Film.quelda" << false;
}

void tst_QueldaDocumentBackups::canBeBackupFileName()
{
    QFETCH(QString, path);
    QFETCH(bool, expected);
    QCOMPARE(QueldaDocument::canBeBackupFileName(path), expected);
}

// "My.Film.quelda" shows that just the last suffix is cut off before " Backups" is added. The
// suffix must be lower case here, unlike in canBeBackupFileName(), and the document must exist;
// otherwise the folder is empty.
void tst_QueldaDocumentBackups::backupsFolder_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("create");
    QTest::addColumn<QString>("expected");

    QTest::newRow("existing document") << "My.Film.quelda" << true << "My.Film Backups";
    QTest::newRow("other suffix") << "My.Film.fdx" << true << "";
    QTest::newRow("upper-case suffix") << "My.Film.QUELDA" << true << "";
    QTest::newRow("missing document") << "Gone.quelda" << false << "";
}

void tst_QueldaDocumentBackups::backupsFolder()
{
    QFETCH(QString, fileName);
    QFETCH(bool, create);
    QFETCH(QString, expected);

    const QString path = m_dir->filePath(fileName);
    if (create)
        QVERIFY(writeFile(path, "x"));
    QueldaDocumentBackups model;
    model.setDocumentFilePath(path);
    // The expected name is relative, so it is joined to the temporary folder here. An empty one is
    // compared as an empty string, since joining it would give the temporary folder itself.
    QCOMPARE(model.backupsFolder(), expected.isEmpty() ? QString() : m_dir->filePath(expected));
}

void tst_QueldaDocumentBackups::backupTimestamp_data()
{
    QTest::addColumn<QDateTime>("birth");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QDateTime>("modified");
    QTest::addColumn<qint64>("expected");

    // The three sources hold different times, so the result tells which one was used. Birth and
    // modification times are in milliseconds, while the number in a name is in seconds: 1600000000
    // must come out as 1600000000000.
    const QDateTime birth = QDateTime::fromMSecsSinceEpoch(Q_INT64_C(1700000000123));
    const QDateTime modified = QDateTime::fromMSecsSinceEpoch(Q_INT64_C(1700000999000));
    QTest::newRow("birth time first")
        << birth << "Film [1600000000].quelda" << modified << Q_INT64_C(1700000000123);
    QTest::newRow("no birth time: seconds in the name")
        << QDateTime() << "Film [1600000000].quelda" << modified << Q_INT64_C(1600000000000);
    // 5000000000 exceeds even an unsigned 32-bit number, whose limit is 4294967295.
    QTest::newRow("seconds beyond 32 bits")
        << QDateTime() << "Film [5000000000].quelda" << modified << Q_INT64_C(5000000000000);
    QTest::newRow("last brackets count") << QDateTime() << "Film [draft] [1600000000].quelda"
                                         << modified << Q_INT64_C(1600000000000);
    // "draft" is in brackets but is no number, so the name yields nothing and the modification
    // time is used.
    QTest::newRow("no birth time, no seconds: modification time")
        << QDateTime() << "Film [draft].quelda" << modified << Q_INT64_C(1700000999000);
}

void tst_QueldaDocumentBackups::backupTimestamp()
{
    QFETCH(QDateTime, birth);
    QFETCH(QString, fileName);
    QFETCH(QDateTime, modified);
    QFETCH(qint64, expected);
    QCOMPARE(QueldaDocumentBackups::backupTimestamp(birth, fileName, modified), expected);
}

// Rows give the stamps present, the count limit, the time of the new copy and the stamps expected
// afterwards. The expressions for "now" must have the type qint64, because QtTest checks a value's
// type against its column.
void tst_QueldaDocumentBackups::takeBackupRotates_data()
{
    QTest::addColumn<QString>("existing");
    QTest::addColumn<int>("maxBackupCount");
    QTest::addColumn<qint64>("now");
    QTest::addColumn<QString>("remaining");

    const qint64 t3 = 1700000300;
    // Exactly 60 seconds after the newest is no longer within the minute: 1700000300 stays, and
    // the limit of 3 removes 1700000100.
    QTest::newRow("oldest goes") << "1700000100 1700000200 1700000300" << 3 << t3 + 60
                                 << "1700000200 1700000300 1700000360";
    // One second less and the newest is replaced. The limit still makes room for a new copy, so
    // 1700000100 goes as well and two backups remain, not three.
    QTest::newRow("save within a minute replaces the newest")
        << "1700000100 1700000200 1700000300" << 3 << t3 + 59 << "1700000200 1700000359";
    // A limit of 0 means unlimited, not "keep none". The one-minute rule still applies, so
    // 1700000310 takes the place of 1700000300.
    QTest::newRow("no count limit")
        << "1700000100 1700000200 1700000300" << 0 << t3 + 10 << "1700000100 1700000200 1700000310";
    QTest::newRow("one copy only")
        << "1700000100 1700000200 1700000300" << 1 << t3 + 600 << "1700000900";
    // Compared as text, "999999999" would sort after "1700000000" and pass for the newest. As a
    // number it is the oldest, so it is the one to go.
    QTest::newRow("numeric, not name order")
        << "999999999 1700000000" << 2 << Q_INT64_C(1700000100) << "1700000000 1700000100";
    QTest::newRow("first backup") << "" << 20 << Q_INT64_C(1700000000) << "1700000000";
    // The copy at 1700000270 is 30 seconds from the newest but earlier than it. Replacing applies
    // to a newest backup that precedes the copy, so a clock running behind destroys nothing.
    QTest::newRow("clock set back: the newest stays")
        << "1700000100 1700000200 1700000300" << 20 << t3 - 30
        << "1700000100 1700000200 1700000270 1700000300";
    QTest::newRow("clock set back onto an earlier backup's second")
        << "1700000100 1700000200" << 20 << Q_INT64_C(1700000100)
        << "1700000100 1700000101 1700000200";
}

void tst_QueldaDocumentBackups::takeBackupRotates()
{
    QFETCH(QString, existing);
    QFETCH(int, maxBackupCount);
    QFETCH(qint64, now);
    QFETCH(QString, remaining);

    QVERIFY(writeFile(documentPath(), "current"));
    makeBackups(secondsList(existing));

    // Starts as false, so the row without backups shows that takeBackup() sets it to true. It
    // describes the list before the copy is made.
    bool listWasEmpty = false;
    const QString copy
        = QueldaDocumentBackups::takeBackup(documentPath(), maxBackupCount, now, &listWasEmpty);
    QCOMPARE(listWasEmpty, existing.isEmpty());
    QCOMPARE(backupStamps(), secondsList(remaining));
    // The copy takes its second, or the next free one; the backups that stay are as they were.
    QList<qint64> added = secondsList(remaining);
    // Removing the stamps that were there before leaves the new one in "added". In the last row,
    // {100, 101, 200} less {100, 200}, shown by their last digits, leaves 101, although "now" was
    // 100.
    for (const qint64 stamp : secondsList(existing)) {
        // A stamp found in both lists belongs to a backup that survived, so it must still hold the
        // planted bytes. One that was rotated away is not looked at.
        if (added.removeAll(stamp) > 0) {
            QCOMPARE(DocumentTesting::readFile(
                         QueldaDocumentBackups::backupFilePath(documentPath(), stamp)),
                QByteArray("backup"));
        }
    }
    QCOMPARE(added.size(), 1);
    QCOMPARE(copy, QueldaDocumentBackups::backupFilePath(documentPath(), added.constFirst()));

    QFile file(copy);
    // A backup is left read-only for its owner, so that it is not edited by accident.
    QCOMPARE(file.permissions() & ownerBits, QFileDevice::ReadOwner);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("current"));
    QVERIFY(QueldaDocument::canBeBackupFileName(copy));
}

// With a limit of 1, both planted backups must go. The other names differ from a backup of this
// document in one way each: another base name, no brackets, and brackets without a number. They
// neither count towards the limit nor get removed.
void tst_QueldaDocumentBackups::takeBackupLeavesOtherFilesAlone()
{
    QVERIFY(writeFile(documentPath(), "current"));
    makeBackups({ 1700000100, 1700000200 });
    const QString folder = QueldaDocumentBackups::backupsFolderFor(documentPath());
    const QStringList strangers { QStringLiteral("Other [1600000000].quelda"),
        QStringLiteral("notes.quelda"), QStringLiteral("Film [draft].quelda") };
    for (const QString &name : strangers)
        QVERIFY(writeFile(folder + QLatin1Char('/') + name, "other"));

    QVERIFY(!QueldaDocumentBackups::takeBackup(documentPath(), 1, 1700000500).isEmpty());
    QCOMPARE(backupStamps(), QList<qint64> { 1700000500 });
    for (const QString &name : strangers)
        QVERIFY2(QFileInfo::exists(folder + QLatin1Char('/') + name), qPrintable(name));
}

// With nothing to copy, the result is empty and no backups folder is created, so a failed call
// leaves no trace beside the document.
void tst_QueldaDocumentBackups::takeBackupOfAMissingFile()
{
    bool listWasEmpty = false;
    QVERIFY(
        QueldaDocumentBackups::takeBackup(documentPath(), 5, 1700000000, &listWasEmpty).isEmpty());
    QVERIFY(!QFileInfo::exists(QueldaDocumentBackups::backupsFolderFor(documentPath())));
}

void tst_QueldaDocumentBackups::keptBackupsOutliveTheMinute()
{
    // A restore of unsaved work keeps the file as it was; another restore may follow a few
    // seconds later, in another run, and ordinary saves after it.
    const qint64 t = 1700000000;
    // Writes the content, then backs it up as of "now". The document is overwritten before the
    // copy is taken, so a backup holds the content passed in the same call.
    const auto save = [this](const QByteArray &content, qint64 now, bool keep, int count) {
        return writeFile(documentPath(), content)
            && !QueldaDocumentBackups::takeBackup(documentPath(), count, now, nullptr, keep)
                    .isEmpty();
    };
    QVERIFY(save("as it was", t, true, 20));
    QVERIFY(save("restored once", t + 5, true, 20));
    // Five seconds after a kept backup, so without the mark this copy would replace it. It is not
    // kept itself, and the save at t + 20 replaces it, which is why t + 10 is missing from the
    // list below.
    QVERIFY(save("restored twice", t + 10, false, 20));
    QVERIFY(save("typed", t + 20, false, 20));
    // A copy of a kept backup's second takes the next one; the clock set back that far
    // replaces no newer backup.
    QVERIFY(save("typed on", t + 5, false, 20));
    QCOMPARE(backupStamps(), (QList<qint64> { t, t + 5, t + 6, t + 20 }));
    const auto backup = [this](qint64 stamp) {
        return QueldaDocumentBackups::backupFilePath(documentPath(), stamp);
    };
    QCOMPARE(DocumentTesting::readFile(backup(t)), QByteArray("as it was"));
    QCOMPARE(DocumentTesting::readFile(backup(t + 5)), QByteArray("restored once"));
    QVERIFY(QueldaDocumentBackups::isKept(backup(t)));
    QVERIFY(QueldaDocumentBackups::isKept(backup(t + 5)));
    QVERIFY(!QueldaDocumentBackups::isKept(backup(t + 6)));

    // The count limit removes them all the same, and what marked them.
    QVERIFY(save("last", t + 100, false, 2));
    QCOMPARE(backupStamps(), (QList<qint64> { t + 20, t + 100 }));
    // Lists hidden files and folders too, so a mark left behind by a removed backup would show up.
    QCOMPARE(QDir(QueldaDocumentBackups::backupsFolderFor(documentPath()))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
        (QStringList {
            QFileInfo(backup(t + 20)).fileName(), QFileInfo(backup(t + 100)).fileName() }));
}

void tst_QueldaDocumentBackups::aBackupThatCannotBeKeptIsReported()
{
    // The restore's copy of the file as it was, within a minute of the last backup, and the
    // mark that keeps it cannot be made: a folder stands in its place.
    const qint64 t = 1700000000;
    QVERIFY(writeFile(documentPath(), "as it was"));
    makeBackups({ t });
    const QString copy = QueldaDocumentBackups::backupFilePath(documentPath(), t + 10);
    // A folder under the mark's name prevents a file from being created there. It also must not be
    // taken for the mark, which the isKept() check below confirms.
    QVERIFY(QDir().mkpath(copy + QStringLiteral(".kept")));

    // The copy itself succeeds, yet the result is empty: a caller that asked for a kept backup
    // must not go on as if it had one, since a save soon afterwards could replace the copy.
    QVERIFY(QueldaDocumentBackups::takeBackup(documentPath(), 20, t + 10, nullptr, true).isEmpty());
    QVERIFY(!QueldaDocumentBackups::isKept(copy));
    // What could be kept stays: the copy, and the backup it would have replaced.
    QCOMPARE(backupStamps(), (QList<qint64> { t, t + 10 }));
    QCOMPARE(DocumentTesting::readFile(copy), QByteArray("as it was"));
}

void tst_QueldaDocumentBackups::backupsShareUnchangedLargeFiles()
{
#ifndef Q_OS_UNIX
    QSKIP("Backups share files through hard links, which this system lacks.");
#endif
    const QByteArray film = DocumentTesting::noise(3 * 1024 * 1024, 1);
    const QByteArray otherFilm = DocumentTesting::noise(3 * 1024 * 1024, 2);
    const QByteArray photo = DocumentTesting::noise(100 * 1024, 3);
    const QString folder = QueldaDocumentBackups::backupsFolderFor(documentPath());
    // Stamps 100 seconds apart, with a limit of 20, keep the one-minute rule and the rotation out
    // of the way: all four backups remain to be compared.
    const qint64 t = 1700000000;
    // Each save changes the text; the third also the film.
    const QList<QPair<QByteArray, QByteArray>> saves { { "{\"v\":1}", film },
        { "{\"v\":2}", film }, { "{\"v\":3}", otherFilm }, { "{\"v\":4}", otherFilm } };
    QStringList backups;
    for (qsizetype i = 0; i < saves.size(); ++i) {
        QVERIFY(DocumentTesting::writeArchive(documentPath(),
            { { QStringLiteral("_header.json"), saves.at(i).first },
                { QStringLiteral("attachments/1.mp4"), saves.at(i).second },
                { QStringLiteral("photos/2.jpg"), photo } }));
        backups.append(QueldaDocumentBackups::takeBackup(documentPath(), 20, t + 100 * i));
        QVERIFY(!backups.constLast().isEmpty());
        // The text is copied; the film only when it changed.
        const qint64 films = i < 2 ? 1 : 2;
        // Bounds the folder by the number of different films in it. After two saves it must lie
        // between 3 and 4.5 MiB, where two separate copies would need 6. The spare half film
        // leaves room for the small files, even if the 100 KiB photo is stored four times.
        QVERIFY2(bytesOnDisk(folder) < films * film.size() + film.size() / 2,
            qPrintable(QString::number(bytesOnDisk(folder))));
        QVERIFY(bytesOnDisk(folder) >= films * film.size());
    }
    // Every backup opens as the whole document it was.
    for (qsizetype i = 0; i < saves.size(); ++i) {
        // Opening goes by way of the files kept beside the backup, so this shows that sharing them
        // loses nothing and that the changed film did not alter the two earlier backups.
        const QHash<QString, QByteArray> content = openedBackup(backups.at(i));
        QCOMPARE(content.value(QStringLiteral("_header.json")), saves.at(i).first);
        QVERIFY(content.value(QStringLiteral("attachments/1.mp4")) == saves.at(i).second);
        QVERIFY(content.value(QStringLiteral("photos/2.jpg")) == photo);
        QCOMPARE(content.size(), 3);
    }
    // Listed with their whole size.
    {
        QueldaDocumentBackups model;
        model.setDocumentFilePath(documentPath());
        QTRY_COMPARE_WITH_TIMEOUT(model.count(), 4, 30000);
        // The film lies outside the backup's own file, so a listing that gave just that file's
        // size would fall below the film's size.
        for (int row = 0; row < model.count(); ++row)
            QVERIFY(model.at(row).value(QStringLiteral("fileSize")).toInteger() > film.size());
    }

    // Backups that go take only what is theirs; another in the same second replaces one.
    QVERIFY(!QueldaDocumentBackups::takeBackup(documentPath(), 2, t + 1000).isEmpty());
    // The same second again, so the copy replaces the one just made. The limit is 3 because room
    // is made for a copy even when it replaces one; with 2, the backup at t + 300 would go too.
    QVERIFY(!QueldaDocumentBackups::takeBackup(documentPath(), 3, t + 1000).isEmpty());
    QCOMPARE(backupStamps(), (QList<qint64> { t + 300, t + 1000 }));
    for (const qint64 stamp : { t + 300, t + 1000 }) {
        const QHash<QString, QByteArray> content
            = openedBackup(QueldaDocumentBackups::backupFilePath(documentPath(), stamp));
        QCOMPARE(content.value(QStringLiteral("_header.json")), QByteArray("{\"v\":4}"));
        QVERIFY(content.value(QStringLiteral("attachments/1.mp4")) == otherFilm);
    }
    // The first film has left with the last backup that used it, and the second is still stored
    // once for the two that remain.
    QVERIFY(bytesOnDisk(folder) < film.size() + film.size() / 2);
}

void tst_QueldaDocumentBackups::sharedFilesHoldTheSameBytes()
{
#ifndef Q_OS_UNIX
    QSKIP("Backups share files through hard links, which this system lacks.");
#endif
    // A file beside a backup with the name, size and CRC-32 of the film, but other bytes.
    const QByteArray film = DocumentTesting::noise(3 * 1024 * 1024, 1);
    const auto save = [&](const QByteArray &header, qint64 now) {
        return DocumentTesting::writeArchive(documentPath(),
                   { { QStringLiteral("_header.json"), header },
                       { QStringLiteral("attachments/1.mp4"), film } })
            ? QueldaDocumentBackups::takeBackup(documentPath(), 20, now)
            : QString();
    };
    const QString first = save("{\"v\":1}", 1700000000);
    QVERIFY(!first.isEmpty());
    const QFileInfoList beside
        = QDir(DocumentFileSystem::besideFolder(first)).entryInfoList(QDir::Files);
    // The film is the one file stored beside the backup, so the entry taken next is sure to be it.
    QCOMPARE(beside.size(), 1);
    const QString shared = beside.constFirst().absoluteFilePath();
    // The write permission comes first because writeFile() has to open the file for writing. The
    // overwritten file keeps its name and length, so just a comparison of the bytes can tell it
    // from the film.
    QVERIFY(QFile::setPermissions(shared, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QVERIFY(writeFile(shared, DocumentTesting::noise(film.size(), 2)));

    const QString second = save("{\"v\":2}", 1700000100);
    QVERIFY(!second.isEmpty());
    // The second backup must hold its own film. Had it linked to the altered file because of the
    // name or size, this would read other bytes.
    QVERIFY(openedBackup(second).value(QStringLiteral("attachments/1.mp4")) == film);
}

void tst_QueldaDocumentBackups::leftoversOfAnEndedRunAreSettled()
{
    // A run that ended while a save went on wrote the file anew, and had not yet copied the
    // file as it was from its second name; another had not finished a copy.
    QVERIFY(writeFile(documentPath(), "now"));
    const qint64 t = 1700000000;
    const QString folder = QueldaDocumentBackups::backupsFolderFor(documentPath());
    QVERIFY(QDir().mkpath(folder));
    const auto inFolder = [&folder](const QString &name) { return folder + QLatin1Char('/') + name; };
    // The name carries the state: the seconds of the backup to be made, and whether it is to be
    // kept. The next takeBackup() turns this one into a kept backup at t, and the plain snapshot
    // below into an ordinary one at t + 30.
    QVERIFY(writeFile(inFolder(QStringLiteral("Film [1700000000].quelda.0.kept-snapshot")),
        "as it was"));
    QVERIFY(writeFile(inFolder(QStringLiteral("Film [1700000030].quelda.0.snapshot")),
        "then typed"));
    // From here on come leftovers that cannot be completed: a half-written copy with its folder,
    // then a folder of files and a mark whose backup does not exist. They are to be removed.
    QVERIFY(writeFile(inFolder(QStringLiteral("Film [1700000060].quelda.part")), "half"));
    QVERIFY(QDir().mkpath(inFolder(QStringLiteral("Film [1700000060].quelda.files.part"))));
    QVERIFY(QDir().mkpath(inFolder(QStringLiteral("Film [1700000070].quelda.files"))));
    QVERIFY(writeFile(inFolder(QStringLiteral("Film [1700000070].quelda.kept")), "kept"));
    // A snapshot of another document and a file that merely ends in ".part" look similar but do
    // not belong to this document, so they must remain.
    const QStringList strangers { QStringLiteral("Other [1700000000].quelda.0.snapshot"),
        QStringLiteral("notes.part") };
    for (const QString &name : strangers)
        QVERIFY(writeFile(inFolder(name), "other"));

    QVERIFY(!QueldaDocumentBackups::takeBackup(documentPath(), 20, t + 100).isEmpty());
    // The two recovered backups are 30 seconds apart and both stay. The new copy is 70 seconds
    // after the later one, so it replaces neither.
    QCOMPARE(backupStamps(), (QList<qint64> { t, t + 30, t + 100 }));
    const auto backup = [this](qint64 stamp) {
        return QueldaDocumentBackups::backupFilePath(documentPath(), stamp);
    };
    QCOMPARE(DocumentTesting::readFile(backup(t)), QByteArray("as it was"));
    QCOMPARE(DocumentTesting::readFile(backup(t + 30)), QByteArray("then typed"));
    QCOMPARE(QFile::permissions(backup(t)) & ownerBits, QFileDevice::ReadOwner);
    QVERIFY(QueldaDocumentBackups::isKept(backup(t)));
    QVERIFY(!QueldaDocumentBackups::isKept(backup(t + 30)));
    QStringList left
        = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const qint64 stamp : { t, t + 30, t + 100 })
        left.removeAll(QFileInfo(backup(stamp)).fileName());
    for (const QString &name : strangers)
        QVERIFY2(left.removeAll(name) == 1, qPrintable(name));
    // Nothing else but the mark of the kept one.
    QCOMPARE(left.size(), 1);
    // The test fixes just the beginning of the mark's name: it must belong to the backup at t.
    QVERIFY(left.constFirst().startsWith(QFileInfo(backup(t)).fileName()));
}

void tst_QueldaDocumentBackups::aFailedBackupLeavesNoSnapshot()
{
    // A save in the background took a second name of the file, whose copy then met a full
    // disk: the second name would hold the old file's room once the save replaces the file.
    const qint64 t = 1700000000;
    QVERIFY(writeFile(documentPath(), DocumentTesting::noise(256 * 1024, 1)));
    makeBackups({ t - 100 });
    // Takes the second name beforehand, as a background save does, and hands it to takeBackup()
    // below. An empty result means that the file system cannot make one, which leaves nothing to
    // test.
    const QString snapshot = QueldaDocumentBackups::takeSnapshot(documentPath(), t, false);
    if (snapshot.isEmpty())
        QSKIP("The file system has no second names of files.");
    {
        // The document has 256 KiB and files may grow to 64 KiB, so the copy must break off
        // partway. The block confines the limit to this one call.
        const FileSizeLimit limit(64 * 1024);
        QVERIFY(limit.isActive());
        QVERIFY(QueldaDocumentBackups::takeBackup(documentPath(), 20, t, nullptr, false, snapshot)
                    .isEmpty());
    }
    // Just the backup planted at t - 100 is left: neither the snapshot nor the unfinished copy
    // remains, and the failure cost no older backup.
    QCOMPARE(QDir(QueldaDocumentBackups::backupsFolderFor(documentPath()))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { QStringLiteral("Film [1699999900].quelda") });
}

// A row places one symbolic link where takeBackup() would otherwise clean up, rotate or finish
// something, and names what it leads to. An empty link name makes the backups folder itself the
// link.
void tst_QueldaDocumentBackups::linksInTheBackupsFolderAreLeftAlone_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("toFolder");
    QTest::addColumn<QString>("existing");
    QTest::addColumn<int>("maxBackupCount");

    QTest::newRow("files kept beside no backup")
        << "Film [1700000000].quelda.files" << true << "1700000100" << 20;
    QTest::newRow("files of a copy cut short")
        << "Film [1700000001].quelda.files.part" << true << "1700000100" << 20;
    QString twenty;
    // Stamps from 1700000000 to 1700001900 in steps of 100. With a limit of 20, one more backup
    // pushes out the oldest, and the folder of files beside that one is the link, so removing it
    // must not reach through to the target.
    for (int i = 0; i < 20; ++i)
        twenty += QString::number(1700000000 + 100 * i) + QLatin1Char(' ');
    QTest::newRow("files of the oldest of 21 backups")
        << "Film [1700000000].quelda.files" << true << twenty << 20;
    // With a limit of 1, the link would be removed with the older backup if it counted as one.
    QTest::newRow("a backup that leads to the user's notes")
        << "Film [1700000004].quelda" << false << "1700000002" << 1;
    QTest::newRow("a snapshot that leads to a private file")
        << "Film [1700000003].quelda.0.snapshot" << false << "" << 20;
    QTest::newRow("the backups folder itself") << "" << true << "" << 20;
}

void tst_QueldaDocumentBackups::linksInTheBackupsFolderAreLeftAlone()
{
    QFETCH(QString, link);
    QFETCH(bool, toFolder);
    QFETCH(QString, existing);
    QFETCH(int, maxBackupCount);

    // The user's files, read-only, where the link leads.
    const QByteArray secret = "private";
    constexpr QFileDevice::Permissions readOnly
        = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const QString target = m_dir->filePath(toFolder ? "private" : "notes.txt");
    QStringList userFiles;
    if (toFolder) {
        QVERIFY(QDir().mkpath(target));
        // The second file is named like a backup of this document, so code that followed the link
        // to the folder could count, remove or list it.
        userFiles = QStringList { target + "/secret.txt", target + "/Film [1700000009].quelda" };
    } else {
        userFiles = QStringList { target };
    }
    for (const QString &file : std::as_const(userFiles)) {
        QVERIFY(writeFile(file, secret));
        QVERIFY(QFile::setPermissions(file, readOnly));
    }
    // True while the files have their bytes and permissions and, for a folder, nothing was added
    // to it. The mask drops the bits Qt reports for the current user, which readOnly does not
    // name.
    const auto userFilesStand = [&] {
        for (const QString &file : std::as_const(userFiles)) {
            if (DocumentTesting::readFile(file) != secret
                || (QFile::permissions(file) & ~QFileDevice::Permissions(0x0f00)) != readOnly)
                return false;
        }
        return !toFolder
            || QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size()
            == userFiles.size();
    };

    QVERIFY(writeFile(documentPath(), "current"));
    const QString folder = QueldaDocumentBackups::backupsFolderFor(documentPath());
    // The link has to take the folder's place before anything creates it. makeBackups() is left
    // out here, because it would write its files through the link into the user's folder.
    if (link.isEmpty())
        QVERIFY(QFile::link(target, folder));
    else
        makeBackups(secondsList(existing));
    const QString linkPath = link.isEmpty() ? folder : folder + QLatin1Char('/') + link;
    if (!link.isEmpty())
        QVERIFY(QFile::link(target, linkPath));

    const QString copy
        = QueldaDocumentBackups::takeBackup(documentPath(), maxBackupCount, 1700005000);
    // Just the linked backups folder makes the backup fail. A link inside a real folder is passed
    // over, and the copy is still made.
    QCOMPARE(copy.isEmpty(), link.isEmpty());
    QVERIFY(QFileInfo(linkPath).isSymLink());
    QVERIFY(userFilesStand());
    // Nothing of the user's was copied into the folder.
    if (!link.isEmpty()) {
        // Links are left out, since reading one would find the private text through it. What
        // remains are real files, where that text would mean a link had been copied from.
        QDirIterator it(
            folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            QVERIFY2(DocumentTesting::readFile(file) != secret, qPrintable(file));
        }
    }

    // Listed, a link is no backup, and keeps its mode.
    QueldaDocumentBackups model;
    model.setDocumentFilePath(documentPath());
    // Waits until the listing's watcher is gone. Waiting for a count would not do: a row that
    // expects 0 would be satisfied before the listing had begun.
    QTRY_VERIFY_WITH_TIMEOUT(
        model.findChild<QFutureWatcherBase *>(QStringLiteral("ReloadFutureWatcher")) == nullptr,
        30000);
    // Counts the real backup files straight from the folder, so the expected number leaves out the
    // link and allows for what rotation removed.
    const int backups = link.isEmpty()
        ? 0
        : int(QDir(folder)
                  .entryList({ QStringLiteral("*.quelda") }, QDir::Files | QDir::NoSymLinks)
                  .size());
    QCOMPARE(model.count(), backups);
    QVERIFY(userFilesStand());
}

void tst_QueldaDocumentBackups::modelListsNewestFirst()
{
    QVERIFY(writeFile(documentPath(), "current"));
    makeBackups({ 1700000100, 1700000200, 1700000300 });
    const QString newest = QueldaDocumentBackups::backupFilePath(documentPath(), 1700000300);
    // Made writable on purpose, so that the later check shows the listing itself removed the
    // permission.
    QFile::setPermissions(newest, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    QueldaDocumentBackups model;
    // The tester listens to the model's signals and fails the test if rows, indexes or resets
    // contradict each other.
    QAbstractItemModelTester tester(&model);
    QSignalSpy countSpy(&model, &QueldaDocumentBackups::countChanged);
    model.setDocumentFilePath(documentPath());
    QTRY_COMPARE_WITH_TIMEOUT(model.count(), 3, 30000);
    // Three rows arrive with one signal: the listing is put in place as a whole, not row by row.
    QCOMPARE(countSpy.count(), 1);

    QCOMPARE(model.latestBackup().value(QStringLiteral("fileName")).toString(),
        QStringLiteral("Film [1700000300]"));
    QCOMPARE(model.oldestBackup().value(QStringLiteral("fileName")).toString(),
        QStringLiteral("Film [1700000100]"));
    QCOMPARE(model.at(1).value(QStringLiteral("filePath")).toString(),
        QueldaDocumentBackups::backupFilePath(documentPath(), 1700000200));
    // The planted content, "backup", has 6 bytes.
    QCOMPARE(model.at(1).value(QStringLiteral("fileSize")).toInt(), 6);
    // A row past the end or below zero gives an empty object, so a caller need not check the range
    // first.
    QVERIFY(model.at(3).isEmpty());
    QVERIFY(model.at(-1).isEmpty());
    QCOMPARE(model.at(0).keys().size(), 7);

    const QModelIndex first = model.index(0, 0);
    QCOMPARE(first.data(Qt::DisplayRole).toString(), QStringLiteral("Film [1700000300]"));
    QVERIFY(first.data(QueldaDocumentBackups::TimestampRole).toLongLong() > 0);
    QVERIFY(!first.data(QueldaDocumentBackups::RelativeTimeRole).toString().isEmpty());
    QVERIFY(!first.data(Qt::UserRole + 7).isValid());

    // Every listed backup is made read-only.
    QCOMPARE(QFile::permissions(newest) & ownerBits, QFileDevice::ReadOwner);

    // Listing an unchanged folder changes nothing in it, so the watch stays quiet.
    auto *folderWatcher = model.findChild<FileWatch *>();
    QVERIFY(folderWatcher != nullptr);
    // Lets late notices about the permissions changed by the first listing pass before the spies
    // are attached. After that, a notice would mean that listing triggers itself in a loop.
    QTest::qWait(200);
    QSignalSpy folderSpy(folderWatcher, &FileWatch::directoryChanged);
    QSignalSpy resetSpy(&model, &QAbstractItemModel::modelReset);
    QTest::qWait(300);
    QCOMPARE(folderSpy.count(), 0);
    QCOMPARE(resetSpy.count(), 0);

    // The folder is watched: another backup shows up on its own.
    makeBackups({ 1700000400 });
    QTRY_COMPARE_WITH_TIMEOUT(model.count(), 4, 30000);
    QCOMPARE(model.latestBackup().value(QStringLiteral("fileName")).toString(),
        QStringLiteral("Film [1700000400]"));
}

void tst_QueldaDocumentBackups::modelLoadsEachSummaryOnce()
{
    const QString path = saveDocument();
    QVERIFY(!path.isEmpty());
    QVERIFY(!QueldaDocumentBackups::takeBackup(path, 5, 1700000100).isEmpty());
    // Gets the later stamp, so the unreadable file is row 0 and the real document is row 1.
    makeBackups({ 1700000200 }, "not a document");

    QueldaDocumentBackups model;
    QAbstractItemModelTester tester(&model);
    model.setDocumentFilePath(path);
    QTRY_COMPARE_WITH_TIMEOUT(model.count(), 2, 30000);

    QSignalSpy changedSpy(&model, &QAbstractItemModel::dataChanged);
    const QModelIndex good = model.index(1, 0);
    const QModelIndex junk = model.index(0, 0);
    QCOMPARE(good.data(QueldaDocumentBackups::FileNameRole).toString(),
        QStringLiteral("Film [1700000100]"));
    // The first request answers at once with a summary marked as not loaded and starts the loading
    // in the background.
    QCOMPARE(good.data(QueldaDocumentBackups::MetaDataRole).toJsonObject().value("loaded"), false);
    good.data(QueldaDocumentBackups::MetaDataRole);
    junk.data(QueldaDocumentBackups::MetaDataRole);
    junk.data(QueldaDocumentBackups::MetaDataRole);
    // Four requests for two rows, but two loads: asking again while one is under way must not
    // start another. No event loop has run since the requests, so no load can have been reported
    // yet.
    QCOMPARE(
        model.findChildren<QFutureWatcherBase *>(QStringLiteral("loadMetaDataFuture")).size(), 2);

    // One change signal per row tells a view to ask again.
    QTRY_COMPARE_WITH_TIMEOUT(changedSpy.count(), 2, 30000);
    const QJsonObject summary = good.data(QueldaDocumentBackups::MetaDataRole).toJsonObject();
    QCOMPARE(summary.value("loaded").toBool(), true);
    QCOMPARE(summary.value("structureElementCount").toInt(), 1);
    QCOMPARE(summary.value("screenplayElementCount").toInt(), 1);
    QCOMPARE(summary.value("sceneCount").toInt(), 1);
    // A file that is no document ends up as loaded with zero counts. Left as not loaded, it would
    // be read again at every request.
    QCOMPARE(model.at(0).value("metaData").toObject(),
        (QJsonObject { { "loaded", true }, { "structureElementCount", 0 },
            { "screenplayElementCount", 0 }, { "sceneCount", 0 } }));

    // Loaded rows are not loaded again.
    QTest::qWait(50);
    QCOMPARE(changedSpy.count(), 2);
    QCOMPARE(
        model.findChildren<QFutureWatcherBase *>(QStringLiteral("loadMetaDataFuture")).size(), 2);
}

void tst_QueldaDocumentBackups::summaryReadsOnlyTheHeader()
{
    // A backup holding hundreds of megabyte-large attachments; files this process writes are
    // capped far below one of them, so any that were unpacked would fail the summary.
    const QByteArray header = R"({"structure": {"elements": [{}, {}]},
                                  "screenplay": {"elements": [{}, {}, {}]}})";
    // The header comes first, followed by 300 attachments of 1 MiB. The header's lists have
    // different lengths, 2 and 3, so mixing them up would show.
    const QList<DocumentTesting::RawEntry> entries = QList<DocumentTesting::RawEntry> {
        DocumentTesting::deflatedEntry(QStringLiteral("_header.json"), header)
    } + DocumentTesting::zeroAttachments(300, 1024 * 1024);
    // The document's content does not matter here, but the model gives no backups folder for a
    // document that does not exist.
    QVERIFY(!saveDocument().isEmpty());
    QVERIFY(QDir().mkpath(QueldaDocumentBackups::backupsFolderFor(documentPath())));
    QVERIFY(DocumentTesting::writeRawArchive(
        QueldaDocumentBackups::backupFilePath(documentPath(), 1700000100), entries));

    QueldaDocumentBackups model;
    model.setDocumentFilePath(documentPath());
    QTRY_COMPARE_WITH_TIMEOUT(model.count(), 1, 30000);
    // Set after the archive is written and listed, since writing it would exceed the limit, and in
    // force until the test ends.
    const FileSizeLimit limit(64 * 1024);
    QVERIFY(limit.isActive());
    const QModelIndex backup = model.index(0, 0);
    // This request starts the load; the polling below sees the result once it is stored.
    backup.data(QueldaDocumentBackups::MetaDataRole);
    QTRY_VERIFY_WITH_TIMEOUT(
        backup.data(QueldaDocumentBackups::MetaDataRole).toJsonObject().value("loaded").toBool(),
        30000);
    const QJsonObject summary = backup.data(QueldaDocumentBackups::MetaDataRole).toJsonObject();
    QCOMPARE(summary.value("structureElementCount").toInt(), 2);
    QCOMPARE(summary.value("screenplayElementCount").toInt(), 3);
}

void tst_QueldaDocumentBackups::modelFollowsTheDocument()
{
    QueldaDocument *document = QueldaDocument::instance();
    // This model belongs to the document singleton, so no test creates or deletes it, and it must
    // follow the document's path without being told.
    auto *model = qobject_cast<QueldaDocumentBackups *>(document->backupFilesModel());
    QVERIFY(model != nullptr);
    QAbstractItemModelTester tester(model);

    const QString path = saveDocument();
    QVERIFY(!path.isEmpty());
    QCOMPARE(model->documentFilePath(), path);
    QCOMPARE(model->count(), 0);

    // No time is passed here, so the stamp is not known to the test; just the form of the name is
    // checked.
    QVERIFY(document->takeBackupCopy(path));
    QTRY_COMPARE_WITH_TIMEOUT(model->count(), 1, 30000);
    QVERIFY(QueldaDocument::canBeBackupFileName(
        model->latestBackup().value(QStringLiteral("filePath")).toString()));

    document->reset();
    // Compared without waiting: a reset has to clear the path and the rows immediately, or a view
    // would show backups of a closed document.
    QCOMPARE(model->documentFilePath(), QString());
    QCOMPARE(model->count(), 0);
}

void tst_QueldaDocumentBackups::emptyPathClearsTheModel()
{
    QVERIFY(writeFile(documentPath(), "current"));
    makeBackups({ 1700000100, 1700000200 });

    QueldaDocumentBackups model;
    QAbstractItemModelTester tester(&model);
    model.setDocumentFilePath(documentPath());
    QTRY_COMPARE_WITH_TIMEOUT(model.count(), 2, 30000);

    QSignalSpy countSpy(&model, &QueldaDocumentBackups::countChanged);
    QSignalSpy pathSpy(&model, &QueldaDocumentBackups::documentFilePathChanged);
    // Clearing takes effect within the call, with one signal for the count and one for the path.
    // Setting the same empty path again must emit nothing more.
    model.setDocumentFilePath(QString());
    QCOMPARE(model.count(), 0);
    QCOMPARE(countSpy.count(), 1);
    QCOMPARE(pathSpy.count(), 1);
    model.setDocumentFilePath(QString());
    QCOMPARE(pathSpy.count(), 1);

    // No listing of the old folder arrives afterwards.
    QTest::qWait(100);
    QCOMPARE(model.count(), 0);
}

QTEST_GUILESS_MAIN(tst_QueldaDocumentBackups)
#include "tst_queldadocumentbackups.moc"
