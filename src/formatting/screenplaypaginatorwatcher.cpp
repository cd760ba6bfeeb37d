/*
 * Follows one entry of one paginator and keeps its record together with the cursor's place inside
 * that entry. The setters only store the pointer and emit their change signal, which leads to
 * evaluateRecord(); each finished pagination leads there too. Cursor answers arrive separately and
 * are measured against the record held at that moment.
 */
#include "formatting/screenplaypaginatorwatcher.h"

#include "formatting/screenplaypaginator.h"
#include "model/screenplay/screenplayelement.h"

ScreenplayPaginatorWatcher::ScreenplayPaginatorWatcher(QObject *parent)
    : QObject(parent)
{
    // Connected in the constructor, these run before any slot connected directly later on, so such
    // a slot already finds the new record when it hears of a new paginator or entry.
    connect(this, &ScreenplayPaginatorWatcher::paginatorChanged, this,
        &ScreenplayPaginatorWatcher::evaluateRecord);
    connect(this, &ScreenplayPaginatorWatcher::elementChanged, this,
        &ScreenplayPaginatorWatcher::evaluateRecord);
}

ScreenplayPaginatorWatcher::~ScreenplayPaginatorWatcher() = default;

ScreenplayPaginator *ScreenplayPaginatorWatcher::paginator() const
{
    return m_paginator.data();
}

ScreenplayElement *ScreenplayPaginatorWatcher::element() const
{
    return m_element.data();
}

void ScreenplayPaginatorWatcher::setPaginator(ScreenplayPaginator *value)
{
    if (m_paginator == value)
        return;
    if (m_paginator != nullptr)
        disconnect(m_paginator, nullptr, this, nullptr);
    m_paginator = value;
    if (value != nullptr) {
        connect(value, &ScreenplayPaginator::paginationUpdated, this,
            &ScreenplayPaginatorWatcher::evaluateRecord);
        connect(value, &ScreenplayPaginator::cursorQueryResponse, this,
            &ScreenplayPaginatorWatcher::onCursorQueryResponse);
        // A paginator that goes away leaves the watcher without a record.
        connect(value, &QObject::destroyed, this, [this] {
            m_paginator = nullptr;
            emit paginatorChanged();
        });
    }
    emit paginatorChanged();
}

void ScreenplayPaginatorWatcher::setElement(ScreenplayElement *value)
{
    if (m_element == value)
        return;
    // Without this, the destruction of the former entry would later clear the new one.
    if (m_element != nullptr)
        disconnect(m_element, nullptr, this, nullptr);
    m_element = value;
    if (value != nullptr)
        connect(value, &QObject::destroyed, this, [this] {
            m_element = nullptr;
            emit elementChanged();
        });
    emit elementChanged();
}

void ScreenplayPaginatorWatcher::evaluateRecord()
{
    ScreenplayPaginatorRecord candidate;
    if (m_paginator != nullptr && m_element != nullptr) {
        const int row = m_paginator->indexOf(m_element);
        if (row >= 0)
            candidate = m_paginator->recordAt(row);
    }

    if (candidate == m_record)
        return;
    // A record that is not tied to the watched entry is not taken over, and the held one stays.
    // The default record has serial number -1 and passes, which is how the record is cleared when
    // the entry or the paginator is gone.
    if (candidate.serialNumber > 0 && candidate.element() != m_element)
        return;
    m_record = candidate;
    emit recordChanged();
}

void ScreenplayPaginatorWatcher::onCursorQueryResponse(int cursorPosition, qreal pixelOffset,
    int pageNumber, qreal page, const QTime &time, const ScreenplayPaginatorRecord &cursorRecord)
{
    Q_UNUSED(pageNumber)

    if (cursorRecord.serialNumber > 0 && cursorRecord.serialNumber == m_record.serialNumber) {
        // The distance from the entry's first position to its first paragraph is added: with these
        // at 100 and 120, cursor position 5 becomes 25.
        m_relativeCursorPosition
            = cursorPosition + m_record.firstParagraphCursorPosition - m_record.firstCursorPosition;
        m_relativeCursorPixel = pixelOffset - m_record.pixelOffset;
        m_relativeCursorPage = page - m_record.pageOffset;
        const QTime zero(0, 0, 0);
        // Times are durations from midnight, so they are subtracted as whole seconds and turned
        // back into a time: an entry starting at 00:10:00 and a cursor at 00:10:30 give 00:00:30.
        // An invalid time counts as 0.
        const int from = m_record.timeOffset.isValid() ? zero.secsTo(m_record.timeOffset) : 0;
        const int to = time.isValid() ? zero.secsTo(time) : 0;
        m_relativeCursorTime = zero.addSecs(to - from);
        m_hasCursor = true;
        emit cursorInfoChanged();
        return;
    }

    // The cursor is in another entry or in none. Only the first such answer resets the values and
    // signals; later ones change nothing, so watchers of other entries stay quiet while the cursor
    // moves.
    if (m_hasCursor) {
        m_hasCursor = false;
        m_relativeCursorPixel = 0;
        m_relativeCursorPage = 0;
        m_relativeCursorPosition = -1;
        m_relativeCursorTime = QTime();
        emit cursorInfoChanged();
    }
}

#include "moc_screenplaypaginatorwatcher.cpp"
