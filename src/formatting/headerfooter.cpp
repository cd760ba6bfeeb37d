/*
 * Prints a page's header or footer line in three columns, in the order prepare(), paint() for each
 * page, finish(). prepare() fixes the texts, areas and flags in m_columns. paint() makes the page
 * numbers itself and passes the other texts to drawKeptLine(), which reuses a layout from
 * layOutText() while font and device stay the same. Columns without such a layout go to
 * QPainter::drawText(), so both ways have to place text alike.
 */
#include "formatting/headerfooter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QtMath>

namespace {

// Lays out text as QPainter::drawText(rect, flags, text) does, for the texts a header or
// footer prints on every page: plain text running left to right, word-wrapped, in a font
// without lines. Sets origins to where each line is drawn and clipped to whether the text
// needs clipping to rect. Null in every other case, which is drawn as before.
std::shared_ptr<QTextLayout> layOutText(const QFont &font, Qt::LayoutDirection direction,
    const QRectF &rect, int flags, const QString &text, QList<QPointF> *origins, bool *clipped)
{
    // A flag outside this set may change how drawText() places the text, so it rules the kept
    // layout out.
    constexpr int KnownFlags = Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignTop
        | Qt::AlignBottom | Qt::AlignVCenter | Qt::TextWordWrap;
    const bool leftToRight = direction == Qt::LeftToRight
        || (direction == Qt::LayoutDirectionAuto && !text.isRightToLeft());
    if (text.isEmpty() || !leftToRight || (flags & ~KnownFlags) != 0
        || (flags & Qt::TextWordWrap) == 0 || font.underline() || font.overline()
        || font.strikeOut())
        return nullptr;
    // drawText's own replacements; tabs and length variants are left to it.
    QString laidOut = text;
    for (QChar &c : laidOut) {
        if (c == QLatin1Char('\t') || c == QChar(0x9c))
            return nullptr;
        if (c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
        else if (c == QLatin1Char('\n'))
            c = QChar::LineSeparator;
    }

    auto layout = std::make_shared<QTextLayout>(laidOut, font);
    QTextOption option;
    option.setTextDirection(direction);
    // The lines stay at the left in the layout, because the origins computed below carry the
    // horizontal alignment.
    option.setAlignment(Qt::AlignLeft);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);

    // Lines go on whole pixels, one below the other, until the text or the rectangle ends.
    const qreal leading = QFontMetricsF(font).leading();
    // Cancels the leading added before the first line, which so starts at 0. With ascent plus
    // descent 14.2 and leading 0.5, the second starts at 15, which is 14.7 rounded up.
    qreal height = -leading;
    qreal width = 0;
    layout->beginLayout();
    while (true) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(qMax<qreal>(0, rect.width()));
        height = qCeil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.ascent() + line.descent();
        width = qMax(width, line.naturalTextWidth());
        // The line that reaches the bottom is still kept; if it passes the edge, clipped becomes
        // true.
        if (height >= rect.height())
            break;
    }
    layout->endLayout();
    if (layout->lineCount() == 0)
        return nullptr;

    // This x and the widest line's width serve only the clipping test; y holds for the whole
    // block.
    qreal x = 0;
    qreal y = 0;
    if (flags & Qt::AlignBottom)
        y = rect.height() - height;
    else if (flags & Qt::AlignVCenter)
        y = (rect.height() - height) / 2;
    if (flags & Qt::AlignRight)
        x = rect.width() - width;
    else if (flags & Qt::AlignHCenter)
        x = (rect.width() - width) / 2;
    *clipped = !rect.contains(QRectF(rect.x() + x, rect.y() + y, width, height));

    // Each line is placed by its own advance.
    origins->clear();
    for (int i = 0; i < layout->lineCount(); ++i) {
        const qreal advance = layout->lineAt(i).horizontalAdvance();
        x = 0;
        if (flags & Qt::AlignRight)
            x = rect.width() - advance;
        else if (flags & Qt::AlignHCenter)
            x = (rect.width() - advance) / 2;
        // All lines share y, since each line's own position in the layout already holds its
        // vertical offset.
        origins->append(QPointF(rect.x() + x, rect.y() + y));
    }
    return layout;
}

} // namespace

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
    // The comparison is relative: against 0 only 0 itself counts as equal, so a tiny step away
    // from 0 is still stored.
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
    // A page number's column is measured by the map's text for that field, as the number itself is
    // made only in paint().
    m_columns[0].text = fieldValues.value(m_left);
    m_columns[1].text = fieldValues.value(m_center);
    m_columns[2].text = fieldValues.value(m_right);

    const QFontMetricsF metrics(m_font, device);
    const qreal leftWidth = metrics.horizontalAdvance(m_columns[0].text);
    const qreal rightWidth = metrics.horizontalAdvance(m_columns[2].text);

    // Both sides get the same width so that the centre column stays centred.
    const qreal sideWidth = qMin(qMax(leftWidth, rightWidth), rect.width() * 0.4);
    // In a width of 500, side texts of 60 and 120 give 120, 260, 120. A side text of 300 is capped
    // at 200 and leaves 100, so the centre keeps at least a fifth.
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

    // When page 1 is left out, page 3 of 10 counts as 2 of 9, and page 1 becomes 0 and is skipped.
    const int shownNumber = m_visibleFromPageOne ? pageNumber : pageNumber - 1;
    const int shownCount = m_visibleFromPageOne ? pageCount : pageCount - 1;
    if (shownNumber <= 0)
        return;

    // The fields are read now but the texts date from prepare(), so a changed field needs
    // prepare() again before painting.
    const Field fields[3] = { m_left, m_center, m_right };
    for (int i = 0; i < 3; ++i) {
        ColumnContent &column = m_columns[i];
        QString text = column.text;
        // Shown page 2 of 9 prints "2." or "2/9". A count below the page number is not printed:
        // page 5 of 3 gives "5.".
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
        // Texts other than page numbers come again on every page: shaped once.
        if (text != column.text || !drawKeptLine(painter, column))
            painter->drawText(column.rect, column.flags, text);
        painter->restore();
    }
}

bool HeaderFooter::drawKeptLine(QPainter *painter, ColumnContent &column)
{
    const QFont font = painter->font();
    // lineTried also remembers a null result, so a text that cannot be kept is not laid out again
    // for each page.
    if (!column.lineTried || column.lineDevice != painter->device() || column.lineFont != font) {
        column.lineTried = true;
        column.lineDevice = painter->device();
        column.lineFont = font;
        column.line = layOutText(font, painter->layoutDirection(), column.rect, column.flags,
            column.text, &column.lineOrigins, &column.lineClipped);
    }
    if (column.line == nullptr || painter->layoutDirection() != column.line->textOption().textDirection())
        return false;
    // Without a pen, text leaves no mark; true keeps paint() from falling back to drawText().
    if (painter->pen().style() == Qt::NoPen)
        return true;

    if (column.lineClipped) {
        painter->save();
        // Intersecting respects a clip the caller has already set.
        painter->setClipRect(column.rect, Qt::IntersectClip);
    }
    for (int i = 0; i < column.line->lineCount(); ++i)
        column.line->lineAt(i).draw(painter, column.lineOrigins.at(i));
    if (column.lineClipped)
        painter->restore();
    return true;
}

void HeaderFooter::finish()
{
    // The kept layouts go with the columns, and paint() draws nothing until the next prepare().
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
