/*
 * Checks the size and preview that SceneSizeHintItem computes for a scene in a screenplay format.
 * laidOut() sets the same scene into a QTextDocument by its own code and gives the expected size,
 * while HintFixture puts an item through the QML creation sequence in a shown window. Some tests
 * call the static evaluation functions directly, others edit the scene and wait for the item to
 * measure again. A tracked edit only marks the size as pending, so the event loop has to run
 * before the new size can be read.
 */
#include "modeltesting.h"

#include "formatting/sceneelementformat.h"
#include "formatting/screenplayformat.h"
#include "formatting/screenplaypagelayout.h"
#include "model/notebook/notes.h"
#include "model/screenplay/abstractsceneundocommand.h"
#include "model/screenplay/sceneheading.h"
#include "items/scenesizehintitem.h"

#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <QtTest>

using namespace ModelTesting;

namespace {

// A scene with a heading, a paragraph of most types, a centred action line, a dual dialogue
// and a note.
std::unique_ptr<Scene> sampleScene()
{
    auto scene = std::make_unique<Scene>();
    scene->heading()->parseFrom(QStringLiteral("INT. KITCHEN - NIGHT"));
    SceneElement *action = scene->appendElement(QStringLiteral(
        "The fridge hums. A long line of action that certainly needs more than one line of the "
        "page to hold all of its words, and then some more."));
    action->setAlignment(Qt::AlignHCenter);
    scene->appendElement(QStringLiteral("JOHN"), SceneElement::Character);
    scene->appendElement(QStringLiteral("whispering"), SceneElement::Parenthetical);
    scene->appendElement(QStringLiteral("Any eggs?"), SceneElement::Dialogue);
    scene->appendElement(QStringLiteral("MARY"), SceneElement::Character);
    scene->appendElement(QStringLiteral("None."), SceneElement::Dialogue);
    scene->appendElement(QStringLiteral("CUT TO:"), SceneElement::Transition);
    // Element 1 is JOHN: the heading is kept apart from the elements, and the action is element 0.
    scene->createDualDialogue(scene->elementAt(1));
    scene->notes()->addTextNote()->setTitle(QStringLiteral("Idea"));
    return scene;
}

// The scene as the print layout sets it: heading and paragraphs in their formats at the
// page width, without space above the first block.
QSizeF laidOut(Scene *scene, ScreenplayFormat *format)
{
    const qreal width = format->pageLayout()->contentWidth();
    QTextDocument document;
    document.setTextWidth(width);
    document.setDefaultFont(format->defaultFont());
    QTextCursor cursor(&document);
    bool first = true;
    const auto add = [&](int type, int alignment, const QString &text) {
        // The document starts with one block, which the first paragraph uses; inserting another
        // before it would add an empty line to the height.
        if (!first)
            cursor.insertBlock();
        SceneElementFormat *elementFormat = format->elementFormat(type);
        QTextBlockFormat block = elementFormat->createQTextBlockFormat(alignment, &width);
        if (first)
            block.setTopMargin(0);
        first = false;
        // insertBlock() carries over the formats of the block before, so all three are set anew
        // for each paragraph. The block's character format gives an empty paragraph its height,
        // the cursor's applies to the text inserted next.
        cursor.setBlockFormat(block);
        cursor.setBlockCharFormat(elementFormat->createQTextCharFormat(&width));
        cursor.setCharFormat(elementFormat->createQTextCharFormat(&width));
        cursor.insertText(text);
    };
    if (scene->heading()->isEnabled())
        add(SceneElement::Heading, 0, scene->heading()->text());
    // Dual dialogue gets no special treatment: both speakers' paragraphs are stacked, and the
    // tests expect the item's height to agree with that. Notes are left out.
    for (int i = 0; i < scene->elementCount(); ++i) {
        SceneElement *paragraph = scene->elementAt(i);
        add(paragraph->type(), int(paragraph->alignment()), paragraph->text());
    }
    return document.size();
}

// A format whose page rectangles are computed (a new one computes them on the next pass).
class Format : public ScreenplayFormat
{
public:
    Format() { pageLayout()->evaluateRectsNow(); }
};

// A size hint item in a shown window, completed as QML completes it.
class HintFixture
{
public:
    explicit HintFixture(bool asynchronous, Scene *scene, ScreenplayFormat *format)
    {
        window.resize(600, 400);
        window.show();
        // The properties are set between classBegin() and componentComplete(), as the QML engine
        // does. With asynchronous false the size is ready when the constructor returns; with true
        // it is still pending.
        item.classBegin();
        item.setParentItem(window.contentItem());
        item.setAsynchronous(asynchronous);
        item.setScene(scene);
        item.setFormat(format);
        item.componentComplete();
    }

    // Declared before the item, so it is destroyed after it and the item does not outlive its
    // parent item.
    QQuickWindow window;
    SceneSizeHintItem item;
};

} // namespace

class tst_SceneSizeHintItem : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void synchronousSizeIsSceneAtPageWidth();
    void emptySceneWithoutHeading();
    void devicePixelRatioScales();
    void oneEvaluationPerBurst();
    void asynchronousMatchesSynchronous();
    void poolCopiesRecordNothing();
    void trackingAndActivity();
    void destroyedSceneGivesZeroSize();
};

void tst_SceneSizeHintItem::initTestCase()
{
    // The graphics API has to be chosen before the first window sets up its scene graph, so this
    // is done once ahead of the tests. Software rendering needs no GPU.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

void tst_SceneSizeHintItem::synchronousSizeIsSceneAtPageWidth()
{
    const std::unique_ptr<Scene> scene = sampleScene();
    Format format;
    HintFixture fixture(false, scene.get(), &format);
    // Measured before completion returned.
    const QSizeF expected = laidOut(scene.get(), &format);
    QCOMPARE(fixture.item.contentWidth(), expected.width());
    QCOMPARE(fixture.item.contentHeight(), expected.height());
    QVERIFY(!fixture.item.hasPendingComputeSize());
    QVERIFY(format.pageLayout()->contentWidth() > 300);
    QCOMPARE(expected.width(), format.pageLayout()->contentWidth());
}

void tst_SceneSizeHintItem::emptySceneWithoutHeading()
{
    Scene scene;
    scene.heading()->setEnabled(false);
    Format format;
    // An empty scene still measures as an empty document at page width, which is one line high,
    // unlike the zero size after a scene is destroyed. The last argument asks for the image; it is
    // false here, so none is painted.
    const SceneSizeHintItem_TaskResult result
        = SceneSizeHintItem::evaluateSizeHint(1.0, &scene, &format, true, false);
    QTextDocument empty;
    empty.setTextWidth(format.pageLayout()->contentWidth());
    empty.setDefaultFont(format.defaultFont());
    QCOMPARE(result.size, empty.size());
    QVERIFY(result.image.isNull());
}

void tst_SceneSizeHintItem::devicePixelRatioScales()
{
    const std::unique_ptr<Scene> scene = sampleScene();
    Format format;
    const SceneSizeHintItem_TaskResult one
        = SceneSizeHintItem::evaluateSizeHint(1.0, scene.get(), &format, true, true);
    const SceneSizeHintItem_TaskResult two
        = SceneSizeHintItem::evaluateSizeHint(2.0, scene.get(), &format, true, true);
    QCOMPARE(two.size, one.size * 2);
    // The size is in device pixels: at ratio 2 both sides double and the image has that many
    // pixels, rounded to whole ones, while its own ratio of 2 lets it be drawn at the original
    // size.
    QCOMPARE(two.image.size(), (one.size * 2).toSize());
    QCOMPARE(two.image.devicePixelRatio(), 2.0);
    QCOMPARE(two.image.format(), QImage::Format_ARGB32);
}

void tst_SceneSizeHintItem::oneEvaluationPerBurst()
{
    const std::unique_ptr<Scene> scene = sampleScene();
    Format format;
    HintFixture fixture(false, scene.get(), &format);
    const qreal before = fixture.item.contentHeight();
    // The spies are created after the first measurement, so they count only what the burst causes.
    QSignalSpy pending(&fixture.item, &SceneSizeHintItem::hasPendingComputeSizeChanged);
    QSignalSpy height(&fixture.item, &SceneSizeHintItem::contentHeightChanged);

    scene->appendElement(QStringLiteral("The kettle whistles."));
    scene->appendElement(QStringLiteral("JOHN"), SceneElement::Character);
    scene->appendElement(QStringLiteral("Tea?"), SceneElement::Dialogue);
    fixture.item.setActive(true);
    fixture.item.setScene(scene.get());
    // The flag is up before the event loop has run: a synchronous item, too, puts off measuring
    // after an edit.
    QVERIFY(fixture.item.hasPendingComputeSize());
    QTRY_VERIFY_WITH_TIMEOUT(!fixture.item.hasPendingComputeSize(), 30000);
    // Two changes of the flag, to true at the first edit and back to false after the evaluation,
    // and one change of height show that three edits and two setter calls were measured together.
    QCOMPARE(pending.count(), 2);
    QCOMPARE(height.count(), 1);
    QVERIFY(fixture.item.contentHeight() > before);
    QCOMPARE(fixture.item.contentHeight(), laidOut(scene.get(), &format).height());
}

void tst_SceneSizeHintItem::asynchronousMatchesSynchronous()
{
    const std::unique_ptr<Scene> scene = sampleScene();
    Format format;
    format.pageLayout()->setPaperSize(ScreenplayPageLayout::A4);
    // The new paper size outdates the rectangles computed in Format's constructor, so they are
    // computed again before either item measures.
    format.pageLayout()->evaluateRectsNow();
    HintFixture synchronous(false, scene.get(), &format);
    HintFixture asynchronous(true, scene.get(), &format);
    QVERIFY(asynchronous.item.hasPendingComputeSize());
    QTRY_VERIFY_WITH_TIMEOUT(!asynchronous.item.hasPendingComputeSize(), 30000);

    QCOMPARE(asynchronous.item.contentWidth(), synchronous.item.contentWidth());
    QCOMPARE(asynchronous.item.contentHeight(), synchronous.item.contentHeight());
    // Visible items paint a preview, on the pool as on the GUI thread.
    QVERIFY(!asynchronous.item.previewImage().isNull());
    QCOMPARE(asynchronous.item.previewImage(), synchronous.item.previewImage());
}

void tst_SceneSizeHintItem::poolCopiesRecordNothing()
{
    ActiveUndoStack stack;
    Scene *scene = sceneInDocument();
    scene->heading()->parseFrom(QStringLiteral("EXT. FIELD - DAY"));
    scene->appendElement(QStringLiteral("MARY"), SceneElement::Character);
    scene->appendElement(QStringLiteral("Run!"), SceneElement::Dialogue);
    scene->appendElement(QStringLiteral("JOHN"), SceneElement::Character);
    scene->appendElement(QStringLiteral("Where?"), SceneElement::Dialogue);
    QVERIFY(scene->createDualDialogue(scene->elementAt(0)));
    // Building the scene may have pushed commands; after clearing, whatever is on the stack comes
    // from the evaluation.
    stack->clear();

    Format format;
    const QJsonObject sceneJson = SceneSizeHintItem::sceneJson(scene);
    QVERIFY(sceneJson.contains("#dualDialogues"));
    QVERIFY(!sceneJson.contains("notes"));
    // Both JSON objects are made on this thread, so the other one is handed values only and not
    // the live scene or format.
    const QJsonObject formatJson = SceneSizeHintItem::formatJson(&format);
    // A thread of its own: waiting for a pool task may run it on the waiting thread.
    SceneSizeHintItem_TaskResult result;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        result = SceneSizeHintItem::evaluateSizeHintFromJson(
            1.0, sceneJson, formatJson, true, false);
    }));
    thread->start();
    // The lambda writes result through a reference, so it may be read only after wait() has
    // returned true.
    QVERIFY(thread->wait(60000));

    QCOMPARE(stack->count(), 0);
    QCOMPARE(AbstractSceneUndoCommand::current, nullptr);
    QCOMPARE(result.size,
        SceneSizeHintItem::evaluateSizeHint(1.0, scene, &format, true, false).size);
}

void tst_SceneSizeHintItem::trackingAndActivity()
{
    const std::unique_ptr<Scene> scene = sampleScene();
    Format format;
    HintFixture fixture(false, scene.get(), &format);
    const qreal height = fixture.item.contentHeight();
    QVERIFY(!fixture.item.previewImage().isNull());

    // Untracked edits are not measured; tracking again waits for the next edit.
    fixture.item.setTrackSceneChanges(false);
    scene->appendElement(QStringLiteral("Silence."));
    QVERIFY(!fixture.item.hasPendingComputeSize());
    fixture.item.setTrackSceneChanges(true);
    QVERIFY(!fixture.item.hasPendingComputeSize());
    QCOMPARE(fixture.item.contentHeight(), height);
    scene->appendElement(QStringLiteral("More silence."));
    QTRY_VERIFY_WITH_TIMEOUT(fixture.item.contentHeight() > height, 30000);

    // Inactive: the preview goes at once, the size stays until the next evaluation.
    const qreal kept = fixture.item.contentHeight();
    fixture.item.setActive(false);
    QVERIFY(fixture.item.previewImage().isNull());
    QCOMPARE(fixture.item.contentHeight(), kept);
    // Evaluating an inactive item gives zero, so the old height lasts only until this edit has
    // been handled.
    scene->appendElement(QStringLiteral("Later."));
    QTRY_COMPARE_WITH_TIMEOUT(fixture.item.contentHeight(), 0.0, 30000);
}

void tst_SceneSizeHintItem::destroyedSceneGivesZeroSize()
{
    auto scene = sampleScene();
    Format format;
    HintFixture fixture(false, scene.get(), &format);
    QVERIFY(fixture.item.contentHeight() > 0);
    QSignalSpy sceneChanged(&fixture.item, &SceneSizeHintItem::sceneChanged);
    scene.reset();
    // The pointer is cleared as soon as the scene is gone, while the size follows later and has to
    // be waited for.
    QCOMPARE(fixture.item.scene(), nullptr);
    QVERIFY(sceneChanged.count() >= 1);
    QTRY_COMPARE_WITH_TIMEOUT(fixture.item.contentHeight(), 0.0, 30000);
    QCOMPARE(fixture.item.contentWidth(), 0.0);
}

QTEST_MAIN(tst_SceneSizeHintItem)
#include "tst_scenesizehintitem.moc"
