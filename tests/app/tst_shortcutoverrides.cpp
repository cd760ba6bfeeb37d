/*
 * Checks how changed shortcuts of an action group are kept in a JSON file named after the group.
 * Groups are built from QML and read their file in a load deferred by a timer; later changes are
 * recorded in memory, and the file is written or removed when the manager is destroyed. Most tests
 * follow that life: prepare the file, create the group, wait for overridesLoaded(), change or read
 * shortcuts, destroy the manager, then look at the file. Looking earlier would show the state from
 * before the changes.
 */
#include "app/actionmanager.h"
#include "app/actionproperties.h"
#include "app/shortcutoverrides.h"
#include "core/utilsgui.h"

#include "../qmltesting.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QQmlEngineExtensionPlugin>
#include <QTimer>
#include <QtTest>

// Links in the module's static plugin, without which the import of Quelda.App in the QML below
// would not resolve.
Q_IMPORT_QML_PLUGIN(Quelda_AppPlugin)

namespace {

// A group of four actions: one with a default shortcut, one that only allows a shortcut, one
// whose computed default does not count, and one that declares nothing.
QByteArray groupQml(const QString &name)
{
    // The name replaces %1 and becomes the manager's objectName, which also decides the file the
    // group uses.
    return QStringLiteral(R"(
import QtQuick.Controls
import Quelda.App
ActionManager {
    objectName: "%1"
    Action {
        objectName: "newFile"
        readonly property string defaultShortcut: "Ctrl+N"
        shortcut: defaultShortcut
    }
    Action {
        objectName: "jump"
        readonly property bool allowShortcut: true
    }
    Action {
        objectName: "computed"
        property string defaultShortcut: "Ctrl+W"
        shortcut: defaultShortcut
    }
    Action { objectName: "plain"; shortcut: "Ctrl+P" }
}
)")
        .arg(name)
        .toUtf8();
}

// The group "recorded", for example, gives .quelda/shortcuts/recorded.json in the home folder.
QString overridesPath(const QString &group)
{
    return QDir::homePath() + QStringLiteral("/.quelda/shortcuts/") + group
        + QStringLiteral(".json");
}

QByteArray readFile(const QString &path)
{
    // A missing file and an empty one both give an empty result, so tests that care about the
    // difference also ask whether the file exists.
    QFile file(path);
    return file.open(QFile::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &content)
{
    // Opening a file for writing does not create its folders, so they are made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QFile::WriteOnly | QFile::Truncate));
    file.write(content);
}

QString shortcutText(ActionManager *manager, const char *actionName)
{
    // Both sides of a comparison use the portable text form, such as "Ctrl+N", whatever type the
    // property holds.
    QObject *action = manager->find(QString::fromLatin1(actionName));
    return Utils::Gui::portableShortcut(readActionProperty(action, ActionProperty::shortcut));
}

// The deferred load has run once its timer is gone.
bool overridesLoaded(ActionManager *manager)
{
    // A group has its timer as soon as it is created, so a null result cannot mean that the load
    // is still to be scheduled.
    return manager->findChild<QTimer *>() == nullptr;
}

} // namespace

class tst_ShortcutOverrides : public QObject
{
    Q_OBJECT

private slots:
    void editability_data();
    void editability();
    void recordedChanges_data();
    void recordedChanges();
    void loadAfterLastJoin();
    void joiningRightAfterALoad();
    void restoreOneAction();
    void entriesThatCannotApplyAreDropped();
    void closedBeforeFirstLoad();

private:
    std::unique_ptr<ActionManager> createGroup(const QString &name)
    {
        // Ownership moves to the returned pointer. Resetting it destroys the group, and that is
        // the moment the overrides are saved.
        std::unique_ptr<QObject> root = QmlTesting::create(m_engine, groupQml(name));
        return std::unique_ptr<ActionManager>(qobject_cast<ActionManager *>(root.release()));
    }

    // Shared by the tests. The groups and actions are local to the test functions, so they are
    // gone before the engine is.
    QQmlEngine m_engine;
};

// A shortcut is editable when the action has an object name, belongs to a group, and declares
// either a read-only default or a read-only allowance that is true. Each refused row breaks one of
// these conditions.
void tst_ShortcutOverrides::editability_data()
{
    QTest::addColumn<QByteArray>("declarations");
    QTest::addColumn<bool>("inGroup");
    QTest::addColumn<bool>("editable");

    const QByteArray name = "objectName: \"a\"; ";
    const QByteArray readOnlyDefault = "readonly property string defaultShortcut: \"Ctrl+N\"";
    QTest::newRow("read-only default") << name + readOnlyDefault << true << true;
    QTest::newRow("computed default")
        << name + "property string defaultShortcut: \"Ctrl+N\"" << true << false;
    QTest::newRow("read-only allowance")
        << name + "readonly property bool allowShortcut: true" << true << true;
    QTest::newRow("read-only refusal")
        << name + "readonly property bool allowShortcut: false" << true << false;
    QTest::newRow("computed allowance")
        << name + "property bool allowShortcut: true" << true << false;
    QTest::newRow("no declaration") << name << true << false;
    QTest::newRow("no group") << name + readOnlyDefault << false << false;
    QTest::newRow("no object name") << readOnlyDefault << true << false;
}

void tst_ShortcutOverrides::editability()
{
    QFETCH(QByteArray, declarations);
    QFETCH(bool, inGroup);
    QFETCH(bool, editable);

    // Declared before the manager, so the action outlives the group it is added to.
    std::unique_ptr<QObject> action
        = QmlTesting::create(m_engine, "import QtQuick.Controls\nAction { " + declarations + " }");
    QVERIFY(action);
    ActionManager manager;
    if (inGroup)
        QVERIFY(manager.add(action.get()));
    QCOMPARE(isActionShortcutEditable(action.get()), editable);
    // Only an editable action that declares a default reports one. The read-only allowance is
    // editable but has none, and the computed default is declared but not editable, so both give
    // an empty text.
    QCOMPARE(defaultActionShortcut(action.get()).isEmpty(),
        !(editable && declarations.contains("defaultShortcut")));
}

// The assignments are made in order on one action, and an empty file value means that no file may
// remain.
void tst_ShortcutOverrides::recordedChanges_data()
{
    QTest::addColumn<QByteArray>("actionName");
    QTest::addColumn<QStringList>("assignments");
    QTest::addColumn<QByteArray>("file");

    QTest::newRow("changed from its default")
        << QByteArray("newFile") << QStringList({ "Ctrl+Alt+3" })
        << QByteArray("{\n    \"newFile\": \"Ctrl+Alt+3\"\n}\n");
    // Returning to the default removes the entry made by the first assignment, and a table without
    // entries leaves no file.
    QTest::newRow("back to its default")
        << QByteArray("newFile") << QStringList({ "Ctrl+Alt+3", "Ctrl+N" }) << QByteArray();
    QTest::newRow("cleared without an entry")
        << QByteArray("newFile") << QStringList({ "" }) << QByteArray();
    // Unlike clearing straight away, clearing after an entry exists is recorded, as an empty text
    // that differs from the default Ctrl+N.
    QTest::newRow("cleared after an entry")
        << QByteArray("newFile") << QStringList({ "Ctrl+Alt+3", "" })
        << QByteArray("{\n    \"newFile\": \"\"\n}\n");
    QTest::newRow("allowed shortcut given") << QByteArray("jump") << QStringList({ "Ctrl+Shift+J" })
                                            << QByteArray("{\n    \"jump\": \"Ctrl+Shift+J\"\n}\n");
    // This action has no default, so clearing its shortcut is the way back to the default and
    // drops the entry.
    QTest::newRow("allowed shortcut cleared")
        << QByteArray("jump") << QStringList({ "Ctrl+Shift+J", "" }) << QByteArray();
    QTest::newRow("computed default")
        << QByteArray("computed") << QStringList({ "Ctrl+Alt+W" }) << QByteArray();
    QTest::newRow("nothing declared")
        << QByteArray("plain") << QStringList({ "Ctrl+Alt+P" }) << QByteArray();
}

void tst_ShortcutOverrides::recordedChanges()
{
    QFETCH(QByteArray, actionName);
    QFETCH(QStringList, assignments);
    QFETCH(QByteArray, file);

    const QString group = QStringLiteral("recorded");
    const QString path = overridesPath(group);
    // All rows use the same group, so a file left by the previous row has to go first.
    QFile::remove(path);

    std::unique_ptr<ActionManager> manager = createGroup(group);
    QVERIFY(manager);
    QCOMPARE(manager->shortcutOverridesFilePath(), path);
    // A group destroyed before its load leaves the file alone, so without this wait nothing would
    // be recorded on disk.
    QTRY_VERIFY_WITH_TIMEOUT(overridesLoaded(manager.get()), 30000);

    // A second group may have actions of the same names; it keeps its own table.
    std::unique_ptr<ActionManager> other = createGroup(QStringLiteral("other"));
    QTRY_VERIFY_WITH_TIMEOUT(overridesLoaded(other.get()), 30000);

    QObject *action = manager->find(QString::fromLatin1(actionName));
    for (const QString &shortcut : assignments)
        QVERIFY(writeActionProperty(action, ActionProperty::shortcut, shortcut));
    // Destroying the manager saves the table, so the file can be checked only from here on.
    manager.reset();
    QCOMPARE(QFile::exists(path), !file.isEmpty());
    QCOMPARE(readFile(path), file);

    // Nothing was changed in this group, so the changes made in the first one must not have
    // created a file for it.
    other.reset();
    QVERIFY(!QFile::exists(overridesPath(QStringLiteral("other"))));
}

void tst_ShortcutOverrides::loadAfterLastJoin()
{
    const QString path = overridesPath(QStringLiteral("loading"));
    // The entry "late" names an action that joins only further down, before the load has run.
    writeFile(path, R"({ "newFile": "Ctrl+Alt+3", "jump": "F9", "late": "Ctrl+L" })");

    std::unique_ptr<ActionManager> manager = createGroup(QStringLiteral("loading"));
    QVERIFY(manager);
    auto *timer = manager->findChild<QTimer *>();
    QVERIFY(timer);
    // Half a second, run once: the load waits until no action has joined for that long.
    QCOMPARE(timer->interval(), 500);
    QVERIFY(timer->isSingleShot());
    QVERIFY(timer->isActive());
    // The file already holds another shortcut, but until the load runs the action keeps its
    // default.
    QCOMPARE(shortcutText(manager.get(), "newFile"), QStringLiteral("Ctrl+N"));

    // Another action joining restarts the same timer.
    std::unique_ptr<QObject> late = QmlTesting::create(m_engine, R"(
import QtQuick.Controls
Action { objectName: "late"; readonly property bool allowShortcut: true }
)");
    QVERIFY(manager->add(late.get()));
    // Still one timer, and the same object: joining does not add a second load.
    QCOMPARE(manager->findChildren<QTimer *>(), QList<QTimer *>({ timer }));
    QVERIFY(timer->isActive());

    QTRY_VERIFY_WITH_TIMEOUT(overridesLoaded(manager.get()), 30000);
    QCOMPARE(shortcutText(manager.get(), "newFile"), QStringLiteral("Ctrl+Alt+3"));
    QCOMPARE(shortcutText(manager.get(), "jump"), QStringLiteral("F9"));
    QCOMPARE(shortcutText(manager.get(), "late"), QStringLiteral("Ctrl+L"));

    // Written back as it was read, at exit.
    manager.reset();
    // The keys come out in alphabetical order with an indent of four spaces, whatever the order
    // and layout of the file that was read.
    QCOMPARE(readFile(path),
        QByteArray("{\n    \"jump\": \"F9\",\n    \"late\": \"Ctrl+L\",\n"
                   "    \"newFile\": \"Ctrl+Alt+3\"\n}\n"));
}

void tst_ShortcutOverrides::joiningRightAfterALoad()
{
    writeFile(overridesPath(QStringLiteral("joining")), R"({ "late": "Ctrl+L" })");
    std::unique_ptr<ActionManager> manager = createGroup(QStringLiteral("joining"));
    QVERIFY(manager);
    // A QPointer becomes null when the timer is deleted, which lets the test tell a spent timer
    // from a deleted one.
    QPointer<QTimer> timer = manager->findChild<QTimer *>();
    // Emits the signal directly, so the load runs now instead of after the interval.
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
    // The timer survives its own signal because its deletion is put off until events are
    // processed.
    QVERIFY(timer);

    // The spent timer is still there, waiting for its deletion; the newcomer gets a load.
    std::unique_ptr<QObject> late = QmlTesting::create(m_engine, R"(
import QtQuick.Controls
Action { objectName: "late"; readonly property bool allowShortcut: true }
)");
    QVERIFY(manager->add(late.get()));
    // Waiting processes events, so the spent timer is deleted and the second load runs. Without
    // that load the entry for "late" would never be applied.
    QTRY_COMPARE_WITH_TIMEOUT(shortcutText(manager.get(), "late"), QStringLiteral("Ctrl+L"), 30000);
    QVERIFY(!timer);
}

void tst_ShortcutOverrides::restoreOneAction()
{
    const QString path = overridesPath(QStringLiteral("restoring"));
    writeFile(path, R"({ "newFile": "Ctrl+Alt+3", "jump": "F9" })");
    std::unique_ptr<ActionManager> manager = createGroup(QStringLiteral("restoring"));
    QVERIFY(manager);
    QTRY_VERIFY_WITH_TIMEOUT(overridesLoaded(manager.get()), 30000);
    QObject *newFile = manager->find(QStringLiteral("newFile"));
    QObject *jump = manager->find(QStringLiteral("jump"));
    QObject *plain = manager->find(QStringLiteral("plain"));

    QVERIFY(restoreActionShortcut(newFile));
    QCOMPARE(shortcutText(manager.get(), "newFile"), QStringLiteral("Ctrl+N"));
    // The result tells whether anything was restored, so a second call on the same action returns
    // false.
    QVERIFY(!restoreActionShortcut(newFile));

    // Without a default, restoring clears the shortcut.
    QVERIFY(restoreActionShortcut(jump));
    QCOMPARE(shortcutText(manager.get(), "jump"), QString());
    QVERIFY(!restoreActionShortcut(jump));

    // An action that declares nothing is not editable: restoring is refused and its Ctrl+P stays.
    QVERIFY(!restoreActionShortcut(plain));
    QCOMPARE(shortcutText(manager.get(), "plain"), QStringLiteral("Ctrl+P"));

    // No entry remains, so the file goes at exit.
    manager.reset();
    QVERIFY(!QFile::exists(path));
}

void tst_ShortcutOverrides::entriesThatCannotApplyAreDropped()
{
    const QString path = overridesPath(QStringLiteral("dropping"));
    // Of the five entries only "newFile" survives. "ghost" names no action, "plain" and "computed"
    // are not editable, and the empty text for "jump" equals its missing default.
    writeFile(path, R"({ "ghost": "Ctrl+G", "plain": "Ctrl+Alt+P", "computed": "Ctrl+Alt+W",
                         "jump": "", "newFile": 5 })");
    std::unique_ptr<ActionManager> manager = createGroup(QStringLiteral("dropping"));
    QVERIFY(manager);
    QTRY_VERIFY_WITH_TIMEOUT(overridesLoaded(manager.get()), 30000);

    QCOMPARE(shortcutText(manager.get(), "plain"), QStringLiteral("Ctrl+P"));
    QCOMPARE(shortcutText(manager.get(), "computed"), QStringLiteral("Ctrl+W"));
    QCOMPARE(shortcutText(manager.get(), "jump"), QString());
    // Any value is taken by its text.
    QCOMPARE(shortcutText(manager.get(), "newFile"), QStringLiteral("5"));

    manager.reset();
    // The number 5 was applied as text and is written back as text, in quotes.
    QCOMPARE(readFile(path), QByteArray("{\n    \"newFile\": \"5\"\n}\n"));

    // Content that cannot be parsed counts as no entries, so the default shortcut stays.
    writeFile(path, "not json");
    manager = createGroup(QStringLiteral("dropping"));
    QTRY_VERIFY_WITH_TIMEOUT(overridesLoaded(manager.get()), 30000);
    QCOMPARE(shortcutText(manager.get(), "newFile"), QStringLiteral("Ctrl+N"));
}

void tst_ShortcutOverrides::closedBeforeFirstLoad()
{
    const QString path = overridesPath(QStringLiteral("early"));
    const QByteArray content = R"({ "newFile": "Ctrl+Alt+3" })";
    writeFile(path, content);
    // No events are processed between creation and destruction, so the load timer has no chance to
    // fire.
    createGroup(QStringLiteral("early")).reset();
    // The content is on one line, while a saved file is indented, so even rewriting the same entry
    // would show here.
    QCOMPARE(readFile(path), content);

    // A group renamed after its load has not read the file of its new name either.
    std::unique_ptr<ActionManager> renamed = createGroup(QStringLiteral("earlyOther"));
    QVERIFY(renamed);
    QTRY_VERIFY_WITH_TIMEOUT(overridesLoaded(renamed.get()), 30000);
    // The path follows the name, so at exit the group points to a file whose entries it never
    // loaded; saving its own empty table would remove them.
    renamed->setObjectName(QStringLiteral("early"));
    renamed.reset();
    QCOMPARE(readFile(path), content);
}

// Supplies the application object whose events fire the load timers during the waits.
QTEST_MAIN(tst_ShortcutOverrides)
#include "tst_shortcutoverrides.moc"
