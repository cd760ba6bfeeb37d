#pragma once

#include "core/execlatertimer.h"
#include "core/qobjectproperty.h"
#include "items/boundingboxevaluator.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QJsonObject>
#include <QPointer>
#include <QQuickItem>
#include <QSharedPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QQuickItemGrabResult;

// Attached to a canvas item (BoundingBoxItem.evaluator: ...), registers it with
// a BoundingBoxEvaluator, describes how it looks in the evaluator's miniature
// (a filled rectangle, a live snapshot or a picture file), and can show or
// hide the item as it meets a viewport. Without a live target item (attached
// to a non-visual object, or the item is gone) it captures, shows and hides
// nothing and its rectangle is null. GUI thread only.
class BoundingBoxItem : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")
    QML_ATTACHED(BoundingBoxItem)
    Q_PROPERTY(BoundingBoxEvaluator *evaluator READ evaluator WRITE setEvaluator RESET
                       resetEvaluator NOTIFY evaluatorChanged)
    Q_PROPERTY(QVariant itemRect READ itemRect WRITE setItemRect NOTIFY itemRectChanged)
    Q_PROPERTY(qreal stackOrder READ stackOrder WRITE setStackOrder NOTIFY stackOrderChanged)
    Q_PROPERTY(bool previewEnabled READ isPreviewEnabled WRITE setPreviewEnabled NOTIFY
                       previewEnabledChanged)
    Q_PROPERTY(QColor previewFillColor READ previewFillColor WRITE setPreviewFillColor NOTIFY
                       previewFillColorChanged)
    Q_PROPERTY(QString previewImageSource READ previewImageSource WRITE setPreviewImageSource
                       NOTIFY previewImageSourceChanged)
    Q_PROPERTY(QColor previewBorderColor READ previewBorderColor WRITE setPreviewBorderColor
                       NOTIFY previewBorderColorChanged)
    Q_PROPERTY(qreal previewBorderWidth READ previewBorderWidth WRITE setPreviewBorderWidth
                       NOTIFY previewBorderWidthChanged)
    Q_PROPERTY(bool livePreview READ isLivePreview WRITE setLivePreview NOTIFY
                       livePreviewChanged)
    Q_PROPERTY(VisibilityMode visibilityMode READ visibilityMode WRITE setVisibilityMode NOTIFY
                       visibilityModeChanged)
    Q_PROPERTY(QQuickItem *viewportItem READ viewportItem WRITE setViewportItem RESET
                       resetViewportItem NOTIFY viewportItemChanged)
    Q_PROPERTY(QRectF viewportRect READ viewportRect WRITE setViewportRect NOTIFY
                       viewportRectChanged)
    Q_PROPERTY(QByteArray visibilityProperty READ visibilityProperty WRITE
                       setVisibilityProperty NOTIFY visibilityPropertyChanged)

public:
    explicit BoundingBoxItem(QObject *parent = nullptr);
    ~BoundingBoxItem() override;

    static BoundingBoxItem *qmlAttachedProperties(QObject *object);

    enum VisibilityMode {
        IgnoreVisibility = 0,
        AlwaysVisible = 1,
        AlwaysInvisible = 2,
        VisibleUponViewportIntersection = 3,
        VisibleUponViewportContains = 4
    };
    Q_ENUM(VisibilityMode)

    BoundingBoxEvaluator *evaluator() const { return m_evaluator; }
    void setEvaluator(BoundingBoxEvaluator *value);
    void resetEvaluator();

    QVariant itemRect() const { return m_itemRect; }
    void setItemRect(const QVariant &value);

    qreal stackOrder() const { return m_stackOrder; }
    void setStackOrder(qreal value);

    bool isPreviewEnabled() const { return m_previewEnabled; }
    void setPreviewEnabled(bool value);

    QColor previewFillColor() const { return m_previewFillColor; }
    void setPreviewFillColor(const QColor &value);

    QString previewImageSource() const { return m_previewImageSource; }
    void setPreviewImageSource(const QString &value);

    QColor previewBorderColor() const { return m_previewBorderColor; }
    void setPreviewBorderColor(const QColor &value);

    qreal previewBorderWidth() const { return m_previewBorderWidth; }
    void setPreviewBorderWidth(qreal value);

    bool isLivePreview() const { return m_livePreview; }
    void setLivePreview(bool value);

    VisibilityMode visibilityMode() const { return m_visibilityMode; }
    void setVisibilityMode(VisibilityMode value);

    QQuickItem *viewportItem() const { return m_viewportItem; }
    void setViewportItem(QQuickItem *value);
    void resetViewportItem();

    // Until set, the evaluator's viewport rectangle.
    QRectF viewportRect() const { return m_viewportRect; }
    void setViewportRect(const QRectF &value);
    // What a viewport change did to the item's visibility.
    enum class Reveal { Unchanged, Shown, Held };
    // Called by the evaluator; ignored once a rectangle of the item's own is set. With
    // mayShow false a hidden item that now meets the viewport stays hidden (Held): the
    // evaluator shows it later through showIfInViewport().
    Reveal followViewportRect(const QRectF &value, bool mayShow = true);
    void showIfInViewport() { evaluateItemVisibility(); }

    QByteArray visibilityProperty() const { return m_visibilityProperty; }
    void setVisibilityProperty(const QByteArray &value);

    bool hasTarget() const { return !m_target.isNull(); }
    // itemRect when it holds a rectangle, else the target's geometry in its
    // parent; null without a target.
    QRectF effectiveItemRect() const;
    // The item's description for the evaluator's renderer, taken again on the first call
    // after a change; the evaluator asks for it once per picture it draws.
    QJsonObject previewJson() const;
    QImage liveImage() const { return m_liveImage; }

    Q_INVOKABLE void markPreviewDirty();

    // Reads an image file (or a local URL) scaled to fit 128 × 128; null when
    // it cannot be read. Runs on any thread.
    static QImage loadPreviewImage(const QString &source);

signals:
    void evaluatorChanged();
    void itemRectChanged();
    void stackOrderChanged();
    void previewEnabledChanged();
    void previewFillColorChanged();
    void previewImageSourceChanged();
    void previewBorderColorChanged();
    void previewBorderWidthChanged();
    void livePreviewChanged();
    void visibilityModeChanged();
    void viewportItemChanged();
    void viewportRectChanged();
    void visibilityPropertyChanged();
    void aboutToDestroy(BoundingBoxItem *item);
    void previewUpdated();
    void itemVisibilityChanged();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void geometryChanged();
    // Marks the description stale and tells the evaluator its picture is out of date.
    void describeAgain();
    void capturePreview();
    Reveal evaluateItemVisibility(bool mayShow = true);
    void setLiveImage(const QImage &image);

    QPointer<QQuickItem> m_target;
    mutable QJsonObject m_previewJson;
    mutable bool m_descriptionDirty = true;
    QImage m_liveImage;
    QImage m_sourceImage;
    QSharedPointer<QQuickItemGrabResult> m_grabResult;
    ExecLaterTimer m_previewTimer{ QStringLiteral("BoundingBoxItem.updatePreviewTimer") };
    QObjectProperty<BoundingBoxEvaluator> m_evaluator{ this, "evaluator" };
    QObjectProperty<QQuickItem> m_viewportItem{ this, "viewportItem" };
    QVariant m_itemRect;
    qreal m_stackOrder = 0;
    bool m_previewEnabled = true;
    QColor m_previewFillColor = Qt::white;
    QString m_previewImageSource;
    QColor m_previewBorderColor = Qt::black;
    qreal m_previewBorderWidth = 1.0;
    bool m_livePreview = true;
    VisibilityMode m_visibilityMode = AlwaysVisible;
    QRectF m_viewportRect;
    bool m_ownViewportRect = false;
    QByteArray m_visibilityProperty;
    // The visibility property as found on the target's type, looked up once: each zoom or
    // pan step reads and writes it on every item.
    const QMetaObject *m_visibilityMetaObject = nullptr;
    int m_visibilityPropertyIndex = -1;
};
