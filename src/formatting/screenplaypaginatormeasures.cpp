// The synchronous layout and the measures of ScreenplayPaginator.

#include "formatting/screenplaypaginator.h"

#include "core/qobjectserializer.h"
#include "core/utilstmath.h"
#include "formatting/paginatordocumentinsights.h"
#include "formatting/scenecontent.h"
#include "formatting/screenplayformat.h"
#include "formatting/screenplaypagelayout.h"
#include "formatting/screenplaypaginatorblockdata.h"
#include "formatting/screenplaypaginatorworker.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneelement.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QThread>

#include <cmath>

namespace {

// Positive values up to 1e-12 count as zero too, so that a page height this small is never used as
// a divisor.
bool isNearZeroOrNegative(qreal value)
{
    return value <= 0 || qAbs(value) <= 1e-12;
}

// Null counts as not on this thread, so the callers need no null check of their own.
bool onThisThread(const QObject *object)
{
    return object != nullptr && object->thread() == QThread::currentThread();
}

qreal rangePixelLength(const PaginatorDocumentInsights::BlockRange &range, QTextDocument *document)
{
    if (!range.isValid())
        return 0;
    return ScreenplayPaginator::blockRangePixelLength(range.firstBlock, range.lastBlock, document);
}

} // namespace

const QString ScreenplayPaginator::paperSizeJsonKey = QStringLiteral("#paperSize");

QJsonObject ScreenplayPaginator::formatJson(ScreenplayFormat *format)
{
    if (format == nullptr)
        return QJsonObject();
    QJsonObject json = QObjectSerializer::toJson(format);
    // The paper size is taken from the page layout and added as a plain number, next to what the
    // serializer writes for the format itself.
    json.insert(paperSizeJsonKey, int(format->pageLayout()->paperSize()));
    return json;
}

bool ScreenplayPaginator::paginateIntoDocument(
    Screenplay *screenplay, ScreenplayFormat *format, QTextDocument *document)
{
    if (document == nullptr)
        return false;

    // The worker lives only for this call. Synchronous mode is therefore set before any request: a
    // layout put off until later would find no worker left to run it.
    ScreenplayPaginatorWorker worker(document, format);
    worker.setSynchronousSync(true);
    // The format goes in ahead of the content, so that the layout started by reset() already has
    // it.
    if (format != nullptr)
        worker.useFormat(formatJson(format));
    if (screenplay != nullptr)
        worker.reset(SceneContent::fromScreenplay(screenplay));
    // True says that there was a document to write to; a null screenplay sends no content and
    // still gives true.
    return true;
}

bool ScreenplayPaginator::paginateIntoDocument(
    const QList<SceneContent> &screenplay, const QJsonObject &format, QTextDocument *document)
{
    // Only the document is tied to a thread here. The screenplay and the format come as values,
    // which is what lets a thread other than the GUI's call this overload.
    if (!onThisThread(document))
        return false;

    ScreenplayPaginatorWorker worker(document);
    worker.setSynchronousSync(true);
    if (!format.isEmpty())
        worker.useFormat(format);
    worker.reset(screenplay);
    return true;
}

QTextDocument *ScreenplayPaginator::paginatedDocument(
    Screenplay *screenplay, ScreenplayFormat *format, QObject *parent)
{
    // The screenplay and the format are both required, while the parent may be null; the caller
    // then owns the returned document. A parent must live on this thread because a QObject cannot
    // have a parent on another one.
    if (!onThisThread(screenplay) || !onThisThread(format)
        || (parent != nullptr && !onThisThread(parent)))
        return nullptr;

    auto *document = new QTextDocument(parent);
    paginateIntoDocument(screenplay, format, document);
    return document;
}

qreal ScreenplayPaginator::blockRangePixelLength(
    const QTextBlock &from, const QTextBlock &until, QTextDocument *document)
{
    if (!from.isValid() || !until.isValid() || !onThisThread(document))
        return 0;
    QAbstractTextDocumentLayout *layout = document->documentLayout();
    // The union reaches from the top of one block to the bottom of the other, so whatever lies
    // between them counts, gaps included. A block at 100 with height 20 and one at 300 with height
    // 40 give 240, not 60.
    const QRectF rect = layout->blockBoundingRect(from).united(layout->blockBoundingRect(until));
    return rect.height();
}

qreal ScreenplayPaginator::documentPixelLength(QTextDocument *document)
{
    if (!onThisThread(document))
        return 0;
    return document->documentLayout()->documentSize().height();
}

qreal ScreenplayPaginator::scenePixelLength(Scene *scene, QTextDocument *document)
{
    if (!onThisThread(scene) || !onThisThread(document))
        return 0;
    const PaginatorDocumentInsights insights = PaginatorDocumentInsights::fromDocument(document);
    return rangePixelLength(insights.findBySceneId(scene->id()), document);
}

qreal ScreenplayPaginator::paragraphPixelLength(SceneElement *paragraph, QTextDocument *document)
{
    if (!onThisThread(paragraph) || !onThisThread(document) || paragraph->scene() == nullptr)
        return 0;

    const QString sceneId = paragraph->scene()->id();
    const QString elementId = paragraph->id();
    const PaginatorDocumentInsights::BlockRange range
        = PaginatorDocumentInsights::fromDocument(document).findBySceneId(sceneId);
    if (!range.isValid())
        return 0;

    // Only the scene's own blocks are walked, and blocks without pagination data are passed over.
    // The test for the last block comes after the match, so that the last block is still looked
    // at.
    for (QTextBlock block = range.firstBlock; block.isValid(); block = block.next()) {
        const ScreenplayPaginatorBlockData *data = ScreenplayPaginatorBlockData::get(block);
        if (data != nullptr && data->sceneId == sceneId && data->elementId == elementId)
            return document->documentLayout()->blockBoundingRect(block).height();
        if (block == range.lastBlock)
            break;
    }
    return 0;
}

qreal ScreenplayPaginator::elementPixelLength(ScreenplayElement *element, QTextDocument *document)
{
    if (!onThisThread(element) || !onThisThread(document) || element->isOmitted())
        return 0;

    // A break has no length of its own here but the sum of its scene entries. Only scene entries
    // are passed on, so the recursion goes one level deep, and omitted ones add 0 through the
    // check above: scenes of 300 and 450 pixels and an omitted one give 750.
    if (element->elementType() == ScreenplayElement::BreakElementType) {
        Screenplay *screenplay = element->screenplay();
        if (screenplay == nullptr)
            return 0;
        qreal sum = 0;
        const QList<int> rows = screenplay->sceneElementsInBreak(element);
        for (int row : rows) {
            ScreenplayElement *sceneElement = screenplay->elementAt(row);
            if (sceneElement != nullptr
                && sceneElement->elementType() == ScreenplayElement::SceneElementType)
                sum += elementPixelLength(sceneElement, document);
        }
        return sum;
    }

    // The search goes by serial number, not by scene id as in scenePixelLength(), since a scene id
    // could not tell apart two entries showing the same scene.
    const PaginatorDocumentInsights insights = PaginatorDocumentInsights::fromDocument(document);
    return rangePixelLength(insights.findBySerialNumber(element->serialNumber()), document);
}

qreal ScreenplayPaginator::pixelToPageLength(qreal pixels, QTextDocument *document)
{
    if (isNearZeroOrNegative(pixels) || !onThisThread(document))
        return 0;
    // The whole page height is the unit: 1500 pixels on pages of 1000 make 1.5 pages. Without a
    // usable height the result is 0 instead of a division by zero.
    const qreal pageHeight = document->pageSize().height();
    if (isNearZeroOrNegative(pageHeight))
        return 0;
    return pixels / pageHeight;
}

QString ScreenplayPaginator::pixelToPageLength1_8(qreal pixels, QTextDocument *document)
{
    const qreal pages = pixelToPageLength(pixels, document);
    // std::round rounds halves away from zero.
    const int eighths = qMax(1, int(std::round(pages * 8)));
    return QString::number(eighths) + QStringLiteral("/8");
}

QTime ScreenplayPaginator::pixelToTimeLength(
    qreal pixels, ScreenplayFormat *format, QTextDocument *document)
{
    if (isNearZeroOrNegative(pixels) || !onThisThread(format) || !onThisThread(document))
        return QTime();
    const qreal pages = pixelToPageLength(pixels, document);
    // Part seconds round up, so that a very short piece still takes time: at 60 seconds a page,
    // 0.01 pages are 0.6 seconds and become 1.
    const int seconds = int(std::ceil(pages * format->secondsPerPage()));
    return Utils::TMath::secondsToTime(seconds);
}
