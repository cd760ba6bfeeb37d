/*
 * Paints a horizontal ruler from stored properties and converts lengths between inches,
 * centimetres and pixels. The setters are generated by one macro: each stores a changed value,
 * emits its signal and schedules a repaint. paint then works from back to front, through
 * background, page margins, paragraph band, ticks with labels and border, and reads its scale
 * afresh each time. The first paint of a non-empty ruler also turns canConvert on.
 */
#include "items/ruleritem.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QQuickWindow>
#include <QScreen>
#include <QThread>

#include <cmath>

namespace {

// Tells the setter whether anything changed; on false, neither the signal nor the repaint follows.
template<typename T>
bool rulerAssign(T &member, const T &value)
{
    if (member == value)
        return false;
    member = value;
    return true;
}

// The tolerance is relative to the smaller magnitude: 100 and 100.00000000001 count as equal.
// Against 0 there is no tolerance, so a step from 0 to any other value is stored.
bool rulerAssignFuzzy(double &member, double value)
{
    if (qFuzzyCompare(member, value))
        return false;
    member = value;
    return true;
}

} // namespace

// The assign argument picks the comparison, exact or fuzzy. The member already holds the new value
// when the signal goes out, so bindings that read it back see the change.
#define RULER_SETTER(Setter, Type, member, signal, assign)                                   \
    void RulerItem::Setter(Type value)                                                        \
    {                                                                                         \
        if (!assign(member, value))                                                           \
            return;                                                                           \
        emit signal();                                                                        \
        update();                                                                             \
    }

RulerItem::RulerItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
}

RulerItem::~RulerItem() = default;

RULER_SETTER(setDisplayUnit, Unit, m_displayUnit, displayUnitChanged, rulerAssign)
RULER_SETTER(setFont, const QFont &, m_font, fontChanged, rulerAssign)
RULER_SETTER(setMarginsUnit, Unit, m_marginsUnit, marginsUnitChanged, rulerAssign)
RULER_SETTER(setLeftMargin, double, m_leftMargin, leftMarginChanged, rulerAssignFuzzy)
RULER_SETTER(setRightMargin, double, m_rightMargin, rightMarginChanged, rulerAssignFuzzy)
RULER_SETTER(setParagraphLeftMargin, double, m_paragraphLeftMargin, paragraphLeftMarginChanged,
    rulerAssignFuzzy)
RULER_SETTER(setParagraphRightMargin, double, m_paragraphRightMargin,
    paragraphRightMarginChanged, rulerAssignFuzzy)
RULER_SETTER(
    setPageMarginColor, const QColor &, m_pageMarginColor, pageMarginColorChanged, rulerAssign)
RULER_SETTER(setParagraphColor, const QColor &, m_paragraphColor, paragraphColorChanged, rulerAssign)
RULER_SETTER(
    setBackgroundColor, const QColor &, m_backgroundColor, backgroundColorChanged, rulerAssign)
RULER_SETTER(setBorderColor, const QColor &, m_borderColor, borderColorChanged, rulerAssign)
RULER_SETTER(setMajorTickColor, const QColor &, m_majorTickColor, majorTickColorChanged, rulerAssign)
RULER_SETTER(setMinorTickColor, const QColor &, m_minorTickColor, minorTickColorChanged, rulerAssign)
RULER_SETTER(setTextColor, const QColor &, m_textColor, textColorChanged, rulerAssign)
RULER_SETTER(setZoomLevel, double, m_zoomLevel, zoomLevelChanged, rulerAssignFuzzy)
// The layout's resolution is compared exactly: any change alters the scale.
RULER_SETTER(setResolution, double, m_resolution, resolutionChanged, rulerAssign)

#undef RULER_SETTER

double RulerItem::physicalDpi() const
{
    QScreen *screen = window() != nullptr ? window()->screen() : nullptr;
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->physicalDotsPerInchX() : 0;
}

// Goes through pixels as the middle unit: at 96 dots per inch, 2.54 centimetres become 96 pixels
// and then 1 inch. Equal units return before a screen is looked up, so that case needs none.
double RulerItem::convert(double value, Unit from, Unit to) const
{
    if (from == to)
        return value;

    const double dpi = physicalDpi();
    const double dpcm = dpi / 2.54;
    double pixels = value;
    if (from == Inch)
        pixels = value * dpi;
    else if (from == Centimeter)
        pixels = value * dpcm;

    if (to == Inch)
        return pixels / dpi;
    if (to == Centimeter)
        return pixels / dpcm;
    return pixels;
}

void RulerItem::paint(QPainter *painter)
{
    const QRectF rect(0, 0, width(), height());
    if (rect.isEmpty())
        return;

    const double w = rect.width();
    const double h = rect.height();

    QScreen *screen = window() != nullptr ? window()->screen() : nullptr;
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    double dpi = 0;
    if (screen != nullptr) {
        // A set resolution is scaled by the screen's device pixel ratio: 96 at a ratio of 2 gives
        // 192 dots per inch.
        dpi = qFuzzyIsNull(m_resolution) ? screen->physicalDotsPerInchX()
                                         : screen->devicePixelRatio() * m_resolution;
    }
    const double dpcm = dpi / 2.54;

    // Margins given in pixels are scaled by the zoom alone. A margin of 1 inch at 96 dots per inch
    // and a zoom of 1.5 is 144 pixels wide.
    const auto toPixels = [this, dpi, dpcm](double length) {
        double factor = 1;
        if (m_marginsUnit == Inch)
            factor = dpi;
        else if (m_marginsUnit == Centimeter)
            factor = dpcm;
        return length * factor * m_zoomLevel;
    };

    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::NoBrush);
    painter->setFont(m_font);
    painter->fillRect(rect, m_backgroundColor);

    if (m_leftMargin > 0)
        painter->fillRect(QRectF(0, 0, toPixels(m_leftMargin), h), m_pageMarginColor);
    if (m_rightMargin > 0) {
        const double right = toPixels(m_rightMargin);
        painter->fillRect(QRectF(w - right, 0, right, h), m_pageMarginColor);
    }
    // The band needs both paragraph margins to be deeper than the page margins; if one isn't, no
    // band is drawn. With pixel margins of 100 and 150, a zoom of 1 and a width of 800, it runs
    // from 100 to 650.
    if (m_paragraphLeftMargin > m_leftMargin && m_paragraphRightMargin > m_rightMargin) {
        const double left = toPixels(m_paragraphLeftMargin);
        const double right = w - toPixels(m_paragraphRightMargin);
        painter->fillRect(QRectF(left, 0, right - left, h), m_paragraphColor);
    }

    // The starting values serve pixels: a mark every 20, a major tick every 100, a label every
    // 200. Inches get a mark every 0.1, a major tick at each half and a label at each whole inch;
    // centimetres a mark every 0.5, a major tick at each odd whole centimetre and a label every 2.
    double step = 20 * m_zoomLevel;
    double labelValue = 20;
    int majorEvery = 5;
    int labelEvery = 10;
    if (m_displayUnit == Inch) {
        step = 0.1 * dpi * m_zoomLevel;
        labelValue = 0.1;
    } else if (m_displayUnit == Centimeter) {
        step = 0.5 * dpcm * m_zoomLevel;
        labelValue = 0.5;
        majorEvery = 2;
        labelEvery = 4;
    }

    // A zoom of 0, a screen without dots per inch or marks closer than a pixel would
    // loop forever or smear the ruler: no marks then.
    if (std::isfinite(step) && step >= 1) {
        const QFontMetricsF metrics(m_font);
        const double cy = h / 2;
        const double length = 0.8 * metrics.lineSpacing();
        const QPen majorPen(m_majorTickColor, 1);
        const QPen minorPen(m_minorTickColor, 1);
        const QPen textPen(m_textColor);

        double x = 0;
        int n = 0;
        // The step is added before drawing, so the left edge gets no mark, and the last mark may
        // lie on or past the right edge: with a step of 20 and a width of 90 it falls at 100.
        do {
            x += step;
            ++n;
            // Label positions are multiples of majorEvery too, so they must be tested first or
            // they would get a plain tick.
            if (n % labelEvery == 0) {
                // The cast cuts off the fraction; the small addend keeps a product just under a
                // whole number from dropping to the one below. The tenth mark of 0.1 inch reads 1.
                const QString label = QString::number(qint64(n * labelValue + 1e-9));
                QRectF box = metrics.boundingRect(label);
                box.moveCenter(QPointF(x, cy));
                painter->setPen(textPen);
                painter->drawText(box, Qt::AlignCenter, label);
            } else if (n % majorEvery == 0) {
                painter->setPen(majorPen);
                painter->drawLine(QPointF(x, cy - length / 2), QPointF(x, cy + length / 2));
            } else {
                painter->setPen(minorPen);
                painter->drawLine(QPointF(x, cy - length / 4), QPointF(x, cy + length / 4));
            }
        } while (x < w);
    }

    // Inset by a pixel on the right and bottom, where the outline would fall outside the item.
    painter->setBrush(Qt::NoBrush);
    painter->setPen(m_borderColor);
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    painter->restore();

    // Happens once, as nothing sets the flag back. It is set before the signal so that handlers
    // reading it find true.
    if (!m_canConvert) {
        m_canConvert = true;
        // A threaded scene graph paints on its render thread: bindings hear of it on ours.
        if (QThread::currentThread() == thread())
            emit canConvertChanged();
        else
            QMetaObject::invokeMethod(this, &RulerItem::canConvertChanged, Qt::QueuedConnection);
    }
}
