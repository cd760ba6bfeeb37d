/*
 * Types real key presses into a visible QML window and checks what the transliterator attached to
 * its editors does with them. The window and the built-in Hindi option are made once in
 * initTestCase; before each test init empties the writable editors and gives them the Hindi option
 * again. The typing tests give an editor the focus, send keys through QTest, and compare the
 * editor's text with the transliterator's current word and suggestions. The window has to be
 * active before an editor can get the focus, and the editor needs the focus before it gets keys,
 * so that order must be kept.
 */
#include <QtTest>

#include "languages/fallbacktransliterationengine.h"
#include "languages/languageengine.h"
#include "languages/languagetransliterator.h"
#include "languages/statictransliterationengine.h"
#include "languages/supportedlanguages.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>

// A static QML plugin is linked in only if something refers to it. Without this reference the
// import of Quelda.App in initTestCase would not resolve.
Q_IMPORT_QML_PLUGIN(Quelda_AppPlugin)

// Typing in a QML editor that carries the attached transliterator, with the
// built-in Hindi option.
class tst_LanguageTransliterator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void wordEndsWithSpace();
    void returnAcceptsWithoutLineBreak();
    void escapeKeepsLatinText();
    void backspaceShortensWord();
    // QtTest pairs the two slots by name: the one ending in _data fills a table, then the other
    // runs once for each row.
    void untypedKeysEndTheWord_data();
    void untypedKeysEndTheWord();
    void lateSuggestions();
    void passive_data();
    void passive();
    void editorsOnly();
    void popupMayGo();

private:
    LanguageTransliterator *transliteratorOf(const char *itemName) const;
    QQuickItem *item(const char *name) const;
    void focus(const char *itemName) const;
    void type(const QString &keys) const;

    // Declared before the window so that it is destroyed after it; QML objects must not outlive
    // their engine.
    QQmlEngine m_qmlEngine;
    std::unique_ptr<QQuickWindow> m_window;
    TransliterationOption m_hindi;
};

void tst_LanguageTransliterator::initTestCase()
{
    LanguageEngine *engine = LanguageEngine::instance();
    QVERIFY(engine);
    // The list of languages may still be empty just after the engine is made, so the event loop
    // runs until it has entries, for 30 seconds at most.
    QTRY_VERIFY_WITH_TIMEOUT(engine->supportedLanguages()->count() > 0, 30000);
    // first() needs a list that is not empty, so the built-in engine must offer at least one Hindi
    // option by now.
    m_hindi = engine->findChild<StaticTransliterationEngine *>()->options(QLocale::Hindi).first();

    m_qmlEngine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&m_qmlEngine);
    // Each item covers a case: a single-line and a multi-line editor, one that refuses text beyond
    // five characters, a read-only one, and an item that is no editor. The window's escapes
    // property counts the Escape presses that get as far as the first editor's own key handler.
    component.setData(R"(
        import QtQuick
        import QtQuick.Window
        import Quelda.App
        Window {
            width: 400
            height: 300
            visible: true
            property int escapes: 0
            TextInput {
                objectName: "input"
                width: 300
                height: 40
                LanguageTransliterator.enabled: true
                Keys.onEscapePressed: escapes++
            }
            TextEdit {
                objectName: "edit"
                y: 50
                width: 300
                height: 100
                LanguageTransliterator.enabled: true
            }
            TextInput {
                objectName: "limited"
                y: 110
                width: 300
                height: 40
                maximumLength: 5
                LanguageTransliterator.enabled: true
            }
            TextInput {
                objectName: "readOnly"
                y: 160
                width: 300
                height: 40
                readOnly: true
                LanguageTransliterator.enabled: true
            }
            Item {
                objectName: "plain"
                LanguageTransliterator.enabled: true
            }
        }
    )",
        QUrl());
    // The caller owns what create() returns, so the unique_ptr takes it over. A mistake in the QML
    // gives null here, and the next line then prints the component's errors.
    m_window.reset(qobject_cast<QQuickWindow *>(component.create()));
    QVERIFY2(m_window, qPrintable(component.errorString()));
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // An item becomes the application's focus object only while its window is active. The window
    // system grants that in its own time, hence the wait.
    m_window->requestActivate();
    QTRY_VERIFY_WITH_TIMEOUT(m_window->isActive(), 30000);
}

void tst_LanguageTransliterator::init()
{
    // The passive test gives the first editor another option, which is undone here. The other two
    // items are left out because no test types into them.
    for (const char *name : { "input", "edit", "limited" }) {
        item(name)->setProperty("text", QString());
        transliteratorOf(name)->setOption(m_hindi);
    }
    m_window->setProperty("escapes", 0);
}

void tst_LanguageTransliterator::cleanup()
{
    // The flag belongs to the engine that all editors share. QtTest calls cleanup after a failed
    // row too, so a test that turned the flag off cannot spoil the next one.
    LanguageEngine::instance()->setHandleLanguageSwitch(true);
}

QQuickItem *tst_LanguageTransliterator::item(const char *name) const
{
    // The name has to match an objectName in the QML above; any other gives null, which the
    // callers do not expect.
    return m_window->findChild<QQuickItem *>(QString::fromLatin1(name));
}

LanguageTransliterator *tst_LanguageTransliterator::transliteratorOf(const char *itemName) const
{
    // The false argument asks for the attached object without creating one, so the tests see just
    // what the QML itself has attached.
    return qobject_cast<LanguageTransliterator *>(
        qmlAttachedPropertiesObject<LanguageTransliterator>(item(itemName), false));
}

void tst_LanguageTransliterator::focus(const char *itemName) const
{
    item(itemName)->forceActiveFocus();
    // Keys sent to the window go to the item with the focus, so typing before this holds could end
    // up in the editor of the test before.
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::focusObject(), item(itemName), 30000);
}

void tst_LanguageTransliterator::type(const QString &keys) const
{
    // keyClick takes a plain char here, so the text must be Latin-1; toLatin1 turns other
    // characters into 0.
    for (const QChar key : keys)
        QTest::keyClick(m_window.get(), key.toLatin1());
}

void tst_LanguageTransliterator::wordEndsWithSpace()
{
    focus("input");
    LanguageTransliterator *transliterator = transliteratorOf("input");
    QCOMPARE(transliterator->editor(), item("input"));

    type("kya");
    // While a word is being typed the editor keeps the Latin letters and the transliteration is
    // merely offered. For kya that is one suggestion of three code points, selected from the start
    // with index 0.
    QCOMPARE(transliterator->currentWord(), QStringLiteral("kya"));
    QCOMPARE(transliterator->suggestions(), QStringList { "\u0915\u094D\u092F" });
    QCOMPARE(transliterator->currentSuggestionIndex(), 0);
    QVERIFY(transliterator->textRect().isValid());
    QCOMPARE(item("input")->property("text").toString(), QStringLiteral("kya"));

    // The space does two things: it replaces kya with the selected suggestion and is then inserted
    // itself. Afterwards there is no word, the list is empty and the index is -1.
    type(" ");
    QCOMPARE(item("input")->property("text").toString(), QStringLiteral("\u0915\u094D\u092F "));
    QVERIFY(transliterator->currentWord().isEmpty());
    QVERIFY(transliterator->suggestions().isEmpty());
    QCOMPARE(transliterator->currentSuggestionIndex(), -1);
}

void tst_LanguageTransliterator::returnAcceptsWithoutLineBreak()
{
    focus("edit");
    type("kya");
    // Return is used up by accepting the word, unlike a space or a comma, which also end up in the
    // text.
    QTest::keyClick(m_window.get(), Qt::Key_Return);
    QCOMPARE(item("edit")->property("text").toString(), QStringLiteral("\u0915\u094D\u092F"));
    // With no word being typed Return breaks the line.
    QTest::keyClick(m_window.get(), Qt::Key_Return);
    QCOMPARE(item("edit")->property("text").toString(), QStringLiteral("\u0915\u094D\u092F\n"));
}

void tst_LanguageTransliterator::escapeKeepsLatinText()
{
    focus("input");
    LanguageTransliterator *transliterator = transliteratorOf("input");
    type("kya");
    // Escape drops the word but leaves its letters in the editor. The space typed next therefore
    // finds no word to replace, and kya stays as typed.
    QTest::keyClick(m_window.get(), Qt::Key_Escape);
    QVERIFY(transliterator->suggestions().isEmpty());
    QVERIFY(transliterator->currentWord().isEmpty());
    type(" ");
    QCOMPARE(item("input")->property("text").toString(), QStringLiteral("kya "));
    // The key never reaches the editor, also without a word.
    QTest::keyClick(m_window.get(), Qt::Key_Escape);
    QCOMPARE(m_window->property("escapes").toInt(), 0);
}

void tst_LanguageTransliterator::backspaceShortensWord()
{
    focus("input");
    LanguageTransliterator *transliterator = transliteratorOf("input");
    type("kyaa");
    // Taking the last letter off kyaa leaves kya, and the suggestions are worked out again for the
    // shorter word.
    QTest::keyClick(m_window.get(), Qt::Key_Backspace);
    QCOMPARE(transliterator->currentWord(), QStringLiteral("kya"));
    QCOMPARE(transliterator->suggestions(), QStringList { "\u0915\u094D\u092F" });
    QCOMPARE(item("input")->property("text").toString(), QStringLiteral("kya"));

    // Ctrl+Backspace takes the typed part of the word in one go.
    QTest::keyClick(m_window.get(), Qt::Key_Backspace, Qt::ControlModifier);
    QVERIFY(transliterator->currentWord().isEmpty());
    QCOMPARE(item("input")->property("text").toString(), QString());

    // At the start of the word (the cursor put there without a key, which
    // would have ended the word) Backspace leaves it.
    type("ka");
    item("input")->setProperty("cursorPosition", 0);
    QTest::keyClick(m_window.get(), Qt::Key_Backspace);
    QVERIFY(transliterator->currentWord().isEmpty());
    // The word ended without being accepted, so its Latin letters stay, and at position 0 there is
    // nothing before the cursor to delete.
    QCOMPARE(item("input")->property("text").toString(), QStringLiteral("ka"));
}

void tst_LanguageTransliterator::untypedKeysEndTheWord_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("keyText"); // of a Ctrl+T pressed after the typed text
    QTest::addColumn<QString>("result"); // after a space that follows

    // This first word becomes three code units. With the space after it, four of the five places
    // in the limited editor are taken, so of kyaa just the k fits, and the space typed at the end
    // is refused as well.
    const QString ab = QStringLiteral("\u0905\u092C\u094D");
    const QString kya = QStringLiteral("\u0915\u094D\u092F");
    QTest::newRow("Ctrl+letter")
        << "input" << "ab kya" << int(Qt::ControlModifier) << "t" << ab + " " + kya + " ";
    // Ctrl+T may also arrive with a control character as its text: T is the 20th letter, hence
    // 0x14. With either text the key accepts kya and adds nothing to the editor.
    QTest::newRow("Ctrl+letter as a control character")
        << "input" << "ab kya" << int(Qt::ControlModifier) << "\x14" << ab + " " + kya + " ";
    // The editor takes no more than five characters: the word it holds ("k") is not the typed
    // one, so nothing is replaced.
    QTest::newRow("editor at its maximum length")
        << "limited" << "ab kyaa" << int(Qt::NoModifier) << QString() << ab + " k";
}

void tst_LanguageTransliterator::untypedKeysEndTheWord()
{
    QFETCH(QString, editor);
    QFETCH(QString, typed);
    QFETCH(int, modifiers);
    QFETCH(QString, keyText);
    QFETCH(QString, result);

    // Holds the bytes for the whole test, since each constData() call below points into it.
    const QByteArray name = editor.toLatin1();
    focus(name.constData());
    type(typed);
    if (!keyText.isEmpty()) {
        // sendKeyEvent lets the test choose the text of the event apart from the key, which
        // keyClick does not.
        QTest::sendKeyEvent(
            QTest::Press, m_window.get(), Qt::Key_T, keyText, Qt::KeyboardModifiers(modifiers));
        QTest::sendKeyEvent(
            QTest::Release, m_window.get(), Qt::Key_T, keyText, Qt::KeyboardModifiers(modifiers));
        QVERIFY(transliteratorOf(name.constData())->currentWord().isEmpty());
    }
    type(" ");
    QCOMPARE(item(name.constData())->property("text").toString(), result);
    QVERIFY(transliteratorOf(name.constData())->currentWord().isEmpty());
}

void tst_LanguageTransliterator::lateSuggestions()
{
    focus("input");
    LanguageTransliterator *transliterator = transliteratorOf("input");
    // The test raises the engine's signal by hand, which gives it control over when an answer
    // arrives and for which word.
    auto *engine = qobject_cast<AbstractTransliterationEngine *>(m_hindi.transliterator());
    type("kya");

    // An answer for ky comes when the word has already grown to kya. It belongs to an earlier
    // state of the word and must not change the list.
    emit engine->transliterationOptions(QStringLiteral("ky"), { "late", "later" });
    QCOMPARE(transliterator->suggestions(), QStringList { "\u0915\u094D\u092F" });

    // Of the three answers two remain: the first is listed just once although it was there before,
    // and kya is left out because it equals the typed word.
    emit engine->transliterationOptions(
        QStringLiteral("kya"), { "\u0915\u094D\u092F", "kya", "\u0915\u093F\u092F\u093E" });
    QCOMPARE(transliterator->suggestions(),
        (QStringList { "\u0915\u094D\u092F", "\u0915\u093F\u092F\u093E" }));
    // The second Down stays on the last suggestion, index 1, and does not wrap round to 0.
    QTest::keyClick(m_window.get(), Qt::Key_Down);
    QTest::keyClick(m_window.get(), Qt::Key_Down);
    QCOMPARE(transliterator->currentSuggestionIndex(), 1);
    // A comma ends the word as a space does: the selected second suggestion replaces kya and the
    // comma follows it.
    type(",");
    QCOMPARE(
        item("input")->property("text").toString(), QStringLiteral("\u0915\u093F\u092F\u093E,"));
}

void tst_LanguageTransliterator::passive_data()
{
    // passive turns the reason into a setting. It compares with the first two names and takes
    // anything else as disabled.
    QTest::addColumn<QString>("reason");

    QTest::newRow("keyboard layout option") << "fallback";
    QTest::newRow("switching left to the system") << "switching";
    QTest::newRow("disabled") << "disabled";
}

void tst_LanguageTransliterator::passive()
{
    QFETCH(QString, reason);

    LanguageTransliterator *transliterator = transliteratorOf("input");
    if (reason == "fallback")
        transliterator->setOption(LanguageEngine::instance()
                                      ->findChild<FallbackTransliterationEngine *>()
                                      ->options(QLocale::Hindi)
                                      .first());
    else if (reason == "switching")
        LanguageEngine::instance()->setHandleLanguageSwitch(false);
    else
        transliterator->setEnabled(false);

    focus("input");
    type("kya ");
    QTest::keyClick(m_window.get(), Qt::Key_Escape);
    QCOMPARE(item("input")->property("text").toString(), QStringLiteral("kya "));
    QVERIFY(transliterator->currentWord().isEmpty());
    // A transliterator that stands aside lets Escape through, so the editor's handler counts one
    // press; an active one keeps the count at 0.
    QCOMPARE(m_window->property("escapes").toInt(), 1);
    // init does not restore this property, so the row that turned it off turns it on again here.
    transliterator->setEnabled(true);
}

void tst_LanguageTransliterator::editorsOnly()
{
    // Setting an attached property in QML is enough to create the transliterator, even on an item
    // it cannot serve. Whether it can is told by editor(), which stays null for read-only inputs
    // and plain items.
    QVERIFY(transliteratorOf("readOnly"));
    QVERIFY(transliteratorOf("readOnly")->editor() == nullptr);
    QVERIFY(transliteratorOf("plain")->editor() == nullptr);
    QCOMPARE(transliteratorOf("edit")->editor(), item("edit"));
}

void tst_LanguageTransliterator::popupMayGo()
{
    LanguageTransliterator *transliterator = transliteratorOf("input");
    QObject first;
    auto second = std::make_unique<QObject>();
    QObject third;

    transliterator->setPopup(&first);
    // The popup learns of its transliterator through a property of that name. A plain QObject does
    // not declare one, so it is a dynamic property here and reads as invalid once it has been
    // removed.
    QCOMPARE(first.property("transliterator").value<QObject *>(), transliterator);
    transliterator->setPopup(second.get());
    QVERIFY(!first.property("transliterator").isValid());
    QCOMPARE(second->property("transliterator").value<QObject *>(), transliterator);

    // The second popup is destroyed; replacing it touches nothing of it.
    second.reset();
    QVERIFY(transliterator->popup() == nullptr);
    transliterator->setPopup(&third);
    QCOMPARE(third.property("transliterator").value<QObject *>(), transliterator);
    // Letting go of the third popup here matters because it lives on the stack, while the
    // transliterator lives on with the window.
    transliterator->setPopup(nullptr);
    QVERIFY(!third.property("transliterator").isValid());
}

// QTEST_MAIN supplies main() and the application object. The moc file is included below it because
// the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(tst_LanguageTransliterator)
#include "tst_languagetransliterator.moc"
