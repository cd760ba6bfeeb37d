/*
 * Turns a screenplay into rows, for scene headings, action and character paragraphs, that tie a
 * vertical position in a laid-out text document to a time. A change of screenplay, document or
 * format restarts a timer, whose timeout leads to reloadDocument: it writes the text, reads
 * positions from the layout and derives default times from them. Times stored in a JSON file then
 * replace the computed ones, or the file is created. Edits change rows and save them again, while
 * the lookups interpolate between neighbouring rows. They rely on a row's number being its index
 * and on offsets ascending.
 */
#include "formatting/screenplaytextdocumentoffsets.h"

#include "formatting/sceneelementformat.h"
#include "formatting/screenplayformat.h"
#include "formatting/screenplaypagelayout.h"
#include "languages/languageengine.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneelement.h"
#include "model/screenplay/sceneheading.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTime>
#include <QTimer>
#include <QUrl>
#include <QVersionNumber>

#include <algorithm>
#include <functional>
#include <cmath>

namespace {

const QString kRow = QStringLiteral("row");
const QString kType = QStringLiteral("type");
const QString kPageNumber = QStringLiteral("pageNumber");
const QString kPixelOffset = QStringLiteral("pixelOffset");
const QString kTimestamp = QStringLiteral("timestamp");
const QString kDefaultTimestamp = QStringLiteral("defaultTimestamp");
const QString kLocked = QStringLiteral("locked");
const QString kTimeManuallySet = QStringLiteral("timeManuallySet");
const QString kId = QStringLiteral("id");
const QString kNumber = QStringLiteral("number");
const QString kParagraphIndex = QStringLiteral("paragraphIndex");
const QString kSnippet = QStringLiteral("snippet");
const QString kVersion = QStringLiteral("version");

// An int, so that it compares directly with the type number read from an item. The closing "THE
// END" row carries it too.
constexpr int kHeadingType = SceneElement::Heading;
// The last row has no successor to interpolate towards, so both conversions give it this many
// pixels and kTailMs of extent.
constexpr int kTailPixels = 20;
constexpr int kTailMs = 500;
constexpr qint64 kDayMs = 86400000;

// A heading with the rows that follow it up to the next heading. loadOffsets compares group by
// group, so a scene with changed paragraphs does not cost the other scenes their stored times.
struct OffsetGroup
{
    QJsonObject heading;
    QList<QJsonObject> items;
};

// Every heading item starts a group; items before the first heading belong to
// none, and values that are not (or empty) objects are ignored.
QList<OffsetGroup> offsetGroupsOf(const QJsonArray &array)
{
    // Types heading, action, character, heading, action give two groups, with two items and one.
    QList<OffsetGroup> groups;
    for (const QJsonValue &value : array) {
        const QJsonObject item = value.toObject();
        if (item.isEmpty())
            continue;
        if (item.value(kType).toInt() == kHeadingType)
            groups.append(OffsetGroup { item, {} });
        else if (!groups.isEmpty())
            groups.last().items.append(item);
    }
    return groups;
}

// Rows of one scene share the scene's id, so this tells them apart only by type; the caller pairs
// them by position. Text is not compared, so a reworded paragraph still matches.
bool isSameOffsetItem(const QJsonObject &a, const QJsonObject &b)
{
    return a.value(kId).toString() == b.value(kId).toString()
        && a.value(kType).toInt() == b.value(kType).toInt();
}

// Takes over only what a user can change. Offset, page and default time stay those of the current
// layout, and a key absent from the source reads as 0 or false.
void copyOffsetTime(QJsonObject &to, const QJsonObject &from)
{
    to.insert(kTimestamp, from.value(kTimestamp).toInteger());
    to.insert(kLocked, from.value(kLocked).toBool());
    to.insert(kTimeManuallySet, from.value(kTimeManuallySet).toBool());
}

// Leaves the lock flag alone; callers skip locked items before they get here.
void resetOffsetTime(QJsonObject &item)
{
    item.insert(kTimestamp, item.value(kDefaultTimestamp).toInteger());
    item.insert(kTimeManuallySet, false);
}

qint64 timeOfDay(qint64 ms)
{
    // The remainder keeps the sign of ms, so a negative time needs one day added: -1000 becomes
    // 86399000.
    const qint64 r = ms % kDayMs;
    return r < 0 ? r + kDayMs : r;
}

QString offsetsOutOfSyncMessage()
{
    return QStringLiteral("Data stored in offsets-file is out of sync with the current "
                          "screenplay. Recomputed time offsets will be used instead.");
}

} // namespace

ScreenplayTextDocumentOffsets::ScreenplayTextDocumentOffsets(QObject *parent)
    : GenericArrayModel(parent)
{
    // The names added to the default item's keys are those that reloadDocument fills in where they
    // apply; the number, for one, is given to heading rows only.
    setObjectMembers(defaultOffsetItem().keys()
        + QStringList { kId, kNumber, kParagraphIndex, kSnippet, kVersion });
    m_document = new QTextDocument(this);
    m_reloadTimer = new QTimer(this);
    m_reloadTimer->setSingleShot(true);
    // With a zero interval and a single shot, several changes made in one turn of the event loop
    // end in one timeout.
    m_reloadTimer->setInterval(0);
    connect(m_reloadTimer, &QTimer::timeout, this, &ScreenplayTextDocumentOffsets::onReloadTimeout);
}

ScreenplayTextDocumentOffsets::~ScreenplayTextDocumentOffsets() = default;

// Also the answer of the lookups when nothing is found: callers recognise it by the row of -1.
QJsonObject ScreenplayTextDocumentOffsets::defaultOffsetItem()
{
    return QJsonObject { { kRow, -1 }, { kType, -1 }, { kPageNumber, -1 }, { kPixelOffset, 0.0 },
        { kTimestamp, 0 }, { kDefaultTimestamp, 0 }, { kLocked, false },
        { kTimeManuallySet, false } };
}

void ScreenplayTextDocumentOffsets::setScreenplay(Screenplay *screenplay)
{
    if (m_screenplay == screenplay)
        return;
    disconnectFromScreenplay();
    m_screenplay = screenplay;
    if (screenplay != nullptr) {
        // Edits inside a scene do not change the screenplay's element list,
        // yet they move every item after them.
        const auto reload = [this] { m_reloadTimer->start(); };
        // The handles are kept so that disconnectFromScreenplay removes just these connections and
        // leaves others to the same screenplay in place.
        m_screenplayConnections = {
            connect(screenplay, &Screenplay::screenplayChanged, m_reloadTimer, reload),
            connect(screenplay, &Screenplay::elementSceneContentChanged, m_reloadTimer, reload),
            connect(screenplay, &Screenplay::elementSceneHeadingChanged, m_reloadTimer, reload),
            connect(screenplay, &Screenplay::elementSceneElementChanged, m_reloadTimer, reload),
        };
    }
    m_reloadTimer->start();
    emit screenplayChanged();
}

void ScreenplayTextDocumentOffsets::disconnectFromScreenplay()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_screenplayConnections))
        QObject::disconnect(connection);
    m_screenplayConnections.clear();
}

// Unlike setScreenplay(nullptr), this restarts the timer and emits the signal even when no
// screenplay was set.
void ScreenplayTextDocumentOffsets::resetScreenplay()
{
    disconnectFromScreenplay();
    m_screenplay = nullptr;
    m_reloadTimer->start();
    emit screenplayChanged();
}

// Null stands for a fresh document owned by this object, which is why it gets past the early
// return. A document passed in is cleared and rewritten by the next reload, so it must not hold
// content of its own.
void ScreenplayTextDocumentOffsets::setDocument(QTextDocument *document)
{
    if (m_document == document && document != nullptr)
        return;
    QTextDocument *old = m_document;
    // Only a document parented to this object is deleted; one handed in from outside stays with
    // its owner.
    if (old != nullptr && old->parent() == this)
        old->deleteLater();
    m_document = document != nullptr ? document : new QTextDocument(this);
    m_reloadTimer->start();
    emit documentChanged();
}

void ScreenplayTextDocumentOffsets::resetDocument()
{
    setDocument(nullptr);
}

void ScreenplayTextDocumentOffsets::setFormat(ScreenplayFormat *format)
{
    if (m_format == format)
        return;
    QObject::disconnect(m_formatConnection);
    m_format = format;
    // QTimer::start is overloaded; qOverload<>() selects the one without arguments, which keeps
    // the zero interval.
    if (format != nullptr)
        m_formatConnection = connect(
            format, &ScreenplayFormat::formatChanged, m_reloadTimer, qOverload<>(&QTimer::start));
    m_reloadTimer->start();
    emit formatChanged();
}

void ScreenplayTextDocumentOffsets::resetFormat()
{
    QObject::disconnect(m_formatConnection);
    m_format = nullptr;
    m_reloadTimer->start();
    emit formatChanged();
}

// An existing file overrides the times of the current rows; otherwise the current rows are written
// to the new name. With no rows yet, both calls return without effect, and reloadDocument makes
// the same choice once it has built them.
void ScreenplayTextDocumentOffsets::setFileName(const QString &fileName)
{
    if (m_fileName == fileName)
        return;
    m_fileName = fileName;
    emit fileNameChanged();
    if (QFile::exists(m_fileName))
        loadOffsets();
    else
        saveOffsets();
}

void ScreenplayTextDocumentOffsets::setBusy(bool value)
{
    if (m_busy == value)
        return;
    m_busy = value;
    emit busyChanged();
}

void ScreenplayTextDocumentOffsets::setErrorMessage(const QString &message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = message;
    emit errorMessageChanged();
}

void ScreenplayTextDocumentOffsets::clearErrorMessage()
{
    setErrorMessage(QString());
}

// Places the offsets file beside the media file. Only the last extension is dropped, so
// "/a/take.2.mp4" yields "/a/take.2" followed by the suffix. A string without the file scheme is
// taken as a path.
QString ScreenplayTextDocumentOffsets::fileNameFrom(const QString &mediaFileNameOrUrl)
{
    QString path = mediaFileNameOrUrl;
    if (path.startsWith(QLatin1String("file://")))
        path = QUrl(path).toLocalFile();
    const QFileInfo info(path);
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName()
        + QLatin1String(" Queldad View Offsets.json");
}

// Hours appear only when there are some: 65000 gives "1:05" and 3661000 gives "1:01:01". Times
// wrap at a full day, because QTime holds less than 24 hours.
QString ScreenplayTextDocumentOffsets::timestampToString(int timeInMs)
{
    if (timeInMs <= 0)
        return QStringLiteral("0:00 min");
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(timeOfDay(timeInMs)));
    if (time == QTime(0, 0))
        return QStringLiteral("0:00");
    return time.toString(time.hour() == 0 ? QStringLiteral("m:ss") : QStringLiteral("H:mm:ss"));
}

void ScreenplayTextDocumentOffsets::onReloadTimeout()
{
    if (!m_format.isNull() && !m_screenplay.isNull() && !m_document.isNull()
        && m_screenplay->elementCount() > 0) {
        // A reload is already waiting. It reads screenplay, format and document when it runs, so a
        // change made in the meantime is included.
        if (m_busy)
            return;
        setBusy(true);
        // The delay lets a burst of edits settle before the layout is redone.
        QTimer::singleShot(100, this, [this] {
            reloadDocument();
            setBusy(false);
        });
        return;
    }
    setBusy(false);
    setArray(QJsonArray());
}

// Works in two passes: first the whole text is written and the block number of each row noted,
// then the positions are read. Positions cannot be taken while writing, since the layout is only
// brought up to date once the edit block has ended.
void ScreenplayTextDocumentOffsets::reloadDocument()
{
    // Checked again because these objects can go away during the delay before this call.
    if (m_format.isNull() || m_screenplay.isNull() || m_document.isNull()) {
        setArray(QJsonArray());
        return;
    }

    const QRectF contentRect = m_format->pageLayout()->paintRect();
    qreal contentWidth = contentRect.width();
    const qreal contentHeight = contentRect.height();
    // Written as a negation so that NaN is caught as well as zero and negative heights.
    if (!(contentHeight > 0)) {
        // Without a page height no time can be derived from a position.
        setArray(QJsonArray());
        return;
    }
    // Time runs evenly down the page: at 60 seconds per page and a content height of 800 pixels, a
    // pixel is worth 75 ms.
    const qreal msPerPixel = m_format->secondsPerPage() * 1000.0 / contentHeight;
    const QString version
        = QVersionNumber::fromString(QCoreApplication::applicationVersion()).toString();

    QTextDocument *document = m_document;
    document->clear();
    document->setTextWidth(contentWidth);
    document->setDefaultFont(m_format->defaultFont());

    // What is known about a row while the text is being written; the block number leads back to
    // its position once the layout is ready.
    struct PendingItem
    {
        int blockNumber;
        QJsonObject item;
        QString text;
    };
    QList<PendingItem> pending;
    // The returned pointer goes into the pending list and holds only until the next call, as
    // appending can move the elements. Fill in the extra keys before making another item.
    const auto makeItem
        = [&pending](int blockNumber, int type, const QString &id, const QString &text) {
              QJsonObject item = defaultOffsetItem();
              item.insert(kType, type);
              item.insert(kId, id);
              pending.append(PendingItem { blockNumber, item, text });
              return &pending.last().item;
          };

    QTextCursor cursor(document);
    cursor.beginEditBlock();
    const auto writeParagraph
        = [&](SceneElementFormat *format, int alignment, const QString &text) {
              // An empty document already has one block, which the first paragraph uses; a new
              // block is opened only once text stands before the cursor.
              if (cursor.position() > 0)
                  cursor.insertBlock();
              if (format != nullptr) {
                  cursor.setBlockFormat(format->createQTextBlockFormat(alignment, &contentWidth));
                  cursor.setCharFormat(format->createQTextCharFormat(&contentWidth));
              }
              LanguageEngine::determineBoundariesAndInsertText(cursor, text);
          };

    for (int i = 0; i < m_screenplay->elementCount(); ++i) {
        const ScreenplayElement *element = m_screenplay->elementAt(i);
        // Elements without a scene write no text and get no row.
        const Scene *scene = element != nullptr ? element->scene() : nullptr;
        if (scene == nullptr)
            continue;
        const QString headingText = scene->heading()->text();
        if (scene->heading()->isEnabled())
            writeParagraph(m_format->elementFormat(SceneElement::Heading), 0, headingText);
        // The row is made even if the heading is disabled and wrote nothing, because grouping and
        // scene navigation need a heading row for the scene. It then refers to the block written
        // last.
        QJsonObject *heading
            = makeItem(cursor.blockNumber(), kHeadingType, scene->id(), headingText);
        heading->insert(kNumber, element->resolvedSceneNumber());
        // Marks the row as the heading and not one of the scene's paragraphs, which count from 0.
        heading->insert(kParagraphIndex, -1);

        for (int p = 0; p < scene->elementCount(); ++p) {
            const SceneElement *paragraph = scene->elementAt(p);
            writeParagraph(m_format->elementFormat(paragraph->type()), int(paragraph->alignment()),
                paragraph->text());
            // All paragraphs are written, since their height moves what follows, but only action
            // and character paragraphs become rows.
            if (paragraph->type() != SceneElement::Action
                && paragraph->type() != SceneElement::Character)
                continue;
            QJsonObject *item = makeItem(
                cursor.blockNumber(), paragraph->type(), scene->id(), paragraph->formattedText());
            item->insert(kParagraphIndex, p);
        }
    }

    if (cursor.position() > 0)
        cursor.insertBlock();
    cursor.insertText(QStringLiteral("THE END"));
    // A closing row of heading type ends the list. It gives the last scene's rows something to
    // interpolate towards, and nextSceneHeadingIndex a place to stop.
    QJsonObject *closing
        = makeItem(cursor.blockNumber(), kHeadingType, QString(), QStringLiteral("THE END"));
    closing->insert(kNumber, QStringLiteral("-"));
    // Must come before the layout is queried below.
    cursor.endEditBlock();

    QAbstractTextDocumentLayout *layout = document->documentLayout();
    QJsonArray items;
    for (PendingItem &entry : pending) {
        QJsonObject &item = entry.item;
        // The row number equals the index in the array; evaluatePointAtTime and
        // evaluateTimeAtPoint use it as such.
        const int row = int(items.size());
        item.insert(kRow, row);

        const int type = item.value(kType).toInt();
        QString snippet = entry.text;
        // A cue stands for the speech under it, hence the prefix. Only action text is cut to 50
        // characters.
        if (type == SceneElement::Character)
            snippet = QStringLiteral("Dialogue: ") + snippet;
        else if (type != kHeadingType && snippet.length() > 50)
            snippet = snippet.left(50) + QStringLiteral("...");
        item.insert(kSnippet, snippet);

        // The first row is set to 0, whatever space the layout leaves above it, so that time
        // starts at 0.
        const qreal pixelOffset = row == 0
            ? 0.0
            : layout->blockBoundingRect(document->findBlockByNumber(entry.blockNumber)).top();
        // With 800 pixels and 60 seconds per page, an offset of 1200 gives 90000 ms and, from
        // floor(1.5) + 1, page 2. An offset of exactly 800 counts as page 2 too.
        const qint64 timestamp = qRound64(pixelOffset * msPerPixel);
        item.insert(kPixelOffset, pixelOffset);
        item.insert(kTimestamp, timestamp);
        item.insert(kDefaultTimestamp, timestamp);
        item.insert(kPageNumber, int(std::floor(pixelOffset / contentHeight)) + 1);
        item.insert(kVersion, version);
        items.append(item);
    }
    // The rows have to be in place first: loadOffsets merges into them and saveOffsets writes
    // them.
    setArray(items);

    if (QFile::exists(m_fileName))
        loadOffsets();
    else
        saveOffsets();
}

// Lays the stored times over the computed rows, scene by scene. A file that cannot be opened or
// holds no array leaves the computed times without a message; headings that differ in number,
// order or identity set one.
void ScreenplayTextDocumentOffsets::loadOffsets()
{
    clearErrorMessage();
    if (m_fileName.isEmpty() || count() == 0 || m_screenplay.isNull())
        return;
    QFile file(m_fileName);
    if (!file.open(QFile::ReadOnly))
        return;
    const QJsonArray stored = QJsonDocument::fromJson(file.readAll()).array();
    if (stored.isEmpty())
        return;

    const QList<OffsetGroup> storedGroups = offsetGroupsOf(stored);
    // A working copy: the model's array is replaced only at the end, so returning on a mismatch
    // leaves all rows with their computed times.
    QList<OffsetGroup> groups = offsetGroupsOf(array());
    if (storedGroups.size() != groups.size()) {
        setErrorMessage(offsetsOutOfSyncMessage());
        return;
    }

    for (int g = 0; g < groups.size(); ++g) {
        OffsetGroup &current = groups[g];
        const OffsetGroup &old = storedGroups.at(g);
        if (!isSameOffsetItem(current.heading, old.heading)) {
            setErrorMessage(offsetsOutOfSyncMessage());
            return;
        }
        // Done before the items are compared, so a heading keeps its stored time even when its
        // scene's paragraphs have changed.
        copyOffsetTime(current.heading, old.heading);

        // A scene without items counts as unmatched, which is harmless, as the loop further down
        // then has nothing to move.
        bool matched = current.items.size() == old.items.size() && !current.items.isEmpty();
        for (int i = 0; matched && i < current.items.size(); ++i) {
            if (!isSameOffsetItem(current.items.at(i), old.items.at(i)))
                matched = false;
            else
                copyOffsetTime(current.items[i], old.items.at(i));
        }
        if (matched)
            continue;
        // The scene changed shape: keep each item's computed distance from
        // its heading, which carries the stored time.
        const qint64 headingTime = current.heading.value(kTimestamp).toInteger();
        const qint64 headingDefault = current.heading.value(kDefaultTimestamp).toInteger();
        for (QJsonObject &item : current.items)
            item.insert(kTimestamp,
                headingTime + item.value(kDefaultTimestamp).toInteger() - headingDefault);
    }

    // The first computed row is a heading, so no row falls outside the groups; putting them back
    // in order leaves the row numbers equal to the indexes.
    QJsonArray merged;
    for (const OffsetGroup &group : std::as_const(groups)) {
        merged.append(group.heading);
        for (const QJsonObject &item : group.items)
            merged.append(item);
    }
    setArray(merged);
}

void ScreenplayTextDocumentOffsets::saveOffsets()
{
    if (m_fileName.isEmpty() || m_screenplay.isNull() || count() == 0)
        return;
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // leaves the previous file as it was.
    QSaveFile file(m_fileName);
    if (file.open(QFile::WriteOnly)
        && file.write(QJsonDocument(array()).toJson(QJsonDocument::Indented)) >= 0 && file.commit())
        return;
    setErrorMessage(tr("Could not save time offsets to \"%1\": %2")
                        .arg(QDir::toNativeSeparators(m_fileName), file.errorString()));
}

QJsonObject ScreenplayTextDocumentOffsets::offsetInfoAt(int row) const
{
    return at(row).toObject();
}

// Finds the row whose stretch of text contains the point, that is the last one starting at or
// above it. With offsets 0, 100 and 250, y = 120 gives row 1 and y = 300 the last row. A point
// left or right of the text gives the default item.
QJsonObject ScreenplayTextDocumentOffsets::offsetInfoAtPoint(const QPointF &pos) const
{
    const QJsonArray &items = array();
    if (items.isEmpty() || pos.x() < 0 || m_document.isNull() || pos.x() >= m_document->textWidth())
        return defaultOffsetItem();
    // The layout makes the offsets ascend with the rows; a view asks on every scroll, so the
    // first item at or below pos.y is found by halving.
    const auto offsetAt = [&items](qsizetype i) {
        return items.at(i).toObject().value(kPixelOffset).toDouble();
    };
    qsizetype first = 0;
    qsizetype count = items.size();
    // Rows before first lie above pos.y, and rows from first + count on do not; the loop ends when
    // nothing is left between them.
    while (count > 0) {
        const qsizetype half = count / 2;
        if (offsetAt(first + half) < pos.y()) {
            first += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    if (items.size() < 2 || first == items.size())
        return items.last().toObject();
    // The found row starts at the point itself; otherwise the point still belongs to the row
    // before it.
    if (qFuzzyCompare(offsetAt(first), pos.y()))
        return items.at(first).toObject();
    return items.at(std::max<qsizetype>(first - 1, 0)).toObject();
}

// Returns the row playing at a time: with times 0, 1000 and 3000, 1500 gives row 1. The scan goes
// forward from rowHint, so a hint must not lie beyond the row sought. Times need not ascend, since
// setTime can move a row past a locked one, so halving would not do here.
QJsonObject ScreenplayTextDocumentOffsets::offsetInfoAtTime(int timeInMs, int rowHint) const
{
    const QJsonArray &items = array();
    if (items.isEmpty() || timeInMs < 0)
        return defaultOffsetItem();
    if (items.size() >= 2) {
        for (qsizetype i = std::clamp<qsizetype>(rowHint, 0, items.size() - 1); i < items.size();
             ++i) {
            const qint64 t = items.at(i).toObject().value(kTimestamp).toInteger();
            if (t < timeInMs)
                continue;
            if (t == timeInMs)
                return items.at(i).toObject();
            return items.at(std::max<qsizetype>(i - 1, 0)).toObject();
        }
    }
    return items.last().toObject();
}

// Interpolates between the row at the time and the next one: with 1000 ms at 100 pixels and 3000
// ms at 300, 1500 ms gives 100 + 0.25 * 200 = 150. A negative hint means the row is looked up; a
// given hint has to be the row containing the time, or y comes back as 0.
QPointF ScreenplayTextDocumentOffsets::evaluatePointAtTime(int timeInMs, int rowHint) const
{
    const QJsonArray &items = array();
    if (items.isEmpty() || timeInMs <= 0)
        return QPointF(10, 0);
    const QJsonObject last = items.last().toObject();
    // Past the tail of the last row the position stands still, at the value the interpolation
    // reaches there.
    if (timeInMs >= last.value(kTimestamp).toInteger() + kTailMs)
        return QPointF(10, last.value(kPixelOffset).toDouble() + kTailPixels);
    if (rowHint < 0)
        rowHint = offsetInfoAtTime(timeInMs).value(kRow).toInt();
    if (rowHint < 0 || rowHint >= items.size())
        return QPointF(10, 0);

    const int count = int(items.size());
    const bool aIsLast = rowHint == count - 1;
    const QJsonObject a = items.at(rowHint).toObject();
    // For the last row this is the same row again, and the tail constants supply the distance to
    // its end.
    const QJsonObject b = items.at(std::min(rowHint + 1, count - 1)).toObject();
    const qint64 tA = a.value(kTimestamp).toInteger();
    const qint64 tB = b.value(kTimestamp).toInteger() + (aIsLast ? kTailMs : 0);
    const qreal yA = a.value(kPixelOffset).toDouble();
    const qreal yB = b.value(kPixelOffset).toDouble();
    if (timeInMs < tA || timeInMs > tB)
        return QPointF(10, 0);
    // Two rows can carry the same time; dividing by their difference must be avoided.
    if (tB == tA)
        return QPointF(10, yA);
    const qreal fraction = qreal(timeInMs - tA) / qreal(tB - tA);
    return QPointF(10, yA + fraction * (yB - yA + (aIsLast ? kTailPixels : 0)));
}

// The reverse of evaluatePointAtTime, with the same tail after the last row: with 100 pixels at
// 1000 ms and 300 at 3000 ms, y = 150 gives 1500. Without a hint the point's x counts too, because
// offsetInfoAtPoint finds no row outside the text width and the result is then 0.
int ScreenplayTextDocumentOffsets::evaluateTimeAtPoint(const QPointF &pos, int rowHint) const
{
    const QJsonArray &items = array();
    if (items.isEmpty() || pos.y() < 0 || qAbs(pos.y()) <= 1e-12)
        return 0;
    const QJsonObject last = items.last().toObject();
    if (pos.y() >= last.value(kPixelOffset).toDouble() + kTailPixels)
        return int(last.value(kTimestamp).toInteger() + kTailMs);
    if (rowHint < 0)
        rowHint = offsetInfoAtPoint(pos).value(kRow).toInt();
    if (rowHint < 0 || rowHint >= items.size())
        return 0;

    const int count = int(items.size());
    const bool aIsLast = rowHint == count - 1;
    const QJsonObject a = items.at(rowHint).toObject();
    const QJsonObject b = items.at(std::min(rowHint + 1, count - 1)).toObject();
    const qreal yA = a.value(kPixelOffset).toDouble();
    const qreal yB = b.value(kPixelOffset).toDouble() + (aIsLast ? kTailPixels : 0);
    const qint64 tA = timeOfDay(a.value(kTimestamp).toInteger());
    const qint64 tB = timeOfDay(b.value(kTimestamp).toInteger() + (aIsLast ? kTailMs : 0));
    if (pos.y() < yA || pos.y() > yB)
        return 0;
    if (yB == yA)
        return int(tA);
    return int(tA + std::abs((pos.y() - yA) / (yB - yA) * qreal(tB - tA)));
}

// Announces changed rows in as few ranges as possible; callers may pass them unsorted and
// repeated. Rows 5, 2, 3, 3 lead to one signal for 2 to 3 and one for 5.
void ScreenplayTextDocumentOffsets::emitRowsChanged(QList<int> rows)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (qsizetype i = 0; i < rows.size();) {
        qsizetype j = i;
        while (j + 1 < rows.size() && rows.at(j + 1) == rows.at(j) + 1)
            ++j;
        emit dataChanged(index(rows.at(i)), index(rows.at(j)));
        i = j + 1;
    }
}

void ScreenplayTextDocumentOffsets::setTime(int row, int timeInMs, bool adjustFollowingRows)
{
    QJsonArray &items = internalArray();
    if (row < 0 || row >= items.size())
        return;
    QJsonObject item = items.at(row).toObject();
    // A pinned time stays until it is unlocked, and so does what leads up to it.
    if (item.value(kLocked).toBool())
        return;

    QList<int> changed;
    // Measured from the default time, not the present one. Moving a row from its default 10000 to
    // 12000 gives 2000, and a following row with default 15000 becomes 17000, whatever time it had
    // before.
    const qint64 delta = timeInMs - item.value(kDefaultTimestamp).toInteger();
    item.insert(kTimestamp, timeInMs);
    item.insert(kTimeManuallySet, true);
    items[row] = item;
    changed.append(row);

    if (adjustFollowingRows) {
        for (int r = row + 1; r < items.size(); ++r) {
            QJsonObject next = items.at(r).toObject();
            // A locked row ends the shift for good: unlocked rows after it keep their times as
            // well.
            if (next.value(kLocked).toBool())
                break;
            next.insert(kTimestamp, next.value(kDefaultTimestamp).toInteger() + delta);
            items[r] = next;
            changed.append(r);
        }
    }

    // Rows between the heading and this one are lined up directly before it, 1 ms apart: setting
    // 5000 gives 4999, 4998 and so on upwards. A heading, a locked row or one set by hand ends the
    // run. The moved rows are not marked as set by hand, so a later call can move them again.
    if (row > 0 && item.value(kType).toInt() != kHeadingType) {
        int k = 1;
        for (int r = row - 1; r >= 0; --r, ++k) {
            QJsonObject above = items.at(r).toObject();
            if (above.value(kType).toInt() == kHeadingType || above.value(kLocked).toBool()
                || above.value(kTimeManuallySet).toBool())
                break;
            above.insert(kTimestamp, qint64(timeInMs) - k);
            items[r] = above;
            changed.append(r);
        }
    }

    emitRowsChanged(changed);
    saveOffsets();
}

void ScreenplayTextDocumentOffsets::resetTime(int row, bool andFollowingRows)
{
    QJsonArray &items = internalArray();
    if (row < 0 || row >= items.size() || m_format.isNull())
        return;
    QList<int> changed;
    for (int r = row; r < items.size(); ++r) {
        QJsonObject item = items.at(r).toObject();
        // The first locked row stops the reset, even if it is the given row itself.
        if (item.value(kLocked).toBool())
            break;
        resetOffsetTime(item);
        items[r] = item;
        changed.append(r);
        if (!andFollowingRows)
            break;
    }
    emitRowsChanged(changed);
    saveOffsets();
}

// Offers a copy of each row to edit and writes it back only when edit returns true, so a callback
// that returns false must not count on its changes. Signals and saving come once, after the last
// row.
void ScreenplayTextDocumentOffsets::editEachItem(const std::function<bool(QJsonObject &)> &edit)
{
    QJsonArray &items = internalArray();
    if (items.isEmpty())
        return;
    QList<int> changed;
    for (int r = 0; r < items.size(); ++r) {
        QJsonObject item = items.at(r).toObject();
        if (!edit(item))
            continue;
        items[r] = item;
        changed.append(r);
    }
    emitRowsChanged(changed);
    saveOffsets();
}

// Locked rows are passed over here and unlocked ones after them are still reset, whereas resetTime
// stops at the first lock.
void ScreenplayTextDocumentOffsets::resetAllTimes()
{
    editEachItem([](QJsonObject &item) {
        if (item.value(kLocked).toBool())
            return false;
        resetOffsetTime(item);
        return true;
    });
}

// Changes only the flag, not the time. A locked row is left alone by setTime and the resets, and
// serves adjustUnlockedTimes as a fixed point.
void ScreenplayTextDocumentOffsets::toggleSceneTimeLock(int row)
{
    QJsonArray &items = internalArray();
    if (row < 0 || row >= items.size())
        return;
    QJsonObject item = items.at(row).toObject();
    item.insert(kLocked, !item.value(kLocked).toBool());
    items[row] = item;
    emitRowsChanged({ row });
    saveOffsets();
}

void ScreenplayTextDocumentOffsets::unlockAllSceneTimes()
{
    editEachItem([](QJsonObject &item) {
        if (!item.value(kLocked).toBool())
            return false;
        item.insert(kLocked, false);
        return true;
    });
}

// Gives the unlocked rows from..to times on the straight line through (x0, t0) and (x1, t1). From
// 100 to 300 pixels and 1000 to 5000 ms the slope is 20, so a row at 150 gets 2000. An empty row
// range, or positions or times that do not ascend, return false and change nothing. Touched rows
// are added to changed; announcing and saving are left to the caller.
bool ScreenplayTextDocumentOffsets::spreadTimes(
    int from, int to, qreal x0, qreal x1, qreal t0, qreal t1, QList<int> &changed)
{
    QJsonArray &items = internalArray();
    from = std::max(from, 0);
    to = std::min(to, int(items.size()) - 1);
    if (from > to || !(x0 < x1) || !(t0 < t1))
        return false;
    const qreal slope = (t1 - t0) / (x1 - x0);
    for (int r = from; r <= to; ++r) {
        QJsonObject item = items.at(r).toObject();
        if (item.value(kLocked).toBool())
            continue;
        const qreal y = item.value(kPixelOffset).toDouble();
        item.insert(kTimestamp, qint64(std::trunc(slope * (y - x0) + t0)));
        items[r] = item;
        changed.append(r);
    }
    return true;
}

// Refits the unlocked rows between the locked ones in proportion to their positions. Without a
// locked row everything returns to its default time and duration plays no part.
void ScreenplayTextDocumentOffsets::adjustUnlockedTimes(int duration)
{
    const QJsonArray &items = array();
    if (items.isEmpty() || m_document.isNull())
        return;
    // Copies of the locked rows. They stay correct while spreadTimes writes, as it does not touch
    // locked rows.
    QList<QJsonObject> anchors;
    for (const QJsonValue &value : items) {
        const QJsonObject item = value.toObject();
        if (item.value(kLocked).toBool())
            anchors.append(item);
    }
    if (anchors.isEmpty()) {
        resetAllTimes();
        return;
    }

    const auto rowOf = [](const QJsonObject &o) { return o.value(kRow).toInt(); };
    const auto yOf = [](const QJsonObject &o) { return o.value(kPixelOffset).toDouble(); };
    const auto tOf = [](const QJsonObject &o) { return qreal(o.value(kTimestamp).toInteger()); };

    QList<int> changed;
    const QJsonObject &first = anchors.first();
    // The stretch before the first lock starts at time 0 and offset 0. If row 0 is the locked one,
    // the range is empty and the call does nothing.
    spreadTimes(0, rowOf(first) - 1, 0, yOf(first), 0, tOf(first), changed);
    for (qsizetype i = 1; i < anchors.size(); ++i) {
        const QJsonObject &p = anchors.at(i - 1);
        const QJsonObject &n = anchors.at(i);
        if (rowOf(n) - rowOf(p) > 1)
            spreadTimes(rowOf(p) + 1, rowOf(n) - 1, yOf(p), yOf(n), tOf(p), tOf(n), changed);
    }
    const QJsonObject &z = anchors.last();
    // The bottom of the document is taken as the moment duration ends. Without a positive
    // duration, or with one not after the last lock, the rows below that lock keep their times.
    if (duration > 0 && rowOf(z) < items.size() - 1)
        spreadTimes(rowOf(z) + 1, int(items.size()) - 1, yOf(z),
            m_document->documentLayout()->documentSize().height(), tOf(z), duration, changed);

    emitRowsChanged(changed);
    saveOffsets();
}

// Searches upwards from the row before the given one for a heading of the same scene, or with
// sameScene false of a different one. From inside the third scene that yields the third or the
// second heading. Returns 0 when there is none or the row is out of range.
int ScreenplayTextDocumentOffsets::headingIndexAbove(int row, bool sameScene) const
{
    const QJsonArray &items = array();
    if (row <= 0 || row >= items.size())
        return 0;
    const QString id = items.at(row).toObject().value(kId).toString();
    for (int r = row - 1; r >= 0; --r) {
        const QJsonObject item = items.at(r).toObject();
        if (item.value(kType).toInt() == kHeadingType
            && (item.value(kId).toString() == id) == sameScene)
            return r;
    }
    return 0;
}

int ScreenplayTextDocumentOffsets::currentSceneHeadingIndex(int row) const
{
    return headingIndexAbove(row, true);
}

// Finds the next heading of another scene and falls back to the last row, also for a row out of
// range. An empty list gives -1.
int ScreenplayTextDocumentOffsets::nextSceneHeadingIndex(int row) const
{
    const QJsonArray &items = array();
    const int last = int(items.size()) - 1;
    if (row < 0 || row >= last)
        return last;
    const QString id = items.at(row).toObject().value(kId).toString();
    for (int r = row + 1; r <= last; ++r) {
        const QJsonObject item = items.at(r).toObject();
        if (item.value(kType).toInt() == kHeadingType && item.value(kId).toString() != id)
            return r;
    }
    return last;
}

int ScreenplayTextDocumentOffsets::previousSceneHeadingIndex(int row) const
{
    return headingIndexAbove(row, false);
}
