#include "app/userguidesearchindex.h"

#include "app/apprestapicalls.h"
#include "app/localstore.h"
#include "app/networkaccessmanager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>

namespace {

const QString userGuideBaseUrlKey = QStringLiteral("userGuideBaseUrl");
const QString userGuideSortOrderKey = QStringLiteral("userGuideSortOrder");
const QString userGuideIndexKey = QStringLiteral("userGuideSearchIndex");

QString userGuidePlainText(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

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
    QTimer::singleShot(0, this, &UserGuideSearchIndex::refresh);
}

UserGuideSearchIndex::~UserGuideSearchIndex()
{
    if (m_download) {
        m_download->disconnect(this);
        m_download->abort();
    }
}

QList<UserGuideSearchIndex::Item> UserGuideSearchIndex::buildItems(
    const QString &baseUrl, const QJsonArray &docs, const QStringList &sortOrder)
{
    QList<Item> items;
    items.reserve(docs.size());
    const QString separator = QStringLiteral(" \u00bb ");
    QString pageTitle;
    for (int i = 0; i < docs.size(); ++i) {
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
        item.fullTitle = item.title == pageTitle
            ? QStringLiteral("User Guide") + separator + item.title
            : pageTitle + separator + item.title;
        item.rank = userGuideRank(location, sortOrder);
        items.append(item);
    }
    std::stable_sort(
        items.begin(), items.end(), [](const Item &a, const Item &b) { return a.rank < b.rank; });
    return items;
}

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
    m_call = new AppUserGuideSearchIndexRestApiCall(this);
    connect(m_call, &RestApiCall::finished, this, &UserGuideSearchIndex::onCallFinished);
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
    m_pendingBaseUrl = baseUrl;
    m_pendingSortOrder = call->userGuideSortOrder();
    m_download = NetworkAccessManager::instance()->get(QNetworkRequest(indexUrl));
    connect(m_download, &QNetworkReply::finished, this, &UserGuideSearchIndex::onDownloadFinished);
}

void UserGuideSearchIndex::onDownloadFinished()
{
    QNetworkReply *reply = m_download;
    if (reply == nullptr || reply != sender())
        return;
    m_download = nullptr;
    reply->disconnect(this);
    reply->deleteLater();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::NoError && status == 200) {
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(reply->readAll(), &parseError);
        if (parseError.error == QJsonParseError::NoError && document.isObject()) {
            LocalStore::setValue(userGuideBaseUrlKey, m_pendingBaseUrl);
            LocalStore::setValue(userGuideSortOrderKey, m_pendingSortOrder);
            LocalStore::setValue(
                userGuideIndexKey, document.object().value(QStringLiteral("docs")).toArray());
        }
    }
    finish();
}

void UserGuideSearchIndex::finish()
{
    reloadFromStore();
    setBusy(false);
}

void UserGuideSearchIndex::reloadFromStore()
{
    beginResetModel();
    m_items = buildItems(LocalStore::value(userGuideBaseUrlKey).toString(),
        LocalStore::value(userGuideIndexKey).toJsonArray(),
        LocalStore::value(userGuideSortOrderKey).toStringList());
    endResetModel();
}

void UserGuideSearchIndex::setBusy(bool value)
{
    if (m_busy == value)
        return;
    m_busy = value;
    emit busyChanged();
}

#include "moc_userguidesearchindex.cpp"
