/*
 * Checks the rows that QueldaFileListModel keeps for document files, whether given through
 * setFiles and add or loaded from the stored list of recent files. The tests write small documents
 * into a temporary directory, change the model or the disk, and compare the paths, the titles and
 * the filesMissing signals. Rows appear before their details, which are read in the background, so
 * titles and changes on disk are awaited with the QTRY macros, which keep the event loop running.
 * Tests of recent files have to write the setting before they switch the model's source.
 */
#include "documentfiletesting.h"
#include "heldlooks.h"
#include "../stalledfolder.h"

#include "app/application.h"
#include "document/queldadocumentbackups.h"
#include "document/queldafilelistmodel.h"

#include <QAbstractItemModelTester>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace DocumentFileTesting;

class tst_QueldaFileListModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void addMovesRowAndKeepsDetails();
    void addFindsAnotherSpellingWithoutWaitingForAStalledFolder();
    void addOfMissingFile_data();
    void addOfMissingFile();
    void addIgnoresBackupCopies();
    void filesAreIgnoredInRecentFilesMode();
    void recentFilesLoadCleansTheList();
    void addBeforeRecentFilesLoadKeepsStoredList();
    void recentFileInAFolderThatStallsHoldsNoWindow();
    void loweringMaxCountDropsRows();
    void fileDeletedOnDiskLosesItsRow();
    void filesInFolder();

private:
    QString makeDocument(const QString &name, const QString &title = QString());
    static QString titleAt(const QueldaFileListModel &model, int row);

    // Replaced by init at the start of the next test. By then the model of the former test, a
    // local object, is gone, so it never sees its files vanish with the directory.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_QueldaFileListModel::initTestCase()
{
    setUpApplication();
    QVERIFY(document() != nullptr);
}

void tst_QueldaFileListModel::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Returns the full path, or an empty string if the file could not be written. Without a title the
// name serves as one, so makeDocument("b.quelda") can be recognised by the title "b.quelda". A
// folder within the name is created by the callers beforehand.
QString tst_QueldaFileListModel::makeDocument(const QString &name, const QString &title)
{
    const QString path = m_dir->filePath(name);
    const QJsonObject json { { "documentId", QStringLiteral("{id-") + name + QLatin1Char('}') },
        { "screenplay", QJsonObject { { "title", title.isEmpty() ? name : title } } } };
    return writeDocumentFile(path, json) ? path : QString();
}

// Gives the title the model holds at this moment and does not wait for it. Callers that expect
// details for the first time have to poll.
QString tst_QueldaFileListModel::titleAt(const QueldaFileListModel &model, int row)
{
    return model.data(model.index(row), QueldaFileListModel::FileInfoRole)
        .value<QueldaFileInfo>()
        .title;
}

void tst_QueldaFileListModel::addMovesRowAndKeepsDetails()
{
    QueldaFileListModel model;
    // Checks the model's signals and indexes against Qt's rules at each change. Declared after the
    // model, it is destroyed before it.
    QAbstractItemModelTester tester(&model);
    const QStringList paths { makeDocument("a.quelda", "Alpha"), makeDocument("b.quelda"),
        makeDocument("c.quelda") };
    model.setFiles(paths);
    QCOMPARE(model.files(), paths);
    QTRY_COMPARE_WITH_TIMEOUT(titleAt(model, 0), QStringLiteral("Alpha"), 30000);
    // This wait is what gives the check after the move its meaning: only a title already known at
    // row 2 can show that the move kept it.
    QTRY_COMPARE_WITH_TIMEOUT(titleAt(model, 2), QStringLiteral("c.quelda"), 30000);

    // Moved to the top without a second copy, its title known at once.
    model.add(paths.at(2));
    QCOMPARE(model.files(), QStringList({ paths.at(2), paths.at(0), paths.at(1) }));
    QCOMPARE(titleAt(model, 0), QStringLiteral("c.quelda"));

    // The top row stays; its details are read again.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Both spies start after the move, so they record only the second add, which must refresh the
    // row through dataChanged without inserting anything.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.add(paths.at(2));
    QTRY_VERIFY_WITH_TIMEOUT(!changed.isEmpty(), 20000);
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(model.count(), 3);

    // add does not cut to maxCount; the next loaded list does.
    model.setMaxCount(3);
    model.add(makeDocument("d.quelda"));
    QCOMPARE(model.count(), 4);
}

// A file added under another spelling (a link to its folder) takes its row to the top; where a
// listed file's folder does not answer, the add goes on without waiting for it.
void tst_QueldaFileListModel::addFindsAnotherSpellingWithoutWaitingForAStalledFolder()
{
    QueldaFileListModel model;
    const QStringList paths { makeDocument("a.quelda"), makeDocument("b.quelda") };
    model.setFiles(paths);
    const QString linked = m_dir->filePath(QStringLiteral("linked"));
    // The link lies inside the directory it points to, so linked/b.quelda and b.quelda are one
    // file under two paths.
    QVERIFY(QFile::link(m_dir->path(), linked));
    const QString otherSpelling = linked + QStringLiteral("/b.quelda");
    model.add(otherSpelling);
    QCOMPARE(model.count(), 2);
    // The row moves up under the path it already had; the new spelling does not replace it.
    QCOMPARE(model.files().constFirst(), paths.at(1));

    // Written before the hold begins, so that only the add itself runs while lookups are held.
    const QString added = makeDocument("c.quelda");
    {
        HeldLooks stalled;
        model.add(added);
        // Asked after add has returned: the hold was still in place, so add cannot have waited for
        // its end.
        QVERIFY(stalled.holding());
    }
    QCOMPARE(model.files(), QStringList({ added, paths.at(1), paths.at(0) }));
}

void tst_QueldaFileListModel::addOfMissingFile_data()
{
    QTest::addColumn<bool>("notify");
    QTest::newRow("notified") << true;
    QTest::newRow("quiet") << false;
}

void tst_QueldaFileListModel::addOfMissingFile()
{
    QFETCH(bool, notify);
    QueldaFileListModel model;
    model.setNotifyMissingFiles(notify);
    QSignalSpy missing(&model, &QueldaFileListModel::filesMissing);
    const QString gone = m_dir->filePath(QStringLiteral("gone.quelda"));
    // The checks follow without the event loop running in between, so the signal has to be sent
    // before add returns.
    model.add(gone);
    QCOMPARE(model.count(), 0);
    QCOMPARE(missing.count(), notify ? 1 : 0);
    if (notify)
        QCOMPARE(missing.first().first().toStringList(), QStringList { gone });
}

void tst_QueldaFileListModel::addIgnoresBackupCopies()
{
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("story Backups")));
    const QString backup = makeDocument(QStringLiteral("story Backups/story [1700000000].quelda"));
    // Makes sure the path really counts as a backup copy; otherwise the empty list below would say
    // nothing about backups. Both ways into the list, add and setFiles, have to leave it out.
    QVERIFY(QueldaDocumentBackups::canBeBackupFileName(backup));
    QueldaFileListModel model;
    model.add(backup);
    model.setFiles({ backup });
    QCOMPARE(model.count(), 0);
}

void tst_QueldaFileListModel::filesAreIgnoredInRecentFilesMode()
{
    QueldaFileListModel model;
    model.setSource(QueldaFileListModel::RecentFiles);
    model.setFiles({ makeDocument("a.quelda") });
    // Read at once, before the delayed load of the stored list can bring rows of its own.
    QCOMPARE(model.count(), 0);
}

void tst_QueldaFileListModel::recentFilesLoadCleansTheList()
{
    QStringList stored;
    for (int i = 0; i < 12; ++i)
        stored.append(makeDocument(QStringLiteral("film%1.quelda").arg(i)));
    const QString gone = m_dir->filePath(QStringLiteral("gone.quelda"));
    // With the backup copy inserted further down, the stored order is film0, film1, film2, gone,
    // film3, backup, film4 and so on up to film11, 14 entries in all.
    stored.insert(3, gone);
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("film0 Backups")));
    stored.insert(5, makeDocument(QStringLiteral("film0 Backups/film0 [1700000000].quelda")));
    {
        // The block ends the life of any store placed in ownStore, and a QSettings writes its
        // pending changes when destroyed, so the list is stored before the model reads it.
        std::unique_ptr<QSettings> ownStore;
        Application::settingsStore(ownStore)->setValue(QStringLiteral("RecentFiles/files"), stored);
    }

    QueldaFileListModel model;
    QAbstractItemModelTester tester(&model);
    model.setNotifyMissingFiles(true);
    // Created before the source is set, so no signal from the load can be missed.
    QSignalSpy missing(&model, &QueldaFileListModel::filesMissing);
    model.setSource(QueldaFileListModel::RecentFiles);

    // Each file is asked on a thread of its own: the list is clean once they have answered.
    QStringList expected;
    // The limit of ten counts the files that remain after cleaning. Cutting the stored list to ten
    // first would have left only film0 to film7, because two of those ten places belong to the
    // missing file and the backup copy.
    for (int i = 0; i < 10; ++i)
        expected.append(m_dir->filePath(QStringLiteral("film%1.quelda").arg(i)));
    QTRY_COMPARE_WITH_TIMEOUT(model.files(), expected, 30000);
    std::unique_ptr<QSettings> ownStore;
    // The cleaned list must also have been written back to the setting, not just shown.
    QCOMPARE(Application::settingsStore(ownStore)
                 ->value(QStringLiteral("RecentFiles/files"))
                 .toStringList(),
        expected);
    // Only the file that is gone is missing; the backup copy and the files beyond the limit
    // are left out quietly.
    QCOMPARE(missing.count(), 1);
    QCOMPARE(missing.first().first().toStringList(), QStringList { gone });
}

void tst_QueldaFileListModel::addBeforeRecentFilesLoadKeepsStoredList()
{
    const QStringList stored { makeDocument("old1.quelda"), makeDocument("old2.quelda") };
    {
        std::unique_ptr<QSettings> ownStore;
        Application::settingsStore(ownStore)->setValue(QStringLiteral("RecentFiles/files"), stored);
    }
    const QString opened = makeDocument("opened.quelda");

    QueldaFileListModel model;
    model.setSource(QueldaFileListModel::RecentFiles);
    model.add(opened); // a document opened at start-up, before the delayed load
    // Checked right after add: the stored files must already stand behind the new one. A list
    // holding only the opened document would mean that the earlier entries were lost.
    QCOMPARE(model.files(), QStringList({ opened, stored.at(0), stored.at(1) }));

    // The delayed load that follows changes nothing.
    QTest::qWait(700);
    // This tells something new only as long as the wait above outlasts the delay of the load;
    // otherwise it would repeat the earlier comparison.
    QCOMPARE(model.files(), QStringList({ opened, stored.at(0), stored.at(1) }));
}

// A start with a recent file in a folder that stalls: the list shows at once, that file with
// what its path tells, the others with their details, and the document opened meanwhile goes to
// the top; the window's thread asks that folder nothing, and its file's details follow once it
// answers.
void tst_QueldaFileListModel::recentFileInAFolderThatStallsHoldsNoWindow()
{
    StalledFolder folder;
    QVERIFY2(folder.stallsThisProcess(), "the test runs without the module that stalls folders");
    const QString stalled = folder.filePath(QStringLiteral("far.quelda"));
    // Has to be written before hold is called, since the test's own write would otherwise stall
    // too.
    QVERIFY(writeDocumentFile(stalled,
        QJsonObject { { "documentId", "{far}" },
            { "screenplay", QJsonObject { { "title", "Far Away" } } } }));
    // The stalled file stands in the middle, so the rows on both sides show that it holds up
    // neither the one before nor the one after.
    const QStringList stored { makeDocument("near.quelda", "Near"), stalled,
        makeDocument("close.quelda", "Close") };
    {
        std::unique_ptr<QSettings> ownStore;
        Application::settingsStore(ownStore)->setValue(QStringLiteral("RecentFiles/files"), stored);
    }

    // In force before the model exists, so already its first look at the folder meets the stall.
    folder.hold();
    QueldaFileListModel model;
    QAbstractItemModelTester tester(&model);
    model.setNotifyMissingFiles(true);
    QSignalSpy missing(&model, &QueldaFileListModel::filesMissing);
    model.setSource(QueldaFileListModel::RecentFiles);
    QTRY_COMPARE_WITH_TIMEOUT(model.files(), stored, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(titleAt(model, 2), QStringLiteral("Close"), 30000);
    QCOMPARE(titleAt(model, 0), QStringLiteral("Near"));
    // The path alone yields "far", so this is known although nothing could be read from the file
    // yet.
    QCOMPARE(model.data(model.index(1), QueldaFileListModel::FileInfoRole)
                 .value<QueldaFileInfo>()
                 .baseFileName,
        QStringLiteral("far"));
    const QString opened = makeDocument("opened.quelda", "Opened");
    model.add(opened);
    QCOMPARE(model.files(), QStringList({ opened, stored.at(0), stored.at(1), stored.at(2) }));
    // Has to be asked before letGo, while each call into the folder would still have to wait.
    QCOMPARE(folder.waitedCalls(true), QStringList());

    folder.letGo();
    // The opened document has pushed the far file from row 1 to row 2, the row that held "Close"
    // before.
    QTRY_COMPARE_WITH_TIMEOUT(titleAt(model, 2), QStringLiteral("Far Away"), 30000);
    QCOMPARE(missing.count(), 0);
    // Kept while it did not answer: a file that stalls is no file gone.
    std::unique_ptr<QSettings> ownStore;
    // Equal to the list as first stored: the stalled file is still in it, and the document given
    // to add has a row in the model but no entry here.
    QCOMPARE(Application::settingsStore(ownStore)
                 ->value(QStringLiteral("RecentFiles/files"))
                 .toStringList(),
        stored);
}

void tst_QueldaFileListModel::loweringMaxCountDropsRows()
{
    QueldaFileListModel model;
    QAbstractItemModelTester tester(&model);
    QStringList paths;
    for (int i = 0; i < 7; ++i)
        paths.append(makeDocument(QStringLiteral("f%1.quelda").arg(i)));
    model.setFiles(paths);
    QCOMPARE(model.count(), 7);
    // Rows are dropped from the end, so f0, f1 and f2 stay. Raising the limit again brings none of
    // the others back: the count remains 3 with a limit of 10.
    model.setMaxCount(3);
    QCOMPARE(model.files(), paths.mid(0, 3));
    model.setMaxCount(10);
    QCOMPARE(model.count(), 3);
}

void tst_QueldaFileListModel::fileDeletedOnDiskLosesItsRow()
{
    QueldaFileListModel model;
    QAbstractItemModelTester tester(&model);
    model.setNotifyMissingFiles(true);
    const QStringList paths { makeDocument("a.quelda"), makeDocument("b.quelda") };
    model.setFiles(paths);
    QTRY_COMPARE_WITH_TIMEOUT(titleAt(model, 1), QStringLiteral("b.quelda"), 30000);
    // Created before the file is removed, so the signal cannot come too early to be counted. One
    // signal is expected, naming the removed file and not the one that stays.
    QSignalSpy missing(&model, &QueldaFileListModel::filesMissing);
    QVERIFY(QFile::remove(paths.at(0)));
    QTRY_COMPARE_WITH_TIMEOUT(model.files(), QStringList { paths.at(1) }, 30000);
    QCOMPARE(missing.count(), 1);
    QCOMPARE(missing.first().first().toStringList(), QStringList { paths.at(0) });
}

void tst_QueldaFileListModel::filesInFolder()
{
    QueldaFileListModel model;
    // A folder that does not exist gives an empty list.
    QVERIFY(model.filesInFolder(m_dir->filePath(QStringLiteral("nowhere"))).isEmpty());
    const QString first = makeDocument("first.quelda");
    // Lies between the two documents in time of writing and must not appear in the result.
    QVERIFY(DocumentTesting::writeFile(m_dir->filePath("notes.txt"), "text"));
    const QString second = makeDocument("second.quelda");
    QFile file(first);
    // Qt sets file times only on an open file. ReadWrite leaves the content alone, where WriteOnly
    // would empty the document.
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Moves the first document an hour back, so that the two files differ clearly in age although
    // they are written moments apart. The expected list has the older one in front.
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
        QFileDevice::FileModificationTime));
    file.close();
    QCOMPARE(model.filesInFolder(m_dir->path()), QStringList({ first, second }));
}

// Runs on a core application without a GUI, whose event loop is enough for the model's signals and
// the waits.
QTEST_GUILESS_MAIN(tst_QueldaFileListModel)
#include "tst_queldafilelistmodel.moc"
