/*
 * Undo commands for a paragraph's type, alignment, formats and text, and for its insertion,
 * removal and tidying. A command must be built before the change, because its constructor records
 * the old state. For fields and text, the first redo just reads the new state from the paragraph;
 * later undos and redos write the recorded values back through SceneElement's ordinary setters.
 * Those then reset the scene's editors and make the scene current. Insertion and removal work from
 * a snapshot of the paragraph, and tidying takes its new text through tidied() instead of a first
 * redo.
 */
#include "model/screenplay/sceneelementundocommands.h"

#include "languages/languageengine.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneelement.h"

namespace {

// The cursor in a paragraph whose text went from one text to another: after the part that
// differs, where the writer's edit ended.
int cursorAfterChange(const QString &from, const QString &to)
{
    // Counts the equal characters at both ends; what lies between them is the edit. From "cat" to
    // "cart" the prefix is 2 and the suffix 1, so the cursor goes to 4 - 1 = 3, behind the "r".
    const qsizetype common = qMin(from.size(), to.size());
    qsizetype prefix = 0;
    while (prefix < common && from.at(prefix) == to.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    // The suffix may not reach into the prefix, or repeated letters would count twice: from "aa"
    // to "aaa" the prefix takes both common characters, the suffix stays 0 and the cursor lands at
    // 3.
    while (suffix < common - prefix
        && from.at(from.size() - 1 - suffix) == to.at(to.size() - 1 - suffix))
        ++suffix;
    return int(to.size() - suffix);
}

} // namespace

// Paragraph fields

template<typename Derived, typename T, int CommandId>
SceneElementFieldUndoCommand<Derived, T, CommandId>::SceneElementFieldUndoCommand(
    SceneElement *element, const QString &text)
    : AbstractSceneElementUndoCommand(element)
{
    if (element != nullptr) {
        m_old = Derived::read(element);
        setText(text);
    }
}

template<typename Derived, typename T, int CommandId>
void SceneElementFieldUndoCommand<Derived, T, CommandId>::undoChange()
{
    if (element() == nullptr)
        return;
    // Without a first redo there is no new value to return to, so the command retires itself and
    // leaves the field alone.
    if (!m_initialized) {
        setObsolete(true);
        return;
    }
    apply(m_old);
}

template<typename Derived, typename T, int CommandId>
void SceneElementFieldUndoCommand<Derived, T, CommandId>::redoChange()
{
    SceneElement *e = element();
    if (e == nullptr)
        return;
    // The first redo finds the change already made, so it records the value and writes nothing. A
    // command that an open undo capture covers is made obsolete here, as the capture restores the
    // change.
    if (!m_initialized) {
        m_elementId = e->id();
        m_new = Derived::read(e);
        m_initialized = true;
        if (isCoveredByCapture())
            setObsolete(true);
        return;
    }
    apply(m_new);
}

template<typename Derived, typename T, int CommandId>
bool SceneElementFieldUndoCommand<Derived, T, CommandId>::mergeWith(const QUndoCommand *other)
{
    // The id check comes before the cast because it is what shows that other has this class; each
    // instantiation therefore needs an id of its own.
    if (other->id() != id() || other->isObsolete() || hasFollowUps())
        return false;
    const auto *o = static_cast<const SceneElementFieldUndoCommand *>(other);
    if (o->m_elementId != m_elementId)
        return false;
    // The old value stays that of the first command: type 0 to 1 followed by 1 to 3 becomes a
    // single step from 0 to 3.
    m_new = o->m_new;
    return true;
}

// Shared by undo and redo. Both check element() first, so the paragraph is used here without a
// null test. The Applying object has to outlive the setter call, the reset and makeSceneCurrent().
template<typename Derived, typename T, int CommandId>
void SceneElementFieldUndoCommand<Derived, T, CommandId>::apply(const T &value)
{
    const Applying applying(this);
    SceneElement *e = element();
    Derived::write(e, value);
    if (Scene *s = e->scene())
        s->emitSceneReset(-1, e);
    makeSceneCurrent();
}

// The template's members are defined in this source file, so every field command needs an explicit
// instantiation here, with the same value type and id as in the header.
template class SceneElementFieldUndoCommand<SceneElementTypeUndoCommand, int, 110>;
template class SceneElementFieldUndoCommand<SceneElementAlignmentUndoCommand, int, 111>;
template class SceneElementFieldUndoCommand<SceneElementTextFormatsUndoCommand,
    QList<QTextLayout::FormatRange>, 112>;

SceneElementTypeUndoCommand::SceneElementTypeUndoCommand(SceneElement *element)
    : SceneElementFieldUndoCommand(element, QStringLiteral("Element Type"))
{
}

int SceneElementTypeUndoCommand::read(const SceneElement *element)
{
    return element->type();
}

void SceneElementTypeUndoCommand::write(SceneElement *element, const int &value)
{
    element->setType(SceneElement::Type(value));
}

SceneElementAlignmentUndoCommand::SceneElementAlignmentUndoCommand(SceneElement *element)
    : SceneElementFieldUndoCommand(element, QStringLiteral("Element Alignment"))
{
}

int SceneElementAlignmentUndoCommand::read(const SceneElement *element)
{
    return int(element->alignment());
}

void SceneElementAlignmentUndoCommand::write(SceneElement *element, const int &value)
{
    element->setAlignment(Qt::Alignment(value));
}

SceneElementTextFormatsUndoCommand::SceneElementTextFormatsUndoCommand(SceneElement *element)
    : SceneElementFieldUndoCommand(element, QStringLiteral("Element Text Formats"))
{
}

QList<QTextLayout::FormatRange> SceneElementTextFormatsUndoCommand::read(
    const SceneElement *element)
{
    return element->textFormats();
}

void SceneElementTextFormatsUndoCommand::write(
    SceneElement *element, const QList<QTextLayout::FormatRange> &value)
{
    element->setTextFormats(value);
}

// Text

thread_local bool SceneElementTextUndoCommand::enabled = true;

SceneElementTextUndoCommand::SceneElementTextUndoCommand(SceneElement *element)
    : AbstractSceneElementUndoCommand(element)
{
    Scene *s = element != nullptr ? element->scene() : nullptr;
    // An edit is recorded only when all four conditions hold; otherwise the command is born
    // obsolete with its old text empty. During a capture the text is left to the capture.
    if (enabled && s != nullptr && s->isUndoRedoEnabled() && !s->isInUndoCapture()) {
        m_oldText = element->text();
        m_oldFormats = element->textFormats();
        m_cursorBefore = s->cursorPosition();
        m_time = clock();
    } else {
        setObsolete(true);
    }
    if (element != nullptr)
        setText(QStringLiteral("Element Text"));
}

SceneElementTextUndoCommand::~SceneElementTextUndoCommand() = default;

void SceneElementTextUndoCommand::undoChange()
{
    if (!m_initialized) {
        setObsolete(true);
        return;
    }
    SceneElement *e = element();
    if (e == nullptr)
        return;
    const Applying applying(this);
    // Read before the setter replaces it, since the cursor is worked out by comparing both texts.
    // The formats follow the text because their ranges are positions in that text.
    const QString undone = e->text();
    e->setText(m_oldText);
    e->setTextFormats(m_oldFormats);
    // The reset names the paragraph, so its cursor counts within the paragraph.
    if (Scene *s = e->scene())
        s->emitSceneReset(cursorAfterChange(undone, m_oldText), e);
    makeSceneCurrent();
}

void SceneElementTextUndoCommand::redoChange()
{
    SceneElement *e = element();
    if (e == nullptr)
        return;
    if (!m_initialized) {
        m_newText = e->text();
        m_newFormats = e->textFormats();
        // Derived from the change in length, not asked of the scene: with the cursor at 5, one
        // typed character gives 6 and one deleted gives 4. mergeWith() compares these values.
        m_cursorAfter = m_cursorBefore + int(m_newText.length()) - int(m_oldText.length());
        updateText();
        m_initialized = true;
        return;
    }
    const Applying applying(this);
    const QString redone = e->text();
    e->setText(m_newText);
    e->setTextFormats(m_newFormats);
    if (Scene *s = e->scene())
        s->emitSceneReset(cursorAfterChange(redone, m_newText), e);
    makeSceneCurrent();
}

bool SceneElementTextUndoCommand::mergeWith(const QUndoCommand *other)
{
    if (other->id() != Id || other->isObsolete() || hasFollowUps())
        return false;
    const auto *o = static_cast<const SceneElementTextUndoCommand *>(other);
    if (o->m_elementId != m_elementId)
        return false;
    // The distance counts in both directions, so typing and deleting single characters both merge:
    // after 6, a command ending at 7 or 5 joins the run, while one ending at 8 starts a new step.
    if (qAbs(o->m_cursorAfter - m_cursorAfter) >= 2)
        return false;
    if (qAbs(o->m_time - m_time) > 5000)
        return false;
    // An edit that changes the number of sentences starts a new step, so a long run of typing is
    // undone in smaller pieces.
    if (LanguageEngine::sentenceCount(o->m_newText) != LanguageEngine::sentenceCount(m_newText))
        return false;
    // Only the end of the run moves on. The old text, old formats and m_time stay those of the
    // first edit, so the time limit does not slide along with the typing.
    m_newText = o->m_newText;
    m_newFormats = o->m_newFormats;
    m_cursorAfter = o->m_cursorAfter;
    updateText();
    return true;
}

void SceneElementTextUndoCommand::updateText()
{
    // One arg() call with three values fills all the places at once; chained calls would also
    // replace a "%2" that the writer typed in the text.
    setText(QStringLiteral("[%1]: %2 -> %3").arg(m_sceneId, m_oldText, m_newText));
}

// Insertion and removal

AbstractSceneElementLifetimeUndoCommand::AbstractSceneElementLifetimeUndoCommand(
    Scene *scene, SceneElement *element, int index)
    : AbstractSceneElementUndoCommand(
        element != nullptr && element->scene() != nullptr ? element->scene() : scene, element)
    , m_index(index)
    , m_state(SceneElementState::capture(element))
{
    m_elementId = m_state.id;
}

AbstractSceneElementLifetimeUndoCommand::~AbstractSceneElementLifetimeUndoCommand() = default;

void AbstractSceneElementLifetimeUndoCommand::insertElement()
{
    Scene *s = scene();
    if (s == nullptr)
        return;
    const Applying applying(this);
    // A new object is made on each call, so m_element must be pointed at it; pointers to the
    // earlier paragraph object do not refer to this one.
    SceneElement *e = m_state.createElement();
    s->insertElementAt(e, m_index);
    m_element = e;
    s->emitSceneReset(-1, e);
    makeSceneCurrent();
}

void AbstractSceneElementLifetimeUndoCommand::removeElement()
{
    SceneElement *e = element();
    if (e == nullptr)
        return;
    const Applying applying(this);
    // Taken anew just before the removal, so that a later insertElement() brings back the
    // paragraph as it was at this moment and not as it was when the command was built.
    m_state = SceneElementState::capture(e);
    Scene *s = e->scene();
    if (s != nullptr) {
        s->removeElement(e);
        // Where the paragraph stood: the end of the one before it, or the start of the scene.
        if (SceneElement *before = s->elementAt(m_index - 1))
            s->emitSceneReset(-1, before);
        else
            s->emitSceneReset(0, s->elementAt(0));
    }
    m_element = nullptr;
    makeSceneCurrent();
}

SceneInsertElementUndoCommand::SceneInsertElementUndoCommand(
    Scene *scene, SceneElement *element, int index)
    : AbstractSceneElementLifetimeUndoCommand(scene, element, index)
{
    setText(QStringLiteral("Insert Element"));
}

SceneInsertElementUndoCommand::~SceneInsertElementUndoCommand() = default;

void SceneInsertElementUndoCommand::undoChange()
{
    if (!m_initialized) {
        setObsolete(true);
        return;
    }
    removeElement();
}

void SceneInsertElementUndoCommand::redoChange()
{
    // The paragraph is already in the scene when the command first runs; inserting it here would
    // put in a second one.
    if (!m_initialized) {
        m_initialized = true;
        if (isCoveredByCapture())
            setObsolete(true);
        return;
    }
    insertElement();
}

SceneRemoveElementUndoCommand::SceneRemoveElementUndoCommand(
    Scene *scene, SceneElement *element, int index)
    : AbstractSceneElementLifetimeUndoCommand(scene, element, index)
{
    setText(QStringLiteral("Remove Element"));
}

SceneRemoveElementUndoCommand::~SceneRemoveElementUndoCommand() = default;

void SceneRemoveElementUndoCommand::undoChange()
{
    if (!m_initialized) {
        setObsolete(true);
        return;
    }
    // The mirror image of the insertion command: undo builds the paragraph again from the
    // snapshot, redo takes it out.
    insertElement();
}

void SceneRemoveElementUndoCommand::redoChange()
{
    if (!m_initialized) {
        m_initialized = true;
        // The command lets go of the removed paragraph and from here on relies on the snapshot
        // taken in its constructor.
        m_element = nullptr;
        if (isCoveredByCapture())
            setObsolete(true);
        return;
    }
    removeElement();
}

// Tidying

SceneElementTidyUndoCommand::SceneElementTidyUndoCommand(SceneElement *element, QUndoCommand *step)
    : AbstractSceneElementUndoCommand(element, step)
{
    if (element != nullptr)
        m_oldText = element->text();
    setText(QStringLiteral("Tidy Element Text"));
}

SceneElementTidyUndoCommand::~SceneElementTidyUndoCommand() = default;

// Must be called after the text was set. Until then, or if the paragraph is gone by now,
// m_initialized stays false and both undo and redo do nothing.
void SceneElementTidyUndoCommand::tidied()
{
    if (SceneElement *e = element()) {
        m_newText = e->text();
        m_initialized = true;
    }
}

void SceneElementTidyUndoCommand::undoChange()
{
    apply(m_oldText);
}

void SceneElementTidyUndoCommand::redoChange()
{
    apply(m_newText);
}

void SceneElementTidyUndoCommand::apply(const QString &text)
{
    // The scene is used below without a null test, which rests on paragraphInScene(). When the
    // text already matches, the editors are not refreshed.
    SceneElement *e = m_initialized ? paragraphInScene() : nullptr;
    if (e == nullptr || e->text() == text)
        return;
    const Applying applying(this);
    e->setText(text);
    // The editors show the scene anew; the cursor is left where the step puts it.
    emit e->scene()->sceneRefreshed();
}
