#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class QFileSystemWatcher;

// A watch on files and folders, like QFileSystemWatcher, kept on a thread of its own: adding a
// path asks its folder, and a folder that stalls (a network or FUSE folder whose server hangs)
// holds that thread, never its owner's. Changes come on the owner's thread, once the watch
// thread has taken the path up. Lives on its owner's thread.
class FileWatch : public QObject
{
    Q_OBJECT

public:
    explicit FileWatch(QObject *parent = nullptr);
    ~FileWatch() override;

    void addPath(const QString &path);
    void removePath(const QString &path);
    void removeAll();
    // The paths added and not removed, whether or not the watch thread has taken them up.
    QStringList paths() const { return QStringList(m_paths.cbegin(), m_paths.cend()); }
    bool contains(const QString &path) const { return m_paths.contains(path); }

signals:
    void fileChanged(const QString &path);
    void directoryChanged(const QString &path);

private:
    QFileSystemWatcher *m_watcher = nullptr;
    QSet<QString> m_paths;
};
