// Scene::writeToTextCursor: how a scene appears in reports.

#include "model/screenplay/scene.h"

#include "document/queldadocument.h"
#include "formatting/sceneelementformat.h"
#include "formatting/screenplayformat.h"
#include "formatting/screenplaytextdocument.h"
#include "languages/languageengine.h"
#include "model/notebook/attachment.h"
#include "model/notebook/attachments.h"
#include "model/notebook/notes.h"
#include "model/screenplay/sceneheading.h"
#include "model/structure/structure.h"
#include "model/structure/structureelement.h"

#include <QImage>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace {

// Trimmed, with every run of line breaks made one.
QString reportParagraphText(const QString &text)
{
    // Compiled once and kept, as the function runs for the synopsis and the comments of each scene
    // written. It joins directly adjacent breaks: "a\n\n\nb" becomes "a\nb", but "a\n \nb" stays
    // as it is because of the space. Trimming comes first, so text of nothing but white space ends
    // up empty, which the callers test for.
    static const QRegularExpression lineBreaks(QStringLiteral("\n+"));
    static const QString lineBreak(QStringLiteral("\n"));
    return text.trimmed().replace(lineBreaks, lineBreak);
}

// A shaded block for the synopsis and the comments, inserted after the
// current one, holding text in the document's default font.
void insertShadedText(QTextCursor &cursor, QTextBlockFormat blockFormat, const QColor &sceneColor,
    const QString &text)
{
    // A factor of 175 multiplies the brightness by 1.75, for example from 100 to 175. Black has no
    // brightness to multiply and stays black, so there the half transparency alone makes the shade
    // lighter.
    QColor background = sceneColor.lighter(175);
    background.setAlphaF(0.5);
    // blockFormat is a copy, so the caller's indent or side margins are kept and its own object is
    // not changed.
    blockFormat.setTopMargin(5);
    blockFormat.setBackground(background);
    QTextCharFormat charFormat;
    // Setting the font explicitly stops the bold and the size of a preceding title from carrying
    // over into this block.
    charFormat.setFont(cursor.document()->defaultFont());
    cursor.insertBlock(blockFormat, charFormat);
    LanguageEngine::insertTextAtCursor(cursor, text);
}

// Formats the block the cursor is in, so it has to be called before the paragraph's text is
// inserted. With a null format the block keeps what it has, which after insertBlock() is the
// format of the paragraph before.
void setParagraphFormats(QTextCursor &cursor, SceneElementFormat *format, int alignment)
{
    if (format == nullptr)
        return;
    const QTextCharFormat charFormat = format->createQTextCharFormat();
    cursor.setBlockFormat(format->createQTextBlockFormat(alignment));
    // The block's character format covers the empty paragraph and its end, while setCharFormat()
    // covers the text inserted next; both are needed for a uniform paragraph.
    cursor.setBlockCharFormat(charFormat);
    cursor.setCharFormat(charFormat);
}

} // namespace

// Appends the chosen parts in a fixed order: title, image, synopsis, index card fields, comments,
// content, notes. The cursor is the caller's own and is left behind the last part, ready for
// whatever is written next. It should stand at the end of its frame, since the table and the
// content box both move it there afterwards.
void Scene::writeToTextCursor(QTextCursor &cursor, const WriteOptions &options) const
{
    // A default-constructed cursor belongs to no document, and there is nothing to write to.
    QTextDocument *document = cursor.document();
    if (document == nullptr)
        return;
    const bool hasNotes = m_notes != nullptr && m_notes->objectCount() > 0;
    // Without a synopsis, comments or notes the scene writes nothing at all, whatever the options
    // ask for. The test uses the raw text, so a synopsis of blanks passes here and is dropped
    // further down.
    if (m_synopsis.isEmpty() && m_comments.isEmpty() && !hasNotes)
        return;

    if (options.includeTitle && m_structureElement != nullptr) {
        const QString title = m_structureElement->title();
        if (!title.trimmed().isEmpty()) {
            const int pointSize = ScreenplayTextDocument::headingFontPointSize(options.headingLevel);
            QTextBlockFormat blockFormat;
            blockFormat.setHeadingLevel(options.headingLevel);
            // Dividing by 2.0 keeps the half point: size 15 gives a margin of 7.5.
            blockFormat.setTopMargin(pointSize / 2.0);
            QTextCharFormat charFormat;
            charFormat.setFontWeight(700);
            charFormat.setFontPointSize(pointSize);
            // An empty block, such as the first one of a new document, is reused; inserting
            // another would leave a blank line above the title.
            if (cursor.block().text().isEmpty()) {
                cursor.setBlockFormat(blockFormat);
                cursor.setBlockCharFormat(charFormat);
                cursor.setCharFormat(charFormat);
            } else {
                cursor.insertBlock(blockFormat, charFormat);
            }
            cursor.insertText(title);
        }
    }

    if (options.includeFeaturedImage && m_attachments != nullptr) {
        const Attachment *photo = m_attachments->featuredAttachment();
        // A missing photo, another kind of attachment and a file that cannot be loaded all end as
        // a null image, so the single test below covers the three cases.
        const QImage image = photo != nullptr && photo->type() == Attachment::Photo
            ? QImage(photo->fileSource().toLocalFile())
            : QImage();
        if (!image.isNull()) {
            const QUrl name(QStringLiteral("quelda://") + photo->filePath());
            // The image is stored in the document at full size under this name, and the image
            // format below refers to it by the same name. If the two differed, the picture would
            // not be found.
            document->addResource(QTextDocument::ImageResource, name, image);
            // Fits the picture into 320 by 240 and keeps its shape: 1600 x 900 becomes 320 x 180.
            // Smaller pictures grow, so 100 x 100 becomes 240 x 240.
            const QSize size = image.size().scaled(320, 240, Qt::KeepAspectRatio);
            QTextBlockFormat blockFormat;
            blockFormat.setTopMargin(5);
            cursor.insertBlock(blockFormat);
            QTextImageFormat imageFormat;
            imageFormat.setName(name.toString());
            imageFormat.setWidth(size.width());
            imageFormat.setHeight(size.height());
            cursor.insertImage(imageFormat);
        }
    }

    if (options.includeSynopsis) {
        const QString synopsis = reportParagraphText(m_synopsis);
        if (!synopsis.isEmpty()) {
            QTextBlockFormat blockFormat;
            blockFormat.setIndent(2);
            insertShadedText(cursor, blockFormat, m_color, synopsis);
        }
    }

    const Structure *structure
        = m_structureElement != nullptr ? m_structureElement->structure() : nullptr;
    if (options.includeIndexCardFields && structure != nullptr) {
        const QJsonArray fields = structure->indexCardFields();
        if (!fields.isEmpty() && !m_indexCardFieldValues.isEmpty()) {
            // insertTable() moves the cursor into the first cell, so the surrounding frame is
            // remembered here to get out again after filling.
            QTextFrame *frame = cursor.currentFrame();
            QTextTableFormat tableFormat;
            tableFormat.setCellPadding(2);
            tableFormat.setCellSpacing(0);
            // Two indent steps, which lines the table up with the synopsis block and its indent of
            // 2.
            tableFormat.setLeftMargin(2 * document->indentWidth());
            tableFormat.setTopMargin(10);
            tableFormat.setBottomMargin(10);
            tableFormat.setBorder(0);
            tableFormat.setBorderStyle(QTextFrameFormat::BorderStyle_None);
            QTextTable *table = cursor.insertTable(int(fields.size()), 3, tableFormat);
            for (int row = 0; row < fields.size(); ++row) {
                const QJsonObject field = fields.at(row).toObject();
                // Values belong to fields by position. With four fields and values for the first
                // two, the last two rows show an empty third cell.
                const QStringList cells { field.value(QStringLiteral("name")).toString(),
                    field.value(QStringLiteral("description")).toString(),
                    m_indexCardFieldValues.value(row) };
                for (int column = 0; column < 3; ++column)
                    table->cellAt(row, column).firstCursorPosition().insertText(cells.at(column));
            }
            cursor = frame->lastCursorPosition();
        }
    }

    if (options.includeComments) {
        const QString comments = reportParagraphText(m_comments);
        if (!comments.isEmpty()) {
            QTextBlockFormat blockFormat;
            blockFormat.setLeftMargin(15);
            blockFormat.setRightMargin(15);
            // The label is added after the test for empty text, so it cannot appear on its own.
            insertShadedText(cursor, blockFormat, m_color, QStringLiteral("Comments: ") + comments);
        }
    }

    if (options.includeContent) {
        const ScreenplayFormat *format = QueldaDocument::instance()->printFormat();
        QTextFrame *frame = cursor.currentFrame();
        QTextFrameFormat frameFormat;
        frameFormat.setBorder(1);
        frameFormat.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        // The cursor is inside the new box from here on, until it is set back to the end of the
        // outer frame below.
        cursor.insertFrame(frameFormat);
        // Without a print format this yields null, and setParagraphFormats() then leaves the
        // blocks unformatted instead of failing.
        const auto elementFormat = [format](SceneElement::Type type) {
            return format != nullptr ? format->elementFormat(type) : nullptr;
        };

        if (m_heading->isEnabled()) {
            setParagraphFormats(cursor, elementFormat(SceneElement::Heading), 0);
            LanguageEngine::insertTextAtCursor(cursor, m_heading->text());
            // Only paragraphs that follow get a block of their own, so the box
            // ends with its last line of text.
            if (!m_elements.isEmpty())
                cursor.insertBlock();
        }
        for (qsizetype i = 0; i < m_elements.size(); ++i) {
            const SceneElement *paragraph = m_elements.at(i);
            // Just action paragraphs carry an alignment of their own into the report; other types
            // pass 0, as the heading does.
            const int alignment
                = paragraph->type() == SceneElement::Action ? int(paragraph->alignment()) : 0;
            setParagraphFormats(cursor, elementFormat(paragraph->type()), alignment);
            LanguageEngine::insertTextAtCursor(
                cursor, paragraph->text(), paragraph->textFormats());
            // Blocks are inserted between paragraphs, not after the last: a heading with three
            // paragraphs takes one insertion above and two here, which makes four blocks.
            if (i + 1 < m_elements.size())
                cursor.insertBlock();
        }
        cursor = frame->lastCursorPosition();
    }

    if ((options.includeTextNotes || options.includeFormNotes) && m_notes != nullptr) {
        Notes::WriteOptions notesOptions;
        notesOptions.includeTextNotes = options.includeTextNotes;
        notesOptions.includeFormNotes = options.includeFormNotes;
        // Check lists have no option of their own here: they come along as soon as text or form
        // notes are asked for.
        notesOptions.includeCheckListNotes = true;
        m_notes->writeToTextCursor(cursor, notesOptions);
    }
}
