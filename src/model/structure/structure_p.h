#pragma once

#include "core/qobjectlistmodel.h"
#include "model/structure/annotation.h"
#include "model/structure/character.h"
#include "model/structure/structure.h"
#include "model/structure/structureelement.h"

#include <QJsonObject>
#include <QRectF>

// The structure's card list: a plain object list model that can move rows and
// report a card's row as changed.
class StructureElementList : public QObjectListModel<StructureElement *>
{
public:
    using QObjectListModel<StructureElement *>::QObjectListModel;

    void move(int from, int to) { moveObject(from, to); }

    void notifyChanged(StructureElement *element)
    {
        const int row = indexOf(element);
        if (row < 0)
            return;
        const QModelIndex index = this->index(row, 0);
        emit dataChanged(index, index, { ObjectItemRole, ModelDataRole });
    }
};

// The structure's annotations, back to front; reports an annotation's row as
// changed when it moves or resizes.
class AnnotationList : public QObjectListModel<Annotation *>
{
public:
    using QObjectListModel<Annotation *>::QObjectListModel;

    void notifyChanged(Annotation *annotation)
    {
        const int row = indexOf(annotation);
        if (row < 0)
            return;
        const QModelIndex index = this->index(row, 0);
        emit dataChanged(index, index, { ObjectItemRole, ModelDataRole });
    }
};

// The structure's character sheets, in the order they were added.
class CharacterList : public QObjectListModel<Character *>
{
public:
    using QObjectListModel<Character *>::QObjectListModel;
};

// {"x", "y", "width", "height"} of a rectangle, as the canvas reads boxes.
inline QJsonObject structureRectJson(const QRectF &rect)
{
    return QJsonObject { { QStringLiteral("x"), rect.x() }, { QStringLiteral("y"), rect.y() },
        { QStringLiteral("width"), rect.width() }, { QStringLiteral("height"), rect.height() } };
}

// Turns the structure's undo recording off for one scope, so that a layout
// leaves no per-card undo records, and restores it.
class StructureUndoSwitchOff
{
public:
    explicit StructureUndoSwitchOff(Structure *structure)
        : m_structure(structure)
        , m_wasEnabled(structure->isUndoRedoEnabled())
    {
        m_structure->setUndoRedoEnabled(false);
    }
    ~StructureUndoSwitchOff() { m_structure->setUndoRedoEnabled(m_wasEnabled); }
    StructureUndoSwitchOff(const StructureUndoSwitchOff &) = delete;
    StructureUndoSwitchOff &operator=(const StructureUndoSwitchOff &) = delete;

private:
    Structure *m_structure;
    bool m_wasEnabled;
};
