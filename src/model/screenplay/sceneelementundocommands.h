#pragma once

#include "model/screenplay/abstractsceneundocommand.h"

#include <QList>
#include <QString>
#include <QTextLayout>

class Scene;
class SceneElement;

// The per-field commands of a paragraph. Each captures the old value at
// construction and the new value at its first redo (run by the push);
// consecutive commands of one kind for one paragraph merge. Derived reads the
// field with a static read() and writes it with a static write().
template<typename Derived, typename T, int CommandId>
class SceneElementFieldUndoCommand : public AbstractSceneElementUndoCommand
{
public:
    enum { Id = CommandId };
    int id() const override { return Id; }
    bool mergeWith(const QUndoCommand *other) override;

protected:
    SceneElementFieldUndoCommand(SceneElement *element, const QString &text);
    void undoChange() override;
    void redoChange() override;

private:
    void apply(const T &value);
    T m_old {};
    T m_new {};
};

class SceneElementTypeUndoCommand
    : public SceneElementFieldUndoCommand<SceneElementTypeUndoCommand, int, 110>
{
public:
    explicit SceneElementTypeUndoCommand(SceneElement *element);
    static int read(const SceneElement *element);
    static void write(SceneElement *element, const int &value);
};

class SceneElementAlignmentUndoCommand
    : public SceneElementFieldUndoCommand<SceneElementAlignmentUndoCommand, int, 111>
{
public:
    explicit SceneElementAlignmentUndoCommand(SceneElement *element);
    static int read(const SceneElement *element);
    static void write(SceneElement *element, const int &value);
};

class SceneElementTextFormatsUndoCommand
    : public SceneElementFieldUndoCommand<SceneElementTextFormatsUndoCommand,
          QList<QTextLayout::FormatRange>, 112>
{
public:
    explicit SceneElementTextFormatsUndoCommand(SceneElement *element);
    static QList<QTextLayout::FormatRange> read(const SceneElement *element);
    static void write(SceneElement *element, const QList<QTextLayout::FormatRange> &value);
};

// A run of typing in one paragraph: merges while the cursor moves on by less
// than two characters, within 5 seconds of the run's first edit and within one
// sentence count.
class SceneElementTextUndoCommand : public AbstractSceneElementUndoCommand
{
public:
    explicit SceneElementTextUndoCommand(SceneElement *element);
    ~SceneElementTextUndoCommand() override;

    // While false, new text commands are born obsolete; text polishing clears
    // it around its own text change. One per thread, like current.
    static thread_local bool enabled;

    enum { Id = 101 };
    int id() const override { return Id; }
    bool mergeWith(const QUndoCommand *other) override;

protected:
    void undoChange() override;
    void redoChange() override;

private:
    void updateText();

    int m_cursorBefore = -1;
    int m_cursorAfter = -1;
    QString m_oldText;
    QString m_newText;
    // The formats the edit moved along with the text.
    QList<QTextLayout::FormatRange> m_oldFormats;
    QList<QTextLayout::FormatRange> m_newFormats;
    qint64 m_time = 0;
};

// Insertion and removal of a paragraph; undo and redo make the paragraph
// again from its recorded state when it is needed.
class AbstractSceneElementLifetimeUndoCommand : public AbstractSceneElementUndoCommand
{
public:
    AbstractSceneElementLifetimeUndoCommand(Scene *scene, SceneElement *element, int index);
    ~AbstractSceneElementLifetimeUndoCommand() override;

protected:
    void insertElement();
    void removeElement();

    int m_index = -1;
    SceneElementState m_state;
};

class SceneInsertElementUndoCommand : public AbstractSceneElementLifetimeUndoCommand
{
public:
    SceneInsertElementUndoCommand(Scene *scene, SceneElement *element, int index);
    ~SceneInsertElementUndoCommand() override;

    enum { Id = 113 };
    int id() const override { return Id; }

protected:
    void undoChange() override;
    void redoChange() override;
};

class SceneRemoveElementUndoCommand : public AbstractSceneElementLifetimeUndoCommand
{
public:
    SceneRemoveElementUndoCommand(Scene *scene, SceneElement *element, int index);
    ~SceneRemoveElementUndoCommand() override;

    enum { Id = 114 };
    int id() const override { return Id; }

protected:
    void undoChange() override;
    void redoChange() override;
};

// The program's tidying of a paragraph's text (SceneElement::polishText) after the writer's
// edit, made a part of that edit's undo step (AbstractSceneUndoCommand::lastStepOf), so that
// undoing the edit gives every paragraph back as it was, and redoing it tidies again. Never
// pushed on its own.
class SceneElementTidyUndoCommand : public AbstractSceneElementUndoCommand
{
public:
    // Takes the text before the tidying; becomes a child of step.
    SceneElementTidyUndoCommand(SceneElement *element, QUndoCommand *step);
    ~SceneElementTidyUndoCommand() override;

    // Takes the text after the tidying.
    void tidied();

protected:
    void undoChange() override;
    void redoChange() override;

private:
    void apply(const QString &text);

    QString m_oldText;
    QString m_newText;
};
