#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QDir;
class QFileInfo;
class QTemporaryDir;

// Reading and writing ZIP archives through QuaZip.
//
// Every entry is copied through one fixed 65,535-byte buffer, so no large entry is held in
// memory whole; only files of 256 KiB to 32 MiB are, when written, to be deflated in parts on
// several threads (the entry unpacks as any other). Problems are logged at info level. An
// archive is written through a QSaveFile: a failed write leaves any existing archive of that
// name untouched. Writing or unpacking an archive first removes the partial files that writes
// of it left beside it, and a write holds its own partial (see PartialSaveFiles).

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

// Why an archive could not be read or written, for the user: kind tells a file that is no
// archive from a damaged one, one refused as too large, one refused only because it is packed
// unusually tightly (HighlyPacked: a real file may be, so the user may choose to unpack it) and
// a write that failed; message says it in a sentence that names the file and, where the system
// gives one, its reason.
struct ZipError
{
    enum Kind { NoError, NotAnArchive, Damaged, TooLarge, WriteFailed, HighlyPacked };
    Kind kind = NoError;
    QString message;
};

// Above this unpacked size an entry should not unpack to more than ZipMaximumRatio times its
// packed size, nor all entries together to more than ZipMaximumRatio times the archive's size:
// most real files (pictures, video) barely compress, crafted ones unpack to gigabytes. A real
// file may still (a blank scan kept as a bitmap), so such an archive is HighlyPacked, which the
// user may accept. Beyond ZipDeflateMaximumRatio no deflate stream reaches, and entries whose
// packed data together exceed the archive share it: such an archive is crafted, and refused.
// What a HighlyPacked archive may unpack to at most: beyond it, however real its files, it
// is refused.
constexpr qint64 ZipLargeEntrySize = 64 * 1024 * 1024;
constexpr qint64 ZipMaximumRatio = 100;
constexpr qint64 ZipDeflateMaximumRatio = 1032;
constexpr qint64 ZipHighlyPackedMaximum = 1024 * 1024 * 1024;

// The sizes one entry declares, in bytes: unpacked and packed.
struct ZipEntrySize
{
    QString name;
    qint64 size = 0;
    qint64 packed = 0;
};

// The check unzipToFolder() makes before it writes anything, for the entries it would unpack
// from an archive of archiveSize bytes into a folder whose disk has available bytes free
// (negative: unknown). Refused as TooLarge are: entries whose packed sizes together exceed the
// archive (they share their data); a large entry, or entries that together are larger than
// ZipLargeEntrySize, unpacking to more than ZipDeflateMaximumRatio times their packed size (the
// archive's size, for all together); entries that together would not fit the free space.
// Refused as HighlyPacked, unless acceptHighlyPacked, and only when nothing else refuses them:
// the same with ZipMaximumRatio; such entries together larger than ZipHighlyPackedMaximum are
// TooLarge. archivePath and folderPath only name the two in the message.
bool checkZipUnpackSizes(const QList<ZipEntrySize> &entries, qint64 archiveSize, qint64 available,
    const QString &archivePath, const QString &folderPath, ZipError *error = nullptr,
    bool acceptHighlyPacked = false);

// Extracts every entry of archive into folder. Entries whose names would land outside the
// folder (climbing "..", absolute names, drive letters) are skipped and logged. So are entries
// with a name (of a file or folder on their path) longer than the folder's file system holds,
// which are also logged as warnings and named in leftOut (when given): one such entry does not
// cost the others. Before anything is written, the sizes the entries declare pass
// checkZipUnpackSizes() (given acceptHighlyPacked) against the free space of the folder's
// disk, or the whole archive is refused. No entry is written beyond the size it declares. False when the archive cannot be
// opened, is refused, or any entry fails to be read, written or pass its CRC check; the folder
// may then hold some of the entries, and error (when given) says why. Entries named in keep
// (compared as readZipEntries() compares them) are not written but read into kept, under the
// name given in keep, when kept is given; their size is the caller's to limit beforehand.
bool unzipToFolder(const QFileInfo &archive, const QTemporaryDir &folder, ZipError *error = nullptr,
    QStringList *leftOut = nullptr, const QStringList &keep = {},
    QHash<QString, QByteArray> *kept = nullptr, bool acceptHighlyPacked = false);

// Reads into memory the entries of archive named by the keys of limits, each only when it
// unpacks to no more than the limit given for its name (in bytes); nothing is written to disk.
// Names compare after the cleaning of confinedFilePath() ("./a//b" is "a/b"); of two entries
// with one name the later counts, as when unpacking. Entries that are missing, larger than
// their limit (as declared or as unpacked) or damaged are left out and logged, and error (when
// given) says why; so does an archive that cannot be opened, which gives nothing.
QHash<QString, QByteArray> readZipEntries(
    const QFileInfo &archive, const QHash<QString, qint64> &limits, ZipError *error = nullptr);

// Creates (or atomically replaces) archive with every file under folder, entry names relative
// to it with "/" separators and the UTF-8 name flag, stamped with each file's modification time
// and permissions, deflated at zlib's fastest level. Files of a folder come before its
// sub-folders, both sorted by name; empty folders are not stored. An archive that
// unzipToFolder() would find HighlyPacked is written again with the entries that make it so
// stored as they are (a large one that deflates beyond ZipMaximumRatio; then, while all
// together would, the largest others), so that the program never writes an archive it would
// not read. False, with the archive unchanged, when it cannot be created or any file cannot be
// packed; error (when given) says why. beforeReplace, when given, is asked once the archive is
// complete and on the disk, just before it takes archive's place: a text it returns cancels the
// write (nothing of it is left) and is the error's message. written, when given, is told once
// the archive is complete beside archive, before it is flushed to the disk.
bool zipFolder(const QFileInfo &archive, const QDir &folder, ZipError *error = nullptr,
    const std::function<QString()> &beforeReplace = {}, const std::function<void()> &written = {});

// One entry of zipEntries(): the file of the folder at name (relative to it, also the entry's
// name), or, inMemory, the bytes of data under name.
struct ZipSourceEntry
{
    QString name;
    QByteArray data;
    bool inMemory = false;
};

// Creates (or atomically replaces) archive with the entries in list order, names in UTF-8,
// deflated at the fastest level: files as zipFolder() stores them, bytes stamped with the
// current time; what would make the archive HighlyPacked is stored as zipFolder() stores it. False, with the archive unchanged, when it cannot be created or any entry
// cannot be packed; error (when given) says why.
bool zipEntries(const QFileInfo &archive, const QDir &folder,
    const QList<ZipSourceEntry> &entries, ZipError *error = nullptr);

// Creates (or atomically replaces) archive with the listed files of folder, in list order,
// names encoded in UTF-8, stamped with the current time. False, with the archive unchanged,
// when it cannot be created or any listed file cannot be packed.
bool zipFiles(const QFileInfo &archive, const QDir &folder, const QList<ZipFileEntry> &entries);

// The cleaned absolute path of name inside folderPath, or empty when name is empty, absolute,
// starts with a drive letter, or its cleaned form climbs out of (or names) the folder.
// Backslashes count as separators. Used for every path that comes from a document file.
QString confinedFilePath(const QString &folderPath, const QString &name);
