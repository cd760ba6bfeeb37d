/*
 * Takes edits to the worker's copy of the screenplay and decides when the next pagination run
 * comes. Each request slot here raises m_requestCount, changes m_contents and then either asks for
 * a run or, if nothing changed, goes to answerUnchanged(). Two members tell paginate() how much
 * work is left: m_laidOut says that the document still matches the copy except for the paragraphs
 * listed in m_changedParagraphs, and needFullRun() resets both. A slot must therefore call
 * needFullRun() for any change that is more than new text in an existing paragraph, and do so
 * before it schedules.
 */
#include "formatting/screenplaypaginatorworker.h"

#include "formatting/screenplayformat.h"
#include "model/screenplay/sceneelement.h"
#include "model/screenplay/screenplayelement.h"

#include <QJsonObject>
#include <QMetaType>
#include <QTextDocument>
#include <QThread>
#include <QTimer>

#include <limits>

// m_givenFormat turns null if the caller destroys the format, while m_hasGivenFormat stays true.
// useFormat() tests the flag, so it goes on ignoring JSON formats even then.
ScreenplayPaginatorWorker::ScreenplayPaginatorWorker(
    QTextDocument *document, ScreenplayFormat *format, QObject *parent)
    : QObject(parent)
    , m_hasGivenFormat(format != nullptr)
    , m_document(document)
    , m_givenFormat(format)
{
    registerTypes();
}

ScreenplayPaginatorWorker::~ScreenplayPaginatorWorker() = default;

void ScreenplayPaginatorWorker::registerTypes()
{
    // The initialiser of a local static runs once, even if workers are constructed on several
    // threads at the same time.
    static const bool registered = [] {
        qRegisterMetaType<QTime>("QTime");
        qRegisterMetaType<QJsonObject>("QJsonObject");
        qRegisterMetaType<SceneContent>("SceneContent");
        qRegisterMetaType<SceneParagraph>("SceneParagraph");
        qRegisterMetaType<ScenePageBreak>("ScenePageBreak");
        qRegisterMetaType<ScreenplayPaginatorRecord>("ScreenplayPaginatorRecord");
        qRegisterMetaType<QList<SceneContent>>("QList<SceneContent>");
        qRegisterMetaType<QList<SceneParagraph>>("QList<SceneParagraph>");
        qRegisterMetaType<QList<ScenePageBreak>>("QList<ScenePageBreak>");
        qRegisterMetaType<QList<ScreenplayPaginatorRecord>>("QList<ScreenplayPaginatorRecord>");
        qRegisterMetaType<PaginatorDocumentInsights>("PaginatorDocumentInsights");
        return true;
    }();
    Q_UNUSED(registered)
}

void ScreenplayPaginatorWorker::setSynchronousSync(bool value)
{
    if (m_synchronousSync == value)
        return;
    m_synchronousSync = value;
    emit synchronousSyncChanged();
}

// Null until the first run that has entries, because prepareFormat() chooses the format.
ScreenplayFormat *ScreenplayPaginatorWorker::format() const
{
    return m_format.data();
}

bool ScreenplayPaginatorWorker::isPaginationPending() const
{
    return m_timer != nullptr && m_timer->isActive();
}

// A worker that was given a format counts the request but does not store the JSON. Otherwise the
// newest JSON wins: while an earlier one still waits to be applied, only m_formatJson is replaced,
// and the next full run reads it.
void ScreenplayPaginatorWorker::useFormat(const QJsonObject &format)
{
    ++m_requestCount;
    if (m_hasGivenFormat) {
        answerUnchanged();
        return;
    }
    m_formatJson = format;
    if (m_formatChanged) {
        answerUnchanged();
        return;
    }
    m_formatChanged = true;
    needFullRun();
    schedulePagination();
}

void ScreenplayPaginatorWorker::reset(const QList<SceneContent> &screenplayContent)
{
    ++m_requestCount;
    const qsizetype oldCount = m_contents.size();
    m_contents = screenplayContent;
    needFullRun();
    // Opening 40 scenes over an empty copy is a difference of 40 and runs now; going from 40
    // entries to 38 is a difference of 2 and waits for the timer.
    if (qAbs(screenplayContent.size() - oldCount) >= 3) {
        // A newly opened or heavily changed screenplay is paginated at once.
        m_lastRunStart.reset();
        // With m_lastRunStart empty, paginate() does not take this run for one that comes too
        // early.
        paginate();
        return;
    }
    schedulePagination();
}

void ScreenplayPaginatorWorker::insertElement(int index, const SceneContent &sceneContent)
{
    ++m_requestCount;
    if (!sceneContent.isValid()) {
        answerUnchanged();
        return;
    }
    // An index out of range is clamped: with 5 entries, -1 inserts at the front and 9 appends.
    m_contents.insert(qBound(0, index, int(m_contents.size())), sceneContent);
    needFullRun();
    schedulePagination();
}

void ScreenplayPaginatorWorker::removeElement(int index)
{
    ++m_requestCount;
    if (index < 0 || index >= m_contents.size()) {
        answerUnchanged();
        return;
    }
    m_contents.removeAt(index);
    needFullRun();
    schedulePagination();
}

void ScreenplayPaginatorWorker::omitElement(int index)
{
    ++m_requestCount;
    if (index < 0 || index >= m_contents.size()) {
        answerUnchanged();
        return;
    }
    // The entry stays in the list, so later indexes keep their meaning and it still gets a record;
    // writeScenes() passes over it.
    m_contents[index].omitted = true;
    needFullRun();
    schedulePagination();
}

void ScreenplayPaginatorWorker::includeElement(int index)
{
    ++m_requestCount;
    if (index < 0 || index >= m_contents.size()) {
        answerUnchanged();
        return;
    }
    m_contents[index].omitted = false;
    needFullRun();
    schedulePagination();
}

void ScreenplayPaginatorWorker::updateScene(const SceneContent &sceneContent)
{
    ++m_requestCount;
    if (sceneContent.isScene()) {
        // By serial number: a scene placed twice has one entry per placement.
        for (SceneContent &content : m_contents) {
            if (content.serialNumber != sceneContent.serialNumber)
                continue;
            // Equal content ends the search and is answered without a run.
            if (content == sceneContent)
                break;
            content = sceneContent;
            needFullRun();
            schedulePagination();
            return;
        }
    }
    answerUnchanged();
}

void ScreenplayPaginatorWorker::updateParagraph(const SceneParagraph &paragraph, int serialNumber)
{
    ++m_requestCount;
    if (applyParagraph(paragraph, serialNumber))
        schedulePagination();
    else
        answerUnchanged();
}

// Looks only at the entry that has both the serial number and the paragraph's scene. A paragraph
// that is not found there is refused unless it is an enabled heading, so new body paragraphs have
// to arrive through updateScene().
bool ScreenplayPaginatorWorker::applyParagraph(const SceneParagraph &paragraph, int serialNumber)
{
    if (!paragraph.isValid())
        return false;

    for (SceneContent &content : m_contents) {
        if (content.serialNumber != serialNumber || content.sceneId != paragraph.sceneId)
            continue;

        QList<SceneParagraph> &paragraphs = content.paragraphs;
        for (qsizetype i = 0; i < paragraphs.size(); ++i) {
            if (paragraphs.at(i).elementId != paragraph.elementId)
                continue;
            if (paragraph.isHeading() && !paragraph.enabled) {
                // A heading switched off is no longer printed.
                paragraphs.removeAt(i);
                needFullRun();
                return true;
            }
            if (paragraphs.at(i) == paragraph)
                return false;
            // Into or out of a dual dialogue changes the tables.
            if (paragraphs.at(i).dualDialogueId != paragraph.dualDialogueId
                || paragraphs.at(i).dualDialogueColumn != paragraph.dualDialogueColumn)
                needFullRun();
            paragraphs[i] = paragraph;
            // Only the key is kept. The run reads the text from m_contents, so a paragraph changed
            // ten times is written with its latest text.
            m_changedParagraphs.append(qMakePair(serialNumber, paragraph.elementId));
            return true;
        }

        // A heading switched on is printed first.
        if (paragraph.isHeading() && paragraph.enabled) {
            paragraphs.prepend(paragraph);
            needFullRun();
            return true;
        }
        return false;
    }
    return false;
}

void ScreenplayPaginatorWorker::answerUnchanged()
{
    // The paginator counts every request until a completion answers it. A
    // request that changed nothing is answered at once with what the last
    // run found (nothing before the first), unless a run is due anyway.
    if (m_synchronousSync || isPaginationPending())
        return;
    emit paginationComplete(m_records, m_lastPixelLength, m_lastPageCount, m_lastTotalTime,
        m_lastTotalEighths, m_requestCount);
}

void ScreenplayPaginatorWorker::schedulePagination()
{
    if (m_synchronousSync) {
        m_lastRunStart.reset();
        paginate();
        return;
    }

    ensureTimer();
    // With an interval of 500 ms, a request 1200 ms after the last run started restarts the timer,
    // and one after 1600 ms leaves it running, so steady typing cannot put a run off for ever.
    // Before the first run the elapsed time counts as huge, and the timer is not restarted.
    if (!m_timer->isActive())
        m_timer->start(m_interval);
    else if (millisecondsSinceLastRun() < 3 * qint64(m_interval))
        m_timer->start(m_interval);
}

void ScreenplayPaginatorWorker::ensureTimer()
{
    if (m_timer != nullptr)
        return;
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    // A coarse timer may be off by 5 per cent, and a timeout that comes early only makes
    // paginate() arm the timer again.
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &ScreenplayPaginatorWorker::paginate);
    // A timer can only be stopped from its own thread. QThread emits finished() from the ending
    // thread, so the stop still runs there.
    connect(QThread::currentThread(), &QThread::finished, m_timer, &QTimer::stop);
}

qint64 ScreenplayPaginatorWorker::millisecondsSinceLastRun() const
{
    return m_lastRunStart ? m_clock.now() - *m_lastRunStart
                          : std::numeric_limits<qint64>::max() / 4;
}

// The list of changed paragraphs only has meaning relative to a valid layout, so the two are
// dropped together.
void ScreenplayPaginatorWorker::needFullRun()
{
    m_laidOut = false;
    m_changedParagraphs.clear();
}

bool ScreenplayPaginatorWorker::isInterrupted() const
{
    QThread *thread = QThread::currentThread();
    return thread->isFinished() || thread->isInterruptionRequested();
}

#include "moc_screenplaypaginatorworker.cpp"
