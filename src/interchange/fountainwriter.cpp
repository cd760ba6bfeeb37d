/*
 * Turns a screenplay into Fountain text in two steps. The append functions first flatten scenes,
 * breaks and their synopses into a Body, and populateTitlePage() collects the title fields; the
 * Writer then renders both as text or sends them to a device as UTF-8. The order of the Body
 * matters, because a synopsis belongs to what stands before it and a cue is written according to
 * the element that follows it.
 */
#include "interchange/fountainwriter.h"

#include "interchange/fountainemphasis.h"
#include "interchange/printedparagraph.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/scenedualdialogue.h"
#include "model/screenplay/sceneelement.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"
#include "model/structure/structureelement.h"

#include <QIODevice>
#include <QRegularExpression>
#include <QTextStream>

namespace {

// Drops empty lines, since a blank line inside a title-page value would end the title page:
// "a\n\nb" gives "a" and "b".
QStringList fountainNonEmptyLines(const QString &text)
{
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// An act's title and subtitle; the subtitle alone when it already carries the
// name ("ACT I" under the title "ACT 1"), so that it does not grow each time
// the script is written and read back.
QString fountainBreakSectionText(const ScreenplayElement *element)
{
    const QString title = element->breakTitle().simplified();
    const QString subtitle = element->breakSubtitle().simplified();
    const QString titleWord = title.section(QLatin1Char(' '), 0, 0);
    // Only the first words are compared, ignoring case. Title "ACT 1" with subtitle "Act I: Dawn"
    // gives "Act I: Dawn", while subtitle "Dawn" gives "ACT 1 Dawn".
    if (!subtitle.isEmpty() && !titleWord.isEmpty()
        && subtitle.section(QLatin1Char(' '), 0, 0).compare(titleWord, Qt::CaseInsensitive) == 0)
        return subtitle;
    return (title + QLatin1Char(' ') + subtitle).simplified();
}

} // namespace

namespace Fountain {

// Sets known on every path when it is given, so callers need not initialise it. Null is returned
// for types without a counterpart.
Element::Type elementTypeOf(SceneElement::Type type, bool *known)
{
    if (known != nullptr)
        *known = true;
    switch (type) {
    case SceneElement::Action:
        return Element::Action;
    case SceneElement::Character:
        return Element::Character;
    case SceneElement::Dialogue:
        return Element::Dialogue;
    case SceneElement::Parenthetical:
        return Element::Parenthetical;
    case SceneElement::Shot:
        return Element::Shot;
    case SceneElement::Transition:
        return Element::Transition;
    default:
        break;
    }
    if (known != nullptr)
        *known = false;
    return Element::Null;
}

Writer::Writer(const TitlePage &titlePage, const Body &body, int options)
    : m_titlePage(titlePage)
    , m_body(body)
    , m_options(options)
{
}

Writer::Writer(const Body &body, int options)
    : m_body(body)
    , m_options(options)
{
}

QString Writer::toString() const
{
    // Strict mode adds the markers that force an element's type. It is also the only mode that
    // writes lyrics, page breaks, sections and synopses; otherwise they are left out.
    const bool strict = m_options & StrictSyntax;
    const bool emphasis = m_options & Emphasis;

    QString ret;
    QTextStream ts(&ret, QIODevice::WriteOnly);
    ts.setEncoding(QStringConverter::Utf8);

    for (const auto &pair : m_titlePage) {
        // A value with line breaks goes beneath its key, each line indented by four spaces, so
        // that the lines read as a continuation and not as new fields.
        if (!pair.second.contains(QLatin1Char('\n'))) {
            ts << pair.first << ": " << pair.second << "\n";
            continue;
        }
        ts << pair.first << ":"
           << "\n";
        for (const QString &line : fountainNonEmptyLines(pair.second))
            ts << "    " << line << "\n";
    }
    if (!m_titlePage.isEmpty())
        ts << "\n";

    for (qsizetype index = 0; index < m_body.size(); ++index) {
        const Element &element = m_body.at(index);
        QString text = element.text;
        // Markers go into text only; the later tests for brackets, colons and full stops look at
        // element.text. An italic "(softly)" becomes "*(softly)*", and testing that would add a
        // second pair of brackets.
        if (emphasis)
            emphasisMarkup(element.text, element.formats, text);

        switch (element.type) {
        case Element::Heading:
            ts << "\n";
            if (strict)
                ts << ".";
            ts << text.toUpper();
            if (!element.sceneNumber.isEmpty())
                ts << " #" << element.sceneNumber << "#";
            ts << "\n\n";
            break;
        case Element::Action:
            ts << "\n";
            if (strict)
                ts << "!";
            if (element.isCentered)
                ts << ">";
            ts << text;
            if (element.isCentered)
                ts << "<";
            if (!element.notes.isEmpty()) {
                // Notes move to the next line here so that the closing "<" stays last on its own
                // line.
                if (element.isCentered)
                    ts << "\n";
                for (const QString &note : element.notes)
                    ts << "[[" << note << "]]";
            }
            ts << "\n";
            break;
        case Element::Character:
            ts << "\n";
            if (strict)
                ts << "@";
            ts << text.toUpper();
            if (element.isDualDialogue)
                ts << " ^";
            // One line feed only: a blank line between the cue and its speech would make the cue
            // read back as action.
            ts << "\n";
            // A cue reads back as one only when a line follows it directly. A cue without
            // speech (a lyric or an action follows) gets an empty forced action beneath it,
            // which readers of the script take as nothing.
            if (index + 1 < m_body.size() && m_body.at(index + 1).type != Element::Dialogue
                && m_body.at(index + 1).type != Element::Parenthetical)
                ts << "!\n";
            break;
        case Element::Dialogue:
            ts << text << "\n";
            break;
        case Element::Parenthetical:
            if (!element.text.startsWith(QLatin1Char('(')))
                ts << "(";
            ts << text;
            if (!element.text.endsWith(QLatin1Char(')')))
                ts << ")";
            ts << "\n";
            break;
        case Element::Lyrics:
            if (strict) {
                for (const QString &line : fountainNonEmptyLines(text))
                    ts << "~ " << line << "\n";
                ts << "\n";
            }
            break;
        case Element::Shot:
        case Element::Transition:
            ts << "\n";
            if (strict && element.type == Element::Transition)
                ts << ">";
            // With the colon added below, "cut to" becomes "CUT TO:", and in strict mode a
            // transition becomes ">CUT TO:".
            ts << text.toUpper();
            // "FADE OUT." is complete as it stands.
            if (!element.text.endsWith(QLatin1Char(':'))
                && !(
                    element.type == Element::Transition && element.text.endsWith(QLatin1Char('.'))))
                ts << ":";
            ts << "\n";
            break;
        case Element::PageBreak:
            if (strict)
                ts << "\n===\n";
            break;
        case Element::Blank:
            ts << "\n";
            break;
        case Element::Section:
            if (strict)
                ts << "\n"
                   << QString(element.sectionDepth, QLatin1Char('#')) << " " << text << "\n";
            break;
        case Element::Synopsis:
            if (strict) {
                // Trailing blanks would not be read back.
                for (const QString &line : fountainNonEmptyLines(text))
                    ts << "= " << QStringView(line).trimmed() << "\n";
                ts << "\n";
            }
            break;
        // Text without a usable type is written inside a Fountain comment, so it is preserved
        // without being read as script.
        case Element::Null:
        case Element::Unclassified:
            ts << "/* " << element.text << " */"
               << "\n";
            break;
        }
    }
    ts.flush();

    // Elements write their own surrounding line feeds without regard to their neighbours. A
    // heading's two and the next action's one make three, which shrink here to two, that is, one
    // blank line. Trimming then removes the feeds at both ends, so the result has no final line
    // break.
    static const QRegularExpression manyLineFeeds(QStringLiteral("\n{3,}"));
    ret.replace(manyLineFeeds, QStringLiteral("\n\n"));
    return ret.trimmed();
}

// Opens the device when needed and closes it after writing, even if the caller had opened it. A
// device that is open but not writable is refused and left open.
bool Writer::write(QIODevice *device) const
{
    if (device == nullptr)
        return false;
    if (!device->isOpen()) {
        if (!device->open(QIODevice::WriteOnly))
            return false;
    } else if (!device->isWritable()) {
        return false;
    }

    const QByteArray bytes = toString().toUtf8();
    const qint64 written = device->write(bytes);
    device->close();
    // Compares bytes, not characters, so a short write counts as failure, as does the -1 that
    // write() returns on error.
    return written == bytes.size();
}

// The entry may be null, as when a single scene is copied; the scene then gets no number and is
// not tested for being omitted.
void appendScene(Scene *scene, Body &body, ScreenplayElement *element)
{
    if (scene == nullptr)
        return;

    if (scene->heading()->isEnabled()) {
        Element heading;
        heading.type = Element::Heading;
        heading.text = scene->heading()->text();
        if (element != nullptr)
            heading.sceneNumber = element->userSceneNumber();
        body.append(heading);
    }

    // An omitted scene keeps its heading, if enabled, followed by a lone note; its synopses and
    // paragraphs are not written.
    if (element != nullptr && element->isOmitted()) {
        Element omitted;
        omitted.type = Element::Action;
        omitted.notes = QStringList { QStringLiteral("Omitted") };
        body.append(omitted);
        return;
    }

    Body synopses;
    StructureElement *card = scene->structureElement();
    if (card != nullptr && !card->nativeTitle().isEmpty()) {
        Element title;
        title.type = Element::Synopsis;
        title.text = card->nativeTitle();
        synopses.append(title);
    }

    if (!scene->synopsis().isEmpty()) {
        Element synopsis;
        synopsis.type = Element::Synopsis;
        synopsis.text = scene->synopsis();
        synopses.append(synopsis);
    }

    // A synopsis belongs to the entry before it when read back. Without a
    // heading the scene begins at its first paragraph, so its synopses follow
    // that paragraph, before the first action, shot or transition after it
    // (never inside a speech).
    const bool headingless = !scene->heading()->isEnabled();
    // Index of the paragraph the synopses go in front of; the element count means after the last
    // one. With a heading it is 0. Without one, action, character, dialogue, action gives 3: the
    // search starts at 1 to keep the first paragraph ahead, and passes over the speech.
    int synopsesAt = headingless ? scene->elementCount() : 0;
    for (int i = 1; headingless && i < scene->elementCount(); ++i) {
        const SceneElement::Type type = scene->elementAt(i)->type();
        if (type == SceneElement::Action || type == SceneElement::Shot
            || type == SceneElement::Transition) {
            synopsesAt = i;
            break;
        }
    }

    for (int i = 0; i < scene->elementCount(); ++i) {
        // Tested before paragraphs are skipped, so the synopses are not lost when the paragraph at
        // this index is blank.
        if (i == synopsesAt)
            body += synopses;
        SceneElement *paragraph = scene->elementAt(i);
        bool known = false;
        const Element::Type type = elementTypeOf(paragraph->type(), &known);
        // A blank line would end the speech it stands in, and an empty parenthetical has
        // nothing to put between its brackets.
        if (!known || paragraph->isBlank())
            continue;

        // Emphasis goes on the text as printed: the ranges are moved onto it.
        const PrintedParagraph printed(paragraph);
        Element e;
        e.type = type;
        e.text = printed.text();
        e.formats = printed.formats();
        // Centred action is the one alignment Fountain can carry.
        e.isCentered = type == Element::Action && paragraph->alignment().testFlag(Qt::AlignHCenter);
        if (type == Element::Character) {
            // Only the right-hand cue is marked; a reader pairs it with the cue before it.
            SceneDualDialogue *dd = scene->findDualDialogue(paragraph);
            e.isDualDialogue = dd != nullptr && dd->rightElements().contains(paragraph);
        }
        body.append(e);
    }
    // Covers positions the loop never reaches: a scene with no paragraphs, or one without a
    // heading where no later action, shot or transition was found.
    if (synopsesAt >= scene->elementCount())
        body += synopses;
}

void appendScreenplayElement(ScreenplayElement *element, Body &body)
{
    if (element == nullptr)
        return;
    appendScene(element->scene(), body, element);
}

void appendScreenplay(
    Screenplay *screenplay, Body &body, const std::function<bool(ScreenplayElement *)> &filter)
{
    if (screenplay == nullptr)
        return;

    for (int i = 0; i < screenplay->elementCount(); ++i) {
        ScreenplayElement *element = screenplay->elementAt(i);
        // An empty filter lets everything through. A given one is asked about breaks as well as
        // scenes.
        if (filter && !filter(element))
            continue;

        if (element->elementType() == ScreenplayElement::SceneElementType) {
            appendScene(element->scene(), body, element);
            continue;
        }

        Element section;
        section.type = Element::Section;
        // Acts become "#" sections and every other break "##", so those nest beneath the act
        // before them. The summary follows directly to attach to its section.
        section.sectionDepth = element->breakType() == Screenplay::Act ? 1 : 2;
        section.text = fountainBreakSectionText(element);
        body.append(section);

        if (!element->breakSummary().isEmpty()) {
            Element summary;
            summary.type = Element::Synopsis;
            summary.text = element->breakSummary();
            body.append(summary);
        }
    }
}

// Appends to what titlePage already holds, in the order listed, and leaves out fields with no
// value.
void populateTitlePage(Screenplay *screenplay, TitlePage &titlePage)
{
    if (screenplay == nullptr)
        return;

    const QList<QPair<QString, QString>> fields = {
        { QStringLiteral("Title"), screenplay->title() },
        { QStringLiteral("Subtitle"), screenplay->subtitle() },
        { QStringLiteral("Based On"), screenplay->basedOn() },
        { QStringLiteral("Authors"), screenplay->author() },
        { QStringLiteral("Contact"), screenplay->contact() },
        { QStringLiteral("Address"), screenplay->address() },
        { QStringLiteral("Phone Number"), screenplay->phoneNumber() },
        { QStringLiteral("Website"), screenplay->website() },
        { QStringLiteral("Email"), screenplay->email() },
        { QStringLiteral("Logline"), screenplay->logline() },
        { QStringLiteral("Version"), screenplay->version() },
    };
    for (const auto &field : fields) {
        if (!field.second.isEmpty())
            titlePage.append(field);
    }
}

} // namespace Fountain
