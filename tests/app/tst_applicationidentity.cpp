/*
 * Tests how the program writes its version, sets its identity and moves a user's data out of the
 * folders of earlier organization names. Before each test init() makes two temporary folders: one
 * acts as XDG_DATA_HOME and holds the old folders, the other is the new data folder given to
 * migrateLegacyData(). The migration tests fill the old folders, run the move, then look at what
 * arrived, what stayed behind and whether the marker file was left.
 */
#include "app/startup.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Makes the parent folders first, since QFile::open() does not. A failed QVERIFY returns from this
// helper only, so the calling test would carry on without the file.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Answers "<missing>" for a file that cannot be opened, so that an empty file and an absent one
// compare differently.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class tst_ApplicationIdentity : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void versionText_data();
    void versionText();
    void identityIsSetOnlyBeforeTheApplication();

    void nothingToMoveLeavesNoMarker();
    void settingsFileMeansAlreadyMigrated();
    void earlierRecordWinsAndOnlyCompleteFoldersGo();
    void oldFolderStaysWhenAFileDidNotArrive();

private:
    // An old data folder is the organization's name followed by the application's, below
    // XDG_DATA_HOME.
    QString oldFolder(const QString &organization) const
    {
        return m_xdgData->filePath(organization + QStringLiteral("/Quelda"));
    }

    std::unique_ptr<QTemporaryDir> m_xdgData;
    std::unique_ptr<QTemporaryDir> m_data;
};

// QTest calls this before each test and each data row. The variable has to be set before the
// migration looks for the old folders.
void tst_ApplicationIdentity::init()
{
    m_xdgData = std::make_unique<QTemporaryDir>();
    m_data = std::make_unique<QTemporaryDir>();
    qputenv("XDG_DATA_HOME", m_xdgData->path().toUtf8());
    QCoreApplication::setApplicationName(QStringLiteral("Quelda"));
}

// Organization name and domain are global to the process, and one test sets the name, so both are
// emptied for the next test.
void tst_ApplicationIdentity::cleanup()
{
    qunsetenv("XDG_DATA_HOME");
    QCoreApplication::setOrganizationName(QString());
    QCoreApplication::setOrganizationDomain(QString());
}

// A third number of 0 is left out, and a fourth is written in letters that run on after z: 1 gives
// a, 26 gives z, 27 gives aa and 28 gives ab.
void tst_ApplicationIdentity::versionText_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("text");
    QTest::newRow("3.2.0") << "3.2.0" << "3.2";
    QTest::newRow("3.2.1") << "3.2.1" << "3.2.1";
    QTest::newRow("3.2.0.1") << "3.2.0.1" << "3.2a";
    QTest::newRow("3.2.1.27") << "3.2.1.27" << "3.2.1aa";
    QTest::newRow("3.2.0.26") << "3.2.0.26" << "3.2z";
    QTest::newRow("3.2.0.28") << "3.2.0.28" << "3.2ab";
    QTest::newRow("3.2") << "3.2" << "3.2";
}

void tst_ApplicationIdentity::versionText()
{
    QFETCH(QString, version);
    QFETCH(QString, text);
    const QVersionNumber number = QVersionNumber::fromString(version);
    QCOMPARE(Startup::versionText(number), text);
    // The platform is part of the expected text, so this comparison holds on 64-bit Linux.
    QCOMPARE(Startup::applicationVersionText(number), text + QStringLiteral(" (Linux 64-bit)"));
}

// QTEST_GUILESS_MAIN has already made the application object, so the call must leave name and
// version as they are, yet still return the program's version.
void tst_ApplicationIdentity::identityIsSetOnlyBeforeTheApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Kept"));
    QCoreApplication::setApplicationVersion(QStringLiteral("kept"));
    QCOMPARE(setupApplicationIdentity(), QVersionNumber(3, 2, 0));
    QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Kept"));
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("kept"));
}

void tst_ApplicationIdentity::nothingToMoveLeavesNoMarker()
{
    QVERIFY(!Startup::migrateLegacyData(m_data->path()));
    QVERIFY(QDir(m_data->path()).isEmpty());
}

// A settings.ini in the new folder is enough to stop the move: nothing is copied, no marker is
// written and the old folder stays.
void tst_ApplicationIdentity::settingsFileMeansAlreadyMigrated()
{
    writeFile(m_data->filePath("settings.ini"), "[General]\n");
    writeFile(oldFolder("KORVIANT") + "/notes.txt", "old");
    QVERIFY(!Startup::migrateLegacyData(m_data->path()));
    QVERIFY(!QFile::exists(m_data->filePath("notes.txt")));
    QVERIFY(!QFile::exists(m_data->filePath("migration_acknowledgement_pending")));
    QVERIFY(QFile::exists(oldFolder("KORVIANT") + "/notes.txt"));
}

// When two records hold the same file, the one read first is kept. The vault folders are merged,
// as their file names differ. The first record's folder goes because all of its files arrived.
void tst_ApplicationIdentity::earlierRecordWinsAndOnlyCompleteFoldersGo()
{
    writeFile(oldFolder("KORVIANT") + "/library.json", "first");
    writeFile(oldFolder("KORVIANT") + "/vault/a.quelda", "vault");
    writeFile(oldFolder("Quelda") + "/library.json", "third");
    writeFile(oldFolder("Quelda") + "/vault/b.quelda", "other");

    QVERIFY(Startup::migrateLegacyData(m_data->path()));
    QCOMPARE(readFile(m_data->filePath("library.json")), QByteArray("first"));
    QCOMPARE(readFile(m_data->filePath("vault/a.quelda")), QByteArray("vault"));
    QCOMPARE(readFile(m_data->filePath("vault/b.quelda")), QByteArray("other"));
    QVERIFY(QFile::exists(m_data->filePath("migration_acknowledgement_pending")));
    // The marker carries its message by existing; an absent file would read as "<missing>" here.
    QCOMPARE(readFile(m_data->filePath("migration_acknowledgement_pending")), QByteArray());
    QVERIFY(!QFileInfo::exists(oldFolder("KORVIANT")));
    // The third record's folder is never removed.
    QCOMPARE(readFile(oldFolder("Quelda") + "/library.json"), QByteArray("third"));
}

void tst_ApplicationIdentity::oldFolderStaysWhenAFileDidNotArrive()
{
    // A hidden file is not copied, so the first record's folder must stay.
    writeFile(oldFolder("KORVIANT") + "/settings.json", "first");
    writeFile(oldFolder("KORVIANT") + "/.hidden", "hidden");
    // The first record took "settings.json"; the second's own copy must survive.
    writeFile(oldFolder("Zentrad Logic Pvt. Ltd.") + "/settings.json", "second");
    writeFile(oldFolder("Zentrad Logic Pvt. Ltd.") + "/forms.json", "forms");

    // The move counts as done and returns true although one file was not copied.
    QVERIFY(Startup::migrateLegacyData(m_data->path()));
    QCOMPARE(readFile(m_data->filePath("settings.json")), QByteArray("first"));
    QCOMPARE(readFile(m_data->filePath("forms.json")), QByteArray("forms"));
    QVERIFY(!QFile::exists(m_data->filePath(".hidden")));
    QCOMPARE(readFile(oldFolder("KORVIANT") + "/.hidden"), QByteArray("hidden"));
    // The new folder holds "first" under this name, so removing the second record's folder would
    // lose its different content.
    QCOMPARE(readFile(oldFolder("Zentrad Logic Pvt. Ltd.") + "/settings.json"),
            QByteArray("second"));
}

QTEST_GUILESS_MAIN(tst_ApplicationIdentity)
#include "tst_applicationidentity.moc"
