#include "core/zipfunctions.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

#ifdef Q_OS_UNIX
#include <sys/file.h>
#endif

namespace {

const char zipFolderArgument[] = "--zip-folder";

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

// As if nothing had been written into the file for an hour.
bool makeOld(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite)
        && file.setFileTime(
            QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
}

// The files beside filePath named as QSaveFile names its partials.
QStringList partialsOf(const QString &filePath)
{
    const QFileInfo file(filePath);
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

class tst_PartialSaveFiles : public QObject
{
    Q_OBJECT

public:
    enum Content { Empty, CutShort, WholeArchive, Text };
    enum Kind { File, Link, Folder };

private slots:
    void onlyPartialsLeftBehindAreRemoved_data();
    void onlyPartialsLeftBehindAreRemoved();
    void aRunThatEndsMidSaveLeavesNoPartial_data();
    void aRunThatEndsMidSaveLeavesNoPartial();
};

void tst_PartialSaveFiles::onlyPartialsLeftBehindAreRemoved_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("content");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("old");
    QTest::addColumn<bool>("held");
    QTest::addColumn<bool>("removed");

    const QString partial = QStringLiteral("Film.quelda.AbCdEf");
    QTest::newRow("empty, left behind")
        << partial << int(Empty) << int(File) << true << false << true;
    QTest::newRow("cut short, left behind") << QStringLiteral("Film.quelda.xY3wV9") << int(CutShort)
                                            << int(File) << true << false << true;
    QTest::newRow("held by a write going on")
        << partial << int(CutShort) << int(File) << true << true << false;
    QTest::newRow("written lately")
        << partial << int(CutShort) << int(File) << false << false << false;
    QTest::newRow("a whole archive: a copy the user made")
        << QStringLiteral("Film.quelda.backup") << int(WholeArchive) << int(File) << true << false
        << false;
    QTest::newRow("not an archive")
        << QStringLiteral("Film.quelda.before") << int(Text) << int(File) << true << false << false;
    QTest::newRow("a link") << partial << int(CutShort) << int(Link) << true << false << false;
    QTest::newRow("a folder") << partial << int(Empty) << int(Folder) << true << false << false;
    QTest::newRow("another file's") << QStringLiteral("Other.quelda.AbCdEf") << int(CutShort)
                                    << int(File) << true << false << false;
    QTest::newRow("seven characters") << QStringLiteral("Film.quelda.AbCdEfG") << int(CutShort)
                                      << int(File) << true << false << false;
    QTest::newRow("not a letter or digit") << QStringLiteral("Film.quelda.AbC-Ef") << int(CutShort)
                                           << int(File) << true << false << false;
}

void tst_PartialSaveFiles::onlyPartialsLeftBehindAreRemoved()
{
    QFETCH(QString, name);
    QFETCH(int, content);
    QFETCH(int, kind);
    QFETCH(bool, old);
    QFETCH(bool, held);
    QFETCH(bool, removed);

    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("content"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeFile(folder + QStringLiteral("/_header.json"), "{}"));
    const QString document = dir.filePath(QStringLiteral("Film.quelda"));
    const QString other = dir.filePath(QStringLiteral("other.zip"));
    QVERIFY(zipFolder(QFileInfo(other), QDir(folder)));

    QByteArray bytes;
    if (content == CutShort)
        bytes = readFile(other).left(40);
    else if (content == WholeArchive)
        bytes = readFile(other);
    else if (content == Text)
        bytes = "notes of mine\n";
    const QString candidate = dir.filePath(name);
    const QString linked = dir.filePath(QStringLiteral("elsewhere"));
    if (kind == Folder) {
        QVERIFY(QDir().mkpath(candidate));
    } else {
        const QString file = kind == Link ? linked : candidate;
        QVERIFY(writeFile(file, bytes));
        if (old)
            QVERIFY(makeOld(file));
        if (kind == Link)
            QVERIFY(QFile::link(linked, candidate));
    }
    // Another run writing the file holds it so.
    QFile holder(candidate);
    if (held) {
#ifdef Q_OS_UNIX
        QVERIFY(holder.open(QIODevice::ReadOnly));
        QCOMPARE(::flock(holder.handle(), LOCK_EX | LOCK_NB), 0);
#else
        QSKIP("Needs file locks.");
#endif
    }

    QVERIFY(zipFolder(QFileInfo(document), QDir(folder)));
    const QFileInfo after(candidate);
    QCOMPARE(after.exists() || after.isSymLink(), !removed);
    if (kind == Link) {
        QVERIFY(after.isSymLink());
        QCOMPARE(readFile(linked), bytes);
    }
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
    QVERIFY(writeFile(folder + QStringLiteral("/_header.json"), "{\"v\": 2}"));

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
    child.setProcessEnvironment(environment);
    child.setReadChannel(QProcess::StandardError);
    child.start(QCoreApplication::applicationFilePath(),
        { QString::fromLatin1(zipFolderArgument), document, folder });
    QVERIFY(child.waitForStarted(30000));
    QByteArray said;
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

    child.kill();
    QVERIFY(child.waitForFinished(30000));
    QVERIFY(next());
    QCOMPARE(partialsOf(document), QStringList());
    if (load)
        QCOMPARE(readFile(document), saved);
}

int main(int argc, char **argv)
{
    if (argc > 3 && std::strcmp(argv[1], zipFolderArgument) == 0)
        return zipFolderAndEnd(argc, argv);
    QCoreApplication app(argc, argv);
    tst_PartialSaveFiles test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_partialsavefiles.moc"
