#pragma once

#include <QList>
#include <QString>

class QDir;
class QFileInfo;
class QTemporaryDir;

// Reading and writing ZIP archives through QuaZip.
//
// Every entry is copied through one fixed 65,535-byte buffer, so no entry is held in memory
// whole. Problems are logged at info level. An archive is written through a QSaveFile: a failed
// write leaves any existing archive of that name untouched.

// One file for zipFiles(): its path relative to the folder (also the entry name) and its
// deflate level (negative: zlib's default; 0: stored inside the deflate stream). A stored
// entry is not deflated at all (the ZIP "stored" method), as formats like OpenDocument
// require of their "mimetype" entry; it ignores the level.
struct ZipFileEntry
{
    QString path;
    int level = -1;
    bool stored = false;
};

// Extracts every entry of archive into folder. Entries whose names would land outside the
// folder (climbing "..", absolute names, drive letters) are skipped and logged. False when the
// archive cannot be opened or any entry fails to be read, written or pass its CRC check; the
// folder may then hold some of the entries.
bool unzipToFolder(const QFileInfo &archive, const QTemporaryDir &folder);

// Creates (or atomically replaces) archive with every file under folder, entry names relative
// to it with "/" separators and the UTF-8 name flag, stamped with each file's modification time
// and permissions, deflated at zlib's default level. Files of a folder come before its
// sub-folders, both sorted by name; empty folders are not stored. False, with the archive
// unchanged, when it cannot be created or any file cannot be packed.
bool zipFolder(const QFileInfo &archive, const QDir &folder);

// Creates (or atomically replaces) archive with the listed files of folder, in list order,
// names encoded in UTF-8, stamped with the current time. False, with the archive unchanged,
// when it cannot be created or any listed file cannot be packed.
bool zipFiles(const QFileInfo &archive, const QDir &folder, const QList<ZipFileEntry> &entries);

// The cleaned absolute path of name inside folderPath, or empty when name is empty, absolute,
// starts with a drive letter, or its cleaned form climbs out of (or names) the folder.
// Backslashes count as separators. Used for every path that comes from a document file.
QString confinedFilePath(const QString &folderPath, const QString &name);
