/*
 * Checks how the document's screenplay splits a scene in two and joins a scene to an earlier one.
 * A test fills the emptied document with entries, makes the call, and compares entries, structure
 * cards, paragraphs and undo steps with what is expected. Where steps are counted, the stack is
 * cleared after the setup, so that only the call under test can add to it. Refused calls must
 * return null and leave the screenplay as it was. Undo and redo run for two rounds, since a step
 * that restores properly only once would pass a single one.
 */
#include <QtTest>

#include "screenplaytesting.h"

#include "model/screenplay/scenedualdialogue.h"
#include "model/screenplay/screenplaybudget.h"

#include <QTextLayout>

using namespace ModelTesting;
using namespace ScreenplayTesting;

namespace {

QStringList texts(const Scene *scene)
{
    QStringList result;
    for (int i = 0; i < scene->elementCount(); ++i)
        result.append(scene->elementAt(i)->text());
    return result;
}

// Each paragraph as "id type text"; the cursor, which a restore only reports,
// is left out.
QStringList paragraphs(const Scene *scene)
{
    QStringList result;
    for (int i = 0; i < scene->elementCount(); ++i) {
        const SceneElement *element = scene->elementAt(i);
        result.append(QStringLiteral("%1 %2 %3")
                          .arg(element->id())
                          .arg(int(element->type()))
                          .arg(element->text()));
    }
    return result;
}

// Covers the characters from start to start + length - 1, so italicRange(0, 3) marks the "Two" of
// "Two.".
QTextLayout::FormatRange italicRange(int start, int length)
{
    QTextLayout::FormatRange range;
    range.start = start;
    range.length = length;
    range.format.setFontItalic(true);
    return range;
}

} // namespace

class tst_ScreenplaySplitMerge : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void splitSceneShownTwice();
    void splitRefusals_data();
    void splitRefusals();
    void mergeMovesParagraphs();
    void mergeIsOneUndoStep();
    void mergeRefusals();
    void mergeWithinWhatASceneHolds_data();
    void mergeWithinWhatASceneHolds();
    void mergePassesOverOmittedScenes();
};

// Qt Test runs this before each test and each data row, so entries and cards of one case do not
// reach the next.
void tst_ScreenplaySplitMerge::init()
{
    emptyDocument();
}

// The scene has two entries, at 0 and 2, with another scene between them. The new scene must
// follow it in both places: scene, Between, scene becomes scene, new, Between, scene, new. That
// makes 5 entries but only 3 cards, since both new entries share one scene.
void tst_ScreenplaySplitMerge::splitSceneShownTwice()
{
    ActiveUndoStack stack;
    Screenplay *screenplay = documentScreenplay();
    Structure *structure = QueldaDocument::instance()->structure();
    ScreenplayElement *first = appendScene(screenplay);
    Scene *scene = first->scene();
    scene->setSynopsis(QStringLiteral("Fight"));
    appendParagraphs(scene, { "A:One.", "C:JOHN", "D:Hi.", "A:Two.", "A:Three." });
    scene->elementAt(3)->setTextFormats({ italicRange(0, 3) });
    appendScene(screenplay, QStringLiteral("Between."));
    screenplay->addScene(scene);
    stack->clear();
    const QByteArray before = scene->toByteArray();
    const QStringList idsBefore = sceneIds(screenplay);

    // Index 3 is "Two.", so it and "Three." move with their formats, while the first three
    // paragraphs stay.
    ScreenplayElement *result = screenplay->splitElement(first, scene->elementAt(3), 5);
    QVERIFY(result != nullptr);
    Scene *second = result->scene();
    QCOMPARE(screenplay->elementCount(), 5);
    QCOMPARE(screenplay->indexOfElement(result), 1);
    QCOMPARE(screenplay->elementAt(4)->scene(), second);
    QCOMPARE(screenplay->currentElementIndex(), 1);
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->text(0), QStringLiteral("Split Element"));
    QCOMPARE(structure->elementCount(), 3);
    QCOMPARE(structure->indexOfScene(second), 1);
    QCOMPARE(texts(second), QStringList({ "Two.", "Three." }));
    QCOMPARE(second->elementAt(0)->textFormats().size(), 1);
    QCOMPARE(scene->synopsis(), QStringLiteral("1st Part Of Fight"));
    const QStringList idsAfter = sceneIds(screenplay);
    const QByteArray secondSnapshot = second->toByteArray();

    for (int round = 0; round < 2; ++round) {
        stack->undo();
        processEvents();
        QCOMPARE(sceneIds(screenplay), idsBefore);
        QCOMPARE(scene->toByteArray(), before);
        QCOMPARE(structure->elementCount(), 2);

        stack->redo();
        QCOMPARE(sceneIds(screenplay), idsAfter);
        QCOMPARE(structure->elementCount(), 3);
        // Looked up again instead of reusing second, so the check holds whether redo brings back
        // the same Scene object or makes another.
        Scene *again = screenplay->elementAt(1)->scene();
        QCOMPARE(structure->indexOfScene(again), 1);
        QCOMPARE(again->toByteArray(), secondSnapshot);
        QCOMPARE(texts(scene), QStringList({ "One.", "JOHN", "Hi." }));
        QCOMPARE(screenplay->elementAt(4)->scene(), again);
    }
}

void tst_ScreenplaySplitMerge::splitRefusals_data()
{
    QTest::addColumn<QString>("kind");

    QTest::newRow("break") << "break";
    QTest::newRow("entry not in the screenplay") << "foreign entry";
    QTest::newRow("scene the structure lacks") << "loose scene";
    QTest::newRow("heading paragraph") << "heading";
    QTest::newRow("no entry") << "null";
}

// An ordinary call would pass the entry and its last paragraph. Each kind spoils one part of that
// call, so a refusal can be traced to that part.
void tst_ScreenplaySplitMerge::splitRefusals()
{
    QFETCH(QString, kind);

    ActiveUndoStack stack;
    Screenplay *screenplay = documentScreenplay();
    ScreenplayElement *entry = appendScene(screenplay);
    appendParagraphs(entry->scene(), { "A:One.", "H:LATER", "A:Two." });
    SceneElement *paragraph = entry->scene()->elementAt(2);
    Scene loose;
    ScreenplayElement foreign;
    // The scene itself belongs to the document; only the entry is foreign.
    foreign.setScene(entry->scene());

    if (kind == QLatin1String("break")) {
        entry = appendBreak(screenplay, Screenplay::Act);
    } else if (kind == QLatin1String("foreign entry")) {
        entry = &foreign;
    } else if (kind == QLatin1String("loose scene")) {
        // The reverse case: the entry is in the screenplay, but its scene is a local one without a
        // card.
        entry = new ScreenplayElement(screenplay);
        entry->setScene(&loose);
        screenplay->addElement(entry);
        paragraph = loose.appendElement(QStringLiteral("Loose."));
    } else if (kind == QLatin1String("heading")) {
        paragraph = entry->scene()->elementAt(1);
    } else {
        entry = nullptr;
    }
    stack->clear();
    const QStringList ids = sceneIds(screenplay);
    const int cards = QueldaDocument::instance()->structure()->elementCount();

    QCOMPARE(screenplay->splitElement(entry, paragraph, 0), nullptr);
    QCOMPARE(sceneIds(screenplay), ids);
    QCOMPARE(QueldaDocument::instance()->structure()->elementCount(), cards);
    QCOMPARE(stack->count(), 0);
    // A refusal must not leave undo switched off for later edits.
    QVERIFY(!UndoHub::undoDisabled);
    // The loose scene is a local of this test, so its entry has to leave the document's screenplay
    // before that scene is destroyed.
    screenplay->removeElement(entry);
}

// Joins across an act break. The nearest scene before b is a, so the break is passed over and
// stays: a, break, b becomes a, break. The joined scene loses its entry and its paragraphs, but
// keeps its card.
void tst_ScreenplaySplitMerge::mergeMovesParagraphs()
{
    Screenplay *screenplay = documentScreenplay();
    ScreenplayElement *a = appendScene(screenplay, QStringLiteral("Ten chars."));
    appendBreak(screenplay, Screenplay::Act);
    ScreenplayElement *b = appendScene(screenplay);
    appendParagraphs(b->scene(), { "A:Five.", "D:Seven!" });
    Scene *merged = b->scene();

    // Shows that moving several paragraphs is reported by one reset, not one for each.
    QSignalSpy reset(a->scene(), &Scene::sceneReset);
    QCOMPARE(screenplay->mergeElementWithPrevious(b), a);
    QCOMPARE(texts(a->scene()), QStringList({ "Ten chars.", "--", "Five.", "Seven!" }));
    QCOMPARE(a->scene()->elementAt(3)->type(), SceneElement::Dialogue);
    // The cursor lands where the moved text begins. "Ten chars." has 10 characters, the separator
    // "--" has 2, and each paragraph end counts for one more: 10 + 1 + 2 + 1 = 14.
    QCOMPARE(a->scene()->cursorPosition(), 14);
    QCOMPARE(a->cursorPositionHint(), 14);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(reset.first().at(0).toInt(), 14);
    QCOMPARE(screenplay->elementCount(), 2);
    QCOMPARE(screenplay->currentElementIndex(), 0);
    QCOMPARE(merged->elementCount(), 0);
    QCOMPARE(QueldaDocument::instance()->structure()->indexOfScene(merged), 1);
}

// Follows alignment, formats and a dual dialogue through merge, undo and redo. The separator comes
// after "Start.", so paragraph i of the joined scene becomes paragraph i + 2: "They argue." goes
// from 0 to 2 and JOHN from 1 to 3. In all, 1 + 1 + 5 paragraphs make 7.
void tst_ScreenplaySplitMerge::mergeIsOneUndoStep()
{
    ActiveUndoStack stack;
    Screenplay *screenplay = documentScreenplay();
    ScreenplayElement *a = appendScene(screenplay, QStringLiteral("Start."));
    ScreenplayElement *b = appendScene(screenplay);
    Scene *merged = b->scene();
    appendParagraphs(merged, { "A:They argue.", "C:JOHN", "D:Now?", "C:MARY", "D:Now!" });
    merged->elementAt(0)->setAlignment(Qt::AlignRight);
    // Marks "argue.", characters 5 to 10. Offsets count within the paragraph, so the start must
    // still be 5 after the move.
    merged->elementAt(0)->setTextFormats({ italicRange(5, 6) });
    QVERIFY(merged->createDualDialogue(merged->elementAt(1)) != nullptr);
    appendScene(screenplay, QStringLiteral("After."));
    stack->clear();
    const QStringList receivingBefore = paragraphs(a->scene());
    const QByteArray mergedBefore = merged->toByteArray();
    const QStringList idsBefore = sceneIds(screenplay);

    QCOMPARE(screenplay->mergeElementWithPrevious(b), a);
    // Runs work queued in the event loop first, so that a late second undo step would be counted
    // too.
    processEvents();
    QCOMPARE(stack->count(), 1);
    Scene *receiving = a->scene();
    QCOMPARE(receiving->elementCount(), 7);
    QCOMPARE(receiving->elementAt(2)->alignment(), Qt::AlignRight);
    QCOMPARE(receiving->elementAt(2)->textFormats().size(), 1);
    QCOMPARE(receiving->elementAt(2)->textFormats().first().start, 5);
    QCOMPARE(receiving->dualDialogues().size(), 1);
    QCOMPARE(receiving->dualDialogues().first()->leftCharacter(), receiving->elementAt(3));
    const QByteArray receivingAfter = receiving->toByteArray();
    const QStringList idsAfter = sceneIds(screenplay);

    for (int round = 0; round < 2; ++round) {
        stack->undo();
        processEvents();
        QCOMPARE(sceneIds(screenplay), idsBefore);
        // Undo has to put back the very Scene object that was joined, not an equal copy.
        QCOMPARE(screenplay->elementAt(1)->scene(), merged);
        QCOMPARE(paragraphs(receiving), receivingBefore);
        QCOMPARE(merged->toByteArray(), mergedBefore);
        QCOMPARE(merged->dualDialogues().size(), 1);

        stack->redo();
        processEvents();
        QCOMPARE(sceneIds(screenplay), idsAfter);
        QCOMPARE(receiving->toByteArray(), receivingAfter);
        QCOMPARE(merged->elementCount(), 0);
    }
}

// The entries are a break, a scene, and the same scene again. The calls pass no entry, a scene
// with only a break before it, the break, an entry outside the screenplay, and a scene that would
// be joined to itself.
void tst_ScreenplaySplitMerge::mergeRefusals()
{
    ActiveUndoStack stack;
    Screenplay *screenplay = documentScreenplay();
    appendBreak(screenplay, Screenplay::Act);
    ScreenplayElement *first = appendScene(screenplay, QStringLiteral("One."));
    screenplay->addScene(first->scene());
    ScreenplayElement *repeated = screenplay->elementAt(2);
    ScreenplayElement outside;
    outside.setScene(first->scene());
    stack->clear();

    QCOMPARE(screenplay->mergeElementWithPrevious(nullptr), nullptr);
    QCOMPARE(screenplay->mergeElementWithPrevious(first), nullptr);
    QCOMPARE(screenplay->mergeElementWithPrevious(screenplay->elementAt(0)), nullptr);
    QCOMPARE(screenplay->mergeElementWithPrevious(&outside), nullptr);
    QCOMPARE(screenplay->mergeElementWithPrevious(repeated), nullptr);
    QCOMPARE(screenplay->elementCount(), 3);
    QCOMPARE(texts(first->scene()), QStringList { "One." });
    QCOMPARE(stack->count(), 0);
}

// The writer never sees an omitted scene's text, so it takes no paragraphs.
void tst_ScreenplaySplitMerge::mergeWithinWhatASceneHolds_data()
{
    QTest::addColumn<int>("paragraphs");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("message");

    // Two scenes alike, of paragraphs of the width, and a separating paragraph between them.
    const int most = int(ScreenplayBudget::maximumSceneParagraphCount);
    // At one byte a character, 2 x 300000 come to 585.94 KiB, which is past 512, while the
    // paragraph count stays far below its limit.
    QTest::newRow("text past it")
        << 1 << 300000
        << "The scenes would hold 585.94 KiB in 3 paragraphs together; a scene holds at most "
           "512 KiB in 5000 paragraphs.";
    // Two halves of 2500 already fill the 5000 paragraphs; the separator is the one too many.
    QTest::newRow("one paragraph past it")
        << most / 2 << 2
        << "The scenes would hold 9.8 KiB in 5001 paragraphs together; a scene holds at most "
           "512 KiB in 5000 paragraphs.";
    // The empty message marks the merge that goes through. With the paragraph the test adds to the
    // first scene and the separator, 2499 + 1 + 2499 + 1 = 5000, exactly the limit.
    QTest::newRow("as much as it holds") << most / 2 - 1 << 2 << QString();
}

// Joined scenes are one scene: what it may hold holds for both together, or nothing changes.
void tst_ScreenplaySplitMerge::mergeWithinWhatASceneHolds()
{
    QFETCH(int, paragraphs);
    QFETCH(int, width);
    QFETCH(QString, message);

    ActiveUndoStack stack;
    Screenplay *screenplay = documentScreenplay();
    ScreenplayElement *a = appendScene(screenplay);
    ScreenplayElement *b = appendScene(screenplay);
    for (int i = 0; i < paragraphs; ++i) {
        a->scene()->appendElement(QString(width, u'a'));
        b->scene()->appendElement(QString(width, u'b'));
    }
    // Two equal scenes and one separator give an odd total, so the even limit is met only with one
    // paragraph more.
    if (message.isEmpty())
        a->scene()->appendElement(QString(width, u'a'));
    stack->clear();
    const QByteArray before = a->scene()->toByteArray();

    const NoticeWatch notices;
    ScreenplayElement *merged = screenplay->mergeElementWithPrevious(b);
    if (message.isEmpty()) {
        QCOMPARE(merged, a);
        QCOMPARE(a->scene()->elementCount(), ScreenplayBudget::maximumSceneParagraphCount);
        QCOMPARE(notices.take(), QString());
        return;
    }
    QCOMPARE(merged, nullptr);
    QCOMPARE(screenplay->elementCount(), 2);
    // A refusal has to come before the first paragraph moves, or one of the two scenes would
    // differ here.
    QCOMPARE(a->scene()->toByteArray(), before);
    QCOMPARE(b->scene()->elementCount(), paragraphs);
    QCOMPARE(stack->count(), 0);
    QCOMPARE(notices.take(), "The scenes cannot be joined.: " + message);
}

// The text goes to the nearest earlier scene that is not omitted. "Joined." skips the omitted
// entry and lands in "Shown.", while "Cut." stays untouched.
void tst_ScreenplaySplitMerge::mergePassesOverOmittedScenes()
{
    Screenplay *screenplay = documentScreenplay();
    ScreenplayElement *shown = appendScene(screenplay, QStringLiteral("Shown."));
    ScreenplayElement *omitted = appendScene(screenplay, QStringLiteral("Cut."));
    omitted->setOmitted(true);
    ScreenplayElement *joined = appendScene(screenplay, QStringLiteral("Joined."));

    QCOMPARE(screenplay->mergeElementWithPrevious(joined), shown);
    QCOMPARE(texts(shown->scene()), QStringList({ "Shown.", "--", "Joined." }));
    QCOMPARE(texts(omitted->scene()), QStringList { "Cut." });
    QCOMPARE(screenplay->currentElementIndex(), 0);

    // With only omitted scenes before it, a scene joins nothing.
    screenplay->removeElement(shown);
    ScreenplayElement *alone = appendScene(screenplay, QStringLiteral("Alone."));
    QCOMPARE(screenplay->indexOfElement(alone), 1);
    QCOMPARE(screenplay->mergeElementWithPrevious(alone), nullptr);
    QCOMPARE(texts(omitted->scene()), QStringList { "Cut." });
    QCOMPARE(texts(alone->scene()), QStringList { "Alone." });
}

QTEST_GUILESS_MAIN(tst_ScreenplaySplitMerge)
#include "tst_screenplaysplitmerge.moc"
