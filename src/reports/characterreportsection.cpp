// Character::writeToTextCursor: how a character's profile appears in reports.

#include "model/structure/character.h"

#include "editing/deltadocument.h"
#include "formatting/screenplaytextdocument.h"
#include "languages/languageengine.h"
#include "model/notebook/notes.h"
#include "model/structure/structure.h"

#include <QFont>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace {

// Writes a heading one level below headingLevel, then opens a body paragraph and leaves the cursor
// in it, so the caller can insert its text directly. The point size is still that of headingLevel
// itself; only the outline level goes up by one.
void characterReportSubHeading(QTextCursor &cursor, int headingLevel, const QString &title)
{
    const int pointSize = ScreenplayTextDocument::headingFontPointSize(headingLevel);
    QTextBlockFormat headingBlock;
    headingBlock.setHeadingLevel(headingLevel + 1);
    headingBlock.setTopMargin(pointSize / 2.0);
    QTextCharFormat headingChars;
    headingChars.setFontWeight(QFont::Bold);
    headingChars.setFontPointSize(pointSize);
    cursor.insertBlock(headingBlock, headingChars);
    cursor.insertText(title);

    const qreal bodySize = cursor.document()->defaultFont().pointSizeF();
    QTextBlockFormat bodyBlock;
    // Level 0 marks ordinary text. The level, weight and size are set explicitly so that nothing
    // of the heading carries over into the body.
    bodyBlock.setHeadingLevel(0);
    bodyBlock.setTopMargin(bodySize / 2);
    QTextCharFormat bodyChars;
    bodyChars.setFontWeight(QFont::Normal);
    bodyChars.setFontPointSize(bodySize);
    cursor.insertBlock(bodyBlock, bodyChars);
}

} // namespace

QString Character::photoResourceName(int index) const
{
    return QStringLiteral("character://") + QString::fromLatin1(m_name.toLatin1().toHex())
        + QLatin1Char('/') + QString::number(index);
}

// Writes name, profile table, summary and notes in that order, and leaves the caller's cursor
// behind what was written. The summary and the notes depend on options; the heading and the table
// do not.
void Character::writeToTextCursor(QTextCursor &cursor, const WriteOptions &options) const
{
    const int pointSize = ScreenplayTextDocument::headingFontPointSize(options.headingLevel);
    QTextBlockFormat headingBlock;
    headingBlock.setHeadingLevel(options.headingLevel);
    headingBlock.setTopMargin(pointSize / 2.0);
    QTextCharFormat headingChars;
    headingChars.setFontWeight(QFont::Bold);
    headingChars.setFontPointSize(pointSize);
    // An empty paragraph is turned into the heading, which avoids a blank line above it. Otherwise
    // a new paragraph is started, so existing text keeps its format.
    if (cursor.block().text().isEmpty()) {
        cursor.setBlockFormat(headingBlock);
        cursor.setBlockCharFormat(headingChars);
        cursor.setCharFormat(headingChars);
    } else {
        cursor.insertBlock(headingBlock, headingChars);
    }
    cursor.insertText(m_name);

    // Has to be fetched before insertTable, which moves the cursor into the table. The frame is
    // the way back out afterwards.
    QTextFrame *frame = cursor.currentFrame();
    // Decided by the path alone, before loading. If the image cannot be read, the photo column
    // still exists and its merged cell stays empty.
    const bool photo = !m_keyPhoto.isEmpty();
    QTextTableFormat tableFormat;
    tableFormat.setCellPadding(2);
    tableFormat.setCellSpacing(0);
    tableFormat.setLeftMargin(10);
    tableFormat.setTopMargin(10);
    tableFormat.setBottomMargin(10);
    tableFormat.setBorderStyle(QTextFrameFormat::BorderStyle_None);
    QTextTable *table = cursor.insertTable(6, photo ? 3 : 2, tableFormat);
    QTextTableCellFormat cellFormat;
    cellFormat.setBorderStyle(QTextFrameFormat::BorderStyle_None);
    for (int row = 0; row < table->rows(); ++row)
        for (int column = 0; column < table->columns(); ++column)
            table->cellAt(row, column).setFormat(cellFormat);

    // First text column: 1 beside a photo, otherwise 0.
    const int c = photo ? 1 : 0;
    if (photo) {
        table->mergeCells(0, 0, 6, 1);
        const QImage image(m_keyPhoto);
        if (!image.isNull() && image.width() > 0) {
            // Without a structure the index is -1, which still yields a usable resource name. The
            // cast is needed because this method is const and the lookup takes a non-const
            // pointer.
            const int index = structure() ? structure()->indexOfCharacter(
                                  const_cast<Character *>(this))
                                          : -1;
            const QString name = photoResourceName(index);
            // The image is stored at full size and scaled only for display, unlike in
            // CharacterReport, which stores a scaled copy. A photo of 300 by 450 is shown as 120
            // by 180.
            cursor.document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
            QTextImageFormat imageFormat;
            imageFormat.setName(name);
            imageFormat.setWidth(120);
            imageFormat.setHeight(qRound(image.height() * 120.0 / image.width()));
            table->cellAt(0, 0).firstCursorPosition().insertImage(imageFormat);
        }
    }

    // Takes absolute columns, so each call below adds the photo offset c itself.
    auto write = [table](int row, int column, const QString &text) {
        table->cellAt(row, column).firstCursorPosition().insertText(text);
    };
    const QString comma = QStringLiteral(", ");
    // Merging comes before writing, so the long lists of the first three rows get the width of
    // both text columns.
    for (int row = 0; row < 3; ++row)
        table->mergeCells(row, c, 1, 2);
    write(0, c, QStringLiteral("Role: ") + m_designation);
    write(1, c, QStringLiteral("Tags: ") + m_tags.join(comma));
    write(2, c, QStringLiteral("Aliases: ") + m_aliases.join(comma));
    write(3, c, QStringLiteral("Type: ") + m_type);
    write(3, c + 1, QStringLiteral("Gender: ") + m_gender);
    write(4, c, QStringLiteral("Age: ") + m_age);
    write(4, c + 1, QStringLiteral("Body Type: ") + m_bodyType);
    write(5, c, QStringLiteral("Height: ") + m_height);
    write(5, c + 1, QStringLiteral("Weight: ") + m_weight);

    // Leaves the table for the end of the frame around it. Whatever follows is therefore appended
    // there, even if the frame already had text after the insertion point.
    cursor = frame->lastCursorPosition();

    if (options.includeSummary) {
        if (m_summary.isString()) {
            const QString text = m_summary.toString();
            if (!text.isEmpty()) {
                characterReportSubHeading(cursor, options.headingLevel, QStringLiteral("Summary"));
                LanguageEngine::insertTextAtCursor(cursor, text);
            }
        } else if (m_summary.isObject() && !m_summary.toObject().isEmpty()) {
            // Resolved before the heading is written, so content that yields no HTML leaves no
            // lone heading behind.
            const DeltaDocument::ResolveResult resolved
                = DeltaDocument::blockingResolve(m_summary.toObject());
            if (!resolved.html.isEmpty()) {
                characterReportSubHeading(cursor, options.headingLevel, QStringLiteral("Summary"));
                cursor.insertHtml(resolved.html);
            }
        }
    }

    // Check lists have no option of their own here: they are requested along with text or form
    // notes, and left out when both are off.
    if ((options.includeTextNotes || options.includeFormNotes) && m_notes) {
        Notes::WriteOptions notesOptions;
        notesOptions.includeTextNotes = options.includeTextNotes;
        notesOptions.includeFormNotes = options.includeFormNotes;
        notesOptions.includeCheckListNotes = true;
        m_notes->writeToTextCursor(cursor, notesOptions);
    }
}
