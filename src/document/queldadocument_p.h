#pragma once

#include "document/documentfilesystem.h"

#include <QJsonObject>
#include <QString>

#include <memory>

// A document file read and checked, waiting to become the document's content.
struct QueldaDocumentFile
{
    QString fileName;
    std::unique_ptr<DocumentFileSystem> container;
    QJsonObject json;
    // The file's lock was left by a program that no longer runs, and was taken over.
    bool staleLockTakenOver = false;
};
