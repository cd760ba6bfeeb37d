/*
 * Checks how the handlers of an action share its service: priority and enabled state decide who is
 * in charge, the action's triggerMethod decides whom a trigger reaches, and signals tell of
 * changes. The tests build small QML trees in one shared engine, change handlers or actions from
 * C++, and compare what the action's attached object and the signal spies report. Each test makes
 * its own objects, but the order of the slots still matters, because the last one leaves the
 * application in its quitting state.
 */
#include "app/actionhandler.h"
#include "app/actionmanager.h"
#include "app/actionproperties.h"

#include "../qmltesting.h"

#include <QQmlEngineExtensionPlugin>
#include <QSignalSpy>
#include <QtTest>

// Brings the statically linked plugin of the QML module into this test program, for the snippets
// that import Quelda.App.
Q_IMPORT_QML_PLUGIN(Quelda_AppPlugin)

namespace {

// One action served by a handler of priority 10 and, inside an item that can be disabled,
// one of priority 0.
QByteArray handlersQml(const QByteArray &actionDeclarations)
{
    // The declarations are pasted into the body of the Action, which is how a test adds a property
    // such as triggerMethod; an empty array leaves a plain Action. Only the low handler sits
    // inside lowParentItem, so disabling that item leaves the high one alone.
    return R"(
import QtQuick
import QtQuick.Controls
import Quelda.App
Item {
    property Action action: Action { )"
        + actionDeclarations + R"( }
    property ActionHandler high: highHandler
    property ActionHandler low: lowHandler
    property Item lowParent: lowParentItem
    Item {
        id: lowParentItem
        ActionHandler { id: lowHandler; action: parent.parent.action }
    }
    ActionHandler { id: highHandler; action: parent.action; priority: 10 }
}
)";
}

// The objects of one handlersQml() tree, fetched into C++ pointers so that a test can change them
// directly.
struct Handlers
{
    // Owns the tree, and the plain pointers below only borrow from it. A test may delete one of
    // the objects itself, since a QObject takes itself out of its parent, but the pointer kept
    // here must not be used afterwards.
    std::unique_ptr<QObject> root;
    QObject *action = nullptr;
    ActionHandler *high = nullptr;
    ActionHandler *low = nullptr;
    QQuickItem *lowParent = nullptr;
    ActionHandlerAttached *attached = nullptr;

    // Returns false when the snippet does not load or one of its objects is missing, so callers
    // wrap it in QVERIFY before they use a pointer.
    bool create(QQmlEngine &engine, const QByteArray &actionDeclarations = QByteArray())
    {
        root = QmlTesting::create(engine, handlersQml(actionDeclarations));
        if (!root)
            return false;
        action = root->property("action").value<QObject *>();
        high = root->property("high").value<ActionHandler *>();
        low = root->property("low").value<ActionHandler *>();
        lowParent = root->property("lowParent").value<QQuickItem *>();
        // The true asks for the attached object to be made if the action has none yet; the plain
        // snippet never mentions it, so nothing else is sure to have created it.
        attached = qobject_cast<ActionHandlerAttached *>(
            qmlAttachedPropertiesObject<ActionHandler>(action, true));
        return action && high && low && lowParent && attached;
    }
};

} // namespace

class tst_ActionHandler : public QObject
{
    Q_OBJECT

private slots:
    void activeHandler();
    void equalPrioritiesLatestInCharge();
    void triggerMethods_data();
    void triggerMethods();
    void attachedTriggers();
    void deferredTriggers_data();
    void deferredTriggers();
    void actionChanges();
    void findAction();
    void servedFromQml();
    // Last: the application stays quitting afterwards.
    void nothingServedWhileQuitting();

private:
    // Shared by the tests. The trees built in it are held by local variables, so they are gone
    // before the engine is.
    QQmlEngine m_engine;
};

void tst_ActionHandler::activeHandler()
{
    Handlers h;
    QVERIFY(h.create(m_engine));
    // A handler is a QQuickItem, which gives it a parent and an enabled state to inherit, but it
    // paints nothing.
    QVERIFY(!h.high->flags().testFlag(QQuickItem::ItemHasContents));
    QVERIFY(h.attached->canHandle());
    QCOMPARE(h.attached->active(), h.high);
    QCOMPARE(h.attached->all(), QList<ActionHandler *>({ h.high, h.low }));
    QSignalSpy changes(h.attached, &ActionHandlerAttached::canHandleChanged);

    h.high->setEnabled(false);
    QCOMPARE(h.attached->active(), h.low);
    // canHandle() is true before and after this step, so the signal also reports a change of the
    // handler in charge, not just of the answer to canHandle().
    QCOMPARE(changes.count(), 1);

    // A disabled ancestor disables the handler.
    h.lowParent->setEnabled(false);
    QVERIFY(!h.attached->canHandle());
    QCOMPARE(h.attached->active(), nullptr);
    QVERIFY(h.attached->all().isEmpty());
    QCOMPARE(changes.count(), 2);

    // Both are enabled again and the spy is emptied, so the counts below start from 0 with the
    // high handler in charge at priority 10.
    h.high->setEnabled(true);
    h.lowParent->setEnabled(true);
    changes.clear();
    // 20 against 10 puts the low handler first, both in active() and in the order of all(), with a
    // single signal for the change.
    h.low->setPriority(20);
    QCOMPARE(h.attached->active(), h.low);
    QCOMPARE(h.attached->all(), QList<ActionHandler *>({ h.low, h.high }));
    QCOMPARE(changes.count(), 1);

    // The handover is complete as soon as the destructor returns: active() is compared with no
    // event loop turn in between.
    delete h.low;
    QCOMPARE(h.attached->active(), h.high);
    QCOMPARE(changes.count(), 2);
}

void tst_ActionHandler::equalPrioritiesLatestInCharge()
{
    // Two views that serve one action alike: the one opened later is in charge, and the other
    // takes over once it goes.
    std::unique_ptr<QObject> root = QmlTesting::create(m_engine, R"(
import QtQuick
import QtQuick.Controls
import Quelda.App
Item {
    property Action action: Action { readonly property int triggerMethod: ActionHandler.TriggerFirst }
    property Component view: Component { ActionHandler { } }
}
)");
    QVERIFY(root);
    QObject *action = root->property("action").value<QObject *>();
    auto *component = root->property("view").value<QQmlComponent *>();
    auto *attached = qobject_cast<ActionHandlerAttached *>(
        qmlAttachedPropertiesObject<ActionHandler>(action, true));
    QVERIFY(attached);

    // The component is made in the root's context, and neither handler has an action yet. They
    // join the action through setAction(), the later one second, and both keep the default
    // priority.
    std::unique_ptr<QObject> earlierObject(component->create(qmlContext(root.get())));
    auto *earlier = qobject_cast<ActionHandler *>(earlierObject.get());
    QVERIFY(earlier);
    earlier->setAction(action);
    std::unique_ptr<QObject> laterObject(component->create(qmlContext(root.get())));
    auto *later = qobject_cast<ActionHandler *>(laterObject.get());
    QVERIFY(later);
    later->setAction(action);

    QCOMPARE(attached->active(), later);
    QSignalSpy earlierTriggers(earlier, &ActionHandler::triggered);
    QSignalSpy laterTriggers(later, &ActionHandler::triggered);
    // The action declares TriggerFirst, so exactly one of the two equal handlers may receive this.
    QVERIFY(QMetaObject::invokeMethod(action, "trigger"));
    QCOMPARE(laterTriggers.count(), 1);
    QCOMPARE(earlierTriggers.count(), 0);

    // A change of priority keeps the order among equals.
    earlier->setPriority(1);
    earlier->setPriority(0);
    QCOMPARE(attached->active(), later);

    // Destroys the later handler, as closing its view would.
    laterObject.reset();
    QCOMPARE(attached->active(), earlier);
}

// Fixes the meaning of the numbers in triggerMethod: 0 reaches no handler, 1 all enabled ones and
// 2 only the one in charge. An action without the property, or with a number outside that range
// such as 7, behaves like 1.
void tst_ActionHandler::triggerMethods_data()
{
    QTest::addColumn<QByteArray>("declarations");
    QTest::addColumn<bool>("lowEnabled");
    QTest::addColumn<QStringList>("triggered");

    QTest::newRow("undeclared") << QByteArray() << true << QStringList({ "high", "low" });
    QTest::newRow("first") << QByteArray("readonly property int triggerMethod: 2") << true
                           << QStringList({ "high" });
    QTest::newRow("all") << QByteArray("readonly property int triggerMethod: 1") << true
                         << QStringList({ "high", "low" });
    QTest::newRow("none") << QByteArray("readonly property int triggerMethod: 0") << true
                          << QStringList();
    QTest::newRow("out of range") << QByteArray("readonly property int triggerMethod: 7") << true
                                  << QStringList({ "high", "low" });
    // Method 1 with the low handler disabled: "all" covers enabled handlers only, so just "high"
    // is expected.
    QTest::newRow("disabled handler")
        << QByteArray("readonly property int triggerMethod: 1") << false << QStringList({ "high" });
}

void tst_ActionHandler::triggerMethods()
{
    QFETCH(QByteArray, declarations);
    QFETCH(bool, lowEnabled);
    QFETCH(QStringList, triggered);

    Handlers h;
    QVERIFY(h.create(m_engine, declarations));
    h.low->setEnabled(lowEnabled);

    QStringList fired;
    QList<QObject *> sources;
    for (ActionHandler *handler : { h.high, h.low }) {
        const QString name = handler == h.high ? QStringLiteral("high") : QStringLiteral("low");
        // The name is captured by value because it ends with each turn of the loop, while the two
        // lists outlive the triggers below.
        connect(handler, &ActionHandler::triggered, this, [&, name](QObject *source) {
            fired.append(name);
            sources.append(source);
        });
    }
    // A stand-alone object serves as the source, so the comparison further down shows that
    // handlers are given the caller's object and not the action.
    QObject button;
    QVERIFY(QMetaObject::invokeMethod(h.action, "trigger", Q_ARG(QObject *, &button)));
    // Sorted because the order in which handlers are called is not under test; the expected lists
    // are written in alphabetical order to match.
    fired.sort();
    QCOMPARE(fired, triggered);
    for (QObject *source : std::as_const(sources))
        QCOMPARE(source, &button);

    // Toggling follows the same rules.
    QSignalSpy highToggled(h.high, &ActionHandler::toggled);
    QSignalSpy lowToggled(h.low, &ActionHandler::toggled);
    QVERIFY(QMetaObject::invokeMethod(h.action, "toggle"));
    QCOMPARE(highToggled.count(), triggered.contains(QStringLiteral("high")) ? 1 : 0);
    QCOMPARE(lowToggled.count(), triggered.contains(QStringLiteral("low")) ? 1 : 0);
}

// With method 0 the action's own trigger reaches no handler, yet trigger() and triggerAll() on the
// attached object still do: they do not consult triggerMethod.
void tst_ActionHandler::attachedTriggers()
{
    Handlers h;
    QVERIFY(h.create(m_engine, "readonly property int triggerMethod: 0"));
    QSignalSpy high(h.high, &ActionHandler::triggered);
    QSignalSpy low(h.low, &ActionHandler::triggered);

    // Only the handler in charge is called, so the counts are 1 and 0; triggerAll() then brings
    // them to 2 and 1. In both cases the source given to the handlers is the action itself.
    QVERIFY(h.attached->trigger());
    QCOMPARE(high.count(), 1);
    QCOMPARE(high.at(0).at(0).value<QObject *>(), h.action);
    QCOMPARE(low.count(), 0);

    QVERIFY(h.attached->triggerAll());
    QCOMPARE(high.count(), 2);
    QCOMPARE(low.count(), 1);
    QCOMPARE(low.at(0).at(0).value<QObject *>(), h.action);

    h.high->setEnabled(false);
    h.low->setEnabled(false);
    // With no enabled handler left, both calls return false and the count of the high handler
    // stays at 2.
    QVERIFY(!h.attached->trigger());
    QVERIFY(!h.attached->triggerAll());
    QCOMPARE(high.count(), 2);
}

// Only a positive count is delivered. Zero and a negative number are not reported, and the test
// expects them to stay in the property as they were.
void tst_ActionHandler::deferredTriggers_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("reported");

    QTest::newRow("two") << 2 << true;
    QTest::newRow("zero") << 0 << false;
    QTest::newRow("negative") << -1 << false;
}

// An action may collect triggers in triggerCount before a handler exists to serve them. This
// follows such a count from the action to the handler that takes it, and checks that it is
// delivered once.
void tst_ActionHandler::deferredTriggers()
{
    QFETCH(int, count);
    QFETCH(bool, reported);

    std::unique_ptr<QObject> root = QmlTesting::create(m_engine, R"(
import QtQuick
import QtQuick.Controls
import Quelda.App
Item {
    property Action action: Action { property int triggerCount: 0 }
    property Component view: Component {
        Item {
            property var counts: []
            ActionHandler {
                objectName: "first"
                action: root.action
                onTriggerCountChanged: (count) => parent.counts = parent.counts.concat([count])
            }
            ActionHandler {
                objectName: "second"
                action: root.action
                onTriggerCountChanged: (count) => parent.counts = parent.counts.concat([count])
            }
        }
    }
    id: root
}
)");
    QVERIFY(root);
    QObject *action = root->property("action").value<QObject *>();
    // Written before the view exists, so the handlers meet the count when they are created and not
    // through a change of the property.
    QVERIFY(writeActionProperty(action, "triggerCount", count));

    // The view comes after the triggers that asked for it.
    auto *component = root->property("view").value<QQmlComponent *>();
    std::unique_ptr<QObject> view(component->create(qmlContext(root.get())));
    QVERIFY(view);
    // Whichever handler completes first takes the count; the other then reads 0.
    const QVariantList counts = view->property("counts").toList();
    // Both handlers append to the same list, so a list of exactly one 2 proves that one of them
    // was told and the other was not. Delivery sets the count back to 0.
    QCOMPARE(counts, reported ? QVariantList({ 2 }) : QVariantList());
    QCOMPARE(readActionProperty(action, "triggerCount").toInt(), reported ? 0 : count);

    // A count left while the only handlers are disabled waits for them.
    auto *first = view->findChild<ActionHandler *>(QStringLiteral("first"));
    auto *second = view->findChild<ActionHandler *>(QStringLiteral("second"));
    QSignalSpy firstCounts(first, &ActionHandler::triggerCountChanged);
    // Both have to be disabled, so that no handler is able to take the 3 when it is written.
    first->setEnabled(false);
    second->setEnabled(false);
    QVERIFY(writeActionProperty(action, "triggerCount", 3));
    QCOMPARE(firstCounts.count(), 0);
    // Enabling a handler is enough to deliver what is waiting: the spy goes from 0 to 1 with the
    // value 3, and the action's count returns to 0.
    first->setEnabled(true);
    QCOMPARE(firstCounts.count(), 1);
    QCOMPARE(firstCounts.at(0).at(0).toInt(), 3);
    QCOMPARE(readActionProperty(action, "triggerCount").toInt(), 0);
}

void tst_ActionHandler::actionChanges()
{
    Handlers h;
    QVERIFY(h.create(m_engine));
    // One list for both signals, so that their order is checked as well as their number.
    QStringList emitted;
    connect(h.high, &ActionHandler::actionAboutToChange, this,
        [&] { emitted.append(QStringLiteral("aboutToChange")); });
    connect(h.high, &ActionHandler::actionChanged, this,
        [&] { emitted.append(QStringLiteral("changed")); });
    QSignalSpy availability(h.attached, &ActionHandlerAttached::canHandleChanged);

    // Leaving an action tells it once the change is complete.
    QObject plain;
    // A plain QObject is not taken as an action, so this amounts to leaving the old one: action()
    // becomes null.
    h.high->setAction(&plain);
    QCOMPARE(h.high->action(), nullptr);
    QCOMPARE(emitted, QStringList({ "aboutToChange", "changed" }));
    // The action's side of the change is awaited with the event loop running, unlike the handler's
    // own two signals, which are complete when setAction() returns.
    QTRY_COMPARE_WITH_TIMEOUT(availability.count(), 1, 30000);
    QCOMPARE(h.attached->active(), h.low);

    emitted.clear();
    h.high->setAction(h.action);
    // There was no action to leave this time, so actionAboutToChange is not sent.
    QCOMPARE(emitted, QStringList({ "changed" }));

    emitted.clear();
    // Deleting the action has the same effect on the handler as leaving it: a null action() and
    // both signals in order. h.action must not be used after this.
    delete h.action;
    QCOMPARE(h.high->action(), nullptr);
    QCOMPARE(emitted, QStringList({ "aboutToChange", "changed" }));
    // Lets notices still queued by these changes run while the handlers exist.
    QCoreApplication::processEvents();
}

// The lookup takes only two object names, the manager's and then the action's, with no engine or
// root passed in, so an existing manager is all it needs.
void tst_ActionHandler::findAction()
{
    std::unique_ptr<QObject> root = QmlTesting::create(m_engine, R"(
import QtQuick.Controls
import Quelda.App
ActionManager {
    objectName: "structureCanvasOperations"
    Action { objectName: "newScene" }
}
)");
    QVERIFY(root);
    auto *manager = qobject_cast<ActionManager *>(root.get());
    QCOMPARE(ActionHandler::findAction(
                 QStringLiteral("structureCanvasOperations"), QStringLiteral("newScene")),
        manager->at(0));
    // An unknown action in a known manager and a known action name under an unknown manager both
    // give null.
    QCOMPARE(ActionHandler::findAction(
                 QStringLiteral("structureCanvasOperations"), QStringLiteral("oldScene")),
        nullptr);
    QCOMPARE(
        ActionHandler::findAction(QStringLiteral("notebook"), QStringLiteral("newScene")), nullptr);
}

void tst_ActionHandler::servedFromQml()
{
    // As the action hub and a view write it: the action takes its state from the handlers.
    std::unique_ptr<QObject> root = QmlTesting::create(m_engine, R"(
import QtQuick
import QtQuick.Controls
import Quelda.App
Item {
    id: root
    property int served: 0
    property Action action: Action {
        readonly property int triggerMethod: ActionHandler.TriggerFirst
        enabled: ActionHandler.canHandle
        checkable: true
        checked: ActionHandler.active ? ActionHandler.active.checked : false
    }
    property Item view: Item {
        ActionHandler {
            objectName: "main"
            action: root.action
            checked: true
            priority: 1
            onTriggered: (source) => root.served += source === root.action ? 1 : 1000
        }
        ActionHandler {
            objectName: "spare"
            action: root.action
            onTriggered: root.served += 100
        }
    }
}
)");
    QVERIFY(root);
    QObject *action = root->property("action").value<QObject *>();
    auto *view = root->property("view").value<QQuickItem *>();
    auto *main = view->findChild<ActionHandler *>(QStringLiteral("main"));
    QVERIFY(main);
    QCOMPARE(action->property("enabled").toBool(), true);
    QCOMPARE(action->property("checked").toBool(), true);

    QVERIFY(QMetaObject::invokeMethod(action, "trigger", Q_ARG(QObject *, action)));
    // The sum tells who served: main adds 1, or 1000 if the source is wrong, and spare adds 100. A
    // total of 1 means that main alone was called, with the right source.
    QCOMPARE(root->property("served").toInt(), 1);

    // Spare takes over, and the action's checked binding follows to its value, which the snippet
    // leaves unset and which reads false. The next trigger adds 100, hence 101.
    main->setEnabled(false);
    QCOMPARE(action->property("checked").toBool(), false);
    QVERIFY(QMetaObject::invokeMethod(action, "trigger", Q_ARG(QObject *, action)));
    QCOMPARE(root->property("served").toInt(), 101);

    // Disabling the view disables both handlers inside it, so canHandle turns false and the
    // enabled binding follows.
    view->setEnabled(false);
    QCOMPARE(action->property("enabled").toBool(), false);
}

void tst_ActionHandler::nothingServedWhileQuitting()
{
    Handlers h;
    QVERIFY(h.create(m_engine));
    QSignalSpy changes(h.attached, &ActionHandlerAttached::canHandleChanged);
    QVERIFY(h.attached->canHandle());

    // The signal is raised by name because QCoreApplication keeps it private to itself. The
    // application does not really quit, so the rest of the test can still run.
    QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit"));
    QVERIFY(!h.attached->canHandle());
    QCOMPARE(h.attached->active(), nullptr);
    QVERIFY(h.attached->all().isEmpty());
    QVERIFY(!h.attached->trigger());
    QVERIFY(!h.attached->triggerAll());

    // Handlers come and go without a word.
    h.high->setPriority(-5);
    h.low->setEnabled(false);
    // A handler that arrives after the signal has to be as silent as those that were there before
    // it. It has no parent, so the test deletes it.
    auto *late = new ActionHandler;
    late->setAction(h.action);
    delete late;
    delete h.high;
    // Turns the event loop once, so that a notice that was merely queued would still be counted by
    // the spy below.
    QCoreApplication::processEvents();
    QCOMPARE(changes.count(), 0);
}

// Creates the application object that the last test sends its signal from, and runs the slots in
// the order of their declaration.
QTEST_MAIN(tst_ActionHandler)
#include "tst_actionhandler.moc"
