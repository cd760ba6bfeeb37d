/*
 * Checks how a SceneHeading splits a typed line into location type, location and moment, stores
 * the parts and joins them again for display and editing. The static parse() is tested on its own
 * with a table of lines, and parseFrom() and the setters on the heading of a scene. Tests of undo
 * use a scene in the shared document with an active undo stack, others a scene on the stack.
 * cleanup() resets the document after each test.
 */
#include <QtTest>

#include "modeltesting.h"

#include "model/screenplay/sceneheading.h"
#include "model/screenplay/sceneheadingundocommand.h"

using namespace ModelTesting;

// The slots ending in _data fill the tables for the tests of the same name. cleanup() is called by
// Qt Test itself and is no test.
class tst_SceneHeading : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void newHeading();
    void toString_data();
    void toString();
    void settersNormalize();
    void parse_data();
    void parse();
    void parseFromLeavesOneCommand();
    void parseFromAssignsMissingPartsEmpty_data();
    void parseFromAssignsMissingPartsEmpty();
    void disabledHeadingIgnoresParse();
    void editsOfTwoScenesStaySeparate();
    void wordCountOfDisplayText();
};

// Runs after each test function and each data row, also when it failed. The events are processed
// after the reset so that work it leaves queued runs before the next test starts.
void tst_SceneHeading::cleanup()
{
    QueldaDocument::instance()->reset();
    processEvents();
}

// A new heading is enabled and complete. Its default location "Somewhere" is in mixed case,
// although setLocation() stores upper case; other tests rely on that exact text.
void tst_SceneHeading::newHeading()
{
    Scene scene;
    SceneHeading *heading = scene.heading();
    QCOMPARE(heading->scene(), &scene);
    QVERIFY(heading->isEnabled());
    QCOMPARE(heading->displayText(), QStringLiteral("EXT. Somewhere - DAY"));
    // The editing form keeps the moment, so that parsing it back loses nothing.
    QCOMPARE(heading->text(), QStringLiteral("EXT. Somewhere - DAY"));
    QCOMPARE(heading->editText(), heading->text());
}

// The display and editing forms differ in one row: without a moment the display text keeps the
// separator, "INT. HOUSE - ", while the editing text drops it. A missing location type leaves out
// its full stop as well, and a disabled heading gives empty text in both forms.
void tst_SceneHeading::toString_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("locationType");
    QTest::addColumn<QString>("moment");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("edit");

    QTest::newRow("disabled") << false << "INT"
                              << "DAY"
                              << ""
                              << "";
    QTest::newRow("location only") << true << ""
                                   << ""
                                   << "HOUSE"
                                   << "HOUSE";
    QTest::newRow("no type") << true << ""
                             << "NIGHT"
                             << "HOUSE - NIGHT"
                             << "HOUSE - NIGHT";
    QTest::newRow("no moment") << true << "INT"
                               << ""
                               << "INT. HOUSE - "
                               << "INT. HOUSE";
    QTest::newRow("complete") << true << "INT"
                              << "NIGHT"
                              << "INT. HOUSE - NIGHT"
                              << "INT. HOUSE - NIGHT";
}

void tst_SceneHeading::toString()
{
    QFETCH(bool, enabled);
    QFETCH(QString, locationType);
    QFETCH(QString, moment);
    QFETCH(QString, display);
    QFETCH(QString, edit);

    Scene scene;
    SceneHeading *heading = scene.heading();
    heading->setLocation(QStringLiteral("house"));
    heading->setLocationType(locationType);
    heading->setMoment(moment);
    // Disabling comes last so that the parts are set on an enabled heading in each row. The
    // disabled row then shows that the text is empty even though the parts are filled.
    heading->setEnabled(enabled);
    QCOMPARE(heading->displayText(), display);
    QCOMPARE(heading->text(), edit);
    // The number selects the form: 0 is the display text, 1 the text for editing.
    QCOMPARE(heading->toString(0), display);
    QCOMPARE(heading->toString(1), edit);
}

// The setter trims the text and turns it into upper case, so "  john's house " is stored as
// "JOHN'S HOUSE". Signals and undo commands follow from a change of the stored text.
void tst_SceneHeading::settersNormalize()
{
    ActiveUndoStack stack;
    Scene *scene = sceneInDocument();
    SceneHeading *heading = scene->heading();
    QSignalSpy locationSpy(heading, &SceneHeading::locationChanged);
    QSignalSpy textSpy(heading, &SceneHeading::textChanged);

    heading->setLocation(QStringLiteral("  john's house "));
    QCOMPARE(heading->location(), QStringLiteral("JOHN'S HOUSE"));
    QCOMPARE(locationSpy.count(), 1);
    QCOMPARE(textSpy.count(), 1);
    QCOMPARE(stack->count(), 1);

    // Normalized, this is the text already stored. The comparison has to come after the
    // normalization, otherwise a change of case alone would leave an empty step on the undo stack.
    heading->setLocation(QStringLiteral("John's House"));
    QCOMPARE(locationSpy.count(), 1);
    QCOMPARE(stack->count(), 1);

    // Undo restores the texts as they were stored, mixed-case default included.
    stack->undo();
    QCOMPARE(heading->location(), QStringLiteral("Somewhere"));
    stack->redo();
    QCOMPARE(heading->location(), QStringLiteral("JOHN'S HOUSE"));
}

// The result and the outputs are separate answers: parse() may return false and still have filled
// some parts, as in "INT. HOUSE - TEATIME". Callers that ignore the outputs on false would lose
// what was recognized.
void tst_SceneHeading::parse_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("strict");
    QTest::addColumn<QString>("locationType");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("moment");
    QTest::addColumn<bool>("result");

    // "-" marks an output the parser leaves untouched.
    QTest::newRow("standard") << "int. john's house - day" << false << "INT"
                              << "JOHN'S HOUSE"
                              << "DAY" << true;
    // The hyphen in SAN-DIEGO belongs to the location; the one before NIGHT starts the moment.
    QTest::newRow("hyphen inside location") << "EXT. SAN-DIEGO STREET - NIGHT" << false << "EXT"
                                            << "SAN-DIEGO STREET"
                                            << "NIGHT" << true;
    QTest::newRow("unknown moment") << "INT. HOUSE - TEATIME" << false << "INT"
                                    << "HOUSE"
                                    << "TEATIME" << false;
    QTest::newRow("one separator") << "INT. HOUSE" << false << "INT"
                                   << "HOUSE"
                                   << "-" << false;
    QTest::newRow("location type only") << "EXT" << false << "EXT"
                                        << "-"
                                        << "-" << false;
    // A line without separators is tried as a location type and as a moment. "moments later" is a
    // known moment, whereas "Garage" in the next row is neither and becomes the location.
    QTest::newRow("moment only") << "moments later" << false << "-"
                                 << "-"
                                 << "MOMENTS LATER" << false;
    QTest::newRow("location only") << "Garage" << false << "-"
                                   << "GARAGE"
                                   << "-" << false;
    // INT./EXT., EXT./INT., INT/EXT and I/E are stored as the single type I/E, in strict mode too.
    // The full stop inside "INT./EXT." must not be taken for the end of the type.
    QTest::newRow("combined INT./EXT.") << "INT./EXT. CAR - DAY" << false << "I/E"
                                        << "CAR"
                                        << "DAY" << true;
    QTest::newRow("combined I/E.") << "I/E. CAR - DAY" << false << "I/E"
                                   << "CAR"
                                   << "DAY" << true;
    QTest::newRow("combined EXT./INT.") << "ext./int. car - night" << false << "I/E"
                                        << "CAR"
                                        << "NIGHT" << true;
    QTest::newRow("combined INT/EXT") << "INT/EXT. CAR - DAY" << false << "I/E"
                                      << "CAR"
                                      << "DAY" << true;
    QTest::newRow("combined strict") << "INT./EXT. CAR - DAY" << true << "I/E"
                                     << "CAR"
                                     << "DAY" << true;
    // The type begins with INT and has EXT after the slash, yet it is kept as written and the
    // result is false. Matching by prefix would wrongly turn it into I/E.
    QTest::newRow("INTERIOR is no combined type")
        << "INTERIOR/EXTRA. CAR - DAY" << false << "INTERIOR/EXTRA"
        << "CAR"
        << "DAY" << false;
    // Strict mode needs both separators and touches no output without them. It also needs a known
    // location type, but accepts any moment: TEATIME gives true here and false in the lenient row
    // above.
    QTest::newRow("strict one separator") << "INT. HOUSE" << true << "-"
                                          << "-"
                                          << "-" << false;
    QTest::newRow("strict unknown type") << "FOO. BAR - DAY" << true << "FOO"
                                         << "BAR"
                                         << "DAY" << false;
    QTest::newRow("strict any moment") << "INT. HOUSE - TEATIME" << true << "INT"
                                       << "HOUSE"
                                       << "TEATIME" << true;
}

void tst_SceneHeading::parse()
{
    QFETCH(QString, line);
    QFETCH(bool, strict);
    QFETCH(QString, locationType);
    QFETCH(QString, location);
    QFETCH(QString, moment);
    QFETCH(bool, result);

    const QString untouched = QStringLiteral("-");
    // The outputs are passed in with a marker, so a part that parse() did not write can be told
    // from one it set to an empty text.
    QString t = untouched, l = untouched, m = untouched;
    QCOMPARE(SceneHeading::parse(line, t, l, m, strict), result);
    QCOMPARE(t, locationType);
    QCOMPARE(l, location);
    QCOMPARE(m, moment);
}

// The line changes three parts, EXT to INT, Somewhere to HOUSE and DAY to NIGHT, but the user made
// one edit. It must therefore be one command, and one undo has to bring back the three together.
void tst_SceneHeading::parseFromLeavesOneCommand()
{
    ActiveUndoStack stack;
    Scene *scene = sceneInDocument();
    SceneHeading *heading = scene->heading();

    heading->parseFrom(QStringLiteral("int. house - night"));
    QCOMPARE(heading->text(), QStringLiteral("INT. HOUSE - NIGHT"));
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->command(0)->id(), int(SceneHeadingUndoCommand::Id));

    stack->undo();
    QCOMPARE(heading->displayText(), QStringLiteral("EXT. Somewhere - DAY"));
    stack->redo();
    QCOMPARE(heading->text(), QStringLiteral("INT. HOUSE - NIGHT"));

    // The same text again changes nothing.
    QSignalSpy textSpy(heading, &SceneHeading::textChanged);
    heading->parseFrom(QStringLiteral("INT. HOUSE - NIGHT"));
    QCOMPARE(textSpy.count(), 0);
}

// parse() leaves a part it does not find untouched, but parseFrom() empties it. For "INT. HOUSE"
// the default DAY must go; keeping it would give the scene a moment the user did not type. The
// rows also show that the parts are taken over where parse() returns false.
void tst_SceneHeading::parseFromAssignsMissingPartsEmpty_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("locationType");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("moment");

    QTest::newRow("no moment") << "INT. HOUSE"
                               << "INT"
                               << "HOUSE"
                               << "";
    QTest::newRow("location") << "GARAGE"
                              << ""
                              << "GARAGE"
                              << "";
    QTest::newRow("moment") << "NIGHT"
                            << ""
                            << ""
                            << "NIGHT";
}

void tst_SceneHeading::parseFromAssignsMissingPartsEmpty()
{
    QFETCH(QString, line);
    QFETCH(QString, locationType);
    QFETCH(QString, location);
    QFETCH(QString, moment);

    Scene scene;
    scene.heading()->parseFrom(line);
    QCOMPARE(scene.heading()->locationType(), locationType);
    QCOMPARE(scene.heading()->location(), location);
    QCOMPARE(scene.heading()->moment(), moment);
}

// A disabled heading ignores the typed line altogether: no signal, no stored part. Enabling it
// again brings back the earlier text, here the defaults.
void tst_SceneHeading::disabledHeadingIgnoresParse()
{
    Scene scene;
    SceneHeading *heading = scene.heading();
    heading->setEnabled(false);
    // The spy is made after disabling, as that may change the text by itself.
    QSignalSpy textSpy(heading, &SceneHeading::textChanged);
    heading->parseFrom(QStringLiteral("INT. HOUSE - NIGHT"));
    QCOMPARE(textSpy.count(), 0);
    QCOMPARE(heading->location(), QStringLiteral("Somewhere"));

    heading->setEnabled(true);
    QCOMPARE(heading->displayText(), QStringLiteral("EXT. Somewhere - DAY"));
}

// Two location edits in a row must not merge into one command when they belong to different
// headings. Otherwise undoing the second scene's edit would also revert the first, or lose it.
void tst_SceneHeading::editsOfTwoScenesStaySeparate()
{
    ActiveUndoStack stack;
    Scene *first = sceneInDocument();
    Scene *second = sceneInDocument();
    first->heading()->setLocation(QStringLiteral("Kitchen"));
    second->heading()->setLocation(QStringLiteral("Garden"));
    QCOMPARE(stack->count(), 2);

    stack->undo();
    QCOMPARE(second->heading()->location(), QStringLiteral("Somewhere"));
    QCOMPARE(first->heading()->location(), QStringLiteral("KITCHEN"));
}

// The count is worked out later, so it is still 0 right after parsing. INT., JOHN'S, HOUSE and
// NIGHT make 4: the apostrophe does not split a word and the lone hyphen is none. Disabling
// empties the display text and brings the count back to 0.
void tst_SceneHeading::wordCountOfDisplayText()
{
    Scene scene;
    SceneHeading *heading = scene.heading();
    heading->parseFrom(QStringLiteral("INT. JOHN'S HOUSE - NIGHT"));
    QCOMPARE(heading->wordCount(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(heading->wordCount(), 4, 30000);
    heading->setEnabled(false);
    QTRY_COMPARE_WITH_TIMEOUT(heading->wordCount(), 0, 30000);
}

// Creates a QCoreApplication only; the heading tests need an event loop but no GUI.
QTEST_GUILESS_MAIN(tst_SceneHeading)
#include "tst_sceneheading.moc"
