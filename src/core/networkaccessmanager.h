#pragma once

#include <QList>
#include <QNetworkAccessManager>

// The one network access manager every network user of the program sends through (REST
// calls, link previews, probes, dictionary look-ups). It exists only while replies are in
// flight: created on demand, it deletes each finished reply and then itself once idle.
// TLS errors are never ignored: a peer whose certificate does not verify fails the request.
// Redirects are followed only to the same scheme, host and port. Every reply is held to the
// limits of the kind its request is marked with (NetworkReplyGuard), and a request without an
// idle time-out of its own gets that kind's. GUI thread only.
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
    void forget(QNetworkReply *reply);

    QList<QNetworkReply *> m_replies;
};
