/*
 * Sends key clicks to a window with four text inputs and checks where the focus lands and whether
 * the key still got to an input's own handler. Every test builds its own TabScene, whose
 * constructor joins three of the inputs to one TabSequenceManager, and calls ready() before it
 * relies on the member order. keys() runs one click for each row of keys_data(), while the other
 * tests change a sequence, release the focus, or destroy a member and the manager directly.
 */
#include "core/tabsequenceitem.h"
#include "core/tabsequencemanager.h"

#include "../qmltesting.h"

#include <QJSValue>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

// A statically linked QML plugin has to be named like this to be pulled into the program; without
// it the scene's import of Quelda.App can fail.
Q_IMPORT_QML_PLUGIN(Quelda_AppPlugin)

namespace {

// Three members with sequences 2, 1, 1 and one input outside the group; every key that
// reaches an input is recorded in passed.
const char *tabSequenceScene = R"(
import QtQuick
import Quelda.App

Item {
    id: root
    width: 300
    height: 200
    property var passed: []

    TabSequenceManager { objectName: "manager" }

    TextInput {
        objectName: "a"
        width: 100; height: 20
        TabSequenceItem.sequence: 2
        Keys.onPressed: (event) => root.passed.push(event.key)
    }
    TextInput {
        objectName: "b"
        y: 30; width: 100; height: 20
        TabSequenceItem.sequence: 1
        Keys.onPressed: (event) => root.passed.push(event.key)
    }
    TextInput {
        objectName: "c"
        y: 60; width: 100; height: 20
        TabSequenceItem.sequence: 1
        Keys.onPressed: (event) => root.passed.push(event.key)
    }
    TextInput {
        objectName: "outside"
        y: 90; width: 100; height: 20
        Keys.onPressed: (event) => root.passed.push(event.key)
    }
}
)";

class TabScene : public QmlTesting::Window
{
public:
    // When the scene gives no root, manager stays null and nobody joins.
    TabScene() : Window(tabSequenceScene, 300, 200)
    {
        if (!root)
            return;
        manager = root->findChild<TabSequenceManager *>(QStringLiteral("manager"));
        // Joined in this order: a, b, c.
        for (const char *name : { "a", "b", "c" })
            member(QString::fromLatin1(name))->setManager(manager);
    }

    // The members join as a, b, c, but their sequences 2, 1, 1 put b first. Waiting for b at the
    // front keeps a test from reading the list while it still has the joining order. exposed() is
    // tested first, so when it fails the manager isn't touched.
    bool ready()
    {
        return exposed()
            && QTest::qWaitFor([this] { return manager->items().constFirst() == member("b"); });
    }

    // Passing true creates the attached object if the item has none yet, so the result doesn't
    // depend on the QML having mentioned TabSequenceItem.
    TabSequenceItem *member(const QString &name) const
    {
        return qobject_cast<TabSequenceItem *>(
            qmlAttachedPropertiesObject<TabSequenceItem>(item(name), true));
    }
    // Gives an empty string when no item has the active focus, which matches none of the names the
    // tests expect.
    QString focused() const
    {
        QQuickItem *focus = window.activeFocusItem();
        return focus != nullptr ? focus->objectName() : QString();
    }
    // The QML property is a var holding a JavaScript array, so it arrives as a QJSValue and has to
    // become a variant list before its entries can be read as key codes.
    QList<int> passed() const
    {
        QList<int> keys;
        const QVariantList list = root->property("passed").value<QJSValue>().toVariant().toList();
        for (const QVariant &key : list)
            keys.append(key.toInt());
        return keys;
    }

    TabSequenceManager *manager = nullptr;
};

} // namespace

class tst_TabSequence : public QObject
{
    Q_OBJECT

private slots:
    void orderBySequenceThenJoining();
    void keys_data();
    void keys();
    void releaseKey();
    void currentItemFollowsFocus();
};

// b and c tie at 1 and b joined before c, while a has 2, which gives b, c, a although a joined
// first.
void tst_TabSequence::orderBySequenceThenJoining()
{
    TabScene scene;
    QVERIFY(scene.ready());
    const QList<TabSequenceItem *> expected
        = { scene.member("b"), scene.member("c"), scene.member("a") };
    QCOMPARE(scene.manager->items(), expected);

    // 0 is below both 1s, so a has to move to the front. The comparison retries for up to 30
    // seconds because the new order need not be in place when setSequence() returns.
    scene.member("a")->setSequence(0);
    QTRY_COMPARE_WITH_TIMEOUT(scene.manager->items().constFirst(), scene.member("a"), 30000);
}

void tst_TabSequence::keys_data()
{
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<QStringList>("disabled");
    QTest::addColumn<int>("tabModifiers");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("passedOn");

    // Copied into ints because a data column checks the exact type streamed into it, and an enum
    // value would not match a column of int.
    const int tab = Qt::Key_Tab;
    const int backtab = Qt::Key_Backtab;
    const int none = Qt::NoModifier;
    const int ctrl = Qt::ControlModifier;
    const int alt = Qt::AltModifier;
    // An empty list: no member is disabled in the rows that use it.
    const QStringList all;
    QTest::newRow("tab to the next tie") << false << all << none << "b" << tab << none << "c" << false;
    QTest::newRow("tab to the higher sequence") << false << all << none << "c" << tab << none << "a"
                                                << false;
    // In the order b, c, a nothing follows a, so without wrapping the focus stays and the input
    // itself gets the key.
    QTest::newRow("tab on the last passes") << false << all << none << "a" << tab << none << "a"
                                            << true;
    QTest::newRow("tab on the last wraps") << true << all << none << "a" << tab << none << "b"
                                           << false;
    QTest::newRow("backtab") << false << all << none << "c" << backtab << none << "b" << false;
    QTest::newRow("backtab on the first passes") << false << all << none << "b" << backtab << none
                                                 << "b" << true;
    QTest::newRow("backtab on the first wraps") << true << all << none << "b" << backtab << none
                                                << "a" << false;
    // From b the next member is c; with c disabled the search goes on to a.
    QTest::newRow("disabled member skipped") << false << QStringList { "c" } << none << "b" << tab
                                             << none << "a" << false;
    // Same setup as the row before, but with Ctrl held the disabled c is accepted as the target.
    QTest::newRow("disabled member reached with ctrl")
        << false << QStringList { "c" } << none << "b" << tab << ctrl << "c" << false;
    // With wrapping on, the search passes c and a and comes back to b. The focus doesn't move, yet
    // the key counts as handled and must not reach the input.
    QTest::newRow("only enabled member keeps the focus")
        << true << QStringList { "a", "c" } << none << "b" << tab << none << "b" << false;
    // A key without the required modifiers is none of the manager's business: the focus stays on b
    // and b's handler sees the Tab.
    QTest::newRow("alt required, plain tab passes")
        << false << all << alt << "b" << tab << none << "b" << true;
    QTest::newRow("alt required and given") << false << all << alt << "b" << tab << alt << "c"
                                            << false;
    QTest::newRow("outside every member") << false << all << none << "outside" << tab << none
                                          << "outside" << true;
    // As a web view's input item is in the view.
    QTest::newRow("tab in an item shown in a member, owned by none")
        << false << all << none << "shown in b" << tab << none << "c" << false;
    QTest::newRow("release key while release is off")
        << false << all << none << "b" << int(Qt::Key_Escape) << none << "b" << true;
}

// The manager is set up before the focus is given, and the starting focus is checked, so a wrong
// result can only come from the click that follows.
void tst_TabSequence::keys()
{
    QFETCH(bool, wrap);
    QFETCH(QStringList, disabled);
    QFETCH(int, tabModifiers);
    QFETCH(QString, start);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, expected);
    QFETCH(bool, passedOn);

    TabScene scene;
    QVERIFY(scene.ready());
    scene.manager->setWrapAround(wrap);
    scene.manager->setTabKeyModifiers(tabModifiers);
    for (const QString &name : std::as_const(disabled))
        scene.member(name)->setEnabled(false);
    // Takes every key, as a web view's input item does.
    std::unique_ptr<QObject> shown;
    if (start == QLatin1String("shown in b")) {
        // This item has no sequence of its own and accepts whatever key it gets. The row therefore
        // passes only if Tab is handled before the item can take it, moving on from b, the member
        // around it.
        shown = QmlTesting::create(scene.engine,
            "import QtQuick\nItem { Keys.onPressed: (event) => event.accepted = true }");
        auto *item = qobject_cast<QQuickItem *>(shown.get());
        QVERIFY(item);
        item->setObjectName(start);
        // Sets the visual parent only; the object stays owned by shown, which is declared after
        // scene and so is destroyed before the scene's engine and window.
        item->setParentItem(scene.item(QStringLiteral("b")));
        item->forceActiveFocus();
    } else {
        scene.item(start)->forceActiveFocus();
    }
    QCOMPARE(scene.focused(), start);

    QTest::keyClick(&scene.window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(scene.focused(), expected);
    // Checks for this key alone, because a handler may also have recorded other keys, such as a
    // modifier.
    QCOMPARE(scene.passed().contains(key), passedOn);
}

void tst_TabSequence::releaseKey()
{
    TabScene scene;
    QVERIFY(scene.ready());
    // The release key is off unless enabled; the last row of keys_data() covers Escape in that
    // state, where it reaches the input.
    scene.manager->setReleaseFocusEnabled(true);
    QSignalSpy released(scene.manager, &TabSequenceManager::focusWasReleased);

    scene.item("c")->forceActiveFocus();
    QTest::keyClick(&scene.window, Qt::Key_Escape);
    QCOMPARE(released.count(), 1);
    QVERIFY(!scene.member("c")->hasFocus());
    QVERIFY(!scene.passed().contains(Qt::Key_Escape));

    // Nobody in the group has the focus: nothing is released.
    scene.manager->releaseFocus();
    QCOMPARE(released.count(), 1);
}

// Follows one group as it shrinks: focus moves from b to c, c is destroyed, a leaves, and finally
// the manager goes. The steps build on each other, so their order matters.
void tst_TabSequence::currentItemFollowsFocus()
{
    TabScene scene;
    QVERIFY(scene.ready());
    QSignalSpy currentChanged(scene.manager, &TabSequenceManager::currentItemChanged);

    scene.item("b")->forceActiveFocus();
    QCOMPARE(scene.manager->currentItem(), scene.member("b"));
    QVERIFY(scene.manager->focusNext());
    QCOMPARE(scene.manager->currentItem(), scene.member("c"));

    // A member that dies leaves the list and is no longer current.
    delete scene.item("c");
    QCOMPARE(scene.manager->currentItem(), nullptr);
    QCOMPARE(scene.manager->items().size(), 2);

    // Leaving by resetting the manager takes the member out as well.
    scene.member("a")->resetManager();
    QCOMPARE(scene.manager->items(), QList<TabSequenceItem *> { scene.member("b") });
    // A lower bound: b and then c became current, and further signals, such as the one for no
    // current item, are allowed.
    QVERIFY(currentChanged.count() >= 2);

    // A member outlives its destroyed manager without a dangling pointer.
    TabSequenceItem *b = scene.member("b");
    // scene.manager must not be used after this, so the last checks go through b, which was
    // fetched beforehand.
    delete scene.manager;
    QCOMPARE(b->manager(), nullptr);
    QVERIFY(!b->focusNext());
}

QTEST_MAIN(tst_TabSequence)
#include "tst_tabsequence.moc"
