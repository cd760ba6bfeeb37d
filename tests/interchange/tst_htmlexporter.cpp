/*
 * Builds small screenplays in memory, exports them to HTML with HtmlExporter and compares the page
 * line by line. init() gives a test a reset document and an empty folder; exportLines() runs the
 * export into page.html there and splits the result; bodyLines() drops the head and style rules,
 * so that tests can address scene markup by index. Font tests look at the "fonts" folder next to
 * the page, while many others take an exporter from unbundled() that copies no fonts. A device
 * that refuses writes and two HtmlExporter subclasses drive the failure paths.
 */
#include "exporttesting.h"

#include "formatting/sceneelementformat.h"
#include "formatting/screenplayformat.h"
#include "formatting/screenplaypagelayout.h"
#include "interchange/htmlexporter.h"
#include "languages/languageengine.h"
#include "model/screenplay/scenedualdialogue.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace ExportTesting;

namespace {

// Opens like an ordinary device but refuses all data. The error text set in writeData() is the one
// that writeErrorIsReported() expects to find again in the exporter's message.
class FailingHtmlDevice : public QIODevice
{
protected:
    // QIODevice declares readData() pure virtual, so it has to be here although the test opens the
    // device for writing only.
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64) override
    {
        setErrorString(QStringLiteral("No space left on device"));
        return -1;
    }
};

// Writes the whole page into the save file and then fails, as an export
// interrupted at its very end would.
class FailingHtmlExporter : public HtmlExporter
{
public:
    using HtmlExporter::doExport;

protected:
    bool doExport(QIODevice *device) override
    {
        // The result of the base class is dropped: the caller is told of a failure even though the
        // page was written in full.
        HtmlExporter::doExport(device);
        return false;
    }
};

// Makes doExport() public, so a test can pass in a device of its own instead of going through
// write() and a file name.
class DirectHtmlExporter : public HtmlExporter
{
public:
    using HtmlExporter::doExport;
};

} // namespace

// QtTest runs the private slots in the order of declaration, with init() before each of them and
// again before each row of a _data() table. A test may therefore change the document or its print
// format without restoring it.
class tst_HtmlExporter : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The document is reached through document() and screenplay() and outlives a single test.
        // The fixed indexes and scene numbers used below hold only when the screenplay starts out
        // empty.
        resetDocument();
        // A folder per test, so font copies of one test do not leak into another.
        m_dir = std::make_unique<QTemporaryDir>();
    }

    void headIsExact();
    void latinScreenplayBodyIsExact();
    void emptyScreenplayGivesACompletePage();
    void noBundledFonts();
    void bundledFontsForEveryScriptInUse();
    void sceneNumbersAndColors();
    void omittedScene_data();
    void omittedScene();
    void disabledHeadingStillOpensTheBlock();
    void dualDialogueTable();
    void consecutiveDualDialogues();
    void userTextIsEscaped();
    void onlySafeLinks_data();
    void onlySafeLinks();
    void inlineAlignment_data();
    void inlineAlignment();
    void spanStyles();
    void parentheticalRunCoversItsBrackets();
    void pageGeometry_data();
    void pageGeometry();
    void paragraphRules();
    void failedExportKeepsTheExistingPage();
    void writeErrorIsReported();
    void createdThroughTheDocument();

private:
    // Without an argument a null exporter is passed on to exportToFile().
    // bundledFontsForEveryScriptInUse() uses this form and expects copied fonts; tests that want
    // none pass unbundled().
    QStringList exportLines(HtmlExporter *exporter = nullptr);
    // Returns a new exporter without a parent. Set further options on it before handing it to
    // exportLines(); no test here touches it after the export.
    HtmlExporter *unbundled()
    {
        auto *exporter = new HtmlExporter;
        exporter->setBundleFonts(false);
        return exporter;
    }
    QString path() const { return m_dir->filePath(QStringLiteral("page.html")); }
    // Returns what follows the opening screenplay div, which must match exactly, indentation
    // included. Index 0 is then the opening div of the first scene, 1 its heading and 2 its first
    // paragraph. If the div is not found the list is empty, so check that before relying on a test
    // that only looks for absent text.
    static QStringList bodyLines(const QStringList &lines)
    {
        const qsizetype start = lines.indexOf(QStringLiteral("    <div class=\"quelda-screenplay\">"));
        return start < 0 ? QStringList() : lines.mid(start + 1);
    }

    // Replaced in init(). Destroying the previous QTemporaryDir also removes its folder with the
    // page and the fonts in it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

QStringList tst_HtmlExporter::exportLines(HtmlExporter *exporter)
{
    const std::optional<QByteArray> bytes = exportToFile(exporter, path());
    // A failed export becomes an empty list, which the exact comparisons in the tests then reject.
    if (!bytes)
        return {};
    // The page ends in a newline, so the split yields one last empty string. That is why the
    // expected bodies end with "".
    return QString::fromUtf8(*bytes).split(QLatin1Char('\n'));
}

void tst_HtmlExporter::headIsExact()
{
    // In element text only the ampersand and the angle brackets are escaped and quotes stay as
    // they are. In an href the quotes are escaped too, see onlySafeLinks_data().
    screenplay()->setTitle(QStringLiteral("Tom & Jerry <\"1\">"));
    addScene(QStringLiteral("HOUSE"));

    const QStringList lines = exportLines(unbundled());
    QCOMPARE(lines.mid(0, 8),
        QStringList({ "<!DOCTYPE html>", "<html>", "  <head>",
            "    <title>Tom &amp; Jerry &lt;\"1\"&gt;</title>", "    <meta charset=\"UTF-8\">",
            "  </head>", "  <body>", "    <style>" }));
    // The eight lines checked above have the indexes 0 to 7, so the first style rule begins at 8.
    // It must be the one for the Latin script.
    QCOMPARE(lines.mid(8, 3),
        QStringList({ "    span.script_latin {",
            QStringLiteral("      font-family: \"%1\";")
                .arg(LanguageEngine::fontFamilyForScript(QChar::Script_Latin)),
            "    }" }));
}

void tst_HtmlExporter::latinScreenplayBodyIsExact()
{
    addScene(QStringLiteral("HOUSE"), { { SceneElement::Action, "Rain falls." } });
    // The act break has no line in the expected body: the two scene blocks follow each other
    // directly.
    addBreak(Screenplay::Act);
    addScene(QStringLiteral("GARDEN"), { { SceneElement::Character, "Anna" } });

    const QStringList lines = exportLines(unbundled());
    // Both scenes hold Latin text, yet the rule for the script must be written only once.
    QCOMPARE(lines.count(QStringLiteral("    span.script_latin {")), 1);
    // Neighbouring literals without a comma form one list entry, so a comma added between a <p>
    // and its <span> would break the comparison. The last scene ends in a filler paragraph with
    // the closing div on the same line, and the character name comes out in capitals.
    QCOMPARE(bodyLines(lines),
        QStringList({
            "      <div class=\"quelda-scene\" custom-style=\"quelda-scene\">",
            "        <p class=\"quelda-Heading-paragraph\" custom-style=\"quelda-Heading-paragraph\">"
            "<span >INT. HOUSE - NIGHT</span></p>",
            "        <p class=\"quelda-Action-paragraph\" custom-style=\"quelda-Action-paragraph\">"
            "<span >Rain falls.</span></p>",
            "      </div>",
            "      <div class=\"quelda-scene\" custom-style=\"quelda-scene\">",
            "        <p class=\"quelda-Heading-paragraph\" custom-style=\"quelda-Heading-paragraph\">"
            "<span >INT. GARDEN - NIGHT</span></p>",
            "        <p class=\"quelda-Character-paragraph\" "
            "custom-style=\"quelda-Character-paragraph\"><span >ANNA</span></p>",
            "        <p class=\"quelda-action\" custom-style=\"quelda-action\">&nbsp;</p>      </div>",
            "    </div>",
            "",
            "  </body>",
            "</html>",
            "",
        }));
}

void tst_HtmlExporter::emptyScreenplayGivesACompletePage()
{
    const QStringList lines = exportLines();
    // The two checks that follow look for things that must be absent and would also pass on an
    // empty list, so a failed export has to be caught first.
    QVERIFY(!lines.isEmpty());
    // The dot matters: "span." is how the script rules begin in the style section. With no text
    // there is no script in use, hence no rule and no fonts folder, even though bundling is not
    // switched off here.
    QVERIFY(!lines.join(QLatin1Char('\n')).contains(QStringLiteral("span.")));
    QVERIFY(!QDir(m_dir->filePath(QStringLiteral("fonts"))).exists());
    QCOMPARE(bodyLines(lines), QStringList({ "    </div>", "", "  </body>", "</html>", "" }));
}

void tst_HtmlExporter::noBundledFonts()
{
    addScene(QStringLiteral("HOUSE"), { { SceneElement::Dialogue, QStringLiteral("नमस्ते") } });

    const QStringList lines = exportLines(unbundled());
    QVERIFY(!lines.join(QLatin1Char('\n')).contains(QStringLiteral("@font-face")));
    QVERIFY(!QDir(m_dir->filePath(QStringLiteral("fonts"))).exists());
    // Only the copies and their @font-face rules go away. The rule that names a font family for
    // the script stays, so a browser can still pick an installed font.
    QVERIFY(lines.contains(QStringLiteral("    span.script_devanagari {")));
}

void tst_HtmlExporter::bundledFontsForEveryScriptInUse()
{
    // One paragraph in two scripts, so that both fonts are needed and the text has to be split
    // into a span for each script.
    addScene(QStringLiteral("HOUSE"),
        { { SceneElement::Dialogue, QStringLiteral("Hello नमस्ते") } });

    // An older copy of the same name is replaced.
    const QDir fonts(m_dir->filePath(QStringLiteral("fonts")));
    const QStringList latinFiles = LanguageEngine::instance()->scriptFontFiles(QChar::Script_Latin);
    QVERIFY(!latinFiles.isEmpty());
    QVERIFY(QDir().mkpath(fonts.path()));
    // QFile::copy() does not overwrite an existing file. With this one in place, the byte
    // comparison below fails unless the exporter gets rid of the old copy first.
    writeFile(fonts.filePath(QFileInfo(latinFiles.first()).fileName()), "stale");

    const QStringList lines = exportLines();
    const QString page = lines.join(QLatin1Char('\n'));

    for (const QChar::Script script : { QChar::Script_Latin, QChar::Script_Devanagari }) {
        const QStringList files = LanguageEngine::instance()->scriptFontFiles(script);
        const QString family = LanguageEngine::fontFamilyForScript(script);
        for (const QString &file : files) {
            // A font file that is listed but not present on disk cannot have been copied, so
            // nothing is expected for it.
            if (!QFile::exists(file))
                continue;
            const QString name = QFileInfo(file).fileName();
            QVERIFY2(fonts.exists(name), qPrintable(name));
            QCOMPARE(readFile(fonts.filePath(name)), readFile(file));
            // The url is relative to the page, which lets page and fonts folder be moved together.
            // The text stops after the src line because the weight is only looked for once,
            // without its value, after the loop.
            const QString rule = QStringLiteral("    @font-face {\n      font-family: \"%1\";\n"
                                                "      src: url(fonts/%2);\n")
                                     .arg(family, name);
            QVERIFY2(page.contains(rule), qPrintable(rule));
        }
    }
    QVERIFY(page.contains(QStringLiteral("      font-weight: ")));

    // The closing quote and bracket in the filter pick the paragraph in the body. The style rule
    // for the same class ends in " {" and does not match.
    const QString dialogue = lines.filter(QStringLiteral("quelda-Dialogue-paragraph\">")).first();
    QVERIFY(dialogue.contains(QStringLiteral("<span class=\"script_devanagari\" >नमस्ते</span>")));
    // The space between the words belongs to the Latin span.
    QVERIFY(dialogue.contains(QStringLiteral("<span class=\"script_latin\" >Hello </span>")));
}

void tst_HtmlExporter::sceneNumbersAndColors()
{
    ScreenplayElement *first = addScene(QStringLiteral("HOUSE"));
    first->scene()->setColor(QColor(10, 20, 30));
    ScreenplayElement *second = addScene(QStringLiteral("GARDEN"));
    // The user's own number replaces the automatic 2 and is printed in capitals, "4a" as [4A].
    second->setUserSceneNumber(QStringLiteral("4a"));

    HtmlExporter *exporter = unbundled();
    exporter->setIncludeSceneNumbers(true);
    exporter->setExportWithSceneColors(true);
    const QStringList body = bodyLines(exportLines(exporter));
    // The scene colour is used as a faint background: 10, 20, 30 is written with an opacity of
    // 0.1.
    QCOMPARE(body.at(0),
        QStringLiteral("      <div class=\"quelda-scene\" custom-style=\"quelda-scene\" "
                       "style=\"background-color: rgba(10,20,30,0.1);\">"));
    QVERIFY(body.at(1).contains(QStringLiteral("<span >[1] INT. HOUSE - NIGHT</span>")));
    // A scene without paragraphs takes three lines, the opening div, the heading and the closing
    // div. The second scene thus starts at 3 and has its heading at 4.
    QVERIFY(body.at(4).contains(QStringLiteral("<span >[4A] INT. GARDEN - NIGHT</span>")));
}

void tst_HtmlExporter::omittedScene_data()
{
    QTest::addColumn<bool>("numbers");
    QTest::addColumn<QString>("headingText");
    QTest::newRow("plain") << false << "OMITTED";
    // An omitted scene still takes part in the numbering, so as the second scene it shows [2].
    QTest::newRow("numbered") << true << "[2] OMITTED";
}

void tst_HtmlExporter::omittedScene()
{
    QFETCH(bool, numbers);
    QFETCH(QString, headingText);

    addScene(QStringLiteral("HOUSE"));
    ScreenplayElement *omitted = addScene(QStringLiteral("GARDEN"),
        { { SceneElement::Action, "Never shown." } });
    omitted->setOmitted(true);

    HtmlExporter *exporter = unbundled();
    exporter->setIncludeSceneNumbers(numbers);
    const QStringList body = bodyLines(exportLines(exporter));
    // Index 2 closes the first scene, which has only a heading. The next three lines are the whole
    // omitted scene: its block stays, with the replacement text as heading and no paragraphs.
    QCOMPARE(body.mid(2, 4),
        QStringList({ "      </div>",
            "      <div class=\"quelda-scene\" custom-style=\"quelda-scene\">",
            QStringLiteral("        <p class=\"quelda-Heading-paragraph\" "
                           "custom-style=\"quelda-Heading-paragraph\"><span >%1</span></p>")
                .arg(headingText),
            "      </div>" }));
    // The last element is omitted: no filler paragraph at all.
    QVERIFY(!body.join(QLatin1Char('\n')).contains(QStringLiteral("&nbsp;")));
    QVERIFY(!body.join(QLatin1Char('\n')).contains(QStringLiteral("Never shown.")));
}

// The scene div must not depend on the heading being written. With the heading disabled, the first
// paragraph moves up from index 2 to 1.
void tst_HtmlExporter::disabledHeadingStillOpensTheBlock()
{
    ScreenplayElement *element = addScene(QStringLiteral("HOUSE"),
        { { SceneElement::Action, "Only action." } });
    element->scene()->heading()->setEnabled(false);

    const QStringList body = bodyLines(exportLines(unbundled()));
    QCOMPARE(body.at(0), QStringLiteral("      <div class=\"quelda-scene\" custom-style=\"quelda-scene\">"));
    QVERIFY(body.at(1).startsWith(QStringLiteral("        <p class=\"quelda-Action-paragraph\"")));
    // Searching the body alone is essential, since the style section has a rule with this class
    // name whether or not a heading is shown.
    QVERIFY(!body.join(QLatin1Char('\n')).contains(QStringLiteral("quelda-Heading-paragraph")));
}

void tst_HtmlExporter::dualDialogueTable()
{
    ScreenplayElement *element = addScene(QStringLiteral("HOUSE"),
        { { SceneElement::Character, "Anna" }, { SceneElement::Dialogue, "Left." },
            { SceneElement::Character, "Ben" }, { SceneElement::Dialogue, "Right." },
            { SceneElement::Action, "After." } });
    Scene *scene = element->scene();
    // The block is created from its first character element. A null result means that no dual
    // dialogue was made, and the rest of the test would be pointless.
    QVERIFY(scene->createDualDialogue(scene->elementAt(0)) != nullptr);

    const QStringList body = bodyLines(exportLines(unbundled()));
    QStringList shape;
    // The table starts after the scene div and the heading and spans twelve lines: three opening
    // tags, two paragraphs, two tags between the columns, two paragraphs and three closing tags.
    for (const QString &line : body.mid(2, 12)) {
        const QString trimmed = line.trimmed();
        // Reduces a paragraph to its text. Split at ">", the line <p ...><span >ANNA</span></p>
        // has "ANNA</span" as field 2, and cutting at "<" leaves ANNA. Table tags are kept whole.
        shape << (trimmed.startsWith(QStringLiteral("<p"))
                ? trimmed.section(QLatin1Char('>'), 2, 2).section(QLatin1Char('<'), 0, 0)
                : trimmed);
    }
    QCOMPARE(shape,
        QStringList({ "<table class=\"quelda-dual-dialogue\">", "<tr>", "<td>", "ANNA", "Left.",
            "</td>", "<td>", "BEN", "Right.", "</td>", "</tr>", "</table>" }));
    // Two lines before the table plus its twelve put the following paragraph at 14.
    QVERIFY(body.at(14).contains(QStringLiteral("<span >After.</span>")));
    // Paragraphs placed in the table must not be written a second time in the normal flow.
    QCOMPARE(body.join(QLatin1Char('\n')).count(QStringLiteral("Left.")), 1);
}

// Two blocks without a paragraph between them must give two tables. The first covers the elements
// 0 to 4, the second 5 to 8, and the action at 9 follows as an ordinary paragraph.
void tst_HtmlExporter::consecutiveDualDialogues()
{
    ScreenplayElement *element = addScene(QStringLiteral("HOUSE"),
        { { SceneElement::Character, "Anna" }, { SceneElement::Dialogue, "One." },
            { SceneElement::Character, "Ben" }, { SceneElement::Parenthetical, "beat" },
            { SceneElement::Dialogue, "Two." }, { SceneElement::Character, "Cara" },
            { SceneElement::Dialogue, "Three." }, { SceneElement::Character, "Dan" },
            { SceneElement::Dialogue, "Four." }, { SceneElement::Action, "After." } });
    Scene *scene = element->scene();
    QVERIFY(scene->createDualDialogue(scene->elementAt(0)) != nullptr);
    QVERIFY(scene->createDualDialogue(scene->elementAt(5)) != nullptr);

    QStringList texts;
    for (const QString &line : bodyLines(exportLines(unbundled()))) {
        const QString trimmed = line.trimmed();
        // Keeps one marker for each table and the text of each paragraph except the heading, so
        // the list shows the order and where a new table begins. The tags inside the tables are
        // left to dualDialogueTable().
        if (trimmed.startsWith(QStringLiteral("<table")))
            texts << QStringLiteral("table");
        else if (trimmed.contains(QStringLiteral("-paragraph\">"))
            && !trimmed.contains(QStringLiteral("Heading")))
            texts << trimmed.section(QLatin1Char('>'), 2, 2).section(QLatin1Char('<'), 0, 0);
    }
    QCOMPARE(texts,
        QStringList({ "table", "ANNA", "One.", "BEN", "(beat)", "Two.", "table", "CARA", "Three.",
            "DAN", "Four.", "After." }));
}

void tst_HtmlExporter::userTextIsEscaped()
{
    ScreenplayElement *element = addScene(QStringLiteral("R&D <LAB>"),
        { { SceneElement::Action, "if a < b && c > d \"quoted\"" } });
    Q_UNUSED(element)

    const QStringList body = bodyLines(exportLines(unbundled()));
    // The capitals come from the heading and must not reach the entities: it has to be &amp;, not
    // &AMP;.
    QVERIFY(body.at(1).contains(QStringLiteral("<span >INT. R&amp;D &lt;LAB&gt; - NIGHT</span>")));
    QVERIFY(body.at(2).contains(
        QStringLiteral("<span >if a &lt; b &amp;&amp; c &gt; d \"quoted\"</span>")));
}

// A link with an accepted scheme becomes an <a> element in place of the span. For the refused
// schemes the text must remain, as a plain span without the target.
void tst_HtmlExporter::onlySafeLinks_data()
{
    QTest::addColumn<QString>("href");
    QTest::addColumn<QString>("expected");
    // The target sits between double quotes, so its own quotes become &quot; and cannot end the
    // attribute.
    QTest::newRow("https") << "https://example.com/a?b=1&c=\"2\""
                           << "<a href=\"https://example.com/a?b=1&amp;c=&quot;2&quot;\">site</a>";
    QTest::newRow("http") << "http://example.com" << "<a href=\"http://example.com\">site</a>";
    QTest::newRow("mailto") << "mailto:ann@example.com"
                            << "<a href=\"mailto:ann@example.com\">site</a>";
    QTest::newRow("script") << "javascript:alert(1)" << "<span >site</span>";
    // Schemes are not case sensitive, so a comparison with the lower case spelling alone is not
    // enough.
    QTest::newRow("script in capitals") << "JavaScript:alert(1)" << "<span >site</span>";
    QTest::newRow("file") << "file:///etc/passwd" << "<span >site</span>";
    QTest::newRow("data") << "data:text/html,<script>x</script>" << "<span >site</span>";
}

void tst_HtmlExporter::onlySafeLinks()
{
    QFETCH(QString, href);
    QFETCH(QString, expected);

    ScreenplayElement *element = addScene(QStringLiteral("HOUSE"),
        { { SceneElement::Action, "Visit site" } });
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(href);
    // "Visit " takes the positions 0 to 5, so the four characters from 6 on are "site".
    element->scene()->elementAt(0)->setTextFormats({ formatRange(6, 4, link) });

    const QStringList body = bodyLines(exportLines(unbundled()));
    QVERIFY2(body.at(2).contains(expected), qPrintable(body.at(2)));
    QVERIFY(!body.join(QLatin1Char('\n')).contains(QStringLiteral("script>")));
}

void tst_HtmlExporter::inlineAlignment_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QString>("expectedStart");
    const QString plain = QStringLiteral(
        "        <p class=\"quelda-Action-paragraph\" custom-style=\"quelda-Action-paragraph\">");
    const QString styled = QStringLiteral("        <p class=\"quelda-Action-paragraph\" "
                                          "custom-style=\"quelda-Action-paragraph\" "
                                          "style=\"text-align: %1;\">");
    // An alignment of 0 means none was set on the element, and then no style attribute is written
    // at all.
    QTest::newRow("none") << int(SceneElement::Action) << 0 << plain;
    QTest::newRow("right") << int(SceneElement::Action) << int(Qt::AlignRight)
                           << styled.arg(QStringLiteral("right"));
    // Qt::AlignCenter is AlignHCenter combined with AlignVCenter. The vertical flag must be
    // ignored, or comparing with AlignHCenter alone would miss this value.
    QTest::newRow("centre read from a file") << int(SceneElement::Action) << int(Qt::AlignCenter)
                                             << styled.arg(QStringLiteral("center"));
    QTest::newRow("centre") << int(SceneElement::Action) << int(Qt::AlignHCenter)
                            << styled.arg(QStringLiteral("center"));
    QTest::newRow("justify") << int(SceneElement::Action) << int(Qt::AlignJustify)
                             << styled.arg(QStringLiteral("justify"));
    // With both flags set, left is expected to win over centre.
    QTest::newRow("left and centre") << int(SceneElement::Action)
                                     << int(Qt::AlignLeft | Qt::AlignHCenter)
                                     << styled.arg(QStringLiteral("left"));
    // The alignment is set on the dialogue element just as on an action, but must not show up in
    // its paragraph.
    QTest::newRow("dialogue carries none")
        << int(SceneElement::Dialogue) << int(Qt::AlignRight)
        << QStringLiteral("        <p class=\"quelda-Dialogue-paragraph\" "
                          "custom-style=\"quelda-Dialogue-paragraph\">");
}

void tst_HtmlExporter::inlineAlignment()
{
    QFETCH(int, type);
    QFETCH(int, alignment);
    QFETCH(QString, expectedStart);

    ScreenplayElement *element = addScene(QStringLiteral("HOUSE"),
        { { SceneElement::Type(type), "Text." } });
    element->scene()->elementAt(0)->setAlignment(Qt::Alignment(alignment));

    const QStringList body = bodyLines(exportLines(unbundled()));
    // The whole line is compared, so a stray attribute fails the test as well as a missing one.
    QCOMPARE(body.at(2), expectedStart + QStringLiteral("<span >Text.</span></p>"));
}

void tst_HtmlExporter::spanStyles()
{
    ScreenplayElement *element = addScene(QStringLiteral("HOUSE"),
        { { SceneElement::Action, "bold italic both" } });
    QTextCharFormat italic = italicFormat();
    QTextCharFormat both = boldFormat();
    both.setFontUnderline(true);
    both.setFontStrikeOut(true);
    both.setForeground(QColor(255, 0, 0));
    both.setBackground(QColor(0, 0, 255));
    // The ranges join without a gap: 0 to 4 is "bold ", 5 to 11 "italic " and 12 to 15 "both". The
    // spaces therefore belong to the formatted spans.
    element->scene()->elementAt(0)->setTextFormats({ formatRange(0, 5, boldFormat()),
        formatRange(5, 7, italic), formatRange(12, 4, both) });

    const QStringList body = bodyLines(exportLines(unbundled()));
    // Underline and strike-out must share one text-decoration, because a second declaration of the
    // property would override the first. The order of the properties and the space after each
    // semicolon are part of the comparison.
    QCOMPARE(body.at(2),
        QStringLiteral("        <p class=\"quelda-Action-paragraph\" "
                       "custom-style=\"quelda-Action-paragraph\">"
                       "<span style=\"font-weight: bold; \">bold </span>"
                       "<span style=\"font-style: italic; \">italic </span>"
                       "<span style=\"font-weight: bold; text-decoration: underline line-through; "
                       "background-color: #0000ff; color: #ff0000; \">both</span></p>"));
}

// The element stores "whispers" without brackets and the export adds them. A format over all eight
// stored characters must also cover the two added ones, giving a single span instead of three.
void tst_HtmlExporter::parentheticalRunCoversItsBrackets()
{
    ScreenplayElement *element = addScene(QStringLiteral("HOUSE"),
        { { SceneElement::Parenthetical, "whispers" } });
    element->scene()->elementAt(0)->setTextFormats({ formatRange(0, 8, italicFormat()) });

    const QStringList body = bodyLines(exportLines(unbundled()));
    QVERIFY2(body.at(2).contains(
                 QStringLiteral("<span style=\"font-style: italic; \">(whispers)</span></p>")),
        qPrintable(body.at(2)));
}

void tst_HtmlExporter::pageGeometry_data()
{
    QTest::addColumn<int>("paperSize");
    QTest::addColumn<QString>("widthLine");
    // CSS counts 96 pixels to the inch: 8.5 inches make 816, and 210 mm make 793.7, rounded to
    // 794.
    QTest::newRow("letter") << int(ScreenplayPageLayout::Letter) << "        width: 816px;";
    QTest::newRow("a4") << int(ScreenplayPageLayout::A4) << "        width: 794px;";
}

void tst_HtmlExporter::pageGeometry()
{
    QFETCH(int, paperSize);
    QFETCH(QString, widthLine);

    ScreenplayPageLayout *layout = document()->printFormat()->pageLayout();
    layout->setPaperSize(ScreenplayPageLayout::PaperSize(paperSize));
    // The size has to be set and the rects evaluated before the export and before paperRect() is
    // read below, so that both sides work from the same paper.
    layout->evaluateRectsNow();
    addScene(QStringLiteral("HOUSE"));

    const QStringList lines = exportLines(unbundled());
    const qsizetype rule = lines.indexOf(QStringLiteral("    div.quelda-screenplay {"));
    QVERIFY(rule > 0);
    // Pixels per layout unit. With a paper width of 612 units, for instance, 816 / 612 is 1.33 and
    // a margin of 72 units becomes 96px. The int() below cuts off fractions instead of rounding.
    const qreal scale = (paperSize == ScreenplayPageLayout::Letter ? 816 : 794)
        / layout->paperRect().width();
    QCOMPARE(lines.mid(rule + 1, 7),
        QStringList({ widthLine, "        border: 1px solid gray;", "        margin-left: auto;",
            "        margin-right: auto;",
            QStringLiteral("        margin-top: %1px;").arg(int(scale * layout->topMargin())),
            QStringLiteral("        margin-bottom: %1px;").arg(int(scale * layout->bottomMargin())),
            "    }" }));
}

// Sets distinct spacings for action, dialogue and heading, then rebuilds the expected action rule
// from the format itself, so that the test does not depend on the default fonts, colours and
// margins.
void tst_HtmlExporter::paragraphRules()
{
    ScreenplayFormat *format = document()->printFormat();
    SceneElementFormat *action = format->elementFormat(SceneElement::Action);
    action->setLineHeight(1);
    action->setLineSpacingBefore(1.5);
    action->setTextAlignment(Qt::AlignRight);
    format->elementFormat(SceneElement::Dialogue)->setLineSpacingBefore(0);
    format->elementFormat(SceneElement::Heading)->setLineSpacingBefore(2);
    addScene(QStringLiteral("HOUSE"));

    const QStringList lines = exportLines(unbundled());
    QStringList selectors;
    for (const QString &line : lines) {
        if (line.startsWith(QStringLiteral("    p.quelda-")))
            selectors << line;
    }
    // The order is fixed, with the heading rule last. A further rule whose selector starts with
    // "p.quelda-" would also fail here.
    QCOMPARE(selectors,
        QStringList({ "    p.quelda-Action-paragraph {", "    p.quelda-Character-paragraph {",
            "    p.quelda-Dialogue-paragraph {", "    p.quelda-Parenthetical-paragraph {",
            "    p.quelda-Shot-paragraph {", "    p.quelda-Transition-paragraph {",
            "    p.quelda-Heading-paragraph {" }));
    // Rules are separated by an empty line. The first one is left out because something other than
    // a paragraph rule precedes it.
    for (const QString &selector : selectors.mid(1))
        QCOMPARE(lines.at(lines.indexOf(selector) - 1), QString());

    const auto ruleOf = [&lines](const QString &selector) {
        const qsizetype start = lines.indexOf(selector);
        return lines.mid(start + 1, lines.indexOf(QStringLiteral("    }"), start) - start - 1);
    };

    const ScreenplayPageLayout *layout = format->pageLayout();
    const qreal scale = (layout->paperSize() == ScreenplayPageLayout::Letter ? 816 : 794)
        / layout->paperRect().width();
    const qreal content = layout->contentWidth() * scale;
    const QFont font = action->font();
    QStringList expected = { QStringLiteral("      font-family: \"%1\";").arg(font.family()),
        QStringLiteral("      font-size: %1pt;").arg(font.pointSize()) };
    // The bold, italic and background lines are written only when they apply. A weight of 600 adds
    // the bold line and 500 does not; a fully transparent background adds nothing.
    if (font.weight() > 500)
        expected << QStringLiteral("      font-weight: bold;");
    if (font.style() != QFont::StyleNormal)
        expected << QStringLiteral("      font-style: italic;");
    expected << QStringLiteral("      color: %1;").arg(action->textColor().name());
    if (action->backgroundColor().alpha() > 0)
        expected << QStringLiteral("      background-color: %1;")
                        .arg(action->backgroundColor().name());
    // An element's margins are fractions of the content width, while the page margins are in
    // layout units. Both are turned into pixels and added before the cut to int: 0.1 of 600 plus
    // 144.5 gives 204px. The line height of 1 set above is written as 1.1em.
    expected << QStringLiteral("      text-align: right;")
             << QStringLiteral("      padding-left: %1px;")
                    .arg(int(content * action->leftMargin() + scale * layout->leftMargin()))
             << QStringLiteral("      padding-right: %1px;")
                    .arg(int(content * action->rightMargin() + scale * layout->rightMargin()))
             << QStringLiteral("      padding-top: 1.5em;")
             << QStringLiteral("      padding-bottom: 0px;") << QStringLiteral("      margin: 0px;")
             << QStringLiteral("      line-height: 1.1em;");
    QCOMPARE(ruleOf(selectors.first()), expected);

    // A spacing of zero is written as 0px, not as 0em.
    QVERIFY(ruleOf(QStringLiteral("    p.quelda-Dialogue-paragraph {"))
                .contains(QStringLiteral("      padding-top: 0px;")));
    // A heading's space goes to its scene block instead.
    QVERIFY(ruleOf(QStringLiteral("    p.quelda-Heading-paragraph {"))
                .contains(QStringLiteral("      padding-top: 0px;")));
    // The 2 set as the heading's spacing appears here, so the gap lies inside the scene block and
    // takes its background colour.
    QCOMPARE(ruleOf(QStringLiteral("    div.quelda-scene {")),
        QStringList({ "      padding-top: 2em;", "      padding-bottom: 0px;",
            "      padding-left: 0px;", "      padding-right: 0px;" }));
}

void tst_HtmlExporter::failedExportKeepsTheExistingPage()
{
    addScene(QStringLiteral("HOUSE"), { { SceneElement::Action, "New text." } });
    // The old page has to be on disk before the export starts; otherwise there would be nothing to
    // lose.
    writeFile(path(), "<p>old page</p>");

    auto *exporter = new FailingHtmlExporter;
    exporter->setBundleFonts(false);
    exporter->setDocument(document());
    exporter->setFileName(path());
    QVERIFY(!exporter->write());
    // The exporter had already produced a complete new page when it failed, so the old content
    // survives only if the new page is kept apart until success is known.
    QCOMPARE(readFile(path()), QByteArray("<p>old page</p>"));
    // page.html must be the only file in the folder, so no partly written or temporary file may
    // stay behind.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList({ "page.html" }));
}

void tst_HtmlExporter::writeErrorIsReported()
{
    addScene(QStringLiteral("HOUSE"), { { SceneElement::Action, "Text." } });

    DirectHtmlExporter exporter;
    exporter.setBundleFonts(false);
    exporter.setDocument(document());
    FailingHtmlDevice device;
    QVERIFY(device.open(QIODevice::WriteOnly));
    // doExport() is called directly because write() would save to a file name and never meet this
    // device. Opening succeeds, so the error arises from the writing itself.
    QVERIFY(!exporter.doExport(&device));
    QCOMPARE(errorOf(&exporter),
        QStringLiteral("Could not write the export (No space left on device)."));
}

void tst_HtmlExporter::createdThroughTheDocument()
{
    AbstractExporter *exporter = document()->createExporter(QStringLiteral("Screenplay/HTML"));
    QVERIFY(qobject_cast<HtmlExporter *>(exporter) != nullptr);
    // A file name with the right suffix must be there from the start, before one has been set.
    QVERIFY(exporter->fileName().endsWith(QStringLiteral(".html")));
    QCOMPARE(exporter->getConfigurationValue(QStringLiteral("bundleFonts")), QVariant(true));
    const Utils::ObjectConfig config = exporter->configuration();
    // QCOMPARE leaves the test when it fails, so checking the count first keeps at(2) within the
    // list.
    QCOMPARE(config.fields.size(), 3);
    QCOMPARE(config.fields.at(2).note,
        QStringLiteral("Only built in fonts are exported when checked. And when unchecked, fonts "
                       "will be looked up in the system."));
    // This exporter is never written, so it is given up through discard() and must not be used
    // afterwards.
    exporter->discard();
}

// The class with Q_OBJECT is defined in this .cpp file, so the moc output has to be included below
// it, where the class is already known.
QTEST_MAIN(tst_HtmlExporter)

#include "tst_htmlexporter.moc"
