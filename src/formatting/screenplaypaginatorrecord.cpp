/*
 * Holds the record's special members, its guarded link to the entry and the comparison that tells
 * whether a new record differs from one already held.
 */
#include "formatting/screenplaypaginatorrecord.h"

#include "model/screenplay/screenplayelement.h"

namespace {

bool fuzzyEqual(qreal a, qreal b)
{
    // The tolerance is relative to the smaller value: 1000 and 1000.0000000001 are equal, 1000 and
    // 1000.00001 are not. Zero equals only zero.
    return qAbs(a - b) * 1e12 <= qMin(qAbs(a), qAbs(b));
}

} // namespace

ScreenplayPaginatorRecord::ScreenplayPaginatorRecord() = default;

ScreenplayPaginatorRecord::ScreenplayPaginatorRecord(const ScreenplayPaginatorRecord &other)
    = default;

ScreenplayPaginatorRecord &ScreenplayPaginatorRecord::operator=(
    const ScreenplayPaginatorRecord &other)
    = default;

ScreenplayPaginatorRecord::~ScreenplayPaginatorRecord() = default;

ScreenplayElement *ScreenplayPaginatorRecord::element() const
{
    return screenplayElement.data();
}

void ScreenplayPaginatorRecord::setElement(ScreenplayElement *element)
{
    screenplayElement = element;
}

bool ScreenplayPaginatorRecord::operator==(const ScreenplayPaginatorRecord &other) const
{
    // The entry link takes part, so a record not yet bound to its entry differs from the same
    // record once bound. Only the pixel length has a tolerance.
    return serialNumber == other.serialNumber && firstCursorPosition == other.firstCursorPosition
        && firstParagraphCursorPosition == other.firstParagraphCursorPosition
        && lastCursorPosition == other.lastCursorPosition && pageLength == other.pageLength
        && timeLength == other.timeLength && pageLength1_8 == other.pageLength1_8
        && pixelOffset == other.pixelOffset && pageOffset == other.pageOffset
        && timeOffset == other.timeOffset && pageBreaks == other.pageBreaks
        && screenplayElement == other.screenplayElement
        && (pixelLength == other.pixelLength || fuzzyEqual(pixelLength, other.pixelLength));
}

#include "moc_screenplaypaginatorrecord.cpp"
