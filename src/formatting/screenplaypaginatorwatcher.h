/*
 * Exposes one ScreenplayPaginatorRecord and the cursor's place in it as properties that QML can
 * bind to. The paginator and the element are the two writable inputs; the properties after them
 * are read-only. The length, offset and page break getters unpack the same m_record, so one
 * recordChanged refreshes them together, while the cursor values sit in fields of their own under
 * cursorInfoChanged. The parameters of onCursorQueryResponse() match those of the worker's
 * cursorQueryResponse() signal.
 */
#pragma once

#include "formatting/screenplaypaginatorrecord.h"

#include <QObject>
#include <QPointer>
#include <QTime>
#include <QtQml/qqmlregistration.h>

class ScreenplayElement;
class ScreenplayPaginator;
// Both classes are only forward-declared above, but moc needs the complete types for pointer
// properties. The macro adds the headers to the generated code alone, so code that includes this
// header does not pull them in.
Q_MOC_INCLUDE("formatting/screenplaypaginator.h")
Q_MOC_INCLUDE("model/screenplay/screenplayelement.h")

// The pagination record of one screenplay entry, and where the editor's
// cursor lies inside it, followed from a paginator. GUI thread only.
class ScreenplayPaginatorWatcher : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit ScreenplayPaginatorWatcher(QObject *parent = nullptr);
    ~ScreenplayPaginatorWatcher() override;

    Q_PROPERTY(
        ScreenplayPaginator *paginator READ paginator WRITE setPaginator NOTIFY paginatorChanged)
    void setPaginator(ScreenplayPaginator *value);
    ScreenplayPaginator *paginator() const;

    Q_PROPERTY(ScreenplayElement *element READ element WRITE setElement NOTIFY elementChanged)
    void setElement(ScreenplayElement *value);
    ScreenplayElement *element() const;

    // A serial number of 0 or less marks a record that belongs to no entry; test this before using
    // the values below.
    Q_PROPERTY(bool hasValidRecord READ hasValidRecord NOTIFY recordChanged)
    bool hasValidRecord() const { return m_record.serialNumber > 0; }

    Q_PROPERTY(ScreenplayPaginatorRecord record READ record NOTIFY recordChanged)
    ScreenplayPaginatorRecord record() const { return m_record; }

    Q_PROPERTY(qreal pixelLength READ pixelLength NOTIFY recordChanged)
    qreal pixelLength() const { return m_record.pixelLength; }

    Q_PROPERTY(qreal pageLength READ pageLength NOTIFY recordChanged)
    qreal pageLength() const { return m_record.pageLength; }

    Q_PROPERTY(QTime timeLength READ timeLength NOTIFY recordChanged)
    QTime timeLength() const { return m_record.timeLength; }

    Q_PROPERTY(QString pageLength1_8 READ pageLength1_8 NOTIFY recordChanged)
    QString pageLength1_8() const { return m_record.pageLength1_8; }

    Q_PROPERTY(QList<ScenePageBreak> pageBreaks READ pageBreaks NOTIFY recordChanged)
    QList<ScenePageBreak> pageBreaks() const { return m_record.pageBreaks; }

    // In the records the worker builds, an offset runs from the start of the document to the end
    // of the last laid-out entry before this one, so the first has offset 0.
    Q_PROPERTY(qreal pixelOffset READ pixelOffset NOTIFY recordChanged)
    qreal pixelOffset() const { return m_record.pixelOffset; }

    Q_PROPERTY(qreal pageOffset READ pageOffset NOTIFY recordChanged)
    qreal pageOffset() const { return m_record.pageOffset; }

    Q_PROPERTY(QTime timeOffset READ timeOffset NOTIFY recordChanged)
    QTime timeOffset() const { return m_record.timeOffset; }

    Q_PROPERTY(bool hasCursor READ hasCursor NOTIFY cursorInfoChanged)
    bool hasCursor() const { return m_hasCursor; }

    // The cursor's position in the element's laid-out text, counted from its
    // first block (the heading included).
    Q_PROPERTY(int relativeCursorPosition READ relativeCursorPosition NOTIFY cursorInfoChanged)
    int relativeCursorPosition() const { return m_relativeCursorPosition; }

    Q_PROPERTY(qreal relativeCursorPixel READ relativeCursorPixel NOTIFY cursorInfoChanged)
    qreal relativeCursorPixel() const { return m_relativeCursorPixel; }

    Q_PROPERTY(qreal relativeCursorPage READ relativeCursorPage NOTIFY cursorInfoChanged)
    qreal relativeCursorPage() const { return m_relativeCursorPage; }

    Q_PROPERTY(QTime relativeCursorTime READ relativeCursorTime NOTIFY cursorInfoChanged)
    QTime relativeCursorTime() const { return m_relativeCursorTime; }

signals:
    void paginatorChanged();
    void elementChanged();
    void recordChanged();
    void cursorInfoChanged();

private:
    void evaluateRecord();
    void onCursorQueryResponse(int cursorPosition, qreal pixelOffset, int pageNumber, qreal page,
        const QTime &time, const ScreenplayPaginatorRecord &cursorRecord);

    // The watcher owns neither object. A QPointer turns null when its object is destroyed, so no
    // stale pointer remains.
    QPointer<ScreenplayElement> m_element;
    QPointer<ScreenplayPaginator> m_paginator;
    ScreenplayPaginatorRecord m_record;
    bool m_hasCursor = false;
    // -1 lies outside the text, as 0 is already its first position.
    int m_relativeCursorPosition = -1;
    qreal m_relativeCursorPixel = 0;
    qreal m_relativeCursorPage = 0;
    QTime m_relativeCursorTime;
};
