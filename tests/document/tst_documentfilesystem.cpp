/*
 * Exercises a DocumentFileSystem mostly through round trips: a container is filled and saved in a
 * temporary folder, then the archive's entries, or a second container that loads it, are compared
 * with what went in. A save deletes stored files that no listener claims, so tests that expect
 * them to last call claimPaths() first. The marker, the copy folder, the save hook and the
 * environment belong to the process, not to a container, so a test that changes one must leave it
 * as the next test expects. Some tests need a process of their own: main() answers one argument
 * before Qt Test starts, and runInChild() repeats a test under other conditions while the parent's
 * run returns early.
 */
#include "core/documentfilesystem.h"

#include "app/application.h"
#include "core/simplecrypt.h"
#include "core/zipfunctions.h"
#include "childruns.h"
#include "documenttesting.h"
#include "../blockedthreadpool.h"
#include "../byteswritten.h"

#include <QBinaryJson>
#include <QCoreApplication>
#include <QDataStream>
#include <QDateTime>
#include <QImage>
#include <QProcess>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

using namespace DocumentTesting;
using namespace ChildRuns;

namespace {

// Containers take and return a header as plain bytes, so tests compare it byte for byte and its
// spacing matters. The title also gives encipheredHeaderRoundTrip() readable words to look for in
// the stored entry.
const QByteArray Header = R"({"screenplay": {"title": "Rain on the Roof"}})";

// A new QImage holds uninitialised pixels, so fill() has to come before any use. With one colour
// throughout, a test can tell which of two images was saved from a single pixel, as
// saveWritesTheFolderAsItWasAsked() does.
QImage filledImage(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Writes a copy at path that holds only the header and the list of files kept beside it.
bool writeCopyListing(const QString &path, const QJsonArray &files)
{
    // The header is there because a load fails without one, which would hide how the list is
    // treated. Nothing is created beside the copy here: the caller decides which of the listed
    // files exist and whether their names and sizes are true.
    return writeArchive(path,
        { { QStringLiteral("_header.json"), Header },
            { QStringLiteral("_stored_beside.json"),
                QJsonDocument(QJsonObject { { "files", files } }).toJson() } });
}

// Claims every path in paths during the container's auctions.
void claimPaths(DocumentFileSystem &container, const QSet<QString> &paths)
{
    // The set is captured by value, so a caller may pass a temporary. The container is also the
    // context object, which ties the connection to its lifetime. Calls add up rather than replace
    // one another. Paths are compared as text in the form the container offers them, so pass what
    // add() or addImage() returned, not an absolute path.
    QObject::connect(&container, &DocumentFileSystem::auction, &container,
        [paths](const QString &path, int *claims) {
            // The count is raised, not set, so several listeners can claim the same file without
            // undoing each other. A count that no listener raises lets the save delete the file.
            if (paths.contains(path))
                ++*claims;
        });
}

#ifdef Q_OS_UNIX
// A full disk, as far as this process can tell, while it lives: no file grows past the limit.
class FullDisk
{
public:
    // The limit is in bytes and applies to each file by itself, not to their sum. Several files
    // can therefore still be written while it holds, as long as each one stays below it.
    explicit FullDisk(rlim_t limit)
    {
        // The limits are read before anything changes, because the destructor puts back exactly
        // this pair.
        m_set = getrlimit(RLIMIT_FSIZE, &m_original) == 0;
        // A write past the limit raises SIGXFSZ, which ends the process by default. Ignoring it
        // turns the event into a failed write that the save can report, so this has to happen
        // before the limit is lowered.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limited = m_original;
        // Only the soft limit goes down. The hard limit stays as found, because a process without
        // privileges may raise its soft limit again only up to the hard one.
        limited.rlim_cur = limit;
        // If the limits could not be read, `limited` holds zeros, and the short circuit keeps
        // those from being applied.
        m_set = m_set && setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FullDisk()
    {
        // The limit is lifted while SIGXFSZ is still ignored. In the other order, a write between
        // the two calls could end the process.
        setrlimit(RLIMIT_FSIZE, &m_original);
        std::signal(SIGXFSZ, m_handler);
    }
    // Limit and signal handling belong to the whole process, so a copy would restore them early,
    // while the first object still counts on them.
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;
    // Tests check this before the save they expect to fail: without the limit that save would
    // succeed, and the failure would point at the wrong cause.
    bool isSet() const { return m_set; }

private:
    struct rlimit m_original {};
    void (*m_handler)(int) = nullptr;
    bool m_set = false;
};
#endif

// A file system of its own at folder, in a child run's mount namespace, unmounted when it goes.
class OwnMount
{
public:
    // The folder must already exist, and the process needs the right to mount, so callers check
    // isMounted() before they rely on it. A tmpfs lives in memory, and its options can bound its
    // size, which gives a file system that really fills up.
    explicit OwnMount(const QString &folder, const QString &options = QString())
        : m_folder(folder)
    {
        QStringList arguments { QStringLiteral("-t"), QStringLiteral("tmpfs") };
        if (!options.isEmpty())
            arguments += { QStringLiteral("-o"), options };
        // execute() returns the exit code, or a negative number when the program cannot be started
        // or crashes, so comparing with zero covers a missing mount command as well as a refused
        // mount.
        m_mounted = QProcess::execute(QStringLiteral("mount"),
                        arguments + QStringList { QStringLiteral("none"), folder })
            == 0;
    }
    // A mount that failed is not undone, since umount would then act on a folder this object never
    // covered. The lazy option detaches the file system even if something in it is still open,
    // where a plain unmount would be refused as busy.
    ~OwnMount()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), { QStringLiteral("-l"), m_folder });
    }
    // Two objects for one mount would unmount it twice, the first time while the other still uses
    // it.
    OwnMount(const OwnMount &) = delete;
    OwnMount &operator=(const OwnMount &) = delete;
    bool isMounted() const { return m_mounted; }
    // A remount keeps the files already there and makes later writes fail with EROFS. That lets a
    // test fill the folder first and take the right to write away afterwards. The object does not
    // record the change, and unmounting works the same either way.
    bool makeReadOnly() const
    {
        return QProcess::execute(QStringLiteral("mount"),
                   { QStringLiteral("-o"), QStringLiteral("remount,ro"), m_folder })
            == 0;
    }

private:
    QString m_folder;
    bool m_mounted = false;
};

// TMPDIR names path while it lives.
class TemporaryFolderSetting
{
public:
    // The old value is taken in the initialiser, before the constructor's body overwrites it. Only
    // folders looked up from then on are affected: a working folder that a container has already
    // made stays where it is.
    explicit TemporaryFolderSetting(const QString &path)
        : m_previous(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(path));
    }
    ~TemporaryFolderSetting()
    {
        // qgetenv() gives a null array for a variable that is not set and an empty, non-null one
        // for a variable set to nothing. Testing isNull() rather than isEmpty() keeps the two
        // apart, so the environment comes back exactly as it was.
        if (m_previous.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_previous);
    }
    // A copy would put the old value back while the first object still needs the new one.
    TemporaryFolderSetting(const TemporaryFolderSetting &) = delete;
    TemporaryFolderSetting &operator=(const TemporaryFolderSetting &) = delete;

private:
    QByteArray m_previous;
};

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared, all
// on one object. A slot ending in _data is not a test: it fills the table for the slot of the same
// name without the ending, which then runs once for each row. A new test has to be declared here
// to run.
class tst_DocumentFileSystem : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void markerIsSetOnce();

    void zipRoundTripKeepsHeaderAndStoredFiles();
    void encipheredHeaderRoundTrip();
    void headerCipherKeyComesFromTheSetting();
    void plainHeaderWinsOverEnciphered();
    void legacyStreamLoads();
    void legacyStreamWithEmptyHeader();
    void truncatedLegacyStreamFails();
    void binaryJsonLoads();
    void unknownOrHeaderlessFilesFail_data();
    void unknownOrHeaderlessFilesFail();
    void oversizedHeadersAreRefused_data();
    void oversizedHeadersAreRefused();
    void abandonedWorkingFoldersAreRemoved();
    void quickExitRemovesTheProcessFolders();

    void auctionDeletesUnclaimedFiles();
    void copyKeepsLargeFilesBesideIt();
    void copyListReachesNothingOutside();
    void copyCutShortLeavesThePreviousWhole();
    void besideFilesComeBackOnlyToCopiesInTheCopyFolder_data();
    void besideFilesComeBackOnlyToCopiesInTheCopyFolder();
    void besideLinksAreRefused_data();
    void besideLinksAreRefused();
    void copyWritesNothingThroughLinks();
    void missingBesideFilesShareOneLine();
    void blankScanSavesAndLoads();
    void highlyPackedFileLoadsOnlyWhenAccepted();
    void failedSaveKeepsTheOldFile();
    void asyncSaveReportsOnlyTheNewest();
    void loadWaitsForAsyncSave();
    void saveWritesTheFolderAsItWasAsked_data();
    void saveWritesTheFolderAsItWasAsked();
    void saveOfAFileNoLongerOursIsCancelled_data();
    void saveOfAFileNoLongerOursIsCancelled();
    void failedFoldersAreNamed_data();
    void failedFoldersAreNamed();
    void nothingWaitsForASaveUnderWay_data();
    void nothingWaitsForASaveUnderWay();
    void savesOfOtherFilesAllReachTheirFiles();

    void storedFilesAreNamedByTheCounter();
    void storedCopyKeepsItsName_data();
    void storedCopyKeepsItsName();
    void addOfAStoredFileCopiesNothing();
    void storedFilesAreOwnerOnly();
    void absolutePathIsConfined_data();
    void absolutePathIsConfined();
    void containsAndRemove();
    void duplicateCopiesAStoredFile();
    void addImageScalesAndReplaces();
    void resetClosesOpenFilesAndEmptiesTheFolder();
    void workingFolderIsMadeOnlyWhenNeeded();
};

void tst_DocumentFileSystem::initTestCase()
{
    // This has to come before the first test, because the first marker set is the one that stays,
    // as markerIsSetOnce() shows. The same six bytes open the legacy stream that
    // oversizedHeadersAreRefused() puts together by hand, so the two literals must agree.
    DocumentFileSystem::setMarker(QByteArrayLiteral("QUELDA"));
}

void tst_DocumentFileSystem::cleanup()
{
    // Qt Test calls this after every test and every data row, also after one that failed. The copy
    // folder is static, so without the reset a row such as "no copy folder" would inherit the
    // folder of the test before it.
    DocumentFileSystem::setCopyFolder(QString());
}

void tst_DocumentFileSystem::markerIsSetOnce()
{
    // The second value has the same length as the first, so a refusal cannot be put down to its
    // size. The call is ignored rather than reported, and the check is that marker() still gives
    // the value from initTestCase().
    DocumentFileSystem::setMarker(QByteArrayLiteral("OTHER!"));
    QCOMPARE(DocumentFileSystem::marker(), QByteArrayLiteral("QUELDA"));
}

void tst_DocumentFileSystem::zipRoundTripKeepsHeaderAndStoredFiles()
{
    QTemporaryDir work;
    // The name joins letters outside Latin with an upper-case suffix, so one file covers both the
    // encoding of names and the lowering of the suffix, which has to come out as .txt.
    const QString outside = work.filePath(QStringLiteral("नोट्स.TXT"));
    QVERIFY(writeFile(outside, "attachment bytes"));

    DocumentFileSystem container;
    container.setHeader(Header);
    const QString attachment = container.add(outside, QStringLiteral("attachments"));
    QVERIFY(attachment.endsWith(QStringLiteral(".txt")));
    // An empty QSize asks for no scaling, so the stored image keeps its 40 by 30 pixels. Unlike
    // add(), which makes up a name, addImage() stores under the path it is given and returns that
    // path.
    const QString photo = container.addImage(
        filledImage(40, 30, Qt::red), QStringLiteral("characters/ਫੋਟੋ.png"), QSize(), true);
    QCOMPARE(photo, QStringLiteral("characters/ਫੋਟੋ.png"));
    // Both files have to be claimed before the save, or its auction would delete them and the
    // archive would hold the header alone.
    claimPaths(container, { attachment, photo });

    const QString document = work.filePath(QStringLiteral("script.quelda"));
    QVERIFY2(container.save(document), qPrintable(container.errorMessage()));
    QVERIFY(archiveEntries(document).contains(QStringLiteral("_header.json")));

    DocumentFileSystem loaded;
    // The format starts at a value the test does not expect, so the comparison below passes only
    // if load() really sets it.
    DocumentFileSystem::Format format = DocumentFileSystem::UnknownFormat;
    QVERIFY2(loaded.load(document, &format), qPrintable(loaded.errorMessage()));
    QCOMPARE(format, DocumentFileSystem::ZipFormat);
    QCOMPARE(loaded.header(), Header);
    QCOMPARE(loaded.read(attachment), QByteArray("attachment bytes"));
    QCOMPARE(QImage(loaded.absolutePath(photo)).size(), QSize(40, 30));
}

void tst_DocumentFileSystem::encipheredHeaderRoundTrip()
{
    QTemporaryDir work;
    const QString document = work.filePath(QStringLiteral("shared.quelda"));

    DocumentFileSystem container;
    container.setHeader(Header);
    QVERIFY(container.save(document, true));
    // The list is compared as a whole, which shows that a readable header was not written next to
    // the enciphered one.
    QCOMPARE(archiveEntries(document), QStringList(QStringLiteral("_header.json_encrypted")));
    const QByteArray stored = archiveEntry(document, QStringLiteral("_header.json_encrypted"));
    QVERIFY(!stored.contains("Rain on the Roof"));
    // Deciphering with the application's default key, outside the container, pins the stored form
    // itself. A round trip through load() alone would also pass if both directions changed
    // together.
    QCOMPARE(SimpleCrypt(Application::defaultByteCipherKey).decrypt(stored), Header);

    DocumentFileSystem loaded;
    QVERIFY(loaded.load(document));
    QCOMPARE(loaded.header(), Header);

    // Saving the same container in plain form drops the enciphered header.
    QVERIFY(container.save(document, false));
    QCOMPARE(archiveEntries(document), QStringList(QStringLiteral("_header.json")));
}

void tst_DocumentFileSystem::headerCipherKeyComesFromTheSetting()
{
    QTemporaryDir work;
    const QString document = work.filePath(QStringLiteral("shared.quelda"));
    DocumentFileSystem container;
    container.setHeader(Header);
    // This file is enciphered with the default key, because the setting is changed only
    // afterwards.
    QVERIFY(container.save(document, true));

    {
        // The inner scope ends the QSettings object, and with it any pending write, before
        // headerCipherKey() is asked.
        QSettings settings(Application::settingsFilePath(), QSettings::IniFormat);
        settings.setValue(
            QStringLiteral("Application/byteCipherKey"), QStringLiteral("0x1122334455667788"));
    }
    // The setting is text with a 0x prefix and has to be read as a hexadecimal number of 64 bits.
    QCOMPARE(DocumentFileSystem::headerCipherKey(), Q_UINT64_C(0x1122334455667788));
    DocumentFileSystem other;
    // The file is untouched, and only the key differs. A header that does not decipher makes the
    // load fail and leaves the header empty, rather than handing out unreadable bytes.
    QVERIFY(!other.load(document));
    QVERIFY(other.header().isEmpty());

    {
        QSettings settings(Application::settingsFilePath(), QSettings::IniFormat);
        // The key is removed, not set to the default, so the fallback is what gets tested. It also
        // keeps the changed key from reaching later tests. The same container then loads the file,
        // which shows that the key is looked up anew and that a failed load leaves the container
        // usable.
        settings.remove(QStringLiteral("Application/byteCipherKey"));
    }
    QCOMPARE(DocumentFileSystem::headerCipherKey(), Application::defaultByteCipherKey);
    QVERIFY(other.load(document));
    QCOMPARE(other.header(), Header);
}

void tst_DocumentFileSystem::plainHeaderWinsOverEnciphered()
{
    QTemporaryDir work;
    const QString document = work.filePath(QStringLiteral("both.quelda"));
    SimpleCrypt cipher(Application::defaultByteCipherKey);
    // The enciphered header comes first in the archive, so a loader that took the first header it
    // met would return the wrong one. The third entry climbs out of the folder: it is skipped with
    // a message, and the rest of the document still opens.
    QVERIFY(writeArchive(document,
        { { QStringLiteral("_header.json_encrypted"),
              cipher.encrypt(QByteArray("{\"from\": \"enciphered\"}")) },
            { QStringLiteral("_header.json"), QByteArray("{\"from\": \"plain\"}") },
            { QStringLiteral("../outside.txt"), QByteArray("escaped") } }));

    DocumentFileSystem container;
    // ignoreMessage() also expects: Qt Test fails the test if the message does not appear. It must
    // be called before the load that writes it.
    QTest::ignoreMessage(QtInfoMsg, "Attempted path traversal in ZIP file: ../outside.txt");
    QVERIFY(container.load(document));
    QCOMPARE(container.header(), QByteArray("{\"from\": \"plain\"}"));
    QVERIFY(!container.contains(QStringLiteral("../outside.txt")));
}

void tst_DocumentFileSystem::legacyStreamLoads()
{
    const QJsonObject object { { QStringLiteral("title"), QStringLiteral("Old Times") } };
    // The header is binary JSON here, while other tests store JSON text. The container hands back
    // the stored bytes as they are, and making sense of them is left to its user, as the second
    // comparison below does with QBinaryJson.
    const QByteArray binaryHeader = QBinaryJson::toBinaryData(QJsonDocument(object));
    const QByteArray big = noise(150000, 3);

    QTemporaryDir outer;
    const QString document = outer.filePath(QStringLiteral("old.quelda"));
    // Each entry after the first is a case of its own: an empty file, a path that climbs, a name
    // outside Latin with large content, an absolute path, and a backslash as separator. One stream
    // holds them all, so a refused entry also has to be skipped in full for the next one to be
    // read correctly.
    QVERIFY(writeFile(document,
        legacyFile(binaryHeader,
            { { QStringLiteral("attachments/1.txt"), "first" },
                { QStringLiteral("attachments/empty.txt"), QByteArray() },
                { QStringLiteral("../../escape.txt"), "outside" },
                { QStringLiteral("characters/ਚਿੱਤਰ.jpg"), big },
                { QStringLiteral("/abs.txt"), "absolute" },
                { QStringLiteral("notes\\deep.txt"), "backslash" } })));

    DocumentFileSystem container;
    DocumentFileSystem::Format format = DocumentFileSystem::UnknownFormat;
    // The two refused paths are reported one by one, and neither makes the load fail.
    QTest::ignoreMessage(QtInfoMsg, "Attempted path traversal in document file: ../../escape.txt");
    QTest::ignoreMessage(QtInfoMsg, "Attempted path traversal in document file: /abs.txt");
    QVERIFY2(container.load(document, &format), qPrintable(container.errorMessage()));
    QCOMPARE(format, DocumentFileSystem::LegacyFormat);
    QCOMPARE(container.header(), binaryHeader);
    QCOMPARE(QBinaryJson::fromBinaryData(container.header()).object(), object);
    QCOMPARE(container.read(QStringLiteral("attachments/1.txt")), QByteArray("first"));
    QCOMPARE(container.read(QStringLiteral("characters/ਚਿੱਤਰ.jpg")), big);
    // The backslash was turned into a separator, so the file lies in a folder `notes` and is found
    // under the path with a slash.
    QCOMPARE(container.read(QStringLiteral("notes/deep.txt")), QByteArray("backslash"));
    // A stored file without content is not brought back, and the load gives no error for it.
    QVERIFY(!container.contains(QStringLiteral("attachments/empty.txt")));
    QVERIFY(!QFileInfo::exists(QStringLiteral("/abs.txt")));
    // The document is still the only file in its folder, so nothing was unpacked next to it.
    QCOMPARE(filesUnder(outer.path()), QStringList(QStringLiteral("old.quelda")));
}

void tst_DocumentFileSystem::legacyStreamWithEmptyHeader()
{
    QTemporaryDir work;
    const QString document = work.filePath(QStringLiteral("empty.quelda"));
    // In this format an empty header is accepted and the load succeeds. In an archive it is
    // refused: see the row "empty plain header" of unknownOrHeaderlessFilesFail().
    QVERIFY(writeFile(document, legacyFile(QByteArray(), {})));

    DocumentFileSystem container;
    DocumentFileSystem::Format format = DocumentFileSystem::UnknownFormat;
    QVERIFY(container.load(document, &format));
    QCOMPARE(format, DocumentFileSystem::LegacyFormat);
    QVERIFY(container.header().isEmpty());
}

void tst_DocumentFileSystem::truncatedLegacyStreamFails()
{
    QTemporaryDir work;
    const QString document = work.filePath(QStringLiteral("cut.quelda"));
    QByteArray bytes = legacyFile(Header,
        { { QStringLiteral("a.txt"), "complete" }, { QStringLiteral("b.txt"), noise(5000, 1) } });
    // The cut takes the end of the stream, where the 5000 bytes of b.txt lie. The header and a.txt
    // come before it and are whole.
    bytes.chop(100);
    QVERIFY(writeFile(document, bytes));

    DocumentFileSystem container;
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("is damaged")));
    QVERIFY(!container.load(document));
    // A load succeeds whole or not at all: the header and a.txt were readable, yet neither is kept
    // once the stream proves damaged further on.
    QVERIFY(container.header().isEmpty());
    QVERIFY(!container.contains(QStringLiteral("a.txt")));
    QVERIFY(!container.errorMessage().isEmpty());
}

void tst_DocumentFileSystem::binaryJsonLoads()
{
    const QJsonObject object { { QStringLiteral("version"), 1 } };
    const QByteArray bytes = QBinaryJson::toBinaryData(QJsonDocument(object));
    // This format has no marker in front. The four letters with which Qt's binary JSON starts are
    // what tells it from the other kinds, so the test first makes sure that they are there.
    QVERIFY(bytes.startsWith("qbjs"));
    QTemporaryDir work;
    const QString document = work.filePath(QStringLiteral("oldest.quelda"));
    QVERIFY(writeFile(document, bytes));

    DocumentFileSystem container;
    DocumentFileSystem::Format format = DocumentFileSystem::UnknownFormat;
    QVERIFY(container.load(document, &format));
    QCOMPARE(format, DocumentFileSystem::BinaryJsonFormat);
    // The entire file is the header, tag included, so it can be handed to QBinaryJson as it
    // stands. There are no stored files in this format.
    QCOMPARE(container.header(), bytes);
    QCOMPARE(QBinaryJson::fromBinaryData(container.header()).object(), object);
}

void tst_DocumentFileSystem::unknownOrHeaderlessFilesFail_data()
{
    // A row fills one of the two columns: entries to be packed into an archive, or bytes to be
    // written as they are. The test goes by whether rawBytes is empty.
    QTest::addColumn<QList<Entry>>("entries");
    QTest::addColumn<QByteArray>("rawBytes");
    QTest::newRow("not an archive") << QList<Entry>() << QByteArray("just some text");
    QTest::newRow("archive without header")
        << QList<Entry> { { QStringLiteral("attachments/1.txt"), "x" } } << QByteArray();
    QTest::newRow("empty plain header")
        << QList<Entry> { { QStringLiteral("_header.json"), QByteArray() } } << QByteArray();
    // The entry has the right name but was not made by the cipher, so a header is found and then
    // cannot be read.
    QTest::newRow("undecipherable header")
        << QList<Entry> { { QStringLiteral("_header.json_encrypted"), "garbage" } } << QByteArray();
}

void tst_DocumentFileSystem::unknownOrHeaderlessFilesFail()
{
    QFETCH(QList<Entry>, entries);
    QFETCH(QByteArray, rawBytes);

    QTemporaryDir work;
    const QString document = work.filePath(QStringLiteral("bad.quelda"));
    if (rawBytes.isEmpty())
        QVERIFY(writeArchive(document, entries));
    else
        QVERIFY(writeFile(document, rawBytes));

    DocumentFileSystem container;
    // The container starts with a header from before, so the check after the load shows that a
    // failed load clears it instead of leaving the old document half in place.
    container.setHeader(Header);
    // No row expects LegacyFormat, so a load that left the variable alone would be noticed.
    DocumentFileSystem::Format format = DocumentFileSystem::LegacyFormat;
    // The pattern matches any message that is not empty. A refused archive writes one message and
    // raw text writes two, hence the second call below for rows with raw bytes.
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral(".")));
    if (!rawBytes.isEmpty())
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral(".")));
    QVERIFY(!container.load(document, &format));
    QVERIFY(container.header().isEmpty());
    QVERIFY(!container.errorMessage().isEmpty());
    QVERIFY(container.notADocument());
    // A header entry that is empty or cannot be deciphered still marks the file as a ZIP document.
    // An archive with no header entry at all is not recognised, and its format is UnknownFormat.
    if (rawBytes.isEmpty())
        QCOMPARE(format,
            entries.constFirst().first.startsWith(QLatin1String("_header"))
                ? DocumentFileSystem::ZipFormat
                : DocumentFileSystem::UnknownFormat);
    else
        QCOMPARE(format, DocumentFileSystem::UnknownFormat);
}

void tst_DocumentFileSystem::oversizedHeadersAreRefused_data()
{
    // The text is more than a label: the test picks the way the file is built by comparing it and
    // its start, so a new row has to follow the same scheme.
    QTest::addColumn<QString>("kind");

    QTest::newRow("archive header declaring gigabytes") << "archive";
    QTest::newRow("archive header under a dotted name declaring gigabytes") << "archive, dotted";
    QTest::newRow("archive header of 65 MB") << "archive, real";
    QTest::newRow("legacy header declaring gigabytes") << "legacy";
    QTest::newRow("legacy header unpacking past its declaration") << "legacy, lying";
}

void tst_DocumentFileSystem::oversizedHeadersAreRefused()
{
    QFETCH(QString, kind);

    QTemporaryDir work;
    const QString document = work.filePath(QStringLiteral("bomb.quelda"));
    // 3584 MiB is 3758096384 bytes. That fits the 32-bit size fields used here but is above
    // 2147483647, so it would turn negative in a signed 32-bit number.
    const quint32 gigabytes = 3584u * 1024u * 1024u;
    if (kind.startsWith(QLatin1String("archive")) && kind != QLatin1String("archive, real")) {
        // The packed data is only 65536 spaces, while the size declared for it is 3.5 GiB, so the
        // refusal can rest on the declaration alone. In the dotted row the name `./_header.json`
        // leads to the same place as `_header.json`, and the limit has to hold for it too.
        QVERIFY(writeRawArchive(document,
            { { kind == QLatin1String("archive") ? QStringLiteral("_header.json")
                                                  : QStringLiteral("./_header.json"), rawDeflate(QByteArray(65536, ' ')), gigabytes },
                { QStringLiteral("attachments/1.txt"), rawDeflate("kept?"), 5 } }));
    } else if (kind == QLatin1String("archive, real")) {
        quint32 crc = 0;
        // Here the declaration is true: the entry really unpacks to 65 MiB, which is 68157440
        // bytes. The checksum is computed as well, so a refusal cannot be blamed on a damaged
        // entry.
        const qint64 size = 65 * 1024 * 1024;
        const QByteArray packed = deflatedRun(size, ' ', &crc);
        QVERIFY(writeRawArchive(document,
            { { QStringLiteral("_header.json"), packed, quint64(size), Z_DEFLATED, crc } }));
    } else {
        // qCompress() form: the unpacked size, big-endian, then a zlib stream.
        QByteArray compressed = kind == QLatin1String("legacy")
            ? qCompress(QByteArray(65536, ' '))
            : qCompress(QByteArray(65 * 1024 * 1024, ' '));
        // The first four bytes are overwritten and the zlib stream behind them stays valid. In the
        // "legacy" row 65536 bytes claim to be 3.5 GiB. In the other, 65 MiB claim to be 1000
        // bytes, so trusting the number is not enough and the unpacking itself has to stop.
        qToBigEndian<quint32>(
            kind == QLatin1String("legacy") ? gigabytes : 1000u, compressed.data());
        QByteArray body;
        QDataStream stream(&body, QIODevice::WriteOnly);
        // QDataStream writes a byte array as its length followed by its bytes. The marker is put
        // in front afterwards, outside the stream, so that it carries no length of its own.
        stream << compressed;
        QVERIFY(writeFile(document, QByteArrayLiteral("QUELDA") + body));
    }

    DocumentFileSystem container;
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral(".")));
    QVERIFY(!container.load(document));
    // A header that is too large is a different refusal from a file that is no document. The flag
    // keeps the two apart for the caller, next to the same false result.
    QVERIFY(!container.notADocument());
    QVERIFY(container.header().isEmpty());
    QVERIFY(container.errorMessage().contains(QDir::toNativeSeparators(document)));
    // Only the archive rows have their wording checked. The legacy rows are held to naming the
    // file.
    if (kind.startsWith(QLatin1String("archive"))) {
        QVERIFY2(container.errorMessage().contains(QStringLiteral("more than any real document")),
            qPrintable(container.errorMessage()));
    }
    // Nothing was unpacked.
    const QString folder = QFileInfo(container.absolutePath(QStringLiteral("x"))).absolutePath();
    QCOMPARE(filesUnder(folder), QStringList());
}

void tst_DocumentFileSystem::abandonedWorkingFoldersAreRemoved()
{
    // A temporary folder of its own, holding what runs of the program left behind.
    QTemporaryDir temp;
    const QByteArray previousTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    // Put back however the test ends: the tests after it make their folders there.
    const auto restoreTemp = qScopeGuard([&previousTemp] {
        if (previousTemp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", previousTemp);
    });

    // A container's own folder carries the host and the process's id.
    DocumentFileSystem container;
    // The working folder is not asked for by name: the parent of any path directly inside it is
    // the folder, and the file `x` need not exist. Asking for the path also makes the folder,
    // which is why it can be expected to exist near the end of this test.
    const QString working = QFileInfo(container.absolutePath(QStringLiteral("x"))).absolutePath();
    const QString own = QString::number(QCoreApplication::applicationPid());
    const QString name = QFileInfo(working).fileName();
    QVERIFY(name.startsWith(QStringLiteral("quelda-doc-")));
    // The name ends in the process id, a dash and six characters that vary. With the id 4321 the
    // part starts 6 + 4 + 1 = 11 characters from the end and is 5 long: "4321-".
    QCOMPARE(name.mid(name.size() - 6 - own.size() - 1, own.size() + 1), own + QLatin1Char('-'));
    // What is left is the prefix with the host and the dash after it, so names for other processes
    // of this host can be built by appending an id.
    const QString thisHost = name.left(name.size() - 6 - own.size() - 1);

    // An id whose process has ended is needed for the names below. A made-up number could belong
    // to a running process, and the folder would then rightly be kept.
    const qint64 ended = endedProcessId();
    QVERIFY(ended > 0);
    // Only the first folder qualifies: this host and a process that is gone. The others each
    // differ in one respect: the process is still running, the host is another, no number stands
    // where the id should be, or the prefix is a different one.
    const QStringList folders { thisHost + QStringLiteral("%1-aB3xY9").arg(ended),
        thisHost + QStringLiteral("%1-kQ81zz").arg(own),
        QStringLiteral("quelda-doc-elsewhere.example-%1-aB3xY9").arg(ended),
        thisHost + QStringLiteral("x-aB3xY9"), QStringLiteral("other-%1-aB3xY9").arg(ended) };
    // Each folder gets a file inside, so the one that qualifies has to be removed with its content
    // and not merely as an empty folder.
    for (const QString &folder : folders)
        QVERIFY(writeFile(temp.filePath(folder + QStringLiteral("/_header.json")), Header));
    // The name would qualify, but it belongs to a plain file. Only folders may be removed.
    const QString file = thisHost + QStringLiteral("%1-fileXX").arg(ended);
    QVERIFY(writeFile(temp.filePath(file), "file"));
#ifdef Q_OS_UNIX
    // A run in a sandbox of its own, whose id means nothing here, still holds its folder.
    const QString sandboxed = thisHost + QStringLiteral("%1-sndbox").arg(ended);
    QVERIFY(writeFile(temp.filePath(sandboxed + QStringLiteral("/_header.json")), Header));
    // flock() ties a lock to the open file description, so a second open of the folder conflicts
    // with it even within one process. That lets this test play the part of the other run. Going
    // by the id alone, the folder would be removed.
    const int held = ::open(QFile::encodeName(temp.filePath(sandboxed)).constData(), O_RDONLY);
    QVERIFY(held >= 0 && ::flock(held, LOCK_EX | LOCK_NB) == 0);
    // Closing the descriptor gives up the lock. The guard does so even if a check below fails and
    // the function returns early.
    const auto release = qScopeGuard([held] { ::close(held); });
#endif

    // The result is the number of folders removed. The value 1 shows that nothing beyond the first
    // folder was counted, and the checks below show that nothing else went either.
    QCOMPARE(DocumentFileSystem::removeAbandonedFolders(), 1);

    QVERIFY(!QFileInfo::exists(temp.filePath(folders.at(0))));
    for (const QString &folder : folders.mid(1))
        QVERIFY2(QFileInfo::exists(temp.filePath(folder)), qPrintable(folder));
    QVERIFY(QFileInfo::exists(working));
    QVERIFY(QFileInfo::exists(temp.filePath(file)));
#ifdef Q_OS_UNIX
    QVERIFY(QFileInfo::exists(temp.filePath(sandboxed)));
#endif
}

void tst_DocumentFileSystem::quickExitRemovesTheProcessFolders()
{
    // Another run of this program fills two containers, drops a third and ends through
    // quick_exit(), which runs no destructors.
    QProcess child;
    // The child is this same program. main() sees the argument and calls quickExitWithFolders()
    // instead of running tests.
    child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--quick-exit") });
    QVERIFY(child.waitForFinished(60000));
    // A crash would also leave a code in exitCode(), so the way the child ended is checked first.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    const QStringList folders
        = QString::fromLocal8Bit(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The third container was destroyed in the child and its folder is not printed, so two lines
    // are expected. The count also guards the loop below, which would pass without checking
    // anything if the output were empty.
    QCOMPARE(folders.size(), 2);
    for (const QString &folder : folders) {
        // Checking the place first means that the following check speaks about a real working
        // folder and not about some text that names no file.
        QVERIFY2(folder.startsWith(QDir::tempPath() + QStringLiteral("/quelda-doc-")),
            qPrintable(folder));
        QVERIFY2(!QFileInfo::exists(folder), qPrintable(folder));
    }
}

// The child of quickExitRemovesTheProcessFolders(): prints the folders it leaves.
[[noreturn]] void quickExitWithFolders()
{
    // Fills a container with one file and returns its working folder. The folder has to hold
    // something, so that its removal is tested with content.
    const auto fill = [](DocumentFileSystem &container) {
        // The file is opened by QFile, which does not create missing folders. The second argument
        // is what has the `photos` folder made along with the path.
        QFile file(container.absolutePath(QStringLiteral("photos/1.png"), true));
        // A failure ends the child with a code other than zero, which the parent checks before it
        // reads the output.
        if (!file.open(QIODevice::WriteOnly) || file.write("png") != 3)
            std::exit(EXIT_FAILURE);
        return QFileInfo(container.absolutePath(QStringLiteral("x"))).absolutePath();
    };
    // The two containers cover two lifetimes. A static one would be destroyed by a normal exit but
    // not by quick_exit(), and one on the heap that is never deleted would not be destroyed by
    // either.
    static DocumentFileSystem first;
    auto *second = new DocumentFileSystem;
    {
        DocumentFileSystem dropped;
        fill(dropped);
    }
    // The order in which the two calls run is not fixed, but each result has its own place in the
    // output. The texts live until the whole statement ends, which is long enough for printf().
    std::printf("%s\n%s\n", qPrintable(fill(first)), qPrintable(fill(*second)));
    // quick_exit() does not flush the standard streams, and output to a pipe is buffered. Without
    // this call the parent would read nothing.
    std::fflush(stdout);
    std::quick_exit(EXIT_SUCCESS);
}

void tst_DocumentFileSystem::auctionDeletesUnclaimedFiles()
{
    QTemporaryDir work;
    QVERIFY(writeFile(work.filePath(QStringLiteral("keep.txt")), "keep"));
    QVERIFY(writeFile(work.filePath(QStringLiteral("drop.txt")), "drop"));

    DocumentFileSystem container;
    container.setHeader(Header);
    const QString kept
        = container.add(work.filePath(QStringLiteral("keep.txt")), QStringLiteral("attachments"));
    const QString dropped
        = container.add(work.filePath(QStringLiteral("drop.txt")), QStringLiteral("annotation"));
    QStringList offered;
    // This listener only records what is offered and leaves the count alone, so it does not keep a
    // file alive. A second listener does the claiming, which also shows that the two work side by
    // side.
    connect(&container, &DocumentFileSystem::auction, this,
        [&offered](const QString &path, int *) { offered.append(path); });
    claimPaths(container, { kept });

    const QString document = work.filePath(QStringLiteral("doc.quelda"));
    QVERIFY(container.save(document));
    // The files are offered in the order of their paths, `annotation` before `attachments`,
    // although the one kept was added first.
    QCOMPARE(offered, QStringList({ dropped, kept }));
    QVERIFY(!container.contains(dropped));
    QVERIFY(container.contains(kept));
    // The archive is written after the auction, so a file dropped there is missing both from the
    // working folder and from the document.
    QCOMPARE(archiveEntries(document), QStringList({ QStringLiteral("_header.json"), kept }));

    // The header written by the last save is offered next time like any stored file.
    offered.clear();
    QVERIFY(container.save(document));
    // The dropped file is not offered again. The header's own file is claimed by no listener here,
    // yet the save goes through, since each save writes the header anew.
    QCOMPARE(offered, QStringList({ QStringLiteral("_header.json"), kept }));
}

void tst_DocumentFileSystem::copyKeepsLargeFilesBesideIt()
{
    QTemporaryDir work;
    // Writing a copy does not need the copy folder, but loading one does: files beside a copy are
    // brought back only when the copy lies in this folder.
    DocumentFileSystem::setCopyFolder(work.path());
    const QByteArray clip = noise(300000, 5);
    QVERIFY(writeFile(work.filePath(QStringLiteral("clip.bin")), clip));
    // It is as large as the clip, so size alone would put it beside the copy. Being named in the
    // last argument of saveCopy() is what keeps it inside.
    QVERIFY(writeFile(work.filePath(QStringLiteral("cover.bin")), noise(300000, 6)));
    QVERIFY(writeFile(work.filePath(QStringLiteral("note.txt")), "a small note"));
    DocumentFileSystem container;
    const QString large
        = container.add(work.filePath(QStringLiteral("clip.bin")), QStringLiteral("attachments"));
    const QString inside
        = container.add(work.filePath(QStringLiteral("cover.bin")), QStringLiteral("cover"));
    const QString small
        = container.add(work.filePath(QStringLiteral("note.txt")), QStringLiteral("attachments"));
    claimPaths(container, { large, inside, small });
    const QString copy = work.filePath(QStringLiteral("copy.quelda"));
    // The header comes from a function rather than from setHeader(). result() waits for the copy
    // and gives the error text, where an empty one means success, so a comparison with an empty
    // string also prints the reason when it fails.
    const auto writeCopy = [&] {
        return container
            .saveCopy(copy, [] { return Header; }, false, DocumentFileSystem::SyncSave, { inside })
            .result();
    };

    // The large file lies beside the copy; the small one and the one asked for are inside it.
    QCOMPARE(writeCopy(), QString());
    const QDir beside(DocumentFileSystem::besideFolder(copy));
    const QStringList besideFiles = beside.entryList(QDir::Files);
    QCOMPARE(besideFiles.size(), 1);
    const QStringList entries = archiveEntries(copy);
    QVERIFY(entries.contains(inside));
    QVERIFY(entries.contains(small));
    QVERIFY(!entries.contains(large));
    DocumentFileSystem loaded;
    QVERIFY2(loaded.load(copy), qPrintable(loaded.errorMessage()));
    QCOMPARE(loaded.header(), Header);
    QCOMPARE(loaded.read(large), clip);
    QCOMPARE(loaded.read(small), QByteArray("a small note"));
    // No warnings means that the large file was found and accepted beside the copy. The warning
    // wanted further down has to come from the missing file alone.
    QCOMPARE(loaded.loadWarnings(), QStringList());

    // Unchanged, it is not written again; changed, it is, and the old one goes.
    const QFileInfo kept(beside.filePath(besideFiles.constFirst()));
    // The time is read now and kept as a value. The later comparison makes a new QFileInfo,
    // because an existing one may answer from what it has cached.
    const QDateTime keptAt = kept.lastModified();
    QCOMPARE(writeCopy(), QString());
    QCOMPARE(beside.entryList(QDir::Files), besideFiles);
    QCOMPARE(QFileInfo(kept.absoluteFilePath()).lastModified(), keptAt);
    const QByteArray recut = noise(310000, 7);
    // The stored file is overwritten in the working folder directly, behind the container's back,
    // so the next copy has to notice the change by looking at the file.
    QVERIFY(writeFile(container.absolutePath(large), recut));
    QCOMPARE(writeCopy(), QString());
    QCOMPARE(beside.entryList(QDir::Files).size(), 1);
    // The file beside the copy gets another name when its content changes. A new version can
    // therefore be written next to the old one, which copyCutShortLeavesThePreviousWhole() depends
    // on.
    QVERIFY(beside.entryList(QDir::Files) != besideFiles);
    QVERIFY(loaded.load(copy));
    QCOMPARE(loaded.read(large), recut);

    // A file missing beside the copy is left out, and said so; the rest opens.
    QVERIFY(QDir(beside).removeRecursively());
    QVERIFY(loaded.load(copy));
    QCOMPARE(loaded.read(small), QByteArray("a small note"));
    QVERIFY(!loaded.contains(large));
    QCOMPARE(loaded.loadWarnings().size(), 1);
    QVERIFY(loaded.loadWarnings().constFirst().contains(large));
}

void tst_DocumentFileSystem::copyListReachesNothingOutside()
{
    QTemporaryDir work;
    DocumentFileSystem::setCopyFolder(work.path());
    const QString copy = work.filePath(QStringLiteral("crafted.quelda"));
    const QDir beside(DocumentFileSystem::besideFolder(copy));
    // The folder is made by hand because no saveCopy() runs here: the list is written by the test,
    // so it can hold what the container would not write.
    QVERIFY(QDir().mkpath(beside.path()));
    QVERIFY(writeFile(beside.filePath(QStringLiteral("good")), "kept beside"));
    QVERIFY(writeFile(work.filePath(QStringLiteral("secret.txt")), "not for the document"));
    // An item says where the file goes in the container, what it is called beside the copy, and
    // how large it should be.
    const auto listed = [](const QString &path, const QString &name, qint64 size) {
        return QJsonObject { { "path", path }, { "name", name }, { "size", size } };
    };
    // Each of the first three items breaks one rule and is right otherwise: a path that climbs, a
    // name that climbs, a wrong size. "kept beside" has 11 bytes and "not for the document" has
    // 20, so the second item cannot be refused for its size. The fourth has nothing wrong and has
    // to come through.
    const QJsonArray files { listed(
                                 QStringLiteral("../../escaped.txt"), QStringLiteral("good"), 11),
        listed(QStringLiteral("attachments/a.txt"), QStringLiteral("../secret.txt"), 20),
        listed(QStringLiteral("attachments/b.txt"), QStringLiteral("good"), 999),
        listed(QStringLiteral("attachments/c.txt"), QStringLiteral("good"), 11) };
    QVERIFY(writeCopyListing(copy, files));

    DocumentFileSystem loaded;
    QVERIFY2(loaded.load(copy), qPrintable(loaded.errorMessage()));
    QCOMPARE(loaded.read(QStringLiteral("attachments/c.txt")), QByteArray("kept beside"));
    for (const char *refused : { "attachments/a.txt", "attachments/b.txt" })
        QVERIFY2(!loaded.contains(QString::fromLatin1(refused)), refused);
    // The refused files share one line in the order of the list, named by the path the list gives
    // them, even the one that climbs. The load as a whole succeeds.
    QCOMPARE(loaded.loadWarnings(),
        QStringList(QStringLiteral("'../../escaped.txt', 'attachments/a.txt', 'attachments/b.txt' "
                                   "were left out: they are missing or damaged beside '%1'.")
                        .arg(QDir::toNativeSeparators(copy))));
    QVERIFY(!QFileInfo::exists(work.filePath(QStringLiteral("escaped.txt"))));
    // The list belongs to the copy and not to the document, so it is not left among the stored
    // files, where the next save would offer it in the auction.
    QVERIFY(!QFileInfo::exists(loaded.absolutePath(QStringLiteral("_stored_beside.json"))));
}

void tst_DocumentFileSystem::copyCutShortLeavesThePreviousWhole()
{
#ifdef Q_OS_UNIX
    QTemporaryDir work;
    DocumentFileSystem::setCopyFolder(work.path());
    QVERIFY(writeFile(work.filePath(QStringLiteral("clip.bin")), noise(300000, 21)));
    DocumentFileSystem container;
    const QString large
        = container.add(work.filePath(QStringLiteral("clip.bin")), QStringLiteral("attachments"));
    // Below the size kept beside the copy, and too large together for the disk below.
    QStringList smalls;
    // Each file has 200000 bytes and goes into the archive, while the 300000 bytes of the clip lie
    // beside it. noise() has to give the same bytes for the same length and seed, since this test
    // calls it again later to compare.
    for (quint32 seed : { 22, 23 }) {
        const QString source = work.filePath(QStringLiteral("scan%1.bin").arg(seed));
        QVERIFY(writeFile(source, noise(200000, seed)));
        smalls.append(container.add(source, QStringLiteral("attachments")));
    }
    claimPaths(container, { large, smalls.at(0), smalls.at(1) });
    const QString copy = work.filePath(QStringLiteral("copy.quelda"));
    const auto writeCopy = [&](const QByteArray &header) {
        // The header is captured by value, so the function handed over does not depend on the
        // caller's argument.
        return container.saveCopy(copy, [header] { return header; }).result();
    };
    QCOMPARE(writeCopy(Header), QString());
    // The first copy is kept in memory as bytes. Comparing the whole file later shows more than
    // that it still opens.
    const QByteArray previous = readFile(copy);
    const QDir beside(DocumentFileSystem::besideFolder(copy));
    const QStringList previousBeside = beside.entryList(QDir::Files);

    // The changed large file fits beside the copy; the archive with the small ones does not.
    QVERIFY(writeFile(container.absolutePath(large), noise(300001, 24)));
    QString failure;
    {
        // The changed clip has 300001 bytes and stays under 350000. The archive needs about 400000
        // for the two small files, since noise hardly packs, and fails. The failure thus comes
        // after the new file was already written beside the copy.
        const FullDisk disk(350000);
        QVERIFY(disk.isSet());
        failure = writeCopy("{}");
    }
    QVERIFY(failure.contains(QStringLiteral("previous copy is unchanged")));
    QCOMPARE(readFile(copy), previous);
    // The old files may go only once the new archive is in place, because until then the previous
    // copy still lists them. Files left by the failed attempt are allowed at this point.
    for (const QString &name : previousBeside)
        QVERIFY2(beside.exists(name), qPrintable(name));

    DocumentFileSystem loaded;
    QVERIFY2(loaded.load(copy), qPrintable(loaded.errorMessage()));
    QCOMPARE(loaded.header(), Header);
    // The clip comes back as it was before the change, so the old list and the old file beside the
    // copy still belong together.
    QCOMPARE(loaded.read(large), noise(300000, 21));
    QCOMPARE(loaded.loadWarnings(), QStringList());

    // The next copy that is written leaves beside it only what it lists.
    QCOMPARE(writeCopy(Header), QString());
    // Hidden files are counted too, which would show a partial file left by the attempt that
    // failed. One file remains: the new version of the clip.
    QCOMPARE(beside.entryList(QDir::Files | QDir::Hidden).size(), 1);
    QVERIFY(loaded.load(copy));
    QCOMPARE(loaded.read(large), noise(300001, 24));
#endif
}

namespace {

// A copy written by saveCopy() at path that keeps one large stored file beside it; the file's
// path in the container, and its bytes.
QString writeCopyWithLargeFile(const QString &path, QByteArray *bytes)
{
    // The source folder goes when the function returns. The container keeps its own copy of the
    // file, and result() has waited for the writing by then, so nothing refers to it afterwards.
    // An empty result means that some step failed, and callers check for it.
    QTemporaryDir source;
    *bytes = noise(300000, 31);
    if (!writeFile(source.filePath(QStringLiteral("clip.bin")), *bytes))
        return QString();
    DocumentFileSystem container;
    const QString large = container.add(
        source.filePath(QStringLiteral("clip.bin")), QStringLiteral("attachments"));
    claimPaths(container, { large });
    if (!container.saveCopy(path, [] { return Header; }).result().isEmpty())
        return QString();
    return large;
}

// Copies a copy and the folder beside it to path.
bool duplicateCopy(const QString &copy, const QString &path)
{
    // QFile::copy() does not overwrite, so this returns false if a file is already at the path. An
    // empty folder beside the copy counts as success, since all_of() is true for no names.
    const QDir from(DocumentFileSystem::besideFolder(copy));
    const QDir to(DocumentFileSystem::besideFolder(path));
    if (!QFile::copy(copy, path) || !QDir().mkpath(to.path()))
        return false;
    const QStringList names = from.entryList(QDir::Files);
    return std::all_of(names.cbegin(), names.cend(),
        [&](const QString &name) { return QFile::copy(from.filePath(name), to.filePath(name)); });
}

} // namespace

void tst_DocumentFileSystem::besideFilesComeBackOnlyToCopiesInTheCopyFolder_data()
{
    QTest::addColumn<bool>("copyFolderSet");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<bool>("brought");

    // The rows change one condition at a time: the setting, the place of the file, and whether the
    // path is a link. Only the first may bring the file back.
    QTest::newRow("a copy in the copy folder") << true << "vault/copy.quelda" << true;
    QTest::newRow("no copy folder") << false << "vault/copy.quelda" << false;
    QTest::newRow("a document received elsewhere") << true << "inbox/copy.quelda" << false;
    QTest::newRow("a link in the copy folder") << true << "vault/link.quelda" << false;
}

// A document from anywhere but the vault may list any file of the user's as kept beside it:
// the list is read for the vault's own copies only.
void tst_DocumentFileSystem::besideFilesComeBackOnlyToCopiesInTheCopyFolder()
{
    QFETCH(bool, copyFolderSet);
    QFETCH(QString, opened);
    QFETCH(bool, brought);

    QTemporaryDir work;
    const QDir root(work.path());
    QVERIFY(root.mkpath(QStringLiteral("vault")) && root.mkpath(QStringLiteral("inbox")));
    const QString copy = root.filePath(QStringLiteral("vault/copy.quelda"));
    QByteArray bytes;
    // This runs before the copy folder is set, so writing a copy and the folder beside it does not
    // depend on the setting.
    const QString large = writeCopyWithLargeFile(copy, &bytes);
    QVERIFY(!large.isEmpty());
    QVERIFY(duplicateCopy(copy, root.filePath(QStringLiteral("inbox/copy.quelda"))));
    // The link's own folder beside it is real: only the link itself is in question.
    QVERIFY(QFile::link(root.filePath(QStringLiteral("inbox/copy.quelda")),
        root.filePath(QStringLiteral("vault/link.quelda"))));
    // duplicateCopy() cannot be given the link's path, because a file already stands there. A copy
    // is made under another name instead, and its folder is renamed to the one that belongs to the
    // link.
    QVERIFY(duplicateCopy(copy, root.filePath(QStringLiteral("vault/other.quelda"))));
    QVERIFY(QDir().rename(DocumentFileSystem::besideFolder(root.filePath("vault/other.quelda")),
        DocumentFileSystem::besideFolder(root.filePath("vault/link.quelda"))));
    if (copyFolderSet)
        DocumentFileSystem::setCopyFolder(root.filePath(QStringLiteral("vault")));

    DocumentFileSystem loaded;
    QVERIFY2(loaded.load(root.filePath(opened)), qPrintable(loaded.errorMessage()));
    QCOMPARE(loaded.header(), Header);
    // read() gives an empty array for a file that is not there. The document opens either way:
    // outside the copy folder the listed file is simply missing.
    QCOMPARE(loaded.read(large), brought ? bytes : QByteArray());
    // No warning is given even when the file was not brought back. Ignoring the list is different
    // from following it and finding a file missing.
    QCOMPARE(loaded.loadWarnings(), QStringList());
}

void tst_DocumentFileSystem::besideLinksAreRefused_data()
{
    QTest::addColumn<bool>("folderLinked");

    QTest::newRow("the folder beside the copy") << true;
    QTest::newRow("a file in it") << false;
}

// A link beside a copy, whatever it leads to, is not followed: the file it names is left out,
// and said why.
void tst_DocumentFileSystem::besideLinksAreRefused()
{
    QFETCH(bool, folderLinked);

    QTemporaryDir work;
    DocumentFileSystem::setCopyFolder(work.path());
    const QString copy = work.filePath(QStringLiteral("copy.quelda"));
    QByteArray bytes;
    const QString large = writeCopyWithLargeFile(copy, &bytes);
    QVERIFY(!large.isEmpty());

    // The same bytes elsewhere, reached through a link.
    QTemporaryDir elsewhere;
    const QDir beside(DocumentFileSystem::besideFolder(copy));
    // The copy keeps one large file, so the first name is the only one.
    const QString name = beside.entryList(QDir::Files).constFirst();
    // The original is moved away rather than copied, so the link is the only way left to the
    // bytes. Its target has the right name and content, which means that a refusal can only be
    // about the link. Both temporary folders lie in the same place, so a rename is enough.
    if (folderLinked) {
        QVERIFY(QDir().rename(beside.path(), elsewhere.filePath(QStringLiteral("kept"))));
        QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("kept")), beside.path()));
    } else {
        QVERIFY(QFile::rename(beside.filePath(name), elsewhere.filePath(name)));
        QVERIFY(QFile::link(elsewhere.filePath(name), beside.filePath(name)));
    }

    DocumentFileSystem loaded;
    QVERIFY2(loaded.load(copy), qPrintable(loaded.errorMessage()));
    // The load succeeds and only this file is missing, as with a file that is gone. The warning
    // differs, though: it gives the link as the reason.
    QVERIFY(!loaded.contains(large));
    QCOMPARE(loaded.loadWarnings().size(), 1);
    QVERIFY2(loaded.loadWarnings().constFirst().contains(QStringLiteral("symbolic link")),
        qPrintable(loaded.loadWarnings().constFirst()));
}

// A link in the place of a copy or of the folder beside it is replaced: nothing is written,
// nor deleted, where it leads.
void tst_DocumentFileSystem::copyWritesNothingThroughLinks()
{
    QTemporaryDir work;
    QTemporaryDir elsewhere;
    const QString copy = work.filePath(QStringLiteral("copy.quelda"));
    // This file and the notes stand for what a link could lead to. One is the target of the link
    // in the copy's place, the other lies in the folder that the second link names.
    const QString own = elsewhere.filePath(QStringLiteral("own.quelda"));
    QVERIFY(writeFile(own, "the user's own document"));
    QVERIFY(writeFile(elsewhere.filePath(QStringLiteral("notes.txt")), "the user's notes"));
    QVERIFY(QFile::link(own, copy));
    QVERIFY(QFile::link(elsewhere.path(), DocumentFileSystem::besideFolder(copy)));

    QByteArray bytes;
    const QString large = writeCopyWithLargeFile(copy, &bytes);
    // The links do not make the copy fail: it is written as usual, and the checks below look at
    // what became of their targets.
    QVERIFY(!large.isEmpty());
    QCOMPARE(readFile(own), QByteArray("the user's own document"));
    // entryList() sorts by name. The exact list shows both that nothing was deleted and that the
    // large file was not put here.
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files),
        QStringList({ QStringLiteral("notes.txt"), QStringLiteral("own.quelda") }));
    // Real files have taken the place of the links. That is also needed for the load at the end,
    // which follows no link beside a copy.
    QVERIFY(!QFileInfo(copy).isSymLink());
    QVERIFY(!QFileInfo(DocumentFileSystem::besideFolder(copy)).isSymLink());

    DocumentFileSystem::setCopyFolder(work.path());
    DocumentFileSystem loaded;
    QVERIFY2(loaded.load(copy), qPrintable(loaded.errorMessage()));
    QCOMPARE(loaded.read(large), bytes);
}

// However many files a copy lists that are gone, the user reads one line about them.
void tst_DocumentFileSystem::missingBesideFilesShareOneLine()
{
    QTemporaryDir work;
    DocumentFileSystem::setCopyFolder(work.path());
    QJsonArray files;
    // None of the thousand files exists, and no folder beside the copy does either.
    for (int i = 0; i < 1000; ++i)
        files.append(QJsonObject { { "path", QStringLiteral("attachments/%1.bin").arg(i) },
            { "name", QStringLiteral("gone%1").arg(i) }, { "size", 300000 } });
    const QString copy = work.filePath(QStringLiteral("copy.quelda"));
    QVERIFY(writeCopyListing(copy, files));

    DocumentFileSystem loaded;
    QVERIFY2(loaded.load(copy), qPrintable(loaded.errorMessage()));
    // The first three are named and the rest are counted: 1000 - 3 = 997. The line keeps its
    // length however long the list is.
    QCOMPARE(loaded.loadWarnings(),
        QStringList(QStringLiteral("'attachments/0.bin', 'attachments/1.bin', "
                                   "'attachments/2.bin' and 997 more were left out: they are "
                                   "missing or damaged beside '%1'.")
                        .arg(QDir::toNativeSeparators(copy))));
}

// A blank page scanned at 600 dpi and kept as a bitmap packs a thousand to one; the document
// holding it saves, and opens again.
void tst_DocumentFileSystem::blankScanSavesAndLoads()
{
    QTemporaryDir work;
    // The size is 8 MiB past the mark from which archives treat an entry as large, so the file
    // falls under the check for tight packing.
    const qint64 size = ZipLargeEntrySize + 8 * 1024 * 1024;
    const QString scan = work.filePath(QStringLiteral("scan.bmp"));
    {
        QFile file(scan);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Growing an empty file makes it read as zeros without writing them, so the test gets
        // highly packable content at little cost.
        QVERIFY(file.resize(size));
    }
    DocumentFileSystem container;
    container.setHeader(Header);
    const QString stored = container.add(scan, QStringLiteral("attachments"));
    QVERIFY(!stored.isEmpty());
    claimPaths(container, { stored });
    const QString document = work.filePath(QStringLiteral("scanned.quelda"));
    QVERIFY2(container.save(document), qPrintable(container.errorMessage()));

    DocumentFileSystem loaded;
    QVERIFY2(loaded.load(document), qPrintable(loaded.errorMessage()));
    QCOMPARE(loaded.header(), Header);
    // The size is compared instead of the content, which spares reading the whole file into
    // memory.
    QCOMPARE(QFileInfo(loaded.absolutePath(stored)).size(), size);
}

// A file packed like that but made by hand is refused as such, and opens once accepted; one
// that would unpack to more than a gigabyte so is refused even then.
void tst_DocumentFileSystem::highlyPackedFileLoadsOnlyWhenAccepted()
{
    QTemporaryDir work;
    const qint64 size = ZipLargeEntrySize + 1024 * 1024;
    const QString document = work.filePath(QStringLiteral("scanned.quelda"));
    // The same kind of content as in blankScanSavesAndLoads(), but in an archive that save() did
    // not write. That difference is what decides between opening and asking first.
    QVERIFY(writeRawArchive(document,
        { deflatedEntry(QStringLiteral("_header.json"), Header),
            zeroAttachments(1, size).constFirst() }));
    // Twenty attachments of that size make the total exceed what may be unpacked even with the
    // user's consent.
    const QString crafted = work.filePath(QStringLiteral("crafted.quelda"));
    QVERIFY(writeRawArchive(crafted,
        QList<RawEntry> { deflatedEntry(QStringLiteral("_header.json"), Header) }
            + zeroAttachments(20, size)));

    DocumentFileSystem loaded;
    // Each refused load here writes two messages. Both have to be announced beforehand, and the
    // same holds for the second pair below.
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("far more")));
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("far more")));
    QVERIFY(!loaded.load(document));
    // The flag tells the caller that a second try with acceptance may succeed. The message alone
    // would not let a program decide that.
    QVERIFY(loaded.highlyPacked());
    QVERIFY(loaded.errorMessage().contains(QDir::toNativeSeparators(document)));
    QVERIFY(loaded.header().isEmpty());

    // The third argument is the acceptance. The null pointer before it means that the caller does
    // not ask for the format.
    QVERIFY2(loaded.load(document, nullptr, true), qPrintable(loaded.errorMessage()));
    // A load that succeeds clears the flag from the attempt before it, on the same container.
    QVERIFY(!loaded.highlyPacked());
    QCOMPARE(loaded.header(), Header);
    QCOMPARE(QFileInfo(loaded.absolutePath(QStringLiteral("attachments/0.bin"))).size(), size);

    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("packed so tightly")));
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("packed so tightly")));
    QVERIFY(!loaded.load(crafted, nullptr, true));
    // The flag stays off although the reason is again tight packing, because accepting has already
    // been tried and offering it once more would lead nowhere.
    QVERIFY(!loaded.highlyPacked());
}

void tst_DocumentFileSystem::failedSaveKeepsTheOldFile()
{
    QTemporaryDir work;
    const QString document = work.filePath(QStringLiteral("precious.quelda"));

    DocumentFileSystem container;
    container.setHeader(Header);
    QVERIFY(container.save(document));
    // The bytes are kept so that the comparison at the end notices a file that was rewritten, even
    // with valid content.
    const QByteArray previous = readFile(document);

    // The folders are missing, and a save does not create them. An empty path is refused as well.
    QVERIFY(!container.save(work.filePath(QStringLiteral("missing/folder/x.quelda"))));
    QVERIFY(!container.errorMessage().isEmpty());
    QVERIFY(!container.save(QString()));

#ifdef Q_OS_UNIX
    // A full disk, as far as this process can tell: no file can grow past 16 KiB, so the
    // small header is written but the archive with a large stored file is not.
    QVERIFY(writeFile(work.filePath(QStringLiteral("big.bin")), noise(200000, 11)));
    const QString big
        = container.add(work.filePath(QStringLiteral("big.bin")), QStringLiteral("attachments"));
    // The source goes once it has been stored, so that the document is the only file expected in
    // the folder afterwards.
    QVERIFY(QFile::remove(work.filePath(QStringLiteral("big.bin"))));
    claimPaths(container, { big });
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^Could not pack ")));
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("previous file is unch")));
    // The result is taken out of the scope and checked after it, so the limit no longer holds when
    // the checks write their own output. It starts as true, which would fail the check if the save
    // were not reached.
    bool saved = true;
    {
        const FullDisk disk(16384);
        QVERIFY(disk.isSet());
        saved = container.save(document);
    }

    QVERIFY(!saved);
    QVERIFY(container.errorMessage().contains(QStringLiteral("previous file is unchanged")));
    // The archive is put together elsewhere and takes the document's place only when complete, so
    // the old bytes are still there.
    QCOMPARE(readFile(document), previous);
    // The hidden files are listed too, because a partial archive may have a hidden name.
    QCOMPARE(QDir(work.path()).entryList(QDir::Files | QDir::Hidden),
        QStringList(QStringLiteral("precious.quelda")));

    DocumentFileSystem loaded;
    QVERIFY(loaded.load(document));
    QCOMPARE(loaded.header(), Header);
#endif
}

void tst_DocumentFileSystem::asyncSaveReportsOnlyTheNewest()
{
    QTemporaryDir work;
    const QString document = work.filePath(QStringLiteral("auto.quelda"));
    DocumentFileSystem container;
    // Both spies are connected before the first save, since saveStarted is counted for every call.
    QSignalSpy started(&container, &DocumentFileSystem::saveStarted);
    QSignalSpy finished(&container, &DocumentFileSystem::saveFinished);

    for (int i = 1; i <= 5; ++i) {
        // The number in front makes each header different, so the archive shows which save won.
        // Identical content would not do, as a repeated save of the same content is not written
        // again.
        container.setHeader(QByteArray::number(i) + noise(100000, i).toBase64());
        QVERIFY(container.save(document, false, DocumentFileSystem::AsyncSave));
    }
    const QByteArray last = container.header();

    // The loop above returns to no event loop, so reports can arrive only from here on. That is
    // how five saves can lead to a single report.
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.constFirst().constFirst().toBool(), true);
    // The extra time gives a late report from one of the earlier saves the chance to show up.
    QTest::qWait(300);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(started.size(), 5);
    QCOMPARE(archiveEntry(document, QStringLiteral("_header.json")), last);
    // The watchers of the older saves have to be gone as well, or they would pile up in a
    // container that lives long.
    QVERIFY(container.findChildren<QObject *>(QStringLiteral("saveTaskWatcher")).isEmpty());
}

void tst_DocumentFileSystem::loadWaitsForAsyncSave()
{
    QTemporaryDir work;
    const QString document = work.filePath(QStringLiteral("auto.quelda"));
    DocumentFileSystem container;
    const QByteArray header = noise(500000, 5).toBase64();
    container.setHeader(header);
    QVERIFY(container.save(document, false, DocumentFileSystem::AsyncSave));
    // No event loop runs between the two calls, so load() itself has to wait for the writing.
    // Otherwise it would find no file at this path.
    QVERIFY(container.load(document));
    QCOMPARE(container.header(), header);
}

// What a save writes is the header and the stored files as they were when it was asked for,
// whatever happens to the folder while it waits for a thread. Where the temporary folder has
// no hard links, the stored files are copied by the save on the thread pool, not by the
// caller: a large attachment costs the window nothing.
void tst_DocumentFileSystem::saveWritesTheFolderAsItWasAsked_data()
{
    // Two changes by two ways of keeping the files: removal and replacement fail differently if
    // the save still looks at the working folder, and each is tried with hard links and without
    // them.
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("withoutLinks");
    QTest::newRow("stored file removed") << "remove" << false;
    QTest::newRow("image written anew") << "replace" << false;
    QTest::newRow("stored file removed, no links") << "remove" << true;
    QTest::newRow("image written anew, no links") << "replace" << true;
}

void tst_DocumentFileSystem::saveWritesTheFolderAsItWasAsked()
{
    QFETCH(QString, change);
    QFETCH(bool, withoutLinks);
    // The condition has to hold for a whole process, so the parent starts this same test again and
    // leaves the checking to the child. The child passes this branch because isChildRun() is true
    // there.
    if (withoutLinks && !isChildRun()) {
        runInChild("QUELDA_WITHOUT_LOCKS", false);
        return;
    }
    QTemporaryDir work;
    const QByteArray clipBytes = noise(4 * 1024 * 1024, 3);
    QVERIFY(writeFile(work.filePath(QStringLiteral("clip.bin")), clipBytes));
    DocumentFileSystem container;
    container.setHeader(Header);
    const QString clip
        = container.add(work.filePath(QStringLiteral("clip.bin")), QStringLiteral("attachments"));
    const QString photo = container.addImage(
        filledImage(40, 30, Qt::red), QStringLiteral("characters/maya.png"), QSize(), true);
    claimPaths(container, { clip, photo });

    const QString document = work.filePath(QStringLiteral("asked.quelda"));
    QSignalSpy finished(&container, &DocumentFileSystem::saveFinished);
    {
        // The save stays queued until this scope ends, so the changes below surely happen before
        // it writes.
        BlockedThreadPool pool;
        const qint64 before = bytesWrittenBy();
        QVERIFY(container.save(document, false, DocumentFileSystem::AsyncSave));
        // The attachment has 4 MiB, so up to 1 MiB is allowed for the header and the small image.
        // A copy of the attachment made by the caller would go over that.
        QVERIFY2(bytesWrittenBy() - before < clipBytes.size() / 4,
            "the stored files were copied by the caller");
        // The header and one stored file change while the save is waiting. The replacement image
        // goes under the same path as the old one, so a save that read the folder late would pick
        // up the blue one.
        container.setHeader("{}");
        if (change == QStringLiteral("remove"))
            QVERIFY(container.remove(clip));
        else
            QCOMPARE(
                container.addImage(filledImage(40, 30, Qt::blue), photo, QSize(), true), photo);
    }
    QVERIFY(finished.wait(30000));
    QVERIFY2(finished.constFirst().constFirst().toBool(), qPrintable(container.errorMessage()));
    QCOMPARE(archiveEntry(document, QStringLiteral("_header.json")), Header);
    // In the rows that remove the clip it is no longer in the container, yet the archive holds it
    // complete.
    QVERIFY(archiveEntry(document, clip) == clipBytes);
    QImage saved;
    QVERIFY(saved.loadFromData(archiveEntry(document, photo)));
    // The image is a PNG, which keeps colours exactly, so one pixel is enough to tell the red
    // image from the blue one.
    QCOMPARE(saved.pixelColor(0, 0), QColor(Qt::red));
}

// A save whose file is no longer this run's when it is about to replace it (another run took
// the file's lock meanwhile) writes nothing over it and leaves nothing beside it, whether or
// not the folder makes nameless files.
void tst_DocumentFileSystem::saveOfAFileNoLongerOursIsCancelled_data()
{
    QTest::addColumn<bool>("namedPartials");
    QTest::newRow("nameless partial") << false;
    QTest::newRow("named partial") << true;
}

void tst_DocumentFileSystem::saveOfAFileNoLongerOursIsCancelled()
{
    QFETCH(bool, namedPartials);
    // As in saveWritesTheFolderAsItWasAsked(), the special condition needs a process of its own,
    // and the parent's run ends here.
    if (namedPartials && !isChildRun()) {
        runInChild("QUELDA_NO_TMPFILE_SHIM", false);
        return;
    }
    QTemporaryDir work;
    const QString document = work.filePath(QStringLiteral("theirs.quelda"));
    QVERIFY(writeFile(document, "their save"));
    DocumentFileSystem container;
    container.setHeader(Header);
    // The counter is atomic because the function may be called from the thread that writes.
    std::atomic<int> asked { 0 };
    // The function answers whether the file is still this run's. It is asked once, and the answer
    // false has to stop the save before the document is touched.
    QVERIFY(!container.save(document, false, DocumentFileSystem::SyncSave, [&asked] {
        ++asked;
        return false;
    }));
    QCOMPARE(asked.load(), 1);
    QVERIFY2(container.errorMessage().contains(QStringLiteral("Another Quelda instance")),
        qPrintable(container.errorMessage()));
    QCOMPARE(readFile(document), QByteArray("their save"));
    // Hidden entries are included, so a partial file under any name would be found, whichever way
    // it was made.
    QCOMPARE(QDir(work.path()).entryList(QDir::Files | QDir::Hidden),
        QStringList(QStringLiteral("theirs.quelda")));

    // While it is ours, it is written.
    QVERIFY(container.save(document, false, DocumentFileSystem::SyncSave, [] { return true; }));
    QCOMPARE(archiveEntry(document, QStringLiteral("_header.json")), Header);
}

// A save that fails on a folder names that folder and says why, as the system does: a
// temporary folder or a document folder that became read-only, and a temporary folder too full
// to copy the stored files into.
void tst_DocumentFileSystem::failedFoldersAreNamed_data()
{
    // The rows use the system's own error numbers, and the test compares with the text the system
    // has for them. The number also decides how the child is started and how the folder is
    // prepared.
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("fault");
    QTest::newRow("temporary folder made read-only") << "temporary" << EROFS;
    QTest::newRow("document folder made read-only") << "document" << EROFS;
    QTest::newRow("temporary folder full, no links") << "temporary" << ENOSPC;
}

void tst_DocumentFileSystem::failedFoldersAreNamed()
{
    QFETCH(QString, folder);
    QFETCH(int, fault);
    // Every row mounts a file system, so every row runs in a child.
    if (!isChildRun()) {
        runInChild(fault == ENOSPC ? "QUELDA_WITHOUT_LOCKS" : nullptr, true);
        return;
    }
    QTemporaryDir work;
    QVERIFY(QDir(work.path()).mkpath(QStringLiteral("mounted")));
    const QString mountPoint = work.filePath(QStringLiteral("mounted"));
    // 6 MiB hold the attachment of 4 MiB once, as the stored file, but not a second time when the
    // save has to copy it: together that would be 8 MiB.
    const OwnMount mount(mountPoint, fault == ENOSPC ? QStringLiteral("size=6m") : QString());
    QVERIFY(mount.isMounted());
    const bool temporary = folder == QStringLiteral("temporary");
    // Only the temporary rows redirect TMPDIR. The object comes after the mount and before the
    // container, so on the way out the container goes first, then the setting, and the file system
    // is unmounted last.
    std::optional<TemporaryFolderSetting> temporaryFolder;
    if (temporary)
        temporaryFolder.emplace(mountPoint);
    const QString documentFolder = temporary ? work.path() : mountPoint;
    const QString document = QDir(documentFolder).filePath(QStringLiteral("script.quelda"));

    // The source lies outside the mounted folder, so it takes up none of the limited space.
    QVERIFY(writeFile(work.filePath(QStringLiteral("clip.bin")), noise(4 * 1024 * 1024, 5)));
    DocumentFileSystem container;
    container.setHeader(Header);
    const QString clip
        = container.add(work.filePath(QStringLiteral("clip.bin")), QStringLiteral("attachments"));
    QVERIFY(!clip.isEmpty());
    claimPaths(container, { clip });
    // A first save has to succeed, so that the working folder and the document exist before
    // writing is forbidden. The row with the full folder has no such step, because its very first
    // save is the one that fails.
    if (fault == EROFS) {
        QVERIFY2(container.save(document), qPrintable(container.errorMessage()));
        QVERIFY(mount.makeReadOnly());
    }
    const QByteArray before = readFile(document);

    QVERIFY(!container.save(document));
    const QString message = container.errorMessage();
    // The working folder that the header could not be written into; the temporary folder that
    // the staged copies did not fit into; the document's folder.
    const QString named = temporary && fault == EROFS
        ? QFileInfo(container.absolutePath(QStringLiteral("x"))).absolutePath()
        : mountPoint;
    // Only the opening quote is matched, since the message may go on from the folder to a file in
    // it.
    QVERIFY2(message.contains(QLatin1Char('\'') + named), qPrintable(message));
    QVERIFY2(message.contains(QString::fromLocal8Bit(std::strerror(fault))), qPrintable(message));
    // Whatever was at the document's path before the failed save is still there unchanged.
    QCOMPARE(readFile(document), before);
}

// The writer's next steps while a save writes (held here as it begins) return at once; a
// second save of the same content is not written again.
void tst_DocumentFileSystem::nothingWaitsForASaveUnderWay_data()
{
    // The number says how often the task that writes is expected to begin. It is 2 only where the
    // content differs. Repeating the same save, or changing stored files, starts no further write.
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("writes");
    QTest::newRow("a save of other content") << "save other" << 2;
    QTest::newRow("a save of the same content") << "save same" << 1;
    QTest::newRow("a file added") << "add" << 1;
    QTest::newRow("an image written") << "image" << 1;
    QTest::newRow("a stored file removed") << "remove" << 1;
}

void tst_DocumentFileSystem::nothingWaitsForASaveUnderWay()
{
    QFETCH(QString, step);
    QFETCH(int, writes);
    QTemporaryDir work;
    QVERIFY(writeFile(work.filePath(QStringLiteral("notes.txt")), "notes"));
    QVERIFY(writeFile(work.filePath(QStringLiteral("more.txt")), "more"));
    DocumentFileSystem container;
    container.setHeader(Header);
    const QString notes
        = container.add(work.filePath(QStringLiteral("notes.txt")), QStringLiteral("attachments"));
    claimPaths(container, { notes });

    // One semaphore tells the test that the task has begun, the other tells the task to go on. The
    // rest is atomic because both threads use it.
    QSemaphore begun;
    QSemaphore letGo;
    std::atomic<int> written { 0 };
    std::atomic<bool> holding { false };
    DocumentFileSystem::setSaveTaskHook([&] {
        ++written;
        // The flag is set before `begun` is released, so it is surely true once the test has got
        // past its own wait.
        holding = true;
        begun.release();
        // Bounded only so that a step that does wait for the save ends the test.
        letGo.tryAcquire(1, 120000);
        holding = false;
    });
    // The guard comes after the semaphores, so it runs before they are destroyed. If a check
    // fails, it lets a waiting task go first and then removes the hook, which refers to local
    // variables.
    const auto unhook = qScopeGuard([&letGo] {
        letGo.release(10);
        DocumentFileSystem::setSaveTaskHook({});
    });

    const QString document = work.filePath(QStringLiteral("held.quelda"));
    QSignalSpy finished(&container, &DocumentFileSystem::saveFinished);
    QVERIFY(container.save(document, false, DocumentFileSystem::AsyncSave));
    // From here on the save is known to be under way, and held. Without this wait a step could run
    // before the task had even started.
    QVERIFY(begun.tryAcquire(1, 30000));

    if (step == QStringLiteral("save other")) {
        container.setHeader("{}");
        QVERIFY(container.save(document, false, DocumentFileSystem::AsyncSave));
    } else if (step == QStringLiteral("save same")) {
        QVERIFY(container.save(document, false, DocumentFileSystem::AsyncSave));
    } else if (step == QStringLiteral("add")) {
        QVERIFY(
            !container.add(work.filePath(QStringLiteral("more.txt")), QStringLiteral("attachments"))
                 .isEmpty());
    } else if (step == QStringLiteral("image")) {
        QVERIFY(!container
                     .addImage(filledImage(8, 8, Qt::red), QStringLiteral("coverPage/photo.jpg"),
                         QSize(), true)
                     .isEmpty());
    } else {
        QVERIFY(container.remove(notes));
    }
    // The flag can be false only if the task stopped waiting, which without a release happens
    // after the two minutes have passed. A step that blocked on the save would return only then.
    QVERIFY2(holding, "the step waited for the save");

    // More permits than tasks, so that a second write, as in the row with other content, passes
    // the hook as well.
    letGo.release(10);
    // One report is expected in every row. In the two rows that save again, the first save gives
    // way to the newer one and does not report by itself.
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
    QVERIFY(finished.constFirst().constFirst().toBool());
    QCOMPARE(finished.constFirst().at(1).toString(), document);
    QCOMPARE(written.load(), writes);
    QCOMPARE(archiveEntry(document, QStringLiteral("_header.json")),
        step == QStringLiteral("save other") ? QByteArray("{}") : Header);
    // The notes are in the archive even in the row that removed them, since the save works with
    // the files as they were when it was asked for.
    QCOMPARE(archiveEntry(document, notes), QByteArray("notes"));
}

// A save gives way only to a newer save of the same file: saves of other files asked for
// meanwhile are all written, and each reports.
void tst_DocumentFileSystem::savesOfOtherFilesAllReachTheirFiles()
{
    QTemporaryDir work;
    const QString first = work.filePath(QStringLiteral("first.quelda"));
    const QString second = work.filePath(QStringLiteral("second.quelda"));
    DocumentFileSystem container;
    QSignalSpy finished(&container, &DocumentFileSystem::saveFinished);
    {
        // Both saves are queued before either can run, so the second one had every chance to push
        // out the first.
        BlockedThreadPool pool;
        container.setHeader("{\"first\": 1}");
        QVERIFY(container.save(first, false, DocumentFileSystem::AsyncSave));
        container.setHeader("{\"second\": 2}");
        QVERIFY(container.save(second, false, DocumentFileSystem::AsyncSave));
    }
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 30000);
    // Files are written independently of each other, so either may report first.
    QList<QVariantList> reports { finished.at(0), finished.at(1) };
    // A report carries the result and the path. Sorting by the path puts first.quelda in front, so
    // the comparisons do not depend on which save finished first.
    std::sort(reports.begin(), reports.end(), [](const QVariantList &a, const QVariantList &b) {
        return a.at(1).toString() < b.at(1).toString();
    });
    QCOMPARE(reports.at(0), QVariantList({ true, first }));
    QCOMPARE(reports.at(1), QVariantList({ true, second }));
    // The header was changed between the calls, so each archive has to hold the one that was set
    // when its own save was asked for.
    QCOMPARE(archiveEntry(first, QStringLiteral("_header.json")), QByteArray("{\"first\": 1}"));
    QCOMPARE(archiveEntry(second, QStringLiteral("_header.json")), QByteArray("{\"second\": 2}"));
}

void tst_DocumentFileSystem::storedFilesAreNamedByTheCounter()
{
    QTemporaryDir work;
    QVERIFY(writeFile(work.filePath(QStringLiteral("a.PDF")), "a"));
    QVERIFY(writeFile(work.filePath(QStringLiteral("b.png")), "b"));

    DocumentFileSystem container;
    // The clock is read on both sides of reset(), because that is when the counter gets its start
    // from the time.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    container.reset();
    const qint64 after = QDateTime::currentMSecsSinceEpoch();

    const QString first
        = container.add(work.filePath(QStringLiteral("a.PDF")), QStringLiteral("attachments"));
    const QString second
        = container.add(work.filePath(QStringLiteral("b.png")), QStringLiteral("annotation"));
    // The three groups are the folder, the number and the suffix, and the anchors allow nothing
    // else around them.
    const QRegularExpression pattern(QStringLiteral("^(\\w+)/(\\d+)\\.(\\w+)$"));
    const QRegularExpressionMatch firstMatch = pattern.match(first);
    const QRegularExpressionMatch secondMatch = pattern.match(second);
    QVERIFY2(firstMatch.hasMatch(), qPrintable(first));
    QVERIFY2(secondMatch.hasMatch(), qPrintable(second));
    QCOMPARE(firstMatch.captured(1), QStringLiteral("attachments"));
    QCOMPARE(firstMatch.captured(3), QStringLiteral("pdf"));
    const qint64 stamp = firstMatch.captured(2).toLongLong();
    // The first number is the start itself, in milliseconds, so it lies between the two readings.
    QVERIFY(stamp >= before && stamp <= after);
    QCOMPARE(secondMatch.captured(1), QStringLiteral("annotation"));
    // The second number is the next one rather than a new reading of the clock, and the counter
    // goes on across folders. Two files added within the same millisecond still get different
    // names.
    QCOMPARE(secondMatch.captured(2).toLongLong(), stamp + 1);
    QCOMPARE(container.read(first), QByteArray("a"));
}

// A stored copy's name is one the folder keeps as given, so that the copy is found under it
// and survives the auction of the next save.
void tst_DocumentFileSystem::storedCopyKeepsItsName_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("plain suffix") << "Clip.MP4"
                                  << "^attachments/\\d+\\.mp4$";
    // On Unix a backslash may be part of a file name. The suffix would then be "v1\draft", and the
    // container would turn the backslash into a separator, so the stored name ends at "v1".
    QTest::newRow("backslash after the last dot") << "minutes.v1\\draft"
                                                  << "^attachments/\\d+\\.v1$";
    // Without a suffix the number is followed by a bare dot. The pattern records that this form is
    // kept.
    QTest::newRow("no suffix") << "minutes"
                               << "^attachments/\\d+\\.$";
}

void tst_DocumentFileSystem::storedCopyKeepsItsName()
{
    QFETCH(QString, fileName);
    QFETCH(QString, pattern);
    QTemporaryDir work;
    QVERIFY(writeFile(work.filePath(fileName), "minutes of the meeting"));
    DocumentFileSystem container;
    container.setHeader(Header);
    const QString stored = container.add(work.filePath(fileName), QStringLiteral("attachments"));
    QVERIFY2(QRegularExpression(pattern).match(stored).hasMatch(), qPrintable(stored));
    QCOMPARE(container.read(stored), QByteArray("minutes of the meeting"));
    // The claim uses the name that add() returned. If the folder kept the file under a different
    // one, the claim would miss it and the save would delete it.
    claimPaths(container, { stored });

    const QString document = work.filePath(QStringLiteral("minutes.quelda"));
    QVERIFY2(container.save(document), qPrintable(container.errorMessage()));
    // This second read comes after the auction and shows that the file is still in the container
    // itself, apart from what went into the archive.
    QCOMPARE(container.read(stored), QByteArray("minutes of the meeting"));
    DocumentFileSystem loaded;
    QVERIFY(loaded.load(document));
    QCOMPARE(loaded.read(stored), QByteArray("minutes of the meeting"));
}

void tst_DocumentFileSystem::addOfAStoredFileCopiesNothing()
{
    QTemporaryDir work;
    QVERIFY(writeFile(work.filePath(QStringLiteral("a.txt")), "a"));
    DocumentFileSystem container;
    const QString stored
        = container.add(work.filePath(QStringLiteral("a.txt")), QStringLiteral("attachments"));
    const QString absolute = container.absolutePath(stored);
    // A file that is already stored is recognised by either form of its path, and the answer is
    // the absolute one. For a file from outside, add() returns the relative path, so callers may
    // get both forms.
    QCOMPARE(container.add(stored, QStringLiteral("attachments")), absolute);
    QCOMPARE(container.add(absolute, QStringLiteral("attachments")), absolute);
    QCOMPARE(filesUnder(QFileInfo(absolute).absolutePath()).size(), 1);

    // An empty path, a folder and a missing file give an empty result, which is how a caller
    // learns that nothing was stored.
    QVERIFY(container.add(QString(), QStringLiteral("attachments")).isEmpty());
    QVERIFY(container.add(work.path(), QStringLiteral("attachments")).isEmpty());
    QVERIFY(
        container.add(work.filePath(QStringLiteral("none.txt")), QStringLiteral("x")).isEmpty());
}

void tst_DocumentFileSystem::storedFilesAreOwnerOnly()
{
    QTemporaryDir work;
    QVERIFY(writeFile(work.filePath(QStringLiteral("a.txt")), "a"));
    // The source is opened up to everyone on purpose: a copy that simply took over its permissions
    // would fail the check below.
    QFile::setPermissions(work.filePath(QStringLiteral("a.txt")), QFileDevice::Permissions(0x6666));

    DocumentFileSystem container;
    container.setHeader(Header);
    const QString added
        = container.add(work.filePath(QStringLiteral("a.txt")), QStringLiteral("attachments"));
    const QString image = container.addImage(
        filledImage(4, 4, Qt::blue), QStringLiteral("coverPage/photo.png"), QSize(), true);
    claimPaths(container, { added, image });
    const QString document = work.filePath(QStringLiteral("d.quelda"));
    QVERIFY(container.save(document));

    DocumentFileSystem loaded;
    QVERIFY(loaded.load(document));
    // If any of these bits is set the check fails, since the mask is tested as a whole.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // A load keeps the header in memory; only a save writes it into the folder.
    QVERIFY(!QFileInfo::exists(loaded.absolutePath(QStringLiteral("_header.json"))));
    QCOMPARE(loaded.header(), Header);
    for (const DocumentFileSystem *fs : { &container, &loaded }) {
        for (const QString &path : { added, image, QStringLiteral("_header.json") }) {
            // The loaded container has no header file, as checked above, so there are no
            // permissions to look at.
            if (fs == &loaded && path == QStringLiteral("_header.json"))
                continue;
            const QFileDevice::Permissions permissions
                = QFileInfo(fs->absolutePath(path)).permissions();
            QVERIFY2(!(permissions & others), qPrintable(path));
            // A file closed to its owner as well would pass the check before this one, but could
            // not be replaced later.
            QVERIFY(permissions & QFileDevice::WriteOwner);
        }
    }
}

void tst_DocumentFileSystem::absolutePathIsConfined_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected"); // relative to the folder; "-" for empty
    QTest::newRow("empty") << ""
                           << "-";
    QTest::newRow("relative") << "characters/1.jpg"
                              << "characters/1.jpg";
    // Dot segments that stay inside are worked out rather than refused: `a/./b/../c.jpg` becomes
    // `a/c.jpg`.
    QTest::newRow("dot segments") << "a/./b/../c.jpg"
                                  << "a/c.jpg";
    QTest::newRow("backslash") << "annotation\\2.png"
                               << "annotation/2.png";
    QTest::newRow("parent") << "../x"
                            << "-";
    // This path starts inside and still leaves: after `a/..` it is back at the folder, and the
    // next `..` goes above it. Looking only at the start would miss it.
    QTest::newRow("climbs") << "a/../../x"
                            << "-";
    QTest::newRow("drive letter") << "C:/Windows/x"
                                  << "-";
    QTest::newRow("outside absolute") << "/etc/passwd"
                                      << "-";
    // The sibling's path begins with the folder's own path as text, so the comparison has to
    // include the separator after it.
    QTest::newRow("sibling folder with the same prefix") << "<folder>-sibling/x"
                                                         << "-";
    QTest::newRow("inside absolute") << "<folder>/a/b.txt"
                                     << "a/b.txt";
    QTest::newRow("absolute climbing out") << "<folder>/a/../../x"
                                           << "-";
}

void tst_DocumentFileSystem::absolutePathIsConfined()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);

    DocumentFileSystem container;
    const QString folder = QFileInfo(container.absolutePath(QStringLiteral("x"))).absolutePath();
    // The working folder has a different name in each run, so the rows carry a placeholder that is
    // filled in here.
    path.replace(QStringLiteral("<folder>"), folder);
    const QString result = container.absolutePath(path);
    // A refused path comes back as an empty string and not as some path near the one asked for, so
    // callers can test for that.
    QCOMPARE(result, expected == QLatin1String("-") ? QString() : folder + '/' + expected);
}

void tst_DocumentFileSystem::containsAndRemove()
{
    QTemporaryDir work;
    const QString outside = work.filePath(QStringLiteral("outside.txt"));
    QVERIFY(writeFile(outside, "outside"));

    DocumentFileSystem container;
    const QString stored = container.add(outside, QStringLiteral("attachments"));
    const QString folder = QFileInfo(container.absolutePath(QStringLiteral("x"))).absolutePath();

    QVERIFY(container.contains(stored));
    QVERIFY(!container.contains(QStringLiteral("attachments/none.txt")));
    // The two forms are treated differently: an absolute path inside the folder counts as
    // contained even though no such file exists, while a relative one, as in the check before,
    // needs the file to be there.
    QVERIFY(container.contains(folder + QStringLiteral("/not/there.txt")));
    QVERIFY(!container.contains(outside));
    QVERIFY(!container.contains(QString()));
    // relativePath() undoes absolutePath() for a stored file. Given a relative path, it cleans it
    // up, so `a/./b` becomes `a/b`.
    QCOMPARE(container.relativePath(container.absolutePath(stored)), stored);
    QCOMPARE(container.relativePath(QStringLiteral("a/./b")), QStringLiteral("a/b"));

    // A file outside is refused and left in place, and so is a path that climbs. The return value
    // tells this apart from a removal that happened.
    QVERIFY(!container.remove(outside));
    QVERIFY(QFileInfo::exists(outside));
    QVERIFY(!container.remove(QStringLiteral("../") + QFileInfo(outside).fileName()));
    QVERIFY(!container.remove(QString()));
    QVERIFY(container.remove(stored));
    QVERIFY(!container.contains(stored));
}

void tst_DocumentFileSystem::duplicateCopiesAStoredFile()
{
    QTemporaryDir work;
    QVERIFY(writeFile(work.filePath(QStringLiteral("pic.JPG")), "jpeg bytes"));
    DocumentFileSystem container;
    const QString stored
        = container.add(work.filePath(QStringLiteral("pic.JPG")), QStringLiteral("annotation"));
    // The copy goes under a new number with the same suffix, so removing or changing one of the
    // two leaves the other alone.
    const QString copy = container.duplicate(stored, QStringLiteral("annotation"));
    QVERIFY(!copy.isEmpty());
    QVERIFY(copy != stored);
    QVERIFY(copy.endsWith(QStringLiteral(".jpg")));
    QCOMPARE(container.read(copy), QByteArray("jpeg bytes"));

    // Only a file stored in this container can be duplicated: an empty path, a file from outside
    // and a stored folder each give an empty result.
    QVERIFY(container.duplicate(QString(), QStringLiteral("annotation")).isEmpty());
    QVERIFY(
        container.duplicate(work.filePath(QStringLiteral("pic.JPG")), QStringLiteral("annotation"))
            .isEmpty());
    QVERIFY(container.duplicate(QStringLiteral("annotation"), QStringLiteral("x")).isEmpty());
}

void tst_DocumentFileSystem::addImageScalesAndReplaces()
{
    QTemporaryDir work;
    const QString small = work.filePath(QStringLiteral("small.png"));
    const QString wide = work.filePath(QStringLiteral("wide.png"));
    QVERIFY(filledImage(100, 50, Qt::green).save(small));
    QVERIFY(filledImage(2000, 500, Qt::red).save(wide));

    DocumentFileSystem container;
    const QString target = QStringLiteral("coverPage/photo.png");
    // The image fits into 512 by 512 as it is, so its size stays. The bound shrinks and does not
    // enlarge.
    QCOMPARE(container.addImage(small, target, QSize(512, 512), true), target);
    QCOMPARE(QImage(container.absolutePath(target)).size(), QSize(100, 50));

    // An existing image stays when replacing is not asked for.
    QVERIFY(container.addImage(wide, target, QSize(512, 512), false).isEmpty());
    QCOMPARE(QImage(container.absolutePath(target)).size(), QSize(100, 50));

    QCOMPARE(container.addImage(wide, target, QSize(512, 512), true), target);
    // The width decides: 512 / 2000 = 0.256, and 500 * 0.256 = 128, so the shape is kept.
    QCOMPARE(QImage(container.absolutePath(target)).size(), QSize(512, 128));

    const QString jpeg
        = container.addImage(wide, QStringLiteral("characters/1.jpg"), QSize(100, 100), true);
    // The same rule with a smaller bound: 100 / 2000 = 0.05, and 500 * 0.05 = 25.
    QCOMPARE(QImage(container.absolutePath(jpeg)).size(), QSize(100, 25));

    // A file already inside comes back in the other form.
    QCOMPARE(container.addImage(target, QStringLiteral("x/y.png"), QSize(), true),
        container.absolutePath(target));
    QCOMPARE(container.addImage(
                 container.absolutePath(target), QStringLiteral("x/y.png"), QSize(), true),
        target);

    // An absolute target outside the folder is refused, and so is the name of a folder that
    // already exists, because no file can take its place.
    QVERIFY(container.addImage(small, QStringLiteral("/abs/photo.png"), QSize(), true).isEmpty());
    QVERIFY(container.addImage(small, QStringLiteral("coverPage"), QSize(), true).isEmpty());

    // An empty or unreadable source removes the stored image.
    QVERIFY(container.addImage(QString(), target, QSize(), true).isEmpty());
    QVERIFY(!container.contains(target));
}

void tst_DocumentFileSystem::resetClosesOpenFilesAndEmptiesTheFolder()
{
    QTemporaryDir work;
    QVERIFY(writeFile(work.filePath(QStringLiteral("a.txt")), "a"));
    DocumentFileSystem container;
    container.setHeader(Header);
    const QString stored
        = container.add(work.filePath(QStringLiteral("a.txt")), QStringLiteral("attachments"));
    // The folder's path is noted before the reset, since the container cannot give it afterwards.
    const QString oldFolder = QFileInfo(container.absolutePath(QStringLiteral("x"))).absolutePath();

    container.reset();
    QVERIFY(container.header().isEmpty());
    QVERIFY(!container.contains(stored));
    QVERIFY(!QFileInfo::exists(oldFolder));
    // The next folder has a new name, so a path kept from before the reset cannot lead into the
    // new content by accident.
    QVERIFY(container.absolutePath(QStringLiteral("x")) != oldFolder + QStringLiteral("/x"));
}

void tst_DocumentFileSystem::workingFolderIsMadeOnlyWhenNeeded()
{
    // A temporary folder of its own, so that the working folders made here can be counted.
    QTemporaryDir temp;
    const QByteArray previousTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    const auto restoreTemp = qScopeGuard([&previousTemp] {
        if (previousTemp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", previousTemp);
    });
    // The folders are found by the prefix of their name and counted anew with each call, so the
    // checks below follow the containers step by step.
    const auto workingFolders = [&temp] {
        return QDir(temp.path()).entryList(
            { QStringLiteral("quelda-doc-*") }, QDir::Dirs | QDir::NoDotAndDotDot);
    };
    QTemporaryDir work;
    QVERIFY(writeFile(work.filePath(QStringLiteral("a.txt")), "a"));

    // Asking about stored files makes no folder; nothing is stored without one.
    DocumentFileSystem container;
    container.setHeader(Header);
    // These calls have an answer without a folder: nothing is contained, nothing can be read,
    // nothing can be removed. absolutePath() is avoided here because it would make the folder.
    QVERIFY(!container.contains(QStringLiteral("attachments/1.txt")));
    QVERIFY(container.read(QStringLiteral("attachments/1.txt")).isEmpty());
    QVERIFY(!container.remove(QStringLiteral("attachments/1.txt")));
    QVERIFY(container.sharedFolderPath()->path().isEmpty());
    QCOMPARE(workingFolders().size(), 0);

    // Storing a file makes it, and the shared path follows.
    const QString stored
        = container.add(work.filePath(QStringLiteral("a.txt")), QStringLiteral("attachments"));
    QVERIFY(!stored.isEmpty());
    QCOMPARE(workingFolders().size(), 1);
    // The shared path was empty a moment ago and now names the folder on disk. cleanPath() brings
    // both sides into the same form before they are compared.
    QCOMPARE(container.sharedFolderPath()->path(),
        QDir::cleanPath(temp.filePath(workingFolders().constFirst())));
    claimPaths(container, { stored });
    const QString document = work.filePath(QStringLiteral("script.quelda"));
    QVERIFY2(container.save(document), qPrintable(container.errorMessage()));

    // A reset drops the folder without making the next one.
    container.reset();
    // The container gave up its folder and has no new one until something needs it, so nothing is
    // left in the temporary folder.
    QCOMPARE(workingFolders().size(), 0);
    QVERIFY(container.sharedFolderPath()->path().isEmpty());

    // A load unpacks into one fresh folder; a save of an empty container makes one too.
    DocumentFileSystem loaded;
    QVERIFY2(loaded.load(document), qPrintable(loaded.errorMessage()));
    QCOMPARE(workingFolders().size(), 1);
    QCOMPARE(loaded.read(stored), QByteArray("a"));
    // The reset also cleared the header, so it is set again before the save. There are two folders
    // afterwards because `loaded` still has its own.
    container.setHeader(Header);
    QVERIFY2(container.save(work.filePath(QStringLiteral("empty.quelda"))),
        qPrintable(container.errorMessage()));
    QCOMPARE(workingFolders().size(), 2);

    // Content that changes hands takes its folder along and leaves none behind.
    container.reset();
    // The container has just dropped its folder, so it enters the swap with none and comes out
    // with the one from `loaded`. One folder remains on disk, and `loaded` is left without a path.
    container.swapContent(loaded);
    QCOMPARE(workingFolders().size(), 1);
    QCOMPARE(container.read(stored), QByteArray("a"));
    QVERIFY(loaded.sharedFolderPath()->path().isEmpty());
}

int main(int argc, char *argv[])
{
    // The application object comes first because both ways below use containers, and the saves on
    // threads report through its event loop.
    QCoreApplication app(argc, argv);
    // The argument is handled before Qt Test sees the command line, which would not know it. The
    // function called does not return, so the child never runs a test.
    if (argc == 2 && qstrcmp(argv[1], "--quick-exit") == 0)
        quickExitWithFolders();
    tst_DocumentFileSystem test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_documentfilesystem.moc"
