/*
 * Checks which files beside a document are cleared away by a save or a load, using the real
 * zipFolder() and unzipToFolder() in temporary folders. One test lays a single prepared file next
 * to the document, saves, and looks whether that file is still there. The other starts this same
 * program as a child, which main() sends to zipFolderAndEnd(), stops it in the middle of a save,
 * and then saves or loads itself. On Unix the program also defines flock(), so that a test can
 * make locking fail through the shared failingLocks.
 */
#include "core/zipfunctions.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <dlfcn.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {

const char zipFolderArgument[] = "--zip-folder";

#ifdef Q_OS_UNIX
// While not 0, flock() fails with this error, as it does on folders whose locks cannot be told
// (a network mount without a lock service, for one).
std::atomic<int> failingLocks { 0 };

// Makes locks fail for as long as the object lives. The destructor also runs when a QVERIFY
// returns early, so a failed row cannot leave the error set for the next one. It puts back 0 and
// not the former value, so two of these must not overlap.
class LocksFailWith
{
public:
    explicit LocksFailWith(int error) { failingLocks = error; }
    ~LocksFailWith() { failingLocks = 0; }
    LocksFailWith(const LocksFailWith &) = delete;
    LocksFailWith &operator=(const LocksFailWith &) = delete;
};
#endif

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// 100 KiB that deflate cannot shrink, the same in every run.
QByteArray bytesThatDoNotPack()
{
    QRandomGenerator random(7);
    QByteArray bytes(100 * 1024, Qt::Uninitialized);
    // fillRange() counts 32-bit words: 102400 bytes are 25600 words, which covers the whole array.
    // A size that is not a multiple of 4 would leave its last bytes uninitialized.
    random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    return bytes;
}

// As if nothing had been written into the file for an hour.
bool makeOld(const QString &path)
{
    QFile file(path);
    // ReadWrite keeps the content, where WriteOnly would cut the file to nothing.
    return file.open(QIODevice::ReadWrite)
        && file.setFileTime(
            QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
}

// The files beside filePath named as QSaveFile names its partials.
QStringList partialsOf(const QString &filePath)
{
    const QFileInfo file(filePath);
    // The name is escaped so that its dots match only dots. For Film.quelda the pattern takes
    // Film.quelda.AbCdEf, but neither Film.quelda itself nor Film.quelda.AbCdEfG.
    const QRegularExpression name(
        QStringLiteral("^") + QRegularExpression::escape(file.fileName()) + "\\.[A-Za-z0-9]{6}$");
    QStringList result;
    const QStringList entries = file.absoluteDir().entryList(QDir::Files | QDir::Hidden);
    for (const QString &entry : entries) {
        if (name.match(entry).hasMatch())
            result.append(file.absoluteDir().filePath(entry));
    }
    return result;
}

// A child run that packs a folder into an archive, as a save does.
int zipFolderAndEnd(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return zipFolder(
               QFileInfo(QString::fromLocal8Bit(argv[2])), QDir(QString::fromLocal8Bit(argv[3])))
        ? 0
        : 1;
}

} // namespace

#ifdef Q_OS_UNIX
// Every flock() of this program, the library's included, comes here first.
extern "C" int flock(int fd, int operation) noexcept
{
    if (const int error = failingLocks.load()) {
        errno = error;
        return -1;
    }
    using Flock = int (*)(int, int);
    // RTLD_NEXT finds the definition that comes after this one in the search order, that of the C
    // library. Calling flock() by name here would call this function again without end. The lookup
    // is done once, on the first call that gets this far.
    static const auto next = reinterpret_cast<Flock>(::dlsym(RTLD_NEXT, "flock"));
    return next(fd, operation);
}
#endif

class tst_PartialSaveFiles : public QObject
{
    Q_OBJECT

public:
    // What the file holds: nothing, an archive of a document cut short (in the middle, within
    // its first entry's name, or just before its end record, with an enciphered header), an
    // archive of other files cut short, a whole archive (and more bytes after it), or text.
    enum Content {
        Empty,
        CutShort,
        CutInFirstName,
        EncipheredCutBeforeEnd,
        OtherCutShort,
        WholeArchive,
        WholeArchiveThenMore,
        Text
    };
    enum Kind { File, Link, HardLink, Folder };
    // Whether another run holds a lock on the file, or what taking one fails with.
    enum Lock { Free = 0, Held = -1, NoLockService = ENOLCK, Unsupported = EINVAL };

private slots:
    void onlyPartialsLeftBehindAreRemoved_data();
    void onlyPartialsLeftBehindAreRemoved();
    void aRunThatEndsMidSaveLeavesNoPartial_data();
    void aRunThatEndsMidSaveLeavesNoPartial();
};

// The first two rows are the ones where the file must go. In the rows after them it must stay, and
// each of these has something that speaks against removal: the lock, the age, the content, the
// kind or the name.
void tst_PartialSaveFiles::onlyPartialsLeftBehindAreRemoved_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("content");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("old");
    QTest::addColumn<int>("lock");
    QTest::addColumn<bool>("removed");

    const QString partial = QStringLiteral("Film.quelda.AbCdEf");
    QTest::newRow("cut short, left behind")
        << partial << int(CutShort) << int(File) << true << int(Free) << true;
    QTest::newRow("a copy's, cut short, left behind")
        << QStringLiteral("Film.quelda.xY3wV9") << int(EncipheredCutBeforeEnd) << int(File) << true
        << int(Free) << true;
    QTest::newRow("held by a write going on")
        << partial << int(CutShort) << int(File) << true << int(Held) << false;
    QTest::newRow("lock not told: no lock service")
        << partial << int(CutShort) << int(File) << true << int(NoLockService) << false;
    QTest::newRow("lock not told: no such locks")
        << partial << int(CutShort) << int(File) << true << int(Unsupported) << false;
    QTest::newRow("written lately")
        << partial << int(CutShort) << int(File) << false << int(Free) << false;
    QTest::newRow("empty") << partial << int(Empty) << int(File) << true << int(Free) << false;
    // notes1 is six letters and digits too, so by its name alone the file would pass for a
    // partial. The same goes for backup and before further down.
    QTest::newRow("another writer's empty file")
        << QStringLiteral("Film.quelda.notes1") << int(Empty) << int(File) << true << int(Free)
        << false;
    QTest::newRow("cut short within its first entry's name")
        << partial << int(CutInFirstName) << int(File) << true << int(Free) << false;
    QTest::newRow("another archive, cut short")
        << partial << int(OtherCutShort) << int(File) << true << int(Free) << false;
    QTest::newRow("a whole archive: a copy the user made")
        << QStringLiteral("Film.quelda.backup") << int(WholeArchive) << int(File) << true
        << int(Free) << false;
    QTest::newRow("a whole archive, then more than its end's reach")
        << partial << int(WholeArchiveThenMore) << int(File) << true << int(Free) << false;
    QTest::newRow("not an archive") << QStringLiteral("Film.quelda.before") << int(Text)
                                    << int(File) << true << int(Free) << false;
    QTest::newRow("a link") << partial << int(CutShort) << int(Link) << true << int(Free) << false;
    QTest::newRow("a second name of a file elsewhere")
        << partial << int(CutShort) << int(HardLink) << true << int(Free) << false;
    QTest::newRow("a folder") << partial << int(Empty) << int(Folder) << true << int(Free) << false;
    QTest::newRow("another file's") << QStringLiteral("Other.quelda.AbCdEf") << int(CutShort)
                                    << int(File) << true << int(Free) << false;
    QTest::newRow("seven characters") << QStringLiteral("Film.quelda.AbCdEfG") << int(CutShort)
                                      << int(File) << true << int(Free) << false;
    QTest::newRow("not a letter or digit") << QStringLiteral("Film.quelda.AbC-Ef") << int(CutShort)
                                           << int(File) << true << int(Free) << false;
}

void tst_PartialSaveFiles::onlyPartialsLeftBehindAreRemoved()
{
#ifndef Q_OS_UNIX
    QSKIP("Needs file locks.");
#else
    QFETCH(QString, name);
    QFETCH(int, content);
    QFETCH(int, kind);
    QFETCH(bool, old);
    QFETCH(int, lock);
    QFETCH(bool, removed);

    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Archives of a document and of other files, each larger than an end record's reach.
    const QByteArray attachment = bytesThatDoNotPack();
    const auto archiveOf = [&](const QString &first) {
        const QString folder = dir.filePath(first + QStringLiteral(".content"));
        const QString archive = dir.filePath(first + QStringLiteral(".zip"));
        if (!QDir().mkpath(folder + QStringLiteral("/attachments"))
            || !writeFile(folder + QLatin1Char('/') + first, "{}")
            || !writeFile(folder + QStringLiteral("/attachments/1.bin"), attachment)
            || !zipFolder(QFileInfo(archive), QDir(folder)))
            return QByteArray();
        return readFile(archive);
    };
    const QByteArray plain = archiveOf(QStringLiteral("_header.json"));
    const QByteArray enciphered = archiveOf(QStringLiteral("_header.json_encrypted"));
    const QByteArray other = archiveOf(QStringLiteral("notes.txt"));
    QVERIFY(plain.size() > 64 * 1024 && !enciphered.isEmpty() && !other.isEmpty());
    const QString folder = dir.filePath(QStringLiteral("_header.json.content"));
    const QString document = dir.filePath(QStringLiteral("Film.quelda"));

    // Stays empty for Empty. A zip entry starts with 30 fixed bytes and then its name, so left(40)
    // keeps ten bytes of the first name. An end record without a comment is 22 bytes long, so
    // chopped(22) takes away that record and leaves all before it. Adding 70 * 1024 = 71680 bytes
    // puts the end record farther from the file's end than the 22 + 65535 = 65557 bytes within
    // which it can lie in a whole archive.
    QByteArray bytes;
    if (content == CutShort)
        bytes = plain.left(plain.size() / 2);
    else if (content == CutInFirstName)
        bytes = plain.left(40);
    else if (content == EncipheredCutBeforeEnd)
        bytes = enciphered.chopped(22);
    else if (content == OtherCutShort)
        bytes = other.left(other.size() / 2);
    else if (content == WholeArchive)
        bytes = plain;
    else if (content == WholeArchiveThenMore)
        bytes = plain + QByteArray(70 * 1024, 'x');
    else if (content == Text)
        bytes = "notes of mine\n";
    const QString candidate = dir.filePath(name);
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    if (kind == Folder) {
        QVERIFY(QDir().mkpath(candidate));
    } else {
        const QString file = kind == File ? candidate : elsewhere;
        QVERIFY(writeFile(file, bytes));
        // The age is set on the file that holds the bytes, before a link to it is made. A hard
        // link shares that time, since both names lead to the same file.
        if (old)
            QVERIFY(makeOld(file));
        if (kind == Link)
            QVERIFY(QFile::link(elsewhere, candidate));
        if (kind == HardLink)
            QCOMPARE(::link(QFile::encodeName(elsewhere).constData(),
                         QFile::encodeName(candidate).constData()),
                0);
    }
    // Another run writing the file holds it so.
    QFile holder(candidate);
    // A flock() lock belongs to the opening of the file, not to the process. One asked for through
    // another opening conflicts with it even within this program, so holder can play the other
    // run. It stays open until the test returns, and so the lock lasts through the save.
    if (lock == Held) {
        QVERIFY(holder.open(QIODevice::ReadOnly));
        QCOMPARE(::flock(holder.handle(), LOCK_EX | LOCK_NB), 0);
    }

    {
        // Held is -1 and Free is 0, and both give 0 here, so that flock() reaches the system. The
        // save has to succeed in every row, whatever becomes of the candidate.
        const LocksFailWith failing(lock > 0 ? lock : 0);
        QVERIFY(zipFolder(QFileInfo(document), QDir(folder)));
    }
    const QFileInfo after(candidate);
    // exists() follows a symbolic link and is false when its target is gone. Asking isSymLink()
    // too counts such a link as still there.
    QCOMPARE(after.exists() || after.isSymLink(), !removed);
    if (kind == Link)
        QVERIFY(after.isSymLink());
    if (kind == Link || kind == HardLink)
        QCOMPARE(readFile(elsewhere), bytes);
#endif
}

void tst_PartialSaveFiles::aRunThatEndsMidSaveLeavesNoPartial_data()
{
    QTest::addColumn<bool>("load");
    QTest::newRow("next save") << false;
    QTest::newRow("next load") << true;
}

void tst_PartialSaveFiles::aRunThatEndsMidSaveLeavesNoPartial()
{
    QFETCH(bool, load);
    const QString shim = qEnvironmentVariable("QUELDA_NO_TMPFILE_SHIM");
    if (shim.isEmpty())
        QSKIP("Runs under CTest, which names the library that hides nameless files.");

    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("content"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeFile(folder + QStringLiteral("/_header.json"), "{\"v\": 1}"));
    const QString document = dir.filePath(QStringLiteral("Film.quelda"));
    QVERIFY(zipFolder(QFileInfo(document), QDir(folder)));
    const QByteArray saved = readFile(document);
    // Large enough to be cut short within it.
    QVERIFY(writeFile(folder + QStringLiteral("/_header.json"), bytesThatDoNotPack()));

    const auto next = [&] {
        if (load) {
            const QTemporaryDir unpacked;
            return unzipToFolder(QFileInfo(document), unpacked);
        }
        return zipFolder(QFileInfo(document), QDir(folder));
    };

    // A run saving where files cannot be made without a name, stopped in the middle.
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_PRELOAD"), shim);
    environment.insert(QStringLiteral("QUELDA_STALL_WRITES_TO"), document + QLatin1Char('.'));
    environment.insert(QStringLiteral("QUELDA_STALL_AFTER_BYTES"), QStringLiteral("1024"));
    child.setProcessEnvironment(environment);
    // waitForReadyRead() and readAll() work on the current channel, which is standard output
    // unless changed, while the word awaited below comes on standard error.
    child.setReadChannel(QProcess::StandardError);
    child.start(QCoreApplication::applicationFilePath(),
        { QString::fromLatin1(zipFolderArgument), document, folder });
    QVERIFY(child.waitForStarted(30000));
    QByteArray said;
    // The word may arrive in pieces, so the output is gathered. The loop also ends if the child
    // exits or stays silent for two minutes.
    while (!said.contains("stalled") && child.waitForReadyRead(120000))
        said += child.readAll();
    QVERIFY2(said.contains("stalled"), said.constData());
    const QStringList partials = partialsOf(document);
    QCOMPARE(partials.size(), 1);
    const QString partial = partials.constFirst();

    // A write going on keeps its partial, however long it seems unwritten.
    QVERIFY(makeOld(partial));
    QVERIFY(next());
    QVERIFY(QFileInfo::exists(partial));

    // On Unix kill() sends SIGKILL, so the child gets no chance to delete its partial, and the
    // system lets go of its locks when it ends. That end has to be awaited, or the next run could
    // still find the file in use.
    child.kill();
    QVERIFY(child.waitForFinished(30000));
    QVERIFY(next());
    QCOMPARE(partialsOf(document), QStringList());
    // A load must leave the document as it was. In the other row the saves have packed the new,
    // larger header, so the bytes differ.
    if (load)
        QCOMPARE(readFile(document), saved);
}

int main(int argc, char **argv)
{
    // Decided before the QCoreApplication below is made, as a process can have just one at a time
    // and zipFolderAndEnd() makes its own. More than three arguments means that argv[2] and
    // argv[3] exist.
    if (argc > 3 && std::strcmp(argv[1], zipFolderArgument) == 0)
        return zipFolderAndEnd(argc, argv);
    QCoreApplication app(argc, argv);
    tst_PartialSaveFiles test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_partialsavefiles.moc"
