/*
 * Checks searching and replacing text across a whole screenplay: which matches are reported and
 * where, how many are replaced, and how the changes are split into undo steps. Two table-driven
 * tests go further: one follows bold and italic ranges as the words around them change length, the
 * other checks that a replacement growing text past a size limit changes nothing and gives a
 * notice. Tests that count or undo steps set up their undo stack after building the scenes, so
 * that building adds nothing to it.
 */
#include <QtTest>

#include "screenplaytesting.h"

#include "model/screenplay/sceneelement.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplaybudget.h"

using namespace ModelTesting;
using namespace ScreenplayTesting;

namespace {

// Gives the range either bold or italic, never both, so that describe() can tell the two apart by
// weight alone.
QTextLayout::FormatRange range(int start, int length, bool bold)
{
    QTextLayout::FormatRange result;
    result.start = start;
    result.length = length;
    if (bold)
        result.format.setFontWeight(QFont::Bold);
    else
        result.format.setFontItalic(true);
    return result;
}

// Each range as "start+length b|i".
QStringList describe(const QList<QTextLayout::FormatRange> &ranges)
{
    QStringList result;
    // Anything not bold is written as "i". The text has the same form as the table entries, so
    // ranges can be compared with them directly.
    for (const QTextLayout::FormatRange &r : ranges)
        result.append(QStringLiteral("%1+%2 %3")
                          .arg(r.start)
                          .arg(r.length)
                          .arg(r.format.fontWeight() == QFont::Bold ? "b" : "i"));
    return result;
}

// Both ends are included: a match of "door" at position 2 runs from 2 to 5.
QJsonObject result(int sceneIndex, int elementIndex, int sceneResultIndex, int from, int to)
{
    return QJsonObject { { "sceneIndex", sceneIndex }, { "elementIndex", elementIndex },
        { "sceneResultIndex", sceneResultIndex }, { "from", from }, { "to", to } };
}

} // namespace

class tst_ScreenplaySearch : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void searchResults();
    void replaceCountsAndUndoSteps();
    void replaceVisitsSharedSceneOnce();
    void replaceKeepsFormatsOnTheirWords_data();
    void replaceKeepsFormatsOnTheirWords();
    void replaceAllWithinTheBudget_data();
    void replaceAllWithinTheBudget();
};

void tst_ScreenplaySearch::init()
{
    emptyDocument();
}

void tst_ScreenplaySearch::searchResults()
{
    Screenplay *screenplay = documentScreenplay();
    Scene *shared = appendScene(screenplay, QStringLiteral("A door. Another door."))->scene();
    shared->appendElement(QStringLiteral("Nothing here."));
    shared->appendElement(QStringLiteral("DOOR"), SceneElement::Character);
    appendBreak(screenplay, Screenplay::Act);
    // This scene has a match but is omitted, so search leaves it out. It still takes up row 2.
    appendScene(screenplay, QStringLiteral("The door is omitted."))->setOmitted(true);
    screenplay->addScene(shared);
    appendScene(screenplay, QStringLiteral("No match."));

    const QJsonArray results = screenplay->search(QStringLiteral("door"));
    // sceneIndex is a row that counts breaks too, so the shared scene is found at rows 0 and 3.
    // sceneResultIndex runs on through the paragraphs of a scene and starts at 0 again for the
    // next row. Case is ignored, which is why DOOR in paragraph 2 matches.
    const QJsonArray expected { result(0, 0, 0, 2, 5), result(0, 0, 1, 16, 19),
        result(0, 2, 2, 0, 3), result(3, 0, 0, 2, 5), result(3, 0, 1, 16, 19),
        result(3, 2, 2, 0, 3) };
    QCOMPARE(results, expected);

    // An empty search text gives no results rather than a match at each position.
    QVERIFY(screenplay->search(QString()).isEmpty());
    QVERIFY(screenplay->search(QStringLiteral("window")).isEmpty());
}

void tst_ScreenplaySearch::replaceCountsAndUndoSteps()
{
    Screenplay *screenplay = documentScreenplay();
    Scene *first = appendScene(screenplay, QStringLiteral("ab ab"))->scene();
    first->appendElement(QStringLiteral("no match"));
    first->appendElement(QStringLiteral("AB"), SceneElement::Character);
    Scene *omitted = appendScene(screenplay, QStringLiteral("ab in an omitted scene"))->scene();
    screenplay->elementAt(1)->setOmitted(true);
    appendScene(screenplay, QStringLiteral("nothing"));
    processEvents();

    ActiveUndoStack stack;
    // Two matches in the first paragraph, one in the third and one in the omitted scene make 4.
    // Unlike search, replace goes into omitted scenes.
    QCOMPARE(screenplay->replace(QStringLiteral("ab"), QStringLiteral("x")), 4);
    QCOMPARE(first->elementAt(0)->text(), QStringLiteral("x x"));
    QCOMPARE(first->elementAt(2)->text(), QStringLiteral("x"));
    QCOMPARE(omitted->elementAt(0)->text(), QStringLiteral("x in an omitted scene"));
    // One step per scene that changed.
    QCOMPARE(stack->count(), 2);

    stack->undo();
    // The scene is read from its row again after each undo or redo, so the checks don't rely on
    // the same object still being there. The last step is undone first, and that is the omitted
    // scene's.
    omitted = screenplay->elementAt(1)->scene();
    QCOMPARE(omitted->elementAt(0)->text(), QStringLiteral("ab in an omitted scene"));
    stack->undo();
    first = screenplay->elementAt(0)->scene();
    QCOMPARE(first->elementAt(0)->text(), QStringLiteral("ab ab"));
    QCOMPARE(first->elementAt(2)->text(), QStringLiteral("AB"));
    stack->redo();
    first = screenplay->elementAt(0)->scene();
    QCOMPARE(first->elementAt(0)->text(), QStringLiteral("x x"));

    QCOMPARE(screenplay->replace(QStringLiteral("zz"), QStringLiteral("y")), 0);
    QCOMPARE(screenplay->replace(QString(), QStringLiteral("y")), 0);
}

void tst_ScreenplaySearch::replaceVisitsSharedSceneOnce()
{
    Screenplay *screenplay = documentScreenplay();
    Scene *shared = appendScene(screenplay, QStringLiteral("a"))->scene();
    appendBreak(screenplay, Screenplay::Act);
    screenplay->addScene(shared);

    ActiveUndoStack stack;
    // The scene stands on two rows but must be handled once. A second visit would find two more
    // matches in "aa", giving a count of 3 and the text "aaaa".
    QCOMPARE(screenplay->replace(QStringLiteral("a"), QStringLiteral("aa")), 1);
    QCOMPARE(shared->elementAt(0)->text(), QStringLiteral("aa"));
    QCOMPARE(stack->count(), 1);
}

void tst_ScreenplaySearch::replaceKeepsFormatsOnTheirWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QStringList>("rangesBefore");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<QStringList>("expectedRanges");

    // Ranges as "start+length b|i" (bold or italic).
    QTest::newRow("longer word moves later ranges")
        << "He ran home fast." << "ran" << "sprinted" << QStringList { "0+2 b", "12+4 i" }
        << "He sprinted home fast." << QStringList { "0+2 b", "17+4 i" };
    // Each match shortens the text by one. The first range has one match before it and moves by 1,
    // the second has two and moves from 16 to 14.
    QTest::newRow("shorter words, several matches")
        << "cat and cat and dog" << "cat" << "ox" << QStringList { "4+3 b", "16+3 i" }
        << "ox and ox and dog" << QStringList { "3+3 b", "14+3 i" };
    // A range covering the whole word takes on the new word's length, here 5 instead of 4.
    QTest::newRow("range over the word covers the new word")
        << "a bold word" << "bold" << "brave" << QStringList { "2+4 b" } << "a brave word"
        << QStringList { "2+5 b" };
    // The range starts one character into the word, at 4. The new word has 2 characters, so one is
    // left for it and its length falls from 3 to 1.
    QTest::newRow("range inside the word is clipped")
        << "xx abcdef yy" << "abcdef" << "ab" << QStringList { "4+3 b", "10+2 i" }
        << "xx ab yy" << QStringList { "4+1 b", "6+2 i" };
    // Of the 6 characters, 2 lie in the word and 4 behind it. The new word is too short to keep
    // any of the 2, so only the 4 remain.
    QTest::newRow("range across the end of the word")
        << "one two three" << "two" << "2" << QStringList { "5+6 b" } << "one 2 three"
        << QStringList { "5+4 b" };
    // The bold range lies wholly in the removed text and goes with it. The italic one moves from
    // 10 to 5.
    QTest::newRow("removed word drops its range")
        << "keep drop keep" << "drop " << "" << QStringList { "5+4 b", "10+4 i" } << "keep keep"
        << QStringList { "5+4 i" };
    // The new text would start with two spaces. Both are trimmed, so the range goes from 3 to 2 by
    // the replacement and then to 0.
    QTest::newRow("white space at the start is trimmed away")
        << "Oh well" << "Oh" << " " << QStringList { "3+4 b" } << "well"
        << QStringList { "0+4 b" };
}

void tst_ScreenplaySearch::replaceKeepsFormatsOnTheirWords()
{
    QFETCH(QString, text);
    QFETCH(QString, find);
    QFETCH(QString, replacement);
    QFETCH(QStringList, rangesBefore);
    QFETCH(QString, expectedText);
    QFETCH(QStringList, expectedRanges);

    QList<QTextLayout::FormatRange> before;
    for (const QString &entry : std::as_const(rangesBefore)) {
        // Splits an entry such as "12+4 i" into start, length and letter.
        const QStringList parts = entry.split(QRegularExpression(QStringLiteral("[+ ]")));
        before.append(range(parts.at(0).toInt(), parts.at(1).toInt(), parts.at(2) == "b"));
    }
    Screenplay *screenplay = documentScreenplay();
    Scene *scene = appendScene(screenplay, text)->scene();
    SceneElement *paragraph = scene->elementAt(0);
    paragraph->setTextFormats(before);

    ActiveUndoStack stack;
    QVERIFY(screenplay->replace(find, replacement) > 0);
    QCOMPARE(paragraph->text(), expectedText);
    QCOMPARE(describe(paragraph->textFormats()), expectedRanges);

    stack->undo();
    // The paragraph is fetched again after the undo, for the same reason as the scenes in the test
    // above.
    paragraph = screenplay->elementAt(0)->scene()->elementAt(0);
    QCOMPARE(paragraph->text(), text);
    QCOMPARE(describe(paragraph->textFormats()), rangesBefore);
}

void tst_ScreenplaySearch::replaceAllWithinTheBudget_data()
{
    QTest::addColumn<int>("scenes");
    QTest::addColumn<int>("matches");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("message");

    // Scenes of "ab ab ... ab" (three bytes a match); "ab" replaced all through. A scene
    // holds at most 512 KiB, a screenplay 2 MiB.
    QTest::newRow("a scene past its limit")
        << 2 << 87381 << "abcdef"
        << "The replacement would take the scene \"INT. S1 - DAY\" to 597.4 KiB; a scene holds at "
           "most 512 KiB.";
    // Here each scene ends at 479999 bytes, within its limit, but five of them make 2399995, over
    // the 2097152 a screenplay holds.
    QTest::newRow("the screenplay past its limit")
        << 5 << 120000 << "abc"
        << "The replacement would take the screenplay from 1.8 MiB to 2.3 MiB; a screenplay holds "
           "at most 2 MiB.";
    QTest::newRow("within both") << 2 << 87381 << "abc" << QString();
    // Already past both, the screenplay and its scenes may shrink, or keep their size.
    QTest::newRow("shrinking what is past both") << 5 << 180000 << "a" << QString();
    QTest::newRow("no larger than what is past both") << 5 << 180000 << "xy" << QString();
}

// Replace All never takes the screenplay or a scene past what it may hold: it replaces nothing
// then and tells why.
void tst_ScreenplaySearch::replaceAllWithinTheBudget()
{
    QFETCH(int, scenes);
    QFETCH(int, matches);
    QFETCH(QString, replacement);
    QFETCH(QString, message);

    Screenplay *screenplay = documentScreenplay();
    // Repeats "ab " and cuts off the last space, which leaves 3 * matches - 1 characters.
    const QString text = QStringLiteral("ab ").repeated(matches).chopped(1);
    for (int i = 0; i < scenes; ++i) {
        ScreenplayElement *element = appendScene(screenplay, text);
        // Gives each scene a heading of its own, as the message names the scene that would grow
        // too large.
        element->scene()->heading()->parseFrom(QStringLiteral("INT. S%1 - DAY").arg(i + 1));
    }
    processEvents();
    const qint64 before = ScreenplayBudget::usage(screenplay).textSize;
    // The measured size covers the paragraphs but not the headings. The text is plain ASCII, so
    // characters and bytes are the same number.
    QCOMPARE(before, qint64(scenes) * text.size());

    ActiveUndoStack stack;
    const NoticeWatch notices;
    const int count = screenplay->replace(QStringLiteral("ab"), replacement);
    if (message.isEmpty()) {
        QCOMPARE(count, scenes * matches);
        // Each match changes the size by the difference to the two characters of "ab": "a" takes
        // one byte off per match, "xy" none.
        QCOMPARE(ScreenplayBudget::usage(screenplay).textSize,
            before + qint64(count) * (replacement.size() - 2));
        QCOMPARE(notices.take(), QString());
        return;
    }
    // A refused replacement is all or nothing: count 0, no undo step and each scene's text as it
    // was, including scenes that would have fitted.
    QCOMPARE(count, 0);
    QCOMPARE(stack->count(), 0);
    for (int i = 0; i < scenes; ++i)
        QCOMPARE(screenplay->elementAt(i)->scene()->elementAt(0)->text(), text);
    QCOMPARE(notices.take(), "Too much to replace.: " + message);
}

QTEST_GUILESS_MAIN(tst_ScreenplaySearch)
#include "tst_screenplaysearch.moc"
