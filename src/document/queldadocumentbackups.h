#pragma once

#include <QAbstractListModel>
#include <QDateTime>
#include <QFileInfo>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <memory>

class FileSystemLook;
class FileWatch;

// The backup copies of the open document file, newest first, with time, size and a short
// summary of each. For a document <folder>/<base>.quelda the copies live in
// "<folder>/<base> Backups" and are named "<base> [<seconds>].quelda", the seconds being the
// save time since 1970-01-01 UTC. The model follows documentFilePath, watches the folder, and
// lists it and loads the summaries on the global thread pool; all model changes happen on the
// GUI thread. The static functions name, recognise, take and prune backups for the document's
// save.
class QueldaDocumentBackups : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Use the document's backupFilesModel.")

public:
    // A short summary of one backup, computed on demand.
    struct MetaData
    {
        bool loaded = false;
        int structureElementCount = 0;
        int screenplayElementCount = 0;
        // {"loaded", "structureElementCount", "screenplayElementCount", "sceneCount"}, the
        // scene count being the larger of the two counts.
        QJsonObject toJson() const;
    };

    explicit QueldaDocumentBackups(QObject *parent = nullptr);
    ~QueldaDocumentBackups() override;

    enum Roles {
        TimestampRole = Qt::UserRole,
        TimestampAsStringRole,
        RelativeTimeRole,
        FileNameRole,
        FilePathRole,
        FileSizeRole,
        MetaDataRole
    };
    Q_ENUM(Roles)

    Q_PROPERTY(QString documentFilePath READ documentFilePath NOTIFY documentFilePathChanged)
    QString documentFilePath() const { return m_documentFilePath; }
    // Does nothing for the current path; else stores it and runs loadBackups().
    void setDocumentFilePath(const QString &value);

    // For an existing "*.quelda" document: its folder, "/", its complete base name and
    // " Backups"; else empty.
    Q_PROPERTY(QString backupsFolder READ backupsFolder NOTIFY documentFilePathChanged)
    QString backupsFolder() const;

    Q_PROPERTY(int count READ count NOTIFY countChanged)
    int count() const { return int(m_backupFiles.size()); }

    // One key per role name; empty for a row outside the model.
    Q_INVOKABLE QJsonObject at(int index) const;
    Q_INVOKABLE QJsonObject latestBackup() const { return at(0); }
    Q_INVOKABLE QJsonObject oldestBackup() const { return at(count() - 1); }

    // Points the model at the backups folder of documentFilePath, or clears it. The folder is
    // asked on a thread of its own (the document's folder may stall) and waited for only a
    // moment; a later answer is taken when it comes.
    void loadBackups();
    // Empties the model and drops the folder watch.
    void clear();
    // Lists the folder again on the thread pool.
    void reloadBackupFileInformation();
    // Computes the summary of one row on the thread pool, once per row and listing.
    void loadMetaData(int row);

    // QAbstractItemModel
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Naming. The folder "<folder>/<base> Backups" of a document path, whether or not it exists.
    static QString backupsFolderFor(const QString &documentFilePath);
    // The full path of the copy of a document taken at the given time.
    static QString backupFilePath(const QString &documentFilePath, qint64 seconds);
    // The seconds in the trailing " [<seconds>]" of a file's complete base name; -1 when the
    // name has none.
    static qint64 bracketedSeconds(const QString &fileName);
    // When a backup was taken, in milliseconds since the epoch: the file's birth time, else
    // (file systems that keep none) the seconds in its name, else its modification time.
    static qint64 backupTimestamp(
        const QDateTime &birthTime, const QString &fileName, const QDateTime &modificationTime);
    static qint64 backupTimestamp(const QFileInfo &info);
    // Whether a path names a backup copy: "<name> Backups/<name> [<seconds>].quelda" (either
    // separator, suffix in any letter case) with seconds at or after 2020-03-20.
    static bool canBeBackupFileName(const QString &fileName);

    // Copies an existing document file into its backups folder (made when missing) as the
    // backup taken at nowSeconds and makes the copy read-only; large stored files are shared
    // with earlier backups where the file system allows (see BackupCopy). Once the copy is in
    // place, the oldest copies are deleted until at most maxBackupCount - 1 of the earlier ones
    // remain (no limit when maxBackupCount <= 0), and the newest remaining one is deleted when
    // it was taken less than 60 s before nowSeconds (not after: the clock may have been set
    // back), unless it is kept. A kept copy holds a file as it was before unsaved work was
    // restored into it: a marker beside it says so, so that no later save, in this run or
    // another, replaces it; only the count limit removes it, and a new copy never takes its
    // name, nor that of an earlier copy it does not replace. keep makes the new copy such a one.
    // snapshot, when given, is a second name of the file as it was (takeSnapshot()), copied in
    // the file's place and removed once the copy is made, or could not be. Snapshots that a run
    // left behind, without their backup, become backups of their own here. Only files named as
    // backups of this document, and what belongs to them, are ever deleted, and none when the
    // copy fails or a copy to keep cannot be marked so. Symbolic links in the folder, or in its
    // place, are the user's: never followed, deleted, listed as backups or copied from. One
    // backup is taken at a time in the process, from any thread. Returns the copy's path, empty
    // when no copy was made or a copy to keep could not be marked (it stays, unmarked);
    // listWasEmpty tells whether the folder held no copy before.
    // heldSource, when given, names the file as it was through a descriptor held open
    // (heldOpen()), copied in the file's place.
    static QString takeBackup(const QString &documentFilePath, int maxBackupCount,
        qint64 nowSeconds, bool *listWasEmpty = nullptr, bool keep = false,
        const QString &snapshot = QString(), const QString &heldSource = QString());
    // A second name (a hard link) in the backups folder for the document file as it is, so that
    // a save may replace the file before takeBackup() copies it from that name on the thread
    // pool; keep is remembered for a backup made of the snapshot after a crash. Empty where the
    // file system has no second names (see heldOpen()).
    static QString takeSnapshot(const QString &documentFilePath, qint64 nowSeconds, bool keep);
    // Where there are no second names: the document file held open, and a name that reaches
    // the file as it was through that descriptor however the file is replaced meanwhile (a save
    // writes a new file in its place); -1 and an empty name where it cannot be held so. The
    // caller closes the descriptor once takeBackup() is done.
    static int heldOpen(const QString &documentFilePath, QString *heldSource);
    static void closeHeld(int fd);
    // Whether the once-a-minute replacement leaves a backup alone (see takeBackup()).
    static bool isKept(const QString &backupFilePath);
    // Deletes a backup with its marker and the files it keeps beside it.
    static bool removeBackup(const QString &backupFilePath);
    // The backups of a document in its folder, oldest first by the seconds in their names;
    // links are none.
    static QFileInfoList listBackupsOf(const QString &documentFilePath);

signals:
    void documentFilePathChanged();
    void countChanged();

private:
    struct BackupFile
    {
        QFileInfo info;
        qint64 timestamp = 0;
        // With the files kept beside it.
        qint64 size = 0;
    };
    struct Listing
    {
        QString folderPath;
        QList<BackupFile> files;
    };
    static Listing listFolder(const QString &folderPath);
    // What runs that ended early left of the backups of a document: partial copies go, and
    // snapshots without their backup become backups.
    static void settleLeftovers(const QString &documentFilePath);
    static MetaData readMetaData(const QString &filePath);
    void onListingFinished(const Listing &listing);
    void watchFolder(const QString &path);
    void replaceRows(const QList<BackupFile> &files, const QList<MetaData> &metaData);

    QTimer m_reloadTimer;
    QString m_folderPath;
    QString m_documentFilePath;
    QList<BackupFile> m_backupFiles;
    QList<MetaData> m_metaData;
    FileWatch *m_folderWatcher = nullptr;
    // Looks at the document's backups folder; asked for again while one is out, it looks once
    // more when that one answers.
    std::unique_ptr<FileSystemLook> m_folderLook;
    bool m_loadAgain = false;
    // Rows whose summary is being computed for the current listing.
    mutable QSet<int> m_metaDataRequests;
    // Grows with every change of the rows, so late summaries of an old listing are dropped.
    int m_generation = 0;
};
