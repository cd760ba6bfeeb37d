/*
 * Checks how cards on the structure canvas are grouped into stacks. Stacking first gives the cards
 * a common stack id; the stack objects are built by a later evaluation, so the tests call settle()
 * before they look at them. Once a stack stands, its cards share position and groups, and changes
 * to position, leader or current card take effect at once, without another settle().
 */
#include <QtTest>

#include "../structuretesting.h"

#include "model/structure/structureelementstack.h"
#include "model/structure/structureelementstacks.h"

#include <QAbstractItemModelTester>

using namespace ModelTesting;
using namespace ScreenplayTesting;
using namespace StructureTesting;

namespace {

// Asks the structure each time, so no pointer to the list is kept between tests.
StructureElementStacks *stacks()
{
    return structure()->elementStacks();
}

} // namespace

class tst_StructureStacks : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void cardsOfOneActFormAStack();
    void stacksDoNotSpanActs();
    void geometryHasAMinimumSize_data();
    void geometryHasAMinimumSize();
    void oneCardLeftIsNoStack();
    void draggingACardDragsTheStack();
    void oneLeaderAtATime();
    void bringElementToTop();
    void noStacksOutsideIndexCards();
    void stackElementsAndLookups();
};

void tst_StructureStacks::init()
{
    emptyDocument();
}

void tst_StructureStacks::cardsOfOneActFormAStack()
{
    // Stays attached for the whole test and checks the model's signals and indexes whenever stacks
    // are added or removed.
    QAbstractItemModelTester stacksTester(stacks());
    const QList<StructureElement *> cards = buildSettledCards({ "S", "S", "S" });
    StructureElement *a = cards.at(0);
    StructureElement *b = cards.at(1);
    // b comes first on the canvas, a first in the screenplay.
    structure()->moveElement(b, 0);
    setGeometry(a, QRectF(1000, 1000, 300, 200));
    setGeometry(b, QRectF(2000, 1500, 320, 180));
    a->scene()->setGroups({ QStringLiteral("ARC/ONE") });
    b->scene()->setGroups({ QStringLiteral("ARC/TWO") });

    StructureElementStack::stackElements({ a, b });
    // 38 characters is the length of a UUID written in braces: 32 digits, 4 hyphens and 2 braces.
    QCOMPARE(a->stackId().size(), 38);
    QVERIFY(a->stackId().startsWith(u'{'));
    // The id is set at once, but no stack exists until the evaluation has run.
    QCOMPARE(stacks()->size(), 0);
    settle();

    QCOMPARE(stacks()->size(), 1);
    StructureElementStack *stack = stacks()->findStackById(a->stackId());
    QVERIFY(stack != nullptr);
    QAbstractItemModelTester stackTester(stack);
    // Elements follow the screenplay, so a comes first and becomes leader, although b now precedes
    // it on the canvas.
    QCOMPARE(stack->elements(), QList<StructureElement *>({ a, b }));
    QCOMPARE(stack->stackLeader(), a);
    QVERIFY(a->isStackLeader());
    QVERIFY(!b->isStackLeader());
    // The position is that of b, the first card on the canvas. The width is the largest of 300,
    // 320 and the minimum 350; the height is the larger of 200 and 180, which also meets the
    // minimum of 200.
    QCOMPARE(stack->geometry(), QRectF(2000, 1500, 350, 200));
    QCOMPARE(a->position(), QPointF(2000, 1500));
    QCOMPARE(b->position(), QPointF(2000, 1500));
    const QStringList groups = { QStringLiteral("ARC/ONE"), QStringLiteral("ARC/TWO") };
    for (const StructureElement *card : { a, b }) {
        // Each card gets the groups of both. They are sorted before comparing because their order
        // is not part of the check.
        QStringList shared = card->scene()->groups();
        shared.sort();
        QCOMPARE(shared, groups);
    }
    QCOMPARE(stacks()->findStackByElement(b), stack);
    QVERIFY(cards.at(2)->stackId().isEmpty());
}

void tst_StructureStacks::stacksDoNotSpanActs()
{
    // An "A" starts an act and yields no card, so the four cards fall into two acts of two:
    // indexes 0 and 1, then 2 and 3.
    const QList<StructureElement *> cards = buildSettledCards({ "A", "S", "S", "A", "S", "S" });
    QCOMPARE(cards.at(2)->scene()->actIndex(), 1);
    StructureElementStack::stackElements(cards);
    const QString id = cards.at(0)->stackId();
    settle();

    QCOMPARE(stacks()->size(), 2);
    // The cards of the first act keep the id they were given; those of the second are moved
    // together to a new one.
    QCOMPARE(cards.at(0)->stackId(), id);
    QCOMPARE(cards.at(1)->stackId(), id);
    const QString split = cards.at(2)->stackId();
    QVERIFY(split != id);
    QCOMPARE(split.size(), 38);
    QVERIFY(split.startsWith(u'{') && split.endsWith(u'}'));
    QCOMPARE(cards.at(3)->stackId(), split);
    QCOMPARE(stacks()->findStackById(split)->actIndex(), 1);
    QCOMPARE(stacks()->findStackById(id)->actIndex(), 0);
}

void tst_StructureStacks::geometryHasAMinimumSize_data()
{
    QTest::addColumn<QSizeF>("first");
    QTest::addColumn<QSizeF>("second");
    QTest::addColumn<QSizeF>("size");

    QTest::newRow("small cards") << QSizeF(300, 200) << QSizeF(320, 180) << QSizeF(350, 200);
    // Width and height are chosen separately: 400 comes from the first card and 260 from the
    // second, so the result matches neither card.
    QTest::newRow("largest of each") << QSizeF(400, 150) << QSizeF(320, 260) << QSizeF(400, 260);
    // Cards without a size still give a stack of the minimum size, 350 by 200.
    QTest::newRow("no size yet") << QSizeF(0, 0) << QSizeF(0, 0) << QSizeF(350, 200);
}

void tst_StructureStacks::geometryHasAMinimumSize()
{
    QFETCH(QSizeF, first);
    QFETCH(QSizeF, second);
    QFETCH(QSizeF, size);

    const QList<StructureElement *> cards = buildSettledCards({ "S", "S" });
    setGeometry(cards.at(0), QRectF(QPointF(700, 800), first));
    setGeometry(cards.at(1), QRectF(QPointF(100, 100), second));
    StructureElementStack::stackElements(cards);
    settle();
    // The second card's position, (100, 100), has no influence: the stack stands where the first
    // card stood.
    QCOMPARE(stacks()->stackAt(0)->geometry(), QRectF(QPointF(700, 800), size));
}

void tst_StructureStacks::oneCardLeftIsNoStack()
{
    const QList<StructureElement *> cards = buildSettledCards({ "S", "S", "S" });
    StructureElementStack::stackElements(cards.mid(0, 2));
    settle();
    // A QPointer turns null when its object is destroyed, which lets the test see the stack being
    // deleted without touching freed memory.
    QPointer<StructureElementStack> stack = stacks()->stackAt(0);
    QVERIFY(stack);

    // This leaves one card with the id. The evaluation then clears that id too and removes the
    // stack, since a stack needs at least two cards.
    cards.at(0)->setStackId(QString());
    settle();
    QVERIFY(cards.at(1)->stackId().isEmpty());
    QCOMPARE(stacks()->size(), 0);
    QVERIFY(stack.isNull());

    // A card that leaves the structure leaves its stack as well.
    StructureElementStack::stackElements(cards);
    settle();
    QCOMPARE(stacks()->stackAt(0)->size(), 3);
    structure()->removeElement(cards.at(2));
    settle();
    // Two of the three cards remain, which is enough for the same grouping to go on.
    QCOMPARE(stacks()->stackAt(0)->elements(), cards.mid(0, 2));
}

void tst_StructureStacks::draggingACardDragsTheStack()
{
    const QList<StructureElement *> cards = buildSettledCards({ "S", "S", "S" });
    for (StructureElement *card : cards)
        setGeometry(card, QRectF(1000, 2000, 300, 200));
    StructureElementStack::stackElements(cards);
    settle();
    StructureElementStack *stack = stacks()->stackAt(0);
    // Attached after settle(), so the signals sent while the stack was forming are not counted.
    QSignalSpy geometry(stack, &StructureElementStack::geometryChanged);

    cards.at(1)->setX(1040);
    cards.at(1)->setY(1990);
    // No settle() here: the other cards follow within the setter calls themselves.
    for (const StructureElement *card : cards)
        QCOMPARE(card->position(), QPointF(1040, 1990));
    QCOMPARE(stack->geometry(), QRectF(1040, 1990, 350, 200));
    // One signal for each axis: (1000, 2000) goes to (1040, 2000) and then to (1040, 1990). Moving
    // the other cards along must not add more.
    QCOMPARE(geometry.count(), 2);

    // A card that grows widens the stack; it never shrinks here.
    cards.at(2)->setWidth(420);
    // The stack was 350 wide, the minimum, as its cards were 300. 420 exceeds that, so the stack
    // takes the new width at once.
    QCOMPARE(stack->geometry().width(), 420.0);
    cards.at(2)->setWidth(100);
    QCOMPARE(stack->geometry().width(), 420.0);
}

void tst_StructureStacks::oneLeaderAtATime()
{
    const QList<StructureElement *> cards = buildSettledCards({ "S", "S", "S", "S" });
    // The current card is on top of its stack: here it is in none.
    structure()->setCurrentElementIndex(structure()->indexOfElement(cards.at(3)));
    StructureElementStack::stackElements(cards.mid(0, 3));
    settle();
    StructureElementStack *stack = stacks()->stackAt(0);
    QCOMPARE(stack->stackLeader(), cards.at(0));
    // With no current card in the stack, the leader is the one on top.
    QCOMPARE(stack->topmostElement(), cards.at(0));
    QSignalSpy topmost(stack, &StructureElementStack::topmostElementChanged);

    cards.at(1)->setStackLeader(true);
    // Setting the flag on one card clears it on the previous leader, so the stack never ends up
    // with two.
    QVERIFY(!cards.at(0)->isStackLeader());
    QCOMPARE(stack->stackLeader(), cards.at(1));
    QCOMPARE(stack->topmostElement(), cards.at(1));
    QCOMPARE(stack->topmostElementIndex(), 1);
    // The change of leader is reported once, with no extra signal for the old leader losing its
    // flag.
    QCOMPARE(topmost.count(), 1);

    // Taking the last flag away hands it to the first card.
    cards.at(1)->setStackLeader(false);
    // A stack always has a leader, so clearing the flag on the second card falls back to the first
    // in order.
    QVERIFY(cards.at(0)->isStackLeader());
    QCOMPARE(stack->stackLeader(), cards.at(0));
}

void tst_StructureStacks::bringElementToTop()
{
    const QList<StructureElement *> cards = buildSettledCards({ "S", "S", "S", "S" });
    StructureElementStack::stackElements(cards.mid(0, 3));
    settle();
    // Makes a card outside the stack current, so that raising a card has a visible effect on the
    // structure's current index.
    structure()->setCurrentElementIndex(structure()->indexOfElement(cards.at(3)));
    StructureElementStack *stack = stacks()->stackAt(0);
    QVERIFY(!stack->hasCurrentElement());

    stack->bringElementToTop(2);
    // Raising a card works by making it the structure's current element.
    QCOMPARE(structure()->elementAt(structure()->currentElementIndex()), cards.at(2));
    QVERIFY(stack->hasCurrentElement());
    QCOMPARE(stack->topmostElement(), cards.at(2));

    // Another card current: the raised card stays on top of its stack.
    structure()->setCurrentElementIndex(structure()->indexOfElement(cards.at(3)));
    QVERIFY(!stack->hasCurrentElement());
    QCOMPARE(stack->topmostElement(), cards.at(2));

    const int current = structure()->currentElementIndex();
    // Valid indexes are 0 to 2. Others are ignored and leave the current card as it was.
    stack->bringElementToTop(7);
    stack->bringElementToTop(-1);
    QCOMPARE(structure()->currentElementIndex(), current);
}

void tst_StructureStacks::noStacksOutsideIndexCards()
{
    const QList<StructureElement *> cards = buildSettledCards({ "S", "S" });
    structure()->setCanvasUIMode(Structure::SynopsisEditorUI);
    StructureElementStack::stackElements(cards);
    const QString id = cards.at(0)->stackId();
    settle();
    // In this mode the evaluation builds no stacks, yet it leaves the ids on the cards.
    QCOMPARE(stacks()->size(), 0);
    QCOMPARE(cards.at(1)->stackId(), id);

    structure()->setCanvasUIMode(Structure::IndexCardUI);
    cards.at(0)->setStackId(id);
    // The second card still has the id, so evaluating again in index card mode groups the two
    // without a new call to stackElements().
    stacks()->evaluateStacksLater();
    settle();
    QCOMPARE(stacks()->size(), 1);
    // While a stack stands the canvas stays on index cards.
    structure()->setCanvasUIMode(Structure::SynopsisEditorUI);
    QCOMPARE(structure()->canvasUIMode(), Structure::IndexCardUI);
}

void tst_StructureStacks::stackElementsAndLookups()
{
    const QList<StructureElement *> cards = buildSettledCards({ "S", "S", "S" });
    StructureElementStack::stackElements({ cards.at(0) });
    // A single card is not given an id, as it could not form a stack.
    QVERIFY(cards.at(0)->stackId().isEmpty());
    StructureElementStack::stackElements({});
    // An empty id must not match the unstacked cards, whose ids are empty too.
    QVERIFY(stacks()->findStackById(QString()) == nullptr);
    QVERIFY(stacks()->findStackByElement(nullptr) == nullptr);

    // Look-ups answer from the last evaluation: one in the middle of a
    // change moves no card. The stack forms on the timer.
    setGeometry(cards.at(0), QRectF(100, 100, 300, 200));
    setGeometry(cards.at(1), QRectF(900, 700, 300, 200));
    StructureElementStack::stackElements(cards.mid(0, 2));
    // Both cards already carry the id, but the look-up finds no stack and must not trigger the
    // evaluation, which would move the second card.
    QCOMPARE(stacks()->findStackById(cards.at(0)->stackId()), nullptr);
    QCOMPARE(stacks()->stackCount(), 0);
    QCOMPARE(stacks()->stackAt(0), nullptr);
    QCOMPARE(cards.at(1)->position(), QPointF(900, 700));
    settle();
    StructureElementStack *first = stacks()->findStackById(cards.at(0)->stackId());
    QVERIFY(first != nullptr);
    QCOMPARE(first->size(), 2);
    QCOMPARE(stacks()->stackCount(), 1);
    // Now that the stack has formed, the second card has moved from (900, 700) to the position of
    // the first.
    QCOMPARE(cards.at(1)->position(), QPointF(100, 100));

    // Two cards leaving for a new stack leave the third alone, and unstacked.
    StructureElementStack::stackElements({ cards.at(2), cards.at(1) });
    settle();
    QCOMPARE(stacks()->size(), 1);
    // The second card left the first one behind alone, so its id is cleared and its stack goes.
    // The one stack counted is the new pair.
    QVERIFY(cards.at(0)->stackId().isEmpty());
    StructureElementStack *pair = stacks()->stackAt(0);
    QCOMPARE(pair->size(), 2);
    // An unknown id and a null stack are both ignored: the cards keep the id they have.
    pair->moveToStackId(QStringLiteral("{missing}"));
    pair->moveToStack(nullptr);
    QCOMPARE(cards.at(1)->stackId(), pair->stackId());
}

// Runs on a QCoreApplication, without a display. That still provides the event loop the evaluation
// timer needs.
QTEST_GUILESS_MAIN(tst_StructureStacks)
#include "tst_structurestacks.moc"
