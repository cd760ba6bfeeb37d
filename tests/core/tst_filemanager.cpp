/*
 * Checks the creation of temporary files, a manager's list of files to delete, and the lookup of
 * paths that begin with a location prefix. The tests work on real files: the list tests use
 * temporary ones, while the path test creates its file under the generic data folder. A manager
 * deletes its listed files when asked and also when it is destroyed, so the order in which objects
 * leave scope matters here.
 */
#include "core/filemanager.h"
#include "core/standardpaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Creates the file, or empties an existing one, and closes it on return. It fails if the folder
// does not exist.
bool touch(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

} // namespace

class tst_FileManager : public QObject
{
    Q_OBJECT

private slots:
    void temporaryNamesAreUniqueAndPrivate();
    void autoDeleteList();
    void filesGoWithTheManager();
    void resolvePath_data();
    void resolvePath();
    void programFolderLocation();
};

void tst_FileManager::temporaryNamesAreUniqueAndPrivate()
{
    // All twenty files are kept until the end, so each new name has to avoid every earlier one
    // still on disk.
    QStringList names;
    for (int i = 0; i < 20; ++i)
        names.append(FileManager::generateUniqueTemporaryFileName(QStringLiteral("pdf")));
    for (const QString &name : std::as_const(names)) {
        const QFileInfo info(name);
        // The generator creates the file and does not merely propose a name.
        QVERIFY2(info.exists(), qPrintable(name));
        QCOMPARE(info.suffix(), QStringLiteral("pdf"));
        QCOMPARE(info.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
        // Masks out the owner's bits: what remains must be empty, so nobody but the owner can read
        // or write the file.
        QCOMPARE(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther
                     | QFile::WriteOther),
            QFile::Permissions());
    }
    QStringList distinct = names;
    distinct.removeDuplicates();
    QCOMPARE(distinct.size(), names.size());
    for (const QString &name : std::as_const(names))
        QFile::remove(name);
}

void tst_FileManager::autoDeleteList()
{
    // Declared before the manager, so the folder outlives it and clears up what the manager leaves
    // behind.
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("a.pdf"));
    const QString second = dir.filePath(QStringLiteral("b.pdf"));
    QVERIFY(touch(first));
    QVERIFY(touch(second));

    FileManager manager;
    QSignalSpy changed(&manager, &FileManager::autoDeleteListChanged);
    manager.addToAutoDeleteList(first);
    manager.addToAutoDeleteList(first);
    manager.addToAutoDeleteList(second);
    manager.addToAutoDeleteList(dir.filePath(QStringLiteral("missing.pdf")));
    // Four additions give three entries: the repeated path is kept once, and a path with no file
    // behind it is accepted.
    QCOMPARE(manager.autoDeleteList().size(), 3);
    manager.removeFromAutoDeleteList(dir.filePath(QStringLiteral("missing.pdf")));
    // Adding and removing single entries sends no signal.
    QCOMPARE(changed.count(), 0);

    manager.removeFilesInAutoDeleteList();
    // One signal covers the whole run, although two files were deleted.
    QCOMPARE(changed.count(), 1);
    QVERIFY(manager.autoDeleteList().isEmpty());
    QVERIFY(!QFile::exists(first));
    QVERIFY(!QFile::exists(second));

    // Clearing the list deletes nothing.
    QVERIFY(touch(first));
    manager.addToAutoDeleteList(first);
    manager.clearAutoDeleteList();
    QVERIFY(QFile::exists(first));
}

void tst_FileManager::filesGoWithTheManager()
{
    const QString preview = FileManager::generateUniqueTemporaryFileName(QStringLiteral("pdf"));
    {
        // The inner block destroys the manager, and that alone must remove the file.
        FileManager manager;
        manager.addToAutoDeleteList(preview);
    }
    QVERIFY(!QFile::exists(preview));
}

void tst_FileManager::resolvePath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");

    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // The test program itself serves as a file certain to exist in the program folder.
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // Text without a known prefix comes back unchanged, while a known prefix with no file behind
    // it gives an empty string. A prefix in the wrong case counts as unknown.
    QTest::newRow("no prefix") << "/tmp/x.json" << "/tmp/x.json";
    QTest::newRow("generic data, found") << "$$GenericDataLocation/quelda-test/forms.json"
                                         << dataFolder + "/quelda-test/forms.json";
    QTest::newRow("generic data, missing") << "$$GenericDataLocation/quelda-test/none.json" << "";
    QTest::newRow("program folder, found")
        << "$$ApplicationBinaryLocation/" + program << QCoreApplication::applicationFilePath();
    QTest::newRow("program folder, missing") << "$$ApplicationBinaryLocation/no-such-file" << "";
    QTest::newRow("prefix is case-sensitive") << "$$genericDataLocation/quelda-test/forms.json"
                                              << "$$genericDataLocation/quelda-test/forms.json";
}

void tst_FileManager::resolvePath()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // The folder must exist before touch() can create the file. Both steps can be repeated, so
    // running them for every row does no harm.
    QVERIFY(QDir().mkpath(dataFolder + "/quelda-test"));
    QVERIFY(touch(dataFolder + "/quelda-test/forms.json"));
    QCOMPARE(StandardPaths::resolvePath(path), expected);
}

void tst_FileManager::programFolderLocation()
{
    const QString folder = QCoreApplication::applicationDirPath();
    QCOMPARE(StandardPaths::writableLocation(StandardPaths::ApplicationBinaryLocation), folder);
    // The program is in that folder, yet this search is expected to find nothing, unlike
    // resolvePath(), which does locate it.
    QVERIFY(StandardPaths::locateAllFiles(StandardPaths::ApplicationBinaryLocation,
        QFileInfo(QCoreApplication::applicationFilePath()).fileName())
                .isEmpty());
    // The expected text ends in .exe whatever the platform, with the application's name filled in.
    QCOMPARE(StandardPaths::displayName(StandardPaths::ApplicationBinaryLocation),
        QStringLiteral("Location of %1.exe").arg(QCoreApplication::applicationName()));
    // Ordinary locations give the same answer as Qt's own class.
    QCOMPARE(StandardPaths::writableLocation(StandardPaths::DownloadLocation),
        QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
}

// Nothing here needs a window, so a core application is enough.
QTEST_GUILESS_MAIN(tst_FileManager)
#include "tst_filemanager.moc"
