/*
 * Tests printing a text document page by page with its header, footer, watermark and side bar.
 * Some tests write real PDFs and read their text back, while others use recording devices where
 * positions and transforms matter. Decoration settings come from the application-wide page setup,
 * which init() resets before each test function, and a printer takes them over when it is
 * constructed. A test therefore changes the setup before creating a printer, or the printer's own
 * decorations afterwards. HeaderFooter is also driven directly: prepare() lays out its columns,
 * paint() draws them for a page and finish() drops them.
 */
#include <QtTest>

#include "recordingpaintdevice.h"

#include "core/errorreport.h"
#include "core/progressreport.h"
#include "formatting/pagesetup.h"
#include "document/queldadocument.h"
#include "formatting/headerfooter.h"
#include "formatting/qtextdocumentpagedprinter.h"
#include "formatting/qtextdocumentpagesidebarinterface.h"
#include "formatting/watermark.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

#include <memory>
#include <thread>

#include <zlib.h>

namespace {

const QString bodyLine = QStringLiteral("Lorem ipsum dolor sit amet consectetur adipiscing");
// The markup and the ampersand must be printed as typed, since the tests look for this very string
// in what was drawn.
const QString title = QStringLiteral("Night <b>Shift</b> & Co");
const QString author = QStringLiteral("Ada Writer");
const QString watermarkText = QStringLiteral("DRAFTMARK");
const QString appName = QStringLiteral("PrinterTestApp");

// A document of the given number of paragraphs carrying the header and
// footer values; paginated ones lay out on Letter pages at 96 dpi.
std::unique_ptr<QTextDocument> makeDocument(int paragraphs, bool paginated)
{
    auto document = std::make_unique<QTextDocument>();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(12);
    document->setDefaultFont(font);
    QTextCursor cursor(document.get());
    for (int i = 0; i < paragraphs; ++i) {
        // A new document already has one empty block, so a block is added from the second
        // paragraph on. Adding one for the first too would start the document with a blank line.
        if (i > 0)
            cursor.insertBlock();
        cursor.insertText(bodyLine);
    }
    if (paginated) {
        // This is 8.5 x 11 inches at 96 dpi, and the margin set below is one inch.
        document->setPageSize(QSizeF(816, 1056));
        // frameFormat() returns a copy, so the margin takes effect once the format is set back on
        // the frame.
        QTextFrameFormat rootFormat = document->rootFrame()->frameFormat();
        rootFormat.setMargin(96);
        document->rootFrame()->setFrameFormat(rootFormat);
    }
    // The printer reads the texts for the title and author fields from these dynamic properties.
    document->setProperty("#title", title);
    document->setProperty("#author", author);
    return document;
}

// Without blanks and line breaks: the PDF reader splits the words of a
// line apart.
QString compact(const QString &text)
{
    // Expected strings that contain blanks must go through this as well before they are searched
    // for in a page's text.
    QString result;
    for (const QChar c : text)
        if (c.isPrint() && !c.isSpace())
            result.append(c);
    return result;
}

// Pages count from 0 here, so index 1 is the page that the tests call page two.
QString pdfPageText(QPdfDocument &pdf, int page)
{
    return compact(pdf.getAllText(page).text());
}

// Keeps the rectangles of each call in order. The tests rely on the right strip of a page being
// painted before the left one: calls 0 and 1 belong to page one, and call 2 starts page two.
class RecordingSideBar : public QTextDocumentPageSideBarInterface
{
public:
    struct Call
    {
        Side side;
        QRectF rect;
        QRectF pageRect;
    };
    void paint(QPainter *, Side side, const QRectF &rect, const QRectF &pageRect) override
    {
        calls.append({ side, rect, pageRect });
    }
    QList<Call> calls;
};

// The level zlib wrote into the header of a qCompress()ed buffer: 0x9c for the default
// level, 0x01 for the fastest.
int compressedLevelFlag()
{
    // qCompress() puts a four byte length before the zlib data, so the two zlib header bytes are
    // at 4 and 5, and the second of them tells the level. A result too short to hold them gives
    // -1.
    const QByteArray compressed = qCompress(bodyLine.repeated(50).toUtf8());
    return compressed.size() > 5 ? quint8(compressed.at(5)) : -1;
}

// The deflate streams of a PDF file, as written.
QList<QByteArray> pdfStreams(const QByteArray &pdf)
{
    QList<QByteArray> streams;
    qsizetype at = 0;
    // Goes from one stream to the next by text search, where 7 is the length of the keyword with
    // its line break. A stream without an end stops the search.
    while ((at = pdf.indexOf("stream\n", at)) >= 0) {
        const qsizetype start = at + 7;
        const qsizetype end = pdf.indexOf("endstream", start);
        if (end < 0)
            break;
        // Tells whose filter it is: if the filter name comes after the nearest "obj" before the
        // stream, it stands in this stream's own dictionary and not in that of an earlier object.
        if (pdf.lastIndexOf("/FlateDecode", at) > pdf.lastIndexOf("obj", at))
            streams.append(pdf.mid(start, end - start));
        // Skips the 9 characters of "endstream", whose tail would otherwise be taken for the start
        // of another stream.
        at = end + 9;
    }
    return streams;
}

// Whether data is one whole zlib stream.
bool inflatesWhole(const QByteArray &data)
{
    // inflateInit() reads the allocator and input fields, so they must be zeroed first; null
    // allocators select zlib's own.
    z_stream stream {};
    if (inflateInit(&stream) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    QByteArray out(64 * 1024, Qt::Uninitialized);
    int status = Z_OK;
    // The output buffer is reused and its contents are dropped, as the final status is what
    // counts. Input that is cut off ends the loop with Z_BUF_ERROR and damaged input with
    // Z_DATA_ERROR, so neither passes as whole.
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(out.data());
        stream.avail_out = uInt(out.size());
        status = inflate(&stream, Z_NO_FLUSH);
    }
    inflateEnd(&stream);
    // Qt ends a stream with a line break before "endstream".
    return status == Z_STREAM_END && stream.avail_in <= 1;
}

// Samples the compression level from inside print(), on the printing thread and on a new one. The
// values start at -1, so a print that skips the side bar fails the test's comparisons.
class CompressingSideBar : public QTextDocumentPageSideBarInterface
{
public:
    void paint(QPainter *, Side, const QRectF &, const QRectF &) override
    {
        printingThread = compressedLevelFlag();
        std::thread other([this] { otherThread = compressedLevelFlag(); });
        // Joined at once, so otherThread is set before paint() returns, and was measured while the
        // print was still under way.
        other.join();
    }
    int printingThread = -1;
    int otherThread = -1;
};

} // namespace

// Printing a text document page by page with header, footer, watermark and
// side bar, on PDF writers and on other paged devices.
class tst_QTextDocumentPagedPrinter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void missingDocumentOrDevice();
    void pdfPagesCarryDecorationsFromPageTwo();
    void pdfDecorationsFromPageOne();
    void watermarkProperty_data();
    void watermarkProperty();
    void unpaginatedDocumentGetsMargins();
    void otherDevicesGetUnscaledDecorations();
    void refusedPageEndsPrinting();
    void printingDeflatesFastOnItsThreadOnly();

    void fieldKeys();
    void headerWithoutFieldsPaintsNothing();
    void pageNumberTexts_data();
    void pageNumberTexts();
    void columnWidths_data();
    void columnWidths();
    void columnsDrawAsDrawText_data();
    void columnsDrawAsDrawText();
    void watermarkShrinksToFit_data();
    void watermarkShrinksToFit();
    void settingsComeFromPageSetup();

private:
    // The instance is shared by the test functions, so without init() the changes made in one
    // would carry over to the next.
    static PageSetup *pageSetup() { return QueldaDocument::instance()->pageSetup(); }
    QTemporaryDir m_folder;
};

void tst_QTextDocumentPagedPrinter::initTestCase()
{
    QVERIFY(m_folder.isValid());
    // The AppName field prints this name, and the tests look for it on the pages.
    QCoreApplication::setApplicationName(appName);
    QCoreApplication::setApplicationVersion(QStringLiteral("3.2.0"));
}

void tst_QTextDocumentPagedPrinter::init()
{
    PageSetup *setup = pageSetup();
    QVERIFY(setup);
    // Defaults go first, because they would undo the fields and watermark values set below.
    setup->useFactoryDefaults();
    setup->setHeaderLeft(HeaderFooter::Title);
    setup->setHeaderCenter(HeaderFooter::Nothing);
    setup->setHeaderRight(HeaderFooter::PageNumber);
    setup->setFooterLeft(HeaderFooter::Author);
    setup->setFooterCenter(HeaderFooter::PageNumberOfCount);
    setup->setFooterRight(HeaderFooter::AppName);
    setup->setWatermarkEnabled(true);
    setup->setWatermarkText(watermarkText);
    setup->setWatermarkFontSize(60);
}

void tst_QTextDocumentPagedPrinter::missingDocumentOrDevice()
{
    QTextDocumentPagedPrinter printer;
    // Writer and document are both valid, so each failing call below lacks exactly one argument.
    QPdfWriter writer(m_folder.filePath(QStringLiteral("missing.pdf")));
    const auto document = makeDocument(3, true);

    QVERIFY(!printer.print(nullptr, &writer));
    QCOMPARE(printer.errorReport()->errorMessage(), QStringLiteral("No document to print."));
    QVERIFY(!printer.print(document.get(), nullptr));
    QCOMPARE(printer.errorReport()->errorMessage(), QStringLiteral("No printer to print."));

    // The next print starts with a clean report.
    QVERIFY(printer.print(document.get(), &writer));
    QVERIFY(!printer.errorReport()->hasError());
    QCOMPARE(printer.progressReport()->status(), ProgressReport::Finished);
}

void tst_QTextDocumentPagedPrinter::pdfPagesCarryDecorationsFromPageTwo()
{
    const QString fileName = m_folder.filePath(QStringLiteral("fromPageTwo.pdf"));
    const auto document = makeDocument(200, true);
    const int pageCount = document->pageCount();
    // Pages one, two, three and the last are looked at as separate pages, which takes at least
    // four.
    QVERIFY2(pageCount >= 4, qPrintable(QString::number(pageCount)));

    {
        // The inner scope destroys the writer before the file is read back.
        QTextDocumentPagedPrinter printer;
        QPdfWriter writer(fileName);
        QVERIFY(printer.print(document.get(), &writer));
    }

    QPdfDocument pdf;
    QCOMPARE(pdf.load(fileName), QPdfDocument::Error::None);
    QCOMPARE(pdf.pageCount(), pageCount);

    // Page 1 (a title page, say) carries the body only.
    const QString first = pdfPageText(pdf, 0);
    QVERIFY(first.contains(compact(bodyLine)));
    for (const QString &decoration : { QStringLiteral("Night"), author, watermarkText, appName })
        QVERIFY2(!first.contains(compact(decoration)), qPrintable(decoration));

    // Page 2: every field but the page numbers, which start on page 3.
    const QString second = pdfPageText(pdf, 1);
    QVERIFY2(second.contains(compact(title)), qPrintable(second));
    QVERIFY(second.contains(compact(author)));
    QVERIFY(second.contains(appName));
    QVERIFY(second.contains(watermarkText));
    // With page one undecorated, page two counts as number 1, and that number is left out of both
    // page number fields.
    QVERIFY(!second.contains(QStringLiteral("1.")));
    QVERIFY(!second.contains(QStringLiteral("1/")));

    // The undecorated page is missing from the total as well: with 10 pages, page three shows 2/9
    // and the last page 9/9.
    const QString shownCount = QString::number(pageCount - 1);
    const QString third = pdfPageText(pdf, 2);
    QVERIFY2(third.contains(QStringLiteral("2.")), qPrintable(third));
    QVERIFY(third.contains(QStringLiteral("2/") + shownCount));
    const QString last = pdfPageText(pdf, pageCount - 1);
    QVERIFY(last.contains(shownCount + QLatin1Char('/') + shownCount));
}

void tst_QTextDocumentPagedPrinter::pdfDecorationsFromPageOne()
{
    const QString fileName = m_folder.filePath(QStringLiteral("fromPageOne.pdf"));
    const auto document = makeDocument(200, true);
    const int pageCount = document->pageCount();

    {
        QTextDocumentPagedPrinter printer;
        // Set on the printer after construction, when the values from the page setup are already
        // in place.
        printer.header()->setVisibleFromPageOne(true);
        printer.footer()->setVisibleFromPageOne(true);
        printer.watermark()->setVisibleFromPageOne(true);
        QPdfWriter writer(fileName);
        QVERIFY(printer.print(document.get(), &writer));
    }

    QPdfDocument pdf;
    QCOMPARE(pdf.load(fileName), QPdfDocument::Error::None);
    const QString first = pdfPageText(pdf, 0);
    QVERIFY(first.contains(compact(title)));
    QVERIFY(first.contains(watermarkText));
    // Number 1 is left out here too. Page two now shows its real number, and the total is the full
    // page count.
    QVERIFY(!first.contains(QStringLiteral("1.")));
    QVERIFY(!first.contains(QStringLiteral("1/")));

    const QString second = pdfPageText(pdf, 1);
    QVERIFY(second.contains(QStringLiteral("2.")));
    QVERIFY(second.contains(QStringLiteral("2/") + QString::number(pageCount)));
}

void tst_QTextDocumentPagedPrinter::watermarkProperty_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("expected");

    QTest::newRow("property replaces page setup text") << "SPECIALMARK"
                                                       << "SPECIALMARK";
    QTest::newRow("empty property keeps page setup text") << "" << watermarkText;
}

void tst_QTextDocumentPagedPrinter::watermarkProperty()
{
    QFETCH(QString, property);
    QFETCH(QString, expected);

    const QString fileName = m_folder.filePath(QStringLiteral("watermark.pdf"));
    const auto document = makeDocument(60, true);
    document->setProperty("#watermark", property);

    QTextDocumentPagedPrinter printer;
    {
        QPdfWriter writer(fileName);
        QVERIFY(printer.print(document.get(), &writer));
    }
    // Printing puts the text in use into the printer's own watermark, so the printer is declared
    // outside the writer's scope and can still be asked.
    QCOMPARE(printer.watermark()->text(), expected);

    QPdfDocument pdf;
    QCOMPARE(pdf.load(fileName), QPdfDocument::Error::None);
    // Index 1, since by default the watermark does not appear on page one.
    QVERIFY(pdfPageText(pdf, 1).contains(expected));
}

void tst_QTextDocumentPagedPrinter::unpaginatedDocumentGetsMargins()
{
    const QString fileName = m_folder.filePath(QStringLiteral("unpaginated.pdf"));
    const auto document = makeDocument(150, false);
    // Makes sure that the document has no page size of its own, which is the case under test. An
    // unset size may show up as invalid, as null or as a height of INT_MAX.
    QVERIFY(!document->pageSize().isValid() || document->pageSize().isNull()
        || int(document->pageSize().height()) == INT_MAX);

    RecordingSideBar sideBar;
    QTextDocumentPagedPrinter printer;
    printer.setSideBar(&sideBar);
    {
        QPdfWriter writer(fileName);
        // At this resolution 2 cm is 2 / 2.54 * 1200 = 944.88 units, and the strips below expect
        // it cut to 944.
        writer.setResolution(1200);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        QVERIFY(printer.print(document.get(), &writer));
        // print() has replaced the zero margins of the writer with 2 mm.
        QCOMPARE(writer.pageLayout().margins(QPageLayout::Millimeter), QMarginsF(2, 2, 2, 2));

        // The clone's 2 cm margin at 1200 dpi, seen through the side bar strips.
        QVERIFY(!sideBar.calls.isEmpty());
        const RecordingSideBar::Call left = sideBar.calls.at(1);
        QCOMPARE(left.side, QTextDocumentPageSideBarInterface::LeftSide);
        QCOMPARE(left.rect.left(), 0.0);
        QCOMPARE(left.rect.right(), 944.0);
        // The strips run beside the body, so they leave out the top and bottom margins.
        QCOMPARE(left.rect.top(), 944.0);
        QCOMPARE(left.rect.bottom(), writer.height() - 944.0);
        const RecordingSideBar::Call right = sideBar.calls.at(0);
        QCOMPARE(right.side, QTextDocumentPageSideBarInterface::RightSide);
        QCOMPARE(right.rect.right(), qreal(writer.width()));
        QCOMPARE(right.rect.left(), writer.width() - 944.0);
    }

    QPdfDocument pdf;
    QCOMPARE(pdf.load(fileName), QPdfDocument::Error::None);
    QVERIFY(pdf.pageCount() > 1);
    QCOMPARE(sideBar.calls.size(), 2 * pdf.pageCount());
    // The page rectangle walks down the document, one page height per page.
    const QRectF firstView = sideBar.calls.at(0).pageRect;
    // Call 2 is the first one of page two, as there are two strips to a page.
    QCOMPARE(sideBar.calls.at(2).pageRect.top(), firstView.height());
    QVERIFY(pdfPageText(pdf, 1).contains(compact(title)));
}

void tst_QTextDocumentPagedPrinter::otherDevicesGetUnscaledDecorations()
{
    const auto document = makeDocument(200, true);
    const int pageCount = document->pageCount();

    RecordingPagedDevice device(m_folder.filePath(QStringLiteral("unused.pdf")));
    // A Letter page at 300 dpi is 8.5 * 300 = 2550 units wide, so sx below is 2550 / 816 = 3.125,
    // the same as 300 / 96.
    device.setResolution(300);
    device.setPageSize(QPageSize(QPageSize::Letter));
    device.setPageMargins(QMarginsF(0, 0, 0, 0));

    RecordingSideBar sideBar;
    QTextDocumentPagedPrinter printer;
    printer.setSideBar(&sideBar);
    QVERIFY(printer.print(document.get(), &device));
    QCOMPARE(device.engine().page, pageCount);

    // The body is scaled from 96 to 300 dpi; the header is not scaled again.
    const qreal sx = device.width() / 816.0;
    QVERIFY(sx > 3);
    // The one inch margin above the body, in device units: x from 300 to 2250 and y from 0 to 300.
    const QRectF headerArea(96 * sx, 0, device.width() - 2 * 96 * sx, 96 * sx);
    bool foundTitle = false;
    for (const RecordingPaintEngine::Text &text : device.engine().texts) {
        if (text.text != title)
            continue;
        foundTitle = true;
        QVERIFY2(headerArea.contains(text.position),
            qPrintable(QStringLiteral("%1,%2").arg(text.position.x()).arg(text.position.y())));
        // An identity transform means that the title was placed directly in device units. Drawn
        // under the body's scaling, it would carry a factor of 3.125.
        QVERIFY(text.transform.isIdentity());
    }
    QVERIFY(foundTitle);
    // The numbering rule is the same as on PDF writers: page one is undecorated, so page three is
    // number 2.
    QVERIFY(device.engine().textsOnPage(3).contains(QStringLiteral("2.")));

    // The margin strips lie on the device, beside the body.
    const RecordingSideBar::Call right = sideBar.calls.at(0);
    QCOMPARE(right.rect.right(), qreal(device.width()));
    QCOMPARE(right.rect.left(), device.width() - 96 * sx);
    const RecordingSideBar::Call left = sideBar.calls.at(1);
    QCOMPARE(left.rect.left(), 0.0);
    QCOMPARE(left.rect.right(), 96 * sx);
}

// A device that refuses a new page ends the run after page one, yet print() returns true and the
// progress reads as finished.
void tst_QTextDocumentPagedPrinter::refusedPageEndsPrinting()
{
    const auto document = makeDocument(200, true);
    QVERIFY(document->pageCount() > 2);

    RecordingPagedDevice device(m_folder.filePath(QStringLiteral("unused.pdf")));
    device.acceptNewPage = false;
    QTextDocumentPagedPrinter printer;
    // Page one is all that gets printed, so the header must be visible there for the title to be
    // counted.
    printer.header()->setVisibleFromPageOne(true);
    QVERIFY(printer.print(document.get(), &device));
    QCOMPARE(device.engine().page, 1);
    QCOMPARE(device.engine().textsOnPage(1).count(title), 1);
    QCOMPARE(printer.progressReport()->status(), ProgressReport::Finished);
    // Empty columns show that the header was finished although the run stopped early.
    QVERIFY(printer.header()->columnRects().isEmpty());
}

// The faster level must hold during print() and on the printing thread alone. It is therefore
// measured before the print, from within it through the side bar, and again afterwards.
void tst_QTextDocumentPagedPrinter::printingDeflatesFastOnItsThreadOnly()
{
    constexpr int DefaultLevel = 0x9c;
    constexpr int FastestLevel = 0x01;
    QCOMPARE(compressedLevelFlag(), DefaultLevel);

    const QString fileName = m_folder.filePath(QStringLiteral("fast.pdf"));
    const auto document = makeDocument(100, true);
    CompressingSideBar sideBar;
    {
        QTextDocumentPagedPrinter printer;
        printer.setSideBar(&sideBar);
        QPdfWriter writer(fileName);
        QVERIFY(printer.print(document.get(), &writer));
    }
    QCOMPARE(sideBar.printingThread, FastestLevel);
    QCOMPARE(sideBar.otherThread, DefaultLevel);
    QCOMPARE(compressedLevelFlag(), DefaultLevel);

    // Every stream of the file, pages and fonts alike, is fast and whole.
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> streams = pdfStreams(file.readAll());
    // Each page brings a content stream and the embedded fonts add more. A smaller number would
    // mean that the search had missed some.
    QVERIFY(streams.size() > document->pageCount());
    for (const QByteArray &stream : streams) {
        // A stream in the file has no length prefix, unlike a qCompress() result, so the level
        // byte is at index 1 and not 5.
        QCOMPARE(quint8(stream.at(1)), FastestLevel);
        QVERIFY(inflatesWhole(stream));
    }
    QPdfDocument pdf;
    QCOMPARE(pdf.load(fileName), QPdfDocument::Error::None);
    QCOMPARE(pdf.pageCount(), document->pageCount());
    QVERIFY(pdfPageText(pdf, 1).contains(compact(bodyLine)));
}

void tst_QTextDocumentPagedPrinter::fieldKeys()
{
    // The settings page lists these keys; documents store the numbers.
    const QStringList expected { "Nothing", "Title", "Author", "Contact", "Version", "Subtitle",
        "Phone", "Email", "Website", "AppName", "AppVersion", "Date", "Time", "DateTime", "Comment",
        "Watermark", "PageNumber", "PageNumberOfCount" };
    const QMetaEnum fields = QMetaEnum::fromType<HeaderFooter::Field>();
    // Comparing the count makes an added field fail too. The loop then requires value 0 to be
    // "Nothing", 1 to be "Title" and so on, without gaps.
    QCOMPARE(fields.keyCount(), expected.size());
    for (int value = 0; value < expected.size(); ++value)
        QCOMPARE(QString::fromLatin1(fields.valueToKey(value)), expected.at(value));
}

void tst_QTextDocumentPagedPrinter::headerWithoutFieldsPaintsNothing()
{
    HeaderFooter header(HeaderFooter::Header);
    header.setVisibleFromPageOne(true);
    QMap<HeaderFooter::Field, QString> values;
    // A text is supplied even for Nothing, to show that the column stays blank because of its
    // field and not for want of a value.
    values[HeaderFooter::Nothing] = QStringLiteral("should not show");
    values[HeaderFooter::Title] = title;

    QImage image(400, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    header.prepare(values, QRectF(0, 0, 400, 100), &image);
    {
        QPainter painter(&image);
        // The area was given to prepare(). The empty rectangle passed here does not stop the
        // drawing, as the second half of the test shows.
        header.paint(&painter, QRectF(), 3, 5);
    }
    QImage blank(400, 100, QImage::Format_ARGB32);
    blank.fill(Qt::white);
    QCOMPARE(image, blank);

    // The same line with a field does paint.
    header.setLeft(HeaderFooter::Title);
    header.prepare(values, QRectF(0, 0, 400, 100), &image);
    {
        QPainter painter(&image);
        header.paint(&painter, QRectF(), 3, 5);
    }
    QVERIFY(image != blank);
}

void tst_QTextDocumentPagedPrinter::pageNumberTexts_data()
{
    QTest::addColumn<bool>("visibleFromPageOne");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("expected");

    // Columns: Title, PageNumber, PageNumberOfCount.
    QTest::newRow("hidden on page one") << false << 1 << 10 << QStringList();
    // Page one is not counted, so page 2 is number 1, which is not drawn. Just the title remains.
    QTest::newRow("first shown page has no number")
        << false << 2 << 10 << QStringList { QStringLiteral("Title") };
    // The number is 3 - 1 = 2 and the total 10 - 1 = 9.
    QTest::newRow("page three shows two")
        << false << 3 << 10
        << QStringList { QStringLiteral("Title"), QStringLiteral("2."), QStringLiteral("2/9") };
    QTest::newRow("visible page one without number")
        << true << 1 << 10 << QStringList { QStringLiteral("Title") };
    QTest::newRow("visible page two")
        << true << 2 << 10
        << QStringList { QStringLiteral("Title"), QStringLiteral("2."), QStringLiteral("2/10") };
    // Page 5 does not fit a count of 3, so the total is dropped and the number stands alone
    // instead of reading 5/3.
    QTest::newRow("count smaller than number")
        << true << 5 << 3
        << QStringList { QStringLiteral("Title"), QStringLiteral("5."), QStringLiteral("5.") };
}

void tst_QTextDocumentPagedPrinter::pageNumberTexts()
{
    QFETCH(bool, visibleFromPageOne);
    QFETCH(int, page);
    QFETCH(int, count);
    QFETCH(QStringList, expected);

    HeaderFooter footer(HeaderFooter::Footer);
    footer.setLeft(HeaderFooter::Title);
    footer.setCenter(HeaderFooter::PageNumber);
    footer.setRight(HeaderFooter::PageNumberOfCount);
    footer.setVisibleFromPageOne(visibleFromPageOne);

    // A null document is accepted; the title that a document would supply is filled in below.
    QMap<HeaderFooter::Field, QString> values
        = QTextDocumentPagedPrinter::fieldValues(nullptr, count);
    values[HeaderFooter::Title] = QStringLiteral("Title");

    RecordingPaintDevice device(1000, 100, 96);
    footer.prepare(values, QRectF(0, 0, 1000, 100), &device);
    {
        QPainter painter(&device);
        footer.paint(&painter, QRectF(), page, count);
    }
    QStringList drawn;
    // Texts are recorded in drawing order, which is left, centre, right.
    for (const RecordingPaintEngine::Text &text : device.engine().texts)
        drawn.append(text.text);
    QCOMPARE(drawn, expected);
}

void tst_QTextDocumentPagedPrinter::columnWidths_data()
{
    QTest::addColumn<qreal>("areaFactor");
    QTest::addColumn<bool>("capped");

    // The area is leftWidth / 0.3, so the left text takes 30% of it, under the limit of 40%, and
    // the centre gets the 40% between the sides.
    QTest::newRow("sides as wide as the wider text") << 1 / 0.3 << false;
    // Here the left text would need 50%, so both sides are held at 40% and the centre gets 20%.
    QTest::newRow("sides capped at four tenths") << 1 / 0.5 << true;
}

void tst_QTextDocumentPagedPrinter::columnWidths()
{
    QFETCH(qreal, areaFactor);
    QFETCH(bool, capped);

    HeaderFooter header(HeaderFooter::Header);
    header.setLeft(HeaderFooter::Title);
    header.setCenter(HeaderFooter::Author);
    header.setRight(HeaderFooter::Contact);

    QImage device(100, 100, QImage::Format_ARGB32);
    const QMap<HeaderFooter::Field, QString> values {
        { HeaderFooter::Title, QStringLiteral("A rather long left text") },
        { HeaderFooter::Author, QStringLiteral("Middle") },
        { HeaderFooter::Contact, QStringLiteral("Short") },
    };
    // Measured for the same device that prepare() gets, since text widths depend on its
    // resolution.
    const qreal leftWidth
        = QFontMetricsF(header.font(), &device).horizontalAdvance(values[HeaderFooter::Title]);
    const QRectF area(10, 20, leftWidth * areaFactor, 30);
    header.prepare(values, area, &device);

    const QList<QRectF> columns = header.columnRects();
    QCOMPARE(columns.size(), 3);
    // Both side columns have this width although the right text is shorter, which keeps the centre
    // column in the middle of the area.
    const qreal side = capped ? area.width() * 0.4 : leftWidth;
    QCOMPARE(columns[0], QRectF(10, 20, side, 30));
    QCOMPARE(columns[1], QRectF(10 + side, 20, area.width() - 2 * side, 30));
    QCOMPARE(columns[2], QRectF(area.right() - side, 20, side, 30));

    header.finish();
    QVERIFY(header.columnRects().isEmpty());
}

void tst_QTextDocumentPagedPrinter::columnsDrawAsDrawText_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("center");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QSizeF>("area");
    QTest::addColumn<bool>("underline");

    // At the 300 dpi of the test device an 11 point font is 11 / 72 * 300, or about 46 units, in
    // size. This height of 40 is therefore less than one line, while the rows with a height of 400
    // have room for several.
    const QSizeF wide(900, 40);
    QTest::newRow("one line each") << QStringLiteral("Night Shift") << QStringLiteral("Draft 2")
                                   << QStringLiteral("Ada Writer") << wide << false;
    QTest::newRow("trailing blanks") << QStringLiteral("Left  ") << QStringLiteral("  Mid  ")
                                     << QStringLiteral("Right   ") << wide << false;
    QTest::newRow("wrapped in narrow columns")
        << QStringLiteral("A rather long left text that wraps") << QStringLiteral("Middle words")
        << QStringLiteral("Short") << QSizeF(120, 400) << false;
    QTest::newRow("line breaks cut at the bottom")
        << QStringLiteral("PO Box 1\nSan Rafael") << QStringLiteral("x\r\ny")
        << QStringLiteral("Ada\n\nWriter") << wide << false;
    QTest::newRow("line breaks in a tall area")
        << QStringLiteral("PO Box 1\nSan Rafael") << QStringLiteral("x\r\ny")
        << QStringLiteral("Ada\n\nWriter") << QSizeF(900, 400) << false;
    // An empty centre text still gets its column, as the test requires three columns for each row.
    QTest::newRow("tabs") << QStringLiteral("a\tb") << QString() << QStringLiteral("c")
                          << wide << false;
    QTest::newRow("underlined font") << QStringLiteral("Night Shift") << QString()
                                     << QStringLiteral("Ada") << wide << true;
}

// Every page draws its columns exactly as QPainter::drawText() would, the
// first page and the pages after it alike.
void tst_QTextDocumentPagedPrinter::columnsDrawAsDrawText()
{
    QFETCH(QString, left);
    QFETCH(QString, center);
    QFETCH(QString, right);
    QFETCH(QSizeF, area);
    QFETCH(bool, underline);

    HeaderFooter header(HeaderFooter::Header);
    header.setLeft(HeaderFooter::Title);
    header.setCenter(HeaderFooter::Author);
    header.setRight(HeaderFooter::Contact);
    header.setVisibleFromPageOne(true);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(11);
    font.setUnderline(underline);
    header.setFont(font);

    const QMap<HeaderFooter::Field, QString> values { { HeaderFooter::Title, left },
        { HeaderFooter::Author, center }, { HeaderFooter::Contact, right } };
    RecordingPaintDevice device(1000, 500, 300);
    header.prepare(values, QRectF(QPointF(30, 10), area), &device);
    const QList<QRectF> columns = header.columnRects();
    QCOMPARE(columns.size(), 3);

    // It has the size and resolution of the first device, so text positions can be compared
    // directly.
    RecordingPaintDevice expectedDevice(1000, 500, 300);
    {
        QPainter painter(&expectedDevice);
        painter.setFont(font);
        // The horizontal alignment follows the column, while vertical centring and word wrap are
        // common to the three.
        const int flags[3] = { Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
            Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap,
            Qt::AlignRight | Qt::AlignVCenter | Qt::TextWordWrap };
        const QString texts[3] = { left, center, right };
        for (int i = 0; i < 3; ++i)
            painter.drawText(columns[i], flags[i], texts[i]);
    }
    const QList<RecordingPaintEngine::Text> expected = expectedDevice.engine().texts;
    // If nothing were recorded here, the comparison below could pass without checking a single
    // text.
    QVERIFY(!expected.isEmpty());

    {
        QPainter painter(&device);
        // One painter serves the three pages. The page is set by hand because nothing starts a new
        // one on this device, and the recorder notes it with each text.
        for (int page = 1; page <= 3; ++page) {
            device.engine().page = page;
            header.paint(&painter, QRectF(), page, 3);
        }
    }
    const QList<RecordingPaintEngine::Text> drawn = device.engine().texts;
    QCOMPARE(drawn.size(), 3 * expected.size());
    for (int i = 0; i < drawn.size(); ++i) {
        // The same texts must recur on each page: with 3 per page, i = 4 is compared with expected
        // text 1 and must lie on page 1 + 4 / 3 = 2.
        const RecordingPaintEngine::Text &want = expected.at(i % expected.size());
        QCOMPARE(drawn.at(i).page, 1 + i / expected.size());
        QCOMPARE(drawn.at(i).text, want.text);
        QCOMPARE(drawn.at(i).position, want.position);
    }
}

void tst_QTextDocumentPagedPrinter::watermarkShrinksToFit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("shrinks");

    QTest::newRow("long text shrinks")
        << QStringLiteral("A watermark far wider than the body of the page") << true;
    QTest::newRow("short text keeps its size") << QStringLiteral("X") << false;
}

void tst_QTextDocumentPagedPrinter::watermarkShrinksToFit()
{
    QFETCH(QString, text);
    QFETCH(bool, shrinks);

    // Painted first with the other row's text: the page after measures the new one.
    Watermark watermark;
    watermark.setEnabled(true);
    watermark.setText(shrinks ? QStringLiteral("X")
                              : QStringLiteral("A watermark far wider than the body of the page"));
    QFont font;
    font.setPointSize(40);
    watermark.setFont(font);

    RecordingPaintDevice device(2000, 2000, 96);
    const QRectF body(100, 100, 800, 800);
    {
        QPainter painter(&device);
        // Painted as pages 2 and 3, because by default a watermark is not shown on page one.
        watermark.paint(&painter, body, 2);
        watermark.setText(text);
        watermark.paint(&painter, body, 3);
    }
    QCOMPARE(device.engine().texts.size(), 2);
    const QTransform transform = device.engine().texts.last().transform;
    // For a turn by t and a scale of s, m11 is s * cos t and m12 is s * sin t, so the length of
    // the pair is s whatever the angle.
    const qreal scale = std::hypot(transform.m11(), transform.m12());
    if (shrinks)
        QVERIFY2(scale < 0.99, qPrintable(QString::number(scale)));
    else
        QCOMPARE(scale, 1.0);

    // The rotated, scaled text fits the body.
    const QRectF textRect = QFontMetricsF(font, &device).boundingRect(text);
    // The upright rectangle around the turned text is what has to fit, not the text's own box.
    // Half a pixel is left for rounding.
    const QRectF rotated = QTransform().rotate(watermark.rotation()).mapRect(textRect);
    QVERIFY(rotated.width() * scale <= body.width() + 0.5);
    QVERIFY(rotated.height() * scale <= body.height() + 0.5);

    // Centred: the point the text turns about is the body's centre.
    const qreal a = 1 - transform.m11(), b = -transform.m21();
    const qreal c = -transform.m12(), d = 1 - transform.m22();
    // The pivot is the point that the transform maps to itself. That condition gives two linear
    // equations with the coefficients above, solved here by Cramer's rule. The determinant is 0
    // for a transform that neither turns nor scales, so the row that keeps its size depends on the
    // watermark being rotated.
    const qreal det = a * d - b * c;
    const QPointF pivot((transform.dx() * d - b * transform.dy()) / det,
        (a * transform.dy() - c * transform.dx()) / det);
    QVERIFY2(QLineF(pivot, body.center()).length() < 0.5,
        qPrintable(QStringLiteral("%1,%2").arg(pivot.x()).arg(pivot.y())));
}

void tst_QTextDocumentPagedPrinter::settingsComeFromPageSetup()
{
    PageSetup *setup = pageSetup();
    setup->setHeaderOpacity(0.25);
    setup->setFooterRight(HeaderFooter::Email);
    // QFont::family() returns the family that was asked for, so the check below does not need the
    // font to be installed.
    setup->setWatermarkFont(QStringLiteral("Courier Prime"));
    setup->setWatermarkFontSize(120);
    setup->setWatermarkColor(Qt::blue);
    setup->setWatermarkRotation(30);
    // Differs from the centred alignment expected below, which shows that this setting is not
    // taken over.
    setup->setWatermarkAlignment(int(Qt::AlignTop | Qt::AlignLeft));

    QTextDocumentPagedPrinter printer;
    QCOMPARE(printer.header()->type(), HeaderFooter::Header);
    QCOMPARE(printer.footer()->type(), HeaderFooter::Footer);
    QCOMPARE(printer.header()->left(), HeaderFooter::Title);
    QCOMPARE(printer.header()->opacity(), 0.25);
    QCOMPARE(printer.footer()->right(), HeaderFooter::Email);
    QCOMPARE(printer.watermark()->text(), watermarkText);
    QCOMPARE(printer.watermark()->color(), QColor(Qt::blue));
    QCOMPARE(printer.watermark()->rotation(), 30.0);
    QCOMPARE(printer.watermark()->font().family(), QStringLiteral("Courier Prime"));
    QCOMPARE(printer.watermark()->font().pointSize(), 120);
    QVERIFY(!printer.watermark()->font().bold());
    // The alignment stays the watermark's own.
    QCOMPARE(printer.watermark()->alignment(), Qt::Alignment(Qt::AlignCenter));

    // Later page setup changes do not reach an existing printer.
    setup->setHeaderOpacity(0.75);
    QCOMPARE(printer.header()->opacity(), 0.25);

    // Only the decorations given are loaded.
    HeaderFooter footer(HeaderFooter::Footer);
    // Counts real changes: the first load moves the right field to Email, and the second finds it
    // there already and emits nothing.
    QSignalSpy spy(&footer, &HeaderFooter::rightChanged);
    QTextDocumentPagedPrinter::loadSettings(nullptr, &footer, nullptr);
    QCOMPARE(footer.right(), HeaderFooter::Email);
    QCOMPARE(spy.count(), 1);
    QTextDocumentPagedPrinter::loadSettings(nullptr, &footer, nullptr);
    QCOMPARE(spy.count(), 1);
}

// Fonts and painting need a GUI application object, which this macro creates before running the
// tests. The moc include after it is needed because the Q_OBJECT class is declared in a source
// file.
QTEST_MAIN(tst_QTextDocumentPagedPrinter)

#include "tst_qtextdocumentpagedprinter.moc"
