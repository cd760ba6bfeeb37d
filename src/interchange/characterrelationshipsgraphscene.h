#pragma once

#include "formatting/pdfexportablegraphicsscene.h"
#include "model/structure/characterrelationshipgraphnode.h"

#include <QGraphicsPathItem>
#include <QGraphicsRectItem>
#include <QPointer>

class CharacterRelationshipGraph;
class CharacterRelationshipGraphEdge;

// The graphics scene of the relationship-graph PDF export: a frame holding
// one card per character and one labelled curve per relationship, with a
// title block above it. Built completely by its constructor, a snapshot of
// the graph; the exporter adds the standard page items.
class CharacterRelationshipsGraphScene : public PdfExportableGraphicsScene
{
    Q_OBJECT

public:
    explicit CharacterRelationshipsGraphScene(
        const CharacterRelationshipGraph *graph, QObject *parent = nullptr);
    ~CharacterRelationshipsGraphScene() override;

    // The text of the title block: whose graph it is.
    QString headingText() const { return m_headingText; }

    // The heading for a graph: the character's name, the scene's number, or
    // the screenplay's title alone.
    static QString headingTextOf(const CharacterRelationshipGraph *graph);

private:
    QString m_headingText;
};

// A character's card: key photo or placeholder icon, name and designation.
class CharacterRelationshipsGraphNodeItem : public QGraphicsRectItem
{
public:
    explicit CharacterRelationshipsGraphNodeItem(
        CharacterRelationshipGraphNode *node, QGraphicsItem *parent = nullptr);
    ~CharacterRelationshipsGraphNodeItem() override;

    CharacterRelationshipGraphNode *node() const { return m_node; }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
        QWidget *widget) override;

    // The HTML of the card's label; name and designation escaped.
    static QString labelHtml(const QString &name, const QString &designation);

private:
    QPointer<CharacterRelationshipGraphNode> m_node;
};

// A relationship's curve with its name on a grey label.
class CharacterRelationshipsGraphEdgeItem : public QGraphicsPathItem
{
public:
    explicit CharacterRelationshipsGraphEdgeItem(
        CharacterRelationshipGraphEdge *edge, QGraphicsItem *parent = nullptr);
    ~CharacterRelationshipsGraphEdgeItem() override;
};
