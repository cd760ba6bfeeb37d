// Page-level work of ScreenplayTextDocument: time per page, page boundaries,
// page count and total time, the current page, lengths of element ranges and
// printing.

#include "formatting/screenplaytextdocument.h"

#include "core/utilstmath.h"

#include "formatting/headerfooter.h"
#include "formatting/pagewalk.h"
#include "formatting/printerobject.h"
#include "formatting/qtextdocumentpagedprinter.h"
#include "formatting/screenplayformat.h"
#include "formatting/screenplaypagelayout.h"
#include "formatting/screenplayparagraphblockdata.h"
#include "formatting/watermark.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneelement.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>

#include <cmath>

namespace {

// Hours count here because the total time of a long screenplay can pass one hour. Milliseconds are
// dropped.
int screenplayTextDocumentSeconds(const QTime &time)
{
    return time.hour() * 3600 + time.minute() * 60 + time.second();
}

} // namespace

int ScreenplayTextDocument::headingFontPointSize(int level)
{
    static const int sizes[] = { 22, 20, 18, 16, 14 };
    // The level is clamped into the table, so a negative level gives 22 and every level above 4
    // gives 14.
    return sizes[qBound(0, level, 4)];
}

QString ScreenplayTextDocument::timeToString(const QTime &time)
{
    if (time == QTime(0, 0, 0))
        return QStringLiteral("00:00");
    // The hour appears only once it is reached: 75 seconds reads "1:15" and 3675 seconds reads
    // "1:01:15". Exactly zero is handled above because this pattern would give "0:00".
    return time.toString(time.hour() == 0 ? QStringLiteral("m:ss") : QStringLiteral("H:mm:ss"));
}

int ScreenplayTextDocument::secondsPerPage() const
{
    return m_timePerPage.minute() * 60 + m_timePerPage.second();
}

void ScreenplayTextDocument::setSecondsPerPage(int value)
{
    // Clamps before splitting, since QTime takes at most 59 in its seconds field: 90 becomes 1:30,
    // and 1000 becomes 300, stored as 5:00.
    const int seconds = qBound(15, value, 300);
    setTimePerPage(QTime(0, seconds / 60, seconds % 60));
}

void ScreenplayTextDocument::setTimePerPage(const QTime &value)
{
    if (m_timePerPage == value)
        return;
    m_timePerPage = value;
    emit timePerPageChanged();
    // The page time feeds the total time, so the boundaries are evaluated again by timer rather
    // than inside the setter.
    startPageBoundaryTimer();
}

// Shared gate of the length methods. A null "to" means the single element "from". Both elements
// must belong to this screenplay; the row pointers must be valid and hold usable rows only when
// the result is true.
bool ScreenplayTextDocument::inPaginationRange(
    ScreenplayElement *from, ScreenplayElement *to, int *fromRow, int *toRow) const
{
    Screenplay *screenplay = m_screenplay;
    if (screenplay == nullptr || m_formatting.isNull() || m_textDocument == nullptr
        || from == nullptr || from->screenplay() != screenplay)
        return false;
    if (to != nullptr && to->screenplay() != screenplay)
        return false;
    *fromRow = screenplay->indexOfElement(from);
    *toRow = to != nullptr ? screenplay->indexOfElement(to) : *fromRow;
    // Also refuses an element that has no row and a range whose end lies above its start.
    return *fromRow >= 0 && *toRow >= *fromRow;
}

qreal ScreenplayTextDocument::scenePixelLength(const SceneBlocks &blocks) const
{
    if (!blocks.isValid())
        return 0;
    // From the space above the scene to the bottom of its last paragraph.
    QAbstractTextDocumentLayout *layout = m_textDocument->documentLayout();
    // The block's rectangle starts below its top margin, so the margin is taken off to include it.
    // With a rectangle top of 120, a margin of 20 and a last bottom of 300, the length is 300 -
    // 100 = 200.
    const qreal top = layout->blockBoundingRect(blocks.first).top()
        - blocks.first.blockFormat().topMargin();
    return layout->blockBoundingRect(blocks.last).bottom() - top;
}

qreal ScreenplayTextDocument::lengthInPixels(ScreenplayElement *from, ScreenplayElement *to) const
{
    int fromRow = 0;
    int toRow = 0;
    if (!inPaginationRange(from, to, &fromRow, &toRow))
        return 0;

    qreal length = 0;
    // Both end rows are included. A row whose element has no valid blocks in the document adds 0.
    for (int row = fromRow; row <= toRow; ++row)
        length += scenePixelLength(findSceneBlocks(m_screenplay->elementAt(row)));
    return length;
}

qreal ScreenplayTextDocument::lengthInPages(ScreenplayElement *from, ScreenplayElement *to) const
{
    const qreal pixels = lengthInPixels(from, to);
    // This return also covers a null document, for which lengthInPixels gives 0. It has to stay
    // ahead of the lines below, which use the document unchecked.
    if (qAbs(pixels) < 1e-12)
        return 0;
    const QTextFrameFormat rootFormat = m_textDocument->rootFrame()->frameFormat();
    const qreal bodyHeight
        = m_textDocument->pageSize().height() - rootFormat.topMargin() - rootFormat.bottomMargin();
    if (qAbs(bodyHeight) < 1e-12)
        return 0;
    // Measured against the height between the margins, not the whole sheet: 1350 pixels with a
    // body of 900 make 1.5 pages.
    return pixels / bodyHeight;
}

QTime ScreenplayTextDocument::lengthInTime(ScreenplayElement *from, ScreenplayElement *to) const
{
    // The seconds are cut off, not rounded: 1.51 pages at 60 seconds each give 90.6, so 90. The
    // total time in evaluatePageBoundaries is rounded up instead.
    return Utils::TMath::secondsToTime(int(secondsPerPage() * lengthInPages(from, to)));
}

QString ScreenplayTextDocument::lengthInTimeAsString(
    ScreenplayElement *from, ScreenplayElement *to) const
{
    return timeToString(lengthInTime(from, to));
}

void ScreenplayTextDocument::print(QObject *printerObject)
{
    // The override cursor needs a GUI application, so a console run skips it. Override cursors
    // stack in Qt, so every path from here must reach the restore at the end.
    const bool gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
    if (gui)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);

    if (m_textDocument != nullptr && !m_screenplay.isNull() && !m_formatting.isNull()) {
        // A running reload timer means the document lags behind the screenplay, so it is loaded at
        // once instead of printing old text.
        if (m_reloadTimer.isActive() || m_textDocument->isEmpty())
            loadScreenplayNow();

        QPagedPaintDevice *device = nullptr;
        if (auto *writer = qobject_cast<QPdfWriter *>(printerObject)) {
            writer->setTitle(m_screenplay->title());
            writer->setCreator(QCoreApplication::applicationName() + QLatin1Char(' ')
                + QCoreApplication::applicationVersion() + QStringLiteral(" PdfWriter"));
            writer->setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
            device = writer;
        } else if (auto *printer = qobject_cast<PrinterObject *>(printerObject)) {
            printer->setDocName(m_screenplay->title());
            printer->setCreator(QCoreApplication::applicationName() + QLatin1Char(' ')
                + QCoreApplication::applicationVersion() + QStringLiteral(" PdfWriter"));
            if (printer->outputFormat() == QPrinter::PdfFormat)
                printer->setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
            device = printer;
        }
        if (device != nullptr) {
            m_formatting->pageLayout()->configure(device);
            // Must follow configure, so that these margins are the ones that stand: 0.2 inch left
            // and right, 0.1 inch top and bottom.
            device->setPageMargins(QMarginsF(0.2, 0.1, 0.2, 0.1), QPageLayout::Inch);
        }

        QTextDocumentPagedPrinter printer;
        printer.header()->setVisibleFromPageOne(!m_titlePage);
        printer.footer()->setVisibleFromPageOne(!m_titlePage);
        printer.watermark()->setVisibleFromPageOne(!m_titlePage);
        printer.print(m_textDocument, device);
    }

    if (gui)
        QGuiApplication::restoreOverrideCursor();
}

void ScreenplayTextDocument::applyPageLayout()
{
    QTextDocument *document = m_textDocument;
    ScreenplayFormat *formatting = m_formatting;
    if (document == nullptr || formatting == nullptr)
        return;

    const QFont font = formatting->defaultFont();
    // Setting the default font makes Qt lay out the whole document again, so an equal font is not
    // set.
    if (document->defaultFont() != font)
        document->setDefaultFont(font);
    formatting->pageLayout()->configure(document);
}

// Each signal is sent only for a real change. During pageCountChanged the total time still has its
// former value.
void ScreenplayTextDocument::setPageCountAndTotalTime(int pageCount, const QTime &totalTime)
{
    if (m_pageCount != pageCount) {
        m_pageCount = pageCount;
        emit pageCountChanged();
    }
    if (m_totalTime != totalTime) {
        m_totalTime = totalTime;
        emit totalTimeChanged();
    }
}

void ScreenplayTextDocument::evaluatePageBoundaries(bool updateCurrentPage)
{
    QList<QPair<int, int>> boundaries;
    QTextDocument *document = m_textDocument;
    Screenplay *screenplay = m_screenplay;

    if (document != nullptr && screenplay != nullptr && !m_formatting.isNull()) {
        applyPageLayout();

        // The geometry the document was given, so that a custom resolution of
        // the page layout does not skew the page rectangles.
        const QTextFrameFormat rootFormat = document->rootFrame()->frameFormat();
        const QSizeF paper = document->pageSize();
        const QMarginsF margins(rootFormat.leftMargin(), rootFormat.topMargin(),
            rootFormat.rightMargin(), rootFormat.bottomMargin());
        QAbstractTextDocumentLayout *layout = document->documentLayout();
        const int characterCount = document->characterCount();
        const int pageCount = document->pageCount();

        // The paragraphs are looked at once, in order: a hit test at a page's
        // edge would look at everything after it.
        PageWalk walk(document);
        // Stands only if the document reports no pages; the count then rounds up to 1.
        qreal pages = 0.1;
        for (int page = 0; page < pageCount; ++page) {
            const QRectF body = QRectF(0, page * paper.height(), paper.width(), paper.height())
                                    .marginsRemoved(margins);
            // Each later page starts one past the previous end, which keeps the ranges in order
            // and without overlap. evaluateCurrentPage relies on this step of one.
            const int first = page == 0 ? qMax(0, walk.startAtOrBelow(0))
                                        : boundaries.last().second + 1;
            int last = characterCount - 1;
            if (page < pageCount - 1) {
                // The end is taken from the next page's top edge. A negative result means no
                // paragraph starts there or below, so the page runs to the end of the document.
                last = walk.startAtOrBelow((page + 1) * paper.height());
                if (last < 0)
                    last = characterCount - 1;
            }
            boundaries.append(qMakePair(first, last));

            if (page == pageCount - 1) {
                ScreenplayElement *lastElement = screenplay->elementCount() > 0
                    ? screenplay->elementAt(screenplay->elementCount() - 1)
                    : nullptr;
                if (lastElement == nullptr) {
                    // Without elements a page is still counted: 0.01 rounds up to 1 page, and at
                    // 60 seconds per page to 1 second.
                    pages = 0.01;
                } else {
                    pages = pageCount;
                    if (const SceneBlocks blocks = findSceneBlocks(lastElement);
                        blocks.isValid() && body.height() > 0) {
                        const QRectF rect = layout->blockBoundingRect(blocks.last);
                        // Counts the last page only as far as the text fills it. With 3 pages, a
                        // body from 2100 that is 800 high and a last bottom of 2500, this is 400 /
                        // 800 + 2 = 2.5 pages, shown as 3 and timed at 150 seconds for 60 per
                        // page.
                        pages = (rect.bottom() - body.top()) / body.height() + (pageCount - 1);
                    }
                }
            }
        }

        const int seconds = int(std::ceil(screenplayTextDocumentSeconds(m_timePerPage) * pages));
        setPageCountAndTotalTime(int(std::ceil(pages)), Utils::TMath::secondsToTime(seconds));
    } else {
        // Nothing laid out: no page count or time of an earlier layout stays.
        setPageCountAndTotalTime(0, QTime(0, 0, 0));
    }

    // Stored after the count and time were announced, so slots of those signals still see the
    // former boundaries.
    m_pageBoundaries = boundaries;
    emit pageBoundariesChanged();
    // evaluateCurrentPage calls back with false when there are no boundaries; the flag keeps the
    // two from calling each other endlessly.
    if (updateCurrentPage)
        evaluateCurrentPage();
}

void ScreenplayTextDocument::evaluateCurrentPage()
{
    Screenplay *screenplay = m_screenplay;
    Scene *scene = m_activeScene;
    QTextDocument *document = m_textDocument;
    if (screenplay == nullptr || scene == nullptr || document == nullptr || m_formatting.isNull()
        || screenplay->currentElementIndex() < 0 || document->isEmpty()) {
        setCurrentPageAndPosition(0, 0);
        return;
    }

    // The current element, not the first one that shows the scene: a scene
    // can be placed more than once.
    ScreenplayElement *element = screenplay->elementAt(screenplay->currentElementIndex());
    // The active scene and the current element can disagree; then there are no blocks and the
    // position is reset.
    const SceneBlocks blocks = element != nullptr && element->scene() == scene
        ? findSceneBlocks(element)
        : SceneBlocks();
    if (!blocks.isValid()) {
        setCurrentPageAndPosition(0, 0);
        return;
    }

    const int end = document->characterCount() - 1;
    // The end is the divisor of the relative position below, so zero must not get through.
    if (end <= 0) {
        setCurrentPageAndPosition(0, 0);
        return;
    }
    if (m_pageBoundaries.isEmpty())
        evaluatePageBoundaries(false);

    // The scene's cursor counts from its first paragraph, after the heading.
    QTextBlock block = blocks.first;
    const ScreenplayParagraphBlockData *data = ScreenplayParagraphBlockData::get(block);
    if (data == nullptr || data->element() == nullptr
        || data->element()->type() == SceneElement::Heading)
        block = block.next();
    // Turns the scene's cursor into a document position: cursor 30 in a paragraph starting at 420
    // gives 450.
    const int position = scene->cursorPosition() + block.position();

    for (int page = 0; page < m_pageBoundaries.size(); ++page) {
        const QPair<int, int> &pair = m_pageBoundaries.at(page);
        // Taking one off the start makes the ranges meet. With pages (0, 500) and (501, 900),
        // position 499 is on page 1 and position 500 on page 2.
        if (pair.first - 1 <= position && position < pair.second) {
            setCurrentPageAndPosition(page + 1, qreal(position) / end);
            return;
        }
    }
    // Reached by a position at or past the last range's end, such as the very end of the document.
    setCurrentPageAndPosition(m_pageCount, 1);
}

void ScreenplayTextDocument::setCurrentPageAndPosition(int page, qreal position)
{
    // While there are pages, a caller's 0 becomes page 1; page 0 is reported only when the page
    // count is 0.
    const int newPage = m_pageCount <= 0 ? 0 : qBound(1, page, m_pageCount);
    if (m_currentPage != newPage) {
        m_currentPage = newPage;
        emit currentPageChanged();
    }

    const qreal newPosition = m_pageCount <= 0 ? 0 : qBound(0.0, position, 1.0);
    // qFuzzyCompare does not work against zero, so both sides are shifted by one.
    if (!qFuzzyCompare(m_currentPosition + 1, newPosition + 1)) {
        m_currentPosition = newPosition;
        emit currentPositionChanged();
    }

    // Worked out even if the position stayed the same, because the total time may have changed. A
    // total of 150 seconds at position 0.5 gives 75 seconds.
    const QTime time = Utils::TMath::secondsToTime(
        int(screenplayTextDocumentSeconds(m_totalTime) * m_currentPosition));
    if (m_currentTime != time) {
        m_currentTime = time;
        emit currentTimeChanged();
    }
}

void ScreenplayTextDocument::superImposeStructure(const QJsonObject &model)
{
    Q_UNUSED(model)
}
