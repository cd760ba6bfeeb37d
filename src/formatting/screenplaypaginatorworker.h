#pragma once

#include "core/steadyclock.h"
#include "formatting/paginatordocumentinsights.h"
#include "formatting/scenecontent.h"
#include "formatting/sceneparagraph.h"
#include "formatting/screenplaypaginatorrecord.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QTextCursor>
#include <QTextFormat>
#include <QTime>

#include <optional>

class QTextDocument;
class QTimer;
class ScreenplayFormat;

// Lays a copy of a screenplay out in pages and reports, per entry, where it
// lies and how long it is. The copy is a list of SceneContent values kept up
// to date by the request slots; the format arrives as JSON. No model object is
// ever touched, so the worker can live on a thread of its own (the background
// paginator) or on the caller's stack (synchronousSync, for reports).
//
// A run after nothing but paragraphs of scenes changed (typing) writes only
// those paragraphs again and builds the records from the first scene that
// changed on; any other change lays everything out afresh.
//
// Requests edit the copy at once; runs are coalesced on a single-shot timer
// whose interval follows the cost of the last run (at least 500 ms, in whole
// 500 ms steps). Within three intervals after a run has started every request
// pushes the next run back; otherwise the first request starts the timer and
// later ones leave it running. A run that comes due too early re-arms for the
// rest of the interval, so no pending edit is ever left unpaginated.
//
// Everything, including the document and the format in use, lives on the
// worker's thread. A run checks that thread's interruption request before
// every entry, paragraph, record and line, and then ends with an empty report.
class ScreenplayPaginatorWorker : public QObject
{
    Q_OBJECT

public:
    // The document and format are optional; without them the first run makes
    // its own, as children of the worker.
    explicit ScreenplayPaginatorWorker(QTextDocument *document = nullptr,
        ScreenplayFormat *format = nullptr, QObject *parent = nullptr);
    ~ScreenplayPaginatorWorker() override;

    // Lays out at once, inside each request, when true.
    Q_PROPERTY(bool synchronousSync READ isSynchronousSync WRITE setSynchronousSync NOTIFY
            synchronousSyncChanged)
    void setSynchronousSync(bool value);
    bool isSynchronousSync() const { return m_synchronousSync; }

    QList<SceneContent> contents() const { return m_contents; }
    // Of the last completed run, one per entry of contents at that time.
    QList<ScreenplayPaginatorRecord> records() const { return m_records; }
    QTextDocument *document() const { return m_document; }
    ScreenplayFormat *format() const;
    // Milliseconds the timer waits before a run.
    int interval() const { return m_interval; }
    bool isPaginationPending() const;

    // The clock that the cost of a run and the time since the last one are
    // measured on; set on the worker's thread.
    void setClock(SteadyClock::Source source) { m_clock.setSource(std::move(source)); }

    // Registers the value types for queued connections and QML; once.
    static void registerTypes();

public slots:
    void useFormat(const QJsonObject &format);
    void reset(const QList<SceneContent> &screenplayContent);
    void insertElement(int index, const SceneContent &sceneContent);
    void removeElement(int index);
    void omitElement(int index);
    void includeElement(int index);
    // Replaces the entry of the content's serial number.
    void updateScene(const SceneContent &sceneContent);
    // Replaces the paragraph (same element id; empty for the heading) in the
    // entry of the serial number. A heading that was switched off leaves the
    // entry, one that was switched on enters it.
    void updateParagraph(const SceneParagraph &paragraph, int serialNumber);
    void queryCursor(int cursorPosition, int currentSerialNumber);

    // One run; see the class comment for when it comes.
    void paginate();

signals:
    void synchronousSyncChanged();
    void paginationStart();
    // answeredRequests: how many requests the worker had received when the
    // run started (all of them, as no request arrives during a run).
    void paginationComplete(const QList<ScreenplayPaginatorRecord> &items, qreal pixelLength,
        int pageCount, const QTime &totalTime, const QString &totalPageLength1_8,
        int answeredRequests);
    void cursorQueryResponse(int cursorPosition, qreal pixelOffset, int pageNumber, qreal page,
        const QTime &time, const ScreenplayPaginatorRecord &cursorRecord);

private:
    struct BreakRange
    {
        QTextBlock blockBefore;
        QTextBlock firstBlock;
        QTextBlock lastBlock;
    };
    struct ParagraphFormats
    {
        QTextBlockFormat block;
        QTextCharFormat character;
    };
    struct RunState;

    void schedulePagination();
    void ensureTimer();
    qint64 millisecondsSinceLastRun() const;
    bool isInterrupted() const;
    void completeEmpty();
    void completeInterrupted();
    void prepareFormat();
    void prepareDocument();
    bool writeScenes(RunState &state);
    void writeScene(RunState &state, const SceneContent &content);
    void closeDualDialogue(RunState &state);
    // The formats of a paragraph of a type and alignment, in a table or not.
    const ParagraphFormats &paragraphFormats(int type, int alignment, bool inTable);
    // Records from the content at index from on; those before are kept.
    bool buildRecords(const PaginatorDocumentInsights &insights,
        QList<ScreenplayPaginatorRecord> &records, int from = 0);
    bool completeBreakRecords(QList<ScreenplayPaginatorRecord> &records);
    // Writes the paragraphs changed since the last run into their blocks and
    // reports; false when that cannot be done and a full run is needed.
    bool repaginateChangedParagraphs();
    // Writes the whole copy afresh and reports; false when interrupted.
    bool paginateEverything();
    void completeRun(const QList<ScreenplayPaginatorRecord> &records);
    void needFullRun();
    // Applies a paragraph to the copy; false when it changed nothing.
    bool applyParagraph(const SceneParagraph &paragraph, int serialNumber);
    void answerUnchanged();

    QList<ScenePageBreak> evaluatePageBreaks(
        const PaginatorDocumentInsights::BlockRange &range, int &lastPageNumber) const;
    qreal cursorPixelOffset(int cursorPosition, int serialNumber) const;
    qreal cursorLineCenter(const QTextCursor &cursor) const;
    qreal lineCenter(const QTextBlock &block, int positionInBlock) const;
    void fillLengths(ScreenplayPaginatorRecord &record, qreal pixelLength) const;
    void fillOffsets(ScreenplayPaginatorRecord &record, qreal pixelOffset) const;

    bool m_synchronousSync = false;
    // Requests received, except cursor queries; see paginationComplete.
    int m_requestCount = 0;
    bool m_formatChanged = false;
    bool m_hasGivenFormat = false;
    int m_interval = 500;
    SteadyClock m_clock;
    // On m_clock; none: no run yet, or the next run must not wait.
    std::optional<qint64> m_lastRunStart;
    QJsonObject m_formatJson;
    QList<SceneContent> m_contents;
    QList<ScreenplayPaginatorRecord> m_records;
    QPointer<QTextDocument> m_document;
    QPointer<ScreenplayFormat> m_givenFormat;
    QPointer<ScreenplayFormat> m_format;
    QTimer *m_timer = nullptr;

    // What the last complete run left in the document, for a run that only
    // writes the paragraphs changed since.
    bool m_laidOut = false;
    PaginatorDocumentInsights m_insights;
    QMap<int, BreakRange> m_breakRanges;
    QHash<quint64, ParagraphFormats> m_paragraphFormats;
    // The paragraphs replaced since: serial number and element id (empty for
    // the heading).
    QList<QPair<int, QString>> m_changedParagraphs;
    // The totals the last run reported.
    qreal m_lastPixelLength = 0;
    int m_lastPageCount = 0;
    QTime m_lastTotalTime;
    QString m_lastTotalEighths;
};
