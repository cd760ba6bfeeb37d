/*
 * Checks that an application-wide event filter keeps key chords from writing characters into Qt
 * Quick text items without hiding those keys from handlers and shortcuts. The filter is installed
 * once, before the first case, and stays in place for the whole run. Each case then loads a small
 * QML scene, waits for its text item to hold the focus, sends key events to the window and reads
 * the result back from QML properties. The scenes are local to their case, so the filter is what
 * the cases share.
 */
#include "app/textchordfilter.h"

#include "../qmltesting.h"

#include <QKeyEvent>
#include <QtTest>

namespace {

// The text is passed apart from the key because the keyboard layout decides it: a row can pair
// Key_Q with "@". Key and modifiers are plain ints, as the data columns hold them, and are cast
// back here.
void press(QWindow *window, int key, int modifiers, const QString &text)
{
    QTest::sendKeyEvent(
        QTest::Press, window, Qt::Key(key), text, Qt::KeyboardModifiers(modifiers));
    QTest::sendKeyEvent(
        QTest::Release, window, Qt::Key(key), text, Qt::KeyboardModifiers(modifiers));
}

} // namespace

class tst_TextChordFilter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void chordsTypeNothing_data();
    void chordsTypeNothing();
    void chordsStillReachHandlersAndShortcuts();
    void altBackspaceDeletesTheWordBefore_data();
    void altBackspaceDeletesTheWordBefore();

private:
    // Installing a filter hands over no ownership, so it is a member and outlives every case.
    TextChordFilter m_filter;
};

void tst_TextChordFilter::initTestCase()
{
    // A filter on the application object sees an event before the receiving object does, so it
    // covers the items of scenes created later.
    QCoreApplication::instance()->installEventFilter(&m_filter);
}

void tst_TextChordFilter::chordsTypeNothing_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("typed");

    const int alt = int(Qt::AltModifier);
    const int control = int(Qt::ControlModifier);
    const int meta = int(Qt::MetaModifier);
    const int shift = int(Qt::ShiftModifier);
    // The two items handle keys in code of their own, so every row runs for both.
    for (const QByteArray &item : { QByteArray("TextInput"), QByteArray("TextEdit") }) {
        // Puts the item's name into the tag, which keeps tags distinct between the two passes, and
        // fills the first column. The caller streams the other four in column order: key,
        // modifiers, text, typed.
        const auto row = [&item](const char *name) -> QTestData & {
            return QTest::newRow((item + ", " + name).constData()) << item;
        };
        row("letter") << int(Qt::Key_C) << 0 << "c"
                      << "c";
        row("capital letter") << int(Qt::Key_C) << shift << "C"
                              << "C";
        row("Alt+C") << int(Qt::Key_C) << alt << "c" << QString();
        row("Alt+Shift+C") << int(Qt::Key_C) << (alt | shift) << "C" << QString();
        row("Alt+1") << int(Qt::Key_1) << alt << "1" << QString();
        row("Alt+Space") << int(Qt::Key_Space) << alt << " " << QString();
        row("Meta+C") << int(Qt::Key_C) << meta << "c" << QString();
        row("Ctrl+Meta+C") << int(Qt::Key_C) << (control | meta) << "c" << QString();
        row("Ctrl+Alt+Meta+C") << int(Qt::Key_C) << (control | alt | meta) << "c" << QString();
        // Under X11 AltGr arrives as a group switch with the key of the character it writes,
        // never with Alt (Qt 6.4, xcb, German and US international layouts).
        const int altGr = int(Qt::GroupSwitchModifier);
        row("AltGr+Q, German layout") << int(Qt::Key_At) << altGr << "@"
                                      << "@";
        row("AltGr+E, German layout") << 0x20ac /* the euro sign's own key */ << altGr << QStringLiteral("€")
                                      << QStringLiteral("€");
        row("AltGr+7, German layout") << int(Qt::Key_BraceLeft) << altGr << "{"
                                      << "{";
        row("AltGr+Shift+Q, US international layout")
            << int(Qt::Key_Adiaeresis) << (altGr | shift) << QStringLiteral("Ä")
            << QStringLiteral("Ä");
        // Windows reports AltGr as Control with Alt; elsewhere Control with Alt is a chord,
        // whose keys under X11 carry their own characters.
#ifdef Q_OS_WIN
        const bool controlAltIsAltGr = true;
#else
        const bool controlAltIsAltGr = false;
#endif
        row("AltGr+Q as Ctrl+Alt")
            << int(Qt::Key_Q) << (control | alt) << "@" << (controlAltIsAltGr ? "@" : "");
        const QList<QPair<int, QString>> controlAltKeys { { Qt::Key_0, "0" }, { Qt::Key_1, "1" },
            { Qt::Key_9, "9" }, { Qt::Key_Equal, "=" }, { Qt::Key_Minus, "-" },
            { Qt::Key_Period, "." } };
        // Ctrl+Alt+1, for example, is expected to type "1" on Windows and nothing elsewhere.
        for (const auto &[key, text] : controlAltKeys) {
            row(qPrintable("Ctrl+Alt+" + text))
                << key << (control | alt) << text << (controlAltIsAltGr ? text : QString());
        }
    }
}

// Whatever a chord's shortcut does, its letter never lands in a text item; AltGr still writes.
void tst_TextChordFilter::chordsTypeNothing()
{
    QFETCH(QByteArray, item);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QString, typed);

    QmlTesting::Window scene("import QtQuick\nItem { " + item
            + " { objectName: \"input\"; width: 200; height: 30; focus: true } }",
        300, 100);
    QQuickItem *input = scene.focusedItem(QStringLiteral("input"));
    // Without this check the chord rows would prove nothing: a key that reaches no item also
    // leaves the text empty.
    QVERIFY2(input != nullptr, "the window is not active with its input focused");

    press(&scene.window, key, modifiers, text);
    QCOMPARE(input->property("text").toString(), typed);
}

// Only the text goes: the item's key handlers and its parents still see the chord, and
// shortcuts fire.
void tst_TextChordFilter::chordsStillReachHandlersAndShortcuts()
{
    // The modifier's own key press arrives as an event too, so note() records K alone. The whole
    // title is selected, so a single character let through would replace it and show in the
    // comparison.
    QmlTesting::Window scene(R"(
import QtQuick
Item {
    id: root
    property var seen: []
    property int saves: 0
    property int copies: 0
    function note(who, event) {
        if (event.key === Qt.Key_K)
            root.seen.push(who + " " + event.modifiers + " [" + event.text + "]")
    }
    Keys.onPressed: (event) => root.note("parent", event)
    Shortcut { sequence: "Ctrl+S"; onActivated: root.saves += 1 }
    Shortcut { sequence: "Alt+C"; onActivated: root.copies += 1 }
    TextInput {
        objectName: "input"
        width: 200; height: 30; focus: true; text: "title"
        Keys.onPressed: (event) => root.note("input", event)
        Component.onCompleted: selectAll()
    }
}
)",
        300, 100);
    QQuickItem *input = scene.focusedItem(QStringLiteral("input"));
    QVERIFY2(input != nullptr, "the window is not active with its input focused");

    press(&scene.window, Qt::Key_K, Qt::AltModifier, QStringLiteral("k"));
    // Key and modifiers arrive unchanged while the text between the brackets is empty: "input
    // 134217728 []", then the same for "parent". The parent comes second because the press travels
    // up from the focused item while nobody accepts it.
    const QString altK = QStringLiteral(" %1 []").arg(int(Qt::AltModifier));
    QCOMPARE(scene.root->property("seen").toStringList(),
        QStringList({ QStringLiteral("input") + altK, QStringLiteral("parent") + altK }));
    QCOMPARE(input->property("text").toString(), QStringLiteral("title"));

    press(&scene.window, Qt::Key_C, Qt::AltModifier, QStringLiteral("c"));
    QCOMPARE(scene.root->property("copies").toInt(), 1);
    press(&scene.window, Qt::Key_S, Qt::ControlModifier, QStringLiteral("s"));
    QCOMPARE(scene.root->property("saves").toInt(), 1);
    QCOMPARE(input->property("text").toString(), QStringLiteral("title"));
}

void tst_TextChordFilter::altBackspaceDeletesTheWordBefore_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::newRow("TextInput") << QByteArray("TextInput");
    QTest::newRow("TextEdit") << QByteArray("TextEdit");
}

// As the platform's own word-deleting key does; a shortcut on the same key waits while the
// text has the focus.
void tst_TextChordFilter::altBackspaceDeletesTheWordBefore()
{
    QFETCH(QByteArray, item);

    // The replacement is case-sensitive, so the root Item stays as it is. The cursor is set on
    // completion, when the text it indexes is in place.
    QmlTesting::Window scene(QByteArray(R"(
import QtQuick
Item {
    id: root
    property int deletes: 0
    Shortcut { sequence: "Alt+Backspace"; onActivated: root.deletes += 1 }
    ITEM {
        objectName: "input"
        width: 200; height: 30; focus: true; text: "Brick and Steel"
        Component.onCompleted: cursorPosition = 9
    }
}
)")
                                 .replace("ITEM", item),
        300, 100);
    QQuickItem *input = scene.focusedItem(QStringLiteral("input"));
    QVERIFY2(input != nullptr, "the window is not active with its input focused");

    press(&scene.window, Qt::Key_Backspace, Qt::AltModifier, QStringLiteral("\b"));
    // Position 9 is just after "and", which starts at 6. Removing those three characters leaves
    // the spaces on both sides, hence two in a row, and the cursor at 6.
    QCOMPARE(input->property("text").toString(), QStringLiteral("Brick  Steel"));
    QCOMPARE(input->property("cursorPosition").toInt(), 6);
    QCOMPARE(scene.root->property("deletes").toInt(), 0);
}

// Creates the application object before the test object, so initTestCase() has something to
// install the filter on.
QTEST_MAIN(tst_TextChordFilter)

#include "tst_textchordfilter.moc"
