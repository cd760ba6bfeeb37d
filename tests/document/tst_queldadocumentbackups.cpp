#include "documenttesting.h"
#include "../interchange/filesizelimit.h"

#include "document/queldadocument.h"
#include "document/queldadocumentbackups.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFutureWatcher>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

constexpr QFileDevice::Permissions ownerBits
    = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QList<qint64> secondsList(const QString &text)
{
    QList<qint64> result;
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &part : parts)
        result.append(part.toLongLong());
    return result;
}

} // namespace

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

    void modelListsNewestFirst();
    void modelLoadsEachSummaryOnce();
    void summaryReadsOnlyTheHeader();
    void modelFollowsTheDocument();
    void emptyPathClearsTheModel();

private:
    QString documentPath(const QString &baseName = QStringLiteral("Film")) const
    {
        return m_dir->filePath(baseName + QStringLiteral(".quelda"));
    }
    // Writes a real document file with one scene at documentPath().
    QString saveDocument();
    // Backups of documentPath() stamped with the given seconds, oldest first.
    void makeBackups(const QList<qint64> &stamps, const QByteArray &content = "backup");
    QList<qint64> backupStamps() const;

    std::unique_ptr<QTemporaryDir> m_dir;
};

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
    return QFileInfo::exists(path) ? path : QString();
}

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
    QCOMPARE(model.backupsFolder(), expected.isEmpty() ? QString() : m_dir->filePath(expected));
}

void tst_QueldaDocumentBackups::backupTimestamp_data()
{
    QTest::addColumn<QDateTime>("birth");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QDateTime>("modified");
    QTest::addColumn<qint64>("expected");

    const QDateTime birth = QDateTime::fromMSecsSinceEpoch(Q_INT64_C(1700000000123));
    const QDateTime modified = QDateTime::fromMSecsSinceEpoch(Q_INT64_C(1700000999000));
    QTest::newRow("birth time first")
        << birth << "Film [1600000000].quelda" << modified << Q_INT64_C(1700000000123);
    QTest::newRow("no birth time: seconds in the name")
        << QDateTime() << "Film [1600000000].quelda" << modified << Q_INT64_C(1600000000000);
    QTest::newRow("seconds beyond 32 bits")
        << QDateTime() << "Film [5000000000].quelda" << modified << Q_INT64_C(5000000000000);
    QTest::newRow("last brackets count") << QDateTime() << "Film [draft] [1600000000].quelda"
                                         << modified << Q_INT64_C(1600000000000);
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

void tst_QueldaDocumentBackups::takeBackupRotates_data()
{
    QTest::addColumn<QString>("existing");
    QTest::addColumn<int>("maxBackupCount");
    QTest::addColumn<qint64>("now");
    QTest::addColumn<QString>("remaining");

    const qint64 t3 = 1700000300;
    QTest::newRow("oldest goes") << "1700000100 1700000200 1700000300" << 3 << t3 + 60
                                 << "1700000200 1700000300 1700000360";
    QTest::newRow("save within a minute replaces the newest")
        << "1700000100 1700000200 1700000300" << 3 << t3 + 59 << "1700000200 1700000359";
    QTest::newRow("no count limit")
        << "1700000100 1700000200 1700000300" << 0 << t3 + 10 << "1700000100 1700000200 1700000310";
    QTest::newRow("one copy only")
        << "1700000100 1700000200 1700000300" << 1 << t3 + 600 << "1700000900";
    QTest::newRow("numeric, not name order")
        << "999999999 1700000000" << 2 << Q_INT64_C(1700000100) << "1700000000 1700000100";
    QTest::newRow("first backup") << "" << 20 << Q_INT64_C(1700000000) << "1700000000";
}

void tst_QueldaDocumentBackups::takeBackupRotates()
{
    QFETCH(QString, existing);
    QFETCH(int, maxBackupCount);
    QFETCH(qint64, now);
    QFETCH(QString, remaining);

    QVERIFY(writeFile(documentPath(), "current"));
    makeBackups(secondsList(existing));

    bool listWasEmpty = false;
    const QString copy
        = QueldaDocumentBackups::takeBackup(documentPath(), maxBackupCount, now, &listWasEmpty);
    QCOMPARE(copy, QueldaDocumentBackups::backupFilePath(documentPath(), now));
    QCOMPARE(listWasEmpty, existing.isEmpty());
    QCOMPARE(backupStamps(), secondsList(remaining));

    QFile file(copy);
    QCOMPARE(file.permissions() & ownerBits, QFileDevice::ReadOwner);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("current"));
    QVERIFY(QueldaDocument::canBeBackupFileName(copy));
}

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

void tst_QueldaDocumentBackups::takeBackupOfAMissingFile()
{
    bool listWasEmpty = false;
    QVERIFY(
        QueldaDocumentBackups::takeBackup(documentPath(), 5, 1700000000, &listWasEmpty).isEmpty());
    QVERIFY(!QFileInfo::exists(QueldaDocumentBackups::backupsFolderFor(documentPath())));
}

void tst_QueldaDocumentBackups::modelListsNewestFirst()
{
    QVERIFY(writeFile(documentPath(), "current"));
    makeBackups({ 1700000100, 1700000200, 1700000300 });
    const QString newest = QueldaDocumentBackups::backupFilePath(documentPath(), 1700000300);
    QFile::setPermissions(newest, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    QueldaDocumentBackups model;
    QAbstractItemModelTester tester(&model);
    QSignalSpy countSpy(&model, &QueldaDocumentBackups::countChanged);
    model.setDocumentFilePath(documentPath());
    QTRY_COMPARE_WITH_TIMEOUT(model.count(), 3, 30000);
    QCOMPARE(countSpy.count(), 1);

    QCOMPARE(model.latestBackup().value(QStringLiteral("fileName")).toString(),
        QStringLiteral("Film [1700000300]"));
    QCOMPARE(model.oldestBackup().value(QStringLiteral("fileName")).toString(),
        QStringLiteral("Film [1700000100]"));
    QCOMPARE(model.at(1).value(QStringLiteral("filePath")).toString(),
        QueldaDocumentBackups::backupFilePath(documentPath(), 1700000200));
    QCOMPARE(model.at(1).value(QStringLiteral("fileSize")).toInt(), 6);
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
    auto *folderWatcher = model.findChild<QFileSystemWatcher *>();
    QVERIFY(folderWatcher != nullptr);
    QTest::qWait(200);
    QSignalSpy folderSpy(folderWatcher, &QFileSystemWatcher::directoryChanged);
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
    QCOMPARE(good.data(QueldaDocumentBackups::MetaDataRole).toJsonObject().value("loaded"), false);
    good.data(QueldaDocumentBackups::MetaDataRole);
    junk.data(QueldaDocumentBackups::MetaDataRole);
    junk.data(QueldaDocumentBackups::MetaDataRole);
    QCOMPARE(
        model.findChildren<QFutureWatcherBase *>(QStringLiteral("loadMetaDataFuture")).size(), 2);

    QTRY_COMPARE_WITH_TIMEOUT(changedSpy.count(), 2, 30000);
    const QJsonObject summary = good.data(QueldaDocumentBackups::MetaDataRole).toJsonObject();
    QCOMPARE(summary.value("loaded").toBool(), true);
    QCOMPARE(summary.value("structureElementCount").toInt(), 1);
    QCOMPARE(summary.value("screenplayElementCount").toInt(), 1);
    QCOMPARE(summary.value("sceneCount").toInt(), 1);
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
    const QList<DocumentTesting::RawEntry> entries = QList<DocumentTesting::RawEntry> {
        DocumentTesting::deflatedEntry(QStringLiteral("_header.json"), header)
    } + DocumentTesting::zeroAttachments(300, 1024 * 1024);
    QVERIFY(!saveDocument().isEmpty());
    QVERIFY(QDir().mkpath(QueldaDocumentBackups::backupsFolderFor(documentPath())));
    QVERIFY(DocumentTesting::writeRawArchive(
        QueldaDocumentBackups::backupFilePath(documentPath(), 1700000100), entries));

    QueldaDocumentBackups model;
    model.setDocumentFilePath(documentPath());
    QTRY_COMPARE_WITH_TIMEOUT(model.count(), 1, 30000);
    const FileSizeLimit limit(64 * 1024);
    QVERIFY(limit.isActive());
    const QModelIndex backup = model.index(0, 0);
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
    auto *model = qobject_cast<QueldaDocumentBackups *>(document->backupFilesModel());
    QVERIFY(model != nullptr);
    QAbstractItemModelTester tester(model);

    const QString path = saveDocument();
    QVERIFY(!path.isEmpty());
    QCOMPARE(model->documentFilePath(), path);
    QCOMPARE(model->count(), 0);

    QVERIFY(document->takeBackupCopy(path));
    QTRY_COMPARE_WITH_TIMEOUT(model->count(), 1, 30000);
    QVERIFY(QueldaDocument::canBeBackupFileName(
        model->latestBackup().value(QStringLiteral("filePath")).toString()));

    document->reset();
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
