/*
 * Checks the line a connector draws between two structure cards: the path it takes, when it shows,
 * where its arrow and label sit, and its colour. The static curvedArrowPath is tested directly,
 * and its result then serves as the expected value for the curves a connector works out itself.
 * The connector tests make cards with card(), set the two ends, and wait for shape() where they
 * need the path, since it may arrive only after the event loop has run. Tests that look at the
 * item's place, visibility or label put the connector in a window and call ensurePolished() before
 * checking.
 */
#include <QtTest>

#include "modeltesting.h"

#include "core/color.h"
#include "items/boundingboxevaluator.h"
#include "items/structureelementconnector.h"

#include <QBuffer>
#include <QJSEngine>
#include <QFile>
#include <QQuickWindow>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

using namespace ModelTesting;

namespace {

// Makes a card with a scene of its own and adds it to the structure once its geometry is set. The
// card is a child of the structure and the scene a child of the card, so callers borrow the
// returned pointer and must not use it after the structure is gone.
StructureElement *card(Structure *structure, const QRectF &rect)
{
    auto *element = new StructureElement(structure);
    element->setScene(new Scene(element));
    element->setPosition(rect.topLeft());
    element->setWidth(rect.width());
    element->setHeight(rect.height());
    structure->addElement(element);
    return element;
}

// The subpath that is the curve itself, without the arrow head.
QPointF curveStart(const QPainterPath &path)
{
    // An empty path gives a null point instead of an access past its end.
    return path.elementCount() > 0 ? QPointF(path.elementAt(0)) : QPointF();
}

// Elements 1 and 2 are the control points, so the end of the curve is element 3. A straight
// fallback path has two elements and gives a null point here, so callers check the element count
// as well.
QPointF curveEnd(const QPainterPath &path)
{
    // moveTo, then a cubic of three elements.
    return path.elementCount() >= 4 ? QPointF(path.elementAt(3)) : QPointF();
}

} // namespace

class tst_StructureElementConnector : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row, so cards from
    // one row never reach the next.
    void init();

    void scriptAnswersTheCurve();
    void arrowLeavesAndEntersFacingEdges_data();
    void arrowLeavesAndEntersFacingEdges();
    void arrowHeadSitsOnTheEnd();
    void scriptErrorGivesStraightSegment();
    void straightLineAlwaysOneSegment();
    void shiftedEndsKeepFollowing_data();
    void shiftedEndsKeepFollowing();
    void curvedLineComesFromThePool();
    void sameStackHidesTheConnector();
    void destroyedCardClearsItself();
    void intersectsCards();
    void showsOnlyWhileItMeetsTheView_data();
    void showsOnlyWhileItMeetsTheView();
    void labelPositionAlongThePath_data();
    void labelPositionAlongThePath();
    void curveCarriesItsArrowAndLabel();
    void colourMixesTheScenes();
    void itemCoversItsLine_data();
    void itemCoversItsLine();
};

void tst_StructureElementConnector::init()
{
    emptyDocument();
}

void tst_StructureElementConnector::scriptAnswersTheCurve()
{
    QFile file(QStringLiteral(":/arcwright-curved-arrows/getBoxToBoxArrow.js"));
    // The script is read from the application's resources and run in a bare engine, without a
    // connector, so a failure here points to the script and not to the way its answer is turned
    // into a path.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QJSEngine engine;
    const QJSValue result = engine.evaluate(QString::fromUtf8(file.readAll())
        + QStringLiteral("\ngetBoxToBoxArrow(0, 0, 100, 50, 400, 0, 100, 50, {padStart: 0, padEnd: 0});"));
    QVERIFY2(!result.isError(), qPrintable(result.toString()));
    QVERIFY(result.isArray());
    // Start, two control points and end come first; two angles follow.
    QCOMPARE(result.property(QStringLiteral("length")).toInt(), 10);
    // Only the first eight values, four points of two coordinates, have to be numbers; the two
    // angles count towards the length of ten but are not checked.
    for (quint32 i = 0; i < 8; ++i)
        QVERIFY(result.property(i).isNumber());
}

void tst_StructureElementConnector::arrowLeavesAndEntersFacingEdges_data()
{
    QTest::addColumn<QRectF>("from");
    QTest::addColumn<QRectF>("to");
    QTest::addColumn<bool>("startsOnRightOfFrom");

    // The second row swaps the two boxes, so a path that leaves by the right edge whatever the
    // layout would pass the first row and fail the second.
    QTest::newRow("side by side") << QRectF(0, 0, 300, 150) << QRectF(600, 0, 300, 150) << true;
    QTest::newRow("right to left") << QRectF(600, 0, 300, 150) << QRectF(0, 0, 300, 150) << false;
}

void tst_StructureElementConnector::arrowLeavesAndEntersFacingEdges()
{
    QFETCH(QRectF, from);
    QFETCH(QRectF, to);
    QFETCH(bool, startsOnRightOfFrom);

    const QPainterPath path = StructureElementConnector::curvedArrowPath(from, to, 6, false);
    // More than four elements means that a head follows the curve. It also rules out the
    // two-element fallback, for which curveEnd would give a null point.
    QVERIFY(path.elementCount() > 4);
    const QPointF start = curveStart(path);
    const QPointF end = curveEnd(path);
    // Near the facing edges: within the outer third of each box on that side.
    if (startsOnRightOfFrom) {
        // The bounds leave room for the script to pick its exact point. For the first row the
        // start must be at x 199 or more (300 - 100 - 1) and the end at 701 or less (600 + 100 +
        // 1). The mirrored row uses the same two numbers with the ends exchanged.
        QVERIFY2(start.x() >= from.right() - from.width() / 3 - 1, qPrintable(QString::number(start.x())));
        QVERIFY2(end.x() <= to.left() + to.width() / 3 + 1, qPrintable(QString::number(end.x())));
    } else {
        QVERIFY(start.x() <= from.left() + from.width() / 3 + 1);
        QVERIFY(end.x() >= to.right() - to.width() / 3 - 1);
    }
}

void tst_StructureElementConnector::arrowHeadSitsOnTheEnd()
{
    const QRectF from(0, 0, 300, 150);
    const QRectF to(600, 0, 300, 150);
    const QPainterPath open = StructureElementConnector::curvedArrowPath(from, to, 6, false);
    const QPainterPath closed = StructureElementConnector::curvedArrowPath(from, to, 6, true);
    // moveTo + cubic (3), then the chevron: 3 points open, 4 closed.
    QCOMPARE(open.elementCount(), 4 + 3);
    // The closed head has one element more because it returns to the point where it began.
    QCOMPARE(closed.elementCount(), 4 + 4);
    // The head runs wing, tip, wing in elements 4, 5 and 6, so the tip is the middle one and has
    // to fall on the end of the curve.
    const QPointF tip = open.elementAt(5);
    QCOMPARE(tip, curveEnd(open));
    const QPointF wing(open.elementAt(4));
    // Only the distance from tip to wing is compared, about 12.82 for a size of 6, because the
    // head turns with the curve and the wing's coordinates depend on that angle.
    QVERIFY(qAbs(QLineF(tip, wing).length() - QLineF(QPointF(0, 0), QPointF(12, 4.5)).length()) < 1e-6);
}

void tst_StructureElementConnector::scriptErrorGivesStraightSegment()
{
    // A number the script cannot read ("nan") makes the call throw.
    QTemporaryFile output;
    QVERIFY(output.open());
    // Flushing first sends text already buffered to the real output. Without it that text would
    // land in the temporary file and be counted as part of the script's message.
    std::fflush(stdout);
    const int savedStdout = dup(fileno(stdout));
    dup2(output.handle(), fileno(stdout));
    const QPainterPath path = StructureElementConnector::curvedArrowPath(
        QRectF(qQNaN(), 0, 100, 100), QRectF(300, 0, 100, 100), 6, false);
    // The message has to leave the buffer while the descriptor still points to the file. Standard
    // output is restored before the first check, because a failing check returns from the function
    // and would leave later test output going to the file.
    std::fflush(stdout);
    dup2(savedStdout, fileno(stdout));
    ::close(savedStdout);

    // Two elements are a move and a line, with neither curve nor head.
    QCOMPARE(path.elementCount(), 2);
    // The duplicated descriptor shares its offset with the file, so the writes have left the
    // position at the end.
    output.seek(0);
    const QList<QByteArray> lines = output.readAll().split('\n');
    // One message ending in a newline splits into the message and an empty rest, so two entries
    // mean that exactly one line was printed.
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.first().startsWith("Uncaught exception at line "), lines.first().constData());
    QVERIFY(lines.last().isEmpty());
}

// No line type is set, so this also shows that a connector draws straight lines by default.
void tst_StructureElementConnector::straightLineAlwaysOneSegment()
{
    Structure *structure = QueldaDocument::instance()->structure();
    StructureElement *a = card(structure, QRectF(10.9, 0, 200, 100));
    StructureElement *b = card(structure, QRectF(500, 300, 200, 100));
    StructureElementConnector connector;
    connector.setFromElement(a);
    connector.setToElement(b);
    for (int i = 0; i < 50; ++i)
        b->setX(500 + i);
    QTRY_COMPARE_WITH_TIMEOUT(connector.shape().elementCount(), 2, 30000);
    // The card at x 10.9 has its centre at 110.9, and the expected 110 shows that the fraction is
    // dropped, not rounded. The other end uses the last of the fifty moves: 500 + 49 + 100 = 649.
    QCOMPARE(QPointF(connector.shape().elementAt(0)), QPointF(110, 50));
    QCOMPARE(QPointF(connector.shape().elementAt(1)), QPointF(649, 350));
}

void tst_StructureElementConnector::shiftedEndsKeepFollowing_data()
{
    QTest::addColumn<bool>("fromFirst");
    QTest::newRow("from end first") << true;
    QTest::newRow("to end first") << false;
}

// The two orders pass through different states. Setting the "from" end first makes B both ends for
// a moment, while setting the "to" end first makes the pair A and C. Letting go of B at one end
// must not stop the connector following it at the other.
void tst_StructureElementConnector::shiftedEndsKeepFollowing()
{
    QFETCH(bool, fromFirst);

    // Connector (A, B) becomes (B, C): B moves from the "to" end to the
    // "from" end and must still be followed.
    Structure *structure = QueldaDocument::instance()->structure();
    StructureElement *a = card(structure, QRectF(0, 0, 200, 100));
    StructureElement *b = card(structure, QRectF(400, 0, 200, 100));
    StructureElement *c = card(structure, QRectF(800, 0, 200, 100));
    StructureElementConnector connector;
    connector.setFromElement(a);
    connector.setToElement(b);
    // Waiting for the first line means that the ends are exchanged on a connector that has already
    // drawn, not on one still waiting to start.
    QTRY_COMPARE_WITH_TIMEOUT(connector.shape().elementCount(), 2, 30000);

    if (fromFirst) {
        connector.setFromElement(b);
        connector.setToElement(c);
    } else {
        connector.setToElement(c);
        connector.setFromElement(b);
    }
    QTRY_COMPARE_WITH_TIMEOUT(QPointF(connector.shape().elementAt(0)), QPointF(500, 50), 30000);
    QCOMPARE(QPointF(connector.shape().elementAt(1)), QPointF(900, 50));

    // B is now the start, so its new centre is (500, 350). C is moved separately afterwards, which
    // shows that both ends are followed on their own.
    b->setY(300);
    QTRY_COMPARE_WITH_TIMEOUT(QPointF(connector.shape().elementAt(0)), QPointF(500, 350), 30000);
    c->setY(600);
    QTRY_COMPARE_WITH_TIMEOUT(QPointF(connector.shape().elementAt(1)), QPointF(900, 650), 30000);

    // The old start no longer moves the arrow.
    a->setY(900);
    // There is no change to wait for, so the pending events are run once and the start must still
    // be where B put it.
    processEvents();
    QCOMPARE(QPointF(connector.shape().elementAt(0)), QPointF(500, 350));
}

void tst_StructureElementConnector::curvedLineComesFromThePool()
{
    Structure *structure = QueldaDocument::instance()->structure();
    StructureElement *a = card(structure, QRectF(0, 0, 300, 150));
    StructureElement *b = card(structure, QRectF(600, 0, 300, 150));
    StructureElementConnector connector;
    connector.setLineType(StructureElementConnector::CurvedLine);
    connector.setFromElement(a);
    connector.setToElement(b);
    // Many moves in one turn, one computation.
    for (int i = 0; i < 50; ++i)
        b->setY(i);
    // Seven elements are the move, the three of the cubic and the three of an open head.
    QTRY_VERIFY_WITH_TIMEOUT(connector.shape().elementCount() == 7, 30000);
    // The expected curve uses y 49, the last of the moves; a result worked out from an earlier
    // position would differ.
    QCOMPARE(connector.shape(),
        StructureElementConnector::curvedArrowPath(QRectF(0, 0, 300, 150), QRectF(600, 49, 300, 150), 6, false));
    // A watcher may outlive the arrival of the path for a moment, so the test waits until none is
    // left under the connector.
    QTRY_COMPARE_WITH_TIMEOUT(
        connector.findChildren<QObject *>(QStringLiteral("futureWatcher")).size(), 0, 30000);
}

void tst_StructureElementConnector::sameStackHidesTheConnector()
{
    Structure structure;
    StructureElement *a = card(&structure, QRectF(0, 0, 200, 100));
    StructureElement *b = card(&structure, QRectF(400, 0, 200, 100));
    StructureElementConnector connector;
    // The spy is set up before the ends, so the four signals expected below cover both ends as
    // well as both stack ids.
    QSignalSpy visible(&connector, &StructureElementConnector::canBeVisibleChanged);
    connector.setFromElement(a);
    connector.setToElement(b);
    QVERIFY(connector.canBeVisible());
    QTRY_COMPARE_WITH_TIMEOUT(connector.shape().elementCount(), 2, 30000);

    a->setStackId(QStringLiteral("stack"));
    b->setStackId(QStringLiteral("stack"));
    QVERIFY(visible.count() >= 4);
    QVERIFY(!connector.canBeVisible());
    // canBeVisible() answers at once, but the path is looked at only after a further move, which
    // gives the connector a reason to work it out again.
    b->setX(10);
    QTRY_VERIFY_WITH_TIMEOUT(connector.shape().isEmpty(), 30000);
}

void tst_StructureElementConnector::destroyedCardClearsItself()
{
    Structure *structure = QueldaDocument::instance()->structure();
    StructureElement *a = card(structure, QRectF(0, 0, 200, 100));
    // This card belongs to no structure, so the test owns it and may delete it while the connector
    // still points to it.
    auto *b = new StructureElement;
    StructureElementConnector connector;
    connector.setFromElement(a);
    connector.setToElement(b);
    QSignalSpy to(&connector, &StructureElementConnector::toElementChanged);
    delete b;
    QCOMPARE(to.count(), 1);
    QCOMPARE(connector.toElement(), nullptr);
    QVERIFY(!connector.canBeVisible());
}

// With one end set nothing intersects. With both, an empty rectangle counts as a hit, unlike an
// empty view rectangle, which hides the item. No check waits for the event loop, so the answer
// must be right as soon as the ends are set.
void tst_StructureElementConnector::intersectsCards()
{
    Structure structure;
    StructureElement *a = card(&structure, QRectF(0, 0, 200, 100));
    StructureElement *b = card(&structure, QRectF(400, 0, 200, 100));
    StructureElementConnector connector;
    connector.setFromElement(a);
    QVERIFY(!connector.intersects(QRectF()));
    connector.setToElement(b);
    QVERIFY(connector.intersects(QRectF()));
    QVERIFY(connector.intersects(QRectF(300, 50, 10, 10)));
    QVERIFY(!connector.intersects(QRectF(5000, 5000, 10, 10)));
}

// The rectangle at (300, 100) is 50 by 50 and lies inside the box from (100, 50) to (500, 350)
// that bounds the line. That is enough to count as meeting it, although the line itself passes x
// 300 at y 200.
void tst_StructureElementConnector::showsOnlyWhileItMeetsTheView_data()
{
    QTest::addColumn<bool>("fromEvaluator");
    QTest::addColumn<QRectF>("view");
    QTest::addColumn<bool>("visible");
    // The line runs from (100, 50) to (500, 350), between the cards' centres.
    QTest::newRow("own rectangle over the line") << false << QRectF(300, 100, 50, 50) << true;
    QTest::newRow("own rectangle elsewhere") << false << QRectF(5000, 5000, 500, 500) << false;
    QTest::newRow("own rectangle empty") << false << QRectF() << false;
    QTest::newRow("evaluator's rectangle over the line") << true << QRectF(300, 100, 50, 50) << true;
    QTest::newRow("evaluator's rectangle elsewhere") << true << QRectF(5000, 5000, 500, 500) << false;
}

// The connector shows itself only where it can be seen; an evaluator's rectangle, when one
// is set, stands in for its own and is followed as it moves.
void tst_StructureElementConnector::showsOnlyWhileItMeetsTheView()
{
    QFETCH(bool, fromEvaluator);
    QFETCH(QRectF, view);
    QFETCH(bool, visible);
    Structure structure;
    StructureElement *a = card(&structure, QRectF(0, 0, 200, 100));
    StructureElement *b = card(&structure, QRectF(400, 300, 200, 100));
    // The line takes its place on the canvas as the item is polished.
    QQuickWindow window;
    // Declared after the window, the connector is destroyed first, before the item it was built
    // under.
    StructureElementConnector connector(window.contentItem());
    BoundingBoxEvaluator evaluator;
    connector.setFromElement(a);
    connector.setToElement(b);
    QTRY_VERIFY_WITH_TIMEOUT(!connector.shape().isEmpty(), 30000);
    // The window is never shown, so the polish that would come with a frame is asked for directly.
    connector.ensurePolished();
    if (fromEvaluator) {
        // Its own rectangle says the opposite: the evaluator's must win.
        connector.setViewportRect(visible ? QRectF(5000, 5000, 500, 500) : QRectF(0, 0, 1000, 1000));
        evaluator.setViewportRect(view);
        connector.setViewportSource(&evaluator);
    } else {
        connector.setViewportRect(view);
    }
    QCOMPARE(connector.isVisible(), visible);

    // The opposite rectangle goes in by the same route, so one connector has to change from shown
    // to hidden or back without its cards moving.
    const QRectF other = visible ? QRectF(5000, 5000, 500, 500) : QRectF(0, 0, 1000, 1000);
    if (fromEvaluator)
        evaluator.setViewportRect(other);
    else
        connector.setViewportRect(other);
    QCOMPARE(connector.isVisible(), !visible);

    // Two cards of one stack have no line to show, in view or not.
    a->setStackId(QStringLiteral("stack"));
    b->setStackId(QStringLiteral("stack"));
    // In the rows that began out of view the connector is showing by now, so there the stack ids
    // alone have to hide it.
    QVERIFY(!connector.isVisible());
}

void tst_StructureElementConnector::labelPositionAlongThePath_data()
{
    QTest::addColumn<qreal>("spacing");
    QTest::addColumn<QPointF>("label");
    // A path 100 long from (0, 50) to (100, 50).
    QTest::newRow("spacing 30") << qreal(30) << QPointF(25, 50);
    // The label sits at 0.55 of the path less the spacing over its length. A spacing of 30 gives
    // 0.55 - 0.30 = 0.25, but 60 gives -0.05, which is off the path, and the label then falls back
    // to the middle.
    QTest::newRow("spacing 60") << qreal(60) << QPointF(50, 50);
}

void tst_StructureElementConnector::labelPositionAlongThePath()
{
    QFETCH(qreal, spacing);
    QFETCH(QPointF, label);

    Structure structure;
    // Card centres 100 apart: (0, 0, 100, 100) and (100, 0, 100, 100) give (50, 50) to (150, 50).
    StructureElement *a = card(&structure, QRectF(0, 0, 100, 100));
    StructureElement *b = card(&structure, QRectF(100, 0, 100, 100));
    QQuickWindow window;
    StructureElementConnector connector(window.contentItem());
    connector.setArrowAndLabelSpacing(spacing);
    connector.setFromElement(a);
    connector.setToElement(b);
    QTRY_COMPARE_WITH_TIMEOUT(connector.shape().elementCount(), 2, 30000);
    // The positions follow the path the item takes for painting.
    QSignalSpy content(&connector, &AbstractShapeItem::contentRectChanged);
    connector.ensurePolished();
    // Waiting for the shape does not yet place the arrow and label; the polish does, with exactly
    // one change of the content rectangle.
    QCOMPARE(content.count(), 1);
    QCOMPARE(connector.arrowPosition(), QPointF(100, 50));
    // The table is written for a path that starts at x 0, while this one starts at x 50, hence the
    // shift.
    QCOMPARE(connector.suggestedLabelPosition(), label + QPointF(50, 0));
}

// A curve comes measured from the worker; the arrow and the label sit on the curve shown,
// and a new spacing moves the label along it.
void tst_StructureElementConnector::curveCarriesItsArrowAndLabel()
{
    Structure *structure = QueldaDocument::instance()->structure();
    StructureElement *a = card(structure, QRectF(0, 0, 300, 150));
    StructureElement *b = card(structure, QRectF(600, 300, 300, 150));
    QQuickWindow window;
    StructureElementConnector connector(window.contentItem());
    connector.setLineType(StructureElementConnector::CurvedLine);
    connector.setFromElement(a);
    connector.setToElement(b);
    // Points taken from a measured curve carry rounding errors, so they are compared by distance.
    const auto near = [](const QPointF &p, const QPointF &q) { return QLineF(p, q).length() < 1e-6; };
    const auto labelAt = [&connector](qreal spacing) {
        const QPainterPath path = connector.shape();
        return path.pointAtPercent(0.55 - spacing / path.length());
    };
    // The shifts move both cards by the same amount, so the curve keeps its form and only its
    // place changes. An arrow or label left over from the previous place would be off by the
    // shift.
    for (const QPointF &shift : { QPointF(0, 0), QPointF(40, 0), QPointF(-20, 200) }) {
        a->setPosition(QPointF(0, 0) + shift);
        b->setPosition(QPointF(600, 300) + shift);
        const QPainterPath wanted = StructureElementConnector::curvedArrowPath(
            QRectF(a->x(), a->y(), 300, 150), QRectF(b->x(), b->y(), 300, 150), 6, false);
        QTRY_VERIFY_WITH_TIMEOUT(connector.shape() == wanted, 30000);
        connector.ensurePolished();
        QVERIFY(near(connector.arrowPosition(), wanted.pointAtPercent(0.5)));
        QVERIFY(near(connector.suggestedLabelPosition(), labelAt(30)));
    }
    connector.setArrowAndLabelSpacing(80);
    // Neither an event loop turn nor a polish comes between the new spacing and this check, so the
    // label has to move at once.
    QVERIFY(near(connector.suggestedLabelPosition(), labelAt(80)));
}

void tst_StructureElementConnector::colourMixesTheScenes()
{
    Structure structure;
    StructureElement *a = card(&structure, QRectF(0, 0, 100, 100));
    StructureElement *b = card(&structure, QRectF(300, 0, 100, 100));
    a->scene()->setColor(QColor(Qt::white));
    b->scene()->setColor(QColor(Qt::yellow));
    StructureElementConnector connector;
    connector.setFromElement(a);
    connector.setToElement(b);
    // Light mixes are darkened to half their value.
    const QColor light = QColor::fromRgbF(1, 1, 0.5f).darker(200);
    QCOMPARE(connector.outlineColor(), Utils::Color::transform(light));

    // Dark ones are kept.
    a->scene()->setColor(QColor(Qt::darkBlue));
    b->scene()->setColor(QColor(Qt::black));
    const QColor dark = QColor::fromRgbF(0, 0, float(QColor(Qt::darkBlue).blueF() / 2));
    QCOMPARE(connector.outlineColor(), Utils::Color::transform(dark));
}

// Quick items and windows need a GUI application, which this macro sets up. It needs just the
// class declaration, so test functions may be defined after it.
QTEST_MAIN(tst_StructureElementConnector)

void tst_StructureElementConnector::itemCoversItsLine_data()
{
    QTest::addColumn<QRectF>("to");
    QTest::newRow("down and right") << QRectF(500, 300, 200, 100);
    // The line ends at (-500, -350), so the item has to move its origin to negative coordinates
    // and not just grow from (0, 0).
    QTest::newRow("up and left") << QRectF(-600, -400, 200, 100);
    QTest::newRow("straight below") << QRectF(0, 400, 200, 100);
}

// The item is as large as its line: the software renderer paints nothing outside it.
void tst_StructureElementConnector::itemCoversItsLine()
{
    QFETCH(QRectF, to);
    Structure *structure = QueldaDocument::instance()->structure();
    StructureElement *a = card(structure, QRectF(0, 0, 200, 100));
    StructureElement *b = card(structure, to);
    QQuickWindow window;
    StructureElementConnector connector(window.contentItem());
    connector.setFromElement(a);
    connector.setToElement(b);
    QTRY_VERIFY_WITH_TIMEOUT(!connector.shape().isEmpty(), 30000);
    connector.ensurePolished();
    const QRectF line = connector.shape().boundingRect();
    const QRectF item(connector.position(), connector.size());
    // For the card straight below, the line runs from (100, 50) to (100, 450) and has no width,
    // yet the item must still have some.
    QVERIFY2(item.width() > 0 && item.height() > 0, qPrintable(QString::number(item.width())));
    // A straight line has a bounding box of no width, which no rectangle "contains".
    QVERIFY(item.contains(line.topLeft()) && item.contains(line.bottomRight()));
}

#include "tst_structureelementconnector.moc"
