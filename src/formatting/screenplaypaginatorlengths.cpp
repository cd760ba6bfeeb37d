/*
 * Turns a paginator's records into display texts once per update and serves them by entry. A
 * finished pagination, a new or vanished paginator and a new mode all lead to reload(), which
 * replaces the records, their texts and the serial number index together, so that the three agree
 * row for row. Both look-ups go through rowOf(), and the two revisions tell bindings what to read
 * again.
 */
#include "formatting/screenplaypaginatorlengths.h"

#include "core/utilstmath.h"
#include "formatting/screenplaypaginator.h"
#include "model/screenplay/screenplayelement.h"

ScreenplayPaginatorLengths::ScreenplayPaginatorLengths(QObject *parent)
    : QObject(parent)
{
}

ScreenplayPaginatorLengths::~ScreenplayPaginatorLengths() = default;

ScreenplayPaginator *ScreenplayPaginatorLengths::paginator() const
{
    return m_paginator.data();
}

void ScreenplayPaginatorLengths::setPaginator(ScreenplayPaginator *value)
{
    if (m_paginator == value)
        return;
    // The old paginator is cut off first; otherwise its updates would still trigger reloads, and
    // its destruction would clear the new paginator.
    if (m_paginator != nullptr)
        disconnect(m_paginator, nullptr, this, nullptr);
    m_paginator = value;
    if (value != nullptr) {
        connect(value, &ScreenplayPaginator::paginationUpdated, this,
            &ScreenplayPaginatorLengths::reload);
        // A paginator that goes away leaves no records.
        connect(value, &QObject::destroyed, this, [this] {
            m_paginator = nullptr;
            reload();
            emit paginatorChanged();
        });
    }
    reload();
    emit paginatorChanged();
}

void ScreenplayPaginatorLengths::setMode(const QString &value)
{
    if (m_mode == value)
        return;
    m_mode = value;
    reload();
    emit modeChanged();
}

QString ScreenplayPaginatorLengths::lengthText(ScreenplayElement *element, int revision) const
{
    Q_UNUSED(revision)
    const int row = rowOf(element);
    return row >= 0 ? m_texts.at(row) : QString();
}

ScreenplayPaginatorRecord ScreenplayPaginatorLengths::recordOf(
    ScreenplayElement *element, int revision) const
{
    Q_UNUSED(revision)
    const int row = rowOf(element);
    return row >= 0 ? m_records.at(row) : ScreenplayPaginatorRecord();
}

QString ScreenplayPaginatorLengths::lengthText(
    const ScreenplayPaginatorRecord &record, const QString &mode)
{
    if (!record.isValid())
        return QString();
    if (mode == QLatin1String("TIME"))
        return Utils::TMath::timeLengthString(record.timeLength);
    // Ties round up, as a script's toFixed(2) does.
    if (mode == QLatin1String("PAGE"))
        return QString::number(record.pageLength, 'f', 2);
    if (mode == QLatin1String("PAGE_1_8"))
        return record.pageLength1_8;
    return QString();
}

int ScreenplayPaginatorLengths::rowOf(ScreenplayElement *element) const
{
    // The index goes by serial number alone, so an entry of another screenplay is turned away
    // before it is looked up.
    if (element == nullptr || m_paginator == nullptr
        || element->screenplay() != m_paginator->screenplay())
        return -1;
    const int row = m_rows.value(element->serialNumber(), -1);
    // A record whose entry is gone, or not yet tied to it, is no one's.
    if (row < 0 || m_records.at(row).element() != element)
        return -1;
    return row;
}

void ScreenplayPaginatorLengths::reload()
{
    const QList<ScreenplayPaginatorRecord> records
        = m_paginator != nullptr ? m_paginator->records() : QList<ScreenplayPaginatorRecord>();
    QStringList texts;
    texts.reserve(records.size());
    for (const ScreenplayPaginatorRecord &record : records)
        texts.append(lengthText(record, m_mode));

    // Equal texts are not enough: when two entries that both read 1/8 swap places, the list of
    // texts stays the same but its rows belong to other entries. Equal text lists also have equal
    // length, which keeps the access to the old records in range.
    bool textsSame = texts == m_texts;
    for (qsizetype row = 0; textsSame && row < records.size(); ++row) {
        const ScreenplayPaginatorRecord &before = m_records.at(row);
        const ScreenplayPaginatorRecord &after = records.at(row);
        textsSame = before.serialNumber == after.serialNumber && before.element() == after.element();
    }

    m_records = records;
    m_texts = texts;
    m_rows.clear();
    m_rows.reserve(m_records.size());
    // The first row of a serial number wins, as with the paginator's own look-up.
    for (qsizetype row = m_records.size() - 1; row >= 0; --row)
        m_rows.insert(m_records.at(row).serialNumber, int(row));

    // Everything is stored before the first signal, so a binding that reads back at once gets the
    // new state. The record revision grows on each reload, the text revision only when a text or
    // the entry behind a row differs.
    ++m_recordRevision;
    emit recordsChanged();
    if (!textsSame) {
        ++m_textRevision;
        emit textsChanged();
    }
}

#include "moc_screenplaypaginatorlengths.cpp"
