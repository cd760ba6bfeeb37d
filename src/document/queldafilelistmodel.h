#pragma once

#include "document/queldafileinfo.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <map>
#include <memory>

class FileSystemLook;
class FileWatch;

// A list of document files, each row a QueldaFileInfo: what its path tells at once, the rest
// read from the file in the background. Files are watched; one that disappears loses its row
// and is reported missing. In the RecentFiles mode the list comes from the setting
// "RecentFiles/files" (and the cleaned list is written back); in the Custom mode from `files`.
// Lives on the GUI thread, which never asks the files' folders: a folder may stall (a network
// folder whose server hangs), and each file is asked on a thread of its own.
class QueldaFileListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit QueldaFileListModel(QObject *parent = nullptr);
    ~QueldaFileListModel() override;

    enum Source { RecentFiles = 0, Custom = 1 };
    Q_ENUM(Source)

    enum Roles { FileInfoRole = Qt::UserRole };

    Q_PROPERTY(Source source READ source WRITE setSource NOTIFY sourceChanged)
    Source source() const { return m_source; }
    void setSource(Source value);

    Q_PROPERTY(bool notifyMissingFiles READ notifyMissingFiles WRITE setNotifyMissingFiles NOTIFY
            notifyMissingFilesChanged)
    bool notifyMissingFiles() const { return m_notifyMissingFiles; }
    void setNotifyMissingFiles(bool value);

    // The rows' paths in row order. Writing has an effect only in the Custom mode.
    Q_PROPERTY(QStringList files READ files WRITE setFiles NOTIFY filesChanged)
    QStringList files() const;
    void setFiles(const QStringList &value);

    // The most rows a loaded list keeps; lowering it drops the rows beyond.
    Q_PROPERTY(int maxCount READ maxCount WRITE setMaxCount NOTIFY maxCountChanged)
    int maxCount() const { return m_maxCount; }
    void setMaxCount(int value);

    Q_PROPERTY(int count READ count NOTIFY filesChanged)
    int count() const { return int(m_rows.size()); }

    // The "*.quelda" files of a folder, oldest first; empty when it does not exist.
    Q_INVOKABLE QStringList filesInFolder(const QString &folder) const;

    // Puts an existing file at the top (moving its row, with its details, when listed). A file
    // whose folder does not answer at once goes to the top at once, and leaves the list when it
    // turns out to be missing, or another row's file.
    Q_INVOKABLE void add(const QString &filePath);
    // Reloads the row of filePath, or drops it when the file is gone.
    Q_INVOKABLE void update(const QString &filePath);
    Q_INVOKABLE bool removeAt(int index);
    Q_INVOKABLE void clear();

    // QAbstractItemModel
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void sourceChanged();
    void notifyMissingFilesChanged();
    void filesChanged();
    void maxCountChanged();
    void filesMissing(const QStringList &files);

private:
    // What a look at a listed file found (see lookAtFile()).
    struct Looked;
    static Looked lookAtFile(const QString &path, const QStringList &others);

    void setList(const QStringList &paths);
    void loadRecentFiles();
    void loadRecentFilesBeforeChange();
    // Writes the list to the setting, in the RecentFiles mode once it is loaded.
    void storeRecentFiles();
    // Asks about path on a thread of its own; adding, for a file put at the top, waits a moment
    // for the answer and compares the file with the rows of other names.
    bool lookAt(const QString &path, bool adding);
    void applyLooked(const Looked &found, bool adding);
    void placeAtTop(const QString &path);
    // Fills the places that missing files leave with the stored files beyond maxCount.
    void fillUp();
    void reportMissing(QStringList paths);
    int rowOfPath(const QString &path) const;
    void removeRow(int row);
    void watch(const QString &path);
    void unwatchAll();

    Source m_source = Custom;
    bool m_recentFilesLoaded = false;
    bool m_notifyMissingFiles = false;
    int m_maxCount = 10;
    QList<QueldaFileInfo> m_rows;
    // The files listed after the rows, for the places that missing files leave.
    QStringList m_spares;
    FileWatch *m_watcher = nullptr;
    // By the absolute path of a row: the canonical path its look found.
    QHash<QString, QString> m_canonicalPaths;
    // One look at a time for each file; asked for while one is out, another follows it
    // (true: for an add).
    std::map<QString, std::unique_ptr<FileSystemLook>> m_looks;
    QHash<QString, bool> m_lookAgain;
};
