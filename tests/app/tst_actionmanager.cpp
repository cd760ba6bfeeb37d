/*
 * Exercises a list model that groups QML Actions, orders them, reports which are visible and
 * routes key presses to them. A test builds a small object tree from inline QML, takes the group
 * out of it by cast or by property, changes it from C++, and then compares action names and signal
 * counts. Model tests attach a QAbstractItemModelTester, so a wrong row signal fails at the moment
 * of the change. Key tests either send an event straight to a recording object or click keys in a
 * real window with a focused editor. Groups see keys sent to unrelated objects, so each test drops
 * its groups when it ends.
 */
#include "app/actionmanager.h"
#include "app/actionproperties.h"
#include "app/textchordfilter.h"

#include "../qmltesting.h"

#include <QAbstractItemModelTester>
#include <QKeyEvent>
#include <QQmlEngineExtensionPlugin>
#include <QQmlListReference>
#include <QSignalSpy>
#include <QtTest>

// The inline QML says "import Quelda.App"; with a statically linked plugin that import resolves
// only if the plugin is referenced here.
Q_IMPORT_QML_PLUGIN(Quelda_AppPlugin)

namespace {

// Comparing names instead of pointers makes a failed comparison readable. A null entry becomes
// "<null>" rather than a crash, so it shows up as a mismatch.
QStringList objectNames(const QList<QObject *> &objects)
{
    QStringList names;
    for (const QObject *object : objects)
        names.append(object != nullptr ? object->objectName() : QStringLiteral("<null>"));
    return names;
}

// Counts the key events that reach it, so a test sees which ones a filter consumed.
class KeyRecorder : public QObject
{
public:
    int received = 0;

protected:
    // Application event filters run before this handler, so an event that one of them consumes
    // leaves the counter untouched.
    bool event(QEvent *event) override
    {
        // Only the two types that the key test sends are counted; other events pass on without
        // disturbing the result.
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)
            ++received;
        return QObject::event(event);
    }
};

} // namespace

class tst_ActionManager : public QObject
{
    Q_OBJECT

private slots:
    void refusals();
    void rowsFollowSortOrder();
    void sortOrderChangesResetOnce();
    void leavingTheGroup();
    void visibility();
    void boundReadOnlyVisibility();
    void shortcutLookups();
    void keyEvents_data();
    void keyEvents();
    void shortcutWinsOverFocusedEditor();
    void textKeepsItsWordDeletingKey();
    void enterKeysServeEachOther_data();
    void enterKeysServeEachOther();
    void attachedTarget();
    void propertyAccessors();

private:
    // Shared by the tests that create plain object trees. Those trees are locals of their test, so
    // they are gone before the engine is.
    QQmlEngine m_engine;
};

// Each refused call must return false and leave the model silent: the two spies stay at zero until
// the one legitimate removal at the end.
void tst_ActionManager::refusals()
{
    std::unique_ptr<QObject> root = QmlTesting::create(m_engine, R"(
import QtQuick.Controls
import Quelda.App
ActionManager {
    Action { objectName: "one" }
}
)");
    auto *manager = qobject_cast<ActionManager *>(root.get());
    QVERIFY(manager);
    QCOMPARE(manager->count(), 1);
    QObject *one = manager->at(0);
    QObject plain;
    QAbstractItemModelTester tester(manager);
    QSignalSpy inserted(manager, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(manager, &QAbstractItemModel::rowsRemoved);

    // Three reasons to refuse an add: the action is already in the group, the pointer is null, or
    // the object is not an Action.
    QVERIFY(!manager->add(one));
    QVERIFY(!manager->add(nullptr));
    QVERIFY(!manager->add(&plain));
    QVERIFY(!manager->remove(&plain));
    QVERIFY(!manager->remove(nullptr));
    QCOMPARE(manager->count(), 1);
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(removed.count(), 0);
    // An index just past the end and a negative one both give null, so callers may probe without
    // checking the range first.
    QCOMPARE(manager->at(1), nullptr);
    QCOMPARE(manager->at(-1), nullptr);
    QCOMPARE(manager->find(QStringLiteral("one")), one);
    // Names are matched with case, so "One" does not find "one".
    QCOMPARE(manager->find(QStringLiteral("One")), nullptr);
    QCOMPARE(manager->findManager(one), manager);
    QCOMPARE(manager->findManager(&plain), nullptr);

    // Removal succeeds once; the second call finds nothing to remove and adds no signal. The
    // action itself lives on and merely has no group any more.
    QVERIFY(manager->remove(one));
    QVERIFY(!manager->remove(one));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(manager->findManager(one), nullptr);
}

// Rows are sorted by the optional sortOrder property, both for actions declared in QML and for
// those added later.
void tst_ActionManager::rowsFollowSortOrder()
{
    std::unique_ptr<QObject> root = QmlTesting::create(m_engine, R"(
import QtQuick
import QtQuick.Controls
import Quelda.App
Item {
    property ActionManager manager: ActionManager {
        Action { objectName: "two"; property int sortOrder: 2 }
        Action { objectName: "none" }
        Action { objectName: "minus"; property int sortOrder: -1 }
        Action { objectName: "zero"; property int sortOrder: 0 }
    }
    property Action lateZero: Action { objectName: "lateZero"; property int sortOrder: 0 }
    property Action lateOne: Action { objectName: "lateOne"; property int sortOrder: 1 }
}
)");
    QVERIFY(root);
    auto *manager = root->property("manager").value<ActionManager *>();
    QAbstractItemModelTester tester(manager);
    // Declared as 2, none, -1, 0. A missing sortOrder counts as 0, and equal values keep the order
    // in which they were added, so "none" stays ahead of "zero".
    QCOMPARE(objectNames(manager->actions()), QStringList({ "minus", "none", "zero", "two" }));

    QSignalSpy inserted(manager, &QAbstractItemModel::rowsInserted);
    QVERIFY(manager->add(root->property("lateZero").value<QObject *>()));
    QVERIFY(manager->add(root->property("lateOne").value<QObject *>()));
    QCOMPARE(objectNames(manager->actions()),
        QStringList({ "minus", "none", "zero", "lateZero", "lateOne", "two" }));
    QCOMPARE(inserted.count(), 2);
    // Argument 1 of rowsInserted is the first new row. lateZero (0) goes behind the existing zeros
    // at rows 1 and 2, hence row 3; lateOne (1) then fits between it and "two", hence row 4.
    QCOMPARE(inserted.at(0).at(1).toInt(), 3);
    QCOMPARE(inserted.at(1).at(1).toInt(), 4);

    const QModelIndex row = manager->index(4, 0);
    QCOMPARE(manager->roleNames().value(ActionManager::QmlActionRole), QByteArray("qmlAction"));
    QCOMPARE(manager->data(row, ActionManager::QmlActionRole).value<QObject *>()->objectName(),
        QStringLiteral("lateOne"));
    // The action is offered under its own role only; a view that asks for display text gets an
    // invalid variant.
    QVERIFY(!manager->data(row, Qt::DisplayRole).isValid());
}

// Several order changes in one go are gathered into a single deferred model reset instead of one
// reset per change.
void tst_ActionManager::sortOrderChangesResetOnce()
{
    std::unique_ptr<QObject> root = QmlTesting::create(m_engine, R"(
import QtQuick.Controls
import Quelda.App
ActionManager {
    Action { objectName: "a"; property int sortOrder: 1 }
    Action { objectName: "b"; property int sortOrder: 2 }
    Action { objectName: "c"; property int sortOrder: 3 }
}
)");
    auto *manager = qobject_cast<ActionManager *>(root.get());
    QVERIFY(manager);
    QAbstractItemModelTester tester(manager);
    QSignalSpy resets(manager, &QAbstractItemModel::modelReset);
    QSignalSpy counts(manager, &ActionManager::countChanged);

    // Indexing by row is correct here only because the rows do not move until the event loop runs.
    // With immediate sorting, at(1) would already be a different action after the first write.
    manager->at(0)->setProperty("sortOrder", 9);
    manager->at(1)->setProperty("sortOrder", 8);
    manager->at(2)->setProperty("sortOrder", 7);
    QCOMPARE(objectNames(manager->actions()), QStringList({ "a", "b", "c" }));
    // Waiting spins the event loop, which lets the pending sort run. The values are now a=9, b=8,
    // c=7, so the order turns around to c, b, a.
    QTRY_COMPARE_WITH_TIMEOUT(resets.count(), 1, 30000);
    QCOMPARE(objectNames(manager->actions()), QStringList({ "c", "b", "a" }));
    // The reset announces countChanged once too, although there are still three actions.
    QCOMPARE(counts.count(), 1);
    // One more pass through the event loop would bring out a second reset left in the queue.
    QCoreApplication::processEvents();
    QCOMPARE(resets.count(), 1);
}

// An action can leave by being destroyed or through the QML list property; both must produce
// proper row removals.
void tst_ActionManager::leavingTheGroup()
{
    std::unique_ptr<QObject> root = QmlTesting::create(m_engine, R"(
import QtQuick.Controls
import Quelda.App
ActionManager {
    Action { objectName: "a" }
    Action { objectName: "b" }
    Action { objectName: "c" }
}
)");
    auto *manager = qobject_cast<ActionManager *>(root.get());
    QVERIFY(manager);
    QAbstractItemModelTester tester(manager);
    QSignalSpy removed(manager, &QAbstractItemModel::rowsRemoved);
    QSignalSpy counts(manager, &ActionManager::countChanged);
    QSignalSpy visible(manager, &ActionManager::visibleActionsChanged);

    // Deleted without calling remove() first: the group has to notice the destruction itself, or
    // it would keep a dangling pointer at row 1.
    delete manager->at(1);
    QCOMPARE(objectNames(manager->actions()), QStringList({ "a", "c" }));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(1).toInt(), 1);
    QCOMPARE(counts.count(), 1);
    QCOMPARE(visible.count(), 1);

    // Reaches the list by property name, the way QML code does, and so covers the list's own
    // count, at and clear functions.
    QQmlListReference list(manager, "actions");
    QCOMPARE(list.count(), 2);
    QCOMPARE(list.at(1)->objectName(), QStringLiteral("c"));
    list.clear();
    QCOMPARE(manager->count(), 0);
    // One removal from the deletion above plus one for each of the two actions cleared: clearing
    // reports rows singly.
    QCOMPARE(removed.count(), 3);
}

// Two lists are derived from the optional properties "visible" and "nativeVisible", and each has
// its own change signal.
void tst_ActionManager::visibility()
{
    std::unique_ptr<QObject> root = QmlTesting::create(m_engine, R"(
import QtQuick.Controls
import Quelda.App
ActionManager {
    Action { objectName: "plain" }
    Action { objectName: "hidden"; property bool visible: false }
    Action { objectName: "nativeOnly"; property bool visible: false; property bool nativeVisible: true }
    Action { objectName: "notNative"; property bool visible: true; property bool nativeVisible: false }
}
)");
    auto *manager = qobject_cast<ActionManager *>(root.get());
    QVERIFY(manager);
    // An action without "visible" counts as visible. In the native list a declared "nativeVisible"
    // takes precedence, which lets "nativeOnly" in and keeps "notNative" out; without it "visible"
    // decides, so "hidden" is in neither list.
    QCOMPARE(objectNames(manager->visibleActions()), QStringList({ "plain", "notNative" }));
    QCOMPARE(
        objectNames(manager->nativelyVisibleActions()), QStringList({ "plain", "nativeOnly" }));

    QSignalSpy visibleChanges(manager, &ActionManager::visibleActionsChanged);
    QSignalSpy nativeChanges(manager, &ActionManager::nativelyVisibleActionsChanged);
    QSignalSpy dataChanges(manager, &QAbstractItemModel::dataChanged);
    // "hidden" declares no "nativeVisible", so its "visible" feeds both lists and both signals
    // must fire.
    manager->at(1)->setProperty("visible", true);
    QCOMPARE(visibleChanges.count(), 1);
    QCOMPARE(nativeChanges.count(), 1);
    QCOMPARE(dataChanges.count(), 1);
    QCOMPARE(dataChanges.at(0).at(0).toModelIndex().row(), 1);
    QCOMPARE(
        objectNames(manager->visibleActions()), QStringList({ "plain", "hidden", "notNative" }));

    // Here only the native list is affected: its signal count goes from 1 to 2 while the other
    // stays at 1. With "hidden" shown above, all four actions are now natively visible.
    manager->at(3)->setProperty("nativeVisible", true);
    QCOMPARE(visibleChanges.count(), 1);
    QCOMPARE(nativeChanges.count(), 2);
    QCOMPARE(manager->nativelyVisibleActions().size(), 4);

    // The Action's own text is followed as well.
    manager->at(0)->setProperty("text", QStringLiteral("Plain"));
    // One dataChanged each for the "visible", "nativeVisible" and text changes; the third one
    // points at row 0, the action whose text was set.
    QCOMPARE(dataChanges.count(), 3);
    QCOMPARE(dataChanges.at(2).at(0).toModelIndex().row(), 0);
}

// A readonly visibility bound to live state is announced like a writable one, so menus and
// tool bars built from the group drop and take back the action.
void tst_ActionManager::boundReadOnlyVisibility()
{
    std::unique_ptr<QObject> root = QmlTesting::create(m_engine, R"(
import QtQuick.Controls
import Quelda.App
ActionManager {
    id: group
    property bool live: false
    Action { objectName: "plain" }
    Action {
        objectName: "bound"
        readonly property bool visible: group.live
        readonly property bool nativeVisible: !group.live
    }
}
)");
    auto *manager = qobject_cast<ActionManager *>(root.get());
    QVERIFY(manager);
    QCOMPARE(objectNames(manager->visibleActions()), QStringList({ "plain" }));
    QCOMPARE(objectNames(manager->nativelyVisibleActions()), QStringList({ "plain", "bound" }));

    QSignalSpy visibleChanges(manager, &ActionManager::visibleActionsChanged);
    QSignalSpy nativeChanges(manager, &ActionManager::nativelyVisibleActionsChanged);
    QSignalSpy dataChanges(manager, &QAbstractItemModel::dataChanged);
    // Nothing writes to the action itself. The single write to the group's "live" re-evaluates
    // both bindings, and the group has to pick that up from their change notifications.
    root->setProperty("live", true);
    // One write changes two properties, so the exact number of signals is left open; only silence
    // is a failure.
    QVERIFY(visibleChanges.count() >= 1);
    QVERIFY(nativeChanges.count() >= 1);
    QVERIFY(dataChanges.count() >= 1);
    QCOMPARE(objectNames(manager->visibleActions()), QStringList({ "plain", "bound" }));
    QCOMPARE(objectNames(manager->nativelyVisibleActions()), QStringList({ "plain" }));
}

// Compares the lookup within one group with the attached object's lookup, which goes through the
// groups in turn.
void tst_ActionManager::shortcutLookups()
{
    // Groups are searched in the order they were made.
    std::unique_ptr<QObject> firstRoot = QmlTesting::create(m_engine, R"(
import QtQuick.Controls
import Quelda.App
ActionManager {
    objectName: "first"
    Action { objectName: "noShortcut" }
    Action { objectName: "save"; shortcut: "Ctrl+S" }
}
)");
    std::unique_ptr<QObject> secondRoot = QmlTesting::create(m_engine, R"(
import QtQuick.Controls
import Quelda.App
ActionManager {
    objectName: "second"
    Action { objectName: "saveToo"; shortcut: "Ctrl+S" }
    Action { objectName: "standard"; shortcut: StandardKey.Copy }
    Action { objectName: "find"; shortcut: "Ctrl+F" }
}
)");
    auto *first = qobject_cast<ActionManager *>(firstRoot.get());
    auto *second = qobject_cast<ActionManager *>(secondRoot.get());
    QVERIFY(first && second);

    // An empty string matches nothing, not even "noShortcut", which has no shortcut at all.
    QCOMPARE(first->findByShortcut(QString()), nullptr);
    QCOMPARE(first->findByShortcut(QStringLiteral("Ctrl+S"))->objectName(), QStringLiteral("save"));
    // The text must match exactly, case included, and the search stays inside its own group:
    // "Ctrl+F" exists only in the second one.
    QCOMPARE(first->findByShortcut(QStringLiteral("ctrl+s")), nullptr);
    QCOMPARE(first->findByShortcut(QStringLiteral("Ctrl+F")), nullptr);

    // Passing true creates the attached object if the action has none yet.
    auto *attached = qobject_cast<ActionManagerAttached *>(
        qmlAttachedPropertiesObject<ActionManager>(first->at(0), true));
    QVERIFY(attached);
    // Both groups hold "Ctrl+S" and the earlier group wins. "Ctrl+F" is missing from the first, so
    // the search moves on to row 2 of the second.
    QCOMPARE(attached->findActionForShortcut(QStringLiteral("Ctrl+S")), first->at(1));
    QCOMPARE(attached->findActionForShortcut(QStringLiteral("Ctrl+F")), second->at(2));
    QCOMPARE(attached->findActionForShortcut(QString()), nullptr);
    // Unlike the shortcut lookup, this one returns a group, matched by its objectName.
    QCOMPARE(attached->find(QStringLiteral("second")), second);
    QCOMPARE(attached->find(QStringLiteral("third")), nullptr);
}

// The "consumed" column says whether the event must be stopped before it reaches its receiver.
void tst_ActionManager::keyEvents_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("consumed");

    const int press = QEvent::KeyPress;
    const int shortcut = QEvent::ShortcutOverride;
    // An action does have the shortcut "K", yet an unmodified letter must get through, or it could
    // not be typed anywhere.
    QTest::newRow("plain letter of an action") << press << int(Qt::Key_K) << 0 << "k" << false;
    QTest::newRow("function key of an action") << press << int(Qt::Key_F5) << 0 << "" << true;
    // Qt sends ShortcutOverride ahead of the key press to let the receiver claim the key, so it
    // has to be stopped as well.
    QTest::newRow("function key override") << shortcut << int(Qt::Key_F5) << 0 << "" << true;
    QTest::newRow("key of a disabled action") << press << int(Qt::Key_F6) << 0 << "" << false;
    QTest::newRow("lone control") << press << int(Qt::Key_Control) << int(Qt::ControlModifier) << ""
                                  << false;
    // Ctrl+K carries a control character as its text. Having text is therefore not enough to treat
    // a key as typing; the modifier has to count.
    QTest::newRow("combination with text")
        << shortcut << int(Qt::Key_K) << int(Qt::ControlModifier) << "\x0b" << true;
    QTest::newRow("key of no action") << press << int(Qt::Key_F7) << 0 << "" << false;
}

// Runs once for each data row with a fresh group. Row 1 of the group is the F5 action, and F6
// belongs to a disabled one.
void tst_ActionManager::keyEvents()
{
    QFETCH(int, type);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(bool, consumed);

    std::unique_ptr<QObject> root = QmlTesting::create(m_engine, R"(
import QtQuick.Controls
import Quelda.App
ActionManager {
    Action { shortcut: "K" }
    Action { shortcut: "F5" }
    Action { shortcut: "F6"; enabled: false }
    Action { shortcut: "Ctrl+K" }
}
)");
    auto *manager = qobject_cast<ActionManager *>(root.get());
    QVERIFY(manager);

    KeyRecorder receiver;
    QKeyEvent event(QEvent::Type(type), key, Qt::KeyboardModifiers(modifiers), text);
    // The receiver has no link to the group and no filter of its own, so only a filter on the
    // application can stop this event.
    QCoreApplication::sendEvent(&receiver, &event);
    QCOMPARE(receiver.received == 0, consumed);

    // An action receives its own keys whatever they are.
    QKeyEvent again(QEvent::Type(type), key, Qt::KeyboardModifiers(modifiers), text);
    // For the F5 rows this is the very key that was stopped on its way to the other receiver. The
    // filter is called directly with the action as the watched object, and a fresh event is used
    // because the first has already been delivered.
    QCOMPARE(manager->eventFilter(manager->at(1), &again), false);
}

void tst_ActionManager::shortcutWinsOverFocusedEditor()
{
    // The text input claims Ctrl+A (select all) and plain letters for itself.
    QmlTesting::Window scene(R"(
import QtQuick
import QtQuick.Controls
import Quelda.App
Item {
    id: root
    property int triggers: 0
    property ActionManager group: ActionManager {
        Action { shortcut: "Ctrl+A"; onTriggered: root.triggers += 1 }
        Action { shortcut: "B"; onTriggered: root.triggers += 100 }
    }
    TextInput { objectName: "input"; width: 200; height: 30; focus: true; text: "typed" }
}
)",
        300, 100);
    // Without an active window and focus the clicks would miss the editor, and the checks below
    // would prove nothing.
    QQuickItem *input = scene.focusedItem(QStringLiteral("input"));
    QVERIFY2(input != nullptr, "the window is not active with its input focused");

    QTest::keyClick(&scene.window, Qt::Key_A, Qt::ControlModifier);
    // The two actions add 1 and 100, so the total tells which one ran and how often; a double
    // trigger would give 2.
    QCOMPARE(scene.root->property("triggers").toInt(), 1);
    // An empty selection shows that the editor did not act on Ctrl+A in addition to the action.
    QCOMPARE(input->property("selectedText").toString(), QString());

    QTest::keyClick(&scene.window, Qt::Key_B);
    // The plain letter goes to the editor, although the second action has it as its shortcut.
    QCOMPARE(input->property("text").toString(), QStringLiteral("typedb"));
}

// Alt+Backspace deletes the word before the cursor in text, whatever action shares the key:
// the canvas's Delete asked to delete the current card from the scene text.
void tst_ActionManager::textKeepsItsWordDeletingKey()
{
    // Declared before the scene so that it outlives it. Qt calls the filter installed last first,
    // so filters installed while the scene is built run ahead of this one. Qt drops it from the
    // application when it is destroyed at the end of the test, so later tests run without it.
    TextChordFilter textFilter;
    QCoreApplication::instance()->installEventFilter(&textFilter);
    QmlTesting::Window scene(R"(
import QtQuick
import QtQuick.Controls
import Quelda.App
Item {
    id: root
    property int triggers: 0
    property ActionManager group: ActionManager {
        Action { shortcut: "Alt+Backspace"; onTriggered: root.triggers += 1 }
    }
    TextEdit {
        objectName: "input"
        width: 200; height: 30; focus: true; text: "Brick and Steel"
        Component.onCompleted: cursorPosition = 9
    }
}
)",
        300, 100);
    QQuickItem *input = scene.focusedItem(QStringLiteral("input"));
    QVERIFY2(input != nullptr, "the window is not active with its input focused");

    QTest::keyClick(&scene.window, Qt::Key_Backspace, Qt::AltModifier);
    QCOMPARE(scene.root->property("triggers").toInt(), 0);
    // Position 9 lies right behind "and" (5 letters, a space, 3 letters). Removing that word
    // leaves the spaces on both sides of it, hence two in a row.
    QCOMPARE(input->property("text").toString(), QStringLiteral("Brick  Steel"));
}

void tst_ActionManager::enterKeysServeEachOther_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // Expected sum after one press: 1 stands for the "Ctrl+Shift+Enter" action, 100 for the
    // "Ctrl+Return" one and 0 for neither.
    QTest::addColumn<int>("triggers");

    const int ctrlShift = int(Qt::ControlModifier | Qt::ShiftModifier);
    // Qt adds this modifier to keys from the keypad. The shortcuts do not name it, so it must not
    // prevent a match.
    const int keypad = int(Qt::KeypadModifier);
    QTest::newRow("Return for an Enter shortcut") << int(Qt::Key_Return) << ctrlShift << 1;
    QTest::newRow("keypad Enter for an Enter shortcut")
        << int(Qt::Key_Enter) << (ctrlShift | keypad) << 1;
    QTest::newRow("keypad Enter for a Return shortcut")
        << int(Qt::Key_Enter) << (int(Qt::ControlModifier) | keypad) << 100;
    QTest::newRow("Return for a Return shortcut") << int(Qt::Key_Return) << int(Qt::ControlModifier)
                                                  << 100;
    // Only the two Enter keys are interchangeable; the other modifiers still have to match, and no
    // action uses Alt.
    QTest::newRow("other modifiers") << int(Qt::Key_Return) << int(Qt::AltModifier) << 0;
}

// Laptops have no keypad Enter: a shortcut that names either Enter key is served by both,
// once per press, and the focused editor gets no line break from it.
void tst_ActionManager::enterKeysServeEachOther()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, triggers);

    QmlTesting::Window scene(R"(
import QtQuick
import QtQuick.Controls
import Quelda.App
Item {
    id: root
    property int triggers: 0
    property ActionManager group: ActionManager {
        Action { shortcut: "Ctrl+Shift+Enter"; onTriggered: root.triggers += 1 }
        Action { shortcut: "Ctrl+Return"; onTriggered: root.triggers += 100 }
    }
    TextEdit { objectName: "input"; width: 200; height: 30; focus: true; text: "typed" }
}
)",
        300, 100);
    QQuickItem *input = scene.focusedItem(QStringLiteral("input"));
    QVERIFY2(input != nullptr, "the window is not active with its input focused");

    QTest::keyClick(&scene.window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // A press served twice, once for each Enter key, would show up here as 2 or 200.
    QCOMPARE(scene.root->property("triggers").toInt(), triggers);
    // When no action takes the key, the editor is free to handle it, so its text is checked only
    // for served presses.
    if (triggers > 0)
        QCOMPARE(input->property("text").toString(), QStringLiteral("typed"));
}

// Follows one action through its attached "target" property: from the first group to the second,
// through the second's destruction, and back to the first.
void tst_ActionManager::attachedTarget()
{
    std::unique_ptr<QObject> root = QmlTesting::create(m_engine, R"(
import QtQuick
import QtQuick.Controls
import Quelda.App
Item {
    id: root
    property ActionManager groupA: ActionManager { }
    property ActionManager groupB: ActionManager { }
    property Action action: Action { ActionManager.target: root.groupA }
    property QtObject plain: QtObject { }
}
)");
    QVERIFY(root);
    auto *groupA = root->property("groupA").value<ActionManager *>();
    std::unique_ptr<ActionManager> groupB(root->property("groupB").value<ActionManager *>());
    // Without a parent, groupB is not deleted as part of an object tree, and the unique_ptr can
    // end its life in the middle of the test.
    groupB->setParent(nullptr);
    QObject *action = root->property("action").value<QObject *>();
    QCOMPARE(groupA->actions(), QList<QObject *>({ action }));

    // Passing false creates nothing: the attached object must already exist, because the QML
    // assigned a target through it.
    auto *attached = qobject_cast<ActionManagerAttached *>(
        qmlAttachedPropertiesObject<ActionManager>(action, false));
    QVERIFY(attached);
    QSignalSpy targetChanges(attached, &ActionManagerAttached::targetChanged);
    // Setting a target moves the action: it leaves the old group and joins the new one, with a
    // single targetChanged.
    attached->setTarget(groupB.get());
    QCOMPARE(groupA->count(), 0);
    QCOMPARE(groupB->actions(), QList<QObject *>({ action }));
    QCOMPARE(targetChanges.count(), 1);

    // A destroyed target is never called again.
    groupB.reset();
    // The stored target turns null with the group's destruction, so the next setTarget has no old
    // group to take the action out of. The action outlives the group that held it.
    QCOMPARE(attached->target(), nullptr);
    attached->setTarget(groupA);
    QCOMPARE(groupA->actions(), QList<QObject *>({ action }));
    // Two in total, which leaves room for only one signal between the destruction and the new
    // target.
    QCOMPARE(targetChanges.count(), 2);

    auto *plainAttached
        = qobject_cast<ActionManagerAttached *>(qmlAttachedPropertiesObject<ActionManager>(
            root->property("plain").value<QObject *>(), true));
    QSignalSpy plainChanges(plainAttached, &ActionManagerAttached::targetChanged);
    // A plain object accepts a target and announces it, but the group refuses it as a member
    // because it is not an Action, so the count stays at 1.
    plainAttached->setTarget(groupA);
    QCOMPARE(groupA->count(), 1);
    QCOMPARE(plainChanges.count(), 1);
}

// Covers the free functions that read and write an action's properties by name, both built-in ones
// such as "text" and ones declared in QML such as "sortOrder".
void tst_ActionManager::propertyAccessors()
{
    std::unique_ptr<QObject> root = QmlTesting::create(m_engine, R"(
import QtQuick.Controls
Action {
    text: "Save"
    property int sortOrder: 4
}
)");
    QVERIFY(root);
    QObject *action = root.get();
    QCOMPARE(readActionProperty(action, "text").toString(), QStringLiteral("Save"));
    QCOMPARE(readActionProperty(action, "sortOrder").toInt(), 4);
    // An undeclared name, an empty name and a null object all read as an invalid variant, so the
    // caller needs no check beforehand.
    QVERIFY(!readActionProperty(action, "undeclared").isValid());
    QVERIFY(!readActionProperty(action, QByteArray()).isValid());
    QVERIFY(!readActionProperty(nullptr, "text").isValid());

    QVERIFY(writeActionProperty(action, "text", QStringLiteral("Save As")));
    QCOMPARE(action->property("text").toString(), QStringLiteral("Save As"));
    QVERIFY(writeActionProperty(action, "sortOrder", 7));
    QCOMPARE(action->property("sortOrder").toInt(), 7);
    QVERIFY(writeActionProperty(action, "shortcut", QStringLiteral("Ctrl+S")));
    // Writing an invalid variant clears the shortcut and still counts as success. Reading it
    // afterwards gives an invalid variant, not an empty string.
    QVERIFY(writeActionProperty(action, "shortcut", QVariant()));
    QVERIFY(!readActionProperty(action, "shortcut").isValid());
    // Writes report a null object or an empty name by returning false.
    QVERIFY(!writeActionProperty(nullptr, "text", QStringLiteral("x")));
    QVERIFY(!writeActionProperty(action, QByteArray(), QStringLiteral("x")));

    // Not an action: the same names are read from the object itself.
    QObject plain;
    plain.setObjectName(QStringLiteral("plain"));
    QCOMPARE(readActionProperty(&plain, "objectName").toString(), QStringLiteral("plain"));
}

// The macro creates the application object before the test object, so m_engine is never built
// without one. The moc output is included below because a Q_OBJECT class is defined in this source
// file.
QTEST_MAIN(tst_ActionManager)
#include "tst_actionmanager.moc"
