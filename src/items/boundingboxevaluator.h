#pragma once

#include "core/execlatertimer.h"

#include <QFutureWatcher>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPicture>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QThreadPool>
#include <QtQml/qqmlregistration.h>

#include <atomic>

class BoundingBoxItem;


// Keeps the union rectangle of the canvas items registered through the
// attached BoundingBoxItem and renders a miniature picture of them off the GUI
// thread. Item changes are coalesced: one recompute 100 ms after the last
// change, one render 100 ms after the last dirtying. A dirtying during a
// render is remembered and rendered when the running render finishes.
//
// Properties, the item list and the timers live on the GUI thread; renders run
// on the evaluator's own one-thread pool with copies of what they need.
class BoundingBoxEvaluator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal margin READ margin WRITE setMargin NOTIFY marginChanged)
    Q_PROPERTY(QRectF boundingBox READ boundingBox NOTIFY boundingBoxChanged)
    Q_PROPERTY(QRectF tightBoundingBox READ tightBoundingBox NOTIFY tightBoundingBoxChanged)
    Q_PROPERTY(qreal x READ x NOTIFY boundingBoxChanged)
    Q_PROPERTY(qreal y READ y NOTIFY boundingBoxChanged)
    Q_PROPERTY(qreal width READ width NOTIFY boundingBoxChanged)
    Q_PROPERTY(qreal height READ height NOTIFY boundingBoxChanged)
    Q_PROPERTY(qreal left READ left NOTIFY boundingBoxChanged)
    Q_PROPERTY(qreal top READ top NOTIFY boundingBoxChanged)
    Q_PROPERTY(qreal right READ right NOTIFY boundingBoxChanged)
    Q_PROPERTY(qreal bottom READ bottom NOTIFY boundingBoxChanged)
    Q_PROPERTY(QPointF center READ center NOTIFY boundingBoxChanged)
    Q_PROPERTY(QRectF initialRect READ initialRect WRITE setInitialRect NOTIFY
                       initialRectChanged)
    Q_PROPERTY(qreal previewScale READ previewScale WRITE setPreviewScale NOTIFY
                       previewScaleChanged)
    Q_PROPERTY(int itemCount READ itemCount NOTIFY itemCountChanged)
    Q_PROPERTY(QRectF viewportRect READ viewportRect WRITE setViewportRect NOTIFY
                       viewportRectChanged)
    Q_PROPERTY(int revealLimit READ revealLimit WRITE setRevealLimit NOTIFY revealLimitChanged)

public:
    explicit BoundingBoxEvaluator(QObject *parent = nullptr);
    ~BoundingBoxEvaluator() override;

    qreal margin() const { return m_margin; }
    void setMargin(qreal value);

    QRectF boundingBox() const { return m_boundingBox; }
    QRectF tightBoundingBox() const { return m_tightBoundingBox; }

    qreal x() const { return m_boundingBox.x(); }
    qreal y() const { return m_boundingBox.y(); }
    qreal width() const { return m_boundingBox.width(); }
    qreal height() const { return m_boundingBox.height(); }
    qreal left() const { return m_boundingBox.left(); }
    qreal top() const { return m_boundingBox.top(); }
    qreal right() const { return m_boundingBox.right(); }
    qreal bottom() const { return m_boundingBox.bottom(); }
    QPointF center() const { return m_boundingBox.center(); }

    QRectF initialRect() const { return m_initialRect; }
    void setInitialRect(const QRectF &value);

    qreal previewScale() const { return m_previewScale; }
    void setPreviewScale(qreal value);

    int itemCount() const { return int(m_items.size()); }

    // The visible part of the canvas, handed in one pass to every item that
    // sets no viewport rectangle of its own: a zoom or pan step then costs one
    // loop instead of a binding per item.
    QRectF viewportRect() const { return m_viewportRect; }
    void setViewportRect(const QRectF &value);

    // The most items a viewport change shows at once; the others that come into view are
    // shown the same number at a time on the ticks of a 16 ms timer, so that frames run
    // between the batches. Items leaving the view are hidden at once. 0: no limit.
    int revealLimit() const { return m_revealLimit; }
    void setRevealLimit(int value);

    // Items that meet the viewport and wait for their turn to be shown.
    int heldRevealCount() const { return int(m_heldReveals.size()); }
    // Shows every item still waiting, for whoever picks items by what is shown.
    Q_INVOKABLE void revealAllHeldItems();

    // Called by BoundingBoxItem when its evaluator is set, changed or cleared.
    void addItem(BoundingBoxItem *item);
    void removeItem(BoundingBoxItem *item);
    // Restarts the recompute countdown: one recompute after the last request.
    void recomputeLater(int msec);

    // A copy of the preview picture, taken under the picture's lock; null
    // while the preview is dirty.
    QPicture previewPicture() const;

    // True while a picture render is in flight.
    bool isRenderingPreview() const { return !m_renderWatcher.isNull(); }

    // The pool that renders this evaluator's picture and the images of the
    // previews attached to it, one at a time in submission order.
    QThreadPool *threadPool() { return &m_threadPool; }

    // The picture of the item descriptions, drawn from rect's top-left at
    // scale; a null picture when the scaled size is empty. Pure function.
    static QPicture renderPicture(QList<QJsonObject> descriptions, const QRectF &rect,
                                  qreal scale);

    Q_INVOKABLE void markPreviewDirty();
    Q_INVOKABLE void recomputeBoundingBox();

signals:
    void marginChanged();
    void boundingBoxChanged();
    void tightBoundingBoxChanged();
    void initialRectChanged();
    void previewScaleChanged();
    void itemCountChanged();
    void viewportRectChanged();
    void revealLimitChanged();
    void previewUpdated();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void updatePreview();
    void previewRendered();
    void revealHeldItems(qsizetype count);

    qreal m_margin = 0;
    QRectF m_initialRect;
    qreal m_previewScale = 1.0;
    QRectF m_boundingBox;
    QRectF m_tightBoundingBox;
    QRectF m_viewportRect;
    QList<BoundingBoxItem *> m_items;
    int m_revealLimit = 0;
    QList<BoundingBoxItem *> m_heldReveals;
    ExecLaterTimer m_revealTimer;
    QPicture m_preview;
    mutable QMutex m_previewLock;
    QThreadPool m_threadPool;
    ExecLaterTimer m_recomputeTimer;
    ExecLaterTimer m_previewTimer;
    QPointer<QFutureWatcher<QPicture>> m_renderWatcher;
    // Counts dirtyings, so that a render can tell whether it is already stale.
    quint64 m_previewGeneration = 0;
    quint64 m_renderGeneration = 0;
};
