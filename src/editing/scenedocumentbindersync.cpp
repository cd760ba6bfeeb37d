// Keeping the document and the scene in step, and highlighting the blocks.

#include "editing/scenedocumentbinder.h"

#include "core/color.h"
#include "core/colorscheme.h"
#include "document/queldadocument.h"
#include "editing/scenedocumentbinder_p.h"
#include "editing/scenedocumentblockuserdata.h"
#include "editing/spellcheckservice.h"
#include "editing/textformat.h"
#include "formatting/sceneelementformat.h"
#include "formatting/screenplayformat.h"
#include "languages/languageengine.h"
#include "model/screenplay/scenedualdialogue.h"

#include <QHash>
#include <QPointer>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSet>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

namespace {

// Lays one more format over the characters from "from" up to, but not including, "to"; limits
// outside the text are cut off. Properties the new format does not set stay, and where both set
// one the later call wins, so the order of calls in highlightBlock matters.
void mergeHighlightFormat(QList<QTextCharFormat> &formats, int from, int to, const QTextCharFormat &format)
{
    from = qMax(0, from);
    to = qMin(int(formats.size()), to);
    for (int i = from; i < to; ++i)
        formats[i].merge(format);
}

} // namespace

// Highlighting

bool sceneDocumentIsReadOnly()
{
    // With no document open the answer is false, so editing is not held back.
    const QueldaDocument *document = QueldaDocument::instance();
    return document != nullptr && document->isReadOnly();
}

// Moves ranges counted on the block's text over to the text without its outer white space. For "
// Hello " (offset 2, length 5), a range of 4 characters from 0 becomes one of 2 characters from 0.
QList<QTextLayout::FormatRange> trimmedTextRanges(
    const QString &text, const QList<QTextLayout::FormatRange> &ranges)
{
    const int offset = leadingBlankCount(text);
    const int length = int(text.trimmed().length());
    QList<QTextLayout::FormatRange> result;
    for (QTextLayout::FormatRange range : ranges) {
        const int start = qMax(range.start - offset, 0);
        const int end = qMin(range.start + range.length - offset, length);
        // A range that covered nothing but outer white space has no characters left and is
        // dropped.
        if (end <= start)
            continue;
        range.start = start;
        range.length = end - start;
        result.append(range);
    }
    return result;
}

// Hands over the block's full text together with ranges counted on the trimmed text; the two sets
// of positions differ when the text starts with blanks.
void writeBlockToParagraph(const QTextBlock &block, SceneElement *element)
{
    const QString text = block.text();
    element->setTextWithFormats(text, trimmedTextRanges(text, block.textFormats()));
}

// Builds the look of one block in layers: the paragraph's base format, fonts by script,
// misspellings, the text's own colours, then links. Later layers win where they set the same
// property. setFormat changes how the text is displayed and leaves the formats stored in the
// document alone.
void SceneDocumentBinder::highlightBlock(const QString &text)
{
    // A rebuild highlights all blocks with its formats, when its blocks are whole.
    if ((m_initializingDocument && !m_rehighlightingAll) || m_sceneElementTaskRunning
        || m_screenplayFormat.isNull() || m_scene.isNull())
        return;

    const QTextBlock block = currentBlock();
    // Blocks that stand beside dual-dialogue tables carry no paragraph by design.
    if (block.userState() == 2)
        return;
    SceneDocumentBlockUserData *data = SceneDocumentBlockUserData::get(block);
    if (data == nullptr) {
        // A block typed a moment ago may have no paragraph yet; the sync makes one and attaches
        // the data that is then looked up again.
        syncSceneFromDocument(-1);
        data = SceneDocumentBlockUserData::get(block);
    }
    if (data == nullptr) {
        // A read-only document keeps blocks the editor added out of the scene on purpose.
        if (!sceneDocumentIsReadOnly())
            qWarning("[%d] TextDocument has a block that isnt backed by a SceneElement!!", 2339);
        return;
    }
    SceneElement *element = data->sceneElement;
    // The data can outlive its paragraph, so the pointer has to be tested as well.
    if (element == nullptr) {
        qWarning("[%d] TextDocument has a block that isnt backed by a SceneElement!!", 2345);
        return;
    }

    // A changed block format is queued for a timer and not set from inside the highlighter. With a
    // pass under way from block 10, a change in block 4 is queued, while one in block 12 is left
    // to the pass.
    if (data->updateFormats(m_screenplayFormat->elementFormat(element->type()))
        && (m_rehighlightPassFrom < 0 || block.blockNumber() < m_rehighlightPassFrom)) {
        // A block that a pass under way has still to reach gets its format from the pass,
        // in the pass's one layout.
        // A block queued twice is formatted twice; a search of the queue for each block
        // made a rehighlight of a long scene quadratic.
        if (m_blockFormatQueue.isEmpty() || m_blockFormatQueue.constLast() != block)
            m_blockFormatQueue.append(block);
        m_applyBlockFormatTimer.start(0, this);
    }

    // The formats are gathered per character and set once per run of equal
    // formats: the same result as setting each character, at a fraction of
    // the cost.
    QList<QTextCharFormat> formats(text.length(), data->charFormat);

    if (m_applyLanguageFonts) {
        const QList<ScriptBoundary> boundaries = LanguageEngine::determineBoundaries(text);
        for (const ScriptBoundary &boundary : boundaries) {
            if (!boundary.isValid())
                continue;
            QTextCharFormat fontFormat;
            // Only the font family is set, so size, weight and the rest of the base format show
            // through.
            fontFormat.setProperty(QTextFormat::FontFamilies, QStringList { boundary.fontFamily() });
            mergeHighlightFormat(formats, boundary.start(), boundary.end(), fontFormat);
        }
        if (element == m_currentElement)
            emit currentFontChanged();
    }

    const QList<TextFragment> fragments
        = data->spellCheck.isNull() ? QList<TextFragment>() : data->spellCheck->fragments();
    if (!fragments.isEmpty()) {
        // The alpha of 64 keeps the red translucent. The text colour is then chosen to suit the
        // transformed background.
        const QColor background = Utils::Color::transform(QColor(255, 0, 0, 64));
        QTextCharFormat misspelled;
        misspelled.setBackground(background);
        misspelled.setForeground(Utils::Color::textColorFor(background));
        // The checker counts from the trimmed text, so the leading blanks are added back: with two
        // of them, a fragment at 4 starts at character 6 of the block.
        const int offset = leadingBlankCount(text);
        for (const TextFragment &fragment : fragments) {
            if (fragment.length() <= 0 || fragment.start() < 0)
                continue;
            const int start = offset + fragment.start();
            const QString word = text.mid(start, fragment.length());
            // Words in other scripts are left unmarked even if the checker reported them.
            if (LanguageEngine::determineScript(word) == QChar::Script_Latin)
                mergeHighlightFormat(formats, start, start + fragment.length(), misspelled);
        }
        emit spellingMistakesDetected();
    }

    // The text's own colours are laid on again in transformed form, so they suit the colour scheme
    // while the document keeps the colours that were chosen.
    const QList<QTextLayout::FormatRange> ranges = block.textFormats();
    for (const QTextLayout::FormatRange &range : ranges) {
        const QTextCharFormat &format = range.format;
        const bool hasBackground = format.hasProperty(QTextFormat::BackgroundBrush);
        const bool hasForeground = format.hasProperty(QTextFormat::ForegroundBrush);
        if (!hasBackground && !hasForeground)
            continue;
        QTextCharFormat colors;
        if (hasBackground) {
            // Changing the colour of the existing brush keeps its style, such as a pattern.
            QBrush brush = format.background();
            brush.setColor(Utils::Color::transform(brush.color()));
            colors.setBackground(brush);
        }
        if (hasForeground) {
            QBrush brush = format.foreground();
            brush.setColor(Utils::Color::transform(brush.color()));
            colors.setForeground(brush);
        }
        mergeHighlightFormat(formats, range.start, range.start + range.length, colors);
    }

    // Blue keeps its lightness when the dark scheme turns colours over, and reads poorly on a
    // dark page: there, links take a light blue.
    QTextCharFormat linkFormat;
    linkFormat.setForeground(ColorScheme::current() == ColorScheme::Dark
            ? QColor(0x8a, 0xb4, 0xf8)
            : Utils::Color::transform(QColor(Qt::blue)));
    linkFormat.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    // This comes after the text's own colours, so that a link looks like a link even inside
    // coloured text. An anchor without an address is not one.
    for (const QTextLayout::FormatRange &range : ranges) {
        if (range.format.isAnchor() && !range.format.anchorHref().isEmpty())
            mergeHighlightFormat(formats, range.start, range.start + range.length, linkFormat);
    }

    // One step past the last character closes the last run. Formats A A B B B lead to two calls,
    // for 0 with length 2 and for 2 with length 3. An empty block makes none.
    int runStart = 0;
    for (int i = 1; i <= formats.size(); ++i) {
        if (i == formats.size() || formats.at(i) != formats.at(runStart)) {
            setFormat(runStart, i - runStart, formats.at(runStart));
            runStart = i;
        }
    }
}

void SceneDocumentBinder::rehighlightBlockLater(const QTextBlock &block)
{
    // As for block formats: a repeat costs less than a search of a long queue.
    if (m_rehighlightQueue.isEmpty() || m_rehighlightQueue.constLast() != block)
        m_rehighlightQueue.append(block);
    rehighlightLater();
}

namespace {

// Past this many queued blocks, the whole document is highlighted in one layout: each
// block highlighted on its own lays out the document after it again.
constexpr int manyQueuedBlocks = 64;

} // namespace

void SceneDocumentBinder::rehighlightLater()
{
    // During a format transaction the timer is not started, but the blocks already queued stay in
    // the queue.
    if (isFormatInTransaction())
        return;
    // Many blocks at once (the spell checks of a long paste coming back, a paste's tidying)
    // wait until they stop coming, to be highlighted together.
    m_rehighlightTimer.start(m_rehighlightQueue.size() > manyQueuedBlocks ? 250 : 0, this);
}

void SceneDocumentBinder::runQueuedRehighlights()
{
    // The queue is emptied before any work starts, so blocks that are queued while highlighting
    // wait for the next run and do not disturb this loop.
    const QList<QTextBlock> queue = std::exchange(m_rehighlightQueue, {});
    QTextDocument *doc = document();
    if (doc == nullptr) {
        m_rehighlightPassFrom = -1;
        return;
    }
    // A pass under way highlights the blocks ahead of it anyway.
    QList<QTextBlock> blocks;
    // Queued blocks may have been deleted since, or belong to an earlier document, and those are
    // dropped.
    for (const QTextBlock &block : queue) {
        if (block.isValid() && block.document() == doc
            && (m_rehighlightPassFrom < 0 || block.blockNumber() < m_rehighlightPassFrom))
            blocks.append(block);
    }
    const int n = int(paragraphBlocks().size());
    // The limit is half the paragraphs, but at most 64: a scene of 40 goes over to a full pass at
    // 21 blocks, a scene of 1000 at 65.
    if (blocks.size() > qMin(n / 2, manyQueuedBlocks)) {
        // Makes the pass start again from the first block, which also covers the blocks just
        // collected.
        m_rehighlightPassFrom = 0;
    } else {
        for (const QTextBlock &block : std::as_const(blocks))
            rehighlightBlock(block);
    }
    // Called in both cases, so that a pass already under way continues.
    runRehighlightPass();
    // A margin that came without a pass to carry it.
    if (m_bottomMarginDue) {
        QTextCursor edit(doc);
        edit.beginEditBlock();
        applyBottomMargin();
        edit.endEditBlock();
    }
}

// Edits of the document

void SceneDocumentBinder::adoptTypedBlocks(int position, int charsAdded)
{
    // Text typed into a block that carries no paragraph (the one block of an
    // empty scene, a block beside a table) would never reach the scene: such
    // a block becomes a paragraph block.
    QTextDocument *doc = document();
    // Visits each block that the inserted text touches, since one insertion can span several
    // paragraphs.
    for (QTextBlock block = doc->findBlock(position);
         block.isValid() && block.position() <= position + qMax(charsAdded, 0);
         block = block.next()) {
        // Blocks inside a table keep their state. The others go back to -1, the state Qt gives a
        // new block, so that syncSceneFromDocument treats them as freshly typed ones.
        if (block.userState() == 2 && !block.text().isEmpty()
            && QTextCursor(block).currentTable() == nullptr)
            block.setUserState(-1);
    }
}

// Carries an edit of the document into the scene. If the number of paragraphs changed, everything
// is synced; otherwise just the blocks in the changed range are written.
void SceneDocumentBinder::onContentsChange(int position, int charsRemoved, int charsAdded)
{
    QTextDocument *doc = document();
    // Most of these flags mark changes that the binder makes itself. Writing those back would send
    // the scene's own content round again, or store text that is half built.
    if (m_initializingDocument || m_sceneResetInProgress || m_sceneElementTaskRunning
        || m_rehighlightingAll || m_applyingBlockFormats || m_textDocument.isNull()
        || m_scene.isNull() || doc == nullptr || sceneDocumentIsReadOnly())
        return;

    m_tabHistory.clear();
    // Each edit pushes the waiting paragraph tasks back by another half second.
    if (m_sceneElementTaskTimer.isActive())
        m_sceneElementTaskTimer.start(500, this);

    adoptTypedBlocks(position, charsAdded);

    const int end = doc->characterCount() - 1;
    // A change of formats alone reports as many characters added as removed; it moves no
    // cursor. A zoom reformats every block, and the scene's cursor must stay where it was.
    const auto writeSceneCursor = qScopeGuard([&] {
        // Runs on whichever way the function is left, after any sync. The count is read again
        // because the document may have changed by then. Typing three characters at 10 stores 13.
        const int at = qMin(doc->characterCount() - 1, position + qMax(charsAdded, 0));
        if (!m_scene.isNull() && charsAdded != charsRemoved)
            m_scene->setCursorPosition(qMax(0, at));
    });

    // Paragraphs were split, joined, added or removed, so blocks and paragraphs no longer pair up.
    // The full sync also writes the texts, so nothing below is needed.
    if (paragraphBlocks().size() != m_scene->elementCount()) {
        syncSceneFromDocument(-1);
        return;
    }

    QTextCursor cursor(doc);
    cursor.setPosition(qBound(0, position, end));

    // Only a pure insertion asks for capitals; after a deletion or replacement the text is left as
    // the writer made it.
    if (m_autoCapitalizeSentences && charsRemoved == 0) {
        if (SceneDocumentBlockUserData *data = SceneDocumentBlockUserData::get(cursor.block()))
            data->autoCapitalizeLater();
    }

    // Applies the format that onTextFormatChanged put aside when it was chosen with no word at the
    // cursor.
    if (charsAdded == 1 && charsRemoved == 0 && m_applyNextCharFormat && position + 1 <= end) {
        QTextCursor typed(doc);
        typed.setPosition(position);
        typed.setPosition(position + 1, QTextCursor::KeepAnchor);
        // A space leaves the format waiting, so it goes to the first visible character typed.
        if (typed.selectedText() != QStringLiteral(" ")) {
            // Cleared before setCharFormat, which changes the document again while this change is
            // still being handled.
            m_applyNextCharFormat = false;
            const QTextCharFormat format = m_nextCharFormat;
            typed.setCharFormat(format);
            // Once more after the change has settled: inside this change the
            // format reaches the paragraph, but the editor may still overwrite it.
            const QPointer<QTextDocument> guardedDoc(doc);
            // By the time this runs the document may be gone or shorter, so both are checked
            // before the position is used.
            QTimer::singleShot(0, this, [guardedDoc, position, format] {
                if (guardedDoc.isNull() || position + 1 >= guardedDoc->characterCount())
                    return;
                QTextCursor again(guardedDoc.data());
                again.setPosition(position);
                again.setPosition(position + 1, QTextCursor::KeepAnchor);
                again.setCharFormat(format);
            });
        }
    }

    // The body runs at least once, so a deletion, which adds no characters, still writes the block
    // it happened in.
    while (true) {
        const QTextBlock block = cursor.block();
        SceneDocumentBlockUserData *data = SceneDocumentBlockUserData::get(block);
        if (data == nullptr) {
            syncSceneFromDocument(-1);
            return;
        }
        writeBlockToParagraph(block, data->sceneElement);
        // Equal counts are taken for a change of formats, which needs no new spell check.
        if (m_spellCheckEnabled && m_liveSpellCheckEnabled && (charsAdded > 0 || charsRemoved > 0)
            && charsAdded != charsRemoved && !data->spellCheck.isNull())
            data->spellCheck->scheduleUpdate();

        // Blocks that start at or behind the end of the inserted text were not changed: ten
        // characters added at 20 end the loop at a block that starts at 30.
        if (!cursor.movePosition(QTextCursor::NextBlock) || cursor.atEnd()
            || cursor.position() >= position + charsAdded)
            break;
    }

    // The format at the cursor may have changed although the cursor did not move.
    // onTextFormatChanged ignores updates that come from here.
    if (m_cursorPosition >= 0) {
        QTextCursor at(doc);
        at.setPosition(qBound(0, m_cursorPosition, end));
        m_textFormat->updateFromFormat(at.charFormat());
    }
}

// Brings the scene in line with the blocks: it makes paragraphs for blocks that lack one, writes
// all texts, and then gives the scene the list in document order. A negative blockCount means
// "count the blocks".
void SceneDocumentBinder::syncSceneFromDocument(int blockCount)
{
    if (m_initializingDocument || m_sceneResetInProgress || m_textDocument.isNull()
        || m_scene.isNull() || document() == nullptr || sceneDocumentIsReadOnly())
        return;
    // While this is set, onSceneElementRowsChanged and onSceneRefreshed ignore what the scene
    // reports. The insertions below would otherwise change the document that is being read.
    const QScopedValueRollback<bool> syncing(m_sceneSyncInProgress, true);

    const QList<QTextBlock> blocks = paragraphBlocks();
    // Blocks without a paragraph are counted before any are made, because the undo capture has to
    // open before the scene changes.
    int unbacked = 0;
    bool unbackedText = false;
    for (const QTextBlock &block : blocks) {
        if (SceneDocumentBlockUserData::get(block) == nullptr) {
            ++unbacked;
            unbackedText = unbackedText || !block.text().isEmpty();
        }
    }
    if (blockCount < 0)
        blockCount = int(blocks.size());

    Scene *scene = m_scene;
    // Captures undo when several blocks are new, a new one already has text, or paragraphs have
    // gone. A single Enter at the end of a paragraph makes one empty block and needs no capture.
    const bool capture = unbacked > 1 || unbackedText || scene->elementCount() > blockCount;
    if (capture)
        scene->beginUndoCapture(true);
    // The choice is copied into the guard, so that begin and end stay paired on whichever way the
    // function is left.
    const auto endCapture = qScopeGuard([scene, capture] {
        if (capture)
            scene->endUndoCapture();
    });

    QList<SceneElement *> elements;
    bool madeParagraphs = false;
    SceneElement *previous = nullptr;
    for (const QTextBlock &block : blocks) {
        SceneDocumentBlockUserData *data = SceneDocumentBlockUserData::get(block);
        if (data == nullptr) {
            // A block inside a table without data gets no paragraph and does not count as the
            // previous one either.
            if (QTextCursor(block).currentTable() != nullptr)
                continue;

            auto *element = new SceneElement(scene);
            // The type of a new paragraph follows from the one before it: after a Character comes
            // Dialogue. With several new blocks in a row, each builds on the one made just before.
            if (previous != nullptr) {
                switch (previous->type()) {
                case SceneElement::Action:
                    element->setType(SceneElement::Action);
                    element->setAlignment(previous->alignment());
                    break;
                case SceneElement::Character:
                case SceneElement::Parenthetical:
                    element->setType(SceneElement::Dialogue);
                    break;
                case SceneElement::Dialogue:
                    element->setType(m_currentDualDialogue != nullptr ? SceneElement::Parenthetical
                                                                      : SceneElement::Character);
                    break;
                default:
                    element->setType(SceneElement::Action);
                    break;
                }
                // Inserted right behind its predecessor, so that the scene's order already matches
                // the document before setElements is called.
                scene->insertElementAfter(element, previous);
            } else {
                element->setType(SceneElement::Action);
                scene->insertElementAt(element, 0);
            }
            // From here on SceneDocumentBlockUserData::get finds this paragraph for the block,
            // which the repeated lookups in updateCursorState and highlightBlock depend on.
            data = new SceneDocumentBlockUserData(block, element, this);
            madeParagraphs = true;
            rehighlightBlockLater(block);
        }

        SceneElement *element = data->sceneElement;
        elements.append(element);
        writeBlockToParagraph(block, element);
        data->autoCapitalizeLater();
        previous = element;
    }

    // Paragraphs whose blocks have gone are not in this list, and that is how deletions in the
    // editor reach the scene.
    scene->setElements(elements);

    if (madeParagraphs)
        polishAllLater();
}

// Changes made to the scene elsewhere

void SceneDocumentBinder::onSceneElementChanged(
    SceneElement *element, Scene::SceneElementChangeType type)
{
    if (m_initializingDocument || m_textDocument.isNull() || document() == nullptr
        || element == nullptr || element->scene() != m_scene)
        return;

    // Comes before the test for text changes, so that a forced sync rebuilds the document for
    // those as well.
    if (m_forceSyncDocument)
        initializeDocumentLater();
    // Nothing below depends on the text: it deals with formats, languages, dual dialogue and
    // hints.
    if (type == Scene::ElementTextChange)
        return;

    if (element == m_currentElement)
        activateCurrentLanguage();
    polishAllLater();
    evaluateCurrentDualDialogue();
    evaluateAutoCompleteHints();

    // The paragraph's index is tried first as a block number. Where tables shift the numbers
    // reformatBlock refuses the block, and the loop below looks for the right one.
    const int row = m_scene->indexOfElement(element);
    if (row >= 0 && reformatBlock(document()->findBlockByNumber(row), element))
        return;
    const QList<QTextBlock> blocks = paragraphBlocks();
    for (const QTextBlock &block : blocks) {
        if (reformatBlock(block, element))
            return;
    }
}

bool SceneDocumentBinder::reformatBlock(const QTextBlock &block, SceneElement *element)
{
    // False means that the block belongs to another paragraph or cannot be formatted, and the
    // caller goes on searching.
    SceneDocumentBlockUserData *data = SceneDocumentBlockUserData::get(block);
    if (data == nullptr || data->sceneElement != element || m_screenplayFormat.isNull())
        return false;

    // The reset drops the format stored for the old type, so that updateFormats works it out
    // afresh.
    data->resetFormat();
    data->updateFormats(m_screenplayFormat->elementFormat(element->type()));
    QTextCursor(block).setBlockFormat(data->blockFormat);
    // The layout takes the new block format at the cursor after an edit, which this object makes
    // on its timer. It is owned by the document and disposes of itself. The cursor is passed as an
    // offset from the block's start.
    if (m_cursorPosition >= block.position()
        && m_cursorPosition <= block.position() + block.length())
        new ForceCursorPositionHack(block, m_cursorPosition - block.position(), this);
    rehighlightBlockLater(block);
    return true;
}

// Fills the block at the cursor with a paragraph. The block is expected to be empty, as the text
// goes in at the cursor and the formats are then laid over the block.
void SceneDocumentBinder::insertParagraphBlock(QTextCursor &cursor, SceneElement *element)
{
    QTextBlock block = cursor.block();
    auto *data = new SceneDocumentBlockUserData(block, element, this);
    // State 1 marks the block as one that has a paragraph, as against state 2.
    block.setUserState(1);
    // Emptied so that the text does not take over the character format of the block it was split
    // from.
    cursor.setBlockCharFormat(QTextCharFormat());
    cursor.insertText(element->text(), QTextCharFormat());
    // Formats need characters to apply to, so they come after the text.
    mergeTextFormats(block, element->textFormats());
    data->resetFormat();
    data->updateFormats(m_screenplayFormat->elementFormat(element->type()));
    QTextCursor(block).setBlockFormat(data->blockFormat);
}

// Carries added, removed or moved rows into the document without a full rebuild: it deletes the
// blocks of paragraphs that have gone, then inserts blocks for new ones behind their predecessors.
void SceneDocumentBinder::onSceneElementRowsChanged()
{
    QTextDocument *doc = document();
    // A scene being reset reports each paragraph it takes or makes; its reset rebuilds
    // the document once at the end.
    if (m_textDocument.isNull() || m_scene.isNull() || doc == nullptr || m_initializingDocument
        || m_sceneResetInProgress || m_sceneSyncInProgress || m_screenplayFormat.isNull()
        || m_scene->isBeingReset())
        return;

    // With dual dialogues the blocks may stand in tables, so row numbers do not tell where to
    // insert; the document is built anew.
    if (m_scene->hasDualDialogues()) {
        initializeDocument();
        return;
    }

    const QScopedValueRollback<bool> initializing(m_initializingDocument, true);
    // The many small edits below stay silent and are announced together at the end. The flag above
    // also keeps onContentsChange and highlightBlock out.
    QSignalBlocker blocker(doc);
    // Taken before the edits, since announceRebuild needs the old size and it cannot be found
    // afterwards.
    const int charactersBefore = doc->characterCount();

    QList<SceneElement *> elements;
    for (int i = 0; i < m_scene->elementCount(); ++i)
        elements.append(m_scene->elementAt(i));
    const QSet<SceneElement *> elementSet(elements.begin(), elements.end());

    // Collected first and removed afterwards, because deleting a block would upset the walk from
    // block to block.
    QList<QTextBlock> gone;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        SceneDocumentBlockUserData *data = SceneDocumentBlockUserData::get(block);
        if (data != nullptr && !elementSet.contains(data->sceneElement))
            gone.append(block);
    }
    for (const QTextBlock &block : std::as_const(gone)) {
        QTextCursor cursor(doc);
        const QTextBlock next = block.next();
        const QTextBlock previous = block.previous();
        // A block goes together with one separator, or an empty line would remain: the one behind
        // it, or for the last block the one before it. A sole block can just be emptied, as a
        // document has at least one block.
        if (next.isValid()) {
            cursor.setPosition(block.position());
            cursor.setPosition(next.position(), QTextCursor::KeepAnchor);
        } else if (previous.isValid()) {
            cursor.setPosition(previous.position() + previous.length() - 1);
            cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
        } else {
            cursor.setPosition(block.position());
            cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
        }
        cursor.removeSelectedText();
    }

    // Built after the removals, so that it holds just blocks that still exist.
    QHash<SceneElement *, QTextBlock> blockOf;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        if (SceneDocumentBlockUserData *data = SceneDocumentBlockUserData::get(block))
            blockOf.insert(data->sceneElement, block);
    }

    // Going in scene order means that the paragraph before a new one already has its block, even
    // when several new ones follow each other.
    for (int i = 0; i < elements.size(); ++i) {
        SceneElement *element = elements.at(i);
        if (blockOf.contains(element))
            continue;

        QTextCursor cursor(doc);
        if (i == 0) {
            cursor.setPosition(0);
            SceneDocumentBlockUserData *firstData = SceneDocumentBlockUserData::get(doc->begin());
            if (firstData != nullptr) {
                // A block inserted at the very start leaves the first block's
                // data on the new, empty first block and moves the text to the
                // second: that paragraph gets its data there again.
                SceneElement *moved = firstData->sceneElement;
                cursor.insertBlock();
                QTextCursor second(doc->begin().next());
                auto *data = new SceneDocumentBlockUserData(second.block(), moved, this);
                data->resetFormat();
                data->updateFormats(m_screenplayFormat->elementFormat(moved->type()));
                second.setBlockFormat(data->blockFormat);
                // The map must name the paragraph's new block, as the next insertion may go right
                // behind it.
                blockOf.insert(moved, second.block());
                // Back to the empty first block, which insertParagraphBlock fills below.
                cursor.setPosition(0);
            }
        } else {
            const QTextBlock before = blockOf.value(elements.at(i - 1));
            // With no block to insert behind, the update gives up and leaves the rest to a
            // rebuild. The edits made so far are still announced, because the document has already
            // changed.
            if (!before.isValid()) {
                blocker.unblock();
                announceRebuild(charactersBefore);
                initializeDocumentLater();
                return;
            }
            // The end of the block before, ahead of its separator. The empty formats keep the new
            // block from inheriting the look of its predecessor.
            cursor.setPosition(before.position() + before.length() - 1);
            cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        }
        insertParagraphBlock(cursor, element);
        blockOf.insert(element, cursor.block());
    }

    // The signals have to be let through again before the announcement, or listeners would miss
    // it.
    blocker.unblock();
    announceRebuild(charactersBefore);
    rehighlightAllLater();
}

void SceneDocumentBinder::onSceneReset(int cursorPosition, SceneElement *inElement)
{
    // A reset reported while one is being handled is ignored, as the rebuild under way covers it.
    if (m_sceneResetInProgress)
        return;
    const QScopedValueRollback<bool> resetting(m_sceneResetInProgress, true);
    initializeDocument();

    int target = 0;
    // With a paragraph given, the position counts from its start; without one it is absolute and
    // is held to the document's end. A negative position without a paragraph leads to the start.
    if (inElement != nullptr) {
        target = resolvedCursorPosition(inElement, cursorPosition);
    } else if (cursorPosition >= 0 && document() != nullptr) {
        const int end = document()->characterCount() - 1;
        target = qMin(cursorPosition, end);
        if (target <= 0)
            target = 0;
    }
    // The target is worked out now, against the new blocks, but requested 100 ms later.
    QTimer::singleShot(100, this, [this, target] { emit requestCursorPosition(target); });
}

void SceneDocumentBinder::onSceneRefreshed()
{
    // A refresh caused by the binder's own sync needs no rebuild, and a scene being reset rebuilds
    // through onSceneReset.
    if (m_sceneSyncInProgress || (!m_scene.isNull() && m_scene->isBeingReset()))
        return;
    const QScopedValueRollback<bool> syncing(m_sceneSyncInProgress, true);
    initializeDocument();
}

void SceneDocumentBinder::onSpellCheckUpdated()
{
    if (m_scene.isNull() || document() == nullptr || m_initializingDocument)
        return;
    // The paragraph is found through the signal's sender, whose parent it is. Called directly,
    // without a signal, this function does nothing.
    auto *service = qobject_cast<SpellCheckService *>(sender());
    auto *element = service != nullptr ? qobject_cast<SceneElement *>(service->parent()) : nullptr;
    if (element == nullptr)
        return;

    const int row = m_scene->indexOfElement(element);
    // The paragraph may have left the scene before its result arrived.
    if (row < 0)
        return;
    QTextBlock block = document()->findBlockByNumber(row);
    const SceneDocumentBlockUserData *data = SceneDocumentBlockUserData::get(block);
    // Blocks around dual-dialogue tables shift the numbering.
    if (data == nullptr || data->sceneElement != element)
        block = blockForElement(element);
    if (!block.isValid())
        return;
    rehighlightBlockLater(block);

    // A result that arrives while the cursor rests in the paragraph judges the word there
    // again: the writer who typed a word and right-clicks it gets its suggestions.
    if (m_cursorPosition >= 0 && block.contains(m_cursorPosition)) {
        // The word is looked up from the current position, as the cursor may have moved since the
        // check began.
        const WordCursor word = wordCursorAt(m_cursorPosition);
        setWordUnderCursorIsMisspelled(word.isMisspelled());
        setSpellingSuggestions(spellingSuggestionsOf(word));
    }
}

// Applying textFormat

void SceneDocumentBinder::onTextFormatChanged(const QList<int> &properties)
{
    QTextDocument *doc = document();
    // Changes that come from loading the format at the cursor stop here, so that just the ones a
    // user makes reach the text.
    if (!m_acceptTextFormatChanges || !m_applyTextFormat || m_textFormat->isUpdatingFromFormat()
        || m_scene.isNull() || doc == nullptr || sceneDocumentIsReadOnly())
        return;

    Scene *scene = m_scene;
    scene->beginUndoCapture(true);
    // Closes the capture on each return below, including those that change no text.
    const auto endCapture = qScopeGuard([scene] { scene->endUndoCapture(); });

    const QTextCharFormat newFormat = m_textFormat->toFormat(properties);
    // Each property is cleared before the merge, because a merge cannot remove anything: a
    // property that newFormat does not carry would otherwise keep its old value.
    const auto updated = [&properties, &newFormat](QTextCharFormat format) {
        for (int property : properties)
            format.clearProperty(property);
        format.merge(newFormat);
        return format;
    };

    QList<BlockRange> ranges;
    const bool hasSelection = m_selectionStartPosition >= 0 && m_selectionEndPosition > 0
        && m_selectionStartPosition != m_selectionEndPosition;
    if (!hasSelection) {
        if (m_cursorPosition < 0)
            return;
        QTextCursor cursor(doc);
        cursor.setPosition(qBound(0, m_cursorPosition, doc->characterCount() - 1));
        // Without a selection the format goes to the word at the cursor.
        cursor.select(QTextCursor::WordUnderCursor);
        if (!cursor.hasSelection()) {
            // There is no word to change, so the format is put aside and onContentsChange gives it
            // to the next character typed.
            m_nextCharFormat = updated(cursor.charFormat());
            m_applyNextCharFormat = true;
            return;
        }
        ranges.append({ cursor.selectionStart(), cursor.selectionEnd(), cursor.block() });
    } else {
        ranges = selectionBlockRanges();
    }

    for (const BlockRange &range : std::as_const(ranges)) {
        // Works on a copy of the block's format runs, so setCharFormat can split or join runs
        // without disturbing the loop. Changing formats moves no text, so the positions stay
        // valid.
        const QList<QTextLayout::FormatRange> entries = range.block.textFormats();
        for (const QTextLayout::FormatRange &entry : entries) {
            const int entryStart = range.block.position() + entry.start;
            const int entryEnd = entryStart + entry.length;
            // For a range from 10 to 20, a run from 5 to 15 ends within it and is changed from 10
            // to 15, while a run from 5 to 25 covers it and is changed from 10 to 20.
            const bool startsWithin = entryStart >= range.start && entryStart < range.end;
            const bool endsWithin = entryEnd > range.start && entryEnd <= range.end;
            const bool covers = entryStart <= range.start && entryEnd >= range.end;
            if (!startsWithin && !endsWithin && !covers)
                continue;
            const int from = qMax(entryStart, range.start);
            const int to = qMin(entryEnd, range.end);
            if (to <= from)
                continue;
            QTextCursor cursor(doc);
            cursor.setPosition(from);
            cursor.setPosition(to, QTextCursor::KeepAnchor);
            // Each run is updated from its own format, so a word that is partly bold keeps its
            // bold part when the whole of it becomes italic.
            cursor.setCharFormat(updated(entry.format));
        }
    }
}
