#pragma once

#include <QGraphicsRectItem>

class Structure;
class StructureElement;
class StructureExporter;

// The items that draw an index card of the structure canvas for the PDF
// export. Each reads the model once in its constructor and builds fixed
// children; positions and sizes are canvas units. Kept in one file as they
// are only ever built together.

// One index card: coloured card, heading, synopsis or featured photo, the
// index-card fields and the groups line. A card hidden under the top card of
// its stack is invisible and has no children.
class StructureIndexCard : public QGraphicsRectItem
{
public:
    StructureIndexCard(const StructureExporter *exporter, StructureElement *element);
    ~StructureIndexCard() override;

    StructureElement *element() const { return m_element; }

private:
    StructureElement *m_element = nullptr;
};

// The table of a card's index-card fields: name column and value column,
// a value left empty showing the field's description as a faint hint.
class StructureIndexCardFields : public QGraphicsRectItem
{
public:
    StructureIndexCardFields(StructureElement *element, qreal width);
    ~StructureIndexCardFields() override;
};

// The legend of the structure's index-card fields: names and descriptions.
class StructureIndexCardFieldsLegend : public QGraphicsRectItem
{
public:
    explicit StructureIndexCardFieldsLegend(Structure *structure);
    ~StructureIndexCardFieldsLegend() override;
};
