/*
 * Delays the rewriting of an edited paragraph and merges repeated requests into one write. A
 * caller gets an updater from find() and calls schedule(); when the timer fires, update() retires
 * the object and passes the element to the document. flushOthers() reaches the remaining updaters
 * through a static list kept by the constructor and destructor. Retirement is final, so a later
 * edit gets a new updater.
 */
#include "formatting/sceneelementblocktextupdater.h"

#include "formatting/screenplaytextdocument.h"
#include "model/screenplay/sceneelement.h"

#include <QTimerEvent>

QList<SceneElementBlockTextUpdater *> SceneElementBlockTextUpdater::s_updaters;

SceneElementBlockTextUpdater::SceneElementBlockTextUpdater(
    ScreenplayTextDocument *document, SceneElement *element)
    : QObject(element)
    , m_element(element)
    , m_document(document)
{
    s_updaters.append(this);
    // With the layout gone there is nothing to write to, and retire() alone would leave the timer
    // running until the deferred deletion.
    if (document != nullptr)
        connect(document, &QObject::destroyed, this, [this] {
            m_timer.stop();
            retire();
        });
}

SceneElementBlockTextUpdater::~SceneElementBlockTextUpdater()
{
    m_timer.stop();
    s_updaters.removeOne(this);
}

SceneElementBlockTextUpdater *SceneElementBlockTextUpdater::find(
    ScreenplayTextDocument *document, SceneElement *element)
{
    if (element == nullptr)
        return nullptr;
    // A retired updater may still wait for its deletion; it takes no work.
    const QList<SceneElementBlockTextUpdater *> children
        = element->findChildren<SceneElementBlockTextUpdater *>(Qt::FindDirectChildrenOnly);
    for (SceneElementBlockTextUpdater *child : children) {
        if (!child->m_retired && child->m_document == document)
            return child;
    }
    return new SceneElementBlockTextUpdater(document, element);
}

void SceneElementBlockTextUpdater::schedule()
{
    // Starting a running QBasicTimer replaces its wait: calls at 0, 200 and 400 ms give one write
    // at about 900 ms.
    if (!m_retired && !m_element.isNull())
        m_timer.start(500, this);
}

void SceneElementBlockTextUpdater::flushOthers()
{
    // The loop runs over a copy, and contains() checks each pointer before it is used, in case a
    // write changes the live list.
    const QList<SceneElementBlockTextUpdater *> updaters = s_updaters;
    for (SceneElementBlockTextUpdater *updater : updaters) {
        if (updater != this && s_updaters.contains(updater) && !updater->m_retired)
            updater->update();
    }
}

void SceneElementBlockTextUpdater::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_timer.timerId())
        update();
    else
        QObject::timerEvent(event);
}

void SceneElementBlockTextUpdater::retire()
{
    if (m_retired)
        return;
    m_retired = true;
    deleteLater();
}

void SceneElementBlockTextUpdater::update()
{
    // Retiring comes first so that a find() made during the write does not return this object. An
    // updater with no wait running writes nothing, yet still retires.
    retire();
    if (!m_timer.isActive())
        return;
    m_timer.stop();

    ScreenplayTextDocument *document = m_document;
    SceneElement *element = m_element;
    if (document == nullptr || element == nullptr)
        return;
    document->updateParagraphText(element);
}

#include "moc_sceneelementblocktextupdater.cpp"
