#pragma once

#include "core/documentfilesystem.h"
#include "core/filelocker.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <memory>

// A document file read and checked, waiting to become the document's content.
struct QueldaDocumentFile
{
    QString fileName;
    // The file as saves tell files apart (its canonical path).
    QString target;
    std::unique_ptr<DocumentFileSystem> container;
    QJsonObject json;
    // The file's lock was left by a program that no longer runs, and was taken over.
    bool staleLockTakenOver = false;
    // No lock can be had for the file (see FileLocker::lockBlocked()): it opens read-only.
    bool lockBlocked = false;
    // The lock written for the file while it was checked, which the document then keeps
    // instead of writing it again; none for the document's own file.
    std::unique_ptr<FileLocker> lockProbe;
    // What the container left out of the file, one sentence each.
    QStringList leftOut;
};
