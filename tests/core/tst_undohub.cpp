/*
 * Checks that property changes made through setters become undo steps, and under which conditions
 * they don't. Card plays the model object: its recorded setters hold an ObjectPropertyUndoGuard
 * while they change a value, and the resulting command goes to the stack that UndoHub calls
 * active. init() gives every test a fresh active UndoStack and cleanup() removes it, but the hub,
 * its settings and the record ids live on between tests. Tests that change such shared state
 * therefore have to put it back, and the id test has to run first.
 */
#include <QtTest>

#include "core/objectpropertyinfo.h"
#include "core/objectpropertyundocommand.h"
#include "core/objectpropertyundoguard.h"
#include "core/undohub.h"
#include "core/undostack.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QScopedValueRollback>
#include <QThread>

#include <array>
#include <memory>

Q_IMPORT_QML_PLUGIN(Quelda_AppPlugin)

namespace {

// A model object whose setters record their changes the way model classes do.
class Card : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("UndoBundleFor_type", "cursorPosition, ")
    Q_PROPERTY(QString color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(int type READ type WRITE setType NOTIFY typeChanged)
    Q_PROPERTY(
        int cursorPosition READ cursorPosition WRITE setCursorPosition NOTIFY cursorPositionChanged)
    Q_PROPERTY(int readOnly READ type CONSTANT)

public:
    explicit Card(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    QString color() const { return m_color; }
    // An unchanged value returns before a guard exists, so it leaves no step. The guard must be
    // opened before the assignment, while the old value can still be read, and kept in a local so
    // that it closes after the new one is set.
    void setColor(const QString &value)
    {
        if (m_color == value)
            return;
        const auto guard = openGuard("color");
        m_color = value;
        ++colorWrites;
        emit colorChanged();
    }

    // Changing the type moves the cursor as well; undo restores both.
    int type() const { return m_type; }
    // The cursor is written directly, not through its setter, and lies within the same guard. Type
    // 2, for example, puts it at 20.
    void setType(int value)
    {
        if (m_type == value)
            return;
        const auto guard = openGuard("type");
        m_type = value;
        m_cursorPosition = value * 10;
        emit typeChanged();
        emit cursorPositionChanged();
    }

    int cursorPosition() const { return m_cursorPosition; }
    // Opens no guard, so moving the cursor alone is never an undo step; its value is recorded only
    // along with type.
    void setCursorPosition(int value)
    {
        if (m_cursorPosition == value)
            return;
        m_cursorPosition = value;
        emit cursorPositionChanged();
    }

    int colorWrites = 0;

signals:
    void colorChanged();
    void typeChanged();
    void cursorPositionChanged();

private:
    // Gives null when the property has no record, as on another thread, or when its record is
    // locked. The lock matters during undo and redo: they write through these same setters, which
    // would otherwise record the restoring as a new change.
    std::unique_ptr<ObjectPropertyUndoGuard> openGuard(const QByteArray &property)
    {
        ObjectPropertyInfo *info = ObjectPropertyInfo::get(this, property);
        if (info == nullptr || info->isLocked)
            return nullptr;
        return std::make_unique<ObjectPropertyUndoGuard>(this, info->property, true);
    }

    QString m_color = QStringLiteral("white");
    int m_type = 0;
    int m_cursorPosition = 0;
};

// Adds no properties, so a record for color must still name Card as the declaring class.
class RedCard : public Card
{
    Q_OBJECT
};

} // namespace

class tst_UndoHub : public QObject
{
    Q_OBJECT

private slots:
    void firstRecordIdIs1001(); // must stay the first test
    void init();
    void cleanup();

    void runOfChangesIsOneStep();
    void twoObjectsGiveSeparateSteps();
    void linkedPropertiesTravelTogether();
    void undoDisabledRecordsNothing();
    void lockedRecordRecordsNothing();
    void deadObjectsCommandsDoNothing();
    void recordsAreSharedAndUntrackable_data();
    void recordsAreSharedAndUntrackable();
    void recordsBelongToTheirObject();
    void macrosAndClearAllStacks();
    void stacksJoinAndReportActivity();
    void mergeTimeGap();
    void qmlSingleton();
    void otherThreadsRecordNothing();

private:
    UndoStack *m_stack = nullptr;
};

// Ids come from one counter for the whole process and are given out when a record is first
// requested. Any earlier test touching a Card would use up 1001, and Qt Test runs the slots in the
// order of their declaration.
void tst_UndoHub::firstRecordIdIs1001()
{
    Card card;
    ObjectPropertyInfo *info = ObjectPropertyInfo::get(&card, "color");
    QVERIFY(info);
    QCOMPARE(info->id, 1001);
    QCOMPARE(ObjectPropertyInfo::get(&card, "type")->id, 1002);
}

void tst_UndoHub::init()
{
    m_stack = new UndoStack;
    m_stack->setActive(true);
}

// undoDisabled is static and would otherwise carry over into the next test.
void tst_UndoHub::cleanup()
{
    delete m_stack;
    m_stack = nullptr;
    UndoHub::undoDisabled = false;
}

// Three changes in a row to one property of one object merge into a single step that keeps the
// first old value and the last new one: undo goes from blue straight to white, redo straight back
// to blue.
void tst_UndoHub::runOfChangesIsOneStep()
{
    UndoHub *hub = UndoHub::instance();
    QVERIFY(!hub->canUndo());
    Card card;
    card.setColor("red");
    card.setColor("green");
    card.setColor("blue");
    QCOMPARE(m_stack->count(), 1);
    QCOMPARE(m_stack->text(0), QStringLiteral("%1.color").arg(card.metaObject()->className()));
    QVERIFY(hub->canUndo());
    QVERIFY(hub->property("canUndo").toBool());

    hub->undo();
    QCOMPARE(card.color(), QStringLiteral("white"));
    QCOMPARE(m_stack->count(), 1); // undo recorded nothing new
    QVERIFY(hub->canRedo());

    hub->redo();
    QCOMPARE(card.color(), QStringLiteral("blue"));
    QCOMPARE(m_stack->count(), 1);

    // Undo must work again after a redo, and still go to white instead of an intermediate colour.
    hub->undo();
    QCOMPARE(card.color(), QStringLiteral("white"));
}

// A command can merge only with the one on top of the stack. The second object's step lies between
// the two changes of the first, so red, red, blue stay three steps.
void tst_UndoHub::twoObjectsGiveSeparateSteps()
{
    Card first;
    Card second;
    first.setColor("red");
    second.setColor("red");
    first.setColor("blue");
    QCOMPARE(m_stack->count(), 3);

    m_stack->undo();
    QCOMPARE(first.color(), QStringLiteral("red"));
    QCOMPARE(second.color(), QStringLiteral("red"));
    m_stack->undo();
    QCOMPARE(second.color(), QStringLiteral("white"));
    m_stack->redo();
    m_stack->redo();
    QCOMPARE(first.color(), QStringLiteral("blue"));
    QCOMPARE(second.color(), QStringLiteral("red"));
}

void tst_UndoHub::linkedPropertiesTravelTogether()
{
    Card card;
    // The class info ends in a comma and a blank; the list must still hold one name and no empty
    // entry.
    QCOMPARE(ObjectPropertyInfo::get(&card, "type")->linkedProperties,
        QList<QByteArray> { "cursorPosition" });
    card.setCursorPosition(3);
    card.setType(2);
    QCOMPARE(card.cursorPosition(), 20);

    // Writing type 0 back runs setType(), which puts the cursor at 0 * 10 = 0. Getting 3 therefore
    // needs the recorded cursor value to be written too, after the type.
    m_stack->undo();
    QCOMPARE(card.type(), 0);
    QCOMPARE(card.cursorPosition(), 3);
    m_stack->redo();
    QCOMPARE(card.type(), 2);
    QCOMPARE(card.cursorPosition(), 20);
}

// Covers three ways of not recording: the global switch, a guard opened while the switch was on,
// and no active stack. The card itself must change in each case.
void tst_UndoHub::undoDisabledRecordsNothing()
{
    UndoHub *hub = UndoHub::instance();
    Card card;
    {
        const QScopedValueRollback<bool> disabled(UndoHub::undoDisabled, true);
        // active() hides the stack while recording is off, whereas activeStack() and the property
        // keep reporting it.
        QCOMPARE(UndoHub::active(), nullptr);
        QCOMPARE(hub->activeStack(), m_stack);
        QCOMPARE(hub->property("active").value<QUndoStack *>(), m_stack);
        card.setColor("red");
        // The macro calls must do nothing as well: an opened macro would leave an entry on the
        // stack even if it were empty.
        UndoHub::beginMacro("ignored");
        card.setType(4);
        UndoHub::endMacro();
    }
    QCOMPARE(m_stack->count(), 0);
    QCOMPARE(card.color(), QStringLiteral("red"));
    QCOMPARE(UndoHub::active(), m_stack);

    // A guard opened while recording was off builds nothing, even when it
    // closes after recording is back (the setter's own guard records
    // "green"); without an active stack nothing is recorded either.
    {
        std::unique_ptr<ObjectPropertyUndoGuard> guard;
        {
            const QScopedValueRollback<bool> disabled(UndoHub::undoDisabled, true);
            guard = std::make_unique<ObjectPropertyUndoGuard>(&card, "color");
        }
        card.setProperty("color", "green");
    }
    // Blue goes unrecorded, so the single step still reads red to green. Undoing it writes red,
    // even though the card was blue by then.
    m_stack->setActive(false);
    card.setColor("blue");
    m_stack->setActive(true);
    QCOMPARE(m_stack->count(), 1);
    m_stack->undo();
    QCOMPARE(card.color(), QStringLiteral("red"));
}

// While the record is locked, the setter still changes the colour but records nothing, and a
// command built by hand reports id -1, which in Qt means that it can't be merged.
void tst_UndoHub::lockedRecordRecordsNothing()
{
    Card card;
    ObjectPropertyInfo *info = ObjectPropertyInfo::get(&card, "color");
    info->isLocked = true;
    card.setColor("red");
    ObjectPropertyUndoCommand command(&card, "color");
    QCOMPARE(command.id(), -1);
    info->isLocked = false;
    QCOMPARE(m_stack->count(), 0);

    // The old value is read when the guard opens, so this step holds red, although the change to
    // red was never recorded.
    card.setColor("blue");
    QCOMPARE(m_stack->count(), 1);
    m_stack->undo();
    QCOMPARE(card.color(), QStringLiteral("red"));
    // Undo locks the record for its own write and has to release it, or later changes would be
    // lost.
    QVERIFY(!info->isLocked);
}

// Card lives on the heap so that it can be destroyed while its command is still on the stack,
// below the survivor's.
void tst_UndoHub::deadObjectsCommandsDoNothing()
{
    auto *card = new Card;
    card->setColor("red");
    Card survivor;
    survivor.setColor("green");
    QCOMPARE(m_stack->count(), 2);
    m_stack->undo();
    QCOMPARE(survivor.color(), QStringLiteral("white"));
    m_stack->redo();

    delete card;
    m_stack->undo(); // survivor
    // QUndoStack deletes a command that turns out obsolete when undone, so the count falls from 2
    // to 1 and the next redo reaches the survivor's step.
    m_stack->undo(); // the dead card's command is obsolete and leaves
    QCOMPARE(m_stack->count(), 1);
    QCOMPARE(survivor.color(), QStringLiteral("white"));
    m_stack->redo();
    QCOMPARE(survivor.color(), QStringLiteral("green"));
}

void tst_UndoHub::recordsAreSharedAndUntrackable_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<bool>("trackable");

    QTest::newRow("writable") << QByteArray("color") << true;
    QTest::newRow("read-only") << QByteArray("readOnly") << false;
    QTest::newRow("missing") << QByteArray("nothing") << false;
}

// A property that is missing or can't be written has no record, and a command for it gets id -1.
// For a writable one, repeated requests give the same record.
void tst_UndoHub::recordsAreSharedAndUntrackable()
{
    QFETCH(QByteArray, property);
    QFETCH(bool, trackable);

    RedCard card;
    ObjectPropertyInfo *info = ObjectPropertyInfo::get(&card, property);
    QCOMPARE(info != nullptr, trackable);
    if (!trackable) {
        ObjectPropertyUndoCommand command(&card, property);
        QCOMPARE(command.id(), -1);
        return;
    }
    QCOMPARE(ObjectPropertyInfo::get(&card, property), info);
    QCOMPARE(info->declaringClass->className(), Card::staticMetaObject.className());
    QVERIFY(ObjectPropertyInfoList::instance().contains(info));

    // Values travel as a list so that linked properties can follow; color has none, hence one
    // entry.
    QCOMPARE(info->read(), QVariant(QVariantList { QStringLiteral("white") }));
    QVERIFY(info->write(QVariantList { QStringLiteral("black") }));
    QCOMPARE(card.color(), QStringLiteral("black"));
    QCOMPARE(m_stack->count(), 0); // writes are locked against recording
}

void tst_UndoHub::recordsBelongToTheirObject()
{
    // Records are kept by object: each object's are its own, and go with it.
    auto cards = std::make_unique<std::array<RedCard, 3>>();
    QList<ObjectPropertyInfo *> colors;
    for (RedCard &card : *cards)
        colors.append(ObjectPropertyInfo::get(&card, "color"));
    // Requested after the three colours, so its id is the highest given out so far and serves as
    // the mark for the check below.
    ObjectPropertyInfo *type = ObjectPropertyInfo::get(&cards->at(1), "type");
    QVERIFY(type != nullptr);
    QVERIFY(type != colors.at(1));
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(colors.at(i)->object, &cards->at(i));
        QCOMPARE(ObjectPropertyInfo::get(&cards->at(i), "color"), colors.at(i));
        QVERIFY(ObjectPropertyInfoList::instance().contains(colors.at(i)));
    }
    QCOMPARE(ObjectPropertyInfo::get(&cards->at(1), "type"), type);
    const int lastId = type->id;
    // Destroys the three objects and with them their records. A record left behind under an old
    // address would show up below as an id that isn't above lastId.
    cards.reset();
    // New objects, though they may take the freed memory, start with records of their own.
    auto again = std::make_unique<std::array<RedCard, 3>>();
    for (RedCard &card : *again) {
        ObjectPropertyInfo *fresh = ObjectPropertyInfo::get(&card, "color");
        QVERIFY(fresh->id > lastId);
        QCOMPARE(fresh->object, &card);
    }
}

// Color and type are different properties and would give two steps; the macro makes them one, so a
// single undo restores both.
void tst_UndoHub::macrosAndClearAllStacks()
{
    Card card;
    UndoHub::beginMacro("Change card");
    card.setColor("red");
    card.setType(1);
    UndoHub::endMacro();
    QCOMPARE(m_stack->count(), 1);
    m_stack->undo();
    QCOMPARE(card.color(), QStringLiteral("white"));
    QCOMPARE(card.type(), 0);
    m_stack->redo();
    QCOMPARE(card.color(), QStringLiteral("red"));
    QCOMPARE(card.type(), 1);

    // Activating this stack takes the role from m_stack, so blue is recorded here and the macro
    // stays alone on the other one.
    UndoStack other;
    other.setActive(true);
    card.setColor("blue");
    QCOMPARE(other.count(), 1);
    {
        // Clearing must work while recording is off and must reach the inactive stack too.
        const QScopedValueRollback<bool> disabled(UndoHub::undoDisabled, true);
        UndoHub::clearAllStacks();
    }
    QCOMPARE(other.count(), 0);
    QCOMPARE(m_stack->count(), 0);
}

// A stack joins the hub when it is constructed and leaves it when destroyed; there is no separate
// call for either.
void tst_UndoHub::stacksJoinAndReportActivity()
{
    UndoHub *hub = UndoHub::instance();
    QCOMPARE(hub->parent(), QCoreApplication::instance());
    QVERIFY(hub->stacks().contains(m_stack));
    QVERIFY(m_stack->property("isActive").toBool());

    QSignalSpy activeStackSpy(hub, &UndoHub::_activeStackChanged);
    QSignalSpy firstSpy(m_stack, &UndoStack::activeChanged);
    auto *other = new UndoStack;
    QSignalSpy otherSpy(other, &UndoStack::activeChanged);
    // One switch gives one signal from each side: the hub, the stack that loses the role and the
    // one that gains it.
    other->setProperty("isActive", true);
    QCOMPARE(hub->activeStack(), other);
    QCOMPARE(activeStackSpy.count(), 1);
    QCOMPARE(firstSpy.count(), 1);
    QCOMPARE(otherSpy.count(), 1);
    QVERIFY(!m_stack->isActive());

    // Destroying the active stack hands the role to nobody: m_stack still exists but isn't
    // activated in its place, so the change below is not recorded.
    delete other;
    QVERIFY(!hub->stacks().contains(other));
    QCOMPARE(hub->activeStack(), nullptr);
    QCOMPARE(UndoHub::active(), nullptr);
    Card card;
    card.setColor("red"); // no active stack: nothing to record into
    QCOMPARE(m_stack->count(), 0);
}

// Setting the current value again must stay silent, so the two calls give one signal.
void tst_UndoHub::mergeTimeGap()
{
    UndoHub *hub = UndoHub::instance();
    QCOMPARE(hub->mergeTimeGap(), 1000);
    QSignalSpy spy(hub, &UndoHub::mergeTimeGapChanged);
    hub->setMergeTimeGap(1000);
    hub->setMergeTimeGap(250);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(hub->property("mergeTimeGap").toInt(), 250);
    // The hub outlives this test, so the default goes back for the tests that follow.
    hub->setMergeTimeGap(1000);
}

void tst_UndoHub::qmlSingleton()
{
    QQmlEngine engine;
    // The module's files are built into the resources, so the engine has to look for imports
    // there.
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQml
        import Quelda.App
        QtObject {
            property QtObject hub: UndoHub
            property bool canUndo: UndoHub.canUndo
            property QtObject stack: UndoStack { }
            function undo() { UndoHub.undo() }
        }
    )",
        QUrl());
    std::unique_ptr<QObject> root(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));
    QCOMPARE(root->property("hub").value<QObject *>(), UndoHub::instance());
    // The hub belongs to C++. If the engine owned it, destroying the local engine at the end of
    // this test could take the hub along.
    QCOMPARE(QQmlEngine::objectOwnership(UndoHub::instance()), QQmlEngine::CppOwnership);
    QVERIFY(!root->property("canUndo").toBool());

    Card card;
    card.setColor("red");
    // The binding was first evaluated as false, so seeing true here shows that the hub announced
    // the change.
    QVERIFY(root->property("canUndo").toBool());
    QMetaObject::invokeMethod(root.get(), "undo");
    QCOMPARE(card.color(), QStringLiteral("white"));

    auto *stack = root->property("stack").value<UndoStack *>();
    QVERIFY(stack);
    QVERIFY(UndoHub::instance()->stacks().contains(stack));
    // Destroys the stack declared in QML together with its root, leaving m_stack as the one
    // registered. The stack pointer must not be used after this.
    root.reset();
    QCOMPARE(UndoHub::instance()->stacks().size(), 1);
}

// seen starts as m_stack, so the test fails unless the thread really ran and got null from
// active(). The lambda writes to locals by reference, and they are read only after wait() has
// confirmed that the thread ended.
void tst_UndoHub::otherThreadsRecordNothing()
{
    // Objects built on another thread (copies made for background work) must neither
    // reach the GUI thread's stack nor its registry of property records.
    QUndoStack *seen = m_stack;
    ObjectPropertyInfo *info = nullptr;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        seen = UndoHub::active();
        Card card;
        info = ObjectPropertyInfo::get(&card, "color");
        card.setColor("red");
        card.setType(2);
    }));
    thread->start();
    QVERIFY(thread->wait(60000));
    QCOMPARE(seen, nullptr);
    QCOMPARE(info, nullptr);
    QCOMPARE(m_stack->count(), 0);
    // The other thread's calls must not have disturbed the active stack of this one.
    QCOMPARE(UndoHub::active(), m_stack);
}

// The module Quelda.App needs a GUI application: its runtime uses the controls style.
QTEST_MAIN(tst_UndoHub)
#include "tst_undohub.moc"
