#pragma once

#include <QFileInfo>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace Utils {

// Read-only facts about one local path, as File.info() hands them to QML.
class FileInfo
{
    Q_GADGET
    QML_VALUE_TYPE(queldaLocalFileInfo)

    Q_PROPERTY(bool valid READ isValid)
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

    // Qt's QFileInfo equality calls no two default-constructed objects equal, so a comparison
    // with QFileInfo() would call every object valid; an empty path is what marks the default.
    bool isValid() const { return !m_info.filePath().isEmpty(); }
    bool exists() const { return m_info.exists(); }
    bool isReadable() const { return m_info.isReadable(); }
    bool isWritable() const { return m_info.isWritable(); }
    bool isDir() const { return m_info.isDir(); }
    QString baseName() const { return m_info.baseName(); }
    QString absoluteFilePath() const { return m_info.absoluteFilePath(); }
    QString absolutePath() const { return m_info.absolutePath(); }
    QString suffix() const { return m_info.suffix(); }
    QString fileName() const { return m_info.fileName(); }

    const QFileInfo &fileInfo() const { return m_info; }

    bool operator==(const FileInfo &other) const { return m_info == other.m_info; }
    bool operator!=(const FileInfo &other) const { return !(*this == other); }

private:
    QFileInfo m_info;
};

} // namespace Utils

Q_DECLARE_METATYPE(Utils::FileInfo)
