/*
 * Tests a screenplay paragraph, alone and inside a scene: its text, type, alignment and formats,
 * what it reports, how it is saved and loaded, and how it is polished and capitalized. Tests that
 * count undo steps open an undo stack, build a scene in the shared document, clear the stack and
 * only then make the edit under test, so the counts cover that edit alone. Change reports wait for
 * the next turn of the event loop, so tests run the loop before counting them. Word counts and the
 * document's character names follow later still and are polled for. The document is one shared
 * instance and has to be emptied between tests.
 */
#include <QtTest>

#include "modeltesting.h"

#include "model/screenplay/sceneelement.h"
#include "model/screenplay/sceneelementundocommands.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/sceneundocommand.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTextCharFormat>

using namespace ModelTesting;

using Ranges = QList<QTextLayout::FormatRange>;
using ChangeReport = QPair<SceneElement *, int>;

namespace {

// Builds one format range from a start and a length, both counted in characters within the
// paragraph. range(6, 5, italic) on "Hello world" covers positions 6 to 10, the word "world".
QTextLayout::FormatRange range(int start, int length, const QTextCharFormat &format)
{
    QTextLayout::FormatRange r;
    r.start = start;
    r.length = length;
    r.format = format;
    return r;
}

} // namespace

// Qt Test calls each private slot as a test. A slot ending in _data fills a table first, and the
// slot of the same name without the ending then runs once per row, reading its columns by name
// with QFETCH. Column names and types must therefore agree between the two.
class tst_SceneElement : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void idIsAssignedOnFirstReadAndKept();
    void textIsStoredTrimmed();
    void textEqualAfterTrimmingChangesNothing();
    void textEditIsUndoable();
    void typeEditsMergeAndUndo();
    void alignmentIsForActionOnly();
    void alignmentSurvivesTypeChanges();
    void changesAreReportedOncePerTurn();
    void paragraphWithoutSceneReportsNothing();
    void paragraphGoneBeforeItsReportsIsSkipped_data();
    void paragraphGoneBeforeItsReportsIsSkipped();
    void wordCountFollowsAfterDelay();
    void emptyFormatsOnPlainTextChangeNothing();
    void textFormatsUndo();
    void typingInFormattedTextIsOneStep();
    void textFormatsToJson_data();
    void textFormatsToJson();
    void textFormatsFromJsonDropsEmptyRanges();
    void serializedFormatsRoundTrip();
    void loadingSpacesCharacterExtension_data();
    void loadingSpacesCharacterExtension();
    void findUsesSearchRules();
    void formattedText_data();
    void formattedText();
    void polishText_data();
    void polishText();
    void polishCleansEachCueExtension_data();
    void polishCleansEachCueExtension();
    void polishTextNeedsScene();
    void polishTextContinuesPreviousScene();
    void polishTextRecordsOtherChanges();
    void scenePolishIsOneUndoStep();
    void capitalizeSentences_data();
    void capitalizeSentences();
    void sceneCapitalizationIsOneUndoStep();
    void autoCapitalizePositions_data();
    void autoCapitalizePositions();
};

void tst_SceneElement::cleanup()
{
    // Runs after each test and each data row. Without the reset, scenes of one test would still be
    // in the shared document for the next. The loop is run after the reset, so that work still
    // queued is handled before another test starts.
    QueldaDocument::instance()->reset();
    processEvents();
}

// The id is made lazily: reading it creates one, and from then on it is fixed. Loading code must
// therefore set a stored id before anything reads it.
void tst_SceneElement::idIsAssignedOnFirstReadAndKept()
{
    SceneElement element;
    QSignalSpy idSpy(&element, &SceneElement::idChanged);
    const QString id = element.id();
    QVERIFY(!QUuid::fromString(id).isNull());
    QVERIFY(id.startsWith(u'{') && id.endsWith(u'}'));
    QCOMPARE(element.id(), id);
    // Ignored, because the read above has already settled the id.
    element.setId(QStringLiteral("{other}"));
    QCOMPARE(element.id(), id);
    QCOMPARE(idSpy.count(), 0);

    SceneElement loaded;
    // Nothing has read this id yet, so the given one is taken, even though it is no real UUID.
    loaded.setId(QStringLiteral("{loaded}"));
    QCOMPARE(loaded.id(), QStringLiteral("{loaded}"));
    QCOMPARE(idSpy.count(), 0);
}

void tst_SceneElement::textIsStoredTrimmed()
{
    SceneElement element;
    QSignalSpy textSpy(&element, &SceneElement::textChanged);
    QSignalSpy elementSpy(&element, &SceneElement::elementChanged);
    element.setText(QStringLiteral("  Hello "));
    QCOMPARE(element.text(), QStringLiteral("Hello"));
    QCOMPARE(textSpy.count(), 1);
    // The signal carries the text as it was passed in, spaces included, while text() gives the
    // trimmed form. A receiver that needs the stored text has to read it from the paragraph.
    QCOMPARE(textSpy.at(0).at(0).toString(), QStringLiteral("  Hello "));
    QCOMPARE(elementSpy.count(), 1);
    QCOMPARE(element.modificationCounter(), 1);
}

// The setter trims before it compares. An edit that differs only in surrounding white space, a
// line break included, gives no signal and no undo step.
void tst_SceneElement::textEqualAfterTrimmingChangesNothing()
{
    ActiveUndoStack stack;
    Scene *scene = sceneInDocument();
    SceneElement *element = scene->appendElement(QStringLiteral("Hello"));
    // Building the scene may itself leave commands on the stack; clearing it makes the counts
    // below start from zero.
    stack->clear();

    QSignalSpy textSpy(element, &SceneElement::textChanged);
    element->setText(QStringLiteral(" Hello "));
    element->setText(QStringLiteral("Hello\n"));
    QCOMPARE(textSpy.count(), 0);
    QCOMPARE(stack->count(), 0);
    QCOMPARE(element->text(), QStringLiteral("Hello"));
}

void tst_SceneElement::textEditIsUndoable()
{
    ActiveUndoStack stack;
    Scene *scene = sceneInDocument();
    SceneElement *element = scene->appendElement(QStringLiteral("Hello"));
    stack->clear();

    // Position 5 is the end of "Hello", where a writer would stand before typing " world".
    scene->setCursorPosition(5);
    element->setText(QStringLiteral("Hello world"));
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->command(0)->id(), int(SceneElementTextUndoCommand::Id));
    // The command's label holds the scene's id, then the old and the new text.
    QCOMPARE(
        stack->command(0)->text(), QStringLiteral("[%1]: Hello -> Hello world").arg(scene->id()));

    // Undo and redo announce themselves through the scene with a cursor position: 5 after the
    // undo, the length of "Hello", and 11 after the redo, the length of "Hello world".
    QSignalSpy resetSpy(scene, &Scene::sceneReset);
    stack->undo();
    QCOMPARE(element->text(), QStringLiteral("Hello"));
    QCOMPARE(resetSpy.count(), 1);
    QCOMPARE(resetSpy.at(0).at(0).toInt(), 5);
    stack->redo();
    QCOMPARE(element->text(), QStringLiteral("Hello world"));
    QCOMPARE(resetSpy.at(1).at(0).toInt(), 11);
    // Undo and redo only move along the stack; replaying the edit must not record it a second
    // time.
    QCOMPARE(stack->count(), 1);

    // Without undo recording on the scene, text edits record nothing.
    scene->setUndoRedoEnabled(false);
    element->setText(QStringLiteral("Bye"));
    QCOMPARE(stack->count(), 1);
}

// Type changes in a row on one paragraph merge into a single command that keeps the first old type
// and the last new one. Undo therefore goes from Dialogue straight back to Action, the type a
// paragraph gets when none is given, without stopping at Character.
void tst_SceneElement::typeEditsMergeAndUndo()
{
    ActiveUndoStack stack;
    Scene *scene = sceneInDocument();
    SceneElement *element = scene->appendElement(QStringLiteral("JOHN"));
    stack->clear();

    element->setType(SceneElement::Character);
    element->setType(SceneElement::Dialogue);
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->command(0)->text(), QStringLiteral("Element Type"));

    stack->undo();
    QCOMPARE(element->type(), SceneElement::Action);
    stack->redo();
    QCOMPARE(element->type(), SceneElement::Dialogue);
    QCOMPARE(element->typeAsString(), QStringLiteral("Dialogue"));
}

// Only an action paragraph takes an alignment. On any other type tried here the setter leaves
// everything alone: the value still reads as no flags, and there is neither a signal nor an undo
// step.
void tst_SceneElement::alignmentIsForActionOnly()
{
    ActiveUndoStack stack;
    Scene *scene = sceneInDocument();
    SceneElement *element = scene->appendElement(QStringLiteral("Hi"), SceneElement::Dialogue);
    stack->clear();

    QSignalSpy alignmentSpy(element, &SceneElement::alignmentChanged);
    element->setAlignment(Qt::AlignRight);
    QCOMPARE(element->alignment(), Qt::Alignment());
    QCOMPARE(alignmentSpy.count(), 0);
    QCOMPARE(stack->count(), 0);

    element->setType(SceneElement::Action);
    // The type change was recorded as well. Without this the count below would include it beside
    // the alignment command.
    stack->clear();
    element->setAlignment(Qt::AlignRight);
    QCOMPARE(element->alignment(), Qt::Alignment(Qt::AlignRight));
    QCOMPARE(alignmentSpy.count(), 1);
    QCOMPARE(stack->count(), 1);
    stack->undo();
    QCOMPARE(element->alignment(), Qt::Alignment());
    stack->redo();
    QCOMPARE(element->alignment(), Qt::Alignment(Qt::AlignRight));
}

// The alignment is kept when the type changes but reads as unset while the paragraph is not an
// action. Centred action turned into a character cue reads as no alignment; turned back, it is
// centred again.
void tst_SceneElement::alignmentSurvivesTypeChanges()
{
    SceneElement element;
    element.setAlignment(Qt::AlignHCenter);
    QSignalSpy alignmentSpy(&element, &SceneElement::alignmentChanged);

    element.setType(SceneElement::Character);
    QCOMPARE(alignmentSpy.count(), 1);
    QCOMPARE(element.alignment(), Qt::Alignment());

    element.setType(SceneElement::Action);
    // Still 1: the change to Character raised the signal, while the return to Action brings the
    // value back without another.
    QCOMPARE(alignmentSpy.count(), 1);
    QCOMPARE(element.alignment(), Qt::Alignment(Qt::AlignHCenter));
}

// Edits are gathered until the event loop turns, then reported at most once per kind. Three text
// edits and two type edits give two reports here.
void tst_SceneElement::changesAreReportedOncePerTurn()
{
    Scene scene;
    SceneElement *element = scene.appendElement(QString());
    // Delivers what the setup queued before the spy is attached, so that it is not counted.
    processEvents();

    QSignalSpy reportSpy(&scene, &Scene::sceneElementChanged);
    element->setText(QStringLiteral("J"));
    element->setText(QStringLiteral("JO"));
    element->setType(SceneElement::Character);
    element->setText(QStringLiteral("JOHN"));
    element->setType(SceneElement::Dialogue);
    // Nothing goes out during the edits themselves.
    QCOMPARE(reportSpy.count(), 0);

    processEvents();
    QCOMPARE(reportSpy.count(), 2);
    // The type report comes first although a text edit was made first: the order is by kind, not
    // by time. A receiver can thus adapt to the new type before it handles the text.
    QCOMPARE(
        reportSpy.at(0).at(1).value<Scene::SceneElementChangeType>(), Scene::ElementTypeChange);
    QCOMPARE(
        reportSpy.at(1).at(1).value<Scene::SceneElementChangeType>(), Scene::ElementTextChange);
    QCOMPARE(reportSpy.at(0).at(0).value<SceneElement *>(), element);

    // Pending reports can be dropped before they are delivered.
    element->setText(QStringLiteral("Hi"));
    element->discardPendingChanges();
    processEvents();
    QCOMPARE(reportSpy.count(), 2);
}

// A paragraph's scene is its parent, if that parent is a scene. Changes made under another parent
// are not queued at all, rather than queued and held back.
void tst_SceneElement::paragraphWithoutSceneReportsNothing()
{
    QObject holder;
    auto *element = new SceneElement(&holder);
    QCOMPARE(element->scene(), nullptr);
    element->setText(QStringLiteral("Text"));
    element->setType(SceneElement::Character);

    // Nothing was pending: joining a scene later delivers no stale report.
    Scene scene;
    QSignalSpy reportSpy(&scene, &Scene::sceneElementChanged);
    // Changing the parent is all it takes to join a scene; from here on edits are reported to it.
    element->setParent(&scene);
    QCOMPARE(element->scene(), &scene);
    processEvents();
    QCOMPARE(reportSpy.count(), 0);

    element->setText(QStringLiteral("More"));
    processEvents();
    QCOMPARE(reportSpy.count(), 1);

    // Leaving works the same way: scene() is null again and the next edit reaches nobody.
    element->setParent(&holder);
    QCOMPARE(element->scene(), nullptr);
    element->setText(QStringLiteral("Again"));
    processEvents();
    QCOMPARE(reportSpy.count(), 1);
}

// Each row takes the first paragraph out of the scene at a different moment between its change and
// the delivery of its reports. The names matter: the test treats names starting with "delete"
// alike, except for "deleteOnReport".
void tst_SceneElement::paragraphGoneBeforeItsReportsIsSkipped_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("deleted before the turn") << "delete";
    QTest::newRow("moved to another scene") << "move";
    QTest::newRow("deleted by a receiver of its first report") << "deleteOnReport";
    QTest::newRow("deleted when queued twice") << "deleteQueuedTwice";
}

// In each row the second paragraph's report must still arrive, whatever happened to the first, so
// delivery has to step over a missing paragraph instead of stopping at it.
void tst_SceneElement::paragraphGoneBeforeItsReportsIsSkipped()
{
    QFETCH(QString, how);
    Scene scene;
    Scene other;
    // Queued before the second paragraph's change, so the delivery meets the vanished paragraph
    // first and must go on from there.
    SceneElement *first = scene.appendElement(QString());
    SceneElement *second = scene.appendElement(QString());
    processEvents();

    QList<QPair<SceneElement *, Scene::SceneElementChangeType>> reports;
    // A direct receiver, so in the "deleteOnReport" row the paragraph is destroyed while the scene
    // is still delivering. The pointer is nulled at once, and the later comparison with it can no
    // longer match a deleted object.
    connect(&scene, &Scene::sceneElementChanged, this,
        [&](SceneElement *element, Scene::SceneElementChangeType type) {
            reports.append({ element, type });
            if (how == QLatin1String("deleteOnReport") && element == first) {
                delete first;
                first = nullptr;
            }
        });
    QSignalSpy otherSpy(&other, &Scene::sceneElementChanged);

    // The first paragraph reports a type and a text change, the second a text change.
    first->setType(SceneElement::Character);
    first->setText(QStringLiteral("JOHN"));
    second->setText(QStringLiteral("He waits."));
    if (how == QLatin1String("deleteQueuedTwice")) {
        // Dropped reports leave the paragraph's place; a new change takes another.
        first->discardPendingChanges();
        first->setText(QStringLiteral("MARY"));
    }
    // In the "deleteQueuedTwice" row the paragraph may stand in the queue at two places by now.
    // Deleting it must leave neither to be visited, or the turn would reach a destroyed object.
    if (how.startsWith(QLatin1String("delete")) && how != QLatin1String("deleteOnReport")) {
        delete first;
        first = nullptr;
    } else if (how == QLatin1String("move")) {
        // A moved paragraph loses its pending reports altogether: the old scene no longer holds
        // it, and the new one was not its scene when the change was made.
        first->setParent(&other);
    }
    processEvents();

    QCOMPARE(otherSpy.count(), 0);
    // Only "deleteOnReport" lets one report of the first paragraph through, its type change, as
    // that kind is sent first. Its text report is dropped after the deletion. That row expects 1 +
    // 1 = 2 reports in all, the others 0 + 1 = 1.
    const int firstReports = how == QLatin1String("deleteOnReport") ? 1 : 0;
    QCOMPARE(reports.size(), firstReports + 1);
    QCOMPARE(reports.last().first, second);
    QCOMPARE(reports.last().second, Scene::ElementTextChange);
    if (firstReports == 1)
        QCOMPARE(reports.first().second, Scene::ElementTypeChange);

    // Later changes of the paragraphs left report as usual.
    reports.clear();
    second->setText(QStringLiteral("He leaves."));
    processEvents();
    QCOMPARE(reports.size(), 1);
}

// The count is not worked out during the edit: it still reads 0 right after the text is set and
// follows on its own later.
void tst_SceneElement::wordCountFollowsAfterDelay()
{
    Scene scene;
    SceneElement *element = scene.appendElement(QStringLiteral("One two, three."));
    QCOMPARE(element->wordCount(), 0);
    QSignalSpy spy(element, &SceneElement::wordCountChanged);
    // The 30000 ms are an upper limit for slow machines; the wait ends as soon as the count
    // matches. "One two, three." has three words, the punctuation adding none.
    QTRY_COMPARE_WITH_TIMEOUT(element->wordCount(), 3, 30000);
    QCOMPARE(spy.count(), 1);
    // A soft hyphen does not split a word, so this text counts as two. The escape takes exactly
    // four hex digits; the "b" after it is a letter of the text.
    element->setText(QStringLiteral("a\u00ADb c"));
    QTRY_COMPARE_WITH_TIMEOUT(element->wordCount(), 2, 30000);
}

// A range whose format sets nothing equals having no formats. It is discarded before anything is
// stored, signalled or recorded.
void tst_SceneElement::emptyFormatsOnPlainTextChangeNothing()
{
    ActiveUndoStack stack;
    Scene *scene = sceneInDocument();
    SceneElement *element = scene->appendElement(QStringLiteral("Hello"));
    stack->clear();

    QSignalSpy spy(element, &SceneElement::elementChanged);
    element->setTextFormats({ range(0, 5, QTextCharFormat()) });
    QCOMPARE(spy.count(), 0);
    QCOMPARE(stack->count(), 0);
    QVERIFY(element->textFormats().isEmpty());
}

// Formats are undoable like text: one call gives one signal and one step, undo leaves no ranges at
// all, and redo brings back the range with its weight.
void tst_SceneElement::textFormatsUndo()
{
    ActiveUndoStack stack;
    Scene *scene = sceneInDocument();
    SceneElement *element = scene->appendElement(QStringLiteral("Hello"));
    stack->clear();

    QTextCharFormat bold;
    bold.setFontWeight(700);
    QSignalSpy spy(element, &SceneElement::elementChanged);
    element->setTextFormats({ range(0, 5, bold) });
    QCOMPARE(spy.count(), 1);
    QCOMPARE(stack->count(), 1);
    stack->undo();
    QVERIFY(element->textFormats().isEmpty());
    stack->redo();
    QCOMPARE(element->textFormats().size(), 1);
    QCOMPARE(element->textFormats().first().format.fontWeight(), 700);
}

// Typing inside an emphasis moves its range along: text and range go back in one undo step,
// and the reset puts the cursor at the end of what changed, counted in the paragraph.
void tst_SceneElement::typingInFormattedTextIsOneStep()
{
    ActiveUndoStack stack;
    Scene *scene = sceneInDocument();
    // A paragraph in front, so that a cursor position counted from the start of the scene would
    // differ from one counted in the paragraph.
    scene->appendElement(QStringLiteral("Before."));
    SceneElement *element = scene->appendElement(QStringLiteral("Hello world"));
    QTextCharFormat italic;
    italic.setFontItalic(true);
    // Covers "world", positions 6 to 10.
    element->setTextFormats({ range(6, 5, italic) });
    stack->clear();

    // "big " puts four characters in front of "world", so its range moves from 6 to 10 and keeps
    // its length of 5. Text and ranges are passed in one call; set one after the other they would
    // be two changes.
    element->setTextWithFormats(QStringLiteral("Hello big world"), { range(10, 5, italic) });
    QCOMPARE(stack->count(), 1);

    QSignalSpy resetSpy(scene, &Scene::sceneReset);
    stack->undo();
    QCOMPARE(element->text(), QStringLiteral("Hello world"));
    QCOMPARE(element->textFormats().constFirst().start, 6);
    // With "big " gone, the changed part ends at 6, right after "Hello ". After the redo it ends
    // at 6 + 4 = 10. The signal's second argument says which paragraph these positions belong to.
    QCOMPARE(resetSpy.last().at(0).toInt(), 6);
    QCOMPARE(resetSpy.last().at(1).value<SceneElement *>(), element);
    stack->redo();
    QCOMPARE(element->text(), QStringLiteral("Hello big world"));
    QCOMPARE(element->textFormats().constFirst().start, 10);
    QCOMPARE(resetSpy.last().at(0).toInt(), 10);

    // Formats alone, as a format command does, are their own step.
    element->setTextWithFormats(QStringLiteral("Hello big world"), { range(0, 5, italic) });
    QCOMPARE(stack->count(), 2);
}

// Rows with an empty attribs object stand for formats that set nothing worth saving: a weight of
// 600, an address without the anchor flag, or a fully transparent background.
void tst_SceneElement::textFormatsToJson_data()
{
    QTest::addColumn<QTextCharFormat>("format");
    QTest::addColumn<QJsonObject>("attribs");

    QTextCharFormat f;
    f.setFontWeight(700);
    QTest::newRow("bold") << f << QJsonObject { { "bold", true } };
    f = QTextCharFormat();
    f.setFontWeight(600);
    // Half-bold weights are not written as bold, which in these rows appears at 700.
    QTest::newRow("weight 600 is not bold") << f << QJsonObject();
    f = QTextCharFormat();
    f.setFontItalic(true);
    f.setFontStrikeOut(true);
    QTest::newRow("italics and strike-out")
        << f << QJsonObject { { "italics", true }, { "strikeout", true } };
    f = QTextCharFormat();
    f.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    QTest::newRow("underline") << f << QJsonObject { { "underline", true } };
    f = QTextCharFormat();
    f.setAnchor(true);
    f.setAnchorHref(QStringLiteral("https://example.org"));
    QTest::newRow("link") << f << QJsonObject { { "href", "https://example.org" } };
    f = QTextCharFormat();
    f.setAnchorHref(QStringLiteral("https://example.org"));
    // The address counts only when the format is also marked as an anchor; the row above sets
    // both.
    QTest::newRow("href without anchor") << f << QJsonObject();
    f = QTextCharFormat();
    f.setBackground(QColor(255, 0, 0));
    // 0x80 is written as the two hex digits "80", giving "#000080". Colours are saved in the form
    // #rrggbb, without alpha.
    f.setForeground(QColor(0, 0, 0x80));
    QTest::newRow("colours") << f
                             << QJsonObject { { "background", "#ff0000" },
                                    { "foreground", "#000080" } };
    f = QTextCharFormat();
    f.setBackground(QColor(255, 0, 0, 0));
    // Alpha 0 means there is nothing to see, so no background is written, although the colour
    // underneath is red.
    QTest::newRow("transparent background") << f << QJsonObject();
}

// Wraps the format in a range of 3 characters from position 2, so that start and length are
// checked along with the attributes.
void tst_SceneElement::textFormatsToJson()
{
    QFETCH(QTextCharFormat, format);
    QFETCH(QJsonObject, attribs);

    const QJsonArray json = SceneElement::textFormatsToJson({ range(2, 3, format) });
    // A range without attributes is left out of the array entirely, not written as an empty entry.
    if (attribs.isEmpty()) {
        QVERIFY(json.isEmpty());
        return;
    }
    QCOMPARE(json.size(), 1);
    const QJsonObject item = json.first().toObject();
    QCOMPARE(item.value("start").toInt(), 2);
    QCOMPARE(item.value("length").toInt(), 3);
    QCOMPARE(item.value("attribs").toObject(), attribs);

    // Reading gives back a range that writes the same JSON.
    const Ranges back = SceneElement::textFormatsFromJson(json);
    QCOMPARE(back.size(), 1);
    QCOMPARE(SceneElement::textFormatsToJson(back), json);
}

// An entry is kept only if its attributes amount to a format. The first has none; in the second a
// false flag and an unreadable colour leave nothing. The third is kept, and its missing start is
// read as 0.
void tst_SceneElement::textFormatsFromJsonDropsEmptyRanges()
{
    const QJsonArray json {
        QJsonObject { { "start", 0 }, { "length", 2 } },
        QJsonObject { { "start", 1 }, { "length", 2 },
            { "attribs", QJsonObject { { "bold", false }, { "background", "nonsense" } } } },
        QJsonObject { { "length", 4 }, { "attribs", QJsonObject { { "italics", true } } } },
    };
    const Ranges ranges = SceneElement::textFormatsFromJson(json);
    QCOMPARE(ranges.size(), 1);
    QCOMPARE(ranges.first().start, 0);
    QCOMPARE(ranges.first().length, 4);
    QVERIFY(ranges.first().format.fontItalic());
}

// Formats travel under a key of their own, which is written only when there are some. The scene
// and the spell checker are left out of the saved form.
void tst_SceneElement::serializedFormatsRoundTrip()
{
    Scene scene;
    SceneElement *element = scene.appendElement(QStringLiteral("Bold words"));
    QJsonObject plain = QObjectSerializer::toJson(element);
    QVERIFY(!plain.contains("#textFormats"));
    QVERIFY(!plain.contains("scene"));
    QVERIFY(!plain.contains("spellCheck"));

    QTextCharFormat bold;
    bold.setFontWeight(700);
    element->setTextFormats({ range(0, 4, bold) });
    const QJsonObject json = QObjectSerializer::toJson(element);
    QCOMPARE(json.value("type").toString(), QStringLiteral("Action"));
    QCOMPARE(json.value("#textFormats").toArray().size(), 1);

    Scene other;
    auto *copy = new SceneElement(&other);
    // The copy's id has not been read yet, so the saved one is taken over. Reading copy->id()
    // before this call would fix a fresh id and make the comparison below fail.
    QVERIFY(QObjectSerializer::fromJson(json, copy));
    QCOMPARE(copy->id(), element->id());
    QCOMPARE(copy->text(), element->text());
    QCOMPARE(copy->textFormats().size(), 1);
    QCOMPARE(copy->textFormats().first().format.fontWeight(), 700);
    QCOMPARE(QObjectSerializer::toJson(copy), json);

    // Read again without formats, the paragraph has none left.
    QVERIFY(QObjectSerializer::fromJson(plain, copy));
    QVERIFY(copy->textFormats().isEmpty());
}

// Loading puts a space between a cue's name and an extension glued to it. A bracket that opens the
// text or already has its space is left alone, and so is action text such as "A(B)".
void tst_SceneElement::loadingSpacesCharacterExtension_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("loaded");

    QTest::newRow("extension glued to name") << "Character"
                                             << "JOHN(V.O.)"
                                             << "JOHN (V.O.)";
    QTest::newRow("extension first") << "Character"
                                     << "(V.O.) JOHN"
                                     << "(V.O.) JOHN";
    QTest::newRow("already spaced") << "Character"
                                    << "JOHN (O.S.)"
                                    << "JOHN (O.S.)";
    QTest::newRow("action keeps text") << "Action"
                                       << "A(B)"
                                       << "A(B)";
}

void tst_SceneElement::loadingSpacesCharacterExtension()
{
    QFETCH(QString, type);
    QFETCH(QString, text);
    QFETCH(QString, loaded);

    // Goes through the serializer, since the spacing belongs to loading. A cue set directly keeps
    // "john(v.o.)" as it is until it is polished.
    Scene scene;
    auto *element = new SceneElement(&scene);
    const QJsonObject json { { "type", type }, { "text", text } };
    QVERIFY(QObjectSerializer::fromJson(json, element));
    QCOMPARE(element->text(), loaded);
}

// Hits are given as the first and the last position, both inclusive: the second one, in "and",
// runs from 5 to 6. With 0 the case is ignored, so the hits start at 0, 5, 10 and 12, the last two
// inside "banana". The other values of the second argument narrow the search to three hits and to
// none.
void tst_SceneElement::findUsesSearchRules()
{
    SceneElement element;
    element.setText(QStringLiteral("Anna and banana"));
    const QJsonArray hits = element.find(QStringLiteral("an"), 0);
    QCOMPARE(hits.size(), 4);
    QCOMPARE(hits.at(1).toObject(), (QJsonObject { { "from", 5 }, { "to", 6 } }));
    QCOMPARE(element.find(QStringLiteral("an"), 2).size(), 3);
    QCOMPARE(element.find(QStringLiteral("an"), 4).size(), 0);
}

// The printed form adds the marks of the type: brackets round a parenthetical, capitals for cues,
// shots and transitions, and a closing colon for a shot. Text that already ends in its mark does
// not get a second one.
void tst_SceneElement::formattedText_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("formatted");

    QTest::newRow("parenthetical closed") << int(SceneElement::Parenthetical) << "(beat"
                                          << "(beat)";
    QTest::newRow("transition") << int(SceneElement::Transition) << "fade out:"
                                << "FADE OUT:";
    // A transition may end in a full stop, which is kept and gets no colon after it.
    QTest::newRow("transition with full stop") << int(SceneElement::Transition) << "fade out."
                                               << "FADE OUT.";
    QTest::newRow("shot") << int(SceneElement::Shot) << "wide"
                          << "WIDE:";
    QTest::newRow("character") << int(SceneElement::Character) << "John"
                               << "JOHN";
    QTest::newRow("action") << int(SceneElement::Action) << "a door."
                            << "a door.";
    // A paragraph with nothing in it prints nothing, not the marks of its type.
    QTest::newRow("empty parenthetical") << int(SceneElement::Parenthetical) << ""
                                         << "";
    QTest::newRow("parenthetical of brackets alone") << int(SceneElement::Parenthetical) << "( )"
                                                     << "";
    QTest::newRow("empty transition") << int(SceneElement::Transition) << ":"
                                      << "";
    QTest::newRow("empty shot") << int(SceneElement::Shot) << ""
                                << "";
    // Bare brackets print nothing even in an action, while brackets with words in them, as in the
    // next row, are ordinary text there.
    QTest::newRow("action of an empty parenthetical's brackets")
        << int(SceneElement::Action) << "()"
        << "";
    QTest::newRow("action in brackets") << int(SceneElement::Action) << "(a beat)"
                                        << "(a beat)";
}

// Needs neither scene nor document: type and text alone decide the printed form.
void tst_SceneElement::formattedText()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(QString, formatted);

    SceneElement element;
    element.setType(SceneElement::Type(type));
    element.setText(text);
    QCOMPARE(element.formattedText(), formatted);
}

// The first column lists the cues that come before the tested one, in order. The last of them is
// the speaker a continuation is judged against.
void tst_SceneElement::polishText_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("polished");

    const int character = SceneElement::Character;
    QTest::newRow("extension spaced") << QStringList() << character << "john(v.o.)"
                                      << "JOHN (V.O.)";
    // The surrounding spaces go, the run of spaces before the bracket shrinks to one, and the
    // missing closing bracket is added.
    QTest::newRow("extension closed") << QStringList() << character << "  john   (v.o. "
                                      << "JOHN (V.O.)";
    QTest::newRow("same speaker continues") << QStringList { "JOHN" } << character << "john"
                                            << "JOHN (CONT'D)";
    // The speakers are compared by name without the extension, so this is still JOHN. The cue has
    // an extension of its own, though, and then no continuation mark is added.
    QTest::newRow("same speaker keeps extension")
        << QStringList { "JOHN (V.O.)" } << character << "john (o.s.)"
        << "JOHN (O.S.)";
    // MARY spoke in between. JOHN's earlier cue no longer counts, and a mark already typed is
    // taken off again.
    QTest::newRow("nearest speaker counts")
        << QStringList { "JOHN", "MARY" } << character << "john (cont'd)"
        << "JOHN";
    QTest::newRow("other speaker drops mark")
        << QStringList { "MARY" } << character << "JOHN (CONT'D)"
        << "JOHN";
    QTest::newRow("other speaker keeps extension")
        << QStringList { "MARY" } << character << "JOHN (V.O., CONT'D)"
        << "JOHN (V.O.)";
    QTest::newRow("mark before extension")
        << QStringList { "MARY" } << character << "john (cont'd, v.o.)"
        << "JOHN (V.O.)";
    // Taking the mark out of the middle must also take one of its two commas, leaving "V.O.,
    // O.S.".
    QTest::newRow("mark between extensions")
        << QStringList() << character << "JOHN (V.O., CONT'D, O.S.)"
        << "JOHN (V.O., O.S.)";
    QTest::newRow("shot") << QStringList() << int(SceneElement::Shot) << "close on hands"
                          << "CLOSE ON HANDS:";
    QTest::newRow("transition") << QStringList() << int(SceneElement::Transition) << "cut to:"
                                << "CUT TO:";
    QTest::newRow("parenthetical") << QStringList() << int(SceneElement::Parenthetical) << "beat"
                                   << "(beat)";
    QTest::newRow("parenthetical half open")
        << QStringList() << int(SceneElement::Parenthetical) << "beat)"
        << "(beat)";
}

void tst_SceneElement::polishText()
{
    QFETCH(QStringList, before);
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(QString, polished);

    ActiveUndoStack stack;
    Scene *scene = sceneInDocument();
    // Each earlier cue gets a line of dialogue, so the search for the last speaker has to look
    // past paragraphs that are not cues.
    for (const QString &cue : before) {
        scene->appendElement(cue, SceneElement::Character);
        scene->appendElement(QStringLiteral("Words."), SceneElement::Dialogue);
    }
    SceneElement *element = scene->appendElement(text, type);
    stack->clear();

    // Null stands for no previous scene: the search for an earlier speaker ends at the start of
    // this one. The result tells whether the text was changed.
    QVERIFY(element->polishText(nullptr));
    QCOMPARE(element->text(), polished);
    // Polishing a paragraph records no step of its own; the caller that polishes a whole scene
    // records the change as one.
    QCOMPARE(stack->count(), 0);
    // Polished text must be stable: a second pass finds nothing to do. "JOHN (CONT'D)" after JOHN,
    // for instance, must not gain another mark or lose the one it has.
    QVERIFY(!element->polishText(nullptr));
}

// An empty speaker means that no cue comes before the tested one. Rows with equal cue and result
// are already clean, and polishing them must report no change.
void tst_SceneElement::polishCleansEachCueExtension_data()
{
    QTest::addColumn<QString>("speaker");
    QTest::addColumn<QString>("cue");
    QTest::addColumn<QString>("polished");

    QTest::newRow("two groups, other speaker")
        << "SANDRA" << "EDWARD (V.O.) (CONT'D)" << "EDWARD (V.O.)";
    // A mark typed beside another extension stays when the speaker is the same. It is only added
    // by itself to a cue without any extension, as the row "one group, same speaker" shows.
    QTest::newRow("two groups, same speaker")
        << "EDWARD" << "EDWARD (V.O.) (CONT'D)" << "EDWARD (V.O.) (CONT'D)";
    QTest::newRow("two groups, same speaker with extension")
        << "EDWARD (V.O.)" << "EDWARD (O.S.) (CONT'D)" << "EDWARD (O.S.) (CONT'D)";
    QTest::newRow("two groups, no speaker before")
        << "" << "EDWARD (O.S.) (CONT'D)" << "EDWARD (O.S.)";
    QTest::newRow("mark first, other speaker")
        << "SANDRA" << "edward (cont'd) (v.o.)" << "EDWARD (V.O.)";
    QTest::newRow("mark inside the second group")
        << "SANDRA" << "EDWARD (V.O.) (O.S., CONT'D)" << "EDWARD (V.O.) (O.S.)";
    QTest::newRow("one group, same speaker")
        << "EDWARD" << "EDWARD (V.O.)" << "EDWARD (V.O.)";
    QTest::newRow("one group, other speaker")
        << "SANDRA" << "EDWARD (CONT'D)" << "EDWARD";
    QTest::newRow("empty group, other speaker")
        << "SANDRA" << "EDWARD (V.O.) ()" << "EDWARD (V.O.)";
    QTest::newRow("empty group, same speaker")
        << "EDWARD" << "EDWARD (V.O.) ()" << "EDWARD (V.O.)";
    // The empty group is dropped before the cue is judged. EDWARD then has no extension left and,
    // being the last speaker, gets the mark. In the row above, V.O. remains after the cleaning, so
    // nothing is added.
    QTest::newRow("only an empty group, same speaker")
        << "EDWARD" << "EDWARD ()" << "EDWARD (CONT'D)";
    QTest::newRow("groups without a space")
        << "EDWARD" << "EDWARD (V.O.)(CONT'D)" << "EDWARD (V.O.) (CONT'D)";
}

// Each bracket group of a cue is cleaned on its own: a group that held only the
// continuation mark goes, and none is left empty or with a dangling comma.
void tst_SceneElement::polishCleansEachCueExtension()
{
    QFETCH(QString, speaker);
    QFETCH(QString, cue);
    QFETCH(QString, polished);

    ActiveUndoStack stack;
    Scene *scene = sceneInDocument();
    if (!speaker.isEmpty()) {
        scene->appendElement(speaker, SceneElement::Character);
        scene->appendElement(QStringLiteral("Words."), SceneElement::Dialogue);
    }
    SceneElement *element = scene->appendElement(cue, SceneElement::Character);
    stack->clear();

    // The result must agree with what happened to the text: true for a changed cue, false for one
    // that was clean from the start.
    QCOMPARE(element->polishText(nullptr), cue != polished);
    QCOMPARE(element->text(), polished);
    QCOMPARE(stack->count(), 0);
    QVERIFY(!element->polishText(nullptr));
}

// Without a scene polishing does nothing and says so, although a shot would need no earlier
// speaker. The printed form, by contrast, is available without a scene.
void tst_SceneElement::polishTextNeedsScene()
{
    SceneElement element;
    element.setType(SceneElement::Shot);
    element.setText(QStringLiteral("wide"));
    QVERIFY(!element.polishText(nullptr));
    QCOMPARE(element.text(), QStringLiteral("wide"));
}

void tst_SceneElement::polishTextContinuesPreviousScene()
{
    Scene *previous = sceneInDocument();
    previous->appendElement(QStringLiteral("JOHN"), SceneElement::Character);
    previous->appendElement(QStringLiteral("Wait."), SceneElement::Dialogue);
    // The action after JOHN's dialogue does not end his turn; only another cue or a shown heading
    // would.
    previous->appendElement(QStringLiteral("He leaves."));

    Scene *scene = sceneInDocument();
    SceneElement *cue = scene->appendElement(QStringLiteral("john"), SceneElement::Character);

    // With its heading shown the scene starts afresh.
    QVERIFY(cue->polishText(previous));
    QCOMPARE(cue->text(), QStringLiteral("JOHN"));

    // With the heading switched off the scene runs on from the one before, so the search goes on
    // into the scene passed in and finds JOHN.
    scene->heading()->setEnabled(false);
    QVERIFY(cue->polishText(previous));
    QCOMPARE(cue->text(), QStringLiteral("JOHN (CONT'D)"));

    // Without the previous scene there is nobody to continue.
    cue->setText(QStringLiteral("JOHN (CONT'D)"));
    // The mark is judged anew at each call, so it goes when the previous scene is not given. A
    // caller must pass the right scene, or it will strip marks that belong there.
    QVERIFY(cue->polishText(nullptr));
    QCOMPARE(cue->text(), QStringLiteral("JOHN"));
}

// Polishing keeps its own text change off the undo stack by switching text commands off for a
// while. Commands of other kinds are still recorded, and the switch must be back on when it
// returns.
void tst_SceneElement::polishTextRecordsOtherChanges()
{
    ActiveUndoStack stack;
    Scene *scene = sceneInDocument();
    SceneElement *element = scene->appendElement(QStringLiteral("close on hands"));
    stack->clear();

    // One operation: a type change (recorded) and the polish (not recorded).
    element->setType(SceneElement::Shot);
    QVERIFY(element->polishText(nullptr));
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->command(0)->id(), int(SceneElementTypeUndoCommand::Id));
    // The switch is shared by all paragraphs. Left off, it would silently stop the recording of
    // text edits everywhere.
    QVERIFY(SceneElementTextUndoCommand::enabled);

    // Text commands are back afterwards.
    element->setText(QStringLiteral("WIDE:"));
    QCOMPARE(stack->count(), 2);
}

// The scene polishes its paragraphs, whose own text commands are held back, and records the result
// as one command for the whole scene.
void tst_SceneElement::scenePolishIsOneUndoStep()
{
    ActiveUndoStack stack;
    Scene *scene = sceneInDocument();
    SceneElement *cue = scene->appendElement(QStringLiteral("john(v.o.)"), SceneElement::Character);
    scene->appendElement(QStringLiteral("Hi."), SceneElement::Dialogue);
    SceneElement *shot = scene->appendElement(QStringLiteral("wide"), SceneElement::Shot);
    stack->clear();
    // The serialized scene is compared as a whole, so undo and redo have to bring back everything
    // that is saved, not just the two texts.
    const QByteArray before = scene->toByteArray();

    QSignalSpy textSpy(shot, &SceneElement::textChanged);
    QVERIFY(scene->polishText());
    QCOMPARE(cue->text(), QStringLiteral("JOHN (V.O.)"));
    QCOMPARE(shot->text(), QStringLiteral("WIDE:"));
    // Holding back the undo command does not silence the paragraph: those who listen to it still
    // hear of the new text.
    QCOMPARE(textSpy.count(), 1);
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->command(0)->id(), int(SceneUndoCommand::Id));
    const QByteArray after = scene->toByteArray();

    stack->undo();
    QCOMPARE(scene->toByteArray(), before);
    // The old pointer still shows the restored text: undo puts the contents back into the same
    // paragraph instead of replacing it with a new one.
    QCOMPARE(cue->text(), QStringLiteral("john(v.o.)"));
    stack->redo();
    QCOMPARE(scene->toByteArray(), after);

    // Nothing left to polish: no undo step.
    QVERIFY(!scene->polishText());
    QCOMPARE(stack->count(), 1);
}

void tst_SceneElement::capitalizeSentences_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("capitalized");

    QTest::newRow("dialogue") << int(SceneElement::Dialogue) << "yes. and i know."
                              << "Yes. And I know.";
    QTest::newRow("action") << int(SceneElement::Action) << "what? no! fine"
                            << "What? No! Fine";
    QTest::newRow("character") << int(SceneElement::Character) << "yes. and i know."
                               << "yes. and i know.";
    QTest::newRow("already capitalised") << int(SceneElement::Action) << "Done. Gone."
                                         << "Done. Gone.";
}

void tst_SceneElement::capitalizeSentences()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(QString, capitalized);

    ActiveUndoStack stack;
    Scene *scene = sceneInDocument();
    SceneElement *element = scene->appendElement(text, type);
    stack->clear();
    // Sends out the reports of the setup before the spies are attached; the counter is noted for
    // the same reason, as adding the paragraph may already have raised it.
    processEvents();
    const int modified = element->modificationCounter();
    QSignalSpy textSpy(element, &SceneElement::textChanged);
    QSignalSpy reportSpy(scene, &Scene::sceneElementChanged);

    const bool changes = capitalized != text;
    // The result says whether the text changed, which the "Done. Gone." row and the cue must
    // answer with false.
    QCOMPARE(element->capitalizeSentences(), changes);
    QCOMPARE(element->text(), capitalized);
    if (!changes) {
        QCOMPARE(textSpy.count(), 0);
        QCOMPARE(stack->count(), 0);
        return;
    }

    // Changed through the setter: editors hear of it, the document counts
    // it, and it is one undo step.
    QCOMPARE(textSpy.count(), 1);
    QVERIFY(element->modificationCounter() > modified);
    processEvents();
    QCOMPARE(reportSpy.count(), 1);
    QCOMPARE(stack->count(), 1);
    stack->undo();
    QCOMPARE(element->text(), text);
    stack->redo();
    QCOMPARE(element->text(), capitalized);
}

// Across a whole scene the paragraphs' changes share one step, so a single undo lowers the letters
// of both again. A second run finds nothing to raise and must not leave an empty step.
void tst_SceneElement::sceneCapitalizationIsOneUndoStep()
{
    ActiveUndoStack stack;
    Scene *scene = sceneInDocument();
    SceneElement *first = scene->appendElement(QStringLiteral("one. two."));
    SceneElement *second = scene->appendElement(QStringLiteral("three."), SceneElement::Dialogue);
    stack->clear();

    QVERIFY(scene->capitalizeSentences());
    QCOMPARE(first->text(), QStringLiteral("One. Two."));
    QCOMPARE(second->text(), QStringLiteral("Three."));
    QCOMPARE(stack->count(), 1);
    stack->undo();
    QCOMPARE(first->text(), QStringLiteral("one. two."));
    QCOMPARE(second->text(), QStringLiteral("three."));
    stack->redo();
    QCOMPARE(first->text(), QStringLiteral("One. Two."));
    QVERIFY(!scene->capitalizeSentences());
    QCOMPARE(stack->count(), 1);
}

// Positions are the indexes of the letters to raise, in rising order. They mark sentence starts,
// the pronoun "i" and known character names; letters that are capitals already are not listed.
void tst_SceneElement::autoCapitalizePositions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("exceptions");
    QTest::addColumn<QStringList>("characters");
    QTest::addColumn<QList<int>>("positions");

    const QStringList none;
    // "mr." matches the exception "Mr." whatever its case. Its full stop then ends no sentence,
    // and "smith" at 11 is not listed. The "m" at 7 still is, as it follows "hello.".
    QTest::newRow("exception after full stop")
        << "hello. mr. smith is here" << QStringList { "Mr." } << none << QList<int> { 0, 7 };
    QTest::newRow("other exception")
        << "hello. mr. smith" << QStringList { "Dr." } << none << QList<int> { 0, 7, 11 };
    QTest::newRow("no exceptions") << "hello. mr. smith" << none << none << QList<int> { 0, 7, 11 };
    // Here the exception also covers its inner full stop: without it, as in the next row, the "g"
    // at 6 and "this" at 9 would be taken for sentence starts.
    QTest::newRow("exception being typed")
        << "see e.g. this" << QStringList { "e.g." } << none << QList<int> { 0 };
    QTest::newRow("abbreviation without exception")
        << "see e.g. this" << none << none << QList<int> { 0, 6, 9 };
    // Three dots do not end a sentence, so "what" stays small.
    QTest::newRow("ellipsis") << "wait... what" << none << none << QList<int> { 0 };
    QTest::newRow("question and exclamation")
        << "what? no! yes" << none << none << QList<int> { 0, 6, 10 };
    // An "i" at the very end may be the start of a longer word, so it waits for the next
    // character. In the next row a space follows, and position 4 is listed.
    QTest::newRow("pronoun being typed") << "And i" << none << none << QList<int>();
    QTest::newRow("pronoun") << "And i know" << none << none << QList<int> { 4 };
    QTest::newRow("sentence and pronoun") << "and i know" << none << none << QList<int> { 0, 4 };
    // The name is found in front of "'s" at 5. The second "john" ends the text at 23 and may still
    // be growing, so it is not listed.
    QTest::newRow("character name")
        << "Then john's coat, then john" << none << QStringList { "JOHN" } << QList<int> { 5 };
    QTest::newRow("capital name") << "Then John waits" << none << QStringList { "JOHN" }
                                  << QList<int>();
}

void tst_SceneElement::autoCapitalizePositions()
{
    QFETCH(QString, text);
    QFETCH(QStringList, exceptions);
    QFETCH(QStringList, characters);
    QFETCH(QList<int>, positions);

    // The names are taken from the document, not from the tested paragraph, which stands outside
    // any scene. The document gathers them with a delay, and asking before they have arrived would
    // give no position for "john".
    if (!characters.isEmpty()) {
        Scene *scene = sceneInDocument();
        for (const QString &name : characters)
            scene->appendElement(name, SceneElement::Character);
        QTRY_COMPARE_WITH_TIMEOUT(
            QueldaDocument::instance()->structure()->characterNames(), characters, 30000);
    }

    SceneElement element;
    element.setText(text);
    QCOMPARE(element.autoCapitalizePositions(exceptions), positions);

    // A cue gets no positions at all, even for text that had some as an action.
    element.setType(SceneElement::Character);
    QVERIFY(element.autoCapitalizePositions(exceptions).isEmpty());
}

// Starts a core application without a GUI, which still provides the event loop that the delayed
// reports and counts need. As the test class is declared in a source file, its generated moc code
// has to be included after it.
QTEST_GUILESS_MAIN(tst_SceneElement)
#include "tst_sceneelement.moc"
