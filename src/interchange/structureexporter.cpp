#include "interchange/structureexporter.h"

#include "core/errorreport.h"
#include "document/queldadocument.h"
#include "formatting/pdfexportablegraphicsscene.h"
#include "model/screenplay/screenplay.h"
#include "model/structure/structure.h"
#include "model/structure/structureelement.h"

#include <QBrush>
#include <QFont>
#include <QGraphicsRectItem>
#include <QGraphicsTextItem>
#include <QPen>

StructureExporter::StructureExporter(QObject *parent)
    : AbstractExporter(parent)
{
    const QueldaDocument *document = QueldaDocument::instance();
    const Structure *structure = document != nullptr ? document->structure() : nullptr;
    m_preferFeaturedImage
        = structure != nullptr && structure->indexCardContent() == Structure::FeaturedPhoto;
}

StructureExporter::~StructureExporter() = default;

void StructureExporter::setInsertTitleCard(bool value)
{
    if (m_insertTitleCard == value)
        return;
    m_insertTitleCard = value;
    emit insertTitleCardChanged();
}

void StructureExporter::setEnableHeaderFooter(bool value)
{
    if (m_enableHeaderFooter == value)
        return;
    m_enableHeaderFooter = value;
    emit enableHeaderFooterChanged();
}

void StructureExporter::setPreferFeaturedImage(bool value)
{
    if (m_preferFeaturedImage == value)
        return;
    m_preferFeaturedImage = value;
    emit preferFeaturedImageChanged();
}

void StructureExporter::setWatermark(const QString &value)
{
    if (m_watermark == value)
        return;
    m_watermark = value;
    emit watermarkChanged();
}

void StructureExporter::setComment(const QString &value)
{
    if (m_comment == value)
        return;
    m_comment = value;
    emit commentChanged();
}

bool StructureExporter::doExport(QIODevice *device)
{
    QueldaDocument *document = this->document();
    Structure *structure = document != nullptr ? document->structure() : nullptr;
    if (structure == nullptr) {
        error()->setErrorMessage(QStringLiteral("No structure to export."));
        return false;
    }
    if (structure->canvasUIMode() != Structure::IndexCardUI) {
        error()->setErrorMessage(
            QStringLiteral("Only index card based structures can be exported."));
        return false;
    }

    // Each index card where it stands on the canvas, with its title. A card
    // the canvas never showed has no size yet.
    static constexpr qreal defaultCardWidth = 350;
    static constexpr qreal defaultCardHeight = 300;
    PdfExportableGraphicsScene scene;
    const QPen outline(Qt::black, 1);
    for (int i = 0; i < structure->elementCount(); ++i) {
        const StructureElement *card = structure->elementAt(i);
        const QRectF rect(card->x(), card->y(),
            card->width() > 0 ? card->width() : defaultCardWidth,
            card->height() > 0 ? card->height() : defaultCardHeight);
        auto *box = new QGraphicsRectItem(rect);
        box->setPen(outline);
        box->setBrush(Qt::white);
        scene.addItem(box);

        auto *title = new QGraphicsTextItem(box);
        title->setTextWidth(rect.width() - 10);
        title->setPlainText(card->title());
        title->setPos(rect.topLeft() + QPointF(5, 5));
    }

    const QString screenplayTitle
        = document->screenplay() != nullptr ? document->screenplay()->title() : QString();
    scene.setTitle(screenplayTitle + QStringLiteral(" - Structure"));
    scene.setComment(m_comment);
    scene.setWatermark(m_watermark);
    scene.addStandardItems(m_enableHeaderFooter
            ? PdfExportableGraphicsScene::StandardItems(PdfExportableGraphicsScene::HeaderLayer
                | PdfExportableGraphicsScene::FooterLayer
                | PdfExportableGraphicsScene::WatermarkOverlayLayer)
            : PdfExportableGraphicsScene::StandardItems(
                PdfExportableGraphicsScene::WatermarkOverlayLayer));
    return scene.exportToPdf(device);
}
