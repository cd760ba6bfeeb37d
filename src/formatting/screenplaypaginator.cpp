/*
 * Keeps the page count, lengths and cursor page of a screenplay current by having a worker on its
 * own thread lay the pages out. The setters and the screenplay's signals turn into requests that
 * go out through m_node; the answers return as lists of records, which are bound to the
 * screenplay's elements by serial number and then read by the length queries. Requests are counted
 * on the way out and the worker reports how many it has answered, which is how syncing is known.
 * Single paragraph edits are gathered for one pass of the event loop, and must be sent before a
 * later structural change.
 */
#include "formatting/screenplaypaginator.h"

#include "core/qobjectserializer.h"
#include "formatting/formatteddocument.h"
#include "formatting/scenecontent.h"
#include "formatting/screenplayformat.h"
#include "formatting/screenplaypagelayout.h"
#include "formatting/screenplaypaginatorworker.h"
#include "formatting/screenplaypaginatorworkernode.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"

#include <QHash>
#include <QThread>
#include <QTimer>
#include <QTimerEvent>

namespace {

bool isPaginatable(const ScreenplayElement *element)
{
    return element != nullptr
        && (element->elementType() == ScreenplayElement::BreakElementType
            || element->scene() != nullptr);
}

// The worker keeps only entries that can be laid out (breaks and entries
// with a scene); a screenplay row maps to the number of those before it.
int contentIndex(const Screenplay *screenplay, int row)
{
    // For the rows scene, entry without a scene, break, scene, row 3 gives 2, as the second entry
    // is not counted. Only rows before the given one matter, so the result does not depend on
    // whether the entry at that row is still there.
    int index = 0;
    for (int i = 0; i < row && i < screenplay->elementCount(); ++i) {
        if (isPaginatable(screenplay->elementAt(i)))
            ++index;
    }
    return index;
}

} // namespace

ScreenplayPaginator::ScreenplayPaginator(QObject *parent)
    : QObject(parent)
{
    // Done before any request or answer can cross threads, since queued signals need their
    // argument types registered.
    ScreenplayPaginatorWorker::registerTypes();

    m_thread = new QThread(this);
    m_thread->setObjectName(QStringLiteral("ScreenplayPaginator"));
    // The worker gets no parent, because Qt does not move an object that has one to another
    // thread.
    m_worker = new ScreenplayPaginatorWorker(nullptr, nullptr, nullptr);
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start(QThread::InheritPriority);

    m_node = new ScreenplayPaginatorWorkerNode(this);
    m_node->setWorker(m_worker);
    connect(m_node, &ScreenplayPaginatorWorkerNode::paginationComplete, this,
        &ScreenplayPaginator::onPaginationComplete);
    connect(m_node, &ScreenplayPaginatorWorkerNode::cursorQueryResponse, this,
        &ScreenplayPaginator::onCursorQueryResponse);
    connect(m_node, &ScreenplayPaginatorWorkerNode::busyChanged, this,
        &ScreenplayPaginator::busyChanged);

    // The setters only store a value and emit; these connections to the paginator's own signals
    // are what send the requests. Removing one leaves the worker with outdated data.
    connect(this, &ScreenplayPaginator::enabledChanged, this, &ScreenplayPaginator::reset);
    connect(this, &ScreenplayPaginator::formatChanged, this, &ScreenplayPaginator::sendUseFormat);
    connect(this, &ScreenplayPaginator::screenplayChanged, this, &ScreenplayPaginator::sendReset);
    connect(this, &ScreenplayPaginator::cursorPositionChanged, this,
        &ScreenplayPaginator::sendCursorQuery);

    // Deferred so that the creator can set a format and a screenplay first. For an object built by
    // QML the call does nothing until componentComplete(), since classBegin() clears the flag it
    // checks.
    QTimer::singleShot(0, this, &ScreenplayPaginator::useDefaultFormatAndScreenplay);
}

ScreenplayPaginator::~ScreenplayPaginator()
{
    // A run in progress notices the request at its next check and ends; the
    // thread's finished signal then deletes the worker there.
    m_thread->requestInterruption();
    m_thread->quit();
    // The thread object is a child of this one and must have ended before it is destroyed, so the
    // destructor blocks until the worker's current step returns.
    m_thread->wait();
}

Screenplay *ScreenplayPaginator::screenplay() const
{
    return m_screenplay.data();
}

ScreenplayFormat *ScreenplayPaginator::format() const
{
    return m_format.data();
}

bool ScreenplayPaginator::isBusy() const
{
    return m_node->isBusy();
}

void ScreenplayPaginator::setScreenplay(Screenplay *value)
{
    if (m_screenplay == value)
        return;

    if (m_screenplay != nullptr)
        disconnect(m_screenplay, nullptr, this, nullptr);

    // The old results go before the new screenplay is in place, so records of one are never shown
    // with the other.
    clearPagination();
    m_screenplay = value;

    if (value != nullptr) {
        using S = Screenplay;
        using P = ScreenplayPaginator;
        connect(value, &S::elementInserted, this, &P::onElementInserted);
        connect(value, &S::elementRemoved, this, &P::onElementRemoved);
        connect(value, &S::elementOmitted, this, &P::onElementOmitted);
        connect(value, &S::elementIncluded, this, &P::onElementIncluded);
        connect(value, &S::elementSceneContentChanged, this,
            [this](ScreenplayElement *element) { onElementSceneContentChanged(element); });
        connect(value, &S::elementSceneHeadingChanged, this,
            [this](ScreenplayElement *element) { onElementSceneHeadingChanged(element); });
        connect(value, &S::elementSceneElementChanged, this, &P::onElementSceneElementChanged);
        // There is no request for moving an entry, so a new order is sent as the complete content,
        // like a model reset.
        connect(value, &S::modelReset, this, &P::sendReset);
        connect(value, &S::elementsReordered, this, &P::sendReset);
        connect(value, &S::currentElementIndexChanged, this, &P::sendCursorQuery);
        connect(value, &S::aboutToDelete, this, &P::onScreenplayAboutToDelete);
    }

    emit screenplayChanged();
}

void ScreenplayPaginator::setFormat(ScreenplayFormat *value)
{
    if (m_format == value)
        return;

    // The page layout is a sender of its own, and disconnecting the format does not cover it.
    if (m_format != nullptr) {
        disconnect(m_format, nullptr, this, nullptr);
        disconnect(m_format->pageLayout(), nullptr, this, nullptr);
    }

    m_format = value;
    if (value != nullptr) {
        connect(value, &ScreenplayFormat::formatChanged, this, &ScreenplayPaginator::sendUseFormat);
        connect(value->pageLayout(), &ScreenplayPageLayout::paperSizeChanged, this,
            &ScreenplayPaginator::sendUseFormat);
    }

    clearPagination();
    emit formatChanged();
}

void ScreenplayPaginator::setEnabled(bool value)
{
    if (m_enabled == value)
        return;
    m_enabled = value;
    // The results are dropped on switching either way. On enabling, enabledChanged then runs
    // reset(), which sends everything again, so changes made while disabled need no record.
    clearPagination();
    updateSyncing();
    emit enabledChanged();
}

// A negative position means that there is no cursor; sendCursorQuery() then zeroes the cursor
// values and asks the worker nothing.
void ScreenplayPaginator::setCursorPosition(int value)
{
    if (m_cursorPosition == value)
        return;
    m_cursorPosition = value;
    emit cursorPositionChanged();
}

void ScreenplayPaginator::useDefaultFormatAndScreenplay()
{
    if (!m_componentComplete)
        return;

    FormattedDocument *document = FormattedDocument::instance();
    if (document == nullptr)
        return;
    // A format or screenplay set by the caller is kept. The format is filled in first, so its
    // request goes out before the one with the content.
    if (m_format == nullptr)
        setFormat(document->printFormat());
    if (m_screenplay == nullptr)
        setScreenplay(document->screenplay());
}

// The order matters: first the format, then the content to be laid out with it, and last the
// cursor query, which refers to that content.
void ScreenplayPaginator::reset()
{
    clearPagination();
    sendUseFormat();
    if (m_enabled) {
        sendReset();
        sendCursorQuery();
    }
}

// Gives a row in the pagination records, not in the screenplay; the two differ once an entry is
// left out as not paginatable. The result is -1 for null, for an element of another screenplay,
// for one the last run did not include, and while there are no records.
int ScreenplayPaginator::indexOf(ScreenplayElement *element) const
{
    if (element == nullptr || element->screenplay() != m_screenplay || m_records.isEmpty())
        return -1;
    return m_rows.value(element->serialNumber(), -1);
}

ScreenplayPaginatorRecord ScreenplayPaginator::recordAt(int row) const
{
    if (row < 0 || row >= m_records.size())
        return ScreenplayPaginatorRecord();
    return m_records.at(row);
}

bool ScreenplayPaginator::rowRange(
    ScreenplayElement *from, ScreenplayElement *until, int &first, int &last) const
{
    first = indexOf(from);
    if (first < 0)
        return false;
    // A missing or unknown end element narrows the range to the first row alone. An end before the
    // start, say rows 5 to 3, makes the range invalid, and the sums then return zero.
    last = until != nullptr ? indexOf(until) : -1;
    if (last < 0)
        last = first;
    return last >= first;
}

// The member pointer picks the record field to add up, so pixelLength() and pageLength() share one
// loop. Breaks within the range add nothing, nor do records that onPaginationComplete() could not
// bind to an element.
qreal ScreenplayPaginator::sceneSum(ScreenplayElement *from, ScreenplayElement *until,
    qreal ScreenplayPaginatorRecord::*field) const
{
    int first = 0, last = 0;
    if (!rowRange(from, until, first, last))
        return 0;
    qreal sum = 0;
    for (int row = first; row <= last; ++row) {
        const ScreenplayPaginatorRecord &record = m_records.at(row);
        const ScreenplayElement *element = record.element();
        if (element != nullptr && element->elementType() == ScreenplayElement::SceneElementType)
            sum += record.*field;
    }
    return sum;
}

qreal ScreenplayPaginator::pixelLength(ScreenplayElement *from, ScreenplayElement *until) const
{
    return sceneSum(from, until, &ScreenplayPaginatorRecord::pixelLength);
}

qreal ScreenplayPaginator::pageLength(ScreenplayElement *from, ScreenplayElement *until) const
{
    return sceneSum(from, until, &ScreenplayPaginatorRecord::pageLength);
}

QTime ScreenplayPaginator::timeLength(ScreenplayElement *from, ScreenplayElement *until) const
{
    const QTime zero(0, 0, 0);
    int first = 0, last = 0;
    if (!rowRange(from, until, first, last))
        return zero;
    // Times of day cannot be added directly, so each length is turned into seconds from midnight:
    // 00:01:30 and 00:00:45 make 135 seconds, returned as 00:02:15. Records without a valid time
    // are skipped.
    int seconds = 0;
    for (int row = first; row <= last; ++row) {
        const ScreenplayPaginatorRecord &record = m_records.at(row);
        const ScreenplayElement *element = record.element();
        if (element != nullptr && element->elementType() == ScreenplayElement::SceneElementType
            && record.timeLength.isValid())
            seconds += zero.secsTo(record.timeLength);
    }
    return zero.addSecs(seconds);
}

// QML calls this before it sets the properties and componentComplete() after, so the defaults
// cannot take the place of values still to be assigned.
void ScreenplayPaginator::classBegin()
{
    m_componentComplete = false;
}

void ScreenplayPaginator::componentComplete()
{
    m_componentComplete = true;
    useDefaultFormatAndScreenplay();
}

void ScreenplayPaginator::clearPagination()
{
    // While this is false, onCursorQueryResponse() drops answers that were already on their way.
    m_paginated = false;
    m_records.clear();
    m_receivedRecords.clear();
    m_rows.clear();
    m_pageCount = 0;
    m_totalTime = QTime(0, 0, 0, 0);
    m_totalPixelLength = 0;
    m_totalPageLength1_8.clear();
    // The cursor goes with the pages before either change is told: nobody hears of a cursor
    // on a page of none.
    zeroCursor();
    emit paginationUpdated();
    emit cursorUpdated();
}

void ScreenplayPaginator::clearCursor()
{
    zeroCursor();
    emit cursorUpdated();
}

void ScreenplayPaginator::zeroCursor()
{
    m_cursorPage = 0;
    m_cursorTime = QTime(0, 0, 0, 0);
    m_cursorPixelOffset = 0;
}

// Called just before each request that changes the format or the content, so that the count is up
// before an answer can arrive. Cursor queries are not counted and do not affect syncing.
void ScreenplayPaginator::countRequest()
{
    ++m_sentRequests;
    updateSyncing();
}

void ScreenplayPaginator::updateSyncing()
{
    // With 3 requests sent and 2 answered the pages are still out of date. A running paragraph
    // timer counts too, because its changes have not yet become a request.
    const bool syncing = m_enabled
        && (m_answeredRequests < m_sentRequests || m_paragraphTimer.isActive());
    if (syncing == m_syncing)
        return;
    m_syncing = syncing;
    emit syncingChanged();
}

void ScreenplayPaginator::sendUseFormat()
{
    if (!m_enabled)
        return;
    ScreenplayFormat *format = m_format;
    // Without a format of its own the paginator uses the open document's print format; if there is
    // no document either, a null format goes to formatJson().
    if (format == nullptr) {
        FormattedDocument *document = FormattedDocument::instance();
        format = document != nullptr ? document->printFormat() : nullptr;
    }
    countRequest();
    emit m_node->useFormat(formatJson(format));
}

void ScreenplayPaginator::sendReset()
{
    // The whole content goes; paragraph changes waiting are part of it.
    m_paragraphTimer.stop();
    m_changedElements.clear();
    m_changedParagraphs.clear();
    if (!m_enabled) {
        updateSyncing();
        return;
    }
    countRequest();
    emit m_node->reset(SceneContent::fromScreenplay(m_screenplay));
}

void ScreenplayPaginator::sendCursorQuery()
{
    ScreenplayElement *current = nullptr;
    if (m_enabled && m_cursorPosition >= 0 && m_screenplay != nullptr
        && m_screenplay->currentElementIndex() >= 0)
        current = m_screenplay->elementAt(m_screenplay->currentElementIndex());
    // Reached with a null element if the pagination is off, the position is negative, or there is
    // no screenplay or current element; the old cursor values must not stay visible then.
    if (current == nullptr) {
        clearCursor();
        return;
    }
    // The element is named by its serial number, which unlike a row stays the same when entries
    // before it come or go.
    emit m_node->queryCursor(m_cursorPosition, current->serialNumber());
}

void ScreenplayPaginator::onElementInserted(ScreenplayElement *element, int index)
{
    // Paragraph changes still waiting are older than this insertion, so they go first and the
    // worker receives the edits in the order they were made. The other handlers for structure and
    // scene changes do the same.
    sendParagraphChanges();
    if (!m_enabled || !isPaginatable(element))
        return;
    countRequest();
    emit m_node->insertElement(
        contentIndex(m_screenplay, index), SceneContent::fromElement(element));
}

void ScreenplayPaginator::onElementRemoved(ScreenplayElement *element, int index)
{
    sendParagraphChanges();
    // An entry that cannot be laid out was never sent to the worker, so removing it by index would
    // hit a neighbour.
    if (!m_enabled || !isPaginatable(element))
        return;
    countRequest();
    emit m_node->removeElement(contentIndex(m_screenplay, index));
}

void ScreenplayPaginator::onElementOmitted(ScreenplayElement *element, int index)
{
    sendParagraphChanges();
    if (!m_enabled || !isPaginatable(element))
        return;
    countRequest();
    emit m_node->omitElement(contentIndex(m_screenplay, index));
}

void ScreenplayPaginator::onElementIncluded(ScreenplayElement *element, int index)
{
    sendParagraphChanges();
    if (!m_enabled || !isPaginatable(element))
        return;
    countRequest();
    emit m_node->includeElement(contentIndex(m_screenplay, index));
}

void ScreenplayPaginator::onElementSceneContentChanged(ScreenplayElement *element)
{
    sendParagraphChanges();
    if (!m_enabled || element == nullptr)
        return;
    // The complete scene goes out here; the heading handler below sends just one paragraph,
    // addressed by the element's serial number.
    countRequest();
    emit m_node->updateScene(SceneContent::fromElement(element));
}

void ScreenplayPaginator::onElementSceneHeadingChanged(ScreenplayElement *element)
{
    sendParagraphChanges();
    if (!m_enabled || element == nullptr || element->scene() == nullptr)
        return;
    countRequest();
    emit m_node->updateParagraph(
        SceneParagraph::fromHeading(element->scene()->heading()), element->serialNumber());
}

void ScreenplayPaginator::onElementSceneElementChanged(
    ScreenplayElement *element, SceneElement *paragraph)
{
    if (!m_enabled || element == nullptr || paragraph == nullptr)
        return;
    // The list keeps the order in which elements first changed, and the hash holds the paragraphs
    // of each. A paragraph edited repeatedly before the timer fires is recorded once.
    auto it = m_changedParagraphs.find(element);
    if (it == m_changedParagraphs.end()) {
        m_changedElements.append(element);
        it = m_changedParagraphs.insert(element, {});
    }
    if (!it->contains(paragraph))
        it->append(paragraph);
    // A running timer is not started again, so a steady stream of edits cannot keep postponing the
    // request.
    if (!m_paragraphTimer.isActive()) {
        m_paragraphTimer.start(0, this);
        updateSyncing();
    }
}

void ScreenplayPaginator::sendParagraphChanges()
{
    m_paragraphTimer.stop();
    // Both containers are emptied before anything is emitted, so a change reported during the loop
    // starts a new batch.
    const QList<QPointer<ScreenplayElement>> elements = std::exchange(m_changedElements, {});
    const QHash<ScreenplayElement *, QList<QPointer<SceneElement>>> paragraphs
        = std::exchange(m_changedParagraphs, {});
    // Changes are dropped while the pagination is off, because enabling it sends the complete
    // content.
    if (!m_enabled || elements.isEmpty()) {
        updateSyncing();
        return;
    }
    for (const QPointer<ScreenplayElement> &element : elements) {
        // The element may have been deleted, or have left this screenplay, since its change was
        // recorded. The hash is keyed by plain pointers, so this test has to come before the
        // lookup.
        if (element.isNull() || element->screenplay() != m_screenplay)
            continue;
        const QList<QPointer<SceneElement>> changed = paragraphs.value(element);
        countRequest();
        // One paragraph that still exists is sent alone. Two or more changed paragraphs, or a
        // single one deleted in the meantime, cause the whole scene to be sent instead.
        if (changed.size() == 1 && !changed.first().isNull())
            emit m_node->updateParagraph(
                SceneParagraph::fromElement(changed.first()), element->serialNumber());
        else
            emit m_node->updateScene(SceneContent::fromElement(element));
    }
    updateSyncing();
}

void ScreenplayPaginator::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_paragraphTimer.timerId())
        sendParagraphChanges();
    else
        QObject::timerEvent(event);
}

void ScreenplayPaginator::onScreenplayAboutToDelete()
{
    if (m_screenplay != nullptr)
        disconnect(m_screenplay, nullptr, this, nullptr);
    m_screenplay = nullptr;
    // This runs sendReset(), which also discards paragraph changes still waiting for elements of
    // the screenplay that is going away.
    emit screenplayChanged();
}

void ScreenplayPaginator::onPaginationComplete(const QList<ScreenplayPaginatorRecord> &items,
    qreal pixelLength, int pageCount, const QTime &totalTime, const QString &totalPageLength1_8,
    int answeredRequests)
{
    // The maximum keeps the count from going backwards should a smaller number arrive after a
    // larger one.
    m_answeredRequests = qMax(m_answeredRequests, answeredRequests);
    if (!m_enabled) {
        // A run that ended after the pagination was switched off.
        updateSyncing();
        return;
    }

    // The worker answers a request that changed nothing with the last run's records, shared,
    // not copied. A long screenplay just opened sends such a request per scene: binding every
    // record each time would cost the square of the scene count.
    const bool sameRun = !m_records.isEmpty() && items.constData() == m_receivedRecords.constData()
        && items.size() == m_receivedRecords.size() && pageCount == m_pageCount
        && pixelLength == m_totalPixelLength && totalTime == m_totalTime
        && totalPageLength1_8 == m_totalPageLength1_8;
    if (sameRun) {
        updateSyncing();
        return;
    }

    // This copy stays exactly as received. Binding elements below makes m_records detach from the
    // shared data, so only this list can be compared by address with the next answer. Holding it
    // also keeps that memory in use, so a new list cannot turn up at the same address.
    m_receivedRecords = items;
    m_paginated = true;
    m_records = items;
    m_pageCount = pageCount;
    m_totalTime = totalTime;
    m_totalPixelLength = pixelLength;
    m_totalPageLength1_8 = totalPageLength1_8;

    m_rows.clear();
    m_rows.reserve(m_records.size());
    // The first row of a serial number wins.
    for (int row = int(m_records.size()) - 1; row >= 0; --row)
        m_rows.insert(m_records.at(row).serialNumber, row);
    // The records arrive without usable element pointers on this side, so each is matched with its
    // live element by serial number. A record whose element has since been removed stays unbound
    // and is left out of the length sums.
    if (m_screenplay != nullptr) {
        for (int i = 0; i < m_screenplay->elementCount(); ++i) {
            ScreenplayElement *element = m_screenplay->elementAt(i);
            const auto it = m_rows.constFind(element->serialNumber());
            if (it != m_rows.cend())
                m_records[it.value()].setElement(element);
        }
    }

    emit paginationUpdated();
    // Comes after paginationUpdated, so whoever waits for syncing to end finds the new records
    // already in place.
    updateSyncing();
    // A cursor placed in an element that the previous run did not know yet (a scene just
    // split off, say) was measured at 0; measure it again in the new pages.
    if (m_cursorPosition >= 0)
        sendCursorQuery();
}

void ScreenplayPaginator::onCursorQueryResponse(int cursorPosition, qreal pixelOffset,
    int pageNumber, qreal page, const QTime &time, const ScreenplayPaginatorRecord &cursorRecord)
{
    // The worker answers from the last pages it laid out, which a cleared pagination no longer
    // shows: a cursor on page 46 of no pages. The next completion asks again.
    if (cursorPosition != m_cursorPosition || !m_paginated)
        return;
    m_cursorPage = pageNumber;
    m_cursorPixelOffset = pixelOffset;
    m_cursorTime = time;
    m_cursorRecord = cursorRecord;
    // Only the stored record is bound to its element; the signal below passes on the record as the
    // worker sent it.
    if (m_screenplay != nullptr && cursorRecord.isValid())
        m_cursorRecord.setElement(
            m_screenplay->elementAt(m_screenplay->indexOfSerialNumber(cursorRecord.serialNumber)));
    // The members are all set by now, so a listener of either signal reads values that belong to
    // the same answer.
    emit cursorUpdated();
    emit cursorQueryResponse(cursorPosition, pixelOffset, pageNumber, page, time, cursorRecord);
}

#include "moc_screenplaypaginator.cpp"
