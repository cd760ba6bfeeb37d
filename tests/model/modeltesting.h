#pragma once

#include "core/undohub.h"
#include "core/undostack.h"
#include "document/queldadocument.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/screenplay.h"
#include "model/structure/structure.h"
#include "model/structure/structureelement.h"

#include <QCoreApplication>

#include <memory>

namespace ModelTesting {

// An undo stack that is the hub's active stack while it lives.
class ActiveUndoStack
{
public:
    ActiveUndoStack()
        : m_stack(std::make_unique<UndoStack>())
    {
        m_stack->setActive(true);
    }
    QUndoStack *operator->() const { return m_stack.get(); }
    QUndoStack *get() const { return m_stack.get(); }

private:
    std::unique_ptr<UndoStack> m_stack;
};

// A scene on a new index card of the document's structure, so that undo
// commands find it by id; undo recording is on.
inline Scene *sceneInDocument()
{
    Structure *structure = QueldaDocument::instance()->structure();
    auto *card = new StructureElement(structure);
    card->setScene(new Scene(card));
    structure->addElement(card);
    card->scene()->setUndoRedoEnabled(true);
    return card->scene();
}

// Lets posted change reports, timers and deferred deletions run.
inline void processEvents()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Resets the document and takes away the blank scene that a reset leaves, so that a test
// starts from an empty structure and screenplay.
inline void emptyDocument()
{
    QueldaDocument *document = QueldaDocument::instance();
    document->reset();
    const bool wasDisabled = UndoHub::undoDisabled;
    UndoHub::undoDisabled = true;
    document->screenplay()->clearElements();
    document->structure()->clearElements();
    UndoHub::undoDisabled = wasDisabled;
    processEvents();
}

} // namespace ModelTesting
