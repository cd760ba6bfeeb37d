#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <QUndoCommand>
#include <QVariantList>

class Scene;
class SceneElement;
class Screenplay;
class ScreenplayElement;
class Structure;
class StructureElement;

// Undo commands of the screenplay's list edits, splits, merges and pastes.
// All but the paste commands are pushed after their builder (Screenplay) has
// made the change: the first redo only captures the state after it, later
// calls re-apply it. The paste commands make their change in every redo, the
// first included. While a command applies itself nothing else is recorded. A
// command whose screenplay (or structure) is gone or whose change can no
// longer be applied becomes obsolete. GUI thread only.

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

// Splitting the scene of an entry in two (Screenplay::splitElement): keeps
// snapshots of the split scene before and after and of the new scene, and the
// rows of the entries that show the new scene. The first redo, made by the
// push after the split, only records those rows.
class SplitElementUndoCommand : public QUndoCommand
{
public:
    explicit SplitElementUndoCommand(ScreenplayElement *element);
    ~SplitElementUndoCommand() override;

    void undo() override;
    void redo() override;
    int id() const override { return 106; }
    bool mergeWith(const QUndoCommand *) override { return false; }

    // Before the split changes anything.
    void prepare(Screenplay *screenplay, Structure *structure, Scene *scene);
    // After the split; false when the entry, the new scene or the
    // screenplay is missing.
    bool complete(Scene *newScene);

private:
    QString m_newSceneId;
    QString m_splitSceneId;
    QByteArray m_splitSceneAfter;
    QByteArray m_newSceneSnapshot;
    QByteArray m_splitSceneBefore;
    bool m_newHeadingEnabled = true;
    // The split scene's cursor as the split began: where the two parts meet again.
    int m_splitCursor = -1;
    QList<int> m_rows;
    QPointer<Screenplay> m_screenplay;
    QPointer<Structure> m_structure;
    QPointer<ScreenplayElement> m_splitEntry;
};

// Merging a scene into the one shown before it
// (Screenplay::mergeElementWithPrevious): keeps snapshots of both scenes
// before and after and the JSON of the entry that the merge removed.
class MergeElementUndoCommand : public QUndoCommand
{
public:
    // Before the merge: element goes, receiving takes its paragraphs.
    MergeElementUndoCommand(
        Screenplay *screenplay, ScreenplayElement *element, ScreenplayElement *receiving);
    ~MergeElementUndoCommand() override;

    void undo() override;
    void redo() override;
    int id() const override { return 117; }
    bool mergeWith(const QUndoCommand *) override { return false; }

    // After the merge.
    void complete();

private:
    bool m_redoneOnce = false;
    int m_row = -1;
    int m_receivingRow = -1;
    QJsonObject m_entry;
    QByteArray m_sceneBefore;
    QByteArray m_sceneAfter;
    QByteArray m_receivingBefore;
    QByteArray m_receivingAfter;
    QPointer<Scene> m_scene;
    QPointer<Scene> m_receivingScene;
    QPointer<Screenplay> m_screenplay;
};

// Pasting entries copied as JSON. Each redo makes the entries again; a scene
// that the structure holds is shown as it stands, one that it lacks is made
// from its JSON (with copies of its stored files) on a new card. Undo removes
// the entries and the scenes the paste made.
class ScreenplayPasteUndoCommand : public QUndoCommand
{
public:
    // scenes: scene id to scene JSON; data: the entries' JSON, in order.
    ScreenplayPasteUndoCommand(Structure *structure, Screenplay *screenplay, int row,
        const QJsonObject &scenes, const QJsonArray &data);
    ~ScreenplayPasteUndoCommand() override;

    void undo() override;
    void redo() override;
    int id() const override { return 107; }
    bool mergeWith(const QUndoCommand *) override { return false; }

private:
    int m_row = -1;
    QJsonObject m_scenes;
    QJsonArray m_data;
    QList<QPointer<Scene>> m_createdScenes;
    QList<QPointer<ScreenplayElement>> m_createdEntries;
    QPointer<Structure> m_structure;
    QPointer<Screenplay> m_screenplay;
};

// Pasting scenes read from text: the first redo has buildScenes() make the
// scenes and their paragraphs; later ones make exactly those again (same ids)
// from the JSON kept of them. Undo removes the entries and their scenes. The
// reading of the text lives with the text format, above the model.
class ScreenplayPasteFromTextUndoCommand : public QUndoCommand
{
public:
    ScreenplayPasteFromTextUndoCommand(Structure *structure, Screenplay *screenplay, int row);
    ~ScreenplayPasteFromTextUndoCommand() override;

    void undo() override;
    void redo() override;
    int id() const override { return 108; }
    bool mergeWith(const QUndoCommand *) override { return false; }

protected:
    // Makes the pasted scenes, in order, with addScene().
    virtual void buildScenes() = 0;
    // A new scene on a new card of the structure, with its entry (returned in entry),
    // shown after the scenes made before it; its heading is off unless withHeading.
    Scene *addScene(bool withHeading, ScreenplayElement **entry);
    // The character cue left, of a scene made here, starts a dual dialogue once every
    // scene is made.
    void addDualDialogueStart(SceneElement *left);

private:
    void build();

    bool m_built = false;
    int m_row = -1;
    QJsonObject m_scenes;
    QJsonArray m_data;
    QList<QPointer<Scene>> m_createdScenes;
    QList<QPointer<ScreenplayElement>> m_createdEntries;
    QList<ScreenplayElement *> m_buildEntries;
    QList<StructureElement *> m_buildCards;
    QList<SceneElement *> m_buildDualDialogueStarts;
    QPointer<Structure> m_structure;
    QPointer<Screenplay> m_screenplay;
};
