#pragma once

#include "utilsfileinfo.h"

#include <QChar>
#include <QObject>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QIODevice;
class QJSEngine;
class QQmlEngine;

namespace Utils {

// Small text files, copies under a free name, path pieces and file facts.
class File : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(File)
    QML_SINGLETON

public:
    explicit File(QObject *parent = nullptr);
    static File *create(QQmlEngine *, QJSEngine *);

    // Writes content as UTF-8, atomically: the old file survives a failed write.
    // False, with a warning, when the file could not be written.
    Q_INVOKABLE static bool write(const QString &fileName, const QString &content);

    // Shows the file or folder in the desktop's file manager.
    Q_INVOKABLE static void revealOnDesktop(const QString &path);
    // Tells the user that the file at path was just written and where, with a way to show it.
    Q_INVOKABLE static void announceSaved(const QString &path);

    // Copies fromFilePath to the path toFolder (or into toFolder when that is an existing
    // folder) under a free, sanitised name, making the folder of the copy when it is missing;
    // the path of the copy, or empty on failure. The copy is a new file of the user's: its
    // permissions follow the umask, not the source's.
    Q_INVOKABLE static QString copyToFolder(const QString &fromFilePath, const QString &toFolder);

    // Makes the folder at path and every missing folder above it. Empty when path is a folder
    // afterwards, else the system's reason why it could not be made ("Permission denied").
    Q_INVOKABLE static QString makeFolder(const QString &path);

    Q_INVOKABLE static QString completeBaseName(const QString &path);
    Q_INVOKABLE static QString neighbouringFilePath(const QString &filePath,
                                                    const QString &nfileName);
    Q_INVOKABLE static QString path(const QString &name);

    // The whole file as text: UTF-8, or Latin-1 when the bytes are not valid UTF-8 (files of
    // older versions). Empty when the file cannot be opened. Resource paths (":/") work too.
    Q_INVOKABLE static QString read(const QString &fileName);

    Q_INVOKABLE static Utils::FileInfo info(const QString &path);
    // The same, asked on a thread of its own and waited for only a moment, for the window: a
    // folder that stalls (a network folder whose server hangs) makes it unanswered instead, and
    // while a look at path is still out, no other is started.
    Q_INVOKABLE static Utils::FileInfo look(const QString &path);

    // bytes in mebibytes, "%1 MiB": whole, or rounded up with the fewest decimals (one at
    // least) that keep it from reading as whole ("2.1 MiB", "1.9999991 MiB"), so that a size
    // past a limit of whole mebibytes never reads as the limit, nor one just under it.
    static QString sizeInMiB(qint64 bytes);
    // bytes as a writer reads a size: "11 bytes" below a kibibyte, kibibytes ("200 KiB",
    // "511.9991 KiB") below a mebibyte, else as sizeInMiB; rounded like sizeInMiB.
    static QString sizeText(qint64 bytes);
    // The bytes text takes in a file, as UTF-8.
    static qint64 utf8Size(QStringView text);

    // filePath with a file name that every platform accepts: characters \ / : * ? " < > | and
    // controls removed (and added to removedCharacters), surrounding blanks and trailing dots
    // dropped, reserved device names given a "_", the base name cut so that the whole name,
    // suffix included, takes at most 255 bytes in the file system's encoding, "untitled" when
    // nothing is left. Only the complete base name is changed; an unchanged name returns
    // filePath exactly as given, a changed one an absolute path.
    static QString sanitiseFileName(const QString &filePath,
                                    QSet<QChar> *removedCharacters = nullptr);

    // Writes all of data to the open device. A write the disk cuts short sets no error, so the
    // rest is tried once more: then the device's errorString() gives the system's reason (no
    // space left, file too large). False when not all could be written.
    static bool writeWhole(QIODevice *device, const char *data, qint64 size);
    static bool writeWhole(QIODevice *device, const QByteArray &data)
    {
        return writeWhole(device, data.constData(), data.size());
    }
};

} // namespace Utils
