#pragma once

#include "formatting/pdfexportablegraphicsscene.h"

#include <QGraphicsRectItem>

class Structure;
class StructureExporter;

// The graphics scene of the structure PDF export: index cards, connectors,
// episode and group boxes, stacks and annotations where the canvas has them,
// a title card above them, a legend of the index-card fields beside it, and
// the standard page items. Built completely by its constructor, a snapshot of
// the model; z values order the kinds of item as the canvas stacks them.
class StructureExporterScene : public PdfExportableGraphicsScene
{
    Q_OBJECT

public:
    enum ItemZ {
        TitleCardZ = 0,
        EpisodeBoxZ = 4,
        GroupBoxZ = 5,
        AnnotationZ = 6,
        StackZ = 7,
        ConnectorZ = 9,
        IndexCardZ = 10
    };

    explicit StructureExporterScene(const StructureExporter *exporter, QObject *parent = nullptr);
    ~StructureExporterScene() override;
};

// The screenplay's title-page information in a white card with a black
// border: cover photo, title, subtitle, based-on, author, version, contact
// lines, logline, comment and the grouping in use, stacked and centred.
class StructureTitleCard : public QGraphicsRectItem
{
public:
    StructureTitleCard(Structure *structure, const QString &comment);
    ~StructureTitleCard() override;
};
