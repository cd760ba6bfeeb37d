/*
 * Checks how a SceneDocumentBinder ties the editor's cursor and selection to the paragraphs of a
 * scene. A typical test fills a BinderHarness with paragraphs, binds it to a text document, moves
 * the cursor or changes the scene, and compares what the binder reports or asks for through its
 * request signals. Expected positions come from the harness as paragraph and offset, so they are
 * computed against the layout the document has at that moment. Work the binder defers is let
 * through with processEvents or a timed wait before results are read. A few tests also look at the
 * formats in the block layouts, for link colours and font sizes.
 */
#include "bindertesting.h"

#include "core/colorscheme.h"
#include "editing/scenedocumentblockuserdata.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScopeGuard>
#include <QSignalSpy>

#include <cmath>

using namespace BinderTesting;

// QTest runs the private slots as tests; a slot ending in _data supplies the rows for the slot of
// the same name without that ending, and the test then runs once for each row.
class tst_SceneDocumentBinderCursor : public QObject
{
    Q_OBJECT

private slots:
    void unbackedBlocksMoveTheCursorOn_data();
    void unbackedBlocksMoveTheCursorOn();
    void positionMapping_data();
    void positionMapping();
    void savedCursorFollowsItsParagraph();
    void cursorKeepsItsParagraphAcrossFocusChanges_data();
    void cursorKeepsItsParagraphAcrossFocusChanges();
    void savedSelectionFollowsItsParagraphs();
    void savedStateOfADeletedParagraphRequestsNothing();
    void parentheticalGetsItsBrackets_data();
    void parentheticalGetsItsBrackets();
    void reformatLeavesLaterCursorChangesAlone_data();
    void reformatLeavesLaterCursorChangesAlone();
    void zoomLeavesTheSceneCursor_data();
    void zoomLeavesTheSceneCursor();
    void selectionQueries_data();
    void selectionQueries();
    void linkBounds_data();
    void linkBounds();
    void linkReadsOnItsPage_data();
    void linkReadsOnItsPage();
    void restylingLeavesTheParagraphs_data();
    void restylingLeavesTheParagraphs();
    void lineNavigation();
    void blockPositions();
};

namespace {

// Relative luminance as WCAG defines it: each sRGB channel is made linear before the weighted sum,
// giving 0 for black and 1 for white.
double luminance(const QColor &color)
{
    const auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF())
        + 0.0722 * channel(color.blueF());
}

// The lighter colour always goes on top, so the order of arguments does not matter and the result
// is at least 1. Black and white give (1 + 0.05) / (0 + 0.05) = 21.
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// Builds a format range that is an anchor with the given href and sets no colour itself. Offsets
// count from the paragraph's start and the end is exclusive: start 4 with length 3 covers
// characters 4, 5 and 6.
QTextLayout::FormatRange linkRange(int start, int length, const QString &href)
{
    QTextLayout::FormatRange range;
    range.start = start;
    range.length = length;
    range.format.setAnchor(true);
    range.format.setAnchorHref(href);
    return range;
}

} // namespace

void tst_SceneDocumentBinderCursor::unbackedBlocksMoveTheCursorOn_data()
{
    QTest::addColumn<bool>("dualDialogueFirst");
    QTest::addColumn<int>("fromBlock");
    QTest::addColumn<int>("toBlock");
    // A requestedBlock of -1 means that the binder must ask for no move at all.
    QTest::addColumn<int>("requestedBlock");
    QTest::addColumn<bool>("atBlockEnd");

    // Blocks of "Intro" then a dual dialogue, then "After": Intro, -, ANN, Hi., BOB, Yo., -, After.
    QTest::newRow("forward to the next block") << false << 0 << 1 << 2 << false;
    QTest::newRow("backward to the previous block's end") << false << 7 << 6 << 5 << true;
    // A dual dialogue first, then "After": -, ANN, Hi., BOB, Yo., -, After.
    QTest::newRow("backward into the first block stays") << true << 6 << 0 << -1 << false;
    // A toBlock of -1 stands for the document's last block. The test then leaves "After" out, so
    // the block closing the dual dialogue, number 6, ends the document and there is nothing beyond
    // it to move on to.
    QTest::newRow("forward into the last block stays") << false << 0 << -1 << -1 << false;
}

// Moves the cursor from one block into a block that belongs to no paragraph, and checks that the
// binder asks to carry on in the direction of travel: to the start of the next block going
// forward, to the end of the previous one going backward.
void tst_SceneDocumentBinderCursor::unbackedBlocksMoveTheCursorOn()
{
    QFETCH(bool, dualDialogueFirst);
    QFETCH(int, fromBlock);
    QFETCH(int, toBlock);
    QFETCH(int, requestedBlock);
    QFETCH(bool, atBlockEnd);

    BinderHarness harness;
    QList<Paragraph> paragraphs { { SceneElement::Character, "ANN" },
        { SceneElement::Dialogue, "Hi." }, { SceneElement::Character, "BOB" },
        { SceneElement::Dialogue, "Yo." } };
    if (!dualDialogueFirst)
        paragraphs.prepend({ SceneElement::Action, "Intro" });
    if (toBlock >= 0)
        paragraphs.append({ SceneElement::Action, "After" });
    harness.addParagraphs(paragraphs);
    // The dual dialogue is made from its first character paragraph, ANN, which stands at index 1
    // when "Intro" comes before it and at 0 otherwise.
    QVERIFY(harness.scene->createDualDialogue(harness.scene->elementAt(dualDialogueFirst ? 0 : 1)));
    harness.bind();

    const QTextBlock from = harness.doc->findBlockByNumber(fromBlock);
    const QTextBlock to = toBlock >= 0 ? harness.doc->findBlockByNumber(toBlock)
                                       : harness.doc->lastBlock();
    // Makes sure the row really aims at a block without a paragraph, which carries user state 2. A
    // wrong block number would otherwise test an ordinary move.
    QCOMPARE(to.userState(), 2);
    QSignalSpy requests(harness.binder.get(), &SceneDocumentBinder::requestCursorPosition);
    // The first move only gives the binder a place to come from, as the direction follows from two
    // successive positions. It must cause no request of its own, since the count below covers both
    // moves.
    harness.binder->setCursorPosition(from.position());
    harness.binder->setCursorPosition(to.position());
    processEvents();

    // Still null even where a move was requested: the test does not carry the request out, so the
    // cursor remains in the block without a paragraph.
    QCOMPARE(harness.binder->currentElement(), nullptr);
    if (requestedBlock < 0) {
        QCOMPARE(requests.count(), 0);
        return;
    }
    QCOMPARE(requests.count(), 1);
    const QTextBlock target = harness.doc->findBlockByNumber(requestedBlock);
    // A block's length counts its closing separator, so the end of the text is one less. "Yo." has
    // length 4 and its end is at offset 3.
    QCOMPARE(requests.first().first().toInt(),
        atBlockEnd ? target.position() + target.length() - 1 : target.position());
}

void tst_SceneDocumentBinderCursor::positionMapping_data()
{
    QTest::addColumn<int>("paragraph");
    QTest::addColumn<int>("relative");
    QTest::addColumn<int>("resolvedOffset");

    // "Second." is paragraph 1; offsets count in its block.
    QTest::newRow("start") << 1 << 0 << 0;
    QTest::newRow("inside") << 1 << 3 << 3;
    QTest::newRow("beyond the end clamps") << 1 << 1000 << 7;
    QTest::newRow("negative is the end") << 1 << -1 << 7;
    // A resolvedOffset of -1 marks the row without a paragraph, where the resolved position must
    // be 0.
    QTest::newRow("no paragraph") << -1 << 3 << -1;
}

// Resolves an offset in a paragraph to a document position, then maps it back. The round trip
// gives the clamped offset and not the one passed in: 1000 in "Second." resolves to its end and
// comes back as 7.
void tst_SceneDocumentBinderCursor::positionMapping()
{
    QFETCH(int, paragraph);
    QFETCH(int, relative);
    QFETCH(int, resolvedOffset);

    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Action, "First." }, { SceneElement::Action, "Second." } });
    harness.bind();
    SceneElement *element = paragraph >= 0 ? harness.scene->elementAt(paragraph) : nullptr;

    const int resolved = harness.binder->resolvedCursorPosition(element, relative);
    QCOMPARE(resolved, resolvedOffset < 0 ? 0 : harness.positionIn(paragraph, resolvedOffset));
    if (element == nullptr) {
        QCOMPARE(harness.binder->relativeCursorPosition(element, 5), 0);
        return;
    }
    QCOMPARE(harness.binder->relativeCursorPosition(element, resolved), resolvedOffset);
    // A position of -1 means no cursor and passes through unchanged, while position 0 is a real
    // place and yields a true negative offset below.
    QCOMPARE(harness.binder->relativeCursorPosition(element, -1), -1);
    // Positions before the paragraph are not clamped.
    QCOMPARE(harness.binder->relativeCursorPosition(element, 0), -harness.positionIn(1, 0));
    QCOMPARE(harness.binder->sceneElementAt(resolved), element);
}

// A saved cursor is tied to its paragraph and not to a document position: text typed earlier in
// the document shifts the paragraph, and the cursor must shift with it.
void tst_SceneDocumentBinderCursor::savedCursorFollowsItsParagraph()
{
    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Action, "First." },
        { SceneElement::Action, "Second line here." } });
    harness.bind();
    harness.binder->setCursorPosition(harness.positionIn(1, 12));
    harness.binder->saveCursorState();

    // Nine characters go in before the saved paragraph, so its old document position is now wrong
    // by nine.
    harness.type(0, QStringLiteral("Inserted "));
    QTextCursor cursor(harness.doc);
    // Removes offsets 6 to 17 of "Second line here.", which leaves "Second" and makes the saved
    // offset 12 too large.
    cursor.setPosition(harness.positionIn(1, 6));
    cursor.setPosition(harness.positionIn(1, 17), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();

    QSignalSpy requests(harness.binder.get(), &SceneDocumentBinder::requestCursorPosition);
    harness.binder->restoreCursorState();
    QCOMPARE(requests.count(), 1);
    // Offset 12 of a paragraph now 6 characters long clamps to its end.
    QCOMPARE(requests.first().first().toInt(), harness.positionIn(1, 6));

    // The first restore uses the saved state up, so a second one has nothing to ask for.
    requests.clear();
    harness.binder->restoreCursorState();
    QCOMPARE(requests.count(), 0);
}

void tst_SceneDocumentBinderCursor::cursorKeepsItsParagraphAcrossFocusChanges_data()
{
    QTest::addColumn<bool>("cursorFirst");
    QTest::newRow("the cursor goes before the layout") << true;
    QTest::newRow("the layout changes before the cursor") << false;
}

// The editor draws dual dialogues side by side while it lacks the focus: each switch builds
// the document anew, with the paragraphs at other positions. Whichever of the editor's two
// changes comes first, its cursor is asked back into the paragraph it stood in.
void tst_SceneDocumentBinderCursor::cursorKeepsItsParagraphAcrossFocusChanges()
{
    QFETCH(bool, cursorFirst);

    BinderHarness harness;
    const QList<Paragraph> paragraphs { { SceneElement::Action, "Intro." },
        { SceneElement::Character, "ANN" }, { SceneElement::Dialogue, "Hi." },
        { SceneElement::Character, "BOB" }, { SceneElement::Dialogue, "Yo there." },
        { SceneElement::Action, "After." } };
    QVERIFY(harness.bindWithDualDialogue(paragraphs, 1) != nullptr);
    SceneElement *after = harness.scene->elementAt(5);
    // Offset 2 of "After.", the paragraph behind the dual dialogue, whose document position
    // changes when the dialogue's layout does.
    harness.binder->setCursorPosition(harness.positionIn(5, 2));
    QCOMPARE(harness.binder->currentElement(), after);
    QSignalSpy requests(harness.binder.get(), &SceneDocumentBinder::requestCursorPosition);
    // Translates the requested position through the binder's present layout, so it has to be
    // called before the document is rebuilt again.
    const auto lastRequestStandsInAfter = [&] {
        return !requests.isEmpty()
            && harness.binder->sceneElementAt(requests.last().first().toInt()) == after
            && harness.binder->relativeCursorPosition(after, requests.last().first().toInt()) == 2;
    };

    // The focus goes.
    if (cursorFirst)
        harness.binder->setCursorPosition(-1);
    // Read before the switch, as the same paragraph and offset lie elsewhere once the layout is
    // side by side.
    const int stackedPosition = harness.positionIn(5, 2);
    harness.binder->setRenderDualDialogues(true);
    processEvents();
    QVERIFY(lastRequestStandsInAfter());
    const int sideBySidePosition = requests.last().first().toInt();
    // If both layouts put the paragraph at the same position, a binder that merely kept the old
    // number would pass too.
    QVERIFY(sideBySidePosition != stackedPosition);
    if (!cursorFirst)
        harness.binder->setCursorPosition(-1);

    // It comes back, with the editor's cursor where it was asked to go.
    requests.clear();
    // Here the editor's cursor is back before the layout changes. In the other row the binder
    // still has no cursor when it rebuilds, and must ask for the remembered place all the same.
    if (!cursorFirst)
        harness.binder->setCursorPosition(sideBySidePosition);
    harness.binder->setRenderDualDialogues(false);
    processEvents();
    QVERIFY(lastRequestStandsInAfter());
    QCOMPARE(requests.last().first().toInt(), stackedPosition);
}

// With a selection, the restore must ask for both ends through requestSelection and send no cursor
// request, which would collapse the selection.
void tst_SceneDocumentBinderCursor::savedSelectionFollowsItsParagraphs()
{
    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Action, "First." },
        { SceneElement::Action, "Second line." }, { SceneElement::Action, "Third." } });
    harness.bind();
    harness.binder->setCursorPosition(harness.positionIn(2, 2));
    // The selection starts in one paragraph and ends in the next, at the cursor, so each end has
    // to be mapped through its own paragraph.
    harness.select(harness.positionIn(1, 2), harness.positionIn(2, 2));
    harness.binder->saveCursorState();

    // Typed inside "First.", ahead of the selection, so both ends move on by three.
    harness.type(3, QStringLiteral("XYZ"));

    QSignalSpy selections(harness.binder.get(), &SceneDocumentBinder::requestSelection);
    QSignalSpy cursors(harness.binder.get(), &SceneDocumentBinder::requestCursorPosition);
    harness.binder->restoreCursorState();
    QCOMPARE(cursors.count(), 0);
    QCOMPARE(selections.count(), 1);
    QCOMPARE(selections.first().at(0).toInt(), harness.positionIn(1, 2));
    QCOMPARE(selections.first().at(1).toInt(), harness.positionIn(2, 2));
}

// State saved in a paragraph that no longer exists is dropped without a request; the cursor is not
// sent to a neighbouring paragraph.
void tst_SceneDocumentBinderCursor::savedStateOfADeletedParagraphRequestsNothing()
{
    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Action, "First." }, { SceneElement::Action, "Gone." } });
    harness.bind();
    harness.binder->setCursorPosition(harness.positionIn(1, 2));
    harness.binder->saveCursorState();

    // The delete happens while the binder holds saved state for this paragraph. Events are then
    // processed so that the scene and the document have settled before the restore.
    delete harness.scene->elementAt(1);
    processEvents();

    QSignalSpy requests(harness.binder.get(), &SceneDocumentBinder::requestCursorPosition);
    harness.binder->restoreCursorState();
    QCOMPARE(requests.count(), 0);
}

void tst_SceneDocumentBinderCursor::parentheticalGetsItsBrackets_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("blockText");
    QTest::addColumn<int>("requestedOffset");

    const int dialogue = SceneElement::Dialogue;
    const int parenthetical = SceneElement::Parenthetical;
    QTest::newRow("empty") << dialogue << parenthetical << QString() << 0 << "()" << 1;
    // The opening bracket goes in ahead of the cursor, so offset 2 in "beat" becomes 3 in "(beat)"
    // and the cursor stays between the same letters.
    QTest::newRow("without brackets") << dialogue << parenthetical << "beat" << 2 << "(beat)" << 3;
    QTest::newRow("already enclosed")
        << dialogue << parenthetical << "(beat)" << 2 << "(beat)" << 2;
    // An empty parenthetical's brackets go with its type; words keep theirs.
    QTest::newRow("empty one becomes an action")
        << parenthetical << int(SceneElement::Action) << "()" << 1 << "" << 0;
    // Brackets around nothing but a space count as empty and are removed with the space, which
    // leaves the cursor at offset 0.
    QTest::newRow("empty one becomes a line") << parenthetical << dialogue << "( )" << 1 << "" << 0;
    QTest::newRow("one with words becomes a line")
        << parenthetical << dialogue << "(beat)" << 2 << "(beat)" << 2;
}

// Changes the type of the paragraph under the cursor and checks the block's text together with the
// place the cursor is asked to.
void tst_SceneDocumentBinderCursor::parentheticalGetsItsBrackets()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, text);
    QFETCH(int, offset);
    QFETCH(QString, blockText);
    QFETCH(int, requestedOffset);

    BinderHarness harness;
    harness.addParagraphs(
        { { SceneElement::Character, "ANN" }, { SceneElement::Type(from), text } });
    harness.bind();
    harness.binder->setCursorPosition(harness.positionIn(1, offset));
    QSignalSpy requests(harness.binder.get(), &SceneDocumentBinder::requestCursorPosition);

    harness.scene->elementAt(1)->setType(SceneElement::Type(to));
    // The brackets are dealt with after setType returns, hence the wait. A request is expected in
    // every row, even where the text stays as it was.
    QTRY_VERIFY_WITH_TIMEOUT(!requests.isEmpty(), 30000);
    QCOMPARE(harness.blockOf(1).text(), blockText);
    QCOMPARE(requests.last().first().toInt(), harness.positionIn(1, requestedOffset));
}

void tst_SceneDocumentBinderCursor::reformatLeavesLaterCursorChangesAlone_data()
{
    QTest::addColumn<bool>("rebuild");

    QTest::newRow("the writer moves the cursor") << false;
    QTest::newRow("the document is rebuilt") << true;
}

// After a type change the binder reformats the block and then puts the cursor back. If the cursor
// moves or the document is rebuilt between those two steps, the later change must win over the
// delayed request.
void tst_SceneDocumentBinderCursor::reformatLeavesLaterCursorChangesAlone()
{
    QFETCH(bool, rebuild);

    BinderHarness harness;
    harness.addParagraphs(
        { { SceneElement::Character, "ANN" }, { SceneElement::Dialogue, "Hello there." } });
    harness.bind();
    harness.binder->setCursorPosition(harness.positionIn(1, 5));
    QSignalSpy requests(harness.binder.get(), &SceneDocumentBinder::requestCursorPosition);

    // Runs once the binder has reformatted the block under the cursor, before the cursor is
    // put back in it; the second hop of the marker comes after that.
    QObject context;
    bool settled = false;
    QObject::connect(harness.scene, &Scene::sceneElementChanged, &context, [&] {
        // Disconnecting first keeps this to a single run, even if the append or the reload below
        // makes the scene emit the signal again.
        QObject::disconnect(harness.scene, &Scene::sceneElementChanged, &context, nullptr);
        if (rebuild) {
            harness.scene->appendElement(QStringLiteral("Later."), SceneElement::Action);
            harness.binder->reload();
        } else {
            harness.binder->setCursorPosition(0);
        }
        QTimer::singleShot(
            0, &context, [&] { QTimer::singleShot(0, &context, [&] { settled = true; }); });
    });

    harness.scene->elementAt(1)->setType(SceneElement::Action);
    QTRY_VERIFY_WITH_TIMEOUT(settled, 30000);

    // The rebuild's own request, and none that takes the cursor from where it went.
    const int expected = rebuild ? harness.positionIn(1, 5) : 0;
    // Only a rebuild has to send a request. After a plain cursor move none is needed, but one that
    // does come may only name position 0.
    QVERIFY(!rebuild || !requests.isEmpty());
    for (const QList<QVariant> &request : std::as_const(requests))
        QCOMPARE(request.first().toInt(), expected);
}

void tst_SceneDocumentBinderCursor::zoomLeavesTheSceneCursor_data()
{
    QTest::addColumn<bool>("editorHasCursor");

    QTest::newRow("the editor has the focus") << true;
    QTest::newRow("the editor has no focus") << false;
}

// The running time of the status bar is measured at the scene's cursor: a zoom, which only
// gives the text a new font size, must leave it where it was.
void tst_SceneDocumentBinderCursor::zoomLeavesTheSceneCursor()
{
    QFETCH(bool, editorHasCursor);

    BinderHarness harness;
    // Zoom levels come with a screen.
    harness.format->setScreen(QGuiApplication::primaryScreen());
    QVERIFY(harness.format->fontZoomLevelIndex() >= 0);
    harness.addParagraphs({ { SceneElement::Action, "A long first paragraph of action." },
        { SceneElement::Character, "ANN" }, { SceneElement::Dialogue, "Hello there." } });
    harness.bind();
    const int position = harness.positionIn(0, 6);
    harness.binder->setCursorPosition(editorHasCursor ? position : -1);
    // Without the focus the binder gets -1, so the position is set on the scene directly and the
    // binder must not overwrite it.
    if (!editorHasCursor)
        harness.scene->setCursorPosition(position);
    processEvents();
    QCOMPARE(harness.scene->cursorPosition(), position);

    // The highlighter gives the text its font; the block formats follow on a timer.
    const auto pointSize = [&harness] {
        const QList<QTextLayout::FormatRange> formats = harness.blockOf(2).layout()->formats();
        return formats.isEmpty() ? 0.0 : formats.first().format.font().pointSizeF();
    };
    const qreal before = pointSize();
    harness.format->setFontZoomLevelIndex(harness.format->fontZoomLevelIndex() + 3);
    // Confirms that three steps up really enlarge the font; otherwise the wait below could not
    // succeed.
    QVERIFY(harness.format->fontPointSizeDelta() > 0);
    QTRY_VERIFY_WITH_TIMEOUT(pointSize() > before, 30000);
    // Lets pending events run before the final check, because the scene's cursor could also be
    // disturbed after the text has its new size.
    processEvents();
    QCOMPARE(harness.scene->cursorPosition(), position);
}

void tst_SceneDocumentBinderCursor::selectionQueries_data()
{
    QTest::addColumn<int>("startParagraph");
    QTest::addColumn<int>("startOffset");
    QTest::addColumn<int>("endParagraph");
    QTest::addColumn<int>("endOffset");
    QTest::addColumn<int>("blockCount");
    QTest::addColumn<QList<int>>("elements");
    QTest::addColumn<QString>("text");

    // "Alpha one" / "Beta two" / "Gamma".
    QTest::newRow("inside one paragraph") << 0 << 1 << 0 << 4 << 0 << QList<int> { 0 } << "lph";
    // selectedText separates paragraphs with U+2029, as QTextCursor does, and not with a newline.
    QTest::newRow("middle to middle")
        << 0 << 6 << 1 << 4 << 2 << QList<int> { 0, 1 } << QStringLiteral("one\u2029Beta");
    // The two queries differ here: the selection stops at offset 0 of "Beta two", so the block
    // count is 1, yet that paragraph is still among the selected elements.
    QTest::newRow("up to the next paragraph's start")
        << 0 << 6 << 1 << 0 << 1 << QList<int> { 0, 1 } << QStringLiteral("one\u2029");
    // An empty selection counts no blocks and has no text, but still names the paragraph the
    // cursor is in.
    QTest::newRow("empty selection") << 1 << 2 << 1 << 2 << 0 << QList<int> { 1 } << QString();
}

void tst_SceneDocumentBinderCursor::selectionQueries()
{
    QFETCH(int, startParagraph);
    QFETCH(int, startOffset);
    QFETCH(int, endParagraph);
    QFETCH(int, endOffset);
    QFETCH(int, blockCount);
    QFETCH(QList<int>, elements);
    QFETCH(QString, text);

    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Action, "Alpha one" },
        { SceneElement::Action, "Beta two" }, { SceneElement::Action, "Gamma" } });
    harness.bind();
    QSignalSpy selected(harness.binder.get(), &SceneDocumentBinder::selectedElementsChanged);
    harness.select(harness.positionIn(startParagraph, startOffset),
        harness.positionIn(endParagraph, endOffset));
    // The signal is expected for the empty selection as well.
    QVERIFY(selected.count() >= 1);

    QCOMPARE(harness.binder->selectedBlockCount(), blockCount);
    QCOMPARE(harness.binder->selectedText(), text);
    QList<SceneElement *> expected;
    for (int row : elements)
        expected.append(harness.scene->elementAt(row));
    QCOMPARE(harness.binder->selectedElements(), expected);
}

void tst_SceneDocumentBinderCursor::linkBounds_data()
{
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("href");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");

    // "ONETWOxx": "ONE" links to a, "TWO" to b; a link at the paragraph's start.
    QTest::newRow("inside the first") << 2 << "a" << 0 << 3;
    // Offset 3 touches both links, and the one before the cursor wins. Only at offset 0, with no
    // character in front, does the link that starts there count.
    QTest::newRow("after the first's last character") << 3 << "a" << 0 << 3;
    QTest::newRow("inside the second") << 5 << "b" << 3 << 6;
    QTest::newRow("at the paragraph's start") << 0 << "a" << 0 << 3;
    QTest::newRow("after the second") << 6 << "b" << 3 << 6;
    QTest::newRow("no link") << 8 << QString() << -1 << -1;
}

// The bounds are document positions, checked from the second paragraph so that offsets mistaken
// for positions would show. The end is exclusive: "TWO" runs from 3 to 6.
void tst_SceneDocumentBinderCursor::linkBounds()
{
    QFETCH(int, cursor);
    QFETCH(QString, href);
    QFETCH(int, start);
    QFETCH(int, end);

    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Action, "Before." }, { SceneElement::Action, "ONETWOxx" } });
    harness.scene->elementAt(1)->setTextFormats({ linkRange(0, 3, "a"), linkRange(3, 3, "b") });
    harness.bind();
    harness.binder->setCursorPosition(harness.positionIn(1, cursor));

    QCOMPARE(harness.binder->hyperlinkUnderCursor(), href);
    QCOMPARE(harness.binder->hyperlinkUnderCursorStartPosition(),
        start < 0 ? -1 : harness.positionIn(1, start));
    QCOMPARE(harness.binder->hyperlinkUnderCursorEndPosition(),
        end < 0 ? -1 : harness.positionIn(1, end));
    // Holds for every row, including offset 8 behind the last character, where the word is the one
    // that ends there.
    QVERIFY(!harness.binder->wordUnderCursor().isEmpty());
}

void tst_SceneDocumentBinderCursor::linkReadsOnItsPage_data()
{
    QTest::addColumn<QColor>("page");

    QTest::newRow("light") << QColor(Qt::white);
    QTest::newRow("dark") << QColor(Qt::black);
}

// A link's colour must suit the window colour of the palette, with a contrast of at least 4.5 to 1
// on a white page and on a black one.
void tst_SceneDocumentBinderCursor::linkReadsOnItsPage()
{
    QFETCH(QColor, page);

    const QPalette original = QGuiApplication::palette();
    QPalette palette = original;
    palette.setColor(QPalette::Window, page);
    // Set before the harness exists, so the binder formats the link with this page colour from the
    // start.
    QGuiApplication::setPalette(palette);
    // The palette belongs to the whole application. The guard puts it back even when a failing
    // check returns early, so later tests do not inherit it.
    const auto restore = qScopeGuard([&original] { QGuiApplication::setPalette(original); });

    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Action, "See the site." } });
    harness.scene->elementAt(0)->setTextFormats({ linkRange(4, 3, "https://127.0.0.1/") });
    harness.bind();

    const QTextBlock block = harness.blockOf(0);
    QColor link;
    const QList<QTextLayout::FormatRange> formats = block.layout()->formats();
    for (const QTextLayout::FormatRange &range : formats) {
        // Keeps ranges that cover character 4, where the link begins, and that set a foreground.
        // The colour stays invalid if no range does, which the check below reports.
        if (range.start <= 4 && 4 < range.start + range.length
            && range.format.hasProperty(QTextFormat::ForegroundBrush))
            link = range.format.foreground().color();
    }
    QVERIFY(link.isValid());
    QVERIFY2(contrast(link, page) >= 4.5,
        qPrintable(QStringLiteral("%1 on %2 reads %3:1")
                .arg(link.name(), page.name())
                .arg(contrast(link, page), 0, 'f', 1)));
}

void tst_SceneDocumentBinderCursor::restylingLeavesTheParagraphs_data()
{
    QTest::addColumn<bool>("zoom");

    QTest::newRow("the scheme chosen in the program") << false;
    QTest::newRow("a zoom") << true;
}

// A new scheme or zoom gives the blocks new formats; the paragraphs must not take them for
// the writer's edits, or an unchanged document counts as changed and is saved on quitting.
void tst_SceneDocumentBinderCursor::restylingLeavesTheParagraphs()
{
    QFETCH(bool, zoom);

    // The preferred scheme is shared by the whole program, so it is reset on every way out.
    // Declared before the harness, the guard runs after the harness is gone.
    const auto restore = qScopeGuard([] { ColorScheme::setPreferred(ColorScheme::Unknown); });
    BinderHarness harness;
    harness.format->setScreen(QGuiApplication::primaryScreen());
    harness.addParagraphs({ { SceneElement::Action, "See the site." },
        { SceneElement::Character, "ANN" }, { SceneElement::Parenthetical, "(quietly)" },
        { SceneElement::Dialogue, "Hello there." }, { SceneElement::Transition, "CUT TO:" } });
    harness.scene->elementAt(0)->setTextFormats({ linkRange(4, 4, "https://127.0.0.1/") });
    harness.bind();
    // Watched only from here on, so changes made while building and binding the scene are not
    // counted.
    QSignalSpy changes(harness.scene, &Scene::sceneElementChanged);

    const auto linkColor = [&harness] {
        const QList<QTextLayout::FormatRange> formats = harness.blockOf(0).layout()->formats();
        for (const QTextLayout::FormatRange &range : formats) {
            if (range.start <= 4 && 4 < range.start + range.length
                && range.format.hasProperty(QTextFormat::ForegroundBrush))
                return range.format.foreground().color();
        }
        return QColor();
    };
    const auto pointSize = [&harness] {
        const QList<QTextLayout::FormatRange> formats = harness.blockOf(3).layout()->formats();
        return formats.isEmpty() ? 0.0 : formats.first().format.font().pointSizeF();
    };
    const QColor lightLink = linkColor();
    const qreal size = pointSize();
    if (zoom) {
        harness.format->setFontZoomLevelIndex(harness.format->fontZoomLevelIndex() + 3);
        QTRY_VERIFY_WITH_TIMEOUT(pointSize() > size, 30000);
    } else {
        ColorScheme::setPreferred(ColorScheme::Dark);
        // The new colour arrives with a later event, so the test waits for it to differ. Checking
        // for changes before the restyling had happened would prove nothing.
        QTRY_VERIFY_WITH_TIMEOUT(linkColor() != lightLink, 30000);
        QVERIFY(contrast(linkColor(), Qt::black) >= 4.5);
    }
    processEvents();
    // Zero signals and the same texts together show that the new formats were not written back
    // into the scene.
    QCOMPARE(changes.count(), 0);
    QCOMPARE(harness.paragraphTexts(),
        QStringList({ "See the site.", "ANN", "(quietly)", "Hello there.", "CUT TO:" }));
}

// canGoUp and canGoDown tell whether there is another line above or below the cursor, counting
// wrapped lines and not only paragraphs.
void tst_SceneDocumentBinderCursor::lineNavigation()
{
    BinderHarness harness;
    const QString longText = QStringLiteral("A long paragraph ").repeated(12);
    harness.addParagraphs({ { SceneElement::Action, longText }, { SceneElement::Action, "End." } });
    harness.bind();

    // No cursor has been set yet, and without one there is no way up.
    QVERIFY(!harness.binder->canGoUp());
    harness.binder->setCursorPosition(0);
    QVERIFY(!harness.binder->canGoUp());
    QVERIFY(harness.binder->canGoDown());

    // The last character of the first paragraph stands on a wrapped line.
    harness.binder->setCursorPosition(harness.positionIn(0, longText.trimmed().length()));
    // If the paragraph fitted on one line, the check below would say nothing about wrapping.
    QVERIFY(harness.blockOf(0).layout()->lineCount() > 1);
    QVERIFY(harness.binder->canGoUp());

    harness.binder->setCursorPosition(harness.positionIn(1, 2));
    QVERIFY(!harness.binder->canGoDown());
    // A document's character count includes the final block's separator, so the last place a
    // cursor can stand is one less.
    QCOMPARE(harness.binder->lastCursorPosition(), harness.doc->characterCount() - 1);

    harness.binder->setCursorPosition(-1);
    QVERIFY(!harness.binder->canGoUp());
    // Without a cursor the last position is reported as 0, although the document still has its
    // text.
    QCOMPARE(harness.binder->lastCursorPosition(), 0);
}

void tst_SceneDocumentBinderCursor::blockPositions()
{
    BinderHarness harness;
    harness.addParagraphs({ { SceneElement::Action, "First." }, { SceneElement::Action, "Second." } });
    harness.bind();
    harness.binder->setCursorPosition(harness.positionIn(1, 3));

    // The block that holds the cursor answers with the cursor's own position, another block with
    // the end of its text ("First." ends at offset 6), and a number beyond the last block with -1.
    QCOMPARE(harness.binder->cursorPositionAtBlock(1), harness.positionIn(1, 3));
    QCOMPARE(harness.binder->cursorPositionAtBlock(0), harness.positionIn(0, 6));
    QCOMPARE(harness.binder->cursorPositionAtBlock(7), -1);
    QCOMPARE(harness.binder->currentBlockPosition(), harness.positionIn(1, 0));
    QCOMPARE(harness.binder->currentElementCursorPosition(), 3);

    SceneElement *second = harness.scene->elementAt(1);
    const QRectF rect = harness.binder->sceneElementBoundingRect(second);
    QVERIFY(!rect.isNull());
    // The rectangles share one coordinate system running downwards, so the later paragraph has the
    // larger top.
    QVERIFY(rect.top() > harness.binder->sceneElementBoundingRect(harness.scene->elementAt(0)).top());
    QVERIFY(harness.binder->sceneElementBoundingRect(nullptr).isNull());
}

// The moc output is included below because the class with Q_OBJECT is defined in a source file and
// not in a header.
QTEST_MAIN(tst_SceneDocumentBinderCursor)
#include "tst_scenedocumentbindercursor.moc"
