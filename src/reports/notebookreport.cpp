/*
 * Writes the notes of one chosen section, or of the whole notebook when none is chosen, into a
 * text document. A change of section or options runs through evaluateNames, which refreshes the
 * document name and section title, then the change signal, then proposeFileName, which builds a
 * file name from those two. The section's kind is determined once, in setSection, and the later
 * switches rely on it for their casts. doGenerate evaluates the names again, writes the two title
 * lines and hands the cursor to the model objects, which write their own notes.
 */
#include "reports/notebookreport.h"

#include "core/utilsobjectconfig.h"
#include "document/queldadocument.h"
#include "formatting/screenplaytextdocument.h"
#include "model/notebook/note.h"
#include "model/notebook/notes.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/screenplay.h"
#include "model/structure/character.h"
#include "model/structure/structure.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonObject>
#include <QTextCursor>
#include <QTextDocument>

namespace {

NotebookReport::SectionKind notebookSectionKind(QObject *object)
{
    if (qobject_cast<Note *>(object) != nullptr)
        return NotebookReport::NoteSection;
    if (qobject_cast<Notes *>(object) != nullptr)
        return NotebookReport::NotesSection;
    if (qobject_cast<Scene *>(object) != nullptr)
        return NotebookReport::SceneSection;
    if (qobject_cast<Character *>(object) != nullptr)
        return NotebookReport::CharacterSection;
    if (qobject_cast<Structure *>(object) != nullptr)
        return NotebookReport::StructureSection;
    if (qobject_cast<Screenplay *>(object) != nullptr)
        return NotebookReport::ScreenplaySection;
    return NotebookReport::NoSection;
}

// Document text, not a path: no separator or parent reference may move the
// report out of the chosen folder.
QString notebookFileNamePart(QString text)
{
    text.replace(QLatin1Char('/'), QLatin1Char('-'));
    text.replace(QLatin1Char('\\'), QLatin1Char('-'));
    // Repeated because one pass can leave a pair behind: "..." becomes ".." and only then ".".
    // Each pass shortens the text, so the loop ends.
    while (text.contains(QStringLiteral("..")))
        text.replace(QStringLiteral(".."), QStringLiteral("."));
    return text;
}

// The section's part of a proposed file name: a long title, such as a
// scene's whole synopsis, is cut at the end of a word.
QString notebookSectionFileNamePart(const QString &title)
{
    constexpr qsizetype longest = 60;
    if (title.size() <= longest)
        return title;
    // The cut removes the ending that evaluateNames put on the title, so it is added again. Its 6
    // characters are reserved first: 54 of the title plus 6 make the limit of 60.
    const QString suffix = QStringLiteral(" Notes");
    QString part = title.left(longest - suffix.size());
    const qsizetype space = part.lastIndexOf(QLatin1Char(' '));
    // Without a space after the first character there is no word end to cut at, so a single long
    // word is cut at 54 characters instead of vanishing.
    if (space > 0)
        part.truncate(space);
    return part.trimmed() + suffix;
}

// A new left-aligned bold block at heading level.
void insertNotebookHeading(QTextCursor &cursor, int level, const QString &text)
{
    // Heading levels count from 1 here, while the size lookup is given one less: level 2 asks for
    // 1. The space above the heading is half its point size.
    const int pointSize = ScreenplayTextDocument::headingFontPointSize(level - 1);
    QTextBlockFormat blockFormat;
    blockFormat.setHeadingLevel(level);
    blockFormat.setAlignment(Qt::AlignLeft);
    blockFormat.setTopMargin(pointSize / 2.0);
    QTextCharFormat charFormat;
    charFormat.setFontWeight(QFont::Bold);
    charFormat.setFontPointSize(pointSize);
    cursor.insertBlock(blockFormat, charFormat);
    cursor.insertText(text);
}

// Shared by the single character section and the whole notebook, so that a character is written
// with the same parts in both.
Character::WriteOptions notebookCharacterOptions()
{
    Character::WriteOptions options;
    options.headingLevel = 2;
    options.includeSummary = true;
    options.includeTextNotes = true;
    options.includeFormNotes = true;
    return options;
}

} // namespace

// The queued call runs from the event loop after the constructor has returned, so it sees what the
// creator has set by then. Qt drops the call if the report is destroyed first.
NotebookReport::NotebookReport(QObject *parent)
    : AbstractReportGenerator(parent)
{
    // The dialog shows the names as soon as it opens.
    QMetaObject::invokeMethod(this, &NotebookReport::evaluateNames, Qt::QueuedConnection);
}

NotebookReport::~NotebookReport() = default;

// Read only when the report is generated; names and file name do not depend on it, so nothing is
// evaluated again.
void NotebookReport::setActsOnNewPage(bool value)
{
    if (m_actsOnNewPage == value)
        return;
    m_actsOnNewPage = value;
    emit actsOnNewPageChanged();
}

void NotebookReport::setEpisodesOnNewPage(bool value)
{
    if (m_episodesOnNewPage == value)
        return;
    m_episodesOnNewPage = value;
    emit episodesOnNewPageChanged();
}

void NotebookReport::setSection(QObject *value)
{
    if (m_section == value)
        return;
    // An object of an unsupported type is stored as null, which selects the whole notebook. The
    // second comparison is needed for this: such an object differs from the current null section,
    // yet changes nothing.
    const SectionKind kind = notebookSectionKind(value);
    QObject *section = kind == NoSection ? nullptr : value;
    if (m_section == section)
        return;
    // The pointer and its kind have to change together, because later code casts by the kind
    // alone. The names follow before the signal, so that its receivers read the new title, and the
    // file name comes last because it is built from that title.
    m_section = section;
    m_sectionKind = kind;
    evaluateNames();
    emit sectionChanged();
    proposeFileName();
}

void NotebookReport::setOptions(const QJsonValue &value)
{
    if (m_options == value)
        return;
    m_options = value;
    // The options take part in the title of a structure section, so a change can alter both the
    // title and the proposed file name.
    evaluateNames();
    emit optionsChanged();
    proposeFileName();
}

void NotebookReport::evaluateNames()
{
    const QueldaDocument *doc = document();
    const Screenplay *screenplay = doc != nullptr ? doc->screenplay() : nullptr;
    // The name falls back in steps: the screenplay's title, then the document's file name without
    // folder and last extension ("pilot.v2.abc" gives "pilot.v2"), then a fixed text. It is
    // therefore never empty.
    m_documentName = screenplay != nullptr ? screenplay->title() : QString();
    if (m_documentName.isEmpty() && doc != nullptr)
        m_documentName = QFileInfo(doc->fileName()).completeBaseName();
    if (m_documentName.isEmpty())
        m_documentName = QStringLiteral("Untitled Screenplay");

    QString prefix;
    if (m_section != nullptr) {
        switch (m_sectionKind) {
        case NoteSection:
            prefix = static_cast<Note *>(m_section.data())->title();
            break;
        case NotesSection:
            prefix = static_cast<Notes *>(m_section.data())->title();
            break;
        case SceneSection:
            prefix = static_cast<Scene *>(m_section.data())->synopsis();
            break;
        case CharacterSection:
            prefix = QStringLiteral("Character");
            break;
        case StructureSection:
            // Only the presence of options decides the wording here; doGenerate looks at their
            // content.
            prefix = m_options.isUndefined() || m_options.isNull() ? QStringLiteral("Story")
                                                                   : QStringLiteral("All Character");
            break;
        case ScreenplaySection:
            prefix = QStringLiteral("Scene");
            break;
        case NoSection:
            break;
        }
    }
    // Trimming removes the leading space when there is no prefix, so the whole notebook and an
    // untitled note are both called just "Notes".
    m_sectionTitle = (prefix + QStringLiteral(" Notes")).trimmed();
}

void NotebookReport::proposeFileName()
{
    // The name itself is unchanged, so it is polished here: setting it as it
    // stands would be taken for no change.
    if (m_section == nullptr || fileName().isEmpty())
        return;
    // The flag takes polishFileName past the branch that keeps an existing name. It stays set
    // during setFileName too, so that polishing within that call would also lead to the proposal,
    // and it must be cleared afterwards or names typed by the user would be replaced.
    m_proposing = true;
    setFileName(polishFileName(fileName()));
    m_proposing = false;
}

// Without a section the name is returned as it is. Otherwise the folder is kept and the extension
// follows the format, while the base name is either the existing one or a new proposal.
QString NotebookReport::polishFileName(const QString &fileName) const
{
    if (m_section == nullptr)
        return fileName;
    const QString extension
        = format() == OpenDocumentFormat ? QStringLiteral(".odt") : QStringLiteral(".pdf");
    const QFileInfo info(fileName);
    // A name that the user chose after the proposal stays theirs.
    if (!m_proposing && !this->fileName().isEmpty())
        return info.absoluteDir().absoluteFilePath(info.completeBaseName() + extension);
    // For a document "Pilot" and the section "Story Notes" this gives "Pilot - Story Notes.pdf".
    // The title is shortened before it is cleaned, and cleaning never lengthens text, so the limit
    // of 60 still holds.
    const QString name = notebookFileNamePart(m_documentName) + QStringLiteral(" - ")
        + notebookFileNamePart(notebookSectionFileNamePart(m_sectionTitle)) + extension;
    return info.absoluteDir().absoluteFilePath(name);
}

void NotebookReport::polishConfiguration(Utils::ObjectConfig &config) const
{
    if (m_section == nullptr)
        return;
    config.description
        = QStringLiteral("Exports '") + m_sectionTitle + QStringLiteral("' into PDF or ODT.");
}

bool NotebookReport::doGenerate(QTextDocument *textDocument)
{
    // Names may still wait for the queued first evaluation.
    evaluateNames();
    // Options that are not an object, or that lack the key, turn into an empty string here and so
    // count as false.
    const bool forCharacters
        = m_options.toObject().value(QStringLiteral("intent")).toString()
        == QStringLiteral("characters");

    textDocument->setDefaultFont(QGuiApplication::font());
    textDocument->setUseDesignMetrics(true);
    textDocument->clear();
    const int defaultPointSize = textDocument->defaultFont().pointSize();

    QTextCursor cursor(textDocument);
    QTextBlockFormat blockFormat;
    QTextCharFormat charFormat;

    blockFormat.setHeadingLevel(1);
    blockFormat.setAlignment(Qt::AlignHCenter);
    blockFormat.setTopMargin(10);
    charFormat.setFontWeight(QFont::Bold);
    charFormat.setFontPointSize(20);
    // The cleared document still has one empty block, which takes the title. The character format
    // is set both for the block and for the text about to be inserted.
    cursor.setBlockFormat(blockFormat);
    cursor.setBlockCharFormat(charFormat);
    cursor.setCharFormat(charFormat);
    cursor.insertText(m_documentName);

    blockFormat.setHeadingLevel(2);
    blockFormat.setTopMargin(9);
    charFormat.setFontPointSize(18);
    cursor.insertBlock(blockFormat, charFormat);
    cursor.insertText(m_sectionTitle);

    // Both formats start afresh so that the centring and bold of the titles do not carry over into
    // the block where the notes begin.
    blockFormat = QTextBlockFormat();
    blockFormat.setHeadingLevel(0);
    blockFormat.setAlignment(Qt::AlignLeft);
    blockFormat.setTopMargin(defaultPointSize / 2.0);
    charFormat = QTextCharFormat();
    charFormat.setFontWeight(QFont::Normal);
    charFormat.setFontPointSize(defaultPointSize);
    cursor.insertBlock(blockFormat, charFormat);

    QueldaDocument *doc = document();
    Structure *structure = doc != nullptr ? doc->structure() : nullptr;
    Screenplay *screenplay = doc != nullptr ? doc->screenplay() : nullptr;

    // Prepared before the branch because the whole notebook and the screenplay and structure
    // sections use the same options.
    Screenplay::WriteOptions screenplayOptions;
    screenplayOptions.includeTextNotes = true;
    screenplayOptions.includeFormNotes = true;
    screenplayOptions.actsOnNewPage = m_actsOnNewPage;
    screenplayOptions.episodesOnNewPage = m_episodesOnNewPage;
    Structure::WriteOptions structureOptions;
    structureOptions.includeTextNotes = true;
    structureOptions.includeFormNotes = true;

    // The three parts always get their headings, even when there is no structure or screenplay to
    // write below them. Characters come sorted by name and are written one by one.
    if (m_section == nullptr) {
        insertNotebookHeading(cursor, 2, QStringLiteral("Story Notes"));
        if (structure != nullptr)
            structure->writeToTextCursor(cursor, structureOptions);
        insertNotebookHeading(cursor, 2, QStringLiteral("Scene Notes"));
        if (screenplay != nullptr)
            screenplay->writeToTextCursor(cursor, screenplayOptions);
        insertNotebookHeading(cursor, 2, QStringLiteral("Character Notes"));
        if (structure != nullptr) {
            const QList<Character *> characters
                = structure->sortedCharacters(&Character::nameLessThan);
            for (const Character *character : characters)
                character->writeToTextCursor(cursor, notebookCharacterOptions());
        }
        return true;
    }

    switch (m_sectionKind) {
    case NoteSection: {
        Note::WriteOptions options;
        options.headingLevel = 2;
        options.includeTitle = true;
        options.includeSummary = true;
        options.includeAnswerHints = true;
        // Questions without an answer are left out, so a form that is only partly filled in prints
        // just its answered ones.
        options.skipUnansweredQuestions = true;
        static_cast<Note *>(m_section.data())->writeToTextCursor(cursor, options);
        break;
    }
    case NotesSection: {
        Notes::WriteOptions options;
        options.includeTextNotes = true;
        options.includeFormNotes = true;
        options.includeCheckListNotes = true;
        static_cast<Notes *>(m_section.data())->writeToTextCursor(cursor, options);
        break;
    }
    case SceneSection: {
        Scene::WriteOptions options;
        options.headingLevel = 3;
        options.includeFeaturedImage = true;
        options.includeSynopsis = true;
        options.includeIndexCardFields = true;
        options.includeComments = true;
        // The notebook carries what is noted about a scene, not the scene's own screenplay text.
        options.includeContent = false;
        options.includeTextNotes = true;
        options.includeFormNotes = true;
        options.includeTitle = true;
        static_cast<Scene *>(m_section.data())->writeToTextCursor(cursor, options);
        break;
    }
    case CharacterSection:
        static_cast<Character *>(m_section.data())
            ->writeToTextCursor(cursor, notebookCharacterOptions());
        break;
    case ScreenplaySection:
        static_cast<Screenplay *>(m_section.data())->writeToTextCursor(cursor, screenplayOptions);
        break;
    case StructureSection:
        // Set in this case only: the whole notebook writes the characters itself, under a heading
        // of their own.
        structureOptions.includeCharacters = forCharacters;
        static_cast<Structure *>(m_section.data())->writeToTextCursor(cursor, structureOptions);
        break;
    // Not reached with a section set, since setSection stores null for this kind; the case keeps
    // the switch complete.
    case NoSection:
        break;
    }
    return true;
}
