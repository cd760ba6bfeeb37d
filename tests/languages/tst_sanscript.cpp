/*
 * Tests the engine that converts words between scripts with the packaged Sanscript library. Most
 * checks use one engine, found once among the children of the LanguageEngine singleton, and pick a
 * conversion by asking that engine for its option for a target language. Table rows then state the
 * converted word together with its script, and the option a language gets. The last test builds an
 * engine of its own on a missing library file and expects words to come back unchanged.
 */
#include <QtTest>

#include "languages/languageengine.h"
#include "languages/sanscriptjstransliterationengine.h"

// The script-conversion engine running the packaged Sanscript library.
class tst_Sanscript : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void transliterateWord_data();
    void transliterateWord();
    void options_data();
    void options();
    void withoutLibrary();

private:
    SanscriptjsTransliterationEngine *m_engine = nullptr;
};

namespace {

const QString devanagariNamaste = QStringLiteral("\u0928\u092E\u0938\u094D\u0924\u0947");

// value(0) gives a default-constructed option when the engine offers none for the language, as for
// German, where first() would fail on the empty list.
TransliterationOption optionFor(AbstractTransliterationEngine *engine, int language)
{
    return engine->options(language).value(0);
}

} // namespace

void tst_Sanscript::initTestCase()
{
    QVERIFY(LanguageEngine::instance());
    // The singleton's object tree owns the engine; the test only borrows the pointer. If it is
    // null, the failure here keeps the other tests from running.
    m_engine = LanguageEngine::instance()->findChild<SanscriptjsTransliterationEngine *>();
    QVERIFY(m_engine);
}

void tst_Sanscript::transliterateWord_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("script");

    QTest::newRow("Latin for Hindi")
        << "namaste" << int(QLocale::Hindi) << devanagariNamaste << int(QChar::Script_Devanagari);
    QTest::newRow("Devanagari for Marathi, the same script")
        << devanagariNamaste << int(QLocale::Marathi) << devanagariNamaste
        << int(QChar::Script_Devanagari);
    // A null expected string asks only for a result that differs from the word and has the given
    // script.
    QTest::newRow("Devanagari for Tamil")
        << devanagariNamaste << int(QLocale::Tamil) << QString() << int(QChar::Script_Tamil);
    QTest::newRow("Devanagari romanised for English")
        << devanagariNamaste << int(QLocale::English) << "namaste" << int(QChar::Script_Latin);
    QTest::newRow("Latin for English stays")
        << "namaste" << int(QLocale::English) << "namaste" << int(QChar::Script_Latin);
    QTest::newRow("Cyrillic stays") << "\u043C\u0438\u0440" << int(QLocale::Hindi)
                                    << "\u043C\u0438\u0440" << int(QChar::Script_Cyrillic);
    // The quote and bracket would end a string literal if the word were pasted into script source
    // as it is; it must be converted like other text.
    QTest::newRow("script text is data")
        << "a\");throw 1;(\"" << int(QLocale::Hindi) << QString() << int(QChar::Script_Devanagari);
    QTest::newRow("empty") << "" << int(QLocale::Hindi) << "" << int(QChar::Script_Latin);
}

void tst_Sanscript::transliterateWord()
{
    QFETCH(QString, word);
    QFETCH(int, language);
    QFETCH(QString, expected);
    QFETCH(int, script);

    const QString result = m_engine->transliterateWord(word, optionFor(m_engine, language));
    // The check is isNull, not isEmpty: the row named "empty" passes "", which is empty but not
    // null and must be compared exactly.
    if (!expected.isNull())
        QCOMPARE(result, expected);
    else
        QVERIFY2(result != word, qPrintable(result));
    QCOMPARE(int(LanguageEngine::determineScript(result)), script);
}

void tst_Sanscript::options_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("id");

    QTest::newRow("Hindi") << int(QLocale::Hindi) << "Sanscript.js - devanagari";
    QTest::newRow("Marathi") << int(QLocale::Marathi) << "Sanscript.js - devanagari";
    QTest::newRow("Sanskrit") << int(QLocale::Sanskrit) << "Sanscript.js - devanagari";
    QTest::newRow("Odia") << int(QLocale::Odia) << "Sanscript.js - oriya";
    QTest::newRow("Punjabi") << int(QLocale::Punjabi) << "Sanscript.js - gurmukhi";
    QTest::newRow("English") << int(QLocale::English) << "Sanscript.js - itrans";
    // An empty id stands for a language without an option.
    QTest::newRow("German") << int(QLocale::German) << "";
}

void tst_Sanscript::options()
{
    QFETCH(int, language);
    QFETCH(QString, id);

    QCOMPARE(m_engine->name(), QStringLiteral("Sanscript"));
    const QList<TransliterationOption> options = m_engine->options(language);
    QCOMPARE(options.size(), id.isEmpty() ? 0 : 1);
    if (id.isEmpty()) {
        // Even a hand-made option that names this engine is refused for a language it does not
        // offer.
        QVERIFY(!m_engine->canActivate(TransliterationOption(m_engine, language, "x", "x", true)));
        return;
    }
    const TransliterationOption option = options.first();
    QCOMPARE(option.id(), id);
    QCOMPARE(option.name(), QStringLiteral("Sanscript"));
    QCOMPARE(option.languageCode(), language);
    QVERIFY(option.isInApp());
    QVERIFY(option.isValid());
    QVERIFY(!option.hasAlphabetMappings());
    QVERIFY(m_engine->activate(option));
}

void tst_Sanscript::withoutLibrary()
{
    // The options do not depend on the library: they are still offered and can be activated, and
    // only the conversion falls back to the word itself.
    SanscriptjsTransliterationEngine engine(QStringLiteral(":/no/such/sanscript.js"), nullptr);
    const TransliterationOption hindi = optionFor(&engine, QLocale::Hindi);
    QVERIFY(engine.canActivate(hindi));
    QCOMPARE(engine.transliterateWord("namaste", hindi), QStringLiteral("namaste"));
    QCOMPARE(engine.transliterateWord(devanagariNamaste, optionFor(&engine, QLocale::Tamil)),
        devanagariNamaste);
}

QTEST_MAIN(tst_Sanscript)
#include "tst_sanscript.moc"
