/*
 * Checks the way from a screenplay document to Fountain text and back. appendScene(),
 * appendScreenplay() and populateTitlePage() turn the document into a body and a title page, and
 * Writer turns those into text under its option flags. The first tests take one of these steps at
 * a time, with hand-made elements or small documents; the later ones chain them, then read the
 * text back with the parser or the importer and compare it with the start. Tests that build scenes
 * share the one QueldaDocument instance, which is cleared after each test.
 */
#include <QtTest>

#include "interchangetesting.h"

#include "interchange/fountainimporter.h"
#include "interchange/fountainparser.h"
#include "interchange/fountainwriter.h"
#include "model/structure/structureelement.h"

#include <QBuffer>
#include <QFont>
#include <QTemporaryDir>

using namespace InterchangeTesting;
using Fountain::Element;
using Fountain::Writer;

namespace {

// Sets type and text and leaves the remaining fields at their defaults; tests that need a scene
// number, notes or a flag set it on the returned copy.
Element element(Element::Type type, const QString &text)
{
    Element e;
    e.type = type;
    e.text = text;
    return e;
}

// Positions count characters of the element's text: bold(0, 2) on "He waits." covers "He".
QTextLayout::FormatRange bold(int start, int length)
{
    QTextLayout::FormatRange r;
    r.start = start;
    r.length = length;
    r.format.setFontWeight(QFont::Bold);
    return r;
}

} // namespace

class tst_FountainWriter : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each data row, also when one has failed.
    // Without it, scenes and title fields set in the shared document would leak into the next
    // test.
    void cleanup() { clearDocument(); }

    void writes_data();
    void writes();
    void titlePage();
    void writeToDevice();
    void appendScene();
    void appendOmittedScene();
    void appendScreenplayWithBreaksAndFilter();
    void populateTitlePage();
    void roundTripThroughReader();
    void roundTripThroughImporter();
    void emphasisAndTypesSurviveATrip_data();
    void emphasisAndTypesSurviveATrip();
    void actSubtitleIsNotPrefixedAgain();
};

// A row's expected text depends on its options: 0 writes plain Fountain, StrictSyntax puts a
// forcing mark before the types that have one, and Emphasis writes format ranges as markers.
void tst_FountainWriter::writes_data()
{
    QTest::addColumn<Fountain::Body>("body");
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("expected");

    // The heading and the cue "Bob" are deliberately not in capitals, so the expected text shows
    // that the writer changes the case.
    Element heading = element(Element::Heading, "int. house - day");
    heading.sceneNumber = "3";
    const Fountain::Body scene { heading, element(Element::Action, "He waits."),
        element(Element::Character, "Bob"), element(Element::Dialogue, "Hi.") };

    // The scene number is wrapped in # signs. Paragraphs are separated by a blank line, but speech
    // follows its cue directly, since a blank line there would end the dialogue.
    QTest::newRow("plain") << scene << 0 << "INT. HOUSE - DAY #3#\n\nHe waits.\n\nBOB\nHi.";
    // Heading, action and cue get ".", "!" and "@". Dialogue has no mark of its own and is
    // recognised by its place under the cue.
    QTest::newRow("strict") << scene << int(Writer::StrictSyntax)
                            << ".INT. HOUSE - DAY #3#\n\n!He waits.\n\n@BOB\nHi.";

    // Brackets are added where they are missing, as for "beat", and not doubled where the text
    // already has them.
    QTest::newRow("parentheticals") << Fountain::Body { element(Element::Character, "BOB"),
        element(Element::Parenthetical, "(quietly)"), element(Element::Dialogue, "Hi."),
        element(Element::Parenthetical, "beat"), element(Element::Dialogue, "Bye.") }
                                    << 0 << "BOB\n(quietly)\nHi.\n(beat)\nBye.";

    // The same holds for the colon: "CUT TO:" keeps its one and "close on" gains one.
    QTest::newRow("transitions and shots") << Fountain::Body {
        element(Element::Transition, "CUT TO:"), element(Element::Shot, "close on")
    } << 0 << "CUT TO:\n\nCLOSE ON:";
    QTest::newRow("strict transition")
        << Fountain::Body { element(Element::Transition, "burn to pink") }
        << int(Writer::StrictSyntax) << ">BURN TO PINK:";

    // A depth of 2 is written as two # signs.
    Element section = element(Element::Section, "Act One");
    section.sectionDepth = 2;
    // The synopsis has two lines, and each must get its own = when written, or the second would
    // read back as something else.
    const Fountain::Body structural { section, element(Element::Synopsis, "One\nTwo"),
        element(Element::Lyrics, "la la"), element(Element::PageBreak, QString()),
        element(Element::Action, "Then.") };
    // Section, synopsis, lyrics and page break are dropped with options 0. Their separators must
    // go too, so "Then." starts the text.
    QTest::newRow("structure left out without strict syntax") << structural << 0 << "Then.";
    QTest::newRow("structure with strict syntax")
        << structural << int(Writer::StrictSyntax)
        << "## Act One\n= One\n= Two\n\n~ la la\n\n===\n\n!Then.";

    // A centred line has to end in "<" to be read as centred, so its notes go on the line below.
    // An ordinary action takes its notes directly after the text.
    Element centred = element(Element::Action, "THE END");
    centred.isCentered = true;
    centred.notes = QStringList { "one", "two" };
    Element noted = element(Element::Action, "He waits.");
    noted.notes = QStringList { "check" };
    QTest::newRow("centred action and notes") << Fountain::Body { centred, noted } << 0
                                              << ">THE END<\n[[one]][[two]]\n\nHe waits.[[check]]";

    // The flag belongs to the second of the two cues and is written as " ^" after the name.
    Element dual = element(Element::Character, "BOB");
    dual.isDualDialogue = true;
    QTest::newRow("dual dialogue") << Fountain::Body { element(Element::Character, "ALICE"),
        element(Element::Dialogue, "A."), dual, element(Element::Dialogue, "B.") }
                                   << 0 << "ALICE\nA.\n\nBOB ^\nB.";

    // One element serves both rows: with the Emphasis flag the range becomes stars, without it the
    // range is ignored and the bare text is written.
    Element emphasised = element(Element::Action, "He waits.");
    emphasised.formats = { bold(0, 2) };
    QTest::newRow("emphasis") << Fountain::Body { emphasised } << int(Writer::Emphasis)
                              << "**He** waits.";
    QTest::newRow("no emphasis option") << Fountain::Body { emphasised } << 0 << "He waits.";

    // The text goes inside a comment as it stands. Its stars are part of the text and not
    // emphasis, as the element has no formats.
    QTest::newRow("unclassified in a comment")
        << Fountain::Body { element(Element::Unclassified, "odd *bit*") } << int(Writer::Emphasis)
        << "/* odd *bit* */";
    QTest::newRow("empty body") << Fountain::Body() << 3 << "";
    // A cue reads back as one only with a line right under it: without speech it gets an empty
    // forced action there.
    const Fountain::Body sung { element(Element::Character, "McCabe"),
        element(Element::Action, "Happy birthday to you!") };
    QTest::newRow("cue without speech") << sung << 0 << "MCCABE\n!\n\nHappy birthday to you!";
    QTest::newRow("cue without speech, strict")
        << sung << int(Writer::StrictSyntax) << "@MCCABE\n!\n\n!Happy birthday to you!";
    // A following cue is not speech either, so ANN gets the "!" line while BOB, who does speak,
    // gets none.
    QTest::newRow("cue before another cue") << Fountain::Body { element(Element::Character, "ANN"),
        element(Element::Character, "BOB"), element(Element::Dialogue, "Hi.") }
                                            << 0 << "ANN\n!\n\nBOB\nHi.";
}

// Besides the exact text, checks one rule for all rows: no two blank lines in succession. Elements
// that write nothing are where extra separators would show up.
void tst_FountainWriter::writes()
{
    QFETCH(Fountain::Body, body);
    QFETCH(int, options);
    QFETCH(QString, expected);

    const QString text = Writer(body, options).toString();
    QCOMPARE(text, expected);
    QVERIFY(!text.contains(QLatin1String("\n\n\n")));
}

// A one-line value stands beside its key. A value with several lines starts below the key,
// indented by four blanks, which is how the parser knows that the lines belong to it. The blank
// line that ends the title page is written just when a body follows.
void tst_FountainWriter::titlePage()
{
    const Fountain::TitlePage titlePage { { "Title", "Film" }, { "Contact", "A\nB" } };
    QCOMPARE(
        Writer(titlePage, {}, 0).toString(), QStringLiteral("Title: Film\nContact:\n    A\n    B"));
    QCOMPARE(Writer(titlePage, { element(Element::Action, "Go.") }, 0).toString(),
        QStringLiteral("Title: Film\nContact:\n    A\n    B\n\nGo."));
}

// write() takes a closed device, opens it, writes UTF-8 and closes it again. It reports failure
// through its return value, for a null device as well as for one that can't be opened or written.
void tst_FountainWriter::writeToDevice()
{
    const Writer writer({ element(Element::Action, "Привет.") }, 0);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    QVERIFY(writer.write(&buffer));
    QVERIFY(!buffer.isOpen());
    QCOMPARE(QString::fromUtf8(bytes), QStringLiteral("Привет."));

    QVERIFY(!writer.write(nullptr));

    QFile unwritable(QStringLiteral("/nonexistent/folder/out.fountain"));
    QVERIFY(!writer.write(&unwritable));

    // A device that is already open for reading must be refused with its content untouched, hence
    // the check that the "x" is still there.
    QByteArray readOnlyBytes("x");
    QBuffer readOnly(&readOnlyBytes);
    readOnly.open(QIODevice::ReadOnly);
    QVERIFY(!writer.write(&readOnly));
    QCOMPARE(readOnlyBytes, QByteArray("x"));
}

// The paragraphs are given in raw form, such as "alice", "quietly" and "cut to". The expected
// digest shows that appendScene() itself adds the capitals, brackets and colon, before a Writer is
// involved.
void tst_FountainWriter::appendScene()
{
    ScreenplayElement *entry = addScene("INT. HOUSE - DAY",
        { "Action:He waits.", "Character:alice", "Dialogue:Hi.", "Character:bob", "Dialogue:Hey.",
            "Parenthetical:quietly", "Transition:cut to" });
    // The number is set on the screenplay entry, not on the scene, so appendScene() needs the
    // entry as its third argument to write it.
    entry->setUserSceneNumber("7");
    Scene *scene = entry->scene();
    scene->structureElement()->setTitle("Card title");
    scene->setSynopsis("The synopsis.");
    // Index 1 is alice's cue, because the heading is not counted among the scene's elements.
    // Toggling it pairs her speech with the next one, and in the Fountain body the mark lands on
    // BOB, the second cue.
    scene->toggleDualDialogue(scene->elementAt(1));
    QVERIFY(scene->hasDualDialogues());

    Fountain::Body body;
    Fountain::appendScene(scene, body, entry);
    // The card title and the synopsis become two synopsis elements between the heading and the
    // first paragraph.
    QCOMPARE(digest(body),
        QStringList(
            { "Heading:INT. HOUSE - DAY #7", "Synopsis:Card title", "Synopsis:The synopsis.",
                "Action:He waits.", "Character:ALICE", "Dialogue:Hi.", "Character:BOB [dual]",
                "Dialogue:Hey.", "Parenthetical:(quietly)", "Transition:CUT TO:" }));

    Fountain::Body withoutEntry;
    Fountain::appendScene(scene, withoutEntry);
    QCOMPARE(digest(withoutEntry).first(), QStringLiteral("Heading:INT. HOUSE - DAY"));

    // A null scene or entry adds nothing and leaves the body as it was.
    Fountain::Body none;
    Fountain::appendScene(nullptr, none);
    Fountain::appendScreenplayElement(nullptr, none);
    QVERIFY(none.isEmpty());
}

// An omitted scene keeps its heading, so its place in the script stays visible, but its synopsis
// and paragraphs are left out. An action with empty text carries the note "Omitted", and the
// writer must print that note although there is no text beside it.
void tst_FountainWriter::appendOmittedScene()
{
    ScreenplayElement *entry = addScene("INT. HOUSE - DAY", { "Action:He waits." });
    entry->scene()->setSynopsis("Gone.");
    entry->setOmitted(true);

    Fountain::Body body;
    Fountain::appendScreenplayElement(entry, body);
    QCOMPARE(digest(body), QStringList({ "Heading:INT. HOUSE - DAY", "Action: [note Omitted]" }));
    QCOMPARE(Writer(body, 0).toString(), QStringLiteral("INT. HOUSE - DAY\n\n[[Omitted]]"));
}

void tst_FountainWriter::appendScreenplayWithBreaksAndFilter()
{
    // Adds an act, a scene, an interval and a scene, in that order. The act's subtitle and summary
    // are set so that it yields a synopsis besides its section.
    Screenplay *screenplay = QueldaDocument::instance()->screenplay();
    screenplay->addBreakElement(Screenplay::Act);
    ScreenplayElement *act = screenplay->elementAt(0);
    act->setBreakSubtitle("Beginnings");
    act->setBreakSummary("It starts.");
    addScene("INT. HOUSE - DAY", { "Action:One." });
    screenplay->addBreakElement(Screenplay::Interval);
    addScene("EXT. ROAD - NIGHT", { "Action:Two." });

    Fountain::Body body;
    Fountain::appendScreenplay(screenplay, body);
    const QStringList lines = digest(body);
    // Section and synopsis of the act, two lines for the first scene, one section for the interval
    // and two lines for the second scene make seven. This also guards the at() calls below.
    QCOMPARE(lines.size(), 7);
    // The title is asked from the act, because the document generates it; the subtitle follows
    // after a space.
    QCOMPARE(lines.at(0), QStringLiteral("Section:%1 Beginnings [depth 1]").arg(act->breakTitle()));
    QCOMPARE(lines.at(1), QStringLiteral("Synopsis:It starts."));
    // The interval sits one level below the act, so its section has depth 2 where the act has 1.
    QVERIFY(lines.at(4).endsWith(QLatin1String("[depth 2]")));

    // The filter keeps the entries for which it returns true. Break entries have no scene, so they
    // go, together with the synopsis made from the act's summary.
    Fountain::Body filtered;
    Fountain::appendScreenplay(
        screenplay, filtered, [](ScreenplayElement *e) { return e->scene() != nullptr; });
    QCOMPARE(digest(filtered),
        QStringList({ "Heading:INT. HOUSE - DAY", "Action:One.", "Heading:EXT. ROAD - NIGHT",
            "Action:Two." }));
}

// Title page entries come out for the five fields set here; the ones left unset, such as subtitle
// and contact, add no empty entry.
void tst_FountainWriter::populateTitlePage()
{
    Screenplay *screenplay = QueldaDocument::instance()->screenplay();
    screenplay->setTitle("Film");
    screenplay->setBasedOn("A book");
    screenplay->setAuthor("Ann");
    screenplay->setPhoneNumber("555");
    screenplay->setVersion("2.0");

    Fountain::TitlePage titlePage;
    Fountain::populateTitlePage(screenplay, titlePage);
    QCOMPARE(digest(titlePage),
        QStringList(
            { "Title=Film", "Based On=A book", "Authors=Ann", "Phone Number=555", "Version=2.0" }));
}

// Strict syntax is what makes this trip possible: "INT. NOT A HEADING" stays an action through its
// "!", and the cue without case or extension is recognised through its "@".
void tst_FountainWriter::roundTripThroughReader()
{
    Element heading = element(Element::Heading, "INT. HOUSE - DAY");
    heading.sceneNumber = "12A";
    Element centred = element(Element::Action, "THE END");
    centred.isCentered = true;
    Element emphasised = element(Element::Dialogue, "Hi there.");
    emphasised.formats = { bold(0, 2) };
    Element dual = element(Element::Character, "BOB");
    dual.isDualDialogue = true;
    Element noted = element(Element::Action, "He waits.");
    noted.notes = QStringList { "one", "two" };
    Element section = element(Element::Section, "Act One");
    section.sectionDepth = 1;

    // The texts are already in written form, with capitals, brackets and colons in place.
    // Otherwise the writer would change them and the two digests could not be equal.
    const Fountain::Body body { section, element(Element::Synopsis, "It starts."), heading, noted,
        element(Element::Character, "ALICE"), emphasised, element(Element::Parenthetical, "(beat)"),
        element(Element::Dialogue, "Go."), dual, element(Element::Dialogue, "No."),
        element(Element::Character, "राम (V.O.)"), element(Element::Dialogue, "नमस्ते"),
        element(Element::Character, "राम"), element(Element::Dialogue, "फिर"),
        element(Element::Transition, "CUT TO:"), element(Element::Shot, "CLOSE ON:"),
        element(Element::Action, "INT. NOT A HEADING"), element(Element::Lyrics, "la la"),
        centred };

    const QString text = Writer(body, Writer::StrictSyntax | Writer::Emphasis).toString();
    const Fountain::Parser parser(text, Fountain::Parser::AllOptions);
    QCOMPARE(digest(parser.body()), digest(body));
    QString marked;
    // The digest leaves emphasis out, so it is compared separately. Index 5 is ALICE's speech,
    // after the section, the synopsis, the heading, the action and her cue.
    Fountain::emphasisMarkup(parser.body().at(5).text, parser.body().at(5).formats, marked);
    QCOMPARE(marked, QStringLiteral("**Hi** there."));
}

// Takes a complete document through text and a file into the importer, then compares paragraphs,
// formats and title fields with the start.
void tst_FountainWriter::roundTripThroughImporter()
{
    Screenplay *screenplay = QueldaDocument::instance()->screenplay();
    screenplay->setTitle("Film");
    screenplay->setSubtitle("Part two");
    screenplay->setBasedOn("A book");
    screenplay->setAuthor("Ann Author");
    screenplay->setContact("Acme\nMain St.");
    screenplay->setAddress("1 Road");
    screenplay->setPhoneNumber("555 123");
    screenplay->setEmail("ann@example.com");
    screenplay->setWebsite("example.com");
    screenplay->setLogline("A film about a film.");
    screenplay->setVersion("2.0");

    ScreenplayElement *first = addScene("INT. HOUSE - DAY",
        { "Action:He waits.", "Character:ALICE", "Dialogue:Hi there.", "Character:BOB",
            "Parenthetical:(beat)", "Dialogue:Hey.", "Transition:CUT TO:" });
    first->setUserSceneNumber("4A");
    Scene *scene = first->scene();
    scene->toggleDualDialogue(scene->elementAt(1));
    scene->elementAt(2)->setTextFormats({ bold(0, 2) });
    QTextLayout::FormatRange italic;
    // Characters 4 to 8 of "He waits." are "aits.", so the italic range begins in the middle of a
    // word, where the markers have letters on both sides.
    italic.start = 4;
    italic.length = 5;
    italic.format.setFontItalic(true);
    scene->elementAt(0)->setTextFormats({ italic });
    addScene("EXT. ROAD - NIGHT", { "Action:Headlights.", "Shot:CLOSE ON:", "Action:A sign." });

    const QStringList before = documentDigest();
    QCOMPARE(before.at(2), QStringLiteral("  Character:ALICE [dual left]"));

    Fountain::Body body;
    Fountain::TitlePage titlePage;
    Fountain::appendScreenplay(screenplay, body);
    Fountain::populateTitlePage(screenplay, titlePage);
    const QString text
        = Writer(titlePage, body, Writer::StrictSyntax | Writer::Emphasis).toString();

    // The importer reads from a path, so the text has to go through a file. The directory is
    // deleted when dir goes out of scope, so dir must live until the import is done.
    QTemporaryDir dir;
    const QString path = writeFile(dir, "film.fountain", text.toUtf8());
    const ImportResult result = InterchangeTesting::importFile("Fountain", path);
    QVERIFY2(result.success, qPrintable(result.errorMessage));

    QCOMPARE(documentDigest(), before);
    // Asked for again, so that the checks read the document as the import left it and do not
    // depend on the earlier pointer.
    screenplay = QueldaDocument::instance()->screenplay();
    QCOMPARE(screenplay->title(), QStringLiteral("Film"));
    QCOMPARE(screenplay->subtitle(), QStringLiteral("Part two"));
    QCOMPARE(screenplay->basedOn(), QStringLiteral("A book"));
    QCOMPARE(screenplay->author(), QStringLiteral("Ann Author"));
    // The two-line value passes through the indented form of the title page and must come back
    // with its newline and without the indent.
    QCOMPARE(screenplay->contact(), QStringLiteral("Acme\nMain St."));
    QCOMPARE(screenplay->address(), QStringLiteral("1 Road"));
    QCOMPARE(screenplay->phoneNumber(), QStringLiteral("555 123"));
    QCOMPARE(screenplay->email(), QStringLiteral("ann@example.com"));
    QCOMPARE(screenplay->website(), QStringLiteral("example.com"));
    QCOMPARE(screenplay->logline(), QStringLiteral("A film about a film."));
    QCOMPARE(screenplay->version(), QStringLiteral("2.0"));
}

void tst_FountainWriter::emphasisAndTypesSurviveATrip_data()
{
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("fadeOut"); // the last transition read back
    // Strict syntax writes the transition with a leading >, and a forced transition keeps its full
    // stop when read.
    QTest::newRow("strict syntax")
        << int(Writer::StrictSyntax | Writer::Emphasis) << "Transition:FADE OUT.";
    // Unforced, the reader gives a listed transition its colon.
    QTest::newRow("plain syntax") << int(Writer::Emphasis) << "Transition:FADE OUT:";
}

// Formatted paragraphs written and read back keep their type, their printed
// text and the emphasis on it.
void tst_FountainWriter::emphasisAndTypesSurviveATrip()
{
    QFETCH(int, options);
    QFETCH(QString, fadeOut);

    const auto range = [](int start, int length, bool italic) {
        QTextLayout::FormatRange r;
        r.start = start;
        r.length = length;
        if (italic)
            r.format.setFontItalic(true);
        else
            r.format.setFontWeight(700);
        return r;
    };
    // Several texts differ from their printed form: "Bob" lacks capitals, "bored" lacks brackets
    // and "CLOSE ON" lacks its colon. The ranges below refer to these raw texts.
    ScreenplayElement *entry = addScene("INT. HOUSE - DAY",
        { "Character:Bob", "Parenthetical:bored", "Dialogue:Fine.", "Character:ANN",
            "Parenthetical:(whispers)", "Dialogue:Go.", "Shot:CLOSE ON", "Action:A door.",
            "Transition:CUT TO:", "Transition:FADE OUT." });
    Scene *scene = entry->scene();
    scene->elementAt(0)->setTextFormats({ range(0, 3, true) });
    // Covers the whole raw text "bored". When the brackets are added in print, the range has to
    // grow with them, giving "*(bored)*".
    scene->elementAt(1)->setTextFormats({ range(0, 5, true) });
    // Characters 1 to 7 of "(whispers)" are "whisper". The range stops short of the last letter
    // and must not be widened, so print shows "(*whisper*s)".
    scene->elementAt(4)->setTextFormats({ range(1, 7, true) });
    // The eight characters are the full text, so the colon added in print joins the bold range.
    scene->elementAt(6)->setTextFormats({ range(0, 8, false) });
    scene->elementAt(8)->setTextFormats({ range(0, 7, false) });

    // Fetches the scene from the document on each call, because it is used once before the import
    // and once after it.
    const auto printed = [] {
        QStringList lines;
        Scene *scene = QueldaDocument::instance()->screenplay()->elementAt(0)->scene();
        for (int i = 0; i < scene->elementCount(); ++i)
            lines << paragraphTypeName(scene->elementAt(i)->type()) + QLatin1Char(':')
                    + printedMarkedText(scene->elementAt(i));
        return lines;
    };
    const QStringList before = printed();
    QCOMPARE(before,
        QStringList({ "Character:*BOB*", "Parenthetical:*(bored)*", "Dialogue:Fine.",
            "Character:ANN", "Parenthetical:(*whisper*s)", "Dialogue:Go.", "Shot:**CLOSE ON:**",
            "Action:A door.", "Transition:**CUT TO:**", "Transition:FADE OUT." }));

    Fountain::Body body;
    Fountain::appendScreenplay(QueldaDocument::instance()->screenplay(), body);
    const QString text = Writer(body, options).toString();
    // "FADE OUT." already has an end mark, so the writer must neither replace the full stop nor
    // put a colon after it. The whole text is shown if this fails.
    QVERIFY2(text.contains(QLatin1String("FADE OUT.")) && !text.contains(QLatin1String("OUT.:")),
        qPrintable(text));

    QTemporaryDir dir;
    const ImportResult result = InterchangeTesting::importFile(
        "Fountain", writeFile(dir, "trip.fountain", text.toUtf8()));
    QVERIFY2(result.success, qPrintable(result.errorMessage));
    // The trip may change just the last line, for which the row gives the expected reading; the
    // remaining lines must match exactly.
    QStringList after = before;
    after.last() = fadeOut;
    QCOMPARE(printed(), after);
}

// A section is normally the break title followed by the subtitle. When the subtitle is itself an
// act title, as "ACT I" is, the title is left off, while "The Turn" gets "ACT 2" in front.
void tst_FountainWriter::actSubtitleIsNotPrefixedAgain()
{
    Screenplay *screenplay = QueldaDocument::instance()->screenplay();
    screenplay->addBreakElement(Screenplay::Act);
    screenplay->addBreakElement(Screenplay::Act);
    screenplay->elementAt(0)->setBreakSubtitle("ACT I");
    screenplay->elementAt(1)->setBreakSubtitle("The Turn");
    // Brings the generated titles up to date; the check that follows makes sure the second act
    // really has the title expected in the digest.
    screenplay->updateBreakTitles();
    QCOMPARE(screenplay->elementAt(1)->breakTitle(), QStringLiteral("ACT 2"));

    Fountain::Body body;
    Fountain::appendScreenplay(screenplay, body);
    QCOMPARE(digest(body),
        QStringList({ "Section:ACT I [depth 1]", "Section:ACT 2 The Turn [depth 1]" }));

    // Read back, the title written before a subtitle is not taken into it.
    QTemporaryDir dir;
    // Strict syntax is required here, as sections are dropped without it and there would be no
    // acts to read back.
    const QString text = Writer(body, Writer::StrictSyntax).toString();
    const ImportResult result = InterchangeTesting::importFile(
        "Fountain", writeFile(dir, "acts.fountain", text.toUtf8()));
    QVERIFY2(result.success, qPrintable(result.errorMessage));
    screenplay = QueldaDocument::instance()->screenplay();
    QCOMPARE(screenplay->elementAt(0)->breakSubtitle(), QStringLiteral("ACT I"));
    QCOMPARE(screenplay->elementAt(1)->breakSubtitle(), QStringLiteral("The Turn"));
}

// As with the parser tests, no GUI application is started, and the moc output below belongs to the
// class defined in this source file.
QTEST_GUILESS_MAIN(tst_FountainWriter)

#include "tst_fountainwriter.moc"
