/*
 * Checks how a text is cut to a word or letter limit and what the edit helper reports about the
 * cursor. limits() feeds each row of limits_data() through a fresh TextLimiter, and two further
 * tests change its settings one at a time. The TextDocument tests attach it first to a plain
 * object, where fallback values apply, and then to a real TextEdit in a window.
 */
#include "core/textdocument.h"
#include "core/textlimiter.h"

#include "../qmltesting.h"

#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Quelda_AppPlugin)

class tst_TextLimiter : public QObject
{
    Q_OBJECT

private slots:
    void limits_data();
    void limits();
    void settingsEvaluateAtOnce();
    void negativeLimitMeansNone();
    void textDocumentWithoutEdit();
    void textDocumentOfEdit();
};

// A limit of 0 means no limit. The reached column is true in the rows where something was cut off,
// not where the text merely fills its limit.
void tst_TextLimiter::limits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("countMode");
    QTest::addColumn<int>("maxWords");
    QTest::addColumn<int>("maxLetters");
    QTest::addColumn<QString>("limited");
    QTest::addColumn<int>("words");
    QTest::addColumn<int>("letters");
    QTest::addColumn<bool>("reached");

    // Held as ints to match the int columns; limits() casts them back to the enums.
    const int lower = AbstractTextLimiter::LowerOfWordAndLetterCount;
    const int wordsOnly = AbstractTextLimiter::MatchWordCountOnly;
    const int lettersOnly = AbstractTextLimiter::MatchLetterCountOnly;
    const int inLimited = AbstractTextLimiter::CountInLimitedText;
    const int inText = AbstractTextLimiter::CountInText;

    // Outer blanks go and inner runs shrink to one, giving "one two three". Two words of it are
    // "one two", 3 + 1 + 3 = 7 letters.
    QTest::newRow("word limit, blanks simplified")
        << "  one   two  three " << lower << inLimited << 2 << 0 << "one two" << 2 << 7 << true;
    // The blank is the fourth letter and "t" the fifth. The cut may fall inside a word, and the
    // remaining "t" still counts as a word.
    QTest::newRow("letter limit counts the blank")
        << "one two" << lower << inLimited << 0 << 5 << "one t" << 2 << 5 << true;
    // Two words would allow "a bb" with 4 letters, but the letter limit of 3 is tighter and leaves
    // "a b".
    QTest::newRow("lower limit wins")
        << "a bb ccc" << lower << inLimited << 2 << 3 << "a b" << 2 << 3 << true;
    QTest::newRow("letters only ignores the word limit")
        << "one two" << lettersOnly << inLimited << 1 << 0 << "one two" << 2 << 7 << false;
    QTest::newRow("words only ignores the letter limit")
        << "one two" << wordsOnly << inLimited << 0 << 2 << "one two" << 2 << 7 << false;
    // The text is still cut to "one", but the counts describe the whole input: 3 words and 3 + 1 +
    // 3 + 1 + 5 = 13 letters.
    QTest::newRow("counted in the whole text")
        << "one two three" << lower << inText << 1 << 0 << "one" << 3 << 13 << true;
    QTest::newRow("punctuation is no word")
        << "Hello, world!" << lower << inLimited << 5 << 0 << "Hello, world!" << 2 << 13 << false;
    // Exactly 2 words and 7 letters fit both limits, so nothing is cut and the limit doesn't count
    // as reached.
    QTest::newRow("limit not reached")
        << "one two" << lower << inLimited << 2 << 7 << "one two" << 2 << 7 << false;
    QTest::newRow("white space only") << " \t\n " << lower << inLimited << 2 << 3 << "" << 0 << 0
                                      << false;
    QTest::newRow("combining marks are one letter")
        << QString::fromUtf8("नमस्ते") << lower << inLimited << 0 << 2
        << QString::fromUtf8("नम") << 1 << 2 << true;
}

// All settings are made before the text here; changing them afterwards is left to
// settingsEvaluateAtOnce().
void tst_TextLimiter::limits()
{
    QFETCH(QString, text);
    QFETCH(int, mode);
    QFETCH(int, countMode);
    QFETCH(int, maxWords);
    QFETCH(int, maxLetters);
    QFETCH(QString, limited);
    QFETCH(int, words);
    QFETCH(int, letters);
    QFETCH(bool, reached);

    TextLimiter limiter;
    limiter.setMode(AbstractTextLimiter::Mode(mode));
    limiter.setCountMode(AbstractTextLimiter::CountMode(countMode));
    limiter.setMaxWordCount(maxWords);
    limiter.setMaxLetterCount(maxLetters);
    limiter.setText(text);

    QCOMPARE(limiter.limitedText(), limited);
    QCOMPARE(limiter.wordCount(), words);
    QCOMPARE(limiter.letterCount(), letters);
    QCOMPARE(limiter.isLimitReached(), reached);
}

// Results must be current as soon as a setter returns, with no event loop running. The signal is
// expected once per flip: the word limit of 3 turns the state on, and switching to letters, where
// no limit is set, turns it off again.
void tst_TextLimiter::settingsEvaluateAtOnce()
{
    TextLimiter limiter;
    limiter.setText(QStringLiteral("A long logline about a writer"));
    QVERIFY(!limiter.isLimitReached());
    QSignalSpy reached(&limiter, &AbstractTextLimiter::limitReachedChanged);
    limiter.setMaxWordCount(3);
    QCOMPARE(reached.count(), 1);
    QCOMPARE(limiter.limitedText(), QStringLiteral("A long logline"));
    limiter.setMode(AbstractTextLimiter::MatchLetterCountOnly);
    QCOMPARE(limiter.limitedText(), QStringLiteral("A long logline about a writer"));
    QCOMPARE(reached.count(), 2);
}

// -3 is stored as 0, so the getter never shows a negative limit and the text stays whole.
void tst_TextLimiter::negativeLimitMeansNone()
{
    TextLimiter limiter;
    limiter.setMaxWordCount(-3);
    QCOMPARE(limiter.maxWordCount(), 0);
    limiter.setText(QStringLiteral("one two"));
    QCOMPARE(limiter.limitedText(), QStringLiteral("one two"));
}

// Without an edit, both directions are reported as possible, the last position is 1 and there is
// no document, so callers have to expect a null document.
void tst_TextLimiter::textDocumentWithoutEdit()
{
    QObject plain;
    TextDocument *attached = TextDocument::qmlAttachedProperties(&plain);
    QVERIFY(attached->canGoUp());
    QVERIFY(attached->canGoDown());
    QCOMPARE(attached->lastCursorPosition(), 1);
    QCOMPARE(attached->document(), nullptr);
}

// The raw string hands \n to QML as an escape, and QML turns it into the line break between the
// two lines.
void tst_TextLimiter::textDocumentOfEdit()
{
    QmlTesting::Window scene(R"(
import QtQuick
import Quelda.App
TextEdit {
    width: 300
    height: 200
    text: "first line\nsecond line"
    property int cursor: TextDocument.cursorPosition
}
)",
        300, 200);
    QVERIFY(scene.exposed());
    QQuickItem *edit = scene.root.get();

    // Passing false creates nothing, so this finds the object that the cursor binding in the scene
    // already brought into being.
    auto *attached = qobject_cast<TextDocument *>(
        qmlAttachedPropertiesObject<TextDocument>(edit, false));
    QVERIFY(attached);
    QVERIFY(attached->document());
    // 10 characters, the line break and 11 more make 22, the position behind the last character.
    QCOMPARE(attached->lastCursorPosition(), 22);

    edit->setProperty("cursorPosition", 0);
    QCOMPARE(attached->cursorPosition(), 0);
    QVERIFY(!attached->canGoUp());
    QVERIFY(attached->canGoDown());

    // The second line starts at 11, so 15 lies inside it: up is possible, down is not. Reading
    // cursor through the binding also proves that the change was announced to QML.
    edit->setProperty("cursorPosition", 15);
    QCOMPARE(edit->property("cursor").toInt(), 15);
    QVERIFY(attached->canGoUp());
    QVERIFY(!attached->canGoDown());
}

QTEST_MAIN(tst_TextLimiter)
#include "tst_textlimiter.moc"
