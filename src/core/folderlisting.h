#pragma once

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

class FileSystemLook;

// The folders and files of one local folder, for the program's file dialog: folders first, each
// part sorted by name whatever the letter case, hidden entries and "." and ".." left out, files
// only when showFiles and only those that one of nameFilters ("*.pdf") matches, whatever the
// letter case. The folder is listed on a thread of its own, and its files' times after it: a
// folder that stalls (a network or FUSE folder whose server hangs, or one holding a mount point
// of such a folder) never holds the window. One that has not answered after a second is
// NotAnswering; while its listing is still out, no other starts, and it is listed again once
// that one has ended. GUI thread.
class FolderListing : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit FolderListing(QObject *parent = nullptr);
    ~FolderListing() override;

    enum Status { Null, Loading, Ready, NotAnswering };
    Q_ENUM(Status)

    enum Roles { FileNameRole = Qt::UserRole + 1, FilePathRole, FileIsDirRole, FileModifiedRole };

    Q_PROPERTY(QUrl folder READ folder WRITE setFolder NOTIFY folderChanged)
    QUrl folder() const { return m_folder; }
    void setFolder(const QUrl &value);

    Q_PROPERTY(
        QStringList nameFilters READ nameFilters WRITE setNameFilters NOTIFY nameFiltersChanged)
    QStringList nameFilters() const { return m_nameFilters; }
    void setNameFilters(const QStringList &value);

    Q_PROPERTY(bool showFiles READ showFiles WRITE setShowFiles NOTIFY showFilesChanged)
    bool showFiles() const { return m_showFiles; }
    void setShowFiles(bool value);

    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Status status() const { return m_status; }

    Q_PROPERTY(int count READ count NOTIFY countChanged)
    int count() const { return int(m_entries.size()); }

    // QAbstractItemModel
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void folderChanged();
    void nameFiltersChanged();
    void showFilesChanged();
    void statusChanged();
    void countChanged();

private:
    struct Entry
    {
        QString name;
        bool isDir = false;
        QDateTime modified;
    };
    static QList<Entry> listFolder(
        const QString &path, const QStringList &nameFilters, bool showFiles);
    static QList<QDateTime> timesOf(const QString &path, const QList<Entry> &entries);

    void listLater();
    void list();
    void setStatus(Status value);

    QUrl m_folder;
    QStringList m_nameFilters;
    bool m_showFiles = true;
    Status m_status = Null;
    QList<Entry> m_entries;
    // The path listed, and what asks it: a new listing drops what an older one finds.
    QString m_listedPath;
    std::unique_ptr<FileSystemLook> m_names;
    std::unique_ptr<FileSystemLook> m_times;
    QTimer m_listTimer;
    QTimer m_answerTimer;
};
