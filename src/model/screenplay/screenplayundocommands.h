#pragma once

#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <QUndoCommand>
#include <QVariantList>

class Scene;
class Screenplay;
class ScreenplayElement;

// Undo commands of the screenplay's list edits. Each is pushed after its
// builder (Screenplay) has made the change: the first redo only captures the
// state after it, later calls re-apply it. A command whose screenplay is gone
// or whose change can no longer be applied becomes obsolete. GUI thread only.

// Moving the selected entries: restores the order (and selection flags) from
// entry keys: a break's type, or a scene element's sceneID and selection.
class ScreenplayElementsMoveCommand : public QUndoCommand
{
public:
    explicit ScreenplayElementsMoveCommand(Screenplay *screenplay);
    ~ScreenplayElementsMoveCommand() override;

    void undo() override;
    void redo() override;
    int id() const override { return 103; }
    bool mergeWith(const QUndoCommand *) override { return false; }

    // Element -> (old row, new row), as the move made it.
    void setMoves(const QHash<ScreenplayElement *, QPair<int, int>> &moves) { m_moves = moves; }

private:
    QList<QVariantList> captureOrder() const;
    bool applyOrder(const QList<QVariantList> &order, bool undoing);

    bool m_redoneOnce = false;
    QList<QVariantList> m_orderAfter;
    QList<QVariantList> m_orderBefore;
    QPointer<Screenplay> m_screenplay;
    QMetaObject::Connection m_connection;
    QHash<ScreenplayElement *, QPair<int, int>> m_moves;
};

// Removing the selected entries: keeps every entry as JSON before and after
// the removal and re-creates what is missing.
class ScreenplayRemoveElementsUndoCommand : public QUndoCommand
{
public:
    explicit ScreenplayRemoveElementsUndoCommand(Screenplay *screenplay);
    ~ScreenplayRemoveElementsUndoCommand() override;

    void undo() override;
    void redo() override;
    int id() const override { return 104; }
    bool mergeWith(const QUndoCommand *) override { return false; }

private:
    void afterChange();

    bool m_redoneOnce = false;
    int m_indexAfter = -1;
    QJsonArray m_entriesAfter;
    int m_indexBefore = -1;
    QJsonArray m_entriesBefore;
    QList<QPointer<Scene>> m_scenesBefore;
    QPointer<Screenplay> m_screenplay;
};

// Clearing the screenplay. Undo brings every entry back as it was (breaks
// with their titles, notes and attachments, flags, user scene numbers) from
// the JSON kept of each.
class UndoClearScreenplayCommand : public QUndoCommand
{
public:
    // entries: the serializer JSON of every entry, in order, taken before the
    // clear; scenes: the scene each entry showed, for entries whose id does
    // not bind through a structure; currentIndex: the current row before it.
    UndoClearScreenplayCommand(Screenplay *screenplay, const QStringList &sceneIds,
        const QJsonArray &entries, const QList<QPointer<Scene>> &scenes, int currentIndex);
    ~UndoClearScreenplayCommand() override;

    void undo() override;
    void redo() override;
    int id() const override { return 105; }
    bool mergeWith(const QUndoCommand *) override { return false; }

    QStringList sceneIds() const { return m_sceneIds; }

private:
    bool m_redoneOnce = false;
    QStringList m_sceneIds;
    QJsonArray m_entries;
    QList<QPointer<Scene>> m_scenes;
    int m_currentIndex = -1;
    QPointer<Screenplay> m_screenplay;
    QMetaObject::Connection m_connection;
};
