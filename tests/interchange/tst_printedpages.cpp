#include "../testsupport.h"
#include "core/undohub.h"
#include "document/queldadocument.h"
#include "formatting/pagewalk.h"
#include "formatting/screenplayformat.h"
#include "formatting/screenplaypaginator.h"
#include "formatting/screenplayparagraphblockdata.h"
#include "formatting/screenplaytextobjectinterface.h"
#include "interchange/pdfexporter.h"
#include "interchangetesting.h"
#include "languages/languageengine.h"
#include "model/screenplay/screenplay.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QPdfDocument>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QtTest>

#include <memory>

namespace {

// Lays the screenplay out as the PDF exporter does, without printing it.
class LayingOutPdfExporter : public PdfExporter
{
public:
    using PdfExporter::prepareTextDocument;
};

// The script of a Fountain file without its title page, with plain line ends.
QString fountainBody(const QString &fileName)
{
    QFile file(TestSupport::screenplayPath(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.mid(text.indexOf(QStringLiteral("\n\n")) + 2);
}

} // namespace

// A feature-length screenplay, made of the real sample scripts over and over,
// prints on as many pages as the paginator counts, every page from the top of
// the page layout's content rectangle.
class tst_PrintedPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void paginatorAndPdfAgree();
    void markersAloneAddPages();
    void everyPageStartsAtTheContentTop_data();
    void everyPageStartsAtTheContentTop();

private:
    // Body pages (the title page left out) of a PDF export.
    int pdfBodyPages(bool markers);

    QTemporaryDir m_dir;
    int m_paginatorPages = 0;
};

void tst_PrintedPages::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QCoreApplication::setApplicationName(QStringLiteral("Quelda"));
    // Registers the shipped fonts, so that pages break as they will print.
    QVERIFY(LanguageEngine::instance() != nullptr);
    UndoHub::undoDisabled = true;

    const QString birthdayCard = fountainBody(QStringLiteral("the-last-birthday-card.fountain"));
    const QString brickAndSteel = fountainBody(QStringLiteral("brick-and-steel.fountain"));
    QVERIFY(!birthdayCard.isEmpty() && !brickAndSteel.isEmpty());
    QString script = QStringLiteral("Title: Six Times Over\nAuthor: The Tests\n\n");
    for (int copy = 0; copy < 6; ++copy)
        script += birthdayCard + QStringLiteral("\n\n") + brickAndSteel + QStringLiteral("\n\n");
    const QString path = InterchangeTesting::writeFile(
        m_dir, QStringLiteral("feature.fountain"), script.toUtf8());
    QVERIFY(InterchangeTesting::importFile(QStringLiteral("Fountain"), path).success);
    QCoreApplication::processEvents();

    Screenplay *screenplay = QueldaDocument::instance()->screenplay();
    const std::unique_ptr<QTextDocument> paginated(ScreenplayPaginator::paginatedDocument(
        screenplay, QueldaDocument::instance()->printFormat()));
    QVERIFY(paginated != nullptr);
    m_paginatorPages = paginated->pageCount();
    QVERIFY2(m_paginatorPages >= 100, qPrintable(QString::number(m_paginatorPages)));
}

void tst_PrintedPages::cleanupTestCase()
{
    QueldaDocument::instance()->reset();
    UndoHub::undoDisabled = false;
}

int tst_PrintedPages::pdfBodyPages(bool markers)
{
    const QString fileName
        = m_dir.filePath(markers ? QStringLiteral("markers.pdf") : QStringLiteral("plain.pdf"));
    auto *exporter = new PdfExporter;
    exporter->setDocument(QueldaDocument::instance());
    exporter->setFileName(fileName);
    exporter->setUsePageBreaks(markers);
    const bool written = exporter->write();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!written)
        return -1;

    QPdfDocument pdf;
    if (pdf.load(fileName) != QPdfDocument::Error::None)
        return -1;
    // The first page is the title page.
    return pdf.pageCount() - 1;
}

void tst_PrintedPages::paginatorAndPdfAgree()
{
    QCOMPARE(pdfBodyPages(false), m_paginatorPages);
}

void tst_PrintedPages::markersAloneAddPages()
{
    LayingOutPdfExporter exporter;
    exporter.setDocument(QueldaDocument::instance());
    QTextDocument layout;
    QVERIFY(exporter.prepareTextDocument(&layout));

    // What the markers pass did: speeches split with "(MORE)", paragraphs
    // pushed to the next page.
    int splits = 0;
    int pushes = 0;
    for (QTextBlock block = layout.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter)
            ++pushes;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.objectType() == ScreenplayTextObjectInterface::ObjectType
                && format.intProperty(ScreenplayTextObjectInterface::KindProperty)
                    == ScreenplayTextObjectInterface::MoreMarker)
                ++splits;
        }
    }
    QVERIFY(splits > 0);
    QVERIFY(pushes > splits);

    const int pages = pdfBodyPages(true);
    QCOMPARE(pages, layout.pageCount() - 1);
    // Each break ends a page a few lines early; together they add some pages,
    // never fewer than none and never as many as one per ten breaks.
    QVERIFY2(pages >= m_paginatorPages && pages <= m_paginatorPages + pushes / 10,
        qPrintable(QStringLiteral("%1 pages, %2 without markers, %3 breaks")
                       .arg(pages)
                       .arg(m_paginatorPages)
                       .arg(pushes)));
}

void tst_PrintedPages::everyPageStartsAtTheContentTop_data()
{
    QTest::addColumn<bool>("markers");
    QTest::newRow("without markers") << false;
    QTest::newRow("with markers") << true;
}

void tst_PrintedPages::everyPageStartsAtTheContentTop()
{
    QFETCH(bool, markers);

    LayingOutPdfExporter exporter;
    exporter.setDocument(QueldaDocument::instance());
    exporter.setUsePageBreaks(markers);
    QTextDocument layout;
    QVERIFY(exporter.prepareTextDocument(&layout));

    const qreal pageHeight = layout.pageSize().height();
    const qreal topMargin = layout.rootFrame()->frameFormat().topMargin();
    QAbstractTextDocumentLayout *textLayout = layout.documentLayout();
    const int pages = layout.pageCount();
    QVERIFY(pages > 100);

    // Page one is the title page.
    PageWalk walk(&layout);
    for (int page = 1; page < pages; ++page) {
        const int position = walk.startAtOrBelow(page * pageHeight);
        QVERIFY(position >= 0);
        const QTextBlock block = layout.findBlock(position);
        const QTextLine line = block.layout()->lineForTextPosition(position - block.position());
        QVERIFY(line.isValid());
        const qreal top = textLayout->blockBoundingRect(block).top() + line.y();
        QVERIFY2(qAbs(top - (page * pageHeight + topMargin)) < 0.01,
            qPrintable(QStringLiteral("page %1 starts %2 px below the content top with \"%3\"")
                           .arg(page + 1)
                           .arg(top - (page * pageHeight + topMargin))
                           .arg(block.text().left(40))));
    }
}

QTEST_MAIN(tst_PrintedPages)
#include "tst_printedpages.moc"
