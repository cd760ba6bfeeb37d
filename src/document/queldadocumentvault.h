#pragma once

#include "document/queldafileinfo.h"

#include "core/documentfilesystem.h"
#include "core/heldlock.h"

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QFileSystemWatcher;
class QTimer;
class QueldaDocument;
class VaultCopyText;

// Private copies of the documents the user works on, in the folder "vault" of the program's
// data folder, one per document and file (see vaultFilePath()): kept while a document holds work
// that is in no file (a document never saved, or changes since the last save), so that a crash, a
// kill or a power cut takes a few seconds of typing at most. A copy is written 2 s after the
// user pauses, and at most 5 s after the first change it holds however the typing goes on;
// a pan or a drag under way holds it back longer. One copy is written at a time, and copies of
// a large document are spaced by what the last one took, so that they take a tenth of the
// time at most. It is deleted when the document is saved to its own file. The rows are the
// copies found in the folder, newest first, without the open document's own.
//
// A copy costs typing little: the text of the index cards is kept between copies (see
// VaultCopyText), so the GUI thread writes only the cards that changed and the rest of the
// document, and cards never written before a few at a time between key presses; the text is
// put together, packed and written on the thread pool. Large stored files (attachments,
// photos) are kept beside the copy and written only when they change.
//
// Each run records in the folder "sessions" which copy holds its open document's work, and
// holds a HeldLock beside the record while it stands, by which other runs tell that it runs. A run
// that ended without the user settling that work (a crash, a kill, a power cut, a signal from
// the system) leaves its record behind, and a later run offers the copy back: for the file the
// user opens when the copy holds work the file lacks, for a new document the newest of any.
//
// Lives on the GUI thread; the folder is scanned and the copies written on the global thread
// pool.
class QueldaDocumentVault : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Use Quelda.vault.")

public:
    // The process-wide vault, made on first use as a child of the document singleton.
    static QueldaDocumentVault *instance();
    ~QueldaDocumentVault() override;

    enum Roles { TimestampRole = Qt::UserRole, TimestampAsStringRole, RelativeTimeRole,
        FileInfoRole };
    Q_ENUM(Roles)

    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)
    bool isBusy() const { return m_busy; }

    // Whether copies are written and listed; kept in "Installation/vaultEnabled".
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool value);

    Q_PROPERTY(QString folder READ folder CONSTANT)
    QString folder() const { return m_folder; }

    Q_PROPERTY(int documentCount READ documentCount NOTIFY documentCountChanged)
    int documentCount() const { return int(m_fileInfoList.size()); }

    // Deletes every listed copy; the open document's own copy stays.
    Q_INVOKABLE void clearAllDocuments();

    // Restarts the wait of a pending copy, as the wheel and a drag do, for up to 30 s after the
    // first change it holds. A view that moves without such input (a flick, a pan or zoom it
    // makes itself) calls it at each step: the copy is taken from the document on this thread
    // and would stall a frame.
    Q_INVOKABLE void postponeSave();

    // The work to offer back that an earlier run left unsettled: for the open document's file
    // the copy of that file when it holds work the file lacks, for a new, empty document the
    // newest such copy of any document. An empty object when there is none; else "filePath"
    // (the copy), "sourceFileName" (the file it belongs to, empty for a document never saved),
    // "title" (the file's name without suffix, or the screenplay's title), "timestamp" (ms
    // since the epoch) and "timestampAsString" (as the rows give it).
    Q_INVOKABLE QJsonObject unsavedWork() const;
    // The user's answers to that offer. Restoring puts the copy's work back into the document:
    // a copy of a file opens that file and is written into it at once (its previous content
    // goes to its backups), a copy of a document never saved opens as that document. False,
    // with the reason on the document's error report, when it could not be opened. Either way,
    // and when the user keeps the copy instead, it is not offered again: a copy kept stays in
    // the vault and is listed with the others.
    Q_INVOKABLE bool restoreUnsavedWork(const QString &copyPath);
    Q_INVOKABLE void keepUnsavedWork(const QString &copyPath);

    // The program ends without the user settling the open document's work (the system asked it
    // to end): its copy is written as at every end, and offered back at the next start.
    void endUnattended() { m_endUnattended = true; }
    // Starts a copy of the open document's changes not yet copied, now, in the background: for
    // an end that skips the usual final copy, and waits for the copies in the folder only a
    // while. For the end only: copies after it no longer wait for one another.
    void copyChangesNow();

    // The copy of the open document: its id when that is a braced UUID, else a hex digest of
    // the id, then for a document with a file a digest of that file's path, with ".quelda",
    // inside the folder. Empty when no such path lies in the folder.
    QString vaultFilePath() const;

    // QAbstractItemModel
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void busyChanged();
    void enabledChanged();
    void documentCountChanged();

private:
    // vaultFileKey() of the open file, taken once for each of its names.
    QString openFileKey() const;
    friend class tst_QueldaDocumentVault;

    explicit QueldaDocumentVault(QueldaDocument *document);

    // A work that holds anything the document's own file lacks: a document not empty, not
    // from the library, and either never saved or changed since.
    static bool holdsUnsavedWork(const QueldaDocument *document);

    void scheduleCopy();
    void postpone(bool gesture);
    void saveToVault(DocumentFileSystem::SaveMode mode = DocumentFileSystem::SyncSave);
    // request: the number of the copy, as m_copyRequests counted it.
    void onCopyWritten(const QString &path, const QString &error, quint64 request);
    void finalCopy();
    void pauseSaveToVaultTimer(int msec);
    // This run's record of the copy that holds the open document's work; cleared once that
    // work is saved or settled.
    void recordSession();
    void clearSession();
    QString sessionFolder() const;
    // This run's name for itself: its record's.
    QString runId() const;
    void collectUnsettledWork();
    void forgetUnsettledWork(const QString &copyPath, bool restored);
    // Whether path is the copy of work that an earlier run left unsettled.
    bool isUnsettledCopy(const QString &path) const;
    void updateModelFromFolder();
    void updateModelFromFolderLater();
    void updateModel();
    void onDocumentSaved();
    void onSaveAskedFor(const QByteArray &headerDigest, quint64 changeCount);
    void setBusy(bool value);
    // The copies in the folder, newest first; those in known, unchanged, are not read again,
    // and own (the open document's copy) is not read at all.
    static QList<QueldaFileInfo> scanFolder(
        const QString &folder, const QList<QueldaFileInfo> &known, const QString &own);

    bool m_busy = false;
    bool m_enabled = true;
    QString m_folder;
    QTimer *m_saveTimer = nullptr;
    int m_changeCount = 0;
    QPointer<QueldaDocument> m_document;
    QFileSystemWatcher *m_folderWatcher = nullptr;
    QList<QueldaFileInfo> m_allFileInfoList;
    QList<QueldaFileInfo> m_fileInfoList;

    // Since the first change that the pending copy will hold, and since the last pan or drag.
    QElapsedTimer m_pendingSince;
    QElapsedTimer m_sinceGesture;

    // The document's text, kept card by card between copies.
    VaultCopyText *m_copyText = nullptr;
    // Copies asked for so far; a copy written in the background; one due meanwhile; since the
    // background copy began, or since it was written; and what it took, in milliseconds.
    quint64 m_copyRequests = 0;
    bool m_copyInFlight = false;
    bool m_copyWanted = false;
    QElapsedTimer m_copyClock;
    qint64 m_lastCopyCost = 0;

    // The open file's key (vaultFileKey()) for the name it was taken for: asking the file's
    // folder anew on every copy would hold the window while that folder stalls.
    mutable QString m_keyedFileName;
    mutable QString m_fileKey;
    // The copy this run last wrote of the open document, under the name it had then.
    QString m_writtenCopy;
    QString m_sessionFile;
    QJsonObject m_sessionRecord;
    // What the saves of the open document hold that may be in its file: the newest that was
    // written, then those asked for since, each with its header's digest and the writer's
    // changes it held. Recorded before each replaces the file, so that the next run tells by
    // its file's header which of them the file is, whenever this run ends.
    QJsonArray m_saves;
    // Held on the record's lock file while the record stands (see recordSession()).
    HeldLock m_sessionLock;
    bool m_endUnattended = false;
    // Set by copyChangesNow(): the run ends, and its last copy is taken at once.
    bool m_endingNow = false;
    // A copy failed and the user was told; cleared when one is written again.
    bool m_copyFailureReported = false;

    // What earlier runs left unsettled: a copy, the file and document it belongs to and the
    // run's record.
    struct UnsettledWork
    {
        QString copyPath;
        QString sourceFileName;
        QString documentId;
        QString recordPath;
        // The writer's changes the copy held and that run's last save of the file held, and
        // the stamp of the file as that save left it (as older versions recorded saves); -1
        // and empty when not known.
        qint64 copyChanges = -1;
        qint64 savedChanges = -1;
        QString savedStamp;
        // The saves of that run that the file may be, by their headers' digests: the writer's
        // changes each held.
        QHash<QByteArray, qint64> savedContents;
    };
    QList<UnsettledWork> m_unsettledWork;
    // Whether the copy holds work that the file lacks; fileHeader: the digest of the header
    // the file holds (QueldaDocument::headerDigest()).
    static bool holdsMoreThanTheFile(const UnsettledWork &work, const QFileInfo &copy,
        const QFileInfo &file, const QByteArray &fileHeader);
};
