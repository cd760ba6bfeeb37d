/*
 * Keeps a QTextDocument in step with a screenplay and its format, through full loads and through
 * rewrites of single scenes. A new screenplay or format goes through requestReload, which empties
 * the document and, with sync on, cuts the model signals and waits 50 ms; timerEvent then loads
 * and reconnects. Resets, paragraph count changes and heading changes of a scene gather in
 * m_sceneResetList, which processSceneResetList works off 100 ms after the last one. m_sceneStarts
 * maps a screenplay element to its first block, so it has to be cleared whenever the document is
 * emptied or exchanged. Page boundaries are evaluated 500 ms after an update ends.
 */
#include "formatting/screenplaytextdocument.h"

#include "core/garbagecollector.h"
#include "core/progressreport.h"
#include "formatting/sceneelementformat.h"
#include "formatting/screenplayformat.h"
#include "formatting/screenplaysceneblockdata.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTimerEvent>

ScreenplayTextDocument::ScreenplayTextDocument(QObject *parent)
    : QObject(parent)
{
    replaceTextDocument(nullptr);
    // Nothing to lay out yet: setting a screenplay schedules the first load.
    m_reloadTimer.stop();
}

ScreenplayTextDocument::~ScreenplayTextDocument()
{
    // Timers and connections go first, so that nothing can call back into a half-destroyed object.
    // A document owned by this object is still alive here; as a child it is deleted later, by the
    // QObject destructor.
    m_reloadTimer.stop();
    m_sceneResetTimer.stop();
    m_pageBoundaryTimer.stop();
    forgetParagraphUpdates();

    disconnectFromScreenplaySignals();
    disconnectFromScreenplayFormatSignals();
    QObject::disconnect(m_screenplayDeleteConnection);
    for (const QMetaObject::Connection &connection : std::as_const(m_activeSceneConnections))
        QObject::disconnect(connection);

    if (m_textDocument != nullptr && m_textDocument->parent() == this)
        m_textDocument->setUndoRedoEnabled(true);
    clearSceneIndex();
}

void ScreenplayTextDocument::setTextDocument(QTextDocument *document)
{
    // Null passes this check on purpose: it asks for a fresh document owned by this object, even
    // when one is already in use.
    if (document != nullptr && m_textDocument == document)
        return;
    replaceTextDocument(document);
}

void ScreenplayTextDocument::resetTextDocument()
{
    replaceTextDocument(nullptr);
}

void ScreenplayTextDocument::replaceTextDocument(QTextDocument *document)
{
    // Parentage decides ownership: a document that is a child of this object is deleted, one that
    // belongs to somebody else is left alone. The member is nulled first so that it doesn't point
    // to a document under destruction.
    if (QTextDocument *old = m_textDocument; old != nullptr && old->parent() == this) {
        m_textDocument = nullptr;
        delete old;
    }
    // The index holds block handles into the previous document, so it must be empty before a scene
    // is looked up in the new one.
    clearSceneIndex();

    if (document == nullptr)
        document = new QTextDocument(this);
    m_textDocument = document;
    // With undo off, the many edits made by loads and rewrites don't pile up on an undo stack. The
    // clear() that follows means that whatever a passed-in document contained is lost.
    document->setUndoRedoEnabled(false);
    document->clear();
    m_pageBoundaries.clear();
    ++m_documentGeneration;
    // A new document holds nothing of the last load.
    m_forceNextLoad = true;

    // The model signals stay cut until timerEvent has loaded the new document; an edit arriving
    // earlier would be applied to an empty one. Restarting a running timer pushes the load back,
    // so a burst of calls ends in one load, and updateScheduled goes out just for the call that
    // found the timer idle.
    if (m_syncEnabled) {
        disconnectFromScreenplaySignals();
        disconnectFromScreenplayFormatSignals();
        const bool wasActive = m_reloadTimer.isActive();
        m_reloadTimer.start(50, this);
        if (!wasActive)
            emit updateScheduled();
    }
    emit textDocumentChanged();
}

void ScreenplayTextDocument::setScreenplay(Screenplay *screenplay)
{
    if (m_screenplay == screenplay)
        return;

    disconnectFromScreenplaySignals();
    QObject::disconnect(m_screenplayDeleteConnection);
    m_screenplay = screenplay;
    // The connection has its own handle, apart from m_screenplayConnections, because it must hold
    // even while sync is off or a reload is pending. Otherwise a deleted screenplay would stay
    // behind in m_screenplay.
    if (screenplay != nullptr)
        m_screenplayDeleteConnection = connect(
            screenplay, &Screenplay::aboutToDelete, this, &ScreenplayTextDocument::resetScreenplay);
    requestReload();
    emit screenplayChanged();
}

void ScreenplayTextDocument::resetScreenplay()
{
    disconnectFromScreenplaySignals();
    QObject::disconnect(m_screenplayDeleteConnection);
    m_screenplay = nullptr;
    requestReload();
    emit screenplayChanged();
}

void ScreenplayTextDocument::setFormatting(ScreenplayFormat *formatting)
{
    if (m_formatting == formatting)
        return;

    disconnectFromScreenplayFormatSignals();
    // A format that is a child of this object is handed to the garbage collector when replaced;
    // one with another parent remains its owner's business.
    if (ScreenplayFormat *old = m_formatting; old != nullptr && old->parent() == this)
        GarbageCollector::instance()->add(old);
    m_formatting = formatting;
    requestReload();
    emit formattingChanged();
}

void ScreenplayTextDocument::resetFormatting()
{
    disconnectFromScreenplayFormatSignals();
    m_formatting = nullptr;
    requestReload();
    emit formattingChanged();
}

void ScreenplayTextDocument::setInjection(QObject *object)
{
    if (m_injection == object)
        return;
    m_injection = object;
    emit injectionChanged();
    requestReload();
}

void ScreenplayTextDocument::resetInjection()
{
    m_injection = nullptr;
    emit injectionChanged();
    requestReload();
}

// Options that change what a load writes: store, notify, reload.
#define QUELDA_RELOADING_SETTER(Setter, member, signal)                                            \
    void ScreenplayTextDocument::Setter(bool value)                                                \
    {                                                                                              \
        if (member == value)                                                                       \
            return;                                                                                \
        member = value;                                                                            \
        emit signal();                                                                             \
        requestReload();                                                                           \
    }

// In these setters the signal goes out before requestReload, so a directly connected listener
// still finds the old text in the document. Setting the value already held does nothing, which
// spares a reload.
QUELDA_RELOADING_SETTER(setTitlePage, m_titlePage, titlePageChanged)
QUELDA_RELOADING_SETTER(
    setIncludeLoglineInTitlePage, m_includeLoglineInTitlePage, includeLoglineInTitlePageChanged)
QUELDA_RELOADING_SETTER(setSceneNumbers, m_sceneNumbers, sceneNumbersChanged)
QUELDA_RELOADING_SETTER(setSceneIcons, m_sceneIcons, sceneIconsChanged)
QUELDA_RELOADING_SETTER(setSceneColors, m_sceneColors, sceneColorsChanged)
QUELDA_RELOADING_SETTER(setListSceneCharacters, m_listSceneCharacters, listSceneCharactersChanged)
QUELDA_RELOADING_SETTER(
    setIncludeSceneSynopsis, m_includeSceneSynopsis, includeSceneSynopsisChanged)
QUELDA_RELOADING_SETTER(
    setIncludeSceneFeaturedImage, m_includeSceneFeaturedImage, includeSceneFeaturedImageChanged)
QUELDA_RELOADING_SETTER(
    setPrintEachSceneOnANewPage, m_printEachSceneOnANewPage, printEachSceneOnANewPageChanged)
QUELDA_RELOADING_SETTER(
    setPrintEachActOnANewPage, m_printEachActOnANewPage, printEachActOnANewPageChanged)
QUELDA_RELOADING_SETTER(setTitlePageIsCentered, m_titlePageIsCentered, titlePageIsCenteredChanged)
QUELDA_RELOADING_SETTER(
    setIncludeMoreAndContdMarkers, m_includeMoreAndContdMarkers, includeMoreAndContdMarkersChanged)
QUELDA_RELOADING_SETTER(setUseSingleFont, m_useSingleFont, useSingleFontChanged)

#undef QUELDA_RELOADING_SETTER

void ScreenplayTextDocument::setHighlightDialoguesOf(const QStringList &value)
{
    // The comparison includes the order of the names: going from {A, B} to {B, A} counts as a
    // change and causes a reload.
    if (m_highlightDialoguesOf == value)
        return;
    m_highlightDialoguesOf = value;
    emit highlightDialoguesOfChanged();
    requestReload();
}

void ScreenplayTextDocument::setIncludeSceneComments(bool value)
{
    if (m_includeSceneComments == value)
        return;
    m_includeSceneComments = value;
    emit includeSceneCommentsChanged();
}

void ScreenplayTextDocument::setIncludeActBreaks(bool value)
{
    if (m_includeActBreaks == value)
        return;
    m_includeActBreaks = value;
    emit includeActBreaksChanged();
}

void ScreenplayTextDocument::setPurpose(Purpose value)
{
    if (m_purpose == value)
        return;
    m_purpose = value;
    emit purposeChanged();
}

// Switching sync on connects and loads at once, without the 50 ms delay. Switching it off also
// drops a reload that was still waiting for its timer.
void ScreenplayTextDocument::setSyncEnabled(bool value)
{
    if (m_syncEnabled == value)
        return;

    m_syncEnabled = value;
    m_reloadTimer.stop();
    if (value) {
        connectToScreenplaySignals();
        connectToScreenplayFormatSignals();
        m_progressReport = nullptr;
        loadScreenplay();
    } else {
        disconnectFromScreenplaySignals();
        disconnectFromScreenplayFormatSignals();
    }
    emit syncEnabledChanged();
}

void ScreenplayTextDocument::reload()
{
    requestReload();
}

// The one way into a delayed full load. The document is emptied at once, not when the timer fires,
// so callers must not hold on to blocks or positions across this call.
void ScreenplayTextDocument::requestReload()
{
    // Whatever the counters say, the document is emptied here, so the next
    // load must fill it again.
    m_forceNextLoad = true;
    clearSceneIndex();
    if (m_textDocument != nullptr)
        m_textDocument->clear();
    // Positions in the emptied document mean nothing any more.
    m_pageBoundaries.clear();
    ++m_documentGeneration;
    // Without sync no timer is started: the document stays empty until syncNow, loadScreenplayNow
    // or setSyncEnabled(true) loads it.
    if (!m_syncEnabled)
        return;

    // Edits made during the wait need no handling of their own, since the coming load reads the
    // model as it then is.
    disconnectFromScreenplaySignals();
    disconnectFromScreenplayFormatSignals();
    const bool wasActive = m_reloadTimer.isActive();
    m_reloadTimer.start(50, this);
    if (!wasActive)
        emit updateScheduled();
}

// Loads now instead of waiting for the timer. The progress object is borrowed for this one call:
// beginUpdate and endUpdate report to it, and the pointer is dropped afterwards so that later
// updates can't reach it. Unlike loadScreenplayNow, this leaves m_forceNextLoad as it is.
void ScreenplayTextDocument::syncNow(ProgressReport *progress)
{
    m_progressReport = progress;
    m_reloadTimer.stop();
    loadScreenplay();
    m_progressReport = nullptr;
}

void ScreenplayTextDocument::loadScreenplayNow()
{
    m_forceNextLoad = true;
    m_reloadTimer.stop();
    loadScreenplay();
}

void ScreenplayTextDocument::classBegin()
{
    // From here to componentComplete both flags make loadGuardPasses refuse, so properties set one
    // after another during QML construction don't each cause a load. m_updating is set without a
    // signal, as no update is really running.
    m_componentComplete = false;
    m_updating = true;
}

void ScreenplayTextDocument::componentComplete()
{
    m_componentComplete = true;
    m_updating = false;
    requestReload();
}

void ScreenplayTextDocument::timerEvent(QTimerEvent *event)
{
    // QBasicTimer keeps firing until stopped, so each branch stops its timer to make it
    // single-shot. Stopping comes before the work: if the work starts the same timer again, that
    // new request survives.
    if (event->timerId() == m_reloadTimer.timerId()) {
        m_progressReport = nullptr;
        m_reloadTimer.stop();
        loadScreenplay();
        m_progressReport = nullptr;
        // Reconnecting comes after the load, so model signals from the waiting time are not
        // applied on top of text that already includes their changes.
        if (m_syncEnabled) {
            connectToScreenplaySignals();
            connectToScreenplayFormatSignals();
        }
    } else if (event->timerId() == m_pageBoundaryTimer.timerId()) {
        m_pageBoundaryTimer.stop();
        evaluatePageBoundaries(true);
    } else if (event->timerId() == m_paragraphTimer.timerId()) {
        m_paragraphTimer.stop();
        writeParagraphUpdates();
    } else if (event->timerId() == m_sceneResetTimer.timerId()) {
        m_sceneResetTimer.stop();
        processSceneResetList();
    } else {
        QObject::timerEvent(event);
    }
}

// Tells whether a load has anything to do, and has side effects when it says yes: it records the
// current objects and counters and uses up m_forceNextLoad. If counter 7 was recorded and the
// screenplay is now at 9, the call returns true and stores 9; a second call then returns false.
bool ScreenplayTextDocument::loadGuardPasses()
{
    // This early return leaves m_forceNextLoad set, so a forced load that comes too early is still
    // owed later.
    if (m_updating || !m_componentComplete)
        return false;

    bool changed = m_forceNextLoad;
    Screenplay *screenplay = m_screenplay;
    // Identity is compared before the counter because counters of two different screenplays can't
    // be compared: a new one may well have the lower value.
    if (m_loadedScreenplay != screenplay)
        changed = true;
    else if (screenplay != nullptr && screenplay->modificationCounter() > m_loadedScreenplayCounter)
        changed = true;

    ScreenplayFormat *formatting = m_formatting;
    if (m_loadedFormatting != formatting)
        changed = true;
    else if (formatting != nullptr && formatting->modificationCounter() > m_loadedFormattingCounter)
        changed = true;

    if (!changed)
        return false;

    m_loadedScreenplay = screenplay;
    m_loadedScreenplayCounter = screenplay != nullptr ? screenplay->modificationCounter() : 0;
    m_loadedFormatting = formatting;
    m_loadedFormattingCounter = formatting != nullptr ? formatting->modificationCounter() : 0;
    m_forceNextLoad = false;
    return true;
}

// Updates don't nest: a second call during an update emits no signals, and the first endUpdate
// closes the whole. While m_updating is set, loadGuardPasses turns loads away.
void ScreenplayTextDocument::beginUpdate()
{
    if (!m_updating) {
        m_updating = true;
        emit updatingChanged();
        emit updateStarted();
    }
    if (m_progressReport != nullptr)
        m_progressReport->start();
}

void ScreenplayTextDocument::endUpdate()
{
    if (m_updating) {
        // The flag is cleared before the signals, so a listener that asks for a load in response
        // is not refused by loadGuardPasses.
        m_updating = false;
        emit updatingChanged();
        startPageBoundaryTimer();
        emit updateFinished();
    }
    if (m_progressReport != nullptr)
        m_progressReport->finish();
}

void ScreenplayTextDocument::startPageBoundaryTimer()
{
    // Each call restarts the 500 ms, so a series of quick updates leads to one evaluation after
    // the last of them.
    m_pageBoundaryTimer.start(500, this);
}

void ScreenplayTextDocument::connectToScreenplaySignals()
{
    Screenplay *screenplay = m_screenplay;
    // The flag is needed besides Qt::UniqueConnection, which doesn't work for lambdas: connecting
    // a second time would run removeElement and insertElement twice for one change.
    if (screenplay == nullptr || m_screenplaySignalsConnected)
        return;
    m_screenplaySignalsConnected = true;

    m_screenplayConnections
        << connect(screenplay, &Screenplay::elementMoved, this,
               &ScreenplayTextDocument::onElementMoved, Qt::UniqueConnection)
        << connect(screenplay, &Screenplay::modelReset, this,
               &ScreenplayTextDocument::onScreenplayReset, Qt::UniqueConnection)
        << connect(screenplay, &Screenplay::elementsReordered, this,
               &ScreenplayTextDocument::onScreenplayReset, Qt::UniqueConnection)
        << connect(screenplay, &Screenplay::elementRemoved, this,
               [this](ScreenplayElement *element, int) { removeElement(element); })
        << connect(screenplay, &Screenplay::elementInserted, this,
               [this](ScreenplayElement *element, int index) { insertElement(element, index); })
        << connect(screenplay, &Screenplay::activeSceneChanged, this,
               &ScreenplayTextDocument::repointActiveScene, Qt::UniqueConnection)
        // A scene placed twice keeps the active scene when the cursor moves
        // from one placement to the other.
        << connect(screenplay, &Screenplay::currentElementIndexChanged, this,
               &ScreenplayTextDocument::evaluateCurrentPage)
        << connect(screenplay, &Screenplay::modelAboutToBeReset, this,
               &ScreenplayTextDocument::onScreenplayAboutToReset, Qt::UniqueConnection)
        << connect(screenplay, &Screenplay::elementOmitted, this,
               &ScreenplayTextDocument::onElementOmittedOrIncluded)
        << connect(screenplay, &Screenplay::elementIncluded, this,
               &ScreenplayTextDocument::onElementOmittedOrIncluded);

    // Rows without a scene are skipped. A scene placed in two rows comes up twice but ends with
    // one set of connections, because connectToSceneSignals drops the earlier set first.
    for (int row = 0; row < screenplay->elementCount(); ++row) {
        ScreenplayElement *element = screenplay->elementAt(row);
        if (element != nullptr && element->scene() != nullptr)
            connectToSceneSignals(element->scene());
    }
    // The active scene may have changed while the signals were cut, so it is looked up afresh.
    repointActiveScene();
}

void ScreenplayTextDocument::disconnectFromScreenplaySignals()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_screenplayConnections))
        QObject::disconnect(connection);
    m_screenplayConnections.clear();

    // Works on a copy of the keys, because disconnectFromSceneSignals takes entries out of the map
    // while the loop runs.
    const QList<Scene *> scenes = m_sceneConnections.keys();
    for (Scene *scene : scenes)
        disconnectFromSceneSignals(scene);
    m_screenplaySignalsConnected = false;
}

void ScreenplayTextDocument::connectToScreenplayFormatSignals()
{
    ScreenplayFormat *formatting = m_formatting;
    if (formatting == nullptr || m_formattingSignalsConnected)
        return;
    m_formattingSignalsConnected = true;

    // A new default font needs new text and so a full reload; a change of screen or of the font
    // size delta keeps the text and just has the page boundaries evaluated again.
    m_formattingConnections << connect(formatting, &ScreenplayFormat::defaultFontChanged, this,
        &ScreenplayTextDocument::requestReload)
                            << connect(formatting, &ScreenplayFormat::screenChanged, this,
                                   &ScreenplayTextDocument::startPageBoundaryTimer)
                            << connect(formatting, &ScreenplayFormat::fontPointSizeDeltaChanged,
                                   this, &ScreenplayTextDocument::startPageBoundaryTimer);
    for (int type = SceneElement::Min; type <= SceneElement::Max; ++type) {
        SceneElementFormat *format = formatting->elementFormat(type);
        m_formattingConnections << connect(
            format, &SceneElementFormat::elementFormatChanged, this, [this, format] {
                // Changes reported while the element format is in a transaction are passed over,
                // so that its intermediate states don't empty the document.
                if (!format->isInTransaction())
                    requestReload();
            });
    }
}

void ScreenplayTextDocument::disconnectFromScreenplayFormatSignals()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_formattingConnections))
        QObject::disconnect(connection);
    m_formattingConnections.clear();
    m_formattingSignalsConnected = false;
}

void ScreenplayTextDocument::connectToSceneSignals(Scene *scene)
{
    if (scene == nullptr)
        return;
    // Makes the call repeatable: without it a second call would double the handlers of the scene.
    disconnectFromSceneSignals(scene);

    QList<QMetaObject::Connection> &connections = m_sceneConnections[scene];
    const auto addScene = [this, scene] { addToSceneResetList(scene); };
    connections << connect(scene, &Scene::sceneReset, this, addScene)
                << connect(scene, &Scene::sceneRefreshed, this, addScene)
                << connect(scene, &Scene::elementCountChanged, this, addScene)
                << connect(scene->heading(), &SceneHeading::textChanged, this, addScene)
                << connect(scene->heading(), &SceneHeading::enabledChanged, this, addScene);

    // A model reset re-adds the scene once the reset is over.
    auto modelResetConnection = std::make_shared<QMetaObject::Connection>();
    *modelResetConnection
        = connect(scene, &Scene::modelReset, this, [this, scene, modelResetConnection] {
              // The lambda cuts its own connection, whose handle exists only after connect() has
              // returned; hence the shared pointer, captured first and filled afterwards.
              // processSceneResetList connects the scene anew, which arms this again.
              QObject::disconnect(*modelResetConnection);
              addToSceneResetList(scene);
          });
    connections << *modelResetConnection;

    // Between the announcement and the end of a reset just sceneReset is listened to, so the
    // intermediate paragraph changes are ignored and the scene is queued once. The full set of
    // connections returns when processSceneResetList has dealt with the scene.
    connections << connect(scene, &Scene::sceneAboutToReset, this, [this, scene] {
        disconnectFromSceneSignals(scene);
        m_sceneConnections[scene] << connect(
            scene, &Scene::sceneReset, this, [this, scene] { addToSceneResetList(scene); });
    });
    // The same narrowing for a model reset, with modelReset as the one signal left.
    connections << connect(scene, &Scene::modelAboutToBeReset, this, [this, scene] {
        disconnectFromSceneSignals(scene);
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = connect(scene, &Scene::modelReset, this, [this, scene, connection] {
            QObject::disconnect(*connection);
            addToSceneResetList(scene);
        });
        m_sceneConnections[scene] << *connection;
    });
    connections << connect(scene, &Scene::sceneElementChanged, this,
        [this, scene](SceneElement *element, Scene::SceneElementChangeType type) {
            onSceneElementChanged(scene, element, int(type));
        });
    // By the time destroyed is emitted the Scene part of the object is gone, so the pointer serves
    // purely as a key here. Qt drops the connections themselves along with their sender.
    connections << connect(
        scene, &QObject::destroyed, this, [this, scene] { m_sceneConnections.remove(scene); });
}

void ScreenplayTextDocument::disconnectFromSceneSignals(Scene *scene)
{
    // take() returns an empty list for an unknown scene, so this may be called for scenes that
    // were not connected.
    const QList<QMetaObject::Connection> connections = m_sceneConnections.take(scene);
    for (const QMetaObject::Connection &connection : connections)
        QObject::disconnect(connection);
}

void ScreenplayTextDocument::repointActiveScene()
{
    Scene *scene = m_screenplay != nullptr ? m_screenplay->activeScene() : nullptr;
    // The connections are exchanged only when the scene really differs, but the current page is
    // evaluated in either case, since the caller may have cut or missed signals before.
    if (scene != m_activeScene) {
        for (const QMetaObject::Connection &connection : std::as_const(m_activeSceneConnections))
            QObject::disconnect(connection);
        m_activeSceneConnections.clear();
        m_activeScene = scene;
        if (scene != nullptr) {
            m_activeSceneConnections << connect(
                scene, &Scene::aboutToDelete, this, &ScreenplayTextDocument::onActiveSceneDestroyed)
                                     << connect(scene, &Scene::cursorPositionChanged, this,
                                            &ScreenplayTextDocument::evaluateCurrentPage);
        }
    }
    evaluateCurrentPage();
}

void ScreenplayTextDocument::onActiveSceneDestroyed()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_activeSceneConnections))
        QObject::disconnect(connection);
    m_activeSceneConnections.clear();
    // Nulling the pointer matters for the comparison in repointActiveScene: a later scene
    // allocated at the same address would otherwise look unchanged and stay unconnected.
    m_activeScene = nullptr;
}

void ScreenplayTextDocument::onElementMoved(ScreenplayElement *element, int from, int to)
{
    Q_UNUSED(from)
    removeElement(element);
    // Removal has to come first, so that the scene is not in the document twice and the target
    // index counts the remaining elements as the screenplay does.
    insertElement(element, to);
}

void ScreenplayTextDocument::onElementOmittedOrIncluded(ScreenplayElement *element, int index)
{
    // The scene is taken out and inserted again at its own index, so that it is written according
    // to its new state.
    removeElement(element);
    insertElement(element, index);
}

void ScreenplayTextDocument::onScreenplayAboutToReset()
{
    m_screenplayIsBeingReset = true;
}

void ScreenplayTextDocument::onScreenplayReset()
{
    // Also runs for elementsReordered, where no single scene can be singled out. The load is
    // forced, so it doesn't depend on the modification counters.
    m_screenplayIsBeingReset = false;
    loadScreenplayNow();
}

void ScreenplayTextDocument::addToSceneResetList(Scene *scene)
{
    if (scene == nullptr)
        return;
    bool listed = false;
    // A scene is listed once however many signals it sends, but each signal restarts the 100 ms,
    // so the rewrite waits for a pause in the changes.
    for (const QPointer<Scene> &entry : std::as_const(m_sceneResetList))
        listed |= entry == scene;
    if (!listed)
        m_sceneResetList.append(scene);
    if (!m_sceneResetList.isEmpty())
        m_sceneResetTimer.start(100, this);

    if (m_updateScheduledAnnounced || m_screenplay == nullptr || m_textDocument == nullptr)
        return;

    // Announce an update when the paragraph counts moved noticeably.
    int difference = 0;
    // Sums the gap between model and document over the listed scenes and their placements. A scene
    // of 6 paragraphs laid out as a heading and 6 blocks gives |6 - 7| = 1. With 9 paragraphs in
    // the model the gap is 2 and nothing is sent; with 10 it is 3 and updateScheduled goes out,
    // once per batch.
    for (const QPointer<Scene> &entry : std::as_const(m_sceneResetList)) {
        if (entry.isNull())
            continue;
        const QList<int> rows = entry->screenplayElementIndexList();
        for (int row : rows) {
            const SceneBlocks blocks = findSceneBlocks(m_screenplay->elementAt(row));
            if (!blocks.isValid())
                continue;
            // Starts at 1 because the loop stops on reaching the last block without counting it.
            int count = 1;
            for (QTextBlock block = blocks.first; block != blocks.last; block = block.next())
                ++count;
            difference += qAbs(entry->elementCount() - count);
        }
    }
    if (difference > 2) {
        emit updateScheduled();
        m_updateScheduledAnnounced = true;
    }
}

void ScreenplayTextDocument::processSceneResetList()
{
    m_updateScheduledAnnounced = false;
    if (m_sceneResetList.isEmpty())
        return;
    if (m_screenplay == nullptr || m_textDocument == nullptr) {
        m_sceneResetList.clear();
        return;
    }

    beginUpdate();
    // The list is moved out before the work starts, so a scene added meanwhile goes into the next
    // batch instead of changing the list being walked.
    const QList<QPointer<Scene>> scenes = std::exchange(m_sceneResetList, {});
    for (const QPointer<Scene> &scene : scenes) {
        // The entries are guarded pointers: a scene deleted during the 100 ms wait reads as null.
        if (scene.isNull())
            continue;
        const QList<ScreenplayElement *> elements = m_screenplay->sceneElements(scene);
        for (ScreenplayElement *element : elements) {
            const SceneBlocks blocks = findSceneBlocks(element);
            if (!blocks.isValid())
                continue;
            // For display the existing blocks are refreshed if possible, and rewriting is the
            // fallback; for other purposes the scene is rewritten straight away. The blocks are
            // looked up again afterwards because the refresh may have changed them.
            if (m_purpose == ForDisplay && refreshSceneInPlace(element)) {
                // A heading switched on or off changes the space above the scene.
                updateSceneTopMargin(findSceneBlocks(element).first);
                continue;
            }
            rewriteScene(element, blocks);
        }
        // Restores the connections that the reset handlers in connectToSceneSignals had narrowed
        // to one signal.
        disconnectFromSceneSignals(scene);
        connectToSceneSignals(scene);
    }
    endUpdate();
    startPageBoundaryTimer();
}

// Returns the first and last block of a scene, both inclusive, or an invalid pair if the scene
// isn't laid out or its recorded start no longer fits. With blocks labelled A A B B B C, the
// recorded start of B is the third block, and the walk ends at the fifth.
ScreenplayTextDocument::SceneBlocks ScreenplayTextDocument::findSceneBlocks(
    ScreenplayElement *element) const
{
    SceneBlocks blocks;
    if (element == nullptr || m_textDocument == nullptr)
        return blocks;
    const auto it = m_sceneStarts.constFind(element);
    if (it == m_sceneStarts.cend())
        return blocks;

    // The start of a scene is kept up to date by every edit that moves it;
    // the run of paragraphs from there is the scene.
    const QTextBlock first = it.value();
    // The last condition checks that the recorded block really begins the run: if the block before
    // it has the same element, the start is out of date and working from it would leave part of
    // the scene behind.
    if (!first.isValid() || first.document() != m_textDocument
        || ScreenplaySceneBlockData::screenplayElementOf(first) != element
        || ScreenplaySceneBlockData::screenplayElementOf(first.previous()) == element)
        return blocks;
    blocks.first = first;
    blocks.last = first;
    for (QTextBlock next = first.next();
         next.isValid() && ScreenplaySceneBlockData::screenplayElementOf(next) == element;
         next = next.next())
        blocks.last = next;
    return blocks;
}

// Replaces the paragraphs of one scene and leaves its neighbours in place. The passed blocks must
// come from findSceneBlocks on the unchanged document and are no longer usable once the text has
// been removed.
void ScreenplayTextDocument::rewriteScene(ScreenplayElement *element, const SceneBlocks &blocks)
{
    QTextDocument *document = m_textDocument;
    const int firstPosition = blocks.first.position();
    QTextCursor cursor(document);
    cursor.setPosition(firstPosition);
    // A block's length includes its separator, so the selection stops just before it. With the
    // first block at 100 and the last at 140 with length 21, it covers 100 to 160 and leaves the
    // separator at 160. One empty paragraph remains to write into, and the next scene isn't merged
    // with this one.
    cursor.setPosition(
        blocks.last.position() + blocks.last.length() - 1, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    // What is left is the last paragraph, with its formats and data.
    cursor.block().setUserData(nullptr);
    // Plain formats keep the margins and character style of the old paragraph from carrying over
    // into the new text.
    cursor.setBlockFormat(QTextBlockFormat());
    cursor.setBlockCharFormat(QTextCharFormat());
    m_sceneStarts.remove(element);

    const int row = m_screenplay != nullptr ? m_screenplay->indexOfElement(element) : -1;
    writeScene(element, row, cursor, true);
    // The paragraph after the rewritten scene, if there is one, starts the next scene, whose space
    // above may depend on what now precedes it. This relies on writeScene leaving the cursor in
    // the last paragraph it wrote.
    updateSceneTopMargin(cursor.block().next());
}

void ScreenplayTextDocument::clearSceneIndex()
{
    // Forgets the recorded starts without touching the text; findSceneBlocks finds no scene until
    // starts are recorded again.
    m_sceneStarts.clear();
}

#include "moc_screenplaytextdocument.cpp"
