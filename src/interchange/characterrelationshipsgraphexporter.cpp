/*
 * Exports one character relationship graph as a PDF. setGraph picks the graph and proposes a file
 * name from its title; doExport then builds a temporary graphics scene from the graph, gives it
 * the title, comment and watermark, and lets the scene write itself to the device.
 */
#include "interchange/characterrelationshipsgraphexporter.h"

#include "core/errorreport.h"
#include "interchange/characterrelationshipsgraphscene.h"
#include "model/structure/characterrelationshipgraph.h"

#include <QFileInfo>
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
    // assignWatermark reports whether to signal, so the signal is tied to its result.
    if (assignWatermark(value))
        emit watermarkChanged();
}

void CharacterRelationshipsGraphExporter::setComment(const QString &value)
{
    if (assignComment(value))
        emit commentChanged();
}

void CharacterRelationshipsGraphExporter::setGraph(CharacterRelationshipGraph *graph)
{
    if (m_graph == graph)
        return;
    m_graph = graph;

    const QFileInfo current(fileName());
    // The folder is kept only if the current name is an existing file; otherwise the downloads
    // folder is used. With /out/old.pdf on disk, a graph titled Ann "Red" Lee proposes /out/Ann
    // Red Lee.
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
    // Drops the message of an earlier run, so that a later success does not still show it.
    error()->clear();
    if (m_graph == nullptr || m_graph->isEmpty()) {
        error()->setErrorMessage(QStringLiteral("No graph to export."));
        return false;
    }

    CharacterRelationshipsGraphScene scene(m_graph, this);
    scene.setTitle(m_graph->title());
    scene.setComment(comment());
    scene.setWatermark(watermark());
    // The switch decides the footer and the omission of the creator line; the watermark layer is
    // requested either way.
    scene.addStandardItems(isEnableHeaderFooter()
            ? PdfExportableGraphicsScene::StandardItems(PdfExportableGraphicsScene::FooterLayer
                | PdfExportableGraphicsScene::WatermarkOverlayLayer
                | PdfExportableGraphicsScene::OmitCreatorLine)
            : PdfExportableGraphicsScene::StandardItems(
                PdfExportableGraphicsScene::WatermarkOverlayLayer));
    return scene.exportToPdf(device);
}
