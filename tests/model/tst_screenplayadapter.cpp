/*
 * Exercises ScreenplayAdapter as a list model that can sit on no source, on a whole screenplay, or
 * on a single scene wrapped in a private screenplay. The tests set a source, then compare the
 * adapter's rows, roles and current index with the objects underneath, and watch its signals
 * through spies. Timing matters throughout: model changes are checked straight after a call, while
 * some notifications and deletions are awaited through the event loop.
 */
#include <QtTest>

#include "screenplaytesting.h"

#include "model/screenplay/screenplayadapter.h"

#include <QAbstractItemModelTester>
#include <QPointer>

using namespace ModelTesting;
using namespace ScreenplayTesting;

class tst_ScreenplayAdapter : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before each test function, so a scene or title added by one test is
    // cleared ahead of the next.
    void init();

    void withoutSource();
    void screenplaySource();
    void sceneSource();
    void otherSourcesAreRefused();
    void destroyedSourceIsForgotten();
};

void tst_ScreenplayAdapter::init()
{
    emptyDocument();
}

void tst_ScreenplayAdapter::withoutSource()
{
    ScreenplayAdapter adapter;
    QCOMPARE(adapter.screenplay(), nullptr);
    QCOMPARE(adapter.elementCount(), 0);
    QCOMPARE(adapter.currentIndex(), -1);
    QCOMPARE(adapter.currentElement(), nullptr);
    QCOMPARE(adapter.currentScene(), nullptr);
    // An adapter with no source reports 0 here, not the -1 used for the current index, so these
    // two values cannot tell an empty adapter from one whose scene is in row 0.
    QCOMPARE(adapter.firstSceneElementIndex(), 0);
    QCOMPARE(adapter.lastSceneElementIndex(), 0);
    QCOMPARE(adapter.wordCount(), 0);
    QVERIFY(!adapter.hasNonStandardScenes());
    QVERIFY(adapter.heightHintsAvailable());
    QVERIFY(!adapter.at(0).isValid());
    QCOMPARE(adapter.splitElement(nullptr, nullptr, 0), nullptr);
}

void tst_ScreenplayAdapter::screenplaySource()
{
    Screenplay *screenplay = documentScreenplay();
    build(screenplay, { "S", "A", "S" });
    ScreenplayAdapter adapter;
    // The tester stays connected until the function ends, so the later append, split and merge
    // must also follow the row insertion and removal protocol.
    QAbstractItemModelTester tester(
        &adapter, QAbstractItemModelTester::FailureReportingMode::QtTest);

    // Both spies have to exist before setSource(), because the count signal is emitted inside that
    // call and would otherwise be missed.
    QSignalSpy sourceChanged(&adapter, &ScreenplayAdapter::sourceChanged);
    QSignalSpy countChanged(&adapter, &ScreenplayAdapter::elementCountChanged);
    adapter.setSource(screenplay);
    // The model's own signals come at once, sourceChanged once control
    // returns to the event loop.
    QCOMPARE(countChanged.count(), 1);
    QCOMPARE(sourceChanged.count(), 0);
    // Spins the event loop and returns as soon as the signal arrives; 30000 ms is only the upper
    // limit.
    QVERIFY(sourceChanged.wait(30000));
    QVERIFY(adapter.isSourceScreenplay());
    QVERIFY(!adapter.isSourceScene());
    QCOMPARE(adapter.screenplay(), screenplay);
    QCOMPARE(adapter.elementCount(), 3);

    // The build list S, A, S puts the act break at index 1, between the scenes at 0 and 2.
    const QVariantMap row = adapter.at(1).toMap();
    QCOMPARE(row.value("delegateKind").toString(), QStringLiteral("actBreak"));
    QCOMPARE(row.value("breakType").toInt(), int(Screenplay::Act));
    QCOMPARE(row.value("screenplayElement").value<ScreenplayElement *>(), screenplay->elementAt(1));
    QCOMPARE(adapter.data(adapter.index(2, 0), ScreenplayAdapter::IdRole).toString(),
        screenplay->elementAt(2)->sceneID());
    QCOMPARE(adapter.data(adapter.index(2, 0), ScreenplayAdapter::SceneRole).value<Scene *>(),
        screenplay->elementAt(2)->scene());
    QVERIFY(!adapter.data(adapter.index(2, 0), ScreenplayAdapter::ModelDataRole + 1).isValid());

    QSignalSpy currentChanged(&adapter, &ScreenplayAdapter::currentIndexChanged);
    adapter.setCurrentIndex(0);
    QCOMPARE(screenplay->currentElementIndex(), 0);
    QVERIFY(currentChanged.count() > 0);
    QCOMPARE(adapter.currentElement(), screenplay->elementAt(0));
    QCOMPARE(adapter.currentScene(), screenplay->elementAt(0)->scene());
    QCOMPARE(adapter.firstSceneElementIndex(), screenplay->firstSceneElementIndex());

    // Clearing the spy leaves only the append to be counted: 3 elements become 4 with exactly one
    // signal.
    countChanged.clear();
    appendScene(screenplay);
    QCOMPARE(adapter.elementCount(), 4);
    QCOMPARE(countChanged.count(), 1);

    // Split and merge reach the screenplay.
    Scene *scene = screenplay->elementAt(0)->scene();
    scene->appendElement(QStringLiteral("One."));
    scene->appendElement(QStringLiteral("Two."));
    // Splitting at the second paragraph, text position 0, turns one element into two, so 4 becomes
    // 5. Merging the returned half hands back the first element and restores 4.
    ScreenplayElement *split
        = adapter.splitElement(screenplay->elementAt(0), scene->elementAt(1), 0);
    QVERIFY(split != nullptr);
    QCOMPARE(adapter.elementCount(), 5);
    QCOMPARE(adapter.mergeElementWithPrevious(split), screenplay->elementAt(0));
    QCOMPARE(adapter.elementCount(), 4);
}

void tst_ScreenplayAdapter::sceneSource()
{
    Screenplay *documentPlay = documentScreenplay();
    documentPlay->setTitle(QStringLiteral("The Heist"));
    documentPlay->setAuthor(QStringLiteral("A. Writer"));
    Scene *scene = sceneInDocument();
    SceneElement *paragraph = scene->appendElement(QStringLiteral("Alone."));

    ScreenplayAdapter adapter;
    QSignalSpy sourceChanged(&adapter, &ScreenplayAdapter::sourceChanged);
    adapter.setSource(scene);
    QVERIFY(adapter.isSourceScene());
    QCOMPARE(adapter.source(), scene);
    // The adapter may delete this screenplay when its source changes; QPointer then turns null
    // where a raw pointer would dangle.
    QPointer<Screenplay> own = adapter.screenplay();
    QVERIFY(!own.isNull() && own != documentPlay);
    QCOMPARE(own->parent(), &adapter);
    QCOMPARE(own->title(), QStringLiteral("The Heist"));
    QCOMPARE(own->author(), QStringLiteral("A. Writer"));
    QVERIFY(own->property("#useDocumentScreenplayForCoverPagePhoto").toBool());
    QCOMPARE(adapter.elementCount(), 1);
    QCOMPARE(adapter.at(0).toMap().value("delegateKind").toString(), QStringLiteral("scene"));
    QCOMPARE(adapter.at(0).toMap().value("scene").value<Scene *>(), scene);
    // QVariantMap returns its keys sorted, so the expected list must be alphabetical, and adding a
    // key to the row means extending it here.
    QCOMPARE(adapter.at(0).toMap().keys(),
        QStringList({ "breakType", "delegateKind", "scene", "sceneID", "screenplayElement",
            "screenplayElementType" }));
    QVERIFY(!adapter.at(-1).isValid());
    QVERIFY(!adapter.at(1).isValid());
    // With a scene as source, split and merge return null and leave the scene's single paragraph
    // alone.
    QCOMPARE(adapter.splitElement(own->elementAt(0), paragraph, 0), nullptr);
    QCOMPARE(adapter.mergeElementWithPrevious(own->elementAt(0)), nullptr);
    QCOMPARE(scene->elementCount(), 1);
    QVERIFY(documentPlay->elementCount() == 0);

    // Setting the same scene again must keep the existing private screenplay, so pointers to it
    // remain valid.
    adapter.setSource(scene);
    QCOMPARE(adapter.screenplay(), own.data());

    // Another scene gets a private screenplay of its own.
    Scene *other = sceneInDocument();
    adapter.setSource(other);
    QVERIFY(adapter.screenplay() != own.data());
    QCOMPARE(adapter.at(0).toMap().value("scene").value<Scene *>(), other);
    // Polls while processing events, which allows the old private screenplay to be deleted later
    // than the switch itself.
    QTRY_VERIFY_WITH_TIMEOUT(own.isNull(), 30000);
    QVERIFY(sourceChanged.count() >= 2);
}

void tst_ScreenplayAdapter::otherSourcesAreRefused()
{
    ScreenplayAdapter adapter;
    // Starting from an accepted source shows that a refused object clears the adapter instead of
    // leaving the previous screenplay in place.
    adapter.setSource(documentScreenplay());
    QObject stranger;
    QSignalSpy sourceChanged(&adapter, &ScreenplayAdapter::sourceChanged);
    adapter.setSource(&stranger);
    QCOMPARE(adapter.source(), nullptr);
    QCOMPARE(adapter.screenplay(), nullptr);
    QVERIFY(sourceChanged.wait(30000));
}

void tst_ScreenplayAdapter::destroyedSourceIsForgotten()
{
    auto *scene = new Scene;
    ScreenplayAdapter adapter;
    adapter.setSource(scene);
    QPointer<Screenplay> own = adapter.screenplay();
    QSignalSpy sourceChanged(&adapter, &ScreenplayAdapter::sourceChanged);
    delete scene;
    QCOMPARE(adapter.source(), nullptr);
    QCOMPARE(adapter.screenplay(), nullptr);
    QCOMPARE(adapter.elementCount(), 0);
    // The event loop is not run here after the delete, so the signal has to come during the
    // destruction itself, unlike the delayed one after setSource().
    QVERIFY(sourceChanged.count() >= 1);
    QTRY_VERIFY_WITH_TIMEOUT(own.isNull(), 30000);

    // This time the source is itself the exposed screenplay, with no private wrapper, so the
    // adapter has to drop its rows as that object dies.
    auto *screenplay = new Screenplay;
    adapter.setSource(screenplay);
    QCOMPARE(adapter.screenplay(), screenplay);
    delete screenplay;
    QCOMPARE(adapter.source(), nullptr);
    QCOMPARE(adapter.rowCount(), 0);
}

// Provides a core application without a GUI, which still supplies the event loop that the waits
// above depend on.
QTEST_GUILESS_MAIN(tst_ScreenplayAdapter)
#include "tst_screenplayadapter.moc"
