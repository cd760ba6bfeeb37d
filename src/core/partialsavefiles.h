#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

class QFileDevice;

// The partial files of archives written through QSaveFile. Where the file system cannot make
// a file without a name (FAT and exFAT sticks, many network and FUSE folders), QSaveFile
// writes "<file name>.XXXXXX" beside the file and renames it over the file once complete; a
// run that ends during the write leaves it there.
//
// A write holds a lock on its partial for as long as it lasts (hold()), so that removeStale(),
// called at the next write or read of the file, tells a write going on from one that ended.
// It removes a file beside the file only when all of this shows it to be a partial of ours that
// nobody writes any more: the name is the file's name, a dot and six letters or digits; it is a
// plain file of this user with no other name, not a link; it begins with the entry a save or a
// copy of a document writes first (its header) and holds no end record of an archive anywhere
// (a whole archive so named may be a copy the user made, such as "Film.quelda.backup"; an empty
// file, or one that begins otherwise, may be another program's); a lock on it can be taken, so
// nobody holds one (where the file system cannot say, the file stays); and nothing was written
// into it for StaleAfterSeconds (a run on another computer, or an older program, may hold no
// lock that can be seen here, but a live write writes on).
//
// Touches only files: safe on any thread.
class PartialSaveFiles
{
public:
    static constexpr qint64 StaleAfterSeconds = 10 * 60;

    // Locks the open file (flock(), exclusive) for as long as it stays open, as every run of
    // the program does with the partial it writes. False where the file system has no such
    // locks; the write goes on all the same.
    static bool hold(QFileDevice &file);

    // Removes the partials of filePath that the rules above show to be left behind. The paths
    // removed.
    static QStringList removeStale(const QString &filePath);
};
