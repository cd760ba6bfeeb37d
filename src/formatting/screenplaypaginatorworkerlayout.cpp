// The pagination run of ScreenplayPaginatorWorker: writing the worker's copy
// of the screenplay into its document and measuring the laid-out pages.

#include "formatting/screenplaypaginatorworker.h"

#include "core/qobjectserializer.h"
#include "formatting/sceneelementformat.h"
#include "formatting/screenplayformat.h"
#include "formatting/screenplaypagelayout.h"
#include "formatting/screenplaypaginator.h"
#include "formatting/screenplaypaginatorblockdata.h"
#include "languages/languageengine.h"
#include "model/screenplay/scenedualdialogue.h"
#include "model/screenplay/sceneelement.h"
#include "model/screenplay/screenplay.h"

#include <QAbstractTextDocumentLayout>
#include <QHash>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <QThread>
#include <QTimer>

#include <cmath>

// What one full run carries from scene to scene. It lives on the stack of paginateEverything(),
// which copies the insights and break ranges into members once the text is written. The table, its
// cursors and its flags are in use only while a dual dialogue is open.
struct ScreenplayPaginatorWorker::RunState
{
    QTextCursor cursor; // the main cursor, outside dual-dialogue tables
    bool mainBlockFree = true; // the main cursor's block is empty and unclaimed
    int currentAct = -1;
    int currentEpisode = -1;
    QMap<int, BreakRange> breakRanges;
    // Becomes blockBefore of the next act or episode range, and so fixes that break's offset.
    QTextBlock lastWritten;
    PaginatorDocumentInsights insights;

    // Of the scene being written.
    QString dualDialogueId;
    QTextTable *table = nullptr;
    QTextCursor leftCursor;
    QTextCursor rightCursor;
    bool leftFree = false;
    bool rightFree = false;
};

namespace {

// Rounds up, with 1 as the lowest page: 0 gives page 1, exactly 2.0 pages still gives page 2, and
// 2.01 gives page 3.
int pageNumberAt(qreal y, QTextDocument *document)
{
    const qreal pages = ScreenplayPaginator::pixelToPageLength(y, document);
    return qMax(1, int(std::ceil(pages)));
}

} // namespace

// Tries the cheap way first, rewriting only the changed paragraphs, and falls back to laying out
// everything. Each run that gets past the early return ends in one paginationComplete, with an
// empty report if there are no entries or the run was interrupted.
void ScreenplayPaginatorWorker::paginate()
{
    if (m_timer != nullptr)
        m_timer->stop();

    if (!m_synchronousSync && m_lastRunStart) {
        const qint64 since = millisecondsSinceLastRun();
        if (since < m_interval) {
            // Came due before the interval was over: wait for the rest of it
            // rather than leave the pending edits unpaginated.
            ensureTimer();
            // With an interval of 1000 ms and a run that started 400 ms ago, the timer is set to
            // the remaining 600 ms.
            m_timer->start(int(m_interval - since));
            return;
        }
    }

    m_lastRunStart = m_clock.now();
    emit paginationStart();

    if (m_contents.isEmpty()) {
        m_laidOut = false;
        m_changedParagraphs.clear();
        completeEmpty();
        return;
    }

    const qint64 layoutStart = m_clock.now();
    // The tests before the call matter: a changed format affects every paragraph, and without a
    // valid layout there are no blocks to write into. A false result sends the run on to
    // paginateEverything().
    const bool inPlace = m_laidOut && !m_formatChanged && m_document != nullptr
        && m_format != nullptr && repaginateChangedParagraphs();
    // Either way of running takes in these changes, and after an interruption m_laidOut is false,
    // so the next run writes the whole copy anyway.
    m_changedParagraphs.clear();
    if (!inPlace && !paginateEverything())
        return;
    // The cost is rounded up to steps of 500 ms: 120 ms gives 500, 501 ms gives 1000 and 1200 ms
    // gives 1500. A slow layout thus leaves longer pauses between runs.
    m_interval = qMax(500, int(std::ceil((m_clock.now() - layoutStart) / 500.0)) * 500);
}

// The order is fixed: prepareDocument() takes width and font from the format, the cached paragraph
// formats must go once a new format is applied, and measuring needs the closed edit block.
// m_laidOut stays false until all of it has succeeded.
bool ScreenplayPaginatorWorker::paginateEverything()
{
    m_laidOut = false;
    prepareFormat();
    prepareDocument();
    m_paragraphFormats.clear();

    // The document may belong to the caller, so its undo setting is put back afterwards, also when
    // the run was interrupted.
    const bool undoRedo = m_document->isUndoRedoEnabled();
    m_document->setUndoRedoEnabled(false);

    RunState state;
    state.cursor = QTextCursor(m_document);
    state.cursor.movePosition(QTextCursor::Start);

    // One edit block: the document is laid out once at its end instead of
    // after every insertion (ten times faster once a layout exists).
    state.cursor.beginEditBlock();
    // The result is kept instead of returning at once, because the edit block has to be closed and
    // the undo setting restored after an interruption too.
    bool complete = writeScenes(state);
    state.cursor.endEditBlock();

    m_insights = state.insights;
    m_breakRanges = state.breakRanges;
    QList<ScreenplayPaginatorRecord> records;
    complete = complete && buildRecords(m_insights, records) && completeBreakRecords(records);
    m_document->setUndoRedoEnabled(undoRedo);
    if (!complete) {
        m_insights.clear();
        m_breakRanges.clear();
        completeInterrupted();
        return false;
    }

    // cursorPixelOffset() reads the ranges back from the document, so a cursor query sees the
    // layout of the last complete run.
    m_insights.storeIn(m_document);
    m_laidOut = true;
    completeRun(records);
    return true;
}

// Works in two passes: it first finds the block of each changed paragraph and gives up before
// touching the document if one cannot be rewritten alone, then writes them all. False asks for a
// full run. True means that the requests have been answered, if need be with an empty report.
bool ScreenplayPaginatorWorker::repaginateChangedParagraphs()
{
    if (m_changedParagraphs.isEmpty())
        return false;

    // Where each changed paragraph is: its entry and its block.
    struct Change
    {
        int index;
        SceneParagraph paragraph;
        QTextBlock block;
    };
    QList<Change> changes;
    // The lowest changed index wins: with changes in entries 7 and 4 the records are rebuilt from
    // 4 on. If all changes lie in omitted entries, this stays at the end and no scene is measured
    // again.
    int from = int(m_contents.size());
    for (const QPair<int, QString> &changed : std::as_const(m_changedParagraphs)) {
        int index = -1;
        for (int i = 0; i < m_contents.size() && index < 0; ++i) {
            if (m_contents.at(i).serialNumber == changed.first)
                index = i;
        }
        if (index < 0)
            return false;
        const SceneContent &content = m_contents.at(index);
        // An omitted entry has no blocks in the document. Its new text waits in m_contents until
        // the entry is included again, which causes a full run.
        if (content.omitted)
            continue;
        const auto paragraph = std::find_if(content.paragraphs.cbegin(),
            content.paragraphs.cend(),
            [&](const SceneParagraph &p) { return p.elementId == changed.second; });
        const PaginatorDocumentInsights::BlockRange range
            = m_insights.findBySerialNumber(changed.first);
        if (paragraph == content.paragraphs.cend() || !range.isValid())
            return false;

        QTextBlock block;
        for (QTextBlock b = range.firstBlock; b.isValid(); b = b.next()) {
            const ScreenplayPaginatorBlockData *data = ScreenplayPaginatorBlockData::get(b);
            if (data != nullptr && data->elementId == changed.second) {
                block = b;
                break;
            }
            if (b == range.lastBlock)
                break;
        }
        // Dual dialogue: the tables are polished as a whole.
        if (!block.isValid() || QTextCursor(block).currentTable() != nullptr)
            return false;
        changes.append({ index, *paragraph, block });
        from = qMin(from, index);
    }

    // The paragraphs in one edit block; the document is laid out again from
    // the first of them on.
    const bool undoRedo = m_document->isUndoRedoEnabled();
    m_document->setUndoRedoEnabled(false);
    QTextCursor editBlock(m_document);
    editBlock.beginEditBlock();
    for (const Change &change : std::as_const(changes)) {
        const SceneParagraph &paragraph = change.paragraph;
        const ParagraphFormats &formats
            = paragraphFormats(paragraph.type, paragraph.alignment, false);
        QTextCursor cursor(change.block);
        // EndOfBlock stops short of the block separator, so only the text is removed. The block
        // and its user data survive, and the ranges in m_insights and m_breakRanges, which hold
        // blocks, stay valid.
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        // The paragraph may have changed its type or alignment along with its text, so all three
        // formats are set again before the new text goes in.
        cursor.setCharFormat(formats.character);
        cursor.setBlockFormat(formats.block);
        cursor.setBlockCharFormat(formats.character);
        LanguageEngine::insertTextAtCursor(cursor, paragraph.text, paragraph.formats, false);
        if (auto *data = ScreenplayPaginatorBlockData::get(change.block))
            data->type = paragraph.type;
    }
    editBlock.endEditBlock();
    m_document->setUndoRedoEnabled(undoRedo);

    // The records before the first changed entry stay as they are.
    QList<ScreenplayPaginatorRecord> records = m_records;
    // The kept records are matched to the entries by index, so the counts must agree. The full run
    // that follows clears the document, so the paragraphs written above do no harm.
    if (records.size() != m_contents.size())
        return false;
    if (!buildRecords(m_insights, records, from) || !completeBreakRecords(records)) {
        m_laidOut = false;
        m_insights.clear();
        m_breakRanges.clear();
        completeInterrupted();
        // True although the run was cut short: completeInterrupted() has already answered, and
        // false would start a full run and send a second answer.
        return true;
    }
    completeRun(records);
    return true;
}

// Reads the totals from the finished layout and stores them with the records before emitting.
// answerUnchanged() sends the same values again for requests that change nothing.
void ScreenplayPaginatorWorker::completeRun(const QList<ScreenplayPaginatorRecord> &records)
{
    const qreal pixelLength = ScreenplayPaginator::documentPixelLength(m_document);
    const qreal pages = ScreenplayPaginator::pixelToPageLength(pixelLength, m_document);
    // Part of a page counts as a whole one: 2.25 pages make a count of 3, and a length of 0 still
    // gives 1.
    const int pageCount = qMax(1, int(std::ceil(pages)));
    const QTime totalTime
        = ScreenplayPaginator::pixelToTimeLength(pixelLength, m_format, m_document);
    const QString totalEighths = ScreenplayPaginator::pixelToPageLength1_8(pixelLength, m_document);

    m_records = records;
    m_lastPixelLength = pixelLength;
    m_lastPageCount = pageCount;
    m_lastTotalTime = totalTime;
    m_lastTotalEighths = totalEighths;
    emit paginationComplete(
        m_records, pixelLength, pageCount, totalTime, totalEighths, m_requestCount);
}

// The reference points into a hash that a later call may grow and rearrange, so use it before
// asking for the next paragraph's formats. The hash lives until the next full run, which lets
// in-place runs reuse it.
const ScreenplayPaginatorWorker::ParagraphFormats &ScreenplayPaginatorWorker::paragraphFormats(
    int type, int alignment, bool inTable)
{
    // The table flag is bit 0, the alignment takes bits 1 to 32 and the type starts at bit 33.
    // Type 2 with alignment 1 in a table gives 2^34 + 2 + 1 = 17179869187.
    const quint64 key = (quint64(quint32(type)) << 33) | (quint64(quint32(alignment)) << 1)
        | quint64(inTable ? 1 : 0);
    auto it = m_paragraphFormats.constFind(key);
    if (it == m_paragraphFormats.cend()) {
        SceneElementFormat *elementFormat = m_format->elementFormat(type);
        ParagraphFormats created;
        created.block = elementFormat->createQTextBlockFormat(alignment, nullptr, inTable);
        created.character = elementFormat->createQTextCharFormat();
        it = m_paragraphFormats.insert(key, created);
    }
    return it.value();
}

void ScreenplayPaginatorWorker::completeEmpty()
{
    m_interval = 500;
    // Nothing to lay out: the old layout goes as after an interruption.
    completeInterrupted();
}

// Leaves no trace of the old layout, so later cursor queries and answerUnchanged() report nothing
// instead of stale values. Callers set m_laidOut to false themselves, which makes the next run a
// full one.
void ScreenplayPaginatorWorker::completeInterrupted()
{
    if (m_document != nullptr) {
        m_document->clear();
        // The cleared document's blocks are gone; so must be their ranges.
        PaginatorDocumentInsights().storeIn(m_document);
    }
    m_records.clear();
    m_lastPixelLength = 0;
    m_lastPageCount = 0;
    m_lastTotalTime = QTime();
    m_lastTotalEighths.clear();
    emit paginationComplete({}, 0, 0, QTime(), QString(), m_requestCount);
}

// Settles which format is used, once, and then applies JSON that is waiting. JSON goes only into
// the worker's own format; one given by the caller is left as it is.
void ScreenplayPaginatorWorker::prepareFormat()
{
    if (m_format == nullptr) {
        // A QObject must not be used from a thread other than its own, so a given format that
        // lives elsewhere is passed over and the worker makes one itself.
        if (m_givenFormat != nullptr && m_givenFormat->thread() == QThread::currentThread()) {
            m_format = m_givenFormat;
        } else {
            m_format = new ScreenplayFormat(this);
            m_format->pageLayout()->evaluateRectsNow();
        }
    }

    if (m_format != m_givenFormat && m_formatChanged && !m_formatJson.isEmpty()) {
        QObjectSerializer::fromJson(m_formatJson, m_format);
        const QJsonValue paperSize = m_formatJson.value(ScreenplayPaginator::paperSizeJsonKey);
        // JSON numbers arrive as doubles. A missing or non-numeric paper size keeps the current
        // one, and a number other than A4 selects Letter.
        if (paperSize.isDouble())
            m_format->pageLayout()->setPaperSize(paperSize.toInt() == ScreenplayPageLayout::A4
                    ? ScreenplayPageLayout::A4
                    : ScreenplayPageLayout::Letter);
        m_format->pageLayout()->evaluateRectsNow();
        m_formatChanged = false;
    }
}

void ScreenplayPaginatorWorker::prepareDocument()
{
    if (m_document == nullptr) {
        m_document = new QTextDocument(this);
        m_document->setUndoRedoEnabled(false);
    }

    ScreenplayPageLayout *pageLayout = m_format->pageLayout();
    // Rounded up to whole pixels, so the text width is not narrower than the page's content: 432.4
    // becomes 433.
    const qreal width = std::ceil(pageLayout->contentWidth());
    m_document->clear();
    m_document->setDefaultFont(m_format->defaultFont());
    m_document->setTextWidth(width);
    pageLayout->configure(m_document);
    // A layout that exists before the text is written lays the edit block
    // out in one pass. One created afterwards would lay the whole text out
    // lazily, in a step of a thousand characters per measurement, which
    // takes more work than one pass.
    m_document->documentLayout();
}

// Writes the entries in order. A break puts no text into the document; it becomes the current act
// or episode, and writeScene() then stretches its range over the paragraphs that follow.
bool ScreenplayPaginatorWorker::writeScenes(RunState &state)
{
    for (const SceneContent &content : std::as_const(m_contents)) {
        if (isInterrupted())
            return false;
        if (!content.isValid() || content.omitted)
            continue;

        if (content.isBreak()) {
            if (content.breakType == Screenplay::Act)
                state.currentAct = content.serialNumber;
            else if (content.breakType == Screenplay::Episode)
                state.currentEpisode = content.serialNumber;
            continue;
        }

        writeScene(state, content);
        // writeScene() returns nothing, so this check finds out whether it stopped halfway. An
        // interruption request stays set once made.
        if (isInterrupted())
            return false;
    }
    return true;
}

// Appends the paragraphs of one entry at the end of the document and records its first and last
// block under the serial number. Each block carries its element id and type as user data, which is
// how repaginateChangedParagraphs() and the cursor query find their way back from the document to
// the screenplay.
void ScreenplayPaginatorWorker::writeScene(RunState &state, const SceneContent &content)
{
    QTextBlock firstBlock;
    QTextBlock lastBlock;
    QList<QTextTable *> tables;
    state.dualDialogueId.clear();
    state.table = nullptr;

    for (const SceneParagraph &paragraph : content.paragraphs) {
        if (isInterrupted())
            return;

        // A change of id, also to or from the empty one, ends the open table. Two dual dialogues
        // in a row therefore get a table each.
        if (paragraph.dualDialogueId != state.dualDialogueId) {
            closeDualDialogue(state);
            state.dualDialogueId = paragraph.dualDialogueId;
            if (!state.dualDialogueId.isEmpty()) {
                // With explicit empty formats the block does not inherit those of the paragraph
                // before it, as a plain insertBlock() would.
                if (!state.mainBlockFree)
                    state.cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
                state.table
                    = state.cursor.insertTable(1, 2, ScreenplayFormat::dualDialogueTableFormat());
                tables.append(state.table);
                state.leftCursor = state.table->cellAt(0, 0).firstCursorPosition();
                state.rightCursor = state.table->cellAt(0, 1).firstCursorPosition();
                state.leftFree = true;
                state.rightFree = true;
                state.mainBlockFree = false;
            }
        }

        QTextCursor *cursor = &state.cursor;
        bool *blockFree = &state.mainBlockFree;
        if (state.table != nullptr) {
            // Each column has its own cursor and free flag, so paragraphs of the two sides may
            // come interleaved. A column value other than LeftColumn goes to the right.
            const bool left = paragraph.dualDialogueColumn == SceneDualDialogue::LeftColumn;
            cursor = left ? &state.leftCursor : &state.rightCursor;
            blockFree = left ? &state.leftFree : &state.rightFree;
        }
        // A cue takes its cell's first, empty block; so does the first
        // paragraph of the document. Everything else opens a block, with its
        // formats given at once: setting them afterwards looks the block up
        // again by position.
        const ParagraphFormats &formats
            = paragraphFormats(paragraph.type, paragraph.alignment, state.table != nullptr);
        if (*blockFree) {
            cursor->setBlockFormat(formats.block);
            cursor->setBlockCharFormat(formats.character);
        } else {
            cursor->insertBlock(formats.block, formats.character);
        }
        *blockFree = false;
        cursor->setCharFormat(formats.character);

        LanguageEngine::insertTextAtCursor(*cursor, paragraph.text, paragraph.formats, false);

        QTextBlock block = cursor->block();
        // The document takes ownership of the user data and deletes it with the block.
        block.setUserData(new ScreenplayPaginatorBlockData(
            content.serialNumber, paragraph.sceneId, paragraph.elementId, paragraph.type));
        if (!firstBlock.isValid())
            firstBlock = block;
        lastBlock = block;

        const auto spanBreak = [&](int breakSerialNumber) {
            if (breakSerialNumber < 0)
                return;
            // The first paragraph after a break creates its range, with lastWritten still pointing
            // at the paragraph before it; later paragraphs only move the end. A break with no
            // paragraph after it gets no range.
            auto it = state.breakRanges.find(breakSerialNumber);
            if (it == state.breakRanges.end())
                it = state.breakRanges.insert(
                    breakSerialNumber, BreakRange { state.lastWritten, firstBlock, block });
            it->lastBlock = block;
        };
        spanBreak(state.currentAct);
        spanBreak(state.currentEpisode);

        state.lastWritten = block;
    }

    closeDualDialogue(state);
    // Done once all paragraphs are in, so that both cells of every table are complete.
    for (QTextTable *table : std::as_const(tables)) {
        ScreenplayFormat::polishDualDialogueTable(table);
        ScreenplayFormat::moveDualDialogueSpacingBefore(table);
    }

    PaginatorDocumentInsights::BlockRange range;
    range.serialNumber = content.serialNumber;
    range.sceneId = content.sceneId;
    range.firstBlock = firstBlock;
    range.lastBlock = lastBlock;
    state.insights.insert(range);
}

void ScreenplayPaginatorWorker::closeDualDialogue(RunState &state)
{
    if (state.table == nullptr)
        return;
    // Everything is written at the end of the document, so past the table is
    // the document's end. (Frame parents are only settled at the end of the
    // edit block.)
    state.cursor.movePosition(QTextCursor::End);
    state.leftCursor = QTextCursor();
    state.rightCursor = QTextCursor();
    state.table = nullptr;
    // The empty block that follows every table takes no room; the next
    // paragraph opens a block of its own, so that its space before is kept.
    state.mainBlockFree = false;
}

// Adds one record per entry, in the order of m_contents, so that records and entries share their
// indexes. Offsets and page breaks depend on what came before, so the state at the end of the kept
// records is worked out first.
bool ScreenplayPaginatorWorker::buildRecords(const PaginatorDocumentInsights &insights,
    QList<ScreenplayPaginatorRecord> &records, int from)
{
    from = qBound(0, from, int(records.size()));
    records.resize(from);
    records.reserve(m_contents.size());

    // Where the records kept end: the last page reached and the last range.
    int lastPageNumber = -1;
    for (const ScreenplayPaginatorRecord &record : std::as_const(records)) {
        // evaluatePageBreaks() reports only pages beyond this one. If the kept records reach page
        // 4, the next break reported is on page 5 or later.
        for (const ScenePageBreak &pageBreak : record.pageBreaks)
            lastPageNumber = qMax(lastPageNumber, pageBreak.pageNumber);
    }
    PaginatorDocumentInsights::BlockRange previous;
    // Breaks and omitted entries have no range, so the search goes back until it meets an entry
    // that was laid out.
    for (int i = from - 1; i >= 0 && !previous.isValid(); --i)
        previous = insights.findBySerialNumber(m_contents.at(i).serialNumber);
    const QTextBlock documentFirstBlock = m_document->firstBlock();

    for (int i = from; i < m_contents.size(); ++i) {
        if (isInterrupted())
            return false;
        const SceneContent &content = m_contents.at(i);

        ScreenplayPaginatorRecord record;
        record.serialNumber = content.serialNumber;

        const PaginatorDocumentInsights::BlockRange range
            = insights.findBySerialNumber(content.serialNumber);
        // An entry without a valid range keeps just its serial number here; completeBreakRecords()
        // fills in the lengths and offsets of acts and episodes.
        if (range.isValid()) {
            record.firstCursorPosition = range.firstBlock.position();
            record.firstParagraphCursorPosition = record.firstCursorPosition;
            const ScreenplayPaginatorBlockData *data
                = ScreenplayPaginatorBlockData::get(range.firstBlock);
            if (data != nullptr && data->type == SceneElement::Heading
                && range.firstBlock.next().isValid())
                record.firstParagraphCursorPosition = range.firstBlock.next().position();
            // A block's length includes its separator. A last block at position 40 with 12
            // characters has length 13, so the scene ends at 40 + 13 - 1 = 52.
            record.lastCursorPosition = range.lastBlock.position() + range.lastBlock.length() - 1;

            fillLengths(record,
                ScreenplayPaginator::blockRangePixelLength(
                    range.firstBlock, range.lastBlock, m_document));
            record.pageBreaks = evaluatePageBreaks(range, lastPageNumber);
            fillOffsets(record,
                previous.isValid() ? ScreenplayPaginator::blockRangePixelLength(
                    documentFirstBlock, previous.lastBlock, m_document)
                                   : 0);
            previous = range;
        }
        records.append(record);
    }
    return true;
}

// Gives acts and episodes the length of all the paragraphs they span. It goes through every record
// even after an in-place run, because an act that starts before the first changed entry can still
// grow with it.
bool ScreenplayPaginatorWorker::completeBreakRecords(QList<ScreenplayPaginatorRecord> &records)
{
    if (m_breakRanges.isEmpty())
        return true;

    const QTextBlock documentFirstBlock = m_document->firstBlock();
    for (ScreenplayPaginatorRecord &record : records) {
        if (isInterrupted())
            return false;
        const auto it = m_breakRanges.constFind(record.serialNumber);
        if (it == m_breakRanges.cend() || !it->firstBlock.isValid() || !it->lastBlock.isValid())
            continue;
        fillLengths(record,
            ScreenplayPaginator::blockRangePixelLength(it->firstBlock, it->lastBlock, m_document));
        // Without a block before it, the break stands ahead of all text and its offset is 0.
        fillOffsets(record,
            it->blockBefore.isValid() ? ScreenplayPaginator::blockRangePixelLength(
                documentFirstBlock, it->blockBefore, m_document)
                                      : 0);
    }
    return true;
}

// Pages, eighths and time are derived from the same pixel value, so they cannot disagree within a
// record.
void ScreenplayPaginatorWorker::fillLengths(ScreenplayPaginatorRecord &record, qreal pixels) const
{
    record.pixelLength = pixels;
    record.pageLength = ScreenplayPaginator::pixelToPageLength(pixels, m_document);
    record.pageLength1_8 = ScreenplayPaginator::pixelToPageLength1_8(pixels, m_document);
    record.timeLength = ScreenplayPaginator::pixelToTimeLength(pixels, m_format, m_document);
}

void ScreenplayPaginatorWorker::fillOffsets(ScreenplayPaginatorRecord &record, qreal pixels) const
{
    record.pixelOffset = pixels;
    record.pageOffset = ScreenplayPaginator::pixelToPageLength(pixels, m_document);
    record.timeOffset = ScreenplayPaginator::pixelToTimeLength(pixels, m_format, m_document);
}

// lastPageNumber goes from scene to scene: a page is reported once, by the scene that holds its
// first line, and a scene that stays on the page already reached returns an empty list. Positions
// count from the first paragraph after the heading.
QList<ScenePageBreak> ScreenplayPaginatorWorker::evaluatePageBreaks(
    const PaginatorDocumentInsights::BlockRange &range, int &lastPageNumber) const
{
    QList<ScenePageBreak> breaks;
    if (isInterrupted() || m_document == nullptr || m_document->isEmpty() || !range.isValid()
        || range.firstBlock.document() != m_document || range.lastBlock.document() != m_document)
        return breaks;
    const ScreenplayPaginatorBlockData *data = ScreenplayPaginatorBlockData::get(range.firstBlock);
    if (data == nullptr)
        return breaks;

    QTextBlock block = range.firstBlock;
    if (data->elementId.isEmpty()) {
        const int page = pageNumberAt(lineCenter(block, 0), m_document);
        if (page > lastPageNumber) {
            // -1 stands for the heading, as 0 is the start of the paragraph after it.
            breaks.append(ScenePageBreak(-1, page));
            lastPageNumber = page;
        }
        if (block == range.lastBlock)
            return breaks;
        block = block.next();
    }
    if (!block.isValid())
        return breaks;

    const int start = block.position();
    const int end = range.lastBlock.position() + range.lastBlock.length() - 1;
    const int documentEnd = m_document->characterCount() - 1;
    if (start >= end)
        return breaks;

    // Every line of the scene once, in document order; a page is reported
    // where its first line lies.
    QAbstractTextDocumentLayout *documentLayout = m_document->documentLayout();
    for (; block.isValid(); block = block.next()) {
        if (isInterrupted())
            return {};
        QTextLayout *layout = block.layout();
        const qreal top = documentLayout->blockBoundingRect(block).top();
        // A block's position is a walk of the document's block tree.
        const int blockPosition = block.position();
        for (int i = 0; layout != nullptr && i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const int position = blockPosition + line.textStart();
            // A line that starts at the scene's end belongs to an empty last paragraph. It is left
            // out unless it is also the end of the document.
            if (position >= end && position < documentEnd)
                return breaks;
            // The middle of the line decides. A point exactly on a page's end still counts to that
            // page, so the upper edge of the next page's first line could give the wrong number.
            const qreal center = top + line.y() + line.height() / 2;
            const int page = pageNumberAt(center, m_document);
            if (page > lastPageNumber) {
                // If the first paragraph starts at 200 and this line at 260, the break is reported
                // at 60.
                breaks.append(ScenePageBreak(position - start, page));
                lastPageNumber = page;
            }
        }
        if (block == range.lastBlock)
            break;
    }
    return breaks;
}

qreal ScreenplayPaginatorWorker::lineCenter(const QTextBlock &block, int positionInBlock) const
{
    if (!block.isValid() || block.layout() == nullptr || m_document == nullptr)
        return 0;
    // The bounding rectangle is in document coordinates, also inside tables,
    // and lays the document out up to the block first.
    const qreal top = m_document->documentLayout()->blockBoundingRect(block).top();
    const QTextLayout *layout = block.layout();
    const QTextLine line = layout->lineForTextPosition(positionInBlock);
    // A block without a line for the position is measured at its upper edge.
    if (!line.isValid())
        return top;
    return top + line.y() + line.height() / 2;
}

qreal ScreenplayPaginatorWorker::cursorLineCenter(const QTextCursor &cursor) const
{
    return lineCenter(cursor.block(), cursor.positionInBlock());
}

// Turns a position within a scene into a height in the document as last laid out; edits still
// waiting for a run do not show. It returns 0 when there is no layout or the scene is not in it,
// which looks the same as the top of the document.
qreal ScreenplayPaginatorWorker::cursorPixelOffset(int cursorPosition, int serialNumber) const
{
    if (m_document == nullptr || cursorPosition < 0 || serialNumber < 0)
        return 0;

    const PaginatorDocumentInsights insights = PaginatorDocumentInsights::fromDocument(m_document);
    if (insights.isEmpty())
        return 0;

    const PaginatorDocumentInsights::BlockRange range = insights.findBySerialNumber(serialNumber);
    if (range.serialNumber < 0 || !range.firstBlock.isValid() || !range.lastBlock.isValid())
        return 0;

    QTextBlock block = range.firstBlock;
    const ScreenplayPaginatorBlockData *data = ScreenplayPaginatorBlockData::get(block);
    if (data == nullptr)
        return 0;
    // The incoming position does not count the heading, so it is measured from the block after it.
    if (data->elementId.isEmpty())
        block = block.next();
    if (!block.isValid())
        return 0;

    const int position = cursorPosition + block.position();
    QTextCursor cursor(m_document);
    cursor.movePosition(QTextCursor::End);
    // Beyond the end the cursor stays on the last position. This can happen while the editor
    // already holds text that has not been paginated; setPosition() would refuse such a value.
    if (position < cursor.position())
        cursor.setPosition(position);
    return cursorLineCenter(cursor);
}

// Does not raise m_requestCount and answers with cursorQueryResponse in every case. The position
// is sent back unchanged, so the receiver can match the answer to its question.
void ScreenplayPaginatorWorker::queryCursor(int cursorPosition, int currentSerialNumber)
{
    const qreal pixelOffset = cursorPixelOffset(cursorPosition, currentSerialNumber);
    const QTime time = ScreenplayPaginator::pixelToTimeLength(pixelOffset, m_format, m_document);
    const qreal page = ScreenplayPaginator::pixelToPageLength(pixelOffset, m_document);
    const int pageNumber = qMax(1, int(std::ceil(page)));

    ScreenplayPaginatorRecord cursorRecord;
    // For a serial number of 0 or less, or one the last run did not report, a default record is
    // sent.
    if (currentSerialNumber > 0) {
        for (const ScreenplayPaginatorRecord &record : std::as_const(m_records)) {
            if (record.serialNumber == currentSerialNumber) {
                cursorRecord = record;
                break;
            }
        }
    }
    emit cursorQueryResponse(cursorPosition, pixelOffset, pageNumber, page, time, cursorRecord);
}
