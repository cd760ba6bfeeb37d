#pragma once

#include "document/queldafileinfo.h"

#include <QAbstractListModel>
#include <QList>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QFileSystemWatcher;

// A list of document files, each row a QueldaFileInfo: the file-system facts at once, the
// details read from the file in the background. Files are watched; one that disappears loses
// its row and is reported missing. In the RecentFiles mode the list comes from the setting
// "RecentFiles/files" (and the cleaned list is written back); in the Custom mode from `files`.
// Lives on the GUI thread; summaries are read on the global thread pool.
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

    // Puts an existing file at the top (moving its row, with its details, when listed).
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
    void setList(const QStringList &paths);
    void loadRecentFiles();
    void loadInBackground(const QString &path);
    void applyLoaded(const QueldaFileInfo &info);
    void reportMissing(QStringList paths);
    int rowOf(const QFileInfo &info) const;
    void removeRow(int row);
    void unwatchAll();

    Source m_source = Custom;
    bool m_notifyMissingFiles = false;
    int m_maxCount = 10;
    QList<QueldaFileInfo> m_rows;
    QFileSystemWatcher *m_watcher = nullptr;
};
