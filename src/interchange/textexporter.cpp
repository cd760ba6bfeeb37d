/*
 * Turns the screenplay into plain text by walking its elements once and appending to a single
 * string. Breaks, headings and omitted scenes are added directly, while synopses and scene
 * paragraphs go through layoutParagraph, which wraps the text with wordWrap, widens lines with
 * justifyLine where the format asks for it, and adds indent and padding. Blank lines are added
 * generously on the way and reduced in one pass at the end. The options are read when the text is
 * generated, so they must be set before the export.
 */
#include "interchange/textexporter.h"

#include "core/errorreport.h"
#include "document/queldadocument.h"
#include "formatting/sceneelementformat.h"
#include "formatting/screenplayformat.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneelement.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"
#include "model/structure/structureelement.h"

#include <QIODevice>
#include <QRegularExpression>
#include <QTextStream>

#include <cmath>

namespace {

// Truncates a product of margins and widths; the tolerance keeps 0.8 × 60
// at 48 where the binary fractions land just below it.
int textExporterTruncate(qreal value)
{
    return int(std::floor(value + 1e-9));
}

QString textExporterBlanks(int count)
{
    return QString(qMax(count, 0), QLatin1Char(' '));
}

} // namespace

TextExporter::TextExporter(QObject *parent)
    : AbstractExporter(parent)
{
}

TextExporter::~TextExporter() = default;

void TextExporter::setMaxLettersPerLine(int value)
{
    // An unchanged value emits nothing, so a form bound in both directions does not loop; the
    // other setters do the same.
    if (m_maxLettersPerLine == value)
        return;
    m_maxLettersPerLine = value;
    emit maxLettersPerLineChanged();
}

void TextExporter::setIncludeSceneNumbers(bool value)
{
    if (m_includeSceneNumbers == value)
        return;
    m_includeSceneNumbers = value;
    emit includeSceneNumbersChanged();
}

void TextExporter::setIncludeEpisodeAndActBreaks(bool value)
{
    if (m_includeEpisodeAndActBreaks == value)
        return;
    m_includeEpisodeAndActBreaks = value;
    emit includeEpisodeAndActBreaksChanged();
}

void TextExporter::setIncludeSceneSynopsis(bool value)
{
    if (m_includeSceneSynopsis == value)
        return;
    m_includeSceneSynopsis = value;
    emit includeSceneSynopsisChanged();
}

bool TextExporter::doExport(QIODevice *device)
{
    // Only a missing document is reported here. A document without a screenplay passes, and
    // generateText then returns an empty string.
    if (document() == nullptr) {
        error()->setErrorMessage(tr("No document available to export."));
        return false;
    }

    return writeText(device, generateText());
}

QString TextExporter::generateText() const
{
    QueldaDocument *doc = document();
    Screenplay *screenplay = doc != nullptr ? doc->screenplay() : nullptr;
    if (screenplay == nullptr)
        return QString();

    ScreenplayFormat *formatting = doc->formatting();
    const auto formatOf = [formatting](int type) -> const SceneElementFormat * {
        return formatting != nullptr ? formatting->elementFormat(type) : nullptr;
    };

    const int lineWidth = m_maxLettersPerLine;
    const QString rule = QString(qMax(lineWidth, 0), QLatin1Char('='));
    const QLatin1Char newLine('\n');

    enum class Kind { None, Scene, Break };
    Kind previousKind = Kind::None;

    QString ret;
    for (int row = 0; row < screenplay->elementCount(); ++row) {
        ScreenplayElement *element = screenplay->elementAt(row);
        const Kind kind = element->elementType() == ScreenplayElement::SceneElementType
            ? Kind::Scene
            : Kind::Break;
        // Taken before the options, so that a break left out still separates.
        if (previousKind != Kind::None && kind != previousKind)
            ret += newLine;
        // Set before anything is skipped: when a break between two scenes is left out, both
        // changes of kind add a line feed, and the clean-up at the end keeps that to one blank
        // line.
        previousKind = kind;

        if (kind == Kind::Break) {
            if (!m_includeEpisodeAndActBreaks)
                continue;
            ret += element->breakTitle();
            if (!element->breakSubtitle().isEmpty())
                ret += QStringLiteral(": ") + element->breakSubtitle();
            ret += QStringLiteral("\n\n");
            continue;
        }

        Scene *scene = element->scene();
        if (scene == nullptr)
            continue;

        const QString sceneNumber = m_includeSceneNumbers
            ? QLatin1Char('[') + element->resolvedSceneNumber() + QStringLiteral("] ")
            : QString();
        const bool headingEnabled = scene->heading()->isEnabled();

        // An omitted scene is reduced to this one line; the continue below skips its synopsis and
        // paragraphs.
        if (element->isOmitted()) {
            ret += newLine + sceneNumber;
            if (headingEnabled)
                ret += scene->heading()->text() + QStringLiteral(" [OMITTED]");
            else
                ret += QStringLiteral("OMITTED");
            ret += newLine;
            continue;
        }

        if (m_includeSceneSynopsis) {
            // A scene outside the structure has no index card, so no title.
            const StructureElement *card = scene->structureElement();
            const QString title = card != nullptr ? card->nativeTitle() : QString();
            const QString synopsis = scene->synopsis();
            if (!title.isEmpty() || !synopsis.isEmpty()) {
                ret += newLine + rule + newLine;
                if (!title.isEmpty())
                    ret += title + newLine;
                // The synopsis borrows the margins and alignment of action paragraphs, as it has
                // no paragraph type of its own here.
                if (!synopsis.isEmpty())
                    ret += layoutParagraph(synopsis, formatOf(SceneElement::Action), lineWidth);
                ret += rule + newLine;
            }
        }

        // The scene number is part of the heading line, so a scene with its heading disabled shows
        // neither.
        if (headingEnabled)
            ret += newLine + sceneNumber + scene->heading()->text() + newLine;

        for (int i = 0; i < scene->elementCount(); ++i) {
            const SceneElement *paragraph = scene->elementAt(i);
            ret += layoutParagraph(
                paragraph->formattedText(), formatOf(paragraph->type()), lineWidth);
        }
    }

    // Three or more line feeds become two, so the result never has more than one blank line in a
    // row, even where a format asks for a larger spacing before.
    static const QRegularExpression manyLineFeeds(QStringLiteral("\n{3,}"));
    ret.replace(manyLineFeeds, QStringLiteral("\n\n"));
    return ret.trimmed();
}

QStringList TextExporter::wordWrap(const QString &text, int width)
{
    // Narrower lines would leave no room for a letter beside the hyphen.
    const int w = qMax(width, MinimumLineWidth);

    QStringList lines;
    QString current;
    // simplified() also turns line breaks inside the paragraph into blanks, so the wrapping alone
    // decides where lines end.
    const QStringList words = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &word : words) {
        // The 1 is the blank before the word: at width 10, "hello" and "word" make 5 + 4 + 1 = 10
        // and still share a line.
        if (current.length() + word.length() + 1 > w) {
            if (!current.isEmpty()) {
                lines.append(current);
                current.clear();
            }
            if (word.length() > w) {
                // One column is kept for the hyphen. At width 5, "screenplay" becomes "scre-",
                // "enpl-", "ay-". The minimum width of 2 keeps the piece at 1 or more; at 0 the
                // loop would not advance.
                const int piece = w - 1;
                for (qsizetype i = 0; i < word.length(); i += piece)
                    lines.append(word.mid(i, piece) + QLatin1Char('-'));
                continue;
            }
            current = word;
            continue;
        }
        if (!current.isEmpty())
            current += QLatin1Char(' ');
        current += word;
    }
    if (!current.isEmpty())
        lines.append(current);
    return lines;
}

QString TextExporter::justifyLine(const QString &line, int width)
{
    const QString simplified = line.simplified();
    if (simplified.length() >= width)
        return simplified;

    const QStringList words = simplified.split(QLatin1Char(' '));
    // One word has no gap to widen; it stays left-aligned.
    const qsizetype gaps = words.size() - 1;
    if (gaps < 1)
        return simplified;

    // Blanks that each gap gets, rounded down; the remainder is smaller than the number of gaps
    // and is added below. "a bb cc" at width 8 has 1 blank to spread over 2 gaps, so base is 1 and
    // the extra one goes to the first gap: "a  bb cc".
    const qsizetype base = (width - simplified.length()) / gaps + 1;
    QString ret = words.join(QString(base, QLatin1Char(' ')));

    qsizetype extra = width - ret.length();
    qsizetype cursor = 0;
    while (extra-- > 0) {
        const qsizetype blank = ret.indexOf(QLatin1Char(' '), cursor);
        if (blank < 0)
            break;
        ret.insert(blank + 1, QLatin1Char(' '));
        cursor = blank + 3;
    }
    return ret;
}

QString TextExporter::layoutParagraph(
    const QString &text, const SceneElementFormat *format, int lineWidth)
{
    const qreal spacingBefore = format != nullptr ? format->lineSpacingBefore() : 0;
    const qreal leftMargin = format != nullptr ? format->leftMargin() : 0;
    const qreal rightMargin = format != nullptr ? format->rightMargin() : 0;
    const Qt::Alignment alignment = format != nullptr ? format->textAlignment() : Qt::AlignLeft;

    QString ret;
    // Comparing with a fraction rounds up: a spacing of 0.5 gives one empty line, 1.2 gives two.
    for (int i = 0; i < spacingBefore; ++i)
        ret += QLatin1Char('\n');

    // Margins are fractions of the line. With 60 characters, a left margin of 0.25 and a right one
    // of 0.15, the text is 36 wide and indented by 15.
    const int width
        = qMax(textExporterTruncate((1 - leftMargin - rightMargin) * lineWidth), MinimumLineWidth);
    const QString indent = textExporterBlanks(textExporterTruncate(lineWidth * leftMargin));

    const QStringList lines = wordWrap(text, width);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        // The last line of a justified paragraph keeps its natural width, and so does a paragraph
        // of a single line.
        if (alignment.testFlag(Qt::AlignJustify) && i + 1 < lines.size())
            line = justifyLine(line, width);

        int pad = 0;
        // Not negative, since wordWrap got the same width and returns no longer line.
        if (alignment.testFlag(Qt::AlignRight))
            pad = width - int(line.length());
        // An odd remainder puts the extra blank on the left: 7 letters in a width of 10 are padded
        // by 2.
        if (alignment.testFlag(Qt::AlignHCenter))
            pad = int(std::ceil((width - line.length()) * 0.5));

        ret += indent + textExporterBlanks(pad) + line + QLatin1Char('\n');
    }
    return ret;
}

#include "moc_textexporter.cpp"
