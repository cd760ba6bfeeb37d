#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QNetworkReply;
class QNetworkRequest;

// Holds one network reply to the limits of its kind while it arrives: a body of at most
// maxBytes (a larger declared length fails as soon as the headers are in) and at most
// deadlineMs from the request to the end of the reply, beside the request's idle time-out
// (idleMs without any byte). Past a limit the reply is aborted; breach() and errorText() then
// say which limit it was, for a clear message in place of "Operation canceled".
//
// The shared NetworkAccessManager guards every reply it makes, by the kind marked on the
// request (a JSON answer when unmarked). The guard is a child of its reply. GUI thread only.
class NetworkReplyGuard : public QObject
{
    Q_OBJECT

public:
    enum Kind { JsonAnswer, HelpIndex, LibraryDownload, Probe };
    enum Breach { NoBreach, TooLarge, TooSlow };

    struct Limits
    {
        qint64 maxBytes = 0;
        int idleMs = 0;
        int deadlineMs = 0;
    };

    // The limits replies of a kind are held to.
    static Limits limits(Kind kind);
    // Tests shorten the limits of a kind with this; resetLimits() restores every kind's own.
    static void setLimits(Kind kind, const Limits &limits);
    static void resetLimits();

    // Marks request as one of kind, so that the shared manager guards it accordingly.
    static void mark(QNetworkRequest &request, Kind kind);
    static Kind kindOf(const QNetworkRequest &request);

    // The guard of reply, made for kind when the reply has none yet; null for a null reply.
    static NetworkReplyGuard *watch(QNetworkReply *reply, Kind kind);
    // The guard of reply; null when it has none.
    static NetworkReplyGuard *of(const QNetworkReply *reply);

    Kind kind() const { return m_kind; }
    Breach breach() const { return m_breach; }
    // What went wrong, as a sentence; empty while no limit was passed.
    QString errorText() const;

    // Reads what has arrived so far and counts it, for owners that keep the body elsewhere
    // (a file) as it comes instead of reading it whole at the end.
    QByteArray readAvailable();

private:
    NetworkReplyGuard(QNetworkReply *reply, Kind kind);
    void checkDeclaredSize();
    void checkReceivedSize();
    void fail(Breach breach);

    QPointer<QNetworkReply> m_reply;
    QTimer m_deadline;
    Kind m_kind = JsonAnswer;
    Limits m_limits;
    qint64 m_consumed = 0;
    Breach m_breach = NoBreach;
};
