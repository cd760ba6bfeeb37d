/*
 * Lays out a row of overlapping tabs with rounded corners, paints them and reports presses on
 * them. Changes to the look or the number of tabs start a zero-interval timer, so a burst of them
 * ends in one run of layoutTabs(). That run asks attributeRequest handlers for overrides tab by
 * tab, builds m_tabs and sizes the item to fit. Painting and hit testing both work from m_tabs
 * through paintingOrder(), so between a change and the next layout they still use the previous
 * geometry.
 */
#include "items/simpletabbaritem.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Returns true only if the value changed, which is what lets a setter stop before its signal and
// the layout.
template<typename T>
bool tabBarAssign(T &member, const T &value)
{
    if (member == value)
        return false;
    member = value;
    return true;
}

// The comparison is relative: when one side is 0, only an exact 0 counts as equal, so a step from
// 0 to any other value is a change.
bool tabBarAssignFuzzy(double &member, double value)
{
    if (qFuzzyCompare(member, value))
        return false;
    member = value;
    return true;
}

} // namespace

#define TABBAR_SETTER(Setter, Type, member, signal, assign, clamp)                             \
    void SimpleTabBarItem::Setter(Type value)                                                   \
    {                                                                                           \
        if (!assign(member, clamp))                                                             \
            return;                                                                             \
        emit signal();                                                                          \
        m_layoutTimer.start();                                                                  \
    }

SimpleTabBarItem::SimpleTabBarItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    // A QQuickItem accepts no mouse buttons by default, and mousePressEvent() would not be called.
    setAcceptedMouseButtons(Qt::LeftButton);
    m_layoutTimer.setSingleShot(true);
    m_layoutTimer.setInterval(0);
    connect(&m_layoutTimer, &QTimer::timeout, this, &SimpleTabBarItem::layoutTabs);
}

SimpleTabBarItem::~SimpleTabBarItem() = default;

void SimpleTabBarItem::setTabCount(int value)
{
    value = qMax(0, value);
    if (m_tabCount == value)
        return;
    m_tabCount = value;
    emit tabCountChanged();

    // Keeps the index within the tabs: going from 5 tabs to 3 with index 4 gives 2, no tabs gives
    // -1, and the first tabs after that turn -1 into 0. It is read after tabCountChanged, so an
    // index set by a handler counts.
    const int active = m_tabCount == 0 ? -1 : qBound(0, m_activeTabIndex, m_tabCount - 1);
    if (active != m_activeTabIndex) {
        m_activeTabIndex = active;
        emit activeTabIndexChanged();
    }
    m_layoutTimer.start();
}

// While there are no tabs, any index is stored as -1, so the count has to be set before the index.
TABBAR_SETTER(setActiveTabIndex, int, m_activeTabIndex, activeTabIndexChanged, tabBarAssign,
    m_tabCount == 0 ? -1 : qBound(0, value, m_tabCount - 1))
TABBAR_SETTER(setMinimumTabWidth, double, m_minimumTabWidth, minimumTabWidthChanged,
    tabBarAssignFuzzy, value)
TABBAR_SETTER(
    setTabLabelStyle, TabLabelStyle, m_tabLabelStyle, tabLabelStyleChanged, tabBarAssign, value)
TABBAR_SETTER(setActiveTabColor, const QColor &, m_activeTabColor, activeTabColorChanged,
    tabBarAssign, value)
TABBAR_SETTER(setInactiveTabColor, const QColor &, m_inactiveTabColor, inactiveTabColorChanged,
    tabBarAssign, value)
TABBAR_SETTER(setActiveTabBorderColor, const QColor &, m_activeTabBorderColor,
    activeTabBorderColorChanged, tabBarAssign, value)
TABBAR_SETTER(setInactiveTabBorderColor, const QColor &, m_inactiveTabBorderColor,
    inactiveTabBorderColorChanged, tabBarAssign, value)
TABBAR_SETTER(setActiveTabTextColor, const QColor &, m_activeTabTextColor,
    activeTabTextColorChanged, tabBarAssign, value)
TABBAR_SETTER(setInactiveTabTextColor, const QColor &, m_inactiveTabTextColor,
    inactiveTabTextColorChanged, tabBarAssign, value)
TABBAR_SETTER(setActiveTabFont, const QFont &, m_activeTabFont, activeTabFontChanged,
    tabBarAssign, value)
TABBAR_SETTER(setInactiveTabFont, const QFont &, m_inactiveTabFont, inactiveTabFontChanged,
    tabBarAssign, value)
TABBAR_SETTER(setTabCurveRadius, double, m_tabCurveRadius, tabCurveRadiusChanged,
    tabBarAssignFuzzy, qBound(0.0, value, 0.5))
TABBAR_SETTER(setActiveTabBorderWidth, double, m_activeTabBorderWidth,
    activeTabBorderWidthChanged, tabBarAssignFuzzy, qBound(1.0, value, 5.0))
TABBAR_SETTER(setInactiveTabBorderWidth, double, m_inactiveTabBorderWidth,
    inactiveTabBorderWidthChanged, tabBarAssignFuzzy, qBound(1.0, value, 5.0))

#undef TABBAR_SETTER

void SimpleTabBarItem::setRequestedAttributeValue(const QVariant &value)
{
    // Reply slot for attributeRequest handlers; it starts no layout, since layoutTabs() itself
    // causes these writes.
    if (m_requestedAttributeValue == value)
        return;
    m_requestedAttributeValue = value;
    emit requestedAttributeValueChanged();
}

// Covers the tab's outline as last laid out, without the outer half of its border; an index
// outside m_tabs gives a null rectangle.
QRectF SimpleTabBarItem::tabRect(int index) const
{
    if (index < 0 || index >= m_tabs.size())
        return QRectF();
    return m_tabs.at(index).path.boundingRect();
}

// For callers whose attributeRequest answers have changed while no property of the item did.
void SimpleTabBarItem::updateTabAttributes()
{
    m_layoutTimer.start();
}

QString SimpleTabBarItem::tabLabel(int index, TabLabelStyle style)
{
    int n = index + 1;
    // Greedy from the largest numeral down; the subtractive pairs are entries of their own, so
    // index 13 (n = 14) gives X, then IV.
    if (style == RomanNumerals) {
        static const QList<QPair<int, const char *>> numerals = { { 1000, "M" }, { 900, "CM" },
            { 500, "D" }, { 400, "CD" }, { 100, "C" }, { 90, "XC" }, { 50, "L" }, { 40, "XL" },
            { 10, "X" }, { 9, "IX" }, { 5, "V" }, { 4, "IV" }, { 1, "I" } };
        QString ret;
        for (const auto &numeral : numerals) {
            while (n >= numeral.first) {
                ret += QLatin1String(numeral.second);
                n -= numeral.first;
            }
        }
        return ret;
    }
    // Letters count without a zero digit, hence the n - 1: index 25 gives Z, and index 27 (n = 28)
    // gives B, then A in front, so AB.
    if (style == Alphabets) {
        QString ret;
        while (n > 0) {
            ret.prepend(QChar(u'A' + (n - 1) % 26));
            n = (n - 1) / 26;
        }
        return ret;
    }
    return QString::number(n);
}

void SimpleTabBarItem::resetRequestedAttributeValue()
{
    if (!m_requestedAttributeValue.isValid())
        return;
    m_requestedAttributeValue = QVariant();
    emit requestedAttributeValueChanged();
}

// Clearing the slot first makes an unanswered request return an invalid value instead of the
// previous answer. A handler must set requestedAttributeValue before the emit returns, so a queued
// connection would answer too late.
QVariant SimpleTabBarItem::requestAttribute(int index, TabAttribute attribute)
{
    resetRequestedAttributeValue();
    emit attributeRequest(index, attribute);
    return m_requestedAttributeValue;
}

void SimpleTabBarItem::layoutTabs()
{
    const double radius = m_tabCurveRadius;
    // Share of a tab's size used both as padding and as the width of its slanted sides. With
    // radius 0.2 it is 0.15: a label 100 wide gets a tab 130 wide with slants of 19.5.
    const double t = 0.75 * radius;

    // Filled aside and assigned at the end, so handlers that call tabRect() during the requests
    // see the previous layout whole.
    QList<Tab> tabs;
    tabs.reserve(m_tabCount);
    QRectF united;
    for (int i = 0; i < m_tabCount; ++i) {
        const bool active = i == m_activeTabIndex;
        Tab tab;
        tab.label = tabLabel(i, m_tabLabelStyle);
        tab.fillColor = active ? m_activeTabColor : m_inactiveTabColor;
        tab.borderColor = active ? m_activeTabBorderColor : m_inactiveTabBorderColor;
        tab.textColor = active ? m_activeTabTextColor : m_inactiveTabTextColor;
        tab.font = active ? m_activeTabFont : m_inactiveTabFont;

        QVariant answer = requestAttribute(i, TabColor);
        if (answer.isValid())
            tab.fillColor = qvariant_cast<QColor>(answer);
        answer = requestAttribute(i, TabBorderColor);
        if (answer.isValid())
            tab.borderColor = qvariant_cast<QColor>(answer);
        answer = requestAttribute(i, TabTextColor);
        if (answer.isValid())
            tab.textColor = qvariant_cast<QColor>(answer);
        answer = requestAttribute(i, TabFont);
        if (answer.isValid())
            tab.font = qvariant_cast<QFont>(answer);
        answer = requestAttribute(i, TabLabel);
        if (answer.isValid())
            tab.label = qvariant_cast<QString>(answer);
        resetRequestedAttributeValue();

        QRectF r = QFontMetricsF(tab.font).boundingRect(tab.label);
        const double dx = t * r.width();
        const double dy = t * r.height();
        r.adjust(-dx, -dy, dx, dy);

        // Tabs stand on y = 0 and grow upwards. Inactive ones end higher by the active border plus
        // half a pixel, so only the active tab reaches the bottom edge.
        r.moveBottom(active ? 0.0 : -(m_activeTabBorderWidth + 0.5));
        if (r.width() < m_minimumTabWidth)
            r.setWidth(m_minimumTabWidth);

        // Taken after the minimum width is applied, since the slant depends on the final width. If
        // the first tab ends at 130 and the next is 130 wide, it starts at 110.5, one slant back.
        const double overlap = t * r.width();
        r.moveLeft(i == 0 ? 0.0 : united.right() - overlap);

        // A stroke is centred on its path, so half the border is taken off the top and sides to
        // keep it within the tab's rectangle.
        const double b = 0.5 * (active ? m_activeTabBorderWidth : m_inactiveTabBorderWidth);
        const QRectF inner = r.adjusted(b, b, -b, 0);
        const QPointF p1 = inner.bottomLeft();
        const QPointF c1 = inner.topLeft() + QPointF(overlap, 0);
        const QPointF c2 = inner.topRight() - QPointF(overlap, 0);
        const QPointF p6 = inner.bottomRight();

        // Left open at the bottom, so the stroke draws no line there while the fill still closes
        // it. The radius is a fraction of each edge measured from the corner; at 0.5, its upper
        // limit, the two curves meet in the middle of the top edge.
        QPainterPath path;
        path.moveTo(p1);
        path.lineTo(QLineF(c1, p1).pointAt(radius));
        path.quadTo(c1, QLineF(c1, c2).pointAt(radius));
        path.lineTo(QLineF(c2, c1).pointAt(radius));
        path.quadTo(c2, QLineF(c2, p6).pointAt(radius));
        path.lineTo(p6);
        tab.path = path;

        united = i == 0 ? r : united.united(r);
        tabs.append(tab);
    }

    // Moves the row from above y = 0 into item coordinates starting at (0, 0).
    for (Tab &tab : tabs)
        tab.path.translate(-united.topLeft());
    setSize(united.size());
    m_tabs = tabs;
    emit tabPathsUpdated();
    update();
}

// Back to front: both sides run from the outer end towards the active tab, which comes last. Five
// tabs with index 2 active give 4, 3, 0, 1, 2; with none active the first tab ends on top.
QList<int> SimpleTabBarItem::paintingOrder() const
{
    const int count = int(m_tabs.size());
    // Bounded by the laid-out tabs, because m_activeTabIndex may already refer to a count that
    // layoutTabs() has yet to handle.
    const int active = qBound(-1, m_activeTabIndex, count - 1);
    QList<int> order;
    order.reserve(count);
    if (active < 0) {
        for (int i = count - 1; i >= 0; --i)
            order.append(i);
        return order;
    }
    for (int i = count - 1; i > active; --i)
        order.append(i);
    for (int i = 0; i < active; ++i)
        order.append(i);
    order.append(active);
    return order;
}

void SimpleTabBarItem::drawTab(QPainter *painter, const Tab &tab, bool active) const
{
    painter->fillPath(tab.path, QBrush(tab.fillColor));
    painter->strokePath(tab.path,
        QPen(QBrush(tab.borderColor), active ? m_activeTabBorderWidth : m_inactiveTabBorderWidth,
            Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setPen(tab.textColor);
    painter->setFont(tab.font);
    painter->drawText(tab.path.boundingRect(), Qt::AlignCenter, tab.label);
}

void SimpleTabBarItem::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    const int active = qBound(-1, m_activeTabIndex, int(m_tabs.size()) - 1);
    const QList<int> order = paintingOrder();
    for (int index : order)
        drawTab(painter, m_tabs.at(index), index == active);
}

// Emits on press because an ignored press brings this item no release. The active index is left
// alone; changing it is up to the tabClicked handler.
void SimpleTabBarItem::mousePressEvent(QMouseEvent *event)
{
    // The press also reaches the items below.
    event->ignore();

    // The tab painted on top wins where tabs overlap.
    const QList<int> order = paintingOrder();
    // Tests a closed copy, as the stored path must stay open for the stroke. A press outside every
    // tab emits nothing.
    for (auto it = order.crbegin(); it != order.crend(); ++it) {
        QPainterPath closed = m_tabs.at(*it).path;
        closed.closeSubpath();
        if (closed.contains(event->position())) {
            emit tabClicked(*it);
            return;
        }
    }
}
