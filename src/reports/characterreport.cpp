/*
 * Writes a text document about the selected characters. doGenerate lays down the title block,
 * remembers where it ends, then appends notebook data and a walk through the screenplay's scenes.
 * That walk counts speeches and scenes per name, and the totals are inserted back at the
 * remembered spot as a summary, ahead of text written earlier. One cursor carries the main flow
 * and has to stand at the document's end when a section starts, so code that inserts a table moves
 * it back there. The setters store options and announce changes.
 */
#include "reports/characterreport.h"

#include "core/progressreport.h"
#include "document/queldadocument.h"
#include "editing/deltadocument.h"
#include "core/errorreport.h"
#include "formatting/screenplayformat.h"
#include "languages/languageengine.h"
#include "model/notebook/form.h"
#include "model/notebook/formquestion.h"
#include "model/notebook/note.h"
#include "model/notebook/notes.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneelement.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"
#include "model/structure/character.h"
#include "model/structure/structure.h"
#include "reports/reportcredit.h"

#include <QImage>
#include <QMap>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>

namespace {

// Derives a format from base. A pointSize of 0 keeps the base size, and capitals are switched on
// but not off, while weight, italic and underline are overwritten in every call, whatever base
// had. Capitalization affects display alone; the text stored in the document keeps its letter
// case.
QTextCharFormat characterReportFormat(const QTextCharFormat &base, qreal pointSize, bool bold,
    bool upperCase = false, bool italic = false, bool underline = false)
{
    QTextCharFormat format = base;
    if (pointSize > 0)
        format.setFontPointSize(pointSize);
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    if (upperCase)
        format.setFontCapitalization(QFont::AllUppercase);
    format.setFontItalic(italic);
    format.setFontUnderline(underline);
    return format;
}

// A section heading such as "SUMMARY:".
void characterReportSection(QTextCursor &cursor, const QTextCharFormat &base, const QString &text)
{
    QTextBlockFormat block;
    block.setAlignment(Qt::AlignLeft);
    block.setTopMargin(20);
    cursor.insertBlock(block, characterReportFormat(base, 20, true, true, true));
    cursor.insertText(text);
}

// The name a Character paragraph gives: its text before any "(", trimmed.
QString characterReportSpeaker(const SceneElement *paragraph)
{
    // "ANNA (V.O.)" gives "ANNA", so speeches with an extension count for the same character. A
    // paragraph that starts with a bracket gives an empty name.
    const QString text = paragraph->formattedText();
    const qsizetype bracket = text.indexOf(QLatin1Char('('));
    return (bracket < 0 ? text : text.left(bracket)).trimmed();
}

// The value's JSON type picks the path: a string goes in as plain text, an object is resolved as a
// delta document. Other types, null included, insert nothing.
void characterReportRichText(QTextCursor &cursor, const QJsonValue &value)
{
    if (value.isString())
        LanguageEngine::determineBoundariesAndInsertText(cursor, value.toString());
    else if (value.isObject())
        DeltaDocument::blockingResolveAndInsertHtml(value.toObject(), cursor);
}

} // namespace

CharacterReport::CharacterReport(QObject *parent)
    : AbstractReportGenerator(parent)
{
}

CharacterReport::~CharacterReport() = default;

void CharacterReport::setCharacterNames(const QStringList &value)
{
    // Returning early on an equal value keeps the change signal for real changes, so bindings are
    // not re-evaluated for nothing. The other setters follow the same rule.
    if (m_characterNames == value)
        return;
    m_characterNames = value;
    emit characterNamesChanged();
}

void CharacterReport::setIncludeSceneHeadings(bool value)
{
    if (m_includeSceneHeadings == value)
        return;
    m_includeSceneHeadings = value;
    emit includeSceneHeadingsChanged();
}

void CharacterReport::setIncludeDialogues(bool value)
{
    if (m_includeDialogues == value)
        return;
    m_includeDialogues = value;
    emit includeDialoguesChanged();
}

void CharacterReport::setIncludeNotes(bool value)
{
    if (m_includeNotes == value)
        return;
    m_includeNotes = value;
    emit includeNotesChanged();
}

QString CharacterReport::personalizedFileName(const QString &fileName) const
{
    if (m_characterNames.isEmpty())
        return fileName;
    return insertIntoFileName(fileName, summarizeList(m_characterNames));
}

bool CharacterReport::doGenerate(QTextDocument *document)
{
    // This check comes before beginEditBlock, so the early return leaves no edit block open.
    if (m_characterNames.isEmpty()) {
        error()->setErrorMessage(tr("No character was selected for report generation."));
        return false;
    }

    QueldaDocument *doc = this->document();
    const Screenplay *screenplay = doc->screenplay();
    // The 2 stands for the ticks after the header and after the summary, and keeps the divisor
    // above zero for an empty screenplay. With 8 elements a step is 0.1.
    progress()->setProgressStep(1.0 / (screenplay->elementCount() + 2));

    QTextCharFormat base;
    // Without a print format no family is set, and the document's default font applies.
    if (doc->printFormat() != nullptr)
        base.setFontFamilies({ doc->printFormat()->defaultFont().family() });
    base.setFontPointSize(12);

    QTextCursor cursor(document);
    // Grouping the edits holds back layout updates until endEditBlock, which the successful path
    // has to reach.
    cursor.beginEditBlock();

    // Header.
    const QTextCharFormat titleFormat = characterReportFormat(base, 24, true, true, false, true);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    // A new document already holds one empty paragraph. The title formats that one, as insertBlock
    // would leave a blank line on top.
    cursor.setBlockFormat(centred);
    cursor.setCharFormat(titleFormat);
    LanguageEngine::determineBoundariesAndInsertText(cursor,
        screenplay->title().isEmpty() ? QStringLiteral("Untitled Screenplay") : screenplay->title());
    if (!screenplay->subtitle().isEmpty()) {
        cursor.insertBlock(centred, titleFormat);
        cursor.insertText(screenplay->subtitle());
    }
    QTextBlockFormat centredSpaced = centred;
    centredSpaced.setBottomMargin(20);
    cursor.insertBlock(centredSpaced, titleFormat);
    // Two names, Anna and Ben, give: Characters Report For "Anna", "Ben".
    QStringList quoted;
    for (const QString &name : m_characterNames)
        quoted.append(QLatin1Char('"') + name + QLatin1Char('"'));
    cursor.insertText((m_characterNames.size() == 1 ? QStringLiteral("Character Report For ")
                                                    : QStringLiteral("Characters Report For "))
        + quoted.join(QStringLiteral(", ")));
    cursor.insertBlock(centredSpaced, base);
    ReportCredit::insert(cursor);
    progress()->tick();
    // Kept as a number because a QTextCursor left here would be pushed along by the text inserted
    // next. The number stays valid since everything after this point is added behind it.
    const int summaryPosition = cursor.position();

    if (m_includeNotes)
        writeNotes(cursor, base);

    QMap<QString, int> sceneCount;
    QMap<QString, int> speechCount;
    // With both options off, the detail and the summary are left out, because the counts are
    // gathered in this walk.
    if (m_includeDialogues || m_includeSceneHeadings) {
        characterReportSection(cursor, base, QStringLiteral("DETAIL:"));

        for (int index = 0; index < screenplay->elementCount(); ++index) {
            const ScreenplayElement *element = screenplay->elementAt(index);
            const Scene *scene = element->scene();
            // Omitted elements and elements without a scene add nothing to the counts.
            if (element->isOmitted() || scene == nullptr)
                continue;

            const QStringList present = scene->characterNames();
            QStringList matching;
            for (const QString &name : m_characterNames) {
                if (!present.contains(name))
                    continue;
                // Presence is counted per name, but the heading is written just for the first
                // match in a scene. With Anna and Ben both present, two counters rise and one
                // heading appears.
                ++sceneCount[name];
                if (matching.isEmpty() && m_includeSceneHeadings) {
                    QTextBlockFormat block;
                    if (!speechCount.isEmpty())
                        block.setTopMargin(20);
                    cursor.insertBlock(block, characterReportFormat(base, 14, true, true));
                    cursor.insertText(QStringLiteral("Scene [") + element->resolvedSceneNumber()
                        + QStringLiteral("]: "));
                    LanguageEngine::determineBoundariesAndInsertText(
                        cursor, scene->heading()->toString(1));
                }
                matching.append(name);
            }
            if (matching.isEmpty())
                continue;

            // Records who spoke in this scene alone; speechCount runs on across scenes.
            QMap<QString, bool> spoke;
            QTextTable *table = nullptr;
            for (int p = 0; p < scene->elementCount(); ++p) {
                const SceneElement *paragraph = scene->elementAt(p);
                if (paragraph->type() != SceneElement::Character)
                    continue;
                const QString speaker = characterReportSpeaker(paragraph);
                if (!m_characterNames.contains(speaker))
                    continue;
                spoke[speaker] = true;
                ++speechCount[speaker];
                // Speeches are counted before this test, so the summary and the mute line also
                // work when dialogues are left out.
                if (!m_includeDialogues)
                    continue;

                // The table is created at the first speech, so a scene in which the selected
                // characters stay silent gets no empty table. Later speeches add one row each.
                if (table == nullptr) {
                    QTextTableFormat tableFormat;
                    tableFormat.setLeftMargin(40);
                    tableFormat.setCellSpacing(0);
                    tableFormat.setCellPadding(5);
                    tableFormat.setBorder(0);
                    tableFormat.setBorderStyle(QTextFrameFormat::BorderStyle_None);
                    table = cursor.insertTable(1, 2, tableFormat);
                } else {
                    table->appendRows(1);
                }
                // The last row is the free one in both cases: row 0 of a new table, or the row
                // just appended.
                const int row = table->rows() - 1;
                QTextCursor nameCursor = table->cellAt(row, 0).firstCursorPosition();
                nameCursor.setBlockFormat(QTextBlockFormat());
                nameCursor.setCharFormat(characterReportFormat(base, 0, true, true));
                LanguageEngine::determineBoundariesAndInsertText(nameCursor, speaker);

                QTextCursor speechCursor = table->cellAt(row, 1).firstCursorPosition();
                bool firstBlock = true;
                // Takes in the lines that belong to this speech and advances the outer index with
                // them. With the character at 4, a parenthetical at 5, dialogue at 6 and action at
                // 7, p ends at 6 and the outer loop goes on with 7.
                while (p + 1 < scene->elementCount()) {
                    const SceneElement *next = scene->elementAt(p + 1);
                    if (next->type() != SceneElement::Dialogue
                        && next->type() != SceneElement::Parenthetical)
                        break;
                    ++p;
                    const bool parenthetical = next->type() == SceneElement::Parenthetical;
                    QTextBlockFormat block;
                    block.setAlignment(Qt::AlignJustify);
                    block.setBottomMargin(parenthetical ? 0 : 10);
                    QTextCharFormat format = base;
                    format.setFontItalic(parenthetical);
                    // A cell starts with one empty paragraph, so the first line reuses it and
                    // later lines add their own.
                    if (firstBlock) {
                        speechCursor.setBlockFormat(block);
                        speechCursor.setCharFormat(format);
                        firstBlock = false;
                    } else {
                        speechCursor.insertBlock(block, format);
                    }
                    LanguageEngine::determineBoundariesAndInsertText(
                        speechCursor, next->formattedText());
                }
            }
            // insertTable leaves the cursor in the first cell. Without this move, the mute line
            // and the next scene would land inside the table.
            cursor.movePosition(QTextCursor::End);

            QStringList mute;
            for (const QString &name : std::as_const(matching)) {
                if (!spoke.value(name))
                    mute.append(name);
            }
            if (!mute.isEmpty()) {
                // Joins the names as a sentence would: "A", "A and B", "A, B and C". The verb
                // below follows the same count.
                const QString names = mute.size() == 1
                    ? mute.first()
                    : mute.mid(0, mute.size() - 1).join(QStringLiteral(", "))
                        + QStringLiteral(" and ") + mute.last();
                const QString verb
                    = mute.size() == 1 ? QStringLiteral(" is ") : QStringLiteral(" are ");
                QTextBlockFormat block;
                block.setBottomMargin(20);
                cursor.insertBlock(block, base);
                cursor.insertText(names + verb + QStringLiteral("present in this scene and")
                    + verb + QStringLiteral("mute."));
            }
            cursor.movePosition(QTextCursor::End);
            progress()->tick();
        }

        // The summary comes right after the header.
        QTextCursor summary(document);
        // Inserting here pushes the notes and the detail further down, so this has to wait until
        // the counts are complete.
        summary.setPosition(summaryPosition);
        characterReportSection(summary, base, QStringLiteral("SUMMARY:"));
        // The map yields names in sorted order, not in order of selection, and holds only
        // characters with at least one speech. A selected character who is silent throughout gets
        // no line.
        for (auto it = speechCount.begin(); it != speechCount.end(); ++it) {
            QTextBlockFormat block;
            block.setIndent(1);
            summary.insertBlock(block, characterReportFormat(base, 0, true, true));
            LanguageEngine::determineBoundariesAndInsertText(summary, it.key());
            // Ends the bold capitals of the name before the sentence continues.
            summary.setCharFormat(base);
            summary.insertText(QStringLiteral(" speaks ") + QString::number(it.value())
                + QStringLiteral(" times and is present in ")
                + QString::number(sceneCount.value(it.key(), 1)) + QStringLiteral(" scene(s)."));
        }
        progress()->tick();
    }

    cursor.endEditBlock();
    return true;
}

void CharacterReport::writeNotes(QTextCursor &cursor, const QTextCharFormat &base) const
{
    characterReportSection(cursor, base, QStringLiteral("NOTES:"));
    const Structure *structure = document()->structure();
    for (int k = 0; k < m_characterNames.size(); ++k) {
        const QString &name = m_characterNames.at(k);
        QTextBlockFormat block;
        block.setIndent(1);
        cursor.insertBlock(block, characterReportFormat(base, 0, true));
        LanguageEngine::determineBoundariesAndInsertText(cursor, name);
        cursor.setCharFormat(characterReportFormat(base, 0, false));
        // A missing structure and an unknown name end the same way, with the "No notes available"
        // text, and the loop goes on to the next name.
        const Character *character
            = structure != nullptr ? structure->findCharacter(name) : nullptr;
        if (character == nullptr) {
            cursor.insertText(QStringLiteral(": No notes available."));
            continue;
        }
        // The 1-based position becomes part of the photo's resource name.
        writeCharacterNotes(cursor, base, character, name, k + 1);
    }
}

void CharacterReport::writeCharacterNotes(QTextCursor &cursor, const QTextCharFormat &base,
    const Character *character, const QString &name, int position) const
{
    // A photo that does not load is left out, as if there were none.
    QImage photo;
    if (character->hasKeyPhoto())
        photo.load(character->keyPhoto());
    // The width test also protects the division that computes the height below.
    const bool withPhoto = !photo.isNull() && photo.width() > 0;
    // Column offset of the text cells: a photo takes column 0 and shifts them right by one.
    const int x = withPhoto ? 1 : 0;

    QTextTableFormat tableFormat;
    tableFormat.setCellPadding(1);
    tableFormat.setCellSpacing(0);
    tableFormat.setLeftMargin(80);
    tableFormat.setTopMargin(10);
    tableFormat.setBorder(0);
    tableFormat.setBorderStyle(QTextFrameFormat::BorderStyle_None);
    QTextTable *table = cursor.insertTable(6, withPhoto ? 3 : 2, tableFormat);

    if (withPhoto) {
        table->mergeCells(0, 0, 6, 1);
        // Keeps the proportions at a fixed width of 120: a photo of 400 by 600 becomes 120 by 180.
        const int height = qRound(photo.height() * 120.0 / photo.width());
        const QString url = QStringLiteral("character://")
            + QString::fromLatin1(name.toLatin1().toHex()) + QLatin1Char('/')
            + QString::number(position);
        // The image format refers to the picture by this name, so both have to use the same URL.
        cursor.document()->addResource(
            QTextDocument::ImageResource, QUrl(url), photo.scaled(120, height));
        QTextImageFormat image;
        image.setName(url);
        image.setWidth(120);
        image.setHeight(height);
        table->cellAt(0, 0).firstCursorPosition().insertImage(image);
    }

    // Columns are given relative to the text area, so callers need not know whether there is a
    // photo.
    const auto cellText = [&](int row, int column, const QString &text) {
        QTextCursor cellCursor = table->cellAt(row, x + column).firstCursorPosition();
        cellCursor.setCharFormat(base);
        LanguageEngine::determineBoundariesAndInsertText(cellCursor, text);
    };
    // Role, tags and aliases can be long, so each spans both text columns. The remaining three
    // rows hold two facts each.
    for (int row = 0; row < 3; ++row)
        table->mergeCells(row, x, 1, 2);
    cellText(0, 0, QStringLiteral("Role: ") + character->designation());
    cellText(1, 0, QStringLiteral("Tags: ") + character->tags().join(QStringLiteral(", ")));
    cellText(2, 0, QStringLiteral("Aliases: ") + character->aliases().join(QStringLiteral(", ")));
    cellText(3, 0, QStringLiteral("Type: ") + character->type());
    cellText(3, 1, QStringLiteral("Gender: ") + character->gender());
    cellText(4, 0, QStringLiteral("Age: ") + character->age());
    cellText(4, 1, QStringLiteral("Body Type: ") + character->bodyType());
    cellText(5, 0, QStringLiteral("Height: ") + character->height());
    cellText(5, 1, QStringLiteral("Weight: ") + character->weight());
    // Inside an open edit block the table may have no parent frame yet; the
    // notes are written at the document's end, so the cursor goes there.
    cursor.movePosition(QTextCursor::End);

    const QJsonValue summary = character->summary();
    // A string of blanks or an object without keys counts as no summary, which avoids a heading
    // with nothing below it.
    if ((summary.isString() && !summary.toString().trimmed().isEmpty())
        || (summary.isObject() && !summary.toObject().isEmpty())) {
        QTextBlockFormat block;
        block.setIndent(2);
        block.setTopMargin(10);
        cursor.insertBlock(block, characterReportFormat(base, 14, true, false, false, true));
        cursor.insertText(QStringLiteral("Character Summary:"));
        // The same block format is reused for the body, so the heading's top margin is cleared
        // while the indent of 2 stays.
        block.setTopMargin(0);
        block.setBottomMargin(0);
        block.setAlignment(Qt::AlignJustify);
        cursor.insertBlock(block, base);
        characterReportRichText(cursor, summary);
    }

    const Notes *notes = character->notes();
    // A character without a notes object is treated like one with zero notes.
    const int count = notes != nullptr ? notes->noteCount() : 0;
    QTextBlockFormat countBlock;
    countBlock.setIndent(1);
    countBlock.setTopMargin(10);
    cursor.insertBlock(countBlock, base);
    if (count == 0) {
        cursor.insertText(QStringLiteral("No notes available."));
        return;
    }
    cursor.insertText(QString::number(count) + QStringLiteral(" note(s) available."));
    for (int i = 0; i < count; ++i) {
        const Note *note = notes->noteAt(i);
        QTextBlockFormat titleBlock;
        titleBlock.setIndent(2);
        titleBlock.setTopMargin(10);
        cursor.insertBlock(titleBlock, characterReportFormat(base, 14, true, false, false, true));
        const QString title = note->title().trimmed();
        // Numbers are 1-based: an untitled third note becomes "Note #3", a titled one "3. Title".
        LanguageEngine::determineBoundariesAndInsertText(cursor,
            title.isEmpty() ? QStringLiteral("Note #") + QString::number(i + 1)
                            : QString::number(i + 1) + QStringLiteral(". ") + title);
        // Check lists contribute their title and nothing else.
        if (note->type() == Note::CheckListNoteType)
            continue;

        QTextBlockFormat body;
        body.setIndent(2);
        body.setTopMargin(0);
        body.setBottomMargin(0);
        body.setAlignment(Qt::AlignJustify);
        cursor.insertBlock(body, base);
        // Text notes are finished here; other remaining types are written as forms, and a null
        // form leaves the body empty.
        if (note->type() == Note::TextNoteType) {
            characterReportRichText(cursor, note->content());
            continue;
        }
        const Form *form = note->form();
        for (int q = 0; form != nullptr && q < form->questionCount(); ++q) {
            const FormQuestion *question = form->questionAt(q);
            cursor.insertBlock(body, characterReportFormat(base, 0, true));
            QTextBlockFormat questionBlock = body;
            // Question indentation adds to the body's own: level 1 below a body at 2 gives 3.
            questionBlock.setIndent(body.indent() + question->indentation());
            cursor.insertBlock(questionBlock, characterReportFormat(base, 0, true));
            cursor.insertText(question->number() + QStringLiteral(". ") + question->questionText());
            cursor.insertBlock(questionBlock, base);
            const QString answer = note->getFormData(question->id()).toString();
            LanguageEngine::determineBoundariesAndInsertText(
                cursor, answer.isEmpty() ? QStringLiteral("-NA-") : answer);
        }
    }
    // Closes with a plain paragraph, free of the indent and justification of the last note.
    cursor.insertBlock(QTextBlockFormat(), base);
}

#include "moc_characterreport.cpp"
