// Note::writeToTextCursor and its parts: how a note appears in reports; and
// Notes::writeToTextCursor, a notebook's notes of the kinds asked for.

#include "model/notebook/note.h"

#include "editing/deltadocument.h"
#include "model/notebook/form.h"
#include "model/notebook/formquestion.h"
#include "model/notebook/notes.h"

#include <QFontMetricsF>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>

namespace {

qreal titlePointSize(int headingLevel)
{
    if (headingLevel <= 0)
        return 22;
    switch (headingLevel) {
    case 1:
        return 20;
    case 2:
        return 18;
    case 3:
        return 16;
    default:
        return 14;
    }
}

// A check box drawn in code, for when the icon resource is not available.
QImage drawnCheckBox(bool checked)
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 5));
    painter.drawRoundedRect(QRectF(6, 6, 52, 52), 8, 8);
    if (checked) {
        painter.setPen(QPen(Qt::black, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(QPolygonF({ QPointF(16, 33), QPointF(28, 45), QPointF(48, 19) }));
    }
    return image;
}

void ensureCheckBoxImage(
    QTextDocument *document, const QString &name, const QString &resource, bool checked)
{
    const QUrl url(name);
    if (document->resource(QTextDocument::ImageResource, url).isValid())
        return;
    QImage image(resource);
    if (image.isNull())
        image = drawnCheckBox(checked);
    document->addResource(QTextDocument::ImageResource, url, image);
}

// Starts a block: a new one after text, else the current empty one takes
// the formats. force always inserts.
void newBlock(QTextCursor &cursor, const QTextBlockFormat &blockFormat,
    const QTextCharFormat &charFormat, bool force)
{
    if (force || !cursor.block().text().isEmpty()) {
        cursor.insertBlock(blockFormat, charFormat);
    } else {
        cursor.setBlockFormat(blockFormat);
        cursor.setBlockCharFormat(charFormat);
        cursor.setCharFormat(charFormat);
    }
}

QTextCharFormat normalFormat()
{
    QTextCharFormat format;
    format.setFontWeight(QFont::Normal);
    return format;
}

} // namespace

void Note::writeToTextCursor(QTextCursor &cursor, const WriteOptions &options) const
{
    bool started = false;

    if (options.includeTitle) {
        const qreal pointSize = titlePointSize(options.headingLevel);
        QTextBlockFormat blockFormat;
        blockFormat.setHeadingLevel(options.headingLevel);
        blockFormat.setTopMargin(pointSize / 2);
        QTextCharFormat charFormat;
        charFormat.setFontWeight(QFont::Bold);
        charFormat.setFontPointSize(pointSize);
        newBlock(cursor, blockFormat, charFormat, started);
        cursor.insertText(m_title);
        started = true;
    }

    if (options.includeSummary && !m_autoSummary) {
        QTextBlockFormat blockFormat;
        blockFormat.setIndent(1);
        newBlock(cursor, blockFormat, normalFormat(), started);
        cursor.insertText(m_summary);
        started = true;
    }

    switch (m_type) {
    case TextNoteType: {
        QTextBlockFormat blockFormat;
        blockFormat.setIndent(0);
        newBlock(cursor, blockFormat, normalFormat(), started);
        if (m_content.isString()) {
            cursor.insertText(m_content.toString());
        } else {
            const DeltaDocument::ResolveResult resolved
                = DeltaDocument::blockingResolve(m_content.toObject());
            if (!resolved.html.isEmpty())
                cursor.insertHtml(resolved.html);
        }
        break;
    }
    case FormNoteType:
        writeFormAnswers(cursor, options);
        break;
    case CheckListNoteType:
        writeCheckList(cursor);
        break;
    }
}

void Note::writeFormAnswers(QTextCursor &cursor, const WriteOptions &options) const
{
    if (m_form.isNull())
        return;

    for (int i = 0; i < m_form->questionCount(); ++i) {
        const FormQuestion *question = m_form->questionAt(i);
        const QString answer = m_formData.value(question->id()).toString();
        if (options.skipUnansweredQuestions && answer.isEmpty())
            continue;

        QTextBlockFormat questionBlock;
        questionBlock.setTopMargin(8);
        QTextCharFormat questionChars;
        questionChars.setFontWeight(QFont::Bold);
        cursor.insertBlock(questionBlock, questionChars);
        const QString questionText
            = QTextDocumentFragment::fromHtml(question->questionText()).toPlainText().trimmed();
        cursor.insertText(question->number() + QStringLiteral(". ") + questionText);

        if (options.includeAnswerHints && !question->answerHint().isEmpty()) {
            QTextBlockFormat hintBlock;
            hintBlock.setTopMargin(5);
            hintBlock.setIndent(2);
            QTextCharFormat hintChars = normalFormat();
            hintChars.setFontItalic(true);
            cursor.insertBlock(hintBlock, hintChars);
            cursor.insertText(question->answerHint().trimmed());
        }

        QTextBlockFormat answerBlock;
        answerBlock.setTopMargin(5);
        answerBlock.setIndent(1);
        QTextCharFormat answerChars = normalFormat();
        answerChars.setFontItalic(false);
        cursor.insertBlock(answerBlock, answerChars);
        cursor.insertText(answer.trimmed());
    }
}

void Note::writeCheckList(QTextCursor &cursor) const
{
    const QJsonArray items = m_content.toArray();
    if (items.isEmpty())
        return;

    QTextFrame *frame = cursor.currentFrame();
    QTextDocument *document = cursor.document();
    const QString checked = QStringLiteral("checklist://checked.png");
    const QString unchecked = QStringLiteral("checklist://unchecked.png");
    ensureCheckBoxImage(
        document, checked, QStringLiteral(":/icons/reports/checklistitem_checked.png"), true);
    ensureCheckBoxImage(
        document, unchecked, QStringLiteral(":/icons/reports/checklistitem_unchecked.png"), false);

    QTextTableFormat tableFormat;
    tableFormat.setBorderCollapse(true);
    tableFormat.setCellPadding(1);
    tableFormat.setCellSpacing(1);
    tableFormat.setBorder(0);
    QTextTable *table = cursor.insertTable(int(items.size()), 2, tableFormat);

    const qreal lineHeight = QFontMetricsF(document->defaultFont()).lineSpacing();
    for (int i = 0; i < items.size(); ++i) {
        const QJsonObject item = items.at(i).toObject();
        QTextImageFormat image;
        image.setName(item.value(QStringLiteral("_checked")).toBool() ? checked : unchecked);
        image.setWidth(lineHeight);
        image.setHeight(lineHeight);
        QTextCursor imageCursor = table->cellAt(i, 0).firstCursorPosition();
        imageCursor.insertImage(image);
        QTextCursor textCursor = table->cellAt(i, 1).firstCursorPosition();
        textCursor.insertText(item.value(QStringLiteral("_text")).toString());
    }

    cursor = frame->lastCursorPosition();
}

void Notes::writeToTextCursor(QTextCursor &cursor, const WriteOptions &options) const
{
    Note::WriteOptions noteOptions;
    noteOptions.headingLevel = 2;
    noteOptions.includeTitle = true;
    noteOptions.includeSummary = true;
    noteOptions.includeAnswerHints = true;
    noteOptions.skipUnansweredQuestions = true;

    for (const Note *note : list()) {
        const bool selected = (note->type() == Note::TextNoteType && options.includeTextNotes)
            || (note->type() == Note::FormNoteType && options.includeFormNotes)
            || (note->type() == Note::CheckListNoteType && options.includeCheckListNotes);
        if (selected)
            note->writeToTextCursor(cursor, noteOptions);
    }
}
