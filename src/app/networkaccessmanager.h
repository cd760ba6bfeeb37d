#pragma once

#include <QList>
#include <QNetworkAccessManager>

// The one network access manager every network user of the program sends through (REST
// calls, link previews, probes, dictionary look-ups). It exists only while replies are in
// flight: created on demand, it deletes each finished reply and then itself once idle.
// TLS errors are never ignored: a peer whose certificate does not verify fails the request.
// GUI thread only.
class NetworkAccessManager : public QNetworkAccessManager
{
    Q_OBJECT

public:
    // The shared manager, created (as a child of the application object) when there is none.
    static NetworkAccessManager *instance();
    ~NetworkAccessManager() override;

    // Replies created by this manager that have not finished yet.
    QList<QNetworkReply *> replies() const { return m_replies; }

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request,
                                 QIODevice *outgoingData) override;

private:
    explicit NetworkAccessManager(QObject *parent);
    void release(QNetworkReply *reply);

    QList<QNetworkReply *> m_replies;
};
