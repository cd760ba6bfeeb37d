// Structure::writeToTextCursor: the story notes or the characters section
// of the notebook report.

#include "model/structure/structure.h"

#include "model/notebook/notes.h"
#include "model/structure/character.h"

#include <QTextCursor>
#include <QTextFrame>
#include <QTextList>

namespace {

// The break belongs to the block that holds the two spaces and falls after it, so later text
// reaches the new page only once another block is started.
void structureReportPageBreak(QTextCursor &cursor)
{
    QTextBlockFormat format;
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysAfter);
    cursor.insertBlock(format);
    cursor.insertText(QStringLiteral("  "));
}

} // namespace

void Structure::writeToTextCursor(QTextCursor &cursor, const WriteOptions &options) const
{
    // With both note flags off nothing is written, even when includeCharacters is set.
    if (!options.includeTextNotes && !options.includeFormNotes)
        return;

    if (!options.includeCharacters) {
        Notes::WriteOptions notesOptions;
        notesOptions.includeTextNotes = options.includeTextNotes;
        notesOptions.includeFormNotes = options.includeFormNotes;
        notesOptions.includeCheckListNotes = true;
        m_notes->writeToTextCursor(cursor, notesOptions);
        return;
    }

    if (m_characterNames.isEmpty()) {
        cursor.insertText(QStringLiteral("No characters found in this screenplay."));
        return;
    }

    cursor.insertText(QStringLiteral("Names of all characters:"));
    cursor.insertBlock();
    // The frame is taken before the list exists, so that the cursor can be brought back to its end
    // once the names are in.
    QTextFrame *frame = cursor.currentFrame();
    QTextListFormat listFormat;
    listFormat.setStyle(QTextListFormat::ListDecimal);
    listFormat.setNumberSuffix(QStringLiteral(".  "));
    QTextList *list = cursor.insertList(listFormat);
    for (int i = 0; i < m_characterNames.size(); ++i) {
        if (i > 0)
            cursor.insertBlock();
        cursor.insertText(m_characterNames.at(i));
    }
    cursor = frame->lastCursorPosition();
    cursor.insertBlock();
    // The new block inherits the list format of the last name. Left in the list it would print as
    // an empty item, for instance a bare 4. after three names.
    list->remove(cursor.block());
    structureReportPageBreak(cursor);

    const QList<Character *> characters = sortedCharacters(&Character::nameLessThan);
    Character::WriteOptions characterOptions;
    characterOptions.headingLevel = 2;
    characterOptions.includeSummary = true;
    characterOptions.includeTextNotes = true;
    characterOptions.includeFormNotes = true;
    for (int i = 0; i < characters.size(); ++i) {
        // The break goes between two characters, so none follows the last.
        if (i > 0)
            structureReportPageBreak(cursor);
        characters.at(i)->writeToTextCursor(cursor, characterOptions);
    }
}
