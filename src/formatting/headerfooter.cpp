#include "formatting/headerfooter.h"

#include <QFontMetricsF>
#include <QPainter>

HeaderFooter::HeaderFooter(Type type, QObject *parent)
    : QObject(parent)
    , m_type(type)
{
}

HeaderFooter::~HeaderFooter() = default;

void HeaderFooter::setLeft(Field value)
{
    if (m_left == value)
        return;
    m_left = value;
    emit leftChanged();
}

void HeaderFooter::setCenter(Field value)
{
    if (m_center == value)
        return;
    m_center = value;
    emit centerChanged();
}

void HeaderFooter::setRight(Field value)
{
    if (m_right == value)
        return;
    m_right = value;
    emit rightChanged();
}

void HeaderFooter::setFont(const QFont &value)
{
    if (m_font == value)
        return;
    m_font = value;
    emit fontChanged();
}

void HeaderFooter::setOpacity(qreal value)
{
    if (qFuzzyCompare(m_opacity, value))
        return;
    m_opacity = value;
    emit opacityChanged();
}

void HeaderFooter::setVisibleFromPageOne(bool value)
{
    if (m_visibleFromPageOne == value)
        return;
    m_visibleFromPageOne = value;
    emit visibleFromPageOneChanged();
}

void HeaderFooter::setRect(const QRectF &value)
{
    if (m_rect == value)
        return;
    m_rect = value;
    emit rectChanged();
}

void HeaderFooter::prepare(
    const QMap<HeaderFooter::Field, QString> &fieldValues, const QRectF &rect, QPaintDevice *device)
{
    m_columns.resize(3);
    m_columns[0].text = fieldValues.value(m_left);
    m_columns[1].text = fieldValues.value(m_center);
    m_columns[2].text = fieldValues.value(m_right);

    const QFontMetricsF metrics(m_font, device);
    const qreal leftWidth = metrics.horizontalAdvance(m_columns[0].text);
    const qreal rightWidth = metrics.horizontalAdvance(m_columns[2].text);

    // Both sides get the same width so that the centre column stays centred.
    const qreal sideWidth = qMin(qMax(leftWidth, rightWidth), rect.width() * 0.4);
    const qreal centerWidth = rect.width() - 2 * sideWidth;

    m_columns[0].rect = QRectF(rect.left(), rect.top(), sideWidth, rect.height());
    m_columns[1].rect = QRectF(rect.left() + sideWidth, rect.top(), centerWidth, rect.height());
    m_columns[2].rect
        = QRectF(rect.left() + sideWidth + centerWidth, rect.top(), sideWidth, rect.height());

    m_columns[0].flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
    m_columns[1].flags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap;
    m_columns[2].flags = Qt::AlignRight | Qt::AlignVCenter | Qt::TextWordWrap;
}

void HeaderFooter::paint(QPainter *painter, const QRectF &rect, int pageNumber, int pageCount)
{
    Q_UNUSED(rect)

    if (painter == nullptr || m_columns.size() != 3)
        return;
    if (m_left == Nothing && m_center == Nothing && m_right == Nothing)
        return;

    const int shownNumber = m_visibleFromPageOne ? pageNumber : pageNumber - 1;
    const int shownCount = m_visibleFromPageOne ? pageCount : pageCount - 1;
    if (shownNumber <= 0)
        return;

    const Field fields[3] = { m_left, m_center, m_right };
    for (int i = 0; i < 3; ++i) {
        const ColumnContent &column = m_columns.at(i);
        QString text = column.text;
        if (fields[i] == PageNumber || fields[i] == PageNumberOfCount) {
            // The first shown page (usually one under a title) carries no number.
            if (shownNumber == 1)
                text.clear();
            else if (fields[i] == PageNumber || shownCount < shownNumber)
                text = QString::number(shownNumber) + QLatin1Char('.');
            else
                text
                    = QString::number(shownNumber) + QLatin1Char('/') + QString::number(shownCount);
        }
        if (text.isEmpty())
            continue;

        painter->save();
        painter->setOpacity(m_opacity);
        painter->setFont(m_font);
        painter->drawText(column.rect, column.flags, text);
        painter->restore();
    }
}

void HeaderFooter::finish()
{
    m_columns.clear();
}

QList<QRectF> HeaderFooter::columnRects() const
{
    QList<QRectF> rects;
    for (const ColumnContent &column : m_columns)
        rects.append(column.rect);
    return rects;
}

#include "moc_headerfooter.cpp"
