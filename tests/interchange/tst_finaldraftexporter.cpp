/*
 * Builds small screenplays, exports them as Final Draft XML and compares the parsed result with
 * the structure, text and attributes expected. Most tests add scenes to the shared document, call
 * exportNow() to write a file in a temporary directory, and walk the returned DOM with small
 * helpers that flatten it into string lists. The raw bytes of the last export are kept beside the
 * DOM for checks that parsing would hide. Tests of failure and of creation through the document
 * drive an exporter directly instead. The document is reset before each test, so a test has to set
 * up its scenes before it exports.
 */
#include "exporttesting.h"

#include "interchange/finaldraftexporter.h"
#include "languages/languageengine.h"
#include "model/screenplay/scenedualdialogue.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QtTest>

using namespace ExportTesting;

namespace {

// Exposes doExport, for devices that write() never hands out.
class DirectFinalDraftExporter : public FinalDraftExporter
{
public:
    using FinalDraftExporter::doExport;
};

// Opens like a normal device but fails each transfer, which lets a test reach the exporter's write
// error path without filling a disk.
class FailingDevice : public QIODevice
{
protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64) override
    {
        // The text has to be set before returning -1, because writeErrorIsReported() expects the
        // exporter to quote it in brackets in its own message.
        setErrorString(QStringLiteral("No space left on device"));
        return -1;
    }
};

// Returns one entry per Text child, in document order, so the comparison also checks where runs
// are split. "CUT " and "TO:" as two runs differ from a single "CUT TO:".
QStringList runTexts(const QDomElement &paragraph)
{
    QStringList texts;
    for (const QDomElement &run : childElements(paragraph, QStringLiteral("Text")))
        texts << run.text();
    return texts;
}

// Gives the Type of each Paragraph child and the tag name of each other child, so an element such
// as DualDialogue keeps its place in the sequence. A Paragraph without a Type adds an empty
// string.
QStringList paragraphTypes(const QDomElement &parent)
{
    QStringList types;
    for (const QDomElement &child : childElements(parent)) {
        if (child.tagName() == QLatin1String("Paragraph"))
            types << child.attribute(QStringLiteral("Type"));
        else
            types << child.tagName();
    }
    return types;
}

} // namespace

// Qt Test runs the private slots in declaration order. A slot ending in _data fills the table for
// the slot with the same base name, which then runs once per row.
class tst_FinalDraftExporter : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row, so scenes added
    // for one row do not reach the next.
    void init() { resetDocument(); }

    void rootWatermarkAndSmartTypeLists();
    void headingsAndParagraphTypes();
    void userSceneNumbersOnly();
    void disabledHeadingWithoutSynopsisHasNoHeadingParagraph();
    void scenePropertiesColor_data();
    void scenePropertiesColor();
    void scenePropertiesTitleAndSummary();
    void synopsisOptionOff();
    void lineFeedsStayLineFeeds();
    void omittedScene();
    void dualDialogueWrittenOnce();
    void runsFollowCharacterFormats();
    void actionAlignment_data();
    void actionAlignment();
    void addedCharactersKeepTheirRun_data();
    void addedCharactersKeepTheirRun();
    void languagesMarkedExplicitly();
    void breaksOnlyGiveEmptyContent();
    void emptyScreenplayFailsAndKeepsTheFile();
    void writeErrorIsReported();
    void createdThroughTheDocument();

private:
    // Exports the current document and parses the result. A failed export gives a null
    // QDomDocument, and m_bytes then still holds the bytes of the export before it.
    QDomDocument exportNow(FinalDraftExporter *exporter = nullptr);
    QDomElement content(const QDomDocument &doc)
    {
        return doc.documentElement().firstChildElement(QStringLiteral("Content"));
    }

    QTemporaryDir m_dir;
    // Raw output of the last successful exportNow(). The XML declaration and the way characters
    // are escaped can be checked here but not in the parsed DOM.
    QByteArray m_bytes;
};

QDomDocument tst_FinalDraftExporter::exportNow(FinalDraftExporter *exporter)
{
    const std::optional<QByteArray> bytes
        = exportToFile(exporter, m_dir.filePath(QStringLiteral("out.fdx")));
    if (!bytes)
        return QDomDocument();
    m_bytes = *bytes;
    return parseXml(m_bytes);
}

void tst_FinalDraftExporter::rootWatermarkAndSmartTypeLists()
{
    // The three scenes differ in their moment: none, "day" and "DAY". Together they show how
    // missing and differently cased values end up in the TimesOfDay list.
    addScene(QStringLiteral("HOUSE"), { { SceneElement::Character, "Anna" } }, QString());
    addScene(
        QStringLiteral("GARDEN"), { { SceneElement::Character, "Ben" } }, QStringLiteral("day"));
    ScreenplayElement *third = addScene(QStringLiteral("ROOF"), {}, QStringLiteral("DAY"));
    third->scene()->heading()->setLocationType(QStringLiteral("EXT"));

    const QDomDocument doc = exportNow();
    // Checked on the bytes because the exact declaration, including the line feed before the root
    // element, is lost once the XML is parsed.
    QVERIFY(m_bytes.startsWith(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<FinalDraft"));
    const QDomElement root = doc.documentElement();
    QCOMPARE(root.tagName(), QStringLiteral("FinalDraft"));
    QCOMPARE(root.attribute(QStringLiteral("DocumentType")), QStringLiteral("Script"));
    QCOMPARE(root.attribute(QStringLiteral("Template")), QStringLiteral("No"));
    QCOMPARE(root.attribute(QStringLiteral("Version")), QStringLiteral("2"));

    QStringList children;
    for (const QDomElement &child : childElements(root))
        children << child.tagName();
    // Comparing the whole list fixes the order of the root's children as well as their presence.
    QCOMPARE(children,
        QStringList({ QStringLiteral("Content"), QStringLiteral("Watermarking"),
            QStringLiteral("SmartType") }));
    QCOMPARE(
        root.firstChildElement(QStringLiteral("Watermarking")).attribute(QStringLiteral("Text")),
        QCoreApplication::applicationName());

    const QDomElement smartType = root.firstChildElement(QStringLiteral("SmartType"));
    QStringList characters;
    for (const QDomElement &c :
        childElements(smartType.firstChildElement(QStringLiteral("Characters"))))
        characters << c.text();
    // The list must match the structure's own names in content and order. The next check shows
    // that "Anna" is held in upper case.
    QCOMPARE(characters, document()->structure()->characterNames());
    QVERIFY(characters.contains(QStringLiteral("ANNA")));

    const QDomElement times = smartType.firstChildElement(QStringLiteral("TimesOfDay"));
    QCOMPARE(times.attribute(QStringLiteral("Separator")), QStringLiteral(" - "));
    QStringList moments;
    for (const QDomElement &m : childElements(times, QStringLiteral("TimeOfDay")))
        moments << m.text();
    QStringList expected = Structure::standardMoments();
    // Moments are stored upper-cased, so "day" arrives as "DAY" and is not added twice.
    expected << QString();
    // An empty string sorts before all others, so the missing moment of the HOUSE scene has to
    // come out as the first TimeOfDay entry.
    expected.sort();
    QCOMPARE(moments, expected);
    QCOMPARE(moments.first(), QString());

    const QDomElement intros = smartType.firstChildElement(QStringLiteral("SceneIntros"));
    QCOMPARE(intros.attribute(QStringLiteral("Separator")), QStringLiteral(". "));
    QStringList introList;
    for (const QDomElement &m : childElements(intros, QStringLiteral("SceneIntro")))
        introList << m.text();
    // I/E is expected although no scene here uses it, so the list is not just gathered from the
    // headings. The entries are in sorted order.
    QCOMPARE(introList,
        QStringList({ QStringLiteral("EXT"), QStringLiteral("I/E"), QStringLiteral("INT") }));
}

void tst_FinalDraftExporter::headingsAndParagraphTypes()
{
    // The texts are given without brackets, colons or capitals, so the checks below show what the
    // export adds for each paragraph type.
    addScene(QStringLiteral("HOUSE"),
        { { SceneElement::Action, "Rain falls." }, { SceneElement::Character, "Anna" },
            { SceneElement::Parenthetical, "quietly" }, { SceneElement::Dialogue, "Hello." },
            { SceneElement::Shot, "close on anna" }, { SceneElement::Transition, "cut to" } });
    // An empty moment must also drop the " - " before it, giving "INT. GARDEN". HOUSE leaves the
    // argument out and gets NIGHT.
    ScreenplayElement *second = addScene(QStringLiteral("GARDEN"), {}, QString());
    Q_UNUSED(second)

    const QDomElement c = content(exportNow());
    // GARDEN has no paragraphs, so its heading is the eighth and last entry, read below as index
    // 7.
    QCOMPARE(paragraphTypes(c),
        QStringList({ "Scene Heading", "Action", "Character", "Parenthetical", "Dialogue", "Shot",
            "Transition", "Scene Heading" }));

    const QList<QDomElement> paragraphs = childElements(c, QStringLiteral("Paragraph"));
    QCOMPARE(runTexts(paragraphs.at(0)), QStringList { "INT. HOUSE - NIGHT" });
    QCOMPARE(runTexts(paragraphs.at(7)), QStringList { "INT. GARDEN" });
    QCOMPARE(runTexts(paragraphs.at(2)), QStringList { "ANNA" });
    QCOMPARE(runTexts(paragraphs.at(3)), QStringList { "(quietly)" });
    QCOMPARE(runTexts(paragraphs.at(5)), QStringList { "CLOSE ON ANNA:" });
    QCOMPARE(runTexts(paragraphs.at(6)), QStringList { "CUT TO:" });

    const QDomElement run = paragraphs.at(1).firstChildElement(QStringLiteral("Text"));
    QCOMPARE(run.attribute(QStringLiteral("Font")), QStringLiteral("Courier Final Draft"));
    QCOMPARE(run.attribute(QStringLiteral("Language")), QStringLiteral("English"));
    // Plain text and default alignment are expressed by leaving the attribute out, not by writing
    // a default value.
    QVERIFY(!run.hasAttribute(QStringLiteral("Style")));
    QVERIFY(!paragraphs.at(1).hasAttribute(QStringLiteral("Alignment")));
}

void tst_FinalDraftExporter::userSceneNumbersOnly()
{
    addScene(QStringLiteral("HOUSE"));
    ScreenplayElement *numbered = addScene(QStringLiteral("GARDEN"));
    // The lower-case letter is deliberate: "7b" must be written as "7B". The first scene has no
    // number of its own and must get no Number attribute, not an automatic one.
    numbered->setUserSceneNumber(QStringLiteral("7b"));

    const QList<QDomElement> headings = childElements(content(exportNow()));
    QCOMPARE(headings.size(), 2);
    QVERIFY(!headings.at(0).hasAttribute(QStringLiteral("Number")));
    QCOMPARE(headings.at(1).attribute(QStringLiteral("Number")), QStringLiteral("7B"));
}

void tst_FinalDraftExporter::disabledHeadingWithoutSynopsisHasNoHeadingParagraph()
{
    addScene(QStringLiteral("HOUSE"), { { SceneElement::Action, "First." } });
    ScreenplayElement *second
        = addScene(QStringLiteral("GARDEN"), { { SceneElement::Action, "Second." } });
    // With neither a heading nor a synopsis there is nothing to put in a heading paragraph, so
    // "Second." has to follow "First." directly.
    second->scene()->heading()->setEnabled(false);

    const QDomElement c = content(exportNow());
    QCOMPARE(paragraphTypes(c), QStringList({ "Scene Heading", "Action", "Action" }));
}

void tst_FinalDraftExporter::scenePropertiesColor_data()
{
    // The scene colour is expected halfway to white, with each byte written twice to make 16 bits
    // per channel. For red, 255 stays FF and gives FFFF, while each 0 becomes 80 and gives 8080.
    QTest::addColumn<QColor>("sceneColor");
    QTest::addColumn<QString>("expected");
    QTest::newRow("red") << QColor(255, 0, 0) << "#FFFF80808080";
    QTest::newRow("black") << QColor(0, 0, 0) << "#808080808080";
}

void tst_FinalDraftExporter::scenePropertiesColor()
{
    QFETCH(QColor, sceneColor);
    QFETCH(QString, expected);

    ScreenplayElement *element = addScene(QStringLiteral("HOUSE"));
    element->scene()->setColor(sceneColor);
    element->scene()->setSynopsis(QStringLiteral("Things happen."));

    const QDomElement heading = content(exportNow()).firstChildElement(QStringLiteral("Paragraph"));
    const QDomElement properties = heading.firstChildElement(QStringLiteral("SceneProperties"));
    // Checked first because attribute() on a null element returns an empty string, which would
    // make a missing element look like a wrong colour.
    QVERIFY(!properties.isNull());
    QCOMPARE(properties.attribute(QStringLiteral("Color")), expected);
}

void tst_FinalDraftExporter::scenePropertiesTitleAndSummary()
{
    ScreenplayElement *element = addScene(QStringLiteral("HOUSE"));
    // The characters &, < and > have a meaning in XML. They must be escaped on writing so that the
    // parser gives back exactly this text.
    element->scene()->setSynopsis(QStringLiteral("Anna & Ben <argue>."));
    element->scene()->structureElement()->setTitle(QStringLiteral("The quarrel"));

    const QDomElement heading = content(exportNow()).firstChildElement(QStringLiteral("Paragraph"));
    // The summary has a Text element too, but it sits deeper in the tree, so the heading itself
    // must show a single run.
    QCOMPARE(runTexts(heading), QStringList { "INT. HOUSE - NIGHT" });
    const QDomElement properties = heading.firstChildElement(QStringLiteral("SceneProperties"));
    QCOMPARE(properties.attribute(QStringLiteral("Title")), QStringLiteral("The quarrel"));
    const QDomElement summary = properties.firstChildElement(QStringLiteral("Summary"))
                                    .firstChildElement(QStringLiteral("Paragraph"));
    // A summary paragraph carries no Type, unlike the paragraphs placed directly in Content.
    QVERIFY(!summary.hasAttribute(QStringLiteral("Type")));
    QCOMPARE(runTexts(summary), QStringList { "Anna & Ben <argue>." });
}

void tst_FinalDraftExporter::lineFeedsStayLineFeeds()
{
    ScreenplayElement *element = addScene(QStringLiteral("HOUSE"));
    element->scene()->setSynopsis(QStringLiteral("Line one\nLine two"));
    // An XML parser turns a literal line feed inside an attribute into a space, so the title
    // survives only if it is written as a character reference. The synopsis is element text, where
    // a line feed is kept.
    element->scene()->structureElement()->setTitle(QStringLiteral("First\nSecond"));

    const QDomElement heading = content(exportNow()).firstChildElement(QStringLiteral("Paragraph"));
    const QDomElement properties = heading.firstChildElement(QStringLiteral("SceneProperties"));
    QCOMPARE(properties.attribute(QStringLiteral("Title")), QStringLiteral("First\nSecond"));
    const QDomElement summary = properties.firstChildElement(QStringLiteral("Summary"))
                                    .firstChildElement(QStringLiteral("Paragraph"));
    // The runs are joined because this test is about the text, not about where it is split.
    QCOMPARE(runTexts(summary).join(QString()), QStringLiteral("Line one\nLine two"));
    // This sequence would mean that the ampersand of a character reference had been escaped again,
    // so readers would see the reference as plain text.
    QVERIFY(!m_bytes.contains("&amp;#"));
}

void tst_FinalDraftExporter::synopsisOptionOff()
{
    ScreenplayElement *element
        = addScene(QStringLiteral("HOUSE"), { { SceneElement::Action, "Inside." } });
    // The scene has a synopsis but its heading is disabled, so turning the option off leaves the
    // heading paragraph with nothing to hold.
    element->scene()->setSynopsis(QStringLiteral("Summary."));
    element->scene()->heading()->setEnabled(false);

    auto *exporter = new FinalDraftExporter;
    QSignalSpy spy(exporter, &FinalDraftExporter::includeSceneSynopsisChanged);
    exporter->setIncludeSceneSynopsis(false);
    // The second call sets the value already held and must not emit the signal again, hence a
    // count of 1.
    exporter->setIncludeSceneSynopsis(false);
    QCOMPARE(spy.count(), 1);

    const QDomElement c = content(exportNow(exporter));
    // The heading paragraph is still written here, unlike for a disabled heading without a
    // synopsis, but it must have neither a Text nor a SceneProperties child.
    QCOMPARE(paragraphTypes(c), QStringList({ "Scene Heading", "Action" }));
    const QDomElement heading = c.firstChildElement(QStringLiteral("Paragraph"));
    QVERIFY(heading.firstChildElement().isNull());
}

void tst_FinalDraftExporter::omittedScene()
{
    addScene(QStringLiteral("HOUSE"));
    ScreenplayElement *omitted = addScene(QStringLiteral("GARDEN"),
        { { SceneElement::Action, "Gone." }, { SceneElement::Character, "Anna" } });
    omitted->setUserSceneNumber(QStringLiteral("12A"));
    omitted->setOmitted(true);

    const QList<QDomElement> top = childElements(content(exportNow()));
    // HOUSE gives one heading and the omitted scene gives one wrapper. Its action and character
    // must not show up at this level.
    QCOMPARE(top.size(), 2);
    const QDomElement wrapper = top.at(1);
    QCOMPARE(wrapper.attribute(QStringLiteral("Type")), QStringLiteral("Scene Heading"));
    // The scene number sits on the outer paragraph, next to the OMITTED text.
    QCOMPARE(wrapper.attribute(QStringLiteral("Number")), QStringLiteral("12A"));
    const QList<QDomElement> inside = childElements(wrapper);
    QCOMPARE(inside.size(), 2);
    QCOMPARE(inside.at(0).tagName(), QStringLiteral("Text"));
    QCOMPARE(inside.at(0).text(), QStringLiteral("OMITTED"));
    // The placeholder is a bare Text, without the Font and Language that ordinary runs carry.
    QVERIFY(inside.at(0).attributes().isEmpty());
    QCOMPARE(inside.at(1).tagName(), QStringLiteral("OmittedScene"));
    // The omitted scene is kept whole inside the wrapper, with a heading paragraph of its own.
    QCOMPARE(paragraphTypes(inside.at(1)), QStringList({ "Scene Heading", "Action", "Character" }));
}

void tst_FinalDraftExporter::dualDialogueWrittenOnce()
{
    ScreenplayElement *element = addScene(QStringLiteral("HOUSE"),
        { { SceneElement::Action, "Before." }, { SceneElement::Character, "Anna" },
            { SceneElement::Parenthetical, "loud" }, { SceneElement::Dialogue, "Left one." },
            { SceneElement::Character, "Ben" }, { SceneElement::Dialogue, "Right one." },
            { SceneElement::Parenthetical, "then" }, { SceneElement::Action, "After." } });
    Scene *scene = element->scene();
    // Element 1 is Anna's cue. The left side takes elements 1 to 3, the right side takes 4 to 6
    // starting at Ben, and the action at 7 ends the block.
    SceneDualDialogue *dual = scene->createDualDialogue(scene->elementAt(1));
    // The model is checked before the export, so that a wrong grouping is not mistaken for an
    // export error. The null check also protects the calls below.
    QVERIFY(dual != nullptr);
    QCOMPARE(dual->leftElements().size(), 3);
    QCOMPARE(dual->rightElements().size(), 3);

    const QDomElement c = content(exportNow());
    // One DualDialogue stands in for six paragraphs. If they were also written on their own, their
    // types would appear again in this list.
    QCOMPARE(
        paragraphTypes(c), QStringList({ "Scene Heading", "Action", "DualDialogue", "Action" }));
    const QDomElement dualElement = c.firstChildElement(QStringLiteral("DualDialogue"));
    QCOMPARE(paragraphTypes(dualElement),
        QStringList({ "Character", "Parenthetical", "Dialogue", "Character", "Dialogue",
            "Parenthetical" }));
    QStringList texts;
    for (const QDomElement &p : childElements(dualElement))
        texts << runTexts(p);
    // The left side comes first, then the right, each in script order and with the usual capitals
    // and brackets.
    QCOMPARE(texts, QStringList({ "ANNA", "(loud)", "Left one.", "BEN", "Right one.", "(then)" }));
    QCOMPARE(runTexts(childElements(c).last()), QStringList { "After." });
}

void tst_FinalDraftExporter::runsFollowCharacterFormats()
{
    ScreenplayElement *element = addScene(QStringLiteral("HOUSE"),
        { { SceneElement::Action, "Half bold" }, { SceneElement::Action, "All styles" } });
    Scene *scene = element->scene();

    // The ranges are start and length. In "Half bold", 0 and 5 cover "Half " with its space, and 5
    // and 4 cover "bold".
    scene->elementAt(0)->setTextFormats(
        { formatRange(0, 5, boldFormat()), formatRange(5, 4, QTextCharFormat()) });

    QTextCharFormat all = boldFormat();
    all.setFontItalic(true);
    all.setFontUnderline(true);
    all.setFontStrikeOut(true);
    all.setForeground(QColor(Qt::red));
    all.setBackground(QColor(0, 0, 255));
    scene->elementAt(1)->setTextFormats({ formatRange(0, 10, all) });

    const QList<QDomElement> paragraphs = childElements(content(exportNow()));
    // Index 0 is the scene heading, so the two actions are at 1 and 2.
    const QList<QDomElement> halfRuns = childElements(paragraphs.at(1), QStringLiteral("Text"));
    QCOMPARE(halfRuns.size(), 2);
    QCOMPARE(halfRuns.at(0).text(), QStringLiteral("Half "));
    QCOMPARE(halfRuns.at(0).attribute(QStringLiteral("Style")), QStringLiteral("Bold"));
    QCOMPARE(halfRuns.at(1).text(), QStringLiteral("bold"));
    QVERIFY(!halfRuns.at(1).hasAttribute(QStringLiteral("Style")));

    const QDomElement styled = paragraphs.at(2).firstChildElement(QStringLiteral("Text"));
    // The style names are joined with "+" in this fixed order, so the comparison fails if the
    // order changes.
    QCOMPARE(styled.attribute(QStringLiteral("Style")),
        QStringLiteral("Bold+Italic+Underline+Strikeout"));
    // Text colours are written as they are, not lightened like scene colours: 255 becomes FFFF and
    // 0 becomes 0000.
    QCOMPARE(styled.attribute(QStringLiteral("Color")), QStringLiteral("#FFFF00000000"));
    QCOMPARE(styled.attribute(QStringLiteral("Background")), QStringLiteral("#00000000FFFF"));
}

void tst_FinalDraftExporter::actionAlignment_data()
{
    // Types and alignments travel as plain integers and are cast back to their enums in the test.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QString>("expected");
    QTest::newRow("left") << int(SceneElement::Action) << int(Qt::AlignLeft) << "Left";
    QTest::newRow("right") << int(SceneElement::Action) << int(Qt::AlignRight) << "Right";
    QTest::newRow("centre") << int(SceneElement::Action) << int(Qt::AlignHCenter) << "Center";
    // Justified text is expected to be written as "Center", the same as centred text.
    QTest::newRow("justify") << int(SceneElement::Action) << int(Qt::AlignJustify) << "Center";
    // Qt::AlignCenter is AlignHCenter combined with AlignVCenter, so the vertical part has to be
    // masked off before comparing. A plain equality test with AlignHCenter would miss it.
    QTest::newRow("centre read from a file")
        << int(SceneElement::Action) << int(Qt::AlignCenter) << "Center";
    QTest::newRow("right with a vertical part")
        << int(SceneElement::Action) << int(Qt::AlignRight | Qt::AlignVCenter) << "Right";
    // An empty expected value means that the attribute must be absent.
    QTest::newRow("dialogue carries none")
        << int(SceneElement::Dialogue) << int(Qt::AlignRight) << QString();
}

void tst_FinalDraftExporter::actionAlignment()
{
    QFETCH(int, type);
    QFETCH(int, alignment);
    QFETCH(QString, expected);

    ScreenplayElement *element
        = addScene(QStringLiteral("HOUSE"), { { SceneElement::Type(type), "Text." } });
    element->scene()->elementAt(0)->setAlignment(Qt::Alignment(alignment));

    const QDomElement paragraph = childElements(content(exportNow())).at(1);
    // Tested apart from the value, because attribute() returns an empty string both for a missing
    // attribute and for an empty one.
    QCOMPARE(paragraph.hasAttribute(QStringLiteral("Alignment")), !expected.isEmpty());
    QCOMPARE(paragraph.attribute(QStringLiteral("Alignment")), expected);
}

// The bold range counts characters in the stored text, while the runs show the written text. The
// rows check that brackets, colons and longer capitals neither shift the formatting nor form runs
// of their own.
void tst_FinalDraftExporter::addedCharactersKeepTheirRun_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("boldStart");
    QTest::addColumn<int>("boldLength");
    QTest::addColumn<QStringList>("runs");
    QTest::addColumn<QStringList>("styles");

    // The bold range covers all eight letters, so both added brackets join the bold run.
    QTest::newRow("parenthetical all formatted")
        << int(SceneElement::Parenthetical) << "whispers" << 0 << 8 << QStringList { "(whispers)" }
        << QStringList { "Bold" };
    // "softly, then " is 13 characters long, so bold starts at "loud". The opening bracket joins
    // the plain run and the closing one the bold run.
    QTest::newRow("parenthetical formatted at its end")
        << int(SceneElement::Parenthetical) << "softly, then loud" << 13 << 4
        << QStringList { "(softly, then ", "loud)" } << QStringList { "", "Bold" };
    QTest::newRow("parenthetical formatted at its start")
        << int(SceneElement::Parenthetical) << "loud, then softly" << 0 << 4
        << QStringList { "(loud", ", then softly)" } << QStringList { "Bold", "" };
    // The text already has brackets, so no second pair is added. They lie outside the range 1 to 4
    // and stay plain.
    QTest::newRow("parenthetical already bracketed")
        << int(SceneElement::Parenthetical) << "(beat)" << 1 << 4
        << QStringList { "(", "beat", ")" } << QStringList { "", "Bold", "" };
    // The added colon follows the last character and so takes its bold format.
    QTest::newRow("transition gains a colon")
        << int(SceneElement::Transition) << "cut to" << 4 << 2 << QStringList { "CUT ", "TO:" }
        << QStringList { "", "Bold" };
    // Upper-casing turns "ß" into "SS", so "bob" starts at 7 in the stored text but at 8 in the
    // written one. Using the stored offset unchanged would make the space bold.
    QTest::newRow("character grows when upper-cased")
        << int(SceneElement::Character) << "straße bob" << 7 << 3
        << QStringList { "STRASSE ", "BOB" } << QStringList { "", "Bold" };
}

void tst_FinalDraftExporter::addedCharactersKeepTheirRun()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(int, boldStart);
    QFETCH(int, boldLength);
    QFETCH(QStringList, runs);
    QFETCH(QStringList, styles);

    ScreenplayElement *element
        = addScene(QStringLiteral("HOUSE"), { { SceneElement::Type(type), text } });
    SceneElement *paragraph = element->scene()->elementAt(0);
    // Only part of the text is covered: the rest must still be written.
    paragraph->setTextFormats({ formatRange(boldStart, boldLength, boldFormat()) });

    const QDomElement written = childElements(content(exportNow())).at(1);
    QCOMPARE(runTexts(written), runs);
    // Whatever the split, the runs together must give the paragraph's formatted text, with nothing
    // lost or repeated.
    QCOMPARE(runTexts(written).join(QString()), paragraph->formattedText());
    QStringList writtenStyles;
    // A run without a Style gives an empty string, which matches the "" entries in the table.
    for (const QDomElement &run : childElements(written, QStringLiteral("Text")))
        writtenStyles << run.attribute(QStringLiteral("Style"));
    QCOMPARE(writtenStyles, styles);
}

void tst_FinalDraftExporter::languagesMarkedExplicitly()
{
    // Latin, Devanagari and Latin again, so cutting by script has to give at least three runs.
    addScene(QStringLiteral("HOUSE"),
        { { SceneElement::Dialogue, QStringLiteral("Hello नमस्ते friend") } });

    auto *exporter = new FinalDraftExporter;
    exporter->setMarkLanguagesExplicitly(true);
    const QDomElement dialogue = childElements(content(exportNow(exporter))).at(1);
    const QList<QDomElement> runs = childElements(dialogue, QStringLiteral("Text"));
    QVERIFY(runs.size() >= 3);

    QString joined;
    bool sawDevanagari = false;
    for (const QDomElement &run : runs) {
        joined += run.text();
        // With explicit marking on, a run names its Script and has no Language. With the default
        // settings, runs carry Language instead.
        QVERIFY(!run.hasAttribute(QStringLiteral("Language")));
        const QString script = run.attribute(QStringLiteral("Script"));
        QVERIFY(!script.isEmpty());
        // U+0928 is the first letter of the Hindi word and occurs once in the text. Every run
        // without it must be Latin, so the word cannot be split over several runs.
        if (run.text().contains(QChar(0x0928))) {
            QCOMPARE(script, QStringLiteral("Script_Devanagari"));
            QCOMPARE(run.attribute(QStringLiteral("Font")),
                LanguageEngine::fontFamilyForScript(QChar::Script_Devanagari));
            sawDevanagari = true;
        } else {
            QCOMPARE(script, QStringLiteral("Script_Latin"));
        }
    }
    // Makes sure the Devanagari branch was really taken, as its checks would otherwise be skipped
    // silently.
    QVERIFY(sawDevanagari);
    QCOMPARE(joined, QStringLiteral("Hello नमस्ते friend"));

    // The heading is cut the same way.
    const QDomElement heading = childElements(content(QDomDocument(parseXml(m_bytes)))).at(0);
    QCOMPARE(heading.firstChildElement(QStringLiteral("Text")).attribute(QStringLiteral("Script")),
        QStringLiteral("Script_Latin"));
}

void tst_FinalDraftExporter::breaksOnlyGiveEmptyContent()
{
    addBreak(Screenplay::Act);
    addBreak(Screenplay::Interval);

    const QDomDocument doc = exportNow();
    // A null document would mean that the export failed. Breaks without scenes must succeed and
    // leave Content present but empty, unlike a screenplay with no elements at all.
    QVERIFY(!doc.isNull());
    QVERIFY(!content(doc).isNull());
    QVERIFY(childElements(content(doc)).isEmpty());
}

void tst_FinalDraftExporter::emptyScreenplayFailsAndKeepsTheFile()
{
    const QString path = m_dir.filePath(QStringLiteral("kept.fdx"));
    // Known content is placed at the target path first, to show that the failed export leaves an
    // existing file as it was.
    writeFile(path, "<FinalDraft/>");

    auto *exporter = new FinalDraftExporter;
    exporter->setDocument(document());
    exporter->setFileName(path);
    // write() is called directly because the test needs the exporter's error message afterwards.
    QVERIFY(!exporter->write());
    QCOMPARE(errorOf(exporter), QStringLiteral("There are no scenes in the screenplay to export."));
    QCOMPARE(readFile(path), QByteArray("<FinalDraft/>"));
}

void tst_FinalDraftExporter::writeErrorIsReported()
{
    addScene(QStringLiteral("HOUSE"), { { SceneElement::Action, "Text." } });

    DirectFinalDraftExporter exporter;
    exporter.setDocument(document());
    FailingDevice device;
    // The device must be open, since QIODevice::write() on a closed device fails without reaching
    // writeData(), and the error text would never be set.
    QVERIFY(device.open(QIODevice::WriteOnly));
    QVERIFY(!exporter.doExport(&device));
    QCOMPARE(errorOf(&exporter),
        QStringLiteral("Could not write the export (No space left on device)."));
}

void tst_FinalDraftExporter::createdThroughTheDocument()
{
    // The title is set before the exporter is created because it is expected as part of the
    // default file name.
    document()->screenplay()->setTitle(QStringLiteral("My Film"));
    AbstractExporter *exporter
        = document()->createExporter(QStringLiteral("Screenplay/Final Draft"));
    QVERIFY(qobject_cast<FinalDraftExporter *>(exporter) != nullptr);
    // The new exporter is a child of the document, so Qt deletes it with the document if it still
    // exists then.
    QCOMPARE(exporter->parent(), document());
    QCOMPARE(exporter->document(), document());
    QVERIFY(exporter->fileName().contains(QStringLiteral("My Film - Final Draft - ")));
    QVERIFY(exporter->fileName().endsWith(QStringLiteral(".fdx")));
    QCOMPARE(exporter->property("requiresConfiguration").toBool(), true);
    QCOMPARE(exporter->nameFilters(), QStringLiteral("Final Draft (*.fdx)"));
    exporter->discard();

    // The lookup is case-sensitive, and an unknown name gives a null pointer, so callers have to
    // check the result.
    QVERIFY(document()->createExporter(QStringLiteral("screenplay/final draft")) == nullptr);
    QVERIFY(document()->createExporter(QStringLiteral("Screenplay/Nothing")) == nullptr);
}

// Starts the tests with a QCoreApplication, so they run without a display.
QTEST_GUILESS_MAIN(tst_FinalDraftExporter)

#include "tst_finaldraftexporter.moc"
