#pragma once

#include "document/queldafileinfo.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QFileSystemWatcher;
class QTimer;
class QueldaDocument;

// Private copies of documents the user works on but has not saved (or saves without
// auto-save), in the folder "vault" of the program's data folder, one "<document id>.quelda"
// per document. A copy is written 2 s after the user stops typing and clicking, and deleted
// when the document is saved to its own file. The rows are the copies found in the folder,
// newest first, without the open document's own. Lives on the GUI thread; the folder is
// scanned on the global thread pool.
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

    // Restarts the wait of a pending copy, as typing, clicking and the wheel do. A view that
    // moves without such input (a drag, a flick, a pan or zoom it makes itself) calls it at
    // each step: the copy is written on this thread and would stall a frame.
    Q_INVOKABLE void postponeSave();

    // The copy of the open document: its id when that is a braced UUID, else a hex digest of
    // the id, with ".quelda", inside the folder. Empty when no such path lies in the folder.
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
    friend class tst_QueldaDocumentVault;

    explicit QueldaDocumentVault(QueldaDocument *document);

    void saveToVault();
    void finalCopy();
    void pauseSaveToVaultTimer(int msec);
    void updateModelFromFolder();
    void updateModelFromFolderLater();
    void updateModel();
    void onDocumentSaved();
    void setBusy(bool value);
    static QList<QueldaFileInfo> scanFolder(
        const QString &folder, const QList<QueldaFileInfo> &known);

    bool m_busy = false;
    bool m_enabled = true;
    QString m_folder;
    QTimer *m_saveTimer = nullptr;
    int m_changeCount = 0;
    QPointer<QueldaDocument> m_document;
    QFileSystemWatcher *m_folderWatcher = nullptr;
    QList<QueldaFileInfo> m_allFileInfoList;
    QList<QueldaFileInfo> m_fileInfoList;
};
