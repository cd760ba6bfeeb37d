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
#include <QElapsedTimer>
#include <QHash>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>
#include <QThread>
#include <QTimer>

#include <cmath>

struct ScreenplayPaginatorWorker::RunState
{
    struct Formats
    {
        QTextBlockFormat block;
        QTextCharFormat character;
    };

    QTextCursor cursor; // the main cursor, outside dual-dialogue tables
    bool mainBlockFree = true; // the main cursor's block is empty and unclaimed
    int currentAct = -1;
    int currentEpisode = -1;
    QMap<int, BreakRange> breakRanges;
    QTextBlock lastWritten;
    PaginatorDocumentInsights insights;
    QHash<quint64, Formats> formats; // by type, alignment and table flag

    // Of the scene being written.
    QString dualDialogueId;
    QTextTable *table = nullptr;
    QTextCursor leftCursor;
    QTextCursor rightCursor;
    bool leftFree = false;
    bool rightFree = false;
};

namespace {

int pageNumberAt(qreal y, QTextDocument *document)
{
    const qreal pages = ScreenplayPaginator::pixelToPageLength(y, document);
    return qMax(1, int(std::ceil(pages)));
}

} // namespace

void ScreenplayPaginatorWorker::paginate()
{
    if (m_timer != nullptr)
        m_timer->stop();

    if (!m_synchronousSync && m_lastRun.isValid()) {
        const qint64 since = m_lastRun.elapsed();
        if (since < m_interval) {
            // Came due before the interval was over: wait for the rest of it
            // rather than leave the pending edits unpaginated.
            ensureTimer();
            m_timer->start(int(m_interval - since));
            return;
        }
    }

    m_lastRun.start();
    emit paginationStart();

    if (m_contents.isEmpty()) {
        completeEmpty();
        return;
    }

    prepareFormat();
    prepareDocument();

    QElapsedTimer elapsed;
    elapsed.start();

    const bool undoRedo = m_document->isUndoRedoEnabled();
    m_document->setUndoRedoEnabled(false);

    RunState state;
    state.cursor = QTextCursor(m_document);
    state.cursor.movePosition(QTextCursor::Start);

    // One edit block: the document is laid out once at its end instead of
    // after every insertion (ten times faster once a layout exists).
    state.cursor.beginEditBlock();
    bool complete = writeScenes(state);
    state.cursor.endEditBlock();

    QList<ScreenplayPaginatorRecord> records;
    complete = complete && buildRecords(state, records) && completeBreakRecords(state, records);
    m_document->setUndoRedoEnabled(undoRedo);
    if (!complete) {
        completeInterrupted();
        return;
    }

    state.insights.storeIn(m_document);

    const qreal pixelLength = ScreenplayPaginator::documentPixelLength(m_document);
    const qreal pages = ScreenplayPaginator::pixelToPageLength(pixelLength, m_document);
    const int pageCount = qMax(1, int(std::ceil(pages)));
    const QTime totalTime
        = ScreenplayPaginator::pixelToTimeLength(pixelLength, m_format, m_document);
    const QString totalEighths = ScreenplayPaginator::pixelToPageLength1_8(pixelLength, m_document);

    m_records = records;
    emit paginationComplete(m_records, pixelLength, pageCount, totalTime, totalEighths);

    m_interval = qMax(500, int(std::ceil(elapsed.elapsed() / 500.0)) * 500);
}

void ScreenplayPaginatorWorker::completeEmpty()
{
    m_interval = 500;
    if (m_document != nullptr) {
        m_document->clear();
        // The cleared document's blocks are gone; so must be their ranges.
        PaginatorDocumentInsights().storeIn(m_document);
    }
    m_records.clear();
    emit paginationComplete({}, 0, 0, QTime(), QString());
}

void ScreenplayPaginatorWorker::completeInterrupted()
{
    if (m_document != nullptr) {
        m_document->clear();
        PaginatorDocumentInsights().storeIn(m_document);
    }
    emit paginationComplete({}, 0, 0, QTime(), QString());
}

void ScreenplayPaginatorWorker::prepareFormat()
{
    if (m_format == nullptr) {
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
    const qreal width = std::ceil(pageLayout->contentWidth());
    m_document->clear();
    m_document->setDefaultFont(m_format->defaultFont());
    m_document->setTextWidth(width);
    pageLayout->configure(m_document);
}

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
        if (isInterrupted())
            return false;
    }
    return true;
}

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

        if (paragraph.dualDialogueId != state.dualDialogueId) {
            closeDualDialogue(state);
            state.dualDialogueId = paragraph.dualDialogueId;
            if (!state.dualDialogueId.isEmpty()) {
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
            const bool left = paragraph.dualDialogueColumn == SceneDualDialogue::LeftColumn;
            cursor = left ? &state.leftCursor : &state.rightCursor;
            blockFree = left ? &state.leftFree : &state.rightFree;
        }
        // A cue takes its cell's first, empty block; so does the first
        // paragraph of the document. Everything else opens a block.
        if (!*blockFree)
            cursor->insertBlock(QTextBlockFormat(), QTextCharFormat());
        *blockFree = false;

        const bool inTable = state.table != nullptr;
        const quint64 key = (quint64(quint32(paragraph.type)) << 33)
            | (quint64(quint32(paragraph.alignment)) << 1) | quint64(inTable ? 1 : 0);
        auto formats = state.formats.constFind(key);
        if (formats == state.formats.cend()) {
            SceneElementFormat *elementFormat = m_format->elementFormat(paragraph.type);
            RunState::Formats created;
            created.block
                = elementFormat->createQTextBlockFormat(paragraph.alignment, nullptr, inTable);
            created.character = elementFormat->createQTextCharFormat();
            formats = state.formats.insert(key, created);
        }
        cursor->setCharFormat(formats->character);
        cursor->setBlockFormat(formats->block);
        cursor->setBlockCharFormat(formats->character);

        LanguageEngine::insertTextAtCursor(*cursor, paragraph.text, paragraph.formats, false);

        QTextBlock block = cursor->block();
        block.setUserData(new ScreenplayPaginatorBlockData(
            content.serialNumber, paragraph.sceneId, paragraph.elementId, paragraph.type));
        if (!firstBlock.isValid())
            firstBlock = block;
        lastBlock = block;

        const auto spanBreak = [&](int breakSerialNumber) {
            if (breakSerialNumber < 0)
                return;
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

bool ScreenplayPaginatorWorker::buildRecords(
    RunState &state, QList<ScreenplayPaginatorRecord> &records)
{
    records.reserve(m_contents.size());
    int lastPageNumber = -1;
    PaginatorDocumentInsights::BlockRange previous;
    const QTextBlock documentFirstBlock = m_document->firstBlock();

    for (const SceneContent &content : std::as_const(m_contents)) {
        if (isInterrupted())
            return false;

        ScreenplayPaginatorRecord record;
        record.serialNumber = content.serialNumber;

        const PaginatorDocumentInsights::BlockRange range
            = state.insights.findBySerialNumber(content.serialNumber);
        if (range.isValid()) {
            record.firstCursorPosition = range.firstBlock.position();
            record.firstParagraphCursorPosition = record.firstCursorPosition;
            const ScreenplayPaginatorBlockData *data
                = ScreenplayPaginatorBlockData::get(range.firstBlock);
            if (data != nullptr && data->type == SceneElement::Heading
                && range.firstBlock.next().isValid())
                record.firstParagraphCursorPosition = range.firstBlock.next().position();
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

bool ScreenplayPaginatorWorker::completeBreakRecords(
    RunState &state, QList<ScreenplayPaginatorRecord> &records)
{
    if (state.breakRanges.isEmpty())
        return true;

    const QTextBlock documentFirstBlock = m_document->firstBlock();
    for (ScreenplayPaginatorRecord &record : records) {
        if (isInterrupted())
            return false;
        const auto it = state.breakRanges.constFind(record.serialNumber);
        if (it == state.breakRanges.cend() || !it->firstBlock.isValid() || !it->lastBlock.isValid())
            continue;
        fillLengths(record,
            ScreenplayPaginator::blockRangePixelLength(it->firstBlock, it->lastBlock, m_document));
        fillOffsets(record,
            it->blockBefore.isValid() ? ScreenplayPaginator::blockRangePixelLength(
                documentFirstBlock, it->blockBefore, m_document)
                                      : 0);
    }
    return true;
}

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
    for (; block.isValid(); block = block.next()) {
        QTextLayout *layout = block.layout();
        const qreal top = m_document->documentLayout()->blockBoundingRect(block).top();
        for (int i = 0; layout != nullptr && i < layout->lineCount(); ++i) {
            if (isInterrupted())
                return {};
            const QTextLine line = layout->lineAt(i);
            const int position = block.position() + line.textStart();
            if (position >= end && position < documentEnd)
                return breaks;
            const qreal center = top + line.y() + line.height() / 2;
            const int page = pageNumberAt(center, m_document);
            if (page > lastPageNumber) {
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
    if (!line.isValid())
        return top;
    return top + line.y() + line.height() / 2;
}

qreal ScreenplayPaginatorWorker::cursorLineCenter(const QTextCursor &cursor) const
{
    return lineCenter(cursor.block(), cursor.positionInBlock());
}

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
    if (data->elementId.isEmpty())
        block = block.next();
    if (!block.isValid())
        return 0;

    const int position = cursorPosition + block.position();
    QTextCursor cursor(m_document);
    cursor.movePosition(QTextCursor::End);
    if (position < cursor.position())
        cursor.setPosition(position);
    return cursorLineCenter(cursor);
}

void ScreenplayPaginatorWorker::queryCursor(int cursorPosition, int currentSerialNumber)
{
    const qreal pixelOffset = cursorPixelOffset(cursorPosition, currentSerialNumber);
    const QTime time = ScreenplayPaginator::pixelToTimeLength(pixelOffset, m_format, m_document);
    const qreal page = ScreenplayPaginator::pixelToPageLength(pixelOffset, m_document);
    const int pageNumber = qMax(1, int(std::ceil(page)));

    ScreenplayPaginatorRecord cursorRecord;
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
