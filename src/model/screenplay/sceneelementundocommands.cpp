#include "model/screenplay/sceneelementundocommands.h"

#include "languages/languageengine.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneelement.h"

// Type

SceneElementTypeUndoCommand::SceneElementTypeUndoCommand(SceneElement *element)
    : AbstractSceneElementUndoCommand(element)
{
    if (element != nullptr) {
        m_old = element->type();
        setText(QStringLiteral("Element Type"));
    }
}

SceneElementTypeUndoCommand::~SceneElementTypeUndoCommand() = default;

void SceneElementTypeUndoCommand::undo()
{
    if (element() == nullptr)
        return;
    if (!m_initialized) {
        setObsolete(true);
        return;
    }
    apply(m_old);
}

void SceneElementTypeUndoCommand::redo()
{
    SceneElement *e = element();
    if (e == nullptr)
        return;
    if (!m_initialized) {
        m_elementId = e->id();
        m_new = e->type();
        m_initialized = true;
        if (isCoveredByCapture())
            setObsolete(true);
        return;
    }
    apply(m_new);
}

bool SceneElementTypeUndoCommand::mergeWith(const QUndoCommand *other)
{
    if (other->id() != id() || other->isObsolete())
        return false;
    const auto *o = static_cast<const SceneElementTypeUndoCommand *>(other);
    if (o->m_elementId != m_elementId)
        return false;
    m_new = o->m_new;
    return true;
}

void SceneElementTypeUndoCommand::apply(int value)
{
    const Applying applying(this);
    SceneElement *e = element();
    e->setType(SceneElement::Type(value));
    if (Scene *s = e->scene())
        emit s->sceneReset(-1, e);
    makeSceneCurrent();
}

// Alignment

SceneElementAlignmentUndoCommand::SceneElementAlignmentUndoCommand(SceneElement *element)
    : AbstractSceneElementUndoCommand(element)
{
    if (element != nullptr) {
        m_old = int(element->alignment());
        setText(QStringLiteral("Element Alignment"));
    }
}

SceneElementAlignmentUndoCommand::~SceneElementAlignmentUndoCommand() = default;

void SceneElementAlignmentUndoCommand::undo()
{
    if (element() == nullptr)
        return;
    if (!m_initialized) {
        setObsolete(true);
        return;
    }
    apply(m_old);
}

void SceneElementAlignmentUndoCommand::redo()
{
    SceneElement *e = element();
    if (e == nullptr)
        return;
    if (!m_initialized) {
        m_elementId = e->id();
        m_new = int(e->alignment());
        m_initialized = true;
        if (isCoveredByCapture())
            setObsolete(true);
        return;
    }
    apply(m_new);
}

bool SceneElementAlignmentUndoCommand::mergeWith(const QUndoCommand *other)
{
    if (other->id() != id() || other->isObsolete())
        return false;
    const auto *o = static_cast<const SceneElementAlignmentUndoCommand *>(other);
    if (o->m_elementId != m_elementId)
        return false;
    m_new = o->m_new;
    return true;
}

void SceneElementAlignmentUndoCommand::apply(int value)
{
    const Applying applying(this);
    SceneElement *e = element();
    e->setAlignment(Qt::Alignment(value));
    if (Scene *s = e->scene())
        emit s->sceneReset(-1, e);
    makeSceneCurrent();
}

// Format ranges

SceneElementTextFormatsUndoCommand::SceneElementTextFormatsUndoCommand(SceneElement *element)
    : AbstractSceneElementUndoCommand(element)
{
    if (element != nullptr) {
        m_old = element->textFormats();
        setText(QStringLiteral("Element Text Formats"));
    }
}

SceneElementTextFormatsUndoCommand::~SceneElementTextFormatsUndoCommand() = default;

void SceneElementTextFormatsUndoCommand::undo()
{
    if (element() == nullptr)
        return;
    if (!m_initialized) {
        setObsolete(true);
        return;
    }
    apply(m_old);
}

void SceneElementTextFormatsUndoCommand::redo()
{
    SceneElement *e = element();
    if (e == nullptr)
        return;
    if (!m_initialized) {
        m_elementId = e->id();
        m_new = e->textFormats();
        m_initialized = true;
        if (isCoveredByCapture())
            setObsolete(true);
        return;
    }
    apply(m_new);
}

bool SceneElementTextFormatsUndoCommand::mergeWith(const QUndoCommand *other)
{
    if (other->id() != id() || other->isObsolete())
        return false;
    const auto *o = static_cast<const SceneElementTextFormatsUndoCommand *>(other);
    if (o->m_elementId != m_elementId)
        return false;
    m_new = o->m_new;
    return true;
}

void SceneElementTextFormatsUndoCommand::apply(const QList<QTextLayout::FormatRange> &value)
{
    const Applying applying(this);
    SceneElement *e = element();
    e->setTextFormats(value);
    if (Scene *s = e->scene())
        emit s->sceneReset(-1, e);
    makeSceneCurrent();
}

// Text

bool SceneElementTextUndoCommand::enabled = true;

SceneElementTextUndoCommand::SceneElementTextUndoCommand(SceneElement *element)
    : AbstractSceneElementUndoCommand(element)
{
    Scene *s = element != nullptr ? element->scene() : nullptr;
    if (enabled && s != nullptr && s->isUndoRedoEnabled() && !s->isInUndoCapture()) {
        m_oldText = element->text();
        m_cursorBefore = s->cursorPosition();
        m_time = clock();
    } else {
        setObsolete(true);
    }
    if (element != nullptr)
        setText(QStringLiteral("Element Text"));
}

SceneElementTextUndoCommand::~SceneElementTextUndoCommand() = default;

void SceneElementTextUndoCommand::undo()
{
    if (!m_initialized) {
        setObsolete(true);
        return;
    }
    SceneElement *e = element();
    if (e == nullptr)
        return;
    const Applying applying(this);
    e->setText(m_oldText);
    if (Scene *s = e->scene())
        emit s->sceneReset(m_cursorBefore, e);
    makeSceneCurrent();
}

void SceneElementTextUndoCommand::redo()
{
    SceneElement *e = element();
    if (e == nullptr)
        return;
    if (!m_initialized) {
        m_newText = e->text();
        m_cursorAfter = m_cursorBefore + int(m_newText.length()) - int(m_oldText.length());
        updateText();
        m_initialized = true;
        return;
    }
    const Applying applying(this);
    e->setText(m_newText);
    if (Scene *s = e->scene())
        emit s->sceneReset(m_cursorAfter, e);
    makeSceneCurrent();
}

bool SceneElementTextUndoCommand::mergeWith(const QUndoCommand *other)
{
    if (other->id() != Id || other->isObsolete())
        return false;
    const auto *o = static_cast<const SceneElementTextUndoCommand *>(other);
    if (o->m_elementId != m_elementId)
        return false;
    if (qAbs(o->m_cursorAfter - m_cursorAfter) >= 2)
        return false;
    if (qAbs(o->m_time - m_time) > 5000)
        return false;
    if (LanguageEngine::sentenceCount(o->m_newText) != LanguageEngine::sentenceCount(m_newText))
        return false;
    m_newText = o->m_newText;
    m_cursorAfter = o->m_cursorAfter;
    updateText();
    return true;
}

void SceneElementTextUndoCommand::updateText()
{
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
    SceneElement *e = m_state.createElement();
    s->insertElementAt(e, m_index);
    m_element = e;
    emit s->sceneReset(-1, e);
    makeSceneCurrent();
}

void AbstractSceneElementLifetimeUndoCommand::removeElement()
{
    SceneElement *e = element();
    if (e == nullptr)
        return;
    const Applying applying(this);
    m_state = SceneElementState::capture(e);
    Scene *s = e->scene();
    if (s != nullptr) {
        s->removeElement(e);
        emit s->sceneReset(-1, e);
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

void SceneInsertElementUndoCommand::undo()
{
    if (!m_initialized) {
        setObsolete(true);
        return;
    }
    removeElement();
}

void SceneInsertElementUndoCommand::redo()
{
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

void SceneRemoveElementUndoCommand::undo()
{
    if (!m_initialized) {
        setObsolete(true);
        return;
    }
    insertElement();
}

void SceneRemoveElementUndoCommand::redo()
{
    if (!m_initialized) {
        m_initialized = true;
        m_element = nullptr;
        if (isCoveredByCapture())
            setObsolete(true);
        return;
    }
    removeElement();
}
