/*
 * Builds a report's title block out of child items, all in the constructor. Each step measures the
 * children placed so far and puts the next one against them: title, subtitle, upright rule, logo,
 * grey line, and last the item's own rectangle. The order of the steps therefore decides the
 * layout. The title's share of the width, 0.35, is used both here and in idealSceneWidth(), and
 * the two must stay equal.
 */
#include "formatting/graphicsheaderitem.h"

#include <QFontMetricsF>
#include <QGraphicsPixmapItem>
#include <QGraphicsTextItem>
#include <QGuiApplication>
#include <QPen>
#include <QTextDocument>

#include <cmath>

namespace {

QPen headerItemRulePen()
{
    return QPen(QBrush(Qt::black), 2, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin);
}

QFont headerItemSubtitleFont()
{
    QFont font = QGuiApplication::font();
    font.setPointSize(14);
    font.setBold(true);
    return font;
}

// The width the title takes when laid out on one line. The ink bounds of
// QFontMetricsF fall a little short of what the text layout needs, and a title
// given only those wraps.
qreal headerItemTitleWidth(const QString &title)
{
    QTextDocument document;
    // The title item has no document margin either, so the two widths agree.
    document.setDocumentMargin(0);
    document.setDefaultFont(GraphicsHeaderItem::titleFont());
    document.setPlainText(title);
    return std::ceil(document.idealWidth());
}

} // namespace

QFont GraphicsHeaderItem::titleFont()
{
    QFont font = QGuiApplication::font();
    font.setPointSize(24);
    font.setWeight(QFont::Bold);
    return font;
}

qreal GraphicsHeaderItem::idealSceneWidth(const QString &title)
{
    // A title 350 wide gives 350 / 0.35 = 1000; one 200 wide would give about 571 and gets 712.
    return qMax(headerItemTitleWidth(title) / 0.35, qreal(712));
}

GraphicsHeaderItem::GraphicsHeaderItem(
    const QString &title, const QString &subtitle, qreal width, QGraphicsItem *parent)
    : QGraphicsRectItem(parent)
{
    // The rectangle serves as geometry only; the children do all the drawing.
    setPen(Qt::NoPen);
    setBrush(Qt::NoBrush);

    const QFont tFont = titleFont();
    const QFontMetricsF titleMetrics(tFont);
    auto *titleItem = new QGraphicsTextItem(this);
    titleItem->setFont(tFont);
    titleItem->setPlainText(title);
    titleItem->document()->setDocumentMargin(0);
    // A title wider than its share wraps: 350 wide in a width of 800 is set to 280.
    titleItem->setTextWidth(qMin(headerItemTitleWidth(title), 0.35 * width));
    titleItem->setPos(0, 0);

    const QFont sFont = headerItemSubtitleFont();
    const QFontMetricsF subtitleMetrics(sFont);
    auto *subtitleItem = new QGraphicsTextItem(this);
    subtitleItem->setFont(sFont);
    subtitleItem->setPlainText(subtitle);
    subtitleItem->setOpacity(0.75);
    subtitleItem->document()->setDocumentMargin(0);
    QRectF children = childrenBoundingRect();
    QRectF subtitleRect = subtitleItem->boundingRect();
    subtitleRect.moveBottomLeft(children.bottomRight() + QPointF(20, 0));
    // The bottoms are level at this point. Lifting the subtitle by the difference of the descents
    // puts both last lines on one baseline: descents of 7 and 4 lift it by 3.
    subtitleRect.translate(0, -(titleMetrics.descent() - subtitleMetrics.descent()));
    subtitleItem->setPos(subtitleRect.topLeft());

    auto *subtitleRule = new QGraphicsLineItem(this);
    subtitleRule->setPen(headerItemRulePen());
    subtitleRule->setOpacity(0.75);
    subtitleRule->setLine(QLineF(subtitleRect.left() - 10, subtitleRect.top(),
        subtitleRect.left() - 10, subtitleRect.bottom()));

    // No web host is named: the logo stands alone at the right edge.
    children = childrenBoundingRect();
    const QPixmap logo(QStringLiteral(":/images/quelda_logo_for_report_header.png"));
    if (!logo.isNull()) {
        auto *logoItem = new QGraphicsPixmapItem(logo, this);
        logoItem->setTransformationMode(Qt::SmoothTransformation);
        // Makes the logo as high as the text block: a block 40 high and an image of 200 pixels
        // give 0.2.
        const qreal scale = children.height() / logo.height();
        logoItem->setScale(scale);
        const QSizeF logoSize = QSizeF(logo.size()) * scale;
        // The logo's right edge is at width, or 20 past the texts when they reach further: with
        // width 712 and texts ending at 750 it is at 770.
        logoItem->setPos(qMax(width, children.right() + 20) - logoSize.width(),
            children.bottom() - logoSize.height());
    }

    // Measured after the logo is placed, so that the grey line runs under it too.
    QRectF ruled = childrenBoundingRect();
    ruled.setBottom(ruled.bottom() + 20);
    auto *rule = new QGraphicsLineItem(this);
    rule->setPen(QPen(Qt::gray));
    rule->setLine(QLineF(ruled.bottomLeft(), ruled.bottomRight()));

    // Measured once more to take in the grey line.
    QRectF own = childrenBoundingRect();
    own.setBottom(own.bottom() + 20);
    setRect(own);
}

GraphicsHeaderItem::~GraphicsHeaderItem() = default;
