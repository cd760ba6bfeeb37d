#pragma once

#include "core/execlatertimer.h"
#include "core/qobjectlistmodel.h"
#include "model/structure/character.h"
#include "model/structure/structure.h"
#include "model/structure/structureelement.h"

#include <QAbstractItemModel>
#include <QJsonObject>
#include <QRectF>

#include <functional>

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

// The union of one rectangle per row of a list model, recomputed at the next
// turn of the event loop after rows are inserted, removed or moved, their
// data change or the model resets; changed runs when the union differs. A
// child of its owner. GUI thread only.
class StructureBoundingBox : public QObject
{
public:
    using RectOfRow = std::function<QRectF(int row)>;

    StructureBoundingBox(QAbstractItemModel *model, const RectOfRow &rectOfRow,
        const std::function<void()> &changed, QObject *parent);

    QRectF value() const { return m_value; }

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    QAbstractItemModel *m_model = nullptr;
    RectOfRow m_rectOfRow;
    std::function<void()> m_changed;
    ExecLaterTimer m_timer;
    QRectF m_value;
};
