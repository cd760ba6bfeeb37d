/*
 * Holds the settings of a page watermark and draws it on request. The setters store a value and
 * emit their signal only when it differs; none of them repaints. paint measures the text through
 * textBounds, places the box of the rotated text in the page body by the alignment, then draws
 * through a painter transform. The measured bounds are kept between calls, so pages printed with
 * the same text, font and resolution share one measurement.
 */
#include "formatting/watermark.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTransform>

Watermark::Watermark(QObject *parent)
    : QObject(parent)
{
    m_font.setFamily(QStringLiteral("Courier Prime"));
    // The size is in points, so it follows the device: 120 points come to 120 units at 72 dpi and
    // 160 at 96 dpi.
    m_font.setPointSize(120);
    m_font.setWeight(QFont::Bold);
    m_font.setItalic(false);
}

Watermark::~Watermark() = default;

void Watermark::setEnabled(bool value)
{
    if (m_enabled == value)
        return;
    m_enabled = value;
    emit enabledChanged();
}

void Watermark::setText(const QString &value)
{
    if (m_text == value)
        return;
    m_text = value;
    emit textChanged();
}

void Watermark::setFont(const QFont &value)
{
    if (m_font == value)
        return;
    m_font = value;
    emit fontChanged();
}

void Watermark::setColor(const QColor &value)
{
    if (m_color == value)
        return;
    m_color = value;
    emit colorChanged();
}

void Watermark::setOpacity(qreal value)
{
    if (qFuzzyCompare(m_opacity, value))
        return;
    m_opacity = value;
    emit opacityChanged();
}

void Watermark::setRotation(qreal value)
{
    if (qFuzzyCompare(m_rotation, value))
        return;
    m_rotation = value;
    emit rotationChanged();
}

void Watermark::setAlignment(Qt::Alignment value)
{
    if (m_alignment == value)
        return;
    m_alignment = value;
    emit alignmentChanged();
}

void Watermark::setVisibleFromPageOne(bool value)
{
    if (m_visibleFromPageOne == value)
        return;
    m_visibleFromPageOne = value;
    emit visibleFromPageOneChanged();
}

void Watermark::setRect(const QRectF &value)
{
    if (m_rect == value)
        return;
    m_rect = value;
    emit rectChanged();
}

void Watermark::paint(QPainter *painter, const QRectF &rect, int pageNumber)
{
    if (painter == nullptr || !m_enabled || m_text.isEmpty())
        return;
    if (!m_visibleFromPageOne && pageNumber == 1)
        return;

    QRectF textRect = textBounds(painter->device());

    // mapRect gives the upright box around the turned text. At -45 degrees, a text of 400 by 100
    // needs (400 + 100) x 0.707, about 354, each way.
    QTransform rotation;
    rotation.translate(textRect.center().x(), textRect.center().y());
    rotation.rotate(m_rotation);
    rotation.translate(-textRect.center().x(), -textRect.center().y());
    QRectF rotatedRect = rotation.mapRect(textRect);

    if (m_alignment.testFlag(Qt::AlignLeft))
        rotatedRect.moveLeft(rect.left());
    else if (m_alignment.testFlag(Qt::AlignRight))
        rotatedRect.moveRight(rect.right());
    else
        rotatedRect.moveCenter(QPointF(rect.center().x(), rotatedRect.center().y()));

    if (m_alignment.testFlag(Qt::AlignTop))
        rotatedRect.moveTop(rect.top());
    else if (m_alignment.testFlag(Qt::AlignBottom))
        rotatedRect.moveBottom(rect.bottom());
    else
        rotatedRect.moveCenter(QPointF(rotatedRect.center().x(), rect.center().y()));

    textRect.moveCenter(rotatedRect.center());

    // A box of 354 by 354 in a body 300 wide and 600 high gives 300 / 354, about 0.85; the height
    // can only lower the factor further.
    qreal scale = 1;
    if (rotatedRect.width() > rect.width())
        scale = qMin(1.0, rect.width() / rotatedRect.width());
    if (rotatedRect.height() > rect.height())
        scale = qMin(scale, rect.height() / rotatedRect.height());

    const QPointF center = textRect.center();
    painter->save();
    painter->setFont(m_font);
    painter->setPen(m_color);
    painter->setOpacity(m_opacity);
    // The painter applies these to the text last to first: centre to the origin, scale, rotate,
    // move back. The centre therefore stays where the alignment put it.
    painter->translate(center);
    painter->rotate(m_rotation);
    painter->scale(scale, scale);
    painter->translate(-center);
    painter->drawText(textRect, Qt::AlignCenter | Qt::TextDontClip, m_text);
    painter->restore();
}

QRectF Watermark::textBounds(const QPaintDevice *device)
{
    const int dpiX = device != nullptr ? device->logicalDpiX() : 0;
    const int dpiY = device != nullptr ? device->logicalDpiY() : 0;
    // The resolution is part of the key because a font sized in points measures differently on
    // each device.
    if (m_boundsText.isNull() || m_boundsText != m_text || m_boundsFont != m_font
        || m_boundsDpiX != dpiX || m_boundsDpiY != dpiY) {
        m_bounds = QFontMetricsF(m_font, device).boundingRect(m_text);
        m_boundsText = m_text;
        m_boundsFont = m_font;
        m_boundsDpiX = dpiX;
        m_boundsDpiY = dpiY;
    }
    return m_bounds;
}

#include "moc_watermark.cpp"
