#pragma once

#include <QPainterPath>
#include <QRectF>

namespace Utils {

// A cubic arrow from one box to the other, leaving and entering near the facing edges, with
// an arrow head of the given size at its end. Falls back to a straight centre-to-centre
// segment when the curve script fails. Safe on any thread.
QPainterPath curvedArrowPath(
    const QRectF &from, const QRectF &to, qreal arrowSize, bool closedArrowHead);

} // namespace Utils
