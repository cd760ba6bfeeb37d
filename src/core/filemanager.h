#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// Hands out temporary file names and deletes the files of its auto-delete list when asked
// or when it is destroyed (files that cannot be deleted stay, silently). GUI thread.
class FileManager : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit FileManager(QObject *parent = nullptr);
    ~FileManager() override;

    Q_PROPERTY(QStringList autoDeleteList READ autoDeleteList WRITE setAutoDeleteList NOTIFY
            autoDeleteListChanged)
    void setAutoDeleteList(const QStringList &value);
    QStringList autoDeleteList() const { return m_autoDeleteList; }

    // The absolute path of a new, empty file in the temporary folder, named with a random
    // part and ending in "." + ext, readable and writable by the user only. The file is
    // created to reserve the name, so no two calls return the same path; an empty string
    // when it cannot be created.
    Q_INVOKABLE static QString generateUniqueTemporaryFileName(const QString &ext);

    // Deletes every listed file, emptying the list.
    Q_INVOKABLE void removeFilesInAutoDeleteList();
    // Neither of these two notifies.
    Q_INVOKABLE void addToAutoDeleteList(const QString &filePath);
    Q_INVOKABLE void removeFromAutoDeleteList(const QString &filePath);
    // Empties the list without deleting anything.
    Q_INVOKABLE void clearAutoDeleteList();

signals:
    void autoDeleteListChanged();

private:
    QStringList m_autoDeleteList;
};
