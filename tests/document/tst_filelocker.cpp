#include "documenttesting.h"
#include "heldlooks.h"
#include "../interchange/filesizelimit.h"

#include "core/filelocker.h"
#include "core/heldlock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <linux/magic.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QJsonObject readJson(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The locker took the place of what stood there and holds the lock as its own.
bool holdsTakenOverLock(const FileLocker &locker)
{
    return locker.claimed() && locker.canRead() && locker.canWrite() && locker.tookOverStaleLock();
}

bool sandboxesGiven()
{
    return QProcess::execute(QStringLiteral("unshare"),
               { QStringLiteral("--pid"), QStringLiteral("--fork"), QStringLiteral("--mount-proc"),
                   QStringLiteral("true") })
        == 0;
}

// How the folder of the test's document treats locks, as the child runs see it.
enum class Folder {
    Plain,
    // Refuses open file description locks and hard links, as many FUSE and network folders do.
    WithoutLocks,
    // A lock is seen only through the name it was taken through, as on path-based FUSE folders.
    LocksByName,
    // A lock is seen through no other open of the file.
    LocksByOpen,
    // A bindfs mount of a folder of the test's own.
    Bindfs,
    // One that forwards locks to the folder beneath, and so keeps a lock after its holder has
    // gone, until the file goes.
    BindfsForwardingLocks,
    // A tmpfs folder.
    Tmpfs
};

// The module a child run loads to see the folder so; empty when it needs none, or when the
// test runs without it.
QString moduleFor(Folder folder)
{
    if (folder == Folder::WithoutLocks)
        return qEnvironmentVariable("QUELDA_WITHOUT_LOCKS");
    if (folder == Folder::LocksByName || folder == Folder::LocksByOpen)
        return qEnvironmentVariable("QUELDA_LOCKS_BY_NAME");
    return {};
}

bool needsModule(Folder folder)
{
    return folder == Folder::WithoutLocks || folder == Folder::LocksByName
        || folder == Folder::LocksByOpen;
}

// A bindfs mount of a temporary folder, with those options, taken down when it goes.
class BindfsMount
{
public:
    explicit BindfsMount(const QStringList &options = {})
    {
        if (!QFileInfo::exists(QStringLiteral("/dev/fuse"))
            || QStandardPaths::findExecutable(QStringLiteral("bindfs")).isEmpty()
            || !m_source.isValid() || !m_point.isValid())
            return;
        m_mounted = QProcess::execute(QStringLiteral("bindfs"),
                        options + QStringList { m_source.path(), m_point.path() })
            == 0;
        // Mounted indeed: the folder is another file system now.
        struct stat source = {};
        struct stat point = {};
        m_mounted = m_mounted
            && ::stat(QFile::encodeName(m_source.path()).constData(), &source) == 0
            && ::stat(QFile::encodeName(m_point.path()).constData(), &point) == 0
            && source.st_dev != point.st_dev;
    }
    ~BindfsMount()
    {
        if (m_mounted && QProcess::execute(QStringLiteral("umount"), { m_point.path() }) != 0)
            QProcess::execute(QStringLiteral("umount"), { QStringLiteral("-l"), m_point.path() });
    }
    BindfsMount(const BindfsMount &) = delete;
    BindfsMount &operator=(const BindfsMount &) = delete;

    bool isMounted() const { return m_mounted; }
    QString path() const { return m_point.path(); }

private:
    QTemporaryDir m_source;
    QTemporaryDir m_point;
    bool m_mounted = false;
};

// Starts this test program with arguments. Sandboxed, it runs as a sandboxed package does: in a
// PID namespace and /proc of its own, as the second process there, after the one that started
// it, and it ends with the process started here. It sees the folder as folder says.
void startChild(
    QProcess &child, const QStringList &arguments, bool sandboxed, Folder folder = Folder::Plain)
{
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (needsModule(folder)) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LD_PRELOAD"), moduleFor(folder));
        environment.insert(
            QStringLiteral("ASAN_OPTIONS"), QStringLiteral("verify_asan_link_order=0"));
        if (folder == Folder::LocksByOpen)
            environment.insert(QStringLiteral("QUELDA_LOCK_SCOPE"), QStringLiteral("open"));
        child.setProcessEnvironment(environment);
    }
    if (!sandboxed) {
        child.start(QCoreApplication::applicationFilePath(), arguments);
        return;
    }
    child.start(QStringLiteral("unshare"),
        QStringList { QStringLiteral("--pid"), QStringLiteral("--fork"),
            QStringLiteral("--mount-proc"), QStringLiteral("--kill-child"), QStringLiteral("sh"),
            QStringLiteral("-c"), QStringLiteral("\"$0\" \"$@\" & wait $!"),
            QCoreApplication::applicationFilePath() }
            + arguments);
}

// What the locker of a child started with "--hold-lock", "--report-lock" or "--race-lock" saw,
// once it tells: "pid", "claimed", "canWrite", "tookOver" and "id" (the lock's).
QJsonObject lockerReport(QProcess &child)
{
    const QDeadlineTimer deadline(120000);
    while (!child.canReadLine() && !deadline.hasExpired()) {
        if (!child.waitForReadyRead(1000) && child.state() == QProcess::NotRunning)
            break;
    }
    return QJsonDocument::fromJson(child.readLine()).object();
}

// Renames a new file of these bytes over path, as sync clients, restores and editors that
// save by renaming write a file anew.
bool replaceFile(const QString &path, const QByteArray &bytes)
{
    const QString partial = path + QStringLiteral(".new");
    return writeFile(partial, bytes)
        && ::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData())
        == 0;
}

// What stands beside the lock named like it (the lock, and whatever was made or moved aside
// while it was taken).
QStringList namedLike(const QString &lockFile)
{
    const QFileInfo lock(lockFile);
    return QDir(lock.path())
        .entryList({ lock.fileName() + QStringLiteral("*") },
            QDir::AllEntries | QDir::Hidden | QDir::System);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A lock as this program writes it for a run of this machine, without "held".
QJsonObject runRecord(qint64 pid, const QString &id)
{
    return { { "name", "Quelda" }, { "pid", pid }, { "host", QSysInfo::machineHostName() },
        { "boot", FileLocker::bootId() }, { "pidNamespace", FileLocker::pidNamespace() },
        { "id", id } };
}

} // namespace

class tst_FileLocker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void ownLockIsWrittenAndReleased();
    void foreignLockIsRespected_data();
    void foreignLockIsRespected();
    void strategyChangeReevaluates();
    void ownLockDeletedOrReplacedIsTakenAgain_data();
    void ownLockDeletedOrReplacedIsTakenAgain();
    void lookAtTheLockNeverHoldsTheThread();
    void lockLetGoInAStalledFolderHoldsNoEnd();
    void lockTakenByAnotherRunIsTold_data();
    void lockTakenByAnotherRunIsTold();
    void deletedLockThatCannotBeWrittenAgainIsLostUntilClaimed();
    void runsStartedTogetherNeverBothHoldTheLock_data();
    void runsStartedTogetherNeverBothHoldTheLock();
    void runsTakingOverOneLockTakeTurns_data();
    void runsTakingOverOneLockTakeTurns();
    void takeOverPutsBackALockItDidNotJudge_data();
    void takeOverPutsBackALockItDidNotJudge();
    void liveRunIsNeverTakenOver_data();
    void liveRunIsNeverTakenOver();
    void lockIsHeldOnlyWhereSeenThroughItsName_data();
    void lockIsHeldOnlyWhereSeenThroughItsName();
    void missingOrSamePathChangesNothing();
    void burstOfChangesGivesOneModified();
    void staleLockIsTakenOver_data();
    void staleLockIsTakenOver();
    void liveOrUnknownLockHolds_data();
    void liveOrUnknownLockHolds();
    void liveHolderInAnotherNamespaceHolds_data();
    void liveHolderInAnotherNamespaceHolds();
    void holderNotToBeJudgedHoldsAgainstSandboxedRun_data();
    void holderNotToBeJudgedHoldsAgainstSandboxedRun();
    void unwritableLockLeavesNoFile();
    void somethingElseInLockPlaceIsReplaced_data();
    void somethingElseInLockPlaceIsReplaced();
    void folderInLockPlaceBlocksTheLock();
    void ownLockSurvivesBeingRewritten_data();
    void ownLockSurvivesBeingRewritten();
    void lockIsTakenOverWithoutRewriting();
    void lockIsTakenOverWithoutALookAtItsFolder();

private:
    // Puts the document into a folder of that kind; empty, or why it cannot be had here.
    QString useFolder(Folder folder);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<BindfsMount> m_mount;
    std::unique_ptr<QTemporaryDir> m_tmpfsDir;
    QString m_document;
    QString m_lockFile;
};

void tst_FileLocker::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Quelda"));
    QCoreApplication::setOrganizationName(QStringLiteral("ORVA Technologies"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("quelda.local"));
    QCoreApplication::setApplicationVersion(QStringLiteral("3.2.0"));
}

void tst_FileLocker::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_document = QFileInfo(m_dir->filePath(QStringLiteral("My Script.quelda"))).absoluteFilePath();
    QVERIFY(writeFile(m_document, "document"));
    m_document = QFileInfo(m_document).canonicalFilePath();
    m_lockFile = m_document + QStringLiteral(".lock");
}

void tst_FileLocker::cleanup()
{
    HeldLock::setRemovalHook({});
    m_mount.reset();
    m_tmpfsDir.reset();
}

QString tst_FileLocker::useFolder(Folder folder)
{
    if (needsModule(folder) && moduleFor(folder).isEmpty())
        return QStringLiteral("Run by CTest, which names the module that changes the folder.");
    QString folderPath;
    if (folder == Folder::Tmpfs) {
        struct statfs system = {};
        if (::statfs("/dev/shm", &system) != 0 || system.f_type != TMPFS_MAGIC)
            return QStringLiteral("No tmpfs at /dev/shm.");
        m_tmpfsDir
            = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/tst_filelocker-XXXXXX"));
        if (!m_tmpfsDir->isValid())
            return QStringLiteral("No folder can be made at /dev/shm.");
        folderPath = m_tmpfsDir->path();
    } else if (folder == Folder::Bindfs || folder == Folder::BindfsForwardingLocks) {
        // Lock forwarding asks for a daemon of several threads.
        m_mount = std::make_unique<BindfsMount>(folder == Folder::Bindfs
                ? QStringList()
                : QStringList { QStringLiteral("--multithreaded"),
                    QStringLiteral("--enable-lock-forwarding") });
        if (!m_mount->isMounted())
            return QStringLiteral("No FUSE device or no bindfs here, or no right to mount.");
        folderPath = m_mount->path();
    } else {
        return {};
    }
    m_document = folderPath + QStringLiteral("/My Script.quelda");
    if (!writeFile(m_document, "document"))
        return QStringLiteral("The folder cannot be written to.");
    m_document = QFileInfo(m_document).canonicalFilePath();
    m_lockFile = m_document + QStringLiteral(".lock");
    return {};
}

void tst_FileLocker::ownLockIsWrittenAndReleased()
{
    FileLocker locker;
    QCOMPARE(locker.strategy(), int(FileLocker::DenyReadStrategy));
    QSignalSpy pathSpy(&locker, &FileLocker::filePathChanged);
    locker.setFilePath(m_document);

    QCOMPARE(pathSpy.size(), 1);
    QCOMPARE(locker.filePath(), m_document);
    QCOMPARE(locker.lockFilePath(), m_lockFile);
    QVERIFY(locker.claimed());
    QVERIFY(locker.canRead());
    QVERIFY(locker.canWrite());

    const QJsonObject info = readJson(m_lockFile);
    QCOMPARE(info, locker.lockInfo());
    QCOMPARE(info.value("name").toString(), QStringLiteral("Quelda"));
    QCOMPARE(info.value("pid").toInteger(), QCoreApplication::applicationPid());
    QCOMPARE(info.value("version").toString(), QStringLiteral("3.2.0"));
    QCOMPARE(info.value("org").toString(), QStringLiteral("ORVA Technologies"));
    QCOMPARE(info.value("domain").toString(), QStringLiteral("quelda.local"));
    QVERIFY(QDateTime::fromString(info.value("timestamp").toString(), Qt::TextDate).isValid());
    QVERIFY(!QUuid::fromString(info.value("id").toString()).isNull());

    // Indented JSON.
    QFile file(m_lockFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("\n    \"id\""));
    file.close();

    locker.setFilePath(QString());
    QVERIFY(!QFileInfo::exists(m_lockFile));
    QVERIFY(!locker.claimed());
    QVERIFY(!locker.canRead());
    QVERIFY(!locker.canWrite());
    QVERIFY(locker.lockInfo().isEmpty());

    // Destroying the locker releases its lock too; a new path gets a new identity.
    const QString firstId = info.value("id").toString();
    {
        FileLocker other;
        other.setFilePath(m_document);
        QVERIFY(other.canWrite());
        QVERIFY(readJson(m_lockFile).value("id").toString() != firstId);
    }
    QVERIFY(!QFileInfo::exists(m_lockFile));
}

void tst_FileLocker::foreignLockIsRespected_data()
{
    QTest::addColumn<int>("strategy");
    QTest::addColumn<bool>("canRead");
    QTest::newRow("deny reading") << int(FileLocker::DenyReadStrategy) << false;
    QTest::newRow("allow reading") << int(FileLocker::AllowReadStrategy) << true;
}

void tst_FileLocker::foreignLockIsRespected()
{
    QFETCH(int, strategy);
    QFETCH(bool, canRead);

    const QJsonObject foreign { { "name", "Quelda" }, { "pid", 4242 }, { "id", "{someone-else}" } };
    QVERIFY(writeFile(m_lockFile, QJsonDocument(foreign).toJson()));

    FileLocker locker;
    locker.setStrategy(strategy);
    locker.setFilePath(m_document);
    QVERIFY(locker.claimed());
    QCOMPARE(locker.canRead(), canRead);
    QVERIFY(!locker.canWrite());
    QCOMPARE(locker.lockInfo(), foreign);

    // claim() never takes over another instance's lock.
    QVERIFY(locker.claim());
    QVERIFY(!locker.canWrite());
    QCOMPARE(readJson(m_lockFile), foreign);

    locker.setFilePath(QString());
    QCOMPARE(readJson(m_lockFile), foreign);
}

void tst_FileLocker::strategyChangeReevaluates()
{
    QVERIFY(writeFile(m_lockFile, QJsonDocument(QJsonObject { { "id", "{x}" } }).toJson()));
    FileLocker locker;
    locker.setFilePath(m_document);
    QVERIFY(!locker.canRead());
    QSignalSpy strategySpy(&locker, &FileLocker::strategyChanged);
    locker.setStrategy(FileLocker::AllowReadStrategy);
    QCOMPARE(strategySpy.size(), 1);
    QVERIFY(locker.canRead());
    locker.setStrategy(FileLocker::AllowReadStrategy);
    QCOMPARE(strategySpy.size(), 1);
}

void tst_FileLocker::ownLockDeletedOrReplacedIsTakenAgain_data()
{
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<int>("times");

    // As the lock message itself advises.
    QTest::newRow("deleted") << true << 1;
    // Sync clients, restores, rsync and editors that save by renaming write a file anew.
    QTest::newRow("replaced by a copy of itself") << false << 1;
    // Each file put in its place needs a watch of its own.
    QTest::newRow("deleted again and again") << true << 3;
    QTest::newRow("replaced by a copy again and again") << false << 3;
}

void tst_FileLocker::ownLockDeletedOrReplacedIsTakenAgain()
{
    QFETCH(bool, deleted);
    QFETCH(int, times);

    FileLocker locker;
    locker.setFilePath(m_document);
    QVERIFY(locker.canWrite());
    QSignalSpy canWriteSpy(&locker, &FileLocker::canWriteChanged);
    QSignalSpy takenSpy(&locker, &FileLocker::lockTakenByAnotherRun);
    for (int time = 0; time < times; ++time) {
        if (deleted) {
            QVERIFY(QFile::remove(m_lockFile));
        } else {
            QVERIFY(replaceFile(m_lockFile, readAll(m_lockFile)));
            // The copy holds no lock, but its record names a run that runs: another run that
            // opens the file meanwhile leaves it alone.
            QCOMPARE(HeldLock::stateOf(m_lockFile), HeldLock::Free);
            FileLocker other;
            other.setFilePath(m_document);
            QVERIFY(other.claimed());
            QVERIFY(!other.canWrite());
            QVERIFY(!other.tookOverStaleLock());
        }
        QTRY_COMPARE_WITH_TIMEOUT(HeldLock::stateOf(m_lockFile), HeldLock::Held, 30000);
        QCOMPARE(readJson(m_lockFile), locker.lockInfo());
    }
    // The writer noticed nothing.
    QVERIFY(locker.canWrite());
    QCOMPARE(canWriteSpy.size(), 0);
    QCOMPARE(takenSpy.size(), 0);

    FileLocker second;
    second.setFilePath(m_document);
    QVERIFY(!second.canWrite());
    locker.setFilePath(QString());
    QVERIFY(!QFileInfo::exists(m_lockFile));
}

void tst_FileLocker::lookAtTheLockNeverHoldsTheThread()
{
    FileLocker locker;
    locker.setFilePath(m_document);
    QVERIFY(locker.canWrite());
    QTimer *check = locker.findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(check && check->isActive());
    // A folder whose changes no watch is told of (network, FUSE): only the look finds them.
    const QSignalBlocker unwatched(
        locker.findChild<QFileSystemWatcher *>(QString(), Qt::FindDirectChildrenOnly));
    HeldLooks looks;
    QVERIFY(QFile::remove(m_lockFile));
    QTRY_COMPARE_WITH_TIMEOUT(looks.started(), 1, 30000);
    // Held as by a stalled folder, the look holds nothing else.
    QVERIFY(looks.holdNothingElse(check));
    QVERIFY(!QFileInfo::exists(m_lockFile));

    // What it finds once let go is acted on: the lock is taken again.
    looks.letGo();
    QTRY_COMPARE_WITH_TIMEOUT(HeldLock::stateOf(m_lockFile), HeldLock::Held, 30000);
    QVERIFY(locker.canWrite());
    QCOMPARE(readJson(m_lockFile), locker.lockInfo());
}

void tst_FileLocker::lockLetGoInAStalledFolderHoldsNoEnd()
{
    auto locker = std::make_unique<FileLocker>();
    locker->setFilePath(m_document);
    QVERIFY(locker->canWrite());
    HeldLooks looks;
    // As the program ends: the locker goes while the removal of its lock is held.
    locker.reset();
    QCOMPARE(looks.started(), 1);
    QVERIFY(looks.holding());
    // The lock holds until its file is gone, as the next run must not take it over meanwhile.
    QCOMPARE(HeldLock::stateOf(m_lockFile), HeldLock::Held);

    looks.letGo();
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(m_lockFile), 30000);
}

void tst_FileLocker::lockTakenByAnotherRunIsTold_data()
{
    QTest::addColumn<QString>("how");

    QTest::newRow("deleted, and taken by another run before this one took it again") << "deleted";
    QTest::newRow("another run's lock renamed over it") << "renamed";
    // As older programs write their locks.
    QTest::newRow("another run's lock written into it") << "written";
}

void tst_FileLocker::lockTakenByAnotherRunIsTold()
{
    QFETCH(QString, how);

    FileLocker locker;
    locker.setFilePath(m_document);
    QVERIFY(locker.canWrite());
    QSignalSpy takenSpy(&locker, &FileLocker::lockTakenByAnotherRun);

    FileLocker other;
    HeldLock held;
    QJsonObject theirs;
    if (how == QLatin1String("deleted")) {
        QVERIFY(QFile::remove(m_lockFile));
        other.setFilePath(m_document);
        QVERIFY(other.canWrite());
        theirs = other.lockInfo();
    } else if (how == QLatin1String("renamed")) {
        theirs = runRecord(QCoreApplication::applicationPid(), QStringLiteral("{someone-else}"));
        QVERIFY(HeldLock::writeFile(
            m_lockFile, [&theirs](bool) { return QJsonDocument(theirs).toJson(); }, &held));
    } else {
        theirs = QJsonObject { { "id", "{intruder}" } };
        QVERIFY(writeFile(m_lockFile, QJsonDocument(theirs).toJson()));
    }

    QTRY_COMPARE_WITH_TIMEOUT(takenSpy.size(), 1, 30000);
    QVERIFY(!locker.canWrite());
    QVERIFY(locker.claimed());
    QCOMPARE(locker.lockInfo(), theirs);
    QCOMPARE(readJson(m_lockFile), theirs);
    // Told once; the other's lock stays when this locker goes.
    locker.setStrategy(FileLocker::AllowReadStrategy);
    QVERIFY(locker.canRead());
    QCOMPARE(takenSpy.size(), 1);
    locker.setFilePath(QString());
    QCOMPARE(readJson(m_lockFile), theirs);
}

void tst_FileLocker::deletedLockThatCannotBeWrittenAgainIsLostUntilClaimed()
{
    FileLocker locker;
    locker.setFilePath(m_document);
    QVERIFY(locker.canWrite());

    QSignalSpy takenSpy(&locker, &FileLocker::lockTakenByAnotherRun);
    {
        // A full disk: the lock cannot be written again.
        const FileSizeLimit limit(0);
        QVERIFY(limit.isActive());
        QVERIFY(QFile::remove(m_lockFile));
        QTRY_VERIFY_WITH_TIMEOUT(!locker.claimed(), 30000);
    }
    QVERIFY(!locker.canRead());
    QVERIFY(!locker.canWrite());
    QVERIFY(locker.lockInfo().isEmpty());
    QVERIFY(!QFileInfo::exists(m_lockFile));
    QCOMPARE(takenSpy.size(), 0);

    QVERIFY(locker.claim());
    QVERIFY(locker.canWrite());
    QCOMPARE(readJson(m_lockFile), locker.lockInfo());
}

void tst_FileLocker::runsStartedTogetherNeverBothHoldTheLock_data()
{
    QTest::addColumn<bool>("stale");
    QTest::addColumn<int>("folder");
    QTest::addColumn<int>("runs");

    const int plain = int(Folder::Plain);
    const int withoutLocks = int(Folder::WithoutLocks);
    const int byName = int(Folder::LocksByName);
    const int bindfs = int(Folder::Bindfs);
    QTest::newRow("no lock yet") << false << plain << 2;
    QTest::newRow("a stale lock to take over") << true << plain << 2;
    QTest::newRow("no lock yet, in a folder without locks or links") << false << withoutLocks << 2;
    QTest::newRow("a stale lock, in a folder without locks or links") << true << withoutLocks << 2;
    QTest::newRow("no lock yet, where a lock is seen through its own name only")
        << false << byName << 2;
    QTest::newRow("a stale lock, where a lock is seen through its own name only")
        << true << byName << 2;
    QTest::newRow("no lock yet, on bindfs") << false << bindfs << 2;
    QTest::newRow("a stale lock, on bindfs") << true << bindfs << 2;
    // Where the system gives locks, the takers of one stale lock take turns.
    QTest::newRow("a stale lock, three runs, on tmpfs") << true << int(Folder::Tmpfs) << 3;
    QTest::newRow("a stale lock, three runs, where a lock is seen through its own name only")
        << true << byName << 3;
    QTest::newRow("a stale lock, three runs, on bindfs") << true << bindfs << 3;
}

void tst_FileLocker::runsStartedTogetherNeverBothHoldTheLock()
{
    QFETCH(bool, stale);
    QFETCH(int, folder);
    QFETCH(int, runs);
    const Folder kind = Folder(folder);
    if (const QString missing = useFolder(kind); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    const bool withoutLocks = kind == Folder::WithoutLocks;

    const qint64 ended = DocumentTesting::endedProcessId();
    for (int round = 0; round < 25; ++round) {
        const QByteArray where = "round " + QByteArray::number(round);
        if (stale)
            QVERIFY(writeFile(m_lockFile, QJsonDocument(runRecord(ended, "{crashed}")).toJson()));
        std::vector<std::unique_ptr<QProcess>> children;
        for (int i = 0; i < runs; ++i) {
            children.push_back(std::make_unique<QProcess>());
            startChild(
                *children.back(), { QStringLiteral("--race-lock"), m_document }, false, kind);
            QVERIFY(children.back()->waitForStarted(60000));
        }
        for (const auto &run : children)
            QCOMPARE(lockerReport(*run).value("ready").toBool(), true);
        // All go at the same instant.
        for (const auto &run : children)
            run->write("go\n");
        for (const auto &run : children)
            QVERIFY(run->waitForBytesWritten(60000));
        QJsonArray seen;
        for (const auto &run : children)
            seen.append(lockerReport(*run));
        const auto holds
            = [&seen](int i) { return seen.at(i).toObject().value("canWrite").toBool(); };
        int winner = -1;
        for (int i = 0; i < runs; ++i) {
            QVERIFY2(
                !holds(i) || winner < 0, (where + " " + QJsonDocument(seen).toJson()).constData());
            if (holds(i))
                winner = i;
        }
        QVERIFY2(winner >= 0, (where + " " + QJsonDocument(seen).toJson()).constData());
        const QJsonValue id = seen.at(winner).toObject().value("id");
        for (int i = 0; i < runs; ++i)
            QCOMPARE(seen.at(i).toObject().value("id"), id);

        // Those that end first leave the other's lock alone.
        for (int i = 0; i < runs; ++i) {
            if (i == winner)
                continue;
            children.at(i)->write("quit\n");
            QVERIFY(children.at(i)->waitForFinished(60000));
        }
        QVERIFY2(readJson(m_lockFile).value("id") == id, where.constData());
        QCOMPARE(HeldLock::stateOf(m_lockFile), withoutLocks ? HeldLock::Free : HeldLock::Held);
        QCOMPARE(readJson(m_lockFile).value("held").toBool(), !withoutLocks);
        children.at(winner)->write("quit\n");
        QVERIFY(children.at(winner)->waitForFinished(60000));
        QVERIFY2(!QFileInfo::exists(m_lockFile), where.constData());
        // Nothing is left beside it.
        QCOMPARE(namedLike(m_lockFile), QStringList());
    }
}

void tst_FileLocker::runsTakingOverOneLockTakeTurns_data()
{
    QTest::addColumn<int>("folder");

    QTest::newRow("plain folder") << int(Folder::Plain);
    QTest::newRow("a lock seen through its own name only") << int(Folder::LocksByName);
    QTest::newRow("bindfs") << int(Folder::Bindfs);
}

// Three runs take one stale lock over at once, one of them held at each step of its removal of
// the stale lock while the others act: the second finds it stale too, the third finds no lock.
void tst_FileLocker::runsTakingOverOneLockTakeTurns()
{
    QFETCH(int, folder);
    const Folder kind = Folder(folder);
    if (const QString missing = useFolder(kind); !missing.isEmpty())
        QSKIP(qPrintable(missing));

    QVERIFY(writeFile(m_lockFile,
        QJsonDocument(runRecord(DocumentTesting::endedProcessId(), "{crashed}")).toJson()));
    QProcess runs[3];
    for (int i = 0; i < 3; ++i) {
        startChild(runs[i],
            { QStringLiteral("--race-lock"), m_document,
                i == 0 ? QStringLiteral("pausing") : QStringLiteral("telling") },
            false, kind);
    }
    for (QProcess &run : runs)
        QCOMPARE(lockerReport(run).value("ready").toBool(), true);
    // What the run got, past the steps it tells.
    const auto outcome = [](QProcess &run) {
        QJsonObject seen;
        do
            seen = lockerReport(run);
        while (seen.contains("step"));
        return seen;
    };

    runs[0].write("go\n");
    QCOMPARE(lockerReport(runs[0]).value("step").toString(), QStringLiteral("aboutToMoveAside"));
    runs[1].write("go\n");
    // It waits for the first, or goes on.
    QJsonObject second = lockerReport(runs[1]);
    if (second.value("step") == QStringLiteral("waitingForAnotherRemoval"))
        second = QJsonObject();
    else if (second.contains("step"))
        second = outcome(runs[1]);
    runs[0].write("on\n");
    QCOMPARE(lockerReport(runs[0]).value("step").toString(), QStringLiteral("movedAside"));
    runs[2].write("go\n");
    const QJsonObject third = outcome(runs[2]);
    runs[0].write("on\n");
    const QJsonObject first = outcome(runs[0]);
    if (second.isEmpty())
        second = outcome(runs[1]);

    // One holds it, and the others read its lock, which is the one in place.
    const QJsonArray seen { first, second, third };
    const QByteArray told = QJsonDocument(seen).toJson(QJsonDocument::Compact);
    int holders = 0;
    for (const QJsonValue &run : seen)
        holders += run.toObject().value("canWrite").toBool() ? 1 : 0;
    QVERIFY2(holders == 1, told.constData());
    const QJsonValue id = readJson(m_lockFile).value("id");
    for (const QJsonValue &run : seen)
        QVERIFY2(run.toObject().value("id") == id, told.constData());
    QCOMPARE(HeldLock::stateOf(m_lockFile), HeldLock::Held);
    for (QProcess &run : runs)
        run.write("quit\n");
    for (QProcess &run : runs)
        QVERIFY(run.waitForFinished(60000));
    QVERIFY(!QFileInfo::exists(m_lockFile));
    QCOMPARE(namedLike(m_lockFile), QStringList());
}

void tst_FileLocker::takeOverPutsBackALockItDidNotJudge_data()
{
    QTest::addColumn<bool>("third");

    QTest::newRow("another run's lock put in its place before it was moved aside") << false;
    QTest::newRow("and a third run's lock put in the place once it was") << true;
}

// Other runs put their locks in place while this one takes a stale lock over, as runs that
// write their locks over what stands there may (and every run, where the folder gives no locks
// to take turns by): a lock moved aside that is not the stale one is never removed.
void tst_FileLocker::takeOverPutsBackALockItDidNotJudge()
{
    QFETCH(bool, third);

    QVERIFY(writeFile(m_lockFile,
        QJsonDocument(runRecord(DocumentTesting::endedProcessId(), "{crashed}")).toJson()));
    const QJsonObject live = runRecord(QCoreApplication::applicationPid(), "{another-run}");
    const auto takeLock = [this, &live](HeldLock *lock) {
        return HeldLock::writeFile(
                   m_lockFile, [&live](bool) { return QJsonDocument(live).toJson(); }, lock)
            && lock->isHeld();
    };
    HeldLock others[2];
    HeldLock::setRemovalHook([&](HeldLock::RemovalStep step, const QString &) {
        if (step == HeldLock::AboutToMoveAside && others[0].identity().isEmpty())
            QVERIFY(takeLock(&others[0]));
        else if (step == HeldLock::MovedAside && third && others[1].identity().isEmpty())
            QVERIFY(takeLock(&others[1]));
    });
    FileLocker locker;
    locker.setFilePath(m_document);
    HeldLock::setRemovalHook({});
    QVERIFY(!others[0].identity().isEmpty());
    QCOMPARE(others[1].identity().isEmpty(), !third);

    QVERIFY(locker.claimed());
    QVERIFY(!locker.canWrite());
    QVERIFY(!locker.tookOverStaleLock());
    QCOMPARE(locker.lockInfo(), live);
    QCOMPARE(HeldLock::identityOf(m_lockFile), others[third ? 1 : 0].identity());
    // The lock moved aside is back in its place, or beside the one put there since, and held.
    QStringList beside = namedLike(m_lockFile);
    QVERIFY(beside.removeOne(QFileInfo(m_lockFile).fileName()));
    QCOMPARE(beside.size(), third ? 1 : 0);
    if (third) {
        const QString aside = m_dir->filePath(beside.first());
        QCOMPARE(HeldLock::identityOf(aside), others[0].identity());
        QCOMPARE(HeldLock::stateOf(aside), HeldLock::Held);
    }
    QCOMPARE(HeldLock::stateOf(m_lockFile), HeldLock::Held);
}

void tst_FileLocker::liveRunIsNeverTakenOver_data()
{
    QTest::addColumn<int>("folder");

    // As on path-based FUSE folders (bindfs, sshfs, sync clients, cloud drives), where stat
    // gives every name of a file the same device and inode.
    QTest::newRow("a lock seen through its own name only") << int(Folder::LocksByName);
    QTest::newRow("a lock seen through no other open") << int(Folder::LocksByOpen);
    QTest::newRow("bindfs") << int(Folder::Bindfs);
    // The lock of the killed holder stays there: its process id tells.
    QTest::newRow("bindfs that forwards locks") << int(Folder::BindfsForwardingLocks);
}

void tst_FileLocker::liveRunIsNeverTakenOver()
{
    QFETCH(int, folder);
    const Folder kind = Folder(folder);
    if (const QString missing = useFolder(kind); !missing.isEmpty())
        QSKIP(qPrintable(missing));

    QProcess holder;
    startChild(holder, { QStringLiteral("--hold-lock"), m_document }, false, kind);
    QVERIFY(lockerReport(holder).value("canWrite").toBool());
    const QJsonObject lock = readJson(m_lockFile);
    // Held only where another open of the lock through its name sees it; otherwise the
    // holder's process id tells.
    QCOMPARE(lock.value("held").toBool(), kind != Folder::LocksByOpen);

    for (int round = 0; round < 5; ++round) {
        QProcess reader;
        startChild(reader, { QStringLiteral("--report-lock"), m_document }, false, kind);
        const QJsonObject seen = lockerReport(reader);
        QVERIFY(reader.waitForFinished(120000));
        const QByteArray where = "round " + QByteArray::number(round);
        QVERIFY2(seen.value("claimed").toBool(), where.constData());
        QVERIFY2(!seen.value("canWrite").toBool(), where.constData());
        QVERIFY2(!seen.value("tookOver").toBool(), where.constData());
        QCOMPARE(readJson(m_lockFile), lock);
    }

    // Killed, it has ended by its lock, or by its process id.
    holder.kill();
    QVERIFY(holder.waitForFinished(60000));
    QProcess next;
    startChild(next, { QStringLiteral("--report-lock"), m_document }, false, kind);
    const QJsonObject seen = lockerReport(next);
    QVERIFY(next.waitForFinished(120000));
    QVERIFY(seen.value("canWrite").toBool());
    QVERIFY(seen.value("tookOver").toBool());
}

void tst_FileLocker::lockIsHeldOnlyWhereSeenThroughItsName_data()
{
    QTest::addColumn<int>("folder");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("held");

    const QList<std::pair<const char *, Folder>> folders {
        { "plain folder", Folder::Plain },
        { "lock seen through its own name only", Folder::LocksByName },
        { "lock seen through no other open", Folder::LocksByOpen },
        { "bindfs", Folder::Bindfs },
    };
    // Written over what stands there, as a run's record of unsaved work is; put in place only
    // where nothing is, as a document's lock is.
    for (const char *how : { "written", "created" }) {
        for (const auto &[name, folder] : folders) {
            QTest::addRow("%s, %s", how, name)
                << int(folder) << QString::fromLatin1(how) << (folder != Folder::LocksByOpen);
        }
    }
}

void tst_FileLocker::lockIsHeldOnlyWhereSeenThroughItsName()
{
    QFETCH(int, folder);
    QFETCH(QString, how);
    QFETCH(bool, held);
    if (const QString missing = useFolder(Folder(folder)); !missing.isEmpty())
        QSKIP(qPrintable(missing));

    QProcess child;
    startChild(
        child, { QStringLiteral("--take-held-lock"), m_lockFile, how }, false, Folder(folder));
    const QJsonObject seen = lockerReport(child);
    QVERIFY(child.waitForFinished(120000));
    QCOMPARE(child.exitCode(), 0);
    // What another run that opens the file by its name sees is what the lock claims.
    QCOMPARE(seen.value("held").toBool(), held);
    QCOMPARE(seen.value("seen").toBool(), held);
    if (how == QLatin1String("created"))
        QCOMPARE(seen.value("recorded").toBool(), held);
}

void tst_FileLocker::missingOrSamePathChangesNothing()
{
    FileLocker locker;
    QSignalSpy pathSpy(&locker, &FileLocker::filePathChanged);
    locker.setFilePath(m_dir->filePath(QStringLiteral("none.quelda")));
    QCOMPARE(pathSpy.size(), 0);
    QVERIFY(locker.filePath().isEmpty());
    QVERIFY(!locker.claimed());
    QVERIFY(!locker.claim());

    locker.setFilePath(m_document);
    QCOMPARE(pathSpy.size(), 1);
    const QJsonObject info = locker.lockInfo();
    locker.setFilePath(m_dir->path() + QStringLiteral("/./My Script.quelda"));
    QCOMPARE(pathSpy.size(), 1);
    QCOMPARE(locker.lockInfo(), info);
}

void tst_FileLocker::burstOfChangesGivesOneModified()
{
    FileLocker locker;
    QSignalSpy modifiedSpy(&locker, &FileLocker::modified);
    locker.setFilePath(m_document);
    QCOMPARE(modifiedSpy.size(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(modifiedSpy.size(), 1, 30000);
    QTest::qWait(20);
    QCOMPARE(modifiedSpy.size(), 1);
}

void tst_FileLocker::staleLockIsTakenOver_data()
{
    QTest::addColumn<QString>("leftBy");

    QTest::newRow("program that crashed") << "crash";
    QTest::newRow("process that ended") << "ended";
    QTest::newRow("program that was killed while holding it") << "killed";
    QTest::newRow("machine started again since") << "earlier boot";
    // Every run in a PID namespace of its own gets the same id.
    QTest::newRow("sandboxed program that was killed") << "sandbox";
    QTest::newRow("empty lock file") << "empty";
    QTest::newRow("not JSON") << "garbage";
    // A lock that outlived its holder, as some FUSE folders that forward locks keep it: the
    // holder's process id tells, in the boot and namespace it was recorded in.
    QTest::newRow("lock kept after its program ended") << "kept";
    QTest::newRow("lock kept, its program's id given to another") << "kept, id given again";
    QTest::newRow("lock kept by a process it was handed on to") << "handed on";
}

void tst_FileLocker::staleLockIsTakenOver()
{
    QFETCH(QString, leftBy);

    qint64 deadPid = 0;
    HeldLock kept;
    std::optional<DocumentTesting::RunningProcess> other;
    qint64 keeper = 0;
    const auto endKeeper = qScopeGuard([&keeper] {
        if (keeper > 0)
            ::kill(pid_t(keeper), SIGKILL);
    });
    const auto writeLock = [this](qint64 pid, const QJsonObject &more) {
        QJsonObject lock { { "pid", pid }, { "host", QSysInfo::machineHostName() },
            { "id", "{crashed}" } };
        for (auto it = more.begin(); it != more.end(); ++it)
            lock.insert(it.key(), it.value());
        return writeFile(m_lockFile, QJsonDocument(lock).toJson());
    };
    if (leftBy == QLatin1String("sandbox")) {
        const auto runSandboxed = [this] {
            QProcess child;
            child.start(QStringLiteral("unshare"),
                { QStringLiteral("--pid"), QStringLiteral("--fork"),
                    QCoreApplication::applicationFilePath(), QStringLiteral("--hold-lock-and-exit"),
                    m_document });
            return child.waitForFinished(60000) && child.exitStatus() == QProcess::NormalExit
                && child.exitCode() == 0;
        };
        if (!runSandboxed())
            QSKIP("This system gives no PID namespace to this user.");
        deadPid = readJson(m_lockFile).value("pid").toInteger();
        // The next sandboxed run gets the id of the one that was killed, and the file.
        QVERIFY(runSandboxed());
        QCOMPARE(readJson(m_lockFile).value("pid").toInteger(), deadPid);
    } else if (leftBy == QLatin1String("killed")) {
        QProcess holder;
        startChild(holder, { QStringLiteral("--hold-lock"), m_document }, false);
        QVERIFY(lockerReport(holder).value("canWrite").toBool());
        deadPid = holder.processId();
        QCOMPARE(readJson(m_lockFile).value("pid").toInteger(), deadPid);
        holder.kill();
        QVERIFY(holder.waitForFinished(60000));
    } else if (leftBy == QLatin1String("earlier boot")) {
        deadPid = QCoreApplication::applicationPid();
        QVERIFY(writeLock(deadPid,
            { { "start", FileLocker::processStartTime(deadPid) }, { "boot", "an earlier boot" } }));
    } else if (leftBy == QLatin1String("crash")) {
        // Another run of this program takes the lock and ends without releasing it.
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--hold-lock-and-exit"), m_document });
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 0);
        deadPid = readJson(m_lockFile).value("pid").toInteger();
        QVERIFY(deadPid > 0);
    } else if (leftBy == QLatin1String("ended")) {
        deadPid = DocumentTesting::endedProcessId();
        QVERIFY(deadPid > 0);
        QVERIFY(writeFile(m_lockFile, QJsonDocument(runRecord(deadPid, "{crashed}")).toJson()));
    } else if (leftBy.startsWith(QLatin1String("kept"))) {
        QJsonObject lock = runRecord(DocumentTesting::endedProcessId(), "{crashed}");
        if (leftBy.endsWith(QLatin1String("again"))) {
            const qint64 pid = other.emplace().pid();
            lock.insert(QStringLiteral("pid"), pid);
            lock.insert(QStringLiteral("start"), FileLocker::processStartTime(pid) + 1);
        }
        lock.insert(QStringLiteral("held"), true);
        deadPid = lock.value("pid").toInteger();
        QVERIFY(HeldLock::writeFile(
            m_lockFile, [&lock](bool) { return QJsonDocument(lock).toJson(); }, &kept));
        QVERIFY(kept.isHeld());
    } else if (leftBy == QLatin1String("handed on")) {
        // Another run of this program takes the lock, hands it on to a process of its own, and
        // ends.
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--hold-lock-hand-on-and-exit"), m_document });
        QVERIFY(child.waitForStarted(60000));
        const qint64 pid = child.processId();
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 0);
        keeper = child.readAllStandardOutput().trimmed().toLongLong();
        QVERIFY(keeper > 0);
        deadPid = readJson(m_lockFile).value("pid").toInteger();
        QCOMPARE(deadPid, pid);
        QCOMPARE(HeldLock::stateOf(m_lockFile), HeldLock::Held);
    } else {
        QVERIFY(writeFile(m_lockFile, leftBy == QLatin1String("empty") ? "" : "not json"));
    }
    QVERIFY(QFileInfo::exists(m_lockFile));

    FileLocker locker;
    locker.setFilePath(m_document);
    QVERIFY(holdsTakenOverLock(locker));
    QCOMPARE(locker.staleLockInfo().value("pid").toInteger(), deadPid);
    QCOMPARE(readJson(m_lockFile), locker.lockInfo());
    QCOMPARE(locker.lockInfo().value("host").toString(), QSysInfo::machineHostName());

    // Once released, the lock is gone like any own lock.
    locker.setFilePath(QString());
    QVERIFY(!QFileInfo::exists(m_lockFile));
    QVERIFY(!locker.tookOverStaleLock());
}

void tst_FileLocker::liveOrUnknownLockHolds_data()
{
    QTest::addColumn<QString>("record");

    QTest::newRow("running process on this host") << "this process";
    QTest::newRow("running process, its start time") << "running";
    QTest::newRow("ended process on another host") << "other host";
    QTest::newRow("ended process, no host") << "no host";
    // Records without the lock, as older programs wrote them: a process of the id runs, but
    // started at another time. It may be the holder seen from another PID namespace.
    QTest::newRow("this process's id, started at another time") << "own id again";
    QTest::newRow("another process's id, started at another time") << "other id again";
    // The holder's lock tells, whatever its id says here.
    QTest::newRow("lock held, its id naming no process here") << "held";
    QTest::newRow("lock held, its id naming no process of its namespace here")
        << "held, other namespace";
    // Its holder's id names a process here: the holder, for all this program can tell.
    QTest::newRow("lock held, its process running") << "held, running";
    // An id names a process only in the PID namespace it was given in: older programs did not
    // record it, and a sandbox has one of its own.
    QTest::newRow("ended process, no namespace recorded") << "no namespace";
    QTest::newRow("ended process, another namespace") << "other namespace";
}

void tst_FileLocker::liveOrUnknownLockHolds()
{
    QFETCH(QString, record);

    std::optional<DocumentTesting::RunningProcess> other;
    HeldLock held;
    QJsonObject lock { { "pid", DocumentTesting::endedProcessId() }, { "id", "{someone-else}" },
        { "host", QSysInfo::machineHostName() } };
    if (record == QLatin1String("this process")) {
        lock.insert(QStringLiteral("pid"), QCoreApplication::applicationPid());
    } else if (record == QLatin1String("other host")) {
        lock.insert(QStringLiteral("host"), QStringLiteral("elsewhere.example"));
    } else if (record == QLatin1String("no host")) {
        lock.remove(QStringLiteral("host"));
    } else if (record.startsWith(QLatin1String("held"))) {
        lock.insert(QStringLiteral("boot"), FileLocker::bootId());
        lock.insert(QStringLiteral("held"), true);
        if (record.endsWith(QLatin1String("namespace")))
            lock.insert(QStringLiteral("pidNamespace"), QStringLiteral("pid:[1]"));
        if (record.endsWith(QLatin1String("running"))) {
            const qint64 pid = other.emplace().pid();
            lock.insert(QStringLiteral("pid"), pid);
            lock.insert(QStringLiteral("start"), FileLocker::processStartTime(pid));
            lock.insert(QStringLiteral("pidNamespace"), FileLocker::pidNamespace());
        }
    } else if (record.endsWith(QLatin1String("namespace"))) {
        lock.insert(QStringLiteral("boot"), FileLocker::bootId());
        if (record.startsWith(QLatin1String("other")))
            lock.insert(QStringLiteral("pidNamespace"), QStringLiteral("pid:[1]"));
    } else {
        // Recorded as a lock of this program records it.
        const qint64 pid = record.startsWith(QLatin1String("own"))
            ? QCoreApplication::applicationPid()
            : other.emplace().pid();
        const qint64 start = FileLocker::processStartTime(pid);
        QVERIFY(start >= 0);
        lock.insert(QStringLiteral("pid"), pid);
        lock.insert(
            QStringLiteral("start"), start + (record.endsWith(QLatin1String("again")) ? 1 : 0));
        lock.insert(QStringLiteral("boot"), FileLocker::bootId());
    }
    if (record.startsWith(QLatin1String("held"))) {
        QVERIFY(HeldLock::writeFile(
            m_lockFile, [&lock](bool) { return QJsonDocument(lock).toJson(); }, &held));
        QVERIFY(held.isHeld());
    } else {
        QVERIFY(writeFile(m_lockFile, QJsonDocument(lock).toJson()));
    }

    FileLocker locker;
    locker.setFilePath(m_document);
    QVERIFY(locker.claimed());
    QVERIFY(!locker.canWrite());
    QVERIFY(!locker.tookOverStaleLock());
    QCOMPARE(readJson(m_lockFile), lock);
}

void tst_FileLocker::liveHolderInAnotherNamespaceHolds_data()
{
    QTest::addColumn<bool>("holderSandboxed");
    QTest::addColumn<bool>("readerSandboxed");

    // Both get process id 2, each in a namespace of its own.
    QTest::newRow("two sandboxes") << true << true;
    QTest::newRow("holder outside, reader sandboxed") << false << true;
    QTest::newRow("holder sandboxed, reader outside") << true << false;
}

void tst_FileLocker::liveHolderInAnotherNamespaceHolds()
{
    QFETCH(bool, holderSandboxed);
    QFETCH(bool, readerSandboxed);
    if (!sandboxesGiven())
        QSKIP("This system gives no PID namespace to this user.");

    QProcess holder;
    std::unique_ptr<FileLocker> holderHere;
    if (holderSandboxed) {
        startChild(holder, { QStringLiteral("--hold-lock"), m_document }, true);
        const QJsonObject held = lockerReport(holder);
        QCOMPARE(held.value("pid").toInteger(), 2);
        QVERIFY(held.value("canWrite").toBool());
    } else {
        holderHere = std::make_unique<FileLocker>();
        holderHere->setFilePath(m_document);
        QVERIFY(holderHere->canWrite());
    }
    const QJsonObject lock = readJson(m_lockFile);
    QVERIFY(!lock.isEmpty());

    if (readerSandboxed) {
        QProcess reader;
        startChild(reader, { QStringLiteral("--report-lock"), m_document }, true);
        const QJsonObject seen = lockerReport(reader);
        QVERIFY(reader.waitForFinished(120000));
        QCOMPARE(seen.value("pid").toInteger(), 2);
        QVERIFY(seen.value("claimed").toBool());
        QVERIFY(!seen.value("canWrite").toBool());
        QVERIFY(!seen.value("tookOver").toBool());
    } else {
        FileLocker reader;
        reader.setFilePath(m_document);
        QVERIFY(reader.claimed());
        QVERIFY(!reader.canWrite());
        QVERIFY(!reader.tookOverStaleLock());
    }
    QCOMPARE(readJson(m_lockFile), lock);

    // Killed, the holder lets its lock go with its last process.
    if (holderSandboxed) {
        holder.kill();
        QVERIFY(holder.waitForFinished(120000));
        QTRY_COMPARE_WITH_TIMEOUT(HeldLock::stateOf(m_lockFile), HeldLock::Free, 60000);
        FileLocker next;
        next.setFilePath(m_document);
        QVERIFY(holdsTakenOverLock(next));
        QCOMPARE(next.staleLockInfo(), lock);
    }
}

void tst_FileLocker::holderNotToBeJudgedHoldsAgainstSandboxedRun_data()
{
    QTest::addColumn<bool>("olderLock");

    // Its record names a process id and no namespace: as every lock of older programs.
    QTest::newRow("older lock of a run outside") << true;
    // Without the locks, the lock names only the holder's process id and its namespace.
    QTest::newRow("run outside, in a folder without locks or links") << false;
}

void tst_FileLocker::holderNotToBeJudgedHoldsAgainstSandboxedRun()
{
    QFETCH(bool, olderLock);
    if (!sandboxesGiven())
        QSKIP("This system gives no PID namespace to this user.");
    if (!olderLock && moduleFor(Folder::WithoutLocks).isEmpty())
        QSKIP("Run by CTest, which names the module that takes the locks away.");

    // The holder's process id names nothing in the sandbox.
    DocumentTesting::RunningProcess olderRun;
    QProcess holder;
    if (olderLock) {
        QJsonObject older { { "name", "Quelda" }, { "pid", olderRun.pid() },
            { "host", QSysInfo::machineHostName() }, { "boot", FileLocker::bootId() },
            { "start", FileLocker::processStartTime(olderRun.pid()) }, { "id", "{older}" } };
        QVERIFY(writeFile(m_lockFile, QJsonDocument(older).toJson()));
    } else {
        startChild(
            holder, { QStringLiteral("--hold-lock"), m_document }, false, Folder::WithoutLocks);
        QVERIFY(lockerReport(holder).value("canWrite").toBool());
        QVERIFY(!readJson(m_lockFile).contains(QStringLiteral("held")));
    }
    const QJsonObject lock = readJson(m_lockFile);

    QProcess reader;
    startChild(reader, { QStringLiteral("--report-lock"), m_document }, true,
        olderLock ? Folder::Plain : Folder::WithoutLocks);
    const QJsonObject seen = lockerReport(reader);
    QVERIFY(reader.waitForFinished(120000));
    QCOMPARE(seen.value("pid").toInteger(), 2);
    QVERIFY(seen.value("claimed").toBool());
    QVERIFY(!seen.value("canWrite").toBool());
    QVERIFY(!seen.value("tookOver").toBool());
    QCOMPARE(readJson(m_lockFile), lock);
    if (!olderLock) {
        holder.kill();
        QVERIFY(holder.waitForFinished(60000));
    }
}

void tst_FileLocker::unwritableLockLeavesNoFile()
{
    FileLocker locker;
    {
        // A full disk: the lock file is made but nothing can be written into it.
        const FileSizeLimit limit(0);
        QVERIFY(limit.isActive());
        locker.setFilePath(m_document);
    }
    QVERIFY(!locker.claimed());
    QVERIFY(!locker.canWrite());
    QVERIFY(!locker.lockFileError().isEmpty());
    QVERIFY(!QFileInfo::exists(m_lockFile));

    // With room again, the next claim takes the lock.
    QVERIFY(locker.claim());
    QVERIFY(locker.canWrite());
    QVERIFY(locker.lockFileError().isEmpty());
}

void tst_FileLocker::somethingElseInLockPlaceIsReplaced_data()
{
    QTest::addColumn<QString>("kind");

    // A FIFO would block a reader for ever, a huge or endless file would be read whole, and
    // a link would be written through.
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("sparse file of 3 GiB") << "huge";
    QTest::newRow("link to an endless device") << "device";
    QTest::newRow("link to another file") << "link";
    QTest::newRow("dangling link") << "dangling";
}

void tst_FileLocker::somethingElseInLockPlaceIsReplaced()
{
    QFETCH(QString, kind);

    const QString target = m_dir->filePath(QStringLiteral("elsewhere.txt"));
    if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(m_lockFile).constData(), 0600), 0);
    } else if (kind == QLatin1String("huge")) {
        QFile huge(m_lockFile);
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.resize(qint64(3) << 30));
    } else if (kind == QLatin1String("device")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), m_lockFile));
    } else {
        if (kind == QLatin1String("link"))
            QVERIFY(writeFile(target, "precious"));
        QVERIFY(QFile::link(target, m_lockFile));
    }

    FileLocker locker;
    locker.setFilePath(m_document);
    QVERIFY(holdsTakenOverLock(locker));

    // The lock is now a small file of this locker's own, and nothing else was touched.
    const QFileInfo lock(m_lockFile);
    QVERIFY(!lock.isSymLink());
    QVERIFY(lock.isFile());
    QCOMPARE(readJson(m_lockFile), locker.lockInfo());
    if (kind == QLatin1String("link")) {
        QFile kept(target);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("precious"));
    } else {
        QVERIFY(!QFileInfo::exists(target));
    }

    locker.setFilePath(QString());
    QVERIFY(!QFileInfo::exists(m_lockFile));
}

void tst_FileLocker::folderInLockPlaceBlocksTheLock()
{
    // A folder cannot be replaced by a lock, and must not be removed with what it holds.
    QVERIFY(QDir().mkdir(m_lockFile));
    QVERIFY(writeFile(m_lockFile + QStringLiteral("/kept.txt"), "kept"));
    FileLocker locker;
    locker.setFilePath(m_document);
    QVERIFY(!locker.claimed());
    QVERIFY(!locker.canWrite());
    QVERIFY(locker.lockBlocked());
    QVERIFY(QFileInfo::exists(m_lockFile + QStringLiteral("/kept.txt")));

    // A missing lock that cannot be written (a full disk) is no such obstacle.
    locker.setFilePath(QString());
    QVERIFY(!locker.lockBlocked());
    QVERIFY(QDir(m_lockFile).removeRecursively());
    {
        const FileSizeLimit limit(0);
        QVERIFY(limit.isActive());
        locker.setFilePath(m_document);
    }
    QVERIFY(!locker.claimed());
    QVERIFY(!locker.lockBlocked());
}

void tst_FileLocker::ownLockSurvivesBeingRewritten_data()
{
    QTest::addColumn<int>("startOffset");
    QTest::newRow("by another instance") << 0;
    // Its record names this process's id but another start time, as a run in another sandbox
    // writes it: the writer runs all the same, and its lock is not taken back.
    QTest::newRow("by a sandboxed instance of the same id") << 1;
}

void tst_FileLocker::ownLockSurvivesBeingRewritten()
{
    QFETCH(int, startOffset);
    FileLocker locker;
    locker.setFilePath(m_document);
    QVERIFY(locker.canWrite());

    // Another instance's lock renamed over this one's is seen, as a lock written in place is.
    QJsonObject foreign = locker.lockInfo();
    foreign.insert(QStringLiteral("id"), QStringLiteral("{someone-else}"));
    foreign.insert(QStringLiteral("start"), foreign.value("start").toInteger() + startOffset);
    const QString partial = m_lockFile + QStringLiteral(".new");
    QVERIFY(writeFile(partial, QJsonDocument(foreign).toJson()));
    QVERIFY(
        ::rename(QFile::encodeName(partial).constData(), QFile::encodeName(m_lockFile).constData())
        == 0);
    QTRY_VERIFY_WITH_TIMEOUT(!locker.canWrite(), 30000);
    QCOMPARE(locker.lockInfo().value("id").toString(), QStringLiteral("{someone-else}"));
    QCOMPARE(readJson(m_lockFile), foreign);
}

void tst_FileLocker::lockIsTakenOverWithoutRewriting()
{
    FileLocker holder;
    holder.setFilePath(m_document);
    QVERIFY(holder.claimed());
    QFile lock(m_lockFile);
    QVERIFY(lock.open(QIODevice::ReadOnly));
    const QByteArray written = lock.readAll();
    lock.close();
    const QDateTime writtenAt = QFileInfo(m_lockFile).lastModified();

    FileLocker taker;
    QSignalSpy pathSpy(&taker, &FileLocker::filePathChanged);
    taker.takeLockFrom(holder);
    QCOMPARE(pathSpy.size(), 1);
    QCOMPARE(taker.filePath(), m_document);
    QVERIFY(taker.claimed());
    QVERIFY(taker.canRead());
    QVERIFY(taker.canWrite());
    QVERIFY(!taker.tookOverStaleLock());
    // The same file, not written again.
    QVERIFY(lock.open(QIODevice::ReadOnly));
    QCOMPARE(lock.readAll(), written);
    lock.close();
    QCOMPARE(QFileInfo(m_lockFile).lastModified(), writtenAt);
    QCOMPARE(taker.lockInfo(), readJson(m_lockFile));

    // The holder let go without removing the lock; the taker removes it.
    QVERIFY(holder.filePath().isEmpty());
    QVERIFY(!holder.claimed());
    holder.setFilePath(QString());
    QVERIFY(QFileInfo::exists(m_lockFile));
    taker.setFilePath(QString());
    QVERIFY(!QFileInfo::exists(m_lockFile));

    // Another instance's lock is not taken: the taker reads it as setFilePath would.
    QJsonObject foreign { { "name", "Quelda" }, { "pid", 1 }, { "host", "elsewhere" },
        { "id", QUuid::createUuid().toString() } };
    QVERIFY(writeFile(m_lockFile, QJsonDocument(foreign).toJson()));
    FileLocker reader;
    reader.setStrategy(FileLocker::AllowReadStrategy);
    reader.setFilePath(m_document);
    FileLocker second;
    second.setStrategy(FileLocker::AllowReadStrategy);
    second.takeLockFrom(reader);
    QVERIFY(second.canRead());
    QVERIFY(!second.canWrite());
    QCOMPARE(readJson(m_lockFile), foreign);
}

// The lock of a file whose save is still under way changes hands when the document takes
// another name; its folder may stall under that save, so the taking asks nothing of it: what
// became of the lock file is for the watch and the checks that follow to see.
void tst_FileLocker::lockIsTakenOverWithoutALookAtItsFolder()
{
    FileLocker holder;
    holder.setFilePath(m_document);
    QVERIFY(holder.claimed());
    const QJsonObject written = readJson(m_lockFile);
    QVERIFY(QFile::remove(m_lockFile));

    HeldLooks looks;
    FileLocker taker;
    taker.takeLockFrom(holder);
    QVERIFY(taker.claimed());
    QVERIFY(taker.canWrite());
    QCOMPARE(taker.lockInfo(), written);
    QVERIFY(!QFileInfo::exists(m_lockFile));
    QCOMPARE(looks.started(), 0);

    looks.letGo();
    QTRY_COMPARE_WITH_TIMEOUT(HeldLock::stateOf(m_lockFile), HeldLock::Held, 30000);
    QVERIFY(taker.canWrite());
    QCOMPARE(readJson(m_lockFile), taker.lockInfo());
}

int main(int argc, char *argv[])
{
    // Run as a child by staleLockIsTakenOver: takes the lock and ends without releasing it,
    // as a program does that crashes or is killed.
    if (argc == 3 && qstrcmp(argv[1], "--hold-lock-and-exit") == 0) {
        QCoreApplication app(argc, argv);
        FileLocker locker;
        locker.setFilePath(QString::fromLocal8Bit(argv[2]));
        std::_Exit(locker.canWrite() ? EXIT_SUCCESS : EXIT_FAILURE);
    }

    // Run as a child by staleLockIsTakenOver: takes the lock, hands its descriptors on to a
    // process of its own that keeps them (for two minutes at most, or until killed) and tells
    // its id, and ends without releasing the lock.
    if (argc == 3 && qstrcmp(argv[1], "--hold-lock-hand-on-and-exit") == 0) {
        QCoreApplication app(argc, argv);
        FileLocker locker;
        locker.setFilePath(QString::fromLocal8Bit(argv[2]));
        if (!locker.canWrite())
            std::_Exit(EXIT_FAILURE);
        std::fflush(stdout);
        const pid_t keeper = ::fork();
        if (keeper == 0) {
            const int nothing = ::open("/dev/null", O_RDWR);
            for (int fd = 0; fd < 3; ++fd)
                ::dup2(nothing, fd);
            ::alarm(120);
            for (;;)
                ::pause();
        }
        std::printf("%d\n", int(keeper));
        std::fflush(stdout);
        std::_Exit(keeper > 0 ? EXIT_SUCCESS : EXIT_FAILURE);
    }

    // Run as a child by the tests of live holders: tells what its locker saw of the lock, then
    // ends (--report-lock) or holds it until killed (--hold-lock).
    const bool report = argc == 3 && qstrcmp(argv[1], "--report-lock") == 0;
    if (report || (argc == 3 && qstrcmp(argv[1], "--hold-lock") == 0)) {
        QCoreApplication app(argc, argv);
        FileLocker locker;
        locker.setFilePath(QString::fromLocal8Bit(argv[2]));
        const QJsonObject seen { { "pid", QCoreApplication::applicationPid() },
            { "claimed", locker.claimed() }, { "canWrite", locker.canWrite() },
            { "tookOver", locker.tookOverStaleLock() } };
        std::printf("%s\n", QJsonDocument(seen).toJson(QJsonDocument::Compact).constData());
        std::fflush(stdout);
        return report ? EXIT_SUCCESS : app.exec();
    }

    // Run as a child by runsStartedTogetherNeverBothHoldTheLock and
    // runsTakingOverOneLockTakeTurns: says it is ready, takes the lock when told to go, tells
    // what it got, and ends, releasing it, when told to quit. With "telling", it tells each step
    // of a removal of a lock as it comes to it ({"step": ...}); with "pausing", it waits after
    // each for a line.
    if ((argc == 3 || argc == 4) && qstrcmp(argv[1], "--race-lock") == 0) {
        QCoreApplication app(argc, argv);
        char line[64];
        if (argc == 4) {
            const bool pausing = qstrcmp(argv[3], "pausing") == 0;
            HeldLock::setRemovalHook([pausing](HeldLock::RemovalStep step, const QString &) {
                static const char *const names[]
                    = { "waitingForAnotherRemoval", "aboutToMoveAside", "movedAside" };
                std::printf("{\"step\": \"%s\"}\n", names[step]);
                std::fflush(stdout);
                char answer[64];
                if (pausing && !std::fgets(answer, sizeof(answer), stdin))
                    std::_Exit(EXIT_FAILURE);
            });
        }
        std::printf("{\"ready\": true}\n");
        std::fflush(stdout);
        if (!std::fgets(line, sizeof(line), stdin))
            return EXIT_FAILURE;
        FileLocker locker;
        locker.setFilePath(QString::fromLocal8Bit(argv[2]));
        const QJsonObject seen { { "canWrite", locker.canWrite() },
            { "id", locker.lockInfo().value(QStringLiteral("id")) } };
        std::printf("%s\n", QJsonDocument(seen).toJson(QJsonDocument::Compact).constData());
        std::fflush(stdout);
        return std::fgets(line, sizeof(line), stdin) ? EXIT_SUCCESS : EXIT_FAILURE;
    }

    // Run as a child by lockIsHeldOnlyWhereSeenThroughItsName: takes a HeldLock on a new file
    // at the path, tells whether it holds it, whether another open of the path sees it, and
    // (for a created file) what the file says.
    if (argc == 4 && qstrcmp(argv[1], "--take-held-lock") == 0) {
        QCoreApplication app(argc, argv);
        const QString path = QString::fromLocal8Bit(argv[2]);
        HeldLock lock;
        bool placed = false;
        if (qstrcmp(argv[3], "written") == 0) {
            placed = HeldLock::writeFile(
                path, [](bool) { return QByteArray("{}"); }, &lock);
        } else {
            placed = HeldLock::createFile(
                         path,
                         [](bool locked, const QString &) {
                             return QJsonDocument(QJsonObject { { "held", locked } }).toJson();
                         },
                         &lock)
                == HeldLock::Created;
        }
        const QJsonObject seen { { "held", lock.isHeld() },
            { "seen", HeldLock::stateOf(path) == HeldLock::Held },
            { "recorded", readJson(path).value(QStringLiteral("held")) } };
        std::printf("%s\n", QJsonDocument(seen).toJson(QJsonDocument::Compact).constData());
        std::fflush(stdout);
        return placed ? EXIT_SUCCESS : EXIT_FAILURE;
    }

    QCoreApplication app(argc, argv);
    tst_FileLocker test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_filelocker.moc"
