/*
 * Turns the evaluator's picture into an image off the GUI thread. A previewUpdated signal leads to
 * updatePreviewImage(), which hands copies of its inputs to renderImage() on the evaluator's pool;
 * imageRendered() then stores the result for paint(). A non-null m_renderWatcher means a render is
 * running, so an item runs one at a time, and m_renderRequested records that another is due.
 */
#include "boundingboxpreview.h"

#include "core/fuzzycompare.h"

#include <QFutureWatcher>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

BoundingBoxPreview::BoundingBoxPreview(QQuickItem *parent) : QQuickPaintedItem(parent) { }

BoundingBoxPreview::~BoundingBoxPreview() = default;

void BoundingBoxPreview::setBackgroundColor(const QColor &value)
{
    if (m_backgroundColor == value)
        return;
    m_backgroundColor = value;
    emit backgroundColorChanged();
    update();
}

void BoundingBoxPreview::setBackgroundOpacity(qreal value)
{
    if (Utils::fuzzyEqual(m_backgroundOpacity, value))
        return;
    m_backgroundOpacity = value;
    emit backgroundOpacityChanged();
    update();
}

// Moves the previewUpdated connection from the old evaluator to the new one. No render starts
// here, so the image in place stays until the new evaluator reports a picture.
void BoundingBoxPreview::setEvaluator(BoundingBoxEvaluator *value)
{
    if (m_evaluator == value)
        return;
    if (BoundingBoxEvaluator *old = m_evaluator)
        disconnect(old, &BoundingBoxEvaluator::previewUpdated, this,
                   &BoundingBoxPreview::updatePreviewImage);
    m_evaluator = value;
    if (value)
        connect(value, &BoundingBoxEvaluator::previewUpdated, this,
                &BoundingBoxPreview::updatePreviewImage);
    emit evaluatorChanged();
    update();
}

void BoundingBoxPreview::resetEvaluator()
{
    m_evaluator = nullptr;
    emit evaluatorChanged();
}

void BoundingBoxPreview::updatePreviewImage()
{
    BoundingBoxEvaluator *evaluator = m_evaluator;
    if (!evaluator)
        return;
    // Several reports during one render collapse into a single follow-up, which reads the picture
    // as it is by then.
    if (m_renderWatcher) {
        m_renderRequested = true;
        return;
    }
    m_renderRequested = false;

    const QSize size(qRound(width()), qRound(height()));
    auto *watcher = new QFutureWatcher<QImage>(this);
    // Connected before setFuture() so that the finish of a very short render is not missed.
    connect(watcher, &QFutureWatcher<QImage>::finished, this, &BoundingBoxPreview::imageRendered);
    // Queued, so isUpdatingPreview is read after the pointer to the deleted watcher has been
    // cleared.
    connect(watcher, &QObject::destroyed, this, &BoundingBoxPreview::isUpdatingPreviewChanged,
            Qt::QueuedConnection);
    m_renderWatcher = watcher;
    watcher->setFuture(QtConcurrent::run(evaluator->threadPool(), &BoundingBoxPreview::renderImage,
                                         evaluator->previewPicture(), size, m_backgroundColor,
                                         m_backgroundOpacity));
    emit isUpdatingPreviewChanged();
}

void BoundingBoxPreview::imageRendered()
{
    QFutureWatcher<QImage> *watcher = m_renderWatcher;
    if (!watcher)
        return;
    m_image = watcher->future().resultCount() > 0 ? watcher->result() : QImage();
    // Cleared at once so that a remembered request can start; the updating
    // flag stays on until the watcher object is gone.
    m_renderWatcher.clear();
    m_finishedWatcher = watcher;
    watcher->deleteLater();
    update();
    // Must follow the clearing of m_renderWatcher; otherwise updatePreviewImage() would only
    // record the request again.
    if (m_renderRequested)
        updatePreviewImage();
}

QImage BoundingBoxPreview::renderImage(const QPicture &picture, const QSize &size,
                                       const QColor &backgroundColor, qreal backgroundOpacity)
{
    if (size.isEmpty())
        return QImage();
    // Twice the pixels at ratio 2 keeps painter coordinates in item units: size 100 × 50 gives 200
    // × 100 pixels, still painted as 100 × 50.
    QImage image(size * 2, QImage::Format_ARGB32);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    if (picture.isNull())
        return image;

    QPainter painter(&image);
    painter.setOpacity(backgroundOpacity);
    painter.fillRect(QRect(QPoint(0, 0), size), backgroundColor);
    painter.setOpacity(1);
    const QSizeF pictureSize = picture.boundingRect().size();
    // An empty picture would divide by zero. A 400 × 100 picture in size 100 × 50 is fitted to 100
    // × 25, so both factors are 0.25.
    if (!pictureSize.isEmpty()) {
        const QSizeF fitted = pictureSize.scaled(QSizeF(size), Qt::KeepAspectRatio);
        painter.scale(fitted.width() / pictureSize.width(),
                      fitted.height() / pictureSize.height());
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPicture(0, 0, picture);
    painter.end();
    return image;
}

void BoundingBoxPreview::paint(QPainter *painter)
{
    if (!m_evaluator || !isVisible() || qFuzzyIsNull(opacity()))
        return;
    painter->drawImage(QPointF(0, 0), m_image);
}
