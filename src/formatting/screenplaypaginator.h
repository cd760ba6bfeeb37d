#pragma once

#include "core/execlatertimer.h"
#include "formatting/screenplaypaginatorrecord.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QTextBlock>
#include <QTime>
#include <QtQml/qqmlregistration.h>

class QTextDocument;
class QThread;
class Scene;
class SceneElement;
class Screenplay;
class ScreenplayElement;
class ScreenplayFormat;
class ScreenplayPaginatorWorker;
class ScreenplayPaginatorWorkerNode;
struct SceneContent;
Q_MOC_INCLUDE("model/screenplay/screenplay.h")
Q_MOC_INCLUDE("model/screenplay/screenplayelement.h")
Q_MOC_INCLUDE("formatting/screenplayformat.h")

// Keeps the page count, running time and per-entry page geometry of a
// screenplay up to date while the writer types. Watches a screenplay and a
// format (by default the document's screenplay and print format) on the GUI
// thread and hands every change, as values, to a worker that lays the
// screenplay out on a thread of its own; the worker's records come back tied
// to their entries.
//
// The static functions lay a screenplay out synchronously on the calling
// thread and measure scenes, paragraphs, entries and documents in pixels,
// pages, eighths of a page and screen time (for reports and the worker).
class ScreenplayPaginator : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

public:
    explicit ScreenplayPaginator(QObject *parent = nullptr);
    ~ScreenplayPaginator() override;

    Q_PROPERTY(Screenplay *screenplay READ screenplay WRITE setScreenplay NOTIFY screenplayChanged)
    void setScreenplay(Screenplay *value);
    Screenplay *screenplay() const;

    Q_PROPERTY(ScreenplayFormat *format READ format WRITE setFormat NOTIFY formatChanged)
    void setFormat(ScreenplayFormat *value);
    ScreenplayFormat *format() const;

    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)
    void setEnabled(bool value);
    bool isEnabled() const { return m_enabled; }

    // Changes not yet sent, or sent and not yet answered by a completed
    // pagination; false while disabled.
    Q_PROPERTY(bool syncing READ isSyncing NOTIFY syncingChanged)
    bool isSyncing() const { return m_syncing; }

    // A layout is running on the worker's thread.
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)
    bool isBusy() const;

    Q_PROPERTY(int recordCount READ recordCount NOTIFY paginationUpdated)
    int recordCount() const { return int(m_records.size()); }

    Q_PROPERTY(int pageCount READ pageCount NOTIFY paginationUpdated)
    int pageCount() const { return m_pageCount; }

    Q_PROPERTY(QTime totalTime READ totalTime NOTIFY paginationUpdated)
    QTime totalTime() const { return m_totalTime; }

    Q_PROPERTY(qreal totalPixelLength READ totalPixelLength NOTIFY paginationUpdated)
    qreal totalPixelLength() const { return m_totalPixelLength; }

    Q_PROPERTY(QString totalPageLength1_8 READ totalPageLength1_8 NOTIFY paginationUpdated)
    QString totalPageLength1_8() const { return m_totalPageLength1_8; }

    // The cursor position in the current scene's editor; -1 for none.
    Q_PROPERTY(
        int cursorPosition READ cursorPosition WRITE setCursorPosition NOTIFY cursorPositionChanged)
    void setCursorPosition(int value);
    int cursorPosition() const { return m_cursorPosition; }

    Q_PROPERTY(int cursorPage READ cursorPage NOTIFY cursorUpdated)
    int cursorPage() const { return m_cursorPage; }

    Q_PROPERTY(QTime cursorTime READ cursorTime NOTIFY cursorUpdated)
    QTime cursorTime() const { return m_cursorTime; }

    Q_PROPERTY(qreal cursorPixelOffset READ cursorPixelOffset NOTIFY cursorUpdated)
    qreal cursorPixelOffset() const { return m_cursorPixelOffset; }

    Q_PROPERTY(ScreenplayPaginatorRecord cursorRecord READ cursorRecord NOTIFY cursorUpdated)
    ScreenplayPaginatorRecord cursorRecord() const { return m_cursorRecord; }

    QList<ScreenplayPaginatorRecord> records() const { return m_records; }

    // Takes the document's print format and screenplay where none is set.
    Q_INVOKABLE void useDefaultFormatAndScreenplay();
    // Clears the pagination and sends the format, the screenplay and a cursor query.
    Q_INVOKABLE void reset();

    // The record row of an entry of this screenplay; -1 when it has none.
    Q_INVOKABLE int indexOf(ScreenplayElement *element) const;
    // A default record out of range.
    Q_INVOKABLE ScreenplayPaginatorRecord recordAt(int row) const;

    // Sums over the scene entries from `from` to `until` (only `from` when
    // `until` is null or has no record); breaks and entries gone count nothing.
    Q_INVOKABLE qreal pixelLength(
        ScreenplayElement *from, ScreenplayElement *until = nullptr) const;
    Q_INVOKABLE qreal pageLength(ScreenplayElement *from, ScreenplayElement *until = nullptr) const;
    Q_INVOKABLE QTime timeLength(ScreenplayElement *from, ScreenplayElement *until = nullptr) const;

    // Synchronous layout and measures; see the class comment. Each measure
    // gives 0 (an invalid time, null) for missing objects and for objects of
    // another thread than the caller's.
    static bool paginateIntoDocument(
        Screenplay *screenplay, ScreenplayFormat *format, QTextDocument *document);
    // The same from a copy of the screenplay and the format's JSON (formatJson()), as the
    // worker has them; for any thread that owns the document.
    static bool paginateIntoDocument(const QList<SceneContent> &screenplay,
        const QJsonObject &format, QTextDocument *document);
    static QTextDocument *paginatedDocument(
        Screenplay *screenplay, ScreenplayFormat *format, QObject *parent = nullptr);
    static qreal blockRangePixelLength(
        const QTextBlock &from, const QTextBlock &until, QTextDocument *document);
    static qreal documentPixelLength(QTextDocument *document);
    static qreal scenePixelLength(Scene *scene, QTextDocument *document);
    static qreal paragraphPixelLength(SceneElement *paragraph, QTextDocument *document);
    static qreal elementPixelLength(ScreenplayElement *element, QTextDocument *document);
    static qreal pixelToPageLength(qreal pixels, QTextDocument *document);
    static QString pixelToPageLength1_8(qreal pixels, QTextDocument *document);
    static QTime pixelToTimeLength(qreal pixels, ScreenplayFormat *format, QTextDocument *document);

    // The JSON the worker builds its format from: the format's stored
    // properties plus its paper size under paperSizeJsonKey.
    static QJsonObject formatJson(ScreenplayFormat *format);
    static const QString paperSizeJsonKey;

    // QQmlParserStatus
    void classBegin() override;
    void componentComplete() override;

protected:
    void timerEvent(QTimerEvent *event) override;

signals:
    void screenplayChanged();
    void formatChanged();
    void enabledChanged();
    void syncingChanged();
    void busyChanged();
    void cursorPositionChanged();
    void cursorUpdated();
    void paginationUpdated();
    void cursorQueryResponse(int cursorPosition, qreal pixelOffset, int pageNumber, qreal page,
        const QTime &time, const ScreenplayPaginatorRecord &cursorRecord);

private:
    void clearPagination();
    void clearCursor();
    void zeroCursor();
    void countRequest();
    void updateSyncing();
    void sendUseFormat();
    void sendReset();
    void sendCursorQuery();
    bool rowRange(ScreenplayElement *from, ScreenplayElement *until, int &first, int &last) const;
    // The sum of a record field over the scene rows from .. until.
    qreal sceneSum(ScreenplayElement *from, ScreenplayElement *until,
        qreal ScreenplayPaginatorRecord::*field) const;

    void onElementInserted(ScreenplayElement *element, int index);
    void onElementRemoved(ScreenplayElement *element, int index);
    void onElementOmitted(ScreenplayElement *element, int index);
    void onElementIncluded(ScreenplayElement *element, int index);
    void onElementSceneContentChanged(ScreenplayElement *element);
    void onElementSceneHeadingChanged(ScreenplayElement *element);
    void onElementSceneElementChanged(ScreenplayElement *element, SceneElement *paragraph);
    // Sends the paragraph changes collected since the last turn of the event
    // loop: per entry one paragraph as itself, more as the whole scene.
    void sendParagraphChanges();
    void onScreenplayAboutToDelete();
    void onPaginationComplete(const QList<ScreenplayPaginatorRecord> &items, qreal pixelLength,
        int pageCount, const QTime &totalTime, const QString &totalPageLength1_8,
        int answeredRequests);
    void onCursorQueryResponse(int cursorPosition, qreal pixelOffset, int pageNumber, qreal page,
        const QTime &time, const ScreenplayPaginatorRecord &cursorRecord);

    bool m_componentComplete = true;
    bool m_enabled = true;
    bool m_syncing = false;
    // Requests sent to the worker and answered by it, since construction.
    int m_sentRequests = 0;
    int m_answeredRequests = 0;
    int m_cursorPosition = -1;
    int m_cursorPage = 0;
    qreal m_cursorPixelOffset = 0;
    QTime m_cursorTime;
    ScreenplayPaginatorRecord m_cursorRecord;
    // A completed pagination holds: clearing drops it until the worker completes one again.
    bool m_paginated = false;
    int m_pageCount = 0;
    qreal m_totalPixelLength = 0;
    QTime m_totalTime;
    QString m_totalPageLength1_8;
    QList<ScreenplayPaginatorRecord> m_records;
    // The records as the worker last sent them, before they were bound to their elements: an
    // answer that shares their data is the same run again.
    QList<ScreenplayPaginatorRecord> m_receivedRecords;
    // The row of each serial number in m_records.
    QHash<int, int> m_rows;
    QPointer<Screenplay> m_screenplay;
    QPointer<ScreenplayFormat> m_format;
    // Paragraph changes not sent yet, by entry, in the order the entries
    // changed first. An import changes every paragraph; they go to the
    // worker a scene at a time.
    QList<QPointer<ScreenplayElement>> m_changedElements;
    QHash<ScreenplayElement *, QList<QPointer<SceneElement>>> m_changedParagraphs;
    ExecLaterTimer m_paragraphTimer;
    QThread *m_thread = nullptr;
    ScreenplayPaginatorWorker *m_worker = nullptr; // lives on m_thread
    ScreenplayPaginatorWorkerNode *m_node = nullptr;
};
