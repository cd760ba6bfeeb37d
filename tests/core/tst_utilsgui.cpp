/*
 * Checks the helpers for themed icons, colour scheme, shortcuts, popups, mouse cursor and
 * clipboard, first by calling them from C++ and at the end from QML. The palette, the override
 * cursor and the clipboard belong to the whole application, so the tests that change the palette
 * or the cursor also undo it. The popup test works in a shown window and opens popups one after
 * the other, because the result depends on which lies on top. The last test lets a QML object call
 * into the module and reads the results back as properties.
 */
#include "core/colorscheme.h"
#include "core/utilsclipboard.h"
#include "core/utilsgui.h"
#include "core/utilsmousecursor.h"
#include "core/utilssystemclipboard.h"

#include "../qmltesting.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPalette>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Quelda_AppPlugin)

class tst_UtilsGui : public QObject
{
    Q_OBJECT

private slots:
    void themedIcon_data();
    void themedIcon();
    void themedIconIsIdempotent();
    void colorSchemeFollowsPalette();
    void shortcutsFromKeys();
    void keyCombinationsOfSingleKey();
    void keyCombinationsOfChord();
    void keyCombinationsWithoutKeys();
    void portableShortcut_data();
    void portableShortcut();
    void nativeAndStandardShortcuts();
    void acceptsTextInput();
    void popupToCloseOnEscape_data();
    void popupToCloseOnEscape();
    void overrideCursorLevels();
    void pointerWithoutItem();
    void clipboard();
    void systemClipboardFollowsClipboard();
    void emptyImage();
    void reachableFromQml();
};

void tst_UtilsGui::themedIcon_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("scheme");
    QTest::addColumn<QString>("expected");

    const int light = ColorScheme::Light;
    const int dark = ColorScheme::Dark;
    const int unknown = ColorScheme::Unknown;
    QTest::newRow("empty") << "" << dark << "";
    // The scheme goes into the address in front of the source, so that the image provider named
    // icon gets both in one text.
    QTest::newRow("resource, light") << "qrc:/icons/save.png" << light
                                     << "image://icon/light/qrc:/icons/save.png";
    QTest::newRow("resource, dark") << "qrc:/icons/save.png" << dark
                                    << "image://icon/dark/qrc:/icons/save.png";
    QTest::newRow("unknown scheme counts as light") << "qrc:/icons/save.png" << unknown
                                                    << "image://icon/light/qrc:/icons/save.png";
    QTest::newRow("already themed, same scheme")
            << "image://icon/dark/qrc:/icons/save.png" << dark
            << "image://icon/dark/qrc:/icons/save.png";
    QTest::newRow("themed dark, asked for light")
            << "image://icon/dark/qrc:/icons/save.png" << light << "dark/qrc:/icons/save.png";
    // A file path or a web address comes back as given, whatever the scheme; the prefix is for
    // qrc: addresses.
    QTest::newRow("file path unchanged") << "/home/me/icon.png" << dark << "/home/me/icon.png";
    QTest::newRow("web URL unchanged") << "https://example.org/icon.png" << light
                                       << "https://example.org/icon.png";
}

void tst_UtilsGui::themedIcon()
{
    QFETCH(QString, source);
    QFETCH(int, scheme);
    QFETCH(QString, expected);
    QCOMPARE(Utils::Gui::themedIcon(source, ColorScheme::Value(scheme)), expected);
}

void tst_UtilsGui::themedIconIsIdempotent()
{
    for (const auto scheme : { ColorScheme::Light, ColorScheme::Dark }) {
        const QString once = Utils::Gui::themedIcon(QStringLiteral("qrc:/icons/cut.png"), scheme);
        QCOMPARE(Utils::Gui::themedIcon(once, scheme), once);
    }
}

void tst_UtilsGui::colorSchemeFollowsPalette()
{
    // The palette belongs to the whole application, so it is kept here and put back at the end for
    // the tests that follow.
    const QPalette original = QGuiApplication::palette();
    QPalette palette = original;
    palette.setColor(QPalette::Window, QColor(30, 30, 30));
    QGuiApplication::setPalette(palette);
    // The scheme follows from how light the window colour is: 30 of 255 counts as dark and 240 as
    // light.
    QCOMPARE(ColorScheme::current(), ColorScheme::Dark);
    palette.setColor(QPalette::Window, QColor(240, 240, 240));
    QGuiApplication::setPalette(palette);
    QCOMPARE(ColorScheme::current(), ColorScheme::Light);
    QGuiApplication::setPalette(original);
}

void tst_UtilsGui::shortcutsFromKeys()
{
    const int ctrlS = (Qt::ControlModifier | Qt::Key_S).toCombined();
    QCOMPARE(Utils::Gui::shortcut(ctrlS), QStringLiteral("Ctrl+S"));
    QCOMPARE(Utils::Gui::shortcut(ctrlS, Qt::Key_A), QStringLiteral("Ctrl+S, A"));
    QCOMPARE(Utils::Gui::keySequence(ctrlS, Qt::Key_A, Qt::Key_B),
             QKeySequence(ctrlS, Qt::Key_A, Qt::Key_B));
    // A zero means no further key, so the sequence holds one key and not four.
    QCOMPARE(Utils::Gui::keySequence(ctrlS, 0, 0, 0).count(), 1);
}

void tst_UtilsGui::keyCombinationsOfSingleKey()
{
    const Utils::KeyCombinations combinations =
            Utils::Gui::keyCombinations(QStringLiteral("Ctrl+Shift+S"));
    QVERIFY(combinations.controlModifier());
    QVERIFY(combinations.shiftModifier());
    QVERIFY(!combinations.altModifier());
    QVERIFY(!combinations.metaModifier());
    // The modifier bits are taken out of the code: S stands alone here, while Ctrl and Shift are
    // kept as flags.
    QCOMPARE(combinations.keyCodes(), QList<int>{ Qt::Key_S });
    QCOMPARE(combinations.keys(), QStringList{ QStringLiteral("S") });
    QCOMPARE(combinations.modifiers(), QStringList({ "Ctrl", "Shift" }));
    QCOMPARE(combinations.toShortcut(), QStringLiteral("Ctrl+Shift+S"));

    Utils::KeyCombinations all = combinations;
    all.setMetaModifier(true);
    all.setAltModifier(true);
    // The order is fixed as Meta, Ctrl, Alt, Shift and does not follow the order in which the
    // flags were set.
    QCOMPARE(all.modifiers(), QStringList({ "Meta", "Ctrl", "Alt", "Shift" }));
}

void tst_UtilsGui::keyCombinationsOfChord()
{
    const Utils::KeyCombinations combinations =
            Utils::Gui::keyCombinations(QStringLiteral("Ctrl+K, Alt+D"));
    // The flags describe the first key only, so the Alt of the second key is lost, and
    // toShortcut() gives "Ctrl+K, D" and not "Ctrl+K, Alt+D".
    QVERIFY(combinations.controlModifier());
    QVERIFY(!combinations.altModifier());
    QCOMPARE(combinations.keyCodes(), QList<int>({ Qt::Key_K, Qt::Key_D }));
    QCOMPARE(combinations.keys(), QStringList({ "K", "D" }));
    QCOMPARE(combinations.toKeySequence(),
             QKeySequence(Qt::ControlModifier | Qt::Key_K, QKeyCombination(Qt::Key_D)));
    QCOMPARE(combinations.toShortcut(), QStringLiteral("Ctrl+K, D"));

    Utils::KeyCombinations many;
    // A QKeySequence holds at most four keys, so E is left out. The text is made from the key
    // codes, and what setKeys() was given plays no part.
    many.setKeyCodes({ Qt::Key_A, Qt::Key_B, Qt::Key_C, Qt::Key_D, Qt::Key_E });
    many.setKeys({ QStringLiteral("ignored") });
    QCOMPARE(many.toShortcut(), QStringLiteral("A, B, C, D"));
}

void tst_UtilsGui::keyCombinationsWithoutKeys()
{
    const Utils::KeyCombinations none = Utils::Gui::keyCombinations(QString());
    QVERIFY(none.keyCodes().isEmpty());
    QVERIFY(none.modifiers().isEmpty());
    QCOMPARE(none.toKeySequence(), QKeySequence());
    QCOMPARE(none.toShortcut(), QString());

    Utils::KeyCombinations flagsOnly;
    // Modifiers without a key do not make a shortcut, so the text is empty.
    flagsOnly.setControlModifier(true);
    QCOMPARE(flagsOnly.toShortcut(), QString());
}

void tst_UtilsGui::portableShortcut_data()
{
    QTest::addColumn<QVariant>("shortcut");
    QTest::addColumn<QString>("expected");
    QTest::newRow("native text") << QVariant(QStringLiteral(" Ctrl+Shift+S ")) << "Ctrl+Shift+S";
    QTest::newRow("key sequence")
            << QVariant::fromValue(QKeySequence(Qt::AltModifier | Qt::Key_F4)) << "Alt+F4";
    QTest::newRow("empty text") << QVariant(QString()) << "";
    QTest::newRow("invalid") << QVariant() << "";
    QTest::newRow("unknown key") << QVariant(QStringLiteral("Ctrl+Frobnicate")) << "";
    QTest::newRow("other type") << QVariant(QPointF(1, 2)) << "";
}

void tst_UtilsGui::portableShortcut()
{
    QFETCH(QVariant, shortcut);
    QFETCH(QString, expected);
    QCOMPARE(Utils::Gui::portableShortcut(shortcut), expected);
}

void tst_UtilsGui::nativeAndStandardShortcuts()
{
    QCOMPARE(Utils::Gui::nativeShortcut(QString()), QString());
    // The native text differs between platforms, so the expected value is asked from Qt instead of
    // being spelled out.
    QCOMPARE(Utils::Gui::nativeShortcut(QStringLiteral("Ctrl+S")),
             QKeySequence(QStringLiteral("Ctrl+S")).toString(QKeySequence::NativeText));
    QCOMPARE(Utils::Gui::standardShortcut(QKeySequence::Copy),
             QKeySequence::keyBindings(QKeySequence::Copy)
                     .value(0)
                     .toString(QKeySequence::PortableText));
    // Without a binding for Copy both sides above would be empty and the comparison would pass for
    // nothing.
    QVERIFY(!Utils::Gui::standardShortcut(QKeySequence::Copy).isEmpty());
    QCOMPARE(Utils::Gui::standardKeySequence(QKeySequence::Copy),
             QKeySequence::keyBindings(QKeySequence::Copy).value(0));
}

void tst_UtilsGui::acceptsTextInput()
{
    QVERIFY(!Utils::Gui::acceptsTextInput(nullptr));
    QQuickItem item;
    QVERIFY(!Utils::Gui::acceptsTextInput(&item));
    item.setFlag(QQuickItem::ItemAcceptsInputMethod);
    QVERIFY(Utils::Gui::acceptsTextInput(&item));
}

void tst_UtilsGui::popupToCloseOnEscape_data()
{
    // Names in the order they are opened, so the last one lies on top.
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<QString>("closed");

    QTest::newRow("a menu before the popup above it")
        << QStringList { "escapeMenu", "escapePopup" } << "escapeMenu";
    // Below the sticky popup the search goes on, since that one does not close on Escape. The row
    // before shows that a menu is taken first even when a suitable popup lies above it.
    QTest::newRow("the topmost popup that Escape closes")
        << QStringList { "escapePopup", "stickyPopup" } << "escapePopup";
    QTest::newRow("none that Escape closes") << QStringList { "stickyPopup", "tip" } << "";
    // A modal or focused popup on top ends the search, even with a menu open below that Escape
    // would close.
    QTest::newRow("a modal popup on top") << QStringList { "escapeMenu", "modalPopup" } << "";
    QTest::newRow("a focused popup on top") << QStringList { "escapeMenu", "focusedPopup" } << "";
}

void tst_UtilsGui::popupToCloseOnEscape()
{
    QFETCH(QStringList, opened);
    QFETCH(QString, closed);

    // The menu gives up the focus it would take by default, so that it does not count as a focused
    // popup.
    QmlTesting::Window scene(R"(
import QtQuick
import QtQuick.Controls
Item {
    width: 400
    height: 300
    Menu { objectName: "escapeMenu"; focus: false; MenuItem { text: "Cut" } }
    Popup { objectName: "escapePopup"; width: 50; height: 50; closePolicy: Popup.CloseOnEscape }
    Popup { objectName: "stickyPopup"; width: 50; height: 50; closePolicy: Popup.NoAutoClose }
    Popup { objectName: "modalPopup"; width: 50; height: 50; modal: true }
    Popup { objectName: "focusedPopup"; width: 50; height: 50; focus: true }
    ToolTip { objectName: "tip"; text: "Tip" }
}
)",
        400, 300);
    QVERIFY(scene.exposed());
    QVERIFY(Utils::Gui::popupToCloseOnEscape(nullptr) == nullptr);
    // Open popups are shown inside the window's overlay. Its class is not part of the public API,
    // so it is looked up by class name.
    QQuickItem *overlay = nullptr;
    for (QQuickItem *item : scene.window.contentItem()->childItems()) {
        if (item->inherits("QQuickOverlay"))
            overlay = item;
    }
    QVERIFY(overlay);
    QCOMPARE(Utils::Gui::popupToCloseOnEscape(overlay), nullptr);

    for (const QString &name : std::as_const(opened)) {
        QObject *popup = scene.root->findChild<QObject *>(name);
        QVERIFY(popup);
        QMetaObject::invokeMethod(popup, "open");
        // The property opened turns true only when the popup has finished entering. Waiting for it
        // before the next open() keeps the stacking order the row asks for.
        QTRY_VERIFY(popup->property("opened").toBool());
    }
    QObject *found = Utils::Gui::popupToCloseOnEscape(overlay);
    QCOMPARE(found != nullptr ? found->objectName() : QString(), closed);
}

void tst_UtilsGui::overrideCursorLevels()
{
    Utils::MouseCursor::setShape(Qt::WaitCursor);
    // Override cursors form a stack. The first unset uncovers the wait cursor below and the second
    // leaves no override, so each setShape() needs its own unsetShape().
    Utils::MouseCursor::setShape(Qt::PointingHandCursor);
    Utils::MouseCursor::unsetShape();
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    Utils::MouseCursor::unsetShape();
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void tst_UtilsGui::pointerWithoutItem()
{
    QVERIFY(Utils::MouseCursor::moveTo(QPointF(10.7, 20.2)));
    // A null item is allowed: the pointer is not over it and the position is the origin.
    QVERIFY(!Utils::MouseCursor::isOverItem(nullptr));
    QCOMPARE(Utils::MouseCursor::itemPosition(nullptr), QPointF(0, 0));
}

void tst_UtilsGui::clipboard()
{
    Utils::Clipboard::set(QStringLiteral("INT. HOUSE - DAY"));
    QCOMPARE(Utils::Clipboard::get(), QStringLiteral("INT. HOUSE - DAY"));
}

void tst_UtilsGui::systemClipboardFollowsClipboard()
{
    Utils::SystemClipboard clipboard;
    QVERIFY(clipboard.isValid());
    QSignalSpy spy(&clipboard, &Utils::SystemClipboard::textChanged);

    // Set through Qt and not through the object, which therefore has to notice the change by
    // itself.
    QGuiApplication::clipboard()->setText(QStringLiteral("from elsewhere"));
    // Only a lower bound is checked, so more than one signal for a single change is accepted.
    QVERIFY(spy.count() >= 1);
    QCOMPARE(clipboard.text(), QStringLiteral("from elsewhere"));

    const int before = spy.count();
    clipboard.setText(QStringLiteral("from QML"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("from QML"));
    QVERIFY(spy.count() > before);
}

void tst_UtilsGui::emptyImage()
{
    QVERIFY(Utils::Gui::emptyQImage().isNull());
}

void tst_UtilsGui::reachableFromQml()
{
    QQmlEngine engine;
    // The module's files lie in the resources, which have to be among the import paths for the
    // engine to find them.
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    // The properties call into different parts of the module. Their bindings are evaluated during
    // create(), so the values can be read at once.
    component.setData(R"(
import QtQuick
import Quelda.App
QtObject {
    property string icon: Gui.themedIcon("qrc:/icons/a.png", ColorScheme.Dark)
    property string platform: Platform.typeString
    property bool linux: Platform.type === Platform.LinuxDesktop
    property string shortcut: Gui.shortcut(Qt.ControlModifier | Qt.Key_S)
    property var combinations: Gui.keyCombinations("Ctrl+Shift+S")
    property var modifiers: combinations.modifiers
    property string length: TMath.timeLengthString(TMath.secondsToTime(185))
    property string base: File.completeBaseName("/tmp/draft.v2.quelda")
    property var info: File.info("/tmp/act.one.pdf")
    property string suffix: info.suffix
    property var image: Gui.emptyQImage
    property real distance: GMath.distanceBetweenPoints(Qt.point(0, 0), Qt.point(3, 4))
    property url http: Url.toHttp("https://example.org/a")
    property SystemClipboard clipboard: SystemClipboard { }
    property EnumerationModel model: EnumerationModel {
        className: "EnumerationModel"
        enumeration: "Roles"
    }
    property int rows: model.count
}
)",
                      QUrl(QStringLiteral("qrc:/test.qml")));
    std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    QCOMPARE(object->property("icon").toString(),
             QStringLiteral("image://icon/dark/qrc:/icons/a.png"));
    // Ties this test to a Linux desktop.
    QCOMPARE(object->property("platform").toString(), QStringLiteral("Linux"));
    QVERIFY(object->property("linux").toBool());
    QCOMPARE(object->property("shortcut").toString(), QStringLiteral("Ctrl+S"));
    QCOMPARE(object->property("modifiers").toStringList(), QStringList({ "Ctrl", "Shift" }));
    // 185 seconds are 3 * 60 + 5, and the seconds are padded to two digits.
    QCOMPARE(object->property("length").toString(), QStringLiteral("3:05m"));
    QCOMPARE(object->property("base").toString(), QStringLiteral("draft.v2"));
    QCOMPARE(object->property("suffix").toString(), QStringLiteral("pdf"));
    const QVariant image = object->property("image");
    // The type is checked first, as a value that is no QImage at all would also give a null image.
    QCOMPARE(image.metaType(), QMetaType::fromType<QImage>());
    QVERIFY(image.value<QImage>().isNull());
    QCOMPARE(object->property("distance").toDouble(), 5.0);
    QCOMPARE(object->property("http").toUrl(), QUrl(QStringLiteral("http://example.org/a")));
    QVERIFY(object->property("clipboard").value<QObject *>());
    // The Roles enumeration of EnumerationModel has three values, with one row for each.
    QCOMPARE(object->property("rows").toInt(), 3);
}

// A GUI application is needed for the palette, the clipboard, the cursor and the popup window.
QTEST_MAIN(tst_UtilsGui)
#include "tst_utilsgui.moc"
