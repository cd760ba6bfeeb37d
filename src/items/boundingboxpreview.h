#pragma once

#include "core/qobjectproperty.h"
#include "items/boundingboxevaluator.h"

#include <QColor>
#include <QFutureWatcher>
#include <QImage>
#include <QPicture>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>



// Shows an evaluator's miniature picture scaled into the item, anchored at the
// top-left. The image is rendered on the evaluator's pool whenever the
// evaluator reports a new picture; a report during a render is remembered and
// rendered when the running render finishes. Resizing the item or changing
// its colours only repaints the image already rendered.
class BoundingBoxPreview : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY
                       backgroundColorChanged)
    Q_PROPERTY(qreal backgroundOpacity READ backgroundOpacity WRITE setBackgroundOpacity NOTIFY
                       backgroundOpacityChanged)
    Q_PROPERTY(BoundingBoxEvaluator *evaluator READ evaluator WRITE setEvaluator RESET
                       resetEvaluator NOTIFY evaluatorChanged)
    Q_PROPERTY(bool isUpdatingPreview READ isUpdatingPreview NOTIFY isUpdatingPreviewChanged)

public:
    explicit BoundingBoxPreview(QQuickItem *parent = nullptr);
    ~BoundingBoxPreview() override;

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &value);

    qreal backgroundOpacity() const { return m_backgroundOpacity; }
    void setBackgroundOpacity(qreal value);

    BoundingBoxEvaluator *evaluator() const { return m_evaluator; }
    void setEvaluator(BoundingBoxEvaluator *value);
    void resetEvaluator();

    bool isUpdatingPreview() const { return m_renderWatcher || m_finishedWatcher; }

    // The last rendered image (twice the item's size, device pixel ratio 2).
    QImage previewImage() const { return m_image; }

    // The picture scaled to fit size over the background; transparent for a
    // null picture, null for an empty size. Pure function.
    static QImage renderImage(const QPicture &picture, const QSize &size,
                              const QColor &backgroundColor, qreal backgroundOpacity);

    void paint(QPainter *painter) override;

signals:
    void backgroundColorChanged();
    void backgroundOpacityChanged();
    void evaluatorChanged();
    void isUpdatingPreviewChanged();

private:
    void updatePreviewImage();
    void imageRendered();

    QColor m_backgroundColor = Qt::white;
    qreal m_backgroundOpacity = 1.0;
    QObjectProperty<BoundingBoxEvaluator> m_evaluator{ this, "evaluator" };
    QImage m_image;
    QPointer<QFutureWatcher<QImage>> m_renderWatcher;
    // A finished render's watcher until it is deleted.
    QPointer<QFutureWatcher<QImage>> m_finishedWatcher;
    bool m_renderRequested = false;
};
