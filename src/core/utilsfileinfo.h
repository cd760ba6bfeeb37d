#pragma once

#include <QFileInfo>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace Utils {

// Read-only facts about one local path, as File.info() and File.look() hand them to QML.
class FileInfo
{
    Q_GADGET
    QML_VALUE_TYPE(queldaLocalFileInfo)

    Q_PROPERTY(bool valid READ isValid)
    Q_PROPERTY(bool answered READ isAnswered)
    Q_PROPERTY(bool exists READ exists)
    Q_PROPERTY(bool readable READ isReadable)
    Q_PROPERTY(bool writable READ isWritable)
    Q_PROPERTY(bool isDir READ isDir)
    Q_PROPERTY(QString baseName READ baseName)
    Q_PROPERTY(QString absoluteFilePath READ absoluteFilePath)
    Q_PROPERTY(QString absolutePath READ absolutePath)
    Q_PROPERTY(QString suffix READ suffix)
    Q_PROPERTY(QString fileName READ fileName)

public:
    FileInfo() = default;
    explicit FileInfo(const QFileInfo &info) : m_info(info) { }

    // The facts read already (on a thread other than the caller's, File.look()): reading them
    // asks the file system nothing more.
    static FileInfo read(const QFileInfo &info)
    {
        FileInfo facts(info);
        facts.m_kind = Read;
        facts.m_exists = info.exists();
        facts.m_readable = info.isReadable();
        facts.m_writable = info.isWritable();
        facts.m_isDir = info.isDir();
        return facts;
    }
    // A path whose folder did not answer in time (File.look()): nothing about it is known, and
    // it reads as neither there nor a folder.
    static FileInfo unanswered(const QString &path)
    {
        FileInfo facts { QFileInfo(path) };
        facts.m_kind = Unanswered;
        return facts;
    }

    // Qt's QFileInfo equality calls no two default-constructed objects equal, so a comparison
    // with QFileInfo() would call every object valid; an empty path is what marks the default.
    bool isValid() const { return !m_info.filePath().isEmpty(); }
    bool isAnswered() const { return m_kind != Unanswered; }
    bool exists() const { return m_kind == Asked ? m_info.exists() : m_exists; }
    bool isReadable() const { return m_kind == Asked ? m_info.isReadable() : m_readable; }
    bool isWritable() const { return m_kind == Asked ? m_info.isWritable() : m_writable; }
    bool isDir() const { return m_kind == Asked ? m_info.isDir() : m_isDir; }
    QString baseName() const { return m_info.baseName(); }
    QString absoluteFilePath() const { return m_info.absoluteFilePath(); }
    QString absolutePath() const { return m_info.absolutePath(); }
    QString suffix() const { return m_info.suffix(); }
    QString fileName() const { return m_info.fileName(); }

    const QFileInfo &fileInfo() const { return m_info; }

    bool operator==(const FileInfo &other) const { return m_info == other.m_info; }
    bool operator!=(const FileInfo &other) const { return !(*this == other); }

private:
    // Asked when read, read already, or without an answer.
    enum Kind { Asked, Read, Unanswered };

    QFileInfo m_info;
    Kind m_kind = Asked;
    bool m_exists = false;
    bool m_readable = false;
    bool m_writable = false;
    bool m_isDir = false;
};

} // namespace Utils

Q_DECLARE_METATYPE(Utils::FileInfo)
