/*
 * Tests an evaluator that unites the rectangles of registered items into one box and renders a
 * preview picture of them on a thread pool, the attachments that register the items, and the
 * preview item that shows the picture. Box, descriptions and pictures follow a change later,
 * through the event loop, so the tests either call the recompute directly or wait for a state with
 * a timeout. Further tests cover how a viewport rectangle shows and hides items, at once or in
 * batches. Where a test needs a render to be still running, it occupies the pool's thread and
 * frees it at a chosen moment.
 */
#include "items/boundingboxevaluator.h"
#include "items/boundingboxitem.h"
#include "items/boundingboxpreview.h"

#include "../qmltesting.h"

#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QPicture>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <memory>

namespace {

// Canvas items with their attachments; the attachments die with the items.
struct Canvas
{
    // The new item has root as its parent, and the returned attachment in turn has the item as its
    // parent; tests get back to the item through parent(). No QML engine is involved.
    BoundingBoxItem *add(const QRectF &rect)
    {
        auto *item = new QQuickItem(&root);
        item->setPosition(rect.topLeft());
        item->setSize(rect.size());
        return BoundingBoxItem::qmlAttachedProperties(item);
    }
    QQuickItem root;
};

// Starts from a transparent image, so a pixel with alpha 0 afterwards is one the picture did not
// paint.
QImage replay(const QPicture &picture, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.drawPicture(0, 0, picture);
    painter.end();
    return image;
}

// Holds the evaluator's one pool thread until released, so that a render is
// in flight for as long as a test needs.
class PoolBlocker
{
public:
    explicit PoolBlocker(QThreadPool *pool)
    {
        m_task = QtConcurrent::run(pool, [this] {
            m_started.release();
            m_release.acquire();
        });
        // Waits until the task really occupies the thread. Without this a render queued right
        // after construction could still slip in first; a render already running is let finish
        // before the constructor returns.
        m_started.acquire();
    }
    // Also covers a test that returns early on a failed comparison: without the release the pool
    // thread would stay blocked for good.
    ~PoolBlocker() { release(); }
    void release()
    {
        // Lets a test release by hand and the destructor call this again without a second release
        // or wait.
        if (m_released)
            return;
        m_released = true;
        m_release.release();
        // The task still touches the semaphores until it returns.
        m_task.waitForFinished();
    }

private:
    QFuture<void> m_task;
    QSemaphore m_started;
    QSemaphore m_release;
    bool m_released = false;
};

} // namespace

class tst_BoundingBox : public QObject
{
    Q_OBJECT

private slots:
    void emptyEvaluatorIsItsMargin();
    void unitesItemsAndInitialRect();
    void burstGivesOneRecompute();
    void itemCountFollowsRegistrations();
    void descriptionKeys();
    void renderedPicture();
    void dirtyingDuringRenderRendersAgain();
    void previewImageFitsTopLeft();
    void previewRequestDuringRenderIsKept();
    void visibilityModes();
    void evaluatorViewportReachesItems();
    void revealLimitShowsInBatches();
};

// With no items the box is an empty rectangle at the origin, widened by the margin on each side:
// 50 to the left and 50 to the right make a width of 100.
void tst_BoundingBox::emptyEvaluatorIsItsMargin()
{
    BoundingBoxEvaluator evaluator;
    evaluator.setMargin(50);
    evaluator.recomputeBoundingBox();
    QCOMPARE(evaluator.boundingBox(), QRectF(-50, -50, 100, 100));
    QCOMPARE(evaluator.tightBoundingBox(), QRectF(-50, -50, 100, 100));
    QCOMPARE(evaluator.center(), QPointF(0, 0));
}

void tst_BoundingBox::unitesItemsAndInitialRect()
{
    Canvas canvas;
    BoundingBoxEvaluator evaluator;
    evaluator.setInitialRect(QRectF(0, 0, 100, 100));
    BoundingBoxItem *item = canvas.add(QRectF(200, 300, 10, 10));
    item->setEvaluator(&evaluator);
    evaluator.recomputeBoundingBox();
    // The box takes in the initial rectangle, so it runs from 0,0 to 200 + 10 and 300 + 10. The
    // tight box covers the items alone.
    QCOMPARE(evaluator.boundingBox(), QRectF(0, 0, 210, 310));
    QCOMPARE(evaluator.tightBoundingBox(), QRectF(200, 300, 10, 10));
    QCOMPARE(evaluator.right(), 210.0);

    // A rectangle in itemRect wins over the item's geometry; other types do not.
    item->setItemRect(QRectF(-10, -10, 5, 5));
    evaluator.recomputeBoundingBox();
    QCOMPARE(evaluator.tightBoundingBox(), QRectF(-10, -10, 5, 5));
    // itemRect accepts a value of any type; one that is not a rectangle is ignored and the item's
    // own geometry counts again.
    item->setItemRect(QStringLiteral("no rectangle"));
    evaluator.recomputeBoundingBox();
    QCOMPARE(evaluator.tightBoundingBox(), QRectF(200, 300, 10, 10));
}

void tst_BoundingBox::burstGivesOneRecompute()
{
    Canvas canvas;
    BoundingBoxEvaluator evaluator;
    BoundingBoxItem *item = canvas.add(QRectF(0, 0, 10, 10));
    item->setLivePreview(false);
    item->setEvaluator(&evaluator);
    QSignalSpy boxChanges(&evaluator, &BoundingBoxEvaluator::boundingBoxChanged);
    QSignalSpy previews(&evaluator, &BoundingBoxEvaluator::previewUpdated);

    auto *target = qobject_cast<QQuickItem *>(item->parent());
    // The event loop does not run between these moves, so they must be gathered into one recompute
    // that sees only the last position, x = 200.
    for (int x = 1; x <= 20; ++x)
        target->setX(x * 10);
    // The finished preview marks the end of the whole pass; by then the box must have changed
    // exactly once.
    QVERIFY(previews.wait(10000));
    QCOMPARE(boxChanges.count(), 1);
    QCOMPARE(evaluator.boundingBox(), QRectF(200, 0, 10, 10));
}

void tst_BoundingBox::itemCountFollowsRegistrations()
{
    Canvas canvas;
    BoundingBoxEvaluator evaluator;
    QSignalSpy counts(&evaluator, &BoundingBoxEvaluator::itemCountChanged);
    BoundingBoxItem *a = canvas.add(QRectF(0, 0, 10, 10));
    BoundingBoxItem *b = canvas.add(QRectF(0, 0, 10, 10));
    a->setEvaluator(&evaluator);
    b->setEvaluator(&evaluator);
    QCOMPARE(evaluator.itemCount(), 2);
    evaluator.removeItem(a);
    evaluator.removeItem(a);
    QCOMPARE(evaluator.itemCount(), 1);
    QCOMPARE(counts.count(), 4);

    // Deletes the canvas item, and its attachment with it. The evaluator must drop the entry, or
    // it would keep a dangling pointer.
    delete b->parent();
    QCOMPARE(evaluator.itemCount(), 0);

    // The opposite order of destruction: when the evaluator goes first, the surviving attachment
    // must be left with a null evaluator.
    auto evaluatorGone = std::make_unique<BoundingBoxEvaluator>();
    a->setEvaluator(evaluatorGone.get());
    evaluatorGone.reset();
    QCOMPARE(a->evaluator(), nullptr);
}

void tst_BoundingBox::descriptionKeys()
{
    Canvas canvas;
    BoundingBoxEvaluator evaluator;
    BoundingBoxItem *item = canvas.add(QRectF(5, 6, 70, 80));
    item->setEvaluator(&evaluator);
    item->setStackOrder(3.5);
    item->setPreviewFillColor(QColor(255, 0, 0, 128));
    item->setPreviewBorderColor(Qt::transparent);
    item->setPreviewBorderWidth(2);
    // The description is filled in later from the event loop, so the values set above cannot be
    // read back right away.
    QTRY_VERIFY_WITH_TIMEOUT(!item->previewJson().isEmpty(), 30000);

    QJsonObject json = item->previewJson();
    QCOMPARE(json.value("stackOrder").toDouble(), 3.5);
    // Colours are written with the alpha first: 128 is hex 80, followed by ff0000 for red.
    QCOMPARE(json.value("previewFillColor").toString(), QStringLiteral("#80ff0000"));
    QCOMPARE(json.value("previewBorderColor").toString(), QStringLiteral("#00000000"));
    QCOMPARE(json.value("previewBorderWidth").toDouble(), 2.0);
    QCOMPARE(json.value("livePreview").toBool(), true);
    const QJsonObject rect = json.value("boundingRect").toObject();
    QCOMPARE(rect.value("x").toDouble(), 5.0);
    QCOMPARE(rect.value("height").toDouble(), 80.0);
    // Live, but nothing captured yet (no window): an empty picture.
    QCOMPARE(json.value("preview").toString(), QString());

    // Switching live preview off removes the "preview" key altogether, while "livePreview" stays
    // and turns false.
    item->setLivePreview(false);
    QTRY_VERIFY_WITH_TIMEOUT(!item->previewJson().contains("preview"), 30000);
    QCOMPARE(item->previewJson().value("livePreview").toBool(), false);
}

void tst_BoundingBox::renderedPicture()
{
    Canvas canvas;
    BoundingBoxEvaluator evaluator;
    // At this scale the canvas area of 200 x 200 becomes a picture of 100 x 100, so a picture
    // pixel stands for the canvas point at twice its coordinates.
    evaluator.setPreviewScale(0.5);
    BoundingBoxItem *red = canvas.add(QRectF(0, 0, 100, 100));
    red->setLivePreview(false);
    red->setPreviewFillColor(QColor(255, 0, 0));
    // Red is registered first but has the higher stack order. Drawing by order of registration
    // would put blue on top in the overlap.
    red->setStackOrder(2);
    red->setEvaluator(&evaluator);
    BoundingBoxItem *blue = canvas.add(QRectF(50, 50, 100, 100));
    blue->setLivePreview(false);
    blue->setPreviewFillColor(QColor(0, 0, 255));
    blue->setStackOrder(1);
    blue->setEvaluator(&evaluator);
    // Paints nothing, but its rectangle still counts and stretches the box from 150 to 200.
    BoundingBoxItem *invisible = canvas.add(QRectF(150, 150, 50, 50));
    invisible->setLivePreview(false);
    invisible->setPreviewFillColor(Qt::transparent);
    invisible->setPreviewBorderColor(Qt::transparent);
    invisible->setEvaluator(&evaluator);

    QTRY_VERIFY_WITH_TIMEOUT(
        !evaluator.previewPicture().isNull() && evaluator.boundingBox() == QRectF(0, 0, 200, 200),
        30000);
    const QPicture picture = evaluator.previewPicture();
    QCOMPARE(picture.boundingRect(), QRect(0, 0, 100, 100));
    const QImage image = replay(picture, QSize(100, 100));
    if (qEnvironmentVariableIsSet("QUELDA_SAVE_PICTURES"))
        image.save(QStringLiteral("boundingbox.png"));
    // The red item lies above the blue one, by stack order.
    QCOMPARE(image.pixelColor(35, 35), QColor(255, 0, 0));
    QCOMPARE(image.pixelColor(65, 65), QColor(0, 0, 255));
    QCOMPARE(image.pixelColor(90, 90).alpha(), 0);
}

// A change made while a render is under way must not be lost: the running render ends with the old
// colour and another has to follow with the new one.
void tst_BoundingBox::dirtyingDuringRenderRendersAgain()
{
    Canvas canvas;
    BoundingBoxEvaluator evaluator;
    BoundingBoxItem *item = canvas.add(QRectF(0, 0, 10, 10));
    item->setLivePreview(false);
    item->setPreviewFillColor(QColor(255, 0, 0));
    item->setEvaluator(&evaluator);
    QSignalSpy previews(&evaluator, &BoundingBoxEvaluator::previewUpdated);
    QVERIFY(previews.wait(10000));
    // The first render is over and no longer counts; from here on the test expects at least two
    // more.
    previews.clear();

    PoolBlocker blocker(evaluator.threadPool());
    evaluator.markPreviewDirty();
    QTRY_VERIFY_WITH_TIMEOUT(evaluator.isRenderingPreview(), 30000);
    item->setPreviewFillColor(QColor(0, 255, 0));
    // Waits until the new colour has reached the description while the red render is still stuck
    // in the pool. Releasing earlier could let a single render pick up the change, and the case
    // would not be tested.
    QTRY_COMPARE_WITH_TIMEOUT(item->previewJson().value("previewFillColor").toString(),
        QStringLiteral("#ff00ff00"), 30000);
    blocker.release();

    QTRY_VERIFY_WITH_TIMEOUT(previews.count() >= 2 && !evaluator.isRenderingPreview()
            && !evaluator.previewPicture().isNull(),
        30000);
    const QImage image = replay(evaluator.previewPicture(), QSize(10, 10));
    QCOMPARE(image.pixelColor(5, 5), QColor(0, 255, 0));
}

// The 100 x 50 picture is fitted into 40 x 40 at twice the pixel density, so into 80 x 80 pixels.
// It keeps its proportions and fills 80 x 40 at the top; row 60 lies below it and shows the
// background.
void tst_BoundingBox::previewImageFitsTopLeft()
{
    QPicture picture;
    picture.setBoundingRect(QRect(0, 0, 100, 50));
    QPainter painter(&picture);
    painter.fillRect(QRect(0, 0, 100, 50), QColor(255, 0, 0));
    painter.end();

    const QImage image = BoundingBoxPreview::renderImage(picture, QSize(40, 40),
                                                         QColor(0, 0, 255), 1.0);
    QCOMPARE(image.size(), QSize(80, 80));
    QCOMPARE(image.devicePixelRatio(), 2.0);
    QCOMPARE(image.pixelColor(10, 10), QColor(255, 0, 0));
    QCOMPARE(image.pixelColor(10, 60), QColor(0, 0, 255));

    // A size without area gives a null image, while an empty picture gives a real image that stays
    // transparent, without even the white background.
    QVERIFY(BoundingBoxPreview::renderImage(picture, QSize(0, 40), Qt::white, 1).isNull());
    const QImage blank = BoundingBoxPreview::renderImage(QPicture(), QSize(4, 4), Qt::white, 1);
    QCOMPARE(blank.pixelColor(1, 1).alpha(), 0);
}

void tst_BoundingBox::previewRequestDuringRenderIsKept()
{
    Canvas canvas;
    BoundingBoxEvaluator evaluator;
    BoundingBoxItem *item = canvas.add(QRectF(0, 0, 100, 100));
    item->setLivePreview(false);
    item->setPreviewFillColor(QColor(255, 0, 0));
    item->setEvaluator(&evaluator);

    BoundingBoxPreview preview;
    preview.setSize(QSizeF(50, 50));
    preview.setEvaluator(&evaluator);
    QSignalSpy updating(&preview, &BoundingBoxPreview::isUpdatingPreviewChanged);
    // Lets the first preview finish, so that the requests below start from an idle item.
    QTRY_VERIFY_WITH_TIMEOUT(
        !preview.previewImage().isNull() && !preview.isUpdatingPreview(), 30000);
    QCOMPARE(preview.previewImage().pixelColor(20, 20), QColor(255, 0, 0));

    // The second report arrives while the first render waits on the pool; it
    // is kept and run afterwards, at the size the item has by then.
    {
        PoolBlocker blocker(evaluator.threadPool());
        // Emitted by hand in place of the evaluator, to time the reports exactly. The preview must
        // count as updating at once, before the event loop runs.
        emit evaluator.previewUpdated();
        QVERIFY(preview.isUpdatingPreview());
        preview.setSize(QSizeF(20, 20));
        emit evaluator.previewUpdated();
    }
    // Leaving the block above freed the pool. The size 40 x 40 is 20 x 20 at double density, so it
    // can only come from the second request; the first one was made at 50 x 50.
    QTRY_COMPARE_WITH_TIMEOUT(preview.previewImage().size(), QSize(40, 40), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!preview.isUpdatingPreview(), 30000);
    QVERIFY(updating.count() >= 2);
}

void tst_BoundingBox::visibilityModes()
{
    // Declared before the created object, so that the object is destroyed while its engine still
    // exists.
    QQmlEngine engine;
    std::unique_ptr<QObject> object = QmlTesting::create(engine, R"(
import QtQuick
import Quelda.App
Item {
    width: 400; height: 400
    property alias card: card
    property alias hidden: hidden
    Rectangle {
        id: card
        x: 10; y: 10; width: 50; height: 50
        BoundingBoxItem.visibilityMode: BoundingBoxItem.VisibleUponViewportIntersection
        BoundingBoxItem.viewportRect: Qt.rect(0, 0, 100, 100)
    }
    Rectangle {
        id: hidden
        width: 10; height: 10
        BoundingBoxItem.visibilityMode: BoundingBoxItem.AlwaysInvisible
    }
}
)");
    QVERIFY(object);
    auto *card = object->property("card").value<QQuickItem *>();
    auto *hidden = object->property("hidden").value<QQuickItem *>();
    QVERIFY(card && hidden);
    QVERIFY(card->isVisible());
    QVERIFY(!hidden->isVisible());

    // Passing false fetches the attachment that the QML text has created and does not make a new
    // one.
    auto *attachment = qobject_cast<BoundingBoxItem *>(
            qmlAttachedPropertiesObject<BoundingBoxItem>(card, false));
    QVERIFY(attachment);
    QSignalSpy changes(attachment, &BoundingBoxItem::itemVisibilityChanged);
    // The card now spans 200 to 260, outside the viewport that ends at 100, and is hidden within
    // this very call.
    card->setX(200);
    QVERIFY(!card->isVisible());
    QCOMPARE(changes.count(), 1);
    card->setX(60);
    QVERIFY(card->isVisible());

    // At x = 60 the card spans 60 to 110: it meets the viewport of 0 to 100 but is not contained
    // in it, so the stricter mode hides it. An empty viewport rectangle then shows it again.
    attachment->setVisibilityMode(BoundingBoxItem::VisibleUponViewportContains);
    QVERIFY(!card->isVisible());
    attachment->setViewportRect(QRectF());
    QVERIFY(card->isVisible());

    // From here on the result is written to the named property and no longer to visible, so the
    // card stays visible although it lies outside the new viewport.
    attachment->setVisibilityProperty("opacityProbe");
    card->setProperty("opacityProbe", true);
    attachment->setViewportRect(QRectF(0, 0, 20, 20));
    QCOMPARE(card->property("opacityProbe").toBool(), false);
    QVERIFY(card->isVisible());

    auto *hiddenAttachment = qobject_cast<BoundingBoxItem *>(
            qmlAttachedPropertiesObject<BoundingBoxItem>(hidden, false));
    QSignalSpy hiddenChanges(hiddenAttachment, &BoundingBoxItem::itemVisibilityChanged);
    hiddenAttachment->setVisibilityMode(BoundingBoxItem::AlwaysVisible);
    QVERIFY(hidden->isVisible());
    // Changing the mode shows the item, yet itemVisibilityChanged stays silent for a switch
    // between the two fixed modes.
    QCOMPARE(hiddenChanges.count(), 0);
}

void tst_BoundingBox::evaluatorViewportReachesItems()
{
    QQmlEngine engine;
    std::unique_ptr<QObject> object = QmlTesting::create(engine, R"(
import QtQuick
import Quelda.App
Item {
    width: 400; height: 400
    property alias evaluator: evaluator
    property alias card: card
    property alias own: own
    BoundingBoxEvaluator { id: evaluator }
    Rectangle {
        id: card
        x: 10; y: 10; width: 50; height: 50
        BoundingBoxItem.evaluator: evaluator
        BoundingBoxItem.visibilityMode: BoundingBoxItem.VisibleUponViewportIntersection
    }
    Rectangle {
        id: own
        x: 10; y: 10; width: 50; height: 50
        BoundingBoxItem.evaluator: evaluator
        BoundingBoxItem.visibilityMode: BoundingBoxItem.VisibleUponViewportIntersection
        BoundingBoxItem.viewportRect: Qt.rect(0, 0, 100, 100)
    }
}
)");
    QVERIFY(object);
    auto *evaluator = object->property("evaluator").value<BoundingBoxEvaluator *>();
    auto *card = object->property("card").value<QQuickItem *>();
    auto *own = object->property("own").value<QQuickItem *>();
    QVERIFY(evaluator && card && own);

    // A pan away hides the item that follows the evaluator; one with its own
    // rectangle keeps to it.
    evaluator->setViewportRect(QRectF(500, 500, 100, 100));
    QVERIFY(!card->isVisible());
    QVERIFY(own->isVisible());
    // The viewport 0 to 30 overlaps the card at 10 to 60, and touching it in part is enough in
    // this mode.
    evaluator->setViewportRect(QRectF(0, 0, 30, 30));
    QVERIFY(card->isVisible());

    // An item registered later starts with the evaluator's rectangle.
    QQuickItem late(qobject_cast<QQuickItem *>(object.get()));
    late.setPosition(QPointF(200, 200));
    late.setSize(QSizeF(20, 20));
    // This item has no attachment yet, so true asks for one to be created.
    auto *attachment = qobject_cast<BoundingBoxItem *>(
            qmlAttachedPropertiesObject<BoundingBoxItem>(&late, true));
    attachment->setVisibilityMode(BoundingBoxItem::VisibleUponViewportIntersection);
    attachment->setEvaluator(evaluator);
    QVERIFY(!late.isVisible());
    QCOMPARE(attachment->viewportRect(), QRectF(0, 0, 30, 30));
}

QTEST_MAIN(tst_BoundingBox)
// A step that brings many items into view shows a limited number of them at once and the
// rest in batches a frame apart; leaving the view hides at once, and a held item that has
// gone meanwhile is skipped.
void tst_BoundingBox::revealLimitShowsInBatches()
{
    Canvas canvas;
    BoundingBoxEvaluator evaluator;
    evaluator.setRevealLimit(2);
    // The viewport starts far from the items, so they are hidden as they register and the later
    // move brings all six in together.
    evaluator.setViewportRect(QRectF(1000, 1000, 10, 10));
    QList<QQuickItem *> items;
    for (int i = 0; i < 6; ++i) {
        BoundingBoxItem *attachment = canvas.add(QRectF(i * 20, 0, 10, 10));
        attachment->setVisibilityMode(BoundingBoxItem::VisibleUponViewportIntersection);
        attachment->setEvaluator(&evaluator);
        items.append(qobject_cast<QQuickItem *>(attachment->parent()));
    }
    // Captures the list by reference and so counts the items left in it at the time of the call.
    const auto shown = [&items] {
        return int(std::count_if(items.cbegin(), items.cend(), [](QQuickItem *item) { return item->isVisible(); }));
    };
    QCOMPARE(shown(), 0);

    evaluator.setViewportRect(QRectF(0, 0, 200, 10));
    QCOMPARE(shown(), 2);
    QCOMPARE(evaluator.heldRevealCount(), 4);
    // Taken off the list as well as deleted, so that shown() never touches the dead item. Five of
    // the six remain to be shown, and the held count must still reach 0.
    delete items.takeLast();
    QTRY_COMPARE_WITH_TIMEOUT(evaluator.heldRevealCount(), 0, 30000);
    QCOMPARE(shown(), 5);

    // Hiding is not limited: all items vanish within the call and none is left waiting to be
    // shown.
    evaluator.setViewportRect(QRectF(1000, 1000, 10, 10));
    QCOMPARE(shown(), 0);
    QCOMPARE(evaluator.heldRevealCount(), 0);

    // A pick by what is shown (a rubber band) first shows every item still waiting.
    evaluator.setViewportRect(QRectF(0, 0, 200, 10));
    QCOMPARE(shown(), 2);
    // Empties the waiting list in this call, without a turn of the event loop, so the full count
    // can be compared on the next lines.
    evaluator.revealAllHeldItems();
    QCOMPARE(evaluator.heldRevealCount(), 0);
    QCOMPARE(shown(), 5);
    evaluator.setViewportRect(QRectF(1000, 1000, 10, 10));
    QCOMPARE(shown(), 0);

    // Unlimited, every item comes into view in the same pass.
    evaluator.setRevealLimit(0);
    evaluator.setViewportRect(QRectF(0, 0, 200, 10));
    QCOMPARE(shown(), 5);
}

#include "tst_boundingbox.moc"
