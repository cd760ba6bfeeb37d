/*
 * Prints a text document page by page, with header, footer, watermark and an optional side bar. A
 * document that already has pages keeps its layout and is scaled to the device; any other is
 * cloned and the clone is laid out at the device's resolution. print() first completes the layout
 * in interruptible steps, then derives the decoration areas from the root frame's margins, and
 * then draws each page: the content in scaled document coordinates, the decorations in device
 * coordinates. Events can run between pages, so the document is watched through a QPointer. A
 * thread-local flag tells the zlib hook at the end when a print is under way.
 */
#include "formatting/qtextdocumentpagedprinter.h"

#include "core/errorreport.h"
#include "core/progressreport.h"
#include "formatting/pagesetup.h"
#include "formatting/formatteddocument.h"
#include "formatting/qtextdocumentpagesidebarinterface.h"
#include "formatting/watermark.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextOption>
#include <QThread>

#include <climits>

#include <zlib.h>

// Exported by Qt's GUI library but declared in no public header. It gives the resolution of a
// layout that has no paint device of its own.
Q_GUI_EXPORT int qt_defaultDpi();

namespace {

// Clears the printer's per-print state on every way out of print().
class PrintScope
{
public:
    // Keeps references, so that the destructor resets the printer's own members and not copies of
    // them.
    PrintScope(QPointer<QTextDocument> &document, QPagedPaintDevice *&device)
        : m_document(document)
        , m_device(device)
    {
    }
    ~PrintScope()
    {
        m_document = nullptr;
        m_device = nullptr;
    }
    PrintScope(const PrintScope &) = delete;
    PrintScope &operator=(const PrintScope &) = delete;

private:
    QPointer<QTextDocument> &m_document;
    QPagedPaintDevice *&m_device;
};

// Whether this thread is printing; see deflateInit_() below.
thread_local bool t_pagedPrinterPrinting = false;

// Puts back the earlier value rather than false, so that a scope nested in another on the same
// thread does not end the outer one's effect.
class PagedPrinterDeflateScope
{
public:
    PagedPrinterDeflateScope()
        : m_wasPrinting(t_pagedPrinterPrinting)
    {
        t_pagedPrinterPrinting = true;
    }
    ~PagedPrinterDeflateScope() { t_pagedPrinterPrinting = m_wasPrinting; }
    PagedPrinterDeflateScope(const PagedPrinterDeflateScope &) = delete;
    PagedPrinterDeflateScope &operator=(const PagedPrinterDeflateScope &) = delete;

private:
    bool m_wasPrinting;
};

// A size that is invalid or 0 by 0 means no pages were set, and a height of INT_MAX stands for one
// endless page. Such documents are laid out afresh for the device.
bool isPaginated(const QTextDocument *document)
{
    const QSizeF pageSize = document->pageSize();
    return pageSize.isValid() && !pageSize.isNull() && int(pageSize.height()) != INT_MAX;
}

// A property that was never set gives an empty string.
QString documentText(const QTextDocument *document, const char *name)
{
    return document->property(name).toString();
}

} // namespace

QTextDocumentPagedPrinter::QTextDocumentPagedPrinter(QObject *parent)
    : QObject(parent)
{
    m_header = new HeaderFooter(HeaderFooter::Header, this);
    m_footer = new HeaderFooter(HeaderFooter::Footer, this);
    m_watermark = new Watermark(this);
    m_errorReport = new ErrorReport(this);
    m_progressReport = new ProgressReport(this);
    // Runs last, as it writes into the three objects created above.
    loadSettings(m_header, m_footer, m_watermark);
}

QTextDocumentPagedPrinter::~QTextDocumentPagedPrinter() = default;

// Any of the three may be null and is then skipped, which lets a caller load just the decorations
// it needs. Without a page setup all of them keep their present values.
void QTextDocumentPagedPrinter::loadSettings(
    HeaderFooter *header, HeaderFooter *footer, Watermark *watermark)
{
    const PageSetup *pageSetup = FormattedDocument::instance()->pageSetup();
    if (pageSetup == nullptr)
        return;

    if (header != nullptr) {
        header->setLeft(HeaderFooter::Field(pageSetup->headerLeft()));
        header->setCenter(HeaderFooter::Field(pageSetup->headerCenter()));
        header->setRight(HeaderFooter::Field(pageSetup->headerRight()));
        header->setOpacity(pageSetup->headerOpacity());
    }

    if (footer != nullptr) {
        footer->setLeft(HeaderFooter::Field(pageSetup->footerLeft()));
        footer->setCenter(HeaderFooter::Field(pageSetup->footerCenter()));
        footer->setRight(HeaderFooter::Field(pageSetup->footerRight()));
        footer->setOpacity(pageSetup->footerOpacity());
    }

    if (watermark != nullptr) {
        watermark->setEnabled(pageSetup->isWatermarkEnabled());
        watermark->setText(pageSetup->watermarkText());
        // A fresh font on purpose: the page setup names family and size only.
        QFont font;
        font.setFamily(pageSetup->watermarkFont());
        font.setPointSize(pageSetup->watermarkFontSize());
        watermark->setFont(font);
        watermark->setColor(pageSetup->watermarkColor());
        watermark->setOpacity(pageSetup->watermarkOpacity());
        watermark->setRotation(pageSetup->watermarkRotation());
    }
}

// A null document leaves out the fields read from its properties; the application, date and page
// fields are filled in any case.
QMap<HeaderFooter::Field, QString> QTextDocumentPagedPrinter::fieldValues(
    const QTextDocument *document, int pageCount)
{
    QMap<HeaderFooter::Field, QString> values;
    if (document != nullptr) {
        values[HeaderFooter::Title] = documentText(document, "#title");
        values[HeaderFooter::Author] = documentText(document, "#author");
        values[HeaderFooter::Contact] = documentText(document, "#contact");
        values[HeaderFooter::Version] = documentText(document, "#version");
        values[HeaderFooter::Subtitle] = documentText(document, "#subtitle");
        values[HeaderFooter::Phone] = documentText(document, "#phone");
        values[HeaderFooter::Email] = documentText(document, "#email");
        values[HeaderFooter::Website] = documentText(document, "#website");
        values[HeaderFooter::Comment] = documentText(document, "#comment");
        values[HeaderFooter::Watermark] = documentText(document, "#watermark");
    }

    values[HeaderFooter::AppName] = QCoreApplication::applicationName();
    values[HeaderFooter::AppVersion] = QCoreApplication::applicationVersion();

    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale = QLocale::system();
    values[HeaderFooter::Date] = locale.toString(now.date(), QLocale::ShortFormat);
    values[HeaderFooter::Time] = locale.toString(now.time(), QLocale::ShortFormat);
    values[HeaderFooter::DateTime] = locale.toString(now, QLocale::ShortFormat);

    // The page fields hold the highest number, so 120 pages give "120.  " and "120/120  ". The
    // number of the page being drawn goes to paint() separately.
    const QString count = QString::number(pageCount);
    values[HeaderFooter::PageNumber] = count + QStringLiteral(".  ");
    values[HeaderFooter::PageNumberOfCount]
        = count + QLatin1Char('/') + count + QStringLiteral("  ");
    return values;
}

// Returns false when the document or device is null, when the painter cannot start, or when the
// thread is asked to stop. The given document is drawn from directly if it has pages; otherwise
// all layout changes are made to a clone.
bool QTextDocumentPagedPrinter::print(QTextDocument *document, QPagedPaintDevice *device)
{
    m_errorReport->clear();
    m_printedText = false;

    // Created before the members are set, so that the early returns below clear them too.
    const PrintScope scope(m_document, m_device);
    m_document = document;
    m_device = device;

    if (document == nullptr) {
        m_errorReport->setErrorMessage(QStringLiteral("No document to print."));
        return false;
    }
    if (device == nullptr) {
        m_errorReport->setErrorMessage(QStringLiteral("No printer to print."));
        return false;
    }

    // Decided once, before any drawing: it selects both the margins here and the kind of layout
    // below.
    const bool paginated = isPaginated(document);
    const QMarginsF deviceMargins = device->pageLayout().margins(QPageLayout::Millimeter);
    if (!paginated && deviceMargins.isNull())
        device->setPageMargins(QMarginsF(2, 2, 2, 2), QPageLayout::Millimeter);

    // Declared before the painter and therefore destroyed after it, so that streams written when
    // the painter ends still get the fast compression.
    const PagedPrinterDeflateScope deflateScope;
    QPainter painter(device);
    if (!painter.isActive())
        return false;

    // Taken after the margins are settled, as they reduce the area that can be painted on.
    const qreal deviceWidth = device->width();
    const qreal deviceHeight = device->height();

    QTextDocument *printed = document;
    QPointer<QTextDocument> clone;
    QRectF body;
    qreal sx = 1;
    qreal sy = 1;

    if (paginated) {
        // Resolution the document was laid out for: that of the layout's paint device, or Qt's
        // default when it has none.
        qreal sourceDpiX = qt_defaultDpi();
        qreal sourceDpiY = sourceDpiX;
        if (const QPaintDevice *source = document->documentLayout()->paintDevice()) {
            sourceDpiX = source->logicalDpiX();
            sourceDpiY = source->logicalDpiY();
        }
        const qreal dpiScaleX = device->logicalDpiX() / sourceDpiX;
        const qreal dpiScaleY = device->logicalDpiY() / sourceDpiY;
        const QSizeF pageSize = document->pageSize();
        const QSizeF scaledPageSize(pageSize.width() * dpiScaleX, pageSize.height() * dpiScaleY);
        // Fits the page to the device on each axis separately. With a layout at 96 dpi, a device
        // at 1200 dpi, a page 800 wide and a device 9600 wide, dpiScaleX is 12.5, the scaled width
        // 10000 and sx 12.5 * 0.96 = 12, so that 800 units fill the 9600 pixels.
        sx = dpiScaleX * (deviceWidth / scaledPageSize.width());
        sy = dpiScaleY * (deviceHeight / scaledPageSize.height());
        body = QRectF(QPointF(0, 0), pageSize);
    } else {
        // The clone takes the new page size, margins and wrapping, so the caller's document keeps
        // its own. It is deleted on both ways out that follow.
        clone = document->clone(this);
        printed = clone;

        // clone() leaves out what a highlighter put on the block layouts.
        for (QTextBlock from = document->begin(), to = clone->begin();
             from.isValid() && to.isValid(); from = from.next(), to = to.next())
            to.layout()->setFormats(from.layout()->formats());

        // Text is measured at the device's resolution, which is why sx and sy stay 1 for a clone.
        clone->documentLayout()->setPaintDevice(painter.device());

        // Two centimetres in device pixels: at 1200 dpi, 1200 * 2 / 2.54 is 944 after truncation.
        const int margin = int(painter.device()->logicalDpiY() * 2 / 2.54);
        QTextFrameFormat rootFormat = clone->rootFrame()->frameFormat();
        rootFormat.setMargin(margin);
        clone->rootFrame()->setFrameFormat(rootFormat);

        body = QRectF(0, 0, deviceWidth, deviceHeight);
        // Setting a page size is what divides the clone into pages.
        clone->setPageSize(body.size());
    }

    // Layout reports its progress as absolute values, filling the first half of the range; the
    // step for the pages is set later.
    m_progressReport->setProgressStep(0);
    m_progressReport->start();
    bool laidOut
        = layOutInSteps(printed, [this](qreal done) { m_progressReport->setProgress(done / 2); });
    // Lines that break only between words widen a table column to its widest word; a table
    // that then passes the page's edge would lose its right-hand text there, so its words
    // break anywhere instead.
    if (laidOut && clone != nullptr
        && clone->defaultTextOption().wrapMode() == QTextOption::WordWrap
        && clone->documentLayout()->documentSize().width() > body.width()) {
        QTextOption option = clone->defaultTextOption();
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        clone->setDefaultTextOption(option);
        // Passes no progress function, since the first layout has already filled the first half.
        laidOut = layOutInSteps(clone, {});
    }
    if (!laidOut) {
        // The clone is null for a paginated document, and deleting null does nothing.
        delete clone;
        m_errorReport->setErrorMessage(QStringLiteral("Printing was stopped."));
        return false;
    }
    m_progressReport->setProgress(0.5);

    // Decorations are one point smaller than the text, for instance 11 for 12. A font sized in
    // pixels reports a point size of -1 and takes the second branch; sizes of 1 or less stay as
    // they are.
    QFont decorationFont = printed->defaultFont();
    if (decorationFont.pointSizeF() > 1)
        decorationFont.setPointSizeF(decorationFont.pointSizeF() - 1);
    else if (decorationFont.pixelSize() > 1)
        decorationFont.setPixelSize(decorationFont.pixelSize() - 1);
    m_header->setFont(decorationFont);
    m_footer->setFont(decorationFont);

    const int pageCount = printed->pageCount();
    // A clone does not carry the dynamic properties: read the given document.
    const QMap<HeaderFooter::Field, QString> values = fieldValues(document, pageCount);

    const QTextFrameFormat rootFormat = printed->rootFrame()->frameFormat();
    // Frame margins are in document units and the decoration areas in device pixels: a margin of
    // 96 with sx at 12 becomes 1152.
    const qreal left = rootFormat.leftMargin() * sx;
    const qreal right = deviceWidth - rootFormat.rightMargin() * sx;
    m_headerRect = QRectF(QPointF(left, 0), QPointF(right, rootFormat.topMargin() * sy));
    m_footerRect = QRectF(
        QPointF(left, deviceHeight - rootFormat.bottomMargin() * sy), QPointF(right, deviceHeight));

    // Preparation happens once for the whole run, after the fonts are set, and is matched by
    // finish() after the last page.
    m_header->prepare(values, m_headerRect, device);
    m_footer->prepare(values, m_footerRect, device);

    // A watermark text stored on the document replaces the one from the page setup; an empty one
    // leaves it alone.
    const QString watermarkText = values.value(HeaderFooter::Watermark);
    if (!watermarkText.isEmpty() && watermarkText != m_watermark->text())
        m_watermark->setText(watermarkText);

    // Dividing by one more than the page count leaves a step for finish(): with 9 pages each tick
    // adds 0.05, and the last page ends at 0.95.
    m_progressReport->setProgressStep(0.5 / (pageCount + 1));

    QThread *thread = QThread::currentThread();
    bool stopped = false;
    int pagesPrinted = 0;
    for (int page = 1; page <= pageCount; ++page) {
        // A stop request takes effect between pages, so a page once begun is completed.
        if (thread->isInterruptionRequested()) {
            stopped = true;
            break;
        }
        ++pagesPrinted;
        painter.save();
        painter.scale(sx, sy);
        printPageContent(&painter, printed, body, page);
        // The decoration areas are device coordinates: draw them unscaled on
        // every kind of device.
        painter.restore();
        paintDecorations(&painter, body, sx, page, pageCount);

        // Ticking runs pending events, which may delete the document.
        m_progressReport->tick();
        // The QPointer turns null when the document is deleted. Drawing must then end, because
        // printed may point to that document.
        if (m_document.isNull())
            break;

        // A new page is started only between pages; one after the last would leave a blank sheet.
        if (page < pageCount && !device->newPage())
            break;
    }

    m_header->finish();
    m_footer->finish();
    m_progressReport->finish();

    // Has to come before the clone is deleted, as printed may be the clone. The area covers only
    // the pages drawn: 3 pages of height 1000 give 0 to 3000.
    if (!m_document.isNull())
        m_printedText
            = textLiesWithin(printed, QRectF(0, 0, body.width(), body.height() * pagesPrinted));
    delete clone;
    if (stopped) {
        m_errorReport->setErrorMessage(QStringLiteral("Printing was stopped."));
        return false;
    }
    return true;
}

// Splits the layout so that a stop request is noticed and progress can be reported on the way.
// Returns false only when interruption was requested.
bool QTextDocumentPagedPrinter::layOutInSteps(
    QTextDocument *document, const std::function<void(qreal)> &progress)
{
    QThread *thread = QThread::currentThread();
    // Without a page size the layout runs in one go, when it is first asked for.
    if (document == nullptr || document->pageSize().isNull())
        return !thread->isInterruptionRequested();

    // Asking for a block's rectangle lays the document out up to that block.
    QAbstractTextDocumentLayout *layout = document->documentLayout();
    const int length = document->characterCount();
    // At least 4096 characters at a time, to keep short documents from taking many tiny steps:
    // 50,000 characters take 13 steps of 4096, while 1,000,000 take 100 steps of 10,000. Text
    // after the last position is laid out when the page count or document size is asked for.
    const int step = qMax(4096, length / 100);
    for (int position = 0; position < length; position += step) {
        if (thread->isInterruptionRequested())
            return false;
        layout->blockBoundingRect(document->findBlock(position));
        // Calling an empty std::function would throw.
        if (progress)
            progress(qreal(position) / length);
    }
    return !thread->isInterruptionRequested();
}

bool QTextDocumentPagedPrinter::textLiesWithin(QTextDocument *document, const QRectF &area)
{
    // The first text block of nearly every document lies on its first page.
    QAbstractTextDocumentLayout *layout = document->documentLayout();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // A block's length includes its closing separator, so a length of 1 means no text.
        if (block.length() <= 1)
            continue;
        // The block's rectangle starts at its frame's edge; its lines carry the margins.
        const QPointF origin = layout->blockBoundingRect(block).topLeft();
        const QTextLayout *lines = block.layout();
        for (int i = 0; i < lines->lineCount(); ++i) {
            // The natural rectangle spans the text itself and not the full line width, so blank
            // space beside a line does not count.
            if (lines->lineAt(i).naturalTextRect().translated(origin).intersects(area))
                return true;
        }
    }
    return false;
}

void QTextDocumentPagedPrinter::printPageContent(
    QPainter *painter, QTextDocument *document, const QRectF &body, int pageNumber) const
{
    // Pages lie below one another in document coordinates: for page 3 with a height of 1000 the
    // view runs from 2000 to 3000, and the translation moves it up by 2000.
    const QRectF view(0, (pageNumber - 1) * body.height(), body.width(), body.height());

    painter->save();
    painter->translate(body.left(), body.top() - (pageNumber - 1) * body.height());
    painter->setClipRect(view, Qt::ReplaceClip);

    QAbstractTextDocumentLayout::PaintContext context;
    // Lets the layout pass over blocks outside the page, while the painter's clip cuts off those
    // that straddle its edge.
    context.clip = view;
    // The context otherwise starts from the application's palette, whose text colour may be light
    // and unreadable on paper.
    context.palette.setColor(QPalette::Text, Qt::black);
    document->documentLayout()->draw(painter, context);

    painter->restore();
}

// Expects an unscaled painter. The header and footer take the top and bottom margins, the
// watermark the height between them, and the side bar the strips at either side.
void QTextDocumentPagedPrinter::paintDecorations(
    QPainter *painter, const QRectF &body, qreal sx, int pageNumber, int pageCount)
{
    m_header->paint(painter, m_headerRect, pageNumber, pageCount);
    m_footer->paint(painter, m_footerRect, pageNumber, pageCount);

    m_watermark->paint(
        painter, QRectF(m_headerRect.bottomLeft(), m_footerRect.topRight()), pageNumber);

    if (m_sideBar == nullptr)
        return;

    // The view stays in document coordinates, telling the side bar which part of the document the
    // page shows, while the strips say where to paint on the device.
    const QRectF view(0, (pageNumber - 1) * body.height(), body.width(), body.height());
    // The margin strips in device coordinates, like the header and footer areas.
    const QRectF rightStrip(
        m_headerRect.bottomRight(), QPointF(body.right() * sx, m_footerRect.top()));
    const QRectF leftStrip(
        QPointF(body.left() * sx, m_headerRect.bottom()), m_footerRect.topLeft());
    m_sideBar->paint(painter, QTextDocumentPageSideBarInterface::RightSide, rightStrip, view);
    m_sideBar->paint(painter, QTextDocumentPageSideBarInterface::LeftSide, leftStrip, view);
}

// Qt's PDF engine deflates every page, font and image stream at zlib's default level, which
// takes longer than drawing the pages. This definition replaces zlib's own in the process:
// while a thread prints, streams it starts at the default level use the fastest level
// instead (a somewhat larger file, the same content); everything else is left as zlib has it.
// Exported, so that it is the definition Qt and zlib itself call through the dynamic linker.
extern "C" __attribute__((visibility("default"))) int deflateInit_(z_streamp stream, int level, const char *version, int streamSize)
{
    // An explicitly chosen level passes through unchanged, and the flag is per thread, so streams
    // started on other threads keep their level.
    if (t_pagedPrinterPrinting && level == Z_DEFAULT_COMPRESSION)
        level = Z_BEST_SPEED;
    // zlib's deflateInit_() with its default window, memory level and strategy.
    constexpr int DefaultMemLevel = 8;
    // Goes through deflateInit2_() because calling deflateInit_() here would call this function
    // again. The caller's version and structure size are passed on, so zlib's own compatibility
    // check still applies.
    return deflateInit2_(stream, level, Z_DEFLATED, MAX_WBITS, DefaultMemLevel,
        Z_DEFAULT_STRATEGY, version, streamSize);
}

#include "moc_qtextdocumentpagedprinter.cpp"
