/*
 * Renders a screenplay as one HTML page whose look comes from the document's print format.
 * doExport brings the page layout and, when asked for, the scene numbers up to date, then gathers
 * the scripts used in the text into a font map. That one map drives the optional font files, the
 * style sheet and the spans of the body, so a span names a script class only when a rule for it
 * exists. Paragraph classes are likewise built from the same enum keys on both sides. The body
 * then follows in screenplay order, one div per scene, with dual dialogues set as two-column
 * tables.
 */
#include "interchange/htmlexporter.h"

#include "document/queldadocument.h"
#include "formatting/sceneelementformat.h"
#include "formatting/screenplayformat.h"
#include "formatting/screenplaypagelayout.h"
#include "interchange/linktarget.h"
#include "interchange/printedparagraph.h"
#include "languages/charscript.h"
#include "languages/languageengine.h"
#include "languages/scriptboundary.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/scenedualdialogue.h"
#include "model/screenplay/sceneelement.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMetaEnum>
#include <QRawFont>
#include <QSaveFile>
#include <QSet>
#include <QTextStream>
#include <QUrl>

#include <cmath>

namespace {

// & < > as entities; inside an attribute value also the double quote.
QString htmlExportEscaped(const QString &text, bool inAttribute = false)
{
    QString result;
    result.reserve(text.length());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            result += QStringLiteral("&amp;");
            break;
        case '<':
            result += QStringLiteral("&lt;");
            break;
        case '>':
            result += QStringLiteral("&gt;");
            break;
        case '"':
            if (inAttribute)
                result += QStringLiteral("&quot;");
            else
                result += c;
            break;
        default:
            result += c;
        }
    }
    return result;
}

// A font family as the content of a double-quoted CSS string inside the
// style element, where entities do not apply: characters that could end the
// string or the element become CSS escapes.
QString htmlExportCssString(const QString &text)
{
    QString result;
    for (const QChar c : text) {
        // The space after the hex digits ends the escape, so a following character that happens to
        // be a hex digit is not read as part of it. A double quote followed by "a" becomes \22 a,
        // where \22a would name a different character.
        if (c == u'"' || c == u'\\' || c == u'<' || c == u'>' || c == u'&' || c.unicode() < 0x20)
            result += QStringLiteral("\\%1 ").arg(c.unicode(), 0, 16);
        else
            result += c;
    }
    return result;
}

// By the horizontal part alone: a centre read from a file carries the
// vertical centre too.
QString htmlExportAlignmentWord(Qt::Alignment alignment)
{
    // Without the mask, AlignCenter, which is AlignHCenter plus AlignVCenter, would match none of
    // the comparisons and come out as "left".
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    if (horizontal == Qt::AlignRight)
        return QStringLiteral("right");
    if (horizontal == Qt::AlignHCenter)
        return QStringLiteral("center");
    if (horizontal == Qt::AlignJustify)
        return QStringLiteral("justify");
    // Also the result for an alignment that has no horizontal flag set.
    return QStringLiteral("left");
}

// The class name shared by the style sheet's span rules and the spans themselves, so both have to
// go through here. The value is looked up by number in CharScript::Script, which therefore has to
// number its scripts as QChar::Script does.
QString htmlExportScriptClass(QChar::Script script)
{
    static const QMetaEnum scriptEnum = QMetaEnum::fromType<CharScript::Script>();
    return QString::fromLatin1(scriptEnum.valueToKey(int(script))).toLower();
}

// A real number as a text stream writes it by default.
QString htmlExportReal(qreal value)
{
    // Six significant digits hide binary rounding residue: 1.2 * 1.1 is written as 1.32.
    // QString::number ignores the locale, so the decimal separator is a point, as CSS needs.
    return QString::number(value, 'g', 6);
}

// The page geometry in CSS pixels.
struct HtmlExportGeometry
{
    int width = 0;
    int top = 0;
    int bottom = 0;
    // These three stay real numbers, so that a padding is cut to whole pixels once, after its
    // parts are added.
    qreal left = 0;
    qreal right = 0;
    qreal content = 0;

    // Reads the rectangles and margins as they stand, so the layout has to be evaluated
    // beforehand; doExport does that at its start.
    explicit HtmlExportGeometry(const ScreenplayPageLayout *layout)
    {
        // CSS counts 96 pixels to the inch, so Letter's 8.5 inches make 816. Any other paper size
        // gets 794.
        width = layout->paperSize() == ScreenplayPageLayout::Letter ? 816 : 794;
        const qreal paperWidth = layout->paperRect().width();
        // Pixels per layout unit. A Letter layout 408 units wide gives 816 / 408 = 2, so a top
        // margin of 36 units becomes 72 pixels. A layout without a width falls back to 1 instead
        // of dividing by zero.
        const qreal scale = paperWidth > 0 ? width / paperWidth : 1;
        top = int(scale * layout->topMargin());
        bottom = int(scale * layout->bottomMargin());
        left = scale * layout->leftMargin();
        right = scale * layout->rightMargin();
        content = layout->contentWidth() * scale;
    }

    // The format's margin is a fraction of the content width and comes on top of the page margin.
    // With a content of 600, a page margin of 100 and a fraction of 0.25, the padding is 600 *
    // 0.25 + 100 = 250 pixels.
    int leftPadding(const SceneElementFormat *format) const
    {
        return int(content * format->leftMargin() + left);
    }
    int rightPadding(const SceneElementFormat *format) const
    {
        return int(content * format->rightMargin() + right);
    }
};

// Writes one paragraph as a p element of script-classed spans.
class HtmlExportParagraphWriter
{
public:
    // Stream and map are kept by reference and must outlive the writer. The map has to be the one
    // given to writeStyleSheet, or spans would name classes that have no rule.
    HtmlExportParagraphWriter(QTextStream &ts, const HtmlExporter::FontMap &fontMap)
        : m_ts(ts)
        , m_fontMap(fontMap)
    {
    }

    // Writes one paragraph whose formats are positions in text. An empty alignment means "as the
    // style sheet says": no inline style is written, and the text-align of the paragraph's class
    // applies.
    void write(SceneElement::Type type, const QString &text, Qt::Alignment alignment,
        const QList<QTextLayout::FormatRange> &formats)
    {
        static const QMetaEnum typeEnum = QMetaEnum::fromType<SceneElement::Type>();
        const QString paragraphClass = QStringLiteral("quelda-%1-paragraph")
                                           .arg(QString::fromLatin1(typeEnum.valueToKey(type)));

        m_ts << "        <p class=\"" << paragraphClass << "\" custom-style=\"" << paragraphClass
             << "\"";
        if (alignment != Qt::Alignment())
            m_ts << " style=\"text-align: " << htmlExportAlignmentWord(alignment) << ";\"";
        m_ts << ">";

        // Script boundaries and character formats are merged into a single list, because a span
        // carries both its script class and its styling. Text reaches the page only through these
        // ranges.
        const QList<QTextLayout::FormatRange> ranges = LanguageEngine::mergeTextFormats(
            LanguageEngine::determineBoundaries(text), formats);
        for (const QTextLayout::FormatRange &range : ranges)
            writeSpan(text, range);

        m_ts << "</p>\n";
    }

private:
    void writeSpan(const QString &text, const QTextLayout::FormatRange &range)
    {
        const QTextCharFormat &format = range.format;
        // The script travels as an integer in the range's user property. A range without it reads
        // as 0, which is QChar::Script_Unknown.
        const QChar::Script script = QChar::Script(format.intProperty(QTextFormat::UserProperty));

        m_ts << "<span ";
        // A script can be missing from the map, since buildFontMap reads the screenplay's own text
        // and not words added during export, such as OMITTED. Such a span gets no class and
        // inherits the paragraph's font.
        if (m_fontMap.contains(script))
            m_ts << "class=\"" << htmlExportScriptClass(script) << "\" ";

        QString style;
        if (format.fontWeight() == QFont::Bold)
            style += QStringLiteral("font-weight: bold; ");
        if (format.fontItalic())
            style += QStringLiteral("font-style: italic; ");
        // Both lines have to share one declaration, because a second text-decoration would replace
        // the first. Underlined and struck-out text gives "underline line-through".
        QStringList decorations;
        if (format.fontUnderline())
            decorations << QStringLiteral("underline");
        if (format.fontStrikeOut())
            decorations << QStringLiteral("line-through");
        if (!decorations.isEmpty())
            style += QStringLiteral("text-decoration: %1; ").arg(decorations.join(u' '));
        // name() drops the alpha channel, so without this test a fully transparent brush would be
        // written as a solid colour. The text colour below is tested for the same reason.
        if (format.hasProperty(QTextFormat::BackgroundBrush)
            && format.background().color().alphaF() > 0.00001)
            style += QStringLiteral("background-color: %1; ")
                         .arg(format.background().color().name());
        if (format.hasProperty(QTextFormat::ForegroundBrush)
            && format.foreground().color().alphaF() > 0.00001)
            style += QStringLiteral("color: %1; ").arg(format.foreground().color().name());
        if (!style.isEmpty())
            m_ts << "style=\"" << style << "\"";
        m_ts << ">";

        const QString href = format.anchorHref();
        // When any of these conditions fails, only the a element is left out; the text itself is
        // still written.
        const bool link = format.isAnchor() && !href.isEmpty() && isSafeLinkTarget(href);
        if (link)
            m_ts << "<a href=\"" << htmlExportEscaped(href.trimmed(), true) << "\">";
        // Cut first and escape afterwards, because the range counts characters of the raw text. In
        // "A & B" the B is at 4, but in the escaped text it would be at 8.
        m_ts << htmlExportEscaped(text.mid(range.start, range.length));
        if (link)
            m_ts << "</a>";
        m_ts << "</span>";
    }

    QTextStream &m_ts;
    const HtmlExporter::FontMap &m_fontMap;
};

} // namespace

HtmlExporter::HtmlExporter(QObject *parent)
    : AbstractExporter(parent)
{
}

HtmlExporter::~HtmlExporter() = default;

// Setting the current value again is silent. On a change the member is stored before the signal
// goes out, so a slot reads the new value. The two setters below follow the same rule.
void HtmlExporter::setIncludeSceneNumbers(bool value)
{
    if (m_includeSceneNumbers == value)
        return;
    m_includeSceneNumbers = value;
    emit includeSceneNumbersChanged();
}

void HtmlExporter::setExportWithSceneColors(bool value)
{
    if (m_exportWithSceneColors == value)
        return;
    m_exportWithSceneColors = value;
    emit exportWithSceneColorsChanged();
}

void HtmlExporter::setBundleFonts(bool value)
{
    if (m_bundleFonts == value)
        return;
    m_bundleFonts = value;
    emit bundleFontsChanged();
}

// Maps each script found in the scenes' headings and paragraphs to the font family the language
// engine reports for it. Omitted scenes are read as well, so the map can hold scripts that no
// written span uses.
HtmlExporter::FontMap HtmlExporter::buildFontMap(const Screenplay *screenplay)
{
    FontMap fontMap;
    const auto collect = [&fontMap](const QString &text) {
        const QList<ScriptBoundary> boundaries = LanguageEngine::determineBoundaries(text);
        for (const ScriptBoundary &boundary : boundaries)
            fontMap.insert(boundary.script(), boundary.fontFamily());
    };

    // Breaks and elements without a scene are passed over, as they are in doExport.
    for (int i = 0; i < screenplay->elementCount(); ++i) {
        const ScreenplayElement *element = screenplay->elementAt(i);
        const Scene *scene = element != nullptr ? element->scene() : nullptr;
        if (element == nullptr || element->elementType() != ScreenplayElement::SceneElementType
            || scene == nullptr)
            continue;
        // A disabled heading's text is never written to the page, so it must not add a script.
        if (scene->heading()->isEnabled())
            collect(scene->heading()->displayText());
        for (int j = 0; j < scene->elementCount(); ++j) {
            if (const SceneElement *paragraph = scene->elementAt(j))
                collect(paragraph->text());
        }
    }
    return fontMap;
}

// Copies the font files of the used scripts into a "fonts" folder beside the exported file and
// writes an @font-face rule for each file. It has to be called inside the style element. The rules
// use relative addresses, so page and folder belong together when moved.
void HtmlExporter::writeFontFaces(QTextStream &ts, const FontMap &fontMap) const
{
    // Leaves before the folder is made, so a screenplay without text creates none.
    if (fontMap.isEmpty())
        return;

    const QString fontFolder = QFileInfo(fileName()).absolutePath() + QStringLiteral("/fonts");
    QDir().mkpath(fontFolder);

    // Loading a raw font needs the font database of a GUI application.
    const bool canLoadFonts = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    const LanguageEngine *engine = LanguageEngine::instance();

    for (auto it = fontMap.constBegin(); it != fontMap.constEnd(); ++it) {
        const QStringList paths = engine != nullptr ? engine->scriptFontFiles(it.key()) : QStringList();
        for (const QString &path : paths) {
            // An unreadable font file is skipped entirely, with neither a copy nor a rule.
            QFile source(path);
            if (!source.open(QIODevice::ReadOnly))
                continue;

            const QString name = QFileInfo(path).fileName();
            const QString copyPath = fontFolder + QLatin1Char('/') + name;
            // QSaveFile replaces the target only on commit, so an interrupted copy does not leave
            // a truncated font in place of an earlier one.
            QSaveFile copy(copyPath);
            if (copy.open(QIODevice::WriteOnly)) {
                copy.write(source.readAll());
                copy.commit();
            }

            ts << "    @font-face {\n";
            ts << "      font-family: \"" << htmlExportCssString(it.value()) << "\";\n";
            // The address stands unquoted in url(), where a space or a bracket in the file name
            // would break it. "My Font (1).ttf" becomes My%20Font%20%281%29.ttf.
            ts << "      src: url(fonts/" << QString::fromLatin1(QUrl::toPercentEncoding(name))
               << ");\n";
            // Loaded only to read the weight and style of this file; the size of 12 has no bearing
            // on either. When the font cannot be loaded, both descriptors are left out of the
            // rule.
            const QRawFont rawFont = canLoadFonts ? QRawFont(copyPath, 12) : QRawFont();
            if (rawFont.isValid()) {
                QString weight;
                switch (rawFont.weight()) {
                case 300:
                    weight = QStringLiteral("lighter");
                    break;
                case 400:
                    weight = QStringLiteral("normal");
                    break;
                case 700:
                    weight = QStringLiteral("bold");
                    break;
                case 800:
                    weight = QStringLiteral("bolder");
                    break;
                default:
                    weight = QString::number(rawFont.weight());
                }
                QString style = QStringLiteral("normal");
                if (rawFont.style() == QFont::StyleItalic)
                    style = QStringLiteral("italic");
                else if (rawFont.style() == QFont::StyleOblique)
                    style = QStringLiteral("oblique");
                ts << "      font-weight: " << weight << ";\n";
                ts << "      font-style: " << style << ";\n";
            }
            ts << "    }\n";
        }
    }
}

// Writes the rules for script spans, paragraph types, scenes, the page and dual dialogues, all
// measured from the print format. The layout of that format must already be evaluated.
void HtmlExporter::writeStyleSheet(QTextStream &ts, const FontMap &fontMap, ScreenplayFormat *format)
{
    // A span's own font family wins over the one it inherits from its paragraph, so text of a
    // mapped script takes that script's font, whatever the paragraph type.
    for (auto it = fontMap.constBegin(); it != fontMap.constEnd(); ++it) {
        ts << "    span." << htmlExportScriptClass(it.key()) << " {\n";
        ts << "      font-family: \"" << htmlExportCssString(it.value()) << "\";\n";
        ts << "    }\n";
    }

    const HtmlExportGeometry geometry(format->pageLayout());
    static const QMetaEnum typeEnum = QMetaEnum::fromType<SceneElement::Type>();

    // Relies on the types from Action to Heading having consecutive values. A type added between
    // them gets its rule here by itself, while one placed after Heading would get none.
    for (int type = SceneElement::Action; type <= SceneElement::Heading; ++type) {
        const SceneElementFormat *f = format->elementFormat(type);
        const QFont font = f->font();
        if (type != SceneElement::Action)
            ts << "\n";
        ts << "    p.quelda-" << typeEnum.valueToKey(type) << "-paragraph {\n";
        ts << "      font-family: \"" << htmlExportCssString(font.family()) << "\";\n";
        // The format's fonts must be sized in points, as pointSize() is -1 for a font sized in
        // pixels.
        ts << "      font-size: " << font.pointSize() << "pt;\n";
        // Medium (500) stays normal, while DemiBold (600) and heavier become bold.
        if (font.weight() > 500)
            ts << "      font-weight: bold;\n";
        // Oblique is written as italic too.
        if (font.style() != QFont::StyleNormal)
            ts << "      font-style: italic;\n";
        ts << "      color: " << f->textColor().name() << ";\n";
        // A fully transparent background is left out, since name() would turn it into a solid
        // colour.
        if (f->backgroundColor().alpha() > 0)
            ts << "      background-color: " << f->backgroundColor().name() << ";\n";
        ts << "      text-align: " << htmlExportAlignmentWord(f->textAlignment()) << ";\n";
        ts << "      padding-left: " << geometry.leftPadding(f) << "px;\n";
        ts << "      padding-right: " << geometry.rightPadding(f) << "px;\n";
        // A heading's space before goes to the div.quelda-scene rule further down, where a scene
        // colour covers it too; setting it here as well would double it. The comparison with a
        // tiny number treats rounding residue as zero.
        if (std::abs(f->lineSpacingBefore()) < 1e-12 || type == SceneElement::Heading)
            ts << "      padding-top: 0px;\n";
        else
            ts << "      padding-top: " << htmlExportReal(f->lineSpacingBefore()) << "em;\n";
        ts << "      padding-bottom: 0px;\n";
        ts << "      margin: 0px;\n";
        // The format's line height is enlarged by a tenth: a height of 1 gives 1.1em.
        ts << "      line-height: " << htmlExportReal(f->lineHeight() * 1.1) << "em;\n";
        ts << "    }\n";
    }

    const SceneElementFormat *heading = format->elementFormat(SceneElement::Heading);
    ts << "\n";
    ts << "    div.quelda-scene {\n";
    if (std::abs(heading->lineSpacingBefore()) < 1e-12)
        ts << "      padding-top: 0px;\n";
    else
        ts << "      padding-top: " << htmlExportReal(heading->lineSpacingBefore()) << "em;\n";
    ts << "      padding-bottom: 0px;\n";
    ts << "      padding-left: 0px;\n";
    ts << "      padding-right: 0px;\n";
    ts << "    }\n";

    ts << "\n";
    ts << "    div.quelda-screenplay {\n";
    // The full paper width. The page's side margins are not set here, because each paragraph's
    // padding already contains them.
    ts << "        width: " << geometry.width << "px;\n";
    ts << "        border: 1px solid gray;\n";
    ts << "        margin-left: auto;\n";
    ts << "        margin-right: auto;\n";
    ts << "        margin-top: " << geometry.top << "px;\n";
    ts << "        margin-bottom: " << geometry.bottom << "px;\n";
    ts << "    }\n";

    const SceneElementFormat *action = format->elementFormat(SceneElement::Action);
    ts << "\n";
    ts << "    /* Dual dialogue formatting */\n";
    ts << "    table.quelda-dual-dialogue {\n";
    ts << "      border: 0;\n";
    ts << "      border-collapse: collapse;\n";
    // The table is indented like an action paragraph, so both columns together span the action
    // text's width.
    ts << "      margin-left: " << geometry.leftPadding(action) << "px;\n";
    ts << "      margin-right: " << geometry.rightPadding(action) << "px;\n";
    ts << "      margin-top: 1em;\n";
    ts << "      margin-bottom: 0px;\n";
    ts << "      padding: 0px;\n";
    ts << "    }\n";
    ts << "    table.quelda-dual-dialogue td {\n";
    ts << "      border: 0;\n";
    ts << "      padding: 0;\n";
    ts << "      width: 50%;\n";
    ts << "      vertical-align: top;\n";
    ts << "    }\n";
    // An aligned paragraph carries an inline text-align, which only an !important rule can
    // override. The zero top padding lets the table's own margin set the space above. Dialogue
    // below sets no text-align, so a dialogue paragraph keeps its own alignment in a column.
    ts << "    table.quelda-dual-dialogue td p.quelda-Character-paragraph {\n";
    ts << "      text-align: center !important;\n";
    ts << "      padding-top: 0px !important;\n";
    ts << "      padding-left: 0 !important;\n";
    ts << "      padding-right: 0 !important;\n";
    ts << "    }\n";
    ts << "    table.quelda-dual-dialogue td p.quelda-Dialogue-paragraph {\n";
    ts << "      padding-left: 1em !important;\n";
    ts << "      padding-right: 1em !important;\n";
    ts << "    }\n";
    ts << "    table.quelda-dual-dialogue td p.quelda-Parenthetical-paragraph {\n";
    ts << "      padding-left: 2em !important;\n";
    ts << "      padding-right: 2em !important;\n";
    ts << "      text-align: center !important;\n";
    ts << "    }\n";
}

bool HtmlExporter::doExport(QIODevice *device)
{
    Screenplay *screenplay = document()->screenplay();
    ScreenplayFormat *format = document()->printFormat();
    // The style sheet takes its widths and margins from these rectangles, so they have to be
    // current before anything is written.
    format->pageLayout()->evaluateRectsNow();
    // Numbering runs on a timer after edits; the page must not show stale numbers.
    if (m_includeSceneNumbers)
        screenplay->evaluateSceneNumbers();

    // Built once and shared by the font rules, the style sheet and the paragraph writer, which
    // have to agree on the scripts.
    const FontMap fontMap = buildFontMap(screenplay);

    QTextStream ts(device);
    // Has to match the charset named in the meta element below.
    ts.setEncoding(QStringConverter::Utf8);

    ts << "<!DOCTYPE html>\n";
    ts << "<html>\n";
    ts << "  <head>\n";
    ts << "    <title>" << htmlExportEscaped(screenplay->title()) << "</title>\n";
    ts << "    <meta charset=\"UTF-8\">\n";
    ts << "  </head>\n";
    ts << "  <body>\n";
    ts << "    <style>\n";
    if (m_bundleFonts)
        writeFontFaces(ts, fontMap);
    writeStyleSheet(ts, fontMap, format);
    ts << "    </style>\n";
    ts << "\n";
    ts << "    <div class=\"quelda-screenplay\">\n";

    HtmlExportParagraphWriter writer(ts, fontMap);
    const int count = screenplay->elementCount();
    for (int i = 0; i < count; ++i) {
        const ScreenplayElement *element = screenplay->elementAt(i);
        Scene *scene = element != nullptr ? element->scene() : nullptr;
        if (element == nullptr || element->elementType() != ScreenplayElement::SceneElementType
            || scene == nullptr)
            continue;

        // The scene's colour is laid on as a tint of one tenth opacity, so the text stays
        // readable; the colour's own alpha is not used.
        if (m_exportWithSceneColors) {
            const QColor color = scene->color();
            ts << "      <div class=\"quelda-scene\" custom-style=\"quelda-scene\" "
                  "style=\"background-color: rgba("
               << color.red() << "," << color.green() << "," << color.blue() << ",0.1);\">\n";
        } else {
            ts << "      <div class=\"quelda-scene\" custom-style=\"quelda-scene\">\n";
        }

        const SceneHeading *heading = scene->heading();
        // An omitted scene gets its line even when its heading is disabled, so that the omission
        // shows on the page.
        if (heading->isEnabled() || element->isOmitted()) {
            QString text = element->isOmitted() ? QStringLiteral("OMITTED") : heading->text();
            // Only an enabled heading shows a number. With the number 12, an omitted scene reads
            // "[12] OMITTED".
            if (m_includeSceneNumbers && heading->isEnabled())
                text = QLatin1Char('[') + element->resolvedSceneNumber() + QStringLiteral("] ")
                    + text;
            // The empty alignment leaves the heading to the style sheet, and no character formats
            // are passed.
            writer.write(SceneElement::Heading, text, Qt::Alignment(), {});
        }

        // The paragraphs of an omitted scene are not written. Its div has to be closed here,
        // because continue skips the closing tag at the end of the loop.
        if (element->isOmitted()) {
            ts << "      </div>\n";
            continue;
        }

        // Text and formats have to come from the same PrintedParagraph, since the format ranges
        // are positions in its text.
        const auto writeParagraph = [&writer](const SceneElement *paragraph) {
            const PrintedParagraph printed(paragraph);
            writer.write(paragraph->type(), printed.text(), paragraph->alignment(),
                printed.formats());
        };

        // Paragraphs of a dual dialogue are written in its table and skipped
        // by membership, so none goes missing or is written twice.
        QSet<const SceneDualDialogue *> writtenDualDialogues;
        for (int j = 0; j < scene->elementCount(); ++j) {
            SceneElement *paragraph = scene->elementAt(j);
            if (paragraph == nullptr)
                continue;

            // Null for a paragraph outside any dual dialogue, which is then written plainly below.
            const SceneDualDialogue *dual = scene->findDualDialogue(paragraph);
            if (dual != nullptr) {
                const QList<SceneElement *> left = dual->leftElements();
                const QList<SceneElement *> right = dual->rightElements();
                // A paragraph that is listed on neither side would not appear in the table, so it
                // falls through and is written on its own.
                if (left.contains(paragraph) || right.contains(paragraph)) {
                    // The first member met writes the whole table and the later ones are only
                    // skipped. If paragraphs 3 to 6 form a dual dialogue, the table is written at
                    // 3, nothing at 4 to 6, and 7 follows as usual.
                    if (!writtenDualDialogues.contains(dual)) {
                        writtenDualDialogues.insert(dual);
                        ts << "        <table class=\"quelda-dual-dialogue\">\n";
                        ts << "          <tr>\n";
                        ts << "            <td>\n";
                        for (const SceneElement *run : left)
                            writeParagraph(run);
                        ts << "            </td>\n";
                        ts << "            <td>\n";
                        for (const SceneElement *run : right)
                            writeParagraph(run);
                        ts << "            </td>\n";
                        ts << "          </tr>\n";
                        ts << "        </table>\n";
                    }
                    continue;
                }
            }
            writeParagraph(paragraph);
        }

        if (i == count - 1)
            ts << "        <p class=\"quelda-action\" custom-style=\"quelda-action\">&nbsp;</p>";
        ts << "      </div>\n";
    }

    ts << "    </div>\n";
    ts << "\n";
    ts << "  </body>\n";
    ts << "</html>\n";
    return finishWriting(ts);
}

#include "moc_htmlexporter.cpp"
