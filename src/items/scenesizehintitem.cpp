/*
 * Measures the text of a scene under a screenplay format, publishes the size as content width and
 * height, and draws a preview picture of the page layout. Changes of scene, format or widths arm a
 * zero timer through evaluateSizeHintLater, so a burst of them ends in one evaluation in
 * timerEvent. That evaluation runs in place or hands JSON copies to a pool thread, whose result
 * comes back through a future watcher. Both routes share evaluateSizeHint for the page layout; a
 * positive text width selects evaluateEditorSize instead, which yields no picture. updatePaintNode
 * turns the stored picture into a textured quad.
 */
#include "items/scenesizehintitem.h"

#include "core/fuzzycompare.h"
#include "core/qobjectserializer.h"
#include "editing/scenedocumentbinder.h"
#include "formatting/sceneelementformat.h"
#include "formatting/screenplayformat.h"
#include "formatting/screenplaypagelayout.h"
#include "formatting/screenplaypaginator.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneelement.h"
#include "model/screenplay/sceneheading.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QFutureWatcher>
#include <QPainter>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGOpacityNode>
#include <QSGTextureMaterial>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimerEvent>
#include <QtConcurrent>

#include <cmath>
#include <memory>

namespace {

// timerEvent gives its watcher this name and later looks it up to learn whether an evaluation is
// still under way.
const QString sceneSizeHintWatcherName = QStringLiteral("SceneSizeHintItemFutureWatcher");

// Shows a preview picture; owns its geometry, material and texture.
class SceneSizeHintPreviewNode : public QSGGeometryNode
{
public:
    // Geometry and material are members, so the node's owns flags stay unset; with them the base
    // class would try to delete addresses inside this object. Only the size of rect is used: the
    // quad starts at (0, 0).
    SceneSizeHintPreviewNode(QSGTexture *texture, const QRectF &rect)
        : m_geometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), 6)
        , m_texture(texture)
    {
        m_geometry.setDrawingMode(QSGGeometry::DrawTriangles);
        QSGGeometry::TexturedPoint2D *v = m_geometry.vertexDataAsTexturedPoint2D();
        const float w = float(rect.width());
        const float h = float(rect.height());
        v[0].set(0, 0, 0, 0);
        v[1].set(w, 0, 1, 0);
        v[2].set(w, h, 1, 1);
        v[3].set(0, 0, 0, 0);
        v[4].set(w, h, 1, 1);
        v[5].set(0, h, 0, 1);
        setGeometry(&m_geometry);

        m_material.setTexture(m_texture.get());
        m_material.setFiltering(QSGTexture::Nearest);
        m_material.setFlag(QSGMaterial::Blending, true);
        setMaterial(&m_material);
    }

private:
    QSGGeometry m_geometry;
    QSGOpaqueTextureMaterial m_material;
    std::unique_ptr<QSGTexture> m_texture;
};

} // namespace

SceneSizeHintItem::SceneSizeHintItem(QQuickItem *parent)
    : QQuickItem(parent)
{
    static const int resultType
        = qRegisterMetaType<SceneSizeHintItem_TaskResult>("SceneSizeHintItem_TaskResult");
    Q_UNUSED(resultType)

    setFlag(ItemHasContents, true);
    // The picture is made only for a visible item, so one that becomes visible has to be evaluated
    // again.
    connect(this, &QQuickItem::visibleChanged, this, &SceneSizeHintItem::evaluateSizeHintLater);
    // An item that enters its window after completion is measured then.
    connect(this, &QQuickItem::windowChanged, this, &SceneSizeHintItem::evaluateSizeHintLater);
}

SceneSizeHintItem::~SceneSizeHintItem()
{
    m_evaluationTimer.stop();
    m_scene = nullptr;
    m_format = nullptr;
}

// Accepts null, which leads to a content size of zero. The deletion signal is connected whether or
// not changes are tracked, since the pointer must be dropped in either case.
void SceneSizeHintItem::setScene(Scene *value)
{
    if (m_scene.data() == value)
        return;
    if (Scene *old = m_scene) {
        disconnect(old, &Scene::aboutToDelete, this, &SceneSizeHintItem::resetScene);
        disconnect(old, &Scene::sceneChanged, this, &SceneSizeHintItem::onSceneChanged);
    }
    m_scene = value;
    if (value != nullptr) {
        connect(value, &Scene::aboutToDelete, this, &SceneSizeHintItem::resetScene);
        if (m_trackSceneChanges)
            connect(value, &Scene::sceneChanged, this, &SceneSizeHintItem::onSceneChanged);
    }
    emit sceneChanged();
    evaluateSizeHintLater();
}

// Drops the pointer while the scene is announcing its deletion, so the evaluation scheduled here
// finds no scene and doesn't read one being torn down.
void SceneSizeHintItem::resetScene()
{
    m_scene = nullptr;
    emit sceneChanged();
    evaluateSizeHintLater();
}

void SceneSizeHintItem::setFormat(ScreenplayFormat *value)
{
    if (m_format.data() == value)
        return;
    if (ScreenplayFormat *old = m_format)
        disconnect(
            old, &ScreenplayFormat::formatChanged, this, &SceneSizeHintItem::onFormatChanged);
    m_format = value;
    if (value != nullptr && m_trackFormatChanges)
        connect(value, &ScreenplayFormat::formatChanged, this, &SceneSizeHintItem::onFormatChanged);
    emit formatChanged();
    evaluateSizeHintLater();
}

void SceneSizeHintItem::resetFormat()
{
    // Runs also when the format is destroyed, when the pointer is already null.
    m_format = nullptr;
    emit formatChanged();
    evaluateSizeHintLater();
}

// Switching tracking on doesn't start an evaluation: edits made while it was off show up with the
// next one. The unique connection keeps onSceneChanged from running twice for one change.
void SceneSizeHintItem::setTrackSceneChanges(bool value)
{
    if (m_trackSceneChanges == value)
        return;
    m_trackSceneChanges = value;
    emit trackSceneChangesChanged();
    if (Scene *scene = m_scene) {
        if (value)
            connect(scene, &Scene::sceneChanged, this, &SceneSizeHintItem::onSceneChanged,
                Qt::UniqueConnection);
        else
            disconnect(scene, &Scene::sceneChanged, this, &SceneSizeHintItem::onSceneChanged);
    }
}

void SceneSizeHintItem::setTrackFormatChanges(bool value)
{
    if (m_trackFormatChanges == value)
        return;
    m_trackFormatChanges = value;
    emit trackFormatChangesChanged();
    if (ScreenplayFormat *format = m_format) {
        if (value)
            connect(format, &ScreenplayFormat::formatChanged, this,
                &SceneSizeHintItem::onFormatChanged, Qt::UniqueConnection);
        else
            disconnect(format, &ScreenplayFormat::formatChanged, this,
                &SceneSizeHintItem::onFormatChanged);
    }
}

void SceneSizeHintItem::setTextWidth(qreal value)
{
    if (Utils::fuzzyEqual(m_textWidth, value))
        return;
    m_textWidth = value;
    emit textWidthChanged();
    evaluateSizeHintLater();
}

void SceneSizeHintItem::setBottomMargin(qreal value)
{
    if (Utils::fuzzyEqual(m_bottomMargin, value))
        return;
    m_bottomMargin = value;
    emit bottomMarginChanged();
    evaluateSizeHintLater();
}

// Schedules nothing; the new mode applies from the next evaluation on.
void SceneSizeHintItem::setAsynchronous(bool value)
{
    if (m_asynchronous == value)
        return;
    m_asynchronous = value;
    emit asynchronousChanged();
}

// Going inactive drops the picture at once but leaves the measured size standing. An evaluation
// that runs while inactive sets the size to zero, because canEvaluate fails.
void SceneSizeHintItem::setActive(bool value)
{
    if (m_active == value)
        return;
    m_active = value;
    emit activeChanged();
    if (!m_componentComplete)
        return;
    if (value) {
        evaluateSizeHintLater();
    } else {
        m_previewImage = QImage();
        update();
    }
}

void SceneSizeHintItem::onSceneChanged()
{
    if (m_trackSceneChanges)
        evaluateSizeHintLater();
}

void SceneSizeHintItem::onFormatChanged()
{
    if (m_trackFormatChanges)
        evaluateSizeHintLater();
}

// Holds evaluations back while QML assigns the initial properties, so these lead to one evaluation
// at completion and not to one each. The size counts as pending from here on.
void SceneSizeHintItem::classBegin()
{
    QQuickItem::classBegin();
    m_componentComplete = false;
    setHasPendingComputeSize(true);
}

// A synchronous item has its size by the time this returns, provided it has a scene, a format and
// a window. Without a window the size is zero until windowChanged schedules another evaluation.
void SceneSizeHintItem::componentComplete()
{
    QQuickItem::componentComplete();
    m_componentComplete = true;
    if (m_asynchronous)
        evaluateSizeHintLater();
    else
        evaluateSizeHintNow();
}

// Starting the timer again replaces the earlier start, so several changes before the event loop
// runs cause a single timer event.
void SceneSizeHintItem::evaluateSizeHintLater()
{
    if (!m_componentComplete)
        return;
    setHasPendingComputeSize(true);
    m_evaluationTimer.start(0, this);
}

bool SceneSizeHintItem::canEvaluate() const
{
    return m_componentComplete && m_active && !m_scene.isNull() && !m_format.isNull()
        && window() != nullptr;
}

void SceneSizeHintItem::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_evaluationTimer.timerId()) {
        QQuickItem::timerEvent(event);
        return;
    }
    // A basic timer keeps firing until stopped, and with an interval of 0 it would do so on each
    // turn of the event loop.
    m_evaluationTimer.stop();

    // One evaluation at a time: poll until the running one (or its watcher) is gone.
    if (findChild<QFutureWatcherBase *>(sceneSizeHintWatcherName, Qt::FindDirectChildrenOnly)
        != nullptr) {
        // The running job works on copies taken earlier, so the request is kept alive and not
        // dropped; otherwise the latest change would never be measured.
        if (m_componentComplete) {
            setHasPendingComputeSize(true);
            m_evaluationTimer.start(0, this);
        }
        return;
    }

    // Setting the size also clears the pending flag, so nothing goes on waiting for a measurement
    // that can't be made.
    if (!canEvaluate()) {
        setContentSize(QSizeF(0, 0));
        return;
    }

    // Measuring for an editor width takes place here even in asynchronous mode, as the pool
    // function has no parameter for the text width.
    if (!m_asynchronous || m_textWidth > 0) {
        evaluateSizeHintNow();
        return;
    }

    auto *watcher = new QFutureWatcher<SceneSizeHintItem_TaskResult>(this);
    watcher->setObjectName(sceneSizeHintWatcherName);
    // Both connections are made before setFuture, so even a job that finishes at once is noticed.
    // The result is read first; the watcher is deleted later from the event loop, and until then
    // it blocks a new evaluation.
    connect(watcher, &QFutureWatcherBase::finished, this,
        [this, watcher] { onResult(watcher->result()); });
    connect(watcher, &QFutureWatcherBase::finished, watcher, &QObject::deleteLater);
    // The arguments are built on this thread before the job starts. The job holds only plain
    // values and JSON, so it doesn't touch the item, its scene or its format and may finish after
    // they are gone.
    watcher->setFuture(QtConcurrent::run(&SceneSizeHintItem::evaluateSizeHintFromJson,
        window()->effectiveDevicePixelRatio(), sceneJson(m_scene), formatJson(m_format), true,
        isVisible()));
}

// Measures at once on the calling thread. The editor case clears the picture, since
// evaluateEditorSize gives a size alone.
void SceneSizeHintItem::evaluateSizeHintNow()
{
    if (canEvaluate() && m_textWidth > 0) {
        m_previewImage = QImage();
        setContentSize(evaluateEditorSize(m_scene, m_format, m_textWidth, m_bottomMargin));
    } else if (canEvaluate()) {
        const SceneSizeHintItem_TaskResult result = evaluateSizeHint(
            window()->effectiveDevicePixelRatio(), m_scene, m_format, true, isVisible());
        m_previewImage = result.image;
        setContentSize(result.size);
    } else {
        setContentSize(QSizeF(0, 0));
        m_previewImage = QImage();
    }
    update();
}

void SceneSizeHintItem::onResult(const SceneSizeHintItem_TaskResult &result)
{
    m_previewImage = result.image;
    setContentSize(result.size);
    update();
}

// Each dimension is announced only if it changed. The pending flag is cleared last, so whoever
// waits for it finds both dimensions up to date.
void SceneSizeHintItem::setContentSize(const QSizeF &size)
{
    if (!Utils::fuzzyEqual(m_contentWidth, size.width())) {
        m_contentWidth = size.width();
        emit contentWidthChanged();
    }
    if (!Utils::fuzzyEqual(m_contentHeight, size.height())) {
        m_contentHeight = size.height();
        emit contentHeightChanged();
    }
    setHasPendingComputeSize(false);
}

void SceneSizeHintItem::setHasPendingComputeSize(bool value)
{
    if (m_hasPendingComputeSize == value)
        return;
    m_hasPendingComputeSize = value;
    emit hasPendingComputeSizeChanged();
}

QJsonObject SceneSizeHintItem::sceneJson(Scene *scene)
{
    QJsonObject json = QObjectSerializer::toJson(scene);
    // Notes and attachments play no part in the layout, and rebuilding them would reach the
    // document from the pool thread.
    json.remove(QStringLiteral("notes"));
    json.remove(QStringLiteral("attachments"));
    return json;
}

QJsonObject SceneSizeHintItem::formatJson(ScreenplayFormat *format)
{
    return ScreenplayPaginator::formatJson(format);
}

// Runs on a pool thread with a scene and format of its own, both destroyed on return; only the
// values in the result leave. If either can't be rebuilt from its JSON, a default result is
// returned.
SceneSizeHintItem_TaskResult SceneSizeHintItem::evaluateSizeHintFromJson(qreal devicePixelRatio,
    const QJsonObject &sceneJson, const QJsonObject &formatJson, bool computeSize, bool preview)
{
    // Built as the paginator's worker builds its own copy of the format.
    ScreenplayFormat format;
    format.pageLayout()->evaluateRectsNow();
    Scene scene;
    if (!QObjectSerializer::fromJson(formatJson, &format)
        || !QObjectSerializer::fromJson(sceneJson, &scene))
        return SceneSizeHintItem_TaskResult();

    // The paper size is read from a key of its own and applied after the format is restored. Any
    // number other than that of A4 selects Letter, and a missing or non-numeric value leaves the
    // layout's size alone. The rectangles are then evaluated again before evaluateSizeHint reads
    // the content width.
    const QJsonValue paperSize = formatJson.value(ScreenplayPaginator::paperSizeJsonKey);
    if (paperSize.isDouble())
        format.pageLayout()->setPaperSize(paperSize.toInt() == ScreenplayPageLayout::A4
                ? ScreenplayPageLayout::A4
                : ScreenplayPageLayout::Letter);
    format.pageLayout()->evaluateRectsNow();
    return evaluateSizeHint(devicePixelRatio, &scene, &format, computeSize, preview);
}

// Lays the scene out in a throwaway document wrapped at textWidth and returns the document's size.
// Unlike evaluateSizeHint, it doesn't multiply by the device pixel ratio. A null scene or format
// gives an invalid size.
QSizeF SceneSizeHintItem::evaluateEditorSize(
    Scene *scene, ScreenplayFormat *format, qreal textWidth, qreal bottomMargin)
{
    if (scene == nullptr || format == nullptr)
        return QSizeF();
    QTextDocument document;
    document.setUndoRedoEnabled(false);
    // As the editor's text area sets its document: no margin of its own, and a word longer
    // than a line breaks anywhere.
    document.setDocumentMargin(0);
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
    document.setTextWidth(textWidth);
    SceneDocumentBinder::writeSceneLayout(&document, scene, format, bottomMargin);
    // The text area takes one line of its font for a document without text.
    if (document.isEmpty())
        return QSizeF(textWidth, std::ceil(QFontMetricsF(format->defaultFont2()).height()));
    return document.size();
}

// Builds the scene as a document as wide as the page's content and reads the size from its layout.
// It works only on its arguments, which lets it serve both the item's thread and the pool thread.
SceneSizeHintItem_TaskResult SceneSizeHintItem::evaluateSizeHint(
    qreal devicePixelRatio, Scene *scene, ScreenplayFormat *format, bool computeSize, bool preview)
{
    SceneSizeHintItem_TaskResult result;
    if (scene == nullptr || format == nullptr)
        return result;

    const qreal pageWidth = format->pageLayout()->contentWidth();
    QTextDocument document;
    document.setUndoRedoEnabled(false);
    document.setTextWidth(pageWidth);
    document.setDefaultFont(format->defaultFont());
    QTextCursor cursor(&document);

    // Must run before the text of a block is inserted, because the cursor's character format
    // applies to what is inserted next. The block character format covers the block itself, even
    // when its text is empty. The first block of the document loses its top margin, so no gap
    // opens above it.
    const auto applyFormats = [&](SceneElementFormat *elementFormat, int alignment,
                                  bool noTopMargin) {
        QTextBlockFormat blockFormat = elementFormat->createQTextBlockFormat(alignment, &pageWidth);
        const QTextCharFormat charFormat = elementFormat->createQTextCharFormat(&pageWidth);
        if (noTopMargin)
            blockFormat.setTopMargin(0.0);
        cursor.setBlockFormat(blockFormat);
        cursor.setBlockCharFormat(charFormat);
        cursor.setCharFormat(charFormat);
    };

    const bool headingEnabled = scene->heading() != nullptr && scene->heading()->isEnabled();
    if (headingEnabled) {
        applyFormats(format->elementFormat(SceneElement::Heading), 0, true);
        cursor.insertText(scene->heading()->text());
        // Opens the block for the first paragraph, which is why the loop inserts one only from the
        // second on. A heading and two paragraphs thus make three blocks.
        cursor.insertBlock();
    }

    const int count = scene->elementCount();
    for (int i = 0; i < count; ++i) {
        SceneElement *paragraph = scene->elementAt(i);
        if (paragraph == nullptr)
            continue;
        if (i > 0)
            cursor.insertBlock();
        // Only action paragraphs pass on an alignment of their own; the other types pass 0.
        const int alignment
            = paragraph->type() == SceneElement::Action ? int(paragraph->alignment()) : 0;
        applyFormats(
            format->elementFormat(paragraph->type()), alignment, i == 0 && !headingEnabled);
        cursor.insertText(paragraph->text());
    }

    // The size is in device pixels: a 400 by 150 document at a ratio of 2 gives 800 by 300.
    const QSizeF size = document.size() * devicePixelRatio;
    if (computeSize)
        result.size = size;

    if (preview) {
        // The image has as many pixels as the scaled size, rounded, while its device pixel ratio
        // lets the layout draw in unscaled document units. A new QImage holds undefined pixels, so
        // it is filled before painting.
        QImage image(size.toSize(), QImage::Format_ARGB32);
        image.setDevicePixelRatio(devicePixelRatio);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        document.documentLayout()->draw(&painter, QAbstractTextDocumentLayout::PaintContext());
        // Ending the painter first lets the result share the pixels; copying an image that is
        // still being painted on makes a deep copy.
        painter.end();
        result.image = image;
    }
    return result;
}

QSGNode *SceneSizeHintItem::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data)
{
    Q_UNUSED(data)
    delete oldNode;
    // The tree is built anew on each call, so a cleared picture leaves an empty root and the
    // former one disappears.
    auto *root = new QSGNode;
    if (m_previewImage.isNull() || window() == nullptr)
        return root;

    auto *opacity = new QSGOpacityNode;
    opacity->setOpacity(this->opacity());
    root->appendChildNode(opacity);
    // The node takes ownership of the texture, which goes when the root is deleted. The picture is
    // stretched over the item's own width and height, whatever the content size is.
    auto *preview = new SceneSizeHintPreviewNode(
        window()->createTextureFromImage(m_previewImage), QRectF(0, 0, width(), height()));
    opacity->appendChildNode(preview);
    return root;
}

#include "moc_scenesizehintitem.cpp"
