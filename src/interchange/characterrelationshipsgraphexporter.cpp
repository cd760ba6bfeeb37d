#include "interchange/characterrelationshipsgraphexporter.h"

#include "core/errorreport.h"
#include "core/painterpathtext.h"
#include "formatting/pdfexportablegraphicsscene.h"
#include "model/structure/character.h"
#include "model/structure/characterrelationshipgraph.h"

#include <QFileInfo>
#include <QGraphicsPathItem>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QPen>
#include <QStandardPaths>

CharacterRelationshipsGraphExporter::CharacterRelationshipsGraphExporter(QObject *parent)
    : AbstractExporter(parent)
{
}

CharacterRelationshipsGraphExporter::~CharacterRelationshipsGraphExporter() = default;

void CharacterRelationshipsGraphExporter::setEnableHeaderFooter(bool value)
{
    if (m_enableHeaderFooter == value)
        return;
    m_enableHeaderFooter = value;
    emit enableHeaderFooterChanged();
}

void CharacterRelationshipsGraphExporter::setWatermark(const QString &value)
{
    if (m_watermark == value)
        return;
    m_watermark = value;
    emit watermarkChanged();
}

void CharacterRelationshipsGraphExporter::setComment(const QString &value)
{
    if (m_comment == value)
        return;
    m_comment = value;
    emit commentChanged();
}

void CharacterRelationshipsGraphExporter::setGraph(CharacterRelationshipGraph *graph)
{
    if (m_graph == graph)
        return;
    m_graph = graph;

    const QFileInfo current(fileName());
    const QString folder = !fileName().isEmpty() && current.isFile()
        ? current.absolutePath()
        : QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    QString name
        = graph != nullptr ? graph->title() : QStringLiteral("Character Relationship Graph");
    name.remove(QLatin1Char('"'));
    setFileName(folder + QLatin1Char('/') + name);
}

bool CharacterRelationshipsGraphExporter::doExport(QIODevice *device)
{
    error()->clear();
    if (m_graph == nullptr || m_graph->isEmpty()) {
        error()->setErrorMessage(QStringLiteral("No graph to export."));
        return false;
    }

    PdfExportableGraphicsScene scene;
    const QPen pen(Qt::black, 1);

    for (CharacterRelationshipGraphNode *node : m_graph->nodeList()) {
        const Character *character = node->character();
        auto *box = new QGraphicsRectItem(node->rect());
        box->setZValue(1);
        box->setPen(pen);
        box->setBrush(character != nullptr ? character->color().lighter(170) : Qt::white);
        scene.addItem(box);
        auto *label = new QGraphicsTextItem(box);
        label->setTextWidth(qMax<qreal>(node->rect().width() - 10, 10));
        label->setHtml(
            QStringLiteral("<center><b>%1</b><br/><i>%2</i></center>")
                .arg(character != nullptr ? character->name().toHtmlEscaped() : QString(),
                    character != nullptr ? character->designation().toHtmlEscaped() : QString()));
        label->setPos(node->rect().topLeft() + QPointF(5, 5));
    }
    for (CharacterRelationshipGraphEdge *edge : m_graph->edgeList()) {
        auto *path = new QGraphicsPathItem(Utils::painterPathFromString(edge->pathString()));
        path->setZValue(2);
        path->setPen(pen);
        scene.addItem(path);
        auto *label = new QGraphicsSimpleTextItem(edge->forwardLabel(), path);
        QRectF rect = label->boundingRect();
        rect.moveCenter(edge->labelPosition());
        label->setPos(rect.topLeft());
        auto *background = new QGraphicsRectItem(rect.adjusted(-5, -2, 5, 2), path);
        background->setZValue(-1);
        background->setPen(pen);
        background->setBrush(QColor::fromRgbF(0.8, 0.8, 0.8));
    }

    scene.setTitle(m_graph->title());
    scene.setComment(m_comment);
    scene.setWatermark(m_watermark);
    scene.addStandardItems(m_enableHeaderFooter
            ? PdfExportableGraphicsScene::StandardItems(PdfExportableGraphicsScene::FooterLayer
                | PdfExportableGraphicsScene::WatermarkOverlayLayer
                | PdfExportableGraphicsScene::OmitCreatorLine)
            : PdfExportableGraphicsScene::StandardItems(
                PdfExportableGraphicsScene::WatermarkOverlayLayer));
    return scene.exportToPdf(device);
}
