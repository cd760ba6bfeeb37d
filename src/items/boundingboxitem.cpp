/*
 * Describes one canvas item to its evaluator and shows or hides that item according to a viewport.
 * Geometry changes request a recompute of the bounds, while changes of look mark the cached JSON
 * description stale and dirty the evaluator's picture. A live preview comes from a delayed grab of
 * the target, a source preview from a decode on a worker thread; both leave an image that
 * previewJson encodes when asked. Changes of geometry, visibility mode or viewport all end in
 * evaluateItemVisibility, which decides whether to write the visible state and reports the outcome
 * to the evaluator.
 */
#include "boundingboxitem.h"

#include "core/fuzzycompare.h"

#include <QBuffer>
#include <QFutureWatcher>
#include <QImageReader>
#include <QQuickItemGrabResult>
#include <QTimerEvent>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Five times the recompute delay, so that the bounds follow a moving item well before its more
// costly grab is taken.
constexpr int BoundingBoxItemCaptureDelay = 500;
constexpr int BoundingBoxItemRecomputeDelay = 100;
constexpr int PreviewImageSize = 128;

QJsonObject boundingRectJson(const QRectF &r)
{
    return QJsonObject{ { QStringLiteral("x"), r.x() },
                        { QStringLiteral("y"), r.y() },
                        { QStringLiteral("width"), r.width() },
                        { QStringLiteral("height"), r.height() } };
}

} // namespace

// The target is the parent if that is a QQuickItem. For another parent it is null: no target
// geometry is followed, and the methods that need a target return early.
BoundingBoxItem::BoundingBoxItem(QObject *parent)
    : QObject(parent), m_target(qobject_cast<QQuickItem *>(parent))
{
    // Ties one signal to both consequences of a move or resize: the bounds and preview, and the
    // item's own visibility.
    const auto followGeometry = [this](auto signal, auto *sender) {
        connect(sender, signal, this, &BoundingBoxItem::geometryChanged);
        connect(sender, signal, this, [this] { evaluateItemVisibility(); });
    };
    if (QQuickItem *target = m_target) {
        followGeometry(&QQuickItem::xChanged, target);
        followGeometry(&QQuickItem::yChanged, target);
        followGeometry(&QQuickItem::widthChanged, target);
        followGeometry(&QQuickItem::heightChanged, target);
    }
    followGeometry(&BoundingBoxItem::itemRectChanged, this);

    // These signals change what previewJson would return. previewUpdated is among them so that a
    // fresh live image gets encoded.
    for (auto signal : { &BoundingBoxItem::stackOrderChanged,
                         &BoundingBoxItem::previewEnabledChanged,
                         &BoundingBoxItem::previewFillColorChanged,
                         &BoundingBoxItem::previewBorderColorChanged,
                         &BoundingBoxItem::previewBorderWidthChanged,
                         &BoundingBoxItem::previewImageSourceChanged,
                         &BoundingBoxItem::livePreviewChanged, &BoundingBoxItem::previewUpdated })
        connect(this, signal, this, &BoundingBoxItem::describeAgain);
}

// Target and evaluator are cleared before the signal, so a handler that calls back finds an item
// with nothing to act on. The signal is sent here, while this object's members still exist.
BoundingBoxItem::~BoundingBoxItem()
{
    m_target.clear();
    m_evaluator = nullptr;
    emit aboutToDestroy(this);
}

BoundingBoxItem *BoundingBoxItem::qmlAttachedProperties(QObject *object)
{
    return new BoundingBoxItem(object);
}

void BoundingBoxItem::setEvaluator(BoundingBoxEvaluator *value)
{
    if (m_evaluator == value)
        return;
    // The item leaves the old evaluator before it joins the new one, so it is never registered
    // with both. The member is set before addItem, whose signals may lead back here.
    if (BoundingBoxEvaluator *old = m_evaluator)
        old->removeItem(this);
    m_evaluator = value;
    if (value)
        value->addItem(this);
    markPreviewDirty();
    emit evaluatorChanged();
}

void BoundingBoxItem::resetEvaluator()
{
    m_evaluator = nullptr;
    emit evaluatorChanged();
}

void BoundingBoxItem::setItemRect(const QVariant &value)
{
    if (m_itemRect == value)
        return;
    m_itemRect = value;
    emit itemRectChanged();
}

// The change signal already marks the description stale through the constructor's connections;
// markPreviewDirty adds a new grab when a live image is involved. The other look setters work the
// same way.
void BoundingBoxItem::setStackOrder(qreal value)
{
    if (Utils::fuzzyEqual(m_stackOrder, value))
        return;
    m_stackOrder = value;
    emit stackOrderChanged();
    markPreviewDirty();
}

void BoundingBoxItem::setPreviewEnabled(bool value)
{
    if (m_previewEnabled == value)
        return;
    m_previewEnabled = value;
    emit previewEnabledChanged();
    markPreviewDirty();
}

void BoundingBoxItem::setPreviewFillColor(const QColor &value)
{
    if (m_previewFillColor == value)
        return;
    m_previewFillColor = value;
    emit previewFillColorChanged();
    markPreviewDirty();
}

void BoundingBoxItem::setPreviewImageSource(const QString &value)
{
    if (m_previewImageSource == value)
        return;
    m_previewImageSource = value;
    emit previewImageSourceChanged();

    // An empty source needs no load. The old image is dropped at once, and the description is
    // renewed only if there was one.
    if (value.isEmpty()) {
        if (!m_sourceImage.isNull()) {
            m_sourceImage = QImage();
            describeAgain();
        }
        return;
    }
    // The watcher is a child of this item, so deleting the item also drops the callback. Until the
    // load finishes, the previous image stays in use.
    auto *watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher] {
        m_sourceImage = watcher->future().resultCount() > 0 ? watcher->result() : QImage();
        describeAgain();
        // Deleted later because this code runs inside the watcher's own signal.
        watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run(&BoundingBoxItem::loadPreviewImage, value));
}

void BoundingBoxItem::setPreviewBorderColor(const QColor &value)
{
    if (m_previewBorderColor == value)
        return;
    m_previewBorderColor = value;
    emit previewBorderColorChanged();
    markPreviewDirty();
}

void BoundingBoxItem::setPreviewBorderWidth(qreal value)
{
    if (Utils::fuzzyEqual(m_previewBorderWidth, value))
        return;
    m_previewBorderWidth = value;
    emit previewBorderWidthChanged();
    markPreviewDirty();
}

void BoundingBoxItem::setLivePreview(bool value)
{
    if (m_livePreview == value)
        return;
    m_livePreview = value;
    emit livePreviewChanged();
    markPreviewDirty();
}

void BoundingBoxItem::setVisibilityMode(VisibilityMode value)
{
    if (m_visibilityMode == value)
        return;
    m_visibilityMode = value;
    emit visibilityModeChanged();
    evaluateItemVisibility();
}

void BoundingBoxItem::setViewportItem(QQuickItem *value)
{
    if (m_viewportItem == value)
        return;
    m_viewportItem = value;
    emit viewportItemChanged();
    evaluateItemVisibility();
}

void BoundingBoxItem::resetViewportItem()
{
    m_viewportItem = nullptr;
    emit viewportItemChanged();
    evaluateItemVisibility();
}

void BoundingBoxItem::setViewportRect(const QRectF &value)
{
    // Set before the comparison: even a rectangle equal to the current one makes the item stop
    // following the evaluator's viewport.
    m_ownViewportRect = true;
    if (m_viewportRect == value)
        return;
    m_viewportRect = value;
    emit viewportRectChanged();
    evaluateItemVisibility();
}

// The rectangle is stored even when the answer is Held, so that a later evaluation decides by the
// current view and not by the one that caused the hold.
BoundingBoxItem::Reveal BoundingBoxItem::followViewportRect(const QRectF &value, bool mayShow)
{
    if (m_ownViewportRect || m_viewportRect == value)
        return Reveal::Unchanged;
    m_viewportRect = value;
    emit viewportRectChanged();
    return evaluateItemVisibility(mayShow);
}

void BoundingBoxItem::setVisibilityProperty(const QByteArray &value)
{
    if (m_visibilityProperty == value)
        return;
    m_visibilityProperty = value;
    // Forgetting the meta-object forces a new index lookup; the old index belongs to the former
    // property name.
    m_visibilityMetaObject = nullptr;
    emit visibilityPropertyChanged();
    evaluateItemVisibility();
}

// An explicit rectangle wins over the target's geometry. A variant holding neither QRectF nor
// QRect counts as unset.
QRectF BoundingBoxItem::effectiveItemRect() const
{
    const QQuickItem *target = m_target;
    if (!target)
        return QRectF();
    if (m_itemRect.typeId() == QMetaType::QRectF)
        return m_itemRect.toRectF();
    if (m_itemRect.typeId() == QMetaType::QRect)
        return QRectF(m_itemRect.toRect());
    return QRectF(target->x(), target->y(), target->width(), target->height());
}

void BoundingBoxItem::markPreviewDirty()
{
    if (!m_target)
        return;
    // The timer is also needed when live preview has just been turned off but an image remains,
    // since capturePreview is what drops it. Otherwise there is nothing to grab: a pending grab is
    // cancelled and listeners are told at once.
    if (m_livePreview || !m_liveImage.isNull()) {
        m_previewTimer.start(BoundingBoxItemCaptureDelay, this);
    } else {
        m_previewTimer.stop();
        emit previewUpdated();
    }
}

void BoundingBoxItem::geometryChanged()
{
    // The evaluator draws its picture again after the recompute.
    m_descriptionDirty = true;
    if (BoundingBoxEvaluator *evaluator = m_evaluator)
        evaluator->recomputeLater(BoundingBoxItemRecomputeDelay);
    markPreviewDirty();
}

void BoundingBoxItem::describeAgain()
{
    m_descriptionDirty = true;
    if (BoundingBoxEvaluator *evaluator = m_evaluator)
        evaluator->markPreviewDirty();
}

// The evaluator asks its preview-enabled items again for each render, so the result is kept until
// something marks it dirty; an unchanged item then costs no PNG encoding.
QJsonObject BoundingBoxItem::previewJson() const
{
    if (!m_descriptionDirty)
        return m_previewJson;
    // The keys have to match those renderPicture reads. HexArgb keeps the alpha, so a
    // half-transparent red travels as #80ff0000.
    QJsonObject json{
        { QStringLiteral("stackOrder"), m_stackOrder },
        { QStringLiteral("previewFillColor"), m_previewFillColor.name(QColor::HexArgb) },
        { QStringLiteral("previewBorderColor"), m_previewBorderColor.name(QColor::HexArgb) },
        { QStringLiteral("previewBorderWidth"), m_previewBorderWidth },
        { QStringLiteral("livePreview"), m_livePreview },
        { QStringLiteral("boundingRect"), boundingRectJson(effectiveItemRect()) },
    };
    if (m_livePreview || !m_sourceImage.isNull()) {
        // A grabbed image takes precedence over the source image. With live preview on and neither
        // present, the preview is an empty string, which decodes to no image, and the colours are
        // drawn.
        const QImage &image = m_liveImage.isNull() ? m_sourceImage : m_liveImage;
        QByteArray png;
        if (!image.isNull()) {
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
        }
        json.insert(QStringLiteral("preview"), QString::fromLatin1(png.toBase64()));
    }
    m_previewJson = json;
    m_descriptionDirty = false;
    return json;
}

void BoundingBoxItem::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_previewTimer.timerId()) {
        m_previewTimer.stop();
        capturePreview();
    } else {
        QObject::timerEvent(event);
    }
}

// The signal reaches describeAgain and the evaluator but doesn't restart the capture timer, so a
// finished grab doesn't trigger the next one.
void BoundingBoxItem::setLiveImage(const QImage &image)
{
    m_liveImage = image;
    emit previewUpdated();
}

void BoundingBoxItem::capturePreview()
{
    QQuickItem *target = m_target;
    if (!target) {
        if (!m_liveImage.isNull())
            setLiveImage(QImage());
        return;
    }
    if (!m_livePreview) {
        setLiveImage(QImage());
        return;
    }

    // The grab is made at the miniature's size: a 200 by 100 target at a preview scale of 0.25 is
    // grabbed at 50 by 25.
    QSizeF size(target->width(), target->height());
    if (BoundingBoxEvaluator *evaluator = m_evaluator)
        size *= evaluator->previewScale();
    if (qFuzzyIsNull(size.width()) && qFuzzyIsNull(size.height())) {
        if (!m_liveImage.isNull())
            setLiveImage(QImage());
        return;
    }

    // Without a window there is nothing to grab: the live image stays as it is.
    m_grabResult = target->grabToImage(size.toSize());
    if (!m_grabResult)
        return;
    // The member's shared pointer keeps the grab alive until it is ready. The raw pointer in the
    // lambda serves to recognise a grab that a later capture has replaced.
    const QQuickItemGrabResult *grab = m_grabResult.data();
    connect(grab, &QQuickItemGrabResult::ready, this, [this, grab] {
        if (m_grabResult.data() != grab)
            return;
        const QImage image = grab->image();
        // Replacing no image with no image would only cause a needless redraw.
        if (!image.isNull() || !m_liveImage.isNull())
            setLiveImage(image);
        m_grabResult.reset();
    });
}

// Reports Shown when the item was made visible, Held when it should be but mayShow forbids it, and
// Unchanged for everything else, hiding included.
BoundingBoxItem::Reveal BoundingBoxItem::evaluateItemVisibility(bool mayShow)
{
    QQuickItem *target = m_target;
    if (!target || m_visibilityMode == IgnoreVisibility)
        return Reveal::Unchanged;

    QMetaProperty property;
    if (!m_visibilityProperty.isEmpty()) {
        const QMetaObject *type = target->metaObject();
        // Looking a property up by name is a string search, and this runs per item on each pan
        // step. The index is therefore kept for as long as the target reports the same
        // meta-object.
        if (m_visibilityMetaObject != type) {
            m_visibilityMetaObject = type;
            m_visibilityPropertyIndex = type->indexOfProperty(m_visibilityProperty.constData());
        }
        if (m_visibilityPropertyIndex >= 0)
            property = type->property(m_visibilityPropertyIndex);
    }
    // Without a property name the item's own visibility is set. A name the target's type doesn't
    // declare goes through setProperty, which stores it as a dynamic property.
    const auto write = [this, target, &property](bool visible) {
        if (m_visibilityProperty.isEmpty())
            target->setVisible(visible);
        else if (property.isValid())
            property.write(target, visible);
        else
            target->setProperty(m_visibilityProperty.constData(), visible);
    };
    // The fixed modes write their value right away; neither the viewport nor mayShow matters to
    // them.
    if (m_visibilityMode == AlwaysVisible || m_visibilityMode == AlwaysInvisible) {
        write(m_visibilityMode == AlwaysVisible);
        return Reveal::Unchanged;
    }

    QRectF rect = effectiveItemRect();
    QQuickItem *viewport = m_viewportItem;
    // The target's position is relative to its parent, so it needs mapping only when the viewport
    // is some other item.
    if (viewport && viewport != target->parentItem())
        rect.moveTopLeft(target->mapToItem(viewport, QPointF(0, 0)));

    const bool current = m_visibilityProperty.isEmpty()
            ? target->isVisible()
            : (property.isValid() ? property.read(target)
                                  : target->property(m_visibilityProperty.constData())).toBool();
    // An empty viewport or item rectangle decides nothing, and wanted stays true. Items are thus
    // shown while no viewport has been set or before they have a size.
    const bool anyInvalid = m_viewportRect.width() <= 0 || m_viewportRect.height() <= 0
            || rect.width() <= 0 || rect.height() <= 0;
    bool wanted = true;
    if (!anyInvalid) {
        // With a viewport of (0, 0, 100, 100), an item at (80, 80, 40, 40) is shown in
        // intersection mode but hidden in the other, because it reaches to 120.
        wanted = m_visibilityMode == VisibleUponViewportIntersection
                ? m_viewportRect.intersects(rect)
                : m_viewportRect.contains(rect);
    }
    if (wanted == current)
        return Reveal::Unchanged;
    // Only showing can be put off; an item leaving the view passes this check and is hidden below.
    if (wanted && !mayShow)
        return Reveal::Held;
    write(wanted);
    emit itemVisibilityChanged();
    // The evaluator counts Shown answers against its limit, so hiding must not be reported as one.
    return wanted ? Reveal::Shown : Reveal::Unchanged;
}

// Runs on a worker thread and depends on its argument alone, touching no item.
QImage BoundingBoxItem::loadPreviewImage(const QString &source)
{
    if (source.isEmpty())
        return QImage();
    const QString path = source.contains(QStringLiteral("://"))
            ? QUrl(source).toLocalFile()
            : source;
    if (path.isEmpty())
        return QImage();
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // Decoding at the preview's size spares a large photo's full decode. The box is square,
    // so a rotation that autoTransform applies afterwards fits it all the same.
    const QSize fullSize = reader.size();
    if (fullSize.isValid())
        reader.setScaledSize(fullSize.scaled(PreviewImageSize, PreviewImageSize, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (image.isNull())
        return QImage();
    // An image of known size already came out scaled; one of unknown size was decoded in full and
    // is reduced below.
    if (fullSize.isValid())
        return image;
    return image.scaled(PreviewImageSize, PreviewImageSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
