/*
 * Combines the rectangles of registered items into two bounds and draws a miniature of them in the
 * background. A change starts the recompute timer; its tick unites the rectangles and dirties the
 * preview, whose own timer then gathers JSON descriptions on the GUI thread and hands them to
 * renderPicture on a one-thread pool. The picture comes back through a future watcher and is
 * announced with previewUpdated. Independently, viewport changes are passed on to the items, and
 * those held back by the reveal limit are shown in batches on a third timer.
 */
#include "boundingboxevaluator.h"

#include "core/fuzzycompare.h"
#include "items/boundingboxitem.h"

#include <QBuffer>
#include <QFutureWatcher>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTimerEvent>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

constexpr int BoundingBoxDelay = 100;
// One frame: a batch of held items is shown per frame.
constexpr int RevealInterval = 16;

QRectF grownByMargin(const QRectF &rect, qreal margin)
{
    return rect.adjusted(-margin, -margin, margin, margin);
}

// A description without a preview, or with one that can't be decoded, gives a null image, and
// renderPicture then falls back to the item's colours.
QImage previewImageFromBase64(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return QImage();
    QByteArray bytes = QByteArray::fromBase64(value.toString().toLatin1());
    // The buffer reads from bytes without owning it, so bytes has to outlive the reader.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "PNG");
    return reader.read();
}

// A missing or malformed colour draws nothing.
QColor previewColor(const QJsonValue &value)
{
    const QColor color(value.toString());
    return color.isValid() ? color : QColor(Qt::transparent);
}

} // namespace

BoundingBoxEvaluator::BoundingBoxEvaluator(QObject *parent) : QObject(parent)
{
    // With a single thread, jobs on this pool can't overlap and pictures can't finish out of
    // order.
    m_threadPool.setMaxThreadCount(1);
}

BoundingBoxEvaluator::~BoundingBoxEvaluator()
{
    // Renders still queued finish before the pool goes; their results are dropped.
    m_threadPool.waitForDone();
}

// The new margin reaches the bounds at the delayed recompute; until then boundingBox still shows
// the old one.
void BoundingBoxEvaluator::setMargin(qreal value)
{
    if (Utils::fuzzyEqual(m_margin, value))
        return;
    m_margin = value;
    emit marginChanged();
    recomputeLater(BoundingBoxDelay);
}

void BoundingBoxEvaluator::setInitialRect(const QRectF &value)
{
    if (m_initialRect == value)
        return;
    m_initialRect = value;
    emit initialRectChanged();
    recomputeLater(BoundingBoxDelay);
}

void BoundingBoxEvaluator::setPreviewScale(qreal value)
{
    if (Utils::fuzzyEqual(m_previewScale, value))
        return;
    m_previewScale = value;
    emit previewScaleChanged();
}

void BoundingBoxEvaluator::setViewportRect(const QRectF &value)
{
    if (m_viewportRect == value)
        return;
    m_viewportRect = value;
    // The list is rebuilt from scratch: an item still waiting answers Held again, and one that has
    // left the view drops out.
    m_heldReveals.clear();
    int shown = 0;
    for (BoundingBoxItem *item : std::as_const(m_items)) {
        // With a limit of 10 and 25 items coming into view, 10 are shown in this pass and 15 held;
        // the ticks then show 10 and 5.
        const bool mayShow = m_revealLimit <= 0 || shown < m_revealLimit;
        const BoundingBoxItem::Reveal reveal = item->followViewportRect(value, mayShow);
        if (reveal == BoundingBoxItem::Reveal::Held)
            m_heldReveals.append(item);
        else if (reveal == BoundingBoxItem::Reveal::Shown)
            ++shown;
    }
    if (m_heldReveals.isEmpty())
        m_revealTimer.stop();
    else
        m_revealTimer.start(RevealInterval, this);
    emit viewportRectChanged();
}

void BoundingBoxEvaluator::setRevealLimit(int value)
{
    if (m_revealLimit == value)
        return;
    m_revealLimit = value;
    emit revealLimitChanged();
}

// Showing an item can run handlers that fill the list again, hence the loop. The last stop cancels
// a timer that revealHeldItems may have started on the way.
void BoundingBoxEvaluator::revealAllHeldItems()
{
    m_revealTimer.stop();
    while (!m_heldReveals.isEmpty())
        revealHeldItems(m_heldReveals.size());
    m_revealTimer.stop();
}

void BoundingBoxEvaluator::revealHeldItems(qsizetype count)
{
    count = std::min(count, m_heldReveals.size());
    // An item shown may take others with it; those leave the list as they go.
    QList<QPointer<BoundingBoxItem>> batch;
    batch.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        batch.append(m_heldReveals.at(i));
    // The batch leaves the list before anything is shown, because removeItem may change the list
    // while the loop below runs.
    m_heldReveals.remove(0, count);
    for (const QPointer<BoundingBoxItem> &item : std::as_const(batch)) {
        // An earlier item of the batch may have caused this one to be deleted, which nulls the
        // pointer, or to be unregistered, which the list check catches.
        if (item && m_items.contains(item.data()))
            item->showIfInViewport();
    }
    if (!m_heldReveals.isEmpty())
        m_revealTimer.start(RevealInterval, this);
}

// The list holds raw pointers, so the aboutToDestroy connection is what keeps a deleted item from
// staying in it. The new item gets the current viewport at once instead of waiting for the next
// pan.
void BoundingBoxEvaluator::addItem(BoundingBoxItem *item)
{
    connect(item, &BoundingBoxItem::aboutToDestroy, this, &BoundingBoxEvaluator::removeItem);
    connect(item, &BoundingBoxItem::previewUpdated, this, &BoundingBoxEvaluator::markPreviewDirty);
    m_items.append(item);
    item->followViewportRect(m_viewportRect);
    recomputeLater(BoundingBoxDelay);
    emit itemCountChanged();
}

// Also runs from inside the item's destructor, so it uses the item just as a pointer to disconnect
// and compare. Disconnecting keeps an item that moved to another evaluator from dirtying this one.
void BoundingBoxEvaluator::removeItem(BoundingBoxItem *item)
{
    disconnect(item, &BoundingBoxItem::aboutToDestroy, this, &BoundingBoxEvaluator::removeItem);
    disconnect(item, &BoundingBoxItem::previewUpdated, this,
               &BoundingBoxEvaluator::markPreviewDirty);
    m_items.removeOne(item);
    m_heldReveals.removeOne(item);
    recomputeLater(BoundingBoxDelay);
    emit itemCountChanged();
}

void BoundingBoxEvaluator::recomputeLater(int msec)
{
    m_recomputeTimer.start(msec, this);
}

QPicture BoundingBoxEvaluator::previewPicture() const
{
    QMutexLocker locker(&m_previewLock);
    return m_preview;
}

void BoundingBoxEvaluator::markPreviewDirty()
{
    {
        QMutexLocker locker(&m_previewLock);
        // A null picture is the dirty mark that updatePreview tests. The generation below tells a
        // render already running that its input is outdated.
        m_preview = QPicture();
    }
    ++m_previewGeneration;
    m_previewTimer.start(BoundingBoxDelay, this);
}

// The outer bounds start from the initial rectangle, the tight ones from the items alone. With an
// initial (0, 0, 100, 100) and one item at (150, 20, 50, 50), outer is (0, 0, 200, 100) and tight
// is the item's rectangle; a margin of 10 turns outer into (-10, -10, 220, 120).
void BoundingBoxEvaluator::recomputeBoundingBox()
{
    QRectF outer = m_initialRect;
    QRectF tight;
    for (BoundingBoxItem *item : std::as_const(m_items)) {
        if (!item->hasTarget())
            continue;
        const QRectF r = item->effectiveItemRect();
        outer = outer.isNull() ? r : outer.united(r);
        tight = tight.isNull() ? r : tight.united(r);
    }
    // The margin applies to empty bounds too: with no items, a margin of 5 gives a tight box of
    // (-5, -5, 10, 10).
    outer = grownByMargin(outer, m_margin);
    tight = grownByMargin(tight, m_margin);

    if (outer != m_boundingBox) {
        m_boundingBox = outer;
        emit boundingBoxChanged();
    }
    if (tight != m_tightBoundingBox) {
        m_tightBoundingBox = tight;
        emit tightBoundingBoxChanged();
    }
    // Needed even when both bounds stayed the same, since an item may have moved inside them.
    markPreviewDirty();
}

// Each timer is stopped before its work, which makes it fire once per start and leaves the work
// free to start it again.
void BoundingBoxEvaluator::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_recomputeTimer.timerId()) {
        m_recomputeTimer.stop();
        recomputeBoundingBox();
    } else if (event->timerId() == m_revealTimer.timerId()) {
        m_revealTimer.stop();
        revealHeldItems(m_revealLimit > 0 ? m_revealLimit : m_heldReveals.size());
    } else if (event->timerId() == m_previewTimer.timerId()) {
        m_previewTimer.stop();
        updatePreview();
    } else {
        QObject::timerEvent(event);
    }
}

// Does nothing while a render is running; previewRendered sees the changed generation and calls
// this again.
void BoundingBoxEvaluator::updatePreview()
{
    if (!previewPicture().isNull() || m_renderWatcher)
        return;

    // Items may be read on the GUI thread only, so the worker gets finished JSON values instead of
    // item pointers.
    QList<QJsonObject> descriptions;
    for (BoundingBoxItem *item : std::as_const(m_items)) {
        if (item->isPreviewEnabled())
            descriptions.append(item->previewJson());
    }

    auto *watcher = new QFutureWatcher<QPicture>(this);
    watcher->setObjectName(QStringLiteral("CreatePreviewPictureFuture"));
    connect(watcher, &QFutureWatcher<QPicture>::finished, this,
            &BoundingBoxEvaluator::previewRendered);
    m_renderWatcher = watcher;
    m_renderGeneration = m_previewGeneration;
    watcher->setFuture(QtConcurrent::run(&m_threadPool, &BoundingBoxEvaluator::renderPicture,
                                         descriptions, m_boundingBox, m_previewScale));
}

void BoundingBoxEvaluator::previewRendered()
{
    QFutureWatcher<QPicture> *watcher = m_renderWatcher;
    if (!watcher)
        return;
    // Cleared first, because updatePreview refuses to start while a watcher is set.
    m_renderWatcher.clear();
    const QFuture<QPicture> future = watcher->future();
    watcher->deleteLater();
    {
        QMutexLocker locker(&m_previewLock);
        // A future that ended without a result must not be asked for one; the preview then stays
        // null.
        m_preview = future.resultCount() > 0 ? future.result() : QPicture();
    }
    // Sent before the generation check, so listeners can take a slightly old picture while items
    // keep changing. If the render began at generation 4 and the count is now 5, the picture is
    // then dropped and drawn anew.
    emit previewUpdated();

    // Items changed while this picture was drawn: draw them again.
    if (m_renderGeneration != m_previewGeneration) {
        {
            QMutexLocker locker(&m_previewLock);
            m_preview = QPicture();
        }
        updatePreview();
    }
}

QPicture BoundingBoxEvaluator::renderPicture(QList<QJsonObject> descriptions, const QRectF &rect,
                                             qreal scale)
{
    const QSizeF size = rect.size() * scale;
    if (size.isEmpty())
        return QPicture();

    // A stable sort keeps items of equal stackOrder in the order they were registered.
    std::stable_sort(descriptions.begin(), descriptions.end(),
                     [](const QJsonObject &a, const QJsonObject &b) {
                         return a.value(QStringLiteral("stackOrder")).toDouble()
                                 < b.value(QStringLiteral("stackOrder")).toDouble();
                     });

    QPicture picture;
    // Set explicitly so that the picture covers the whole scaled rectangle, even where no item
    // draws.
    picture.setBoundingRect(QRectF(QPointF(0, 0), size).toRect());
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Scale comes before translate so that the offset is in canvas units: with scale 0.5 and rect
    // starting at (100, 0), an item at (150, 20) lands at (25, 10).
    painter.scale(scale, scale);
    painter.translate(-rect.topLeft());

    for (const QJsonObject &description : std::as_const(descriptions)) {
        const QJsonObject r = description.value(QStringLiteral("boundingRect")).toObject();
        const QRectF itemRect(r.value(QStringLiteral("x")).toDouble(),
                              r.value(QStringLiteral("y")).toDouble(),
                              r.value(QStringLiteral("width")).toDouble(),
                              r.value(QStringLiteral("height")).toDouble());
        const QImage image = previewImageFromBase64(description.value(QStringLiteral("preview")));
        if (!image.isNull()) {
            painter.drawImage(itemRect, image);
            continue;
        }
        const QColor border =
                previewColor(description.value(QStringLiteral("previewBorderColor")));
        const QColor fill = previewColor(description.value(QStringLiteral("previewFillColor")));
        if (border.alpha() == 0 && fill.alpha() == 0)
            continue;
        QPen pen(border, description.value(QStringLiteral("previewBorderWidth")).toDouble());
        // A cosmetic pen ignores the painter's scale, so thin borders survive in a strongly
        // reduced miniature.
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.setBrush(fill);
        painter.drawRect(itemRect);
    }
    // Recording must be finished before the picture is handed out.
    painter.end();
    return picture;
}
