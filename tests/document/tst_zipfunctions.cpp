/*
 * Packs small folders and file lists into ZIP archives, unpacks them again and compares names,
 * bytes, sizes and reported errors. Damaged, oversized or path-climbing archives are built with
 * the helpers from documenttesting.h, because the packing functions under test would not produce
 * them. Each test works in temporary folders of its own, so the tests share no state and can run
 * alone. Where a test has a table, its rows give the input and the expected outcome, with ZipError
 * kinds carried as int. Expected log messages count as checks too: Qt Test fails a test whose
 * announced message does not arrive.
 */
#include "core/zipfunctions.h"

#include "documenttesting.h"
#include "../interchange/filesizelimit.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>

using namespace DocumentTesting;

namespace {

constexpr quint64 gigabytes = Q_UINT64_C(1024) * 1024 * 1024;

} // namespace

// Lets QVariant hold the element type, and with it the QList<ZipEntrySize> column that
// unpackSizesAreChecked fetches from its table.
Q_DECLARE_METATYPE(ZipEntrySize)

class tst_ZipFunctions : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds tests through these private slots. A slot ending in _data is called before its
    // namesake and fills the table, after which the namesake runs once for each row, so the two
    // names must stay in step.
    void roundTripKeepsNestedUtf8Files();
    void zipFolderWritesFilesBeforeSubFolders();
    void zipFilesUsesEachLevel();
    void largeFilesUnpackAsWritten();
    void unzipSkipsEntriesOutsideTheFolder_data();
    void unzipSkipsEntriesOutsideTheFolder();
    void unzipLeavesOutNamesTooLongToHold_data();
    void unzipLeavesOutNamesTooLongToHold();
    void unzipRefusesANonArchive();
    void unzipFailsOnACorruptEntry();
    void failedZipKeepsTheOldArchive();
    void unzipRefusesBombs_data();
    void unzipRefusesBombs();
    void unzipTakesLargeRealFiles();
    void highlyPackedArchivesUnpackWhenAccepted();
    void writtenArchivesUnpackWithoutAsking_data();
    void writtenArchivesUnpackWithoutAsking();
    void keptEntriesUnpackAsWritten_data();
    void keptEntriesUnpackAsWritten();
    void keptEntriesAreChecked_data();
    void keptEntriesAreChecked();
    void unpackSizesAreChecked_data();
    void unpackSizesAreChecked();
    void failuresSayWhy();
    void confinedFilePath_data();
    void confinedFilePath();
};

// Packs a folder with non-ASCII, nested and hidden names, inspects the raw archive through QuaZip,
// then unpacks it and compares every file. Reading the flags directly matters, because a round
// trip through the same code could succeed even if other programs misread the names.
void tst_ZipFunctions::roundTripKeepsNestedUtf8Files()
{
    QTemporaryDir source;
    const QMap<QString, QByteArray> files {
        { QStringLiteral("readme.txt"), "top level" },
        { QStringLiteral("कथा/दृश्य 1.txt"), "Devanagari name" },
        { QStringLiteral("a/b/c/größe.bin"), noise(200000, 7) },
        { QStringLiteral("a/ಕನ್ನಡ.json"), "{\"k\": 1}" },
        { QStringLiteral(".hidden"), "dot file" },
    };
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        QVERIFY(writeFile(source.filePath(it.key()), it.value()));
    // A folder chain without files. The archive carries files only, so the last check expects this
    // folder to be missing after unpacking.
    QVERIFY(QDir().mkpath(source.filePath(QStringLiteral("empty/inner"))));

    QTemporaryDir work;
    const QString archive = work.filePath(QStringLiteral("pack.zip"));
    QVERIFY(zipFolder(QFileInfo(archive), QDir(source.path())));

    // The UTF-8 name flag is set on every entry.
    QuaZip zip(archive);
    QVERIFY(zip.open(QuaZip::mdUnzip));
    QuaZipFileInfo64 info;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QVERIFY(zip.getCurrentFileInfo(&info));
        QVERIFY2(info.flags & 0x800, qPrintable(info.name));
        // Method 8 is deflate in the ZIP format.
        QCOMPARE(info.method, quint16(8));
    }
    zip.close();

    QTemporaryDir target;
    QVERIFY(unzipToFolder(QFileInfo(archive), target));
    // QMap returns its keys sorted by QString comparison, so the listing must have the same order
    // as well as the same names. An extra or missing file shows up here, before the contents are
    // compared.
    QCOMPARE(filesUnder(target.path()), QStringList(files.keys()));
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        QCOMPARE(readFile(target.filePath(it.key())), it.value());
    QVERIFY(!QFileInfo::exists(target.filePath(QStringLiteral("empty"))));
}

void tst_ZipFunctions::zipFolderWritesFilesBeforeSubFolders()
{
    QTemporaryDir source;
    // The files are created out of order, so the expected list cannot come from the order of
    // creation. Each file holds its own name as content.
    for (const char *name :
        { "b.txt", "a.txt", "sub/z.txt", "sub/deeper/y.txt", "sub/c.txt", "aa/x.txt" })
        QVERIFY(writeFile(source.filePath(QString::fromLatin1(name)), name));

    QTemporaryDir work;
    const QString archive = work.filePath(QStringLiteral("order.zip"));
    QVERIFY(zipFolder(QFileInfo(archive), QDir(source.path())));
    const QStringList expected { "a.txt", "b.txt", "aa/x.txt", "sub/c.txt", "sub/z.txt",
        "sub/deeper/y.txt" };
    QCOMPARE(archiveEntries(archive), expected);
}

void tst_ZipFunctions::zipFilesUsesEachLevel()
{
    QTemporaryDir source;
    // The sentence has 42 characters, so the text is 21000 bytes and very repetitive. That leaves
    // a wide gap between a packed and an unpacked entry.
    const QByteArray text = QByteArray("All work and no play makes a dull script. ").repeated(500);
    QVERIFY(writeFile(source.filePath(QStringLiteral("stored.txt")), text));
    QVERIFY(writeFile(source.filePath(QStringLiteral("content/packed.txt")), text));

    QTemporaryDir work;
    const QString archive = work.filePath(QStringLiteral("files.odt"));
    // Entries must follow the order of this list, not the alphabet, which would put
    // content/packed.txt first. The level -5 lies outside zlib's range of -1 to 9, and the entry
    // is still expected to come out compressed.
    QVERIFY(zipFiles(QFileInfo(archive), QDir(source.path()),
        { { QStringLiteral("stored.txt"), 0 }, { QStringLiteral("content/packed.txt"), -5 } }));
    QCOMPARE(archiveEntries(archive),
        QStringList({ QStringLiteral("stored.txt"), QStringLiteral("content/packed.txt") }));

    QuaZip zip(archive);
    QVERIFY(zip.open(QuaZip::mdUnzip));
    QuaZipFileInfo64 info;
    QVERIFY(zip.setCurrentFile(QStringLiteral("stored.txt")));
    QVERIFY(zip.getCurrentFileInfo(&info));
    // Level 0 still goes through deflate, so the method is 8 and not 0. Only the packed size tells
    // that nothing was compressed: it cannot fall below the 21000 bytes of the text.
    QCOMPARE(info.method, quint16(8));
    QVERIFY(info.compressedSize >= quint64(text.size()));
    QVERIFY(zip.setCurrentFile(QStringLiteral("content/packed.txt")));
    QVERIFY(zip.getCurrentFileInfo(&info));
    QCOMPARE(info.method, quint16(8));
    // A twentieth of 21000 is 1050 bytes, which the repeated sentence stays under only if it was
    // really compressed.
    QVERIFY(info.compressedSize < quint64(text.size() / 20));
    zip.close();

    QCOMPARE(archiveEntry(archive, QStringLiteral("stored.txt")), text);
    QCOMPARE(archiveEntry(archive, QStringLiteral("content/packed.txt")), text);
}

void tst_ZipFunctions::largeFilesUnpackAsWritten()
{
    // From a quarter of a megabyte up, files are deflated in parts of 128 KiB that join into
    // one stream; the text repeats across the parts' edges, which each part may refer back to.
    QByteArray text;
    // The counter restarts after 977 records, so the text is repetitive but not one constant run.
    // At just over 1100000 bytes it fills eight parts of 131072 bytes and leaves a ninth, partial
    // one.
    for (int i = 0; text.size() < 1100000; ++i)
        text += "{\"scene\":" + QByteArray::number(i % 977)
            + ",\"text\":\"Rain runs down the glass.\"},";
    // The sizes sit on the edges of the splitting rule: 256 KiB - 1 is the largest file left
    // whole, 256 KiB the smallest one split, 256 KiB + 1 leaves a last part of a single byte, and
    // 512 KiB ends exactly on a part's edge.
    const QMap<QString, QByteArray> files {
        { QStringLiteral("_header.json"), text },
        { QStringLiteral("parts.bin"), noise(512 * 1024, 3) },
        { QStringLiteral("two parts and a byte.bin"), noise(256 * 1024 + 1, 4) },
        { QStringLiteral("smallest.bin"), noise(256 * 1024, 6) },
        { QStringLiteral("below.bin"), noise(256 * 1024 - 1, 5) },
    };
    QTemporaryDir source;
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        QVERIFY(writeFile(source.filePath(it.key()), it.value()));

    QTemporaryDir work;
    const QString archive = work.filePath(QStringLiteral("large.zip"));
    QVERIFY(zipFolder(QFileInfo(archive), QDir(source.path())));

    // Unpacking checks each entry's CRC and size.
    QTemporaryDir target;
    QVERIFY(unzipToFolder(QFileInfo(archive), target));
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        QCOMPARE(readFile(target.filePath(it.key())), it.value());

    // About as small as one stream at the same level.
    QuaZip zip(archive);
    QVERIFY(zip.open(QuaZip::mdUnzip));
    QuaZipFileInfo64 info;
    QVERIFY(zip.setCurrentFile(QStringLiteral("_header.json")));
    QVERIFY(zip.getCurrentFileInfo(&info));
    QCOMPARE(info.method, quint16(8));
    QCOMPARE(info.uncompressedSize, quint64(text.size()));
    // qCompress makes one zlib stream, with a four-byte length in front that hardly counts here.
    // The factor allows the joined parts to cost up to 5 percent more than that.
    QVERIFY2(info.compressedSize < quint64(qCompress(text, 1).size() * 1.05),
        qPrintable(QString::number(info.compressedSize)));
    zip.close();
}

// Each name must be skipped whichever system the test runs on, so drive letters and backslashes
// are refused on Unix as well. The row with two leading dots would in fact stay inside the folder,
// yet it is expected to be refused too.
void tst_ZipFunctions::unzipSkipsEntriesOutsideTheFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("parent") << "../x.txt";
    QTest::newRow("climbs through a folder") << "a/../../x.txt";
    QTest::newRow("two leading dots") << "..x.txt";
    QTest::newRow("backslash parent") << "..\\x.txt";
    // Inside the test's own outer folder, beside the one unpacked into.
    QTest::newRow("absolute") << "@OUTER@/escape.txt";
    QTest::newRow("drive letter") << "C:/x.txt";
    QTest::newRow("drive relative") << "c:x.txt";
}

// Places the suspect entry between two good ones, so the test shows both that the good ones are
// kept and that skipping does not end the unpacking.
void tst_ZipFunctions::unzipSkipsEntriesOutsideTheFolder()
{
    QFETCH(QString, name);

    QTemporaryDir outer;
    // The target lies inside the outer folder, so ../x.txt and a/../../x.txt would both land
    // directly in outer, where the listing at the end would reveal them.
    QTemporaryDir inner(outer.filePath(QStringLiteral("inner-XXXXXX")));
    QVERIFY(inner.isValid());
    // The table cannot know the temporary path, which exists only once the test runs, so the
    // placeholder is filled in here.
    name.replace(QStringLiteral("@OUTER@"), outer.path());
    const QString archive = outer.filePath(QStringLiteral("evil.zip"));
    QVERIFY(writeArchive(archive,
        { { QStringLiteral("good.txt"), "kept" }, { name, "escaped" },
            { QStringLiteral("later/also.txt"), "kept too" } }));

    // The name is reported exactly as the archive has it, not in a cleaned form, because the whole
    // message is compared as a plain string.
    QTest::ignoreMessage(QtInfoMsg,
        qPrintable(QStringLiteral("Attempted path traversal in ZIP "
                                  "file: ")
            + name));
    // A skipped entry does not make the call fail.
    QVERIFY(unzipToFolder(QFileInfo(archive), inner));
    QCOMPARE(filesUnder(inner.path()),
        QStringList({ QStringLiteral("good.txt"), QStringLiteral("later/also.txt") }));
    // Lists the whole outer folder, so an escaped file would appear as an extra name. The paths go
    // through relativeFilePath because the inner folder has a random suffix.
    QCOMPARE(filesUnder(outer.path()),
        QStringList({ QStringLiteral("evil.zip"),
            QDir(outer.path()).relativeFilePath(inner.filePath("good.txt")),
            QDir(outer.path()).relativeFilePath(inner.filePath("later/also.txt")) }));
}

void tst_ZipFunctions::unzipLeavesOutNamesTooLongToHold_data()
{
    // 90 Devanagari letters: 270 bytes of UTF-8, more than a file or folder name may hold.
    const QString tooLong = QString(90, QChar(0x0915));
    // The overlong part comes as the last part of a path, as a folder above a file, and as an
    // entry that is only a folder, marked by the closing slash.
    QTest::addColumn<QString>("name");
    QTest::newRow("file") << QStringLiteral("attachments/") + tooLong + QStringLiteral(".pdf");
    QTest::newRow("folder") << tooLong + QStringLiteral("/note.txt");
    QTest::newRow("folder entry") << tooLong + QStringLiteral("/");
}

// An entry that cannot be created on disk is left out and reported by name, and the call still
// succeeds. The last entry must arrive even though, in the first row, its folder is the same one
// the failed file was meant for.
void tst_ZipFunctions::unzipLeavesOutNamesTooLongToHold()
{
    QFETCH(QString, name);

    QTemporaryDir work;
    const QString archive = work.filePath(QStringLiteral("long.zip"));
    QVERIFY(writeArchive(archive,
        { { QStringLiteral("first.txt"), "kept" }, { name, "unreachable" },
            { QStringLiteral("attachments/last.txt"), "kept too" } }));

    QTemporaryDir target;
    QStringList leftOut;
    ZipError error;
    QTest::ignoreMessage(QtWarningMsg,
        qPrintable(
            QStringLiteral("Left out an entry whose name the file system cannot hold: ") + name));
    QVERIFY2(
        unzipToFolder(QFileInfo(archive), target, &error, &leftOut), qPrintable(error.message));
    QCOMPARE(leftOut, QStringList { name });
    QCOMPARE(filesUnder(target.path()),
        QStringList({ QStringLiteral("attachments/last.txt"), QStringLiteral("first.txt") }));
}

// The log message must name the path in full, as it is compared exactly.
void tst_ZipFunctions::unzipRefusesANonArchive()
{
    QTemporaryDir work;
    const QString path = work.filePath(QStringLiteral("plain.txt"));
    QVERIFY(writeFile(path, "this is not an archive at all"));
    QTemporaryDir target;
    QTest::ignoreMessage(QtInfoMsg, qPrintable(QStringLiteral("Could not open ") + path));
    QVERIFY(!unzipToFolder(QFileInfo(path), target));
}

// Changes a single byte inside an otherwise well-formed archive and expects the whole call to
// fail, unlike the skipped names above, which leave it successful.
void tst_ZipFunctions::unzipFailsOnACorruptEntry()
{
    QTemporaryDir source;
    // Level 0 keeps the bytes as they are inside the deflate stream, so one can be changed
    // without breaking the stream: only the CRC check can notice.
    const QByteArray text = QByteArray(4000, 'A');
    QVERIFY(writeFile(source.filePath(QStringLiteral("first.txt")), "intact"));
    QVERIFY(writeFile(source.filePath(QStringLiteral("plain.txt")), text));
    QTemporaryDir work;
    const QString archive = work.filePath(QStringLiteral("corrupt.zip"));
    QVERIFY(zipFiles(QFileInfo(archive), QDir(source.path()),
        { { QStringLiteral("first.txt"), 0 }, { QStringLiteral("plain.txt"), 0 } }));

    // Unpacking the unchanged archive first shows that the failure further down comes from the
    // changed byte and not from the way the archive was made.
    QTemporaryDir intactTarget;
    QVERIFY(unzipToFolder(QFileInfo(archive), intactTarget));

    QByteArray bytes = readFile(archive);
    // A run of 100 letters A can only be the data of plain.txt, since the names, headers and
    // "intact" hold no such run. Position 50 within it is therefore content, and overwriting it
    // leaves the file length and all offsets as they were.
    const qsizetype at = bytes.indexOf(QByteArray(100, 'A'));
    QVERIFY(at > 0);
    bytes[at + 50] = 'B';
    QVERIFY(writeFile(archive, bytes));

    QTemporaryDir target;
    QTest::ignoreMessage(QtInfoMsg,
        QRegularExpression(QStringLiteral("^Could not extract "
                                          "'plain.txt'")));
    QVERIFY(!unzipToFolder(QFileInfo(archive), target));
}

// The archive at the destination may be replaced only after every entry was packed. The old file
// is plain text here, since just its bytes are compared.
void tst_ZipFunctions::failedZipKeepsTheOldArchive()
{
    QTemporaryDir source;
    QVERIFY(writeFile(source.filePath(QStringLiteral("one.txt")), "one"));

    QTemporaryDir work;
    const QString archive = work.filePath(QStringLiteral("kept.zip"));
    QVERIFY(writeFile(archive, "the previous archive"));

    QTest::ignoreMessage(QtInfoMsg,
        QRegularExpression(QStringLiteral("^Could not open '.*"
                                          "missing.txt' for "
                                          "reading.")));
    // The readable file comes first, so packing is already under way when missing.txt fails.
    QVERIFY(!zipFiles(QFileInfo(archive), QDir(source.path()),
        { { QStringLiteral("one.txt"), -1 }, { QStringLiteral("missing.txt"), -1 } }));
    QCOMPARE(readFile(archive), QByteArray("the previous archive"));
    // Hidden files are listed too, so a partly written temporary file left beside the archive
    // would be noticed.
    QCOMPARE(QDir(work.path()).entryList(QDir::Files | QDir::Hidden),
        QStringList(QStringLiteral("kept.zip")));

    // The parent folder does not exist, and zipFolder has to fail rather than create it.
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^Could not create ")));
    QVERIFY(!zipFolder(
        QFileInfo(work.filePath(QStringLiteral("no/such/folder/x.zip"))), QDir(source.path())));
}

// Pairs hand-made entries with the refusal they must cause. The kind matters to the caller:
// HighlyPacked can be overridden by accepting it, while TooLarge and Damaged cannot.
void tst_ZipFunctions::unzipRefusesBombs_data()
{
    QTest::addColumn<QList<RawEntry>>("entries");
    QTest::addColumn<int>("kind");

    // This stream holds only 64 KiB of zeros, while the entry using it declares 3.5 GiB. The
    // refusal therefore has to come from the declared size, not from what inflating would yield.
    const QByteArray zeros = rawDeflate(QByteArray(65536, '\0'));
    QTest::newRow("one entry unpacking to gigabytes")
        << QList<RawEntry> { { QStringLiteral("notes.txt"), "small", 5, Z_DEFLATED },
               { QStringLiteral("attachments/1.mp4"), zeros, 3 * gigabytes + gigabytes / 2 } }
        << int(ZipError::TooLarge);
    quint32 crc = 0;
    const quint64 real = 200 * 1024 * 1024;
    // Builds the packed form of 200 MiB of zeros and fills in its checksum, so the size and CRC of
    // this entry are both true and only its ratio stands out.
    const QByteArray run = deflatedRun(qint64(real), '\0', &crc);
    // As a blank picture might: the user may choose to have it unpacked.
    QTest::newRow("one entry really unpacking to 200 MB")
        << QList<RawEntry> { { QStringLiteral("attachments/2.mov"), run, real, Z_DEFLATED, crc } }
        << int(ZipError::HighlyPacked);
    QTest::newRow("entry larger than it declares") << QList<RawEntry> {
        { QStringLiteral("notes.txt"), rawDeflate(QByteArray(100000, 'x')), 1000 }
    } << int(ZipError::Damaged);

    // A document of 40 entries each just under the size from which single entries are checked:
    // 2.5 GB of zeros packed into under 3 MB.
    const QList<RawEntry> many
        = QList<RawEntry> { deflatedEntry(QStringLiteral("_header.json"), "{}") }
        + zeroAttachments(40, ZipLargeEntrySize - 1);
    // Each entry stays one byte below the size that triggers the check of single entries, so only
    // the sum over the archive can lead to a refusal.
    QTest::newRow("many entries just under the single-entry check")
        << many << int(ZipError::TooLarge);
}

void tst_ZipFunctions::unzipRefusesBombs()
{
    QFETCH(QList<RawEntry>, entries);
    QFETCH(int, kind);

    QTemporaryDir work;
    const QString archive = work.filePath(QStringLiteral("bomb.zip"));
    QVERIFY(writeRawArchive(archive, entries));
    // Checks the table itself: an archive that is large on disk would not show that a small file
    // can unpack to a huge one.
    QVERIFY(QFileInfo(archive).size() < 20 * 1024 * 1024);

    QTemporaryDir target;
    ZipError error;
    QVERIFY(!unzipToFolder(QFileInfo(archive), target, &error));
    QCOMPARE(int(error.kind), kind);
    QVERIFY(error.message.contains(QDir::toNativeSeparators(archive)));

    // Refused before anything was written, or stopped where the entry's declaration ends.
    qint64 written = 0;
    for (const QString &file : filesUnder(target.path()))
        written += QFileInfo(target.filePath(file)).size();
    // The limit is the 1000 bytes declared by the row whose stream really holds 100000. Output
    // must stop there instead of running on to the end of the stream.
    QVERIFY2(written <= 1000, qPrintable(QString::number(written)));
}

// Unpacks the same archive twice, once without and once with the caller's consent, to show that
// consent alone turns the refusal into a success.
void tst_ZipFunctions::highlyPackedArchivesUnpackWhenAccepted()
{
    // A blank page scanned at 600 dpi and kept as a bitmap: honest, but packed 1000 to 1.
    QTemporaryDir work;
    // One MiB above the size from which single entries are checked; an entry below it would pass
    // without being asked about.
    const qint64 size = ZipLargeEntrySize + 1024 * 1024;
    const QString archive = work.filePath(QStringLiteral("scan.zip"));
    QVERIFY(writeRawArchive(archive,
        { deflatedEntry(QStringLiteral("_header.json"), "{}"),
            zeroAttachments(1, size).constFirst() }));

    QTemporaryDir refused;
    ZipError error;
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("far more")));
    QVERIFY(!unzipToFolder(QFileInfo(archive), refused, &error));
    QCOMPARE(int(error.kind), int(ZipError::HighlyPacked));
    QVERIFY(filesUnder(refused.path()).isEmpty());

    QTemporaryDir accepted;
    // The final argument accepts highly packed archives. The three before it stand for no list of
    // left-out names, no entries to keep in memory and nowhere to put them.
    QVERIFY2(unzipToFolder(QFileInfo(archive), accepted, &error, nullptr, {}, nullptr, true),
        qPrintable(error.message));
    QCOMPARE(QFileInfo(accepted.filePath(QStringLiteral("attachments/0.bin"))).size(), size);
}

// Both checks are covered for both ways of writing: one file above the single-entry size, and two
// of 40 MiB that matter only as a sum. asEntries chooses zipEntries over zipFolder.
void tst_ZipFunctions::writtenArchivesUnpackWithoutAsking_data()
{
    QTest::addColumn<QList<qint64>>("blankSizes");
    QTest::addColumn<bool>("asEntries");

    const qint64 mega = 1024 * 1024;
    const QList<qint64> one { ZipLargeEntrySize + 4 * mega };
    const QList<qint64> together { 40 * mega, 40 * mega };
    QTest::newRow("one large blank file") << one << false;
    QTest::newRow("blank files together") << together << false;
    QTest::newRow("one large blank file, listed") << one << true;
    QTest::newRow("blank files together, listed") << together << true;
}

// What the program writes, its own reader takes without asking, however blank the files.
void tst_ZipFunctions::writtenArchivesUnpackWithoutAsking()
{
    QFETCH(QList<qint64>, blankSizes);
    QFETCH(bool, asEntries);

    QTemporaryDir source;
    // The header's bytes travel in the list itself, with the last field true, and no such file is
    // put in the folder in this mode. The blank files have empty bytes and false, so their content
    // has to be read from the folder.
    QList<ZipSourceEntry> entries { { QStringLiteral("_header.json"), "{\"title\": \"Blank\"}",
        true } };
    for (qsizetype i = 0; i < blankSizes.size(); ++i) {
        const QString name = QStringLiteral("scan%1.bmp").arg(i);
        // Sparse: all zeros, as a blank scan nearly is, without writing them.
        QFile file(source.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(blankSizes.at(i)));
        file.close();
        entries.append({ name, QByteArray(), false });
    }
    if (!asEntries)
        QVERIFY(writeFile(source.filePath(QStringLiteral("_header.json")), "{}"));

    QTemporaryDir work;
    const QString archive = work.filePath(QStringLiteral("blank.quelda"));
    ZipError error;
    QVERIFY2(asEntries ? zipEntries(QFileInfo(archive), QDir(source.path()), entries, &error)
                       : zipFolder(QFileInfo(archive), QDir(source.path()), &error),
        qPrintable(error.message));

    QTemporaryDir target;
    // The consent argument is left at its default, so a writer that packed the zeros too tightly
    // would be refused here as HighlyPacked.
    QVERIFY2(unzipToFolder(QFileInfo(archive), target, &error), qPrintable(error.message));
    for (qsizetype i = 0; i < blankSizes.size(); ++i)
        QCOMPARE(QFileInfo(target.filePath(QStringLiteral("scan%1.bmp").arg(i))).size(),
            blankSizes.at(i));
}

void tst_ZipFunctions::keptEntriesUnpackAsWritten_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("stored");

    // Kept entries are inflated in one pass and checked in parts of 128 KiB.
    QByteArray text;
    // Gives at least three full parts of 131072 bytes and 77 bytes more, so the checksum has to
    // cover a shorter last part as well.
    for (int i = 0; text.size() < 3 * 128 * 1024 + 77; ++i)
        text += "{\"id\":" + QByteArray::number(i % 991) + ",\"text\":\"Rain.\"},";
    QTest::newRow("several parts and a rest") << text << false;
    QTest::newRow("exactly two parts") << noise(256 * 1024, 7) << false;
    QTest::newRow("small") << QByteArray("{\"a\":1}") << false;
    QTest::newRow("empty") << QByteArray() << false;
    // 300 KiB is two parts and 44 KiB, here with the third field of the zipFiles entry set to
    // true, which covers the other way an entry can be held.
    QTest::newRow("stored") << noise(300 * 1024, 8) << true;
}

// Entries asked for by name are returned in memory instead of being written to the folder. The
// photo is there to show that the others still go to disk.
void tst_ZipFunctions::keptEntriesUnpackAsWritten()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, stored);

    QTemporaryDir source;
    QVERIFY(writeFile(source.filePath(QStringLiteral("_header.json")), bytes));
    QVERIFY(writeFile(source.filePath(QStringLiteral("photo.bin")), noise(5000, 9)));
    QTemporaryDir work;
    const QString archive = work.filePath(QStringLiteral("kept.zip"));
    QVERIFY(zipFiles(QFileInfo(archive), QDir(source.path()),
        { { QStringLiteral("_header.json"), -1, stored }, { QStringLiteral("photo.bin"), -1 } }));

    QTemporaryDir target;
    QHash<QString, QByteArray> kept;
    // The header is asked for as ./_header.json although the archive calls it _header.json, so
    // names are matched after cleaning. A requested name the archive lacks does not make the call
    // fail.
    QVERIFY(unzipToFolder(QFileInfo(archive), target, nullptr, nullptr,
        { QStringLiteral("./_header.json"), QStringLiteral("missing.json") }, &kept));
    // The result is keyed by the caller's own spelling, and the missing name gets no key. This
    // check has to accompany the next one: in the empty row, value() would return empty bytes for
    // an absent key as well.
    QCOMPARE(kept.keys(), QList<QString> { QStringLiteral("./_header.json") });
    QCOMPARE(kept.value(QStringLiteral("./_header.json")), bytes);
    // Only the other entries reach the folder.
    QCOMPARE(filesUnder(target.path()), QStringList { QStringLiteral("photo.bin") });
}

void tst_ZipFunctions::keptEntriesAreChecked_data()
{
    QTest::addColumn<QList<RawEntry>>("entries");

    // 600 KiB is four parts of 128 KiB and 88 KiB more, so a change in the last byte falls into
    // the fifth, partial one.
    const QByteArray text(600 * 1024, 'x');
    RawEntry wrongCrc = deflatedEntry(QStringLiteral("_header.json"), text);
    // Flipping one bit gives a value sure to differ from the true checksum, which a fixed number
    // would not guarantee.
    wrongCrc.crc ^= 1;
    QTest::newRow("wrong checksum") << QList<RawEntry> { wrongCrc };
    // The checksum of a text that differs in its last byte only: every piece is checked.
    QByteArray otherTail = text;
    otherTail.back() = 'y';
    RawEntry tailCrc = deflatedEntry(QStringLiteral("_header.json"), text);
    tailCrc.crc = deflatedEntry(QStringLiteral("_header.json"), otherTail).crc;
    QTest::newRow("checksum of another last byte") << QList<RawEntry> { tailCrc };
    QTest::newRow("larger than it declares") << QList<RawEntry> {
        { QStringLiteral("_header.json"), rawDeflate(text), 300 * 1024, Z_DEFLATED }
    };
    RawEntry shorter = deflatedEntry(QStringLiteral("_header.json"), text);
    // One byte more than the stream yields. The stream itself ends properly and its checksum is
    // right, so only comparing the sizes can reveal the mismatch.
    shorter.declaredSize += 1;
    QTest::newRow("smaller than it declares") << QList<RawEntry> { shorter };
    RawEntry cut = deflatedEntry(QStringLiteral("_header.json"), text);
    // Half of the packed bytes are dropped while the declared size and checksum still describe the
    // whole text.
    cut.packed.chop(cut.packed.size() / 2);
    QTest::newRow("stream cut short") << QList<RawEntry> { cut };
}

// A damaged entry must fail the call, be named in the error, and leave nothing in kept, so that a
// caller cannot take partial or wrong bytes for the real content.
void tst_ZipFunctions::keptEntriesAreChecked()
{
    QFETCH(QList<RawEntry>, entries);

    QTemporaryDir work;
    const QString archive = work.filePath(QStringLiteral("damaged.zip"));
    QVERIFY(writeRawArchive(archive, entries));

    QTemporaryDir target;
    ZipError error;
    QHash<QString, QByteArray> kept;
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^Could not extract ")));
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("is damaged")));
    QVERIFY(!unzipToFolder(QFileInfo(archive), target, &error, nullptr,
        { QStringLiteral("_header.json") }, &kept));
    QCOMPARE(int(error.kind), int(ZipError::Damaged));
    QVERIFY(error.message.contains(QStringLiteral("_header.json")));
    QVERIFY(kept.isEmpty());
}

void tst_ZipFunctions::unzipTakesLargeRealFiles()
{
    // A video barely compresses: stored, it is as large packed as unpacked.
    QTemporaryDir work;
    // Just above the size from which single entries are checked, so the check applies and has to
    // pass on the ratio, which is about 1 to 1.
    const QByteArray video = noise(int(ZipLargeEntrySize) + 4096, 3);
    const QString archive = work.filePath(QStringLiteral("film.zip"));
    {
        QuaZip zip(archive);
        QVERIFY(zip.open(QuaZip::mdCreate));
        QuaZipFile file(&zip);
        // The arguments after the name are password, CRC, method and level. Method 0 stores the
        // bytes without deflate.
        QVERIFY(file.open(
            QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("video.mp4")), nullptr, 0, 0, 0));
        QCOMPARE(file.write(video), qint64(video.size()));
        file.close();
        // Closing writes the central directory, so errors from that step can only be read
        // afterwards. The archive must be complete before it is unpacked below.
        zip.close();
        QCOMPARE(zip.getZipError(), ZIP_OK);
    }

    QTemporaryDir target;
    ZipError error;
    QVERIFY2(unzipToFolder(QFileInfo(archive), target, &error), qPrintable(error.message));
    QCOMPARE(QFileInfo(target.filePath(QStringLiteral("video.mp4"))).size(), qint64(video.size()));
}

// Feeds bare numbers to the check, without archives on disk: per entry the name, unpacked size and
// packed size, then the size of the archive and the free space.
void tst_ZipFunctions::unpackSizesAreChecked_data()
{
    QTest::addColumn<QList<ZipEntrySize>>("entries");
    QTest::addColumn<qint64>("archiveSize");
    QTest::addColumn<qint64>("available");
    QTest::addColumn<int>("kind");

    constexpr qint64 kilo = 1024;
    constexpr qint64 mega = 1024 * kilo;
    constexpr int accepted = ZipError::NoError;
    const QList<ZipEntrySize> small { { "_header.json", 2 * mega, 200 * kilo },
        { "photo.jpg", 3 * mega, 3 * mega } };
    QTest::newRow("small document") << small << 4 * mega << 100 * mega << accepted;
    // A free space of -1 means unknown and must not be read as a full disk.
    QTest::newRow("free space unknown") << small << 4 * mega << qint64(-1) << accepted;
    QTest::newRow("more than the disk holds")
        << small << 4 * mega << 4 * mega << int(ZipError::TooLarge);
    // At 1024 to 1 this is as tight as the next row, but 60 MiB lies below the size from which a
    // single entry is judged by its ratio.
    QTest::newRow("small and very compressible")
        << QList<ZipEntrySize> { { "blank.bmp", 60 * mega, 60 * kilo } } << 70 * kilo << 100 * mega
        << accepted;
    QTest::newRow("one large entry too compressible")
        << QList<ZipEntrySize> { { "a.mp4", 65 * mega, 65 * kilo } } << 70 * kilo << 1024 * mega
        << int(ZipError::HighlyPacked);
    // 65 MiB from 60 KiB is about 1109 to 1, more than the roughly 1032 to 1 deflate can reach.
    // The sizes cannot be true, so the user gets no choice, unlike at 1024 to 1 in the row before.
    QTest::newRow("one large entry beyond what deflate packs")
        << QList<ZipEntrySize> { { "a.mp4", 65 * mega, 60 * kilo } } << 70 * kilo << 1024 * mega
        << int(ZipError::TooLarge);
    // Lack of space outranks the ratio: consent cannot help when 65 MiB have to fit into 10 MiB.
    QTest::newRow("too compressible and more than the disk holds")
        << QList<ZipEntrySize> { { "a.mp4", 65 * mega, 65 * kilo } } << 70 * kilo << 10 * mega
        << int(ZipError::TooLarge);

    QList<ZipEntrySize> videos;
    QList<ZipEntrySize> zeros;
    for (int i = 0; i < 3; ++i) {
        videos.append({ QStringLiteral("v%1.mp4").arg(i), 60 * mega, 59 * mega });
        // 60 MiB / 1000 is 62914 bytes. Each entry alone would pass like the 60 MiB row above; it
        // is the three together, 180 MiB from under 200 KiB, that are refused.
        zeros.append({ QStringLiteral("z%1.bin").arg(i), 60 * mega, 60 * mega / 1000 });
    }
    QTest::newRow("large real files together") << videos << 178 * mega << 1024 * mega << accepted;
    QTest::newRow("many entries together too compressible")
        << zeros << 200 * kilo << 1024 * mega << int(ZipError::HighlyPacked);
    QList<ZipEntrySize> blanks;
    // Twenty entries of 65 MiB make 1300 MiB. At 1000 to 1 they are still possible for deflate,
    // but past a gigabyte the answer is TooLarge and consent is no longer offered.
    for (int i = 0; i < 20; ++i)
        blanks.append({ QStringLiteral("b%1.bmp").arg(i), 65 * mega, 65 * mega / 1000 });
    QTest::newRow("too compressible beyond a gigabyte")
        << blanks << 1400 * kilo << 4096 * mega << int(ZipError::TooLarge);
    // Entries that point at one shared packed stream each declare a plausible packed size, but
    // the archive holds that stream once.
    QList<ZipEntrySize> shared;
    // Each entry looks harmless at 65 to 1, but the packed sizes add up to 10 MiB in an archive of
    // little more than 1 MiB. Measured against the archive, 650 MiB is a ratio of over 600 to 1.
    for (int i = 0; i < 10; ++i)
        shared.append({ QStringLiteral("s%1.bin").arg(i), 65 * mega, mega });
    QTest::newRow("entries sharing their packed data")
        << shared << mega + 4096 << 1024 * mega << int(ZipError::TooLarge);
}

// A highly packed archive is refused unless the caller accepts it; nothing else is ever
// accepted that way.
void tst_ZipFunctions::unpackSizesAreChecked()
{
    QFETCH(QList<ZipEntrySize>, entries);
    QFETCH(qint64, archiveSize);
    QFETCH(qint64, available);
    QFETCH(int, kind);

    // Every row runs twice. With consent only HighlyPacked becomes a success, and TooLarge has to
    // stay a refusal. The error object is new in each pass, so a kind left from the first cannot
    // satisfy the second.
    for (const bool acceptHighlyPacked : { false, true }) {
        const int expected
            = acceptHighlyPacked && kind == ZipError::HighlyPacked ? int(ZipError::NoError) : kind;
        ZipError error;
        // Each refusal has to log something; the pattern accepts any text that is not empty.
        if (expected != ZipError::NoError)
            QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral(".")));
        QCOMPARE(checkZipUnpackSizes(entries, archiveSize, available,
                     QStringLiteral("/a/doc.quelda"), QStringLiteral("/tmp/work"), &error,
                     acceptHighlyPacked),
            expected == ZipError::NoError);
        QCOMPARE(int(error.kind), expected);
        if (expected != ZipError::NoError)
            QVERIFY2(error.message.contains(QDir::toNativeSeparators("/a/doc.quelda")),
                qPrintable(error.message));
    }
}

// Checks that ZipError carries a usable reason, including the system's own text when a write
// fails.
void tst_ZipFunctions::failuresSayWhy()
{
    QTemporaryDir work;
    const QString text = work.filePath(QStringLiteral("plain.txt"));
    QVERIFY(writeFile(text, "this is not an archive at all"));
    QTemporaryDir target;
    ZipError error;
    QVERIFY(!unzipToFolder(QFileInfo(text), target, &error));
    QCOMPARE(error.kind, ZipError::NotAnArchive);

    // A disk that takes no more than a few bytes per file, on unpacking and on packing.
    const QString archive = work.filePath(QStringLiteral("big.zip"));
    QVERIFY(writeArchive(archive, { { QStringLiteral("big.bin"), noise(300000, 9) } }));
    QTemporaryDir source;
    // Both files exceed the limit set below, so they have to be written before it applies. Noise
    // hardly compresses, which pushes the packed output past the limit too.
    QVERIFY(writeFile(source.filePath(QStringLiteral("big.bin")), noise(300000, 9)));
    ZipError unpacking;
    ZipError packing;
    {
        const FileSizeLimit limit(100000);
        // Without a working limit both calls below would succeed, so this failure points at the
        // cause first.
        QVERIFY(limit.isActive());
        QVERIFY(!unzipToFolder(QFileInfo(archive), target, &unpacking));
        QVERIFY(!zipFolder(
            QFileInfo(work.filePath(QStringLiteral("out.zip"))), QDir(source.path()), &packing));
    }
    // EFBIG is the error for a write beyond the permitted file size. Its text is looked up rather
    // than spelled out, since the wording depends on the system and locale.
    const QString tooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));
    QCOMPARE(unpacking.kind, ZipError::WriteFailed);
    QVERIFY2(unpacking.message.contains(tooLarge), qPrintable(unpacking.message));
    QCOMPARE(packing.kind, ZipError::WriteFailed);
    QVERIFY2(packing.message.contains(tooLarge), qPrintable(packing.message));
    // A failed packing must not leave a partial archive behind.
    QVERIFY(!QFileInfo::exists(work.filePath(QStringLiteral("out.zip"))));
}

// An empty expected path stands for a refusal. Accepted names come back as absolute paths with dot
// segments resolved and backslashes turned into slashes.
void tst_ZipFunctions::confinedFilePath_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "a/b.txt"
                           << "/base/a/b.txt";
    QTest::newRow("dot segments") << "a/./b/../c.txt"
                                  << "/base/a/c.txt";
    QTest::newRow("backslashes") << "a\\b.txt"
                                 << "/base/a/b.txt";
    QTest::newRow("empty") << ""
                           << "";
    // This resolves to /base2/x, which begins with the text /base but lies outside that folder. A
    // prefix comparison that leaves out the separator would let it through.
    QTest::newRow("parent") << "../base2/x"
                            << "";
    QTest::newRow("climbs") << "a/../../x"
                            << "";
    // Resolves to /base itself, which is a folder and no place for a file.
    QTest::newRow("folder itself") << "a/.."
                                   << "";
    // Absolute names are refused even when they point inside the base folder.
    QTest::newRow("absolute") << "/base/a"
                              << "";
    QTest::newRow("drive letter") << "D:\\x"
                                  << "";
    QTest::newRow("unc") << "\\\\server\\share"
                         << "";
}

void tst_ZipFunctions::confinedFilePath()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    // The leading :: is needed because this slot has the same name and hides the free function
    // inside the class.
    QCOMPARE(::confinedFilePath(QStringLiteral("/base"), name), expected);
}

// Supplies a main() with a QCoreApplication, so the tests need no display. The moc output is
// included below it because the Q_OBJECT class is defined in this source file rather than in a
// header.
QTEST_GUILESS_MAIN(tst_ZipFunctions)
#include "tst_zipfunctions.moc"
