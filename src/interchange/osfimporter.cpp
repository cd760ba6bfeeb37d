/*
 * Parses the whole XML tree once in prepareImport() and keeps it in m_root, from which doImport()
 * then builds the document and the two prepared...() methods take their measurements. Paragraph
 * kinds travel as small type codes, which are positions in one list of base style names, and a
 * paragraph whose style isn't in that list is left out. Paragraphs are imported first because the
 * notes are attached by looking up scenes and characters in the finished structure. m_prepared
 * records that m_root holds a checked tree, so doImport() needn't parse again.
 */
#include "interchange/osfimporter.h"

#include "core/errorreport.h"
#include "core/progressreport.h"
#include "core/utilsfile.h"
#include "document/queldadocument.h"
#include "interchange/trimmedtext.h"
#include "model/notebook/note.h"
#include "model/notebook/notes.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplay.h"
#include "model/structure/character.h"
#include "model/structure/structure.h"
#include "model/structure/structureelement.h"

#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QTextCharFormat>

namespace {

// Index = type code; 0 starts a scene.
const QStringList &osfBaseStyles()
{
    // The order is fixed: callers take indexOf() on this list as the type code, and
    // osfSceneElementType() switches on the same numbers. Matching is exact and case-sensitive, so
    // "Dialogue" gives 4 while "dialogue" gives -1.
    static const QStringList styles = {
        QStringLiteral("Scene Heading"),
        QStringLiteral("Action"),
        QStringLiteral("Character"),
        QStringLiteral("Parenthetical"),
        QStringLiteral("Dialogue"),
        QStringLiteral("Transition"),
        QStringLiteral("Shot"),
    };
    return styles;
}

// Maps a position in osfBaseStyles() to an element type. Code 1, Action, has no case of its own
// and comes out through the default branch. Callers deal with 0 and -1 beforehand; passed in here,
// those would turn into Action as well.
SceneElement::Type osfSceneElementType(int typeCode)
{
    switch (typeCode) {
    case 2:
        return SceneElement::Character;
    case 3:
        return SceneElement::Parenthetical;
    case 4:
        return SceneElement::Dialogue;
    case 5:
        return SceneElement::Transition;
    case 6:
        return SceneElement::Shot;
    default:
        break;
    }
    return SceneElement::Action;
}

// Files written by some programs name the base style "basestylename".
QString osfBaseStyleOf(const XmlElement &para)
{
    const XmlElement style = para.firstChildElement(QStringLiteral("style"));
    // Presence decides, not content: an empty "basestyle" still wins over a filled
    // "basestylename".
    if (style.hasAttribute(QStringLiteral("basestyle")))
        return style.attribute(QStringLiteral("basestyle"));
    return style.attribute(QStringLiteral("basestylename"));
}

// Joins the text runs of one paragraph and turns their flags into format ranges whose offsets
// count from the start of the joined text. A plain run "Hello " followed by a bold run "world"
// gives "Hello world" and one range with start 6 and length 5. Both output arguments are cleared
// first, so earlier contents don't leak in.
void readOsfRuns(const XmlElement &para, QString &text, QList<QTextLayout::FormatRange> &formats)
{
    const QString one = QStringLiteral("1");
    text.clear();
    formats.clear();
    for (const XmlElement &run : para.childElements(QStringLiteral("text"))) {
        const int start = int(text.size());
        text += run.text();

        QTextCharFormat format;
        if (run.attribute(QStringLiteral("bold")) == one)
            format.setFontWeight(QFont::Bold);
        if (run.attribute(QStringLiteral("italic")) == one)
            format.setFontItalic(true);
        if (run.attribute(QStringLiteral("underline")) == one)
            format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        if (run.attribute(QStringLiteral("strikethrough")) == one)
            format.setFontStrikeOut(true);
        if (run.hasAttribute(QStringLiteral("bgcolor"))) {
            const QColor color(run.attribute(QStringLiteral("bgcolor")));
            // A colour that QColor can't parse is dropped, and the rest of the run's formatting is
            // kept.
            if (color.isValid())
                format.setBackground(color);
        }
        if (run.hasAttribute(QStringLiteral("color"))) {
            const QColor color(run.attribute(QStringLiteral("color")));
            if (color.isValid())
                format.setForeground(color);
        }

        // A plain run needs no range, but its text has already been appended, so the offsets of
        // later runs stay right.
        if (format.properties().isEmpty())
            continue;
        QTextLayout::FormatRange range;
        range.start = start;
        range.length = int(text.size()) - start;
        range.format = format;
        formats.append(range);
    }
}

void addOsfTextNote(Notes *notes, const QString &title, const QString &content)
{
    // A missing notes collection, or an addTextNote() that returns null, drops the note silently
    // and the import goes on. With an empty title the new note keeps the title it was created
    // with.
    if (notes == nullptr)
        return;
    if (Note *note = notes->addTextNote()) {
        if (!title.isEmpty())
            note->setTitle(title);
        note->setContent(content);
    }
}

// Pairs each flagged cue with the speech after it. A cue that an earlier
// toggle already paired (both cues of one dual dialogue flagged) stays so.
void createOsfDualDialogues(Scene *scene, QList<SceneElement *> &pending)
{
    if (scene != nullptr) {
        for (SceneElement *cue : qAsConst(pending)) {
            if (scene->findDualDialogue(cue) == nullptr)
                scene->toggleDualDialogue(cue);
        }
    }
    // Cleared even without a scene, so that no cue is carried over into the next one.
    pending.clear();
}

} // namespace

OsfImporter::OsfImporter(QObject *parent)
    : AbstractImporter(parent)
{
}

OsfImporter::~OsfImporter() = default;

// Judges by the suffix alone, in any letter case, so "Draft.XML" passes. Since "xml" is shared by
// many formats, the real check of the content is left to prepareImport().
bool OsfImporter::canImport(const QString &fileName) const
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix == QLatin1String("xml") || suffix == QLatin1String("osf");
}

bool OsfImporter::prepareImport(QIODevice *device)
{
    // Reset before parsing, so a failed attempt can't leave the flag of an earlier success
    // standing over a tree that has been replaced.
    m_prepared = false;

    QString errorMessage;
    int errorLine = 0;
    int errorColumn = 0;
    m_root = XmlElement::parse(deviceBytes(device), &errorMessage, &errorLine, &errorColumn);
    if (m_root.isNull()) {
        error()->setErrorMessage(tr("Parse Error: %1 at Line %2, Column %3")
                                     .arg(errorMessage)
                                     .arg(errorLine)
                                     .arg(errorColumn));
        return false;
    }

    const XmlElement &root = m_root;
    // Both the root tag and its "type" must match exactly, which turns away other XML documents
    // that share the suffix.
    if (root.tagName() != QLatin1String("document")
        || root.attribute(QStringLiteral("type"))
            != QLatin1String("Open Screenplay Format document")) {
        error()->setErrorMessage(tr("Not an Open Screenplay Format file."));
        return false;
    }

    // The element has to exist but may be empty; a file with no "para" in it still passes.
    if (root.firstChildElement(QStringLiteral("paragraphs")).isNull()) {
        error()->setErrorMessage(tr("No paragraphs found in OSF file."));
        return false;
    }

    m_prepared = true;
    return true;
}

// Counts every "para" element, including those that the import will skip for an unknown style.
qsizetype OsfImporter::preparedParagraphCount() const
{
    return m_root.firstChildElement(QStringLiteral("paragraphs"))
        .childElements(QStringLiteral("para"))
        .size();
}

// Walks the paragraphs as importParagraphs() does, but feeds a tally instead of creating scenes.
// The two must agree on type codes and on what starts a scene, or the figures won't describe what
// gets imported.
ScreenplayBudget::Usage OsfImporter::preparedLargestScene() const
{
    ScreenplayBudget::SceneTally tally;
    const QList<XmlElement> paras = m_root.firstChildElement(QStringLiteral("paragraphs"))
                                        .childElements(QStringLiteral("para"));
    for (const XmlElement &para : paras) {
        const int typeCode = para.firstChildElement(QStringLiteral("style")).isNull()
            ? -1
            : int(osfBaseStyles().indexOf(osfBaseStyleOf(para)));
        if (typeCode == 0) {
            tally.heading();
        } else if (typeCode > 0) {
            QString text;
            QList<QTextLayout::FormatRange> formats;
            readOsfRuns(para, text, formats);
            // Sizes are UTF-8 bytes of the joined runs, not characters: "é" counts as 2. They are
            // taken before the import trims the text or adds parentheses.
            tally.paragraph(Utils::File::utf8Size(text));
        }
    }
    return tally.largest();
}

bool OsfImporter::doImport(QIODevice *device)
{
    // With a tree already prepared, the device isn't read again; otherwise it is parsed here, and
    // a failure has set its error message by then.
    if (!m_prepared && !prepareImport(device))
        return false;

    const XmlElement &root = m_root;
    importParagraphs(root.firstChildElement(QStringLiteral("paragraphs")));

    const XmlElement titlePage = root.firstChildElement(QStringLiteral("titlepage"));
    if (!titlePage.isNull())
        importTitlePage(titlePage);

    const XmlElement notes = root.firstChildElement(QStringLiteral("notes"));
    if (!notes.isNull())
        importNotes(notes);

    return true;
}

void OsfImporter::importParagraphs(const XmlElement &paragraphs)
{
    const QList<XmlElement> paras = paragraphs.childElements(QStringLiteral("para"));

    int headingCount = 0;
    for (const XmlElement &para : paras) {
        // Headings are counted in a pass of their own because configureCanvas() is given the total
        // before the first scene is created.
        if (osfBaseStyleOf(para) == osfBaseStyles().first())
            ++headingCount;
    }
    configureCanvas(headingCount);
    startProgress(int(paras.size()));

    Scene *scene = nullptr;
    QList<SceneElement *> pendingDualDialogues;

    for (const XmlElement &para : paras) {
        const XmlElement style = para.firstChildElement(QStringLiteral("style"));
        const int typeCode
            = style.isNull() ? -1 : int(osfBaseStyles().indexOf(osfBaseStyleOf(para)));
        // Unknown or missing styles are skipped but still advance the progress, since
        // startProgress() was given the count of all paragraphs.
        if (typeCode < 0) {
            advanceProgress();
            continue;
        }

        QString text;
        QList<QTextLayout::FormatRange> formats;
        readOsfRuns(para, text, formats);

        if (typeCode == 0) {
            // Must run before scene is reassigned: the pending cues belong to the scene that ends
            // here, and their speeches have all been added by now.
            createOsfDualDialogues(scene, pendingDualDialogues);
            scene = createScene(text, para.attribute(QStringLiteral("id")));
            if (para.hasAttribute(QStringLiteral("synopsis")))
                scene->setSynopsis(para.attribute(QStringLiteral("synopsis")));
            if (para.hasAttribute(QStringLiteral("synopsis_color"))) {
                const QColor color(para.attribute(QStringLiteral("synopsis_color")));
                if (color.isValid())
                    scene->setColor(color);
            }
            if (para.hasAttribute(QStringLiteral("note"))) {
                QString note = para.attribute(QStringLiteral("note"));
                // The XML parser has already resolved genuine character references. This sequence
                // survives as literal text when its ampersand was itself escaped in the file, and
                // is turned into a line break here.
                note.replace(QStringLiteral("&#xA;"), QStringLiteral("\n"));
                addOsfTextNote(scene->notes(), QString(), note);
            }
            advanceProgress();
            continue;
        }

        // Body text ahead of the first heading gets a scene with an empty heading, so it isn't
        // lost.
        if (scene == nullptr)
            scene = createScene(QString());

        Interchange::trimWithFormats(text, formats);
        // Each parenthesis is added separately where it is missing, and empty text stays empty
        // instead of becoming "()". For "beat" with a bold range at start 0, length 4, the result
        // is "(beat)" with the range at start 1, length 4; the closing one moves no offsets.
        if (typeCode == 3 && !text.isEmpty()) {
            if (!text.startsWith(QLatin1Char('('))) {
                text.prepend(QLatin1Char('('));
                for (QTextLayout::FormatRange &range : formats)
                    ++range.start;
            }
            if (!text.endsWith(QLatin1Char(')')))
                text.append(QLatin1Char(')'));
        }

        SceneElement *element = addSceneElement(scene, osfSceneElementType(typeCode), text);
        if (element != nullptr) {
            // The cue is only remembered here, because the speech it pairs with comes in later
            // paragraphs.
            if (typeCode == 2 && style.attribute(QStringLiteral("dualdialogue")).toInt() == 1)
                pendingDualDialogues.append(element);
            if (!formats.isEmpty())
                element->setTextFormats(formats);
        }
        advanceProgress();
    }

    createOsfDualDialogues(scene, pendingDualDialogues);
}

void OsfImporter::importTitlePage(const XmlElement &titlePage)
{
    Screenplay *screenplay = document()->screenplay();
    const QList<QPair<const char *, void (Screenplay::*)(const QString &)>> fields = {
        { "Title", &Screenplay::setTitle },
        { "Subtitle", &Screenplay::setSubtitle },
        { "Author", &Screenplay::setAuthor },
        { "Contact", &Screenplay::setContact },
        { "Address", &Screenplay::setAddress },
        { "PhoneNumber", &Screenplay::setPhoneNumber },
        { "Email", &Screenplay::setEmail },
        { "Website", &Screenplay::setWebsite },
        { "Version", &Screenplay::setVersion },
        { "BasedOn", &Screenplay::setBasedOn },
        { "Logline", &Screenplay::setLogline },
    };

    const QList<XmlElement> paras = titlePage.childElements(QStringLiteral("para"));
    // For each field the first paragraph with a matching "bookmark" is used, and later duplicates
    // are ignored. Formatting is read along with the text but then discarded, as the setters take
    // plain strings.
    for (const auto &field : fields) {
        const QString key = QString::fromLatin1(field.first);
        bool found = false;
        for (const XmlElement &para : paras) {
            if (para.attribute(QStringLiteral("bookmark")) != key)
                continue;
            QString value;
            QList<QTextLayout::FormatRange> formats;
            readOsfRuns(para, value, formats);
            if (!value.isEmpty())
                (screenplay->*field.second)(value);
            found = true;
            break;
        }
        // A field the title page leaves out is empty, not what a new
        // document starts with ("Initial Draft" would appear from nowhere).
        if (!found)
            (screenplay->*field.second)(QString());
    }
}

void OsfImporter::importNotes(const XmlElement &notes)
{
    Structure *structure = document()->structure();

    // Scenes by id and by heading text (the first one of each text), looked
    // up once for all notes.
    QHash<QString, Scene *> scenesById;
    // The two maps treat duplicates differently: insert() lets a later scene replace an earlier
    // one with the same id, while the contains() check below keeps the first scene of each
    // heading.
    QHash<QString, Scene *> scenesByHeading;
    for (int i = 0; i < structure->elementCount(); ++i) {
        Scene *scene = structure->elementAt(i)->scene();
        if (scene == nullptr)
            continue;
        scenesById.insert(scene->id(), scene);
        const QString heading = scene->heading()->toString(1);
        if (!scenesByHeading.contains(heading))
            scenesByHeading.insert(heading, scene);
    }

    for (const XmlElement &note : notes.childElements(QStringLiteral("note"))) {
        const QString type = note.attribute(QStringLiteral("type"));
        const QString id = note.attribute(QStringLiteral("id"));
        const QString ref = note.attribute(QStringLiteral("ref"));
        const QString label = note.attribute(QStringLiteral("label"));
        const QString text = note.text().trimmed();

        if (type == QLatin1String("story")) {
            addOsfTextNote(structure->notes(), label, text);
        } else if (type == QLatin1String("scene")) {
            // The id is tried first, and the heading text in "ref" serves as fallback when the id
            // is empty or unknown. If neither finds a scene, the note is dropped.
            Scene *scene = id.isEmpty() ? nullptr : scenesById.value(id);
            if (scene == nullptr && !ref.isEmpty())
                scene = scenesByHeading.value(ref);
            if (scene != nullptr)
                addOsfTextNote(scene->notes(), label, text);
        } else if (type == QLatin1String("character")) {
            // Characters are found by "ref" alone, and none is created for a note whose character
            // isn't found.
            if (Character *character = structure->findCharacter(ref))
                addOsfTextNote(character->notes(), label, text);
        }
    }
}

#include "moc_osfimporter.cpp"
