#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QString>
#include <QStringList>

#include <quazip.h>
#include <quazipfile.h>

namespace ReportTesting {

// One entry of a ZIP archive as the archive records it.
struct ZipEntry
{
    QString name;
    int method = -1;
    QByteArray data;
};

inline QList<ZipEntry> zipEntries(const QString &fileName)
{
    QList<ZipEntry> entries;
    QuaZip zip(fileName);
    if (!zip.open(QuaZip::mdUnzip))
        return entries;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        zip.getCurrentFileInfo(&info);
        QuaZipFile file(&zip);
        ZipEntry entry { info.name, info.method, QByteArray() };
        if (file.open(QIODevice::ReadOnly))
            entry.data = file.readAll();
        entries.append(entry);
    }
    return entries;
}

inline QByteArray readFile(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the deletions that a report's single run leaves behind.
inline void flushDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace ReportTesting
