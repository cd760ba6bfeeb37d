/*
 * Translates a point between the coordinate systems of two items and follows their movement.
 * Setting either item makes track() record it and its ancestors in a chain and listen to their
 * geometry signals. Those signals only start a shared single-shot timer, whose timeout runs map(),
 * which publishes the result when it differs.
 */
#include "core/itempositionmapper.h"

ItemPositionMapper::ItemPositionMapper(QObject *parent)
    : QObject(parent)
{
    m_mapTimer.setSingleShot(true);
    // With a zero interval, x and y changed together start the timer twice but lead to one map().
    m_mapTimer.setInterval(0);
    connect(&m_mapTimer, &QTimer::timeout, this, &ItemPositionMapper::map);
}

ItemPositionMapper::~ItemPositionMapper()
{
    m_mapTimer.stop();
}

void ItemPositionMapper::setPosition(const QPointF &value)
{
    if (m_position == value)
        return;
    m_position = value;
    emit positionChanged();
}

void ItemPositionMapper::setFrom(QQuickItem *value)
{
    // A destroyed item is written back as null after the pointer has already been cleared.
    if (m_from.data() == value && (value != nullptr || m_fromChain.isEmpty()))
        return;
    m_from = value;
    emit fromChanged();
    track(m_fromChain, value);
}

void ItemPositionMapper::setTo(QQuickItem *value)
{
    if (m_to.data() == value && (value != nullptr || m_toChain.isEmpty()))
        return;
    m_to = value;
    emit toChanged();
    track(m_toChain, value);
}

void ItemPositionMapper::track(QList<QQuickItem *> &chain, QQuickItem *item)
{
    // Must run before the chain is cleared, as the chain is the only record of which items were
    // connected.
    for (QQuickItem *tracked : std::as_const(chain))
        disconnect(tracked, nullptr, this, nullptr);
    chain.clear();

    for (QQuickItem *each = item; each != nullptr; each = each->parentItem()) {
        chain.append(each);
        connect(each, &QObject::destroyed, this, &ItemPositionMapper::trackedObjectDestroyed);
        const auto start = [this] { m_mapTimer.start(); };
        connect(each, &QQuickItem::xChanged, this, start, Qt::QueuedConnection);
        connect(each, &QQuickItem::yChanged, this, start, Qt::QueuedConnection);
        connect(each, &QQuickItem::widthChanged, this, start, Qt::QueuedConnection);
        connect(each, &QQuickItem::heightChanged, this, start, Qt::QueuedConnection);
        connect(each, &QQuickItem::rotationChanged, this, start, Qt::QueuedConnection);
        connect(each, &QQuickItem::scaleChanged, this, start, Qt::QueuedConnection);
        connect(each, &QQuickItem::transformOriginChanged, this, start, Qt::QueuedConnection);
        connect(each, &QQuickItem::parentChanged, this, start, Qt::QueuedConnection);
    }
    m_mapTimer.start();
}

void ItemPositionMapper::trackedObjectDestroyed(QObject *object)
{
    // Only addresses are compared, since the QQuickItem part is already destroyed when this signal
    // comes; dropping the entry keeps track() from disconnecting a dangling pointer.
    const auto matches = [object](QQuickItem *item) { return item == object; };
    const qsizetype removed = m_toChain.removeIf(matches) + m_fromChain.removeIf(matches);
    if (removed > 0)
        m_mapTimer.start();
}

void ItemPositionMapper::map()
{
    QQuickItem *from = m_from;
    QQuickItem *to = m_to;
    const QPointF mapped
        = from != nullptr && to != nullptr ? to->mapFromItem(from, m_position) : QPointF();
    if (mapped == m_mappedPosition)
        return;
    m_mappedPosition = mapped;
    emit mappedPositionChanged();
}

#include "moc_itempositionmapper.cpp"
