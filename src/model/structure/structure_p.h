#pragma once

#include "core/qobjectlistmodel.h"
#include "model/structure/character.h"
#include "model/structure/structureelement.h"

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

// The structure's character sheets, in the order they were added.
class CharacterList : public QObjectListModel<Character *>
{
public:
    using QObjectListModel<Character *>::QObjectListModel;
};
