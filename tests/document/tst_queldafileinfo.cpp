/*
 * Checks what QueldaFileInfo reads from a document file: the file's own facts, and the id, title,
 * author, scene count and cover found inside it. The tests build their input in a temporary
 * directory, as a saved document, a binary JSON file, a legacy stream or a hand-made archive, then
 * pass its path to load or quickLoad and compare the fields. Broken, missing and oversized input
 * has to end in an empty or partial summary. The application and its document are set up once and
 * shared by the whole run, while the directory is renewed for each test.
 */
#include "documentfiletesting.h"
#include "../interchange/filesizelimit.h"

#include "core/documentfilesystem.h"
#include "document/queldafileinfo.h"
#include "model/screenplay/screenplay.h"

#include <QBinaryJson>
#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace DocumentFileTesting;

class tst_QueldaFileInfo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void summaryOfSavedDocument();
    void summaryOfBinaryJsonFile();
    void summaryOfLegacyStreamFile();
    void quickLoadTellsOnlyFileFacts();
    void unreadableFilesGiveDefault_data();
    void unreadableFilesGiveDefault();
    void headerThatIsNotJson();
    void equalWhenLoadedTwice();
    void summaryWritesNoStoredFiles();
    void oversizedEntriesAreNotRead_data();
    void oversizedEntriesAreNotRead();

private:
    // Replaced by init before each test function and each data row, which deletes the former
    // directory with its files. File names can therefore be reused between tests, but no path may
    // be kept from one to the next.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_QueldaFileInfo::initTestCase()
{
    // A failed check in initTestCase makes Qt Test skip the test functions, so none of them runs
    // without the document that summaryOfSavedDocument fills.
    setUpApplication();
    QVERIFY(document() != nullptr);
}

void tst_QueldaFileInfo::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_QueldaFileInfo::summaryOfSavedDocument()
{
    // Each heading makes one scene. The act break inserted below is a further screenplay element
    // but no scene, so the summary must count 3 and not 4.
    fillDocument({ QStringLiteral("INT. KITCHEN - NIGHT"), QStringLiteral("EXT. ROAD - DAY"),
        QStringLiteral("INT. CAR - DAY") });
    QueldaDocument *doc = document();
    doc->screenplay()->insertBreakElement(Screenplay::Act, 1);
    // The blanks and the line break around title and author are there to be trimmed: the summary
    // is expected to give "The Long Road" and "Maya Rao".
    doc->screenplay()->setTitle(QStringLiteral("  The Long Road \n"));
    doc->screenplay()->setAuthor(QStringLiteral(" Maya Rao"));
    // Larger than the summary's image on purpose. The longer side comes down to 512 with the
    // proportions kept: 2048 x 1024 becomes 512 x 256.
    QImage cover(2048, 1024, QImage::Format_RGB32);
    cover.fill(Qt::darkCyan);
    const QString coverPath = m_dir->filePath(QStringLiteral("cover.png"));
    QVERIFY(cover.save(coverPath));
    doc->screenplay()->setCoverPagePhoto(coverPath);

    const QString path = m_dir->filePath(QStringLiteral("road.quelda"));
    doc->saveAs(path);
    // Stops the test here if the document did not take the new path, before a bad save could show
    // up as a wrong summary.
    QCOMPARE(doc->fileName(), path);

    const QueldaFileInfo info = QueldaFileInfo::load(path);
    QVERIFY(info.isValid());
    QCOMPARE(info.filePath, path);
    QCOMPARE(info.fileName, QStringLiteral("road.quelda"));
    QCOMPARE(info.baseFileName, QStringLiteral("road"));
    QCOMPARE(info.fileSize, QFileInfo(path).size());
    QCOMPARE(info.documentId, doc->documentId());
    QCOMPARE(info.title, QStringLiteral("The Long Road"));
    QCOMPARE(info.author, QStringLiteral("Maya Rao"));
    QCOMPARE(info.sceneCount, 3);
    QVERIFY(info.hasCoverPage);
    QCOMPARE(info.coverPageImage.size(), QSize(512, 256));
}

void tst_QueldaFileInfo::summaryOfBinaryJsonFile()
{
    // Older documents were one binary JSON object; their summary reads like a new one's.
    const QJsonObject json { { "documentId", "{0b3c7b40-6a61-4c47-9f0c-1d2e3f405162}" },
        { "screenplay",
            QJsonObject { { "title", " Old Times " },
                { "elements",
                    QJsonArray { QJsonObject { { "elementType", "SceneElementType" } },
                        QJsonObject { { "elementType", "BreakElementType" } },
                        QJsonObject { { "elementType", "SceneElementType" } } } } } } };
    // The binary JSON is the entire file, with no archive around it. Of its three elements the
    // middle one is a break, which leaves 2 scenes, and as no cover can be stored in this form
    // hasCoverPage has to stay false.
    const QString path = m_dir->filePath(QStringLiteral("old.quelda"));
    QVERIFY(DocumentTesting::writeFile(path, QBinaryJson::toBinaryData(QJsonDocument(json))));

    const QueldaFileInfo info = QueldaFileInfo::load(path);
    QVERIFY(info.isValid());
    QCOMPARE(info.documentId, QStringLiteral("{0b3c7b40-6a61-4c47-9f0c-1d2e3f405162}"));
    QCOMPARE(info.title, QStringLiteral("Old Times"));
    QCOMPARE(info.sceneCount, 2);
    QVERIFY(!info.hasCoverPage);
}

void tst_QueldaFileInfo::summaryOfLegacyStreamFile()
{
    // The oldest documents were a stream: a compressed binary JSON header, then the files.
    DocumentFileSystem::setMarker(QByteArrayLiteral("QUELDA"));
    // Three of the four elements are scenes. The break stands between them, so a count that
    // stopped at the first other element would give 2 instead of 3.
    const QJsonObject json { { "documentId", "{6f1d2c3b-4a59-4e6f-8a7b-9c0d1e2f3a4b}" },
        { "screenplay",
            QJsonObject { { "title", "Monsoon Letters  " }, { "author", "Ravi Menon" },
                { "elements",
                    QJsonArray { QJsonObject { { "elementType", "SceneElementType" } },
                        QJsonObject { { "elementType", "SceneElementType" } },
                        QJsonObject { { "elementType", "BreakElementType" } },
                        QJsonObject { { "elementType", "SceneElementType" } } } } } } };
    // An upright cover, the counterpart of the wide one in summaryOfSavedDocument: here the height
    // is the side held to 512, so 1024 x 2048 becomes 256 x 512.
    QImage cover(1024, 2048, QImage::Format_RGB32);
    cover.fill(Qt::darkRed);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    QVERIFY(buffer.open(QIODevice::WriteOnly) && cover.save(&buffer, "JPG"));

    const QString path = m_dir->filePath(QStringLiteral("letters.quelda"));
    QVERIFY(DocumentTesting::writeFile(path,
        DocumentTesting::legacyFile(QBinaryJson::toBinaryData(QJsonDocument(json)),
            { { QStringLiteral("coverPage/photo.jpg"), jpeg } })));

    const QueldaFileInfo info = QueldaFileInfo::load(path);
    QVERIFY(info.isValid());
    QCOMPARE(info.documentId, QStringLiteral("{6f1d2c3b-4a59-4e6f-8a7b-9c0d1e2f3a4b}"));
    QCOMPARE(info.title, QStringLiteral("Monsoon Letters"));
    QCOMPARE(info.author, QStringLiteral("Ravi Menon"));
    QCOMPARE(info.sceneCount, 3);
    QVERIFY(info.hasCoverPage);
    QCOMPARE(info.coverPageImage.size(), QSize(256, 512));
}

void tst_QueldaFileInfo::quickLoadTellsOnlyFileFacts()
{
    // The name has two dots to show that only the last suffix is cut off: the base name is
    // "draft.two", not "draft".
    const QString path = m_dir->filePath(QStringLiteral("draft.two.quelda"));
    QVERIFY(writeDocumentFile(path, QJsonObject { { "documentId", "x" } }));
    const QueldaFileInfo info = QueldaFileInfo::quickLoad(path);
    QCOMPARE(info.fileName, QStringLiteral("draft.two.quelda"));
    QCOMPARE(info.baseFileName, QStringLiteral("draft.two"));
    QCOMPARE(info.fileSize, QFileInfo(path).size());
    // The file does hold the id "x", so an empty id shows that quickLoad took nothing from the
    // content. Without that content the info does not count as valid.
    QVERIFY(info.documentId.isEmpty());
    QVERIFY(!info.isValid());
}

void tst_QueldaFileInfo::unreadableFilesGiveDefault_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    // Empty content means that the test writes no file at all, so the first two rows ask for a
    // path where nothing exists.
    QTest::newRow("missing, other suffix") << "gone.txt" << QByteArray();
    QTest::newRow("missing, capital suffix") << "gone.QUELDA" << QByteArray();
    QTest::newRow("not an archive") << "noise.quelda" << QByteArray("just some text");
}

void tst_QueldaFileInfo::unreadableFilesGiveDefault()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    const QString path = m_dir->filePath(name);
    if (!content.isEmpty())
        QVERIFY(DocumentTesting::writeFile(path, content));
    QVERIFY(QueldaFileInfo::load(path) == QueldaFileInfo());
}

void tst_QueldaFileInfo::headerThatIsNotJson()
{
    // The archive itself is sound and only its header cannot be parsed. Unlike the files in
    // unreadableFilesGiveDefault, it keeps its path in the info, while the fields taken from the
    // header stay empty.
    const QString path = m_dir->filePath(QStringLiteral("odd.quelda"));
    QVERIFY(DocumentTesting::writeArchive(
        path, { { QStringLiteral("_header.json"), QByteArray("{ not json") } }));
    const QueldaFileInfo info = QueldaFileInfo::load(path);
    QCOMPARE(info.filePath, path);
    QVERIFY(info.documentId.isEmpty());
    QCOMPARE(info.sceneCount, 0);
    QVERIFY(!info.isValid());
}

void tst_QueldaFileInfo::equalWhenLoadedTwice()
{
    const QString path = m_dir->filePath(QStringLiteral("same.quelda"));
    QVERIFY(writeDocumentFile(path,
        QJsonObject { { "documentId", "d1" }, { "screenplay", QJsonObject { { "title", "T" } } } }));
    const QueldaFileInfo first = QueldaFileInfo::load(path);
    QVERIFY(first.isValid());
    QVERIFY(first == QueldaFileInfo::load(path));
    // Guards the equality check itself: both infos describe the same file, but quickLoad has no id
    // or title, so a comparison of file facts alone would wrongly find them equal.
    QVERIFY(first != QueldaFileInfo::quickLoad(path));
}

namespace {

// A sound header with one scene, shared by the archive tests below. Any summary that fails there
// fails because of the other entries, not because of this one.
const QJsonObject summaryHeader {
    { "documentId", "{5d6e7f80-1a2b-4c3d-8e9f-a0b1c2d3e4f5}" },
    { "screenplay",
        QJsonObject { { "title", "Many Rooms" },
            { "elements", QJsonArray { QJsonObject { { "elementType", "SceneElementType" } } } } } }
};

// Encodes in memory, so the bytes can go straight into an archive entry. The fill is needed
// because a new QImage has undefined pixels; the colour itself is not checked.
QByteArray jpegOf(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

} // namespace

void tst_QueldaFileInfo::summaryWritesNoStoredFiles()
{
    // Hundreds of megabyte-large attachments beside the header and the cover: a summary needs
    // neither their space nor their time. Files this process writes are capped far below one
    // attachment, so any that were unpacked would fail the summary.
    const QList<DocumentTesting::RawEntry> entries = QList<DocumentTesting::RawEntry> {
        DocumentTesting::deflatedEntry(
            QStringLiteral("_header.json"), QJsonDocument(summaryHeader).toJson()),
        DocumentTesting::deflatedEntry(
            QStringLiteral("coverPage/photo.jpg"), jpegOf(QSize(1024, 512))),
    } + DocumentTesting::zeroAttachments(300, 1024 * 1024);
    // Written before the limit below is set, since the limit would apply to this file as well.
    const QString path = m_dir->filePath(QStringLiteral("rooms.quelda"));
    QVERIFY(DocumentTesting::writeRawArchive(path, entries));

    // Declared outside the block so that it outlives the limit, which is lifted at the closing
    // brace before the results are checked.
    QueldaFileInfo info;
    {
        // The cap is 64 KiB and one attachment unpacks to 1 MiB, 16 times as much, so writing out
        // even one of the 300 would run into it.
        const FileSizeLimit limit(64 * 1024);
        // Without a working cap the test could pass even if the attachments were unpacked.
        QVERIFY(limit.isActive());
        info = QueldaFileInfo::load(path);
    }
    QVERIFY(info.isValid());
    QCOMPARE(info.title, QStringLiteral("Many Rooms"));
    QCOMPARE(info.sceneCount, 1);
    QVERIFY(info.hasCoverPage);
    QCOMPARE(info.coverPageImage.size(), QSize(512, 256));
}

void tst_QueldaFileInfo::oversizedEntriesAreNotRead_data()
{
    // The entry column names the entry that gets an oversized double; valid and cover are what the
    // summary should then report.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("cover");

    // Without a readable header there is no cover either, although the small cover photo in the
    // archive is intact. An oversized cover, in the next row, costs only the cover.
    QTest::newRow("header") << "_header.json" << false << false;
    QTest::newRow("cover photo") << "coverPage/photo.jpg" << true << false;
}

void tst_QueldaFileInfo::oversizedEntriesAreNotRead()
{
    QFETCH(QString, entry);
    QFETCH(bool, valid);
    QFETCH(bool, cover);

    QList<DocumentTesting::RawEntry> entries {
        DocumentTesting::deflatedEntry(
            QStringLiteral("_header.json"), QJsonDocument(summaryHeader).toJson()),
        DocumentTesting::deflatedEntry(
            QStringLiteral("coverPage/photo.jpg"), jpegOf(QSize(64, 64))),
    };
    // The oversized entry comes last: of two entries with one name the later counts.
    quint32 crc = 0;
    // 40 MiB, or 41,943,040 bytes, of one repeated character, which deflates to very little, so
    // the archive stays small while the entry's unpacked size is large.
    const qint64 size = 40 * 1024 * 1024;
    // Members in a braced list are evaluated from left to right, so deflatedRun has filled crc
    // before the last member copies it. Size and checksum match the data, which leaves the size as
    // the only ground for refusing the entry.
    entries.append(
        { entry, DocumentTesting::deflatedRun(size, ' ', &crc), quint64(size), Z_DEFLATED, crc });
    const QString path = m_dir->filePath(QStringLiteral("large.quelda"));
    QVERIFY(DocumentTesting::writeRawArchive(path, entries));

    // Has to be set up before load. Qt Test also fails the test if the message never comes, so
    // this checks that the entry was refused for its size and not for some other reason.
    QTest::ignoreMessage(QtInfoMsg,
        QRegularExpression(QStringLiteral("^The entry '") + QRegularExpression::escape(entry)
            + QStringLiteral("' of .* would unpack to .*, more than")));
    const QueldaFileInfo info = QueldaFileInfo::load(path);
    QCOMPARE(info.isValid(), valid);
    QCOMPARE(info.hasCoverPage, cover);
}

QTEST_GUILESS_MAIN(tst_QueldaFileInfo)
#include "tst_queldafileinfo.moc"
