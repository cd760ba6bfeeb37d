#pragma once

#include <QRectF>

class QPainter;

// Paints into the margin strips beside the body of each printed page, for
// example change bars or line markers. Installed on a QTextDocumentPagedPrinter,
// which does not own it.
class QTextDocumentPageSideBarInterface
{
public:
    enum Side { LeftSide = 0, RightSide = 1 };

    virtual ~QTextDocumentPageSideBarInterface() = default;

    // rect: the margin strip on that side, in device coordinates.
    // pageRect: the part of the document shown on the current page, in
    // document coordinates.
    virtual void paint(QPainter *painter, Side side, const QRectF &rect, const QRectF &pageRect)
        = 0;
};
