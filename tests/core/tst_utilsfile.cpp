/*
 * Checks the file and URL helpers against real files in temporary folders and against tables of
 * names, addresses and sizes. A test makes its own QTemporaryDir, calls the helper, then looks at
 * the returned value and at what is on the disk, so the tests share no state. Failures are
 * reported in different ways: write() returns false and warns, copyToFolder() returns an empty
 * path, and makeFolder() returns a text that is empty on success. The name and size tables fix the
 * exact rules for cutting and rounding.
 */
#include "core/utilsfile.h"
#include "core/utilsurl.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cerrno>

// Qt Test runs the private slots in the order declared here. A slot whose name ends in _data fills
// the table that the slot without the ending then goes through row by row.
class tst_UtilsFile : public QObject
{
    Q_OBJECT

private slots:
    void sanitiseFileName_data();
    void sanitiseFileName();
    void sanitiseCutsLongNames();
    void writeAndReadIndianScripts();
    void writeReplacesWholeFile();
    void failedWriteIsReported();
    void readFallsBackToLatin1();
    void readMissingFileIsEmpty();
    void copyToFolderFindsFreeName();
    void copyToFolderRefusesUnsuitableSources();
    void copyToFolderMakesAMissingFolder();
    void makeFolderMakesEveryMissingLevel();
    void makeFolderTellsWhyItCannot_data();
    void makeFolderTellsWhyItCannot();
    void pathPieces();
    void fileInfo();
    void urlConversions_data();
    void urlConversions();
    void repairedAddresses_data();
    void repairedAddresses();
    void sizeTexts_data();
    void sizeTexts();
};

namespace {

// A QSet has no fixed order, so its characters are sorted by code before a comparison. The
// expected texts in the rows must follow that order too, as in ":?" with 0x3A before 0x3F.
QString sortedCharacters(const QSet<QChar> &set)
{
    QList<QChar> list(set.cbegin(), set.cend());
    std::sort(list.begin(), list.end());
    return QString(list.constData(), list.size());
}

// Reads the raw bytes without going through Utils::File::read(), so that a mistake shared by
// write() and read() cannot hide. A file that does not open gives an empty array.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void tst_UtilsFile::sanitiseFileName_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    // The characters reported as taken out, in code order. Other changes, such as dots cut or an
    // underscore added, are not reported.
    QTest::addColumn<QString>("removed");

    const QString cwd = QDir::currentPath();
    QTest::newRow("colon and question mark")
            << "/tmp/docs/My:Script?.quelda" << "/tmp/docs/MyScript.quelda" << ":?";
    QTest::newRow("every invalid character")
            << "/tmp/docs/a\\b*c\"d<e>f|g.txt" << "/tmp/docs/abcdefg.txt" << "\"*<>\\|";
    QTest::newRow("control characters")
            << "/tmp/docs/act\tone\ntwo.txt" << "/tmp/docs/actonetwo.txt" << "\t\n";
    QTest::newRow("only invalid characters")
            << "/tmp/docs/<>|.pdf" << "/tmp/docs/untitled.pdf" << "<>|";
    QTest::newRow("trailing dots") << "/tmp/docs/draft...pdf" << "/tmp/docs/draft.pdf" << "";
    QTest::newRow("surrounding spaces alone stay")
            << "/tmp/docs/  draft  .pdf" << "/tmp/docs/  draft  .pdf" << "";
    QTest::newRow("spaces trimmed once something changes")
            << "/tmp/docs/ dr?aft .pdf" << "/tmp/docs/draft.pdf" << "?";
    // Names reserved on Windows get an underscore before the suffix, whatever their case. The
    // whole base name has to match, so COM10 and CONSOLE pass.
    QTest::newRow("reserved aux") << "/tmp/docs/aux.pdf" << "/tmp/docs/aux_.pdf" << "";
    QTest::newRow("reserved Nul") << "/tmp/docs/Nul.fountain" << "/tmp/docs/Nul_.fountain" << "";
    QTest::newRow("reserved LPT1") << "/tmp/docs/LPT1.txt" << "/tmp/docs/LPT1_.txt" << "";
    QTest::newRow("COM10 is not reserved") << "docs/COM10.txt" << "docs/COM10.txt" << "";
    QTest::newRow("CONSOLE is not reserved") << "docs/CONSOLE.txt" << "docs/CONSOLE.txt" << "";
    QTest::newRow("no suffix") << "/tmp/docs/my*notes" << "/tmp/docs/mynotes" << "*";
    QTest::newRow("only the last suffix is kept apart")
            << "/tmp/docs/draft:1.tar.gz" << "/tmp/docs/draft1.tar.gz" << ":";
    QTest::newRow("unchanged relative path is returned as given")
            << "notes/draft.fountain" << "notes/draft.fountain" << "";
    // A name that needs a change is put together again from its absolute folder, while one that
    // needs none is returned untouched, as in the row above.
    QTest::newRow("changed relative path becomes absolute")
            << "notes/dr:aft.fountain" << cwd + "/notes/draft.fountain" << ":";
    // The last sign of the word is a vowel mark, not a letter in Unicode's terms, and it has to
    // stay as well.
    QTest::newRow("Devanagari letters stay")
            << "/tmp/docs/पटकथा?.quelda" << "/tmp/docs/पटकथा.quelda" << "?";
}

void tst_UtilsFile::sanitiseFileName()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QFETCH(QString, removed);

    QSet<QChar> removedCharacters;
    QCOMPARE(Utils::File::sanitiseFileName(input, &removedCharacters), expected);
    QCOMPARE(sortedCharacters(removedCharacters), removed);
    QCOMPARE(Utils::File::sanitiseFileName(input), expected);
}

void tst_UtilsFile::sanitiseCutsLongNames()
{
    // The whole name, suffix included, fits the file system's 255 bytes.
    const QString name(300, QLatin1Char('a'));
    // The suffix .txt takes 4 bytes, which leaves 255 - 4 = 251 for the base name. Without a
    // suffix the base name gets the full 255.
    QCOMPARE(
        Utils::File::sanitiseFileName("/tmp/" + name + ".txt"), "/tmp/" + name.left(251) + ".txt");
    QCOMPARE(Utils::File::sanitiseFileName("/tmp/" + name), "/tmp/" + name.left(255));

    // Dots exposed by the cut go too.
    const QString dotted = QString(250, QLatin1Char('b')) + QString(10, QLatin1Char('.')) + "c";
    // The cut at 251 leaves 250 letters and one dot. That dot is dropped, or the name would have
    // two dots before txt.
    QCOMPARE(Utils::File::sanitiseFileName("/tmp/" + dotted + ".txt"),
        "/tmp/" + QString(250, QLatin1Char('b')) + ".txt");

    // A letter outside the basic plane is not split at the cut.
    const QString wide
        = QString(249, QLatin1Char('d')) + QString::fromUtf8("\xF0\x9D\x90\x80") + "e";
    const QString cut = QFileInfo(Utils::File::sanitiseFileName("/tmp/" + wide + ".txt"))
                                .completeBaseName();
    // The wide letter takes 4 bytes, and 249 + 4 = 253 passes the 251 allowed, so it goes whole,
    // and the e after it goes too.
    QCOMPARE(cut, QString(249, QLatin1Char('d')));

    // Letters of several bytes count by their bytes: 100 Devanagari letters
    // take 300.
    const QString devanagari = QString(100, QChar(0x0915));
    const QString fileName
        = QFileInfo(Utils::File::sanitiseFileName("/tmp/" + devanagari + ".quelda")).fileName();
    // The suffix takes 7 bytes, leaving 248. At 3 bytes a letter that is room for 82 letters, or
    // 246 bytes, which makes 253 for the whole name.
    QCOMPARE(fileName, QString(82, QChar(0x0915)) + ".quelda");
    QVERIFY(QFile::encodeName(fileName).size() <= 255);
}

void tst_UtilsFile::writeAndReadIndianScripts()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("beats.txt"));
    const QString text = QStringLiteral("अंक एक\nದೃಶ್ಯ ಒಂದು\nকাহিনী — café\n");

    QVERIFY(Utils::File::write(path, text));
    QCOMPARE(fileBytes(path), text.toUtf8());
    QCOMPARE(Utils::File::read(path), text);
}

void tst_UtilsFile::writeReplacesWholeFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("beats.txt"));
    QVERIFY(Utils::File::write(path, QStringLiteral("a much longer first text")));
    QVERIFY(Utils::File::write(path, QStringLiteral("short")));
    QCOMPARE(Utils::File::read(path), QStringLiteral("short"));
}

void tst_UtilsFile::failedWriteIsReported()
{
    QTemporaryDir dir;

    // Has to come before the call it covers. It also makes the test fail if no such warning
    // appears.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Cannot write")));
    // The missing folders are not made by write(), unlike in copyToFolder().
    QVERIFY(!Utils::File::write(dir.filePath(QStringLiteral("missing/folder/beats.txt")),
                                QStringLiteral("text")));

    // A folder in the way is neither replaced nor reported as written.
    const QString folder = dir.filePath(QStringLiteral("beats.txt"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(Utils::File::write(folder + "/inside.txt", QStringLiteral("kept")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Cannot write")));
    QVERIFY(!Utils::File::write(folder, QStringLiteral("text")));
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(Utils::File::read(folder + "/inside.txt"), QStringLiteral("kept"));
}

void tst_UtilsFile::readFallsBackToLatin1()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("legacy.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 0xE9 would begin a sequence of three bytes in UTF-8, but a blank follows, so the text is not
    // valid UTF-8 and is read as Latin-1 instead.
    file.write("Caf\xe9 sc\xe8ne");
    file.close();
    QCOMPARE(Utils::File::read(path), QStringLiteral("Café scène"));
}

void tst_UtilsFile::readMissingFileIsEmpty()
{
    QTemporaryDir dir;
    QCOMPARE(Utils::File::read(dir.filePath(QStringLiteral("none.txt"))), QString());
}

void tst_UtilsFile::copyToFolderFindsFreeName()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("report.pdf"));
    QVERIFY(Utils::File::write(source, QStringLiteral("%PDF")));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("out")));
    const QString out = dir.filePath(QStringLiteral("out"));

    // A taken name gets a number added, and the next try adds the next number to the name just
    // tried: report, report 1, report 1 2. The new number does not replace the earlier one.
    QCOMPARE(Utils::File::copyToFolder(source, out + "/report.pdf"), out + "/report.pdf");
    QCOMPARE(Utils::File::copyToFolder(source, out + "/report.pdf"), out + "/report 1.pdf");
    QCOMPARE(Utils::File::copyToFolder(source, out + "/report.pdf"), out + "/report 1 2.pdf");
    QCOMPARE(Utils::File::read(out + "/report 1 2.pdf"), QStringLiteral("%PDF"));

    // An existing folder receives the copy under the source's name.
    QCOMPARE(Utils::File::copyToFolder(source, out), out + "/report 1 2 3.pdf");

    // The sanitised name is the one checked for being free.
    QCOMPARE(Utils::File::copyToFolder(source, out + "/rep:ort.pdf"), out + "/report 1 2 3 4.pdf");

    // No folder called notes exists, so it is taken as the file name. Without a suffix the number
    // goes at the very end.
    QCOMPARE(Utils::File::copyToFolder(source, out + "/notes"), out + "/notes");
    QCOMPARE(Utils::File::copyToFolder(source, out + "/notes"), out + "/notes 1");
}

void tst_UtilsFile::copyToFolderRefusesUnsuitableSources()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("copy.pdf"));
    // A folder, a missing file and a symbolic link are refused alike, with an empty result instead
    // of the path of the copy.
    QCOMPARE(Utils::File::copyToFolder(dir.path(), target), QString());
    QCOMPARE(Utils::File::copyToFolder(dir.filePath(QStringLiteral("none.pdf")), target), QString());

    const QString source = dir.filePath(QStringLiteral("report.pdf"));
    QVERIFY(Utils::File::write(source, QStringLiteral("%PDF")));
    const QString link = dir.filePath(QStringLiteral("link.pdf"));
    QVERIFY(QFile::link(source, link));
    QCOMPARE(Utils::File::copyToFolder(link, target), QString());
    QVERIFY(!QFileInfo::exists(target));
}

// A fresh home has no downloads folder: a copy into it must not fail.
void tst_UtilsFile::copyToFolderMakesAMissingFolder()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("report.pdf"));
    QVERIFY(Utils::File::write(source, QStringLiteral("%PDF")));
    const QString target = dir.filePath(QStringLiteral("Downloads/later/report.pdf"));
    QCOMPARE(Utils::File::copyToFolder(source, target), target);
    QCOMPARE(Utils::File::read(target), QStringLiteral("%PDF"));
}

void tst_UtilsFile::makeFolderMakesEveryMissingLevel()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Marée basse/Ép 02 – La Dette/notes"));
    // An empty result means success; otherwise makeFolder() returns the reason as text.
    QCOMPARE(Utils::File::makeFolder(folder), QString());
    QVERIFY(QFileInfo(folder).isDir());
    // Already there is no failure.
    QCOMPARE(Utils::File::makeFolder(folder), QString());
}

void tst_UtilsFile::makeFolderTellsWhyItCannot_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("error");

    // A file standing in the way is reported as ENOTDIR, both as the last part of the path and as
    // one above it.
    QTest::newRow("a file in its place") << QStringLiteral("draft.txt") << ENOTDIR;
    QTest::newRow("a file above it") << QStringLiteral("draft.txt/notes/inner") << ENOTDIR;
    QTest::newRow("a name too long") << QStringLiteral("notes/") + QString(300, QLatin1Char('x'))
                                     << ENAMETOOLONG;
    QTest::newRow("no rights") << QStringLiteral("locked/notes") << EACCES;
}

void tst_UtilsFile::makeFolderTellsWhyItCannot()
{
    QFETCH(QString, folder);
    QFETCH(int, error);

    QTemporaryDir dir;
    QVERIFY(Utils::File::write(dir.filePath(QStringLiteral("draft.txt")), QStringLiteral("x")));
    const QString locked = dir.filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(locked));
    QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
    // Gives the rights back on each way out, since a failed check and QSKIP leave the function
    // early. Declared after dir, it runs before the temporary folder is removed.
    const auto unlock = qScopeGuard([&locked] {
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    // A user such as root passes permission checks, so EACCES would not occur and the row would
    // prove nothing.
    if (error == EACCES && QFileInfo(locked).isWritable())
        QSKIP("This user may write into any folder.");

    // The text for the error number comes from the system, so the comparison holds in whatever
    // language it is given.
    QCOMPARE(Utils::File::makeFolder(dir.filePath(folder)), qt_error_string(error));
    QVERIFY(!QFileInfo(dir.filePath(folder)).isDir());
    QCOMPARE(Utils::File::read(dir.filePath(QStringLiteral("draft.txt"))), QStringLiteral("x"));
}

void tst_UtilsFile::pathPieces()
{
    QCOMPARE(Utils::File::completeBaseName(QStringLiteral("/tmp/a/draft.v2.quelda")),
             QStringLiteral("draft.v2"));
    QCOMPARE(Utils::File::neighbouringFilePath(QStringLiteral("/tmp/a/draft.quelda"),
                                               QStringLiteral("beats.json")),
             QStringLiteral("/tmp/a/beats.json"));
    QCOMPARE(Utils::File::path(QStringLiteral("/tmp/a/draft.quelda")), QStringLiteral("/tmp/a"));
}

void tst_UtilsFile::fileInfo()
{
    QVERIFY(!Utils::FileInfo().isValid());

    QTemporaryDir dir;
    // A path to nothing still gives a valid FileInfo, while the one made without a path is
    // invalid.
    const Utils::FileInfo missing = Utils::File::info(dir.filePath(QStringLiteral("act.one.pdf")));
    QVERIFY(missing.isValid());
    QVERIFY(!missing.exists());
    // The base name ends at the first dot and the suffix starts after the last one, so the middle
    // part "one" belongs to neither.
    QCOMPARE(missing.baseName(), QStringLiteral("act"));
    QCOMPARE(missing.suffix(), QStringLiteral("pdf"));
    QCOMPARE(missing.fileName(), QStringLiteral("act.one.pdf"));
    QCOMPARE(missing.absolutePath(), QDir(dir.path()).absolutePath());
    QCOMPARE(missing.absoluteFilePath(), dir.filePath(QStringLiteral("act.one.pdf")));

    const QString path = dir.filePath(QStringLiteral("draft.txt"));
    QVERIFY(Utils::File::write(path, QStringLiteral("x")));
    const Utils::FileInfo existing = Utils::File::info(path);
    QVERIFY(existing.exists());
    QVERIFY(existing.isReadable());
    QVERIFY(existing.isWritable());
    QVERIFY(!existing.isDir());
    QVERIFY(Utils::File::info(dir.path()).isDir());
    QVERIFY(!missing.isDir());
}

void tst_UtilsFile::urlConversions_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QUrl>("http");
    // Only the scheme changes: the port 8443, the query and the fragment stay.
    QTest::newRow("https") << QUrl("https://example.org:8443/a/b?q=1#top")
                           << QUrl("http://example.org:8443/a/b?q=1#top");
    QTest::newRow("http") << QUrl("http://example.org/a") << QUrl("http://example.org/a");
    QTest::newRow("file") << QUrl("file:///tmp/a.txt") << QUrl("file:///tmp/a.txt");
    QTest::newRow("upper-case scheme is normalised by QUrl")
            << QUrl("HTTPS://example.org/") << QUrl("http://example.org/");
}

void tst_UtilsFile::urlConversions()
{
    QFETCH(QUrl, url);
    QFETCH(QUrl, http);
    QCOMPARE(Utils::Url::toHttp(url), http);

    QCOMPARE(Utils::Url::fromPath(QStringLiteral("/tmp/draft.quelda")),
             QUrl(QStringLiteral("file:///tmp/draft.quelda")));
    QCOMPARE(Utils::Url::toPath(QUrl(QStringLiteral("file:///tmp/draft.quelda"))),
             QStringLiteral("/tmp/draft.quelda"));
    QCOMPARE(Utils::Url::toPath(QUrl(QStringLiteral("https://example.org/a"))), QString());
}

void tst_UtilsFile::repairedAddresses_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");
    QTest::newRow("glued to an absolute path")
            << "file:////home/writer/Documents" << "file:///home/writer/Documents";
    QTest::newRow("glued, with a blank")
            << "file:////home/writer/My Films" << "file:///home/writer/My Films";
    QTest::newRow("made from the path") << "file:///home/writer/Pictures" << "file:///home/writer/Pictures";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("web address") << "https://example.org/a" << "https://example.org/a";
}

void tst_UtilsFile::repairedAddresses()
{
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    QCOMPARE(Utils::Url::repaired(stored), expected);
    // With four slashes QUrl would give a path beginning with //, which the repair has to prevent.
    if (expected.startsWith(QLatin1String("file:")))
        QVERIFY(!Utils::Url::toPath(QUrl(expected)).startsWith(QLatin1String("//")));
}

void tst_UtilsFile::sizeTexts_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("expected");

    // The casts are needed because a value must have exactly the type of its column.
    QTest::newRow("nothing") << qint64(0) << "0 bytes";
    QTest::newRow("one byte") << qint64(1) << "1 byte";
    QTest::newRow("a few bytes") << qint64(11) << "11 bytes";
    QTest::newRow("just under a KiB") << qint64(1023) << "1023 bytes";
    QTest::newRow("one KiB") << qint64(1024) << "1 KiB";
    // 1025 / 1024 is 1.00098, and rounding up to one decimal gives 1.1.
    QTest::newRow("a byte past a KiB reads past it") << qint64(1025) << "1.1 KiB";
    QTest::newRow("200 KiB") << qint64(200 * 1024) << "200 KiB";
    QTest::newRow("half a KiB past 200 KiB") << qint64(200 * 1024 + 512) << "200.5 KiB";
    // One decimal would round 511.99902 up to 512.0, and two or three decimals end at 512 as well,
    // so a fourth is used: 511.9991.
    QTest::newRow("a byte under 512 KiB") << qint64(512 * 1024 - 1) << "511.9991 KiB";
    QTest::newRow("20 bytes under 512 KiB") << qint64(512 * 1024 - 20) << "511.99 KiB";
    QTest::newRow("a byte past 512 KiB") << qint64(512 * 1024 + 1) << "512.1 KiB";
    QTest::newRow("just under a MiB") << qint64(1024 * 1024 - 1) << "1023.9991 KiB";
    QTest::newRow("one MiB") << qint64(1024 * 1024) << "1 MiB";
    // Here it takes seven decimals, as 1.99999905 still rounds up to 2 with six.
    QTest::newRow("a byte under 2 MiB") << qint64(2 * 1024 * 1024 - 1) << "1.9999991 MiB";
    QTest::newRow("2 MiB") << qint64(2 * 1024 * 1024) << "2 MiB";
    QTest::newRow("a byte past 2 MiB") << qint64(2 * 1024 * 1024 + 1) << "2.1 MiB";
    // 0.1 MiB is 104857.6 bytes, so 104858 more is just past 1.1 MiB and rounds up to 1.2.
    QTest::newRow("just past 1.1 MiB") << qint64(1024 * 1024 + 104858) << "1.2 MiB";
}

// Sizes in notices: small ones in bytes or KiB, not as "0.1 MiB"; rounded up with the decimals
// that keep a size from reading as a whole number, so that neither a size past a limit nor one
// just under it reads as the limit.
void tst_UtilsFile::sizeTexts()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, expected);
    QCOMPARE(Utils::File::sizeText(bytes), expected);
}

// Nothing here needs a window or a display, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(tst_UtilsFile)
#include "tst_utilsfile.moc"
