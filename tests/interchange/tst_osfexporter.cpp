/*
 * Exports screenplays built in code to Open Screenplay Format XML and checks the result element by
 * element. A test adds scenes, notes or formats to the shared document, calls exportNow() and
 * walks the parsed tree; the raw bytes are kept for what a parser would hide. Covered are the
 * order of the top-level blocks, page settings, styles, paragraphs with their text runs, title
 * page, lists and the notes extension. In the paragraphs block an enabled scene heading comes
 * first, so a scene's own elements start at index 1.
 */
#include "exporttesting.h"

#include "formatting/sceneelementformat.h"
#include "formatting/screenplayformat.h"
#include "formatting/screenplaypagelayout.h"
#include "interchange/osfexporter.h"
#include "model/notebook/note.h"
#include "model/notebook/notes.h"
#include "model/screenplay/scenedualdialogue.h"
#include "model/structure/character.h"

#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

using namespace ExportTesting;

namespace {

QStringList tagNames(const QDomNode &parent)
{
    QStringList names;
    for (QDomNode node = parent.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (node.isComment())
            names << QStringLiteral("#comment");
        else if (node.isElement())
            names << node.toElement().tagName();
    }
    return names;
}

// One entry per run, so the result shows where the exporter split the text. Callers that care only
// about the wording join the entries.
QStringList runTexts(const QDomElement &para)
{
    QStringList texts;
    for (const QDomElement &run : childElements(para, QStringLiteral("text")))
        texts << run.text();
    return texts;
}

// In the exported notes block the title becomes the label and the content becomes the element's
// text.
Note *addTextNote(Notes *notes, const QString &title, const QString &content)
{
    Note *note = notes->addTextNote();
    note->setTitle(title);
    note->setContent(content);
    return note;
}

} // namespace

class tst_OsfExporter : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each data row too, so scenes, paper size and style changes don't carry over.
    void init() { resetDocument(); }

    void documentOutline();
    void pageSettings_data();
    void pageSettings();
    void builtinStyles();
    void headingAndParagraphs();
    void disabledHeadingWithSynopsis();
    void synopsisAndNotesKeepLineFeeds();
    void optionsOffKeepTheNotesBlock();
    void noTextNotesNoExtension();
    void parentheticalLosesItsBrackets_data();
    void parentheticalLosesItsBrackets();
    void dualDialogueMarksTheLeftSpeaker();
    void textRuns();
    void titlePage();
    void lists();
    void breaksOnlyAndEmptyScreenplay();

private:
    QDomDocument exportNow(OsfExporter *exporter = nullptr);
    // Gives a null element if the block is missing, which is not the same as a block without
    // children; breaksOnlyAndEmptyScreenplay() relies on the difference.
    QDomElement paragraphs(const QDomDocument &doc)
    {
        return doc.documentElement().firstChildElement(QStringLiteral("paragraphs"));
    }

    QTemporaryDir m_dir;
    // The bytes of the last successful export, for checks on the XML declaration and on escapes,
    // which are gone after parsing.
    QByteArray m_bytes;
};

// A failed export gives a null document. Lookups in it return null elements instead of crashing,
// so the caller's comparisons are what fail.
QDomDocument tst_OsfExporter::exportNow(OsfExporter *exporter)
{
    const std::optional<QByteArray> bytes
        = exportToFile(exporter, m_dir.filePath(QStringLiteral("out.xml")));
    if (!bytes)
        return QDomDocument();
    m_bytes = *bytes;
    return parseXml(m_bytes);
}

void tst_OsfExporter::documentOutline()
{
    ScreenplayElement *element = addScene(QStringLiteral("HOUSE"));
    // Without a text note the notes block and the comment ahead of it would not be written, and
    // the outline below would be shorter.
    addTextNote(element->scene()->notes(), QStringLiteral("Idea"), QStringLiteral("More rain."));

    const QDomDocument doc = exportNow();
    // Checked on the bytes, since the tree doesn't show that the root follows the declaration
    // after a single line feed.
    QVERIFY(m_bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<document"));
    const QDomElement root = doc.documentElement();
    QCOMPARE(
        root.attribute(QStringLiteral("type")), QStringLiteral("Open Screenplay Format document"));
    QCOMPARE(root.attribute(QStringLiteral("version")), QStringLiteral("41"));
    // The order is compared as well as the names. The first comment holds the page details, the
    // second introduces the notes.
    QCOMPARE(tagNames(root),
        QStringList({ "info", "#comment", "settings", "styles", "paragraphs", "titlepage",
            "a_pages", "ab_pages", "spelling", "lists", "#comment", "notes" }));

    const QDomElement info = root.firstChildElement(QStringLiteral("info"));
    const QString uuid = info.attribute(QStringLiteral("uuid"));
    const QString draft = info.attribute(QStringLiteral("draft_uuid"));
    // 32 hex digits and 4 hyphens make 36. QUuid also parses the form in braces, which has 38
    // characters, so the parse check alone would let that through.
    QCOMPARE(uuid.length(), 36);
    QVERIFY(!QUuid::fromString(uuid).isNull());
    QVERIFY(uuid != draft);
    QCOMPARE(info.attribute(QStringLiteral("pagecount")), QStringLiteral("0"));

    // The expected text is built from the live layout, so the test holds for whichever paper size
    // and resolution are the defaults.
    const ScreenplayPageLayout *layout = document()->formatting()->pageLayout();
    const bool letter = layout->paperSize() == ScreenplayPageLayout::Letter;
    // Each arg() fills the lowest marker left, so the calls must follow the numbering: top,
    // bottom, left, right. Qt reads "%10" as marker ten, not as marker one and a zero.
    const QString details
        = QStringLiteral(" paperSize=%1 resolution=%2 paperRect=(%3x%4) margins(T=%5 B=%6 L=%7 "
                         "R=%8) paperMM=(%9x%10) ")
              .arg(letter ? "Letter" : "A4")
              .arg(layout->resolution())
              .arg(layout->paperRect().width())
              .arg(layout->paperRect().height())
              .arg(layout->topMargin())
              .arg(layout->bottomMargin())
              .arg(layout->leftMargin())
              .arg(layout->rightMargin())
              .arg(letter ? 215.9 : 210)
              .arg(letter ? 279.4 : 297);
    // The info element is the first child and the notes block the last, so each comment is reached
    // as the neighbour of one of them.
    QCOMPARE(root.firstChild().nextSibling().toComment().data(), details);
    QCOMPARE(root.lastChild().previousSibling().toComment().data(),
        QStringLiteral(" Quelda extended notes \u2014 safe to ignore for other OSF readers "));
}

// Sizes are written in tenths of a millimetre: Letter is 215.9 by 279.4 mm, giving 2159 and 2794,
// and A4 is 210 by 297 mm, giving 2100 and 2970.
void tst_OsfExporter::pageSettings_data()
{
    QTest::addColumn<int>("paperSize");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::newRow("letter") << int(ScreenplayPageLayout::Letter) << "2159"
                            << "2794";
    QTest::newRow("a4") << int(ScreenplayPageLayout::A4) << "2100"
                        << "2970";
}

void tst_OsfExporter::pageSettings()
{
    QFETCH(int, paperSize);
    QFETCH(QString, width);
    QFETCH(QString, height);

    addScene(QStringLiteral("HOUSE"));
    ScreenplayPageLayout *layout = document()->formatting()->pageLayout();
    layout->setPaperSize(ScreenplayPageLayout::PaperSize(paperSize));
    // Comes before the export and before the margins are read below, so that both sides of the
    // comparison use the new paper size.
    layout->evaluateRectsNow();

    const QDomElement settings
        = exportNow().documentElement().firstChildElement(QStringLiteral("settings"));
    QCOMPARE(settings.attribute(QStringLiteral("page_width")), width);
    QCOMPARE(settings.attribute(QStringLiteral("page_height")), height);
    // Margins are in dots and an inch is 254 tenths of a millimetre, so 96 dots at 96 dpi become
    // 254. The fallback avoids dividing by zero when no resolution is known.
    const qreal dpi = layout->resolution() > 0 ? layout->resolution() : 96;
    QCOMPARE(settings.attribute(QStringLiteral("margin_top")),
        QString::number(qRound(layout->topMargin() * 254 / dpi)));
    QCOMPARE(settings.attribute(QStringLiteral("margin_left")),
        QString::number(qRound(layout->leftMargin() * 254 / dpi)));
    QCOMPARE(settings.attribute(QStringLiteral("cont_text")), QStringLiteral("(cont'd)"));
    // A missing attribute also reads as an empty string, so the next check is needed to show that
    // it is there and empty.
    QCOMPARE(settings.attribute(QStringLiteral("page_footer")), QString());
    QVERIFY(settings.hasAttribute(QStringLiteral("page_footer")));
    QCOMPARE(settings.attribute(QStringLiteral("pagenumber_mode")), QStringLiteral("1AB"));
    // Pins the complete set of attributes, including those not compared one by one.
    QCOMPARE(settings.attributes().count(), 31);
}

void tst_OsfExporter::builtinStyles()
{
    addScene(QStringLiteral("HOUSE"));
    SceneElementFormat *character
        = document()->formatting()->elementFormat(SceneElement::Character);
    // Only Character is changed, so the values can be told apart from those of the untouched
    // Action style further down.
    character->setFontBold(SceneElementFormat::Set);
    character->setFontPointSize(14);

    const QDomElement styles
        = exportNow().documentElement().firstChildElement(QStringLiteral("styles"));
    QCOMPARE(tagNames(styles),
        QStringList({ "style", "style", "style", "style", "style", "style", "style", "style",
            "header_style", "footer_style" }));
    QStringList names;
    QStringList indexes;
    // Asking for "style" leaves out the header and footer styles, which have tag names of their
    // own.
    for (const QDomElement &style : childElements(styles, QStringLiteral("style"))) {
        names << style.attribute(QStringLiteral("name"));
        indexes << style.attribute(QStringLiteral("builtin_index"));
    }
    QCOMPARE(names,
        QStringList({ "Normal Text", "Scene Heading", "Action", "Character", "Parenthetical",
            "Dialogue", "Transition", "Shot" }));
    // The index equals the position, so reordering the styles would also change the numbers
    // written to files.
    QCOMPARE(indexes, QStringList({ "0", "1", "2", "3", "4", "5", "6", "7" }));

    const QList<QDomElement> list = childElements(styles, QStringLiteral("style"));
    // The root of the style tree: it has no base and must name a font itself, while the header and
    // footer styles and the Character style build on it.
    const QDomElement normal = list.at(0);
    QVERIFY(!normal.hasAttribute(QStringLiteral("basestyle")));
    QVERIFY(!normal.attribute(QStringLiteral("font")).isEmpty());

    const QDomElement characterStyle = list.at(3);
    QCOMPARE(characterStyle.attribute(QStringLiteral("basestyle")), QStringLiteral("Normal Text"));
    QCOMPARE(characterStyle.attribute(QStringLiteral("style_enter")), QStringLiteral("Dialogue"));
    QCOMPARE(
        characterStyle.attribute(QStringLiteral("style_tab_before")), QStringLiteral("Action"));
    QCOMPARE(characterStyle.attribute(QStringLiteral("style_tab_after")),
        QStringLiteral("Parenthetical"));
    QCOMPARE(characterStyle.attribute(QStringLiteral("keepwithnext")), QStringLiteral("1"));
    QCOMPARE(characterStyle.attribute(QStringLiteral("bold")), QStringLiteral("1"));
    QCOMPARE(characterStyle.attribute(QStringLiteral("size")), QStringLiteral("14"));

    // What doesn't apply to a style is left out altogether, not written as empty or zero.
    const QDomElement action = list.at(2);
    QVERIFY(!action.hasAttribute(QStringLiteral("style_enter")));
    QCOMPARE(action.attribute(QStringLiteral("style_tab_before")), QStringLiteral("Character"));
    QVERIFY(!action.hasAttribute(QStringLiteral("keepwithnext")));
    QVERIFY(!action.hasAttribute(QStringLiteral("bold")));
    // A size left to the default font is written as 12.
    QCOMPARE(action.attribute(QStringLiteral("size")), QStringLiteral("12"));

    for (const QString &name : { QStringLiteral("header_style"), QStringLiteral("footer_style") })
        QCOMPARE(styles.firstChildElement(name).attribute(QStringLiteral("basestyle")),
            QStringLiteral("Normal Text"));
}

void tst_OsfExporter::headingAndParagraphs()
{
    ScreenplayElement *element = addScene(QStringLiteral("HOUSE"),
        { { SceneElement::Action, "Rain." }, { SceneElement::Character, "Anna" },
            { SceneElement::Dialogue, "Hi." }, { SceneElement::Shot, "close" },
            { SceneElement::Transition, "cut to" } });
    element->scene()->setColor(QColor(10, 200, 30));

    const QList<QDomElement> paras = childElements(paragraphs(exportNow()));
    // One heading and the five elements of the scene.
    QCOMPARE(paras.size(), 6);
    const QDomElement heading = paras.at(0);
    QCOMPARE(heading.attribute(QStringLiteral("id")), element->scene()->id());
    QVERIFY(!heading.hasAttribute(QStringLiteral("synopsis")));
    // The style has to come before the text runs.
    QCOMPARE(heading.firstChildElement().tagName(), QStringLiteral("style"));
    QCOMPARE(
        heading.firstChildElement(QStringLiteral("style")).attribute(QStringLiteral("basestyle")),
        QStringLiteral("Scene Heading"));
    QCOMPARE(runTexts(heading), QStringList { "INT. HOUSE - NIGHT" });

    QStringList styles;
    QStringList texts;
    // Starts after the heading. An id on an ordinary paragraph would be wrong, as it identifies
    // the scene.
    for (int i = 1; i < paras.size(); ++i) {
        styles << paras.at(i)
                      .firstChildElement(QStringLiteral("style"))
                      .attribute(QStringLiteral("basestyle"));
        texts << runTexts(paras.at(i)).join(QString());
        QVERIFY(!paras.at(i).hasAttribute(QStringLiteral("id")));
    }
    QCOMPARE(styles, QStringList({ "Action", "Character", "Dialogue", "Shot", "Transition" }));
    // The text is exported as it is displayed, not as typed: "Anna" becomes "ANNA", "close"
    // becomes "CLOSE:" and "cut to" becomes "CUT TO:". Action and dialogue stay unchanged.
    QCOMPARE(texts, QStringList({ "Rain.", "ANNA", "Hi.", "CLOSE:", "CUT TO:" }));
    QCOMPARE(
        paras.at(1).firstChildElement(QStringLiteral("text")).attribute(QStringLiteral("font")),
        QStringLiteral("Courier Prime"));
}

// A disabled heading normally leaves no paragraph. If the scene has a synopsis, though, a
// paragraph with a style and no text is written to carry it along with the scene id.
void tst_OsfExporter::disabledHeadingWithSynopsis()
{
    ScreenplayElement *withSynopsis = addScene(QStringLiteral("HOUSE"));
    withSynopsis->scene()->heading()->setEnabled(false);
    withSynopsis->scene()->setSynopsis(QStringLiteral("Only a synopsis."));
    ScreenplayElement *bare
        = addScene(QStringLiteral("GARDEN"), { { SceneElement::Action, "Go." } });
    bare->scene()->heading()->setEnabled(false);

    const QList<QDomElement> paras = childElements(paragraphs(exportNow()));
    // The carrier paragraph of the first scene and the action of the second, whose own heading
    // leaves nothing behind.
    QCOMPARE(paras.size(), 2);
    QCOMPARE(paras.at(0).attribute(QStringLiteral("id")), withSynopsis->scene()->id());
    QCOMPARE(tagNames(paras.at(0)), QStringList { "style" });
    QCOMPARE(paras.at(0).attribute(QStringLiteral("synopsis_color")),
        withSynopsis->scene()->color().name());
    QCOMPARE(runTexts(paras.at(1)), QStringList { "Go." });
}

// XML turns a raw line feed inside an attribute into a space on reading, so it must be written as
// a character reference to survive. Reading "Line one\nLine two" back shows that it was.
void tst_OsfExporter::synopsisAndNotesKeepLineFeeds()
{
    ScreenplayElement *element = addScene(QStringLiteral("HOUSE"));
    Scene *scene = element->scene();
    scene->setSynopsis(QStringLiteral("Line one\nLine two"));
    addTextNote(scene->notes(), QStringLiteral("First"), QStringLiteral("a\nb"));
    addTextNote(scene->notes(), QStringLiteral("Second"), QStringLiteral("c"));

    const QDomElement heading = childElements(paragraphs(exportNow())).at(0);
    QCOMPARE(heading.attribute(QStringLiteral("synopsis")), QStringLiteral("Line one\nLine two"));
    // The contents of both notes are joined by a line feed, without their titles: "a\nb" and "c"
    // give "a\nb\nc".
    QCOMPARE(heading.attribute(QStringLiteral("note")), QStringLiteral("a\nb\nc"));
    // Never the escape written as literal text.
    QVERIFY(!m_bytes.contains("&amp;#x"));
    // The same mistake seen from the other side: a doubly escaped reference would turn up as text
    // in the parsed value.
    QVERIFY(!heading.attribute(QStringLiteral("synopsis")).contains(QStringLiteral("&#")));
}

// The two options govern only the attributes on the scene heading. The notes block at the end of
// the file is written regardless, so turning them off loses no text note.
void tst_OsfExporter::optionsOffKeepTheNotesBlock()
{
    ScreenplayElement *element = addScene(QStringLiteral("HOUSE"));
    element->scene()->setSynopsis(QStringLiteral("Synopsis."));
    addTextNote(element->scene()->notes(), QStringLiteral("Scene note"), QStringLiteral("Text."));
    addTextNote(
        document()->structure()->notes(), QStringLiteral("Story"), QStringLiteral("Theme."));
    addScene(QStringLiteral("GARDEN"), { { SceneElement::Character, "Anna" } });
    Character *anna = document()->structure()->addCharacter(QStringLiteral("Anna"));
    addTextNote(anna->notes(), QStringLiteral("Backstory"), QStringLiteral("Grew up here."));
    // Not a text note, so it must not show up; the count of three below would become four.
    anna->notes()->addCheckListNote();
    // The structure's names follow the scenes at the next turn of the event loop.
    QTRY_VERIFY_WITH_TIMEOUT(
        document()->structure()->characterNames().contains(QStringLiteral("ANNA")), 30000);

    // Options have to be set before exportNow(), which does the writing.
    auto *exporter = new OsfExporter;
    exporter->setIncludeSceneSynopsis(false);
    exporter->setIncludeSceneNotes(false);
    const QDomDocument doc = exportNow(exporter);
    const QDomElement heading = childElements(paragraphs(doc)).at(0);
    QVERIFY(!heading.hasAttribute(QStringLiteral("synopsis")));
    QVERIFY(!heading.hasAttribute(QStringLiteral("synopsis_color")));
    QVERIFY(!heading.hasAttribute(QStringLiteral("note")));

    const QList<QDomElement> notes
        = childElements(doc.documentElement().firstChildElement(QStringLiteral("notes")));
    // Story notes come first, then those of scenes, then those of characters.
    QCOMPARE(notes.size(), 3);
    QCOMPARE(notes.at(0).attribute(QStringLiteral("type")), QStringLiteral("story"));
    // A story note belongs to the whole structure, so it has nothing to refer to.
    QVERIFY(!notes.at(0).hasAttribute(QStringLiteral("id")));
    QVERIFY(!notes.at(0).hasAttribute(QStringLiteral("ref")));
    QCOMPARE(notes.at(0).attribute(QStringLiteral("label")), QStringLiteral("Story"));
    QCOMPARE(notes.at(0).text(), QStringLiteral("Theme."));

    QCOMPARE(notes.at(1).attribute(QStringLiteral("type")), QStringLiteral("scene"));
    // The id matches the one on the scene's heading paragraph, which ties the note to its scene;
    // the ref repeats the heading as readable text.
    QCOMPARE(notes.at(1).attribute(QStringLiteral("id")), element->scene()->id());
    QCOMPARE(notes.at(1).attribute(QStringLiteral("ref")), QStringLiteral("INT. HOUSE - NIGHT"));

    QCOMPARE(notes.at(2).attribute(QStringLiteral("type")), QStringLiteral("character"));
    QCOMPARE(notes.at(2).attribute(QStringLiteral("ref")), QStringLiteral("ANNA"));
    QCOMPARE(notes.at(2).attribute(QStringLiteral("label")), QStringLiteral("Backstory"));
    QCOMPARE(notes.at(2).text(), QStringLiteral("Grew up here."));
}

// With nothing but a checklist the whole extension is dropped: no notes block, no comment before
// it and no attribute on the heading. The one comment left is the page details.
void tst_OsfExporter::noTextNotesNoExtension()
{
    ScreenplayElement *element = addScene(QStringLiteral("HOUSE"));
    element->scene()->notes()->addCheckListNote();

    const QDomDocument doc = exportNow();
    QVERIFY(doc.documentElement().firstChildElement(QStringLiteral("notes")).isNull());
    QCOMPARE(tagNames(doc.documentElement()).count(QStringLiteral("#comment")), 1);
    QVERIFY(!childElements(paragraphs(doc)).at(0).hasAttribute(QStringLiteral("note")));
}

// The italic range counts from the start of the text as typed, brackets included, and -1 means no
// formatting. The last column has one entry per run, empty where the attribute is missing.
void tst_OsfExporter::parentheticalLosesItsBrackets_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("italicStart");
    QTest::addColumn<int>("italicLength");
    QTest::addColumn<QStringList>("runs");
    QTest::addColumn<QStringList>("italic");

    QTest::newRow("wrapped") << "(whispers)" << -1 << 0 << QStringList { "whispers" }
                             << QStringList { "" };
    QTest::newRow("unwrapped") << "whispers" << -1 << 0 << QStringList { "whispers" }
                               << QStringList { "" };
    // Characters 1 to 8 are the word between the brackets. Once the bracket is gone the range must
    // move back by one, or the last letter's format would be off and the run would split.
    QTest::newRow("wrapped and formatted")
        << "(whispers)" << 1 << 8 << QStringList { "whispers" } << QStringList { "1" };
    QTest::newRow("unwrapped, partly formatted")
        << "then loud" << 5 << 4 << QStringList { "then ", "loud" } << QStringList { "", "1" };
    // The blanks go with the brackets, so the range starting at 2 has to move back by two to cover
    // "beat" as a single run.
    QTest::newRow("blanks inside the brackets")
        << "( beat )" << 2 << 4 << QStringList { "beat" } << QStringList { "1" };
}

void tst_OsfExporter::parentheticalLosesItsBrackets()
{
    QFETCH(QString, text);
    QFETCH(int, italicStart);
    QFETCH(int, italicLength);
    QFETCH(QStringList, runs);
    QFETCH(QStringList, italic);

    ScreenplayElement *element
        = addScene(QStringLiteral("HOUSE"), { { SceneElement::Parenthetical, text } });
    // Rows with -1 set no formats at all, which tests text without any ranges.
    if (italicStart >= 0)
        element->scene()->elementAt(0)->setTextFormats(
            { formatRange(italicStart, italicLength, italicFormat()) });

    const QDomElement para = childElements(paragraphs(exportNow())).at(1);
    QCOMPARE(runTexts(para), runs);
    QStringList italics;
    for (const QDomElement &run : childElements(para, QStringLiteral("text")))
        italics << run.attribute(QStringLiteral("italic"));
    QCOMPARE(italics, italic);
}

void tst_OsfExporter::dualDialogueMarksTheLeftSpeaker()
{
    ScreenplayElement *element = addScene(QStringLiteral("HOUSE"),
        { { SceneElement::Character, "Anna" }, { SceneElement::Dialogue, "Left." },
            { SceneElement::Character, "Ben" }, { SceneElement::Dialogue, "Right." } });
    Scene *scene = element->scene();
    // Index 0 is the first speaker, whose dialogue and the next speaker's lines form the pair. A
    // null result means that no pair was made, and the marks below would then mean nothing.
    QVERIFY(scene->createDualDialogue(scene->elementAt(0)) != nullptr);

    const QList<QDomElement> paras = childElements(paragraphs(exportNow()));
    QStringList marks;
    for (int i = 1; i < paras.size(); ++i)
        marks << paras.at(i)
                     .firstChildElement(QStringLiteral("style"))
                     .attribute(QStringLiteral("dualdialogue"));
    // Only the left speaker's name is marked; neither dialogue nor the right speaker carries the
    // attribute.
    QCOMPARE(marks, QStringList({ "1", "", "", "" }));
}

// "bold" covers 11 to 14, "semi" 17 to 20 and "coloured" 26 to 33. The gaps between them become
// runs of their own, which makes six. The empty range at 22 must not cut " and " in two.
void tst_OsfExporter::textRuns()
{
    ScreenplayElement *element = addScene(QStringLiteral("HOUSE"),
        { { SceneElement::Action, "Plain then bold, semi and coloured" } });
    QTextCharFormat semiBold;
    semiBold.setFontWeight(600);
    QTextCharFormat coloured;
    coloured.setForeground(QColor(255, 0, 0));
    coloured.setBackground(QColor(0, 0, 255));
    coloured.setFontUnderline(true);
    coloured.setFontStrikeOut(true);
    element->scene()->elementAt(0)->setTextFormats(
        { formatRange(11, 4, boldFormat()), formatRange(17, 4, semiBold),
            formatRange(22, 0, boldFormat()), formatRange(26, 8, coloured) });

    const QDomElement para = childElements(paragraphs(exportNow())).at(1);
    const QList<QDomElement> runs = childElements(para, QStringLiteral("text"));
    QCOMPARE(
        runTexts(para), QStringList({ "Plain then ", "bold", ", ", "semi", " and ", "coloured" }));
    QCOMPARE(runs.at(1).attribute(QStringLiteral("bold")), QStringLiteral("1"));
    // A weight of 600 still gets its own run but isn't written as bold.
    QVERIFY(!runs.at(3).hasAttribute(QStringLiteral("bold")));
    // A plain run carries just one attribute, the font that headingAndParagraphs() looks at; unset
    // formats add nothing.
    QCOMPARE(runs.at(0).attributes().count(), 1);
    QCOMPARE(runs.at(5).attribute(QStringLiteral("color")), QStringLiteral("#ff0000"));
    QCOMPARE(runs.at(5).attribute(QStringLiteral("bgcolor")), QStringLiteral("#0000ff"));
    QCOMPARE(runs.at(5).attribute(QStringLiteral("underline")), QStringLiteral("1"));
    QCOMPARE(runs.at(5).attribute(QStringLiteral("strikethrough")), QStringLiteral("1"));
}

void tst_OsfExporter::titlePage()
{
    addScene(QStringLiteral("HOUSE"));
    Screenplay *s = screenplay();
    s->setTitle(QStringLiteral("The Film"));
    s->setAuthor(QStringLiteral("Ann Writer"));
    s->setEmail(QStringLiteral("ann@example.com"));
    s->setVersion(QStringLiteral("Draft 2"));

    const QDomElement titlePage
        = exportNow().documentElement().firstChildElement(QStringLiteral("titlepage"));
    QStringList bookmarks;
    QStringList values;
    // Takes every child, so an additional paragraph would lengthen both lists and fail the
    // comparisons.
    for (const QDomElement &para : childElements(titlePage)) {
        bookmarks << para.attribute(QStringLiteral("bookmark"));
        values << runTexts(para).join(QString());
        const QDomElement style = para.firstChildElement(QStringLiteral("style"));
        QCOMPARE(style.attribute(QStringLiteral("basestyle")), QStringLiteral("Normal Text"));
        QCOMPARE(style.attribute(QStringLiteral("align")), QStringLiteral("center"));
    }
    // The bookmark tells a reader which field a paragraph holds, as the style is the same for all
    // of them.
    QCOMPARE(bookmarks, QStringList({ "Title", "Author", "Email", "Version" }));
    QCOMPARE(values, QStringList({ "The Film", "Ann Writer", "ann@example.com", "Draft 2" }));
}

// ROOF is used twice and before HOUSE, yet the locations come out sorted and without duplicates.
// CELLAR is left out because its heading is disabled.
void tst_OsfExporter::lists()
{
    addScene(QStringLiteral("ROOF"), { { SceneElement::Character, "Ben" } });
    addScene(QStringLiteral("HOUSE"), { { SceneElement::Character, "Anna" } });
    addScene(QStringLiteral("ROOF"));
    ScreenplayElement *off = addScene(QStringLiteral("CELLAR"));
    off->scene()->heading()->setEnabled(false);

    const QDomElement lists
        = exportNow().documentElement().firstChildElement(QStringLiteral("lists"));
    QCOMPARE(tagNames(lists),
        QStringList({ "characters", "locations", "scene_intros", "scene_times", "extensions",
            "transitions", "revision_colors", "tag_categories", "highlight_rules" }));
    // Works for the lists whose items have a name attribute; the revision colours use other
    // attributes and are read separately.
    const auto names = [&lists](const QString &list) {
        QStringList result;
        for (const QDomElement &item : childElements(lists.firstChildElement(list)))
            result << item.attribute(QStringLiteral("name"));
        return result;
    };
    // Compared with the structure's own list, not with fixed names, because the structure catches
    // up with the scenes only when the event loop next runs, and this test doesn't wait for that.
    QCOMPARE(names(QStringLiteral("characters")), document()->structure()->characterNames());
    QCOMPARE(names(QStringLiteral("locations")), QStringList({ "HOUSE", "ROOF" }));
    QCOMPARE(names(QStringLiteral("scene_intros")), Structure::standardLocationTypes());
    QCOMPARE(names(QStringLiteral("scene_times")), Structure::standardMoments());
    QCOMPARE(names(QStringLiteral("extensions")),
        QStringList({ "(V.O.)", "(O.S.)", "(O.C.)", "(SUBTITLE)" }));
    QCOMPARE(names(QStringLiteral("transitions")).size(), 8);

    const QList<QDomElement> colors
        = childElements(lists.firstChildElement(QStringLiteral("revision_colors")));
    // Ten colours with indexes 0 to 9. The first has an empty mark that must still be written,
    // while the last is marked with an asterisk.
    QCOMPARE(colors.size(), 10);
    QCOMPARE(colors.at(0).attribute(QStringLiteral("mark")), QString());
    QVERIFY(colors.at(0).hasAttribute(QStringLiteral("mark")));
    QCOMPARE(colors.at(9).attribute(QStringLiteral("color_name")), QStringLiteral("Tan"));
    QCOMPARE(colors.at(9).attribute(QStringLiteral("color_index")), QStringLiteral("9"));
    QCOMPARE(colors.at(9).attribute(QStringLiteral("mark")), QStringLiteral("*"));
}

void tst_OsfExporter::breaksOnlyAndEmptyScreenplay()
{
    // Driven by hand, since exportNow() gives back only a null document on failure and the error
    // message is wanted here.
    auto *empty = new OsfExporter;
    empty->setDocument(document());
    empty->setFileName(m_dir.filePath(QStringLiteral("empty.xml")));
    QVERIFY(!empty->write());
    QCOMPARE(errorOf(empty), QStringLiteral("There are no scenes in the screenplay to export."));
    // The refusal has to come before the file is created, so that no empty file is left behind.
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("empty.xml"))));

    // A single break is enough to allow the export, even though there is still no scene. The
    // paragraphs block is then written without children instead of being left out.
    addBreak(Screenplay::Act);
    const QDomDocument doc = exportNow();
    QVERIFY(!paragraphs(doc).isNull());
    QVERIFY(childElements(paragraphs(doc)).isEmpty());
}

// The export needs no GUI application, so the test runs without a display.
QTEST_GUILESS_MAIN(tst_OsfExporter)

#include "tst_osfexporter.moc"
