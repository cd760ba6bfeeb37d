#pragma once

#include "core/qobjectlistmodel.h"
#include "model/structure/annotation.h"
#include "model/structure/character.h"
#include "model/structure/structure.h"
#include "model/structure/structureelement.h"

#include <QJsonObject>
#include <QRectF>
#include <QSet>

// The structure's card list: a plain object list model that can move rows and
// report a card's row as changed. It knows its cards by a set: every card of an
// import asks whether it is listed, and a scan of the list made that quadratic.
class StructureElementList : public QObjectListModel<StructureElement *>
{
public:
    using QObjectListModel<StructureElement *>::QObjectListModel;

    void move(int from, int to) { moveObject(from, to); }

    bool contains(StructureElement *element) const { return m_cards.contains(element); }

    // As the list model's insert(), asking the set.
    void insert(int row, StructureElement *element)
    {
        if (element == nullptr || contains(element))
            return;
        if (row < 0 || row >= m_list.size())
            row = int(m_list.size());
        beginInsertRows(QModelIndex(), row, row);
        m_list.insert(row, element);
        objectInserted(element);
        endInsertRows();
    }

    void notifyChanged(StructureElement *element)
    {
        const int row = indexOf(element);
        if (row < 0)
            return;
        const QModelIndex index = this->index(row, 0);
        emit dataChanged(index, index, { ObjectItemRole, ModelDataRole });
    }

protected:
    void objectInserted(StructureElement *element) override { m_cards.insert(element); }
    void objectRemoved(StructureElement *element) override { m_cards.remove(element); }

private:
    QSet<const StructureElement *> m_cards;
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
