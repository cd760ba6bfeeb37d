#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QNetworkReply;
class AppUserGuideSearchIndexRestApiCall;

// The user guide's search index as a list model. The program keeps a copy of the index in
// the local store ("userGuideSearchIndex", with the guide's base address "userGuideBaseUrl"
// and the display order of its sections "userGuideSortOrder"). Right after construction the
// model asks the web service whether the index changed, downloads it when it did, and fills
// its rows from the copy. Whatever fails (no service, a refused call, a failed download, an
// index that is not JSON, an address that is not http or https) keeps the stored copy, which
// then fills the rows. The rows are sorted by section rank, then by their place in the
// index.
//
// The work spent on one topic is bounded (isTopicWithinBound): a downloaded index with a topic
// past the bound is refused, and a stored one is dropped, with its timestamp, so that the next
// refresh fetches the index anew. Downloads are parsed, and rows built, on the global thread
// pool; the model stays busy meanwhile. GUI thread only.
class UserGuideSearchIndex : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit UserGuideSearchIndex(QObject *parent = nullptr);
    ~UserGuideSearchIndex() override;

    enum Roles {
        LocationRole = Qt::UserRole,
        TitleRole,
        FullTitleRole,
        RichTextRole,
        PlainTextRole,
    };
    Q_ENUM(Roles)

    struct Item
    {
        QUrl location;
        QString title;
        QString fullTitle;
        QString richText;
        QString plainText;
        int index = -1;
        int rank = 0;
    };

    // The rows for an index: docs (the "docs" array), the base address they are relative to
    // and the order of their sections. Stops early, with the rows so far, once canceled
    // returns true. Safe on any thread.
    static QList<Item> buildItems(const QString &baseUrl, const QJsonArray &docs,
        const QStringList &sortOrder, const std::function<bool()> &canceled = {});

    // The bound on one topic's text: at most maxTopicLength characters of HTML, with elements
    // nested at most maxTopicDepth deep (elements whose end tag HTML lets one leave out close
    // at their next sibling). Linear in the text. Safe on any thread.
    static constexpr int maxTopicLength = 65536;
    static constexpr int maxTopicDepth = 64;
    static bool isTopicWithinBound(const QString &html);
    // Every topic of docs is within the bound.
    static bool isIndexWithinBound(const QJsonArray &docs);

    // A refresh is under way.
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY busyChanged)
    bool isBusy() const { return m_busy; }

    // The topic best matching the term: the first titled exactly so (any case), else the
    // first whose title, then the first whose text, contains it; empty when none does.
    Q_INVOKABLE QUrl find(const QString &searchTerm) const;

    const QList<Item> &items() const { return m_items; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void busyChanged();

private:
    void refresh();
    void onCallFinished();
    void onDownloadFinished();
    void onDownloadParsed(const QJsonArray &docs, bool accepted);
    void setBusy(bool value);
    void finish();
    void onItemsBuilt(const QList<Item> &items, bool dropped);

    QList<Item> m_items;
    QPointer<AppUserGuideSearchIndexRestApiCall> m_call;
    QPointer<QNetworkReply> m_download;
    QUrl m_pendingBaseUrl;
    QStringList m_pendingSortOrder;
    QVariant m_previousTimestamp;
    bool m_busy = false;
};
