#pragma once

#include "document/queldadocument.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QtTest>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

// Small functions shared by the document tests.
namespace DocumentTesting {

using Entry = QPair<QString, QByteArray>;

inline QueldaDocument *document()
{
    return QueldaDocument::instance();
}

// Lets posted change reports, timers and deferred deletions run; twice, since a deferred timer
// posts its work as one more event.
inline void processEvents()
{
    for (int round = 0; round < 2; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// reset() and open() clear `modified` once more a moment later, to swallow the change reports
// of building the project. A test that changes the document and expects it modified waits for
// that clearing first, or a slow machine runs it after the change.
inline void waitForModifiedClearing()
{
    QueldaDocument *doc = document();
    QTRY_VERIFY_WITH_TIMEOUT(
        doc->findChild<QTimer *>(
            QStringLiteral("QueldaDocument::clearModified"), Qt::FindDirectChildrenOnly)
            == nullptr,
        20000);
    processEvents();
}

// Writes an archive holding exactly the given entries, names taken as they are.
inline bool writeArchive(const QString &path, const QList<Entry> &entries)
{
    QuaZip zip(path);
    zip.setUtf8Enabled(true);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const Entry &entry : entries) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.first)))
            return false;
        file.write(entry.second);
        file.close();
    }
    zip.close();
    return zip.getZipError() == ZIP_OK;
}

// Entry names of an archive in the order they were written.
inline QStringList archiveEntries(const QString &path)
{
    QuaZip zip(path);
    zip.setUtf8Enabled(true);
    if (!zip.open(QuaZip::mdUnzip))
        return {};
    const QStringList names = zip.getFileNameList();
    zip.close();
    return names;
}

// The bytes of one entry; empty when it is missing.
inline QByteArray archiveEntry(const QString &path, const QString &name)
{
    QuaZip zip(path);
    zip.setUtf8Enabled(true);
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(name))
        return {};
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Relative paths of every file under folder, sorted.
inline QStringList filesUnder(const QString &folder)
{
    QStringList files;
    const QDir base(folder);
    QList<QDir> pending { base };
    while (!pending.isEmpty()) {
        const QDir dir = pending.takeFirst();
        const QFileInfoList entries
            = dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QFileInfo &info : entries) {
            if (info.isDir())
                pending.append(QDir(info.absoluteFilePath()));
            else
                files.append(base.relativeFilePath(info.absoluteFilePath()));
        }
    }
    files.sort();
    return files;
}

// Bytes that deflate cannot shrink, reproducible from the seed.
inline QByteArray noise(int size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = seed;
    for (int i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        bytes[i] = char(state >> 24);
    }
    return bytes;
}

} // namespace DocumentTesting
