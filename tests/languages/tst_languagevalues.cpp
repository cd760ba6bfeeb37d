/*
 * Checks the values that describe a language or a run of text in one script, together with the
 * tables they draw on, from C++ and then through QML. Most tests compare rows of expected values
 * with what the types return. All of them share one LanguageEngine, which keeps the font family
 * chosen for each script. Languages and runs that already exist follow a change of that choice, so
 * a test that makes one has to put the old family back.
 */
#include <QtTest>

#include "languages/language.h"
#include "languages/languageengine.h"
#include "languages/scriptboundary.h"
#include "languages/scripttables.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>

#include <memory>

// The last test imports Quelda.App, which resolves only if the static plugin is linked into this
// program.
Q_IMPORT_QML_PLUGIN(Quelda_AppPlugin)

class tst_LanguageValues : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void languageProperties_data();
    void languageProperties();
    void invalidLanguage();
    void languageValue();
    void scriptForLanguage_data();
    void scriptForLanguage();
    void glyphTable();
    void scriptBoundaryValid_data();
    void scriptBoundaryValid();
    void fontsFollowTheUsersChoice();
    void qmlValueTypes();
};

void tst_LanguageValues::initTestCase()
{
    // QtTest runs none of the tests if initTestCase fails, so the tests below may use the engine
    // without checking it.
    QVERIFY(LanguageEngine::instance());
}

void tst_LanguageValues::languageProperties_data()
{
    // A plain int rather than a QLocale::Language, so that the last row can hold -1.
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("nativeName");
    QTest::addColumn<QString>("shortName");
    // One letter that stands for the script. In the rows below it is the letter A of the script in
    // question, for example U+0905 for Devanagari.
    QTest::addColumn<QString>("glyph");
    QTest::addColumn<int>("charScript");
    // The script is named in three ways, after the enumerations of QChar, QLocale and
    // QFontDatabase, and the names need not agree. For Bangla they are Bengali, Bangla and
    // Bengali, for Odia they are Oriya, Odia and Oriya.
    QTest::addColumn<QString>("charScriptName");
    QTest::addColumn<QString>("localeScriptName");
    QTest::addColumn<QString>("writingSystemName");
    QTest::addColumn<QString>("fontFamily");
    QTest::addColumn<QString>("iconSource");

    QTest::newRow("Hindi") << int(QLocale::Hindi) << "Hindi"
                           << QStringLiteral("\u0939\u093F\u0928\u094D\u0926\u0940") << "hi"
                           << QStringLiteral("\u0905") << int(QChar::Script_Devanagari)
                           << "Devanagari"
                           << "Devanagari"
                           << "Devanagari"
                           << "Lohit Devanagari"
                           << "image://language/105/lohitdevanagari";
    QTest::newRow("Bangla") << 30 << "Bangla" << QStringLiteral("\u09AC\u09BE\u0982\u09B2\u09BE")
                            << "bn" << QStringLiteral("\u0985") << int(QChar::Script_Bengali)
                            << "Bengali"
                            << "Bangla"
                            << "Bengali"
                            << "Lohit Bengali"
                            << "image://language/30/lohitbengali";
    QTest::newRow("Odia") << 215 << "Odia" << QStringLiteral("\u0B13\u0B21\u0B3C\u0B3F\u0B06")
                          << "or" << QStringLiteral("\u0B05") << int(QChar::Script_Oriya) << "Oriya"
                          << "Odia"
                          << "Oriya"
                          << "Lohit Odia"
                          << "image://language/215/lohitodia";
    QTest::newRow("Tamil") << int(QLocale::Tamil) << "Tamil"
                           << QStringLiteral("\u0BA4\u0BAE\u0BBF\u0BB4\u0BCD") << "ta"
                           << QStringLiteral("\u0B85") << int(QChar::Script_Tamil) << "Tamil"
                           << "Tamil"
                           << "Tamil"
                           << "Lohit Tamil"
                           << "image://language/283/lohittamil";
    // QLocale takes the United States for English when no territory is given, which is why the
    // native name is American English.
    QTest::newRow("English") << int(QLocale::English) << "English"
                             << "American English"
                             << "en"
                             << "A" << int(QChar::Script_Latin) << "Latin"
                             << "Latin"
                             << "Latin"
                             << "Courier Prime"
                             << "image://language/75/courierprime";
    // Not in the table: Latin script and the Latin font.
    QTest::newRow("Swahili") << int(QLocale::Swahili) << "Swahili"
                             << "Kiswahili"
                             << "sw"
                             << "A" << int(QChar::Script_Latin) << "Latin"
                             << "Latin"
                             << "Latin"
                             << "Courier Prime"
                             << "image://language/273/courierprime";
    // A negative code stands for no language. Its names are empty and its scripts unknown or any,
    // but it still has a font family, so a caller is not left without a font.
    QTest::newRow("invalid") << -1 << ""
                             << ""
                             << ""
                             << "" << int(QChar::Script_Unknown) << "Unknown"
                             << "Any"
                             << "Any"
                             << "Courier Prime"
                             << "qrc:/icons/content/language.png";
}

void tst_LanguageValues::languageProperties()
{
    QFETCH(int, code);
    QFETCH(QString, name);
    QFETCH(QString, nativeName);
    QFETCH(QString, shortName);
    QFETCH(QString, glyph);
    QFETCH(int, charScript);
    QFETCH(QString, charScriptName);
    QFETCH(QString, localeScriptName);
    QFETCH(QString, writingSystemName);
    QFETCH(QString, fontFamily);
    QFETCH(QString, iconSource);

    const Language language(code);
    QCOMPARE(language.isValid(), code >= 0);
    QCOMPARE(language.name(), name);
    QCOMPARE(language.nativeName(), nativeName);
    QCOMPARE(language.shortName(), shortName);
    QCOMPARE(language.glyph(), glyph);
    // Compared as int because the column holds the script as a number.
    QCOMPARE(int(language.charScript()), charScript);
    QCOMPARE(language.charScriptName(), charScriptName);
    QCOMPARE(language.localeScriptName(), localeScriptName);
    QCOMPARE(language.fontWritingSystemName(), writingSystemName);
    QCOMPARE(language.font().family(), fontFamily);
    // As long as no other font has been chosen for the script, the first family on offer is also
    // the one in use. fontsFollowTheUsersChoice shows the two coming apart, so it must not leave
    // its choice behind.
    QCOMPARE(language.fontFamilies().value(0), fontFamily);
    QCOMPARE(language.iconSource(), QUrl(iconSource));

    // The same values through the meta-object, as QML reads them.
    const QMetaProperty nameProperty
        = Language::staticMetaObject.property(Language::staticMetaObject.indexOfProperty("name"));
    // Language is a value and no QObject, so its property is read with readOnGadget, which takes
    // the address of the value itself.
    QCOMPARE(nameProperty.readOnGadget(&language).toString(), name);
}

void tst_LanguageValues::invalidLanguage()
{
    // A default-constructed language answers every call below with an empty value, Any or false,
    // so callers can ask it without testing isValid() first.
    const Language invalid;
    QCOMPARE(invalid.code(), -1);
    QVERIFY(!invalid.isValid());
    QCOMPARE(invalid.localeScript(), QLocale::AnyScript);
    QCOMPARE(invalid.fontWritingSystem(), QFontDatabase::Any);
    QVERIFY(invalid.transliterationOptions().isEmpty());
    QCOMPARE(invalid.preferredTransliterationOption(), TransliterationOption());
    QVERIFY(!invalid.activate());
}

void tst_LanguageValues::languageValue()
{
    Language hindi(QLocale::Hindi, QKeySequence(QStringLiteral("Alt+H")));
    QCOMPARE(hindi.shortcut(), QStringLiteral("Alt+H"));
    QCOMPARE(hindi.fontWritingSystem(), QFontDatabase::Devanagari);
    QCOMPARE(hindi.localeScript(), QLocale::DevanagariScript);

    // A copy is independent of its source: the changes to copy below leave hindi as it was, and
    // the comparisons rely on that.
    Language copy = hindi;
    QCOMPARE(copy, hindi);
    // Equality covers more than the language code. Here the two values differ in nothing but the
    // id of the preferred option.
    copy.setPreferredTransliterationOptionId(QStringLiteral("Built-In"));
    QVERIFY(copy != hindi);
    // Clearing the id first takes the earlier difference away, so that the next comparison can
    // fail on the key sequence alone.
    copy.setPreferredTransliterationOptionId(QString());
    copy.setKeySequence(QKeySequence());
    QVERIFY(copy != hindi);
    QVERIFY(copy.shortcut().isEmpty());

    // The Devanagari languages share the script and its font.
    QCOMPARE(Language(QLocale::Marathi).font().family(), hindi.font().family());
    // Nepali takes its script from the same entry as Hindi does, so a font chosen for Devanagari
    // reaches it too.
    QCOMPARE(Language(QLocale::Nepali).charScript(), QChar::Script_Devanagari);
    // The built-in engine serves Hindi; the fallback serves every language, last.
    const QList<TransliterationOption> options = hindi.transliterationOptions();
    // The place of the built-in option is left open here because the keyboard layouts of the
    // system may add options ahead of it. Only the place of the last one is fixed.
    QVERIFY(std::any_of(options.cbegin(), options.cend(),
        [](const TransliterationOption &option) { return option.id() == "Built-In"; }));
    QCOMPARE(options.last().id(), QStringLiteral("Default"));
    // No preferred id was ever set on hindi, and a valid option comes back all the same.
    QVERIFY(hindi.preferredTransliterationOption().isValid());
}

void tst_LanguageValues::scriptForLanguage_data()
{
    // The function gives one script for each language, even where several are in use: Japanese
    // gives Han and Kurdish gives Arabic.
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("script");

    QTest::newRow("Hindi") << int(QLocale::Hindi) << int(QChar::Script_Devanagari);
    QTest::newRow("Assamese") << int(QLocale::Assamese) << int(QChar::Script_Bengali);
    QTest::newRow("Punjabi") << int(QLocale::Punjabi) << int(QChar::Script_Gurmukhi);
    QTest::newRow("Japanese") << int(QLocale::Japanese) << int(QChar::Script_Han);
    QTest::newRow("Kurdish") << int(QLocale::Kurdish) << int(QChar::Script_Arabic);
    QTest::newRow("Cherokee") << int(QLocale::Cherokee) << int(QChar::Script_Cherokee);
    // Ethiopic is what the test passes as the default, and no other row expects it. Getting it
    // back for Swahili therefore shows that the language had no entry of its own.
    QTest::newRow("Swahili falls back") << int(QLocale::Swahili) << int(QChar::Script_Ethiopic);
}

void tst_LanguageValues::scriptForLanguage()
{
    QFETCH(int, language);
    QFETCH(int, script);
    // The second argument is returned for a language without an entry, so the caller decides what
    // a missing language means.
    QCOMPARE(
        int(LanguageEngine::scriptForLanguage(QLocale::Language(language), QChar::Script_Ethiopic)),
        script);
}

void tst_LanguageValues::glyphTable()
{
    // Unknown, Inherited and Common are no scripts in the usual sense and come first in
    // QChar::Script. Their glyphs are checked one by one because the loop below starts after them,
    // at Latin.
    QCOMPARE(ScriptTables::glyphOfScript(QChar::Script_Unknown), QStringLiteral("*"));
    QCOMPARE(ScriptTables::glyphOfScript(QChar::Script_Inherited), QStringLiteral("\u0300"));
    QCOMPARE(ScriptTables::glyphOfScript(QChar::Script_Common), QStringLiteral("?"));
    QCOMPARE(ScriptTables::glyphOfScript(QChar::Script_Hangul), QStringLiteral("\uAC00"));
    QCOMPARE(ScriptTables::glyphOfScript(QChar::Script_Braille), QStringLiteral("\u2801"));
    // This character lies outside the basic plane and takes two QChars, so a glyph must not be
    // taken for a single QChar.
    QCOMPARE(ScriptTables::glyphOfScript(QChar::Script_Yezidi), QStringLiteral("\U00010E80"));
    // One step past the last entry and one before the first: numbers outside the table give an
    // empty string.
    QCOMPARE(ScriptTables::glyphOfScript(QChar::Script_Yezidi + 1), QString());
    QCOMPARE(ScriptTables::glyphOfScript(-1), QString());

    // Every glyph of a real script belongs to that script.
    for (int script = QChar::Script_Latin; script <= QChar::Script_Yezidi; ++script) {
        // This goes round in a circle: the script gives a glyph, and determineScript has to lead
        // from the glyph back to the same script. An entry that has slipped by one place would
        // show up here.
        const QString glyph = ScriptTables::glyphOfScript(script);
        // The script number goes into the message, since the failing line alone would not tell
        // which turn of the loop it was.
        QVERIFY2(!glyph.isEmpty(), qPrintable(QString::number(script)));
        QCOMPARE(int(LanguageEngine::determineScript(glyph)), script);
    }

    // The function reports success through its result and the value through the pointer. Starting
    // from Any makes sure that the Myanmar found below was really written by the call.
    QFontDatabase::WritingSystem writingSystem = QFontDatabase::Any;
    QVERIFY(ScriptTables::writingSystemOfScript(QChar::Script_Myanmar, &writingSystem));
    QCOMPARE(writingSystem, QFontDatabase::Myanmar);
    QVERIFY(!ScriptTables::writingSystemOfScript(QChar::Script_Hangul, &writingSystem));
    // QFontDatabase has separate entries for Simplified Chinese, Traditional Chinese and Japanese
    // but none for Han as such. This variant turns a missing match into Any, where the one above
    // returns false.
    QCOMPARE(ScriptTables::writingSystemOrAny(QChar::Script_Han), QFontDatabase::Any);
}

void tst_LanguageValues::scriptBoundaryValid_data()
{
    // The end lies one past the last character, so 2 to 3 covers one character and 0 to 0 none. A
    // valid run needs a start below its end and some text; a start of 0 is allowed, unlike the
    // default of -1.
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");

    QTest::newRow("default") << -1 << -1 << QString() << false;
    QTest::newRow("empty span") << 0 << 0 << "a" << false;
    QTest::newRow("one character") << 2 << 3 << "a" << true;
    QTest::newRow("no text") << 2 << 3 << "" << false;
    QTest::newRow("reversed") << 3 << 2 << "a" << false;
    QTest::newRow("from the start") << 0 << 1 << "a" << true;
}

void tst_LanguageValues::scriptBoundaryValid()
{
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, text);
    QFETCH(bool, valid);

    // The script is never set in this test and stays Unknown, yet some rows are valid, so the
    // validity of a run does not depend on its script.
    ScriptBoundary boundary;
    QCOMPARE(boundary.script(), QChar::Script_Unknown);
    boundary.setStart(start);
    boundary.setEnd(end);
    boundary.setText(text);
    QCOMPARE(boundary.isValid(), valid);
}

void tst_LanguageValues::fontsFollowTheUsersChoice()
{
    LanguageEngine *engine = LanguageEngine::instance();
    // Both values are made before the font changes and are not touched afterwards. That the later
    // checks see the new family shows that they do not keep one of their own.
    const ScriptBoundary run(0, 1, QStringLiteral("\u0905"), QChar::Script_Devanagari);
    const Language sanskrit(QLocale::Sanskrit);
    // Holds only if the earlier tests have left the choice for Devanagari alone.
    QCOMPARE(run.fontFamily(), QStringLiteral("Lohit Devanagari"));

    // Any other installed family: the Tamil font will do.
    QVERIFY(engine->setScriptFontFamily(QChar::Script_Devanagari, QStringLiteral("Lohit Tamil")));
    QCOMPARE(run.fontFamily(), QStringLiteral("Lohit Tamil"));
    // The choice is made for a script and not for a language, so Sanskrit follows although it was
    // never named.
    QCOMPARE(sanskrit.font().family(), QStringLiteral("Lohit Tamil"));
    // The family is part of the icon's address, so the address changes with the font and QML asks
    // for a new picture instead of showing the one it has cached.
    QCOMPARE(sanskrit.iconSource(), QUrl(QStringLiteral("image://language/247/lohittamil")));
    // The list of choices is not changed by the choice.
    QCOMPARE(sanskrit.fontFamilies().value(0), QStringLiteral("Lohit Devanagari"));

    // The choice lives in the shared engine and would outlast this test. QtTest runs the slots in
    // the order of their declaration, and qmlValueTypes, which comes next, expects Lohit
    // Devanagari.
    QVERIFY(
        engine->setScriptFontFamily(QChar::Script_Devanagari, QStringLiteral("Lohit Devanagari")));
    QCOMPARE(run.fontFamily(), QStringLiteral("Lohit Devanagari"));
}

void tst_LanguageValues::qmlValueTypes()
{
    // The engine is declared before the component and the root object, so it is destroyed after
    // both of them.
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    LanguageEngine::init(&engine);
    LanguageEngine::init(&engine); // a second call does nothing

    QQmlComponent component(&engine);
    // Writing to language.code or run.start changes the value held in the property itself. The
    // handler runs during create() and copies each result into a plain property, which the C++
    // side reads afterwards. The names QtLocale, QtChar and QtFontDatabase give QML the
    // enumerations of the Qt classes.
    component.setData(R"(
        import QtQml
        import Quelda.App
        QtObject {
            property queldaLanguage language
            property queldaScriptBoundary run
            property string name
            property string glyph
            property string charScriptName
            property bool valid
            property string runFamily
            property bool runValid
            property bool runIsTamil
            property string devanagariFamily: LanguageEngine.scriptFontFamily(QtChar.Script_Devanagari)
            property int english: QtLocale.English
            property int tamilWritingSystem: QtFontDatabase.Tamil
            property bool switching: LanguageEngine.handleLanguageSwitch
            Component.onCompleted: {
                language.code = QtLocale.Hindi
                name = language.name
                glyph = language.glyph
                charScriptName = language.charScriptName()
                valid = language.valid
                run.start = 0
                run.end = 1
                run.text = "x"
                run.script = QtChar.Script_Tamil
                runFamily = run.fontFamily
                runValid = run.valid
                runIsTamil = run.script === QtChar.Script_Tamil
            }
        }
    )",
        QUrl());
    std::unique_ptr<QObject> root(component.create());
    // An error in the QML, such as a type name that is not registered, gives no object; the
    // message then holds the component's own account of it.
    QVERIFY2(root, qPrintable(component.errorString()));

    QCOMPARE(root->property("name").toString(), QStringLiteral("Hindi"));
    QCOMPARE(root->property("glyph").toString(), QStringLiteral("\u0905"));
    QCOMPARE(root->property("charScriptName").toString(), QStringLiteral("Devanagari"));
    QVERIFY(root->property("valid").toBool());
    // The family follows from the script that was assigned. The text is the Latin letter x, so the
    // run does not work its script out from the text.
    QCOMPARE(root->property("runFamily").toString(), QStringLiteral("Lohit Tamil"));
    QVERIFY(root->property("runValid").toBool());
    QVERIFY(root->property("runIsTamil").toBool());
    QCOMPARE(root->property("devanagariFamily").toString(), QStringLiteral("Lohit Devanagari"));
    QCOMPARE(root->property("english").toInt(), int(QLocale::English));
    QCOMPARE(root->property("tamilWritingSystem").toInt(), int(QFontDatabase::Tamil));
    QVERIFY(root->property("switching").toBool());
    // The value comes back to C++ as a Language and equals one made from the code alone, so
    // setting the code in QML has set nothing else that counts in the comparison.
    QCOMPARE(root->property("language").value<Language>(), Language(QLocale::Hindi));
    // The engine in this test goes away before the singleton does. With C++ ownership QML never
    // deletes the singleton, which other code still points to.
    QCOMPARE(QQmlEngine::objectOwnership(LanguageEngine::instance()), QQmlEngine::CppOwnership);
}

QTEST_MAIN(tst_LanguageValues)
#include "tst_languagevalues.moc"
