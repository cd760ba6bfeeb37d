#pragma once

#include "core/notification.h"
#include "core/notificationmanager.h"
#include "core/undohub.h"
#include "core/undostack.h"
#include "document/queldadocument.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/screenplay.h"
#include "model/structure/character.h"
#include "model/structure/structure.h"
#include "model/structure/structureelement.h"

#include <QCoreApplication>
#include <QHash>
#include <QStringList>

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

// Watches the notices posted from its making on.
class NoticeWatch
{
public:
    NoticeWatch()
        : m_before(NotificationManager::instance()->count())
    {
    }
    // The one notice posted since, as "title: text", and dismisses it; empty when none was,
    // their number when more were.
    QString take() const
    {
        NotificationManager *notifications = NotificationManager::instance();
        const int posted = notifications->count() - m_before;
        if (posted != 1)
            return posted == 0 ? QString() : QStringLiteral("%1 notices").arg(posted);
        Notification *notice = notifications->notificationAt(m_before);
        const QString taken = notice->title() + QStringLiteral(": ") + notice->text();
        notice->setActive(false);
        return taken;
    }

private:
    int m_before;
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

// The paragraph types of the tokens of appendParagraphs.
inline const QHash<QChar, SceneElement::Type> &paragraphTypes()
{
    static const QHash<QChar, SceneElement::Type> types { { u'A', SceneElement::Action },
        { u'C', SceneElement::Character }, { u'D', SceneElement::Dialogue },
        { u'P', SceneElement::Parenthetical }, { u'H', SceneElement::Heading } };
    return types;
}

// Paragraphs from tokens "A:text" (action), "C:" cue, "D:" dialogue,
// "P:" parenthetical, "H:" heading.
inline void appendParagraphs(Scene *scene, const QStringList &tokens)
{
    for (const QString &token : tokens)
        scene->appendElement(token.mid(2), paragraphTypes().value(token.at(0)));
}

// count characters named W0, W1 ... of the structure, each related to the
// next two (the last ones to the first): a web with more paths between two
// of them than a search could walk one by one.
inline QList<Character *> addCharacterWeb(Structure *structure, int count)
{
    QList<Character *> web;
    for (int i = 0; i < count; ++i)
        web.append(structure->addCharacter(QStringLiteral("W%1").arg(i)));
    for (int i = 0; i < count; ++i) {
        web[i]->addRelationship(QStringLiteral("near"), web[(i + 1) % count]);
        web[i]->addRelationship(QStringLiteral("near"), web[(i + 2) % count]);
    }
    return web;
}

} // namespace ModelTesting
