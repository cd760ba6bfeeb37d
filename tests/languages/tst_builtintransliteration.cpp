/*
 * Runs the built-in transliteration at two levels. The static functions of DefaultTransliteration
 * are called with a text and a language code and compared with exact Unicode results. The engine
 * that offers the same conversion as a selectable option is taken from the running LanguageEngine,
 * so initTestCase() has to find it before the engine tests can use it. Languages that are not
 * served run through both levels: text comes back unchanged, and there are no options or alphabet
 * mappings.
 */
#include <QtTest>

#include "languages/availablelanguages.h"
#include "languages/defaulttransliteration.h"
#include "languages/languageengine.h"
#include "languages/statictransliterationengine.h"
#include "languages/supportedlanguages.h"

// The built-in transliteration through the library's tables: words,
// paragraphs, the alphabet shown for each language and the built-in engine.
class tst_BuiltInTransliteration : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void onWord_data();
    void onWord();
    void onParagraph_data();
    void onParagraph();
    void alphabetMappings_data();
    void alphabetMappings();
    void vowelWithoutSign();
    void engineOptions_data();
    void engineOptions();
    void paragraphOverMixedScripts();

private:
    // Found among the children of the LanguageEngine, which owns it; not to be deleted here. Null
    // until initTestCase() has run.
    StaticTransliterationEngine *m_engine = nullptr;
};

// If a check fails here, Qt Test skips the test functions, so none of them meets a null m_engine.
void tst_BuiltInTransliteration::initTestCase()
{
    LanguageEngine *languageEngine = LanguageEngine::instance();
    QVERIFY(languageEngine);
    // The available languages are filled on the first turn of the event loop.
    QTRY_VERIFY_WITH_TIMEOUT(languageEngine->availableLanguages()->count() > 0, 30000);
    m_engine = languageEngine->findChild<StaticTransliterationEngine *>();
    QVERIFY(m_engine);
}

void tst_BuiltInTransliteration::onWord_data()
{
    QTest::addColumn<QString>("word");
    // The rows cast QLocale values to int because the type of the data has to match that of the
    // column.
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("expected");

    // The consonants ka and ya joined by the virama U+094D; the final "a" is inherent in ya and
    // gets no character of its own.
    QTest::newRow("Hindi") << "kya" << int(QLocale::Hindi) << "\u0915\u094D\u092F";
    QTest::newRow("Tamil") << "ka" << int(QLocale::Tamil) << "\u0B95";
    QTest::newRow("English is not served") << "kya" << int(QLocale::English) << "kya";
    // Text that is already in an Indic script is not converted, even when the language asked for
    // uses another script.
    QTest::newRow("Devanagari stays") << "\u0928\u092E" << int(QLocale::Hindi) << "\u0928\u092E";
    QTest::newRow("Devanagari stays for Tamil")
        << "\u0928\u092E" << int(QLocale::Tamil) << "\u0928\u092E";
    QTest::newRow("empty") << "" << int(QLocale::Hindi) << "";
    // A code without a table is no error: the word comes back as it was, as for English.
    QTest::newRow("unknown code") << "kya" << 100000 << "kya";
}

void tst_BuiltInTransliteration::onWord()
{
    QFETCH(QString, word);
    QFETCH(int, code);
    QFETCH(QString, expected);
    QCOMPARE(DefaultTransliteration::onWord(word, code), expected);
}

void tst_BuiltInTransliteration::onParagraph_data()
{
    QTest::addColumn<QString>("paragraph");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("expected");

    QTest::newRow("two words") << "kya hai" << int(QLocale::Hindi)
                               << "\u0915\u094D\u092F \u0939\u0948";
    // Double spaces and punctuation stay in place, and only the words between them are converted,
    // each as onWord() would do it.
    QTest::newRow("separators kept")
        << "  kya,  hai!" << int(QLocale::Hindi) << "  \u0915\u094D\u092F,  \u0939\u0948!";
    QTest::newRow("unsupported code") << "kya hai" << int(QLocale::English) << "kya hai";
    QTest::newRow("empty") << "" << int(QLocale::Hindi) << "";
}

void tst_BuiltInTransliteration::onParagraph()
{
    QFETCH(QString, paragraph);
    QFETCH(int, code);
    QFETCH(QString, expected);
    QCOMPARE(DefaultTransliteration::onParagraph(paragraph, code), expected);
}

void tst_BuiltInTransliteration::alphabetMappings_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("vowels");
    QTest::addColumn<int>("consonants");
    QTest::addColumn<int>("digits");
    QTest::addColumn<int>("symbols");

    // The numbers are the sizes of the library's tables, so a changed table shows up here. Hindi
    // and Marathi agree in all four, and Tamil has 13 entries under digits, not 10.
    QTest::newRow("Hindi") << int(QLocale::Hindi) << 23 << 57 << 10 << 3;
    QTest::newRow("Marathi") << int(QLocale::Marathi) << 23 << 57 << 10 << 3;
    QTest::newRow("Bangla") << int(QLocale::Bangla) << 22 << 50 << 10 << 2;
    QTest::newRow("Tamil") << int(QLocale::Tamil) << 18 << 49 << 13 << 2;
    QTest::newRow("Telugu") << int(QLocale::Telugu) << 22 << 47 << 10 << 1;
}

void tst_BuiltInTransliteration::alphabetMappings()
{
    QFETCH(int, code);
    QFETCH(int, vowels);
    QFETCH(int, consonants);
    QFETCH(int, digits);
    QFETCH(int, symbols);

    const AlphabetMappings mappings = DefaultTransliteration::alphabetMappingsFor(code);
    QVERIFY(mappings.isValid());
    // The mappings carry the code that was asked for, so Marathi does not report itself as Hindi
    // although the counts are the same.
    QCOMPARE(mappings.language.code(), code);
    QCOMPARE(mappings.vowels.size(), vowels);
    QCOMPARE(mappings.consonants.size(), consonants);
    QCOMPARE(mappings.digits.size(), digits);
    QCOMPARE(mappings.symbols.size(), symbols);
    // Keys in table order; no display text carries a NUL.
    QCOMPARE(mappings.consonants.first().latin, QStringLiteral("k"));
    for (const QList<AlphabetMapping> &list :
        { mappings.vowels, mappings.consonants, mappings.digits, mappings.symbols }) {
        for (const AlphabetMapping &mapping : list)
            QVERIFY2(!mapping.unicode.contains(QChar(0)), qPrintable(mapping.latin));
    }
}

// A vowel is shown as its letter and, after a comma, the sign it takes behind a consonant. "a" is
// inherent in the consonant and has no sign, so its text is the letter alone, while "aa" shows
// U+0906 and U+093E.
void tst_BuiltInTransliteration::vowelWithoutSign()
{
    const AlphabetMappings hindi = DefaultTransliteration::alphabetMappingsFor(QLocale::Hindi);
    QCOMPARE(hindi.vowels.at(0).latin, QStringLiteral("a"));
    QCOMPARE(hindi.vowels.at(0).unicode, QStringLiteral("\u0905"));
    QCOMPARE(hindi.vowels.at(1).latin, QStringLiteral("aa"));
    QCOMPARE(hindi.vowels.at(1).unicode, QStringLiteral("\u0906, \u093E"));

    const AlphabetMappings telugu = DefaultTransliteration::alphabetMappingsFor(QLocale::Telugu);
    QCOMPARE(telugu.symbols.size(), 1);
    QCOMPARE(telugu.symbols.first().latin, QStringLiteral("z"));
    // A plain question mark is the expected display text of this entry.
    QCOMPARE(telugu.symbols.first().unicode, QStringLiteral("?"));

    // An unserved language gives an invalid result, which callers can test with isValid().
    QVERIFY(!DefaultTransliteration::alphabetMappingsFor(QLocale::English).isValid());
}

void tst_BuiltInTransliteration::engineOptions_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("served");

    QTest::newRow("Hindi") << int(QLocale::Hindi) << true;
    QTest::newRow("Marathi") << int(QLocale::Marathi) << true;
    QTest::newRow("Odia") << int(QLocale::Odia) << true;
    QTest::newRow("English") << int(QLocale::English) << false;
    QTest::newRow("German") << int(QLocale::German) << false;
}

// A served language has exactly one option, an unserved one none. The static
// supportsLanguageCode() has to agree with the engine on this.
void tst_BuiltInTransliteration::engineOptions()
{
    QFETCH(int, code);
    QFETCH(bool, served);

    QCOMPARE(m_engine->name(), QStringLiteral("LipiMap"));
    // The default language is English, although the engine offers no option for it.
    QCOMPARE(m_engine->defaultLanguage(), int(QLocale::English));
    const QList<TransliterationOption> options = m_engine->options(code);
    QCOMPARE(options.size(), served ? 1 : 0);
    QCOMPARE(DefaultTransliteration::supportsLanguageCode(code), served);
    if (!served) {
        QVERIFY(!m_engine->alphabetMappings(code).isValid());
        // The option names this very engine and the engine's own id, so it can be refused for its
        // language alone.
        QVERIFY(
            !m_engine->canActivate(TransliterationOption(m_engine, code, "Built-In", "", true)));
        // options is empty here, and first() must not be called on an empty list.
        return;
    }

    const TransliterationOption option = options.first();
    QCOMPARE(option.transliterator(), m_engine);
    QCOMPARE(option.languageCode(), code);
    QCOMPARE(option.id(), QStringLiteral("Built-In"));
    QCOMPARE(option.name(), QStringLiteral("LipiMap"));
    QVERIFY(option.isInApp());
    QVERIFY(option.isValid());
    QVERIFY(option.hasAlphabetMappings());
    QVERIFY(m_engine->activate(option));

    // Another engine's option for the same language is refused.
    TransliterationOption foreign = option;
    // The foreign option differs from the one just activated in its transliterator alone; any
    // other object would do.
    foreign.setTransliterator(LanguageEngine::instance());
    QVERIFY(!m_engine->canActivate(foreign));
}

void tst_BuiltInTransliteration::paragraphOverMixedScripts()
{
    const TransliterationOption hindi = m_engine->options(QLocale::Hindi).first();
    // Each script run goes to the engine; the Devanagari run and the text
    // between the runs stay in place.
    QCOMPARE(hindi.transliterateParagraph(QStringLiteral("kya \u0928\u092E, hai")),
        QStringLiteral("\u0915\u094D\u092F \u0928\u092E, \u0939\u0948"));
    // The same word gives the same result through the option as through onWord().
    QCOMPARE(hindi.transliterateWord(QStringLiteral("kya")), QStringLiteral("\u0915\u094D\u092F"));

    // The Marathi option is Hindi's in all but its language.
    const TransliterationOption marathi = m_engine->options(QLocale::Marathi).first();
    QCOMPARE(marathi.id(), hindi.id());
    QCOMPARE(marathi.name(), hindi.name());
    // Equal vowel lists, not just equal counts, show that both languages share their mappings.
    QCOMPARE(m_engine->alphabetMappings(QLocale::Marathi).vowels,
        m_engine->alphabetMappings(QLocale::Hindi).vowels);
}

QTEST_MAIN(tst_BuiltInTransliteration)
#include "tst_builtintransliteration.moc"
