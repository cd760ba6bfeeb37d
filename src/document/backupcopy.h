#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

class QFileInfo;

// Writes and removes the backup copies of document files.
//
// On systems with hard links, a document file (a ZIP archive) that stores large files is copied
// as an archive of its header and small files that lists the large ones, which lie beside it,
// read-only, in the folder DocumentFileSystem::besideFolder() names. A large file that an
// earlier backup of the same document holds unchanged (the same stored path and size, and the
// same bytes) gets a second name (a hard link) there instead of being written again, so backups
// that differ only in their text cost only the text. Any other file is copied byte for byte.
// Opening either kind as a document gives the whole document back.
//
// A backups folder travels with the document (a synced folder, a zip, a checkout), so it may
// hold symbolic links of the user's: nothing here deletes, writes or changes the mode of
// anything through one, nor shares a file with one.
//
// Touches only files: safe on any thread, but callers write one backup of a document at a time.
class BackupCopy
{
public:
    // Stored files of this size and more are kept beside the copy.
    static constexpr qint64 LargeFileSize = 1024 * 1024;

    // Copies the document file source to target, sharing large stored files with the backups
    // earlier (paths of backup files, the first looked at first). A file or folder of a
    // previous copy at target is replaced only once the new copy is complete. False when no
    // copy could be made; nothing new is left behind then.
    static bool write(const QString &source, const QString &target, const QStringList &earlier);

    // Removes a copy with whatever it keeps beside it. False when the copy itself stays, as a
    // link in its place does.
    static bool remove(const QString &path);
    // Removes a file, also a read-only one; a link stays (false).
    static bool removeFile(const QString &path);
    // Removes a file or a folder with what it holds; a link in its place stays (false), a link
    // inside it goes alone, never what it leads to.
    static bool removeTree(const QString &path);
    // Whether path is a symbolic link (or a junction), wherever it leads.
    static bool isLink(const QString &path);
    // Whether path is a plain file with no other name: not a link, no hard link to it.
    static bool isOwnFile(const QString &path);

    // The bytes of a copy and of the files it keeps beside it.
    static qint64 size(const QFileInfo &copy);

    // Gives the file at from a second name, to (a hard link). False where the system or the
    // file system has none, or to exists.
    static bool hardLink(const QString &from, const QString &to);
};
