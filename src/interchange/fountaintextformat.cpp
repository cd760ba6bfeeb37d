/*
 * Offers Fountain through the ScreenplayTextFormat interface by joining the parser and the writer
 * to it. On the way out, scenes, entries or paragraphs are gathered into a Fountain::Body, which
 * the writer turns into text. On the way in, the parser yields a Body that becomes either an
 * undoable paste command or a list of paragraphs. The format object holds no state, so its calls
 * need no order.
 */
#include "interchange/fountaintextformat.h"

#include "interchange/fountainparser.h"
#include "interchange/fountainwriter.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/screenplaytextformat.h"
#include "model/screenplay/screenplayundocommands.h"

// Option values reach the parser and the writer as plain ints with no translation, so the bits
// must mean the same on both sides. For reading only the combined mask is compared; single read
// options have to be kept in step by hand.
static_assert(int(ScreenplayTextFormat::StrictSyntax) == int(Fountain::Writer::StrictSyntax)
    && int(ScreenplayTextFormat::Emphasis) == int(Fountain::Writer::Emphasis)
    && int(ScreenplayTextFormat::AllReadOptions) == int(Fountain::Parser::AllOptions));

namespace {

// Pasting Fountain text: scenes and entries built from the parsed body.
class FountainPasteUndoCommand : public ScreenplayPasteFromTextUndoCommand
{
public:
    FountainPasteUndoCommand(
        Structure *structure, Screenplay *screenplay, int row, const Fountain::Body &body)
        : ScreenplayPasteFromTextUndoCommand(structure, screenplay, row)
        , m_body(body)
    {
        setText(QStringLiteral("Paste Fountain"));
    }

protected:
    // Starts a scene at each heading, and also at the first element with text when no heading came
    // before it. Action, heading, action thus gives two scenes, the first without a heading.
    void buildScenes() override
    {
        Scene *scene = nullptr;
        ScreenplayElement *entry = nullptr;
        for (const Fountain::Element &element : std::as_const(m_body)) {
            // Blank lines and page breaks only separate elements.
            if (element.text.trimmed().isEmpty() || element.type == Fountain::Element::Blank
                || element.type == Fountain::Element::PageBreak)
                continue;
            if (element.type == Fountain::Element::Heading || scene == nullptr)
                scene = addScene(element.type == Fountain::Element::Heading, &entry);
            // The mark stands on the second cue of a pair, so the first is found by walking back
            // to the nearest character paragraph of the same scene. This has to precede
            // addToScene(), or the search would meet the new cue itself. With no earlier cue in
            // the scene, nothing is marked.
            if (element.type == Fountain::Element::Character && element.isDualDialogue) {
                for (int i = scene->elementCount() - 1; i >= 0; --i) {
                    if (scene->elementAt(i)->type() == SceneElement::Character) {
                        addDualDialogueStart(scene->elementAt(i));
                        break;
                    }
                }
            }
            element.addToScene(scene, entry);
        }
    }

private:
    // Kept by value: createPasteCommand() passes the body of a local parser, which is gone once
    // that function returns.
    Fountain::Body m_body;
};

ScreenplayTextFormat::Paragraph fountainTextParagraph(const Fountain::Element &element)
{
    using Paragraph = ScreenplayTextFormat::Paragraph;
    Paragraph paragraph;
    paragraph.text = element.text;
    paragraph.formats = element.formats;
    switch (element.type) {
    case Fountain::Element::Heading:
        paragraph.kind = Paragraph::Heading;
        paragraph.sceneNumber = element.sceneNumber;
        break;
    case Fountain::Element::Synopsis:
        paragraph.kind = Paragraph::Synopsis;
        break;
    case Fountain::Element::Action:
        paragraph.type = SceneElement::Action;
        break;
    case Fountain::Element::Character:
        paragraph.type = SceneElement::Character;
        paragraph.dualDialogue = element.isDualDialogue;
        break;
    case Fountain::Element::Dialogue:
        paragraph.type = SceneElement::Dialogue;
        break;
    case Fountain::Element::Parenthetical:
        paragraph.type = SceneElement::Parenthetical;
        break;
    case Fountain::Element::Shot:
        paragraph.type = SceneElement::Shot;
        break;
    case Fountain::Element::Transition:
        paragraph.type = SceneElement::Transition;
        break;
    // Sections, lyrics, page breaks and blanks, among others, have no counterpart here; they keep
    // their text under the kind Other.
    default:
        paragraph.kind = Paragraph::Other;
        break;
    }
    return paragraph;
}

// The paragraph's type counts only when its kind is neither heading nor synopsis. Formats are
// copied in that case alone, so headings and synopses are written without emphasis.
Fountain::Element fountainElement(const ScreenplayTextFormat::Paragraph &paragraph)
{
    using Paragraph = ScreenplayTextFormat::Paragraph;
    Fountain::Element element;
    element.text = paragraph.text;
    switch (paragraph.kind) {
    case Paragraph::Heading:
        element.type = Fountain::Element::Heading;
        element.sceneNumber = paragraph.sceneNumber;
        break;
    case Paragraph::Synopsis:
        element.type = Fountain::Element::Synopsis;
        break;
    default: {
        bool known = false;
        element.type = Fountain::elementTypeOf(paragraph.type, &known);
        // For a type it does not know, elementTypeOf() gives Null, which the writer would put in a
        // comment block. Action keeps the text in the script.
        if (!known)
            element.type = Fountain::Element::Action;
        element.formats = paragraph.formats;
        element.isDualDialogue = paragraph.dualDialogue;
        break;
    }
    }
    return element;
}

class FountainTextFormat : public ScreenplayTextFormat
{
public:
    QString entriesText(const QList<ScreenplayElement *> &entries, int options) const override
    {
        Fountain::Body body;
        for (ScreenplayElement *entry : entries)
            Fountain::appendScreenplayElement(entry, body);
        return Fountain::Writer(body, options).toString();
    }

    // With no entry at hand, appendScene() adds neither a scene number nor the note for an omitted
    // scene, unlike in entriesText().
    QString sceneText(Scene *scene, int options) const override
    {
        Fountain::Body body;
        Fountain::appendScene(scene, body);
        return Fountain::Writer(body, options).toString();
    }

    bool hasContent(const QString &text, int options) const override
    {
        return !Fountain::Parser(text, options).body().isEmpty();
    }

    // Gives null when the text yields no body elements, so the result must be checked before use.
    // A new command belongs to the caller.
    QUndoCommand *createPasteCommand(Structure *structure, Screenplay *screenplay, int row,
        const QString &text, int options) const override
    {
        const Fountain::Parser parser(text, options);
        if (parser.body().isEmpty())
            return nullptr;
        return new FountainPasteUndoCommand(structure, screenplay, row, parser.body());
    }

    QString paragraphsText(const QList<Paragraph> &paragraphs, int options) const override
    {
        Fountain::Body body;
        body.reserve(paragraphs.size());
        for (const Paragraph &paragraph : paragraphs)
            body.append(fountainElement(paragraph));
        return Fountain::Writer(body, options).toString();
    }

    QList<Paragraph> paragraphs(const QString &text, int options) const override
    {
        const Fountain::Parser parser(text, options);
        QList<Paragraph> result;
        result.reserve(parser.body().size());
        for (const Fountain::Element &element : parser.body())
            result.append(fountainTextParagraph(element));
        return result;
    }
};

} // namespace

namespace Fountain {

// Built on the first call and alive until the program ends; callers share the one instance and
// must not delete it.
const ScreenplayTextFormat *screenplayTextFormat()
{
    static const FountainTextFormat format;
    return &format;
}

} // namespace Fountain
