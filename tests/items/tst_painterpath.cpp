/*
 * Checks PainterPath, which builds a QPainterPath from a list of element objects, and the items
 * that draw such paths. A changed element emits updated, which marks its path dirty; the next call
 * of path() rebuilds it and clears the mark. length() and pointAtPercent() answer from the last
 * build, so path() has to be called first. PainterPathItem takes its shape from a path object if
 * it has one and otherwise from a plain path value. The last test drives the same chain through
 * QML bindings.
 */
#include "core/painterpathtext.h"
#include "items/painterpath.h"
#include "items/painterpathitem.h"
#include "items/pathelements.h"
#include "items/textshapeitem.h"

#include "../qmltesting.h"

#include <QLineF>
#include <QSignalSpy>
#include <QTest>

class tst_PainterPath : public QObject
{
    Q_OBJECT

private slots:
    void buildsFromElements();
    void disabledElementsAreSkipped();
    void fuzzyEqualWritesAreNoChange();
    void pointInLine_data();
    void pointInLine();
    void defaultArcIsACircle();
    void clearKeepsElementsAsChildren();
    void itemDrawsPathObjectOrValue();
    void pathFromString_data();
    void pathFromString();
    void textShapeSitsOnTheBaseline();
    void declaredInQml();
};

void tst_PainterPath::buildsFromElements()
{
    PainterPath path;
    QVERIFY(!path.isDirty());
    QVERIFY(path.path().isEmpty());

    QSignalSpy dirty(&path, &PainterPath::dirtyChanged);
    QSignalSpy updated(&path, &PainterPath::updated);
    // The elements need no deleting: appendElement() makes the path their parent.
    auto *move = new MoveToElement;
    auto *line = new LineToElement;
    line->setX(100);
    path.appendElement(move);
    path.appendElement(line);
    // A null element is ignored: it is not listed and causes no signal, as the counts below show.
    path.appendElement(nullptr);
    QCOMPARE(path.elementList().size(), 2);
    QCOMPARE(move->parent(), &path);
    QVERIFY(path.isDirty());
    // Each append signals, although the path was already dirty at the second one. The third signal
    // comes when path() clears the mark.
    QCOMPARE(dirty.count(), 2);
    QCOMPARE(updated.count(), 2);

    const QPainterPath built = path.path();
    QVERIFY(!path.isDirty());
    QCOMPARE(dirty.count(), 3);
    QCOMPARE(built.elementCount(), 2);
    QCOMPARE(built.currentPosition(), QPointF(100, 0));
    QCOMPARE(path.length(), 100.0);
    QCOMPARE(path.pointAtPercent(0.5), QPointF(50, 0));

    // A change marks the path dirty; the old build answers until the next one.
    line->setY(100);
    QVERIFY(path.isDirty());
    QCOMPARE(path.length(), 100.0);
    QCOMPARE(path.path().currentPosition(), QPointF(100, 100));
}

void tst_PainterPath::disabledElementsAreSkipped()
{
    PainterPathItem item;
    auto *path = new PainterPath;
    auto *move = new MoveToElement;
    auto *line = new LineToElement;
    line->setX(50);
    line->setEnabled(false);
    path->appendElement(move);
    path->appendElement(line);
    item.setPainterPath(path);
    QCOMPARE(path->parent(), &item);
    // shape() builds the path but leaves the disabled line out, so only the move remains.
    QCOMPARE(item.shape().elementCount(), 1);

    QSignalSpy updated(path, &PainterPath::updated);
    line->setEnabled(true);
    QCOMPARE(updated.count(), 1);
    QVERIFY(path->isDirty());
    // No call of path() is needed in between, as shape() itself picks up the rebuilt path.
    QCOMPARE(item.shape().currentPosition(), QPointF(50, 0));
}

void tst_PainterPath::fuzzyEqualWritesAreNoChange()
{
    MoveToElement move;
    move.setX(10);
    QSignalSpy xChanges(&move, &MoveToElement::xChanged);
    QSignalSpy updates(&move, &AbstractPathElement::updated);
    move.setX(10);
    // This is a different double, since neighbours near 10 lie about 1.8e-15 apart. An exact
    // comparison would therefore signal a change and make the owning path rebuild for nothing.
    move.setX(10 + 1e-14);
    QCOMPARE(xChanges.count(), 0);
    QCOMPARE(updates.count(), 0);
    move.setX(11);
    QCOMPARE(xChanges.count(), 1);
    QCOMPARE(updates.count(), 1);

    ArcToElement arc;
    QSignalSpy arcUpdates(&arc, &AbstractPathElement::updated);
    // Differs from the default rectangle, 100x100 at the origin, only within the tolerance.
    arc.setRectangle(QRectF(0, 0, 100, 100 + 1e-13));
    QCOMPARE(arcUpdates.count(), 0);
    arc.setRectangle(QRectF(0, 0, 100, 50));
    QCOMPARE(arcUpdates.count(), 1);
}

void tst_PainterPath::pointInLine_data()
{
    QTest::addColumn<QPointF>("p1");
    QTest::addColumn<QPointF>("p2");
    QTest::addColumn<double>("t");
    QTest::addColumn<bool>("absolute");
    QTest::addColumn<QPointF>("expected");

    // With "absolute" set, t is a distance that is held between 0 and the length of the line, so
    // 25 on a line of length 10 ends at its far end.
    QTest::newRow("distance, clamped") << QPointF(0, 0) << QPointF(10, 0) << 25.0 << true
                                       << QPointF(10, 0);
    // Otherwise t is a factor and may leave the line: 25 * 10 = 250.
    QTest::newRow("fraction, not clamped")
            << QPointF(0, 0) << QPointF(10, 0) << 25.0 << false << QPointF(250, 0);
    QTest::newRow("distance along") << QPointF(0, 0) << QPointF(0, 20) << 5.0 << true
                                    << QPointF(0, 5);
    QTest::newRow("negative distance") << QPointF(0, 0) << QPointF(10, 0) << -5.0 << true
                                       << QPointF(0, 0);
    // A line without length has no direction to divide out, so its start point is returned instead
    // of NaN.
    QTest::newRow("zero-length line") << QPointF(3, 4) << QPointF(3, 4) << 5.0 << true
                                      << QPointF(3, 4);
}

void tst_PainterPath::pointInLine()
{
    QFETCH(QPointF, p1);
    QFETCH(QPointF, p2);
    QFETCH(double, t);
    QFETCH(bool, absolute);
    QFETCH(QPointF, expected);

    PainterPath path;
    QCOMPARE(path.pointInLine(p1, p2, t, absolute), expected);
    // Also checks that leaving the last argument out means a fraction.
    if (!absolute)
        QCOMPARE(path.pointInLine(p1, p2, t), expected);
}

void tst_PainterPath::defaultArcIsACircle()
{
    PainterPath path;
    path.appendElement(new ArcToElement);
    const QPainterPath built = path.path();
    QCOMPARE(built.boundingRect(), QRectF(0, 0, 100, 100));
    // From the current point (the origin) a line to angle 0, three o'clock,
    // then once around back to it.
    QCOMPARE(built.elementAt(1).x, 100.0);
    QCOMPARE(built.elementAt(1).y, 50.0);
    QCOMPARE(built.currentPosition(), QPointF(100, 50));
    const qreal lineToArc = QLineF(0, 0, 100, 50).length();
    // The line from the origin is about 111.8 long and a circle of diameter 100 about 314.2. The
    // tolerance of 1 allows for the curves that only approximate the circle.
    QVERIFY(qAbs(built.length() - lineToArc - M_PI * 100) < 1.0);
}

void tst_PainterPath::clearKeepsElementsAsChildren()
{
    PainterPath path;
    auto *move = new MoveToElement;
    path.appendElement(move);
    // Builds once to clear the dirty mark, so that finding it set further down must be the work of
    // clear().
    path.path();

    QSignalSpy elementsChanged(&path, &PainterPath::elementsChanged);
    // Goes through the list's function pointers, the way the QML engine does. An index past the
    // end must give null.
    QQmlListProperty<AbstractPathElement> list = path.elements();
    QCOMPARE(list.count(&list), 1);
    QCOMPARE(list.at(&list, 0), move);
    QCOMPARE(list.at(&list, 1), nullptr);
    list.clear(&list);
    QCOMPARE(elementsChanged.count(), 1);
    QCOMPARE(list.count(&list), 0);
    // Clearing only takes the element off the list. It still belongs to the path and is deleted
    // with it, so pointers to it stay valid until then.
    QCOMPARE(move->parent(), &path);
    QVERIFY(path.isDirty());
    QVERIFY(path.path().isEmpty());

    // A removed element no longer dirties the path.
    move->setX(5);
    QVERIFY(!path.isDirty());
}

void tst_PainterPath::itemDrawsPathObjectOrValue()
{
    PainterPathItem item;
    QPainterPath value;
    value.addRect(0, 0, 10, 10);
    item.setPath(value);
    QCOMPARE(item.shape(), value);

    auto *path = new PainterPath;
    auto *line = new LineToElement;
    line->setX(30);
    path->appendElement(line);
    item.setPainterPath(path);
    QCOMPARE(item.shape().currentPosition(), QPointF(30, 0));

    // The item's size reaches the path object's bindings.
    QSignalSpy itemRectChanges(path, &PainterPath::itemRectChanged);
    item.setSize(QSizeF(40, 20));
    // Width and height both change, and two signals are expected, not one for the whole resize.
    QCOMPARE(itemRectChanges.count(), 2);
    QCOMPARE(path->itemRect().value("right").toDouble(), 40.0);
    QCOMPARE(path->itemRect().value("center").toObject().value("y").toDouble(), 10.0);

    QSignalSpy painterPathChanges(&item, &PainterPathItem::painterPathChanged);
    item.resetPainterPath();
    QCOMPARE(painterPathChanges.count(), 1);
    // The plain path set at the start was kept underneath and shows again. Resetting does not
    // delete the path object, which is used once more below.
    QCOMPARE(item.shape(), value);

    item.setPainterPath(path);
    delete path;
    // The item notices that its path object was destroyed and drops the pointer. The three signals
    // come from the reset, the second assignment and this deletion.
    QCOMPARE(item.painterPath(), nullptr);
    QCOMPARE(painterPathChanges.count(), 3);
    QCOMPARE(item.shape(), value);
}

void tst_PainterPath::pathFromString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("empty");

    QPainterPath path;
    path.moveTo(1, 2);
    path.cubicTo(10, 0, 20, 40, 50, 50);
    QTest::newRow("stored path") << Utils::painterPathToString(path) << false;
    QTest::newRow("not hexadecimal") << QStringLiteral("not a path") << true;
    // A text that breaks off must give an empty path, not the elements that could still be read.
    QTest::newRow("truncated") << Utils::painterPathToString(path).left(30) << true;
    QTest::newRow("huge element count") << QStringLiteral("7fffffff0000000040") << true;
}

void tst_PainterPath::pathFromString()
{
    QFETCH(QString, text);
    QFETCH(bool, empty);

    PainterPathItem item;
    QPainterPath initial;
    // Starts from a path that is not empty, so text that cannot be read visibly replaces it and
    // signals once. Writing the same text again yields an equal path and no signal.
    initial.addRect(0, 0, 5, 5);
    item.setPath(initial);
    QSignalSpy pathChanges(&item, &PainterPathItem::pathChanged);
    item.setPathFromString(text);
    QCOMPARE(item.path().isEmpty(), empty);
    QCOMPARE(pathChanges.count(), 1);
    item.setPathFromString(text);
    QCOMPARE(pathChanges.count(), 1);
}

void tst_PainterPath::textShapeSitsOnTheBaseline()
{
    TextShapeItem item;
    QCOMPARE(item.outlineColor(), QColor(0, 0, 0, 128));
    QVERIFY(item.shape().isEmpty());

    QFont font;
    // A size in pixels keeps the limits below independent of the screen's resolution.
    font.setPixelSize(40);
    item.setFont(font);
    item.setText(QStringLiteral("Hd"));
    const QRectF box = item.shape().boundingRect();
    // The baseline is at y = 0 and y grows downwards, so letters stand in the negative range. "H"
    // and "d" have no descenders, hence the bottom near 0.
    QVERIFY(box.top() < -20);
    QVERIFY(box.bottom() <= 1);
    QVERIFY(box.width() > 20);
}

void tst_PainterPath::declaredInQml()
{
    QQmlEngine engine;
    std::unique_ptr<QObject> object = QmlTesting::create(engine, R"(
import QtQuick
import Quelda.App
PainterPathItem {
    width: 100; height: 50
    renderType: PainterPathItem.OutlineOnly
    outlineStyle: PainterPathItem.DashLine
    painterPath: PainterPath {
        id: pathObject
        MoveTo { x: 0; y: 0 }
        LineTo { x: pathObject.itemRect.right; y: pathObject.itemRect.bottom }
        QuadTo { controlPoint: Qt.point(0, 50); endPoint: Qt.point(0, 0) }
        CloseSubpath { }
    }
    property point probe: painterPath.pointInLine(Qt.point(0, 0), Qt.point(10, 0), 25, true)
}
)");
    auto *item = qobject_cast<PainterPathItem *>(object.get());
    QVERIFY(item);
    QCOMPARE(item->renderType(), AbstractShapeItem::OutlineOnly);
    QCOMPARE(item->outlineStyle(), AbstractShapeItem::DashLine);
    // The distance 25 is cut to the line's length of 10, called from a QML binding this time.
    QCOMPARE(item->property("probe").toPointF(), QPointF(10, 0));
    QVERIFY(item->painterPath());
    QCOMPARE(item->painterPath()->elementList().size(), 4);
    // Element 0 is the move and element 1 the end of the line, which is bound to the item's bottom
    // right corner, 100 and 50.
    QCOMPARE(item->shape().elementAt(1).x, 100.0);
    QCOMPARE(item->shape().elementAt(1).y, 50.0);

    item->setWidth(200);
    // The new width runs through itemRect into the binding on x, which dirties the path before
    // shape() asks for it.
    QCOMPARE(item->shape().elementAt(1).x, 200.0);
}

QTEST_MAIN(tst_PainterPath)
#include "tst_painterpath.moc"
