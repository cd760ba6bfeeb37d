/*
 * Checks the language engine's text counting, its font choice per script, its formatted insertion
 * and the transliteration options it offers through Language. Counting and insertion go through
 * static functions, while the font, switching and transliteration tests work on the one object
 * that LanguageEngine::instance() returns. That object outlives a single test, so a test that
 * changes its Tamil font, its switching flag or its list of engines puts the old state back at its
 * end. Expectations that depend on installed fonts or on engines already present are worked out at
 * run time. Two FakeEngine objects play the transliterators, and their marks and records show
 * which one was reached.
 */
#include <QtTest>

#include "languages/abstracttransliterationengine.h"
#include "languages/language.h"
#include "languages/languageengine.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QResource>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// An engine that serves Hindi with one in-application option of its own id,
// wraps every word in its marks and records what it was asked to activate.
class FakeEngine : public AbstractTransliterationEngine
{
public:
    // The id doubles as the engine's name and as both texts of its option. The marks need at least
    // two characters, because transliterateWord() reads positions 0 and 1 without a check.
    FakeEngine(const QString &optionId, const QString &marks)
        : m_optionId(optionId)
        , m_marks(marks)
    {
    }

    QString name() const override { return m_optionId; }
    QList<TransliterationOption> options(int language) override
    {
        if (language != QLocale::Hindi)
            return {};
        return { TransliterationOption(this, language, m_optionId, m_optionId, true) };
    }
    // Both the engine pointer and the id have to match, so an option made by the other fake engine
    // is refused.
    bool canActivate(const TransliterationOption &option) override
    {
        return option.transliterator() == this && option.id() == m_optionId;
    }
    // With the marks "<>" the word "ab" becomes "<ab>", so a result shows both which engine ran
    // and where the text passed to it began and ended.
    QString transliterateWord(const QString &word, const TransliterationOption &) override
    {
        return m_marks.at(0) + word + m_marks.at(1);
    }
    // Reports success without touching the system; the record in activated is its one effect.
    bool activate(const TransliterationOption &option) override
    {
        activated += option.id();
        return true;
    }
    void announceNewOptions() { emit capacityChanged(); }

    // Ids in the order of activation. An empty list proves that a request did not reach this
    // engine.
    QStringList activated;

private:
    QString m_optionId;
    QString m_marks;
};

} // namespace

// Qt Test runs these slots in the order declared and uses a slot ending in _data to fill the rows
// for its partner. A failed check returns from the slot at once, so the lines further down that
// restore shared state are then skipped.
class tst_LanguageEngine : public QObject
{
    Q_OBJECT

private slots:
    void wordCount_data();
    void wordCount();
    void wordCountMatchesBoundaries();
    void sentenceCount_data();
    void sentenceCount();
    void insertTextAtCursorAppliesRanges();
    void resourceFonts_data();
    void resourceFonts();
    void fontsOfScriptsWithoutResourceFont();
    void scriptFontFamilies();
    void setScriptFontFamily();
    void fallbackFontFamilies();
    void handleLanguageSwitch();
    void transliterationOptions();
};

void tst_LanguageEngine::wordCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");

    QTest::newRow("empty") << "" << 0;
    QTest::newRow("punctuation apart") << "One, two - three." << 3;
    QTest::newRow("apostrophe") << "John's house" << 2;
    // U+00AD marks a place where a word may be hyphenated, so the halves on both sides of it still
    // make one word.
    QTest::newRow("soft hyphen") << "in\u00ADcredible" << 1;
    // The vowel signs and the virama are combining marks that belong to the letter before them.
    // Just the space parts the two words.
    QTest::newRow("devanagari")
        << "\u0928\u092E\u0938\u094D\u0924\u0947 \u0926\u0941\u0928\u093F\u092F\u093E" << 2;
    QTest::newRow("contraction") << "don't" << 1;
    // A full stop between letters parts words, so O and S count separately, while the one between
    // digits in "3.14" below does not.
    QTest::newRow("initials") << "(O.S.)" << 2;
    QTest::newRow("colon between letters") << "a:b" << 2;
    QTest::newRow("decimal") << "3.14" << 1;
    QTest::newRow("thousands") << "3,000" << 1;
    // Unlike the full stop and the comma, a colon separates numbers too: 10 and 30 are two words.
    QTest::newRow("time") << "10:30" << 2;
    QTest::newRow("underscore joins") << "a_b" << 1;
    // The underscore joins the letters that follow it, so no new word starts at "a", and the
    // underscore itself does not count as a start. The result is 0 although letters are present.
    QTest::newRow("underscore first") << "_abc" << 0;
    QTest::newRow("letters and digits") << "D90 2nd" << 2;
    QTest::newRow("line breaks") << "one\ntwo\r\nthree" << 3;
}

namespace {

// The boundary finder's count, which every text must match.
int finderWordCount(const QString &text)
{
    int count = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    // The finder answers -1 once it has no further boundary, and the end of the text is a boundary
    // too. Both have to end the loop, since text.at() needs an index below the size. An empty text
    // fails the test at once and gives 0.
    for (qsizetype position = finder.position(); position >= 0 && position < text.size();
         position = finder.toNextBoundary()) {
        if (finder.boundaryReasons().testFlag(QTextBoundaryFinder::StartOfItem)
            && text.at(position) != QChar(0x00AD))
            ++count;
    }
    return count;
}

} // namespace

void tst_LanguageEngine::wordCountMatchesBoundaries()
{
    // Short texts of the characters whose neighbours decide where words start, drawn from a
    // fixed seed.
    const QString alphabet = QStringLiteral("aZb90_ .,:;'\"-!?()\t\r\n#*@/\u00E9");
    // The same seed yields the same texts on each run, so a failure can be repeated.
    QRandomGenerator random(88);
    for (int round = 0; round < 20000; ++round) {
        QString text;
        // The upper bound is exclusive, so the lengths run from 1 to 11. The empty text has its
        // own row in wordCount_data().
        const int length = random.bounded(1, 12);
        for (int i = 0; i < length; ++i)
            text += alphabet.at(random.bounded(int(alphabet.size())));
        // QFAIL leaves the function, so the first text that differs is the one reported.
        if (LanguageEngine::wordCount(text) != finderWordCount(text))
            QFAIL(qPrintable(QStringLiteral("Counts differ for \"%1\"").arg(text)));
    }
}

void tst_LanguageEngine::wordCount()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QCOMPARE(LanguageEngine::wordCount(text), count);
}

void tst_LanguageEngine::sentenceCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");

    QTest::newRow("empty") << "" << 0;
    QTest::newRow("no ender") << "Hello" << 1;
    // Three enders give 4, one more than their number, just as a text without an ender gives 1. A
    // closing ender therefore still adds to the count, and of these rows the empty text alone
    // gives 0.
    QTest::newRow("mixed enders") << "Hello. World! Why?" << 4;
}

void tst_LanguageEngine::sentenceCount()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QCOMPARE(LanguageEngine::sentenceCount(text), count);
}

void tst_LanguageEngine::insertTextAtCursorAppliesRanges()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    // These three characters put the insertion at position 3, which tells range starts counted
    // from the inserted text apart from those counted from the document.
    cursor.insertText(QStringLiteral(">> "));

    // Covers "world", at 4 to 8 of the inserted text. Shifted by the prefix, this is 7 to 11 in
    // the document.
    QTextLayout::FormatRange bold;
    bold.start = 4;
    bold.length = 5;
    bold.format.setFontWeight(700);
    // Starts at the final "d" and runs far past the end, so it has to be cut to that one
    // character. It also overlaps the bold range.
    QTextLayout::FormatRange beyond;
    beyond.start = 8;
    beyond.length = 100;
    beyond.format.setFontItalic(true);

    LanguageEngine::insertTextAtCursor(cursor, QStringLiteral("One world"), { bold, beyond });
    QCOMPARE(document.toPlainText(), QStringLiteral(">> One world"));
    // The caller's cursor ends up behind the new text: 3 for the prefix plus 9 for "One world".
    QCOMPARE(cursor.position(), 12);

    QTextCursor probe(&document);
    // A cursor's character format is that of the character before it.
    probe.setPosition(7); // after the space
    QCOMPARE(probe.charFormat().fontWeight(), 400);
    probe.setPosition(8); // after "w"
    QCOMPARE(probe.charFormat().fontWeight(), 700);
    probe.setPosition(12);
    QVERIFY(probe.charFormat().fontItalic());
    // Back at the end of the prefix, to see that text which was there before keeps its weight.
    probe.setPosition(3);
    QCOMPARE(probe.charFormat().fontWeight(), 400);
}

void tst_LanguageEngine::resourceFonts_data()
{
    // The script travels as a plain int and is cast back to QChar::Script in resourceFonts().
    QTest::addColumn<int>("script");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QStringList>("files");

    QTest::newRow("Gujarati") << int(QChar::Script_Gujarati) << "Lohit Gujarati"
                              << QStringList { ":/fonts/Gujarati/Lohit-Gujarati.ttf" };
    QTest::newRow("Oriya") << int(QChar::Script_Oriya) << "Lohit Odia"
                           << QStringList { ":/fonts/Oriya/Lohit-Odia.ttf" };
    QTest::newRow("Gurmukhi") << int(QChar::Script_Gurmukhi) << "Lohit Gurmukhi"
                              << QStringList { ":/fonts/Punjabi/Lohit-Gurmukhi.ttf" };
    QTest::newRow("Malayalam") << int(QChar::Script_Malayalam) << "Lohit Malayalam"
                               << QStringList { ":/fonts/Malayalam/Lohit-Malayalam.ttf" };
    QTest::newRow("Devanagari") << int(QChar::Script_Devanagari) << "Lohit Devanagari"
                                << QStringList { ":/fonts/Hindi/Lohit-Devanagari.ttf" };
    QTest::newRow("Telugu") << int(QChar::Script_Telugu) << "Lohit Telugu"
                            << QStringList { ":/fonts/Telugu/Lohit-Telugu.ttf" };
    // This family comes in four files, one per style. The lists are compared with their order, so
    // a change of order in the engine's table fails this row.
    QTest::newRow("Latin") << int(QChar::Script_Latin) << "Courier Prime"
                           << QStringList { ":/fonts/English/CourierPrime-BoldItalic.ttf",
                                  ":/fonts/English/CourierPrime-Bold.ttf",
                                  ":/fonts/English/CourierPrime-Italic.ttf",
                                  ":/fonts/English/CourierPrime-Regular.ttf" };
    QTest::newRow("Kannada") << int(QChar::Script_Kannada) << "Lohit Kannada"
                             << QStringList { ":/fonts/Kannada/Lohit-Kannada.ttf" };
    QTest::newRow("Tamil") << int(QChar::Script_Tamil) << "Lohit Tamil"
                           << QStringList { ":/fonts/Tamil/Lohit-Tamil.ttf" };
    QTest::newRow("Bengali") << int(QChar::Script_Bengali) << "Lohit Bengali"
                             << QStringList { ":/fonts/Bengali/Lohit-Bengali.ttf" };
    // A script without a font of its own gets the default family and an empty file list.
    QTest::newRow("Unknown") << int(QChar::Script_Unknown) << "Courier Prime" << QStringList();
}

void tst_LanguageEngine::resourceFonts()
{
    QFETCH(int, script);
    QFETCH(QString, family);
    QFETCH(QStringList, files);

    LanguageEngine *engine = LanguageEngine::instance();
    QVERIFY(engine);
    QCOMPARE(engine->scriptFontFamily(QChar::Script(script)), family);
    QCOMPARE(engine->scriptFontFiles(QChar::Script(script)), files);
    for (const QString &file : files) {
        QVERIFY2(QFile::exists(file), qPrintable(file));
        // Stored uncompressed, the font is registered in place rather than copied.
        QCOMPARE(QResource(file).compressionAlgorithm(), QResource::NoCompression);
        // Qt reports a font it could not load as -1, hence the check for 0 or more before the id
        // is used to look up families.
        const int id = LanguageEngine::addResourceFont(file);
        QVERIFY2(id >= 0, qPrintable(file));
        QVERIFY(QFontDatabase::applicationFontFamilies(id).contains(family));
    }
    // This stands outside the loop so that it also covers the row without files, whose family has
    // to be registered by other means.
    QVERIFY(QFontDatabase::hasFamily(family));
}

void tst_LanguageEngine::fontsOfScriptsWithoutResourceFont()
{
    LanguageEngine *engine = LanguageEngine::instance();
    // No writing system of their own: the default family.
    QCOMPARE(engine->scriptFontFamily(QChar::Script_Ethiopic), QStringLiteral("Courier Prime"));
    QCOMPARE(engine->scriptFontFamily(QChar::Script_Han), QStringLiteral("Courier Prime"));
    QVERIFY(engine->scriptFontFiles(QChar::Script_Han).isEmpty());

    // A writing system of its own: an installed fixed-pitch family of it, or the default.
    const QString thai = engine->scriptFontFamily(QChar::Script_Thai);
    // Which family comes back depends on the fonts of the machine, so there is more to check just
    // when it is not the default.
    if (thai != QStringLiteral("Courier Prime")) {
        QVERIFY(QFontDatabase::families(QFontDatabase::Thai).contains(thai));
        QVERIFY(QFontDatabase::isFixedPitch(thai));
    }
}

void tst_LanguageEngine::scriptFontFamilies()
{
    LanguageEngine *engine = LanguageEngine::instance();

    const QStringList tamil = engine->scriptFontFamilies(QChar::Script_Tamil);
    // value(0) yields a null string for an empty list, so that case fails the comparison instead
    // of stopping on an assertion. The count that follows makes sure the leading family is not
    // listed again among the installed ones.
    QCOMPARE(tamil.value(0), QStringLiteral("Lohit Tamil"));
    QCOMPARE(tamil.count(QStringLiteral("Lohit Tamil")), 1);
    QVERIFY(!tamil.contains(QStringLiteral("Courier Prime")));

    const QStringList latin = engine->scriptFontFamilies(QChar::Script_Latin);
    QCOMPARE(latin.value(0), QStringLiteral("Courier Prime"));
    QCOMPARE(latin.count(QStringLiteral("Courier Prime")), 1);
    // The first entry was compared above, so mid(1) leaves the installed families, which have to
    // be fixed-pitch for Latin.
    for (const QString &family : latin.mid(1))
        QVERIFY2(QFontDatabase::isFixedPitch(family), qPrintable(family));

    // Without a table entry every installed family is offered after the default.
    const QStringList ethiopic = engine->scriptFontFamilies(QChar::Script_Ethiopic);
    QCOMPARE(ethiopic.value(0), QStringLiteral("Courier Prime"));
    QVERIFY(ethiopic.contains(QStringLiteral("Lohit Tamil")));
    // A set drops duplicates, so equal sizes mean that no family is listed twice.
    QCOMPARE(QSet<QString>(ethiopic.begin(), ethiopic.end()).size(), ethiopic.size());
}

void tst_LanguageEngine::setScriptFontFamily()
{
    LanguageEngine *engine = LanguageEngine::instance();
    QSignalSpy spy(engine, &LanguageEngine::scriptFontFamilyChanged);

    // An empty name and a family that is not installed are both refused, and neither may emit the
    // signal.
    QVERIFY(!engine->setScriptFontFamily(QChar::Script_Tamil, QString()));
    QVERIFY(!engine->setScriptFontFamily(QChar::Script_Tamil, QStringLiteral("No Such Family 42")));
    QCOMPARE(spy.count(), 0);

    QVERIFY(engine->setScriptFontFamily(QChar::Script_Tamil, QStringLiteral("Lohit Kannada")));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<QChar::Script>(), QChar::Script_Tamil);
    QCOMPARE(spy.at(0).at(1).toString(), QStringLiteral("Lohit Kannada"));
    QCOMPARE(engine->scriptFontFamily(QChar::Script_Tamil), QStringLiteral("Lohit Kannada"));
    // Language takes its font from the engine, so the new choice shows in an object created
    // afterwards.
    QCOMPARE(Language(QLocale::Tamil).font().family(), QStringLiteral("Lohit Kannada"));

    // The same choice again is refused and announces nothing.
    QVERIFY(!engine->setScriptFontFamily(QChar::Script_Tamil, QStringLiteral("Lohit Kannada")));
    QCOMPARE(spy.count(), 1);

    // Puts the Tamil family back for the tests that share this engine.
    QVERIFY(engine->setScriptFontFamily(QChar::Script_Tamil, QStringLiteral("Lohit Tamil")));
    QCOMPARE(engine->scriptFontFamily(QChar::Script_Tamil), QStringLiteral("Lohit Tamil"));
}

void tst_LanguageEngine::fallbackFontFamilies()
{
    QVERIFY(LanguageEngine::instance());
    const QString appFamily = QGuiApplication::font().family();

    QStringList expected { QStringLiteral("Lohit Devanagari"), QStringLiteral("Courier Prime") };
    // The application's own font closes the list unless it is there already, so the expected
    // length varies with the machine.
    if (!expected.contains(appFamily))
        expected += appFamily;
    QCOMPARE(LanguageEngine::fallbackFontFamilies(QChar::Script_Devanagari), expected);

    // Empty names and repeats are dropped and the first occurrences keep their order: A, empty,
    // Courier Prime, A becomes A, Courier Prime.
    LanguageEngine::applyFallbackFontFamilies(QChar::Script_Thai,
        { QStringLiteral("A"), QString(), QStringLiteral("Courier Prime"), QStringLiteral("A") });
    expected = QStringList { QStringLiteral("A"), QStringLiteral("Courier Prime") };
    if (!expected.contains(appFamily))
        expected += appFamily;
    QCOMPARE(LanguageEngine::fallbackFontFamilies(QChar::Script_Thai), expected);
}

void tst_LanguageEngine::handleLanguageSwitch()
{
    LanguageEngine *engine = LanguageEngine::instance();
    QSignalSpy spy(engine, &LanguageEngine::handleLanguageSwitchChanged);
    QVERIFY(engine->handleLanguageSwitch());
    // Setting the value it already has must not emit the signal.
    engine->setHandleLanguageSwitch(true);
    QCOMPARE(spy.count(), 0);
    engine->setHandleLanguageSwitch(false);
    QCOMPARE(spy.count(), 1);
    QVERIFY(!engine->property("handleLanguageSwitch").toBool());
    // Besides the second signal, this restores the state that transliterationOptions() relies on:
    // with switching off, a language has no preferred option.
    engine->setHandleLanguageSwitch(true);
    QCOMPARE(spy.count(), 2);
}

void tst_LanguageEngine::transliterationOptions()
{
    LanguageEngine *engine = LanguageEngine::instance();
    // How many engines are present beforehand is not fixed, so later checks skip this many entries
    // and look at the added ones alone.
    const qsizetype builtInEngines = engine->transliterationEngines().size();
    auto *first = new FakeEngine(QStringLiteral("First"), QStringLiteral("<>"));
    auto *second = new FakeEngine(QStringLiteral("Second"), QStringLiteral("[]"));
    engine->addTransliterationEngine(first);
    engine->addTransliterationEngine(second);
    engine->addTransliterationEngine(first); // only once
    QCOMPARE(engine->transliterationEngines().mid(builtInEngines),
        (QList<AbstractTransliterationEngine *> { first, second }));
    // The language engine becomes the parent and would delete the fakes with itself. Deleting them
    // earlier, as done below, is allowed in Qt's ownership scheme.
    QCOMPARE(first->parent(), engine);

    QSignalSpy updated(engine, &LanguageEngine::transliterationOptionsUpdated);
    second->announceNewOptions();
    QCOMPARE(updated.count(), 1);

    // Options in engine order, the added engines' last; the first is
    // preferred unless one is named.
    Language hindi(QLocale::Hindi);
    const QList<TransliterationOption> all = hindi.transliterationOptions();
    // More than two options means that at least one comes from an engine present before the fakes,
    // so all.first() below is neither of theirs.
    QVERIFY(all.size() > 2);
    const QList<TransliterationOption> options = all.mid(all.size() - 2);
    QCOMPARE(options.at(0).id(), QStringLiteral("First"));
    QCOMPARE(options.at(1).id(), QStringLiteral("Second"));
    // Both fakes return an empty list for languages other than Hindi, so none of their options may
    // turn up here.
    const QList<TransliterationOption> tamil = Language(QLocale::Tamil).transliterationOptions();
    QVERIFY(std::none_of(tamil.cbegin(), tamil.cend(), [&](const TransliterationOption &option) {
        return option.transliterator() == first || option.transliterator() == second;
    }));
    QCOMPARE(hindi.preferredTransliterationOption(), all.first());
    hindi.setPreferredTransliterationOptionId(QStringLiteral("Second"));
    QCOMPARE(hindi.preferredTransliterationOption(), options.at(1));
    QVERIFY(hindi.preferredTransliterationOption().isValid());

    // Activating the language has to reach the preferred engine and no other, which the two
    // records show.
    QVERIFY(hindi.activate());
    QCOMPARE(second->activated, QStringList { "Second" });
    QVERIFY(first->activated.isEmpty());

    // A choice that no engine offers any longer is not replaced by another.
    Language gone(QLocale::Hindi, QKeySequence(), QStringLiteral("Gone"));
    QVERIFY(!gone.preferredTransliterationOption().isValid());
    QVERIFY(!gone.activate());

    // Leaving switching to the operating system: no preferred option, no activation.
    engine->setHandleLanguageSwitch(false);
    QVERIFY(!hindi.preferredTransliterationOption().isValid());
    QVERIFY(!hindi.activate());
    // The option itself refuses as well, not just the language that holds it.
    QVERIFY(!options.at(0).activate());
    // Still the single entry from the activation above, so the refused calls did not get through
    // to the engine.
    QCOMPARE(second->activated.size(), 1);
    engine->setHandleLanguageSwitch(true);

    // Paragraphs are transliterated run by run.
    const QString devanagari = QStringLiteral("\u0928\u092E");
    // The space belongs to the Latin run before it, so the engine is handed "ab " as one piece and
    // then the Devanagari letters as another. Each piece gets its own pair of marks.
    QCOMPARE(options.at(0).transliterateParagraph(QStringLiteral("ab ") + devanagari),
        QStringLiteral("<ab >") + QStringLiteral("<") + devanagari + QStringLiteral(">"));
    QCOMPARE(options.at(1).transliterateWord(QStringLiteral("ab")), QStringLiteral("[ab]"));
    // An empty word comes back empty. Had it reached the fake engine, the result would be "[]".
    QCOMPARE(options.at(1).transliterateWord(QString()), QString());

    // An option outlives its engine and then does nothing.
    TransliterationOption orphan = options.at(0);
    delete first;
    QCOMPARE(engine->transliterationEngines().mid(builtInEngines),
        (QList<AbstractTransliterationEngine *> { second }));
    QVERIFY(orphan.transliterator() == nullptr);
    QCOMPARE(orphan.id(), QStringLiteral("First"));
    QCOMPARE(orphan.languageCode(), int(QLocale::Hindi));
    QVERIFY(!orphan.isValid());
    QVERIFY(!orphan.hasAlphabetMappings());
    QVERIFY(!orphan.activate());
    QCOMPARE(orphan.transliterateWord(QStringLiteral("ab")), QStringLiteral("ab"));
    QCOMPARE(orphan.transliterateParagraph(QStringLiteral("ab cd")), QStringLiteral("ab cd"));
    // Engines without tables have no alphabet.
    QVERIFY(!options.at(1).hasAlphabetMappings());
    // Deleting an engine also takes it off the list, which brings the count back to where it
    // began.
    delete second;
    QCOMPARE(engine->transliterationEngines().size(), builtInEngines);
}

QTEST_MAIN(tst_LanguageEngine)
#include "tst_languageengine.moc"
