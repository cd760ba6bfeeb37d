/*
 * Fills a list model with the user guide's topics, from an index kept in LocalStore and renewed
 * from the web service. refresh() starts the call, onCallFinished() decides whether a new index
 * must be downloaded, and the download is parsed and measured on a worker thread before
 * onDownloadParsed() stores it. Success and failure both lead to finish(), which rebuilds the rows
 * from whatever the store holds, so a failed refresh still shows the last good index. Workers
 * receive copies and never touch the model; onItemsBuilt() swaps the rows in and ends the busy
 * state that refresh() began.
 */
#include "app/userguidesearchindex.h"

#include "app/apprestapicalls.h"
#include "app/localstore.h"
#include "core/networkaccessmanager.h"
#include "core/networkreplyguard.h"

#include <QFutureWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTextDocument>
#include <QTimer>
#include <QtConcurrent>

#include <algorithm>
#include <vector>

namespace {

// Stored values are found only by these names, so renaming one orphans what earlier runs saved.
const QString userGuideBaseUrlKey = QStringLiteral("userGuideBaseUrl");
const QString userGuideSortOrderKey = QStringLiteral("userGuideSortOrder");
const QString userGuideIndexKey = QStringLiteral("userGuideSearchIndex");

// What the worker in finish() hands back: when dropped is set, the stored index was over the bound
// and items is empty.
struct UserGuideRows
{
    QList<UserGuideSearchIndex::Item> items;
    bool dropped = false;
};

// A default-constructed value stands for a failed download, since accepted turns true only after
// the body parsed and passed the bound.
struct UserGuideDownload
{
    QJsonArray docs;
    bool accepted = false;
};

QString userGuidePlainText(const QString &html)
{
    // Text without markup or white space to fold is its own plain text; the rich-text
    // parser costs far more than the scan.
    if (!html.contains(QLatin1Char('<')) && !html.contains(QLatin1Char('&'))
        && html == html.simplified())
        return html;
    // Text such as "a  b" or " a" also lands here, because simplified() folds and trims it and the
    // comparison fails.
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

// These elements have no end tag, so putting one on the stack of open elements would count as
// nesting that never ends.
bool userGuideIsVoidElement(const QString &name)
{
    static const QStringList names { QStringLiteral("area"), QStringLiteral("base"),
        QStringLiteral("br"), QStringLiteral("col"), QStringLiteral("embed"), QStringLiteral("hr"),
        QStringLiteral("img"), QStringLiteral("input"), QStringLiteral("link"),
        QStringLiteral("meta"), QStringLiteral("param"), QStringLiteral("source"),
        QStringLiteral("track"), QStringLiteral("wbr") };
    return names.contains(name);
}

// Whether opening an element closes the open one, as HTML lets end tags be left out: a "p"
// closes a "p", an "li" an "li" (and a "p" in it), a "tr" an open cell and row.
bool userGuideClosesOnOpen(const QString &opening, const QString &open)
{
    const auto is = [](const QString &name, std::initializer_list<const char *> names) {
        return std::any_of(names.begin(), names.end(),
            [&name](const char *candidate) { return name == QLatin1String(candidate); });
    };
    if (is(opening, { "p" }))
        return is(open, { "p" });
    if (is(opening, { "li" }))
        return is(open, { "li", "p" });
    if (is(opening, { "dt", "dd" }))
        return is(open, { "dt", "dd", "p" });
    if (is(opening, { "tr" }))
        return is(open, { "tr", "td", "th" });
    if (is(opening, { "td", "th" }))
        return is(open, { "td", "th" });
    if (is(opening, { "option" }))
        return is(open, { "option" });
    return false;
}

// A "<" inside these elements starts no tag, so the depth scan has to jump over their content.
bool userGuideIsRawTextElement(const QString &name)
{
    return name == QLatin1String("script") || name == QLatin1String("style")
        || name == QLatin1String("textarea") || name == QLatin1String("title");
}

// A lower rank sorts first: 0 for the start page and its sections, then the position of the first
// matching prefix, then the rest. With the order "a/", "b/", the location "#x" gets 0, "b/y" gets
// 2 and "c/" gets 4. The first match wins, so a short prefix listed early also takes the pages of
// a longer one after it.
int userGuideRank(const QString &location, const QStringList &sortOrder)
{
    if (location.isEmpty() || location.startsWith(QLatin1Char('#')))
        return 0;
    for (int k = 0; k < sortOrder.size(); ++k) {
        if (location.startsWith(sortOrder.at(k)))
            return k + 1;
    }
    return int(sortOrder.size()) + 2;
}

} // namespace

UserGuideSearchIndex::UserGuideSearchIndex(QObject *parent)
    : QAbstractListModel(parent)
{
    // Deferred to the event loop, so receivers connected right after construction are in place
    // before refresh() emits anything.
    QTimer::singleShot(0, this, &UserGuideSearchIndex::refresh);
}

UserGuideSearchIndex::~UserGuideSearchIndex()
{
    if (m_download) {
        // abort() emits finished() at once, which would run onDownloadFinished() on an object
        // being destroyed; hence the disconnect first.
        m_download->disconnect(this);
        m_download->abort();
    }
    // Rows no one will see are not worth building to the end.
    const auto watchers = findChildren<QFutureWatcherBase *>(Qt::FindDirectChildrenOnly);
    for (QFutureWatcherBase *watcher : watchers)
        watcher->cancel();
}

// Works on its arguments alone, so it may run on any thread. The docs must keep their order, a
// page before its sections, because each section takes its title prefix from the last page seen.
// When canceled it returns the topics done so far.
QList<UserGuideSearchIndex::Item> UserGuideSearchIndex::buildItems(const QString &baseUrl,
    const QJsonArray &docs, const QStringList &sortOrder, const std::function<bool()> &canceled)
{
    QList<Item> items;
    items.reserve(docs.size());
    const QString separator = QStringLiteral(" \u00bb ");
    QString pageTitle;
    for (int i = 0; i < docs.size(); ++i) {
        if (canceled && canceled())
            break;
        const QJsonObject topic = docs.at(i).toObject();
        const QString location = topic.value(QStringLiteral("location")).toString();
        Item item;
        item.location = QUrl(baseUrl + location);
        item.title = topic.value(QStringLiteral("title")).toString();
        item.richText = topic.value(QStringLiteral("text")).toString();
        item.plainText = userGuidePlainText(item.richText);
        item.index = i;
        if (!item.location.hasFragment())
            pageTitle = item.title;
        // A page "a/" titled "Setup" reads "User Guide » Setup", and its section "a/#x" titled
        // "Wires" then reads "Setup » Wires". A section with the same title as its page gets the
        // "User Guide" prefix too, rather than "Setup » Setup".
        item.fullTitle = item.title == pageTitle
            ? QStringLiteral("User Guide") + separator + item.title
            : pageTitle + separator + item.title;
        item.rank = userGuideRank(location, sortOrder);
        items.append(item);
    }
    // Stability matters: topics of equal rank keep the order of the docs, so sections stay behind
    // their page.
    std::stable_sort(
        items.begin(), items.end(), [](const Item &a, const Item &b) { return a.rank < b.rank; });
    return items;
}

// Measures a topic by scanning its tags, without building a document, so that oversized or deeply
// nested text never reaches the rich-text parser. The stack holds the open elements: for
// "<ul><li>a<li>b</ul>" it grows to "ul", "li", the second "li" replaces the first, and "</ul>"
// empties it, so the depth peaks at 2.
bool UserGuideSearchIndex::isTopicWithinBound(const QString &html)
{
    if (html.size() > maxTopicLength)
        return false;
    std::vector<QString> open;
    const qsizetype length = html.size();
    qsizetype at = 0;
    while ((at = html.indexOf(QLatin1Char('<'), at)) >= 0) {
        // Tags inside a comment open nothing; a comment without an end hides all that follows, so
        // the scan stops there.
        if (QStringView(html).mid(at, 4) == QLatin1String("<!--")) {
            const qsizetype end = html.indexOf(QLatin1String("-->"), at + 4);
            if (end < 0)
                break;
            at = end + 3;
            continue;
        }
        qsizetype cursor = at + 1;
        const bool closing = cursor < length && html.at(cursor) == QLatin1Char('/');
        if (closing)
            ++cursor;
        const qsizetype nameStart = cursor;
        while (cursor < length
            && (html.at(cursor).isLetterOrNumber() || html.at(cursor) == QLatin1Char('-')))
            ++cursor;
        const QString name = html.mid(nameStart, cursor - nameStart).toLower();
        const qsizetype end = html.indexOf(QLatin1Char('>'), cursor);
        if (end < 0)
            break;
        at = end + 1;
        // "<!DOCTYPE html>" ends up here, as "!" is no name character; it opens no element.
        if (name.isEmpty())
            continue;

        if (closing) {
            // Searching from the innermost element, an end tag closes its match and everything
            // opened inside it: "</li>" turns "ul", "li", "b" into "ul". std::next(found).base()
            // is the forward iterator to the match itself, where found.base() would point one past
            // it. An end tag without a match is ignored.
            const auto found = std::find(open.rbegin(), open.rend(), name);
            if (found != open.rend())
                open.erase(std::next(found).base(), open.end());
            continue;
        }
        if (userGuideIsVoidElement(name) || html.at(end - 1) == QLatin1Char('/'))
            continue;
        if (userGuideIsRawTextElement(name)) {
            // Its content is text, "<" included, up to its end tag.
            const qsizetype close
                = html.indexOf(QLatin1String("</") + name, at, Qt::CaseInsensitive);
            if (close < 0)
                break;
            // The next round reads this end tag, which removes nothing because raw text elements
            // are never pushed.
            at = close;
            continue;
        }
        // One start tag can close several elements: with "table", "tr", "td" open, a new "tr"
        // closes the cell and then the row.
        while (!open.empty() && userGuideClosesOnOpen(name, open.back()))
            open.pop_back();
        open.push_back(name);
        if (open.size() > size_t(maxTopicDepth))
            return false;
    }
    return true;
}

// One topic over the bound refuses the whole index. An empty array passes, so a store without an
// index gives an empty model and not a dropped one.
bool UserGuideSearchIndex::isIndexWithinBound(const QJsonArray &docs)
{
    return std::all_of(docs.begin(), docs.end(), [](const QJsonValue &topic) {
        return isTopicWithinBound(topic.toObject().value(QStringLiteral("text")).toString());
    });
}

// Three passes over the rows, so a better kind of match beats a better rank: for "wire", a title
// "Wire" in the last row wins over "Wires" in the first. Within a pass the lowest rank wins, as
// the rows are sorted by it. A blank term or no match gives an empty URL.
QUrl UserGuideSearchIndex::find(const QString &searchTerm) const
{
    const QString term = searchTerm.trimmed();
    if (term.isEmpty() || m_items.isEmpty())
        return QUrl();
    for (const Item &item : m_items) {
        if (item.title.compare(term, Qt::CaseInsensitive) == 0)
            return item.location;
    }
    for (const Item &item : m_items) {
        if (item.title.contains(term, Qt::CaseInsensitive))
            return item.location;
    }
    for (const Item &item : m_items) {
        if (item.plainText.contains(term, Qt::CaseInsensitive))
            return item.location;
    }
    return QUrl();
}

int UserGuideSearchIndex::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant UserGuideSearchIndex::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_items.size())
        return QVariant();
    const Item &item = m_items.at(index.row());
    switch (role) {
    case LocationRole:
        return item.location;
    case TitleRole:
        return item.title;
    case FullTitleRole:
        return item.fullTitle;
    case RichTextRole:
        return item.richText;
    case PlainTextRole:
        return item.plainText;
    default:
        return QVariant();
    }
}

// The names by which QML delegates read the roles; they must match the cases in data().
QHash<int, QByteArray> UserGuideSearchIndex::roleNames() const
{
    return { { LocationRole, QByteArrayLiteral("location") },
        { TitleRole, QByteArrayLiteral("title") },
        { FullTitleRole, QByteArrayLiteral("fullTitle") },
        { RichTextRole, QByteArrayLiteral("richText") },
        { PlainTextRole, QByteArrayLiteral("plainText") } };
}

void UserGuideSearchIndex::refresh()
{
    if (m_call && m_call->isRunning())
        return;
    setBusy(true);
    // The call stores the service's new timestamp at once; it stands only once the index
    // that goes with it has arrived.
    m_previousTimestamp = LocalStore::value(AppUserGuideSearchIndexRestApiCall::timestampKey());
    m_call = new AppUserGuideSearchIndexRestApiCall(this);
    connect(m_call, &RestApiCall::finished, this, &UserGuideSearchIndex::onCallFinished);
    // If the call does not start, the stored index is still loaded, and the busy state ends by the
    // usual way through finish().
    if (!m_call->call()) {
        m_call->deleteLater();
        finish();
    }
}

void UserGuideSearchIndex::onCallFinished()
{
    const auto *call = qobject_cast<AppUserGuideSearchIndexRestApiCall *>(sender());
    if (call == nullptr)
        return;
    // A failed call, or one naming an address that is not on the web, changes nothing stored.
    const QUrl baseUrl = RestApiCall::webAddress(call->userGuideBaseUrl().toString());
    if (call->hasError() || !call->hasResponse() || baseUrl.isEmpty()) {
        finish();
        return;
    }
    // The stored docs are still current, but finish() applies the base address and order anew, so
    // changes to these take effect without a download.
    if (!call->isUpdateRequired()) {
        LocalStore::setValue(userGuideBaseUrlKey, baseUrl);
        LocalStore::setValue(userGuideSortOrderKey, call->userGuideSortOrder());
        finish();
        return;
    }

    // The new base and order belong to the new index: they are stored with it.
    const QUrl indexUrl = RestApiCall::webAddress(call->userGuideIndexUrl().toString());
    if (indexUrl.isEmpty()) {
        finish();
        return;
    }
    // Held back until the docs are accepted; stored now, they would join the old docs' locations
    // to the new base address if the download failed.
    m_pendingBaseUrl = baseUrl;
    m_pendingSortOrder = call->userGuideSortOrder();
    QNetworkRequest request(indexUrl);
    NetworkReplyGuard::mark(request, NetworkReplyGuard::HelpIndex);
    m_download = NetworkAccessManager::instance()->get(request);
    connect(m_download, &QNetworkReply::finished, this, &UserGuideSearchIndex::onDownloadFinished);
}

void UserGuideSearchIndex::onDownloadFinished()
{
    QNetworkReply *reply = m_download;
    // Ignores a signal from any reply other than the current download.
    if (reply == nullptr || reply != sender())
        return;
    m_download = nullptr;
    reply->disconnect(this);
    // The reply is still emitting its signal and its body is read below, so it must outlive this
    // method.
    reply->deleteLater();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Another status without a network error, such as 204, brings no index and counts as failure.
    if (reply->error() != QNetworkReply::NoError || status != 200) {
        onDownloadParsed(QJsonArray(), false);
        return;
    }

    auto *watcher = new QFutureWatcher<UserGuideDownload>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        // A canceled future may hold no result, and result() must not be called on it then.
        const UserGuideDownload download
            = watcher->future().resultCount() > 0 ? watcher->result() : UserGuideDownload();
        onDownloadParsed(download.docs, download.accepted);
    });
    // readAll() runs here, while the lambda is being made, so the worker only gets the bytes and
    // never touches the reply. The watcher is connected before it gets the future.
    watcher->setFuture(QtConcurrent::run([body = reply->readAll()] {
        UserGuideDownload download;
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
        if (parseError.error == QJsonParseError::NoError && document.isObject()) {
            download.docs = document.object().value(QStringLiteral("docs")).toArray();
            download.accepted = isIndexWithinBound(download.docs);
        }
        return download;
    }));
}

// Keeps the stored timestamp and docs in step: accepted docs are saved with their base address and
// order, while a refusal puts back the timestamp saved by refresh(), so that the old docs do not
// pass for the new ones.
void UserGuideSearchIndex::onDownloadParsed(const QJsonArray &docs, bool accepted)
{
    if (accepted) {
        LocalStore::setValue(userGuideBaseUrlKey, m_pendingBaseUrl);
        LocalStore::setValue(userGuideSortOrderKey, m_pendingSortOrder);
        LocalStore::setValue(userGuideIndexKey, docs);
    } else {
        LocalStore::setValue(
            AppUserGuideSearchIndexRestApiCall::timestampKey(), m_previousTimestamp);
    }
    finish();
}

// Reads the store on the calling thread and passes copies to the worker, so whatever the new rows
// should show must be stored before this call.
void UserGuideSearchIndex::finish()
{
    const QString baseUrl = LocalStore::value(userGuideBaseUrlKey).toString();
    const QJsonArray docs = LocalStore::value(userGuideIndexKey).toJsonArray();
    const QStringList sortOrder = LocalStore::value(userGuideSortOrderKey).toStringList();

    auto *watcher = new QFutureWatcher<UserGuideRows>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        if (watcher->future().resultCount() == 0)
            return;
        const UserGuideRows rows = watcher->result();
        onItemsBuilt(rows.items, rows.dropped);
    });
    // The QPromise form lets the destructor's cancel() reach the loop in buildItems(). A canceled
    // promise takes no more results, so a partial list is never shown.
    watcher->setFuture(
        QtConcurrent::run([baseUrl, docs, sortOrder](QPromise<UserGuideRows> &promise) {
            UserGuideRows rows;
            // Checked before buildItems(), which would hand the text to the rich-text parser.
            rows.dropped = !isIndexWithinBound(docs);
            if (!rows.dropped)
                rows.items = buildItems(
                    baseUrl, docs, sortOrder, [&promise] { return promise.isCanceled(); });
            promise.addResult(rows);
        }));
}

void UserGuideSearchIndex::onItemsBuilt(const QList<Item> &items, bool dropped)
{
    if (dropped) {
        // An index stored before the bound existed would cost every start as much again.
        LocalStore::setValue(userGuideIndexKey, QVariant());
        // Cleared along with the index, as a timestamp left alone would vouch for docs that are
        // gone.
        LocalStore::setValue(AppUserGuideSearchIndexRestApiCall::timestampKey(), QVariant());
    }
    beginResetModel();
    m_items = items;
    endResetModel();
    // Comes after the reset, so whoever reacts to busyChanged finds the new rows.
    setBusy(false);
}

void UserGuideSearchIndex::setBusy(bool value)
{
    if (m_busy == value)
        return;
    m_busy = value;
    emit busyChanged();
}

#include "moc_userguidesearchindex.cpp"
