/*
 * Sends synthetic keys, mouse, wheel, drops and right presses at items that carry an attached
 * filter or context menu handler, and checks the reports and what the items did afterwards. The
 * QML handlers append each event description to lists on the scene's root, and the tests read
 * those lists back from C++. The flags on the root decide how a handler answers, so a test sets
 * them before it sends the event. Each scene is built inside one test function, so no record
 * carries over to the next. Wheel orientation and item settings are checked without a scene.
 */
#include "core/contextmenuevent.h"
#include "core/eventfilter.h"

#include "../qmltesting.h"

#include <QCursor>
#include <QJSValue>
#include <QMimeData>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

// A statically linked QML plugin is registered only if the program refers to it. The scene's
// import of Quelda.App depends on this line.
Q_IMPORT_QML_PLUGIN(Quelda_AppPlugin)

namespace {

// A text input whose key presses are filtered, a pad that reports mouse, wheel, hover and
// drop events, and an area with a context menu. The filter handlers record each description
// and answer with the flags the test sets on the root.
const char *eventFilterScene = R"(
import QtQuick
import Quelda.App

Item {
    id: root
    width: 400
    height: 300

    property var reported: []
    property bool filterEvents: false
    property bool acceptEvents: false
    property Item forwardTo: null
    property var forwarded: undefined
    property var popups: []
    property int padPresses: 0
    property int menuAreaPresses: 0

    function record(event, result) {
        root.reported.push(event)
        result.filter = root.filterEvents
        result.acceptEvent = root.acceptEvents
    }

    TextInput {
        id: input
        objectName: "input"
        width: 200
        height: 30
        focus: true
        EventFilter.events: [EventFilter.KeyPress]
        EventFilter.onFilter: (object, event, result) => {
            root.record(event, result)
            if (root.forwardTo)
                root.forwarded = input.EventFilter.forwardEventTo(root.forwardTo)
        }
    }

    TextInput {
        id: mirror
        objectName: "mirror"
        y: 40
        width: 200
        height: 30
    }

    MouseArea {
        id: pad
        objectName: "pad"
        x: 50
        y: 100
        width: 100
        height: 100
        acceptedButtons: Qt.NoButton
        onPressed: root.padPresses++
        EventFilter.events: [EventFilter.MouseButtonPress, EventFilter.Wheel,
                             EventFilter.HoverMove, EventFilter.DragEnter, EventFilter.Drop]
        EventFilter.onFilter: (object, event, result) => root.record(event, result)
    }

    MouseArea {
        id: menuArea
        objectName: "menuArea"
        x: 250
        y: 100
        width: 100
        height: 100
        acceptedButtons: Qt.AllButtons
        onPressed: root.menuAreaPresses++
        ContextMenuEvent.onPopup: (mouse) => root.popups.push(mouse)
    }
}
)";

// The size passed on repeats the root item's 400 by 300, so the window points used in the tests
// can be worked out from the x and y values in the QML text.
class EventFilterScene : public QmlTesting::Window
{
public:
    EventFilterScene() : Window(eventFilterScene, 400, 300) { }

    // Each test that builds a scene verifies this before it looks up items or sends input.
    bool ready() { return exposed(); }

    // A QML var property holding an array reaches C++ as a QJSValue wrapped in a QVariant, so it
    // has to be unwrapped before it can become a list. Every call converts the whole array again
    // and returns a snapshot, which does not grow when later events arrive.
    QVariantList reported() const
    {
        return root->property("reported").value<QJSValue>().toVariant().toList();
    }
    // With nothing reported the index is -1, for which value() returns an empty QVariant. The
    // result is then an empty map, and the caller fails on a comparison instead of reading out of
    // range.
    QVariantMap lastReported() const { return reported().value(reported().size() - 1).toMap(); }
};

// Builds a position in the shape the descriptions use, a map with x and y. Numeric variants
// compare by value, so a whole number coming from JavaScript still equals the qreal stored here.
QVariantMap point(qreal x, qreal y)
{
    return QVariantMap { { "x", x }, { "y", y } };
}

} // namespace

// Qt Test runs each slot as a test. A slot whose name ends in _data supplies the rows for the slot
// with the same name without that ending, which then runs once per row.
class tst_EventFilter : public QObject
{
    Q_OBJECT

private slots:
    void keyPressIsDescribedAndFiltered_data();
    void keyPressIsDescribedAndFiltered();
    void mouseWheelAndHoverAreDescribed();
    void wheelOrientation_data();
    void wheelOrientation();
    void acceptedDropTakesProposedAction_data();
    void acceptedDropTakesProposedAction();
    void forwardingNeedsReportedEvent();
    void itemSettingsFollowEvents();
    void contextMenuOnRightPressOnly();
};

// The text column is what the input holds afterwards. Both filtered rows expect it empty:
// accepting or ignoring the event makes no difference once it is stopped.
void tst_EventFilter::keyPressIsDescribedAndFiltered_data()
{
    QTest::addColumn<bool>("filter");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("text");
    QTest::newRow("passes on") << false << false << "a";
    QTest::newRow("stopped and accepted") << true << true << "";
    QTest::newRow("stopped and ignored") << true << false << "";
}

void tst_EventFilter::keyPressIsDescribedAndFiltered()
{
    QFETCH(bool, filter);
    QFETCH(bool, accept);
    QFETCH(QString, text);

    EventFilterScene scene;
    QVERIFY(scene.ready());
    QQuickItem *input = scene.item("input");
    // Key events go to the item with active focus, so without this the filter on the input might
    // see none.
    input->forceActiveFocus();
    scene.root->setProperty("filterEvents", filter);
    scene.root->setProperty("acceptEvents", accept);

    QTest::keyClick(&scene.window, Qt::Key_A, Qt::ShiftModifier);
    QCOMPARE(input->property("text").toString(), text);

    // Releases are not among the listed types: only presses (of Shift, then A) are reported.
    const QVariantList reported = scene.reported();
    // Four key events are sent, press Shift, press A, release A and release Shift, and only the
    // two presses are of a listed type.
    QCOMPARE(reported.size(), 2);
    for (const QVariant &each : reported)
        QCOMPARE(each.toMap().value("type").toInt(), int(QEvent::KeyPress));
    // The last report is the press of A, because Shift goes down first and the releases leave no
    // entry.
    const QVariantMap event = scene.lastReported();
    QCOMPARE(event.value("type").toInt(), int(QEvent::KeyPress));
    QCOMPARE(event.value("typeName").toString(), QStringLiteral("KeyPress"));
    QCOMPARE(event.value("key").toInt(), int(Qt::Key_A));
    QVERIFY(event.contains("count"));
    QCOMPARE(event.value("isAutoRepeat").toBool(), false);
    // The synthetic key carries a lower-case letter although Shift is held. Shift shows only in
    // the modifier entries.
    QCOMPARE(event.value("text").toString(), QStringLiteral("a"));
    QCOMPARE(event.value("hasText").toBool(), true);
    QCOMPARE(event.value("shiftModifier").toBool(), true);
    QCOMPARE(event.value("controlModifier").toBool(), false);
    QCOMPARE(event.value("altModifier").toBool(), false);
    QCOMPARE(event.value("modifiers").toInt(), int(Qt::ShiftModifier));
}

void tst_EventFilter::mouseWheelAndHoverAreDescribed()
{
    EventFilterScene scene;
    QVERIFY(scene.ready());
    QQuickItem *pad = scene.item("pad");

    // Listing mouse types made the pad take every button: the press reaches it.
    const QPoint inPad(60, 120);
    QTest::mousePress(&scene.window, Qt::LeftButton, Qt::ControlModifier, inPad);
    QTest::mouseRelease(&scene.window, Qt::LeftButton, Qt::ControlModifier, inPad);
    QCOMPARE(scene.root->property("padPresses").toInt(), 1);

    // The pad also reports hover moves, which may surround the press, so the press is picked out
    // by its type instead of taken from the end of the list.
    QVariantMap press;
    for (const QVariant &event : scene.reported()) {
        if (event.toMap().value("type").toInt() == EventFilter::MouseButtonPress)
            press = event.toMap();
    }
    QCOMPARE(press.value("typeName").toString(), QStringLiteral("MouseButtonPress"));
    QCOMPARE(press.value("button").toInt(), int(Qt::LeftButton));
    QCOMPARE(press.value("buttons").toInt(), int(Qt::LeftButton));
    // The pad starts at (50, 100), so the window point (60, 120) is (10, 20) inside it. The
    // description gives that local point under two keys and the window point under a third.
    QCOMPARE(press.value("localPos").toMap(), point(10, 20));
    QCOMPARE(press.value("pos").toMap(), point(10, 20));
    QCOMPARE(press.value("windowPos").toMap(), point(60, 120));
    QCOMPARE(press.value("controlModifier").toBool(), true);
    QVERIFY(press.contains("globalPos"));
    QVERIFY(press.contains("screenPos"));

    // A filtered press never reaches the pad.
    scene.root->setProperty("filterEvents", true);
    scene.root->setProperty("acceptEvents", true);
    QTest::mousePress(&scene.window, Qt::LeftButton, {}, inPad);
    QTest::mouseRelease(&scene.window, Qt::LeftButton, {}, inPad);
    // Still 1, the count from the first press, so the pad's own handler did not run again.
    QCOMPARE(scene.root->property("padPresses").toInt(), 1);
    // The wheel and hover events below are reported with filtering off again, while acceptEvents
    // stays true.
    scene.root->setProperty("filterEvents", false);

    // This event goes straight to the pad, bypassing the window, so nothing maps its position:
    // (70, 130) is reported as given, not relative to the pad's corner. The pixel and angle deltas
    // differ in size and sign, so swapping them would be noticed.
    QWheelEvent wheel(QPointF(70, 130), scene.window.mapToGlobal(QPointF(70, 130)), QPoint(0, 4),
        QPoint(0, -120), Qt::NoButton, Qt::ShiftModifier, Qt::NoScrollPhase, false);
    // sendEvent() returns after delivery, so the report can be read at once without waiting.
    QCoreApplication::sendEvent(pad, &wheel);
    const QVariantMap wheelEvent = scene.lastReported();
    QCOMPARE(wheelEvent.value("typeName").toString(), QStringLiteral("Wheel"));
    QCOMPARE(wheelEvent.value("angleDelta").toMap(), point(0, -120));
    QCOMPARE(wheelEvent.value("pixelDelta").toMap(), point(0, 4));
    QCOMPARE(wheelEvent.value("delta").toInt(), -120);
    QCOMPARE(wheelEvent.value("pos").toMap(), point(70, 130));
    QCOMPARE(wheelEvent.value("shiftModifier").toBool(), true);
    QCOMPARE(wheelEvent.value("inverted").toBool(), false);

    // Listing hover types made the pad accept hover events.
    QVERIFY(pad->acceptHoverEvents());
    // Two moves are needed to have an old position to compare. Inside the pad, (70, 150) becomes
    // (20, 50) and (80, 160) becomes (30, 60).
    QTest::mouseMove(&scene.window, QPoint(70, 150));
    QTest::mouseMove(&scene.window, QPoint(80, 160));
    QTRY_COMPARE_WITH_TIMEOUT(
        scene.lastReported().value("typeName").toString(), QStringLiteral("HoverMove"), 30000);
    QCOMPARE(scene.lastReported().value("pos").toMap(), point(30, 60));
    QCOMPARE(scene.lastReported().value("oldPos").toMap(), point(20, 50));
}

// The sign of the horizontal angle counts, not just the axis: a turn to the right expects 1, while
// a turn to the left expects 2 like the vertical one.
void tst_EventFilter::wheelOrientation_data()
{
    QTest::addColumn<QPoint>("angle");
    QTest::addColumn<int>("orientation");
    QTest::newRow("vertical") << QPoint(0, 120) << 2;
    QTest::newRow("right") << QPoint(120, 0) << 1;
    QTest::newRow("left") << QPoint(-120, 0) << 2;
}

void tst_EventFilter::wheelOrientation()
{
    QFETCH(QPoint, angle);
    QFETCH(int, orientation);
    QWheelEvent wheel(QPointF(1, 1), QPointF(1, 1), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    // describe() is static and takes a bare event, so neither a window nor an item is needed.
    const QJsonObject description = EventFilter::describe(&wheel);
    QCOMPARE(description.value("orientation").toInt(), orientation);
    // Each row has one angle component at zero, so the sum is simply the other one, for example
    // -120 + 0 = -120 for the left row.
    QCOMPARE(description.value("delta").toInt(), angle.x() + angle.y());
}

void tst_EventFilter::acceptedDropTakesProposedAction_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("accepted") << true;
    QTest::newRow("ignored") << false;
}

void tst_EventFilter::acceptedDropTakesProposedAction()
{
    QFETCH(bool, accept);
    EventFilterScene scene;
    QVERIFY(scene.ready());
    QQuickItem *pad = scene.item("pad");
    // The scene never sets this flag itself. Listing the drag and drop types on the pad's filter
    // turned it on.
    QVERIFY(pad->flags().testFlag(QQuickItem::ItemAcceptsDrops));
    // With filtering on, the pad does not handle the drop, so the acceptance checked below comes
    // from the handler's answer alone.
    scene.root->setProperty("filterEvents", true);
    scene.root->setProperty("acceptEvents", accept);

    QMimeData data;
    data.setText(QStringLiteral("INT. HOUSE - DAY"));
    QDropEvent drop(QPointF(5, 6), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
        Qt::NoModifier);
    // Starting from IgnoreAction lets the rows differ: the accepted drop must have been changed to
    // the proposed action, and the ignored one must be left as it was.
    drop.setDropAction(Qt::IgnoreAction);
    // The result is true in both rows because the filter consumed the event. Whether the drop was
    // accepted is a separate question, answered by isAccepted().
    QVERIFY(QCoreApplication::sendEvent(pad, &drop));
    QCOMPARE(drop.isAccepted(), accept);
    QCOMPARE(drop.dropAction(), accept ? drop.proposedAction() : Qt::IgnoreAction);

    const QVariantMap event = scene.lastReported();
    QCOMPARE(event.value("typeName").toString(), QStringLiteral("Drop"));
    QCOMPARE(event.value("pos").toMap(), point(5, 6));
    QCOMPARE(event.value("mimeData").toMap().value("text/plain").toString(),
        QStringLiteral("INT. HOUSE - DAY"));
}

void tst_EventFilter::forwardingNeedsReportedEvent()
{
    EventFilterScene scene;
    QVERIFY(scene.ready());
    QQuickItem *input = scene.item("input");
    QQuickItem *mirror = scene.item("mirror");
    // Passing false asks only for an attached object that already exists. The scene created it by
    // using EventFilter on the input, so null here would mean the filter was never attached.
    auto *filter = qobject_cast<EventFilter *>(qmlAttachedPropertiesObject<EventFilter>(input, false));
    QVERIFY(filter);

    // Outside a handler there is nothing to forward.
    QCOMPARE(filter->forwardEventTo(mirror), false);
    QCOMPARE(filter->forwardEventTo(nullptr), false);

    input->forceActiveFocus();
    // Forwarding an event to the very item it came from is refused.
    scene.root->setProperty("forwardTo", QVariant::fromValue<QObject *>(input));
    QTest::keyClick(&scene.window, Qt::Key_B);
    QCOMPARE(scene.root->property("forwarded").toBool(), false);
    // Filtering is off, so the input still gets the key after the refused forward, and exactly
    // once.
    QCOMPARE(input->property("text").toString(), QStringLiteral("b"));

    scene.root->setProperty("forwardTo", QVariant::fromValue<QObject *>(mirror));
    QTest::keyClick(&scene.window, Qt::Key_C);
    QCOMPARE(scene.root->property("forwarded").toBool(), true);
    // The mirror never has focus in this test, so the letter can only have come through the
    // forwarded event.
    QCOMPARE(mirror->property("text").toString(), QStringLiteral("c"));
}

void tst_EventFilter::itemSettingsFollowEvents()
{
    QQuickItem item;
    // The filter works on an item built in C++ just as on one declared in QML, and changes that
    // item's settings directly.
    EventFilter filter(&item);
    QSignalSpy hoverChanged(&filter, &EventFilter::acceptHoverEventsChanged);
    filter.setEvents({ EventFilter::MouseButtonPress });
    QCOMPARE(item.acceptedMouseButtons(), Qt::AllButtons);
    filter.setEvents({});
    // Clearing the list does not undo what the earlier list switched on: the item keeps taking all
    // buttons.
    QCOMPARE(item.acceptedMouseButtons(), Qt::AllButtons);
    filter.setAcceptHoverEvents(true);
    QVERIFY(item.acceptHoverEvents());
    QCOMPARE(hoverChanged.count(), 1);

    // Another kind of target has no hover setting to change.
    QObject plain;
    filter.setTarget(&plain);
    QCOMPARE(filter.target(), &plain);
    // The call has no effect on a plain QObject: the getter says false and the signal count stays
    // at 1.
    filter.setAcceptHoverEvents(true);
    QCOMPARE(filter.acceptHoverEvents(), false);
    QCOMPARE(hoverChanged.count(), 1);

    // A destroyed target is dropped.
    QSignalSpy targetChanged(&filter, &EventFilter::targetChanged);
    {
        // The inner block ends this object's life while the filter still points to it.
        QObject shortLived;
        filter.setTarget(&shortLived);
    }
    QCOMPARE(filter.target(), nullptr);
    // One signal comes from setting the short-lived target and one from its destruction. The
    // change to the plain object came before the spy existed and is not counted.
    QCOMPARE(targetChanged.count(), 2);
}

void tst_EventFilter::contextMenuOnRightPressOnly()
{
    EventFilterScene scene;
    QVERIFY(scene.ready());
    QQuickItem *area = scene.item("menuArea");
    const QPoint inArea(270, 130);
    // Synthetic presses need not move the system cursor, so it is put at the same point. The area
    // starts at (250, 100), which makes (270, 130) the local point (20, 30) expected below.
    QCursor::setPos(scene.window.mapToGlobal(inArea));

    QTest::mousePress(&scene.window, Qt::RightButton, {}, inArea);
    QTest::mouseRelease(&scene.window, Qt::RightButton, {}, inArea);
    QVariantList popups = scene.root->property("popups").value<QJSValue>().toVariant().toList();
    QCOMPARE(popups.size(), 1);
    QCOMPARE(popups.constFirst().toPointF(), QPointF(20, 30));
    // The area accepts all buttons, yet the right press that opened the menu does not reach its
    // own handler.
    QCOMPARE(scene.root->property("menuAreaPresses").toInt(), 0);

    QTest::mousePress(&scene.window, Qt::LeftButton, {}, inArea);
    QTest::mouseRelease(&scene.window, Qt::LeftButton, {}, inArea);
    QCOMPARE(scene.root->property("menuAreaPresses").toInt(), 1);

    area->setEnabled(false);
    QTest::mousePress(&scene.window, Qt::RightButton, {}, inArea);
    QTest::mouseRelease(&scene.window, Qt::RightButton, {}, inArea);
    popups = scene.root->property("popups").value<QJSValue>().toVariant().toList();
    // Still the single popup from the first right press, so neither the left press nor the right
    // press on the disabled area added one.
    QCOMPARE(popups.size(), 1);
}

// The scenes open windows, so this main creates a GUI application, not just a core one.
QTEST_MAIN(tst_EventFilter)
#include "tst_eventfilter.moc"
