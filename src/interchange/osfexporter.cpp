/*
 * Builds an Open Screenplay Format file as one XML tree in memory and writes it to the device in a
 * single step at the end. doExport drives the work: each append method adds its section to the
 * root, so the order of the calls is the order of the sections in the file. Page settings and
 * styles come from the display format, whose layout must be evaluated before they read it, and
 * lengths are converted to tenths of a millimetre. Paragraphs refer to styles by name, which ties
 * osfStyleName to the style table.
 */
#include "interchange/osfexporter.h"

#include "core/errorreport.h"
#include "core/progressreport.h"
#include "core/xmlcharacters.h"
#include "document/queldadocument.h"
#include "formatting/sceneelementformat.h"
#include "formatting/screenplayformat.h"
#include "formatting/screenplaypagelayout.h"
#include "interchange/printedparagraph.h"
#include "model/notebook/note.h"
#include "model/notebook/notes.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/scenedualdialogue.h"
#include "model/screenplay/sceneelement.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"
#include "model/structure/character.h"
#include "model/structure/structure.h"

#include <QSet>
#include <QTextStream>
#include <QUuid>

#include <cmath>

namespace {

// Put on each text run, whatever font the paragraph's style names.
const QString osfFontName = QStringLiteral("Courier Prime");
// The base of the built-in styles, the header and footer styles and the title page paragraphs;
// they find it by this name.
const QString osfNormalStyle = QStringLiteral("Normal Text");
const QString osfFallbackFont = QStringLiteral("Courier Screenplay");

// One row per built-in style. A null pointer means that the attribute is left out of the file.
struct OsfBuiltinStyle
{
    SceneElement::Type type;
    const char *name;
    const char *styleEnter;
    const char *styleTabBefore;
    const char *styleTabAfter;
    bool keepWithNext;
};

// The row order gives the builtin_index, 1 for the scene heading to 7 for the shot, with 0 taken
// by the normal style. The names must match those from osfStyleName, or paragraphs would refer to
// styles that are not in the file.
const OsfBuiltinStyle osfBuiltinStyles[] = {
    { SceneElement::Heading, "Scene Heading", "Action", nullptr, "Action", true },
    { SceneElement::Action, "Action", nullptr, "Character", nullptr, false },
    { SceneElement::Character, "Character", "Dialogue", "Action", "Parenthetical", true },
    { SceneElement::Parenthetical, "Parenthetical", "Dialogue", "Dialogue", "Dialogue", true },
    { SceneElement::Dialogue, "Dialogue", "Action", "Parenthetical", "Parenthetical", false },
    { SceneElement::Transition, "Transition", "Scene Heading", nullptr, "Action", false },
    { SceneElement::Shot, "Shot", "Action", nullptr, "Action", true },
};

// Types without a case of their own are written as action, so each element gets a style that
// appendStyles has defined.
QString osfStyleName(SceneElement::Type type)
{
    switch (type) {
    case SceneElement::Character:
        return QStringLiteral("Character");
    case SceneElement::Dialogue:
        return QStringLiteral("Dialogue");
    case SceneElement::Parenthetical:
        return QStringLiteral("Parenthetical");
    case SceneElement::Shot:
        return QStringLiteral("Shot");
    case SceneElement::Transition:
        return QStringLiteral("Transition");
    case SceneElement::Heading:
        return QStringLiteral("Scene Heading");
    default:
        return QStringLiteral("Action");
    }
}

// Halves away from zero.
QString osfRounded(qreal value)
{
    // The cast to an integer drops the decimals from the output: 304.8 gives "305", 2.5 gives "3"
    // and -2.5 gives "-3".
    return QString::number(qint64(std::round(value)));
}

// Keeps the notes' order and takes only text notes whose content is a string, the same test as in
// appendNotes. A null argument gives an empty list.
QStringList osfTextNotes(const Notes *notes)
{
    QStringList result;
    if (notes == nullptr)
        return result;
    for (int i = 0; i < notes->noteCount(); ++i) {
        const Note *note = notes->noteAt(i);
        if (note != nullptr && note->type() == Note::TextNoteType && note->content().isString())
            result << note->content().toString();
    }
    return result;
}

// Without a format the run carries the font alone. With one, an attribute is written only for a
// property that is switched on, so readers see no "0" values.
void osfAppendTextRun(QDomDocument &doc, QDomElement &para, const QString &text,
    const QTextCharFormat *format = nullptr)
{
    QDomElement run = doc.createElement(QStringLiteral("text"));
    run.setAttribute(QStringLiteral("font"), osfFontName);
    if (format != nullptr) {
        // Only a weight equal to Bold counts; other weights write no attribute.
        if (format->fontWeight() == QFont::Bold)
            run.setAttribute(QStringLiteral("bold"), QStringLiteral("1"));
        if (format->fontItalic())
            run.setAttribute(QStringLiteral("italic"), QStringLiteral("1"));
        if (format->fontUnderline())
            run.setAttribute(QStringLiteral("underline"), QStringLiteral("1"));
        if (format->fontStrikeOut())
            run.setAttribute(QStringLiteral("strikethrough"), QStringLiteral("1"));
        // The brush is read only if the format sets one. A default brush reports black, which
        // would otherwise put a black background on each formatted run.
        if (format->hasProperty(QTextFormat::BackgroundBrush))
            run.setAttribute(QStringLiteral("bgcolor"), format->background().color().name());
        if (format->hasProperty(QTextFormat::ForegroundBrush))
            run.setAttribute(QStringLiteral("color"), format->foreground().color().name());
    }
    run.appendChild(doc.createTextNode(text));
    para.appendChild(run);
}

// Cuts the paragraph into consecutive runs that together give back the whole text: plain runs for
// the gaps, formatted runs for the ranges. The ranges must be sorted by start and must not
// overlap, since the end position only follows the last range seen. For "Hello big world" with a
// range at 6 of length 3, the runs are "Hello ", "big" with the format, and " world".
void osfAppendTextRuns(QDomDocument &doc, QDomElement &para, const PrintedParagraph &paragraph)
{
    const QString text = paragraph.text();
    const QList<QTextLayout::FormatRange> ranges = paragraph.formats();
    // An unformatted paragraph gets one run even when its text is empty, so its element still has
    // a text child.
    if (ranges.isEmpty()) {
        osfAppendTextRun(doc, para, text);
        return;
    }

    int end = 0;
    for (const QTextLayout::FormatRange &range : ranges) {
        // Text between the previous range and this one has no format of its own.
        if (range.start > end)
            osfAppendTextRun(doc, para, text.mid(end, range.start - end));
        const QString piece = text.mid(range.start, range.length);
        // A range of zero length, or one past the end of the text, yields no run.
        if (!piece.isEmpty())
            osfAppendTextRun(doc, para, piece, &range.format);
        end = range.start + range.length;
    }
    // Whatever follows the last range is plain.
    if (end < text.length())
        osfAppendTextRun(doc, para, text.mid(end));
}

} // namespace

OsfExporter::OsfExporter(QObject *parent)
    : AbstractExporter(parent)
{
}

OsfExporter::~OsfExporter() = default;

void OsfExporter::setIncludeSceneSynopsis(bool value)
{
    // An unchanged value returns early, so the signal is sent for real changes only. The other
    // setter works the same way.
    if (m_includeSceneSynopsis == value)
        return;
    m_includeSceneSynopsis = value;
    emit includeSceneSynopsisChanged();
}

void OsfExporter::setIncludeSceneNotes(bool value)
{
    if (m_includeSceneNotes == value)
        return;
    m_includeSceneNotes = value;
    emit includeSceneNotesChanged();
}

// Needs a document. doExport calls it only after finding screenplay elements, which proves that
// there is one.
ScreenplayFormat *OsfExporter::displayFormat() const
{
    // The two formats share their page layout settings.
    if (ScreenplayFormat *format = document()->formatting())
        return format;
    return document()->printFormat();
}

bool OsfExporter::doExport(QIODevice *device)
{
    // A missing document or screenplay counts as zero elements, so the one test below covers these
    // cases and the empty screenplay, and the code after it can use both pointers.
    Screenplay *screenplay = document() != nullptr ? document()->screenplay() : nullptr;
    const int count = screenplay != nullptr ? screenplay->elementCount() : 0;
    if (count == 0) {
        error()->setErrorMessage(tr("There are no scenes in the screenplay to export."));
        return false;
    }
    // One step per element and one to spare for the work after the loop: with 9 elements a step is
    // 0.1 and the loop ends at 0.9.
    progress()->setProgressStep(1.0 / (count + 1));

    ScreenplayFormat *format = displayFormat();
    // appendPageDetails reads the paper rectangle and appendStyles the content width, so the
    // layout is evaluated before either runs.
    format->pageLayout()->evaluateRectsNow();

    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("document"));
    root.setAttribute(QStringLiteral("type"), QStringLiteral("Open Screenplay Format document"));
    root.setAttribute(QStringLiteral("version"), QStringLiteral("41"));
    doc.appendChild(root);

    QDomElement info = doc.createElement(QStringLiteral("info"));
    // Both identifiers are new on each export, so two exports of the same screenplay never compare
    // equal byte for byte.
    info.setAttribute(QStringLiteral("uuid"), QUuid::createUuid().toString(QUuid::WithoutBraces));
    info.setAttribute(
        QStringLiteral("draft_uuid"), QUuid::createUuid().toString(QUuid::WithoutBraces));
    // A fixed value; no pages are counted here.
    info.setAttribute(QStringLiteral("pagecount"), QStringLiteral("0"));
    root.appendChild(info);

    appendPageDetails(doc, root, format);
    appendStyles(doc, root, format);

    QDomElement paragraphs = doc.createElement(QStringLiteral("paragraphs"));
    root.appendChild(paragraphs);
    // Elements that are not scenes are passed over but still tick, which keeps the progress in
    // step with the count. A scene that several elements share is written once for each of them.
    for (int i = 0; i < count; ++i) {
        const ScreenplayElement *element = screenplay->elementAt(i);
        if (element != nullptr && element->elementType() == ScreenplayElement::SceneElementType
            && element->scene() != nullptr)
            appendScene(doc, paragraphs, element->scene());
        progress()->tick();
    }

    appendTitlePage(doc, root);
    // These three sections are written as empty elements.
    root.appendChild(doc.createElement(QStringLiteral("a_pages")));
    root.appendChild(doc.createElement(QStringLiteral("ab_pages")));
    root.appendChild(doc.createElement(QStringLiteral("spelling")));
    appendLists(doc, root);

    // Filled while still detached from the root, and attached further down only if a note was
    // written. A screenplay without text notes therefore gets neither the element nor the comment
    // that goes before it.
    QDomElement notes = doc.createElement(QStringLiteral("notes"));
    Structure *structure = document()->structure();
    if (structure != nullptr)
        structure->updateCharacterNamesShotsTransitionsAndTagsNow();
    int noteCount = appendNotes(
        doc, notes, structure->notes(), QStringLiteral("story"), QString(), QString());
    // Unlike the paragraphs above, the notes of a scene that several elements share are written
    // once, or readers would find them repeated.
    QSet<const Scene *> scenesDone;
    for (int i = 0; i < count; ++i) {
        const ScreenplayElement *element = screenplay->elementAt(i);
        const Scene *scene = element != nullptr ? element->scene() : nullptr;
        if (scene == nullptr || scenesDone.contains(scene))
            continue;
        scenesDone.insert(scene);
        noteCount += appendNotes(doc, notes, scene->existingNotes(), QStringLiteral("scene"),
            scene->id(), scene->heading()->text());
    }
    const QStringList characterNames = structure->characterNames();
    // A name without a character object in the structure has no notes to give. The character's
    // name goes into the ref attribute, and the empty id leaves that attribute out.
    for (const QString &name : characterNames) {
        if (const Character *character = structure->findCharacter(name))
            noteCount += appendNotes(
                doc, notes, character->notes(), QStringLiteral("character"), QString(), name);
    }
    if (noteCount > 0) {
        root.appendChild(doc.createComment(
            QStringLiteral(" Quelda extended notes \u2014 safe to ignore for other OSF readers ")));
        root.appendChild(notes);
    }

    // Text imported from elsewhere may hold characters that XML forbids.
    return writeText(device,
        xmlWellFormedText(
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + doc.toString(2)));
}

// Writes the layout twice: as an XML comment with the layout's own pixel values, meant for people,
// and as the settings element with converted lengths.
void OsfExporter::appendPageDetails(
    QDomDocument &doc, QDomElement &root, ScreenplayFormat *format) const
{
    const ScreenplayPageLayout *layout = format->pageLayout();
    // A paper size other than Letter is treated as A4.
    const bool letter = layout->paperSize() == ScreenplayPageLayout::Letter;
    const QSizeF paperMM = letter ? QSizeF(215.9, 279.4) : QSizeF(210, 297);
    const QRectF paperRect = layout->paperRect();

    // The placeholders are filled one after another, lowest number first, and %10 is read as ten,
    // not as %1 followed by a zero. New values must keep to this order.
    const QString details
        = QStringLiteral(" paperSize=%1 resolution=%2 paperRect=(%3x%4) margins(T=%5 B=%6 L=%7 "
                         "R=%8) paperMM=(%9x%10) ")
              .arg(letter ? QStringLiteral("Letter") : QStringLiteral("A4"))
              .arg(layout->resolution())
              .arg(paperRect.width())
              .arg(paperRect.height())
              .arg(layout->topMargin())
              .arg(layout->bottomMargin())
              .arg(layout->leftMargin())
              .arg(layout->rightMargin())
              .arg(paperMM.width())
              .arg(paperMM.height());
    root.appendChild(doc.createComment(details));

    // Falls back to 96 when the layout reports no positive resolution, which keeps the divisions
    // by dpi defined.
    const qreal dpi = layout->resolution() > 0 ? layout->resolution() : 96;
    // An inch is 254 tenths of a millimetre. A margin of 144 pixels at 96 dpi is 1.5 inches, and
    // 144 * 254 / 96 gives 381.
    const auto fromPixels = [dpi](qreal px) { return osfRounded(px * 254 / dpi); };

    QDomElement settings = doc.createElement(QStringLiteral("settings"));
    // Only the first six entries depend on the layout; the rest are constants. Letter paper gives
    // a page of 2159 by 2794 and A4 one of 2100 by 2970. Values are kept as text, so forms such as
    // "6.0" and "1.00" reach the file unchanged.
    const QList<QPair<QString, QString>> values = {
        { QStringLiteral("page_width"), osfRounded(paperMM.width() * 10) },
        { QStringLiteral("page_height"), osfRounded(paperMM.height() * 10) },
        { QStringLiteral("margin_top"), fromPixels(layout->topMargin()) },
        { QStringLiteral("margin_bottom"), fromPixels(layout->bottomMargin()) },
        { QStringLiteral("margin_left"), fromPixels(layout->leftMargin()) },
        { QStringLiteral("margin_right"), fromPixels(layout->rightMargin()) },
        { QStringLiteral("normal_linesperinch"), QStringLiteral("6.0") },
        { QStringLiteral("element_spacing"), QStringLiteral("1.00") },
        { QStringLiteral("break_on_sentences"), QStringLiteral("true") },
        { QStringLiteral("dialogue_continues"), QStringLiteral("true") },
        { QStringLiteral("dialogue_pagebreaks"), QStringLiteral("true") },
        { QStringLiteral("cont_text"), QStringLiteral("(cont'd)") },
        { QStringLiteral("more_text"), QStringLiteral("(MORE)") },
        { QStringLiteral("scenes_continue"), QStringLiteral("false") },
        { QStringLiteral("continued_text"), QStringLiteral("CONTINUED") },
        { QStringLiteral("number_continued"), QStringLiteral("true") },
        { QStringLiteral("scene_time_separator"), QStringLiteral(" - ") },
        { QStringLiteral("page_header"), QStringLiteral("#.") },
        { QStringLiteral("page_footer"), QString() },
        { QStringLiteral("header_alignment"), QStringLiteral("3") },
        { QStringLiteral("footer_alignment"), QStringLiteral("3") },
        { QStringLiteral("header_first_page"), QStringLiteral("false") },
        { QStringLiteral("footer_first_page"), QStringLiteral("false") },
        { QStringLiteral("pages_locked"), QStringLiteral("false") },
        { QStringLiteral("pagenumber_start"), QStringLiteral("1") },
        { QStringLiteral("pagenumber_mode"), QStringLiteral("1AB") },
        { QStringLiteral("revision"), QStringLiteral("0") },
        { QStringLiteral("document_revision"), QStringLiteral("-1") },
        { QStringLiteral("revision_mode"), QStringLiteral("false") },
        { QStringLiteral("show_revisions"), QStringLiteral("all") },
        { QStringLiteral("selected_revisions"), QStringLiteral("0") },
    };
    for (const auto &value : values)
        settings.setAttribute(value.first, value.second);
    root.appendChild(settings);
}

// Writes the normal style first, then one style per table row based on it, then the header and
// footer styles. Fonts, sizes, indents and alignment come from the display format; names, key
// behaviour and keepwithnext come from the table.
void OsfExporter::appendStyles(QDomDocument &doc, QDomElement &root, ScreenplayFormat *format) const
{
    const ScreenplayPageLayout *layout = format->pageLayout();
    const qreal dpi = layout->resolution() > 0 ? layout->resolution() : 96;
    const qreal contentWidth = layout->contentWidth();

    QDomElement styles = doc.createElement(QStringLiteral("styles"));
    root.appendChild(styles);

    const QFont defaultFont = format->defaultFont();
    QDomElement normal = doc.createElement(QStringLiteral("style"));
    normal.setAttribute(QStringLiteral("name"), osfNormalStyle);
    normal.setAttribute(QStringLiteral("builtin"), QStringLiteral("1"));
    normal.setAttribute(QStringLiteral("builtin_index"), QStringLiteral("0"));
    normal.setAttribute(QStringLiteral("font"),
        defaultFont.family().isEmpty() ? osfFallbackFont : defaultFont.family());
    // QFont reports a point size of -1 when its size was set in pixels, so values below 1 become
    // 12.
    normal.setAttribute(QStringLiteral("size"),
        QString::number(defaultFont.pointSize() < 1 ? 12 : defaultFont.pointSize()));
    styles.appendChild(normal);

    int index = 0;
    for (const OsfBuiltinStyle &row : osfBuiltinStyles) {
        // The format must have an entry for each type in the table, since the pointer is used
        // directly.
        const SceneElementFormat *elementFormat = format->elementFormat(row.type);
        QDomElement style = doc.createElement(QStringLiteral("style"));
        style.setAttribute(QStringLiteral("name"), QString::fromLatin1(row.name));
        style.setAttribute(QStringLiteral("builtin"), QStringLiteral("1"));
        // Raised before use, so the first row gets 1 and does not clash with the normal style's 0.
        style.setAttribute(QStringLiteral("builtin_index"), QString::number(++index));
        style.setAttribute(QStringLiteral("basestyle"), osfNormalStyle);
        if (row.styleEnter != nullptr)
            style.setAttribute(QStringLiteral("style_enter"), QString::fromLatin1(row.styleEnter));
        if (row.styleTabBefore != nullptr)
            style.setAttribute(
                QStringLiteral("style_tab_before"), QString::fromLatin1(row.styleTabBefore));
        if (row.styleTabAfter != nullptr)
            style.setAttribute(
                QStringLiteral("style_tab_after"), QString::fromLatin1(row.styleTabAfter));

        const QString family = elementFormat->font().family();
        style.setAttribute(QStringLiteral("font"), family.isEmpty() ? osfFallbackFont : family);
        const int size = elementFormat->fontPointSize();
        style.setAttribute(QStringLiteral("size"), QString::number(size < 1 ? 12 : size));
        // Bold, italic and underline have more states than on and off; only Set is written.
        if (elementFormat->fontBold() == SceneElementFormat::Set)
            style.setAttribute(QStringLiteral("bold"), QStringLiteral("1"));
        if (elementFormat->fontItalics() == SceneElementFormat::Set)
            style.setAttribute(QStringLiteral("italic"), QStringLiteral("1"));
        if (elementFormat->fontUnderline() == SceneElementFormat::Set)
            style.setAttribute(QStringLiteral("underline"), QStringLiteral("1"));
        if (elementFormat->fontCapitalization() == QFont::AllUppercase)
            style.setAttribute(QStringLiteral("allcaps"), QStringLiteral("1"));
        if (row.keepWithNext)
            style.setAttribute(QStringLiteral("keepwithnext"), QStringLiteral("1"));

        // Right is tested before centre. Left and justified text gets no align attribute.
        const Qt::Alignment alignment = elementFormat->textAlignment();
        if (alignment.testFlag(Qt::AlignRight))
            style.setAttribute(QStringLiteral("align"), QStringLiteral("right"));
        else if (alignment.testFlag(Qt::AlignHCenter))
            style.setAttribute(QStringLiteral("align"), QStringLiteral("center"));

        // The margin is a fraction of the content width, which is in pixels, so the product is
        // converted like the page margins. With a content width of 576 at 96 dpi and a margin of
        // 0.2, 576 * 0.2 * 254 / 96 is 304.8 and "305" is written. A zero indent is left out.
        const qreal leftIndent = contentWidth * elementFormat->leftMargin() * 254 / dpi;
        if (leftIndent > 0)
            style.setAttribute(QStringLiteral("leftindent"), osfRounded(leftIndent));
        const qreal rightIndent = contentWidth * elementFormat->rightMargin() * 254 / dpi;
        if (rightIndent > 0)
            style.setAttribute(QStringLiteral("rightindent"), osfRounded(rightIndent));
        // Written with one decimal, so a spacing of 1 becomes "1.0".
        if (elementFormat->lineSpacingBefore() > 0)
            style.setAttribute(QStringLiteral("spacebefore"),
                QString::number(elementFormat->lineSpacingBefore(), 'f', 1));
        styles.appendChild(style);
    }

    // These two are elements named after their role and have no name attribute.
    for (const QString &name : { QStringLiteral("header_style"), QStringLiteral("footer_style") }) {
        QDomElement style = doc.createElement(name);
        style.setAttribute(QStringLiteral("basestyle"), osfNormalStyle);
        styles.appendChild(style);
    }
}

// Writes a scene as a heading paragraph followed by one paragraph per element, in scene order. The
// scene's id, synopsis and notes are attributes of the heading paragraph, the only one that
// carries them.
void OsfExporter::appendScene(QDomDocument &doc, QDomElement &paragraphs, Scene *scene) const
{
    const SceneHeading *heading = scene->heading();
    const QString synopsis = scene->synopsis();
    // A disabled heading still gets a paragraph when the scene has a synopsis. A scene with
    // neither begins directly with its first element.
    if (heading->isEnabled() || !synopsis.isEmpty()) {
        QDomElement para = doc.createElement(QStringLiteral("para"));
        para.setAttribute(QStringLiteral("id"), scene->id());
        // Line feeds stay line feeds: the XML writer encodes them in the
        // attribute, so readers get them back.
        if (m_includeSceneSynopsis && !synopsis.isEmpty()) {
            para.setAttribute(QStringLiteral("synopsis"), synopsis);
            // The scene's colour goes out only together with a synopsis, in the form "#rrggbb".
            para.setAttribute(QStringLiteral("synopsis_color"), scene->color().name());
        }
        if (m_includeSceneNotes) {
            // Several notes share one attribute, parted by line feeds: "A" and "B" become "A\nB".
            // A scene without text notes gets no attribute.
            const QStringList notes = osfTextNotes(scene->existingNotes());
            if (!notes.isEmpty())
                para.setAttribute(QStringLiteral("note"), notes.join(QLatin1Char('\n')));
        }
        QDomElement style = doc.createElement(QStringLiteral("style"));
        style.setAttribute(QStringLiteral("basestyle"), QStringLiteral("Scene Heading"));
        para.appendChild(style);
        // With the heading disabled, the paragraph has its style and attributes but no text run.
        if (heading->isEnabled())
            osfAppendTextRun(doc, para, heading->text());
        paragraphs.appendChild(para);
    }

    const int count = scene->elementCount();
    for (int i = 0; i < count; ++i) {
        SceneElement *element = scene->elementAt(i);
        if (element == nullptr)
            continue;

        QDomElement para = doc.createElement(QStringLiteral("para"));
        QDomElement style = doc.createElement(QStringLiteral("style"));
        style.setAttribute(QStringLiteral("basestyle"), osfStyleName(element->type()));
        // Only the left character of a dual dialogue is marked; the right character and the
        // speeches are written like any others.
        if (element->type() == SceneElement::Character) {
            const SceneDualDialogue *dual = scene->findDualDialogue(element);
            if (dual != nullptr && dual->leftCharacter() == element)
                style.setAttribute(QStringLiteral("dualdialogue"), QStringLiteral("1"));
        }
        para.appendChild(style);

        PrintedParagraph printed(element);
        if (element->type() == SceneElement::Parenthetical) {
            // The brackets are the reader's to add; the formats follow the
            // characters that remain.
            QString text = printed.text();
            // The range from start up to end shrinks from both sides, first by a bracket and then
            // by white space. For "( beat )" it goes from 0..8 to 1..7 to 2..6, leaving "beat".
            // One bracket at most is taken from each side, so "((x))" becomes "(x)".
            int start = 0;
            int end = int(text.length());
            if (text.startsWith(QLatin1Char('(')))
                ++start;
            if (end > start && text.endsWith(QLatin1Char(')')))
                --end;
            // Both loops stop when start meets end, so a text of nothing but spaces ends as an
            // empty range.
            while (start < end && text.at(start).isSpace())
                ++start;
            while (end > start && text.at(end - 1).isSpace())
                --end;
            // "()" gives a length of zero here, and the paragraph is still written.
            printed = printed.mid(start, end - start);
        }
        osfAppendTextRuns(doc, para, printed);
        paragraphs.appendChild(para);
    }
}

// Each filled field becomes a centred paragraph whose bookmark attribute names the field, so the
// text itself needs no label. Empty fields are skipped, yet the titlepage element is added even
// when none is filled.
void OsfExporter::appendTitlePage(QDomDocument &doc, QDomElement &root) const
{
    const Screenplay *screenplay = document()->screenplay();
    const QList<QPair<QString, QString>> fields = {
        { QStringLiteral("Title"), screenplay->title() },
        { QStringLiteral("Subtitle"), screenplay->subtitle() },
        { QStringLiteral("Author"), screenplay->author() },
        { QStringLiteral("BasedOn"), screenplay->basedOn() },
        { QStringLiteral("Logline"), screenplay->logline() },
        { QStringLiteral("Contact"), screenplay->contact() },
        { QStringLiteral("Address"), screenplay->address() },
        { QStringLiteral("PhoneNumber"), screenplay->phoneNumber() },
        { QStringLiteral("Email"), screenplay->email() },
        { QStringLiteral("Website"), screenplay->website() },
        { QStringLiteral("Version"), screenplay->version() },
    };

    QDomElement titlePage = doc.createElement(QStringLiteral("titlepage"));
    for (const auto &field : fields) {
        if (field.second.isEmpty())
            continue;
        QDomElement para = doc.createElement(QStringLiteral("para"));
        para.setAttribute(QStringLiteral("bookmark"), field.first);
        QDomElement style = doc.createElement(QStringLiteral("style"));
        style.setAttribute(QStringLiteral("basestyle"), osfNormalStyle);
        style.setAttribute(QStringLiteral("align"), QStringLiteral("center"));
        para.appendChild(style);
        osfAppendTextRun(doc, para, field.second);
        titlePage.appendChild(para);
    }
    root.appendChild(titlePage);
}

// Mixes lists drawn from the document, the characters and locations, with standard or fixed ones
// that are the same for each screenplay.
void OsfExporter::appendLists(QDomDocument &doc, QDomElement &root) const
{
    Structure *structure = document()->structure();
    if (structure != nullptr)
        structure->updateCharacterNamesShotsTransitionsAndTagsNow();
    const Screenplay *screenplay = document()->screenplay();

    QDomElement lists = doc.createElement(QStringLiteral("lists"));
    root.appendChild(lists);

    // Adds the list element even when there are no names, so the section is present but empty. It
    // captures doc and lists by reference and is used only within this method.
    const auto appendList = [&doc, &lists](const QString &listName, const QString &itemName,
                                const QStringList &names) {
        QDomElement list = doc.createElement(listName);
        for (const QString &name : names) {
            QDomElement item = doc.createElement(itemName);
            item.setAttribute(QStringLiteral("name"), name);
            list.appendChild(item);
        }
        lists.appendChild(list);
    };

    // Gathers each location once, from enabled headings only; empty locations are left out.
    // Sorting afterwards makes the result independent of the scene order.
    QStringList locations;
    for (int i = 0; i < screenplay->elementCount(); ++i) {
        const ScreenplayElement *element = screenplay->elementAt(i);
        const Scene *scene = element != nullptr ? element->scene() : nullptr;
        if (scene == nullptr || !scene->heading()->isEnabled())
            continue;
        const QString location = scene->heading()->location();
        if (!location.isEmpty() && !locations.contains(location))
            locations << location;
    }
    locations.sort();

    // Relies on the structure's names having been updated at the top of this method.
    appendList(
        QStringLiteral("characters"), QStringLiteral("character"), structure->characterNames());
    appendList(QStringLiteral("locations"), QStringLiteral("location"), locations);
    appendList(QStringLiteral("scene_intros"), QStringLiteral("scene_intro"),
        Structure::standardLocationTypes());
    appendList(
        QStringLiteral("scene_times"), QStringLiteral("scene_time"), Structure::standardMoments());
    appendList(QStringLiteral("extensions"), QStringLiteral("extension"),
        { QStringLiteral("(V.O.)"), QStringLiteral("(O.S.)"), QStringLiteral("(O.C.)"),
            QStringLiteral("(SUBTITLE)") });
    appendList(QStringLiteral("transitions"), QStringLiteral("transition"),
        { QStringLiteral("CUT TO:"), QStringLiteral("FADE IN:"), QStringLiteral("FADE OUT"),
            QStringLiteral("FADE TO:"), QStringLiteral("DISSOLVE TO:"),
            QStringLiteral("MATCH CUT TO:"), QStringLiteral("JUMP CUT TO:"),
            QStringLiteral("FADE TO BLACK") });

    // The position in this array is the index written to the file: White is 0 and Tan is 9. Adding
    // a colour anywhere but at the end renumbers those after it.
    static const char *const revisionColors[] = { "White", "Blue", "Pink", "Yellow", "Green",
        "Goldenrod", "Buff", "Salmon", "Cherry", "Tan" };
    QDomElement revisions = doc.createElement(QStringLiteral("revision_colors"));
    int index = 0;
    for (const char *color : revisionColors) {
        const QString name = QString::fromLatin1(color);
        const QString number = QString::number(index);
        QDomElement item = doc.createElement(QStringLiteral("revision_color"));
        item.setAttribute(QStringLiteral("name"), name);
        item.setAttribute(QStringLiteral("index"), number);
        item.setAttribute(QStringLiteral("color_name"), name);
        item.setAttribute(QStringLiteral("color_index"), number);
        // The first colour has an empty mark, the others an asterisk.
        item.setAttribute(QStringLiteral("mark"), index == 0 ? QString() : QStringLiteral("*"));
        revisions.appendChild(item);
        ++index;
    }
    lists.appendChild(revisions);

    // Both sections are written without entries.
    lists.appendChild(doc.createElement(QStringLiteral("tag_categories")));
    lists.appendChild(doc.createElement(QStringLiteral("highlight_rules")));
}

// Appends the text notes of one owner and returns how many it wrote; doExport adds up these
// results to decide whether the notes element goes into the file. A null owner counts as zero, so
// callers can pass what they have without a test.
int OsfExporter::appendNotes(QDomDocument &doc, QDomElement &notes, const Notes *from,
    const QString &type, const QString &id, const QString &ref) const
{
    if (from == nullptr)
        return 0;

    int written = 0;
    for (int i = 0; i < from->noteCount(); ++i) {
        const Note *note = from->noteAt(i);
        // Notes of other types, and text notes whose content is not a string, are neither written
        // nor counted.
        if (note == nullptr || note->type() != Note::TextNoteType || !note->content().isString())
            continue;
        QDomElement element = doc.createElement(QStringLiteral("note"));
        element.setAttribute(QStringLiteral("type"), type);
        // Empty values are left out, so the attributes show the kind of owner: story notes have
        // neither, character notes only a ref, and scene notes an id along with the heading text
        // as ref.
        if (!id.isEmpty())
            element.setAttribute(QStringLiteral("id"), id);
        if (!ref.isEmpty())
            element.setAttribute(QStringLiteral("ref"), ref);
        element.setAttribute(QStringLiteral("label"), note->title());
        // The content is added as a text node, so markup characters in it are escaped when the
        // tree is turned into text.
        element.appendChild(doc.createTextNode(note->content().toString()));
        notes.appendChild(element);
        ++written;
    }
    return written;
}

#include "moc_osfexporter.cpp"
