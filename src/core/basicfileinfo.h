#pragma once

#include <QFileInfo>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The parts of a file path (folder, file name, base name, suffix, existence), with setters
// that build a new path by replacing one part. Describes paths only; the file system is
// asked nothing but whether a path exists and what its canonical form is, and only when that
// is read or a path replaces another of other words. GUI thread.
class BasicFileInfo : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit BasicFileInfo(QObject *parent = nullptr);
    ~BasicFileInfo() override;

    Q_PROPERTY(bool exists READ exists NOTIFY fileInfoChanged)
    bool exists() const { return m_fileInfo.exists(); }

    // An empty path clears the information.
    Q_PROPERTY(QString absoluteFilePath READ absoluteFilePath WRITE setAbsoluteFilePath NOTIFY
            fileInfoChanged)
    void setAbsoluteFilePath(const QString &value);
    QString absoluteFilePath() const;

    // The folder. This and the setters below change nothing while no path is set.
    Q_PROPERTY(QString absolutePath READ absolutePath WRITE setAbsolutePath NOTIFY fileInfoChanged)
    void setAbsolutePath(const QString &value);
    QString absolutePath() const;

    Q_PROPERTY(QString fileName READ fileName WRITE setFileName NOTIFY fileInfoChanged)
    void setFileName(const QString &value);
    QString fileName() const { return m_fileInfo.fileName(); }

    // After the last dot; set with or without a leading dot.
    Q_PROPERTY(QString suffix READ suffix WRITE setSuffix NOTIFY fileInfoChanged)
    void setSuffix(const QString &value);
    QString suffix() const { return m_fileInfo.suffix(); }

    // Everything before the last dot of the file name.
    Q_PROPERTY(QString baseName READ baseName WRITE setBaseName NOTIFY fileInfoChanged)
    void setBaseName(const QString &value);
    QString baseName() const { return m_fileInfo.completeBaseName(); }

    QFileInfo fileInfo() const { return m_fileInfo; }
    // Stores info when it names another file than the stored one: the canonical path of an
    // existing file, else the absolute path, compared exactly (file names are case-sensitive).
    void setFileInfo(const QFileInfo &info);

signals:
    void fileInfoChanged();

private:
    bool isEmpty() const { return m_fileInfo.filePath().isEmpty(); }

    QFileInfo m_fileInfo;
};
