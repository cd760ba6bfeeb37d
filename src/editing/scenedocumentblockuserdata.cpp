/*
 * Ties a text block of the scene editor to the paragraph it shows and does the work that hangs on
 * that tie: computing cached formats, connecting the spell checker and tidying the text. The two
 * Later() methods note a task and start the binder's timer; runPendingTasks() then carries out
 * what was noted. Both tidying methods change the block while m_sceneElementTaskRunning is raised
 * and a ProgramChangeScope is open, between saving and restoring the cursor state, and hand the
 * rehighlighting to the binder.
 */
#include "editing/scenedocumentblockuserdata.h"

#include "core/color.h"
#include "core/programchangescope.h"
#include "editing/scenedocumentbinder.h"
#include "editing/scenedocumentbinder_p.h"
#include "editing/spellcheckservice.h"
#include "formatting/sceneelementformat.h"
#include "formatting/screenplayformat.h"
#include "languages/languageengine.h"

#include <QScopedValueRollback>
#include <QTextCursor>
#include <QTextTable>

SceneDocumentBlockUserData::SceneDocumentBlockUserData(
    const QTextBlock &block, SceneElement *element, SceneDocumentBinder *binder)
    : textBlock(block)
    , sceneElement(element)
    , binder(binder)
{
    if (binder != nullptr && binder->isSpellCheckEnabled())
        attachSpellCheck();
    // The block takes ownership here and deletes any data it held before, so the object must come
    // from new. With an invalid block nobody takes it and the caller still owns it.
    if (block.isValid())
        textBlock.setUserData(this);
}

SceneDocumentBlockUserData::~SceneDocumentBlockUserData()
{
    // The receiver of this connection is the binder, not this object, so Qt would keep it alive
    // after the data is gone unless it is cut here.
    if (spellCheckConnection)
        QObject::disconnect(spellCheckConnection);
}

SceneDocumentBlockUserData *SceneDocumentBlockUserData::get(const QTextBlock &block)
{
    if (!block.isValid())
        return nullptr;
    auto *data = dynamic_cast<SceneDocumentBlockUserData *>(block.userData());
    if (data == nullptr || data->m_typeTag != TypeTag || !data->textBlock.isValid()
        || data->sceneElement.isNull())
        return nullptr;
    // Tidying and formatting work on textBlock, so it has to name the block that carries the data
    // now.
    if (data->textBlock != block)
        data->textBlock = block;
    return data;
}

void SceneDocumentBlockUserData::resetFormat()
{
    // Lower than any counter from 0 up, so the next updateFormats() computes the formats again.
    formatRevision = -1;
    blockFormat = QTextBlockFormat();
    charFormat = QTextCharFormat();
}

bool SceneDocumentBlockUserData::updateFormats(SceneElementFormat *format)
{
    if (format == nullptr || sceneElement.isNull())
        return false;
    const int revision = format->modificationCounter();
    const int previous = formatRevision;
    formatRevision = revision;
    // With formatRevision at 4, a counter still at 4 keeps the cached formats, while 5 goes on to
    // recompute them.
    if (previous >= revision)
        return false;

    QTextTable *table = QTextCursor(textBlock).currentTable();
    blockFormat = format->createQTextBlockFormat(
        int(sceneElement->alignment()), nullptr, table != nullptr);
    // A table with a top margin already sets the character name off from the text above; the
    // block's own margin would add to it.
    if (sceneElement->type() == SceneElement::Character && table != nullptr
        && table->format().topMargin() > 0)
        blockFormat.setTopMargin(0);
    charFormat = format->createQTextCharFormat(nullptr);

    // Colours of the format are given for the light scheme.
    if (blockFormat.hasProperty(QTextFormat::BackgroundBrush)) {
        // Changing a copy of the brush keeps its style and replaces the colour alone. The property
        // test matters: without it, a format that gives no background would be given one here.
        QBrush brush = blockFormat.background();
        brush.setColor(Utils::Color::transform(brush.color()));
        blockFormat.setBackground(brush);
    }
    if (charFormat.hasProperty(QTextFormat::ForegroundBrush)) {
        QBrush brush = charFormat.foreground();
        brush.setColor(Utils::Color::transform(brush.color()));
        charFormat.setForeground(brush);
    }
    return true;
}

// May be called repeatedly: the connection is made once, since a second one would run the binder's
// slot twice per signal, but a check is scheduled on each call.
void SceneDocumentBlockUserData::attachSpellCheck()
{
    if (sceneElement.isNull() || binder.isNull())
        return;
    spellCheck = sceneElement->spellCheck();
    if (!spellCheckConnection)
        spellCheckConnection = QObject::connect(spellCheck.data(),
            &SpellCheckService::misspelledFragmentsChanged, binder.data(),
            &SceneDocumentBinder::onSpellCheckUpdated);
    spellCheck->scheduleUpdate();
}

void SceneDocumentBlockUserData::initializeSpellCheck(SceneDocumentBinder *binder)
{
    if (binder != nullptr && binder->isSpellCheckEnabled()) {
        // Set first, because attachSpellCheck() reads the member and not the parameter.
        this->binder = binder;
        attachSpellCheck();
        return;
    }
    if (spellCheckConnection)
        QObject::disconnect(spellCheckConnection);
    // An empty connection lets attachSpellCheck() connect afresh when checking is turned on again.
    spellCheckConnection = QMetaObject::Connection();
    spellCheck.clear();
}

void SceneDocumentBlockUserData::autoCapitalizeLater()
{
    if (binder.isNull() || !binder->isAutoCapitalizeSentences())
        return;
    // Being a set, the queue holds the task once however often it is asked for before the timer
    // fires.
    pendingTasks.insert(AutoCapitalizeTask);
    binder->m_sceneElementTaskTimer.start(500, binder.data());
}

void SceneDocumentBlockUserData::autoPolishLater()
{
    if (binder.isNull() || !binder->isAutoPolishParagraphs())
        return;
    pendingTasks.insert(AutoPolishTask);
    // The timer belongs to the binder, so both kinds of task, from all of its blocks, share it.
    binder->m_sceneElementTaskTimer.start(500, binder.data());
}

void SceneDocumentBlockUserData::runPendingTasks()
{
    // Works on a copy and empties the queue first, so a task queued while these run stays for the
    // next round instead of being wiped.
    const QSet<int> tasks = pendingTasks;
    pendingTasks.clear();
    // Polishing goes first because it may rewrite the text; the positions to capitalize are then
    // worked out from the polished paragraph.
    if (tasks.contains(AutoPolishTask))
        autoPolish();
    if (tasks.contains(AutoCapitalizeTask))
        autoCapitalize();
}

void SceneDocumentBlockUserData::autoPolish()
{
    const BlockKeyStrokes blockKeyStrokes;
    if (binder.isNull() || !textBlock.isValid() || !binder->isAutoPolishParagraphs()
        || sceneDocumentIsReadOnly())
        return;
    // The paragraph being typed is polished once the cursor has left it.
    if (binder->cursorPosition() >= 0 && textBlock.contains(binder->cursorPosition()))
        return;

    SceneDocumentBinder *b = binder;
    {
        // Puts the flag back to its former value when the scope ends, also on the early return for
        // an empty block.
        const QScopedValueRollback<bool> taskRunning(b->m_sceneElementTaskRunning, true);
        // Tidying, not writing: on its own it leaves the document unmodified.
        const ProgramChangeScope programChange;
        if (textBlock.text().isEmpty())
            return;

        // The paragraph is changed first and the block is then overwritten from it, the reverse of
        // autoCapitalize().
        if (!sceneElement.isNull() && sceneElement->polishText(b->previousScene())) {
            b->saveCursorState();
            resetFormat();
            QTextCursor cursor(textBlock);
            // Stops short of the block separator, so replacing the selection does not join this
            // block to the next.
            cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            const QString text = sceneElement->text();
            if (text.isEmpty())
                cursor.removeSelectedText();
            else
                cursor.insertText(text, QTextCharFormat());
            // The paragraph kept its bold, italics and links: so does the block.
            SceneDocumentBinder::mergeTextFormats(textBlock, sceneElement->textFormats());
            b->restoreCursorState();
            // Later, with the blocks tidied alongside: one by one, each laid out the rest of
            // the document again. A block left as it was keeps its highlights.
            b->rehighlightBlockLater(textBlock);
        }
    }
}

void SceneDocumentBlockUserData::autoCapitalize()
{
    const BlockKeyStrokes blockKeyStrokes;
    if (binder.isNull() || sceneElement.isNull() || !textBlock.isValid()
        || sceneDocumentIsReadOnly() || textBlock.text().isEmpty()
        || !binder->isAutoCapitalizeSentences()
        || binder->activeLanguageScript() != QChar::Script_Latin)
        return;

    const QList<int> positions
        = sceneElement->autoCapitalizePositions(binder->autoCapitalizeExceptions());
    // Leaves before the cursor state, the cached formats or the highlighting are touched.
    if (positions.isEmpty())
        return;

    SceneDocumentBinder *b = binder;
    {
        const QScopedValueRollback<bool> taskRunning(b->m_sceneElementTaskRunning, true);
        const ProgramChangeScope programChange;
        b->saveCursorState();
        resetFormat();

        // The positions count in the paragraph's trimmed text; the block may
        // still start with the blanks that were typed.
        const QString blockText = textBlock.text();
        // For a block reading "  hello" the offset is 2, so position 0 of the trimmed text becomes
        // 2 in the block, the "h".
        const int offset = leadingBlankCount(blockText);

        QTextCursor cursor(textBlock);
        for (int position : positions) {
            const int at = offset + position;
            // An index equal to the length would select the block separator instead of a
            // character.
            if (at >= blockText.length())
                continue;
            cursor.setPosition(textBlock.position() + at);
            cursor.setPosition(textBlock.position() + at + 1, QTextCursor::KeepAnchor);
            const QString upper = cursor.selectedText().toUpper();
            // Text that is already upper case is not replaced, which spares the document a
            // needless edit.
            if (upper != cursor.selectedText())
                cursor.insertText(upper);
            cursor.clearSelection();
        }
        // The capitals so far exist in the block alone; the paragraph takes them over while the
        // running flag is still raised.
        writeBlockToParagraph(textBlock, sceneElement);
        b->restoreCursorState();
    }
    // Later, with the blocks tidied alongside: one by one, each laid out the rest of the
    // document again.
    b->rehighlightBlockLater(textBlock);
}
