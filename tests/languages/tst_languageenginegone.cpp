/*
 * Destroys the single language engine and then checks that static functions, Language and
 * ScriptBoundary still answer, falling back to Courier Prime and to no transliteration. The
 * deletion cannot be taken back, since instance() returns null from then on, so the whole check is
 * one slot in a program of its own.
 */
#include <QtTest>

#include "languages/language.h"
#include "languages/languageengine.h"
#include "languages/scriptboundary.h"

#include <QTextCursor>
#include <QTextDocument>

// Code that reaches the language engine after it was destroyed (late in the
// application's shutdown) keeps working with the default family.
class tst_LanguageEngineGone : public QObject
{
    Q_OBJECT

private slots:
    void fallsBackToCourierPrime();
};

void tst_LanguageEngineGone::fallsBackToCourierPrime()
{
    // QPointer turns null by itself when the object dies, which confirms the deletion below.
    QPointer<LanguageEngine> engine = LanguageEngine::instance();
    QVERIFY(engine);
    QCOMPARE(engine->scriptFontFamily(QChar::Script_Tamil), QStringLiteral("Lohit Tamil"));
    delete engine.data();
    QVERIFY(engine.isNull());
    QVERIFY(LanguageEngine::instance() == nullptr);

    const QString tamil = QStringLiteral("\u0BB5\u0BA3\u0B95\u0BCD\u0B95\u0BAE\u0BCD");
    QCOMPARE(
        LanguageEngine::fontFamilyForScript(QChar::Script_Tamil), QStringLiteral("Courier Prime"));
    // The word has seven UTF-16 units, so 0 and 7 span all of it.
    QCOMPARE(ScriptBoundary(0, 7, tamil, QChar::Script_Tamil).fontFamily(),
        QStringLiteral("Courier Prime"));

    const Language language(QLocale::Tamil);
    QCOMPARE(language.font().family(), QStringLiteral("Courier Prime"));
    QCOMPARE(language.fontFamilies(), QStringList { "Courier Prime" });
    // The path is the language code, 283 for Tamil, then the family in lower case without spaces.
    QCOMPARE(language.iconSource(), QUrl(QStringLiteral("image://language/283/courierprime")));
    QVERIFY(language.transliterationOptions().isEmpty());
    QVERIFY(!language.preferredTransliterationOption().isValid());
    QVERIFY(!language.activate());

    // Just the Tamil run is wrapped in a span; the Latin "a " before it stays bare.
    QCOMPARE(LanguageEngine::formattedInHtml(QStringLiteral("a ") + tamil),
        QStringLiteral("a <span style='font-family: \"Courier Prime\";'>") + tamil
            + QStringLiteral("</span>"));

    QTextDocument document;
    QTextCursor cursor(&document);
    LanguageEngine::insertTextAtCursor(cursor, tamil, {}, true);
    QCOMPARE(cursor.charFormat().fontFamilies().toStringList(), QStringList { "Courier Prime" });
    QCOMPARE(
        LanguageEngine::mergeTextFormats({ ScriptBoundary(0, 7, tamil, QChar::Script_Tamil) }, {})
            .value(0)
            .format.fontFamilies()
            .toStringList(),
        QStringList { "Courier Prime" });
}

QTEST_MAIN(tst_LanguageEngineGone)
#include "tst_languageenginegone.moc"
