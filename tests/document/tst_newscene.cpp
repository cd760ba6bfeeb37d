/*
 * Checks what a newly created scene looks like and where it lands: its heading, colour, title,
 * screenplay position, structure card and card stack. QtTest runs init() before each test and
 * before each data row; it clears the default colour in the settings file and empties the shared
 * document, so no test builds on another. The tests with several cases get their rows from the
 * function of the same name ending in _data. After a call of createNewScene() they look at both
 * the screenplay and the structure, because one Scene object is held by an entry in the first and
 * a card in the second.
 */
#include "documentmodeltesting.h"

#include "app/application.h"
#include "model/screenplay/sceneelement.h"
#include "model/structure/structureelementstack.h"

#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

using namespace DocumentModelTesting;

class tst_NewScene : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void emptyDocumentGetsDefaults();
    void referenceSceneGivesHeadingAndColour();
    void lastCardIsTheReferenceWithoutCurrentCard();
    void synopsisCanvasTitlesTheScene();
    void insertPosition_data();
    void insertPosition();
    void joinsTheStackItIsInsertedInto_data();
    void joinsTheStackItIsInsertedInto();
    void defaultColourAfterABreak();
    void defaultColourSetting_data();
    void defaultColourSetting();
    void cardIsPlacedBesideItsNeighbour();

private:
    static void setDefaultSceneColor(const QString &value);
};

void tst_NewScene::setDefaultSceneColor(const QString &value)
{
    QSettings settings(Application::settingsFilePath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Workspace/defaultSceneColor"), value);
}

void tst_NewScene::init()
{
    // The settings file outlives a test, so a colour written by defaultColourSetting() would
    // otherwise reach the tests after it.
    setDefaultSceneColor(QString());
    emptyDocument();
}

void tst_NewScene::emptyDocumentGetsDefaults()
{
    QueldaDocument *doc = document();
    QSignalSpy created(doc, &QueldaDocument::newSceneCreated);
    QSignalSpy structureIndex(doc->structure(), &Structure::currentElementIndexChanged);

    Scene *scene = doc->createNewScene();
    QVERIFY(scene != nullptr);
    QCOMPARE(created.count(), 1);
    QCOMPARE(created.first().at(0).value<Scene *>(), scene);
    // The second argument of the signal is the position of the new entry in the screenplay, 0 for
    // the first scene.
    QCOMPARE(created.first().at(1).toInt(), 0);

    // With no earlier scene to copy from and no colour in the settings, the built-in colour is
    // used.
    QCOMPARE(scene->color(), QColor(33, 150, 243));
    QCOMPARE(scene->heading()->isEnabled(), true);
    QCOMPARE(scene->heading()->text(), QStringLiteral("EXT. SOMEWHERE - DAY"));
    QCOMPARE(scene->elementCount(), 1);
    QCOMPARE(scene->elementAt(0)->type(), SceneElement::Action);
    QVERIFY(scene->elementAt(0)->text().isEmpty());
    QVERIFY(scene->title().isEmpty());
    QVERIFY(scene->isUndoRedoEnabled());

    // The entry and the card must point to the same Scene object, and the scene must lead back to
    // its card; an edit through one view then shows in the other.
    QCOMPARE(doc->screenplay()->elementAt(0)->scene(), scene);
    QCOMPARE(doc->structure()->elementAt(0)->scene(), scene);
    QCOMPARE(scene->structureElement(), doc->structure()->elementAt(0));
    QCOMPARE(doc->screenplay()->currentElementIndex(), 0);
    QCOMPARE(doc->structure()->currentElementIndex(), 0);
    QCOMPARE(doc->screenplay()->activeScene(), scene);
}

void tst_NewScene::referenceSceneGivesHeadingAndColour()
{
    QueldaDocument *doc = document();
    Scene *reference = doc->createNewScene();
    reference->heading()->parseFrom(QStringLiteral("INT. HOUSE - NIGHT"));
    reference->setColor(QColor(Qt::darkGreen));

    // The scene just created is the current one and so serves as the reference. From "INT. HOUSE -
    // NIGHT" the new heading keeps INT and HOUSE, but the moment becomes LATER instead of NIGHT.
    Scene *scene = doc->createNewScene();
    QCOMPARE(scene->heading()->locationType(), QStringLiteral("INT"));
    QCOMPARE(scene->heading()->location(), QStringLiteral("HOUSE"));
    QCOMPARE(scene->heading()->moment(), QStringLiteral("LATER"));
    QCOMPARE(scene->color(), QColor(Qt::darkGreen));
}

void tst_NewScene::lastCardIsTheReferenceWithoutCurrentCard()
{
    QueldaDocument *doc = document();
    doc->createNewScene()->heading()->parseFrom(QStringLiteral("INT. CAR - DAY"));
    doc->createNewScene()->heading()->parseFrom(QStringLiteral("EXT. FIELD - DAY"));

    // With index -1 no card is current. The cards are CAR and FIELD in this order, so a heading
    // with FIELD shows that the last card was taken, not the first.
    doc->structure()->setCurrentElementIndex(-1);
    Scene *scene = doc->createNewScene();
    QCOMPARE(scene->heading()->location(), QStringLiteral("FIELD"));
}

void tst_NewScene::synopsisCanvasTitlesTheScene()
{
    QueldaDocument *doc = document();
    // The canvas mode decides about the title: only in the synopsis editor does a new scene start
    // with one, and switching back to index cards leaves it empty again.
    doc->structure()->setCanvasUIMode(Structure::SynopsisEditorUI);
    QCOMPARE(doc->createNewScene()->title(), QStringLiteral("New Scene"));

    doc->structure()->setCanvasUIMode(Structure::IndexCardUI);
    QVERIFY(doc->createNewScene()->title().isEmpty());
}

void tst_NewScene::insertPosition_data()
{
    QTest::addColumn<QStringList>("tokens");
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("fuzzy");
    QTest::addColumn<int>("expectedIndex");

    // In the token lists S makes a scene and A a break. A current entry 2 puts the new scene at 3,
    // and fuzzy changes nothing there because a scene follows directly.
    const QStringList five { "S", "S", "S", "S", "S" };
    QTest::newRow("after the current entry") << five << 2 << false << 3;
    QTest::newRow("fuzzy in the middle is exact") << five << 2 << true << 3;
    // Entry 1 is the last scene and two breaks follow. The exact position is 2, right before the
    // breaks; the fuzzy one in the next row skips both and ends at 4.
    QTest::newRow("after the last scene, exact")
        << QStringList { "S", "S", "A", "A" } << 1 << false << 2;
    QTest::newRow("after the last scene, fuzzy past the breaks")
        << QStringList { "S", "S", "A", "A" } << 1 << true << 4;
    QTest::newRow("no current entry appends") << five << -1 << false << 5;
}

void tst_NewScene::insertPosition()
{
    QFETCH(QStringList, tokens);
    QFETCH(int, current);
    QFETCH(bool, fuzzy);
    QFETCH(int, expectedIndex);

    QueldaDocument *doc = document();
    build(tokens);
    doc->screenplay()->setCurrentElementIndex(current);
    QSignalSpy created(doc, &QueldaDocument::newSceneCreated);

    Scene *scene = doc->createNewScene(fuzzy);
    QCOMPARE(created.count(), 1);
    // This is a position in the screenplay and not in the structure: a scene inserted in the
    // middle of the screenplay still gets its card at the end of the card list.
    QCOMPARE(created.first().at(1).toInt(), expectedIndex);
    QCOMPARE(doc->screenplay()->elementAt(expectedIndex)->scene(), scene);
    QCOMPARE(doc->screenplay()->currentElementIndex(), expectedIndex);
    // The new card is the last card and the current one.
    QCOMPARE(doc->structure()->elementAt(doc->structure()->elementCount() - 1)->scene(), scene);
    QCOMPARE(doc->structure()->currentElementIndex(), doc->structure()->elementCount() - 1);
}

void tst_NewScene::joinsTheStackItIsInsertedInto_data()
{
    QTest::addColumn<bool>("sameStack");
    QTest::addColumn<bool>("referenceStacked");
    QTest::addColumn<bool>("joins");

    // Joining needs both conditions: the cards on either side of the insertion point share a
    // stack, and the reference card is in a stack too. The second row fails the first condition,
    // the third row the other one.
    QTest::newRow("between cards of one stack") << true << true << true;
    QTest::newRow("between cards of two stacks") << false << true << false;
    QTest::newRow("reference card in no stack") << true << false << false;
}

void tst_NewScene::joinsTheStackItIsInsertedInto()
{
    QFETCH(bool, sameStack);
    QFETCH(bool, referenceStacked);
    QFETCH(bool, joins);

    QueldaDocument *doc = document();
    const QList<ScreenplayElement *> elements = build({ "S", "S", "S", "S" });
    processEvents();
    StructureElement *a = cardAt(elements, 0);
    StructureElement *b = cardAt(elements, 1);
    StructureElement *c = cardAt(elements, 2);
    StructureElement *d = cardAt(elements, 3);
    if (sameStack) {
        StructureElementStack::stackElements({ a, b });
    } else {
        // b and c, the cards either side of the insertion point, are in different stacks.
        StructureElementStack::stackElements({ a, b });
        StructureElementStack::stackElements({ c, d });
    }
    // Card a is stacked in each row, while c is stacked only when there are two stacks; with one
    // stack the second check passes without looking at c.
    QVERIFY(!a->stackId().isEmpty());
    QVERIFY(!c->stackId().isEmpty() || sameStack);

    // The new entry goes after a (one stack) or after b (two stacks); the current card, the
    // reference, is set without the screenplay following it.
    doc->screenplay()->setCurrentElementIndex(sameStack ? 0 : 1);
    {
        // The blocker ends with this block, so the structure sends its signals again when
        // createNewScene() runs.
        const QSignalBlocker blocker(doc->structure());
        doc->structure()->setCurrentElementIndex(
            doc->structure()->indexOfElement(referenceStacked ? a : c));
    }
    Scene *scene = doc->createNewScene(false);

    const QString expected = joins ? a->stackId() : QString();
    QCOMPARE(scene->structureElement()->stackId(), expected);
}

void tst_NewScene::defaultColourAfterABreak()
{
    QueldaDocument *doc = document();
    Scene *first = doc->createNewScene();
    first->setColor(QColor(Qt::magenta));
    doc->screenplay()->addBreakElement(Screenplay::Act);
    doc->structure()->setCurrentElementIndex(0);

    // The first scene is at 0 and the act break at 1, so the fuzzy insert lands at 2. The magenta
    // of the reference is not carried across the break; the new scene gets the default colour.
    Scene *scene = doc->createNewScene(true);
    QCOMPARE(doc->screenplay()->indexOfElement(doc->screenplay()->elementAt(2)), 2);
    QCOMPARE(doc->screenplay()->elementAt(2)->scene(), scene);
    QCOMPARE(scene->color(), QColor(33, 150, 243));
}

void tst_NewScene::defaultColourSetting_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QColor>("expected");

    QTest::newRow("empty") << QString() << QColor(33, 150, 243);
    QTest::newRow("colour name") << QStringLiteral("orange") << QColor(QStringLiteral("orange"));
    QTest::newRow("hex") << QStringLiteral("#102030") << QColor(0x10, 0x20, 0x30);
    // Text that is no colour is treated like no setting at all, so the new scene does not end up
    // with an invalid colour.
    QTest::newRow("not a colour") << QStringLiteral("sky-ish") << QColor(33, 150, 243);
}

void tst_NewScene::defaultColourSetting()
{
    QFETCH(QString, setting);
    QFETCH(QColor, expected);

    // The document exists already when the setting is written, so the colour has to be picked up
    // when the scene is created.
    setDefaultSceneColor(setting);
    QCOMPARE(document()->createNewScene()->color(), expected);
}

void tst_NewScene::cardIsPlacedBesideItsNeighbour()
{
    QueldaDocument *doc = document();
    const QList<ScreenplayElement *> elements = build({ "S", "S" });
    StructureElement *first = cardAt(elements, 0);
    StructureElement *second = cardAt(elements, 1);
    QVERIFY(first->x() > 0);
    QCOMPARE(second->y(), first->y());
    QVERIFY(second->x() > first->x());

    // Inserted before the first scene: placed to the left of the card that follows.
    first->setPosition(QPointF(2000, 500));
    doc->screenplay()->setCurrentElementIndex(-1);
    // createNewScene() would append here, since no entry is current, so the scene, its card and
    // its entry are put together by hand to get an entry at position 0.
    auto *scene = new Scene;
    auto *card = new StructureElement(doc->structure());
    card->setScene(scene);
    doc->structure()->addElement(card);
    auto *entry = new ScreenplayElement(doc->screenplay());
    entry->setScene(scene);
    doc->screenplay()->insertElementAt(entry, 0);
    // Placing comes after the entry is in the screenplay, because the neighbour is found by
    // screenplay order. The card takes y 500 from the scene that follows and an x below its 2000.
    doc->structure()->placeElement(card, doc->screenplay());
    QCOMPARE(card->y(), 500.0);
    QVERIFY(card->x() < 2000);
}

// Runs the tests with a QCoreApplication, without a GUI. The moc file is included below because a
// class with Q_OBJECT is defined in this .cpp.
QTEST_GUILESS_MAIN(tst_NewScene)
#include "tst_newscene.moc"
