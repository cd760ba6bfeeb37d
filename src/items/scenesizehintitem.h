#pragma once

#include "core/execlatertimer.h"
#include "core/qobjectproperty.h"

#include <QImage>
#include <QJsonObject>
#include <QMetaType>
#include <QQuickItem>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

class Scene;
class ScreenplayFormat;
Q_MOC_INCLUDE("model/screenplay/scene.h")
Q_MOC_INCLUDE("formatting/screenplayformat.h")

// The outcome of one evaluation: the laid-out size in device pixels ((-1, -1) when the copies
// could not be rebuilt) and, when asked for, a preview picture.
struct SceneSizeHintItem_TaskResult
{
    QSizeF size;
    QImage image;
};
Q_DECLARE_METATYPE(SceneSizeHintItem_TaskResult)

// Tells how large a scene is when laid out at the page width of a screenplay format, or as the
// scene editor lays it out (textWidth), before the scene's editor exists, and paints the
// printed layout as a preview while visible. The work is deferred and coalesced to one
// evaluation per event-loop pass; it runs on the GUI thread (synchronous) or, by default, on
// the global thread pool from JSON copies of the scene and the format made on the GUI thread.
// The printed layout's contentWidth and contentHeight are in device pixels of the item's
// window. At most one evaluation runs at a time per item.
class SceneSizeHintItem : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit SceneSizeHintItem(QQuickItem *parent = nullptr);
    ~SceneSizeHintItem() override;

    Q_PROPERTY(Scene *scene READ scene WRITE setScene RESET resetScene NOTIFY sceneChanged)
    void setScene(Scene *value);
    Scene *scene() const { return m_scene; }
    void resetScene();

    // Re-evaluate when the scene changes.
    Q_PROPERTY(bool trackSceneChanges READ trackSceneChanges WRITE setTrackSceneChanges NOTIFY
            trackSceneChangesChanged)
    void setTrackSceneChanges(bool value);
    bool trackSceneChanges() const { return m_trackSceneChanges; }

    Q_PROPERTY(
        ScreenplayFormat *format READ format WRITE setFormat RESET resetFormat NOTIFY formatChanged)
    void setFormat(ScreenplayFormat *value);
    ScreenplayFormat *format() const { return m_format; }
    void resetFormat();

    // Re-evaluate when the format changes.
    Q_PROPERTY(bool trackFormatChanges READ trackFormatChanges WRITE setTrackFormatChanges NOTIFY
            trackFormatChangesChanged)
    void setTrackFormatChanges(bool value);
    bool trackFormatChanges() const { return m_trackFormatChanges; }

    // Above 0, the scene is measured as the scene editor lays it out at this text width: its
    // paragraphs alone, in the format's screen fonts and margins, with bottomMargin under the
    // last one. That layout is made on the GUI thread, draws no preview, and its content size
    // is in item pixels. At 0 (the default) the scene is measured as printed.
    Q_PROPERTY(qreal textWidth READ textWidth WRITE setTextWidth NOTIFY textWidthChanged)
    void setTextWidth(qreal value);
    qreal textWidth() const { return m_textWidth; }

    Q_PROPERTY(
        qreal bottomMargin READ bottomMargin WRITE setBottomMargin NOTIFY bottomMarginChanged)
    void setBottomMargin(qreal value);
    qreal bottomMargin() const { return m_bottomMargin; }

    Q_PROPERTY(qreal contentWidth READ contentWidth NOTIFY contentWidthChanged)
    qreal contentWidth() const { return m_contentWidth; }

    Q_PROPERTY(qreal contentHeight READ contentHeight NOTIFY contentHeightChanged)
    qreal contentHeight() const { return m_contentHeight; }

    Q_PROPERTY(
        bool asynchronous READ isAsynchronous WRITE setAsynchronous NOTIFY asynchronousChanged)
    void setAsynchronous(bool value);
    bool isAsynchronous() const { return m_asynchronous; }

    // While false nothing is evaluated; switching it off drops the preview at once.
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)
    void setActive(bool value);
    bool isActive() const { return m_active; }

    // True from a trigger until its evaluation has set the content size.
    Q_PROPERTY(
        bool hasPendingComputeSize READ hasPendingComputeSize NOTIFY hasPendingComputeSizeChanged)
    bool hasPendingComputeSize() const { return m_hasPendingComputeSize; }

    QImage previewImage() const { return m_previewImage; }

    // Lays scene out at format's page width. Touches only the objects passed in, so it may
    // run on any thread with objects of that thread.
    static SceneSizeHintItem_TaskResult evaluateSizeHint(qreal devicePixelRatio, Scene *scene,
        ScreenplayFormat *format, bool computeSize, bool preview);
    // Lays scene's paragraphs out as the scene editor does, at textWidth; GUI thread only.
    static QSizeF evaluateEditorSize(
        Scene *scene, ScreenplayFormat *format, qreal textWidth, qreal bottomMargin);
    // Rebuilds a scene and a format from their JSON on the calling thread and lays the scene
    // out; the copies record no undo step and reach no object of another thread.
    static SceneSizeHintItem_TaskResult evaluateSizeHintFromJson(qreal devicePixelRatio,
        const QJsonObject &sceneJson, const QJsonObject &formatJson, bool computeSize,
        bool preview);
    // The JSON copies evaluateSizeHintFromJson() takes, made on the GUI thread.
    static QJsonObject sceneJson(Scene *scene);
    static QJsonObject formatJson(ScreenplayFormat *format);

    // QQmlParserStatus
    void classBegin() override;
    void componentComplete() override;

signals:
    void sceneChanged();
    void trackSceneChangesChanged();
    void formatChanged();
    void trackFormatChangesChanged();
    void textWidthChanged();
    void bottomMarginChanged();
    void contentWidthChanged();
    void contentHeightChanged();
    void asynchronousChanged();
    void activeChanged();
    void hasPendingComputeSizeChanged();

protected:
    void timerEvent(QTimerEvent *event) override;
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;

private:
    void evaluateSizeHintLater();
    void evaluateSizeHintNow();
    void onSceneChanged();
    void onFormatChanged();
    void onResult(const SceneSizeHintItem_TaskResult &result);
    void setContentSize(const QSizeF &size);
    void setHasPendingComputeSize(bool value);
    bool canEvaluate() const;

    bool m_active = true;
    bool m_asynchronous = true;
    qreal m_textWidth = 0;
    qreal m_bottomMargin = 0;
    qreal m_contentWidth = 0;
    qreal m_contentHeight = 0;
    QImage m_previewImage;
    bool m_componentComplete = false;
    bool m_trackSceneChanges = true;
    bool m_trackFormatChanges = true;
    ExecLaterTimer m_evaluationTimer;
    bool m_hasPendingComputeSize = false;
    QObjectProperty<Scene> m_scene { this, "scene" };
    QObjectProperty<ScreenplayFormat> m_format { this, "format" };
};
