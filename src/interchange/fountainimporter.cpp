/*
 * Turns Fountain text into the scenes, paragraphs, act breaks and title-page fields of a document.
 * For a file, prepareImport decodes and parses, the prepared counts are read from that parse, and
 * doImport builds from it and then drops it; m_parser carries the parse between these steps. The
 * clipboard path does its own parse and limit checks before it clears the document. Both paths end
 * in importFrom, which walks the parsed body once in order and then finishes act subtitles and
 * dual dialogues, since these need the whole script in place.
 */
#include "interchange/fountainimporter.h"

#include "core/errorreport.h"
#include "core/notification.h"
#include "core/utilsclipboard.h"
#include "core/utilsfile.h"
#include "document/queldadocument.h"
#include "interchange/fountainemphasis.h"
#include "interchange/fountainparser.h"
#include "interchange/textfiledecoding.h"
#include "interchange/trimmedtext.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QIODevice>
#include <QMimeData>
#include <QSet>

namespace {

// Resolves each line by itself, so a marker opened on one line is not paired with one on the next.
// "**THE END**" becomes "THE END"; a line for which resolveEmphasis returns false stays as it is,
// blanks included.
QString withoutEmphasis(const QString &value)
{
    QStringList lines = value.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        QString plain;
        QList<QTextLayout::FormatRange> formats;
        if (Fountain::resolveEmphasis(line, plain, formats))
            line = plain.trimmed();
    }
    return lines.join(QLatin1Char('\n'));
}

// The largest scene of body: its paragraphs after a heading (or before the first one) and
// their text.
ScreenplayBudget::Usage largestScene(const Fountain::Body &body)
{
    // Sections and synopses are tallied as paragraphs too, although importFrom makes no paragraph
    // of them. Text is measured in UTF-8 bytes, not characters.
    ScreenplayBudget::SceneTally tally;
    for (const Fountain::Element &element : body) {
        if (element.type == Fountain::Element::Heading)
            tally.heading();
        else
            tally.paragraph(Utils::File::utf8Size(element.text));
    }
    return tally.largest();
}

} // namespace

void Fountain::loadTitlePage(const TitlePage &titlePage, Screenplay *screenplay)
{
    if (screenplay == nullptr)
        return;

    // The parser hands over keys in lower case but with their blanks: "Based On" arrives as "based
    // on" and is stored as "basedon". The names looked up below must be in that normalized form.
    QHash<QString, QString> fields;
    for (const auto &pair : titlePage)
        fields.insert(normalizedTitlePageKey(pair.first), withoutEmphasis(pair.second));

    const auto value
        = [&fields](const char *key) { return fields.value(QString::fromLatin1(key)); };
    screenplay->setTitle(value("title"));
    screenplay->setSubtitle(value("subtitle"));
    screenplay->setLogline(value("logline"));
    // Fountain writers name the based-on credit "Source".
    const QString basedOnKey = QStringLiteral("basedon");
    // The presence of the key decides, not its value: an empty "Based On:" still wins over a
    // filled "Source:".
    screenplay->setBasedOn(fields.contains(basedOnKey) ? fields.value(basedOnKey) : value("source"));
    // Covers "Author:" as well, which normalizing turns into "authors".
    screenplay->setAuthor(value("authors"));
    screenplay->setContact(value("contact"));
    screenplay->setAddress(value("address"));
    screenplay->setPhoneNumber(value("phone"));
    screenplay->setEmail(value("email"));
    screenplay->setWebsite(value("website"));
    screenplay->setVersion(value("version"));
}

FountainImporter::FountainImporter(QObject *parent)
    : AbstractImporter(parent)
{
}

FountainImporter::~FountainImporter() = default;

// Goes by the suffix alone, in any case: "draft.v2.TXT" passes. Whether the content is usable
// shows only in prepareImport.
bool FountainImporter::canImport(const QString &fileName) const
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix == QLatin1String("fountain") || suffix == QLatin1String("txt");
}

bool FountainImporter::prepareImport(QIODevice *device)
{
    const Interchange::DecodedText decoded = Interchange::decodeTextFile(deviceBytes(device));
    m_windows1252Bytes = decoded.windows1252Bytes;
    m_zeroBytes = decoded.zeroBytes;
    // Null, not empty, marks text that could not be decoded; an empty text goes on to the check
    // after the parse and gets its message.
    if (decoded.text.isNull()) {
        error()->setErrorMessage(tr("The file '%1' is not a UTF-8 text file.").arg(fileName()));
        return false;
    }

    m_parser = std::make_unique<Fountain::Parser>(decoded.text, Fountain::Parser::AllOptions);
    // A title page alone is enough for a file, whereas the clipboard import insists on a body.
    if (m_parser->body().isEmpty() && m_parser->titlePage().isEmpty()) {
        error()->setErrorMessage(tr("No Fountain text found in '%1'.").arg(fileName()));
        m_parser.reset();
        return false;
    }
    return true;
}

qsizetype FountainImporter::preparedParagraphCount() const
{
    // Counts the parser's elements, so headings, sections and synopses are included; zero before
    // prepareImport or after it failed.
    return m_parser ? m_parser->body().size() : 0;
}

ScreenplayBudget::Usage FountainImporter::preparedLargestScene() const
{
    return m_parser ? largestScene(m_parser->body()) : ScreenplayBudget::Usage();
}

bool FountainImporter::doImport(QIODevice *device)
{
    // Without a prepared parse the device is read here, by the parser's own constructor, which
    // decodes it as UTF-8.
    if (!m_parser)
        m_parser = std::make_unique<Fountain::Parser>(device, Fountain::Parser::AllOptions);
    const bool success = importFrom(*m_parser);
    // The parsed copy of the text goes now, not with the importer some turns of the event loop
    // later, while the paginator and the editor lay the script out.
    m_parser.reset();
    if (success && m_windows1252Bytes > 0) {
        Notification::post(document(), tr("Read as Windows-1252 text."),
            tr("'%1' is not UTF-8 text throughout. Bytes read as Windows-1252 (Western "
               "European), as Windows editors write them: %2. Please check its quotation "
               "marks, dashes and accented letters.")
                .arg(QFileInfo(fileName()).fileName())
                .arg(m_windows1252Bytes));
    }
    if (success && m_zeroBytes > 0) {
        Notification::post(document(), tr("Zero bytes left out."),
            tr("'%1' holds stray zero bytes (NUL), which are no part of any text. Bytes left "
               "out: %2. Please check the text where they stood.")
                .arg(QFileInfo(fileName()).fileName())
                .arg(m_zeroBytes));
    }
    return success;
}

bool FountainImporter::canImportFromClipboard() const
{
    // The line feeds are counted first, so that a short text costs no parse. "INT. ROOM", an empty
    // line and "Rain." hold exactly two and go on to the parser.
    const QClipboard *clipboard = Utils::Clipboard::applicationClipboard();
    const QMimeData *mimeData = clipboard != nullptr ? clipboard->mimeData() : nullptr;
    const QString text = mimeData != nullptr ? mimeData->text() : QString();
    if (text.isEmpty() || text.count(QStringLiteral("\n")) < 2)
        return false;

    const Fountain::Parser parser(text, Screenplay::fountainPasteOptions());
    return !parser.body().isEmpty();
}

bool FountainImporter::importFromClipboard()
{
    // Checked here because importFrom uses the document without a test of its own.
    if (document() == nullptr) {
        error()->setErrorMessage(tr("No document available to import into."));
        return false;
    }

    const QMimeData *mimeData = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    const QString text = mimeData != nullptr ? mimeData->text() : QString();

    // Held to the limits of a file, for the same memory.
    const qint64 size = Utils::File::utf8Size(text);
    if (size > maximumFileSize) {
        error()->setErrorMessage(
            tr("The clipboard holds too much text to import (%1; at most %2 can be imported).")
                .arg(Utils::File::sizeText(size), Utils::File::sizeText(maximumFileSize)));
        return false;
    }

    // Parsed before anything of the document changes: a clipboard without
    // Fountain elements leaves the open document alone.
    const Fountain::Parser parser(text, Fountain::Parser::AllOptions);
    if (parser.body().isEmpty()) {
        error()->setErrorMessage(tr("No text in clipboard to import from."));
        return false;
    }
    if (parser.body().size() > maximumParagraphCount) {
        error()->setErrorMessage(tr("The clipboard holds too many paragraphs to import (%1; at "
                                    "most %2 can be imported).")
                                     .arg(parser.body().size())
                                     .arg(maximumParagraphCount));
        return false;
    }
    const QString sceneTooLarge
        = sceneTooLargeMessage(tr("The clipboard"), largestScene(parser.body()));
    if (!sceneTooLarge.isEmpty()) {
        error()->setErrorMessage(sceneTooLarge);
        return false;
    }

    // From here on the old content is gone, so each check that can refuse the text has to stay
    // above this line.
    clearDocument();

    // Lives to the end of the function and so spans completeImport as well as importFrom.
    ImportUndoBlocker undoBlocker;
    const bool success = importFrom(parser);
    completeImport(success);
    return success;
}

namespace {

// Synopsis lines waiting for their owner: consecutive lines go to the same
// entry and are stored at once, not line by line.
class FountainSynopsisLines
{
public:
    void add(ScreenplayElement *owner, const QString &line)
    {
        // A new owner first gets the previous owner's lines stored; flush also resets the owner,
        // so the new one is set after it.
        if (owner != m_owner)
            flush();
        m_owner = owner;
        m_lines.append(line);
    }

    // A scene whose synopsis is still the one generated when it was made:
    // the file's synopsis takes its place instead of following it.
    void setGeneratedSynopsisScene(Scene *scene) { m_generated = scene; }

    // Harmless when nothing is pending. Lines "He waits." and "She leaves." are stored as two
    // paragraphs with an empty line between them, after any text already there.
    void flush()
    {
        if (m_owner != nullptr && !m_lines.isEmpty()) {
            const QString text = m_lines.join(QStringLiteral("\n\n"));
            const auto grown = [&text](const QString &old) {
                return old.isEmpty() ? text : old + QStringLiteral("\n\n") + text;
            };
            if (m_owner->elementType() == ScreenplayElement::BreakElementType) {
                m_owner->setBreakSummary(grown(m_owner->breakSummary()));
            } else if (Scene *scene = m_owner->scene()) {
                // Only the first batch replaces the generated synopsis. With a synopsis, an action
                // and another synopsis in one scene, the first takes the generated text's place
                // and the second is appended to it.
                scene->setSynopsis(scene == m_generated ? text : grown(scene->synopsis()));
                if (scene == m_generated)
                    m_generated = nullptr;
            }
        }
        m_owner = nullptr;
        m_lines.clear();
    }

private:
    // Not owned, and held only until the next flush.
    ScreenplayElement *m_owner = nullptr;
    QStringList m_lines;
    Scene *m_generated = nullptr;
};

// An act's subtitle as read from a section that the writer made of the act's
// title and subtitle: without the title again.
QString fountainActSubtitle(const QString &subtitle, const QString &title)
{
    // The comparison ignores case: with the title "ACT 1", the section "Act 1 The Storm" gives
    // "The Storm".
    if (title.isEmpty() || !subtitle.startsWith(title, Qt::CaseInsensitive))
        return subtitle;
    if (subtitle.size() == title.size())
        return QString();
    // The title must end at a word boundary: "ACT 10 Storm" starts with "ACT 1" but is kept whole,
    // as "0" follows.
    if (!subtitle.at(title.size()).isSpace())
        return subtitle;
    return subtitle.mid(title.size()).trimmed();
}

} // namespace

bool FountainImporter::importFrom(const Fountain::Parser &parser)
{
    QueldaDocument *doc = document();
    Screenplay *screenplay = doc->screenplay();
    Fountain::loadTitlePage(parser.titlePage(), screenplay);

    // The scene that takes the next paragraph; null means that the next text opens one without a
    // heading.
    Scene *scene = nullptr;
    // The latest cue whose speech is still running. Dialogue and parentheticals keep it; action,
    // shots, transitions, headings, sections and synopses end it, so a later dual mark finds no
    // partner.
    SceneElement *lastCue = nullptr;
    FountainSynopsisLines synopsisLines;
    QList<ScreenplayElement *> acts;
    // The cues of second speakers, paired with the cue before them once every scene is read.
    QSet<const SceneElement *> rightCues;

    for (const Fountain::Element &element : parser.body()) {
        // Handled before the flush below, so that consecutive synopsis lines gather. They belong
        // to the last entry of the screenplay; with no entry yet they are dropped.
        if (element.type == Fountain::Element::Synopsis) {
            lastCue = nullptr;
            if (screenplay->elementCount() > 0)
                synopsisLines.add(
                    screenplay->elementAt(screenplay->elementCount() - 1), element.text);
            continue;
        }
        // Must come before a heading is handled: that marks a new scene as the generated one, and
        // lines still pending for the previous scene would then be appended to its generated
        // synopsis instead of replacing it.
        synopsisLines.flush();

        switch (element.type) {
        case Fountain::Element::Section:
            // Deeper sections such as "## Sequence" add nothing to the document and leave the
            // current scene open.
            if (element.sectionDepth == 1) {
                screenplay->addBreakElement(Screenplay::Act);
                if (ScreenplayElement *added
                    = screenplay->elementAt(screenplay->elementCount() - 1)) {
                    // Holds the whole section text for now; the act's title is taken off after the
                    // loop, once break titles are up to date.
                    added->setBreakSubtitle(element.text);
                    acts.append(added);
                }
                // An act ends its scene: text after it without a heading
                // opens a scene of its own, as the act stood in the script.
                scene = nullptr;
            }
            lastCue = nullptr;
            continue;
        case Fountain::Element::Heading:
            scene = createScene(element.text);
            synopsisLines.setGeneratedSynopsisScene(scene);
            // Relies on createScene having put the new scene's entry last in the screenplay.
            if (!element.sceneNumber.isEmpty())
                screenplay->elementAt(screenplay->elementCount() - 1)
                    ->setUserSceneNumber(element.sceneNumber);
            lastCue = nullptr;
            continue;
        default:
            break;
        }

        // Page breaks carry no text, and an action that was only a "[[note]]" has lost its own;
        // neither makes a paragraph nor ends the running cue.
        if (element.text.isEmpty())
            continue;

        if (scene == nullptr)
            scene = createScene(QString());

        // Copies, as the parser's elements are const. Text and formats are trimmed together,
        // because blanks cut from the start shift the positions of the ranges.
        QString text = element.text;
        QList<QTextLayout::FormatRange> formats = element.formats;
        Interchange::trimWithFormats(text, formats);

        auto *paragraph = new SceneElement(scene);
        paragraph->setText(text);
        paragraph->setTextFormats(formats);
        if (element.isCentered)
            paragraph->setAlignment(Qt::AlignHCenter);

        switch (element.type) {
        case Fountain::Element::Character:
            paragraph->setType(SceneElement::Character);
            // Tested before lastCue moves on to this paragraph, while it still names the cue on
            // the left.
            if (element.isDualDialogue && lastCue != nullptr)
                rightCues.insert(paragraph);
            lastCue = paragraph;
            break;
        case Fountain::Element::Dialogue:
            paragraph->setType(SceneElement::Dialogue);
            break;
        case Fountain::Element::Parenthetical:
            paragraph->setType(SceneElement::Parenthetical);
            break;
        case Fountain::Element::Shot:
            paragraph->setType(SceneElement::Shot);
            lastCue = nullptr;
            break;
        case Fountain::Element::Transition:
            paragraph->setType(SceneElement::Transition);
            lastCue = nullptr;
            break;
        // Lyrics land here too and become action.
        default:
            paragraph->setType(SceneElement::Action);
            lastCue = nullptr;
            break;
        }

        scene->addElement(paragraph);
    }
    // A script that ends in synopsis lines has no later element to store them.
    synopsisLines.flush();

    if (!acts.isEmpty()) {
        // Comes first, as the subtitles are compared with the titles that it sets.
        screenplay->updateBreakTitles();
        for (ScreenplayElement *act : std::as_const(acts))
            act->setBreakSubtitle(fountainActSubtitle(act->breakSubtitle(), act->breakTitle()));
    }

    // Ends as soon as the last right cue has been found, so a script without dual dialogue skips
    // the loop.
    for (int row = 0; !rightCues.isEmpty() && row < screenplay->elementCount(); ++row) {
        Scene *rowScene = screenplay->elementAt(row)->scene();
        if (rowScene == nullptr)
            continue;
        for (int i = 0; i < rowScene->elementCount(); ++i) {
            SceneElement *paragraph = rowScene->elementAt(i);
            // Removing doubles as the lookup: it returns false for a paragraph that is not a right
            // cue, and shrinks the set that ends the outer loop.
            if (!rightCues.remove(paragraph))
                continue;
            if (paragraph->type() == SceneElement::Character && i > 0) {
                // Walks back over the first speaker's lines to the nearest cue. With ANNA at 3,
                // her dialogue at 4 and BEN marked dual at 5, j passes 4 and stops at 3, and the
                // toggle is made on ANNA.
                for (int j = i - 1; j >= 0; --j) {
                    SceneElement *left = rowScene->elementAt(j);
                    if (left->type() != SceneElement::Character)
                        continue;
                    // A left cue already paired stays paired: toggling it
                    // again would dissolve its dual dialogue.
                    if (rowScene->findDualDialogue(left) == nullptr)
                        rowScene->toggleDualDialogue(left);
                    break;
                }
            }
        }
    }

    return true;
}

#include "moc_fountainimporter.cpp"
