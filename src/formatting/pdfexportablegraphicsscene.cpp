/*
 * Lays out a scene's items, with optional decorations, on a single PDF page whose size follows the
 * bounding rectangle of the items. addStandardItems() measures what is in the scene and places its
 * additions around that; exportToPdf() measures again, so the page grows to include them. The
 * comment and watermark texts are read when the decorations are added and must be set before that,
 * while the title is read only on export. The device overload wraps its device in a writer and
 * leaves the drawing to the writer overload.
 */
#include "formatting/pdfexportablegraphicsscene.h"

#include "core/applicationservices.h"
#include "formatting/formatteddocument.h"
#include "formatting/graphicsheaderfooteritem.h"
#include "formatting/graphicswatermarkitem.h"
#include "formatting/headerfooter.h"
#include "formatting/qtextdocumentpagedprinter.h"
#include "formatting/watermark.h"
#include "model/screenplay/screenplay.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QFileDevice>
#include <QGraphicsSimpleTextItem>
#include <QGuiApplication>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {

constexpr qreal pdfSceneDpi = 96;
// In scene units, so one inch of empty space on each of the four sides.
constexpr qreal pdfSceneMargin = 96;
constexpr qreal pdfSceneBandHeight = 40;

// Shows the wait cursor while an export runs.
class PdfSceneWaitCursor
{
public:
    // Only a GUI application has an override cursor, so under a plain QCoreApplication the cast
    // gives null and nothing is set.
    PdfSceneWaitCursor()
    {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    // Makes the same test as the constructor: Qt keeps override cursors on a stack, and each one
    // pushed needs exactly one restore.
    ~PdfSceneWaitCursor()
    {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            QGuiApplication::restoreOverrideCursor();
    }
    PdfSceneWaitCursor(const PdfSceneWaitCursor &) = delete;
    PdfSceneWaitCursor &operator=(const PdfSceneWaitCursor &) = delete;
};

} // namespace

PdfExportableGraphicsScene::PdfExportableGraphicsScene(QObject *parent)
    : QGraphicsScene(parent)
{
    setBackgroundBrush(Qt::white);
}

PdfExportableGraphicsScene::~PdfExportableGraphicsScene() = default;

void PdfExportableGraphicsScene::setTitle(const QString &value)
{
    if (m_title == value)
        return;
    m_title = value;
    emit titleChanged();
}

void PdfExportableGraphicsScene::setComment(const QString &value)
{
    if (m_comment == value)
        return;
    m_comment = value;
    emit commentChanged();
}

void PdfExportableGraphicsScene::setWatermark(const QString &value)
{
    if (m_watermark == value)
        return;
    m_watermark = value;
    emit watermarkChanged();
}

// Works outwards from the drawing: first the creator line, then the bands and the watermark around
// the enlarged bounds. Each call adds new items and replaces none.
void PdfExportableGraphicsScene::addStandardItems(StandardItems items)
{
    QRectF bounds = itemsBoundingRect();

    if (!items.testFlag(OmitCreatorLine)) {
        auto *creator = new QGraphicsSimpleTextItem(QStringLiteral("Created using Quelda"));
        creator->setZValue(999);
        QRectF line = creator->boundingRect();
        line.moveCenter(QPointF(bounds.center().x(), 0));
        line.moveTop(bounds.bottom() + 50);
        creator->setPos(line.topLeft());
        addItem(creator);
        // Measured again so that the footer goes below the creator line, not between it and the
        // drawing, and the watermark area takes the line in.
        bounds = itemsBoundingRect();
    }

    const bool header = items.testFlag(HeaderLayer);
    const bool footer = items.testFlag(FooterLayer);
    const bool watermark
        = items.testFlag(WatermarkUnderlayLayer) || items.testFlag(WatermarkOverlayLayer);
    if (!header && !footer && !watermark)
        return;

    // One map shared by the header and footer items; it stays empty when only a watermark is
    // wanted.
    auto fieldValues = QSharedPointer<GraphicsHeaderFooterItem::FieldValues>::create();
    if (header || footer) {
        GraphicsHeaderFooterItem::FieldValues &values = *fieldValues;
        values[HeaderFooter::AppName] = QCoreApplication::applicationName();
        values[HeaderFooter::AppVersion] = ApplicationServices::version().toString();
        if (const Screenplay *screenplay = FormattedDocument::instance()->screenplay()) {
            values[HeaderFooter::Title] = screenplay->title();
            values[HeaderFooter::Subtitle] = screenplay->subtitle();
            values[HeaderFooter::Author] = screenplay->author();
            values[HeaderFooter::Contact] = screenplay->contact();
            values[HeaderFooter::Version] = screenplay->version();
            values[HeaderFooter::Email] = screenplay->email();
            values[HeaderFooter::Phone] = screenplay->phoneNumber();
            values[HeaderFooter::Website] = screenplay->website();
        }
        values[HeaderFooter::Comment] = m_comment;
        values[HeaderFooter::Watermark] = m_watermark;
        const QLocale locale = QLocale::system();
        const QDateTime now = QDateTime::currentDateTime();
        values[HeaderFooter::Date] = locale.toString(now.date(), QLocale::ShortFormat);
        values[HeaderFooter::Time] = locale.toString(now.time(), QLocale::ShortFormat);
        values[HeaderFooter::DateTime] = locale.toString(now, QLocale::ShortFormat);
        // The export is a single page, so the page fields are fixed texts.
        values[HeaderFooter::PageNumber] = QStringLiteral("1.");
        values[HeaderFooter::PageNumberOfCount] = QStringLiteral("1/1");
    }

    // The scene is the parent and so owns these objects. Those not asked for stay null, which
    // loadSettings() skips.
    HeaderFooter *headerObject = header ? new HeaderFooter(HeaderFooter::Header, this) : nullptr;
    HeaderFooter *footerObject = footer ? new HeaderFooter(HeaderFooter::Footer, this) : nullptr;
    Watermark *watermarkObject = watermark ? new Watermark(this) : nullptr;
    // Has to run before the changes below, because it would overwrite the watermark text set
    // there.
    QTextDocumentPagedPrinter::loadSettings(headerObject, footerObject, watermarkObject);

    if (headerObject) {
        headerObject->setVisibleFromPageOne(true);
        auto *item = new GraphicsHeaderFooterItem(headerObject, fieldValues);
        item->setRect(QRectF(0, 0, bounds.width(), pdfSceneBandHeight));
        // The band lies directly above the drawing: with a top edge at 0 it covers -40 to 0.
        item->setPos(bounds.left(), bounds.top() - pdfSceneBandHeight);
        item->setZValue(999);
        addItem(item);
    }
    if (footerObject) {
        footerObject->setVisibleFromPageOne(true);
        auto *item = new GraphicsHeaderFooterItem(footerObject, fieldValues);
        item->setRect(QRectF(0, 0, bounds.width(), pdfSceneBandHeight));
        item->setPos(bounds.left(), bounds.bottom());
        item->setZValue(999);
        addItem(item);
    }
    if (watermarkObject) {
        // The scene's own text takes precedence; when it is empty, the text from the page setup
        // stays.
        if (!m_watermark.isEmpty())
            watermarkObject->setText(m_watermark);
        watermarkObject->setVisibleFromPageOne(true);
        auto *item = new GraphicsWatermarkItem(watermarkObject);
        item->setRect(QRectF(0, 0, bounds.width(), bounds.height()));
        item->setPos(bounds.topLeft());
        // Underlay wins when both watermark flags are set.
        item->setZValue(items.testFlag(WatermarkUnderlayLayer) ? -999 : 999);
        addItem(item);
    }
}

bool PdfExportableGraphicsScene::exportToPdf(QIODevice *device)
{
    if (!device)
        return false;
    // The writer only borrows the device, which stays with the caller.
    QPdfWriter writer(device);
    if (!exportToPdf(&writer))
        return false;
    // A full disk shows only once the buffered end of the file is written.
    auto *file = qobject_cast<QFileDevice *>(device);
    // For a device that is not a file, such as a QBuffer, the result of the painting alone
    // decides.
    return !file || (file->flush() && file->error() == QFileDevice::NoError);
}

bool PdfExportableGraphicsScene::exportToPdf(QPdfWriter *writer)
{
    if (!writer)
        return false;
    const PdfSceneWaitCursor waitCursor;

    // Items measuring 400 by 300 give a source of 592 by 492, and so a page of about 6.17 by 5.13
    // inches.
    const QRectF source = itemsBoundingRect().adjusted(
        -pdfSceneMargin, -pdfSceneMargin, pdfSceneMargin, pdfSceneMargin);
    const QPageSize pageSize(QSizeF(source.width() / pdfSceneDpi, source.height() / pdfSceneDpi),
        QPageSize::Inch, QStringLiteral("Custom"), QPageSize::FuzzyMatch);

    // The page layout and resolution have to be set before the painter begins, because that starts
    // the only page.
    writer->setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
    writer->setTitle(m_title);
    writer->setCreator(
        QCoreApplication::applicationName() + QLatin1Char(' ') + ApplicationServices::version().toString());
    writer->setPageSize(pageSize);
    writer->setPageMargins(QMarginsF(0, 0, 0, 0));
    writer->setResolution(int(pdfSceneDpi));

    QRectF target(QPointF(0, 0), source.size());
    // The page can differ slightly from the source, through rounding to whole pixels or a fuzzy
    // match with a standard size, so the drawing is centred on it.
    target.moveCenter(QRectF(pageSize.rectPixels(int(pdfSceneDpi))).center());

    QPainter painter;
    if (!painter.begin(writer))
        return false;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Maps the 96 units to the inch used by target onto the writer's actual resolution.
    painter.scale(writer->logicalDpiX() / pdfSceneDpi, writer->logicalDpiY() / pdfSceneDpi);
    render(&painter, target, source, Qt::KeepAspectRatio);
    return painter.end();
}
