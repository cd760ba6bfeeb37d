/*
 * Checks where a structure puts its cards: snapping to the canvas grid, placing one card beside
 * its neighbours, laying out several in a line or zigzag, and the beat board with a row for each
 * act. The layout tests build cards from tokens, give them rectangles and compare positions after
 * a call. placeElement(), layoutElements() and placeElementsInBeatBoardLayout() move cards before
 * they return, while switching on the forced beat board and refreshing the bounding box take
 * effect later and are waited for.
 */
#include <QtTest>

#include "../structuretesting.h"

#include "model/structure/structureelementstack.h"
#include "model/structure/structureelementstacks.h"

using namespace ModelTesting;
using namespace ScreenplayTesting;
using namespace StructureTesting;

class tst_StructurePlacement : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void snapToGrid_data();
    void snapToGrid();
    void placeElement_data();
    void placeElement();
    void placeElementWithoutScreenplay();
    void layoutElements_data();
    void layoutElements();
    void layoutNeedsTwoPlaces();
    void beatBoardRows_data();
    void beatBoardRows();
    void beatBoardSharesStackSlots();
    void forcedBeatBoardFollowsChanges();
    void quickTogglesLayOutOnce();
    void elementsBoundingBox();
};

void tst_StructurePlacement::init()
{
    emptyDocument();
}

void tst_StructurePlacement::snapToGrid_data()
{
    QTest::addColumn<qreal>("grid");
    QTest::addColumn<qreal>("value");
    QTest::addColumn<qreal>("snapped");

    // Values go to the nearest multiple of the grid, halves upwards: 25 / 10 is 2.5 and gives 3 *
    // 10. With a grid of 25, 40 / 25 is 1.6 and gives 2 * 25.
    QTest::newRow("half rounds up") << 10.0 << 25.0 << 30.0;
    QTest::newRow("below half") << 10.0 << 24.9 << 20.0;
    QTest::newRow("just below half") << 10.0 << 14.9 << 10.0;
    QTest::newRow("negative") << 10.0 << -0.1 << 0.0;
    QTest::newRow("other grid") << 25.0 << 40.0 << 50.0;
    QTest::newRow("no grid") << 0.0 << 37.3 << 37.3;
    // Without a grid the value passes through, but one below zero comes back as 0.
    QTest::newRow("no grid, negative value") << 0.0 << -5.0 << 0.0;
    QTest::newRow("negative grid") << -4.0 << 12.0 << 12.0;
}

void tst_StructurePlacement::snapToGrid()
{
    QFETCH(qreal, grid);
    QFETCH(qreal, value);
    QFETCH(qreal, snapped);

    Structure structure;
    structure.setCanvasGridSize(grid);
    QCOMPARE(structure.snapToGrid(value), snapped);
}

void tst_StructurePlacement::placeElement_data()
{
    QTest::addColumn<QStringList>("tokens");
    QTest::addColumn<int>("placed");
    QTest::addColumn<QList<QRectF>>("others");
    QTest::addColumn<QPointF>("position");

    // others: the rectangles of the cards in screenplay order; the placed card's is skipped.
    const QRectF skip;
    QTest::newRow("only card") << QStringList { "S" } << 0 << QList<QRectF> { skip }
                               << QPointF(5000, 5000);
    // To the right of the card before: 6000 + 300 wide + a gap of 100 = 6400.
    QTest::newRow("last of its act")
        << QStringList { "S", "S" } << 1 << QList<QRectF> { { 6000, 5000, 300, 200 }, skip }
        << QPointF(6400, 5000);
    // A card without size counts as 350 wide: 6000 + 350 + 100 = 6450.
    QTest::newRow("last, predecessor without size")
        << QStringList { "S", "S" } << 1 << QList<QRectF> { { 6000, 5000, 0, 0 }, skip }
        << QPointF(6450, 5000);
    // Between two cards of its act, the card goes below the one before instead of beside it: 5000
    // + 200 high + 125 = 5325.
    QTest::newRow("inside its act")
        << QStringList { "S", "S", "S" } << 1
        << QList<QRectF> { { 6000, 5000, 300, 200 }, skip, { 7000, 5000, 300, 200 } }
        << QPointF(6000, 5325);
    // The height that stands in for a missing one is 375: 5000 + 375 + 125 = 5500.
    QTest::newRow("inside, predecessor without size")
        << QStringList { "S", "S", "S" } << 1
        << QList<QRectF> { { 6000, 5000, 0, 0 }, skip, { 7000, 5000, 300, 200 } }
        << QPointF(6000, 5500);
    // A new act starts a row: x is that of the first card, and y is 250 below the bottom edge of
    // the second, 5200 + 200 + 250 = 5650.
    QTest::newRow("only card of a new act")
        << QStringList { "S", "S", "A", "S" } << 2
        << QList<QRectF> { { 6000, 5000, 300, 200 }, { 6400, 5200, 300, 200 }, skip }
        << QPointF(6000, 5650);
    // With no card before it, the card goes left of the next one: 2000 - 350 - 100 = 1550.
    QTest::newRow("first of its act")
        << QStringList { "S", "S" } << 0 << QList<QRectF> { skip, { 2000, 500, 300, 200 } }
        << QPointF(1550, 500);
    // 100 - 450 would be -350; the position stops at 0.
    QTest::newRow("first of its act, at the edge")
        << QStringList { "S", "S" } << 0 << QList<QRectF> { skip, { 100, 500, 300, 200 } }
        << QPointF(0, 500);
}

void tst_StructurePlacement::placeElement()
{
    QFETCH(QStringList, tokens);
    QFETCH(int, placed);
    QFETCH(QList<QRectF>, others);
    QFETCH(QPointF, position);

    const QList<StructureElement *> cards = buildCards(tokens);
    for (int i = 0; i < cards.size(); ++i) {
        if (i != placed)
            setGeometry(cards.at(i), others.at(i));
    }
    // Placing must leave undo as it found it, so it is switched on here for the check below.
    structure()->setUndoRedoEnabled(true);
    structure()->placeElement(cards.at(placed), documentScreenplay());
    QCOMPARE(cards.at(placed)->position(), position);
    QVERIFY(structure()->isUndoRedoEnabled());

    // Nothing for a card the structure does not hold.
    StructureElement loose;
    structure()->placeElement(&loose, documentScreenplay());
    QCOMPARE(loose.position(), QPointF(0, 0));
}

void tst_StructurePlacement::placeElementWithoutScreenplay()
{
    const QList<StructureElement *> cards = buildCards({ "S", "S", "S" });
    setGeometry(cards.at(0), QRectF(1000, 900, 300, 200));
    setGeometry(cards.at(1), QRectF(2000, 700, 0, 0));
    // With no screenplay, the order of the structure decides: the card goes beside card 1, just
    // before it in the list, at 2000 + 350 + 100 = 2450.
    structure()->placeElement(cards.at(2), nullptr);
    QCOMPARE(cards.at(2)->position(), QPointF(2450, 700));
}

void tst_StructurePlacement::layoutElements_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("indexCards");
    QTest::addColumn<QList<QPointF>>("from");
    QTest::addColumn<QList<QPointF>>("to");

    // Cards of 350 x 200, in screenplay order.
    QTest::newRow("horizontal") << int(Structure::HorizontalLayout) << true
                                << QList<QPointF> { { 5000, 5000 }, { 9000, 6000 }, { 8000, 100 } }
                                << QList<QPointF> { { 5000, 5000 }, { 5450, 5000 },
                                       { 5900, 5000 } };
    // The first card stays, and the others start to its left, so the row runs leftwards in steps
    // of 350 + 100: 9000, 8550, 8100.
    QTest::newRow("horizontal, backward")
        << int(Structure::HorizontalLayout) << true
        << QList<QPointF> { { 9000, 5000 }, { 1000, 6000 }, { 2000, 100 } }
        << QList<QPointF> { { 9000, 5000 }, { 8550, 5000 }, { 8100, 5000 } };
    // Synopsis cards stand closer, with a gap of 50: 5000 + 350 + 50 = 5400.
    QTest::newRow("horizontal, synopses") << int(Structure::HorizontalLayout) << false
                                          << QList<QPointF> { { 5000, 5000 }, { 9000, 6000 } }
                                          << QList<QPointF> { { 5000, 5000 }, { 5400, 5000 } };
    QTest::newRow("vertical") << int(Structure::VerticalLayout) << true
                              << QList<QPointF> { { 5000, 5000 }, { 9000, 6000 }, { 8000, 7000 } }
                              << QList<QPointF> { { 5000, 5000 }, { 5000, 5300 }, { 5000, 5600 } };
    // The others start above the first card, so the column grows upwards in steps of 200 + 100.
    QTest::newRow("vertical, backward")
        << int(Structure::VerticalLayout) << true
        << QList<QPointF> { { 5000, 5000 }, { 9000, 600 }, { 8000, 700 } }
        << QList<QPointF> { { 5000, 5000 }, { 5000, 4700 }, { 5000, 4400 } };
    // A zigzag: each card is 225 further right than the last, and the second is 250 lower, which
    // keeps cards of 350 x 200 from overlapping.
    QTest::newRow("flow horizontal")
        << int(Structure::FlowHorizontalLayout) << true
        << QList<QPointF> { { 5000, 5000 }, { 9000, 6000 }, { 8000, 7000 } }
        << QList<QPointF> { { 5000, 5000 }, { 5225, 5250 }, { 5450, 5000 } };
    // The zigzag turned downwards: each card is 220 lower than the last, and the second stands 375
    // to the right.
    QTest::newRow("flow vertical, synopses")
        << int(Structure::FlowVerticalLayout) << false
        << QList<QPointF> { { 5000, 5000 }, { 9000, 6000 }, { 8000, 7000 } }
        << QList<QPointF> { { 5000, 5000 }, { 5375, 5220 }, { 5000, 5440 } };
}

void tst_StructurePlacement::layoutElements()
{
    QFETCH(int, type);
    QFETCH(bool, indexCards);
    QFETCH(QList<QPointF>, from);
    QFETCH(QList<QPointF>, to);

    QStringList tokens;
    for (int i = 0; i < from.size(); ++i)
        tokens.append(QStringLiteral("S"));
    const QList<StructureElement *> cards = buildCards(tokens);
    // The structure's order is not the screenplay's.
    structure()->moveElement(cards.first(), structure()->elementCount() - 1);
    for (int i = 0; i < cards.size(); ++i)
        setGeometry(cards.at(i), QRectF(from.at(i), QSizeF(350, 200)));
    if (!indexCards)
        structure()->setCanvasUIMode(Structure::SynopsisEditorUI);

    // The rectangle returned covers the cards in their new places: for "horizontal", x from 5000
    // to 5900 + 350 and y from 5000 to 5200.
    const QRectF covered = structure()->layoutElements(Structure::LayoutType(type));
    QRectF expected;
    for (int i = 0; i < cards.size(); ++i) {
        QCOMPARE(cards.at(i)->position(), to.at(i));
        expected |= QRectF(to.at(i), QSizeF(350, 200));
    }
    QCOMPARE(covered, expected);
}

void tst_StructurePlacement::layoutNeedsTwoPlaces()
{
    const QList<StructureElement *> cards = buildCards({ "S", "S", "S" });
    for (int i = 0; i < cards.size(); ++i)
        setGeometry(cards.at(i), QRectF(1000 * i, 3000, 350, 200));

    // One selected card: nothing to arrange.
    cards.at(1)->setSelected(true);
    // The selection limits the layout to that one card, so the call gives a null rectangle and the
    // others stay put.
    QVERIFY(structure()->layoutElements(Structure::HorizontalLayout).isNull());
    QCOMPARE(cards.at(2)->position(), QPointF(2000, 3000));

    // A stack counts once, by its card latest in the list.
    cards.at(1)->setSelected(false);
    StructureElementStack::stackElements(cards.mid(0, 2));
    // The stack has to be in place before the layout, or its two cards would count as two places.
    settle();
    QCOMPARE(cards.at(0)->position(), QPointF(0, 3000));
    cards.at(2)->setPosition(QPointF(9000, 9000));
    structure()->layoutElements(Structure::HorizontalLayout);
    QCOMPARE(cards.at(1)->position(), QPointF(0, 3000));
    // Second place, not third: 0 + 350 + 100 = 450.
    QCOMPARE(cards.at(2)->position(), QPointF(450, 3000));
}

void tst_StructurePlacement::beatBoardRows_data()
{
    // The column unused is a number of extra scenes outside the screenplay, whose cards come last
    // in places. A height not given is 375.
    QTest::addColumn<QStringList>("tokens");
    QTest::addColumn<int>("unused");
    QTest::addColumn<QList<qreal>>("heights");
    QTest::addColumn<QList<QPointF>>("places");

    const QStringList threeActs = { "S", "S", "S", "A", "S", "S", "A", "S", "S", "S", "S" };
    // Cards stand 350 + 100 apart, and the next act's row begins 375 + 175 lower, at 5550 and then
    // 6100.
    QTest::newRow("three acts") << threeActs << 0 << QList<qreal> {}
                                << QList<QPointF> { { 5000, 5000 }, { 5450, 5000 }, { 5900, 5000 },
                                       { 5000, 5550 }, { 5450, 5550 }, { 5000, 6100 },
                                       { 5450, 6100 }, { 5900, 6100 }, { 6350, 6100 } };
    // The row is as high as its tallest card, here the second: 5000 + 500 + 175 = 5675.
    QTest::newRow("tallest card sets the row")
        << QStringList { "S", "S", "A", "S" } << 0 << QList<qreal> { 375, 500, 375 }
        << QList<QPointF> { { 5000, 5000 }, { 5450, 5000 }, { 5000, 5675 } };
    // A new episode doubles the space between the rows: 5000 + 375 + 350 = 5725.
    QTest::newRow("new episode") << QStringList { "S", "E", "S" } << 0 << QList<qreal> {}
                                 << QList<QPointF> { { 5000, 5000 }, { 5000, 5725 } };
    // Scenes without a place in the screenplay get a row of their own, set off like a new episode.
    QTest::newRow("unused scenes")
        << QStringList { "S", "S" } << 1 << QList<qreal> {}
        << QList<QPointF> { { 5000, 5000 }, { 5450, 5000 }, { 5000, 5725 } };
}

void tst_StructurePlacement::beatBoardRows()
{
    QFETCH(QStringList, tokens);
    QFETCH(int, unused);
    QFETCH(QList<qreal>, heights);
    QFETCH(QList<QPointF>, places);

    QList<StructureElement *> cards = buildCards(tokens);
    for (int i = 0; i < unused; ++i)
        cards.append(sceneInDocument()->structureElement());
    for (int i = 0; i < cards.size(); ++i)
        setGeometry(cards.at(i), QRectF(100 * i, 0, 350, heights.value(i, 375)));

    structure()->setUndoRedoEnabled(true);
    const QRectF covered = structure()->placeElementsInBeatBoardLayout(documentScreenplay());
    QRectF expected;
    for (int i = 0; i < cards.size(); ++i) {
        QCOMPARE(cards.at(i)->position(), places.at(i));
        expected |= cards.at(i)->geometry();
    }
    QCOMPARE(covered, expected);
    QVERIFY(structure()->isUndoRedoEnabled());
    QVERIFY(structure()->placeElementsInBeatBoardLayout(nullptr).isNull());
}

void tst_StructurePlacement::beatBoardSharesStackSlots()
{
    const QList<StructureElement *> cards = buildCards({ "S", "S", "S", "S" });
    for (StructureElement *card : cards)
        setGeometry(card, QRectF(0, 0, 350, 375));
    // Cards 1 and 2 are stacked. They share the slot at 5450, and card 3 moves up to 5900 instead
    // of 6350.
    StructureElementStack::stackElements(cards.mid(1, 2));
    settle();

    structure()->placeElementsInBeatBoardLayout(documentScreenplay());
    QCOMPARE(cards.at(0)->position(), QPointF(5000, 5000));
    QCOMPARE(cards.at(1)->position(), QPointF(5450, 5000));
    QCOMPARE(cards.at(2)->position(), QPointF(5450, 5000));
    QCOMPARE(cards.at(3)->position(), QPointF(5900, 5000));
}

void tst_StructurePlacement::forcedBeatBoardFollowsChanges()
{
    const QList<StructureElement *> cards = buildCards({ "S", "S", "S" });
    for (StructureElement *card : cards)
        setGeometry(card, QRectF(0, 0, 350, 375));
    structure()->setForceBeatBoardLayout(true);
    // Switching the board on lays out later, hence the wait; the calls further down lay out before
    // they return.
    QTRY_COMPARE_WITH_TIMEOUT(cards.at(2)->position(), QPointF(5900, 5000), 30000);

    // A new card is not placed beside its neighbour but joins the board.
    cards.at(2)->setPosition(QPointF(10, 10));
    // Placing card 1 lays out the whole board, which is why card 2 returns from (10, 10) although
    // it was not the card named.
    structure()->placeElement(cards.at(1), documentScreenplay());
    QCOMPARE(cards.at(2)->position(), QPointF(5900, 5000));

    // A removed card leaves no gap.
    structure()->removeElement(cards.at(0));
    QCOMPARE(cards.at(1)->position(), QPointF(5000, 5000));
    QCOMPARE(cards.at(2)->position(), QPointF(5450, 5000));
}

void tst_StructurePlacement::quickTogglesLayOutOnce()
{
    // A delayed layout waits in a timer that is a direct child of the structure and carries this
    // object name, so the number found is the number pending. If the timer's name changes, this
    // lookup has to follow.
    const auto pendingLayouts = [](const Structure *owner) {
        return owner
            ->findChildren<QTimer *>(QStringLiteral("Structure::placeElementsInBeatBoardLayout"),
                Qt::FindDirectChildrenOnly)
            .size();
    };
    const QList<StructureElement *> cards = buildCards({ "S", "S" });
    for (StructureElement *card : cards)
        setGeometry(card, QRectF(0, 0, 350, 375));

    QSignalSpy changed(structure(), &Structure::forceBeatBoardLayoutChanged);
    structure()->setForceBeatBoardLayout(true);
    structure()->setForceBeatBoardLayout(false);
    structure()->setForceBeatBoardLayout(true);
    // The flag changes and reports with each call, but a single timer remains, and no card has
    // moved so far.
    QCOMPARE(changed.count(), 3);
    QCOMPARE(pendingLayouts(structure()), 1);
    QCOMPARE(cards.at(1)->position(), QPointF(0, 0));
    QTRY_COMPARE_WITH_TIMEOUT(cards.at(1)->position(), QPointF(5450, 5000), 30000);

    // Another structure than the document's only stores the flag.
    Structure other;
    QSignalSpy otherChanged(&other, &Structure::forceBeatBoardLayoutChanged);
    other.setForceBeatBoardLayout(true);
    QVERIFY(other.isForceBeatBoardLayout());
    QCOMPARE(otherChanged.count(), 1);
    QCOMPARE(pendingLayouts(&other), 0);
}

void tst_StructurePlacement::elementsBoundingBox()
{
    QSignalSpy box(structure(), &Structure::elementsBoundingBoxChanged);
    const QList<StructureElement *> cards = buildCards({ "S", "S" });
    setGeometry(cards.at(0), QRectF(100, 200, 300, 150));
    setGeometry(cards.at(1), QRectF(900, 50, 200, 100));
    // The union of both cards: x from 100 to 900 + 200, y from 50 to 200 + 150.
    QTRY_COMPARE_WITH_TIMEOUT(
        structure()->elementsBoundingBox(), QRectF(100, 50, 1000, 300), 30000);
    // Building and moving the cards may have set off several signals, so later ones are counted
    // from here.
    const int reported = box.count();

    cards.at(1)->setX(1900);
    // The box is not recomputed on the spot; after the wait it ends at 1900 + 200, so it is 2000
    // wide.
    QCOMPARE(structure()->elementsBoundingBox(), QRectF(100, 50, 1000, 300));
    QTRY_COMPARE_WITH_TIMEOUT(
        structure()->elementsBoundingBox(), QRectF(100, 50, 2000, 300), 30000);
    QCOMPARE(box.count(), reported + 1);

    structure()->removeElement(cards.at(1));
    QTRY_COMPARE_WITH_TIMEOUT(
        structure()->elementsBoundingBox(), QRectF(100, 200, 300, 150), 30000);
}

QTEST_GUILESS_MAIN(tst_StructurePlacement)
#include "tst_structureplacement.moc"
