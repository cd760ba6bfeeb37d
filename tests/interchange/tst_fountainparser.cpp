/*
 * Checks how Fountain text turns into typed body elements and title page pairs. Most checks are
 * table-driven: a _data slot registers columns and rows, Qt Test calls the slot of the same stem
 * once per row, and that slot parses the row's text and compares what comes out. digest() flattens
 * a body to "Type:text" strings with bracketed suffixes and a title page to "key=value" strings,
 * so a failure reads as text. Parsing is complete once the constructor returns, so body() and
 * titlePage() are read straight away. The other slots look at emphasis ranges, devices and element
 * counts of whole screenplay files.
 */
#include <QtTest>

#include "interchangetesting.h"
#include "../testsupport.h"

#include "interchange/fountainparser.h"

#include <QBuffer>

using namespace InterchangeTesting;
using Fountain::Parser;

// Qt Test finds the private slots through moc and runs them as tests; the ones ending in _data
// just fill the table for their partner. The object has no fields, so a slot can be run singly.
class tst_FountainParser : public QObject
{
    Q_OBJECT

private slots:
    void rules_data();
    void rules();
    void emphasisResolvedIntoFormats();
    void emphasisDoesNotHideTheType_data();
    void emphasisDoesNotHideTheType();
    void parseAidsAreEmptied();
    void readsDevice();
    void deviceThatCannotBeOpened();
    void byteOrderMarkDoesNotHideTitlePage();
    void sharedFiles_data();
    void sharedFiles();
};

// Values are streamed in the order the columns are added, and the column names and types have to
// agree with the QFETCH lines in rules(). A new column therefore needs a value in each row here.
void tst_FountainParser::rules_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("options");
    QTest::addColumn<QStringList>("body");
    QTest::addColumn<QStringList>("titlePage");

    // Stored as int because Qt Test checks a value's type against its column, and an enum value
    // would not match the int column.
    const int all = Parser::AllOptions;
    // Strips both ends of lines but sets nothing else, so adjacent lines stay separate elements
    // and each line's own type can be seen. Emphasis markers stay in the text too, as
    // emphasisResolvedIntoFormats() shows with the same two flags.
    const int noMerge = Parser::StripLeadingWhitespace | Parser::StripTrailingWhitespace;

    QTest::newRow("empty text") << "" << all << QStringList() << QStringList();
    QTest::newRow("only empty lines") << "\n\n\n" << all << QStringList() << QStringList();
    // With options 0 nothing is stripped, yet the carriage return of a CRLF pair must not count as
    // text and produce an action.
    QTest::newRow("only empty lines, plain mode") << "\r\n\r\n"
                                                  << 0 << QStringList() << QStringList();

    // Title page.
    QTest::newRow("title page") << "Title: A\nAuthor: B\n\nINT. HOUSE - DAY\n\nHe waits." << all
                                << QStringList { "Heading:INT. HOUSE - DAY", "Action:He waits." }
                                << QStringList { "title=A", "authors=B" };
    // A key with nothing after its colon takes the indented lines below it. They lose their indent
    // and are joined by a newline, and their emphasis markers stay, since title values carry no
    // format ranges.
    QTest::newRow("title page with multi-line values")
        << "Title:\n\t_**BIG**_\n\t_**FILM**_\nContact:\n    Acme\n    Main St.\n\nHe waits." << all
        << QStringList { "Action:He waits." }
        << QStringList { "title=_**BIG**_\n_**FILM**_", "contact=Acme\nMain St." };
    // The key is lower-cased but not trimmed before the colon, so the expected string is "title
    // =X" with the blank still in it.
    QTest::newRow("title page key keeps inner blank")
        << "Title : X\n\nHe waits." << all << QStringList { "Action:He waits." }
        << QStringList { "title =X" };
    // A line of blanks closes the title page just as an empty line does. Taken as an indented
    // continuation instead, it would let the value run on towards the heading.
    QTest::newRow("title page ends at a line of blanks")
        << "Title: A\n   \nINT. HOUSE - DAY\n\nHe waits." << all
        << QStringList { "Heading:INT. HOUSE - DAY", "Action:He waits." }
        << QStringList { "title=A" };
    // Once the blank line has closed the title page, a line shaped like "key: value" is plain
    // action.
    QTest::newRow("title page followed by one line")
        << "Title: A\n\nAuthor: B" << all << QStringList { "Action:Author: B" }
        << QStringList { "title=A" };
    // A colon in the first line is not enough to open a title page. This row and the next two
    // start with a transition, a heading and a sentence that each contain one, and expect an empty
    // title page.
    QTest::newRow("FADE IN: first is screenplay text")
        << "FADE IN:\n\nINT. HOUSE - DAY\n\nHe waits." << all
        << QStringList { "Transition:FADE IN:", "Heading:INT. HOUSE - DAY", "Action:He waits." }
        << QStringList();
    // The colon belongs to the time. Split at it, the line would give the key "int. office - 10".
    QTest::newRow("heading with a time first is screenplay text")
        << "INT. OFFICE - 10:30\n\nShe types." << all
        << QStringList { "Heading:INT. OFFICE - 10:30", "Action:She types." } << QStringList();
    QTest::newRow("unknown key first is screenplay text")
        << "Note to self: call Bob\n\nShe types." << all
        << QStringList { "Action:Note to self: call Bob", "Action:She types." } << QStringList();

    // Headings.
    QTest::newRow("lower-case heading is action")
        << "int. house" << all << QStringList { "Action:int. house" } << QStringList();
    // The leading dot makes a heading of a line that was action without it, and is then removed.
    // The text comes out in capitals, as for the forced transition further down.
    QTest::newRow("forced heading")
        << ".int. house" << all << QStringList { "Heading:INT. HOUSE" } << QStringList();
    // A dot followed by another dot is ordinary punctuation, and none of the three is removed.
    QTest::newRow("ellipsis is no forced heading")
        << "...and then" << all << QStringList { "Action:...and then" } << QStringList();
    // "#12A#" is split off into the scene number. The digest prints the number after a single #,
    // so the missing closing # shows that it no longer sits in the text.
    QTest::newRow("heading with scene number")
        << "INT. HOUSE #12A#" << all << QStringList { "Heading:INT. HOUSE #12A" } << QStringList();
    // Without merging, the second line stays an element of its own and its type is visible. With
    // AllOptions the two actions would be joined into one string.
    QTest::newRow("heading needs blank lines around it")
        << "He waits.\nEXT. ROAD - DAY" << noMerge
        << QStringList { "Action:He waits.", "Action:EXT. ROAD - DAY" } << QStringList();
    QTest::newRow("heading without period is action")
        << "INT HOUSE" << all << QStringList { "Action:INT HOUSE" } << QStringList();
    QTest::newRow("combined location type")
        << "INT./EXT. CAR - NIGHT" << all << QStringList { "Heading:INT./EXT. CAR - NIGHT" }
        << QStringList();

    // Transitions and shots.
    QTest::newRow("transition then heading on one line")
        << "CUT TO: INT. HOUSE - DAY" << all
        << QStringList { "Transition:CUT TO:", "Heading:INT. HOUSE - DAY" } << QStringList();
    QTest::newRow("transition ending in TO:")
        << "SMASH CUT TO:" << all << QStringList { "Transition:SMASH CUT TO:" } << QStringList();
    // A listed transition is recognised in lower case and gets its printed form: capitals and a
    // closing colon.
    QTest::newRow("listed transition")
        << "fade out" << all << QStringList { "Transition:FADE OUT:" } << QStringList();
    // The full stop is replaced by the colon, not followed by it: "Close on." becomes "CLOSE ON:".
    QTest::newRow("listed shot") << "Close on." << all << QStringList { "Shot:CLOSE ON:" }
                                 << QStringList();
    QTest::newRow("longest listed word with a full stop")
        << "match dissolve to." << all << QStringList { "Transition:MATCH DISSOLVE TO:" }
        << QStringList();
    // The ending "to:" alone decides here, whatever the length or case of the line.
    QTest::newRow("long line ending in to:")
        << "And then he turns to:" << all << QStringList { "Transition:AND THEN HE TURNS TO:" }
        << QStringList();
    // A listed word has to be the whole line. With more text after the full stop the line is
    // action and keeps its case.
    QTest::newRow("long line that starts with a listed word")
        << "Fade out. He sleeps." << all << QStringList { "Action:Fade out. He sleeps." }
        << QStringList();
    // A forced transition is put in capitals but keeps its own punctuation: the full stop stays
    // and no colon is added, unlike the unforced "fade out" above.
    QTest::newRow("forced transition")
        << "> Burn to pink." << all << QStringList { "Transition:BURN TO PINK." } << QStringList();
    QTest::newRow("indented transition")
        << "He waits.\n\n\t\t\t\tCUT TO:\n\nShe waits." << all
        << QStringList { "Action:He waits.", "Transition:CUT TO:", "Action:She waits." }
        << QStringList();

    // Cues, dialogue and parentheticals.
    QTest::newRow("dual dialogue cue") << "ALICE\nHello.\n\nBOB ^\nHi." << all
                                       << QStringList { "Character:ALICE", "Dialogue:Hello.",
                                              "Character:BOB [dual]", "Dialogue:Hi." }
                                       << QStringList();
    QTest::newRow("cue with extension")
        << "BOB (V.O.)\nHi." << all << QStringList { "Character:BOB (V.O.)", "Dialogue:Hi." }
        << QStringList();
    // Since the first line is no cue, the second is no speech; both are action and merge with a
    // single space.
    QTest::newRow("lower-case cue is action")
        << "Bob (V.O.)\nHi." << all << QStringList { "Action:Bob (V.O.) Hi." } << QStringList();
    // The @ is removed and the name keeps its mixed case, so the capitals rule does not apply to
    // forced cues.
    QTest::newRow("forced cue") << "@McClane\nYippee." << all
                                << QStringList { "Character:McClane", "Dialogue:Yippee." }
                                << QStringList();
    // A name followed by a blank line has no speech and falls back to action. The writer relies on
    // the same rule when it puts a line under a cue without speech.
    QTest::newRow("cue needs text after it")
        << "BOB\n\nHe waits." << all << QStringList { "Action:BOB", "Action:He waits." }
        << QStringList();
    QTest::newRow("sentence in capitals ending with a period is no cue")
        << "HE RUNS.\nFast." << all << QStringList { "Action:HE RUNS. Fast." } << QStringList();
    QTest::newRow("Cyrillic cue") << "МАША\nПривет." << all
                                  << QStringList { "Character:МАША", "Dialogue:Привет." }
                                  << QStringList();
    // Devanagari has no upper and lower case, so "written in capitals" can't tell a name from a
    // sentence. Without another sign the line stays action; the next two rows supply one, an
    // extension in brackets and a leading @.
    QTest::newRow("caseless script without extension is no cue")
        << "राम\nनमस्ते" << all << QStringList { "Action:राम नमस्ते" } << QStringList();
    QTest::newRow("caseless script with extension is a cue")
        << "राम (V.O.)\nनमस्ते" << all << QStringList { "Character:राम (V.O.)", "Dialogue:नमस्ते" }
        << QStringList();
    QTest::newRow("caseless script forced cue")
        << "@राम\nनमस्ते" << all << QStringList { "Character:राम", "Dialogue:नमस्ते" } << QStringList();
    // An open bracket carries the parenthetical on to the line that closes it. The lines stay two
    // elements although merging is on, and speech starts after the closing bracket.
    QTest::newRow("parenthetical across lines")
        << "BOB\n(beat\nlooks up)\nHello." << all
        << QStringList { "Character:BOB", "Parenthetical:(beat", "Parenthetical:looks up)",
               "Dialogue:Hello." }
        << QStringList();
    // The indent is stripped before the type is decided, and the stars leave the text because
    // emphasis is resolved into formats.
    QTest::newRow("indented speech")
        << "\t\t\tJACK\n\t\t(in French)\n\t*Bonjour.*" << all
        << QStringList { "Character:JACK", "Parenthetical:(in French)", "Dialogue:Bonjour." }
        << QStringList();
    QTest::newRow("dialogue lines merge")
        << "DAN\nThen let's go.\nNow." << all
        << QStringList { "Character:DAN", "Dialogue:Then let's go. Now." } << QStringList();

    // Actions.
    QTest::newRow("action lines merge")
        << "Line one.\nLine two.\nLine three." << all
        << QStringList { "Action:Line one. Line two. Line three." } << QStringList();
    QTest::newRow("action lines without merging")
        << "Line one.\nLine two.\nLine three." << noMerge
        << QStringList { "Action:Line one.", "Action:Line two.", "Action:Line three." }
        << QStringList();
    // The ! wins over the heading pattern and is removed, which is what lets the writer keep an
    // action that looks like a heading.
    QTest::newRow("forced action")
        << "!INT. HOUSE - DAY" << all << QStringList { "Action:INT. HOUSE - DAY" } << QStringList();
    // A leading > on its own forces a transition; the closing < turns the same line into a centred
    // action. Both marks and the blanks inside them are removed.
    QTest::newRow("centred action")
        << "> THE END <" << all << QStringList { "Action:THE END [centred]" } << QStringList();
    // Notes are moved out of the text into the element's list, in order. The digest puts one space
    // before each note, so the expected string also shows that the blanks left behind were trimmed
    // from the text.
    QTest::newRow("every note kept")
        << "He waits. [[check this]] [[and this]]" << all
        << QStringList { "Action:He waits. [note check this] [note and this]" } << QStringList();
    QTest::newRow("notes of a heading dropped")
        << "INT. HOUSE - DAY [[later]]" << all << QStringList { "Heading:INT. HOUSE - DAY" }
        << QStringList();
    // The comment is cut out across the line end, which joins the two lines. The blank before it
    // and the blank after it both stay, hence the two spaces.
    QTest::newRow("boneyard across lines")
        << "He waits. /* cut\nthis */ Then leaves." << all
        << QStringList { "Action:He waits.  Then leaves." } << QStringList();
    // Without a closing mark nothing is cut; otherwise a stray opening mark would swallow the rest
    // of the script.
    QTest::newRow("unclosed boneyard kept")
        << "He waits. /* never closed" << all
        << QStringList { "Action:He waits. /* never closed" } << QStringList();
    QTest::newRow("boneyard closing before opening")
        << "A */ B /**/ C" << all << QStringList { "Action:A */ B  C" } << QStringList();
    // A note needs two adjacent opening brackets. "[ [" has a blank between them, and the last
    // bracket opens nothing.
    QTest::newRow("single brackets are no note")
        << "He [waits] [ [x]] [y[" << all << QStringList { "Action:He [waits] [ [x]] [y[" }
        << QStringList();

    // Page breaks, sections, synopses, lyrics.
    QTest::newRow("page break") << "===" << all << QStringList { "PageBreak:" } << QStringList();
    QTest::newRow("indented page break stripped")
        << "A.\n\n  ===\n\nB." << all << QStringList { "Action:A.", "PageBreak:", "Action:B." }
        << QStringList();
    // With the indent kept, the line is not recognised as a page break. It is read as a synopsis
    // instead: the first = is the marker and the remaining "==" is its text. The cast makes the
    // enum value fit the int column.
    QTest::newRow("indented page break kept")
        << "A.\n\n  ===\n\nB." << int(Parser::StripTrailingWhitespace)
        << QStringList { "Action:A.", "Synopsis:==", "Action:B." } << QStringList();
    QTest::newRow("sections and synopsis")
        << "# Act One\n\n= Meet the players.\n\n## Sequence" << all
        << QStringList { "Section:Act One [depth 1]", "Synopsis:Meet the players.",
               "Section:Sequence [depth 2]" }
        << QStringList();
    // The depth is the number of # signs. Blanks after a marker are dropped, and none are
    // required, as "=Tight" shows.
    QTest::newRow("deep section and tight synopsis")
        << "###   Deep cut\n\n=Tight" << all
        << QStringList { "Section:Deep cut [depth 3]", "Synopsis:Tight" } << QStringList();
    QTest::newRow("lyrics") << "~ la la la" << all << QStringList { "Lyrics:la la la" }
                            << QStringList();

    // White space inside headings, cues and speech collapses to single spaces.
    QTest::newRow("runs of white space in a heading, kept in action")
        << "INT.  HOUSE\t- DAY\n\nHe  waits." << all
        << QStringList { "Heading:INT. HOUSE - DAY", "Action:He  waits." } << QStringList();
    QTest::newRow("runs of spaces in a heading and in speech")
        << "INT.   GARAGE  -  NIGHT  \n\nBOB\nNo.  Never.   Ever. " << all
        << QStringList { "Heading:INT. GARAGE - NIGHT", "Character:BOB",
               "Dialogue:No. Never. Ever." }
        << QStringList();
    // A no-break space counts as white space in speech and becomes an ordinary space. The blank
    // before the line end does not add to the one that merging inserts, so "there. Bye." has a
    // single space.
    QTest::newRow("no-break and trailing space in dialogue")
        << "BOB\nHi\u00a0there. \nBye." << all
        << QStringList { "Character:BOB", "Dialogue:Hi there. Bye." } << QStringList();
    QTest::newRow("spaced cue") << "BOB  (V.O.)\nHi." << all
                                << QStringList { "Character:BOB (V.O.)", "Dialogue:Hi." }
                                << QStringList();

    // Line ends and the plain mode.
    QTest::newRow("carriage returns")
        << "INT. HOUSE - DAY\r\n\r\nHe waits.\r\n"
        << all << QStringList { "Heading:INT. HOUSE - DAY", "Action:He waits." } << QStringList();
    // With options 0 the lines are not classified: a line that would be a heading is action.
    QTest::newRow("plain mode") << "INT. HOUSE\n\nHe waits." << 0
                                << QStringList { "Action:INT. HOUSE", "Action:He waits." }
                                << QStringList();
    // Plain mode reads no title page either, and "BOB" and "Hi." remain two actions because
    // merging is off as well.
    QTest::newRow("plain mode keeps title-like text")
        << "Title: X\n\nBOB\nHi." << 0
        << QStringList { "Action:Title: X", "Action:BOB", "Action:Hi." } << QStringList();
}

// Runs once per row. QCOMPARE leaves the slot at the first mismatch, so a wrong body hides the
// title page result of that row, but the remaining rows still run.
void tst_FountainParser::rules()
{
    QFETCH(QString, text);
    QFETCH(int, options);
    QFETCH(QStringList, body);
    QFETCH(QStringList, titlePage);

    const Parser parser(text, options);
    QCOMPARE(digest(parser.body()), body);
    QCOMPARE(digest(parser.titlePage()), titlePage);
}

// Parses the same text with and without emphasis handling. In the first case the stars become
// format ranges, and emphasisMarkup() turns text plus ranges back into markers, which checks the
// range positions without naming them.
void tst_FountainParser::emphasisResolvedIntoFormats()
{
    const Parser with(QStringLiteral("BOB\n*Hi* there."), Parser::AllOptions);
    // Checked before at(1), which needs a second element to exist.
    QCOMPARE(with.body().size(), 2);
    const Fountain::Element &dialogue = with.body().at(1);
    QCOMPARE(dialogue.text, QStringLiteral("Hi there."));
    QString marked;
    Fountain::emphasisMarkup(dialogue.text, dialogue.formats, marked);
    QCOMPARE(marked, QStringLiteral("*Hi* there."));

    const Parser without(QStringLiteral("BOB\n*Hi* there."),
        Parser::StripLeadingWhitespace | Parser::StripTrailingWhitespace);
    QCOMPARE(without.body().at(1).text, QStringLiteral("*Hi* there."));
    QVERIFY(without.body().at(1).formats.isEmpty());
}

// The expected strings hold the text with its markers put back, so one comparison covers both the
// type and the emphasised range.
void tst_FountainParser::emphasisDoesNotHideTheType_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("body"); // "Type:text with its emphasis as markers"

    QTest::newRow("italic parenthetical")
        << "BOB\n*(bored)*\nFine."
        << QStringList { "Character:BOB", "Parenthetical:*(bored)*", "Dialogue:Fine." };
    QTest::newRow("bold shot") << "**CLOSE ON**:" << QStringList { "Shot:**CLOSE ON**:" };
    // The type is decided on the text without its markers. Capitals and the exchange of full stop
    // for colon then apply, and the bold range still covers just the eight characters of "CLOSE
    // ON".
    QTest::newRow("bold shot with a full stop")
        << "**Close on**." << QStringList { "Shot:**CLOSE ON**:" };
    QTest::newRow("bold transition") << "**CUT TO:**" << QStringList { "Transition:**CUT TO:**" };
    // As this transition is forced, the full stop stays, and it stays inside the bold range.
    QTest::newRow("forced bold transition")
        << ">**fade out.**" << QStringList { "Transition:**FADE OUT.**" };
    QTest::newRow("italic cue") << "*BOB*\nHi."
                                << QStringList { "Character:*BOB*", "Dialogue:Hi." };
    // The @ and the ^ stand outside the stars and are both removed. Dual dialogue is not visible
    // in these strings, because the slot prints type and text without the digest's suffixes.
    QTest::newRow("forced bold cue of a dual dialogue")
        << "ALICE\nHi.\n\n@**BOB** ^\nHo."
        << QStringList { "Character:ALICE", "Dialogue:Hi.", "Character:**BOB**", "Dialogue:Ho." };
    QTest::newRow("bold forced heading")
        << ".**int. house**" << QStringList { "Heading:**INT. HOUSE**" };
    QTest::newRow("underlined synopsis") << "= _Twist_" << QStringList { "Synopsis:_Twist_" };
    // A single star has no partner, so it stays in the text and makes no range.
    QTest::newRow("one star is no marker")
        << "BOB\n(2 * 3)\nSix."
        << QStringList { "Character:BOB", "Parenthetical:(2 * 3)", "Dialogue:Six." };
}

// Builds its own strings instead of calling digest(), which leaves emphasis out.
void tst_FountainParser::emphasisDoesNotHideTheType()
{
    QFETCH(QString, text);
    QFETCH(QStringList, body);

    const Parser parser(text, Parser::AllOptions);
    QStringList marked;
    for (const Fountain::Element &e : parser.body()) {
        QString markup;
        Fountain::emphasisMarkup(e.text, e.formats, markup);
        marked << elementTypeName(e.type) + QLatin1Char(':') + markup;
    }
    QCOMPARE(marked, body);
}

// These three fields must be back at their defaults in a finished body. The sample mixes Latin and
// Cyrillic lines so that hasNonLatinLetters has a reason to be set along the way.
void tst_FountainParser::parseAidsAreEmptied()
{
    const Parser parser(QStringLiteral("INT. HOUSE - DAY\n\nМАША\nПривет."), Parser::AllOptions);
    // An empty body would pass the loop below without a single check.
    QVERIFY(!parser.body().isEmpty());
    for (const Fountain::Element &e : parser.body()) {
        QVERIFY(e.trimmedText.isEmpty());
        QVERIFY(e.simplifiedText.isEmpty());
        QVERIFY(!e.hasNonLatinLetters);
    }
}

void tst_FountainParser::readsDevice()
{
    QByteArray bytes = QStringLiteral("МАША\nПривет.").toUtf8();
    // The buffer reads from bytes through a pointer, so bytes has to outlive it. It is handed over
    // closed: the parser opens it, decodes UTF-8 and closes it again.
    QBuffer buffer(&bytes);
    const Parser parser(&buffer, Parser::AllOptions);
    QCOMPARE(digest(parser.body()), QStringList({ "Character:МАША", "Dialogue:Привет." }));
    QVERIFY(!buffer.isOpen());
}

// A device that won't open gives an empty result, with no error to ask for. A caller that must
// tell this from an empty script has to check the device itself.
void tst_FountainParser::deviceThatCannotBeOpened()
{
    QFile missing(QStringLiteral("/nonexistent/folder/script.fountain"));
    const Parser parser(&missing, Parser::AllOptions);
    QVERIFY(parser.body().isEmpty());
    QVERIFY(parser.titlePage().isEmpty());
    QVERIFY(!missing.isOpen());

    // The cast selects the device constructor, which accepts null and leaves the body empty.
    const Parser none(static_cast<QIODevice *>(nullptr), Parser::AllOptions);
    QVERIFY(none.body().isEmpty());
}

// If the three mark bytes were kept as a character, the first key would not be "title" and the
// title page would go unrecognised.
void tst_FountainParser::byteOrderMarkDoesNotHideTitlePage()
{
    QByteArray bytes = QByteArray("\xEF\xBB\xBF") + "Title: A\n\nHe waits.";
    QBuffer buffer(&bytes);
    const Parser parser(&buffer, Parser::AllOptions);
    QCOMPARE(digest(parser.titlePage()), QStringList { "title=A" });
    QCOMPARE(digest(parser.body()), QStringList { "Action:He waits." });
}

// Counts taken by reading the files by hand.
void tst_FountainParser::sharedFiles_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("headings");
    QTest::addColumn<int>("characters");
    QTest::addColumn<int>("dualCues");
    QTest::addColumn<int>("transitions");
    QTest::addColumn<int>("sections");
    QTest::addColumn<int>("synopses");
    QTest::addColumn<int>("centred");
    QTest::addColumn<QStringList>("titleKeys");

    // Read in column order: 8 headings, 20 cues of which 1 is dual, 7 transitions, no sections or
    // synopses, and 3 centred lines.
    QTest::newRow("brick-and-steel")
        << "brick-and-steel.fountain" << 8 << 20 << 1 << 7 << 0 << 0 << 3
        << QStringList { "title", "credit", "authors", "source", "draft date", "contact" };
    QTest::newRow("the-last-birthday-card")
        << "the-last-birthday-card.fountain" << 47 << 134 << 0 << 25 << 28 << 7 << 1
        << QStringList { "title", "credit", "authors", "draft date", "contact" };
    QTest::newRow("cyrillic") << "cyrillic.fountain" << 0 << 1 << 0 << 0 << 0 << 0 << 0
                              << QStringList { "title", "authors" };
}

// Parses a whole file and compares totals. The parser is silent about a file it can't open, so a
// wrong path shows up here as a count of 0 where the row expects more.
void tst_FountainParser::sharedFiles()
{
    QFETCH(QString, fileName);
    QFETCH(int, headings);
    QFETCH(int, characters);
    QFETCH(int, dualCues);
    QFETCH(int, transitions);
    QFETCH(int, sections);
    QFETCH(int, synopses);
    QFETCH(int, centred);
    QFETCH(QStringList, titleKeys);

    QFile file(TestSupport::screenplayPath(fileName));
    const Parser parser(&file, Parser::AllOptions);

    // Keyed by element type. A type that does not occur has no entry, and value() then returns 0,
    // which the rows with zero counts depend on.
    QMap<int, int> counts;
    int dual = 0;
    int centredCount = 0;
    for (const Fountain::Element &e : parser.body()) {
        counts[e.type] += 1;
        // Dual and centred are flags on an element, not types, so they are counted beside the map;
        // a dual cue is counted under Character as well.
        dual += e.isDualDialogue ? 1 : 0;
        centredCount += e.isCentered ? 1 : 0;
    }
    QCOMPARE(counts.value(Fountain::Element::Heading), headings);
    QCOMPARE(counts.value(Fountain::Element::Character), characters);
    QCOMPARE(dual, dualCues);
    QCOMPARE(counts.value(Fountain::Element::Transition), transitions);
    QCOMPARE(counts.value(Fountain::Element::Section), sections);
    QCOMPARE(counts.value(Fountain::Element::Synopsis), synopses);
    QCOMPARE(centredCount, centred);

    // The keys are compared as a list, so their order in the file matters as well as their names.
    QStringList keys;
    for (const auto &pair : parser.titlePage())
        keys.append(pair.first);
    QCOMPARE(keys, titleKeys);
}

// Starts a QCoreApplication, so the tests need no display. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_FountainParser)

#include "tst_fountainparser.moc"
