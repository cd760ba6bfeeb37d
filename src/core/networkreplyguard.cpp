#include "core/networkreplyguard.h"

#include <QLocale>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <array>

namespace {

constexpr auto guardKindAttribute = QNetworkRequest::Attribute(QNetworkRequest::User + 1);
constexpr qint64 guardMiB = Q_INT64_C(1) << 20;
constexpr qint64 guardReadMargin = guardMiB;

// A JSON answer of the service may list a few hundred thousand library records; the help index
// is kept in the local store, which is read whole at start; a library document may carry
// photos and attachments.
constexpr std::array<NetworkReplyGuard::Limits, 4> guardDefaultLimits { {
    { 64 * guardMiB, 30000, 30000 },
    { 16 * guardMiB, 30000, 120000 },
    { 256 * guardMiB, 30000, 600000 },
    { 64 * 1024, 5000, 5000 },
} };

std::array<NetworkReplyGuard::Limits, 4> &guardLimits()
{
    static std::array<NetworkReplyGuard::Limits, 4> limits = guardDefaultLimits;
    return limits;
}

} // namespace

NetworkReplyGuard::Limits NetworkReplyGuard::limits(Kind kind)
{
    return guardLimits().at(size_t(kind));
}

void NetworkReplyGuard::setLimits(Kind kind, const Limits &limits)
{
    guardLimits().at(size_t(kind)) = limits;
}

void NetworkReplyGuard::resetLimits()
{
    guardLimits() = guardDefaultLimits;
}

void NetworkReplyGuard::mark(QNetworkRequest &request, Kind kind)
{
    request.setAttribute(guardKindAttribute, int(kind));
}

NetworkReplyGuard::Kind NetworkReplyGuard::kindOf(const QNetworkRequest &request)
{
    bool ok = false;
    const int kind = request.attribute(guardKindAttribute).toInt(&ok);
    return ok && kind >= JsonAnswer && kind <= Probe ? Kind(kind) : JsonAnswer;
}

NetworkReplyGuard *NetworkReplyGuard::watch(QNetworkReply *reply, Kind kind)
{
    if (reply == nullptr)
        return nullptr;
    if (NetworkReplyGuard *guard = of(reply))
        return guard;
    return new NetworkReplyGuard(reply, kind);
}

NetworkReplyGuard *NetworkReplyGuard::of(const QNetworkReply *reply)
{
    return reply == nullptr
        ? nullptr
        : reply->findChild<NetworkReplyGuard *>(QString(), Qt::FindDirectChildrenOnly);
}

NetworkReplyGuard::NetworkReplyGuard(QNetworkReply *reply, Kind kind)
    : QObject(reply)
    , m_reply(reply)
    , m_kind(kind)
    , m_limits(limits(kind))
{
    // Without a bound Qt reads the socket as fast as it can into the reply, however little
    // the owner takes out. Qt fills the buffer only with whole chunks that fit, so it gets
    // room beyond the limit for the reply to be seen passing it.
    reply->setReadBufferSize(m_limits.maxBytes + guardReadMargin);
    connect(reply, &QNetworkReply::metaDataChanged, this, &NetworkReplyGuard::checkDeclaredSize);
    connect(reply, &QNetworkReply::readyRead, this, &NetworkReplyGuard::checkReceivedSize);
    connect(reply, &QNetworkReply::finished, &m_deadline, &QTimer::stop);

    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] { fail(TooSlow); });
    if (!reply->isFinished())
        m_deadline.start(m_limits.deadlineMs);
}

QString NetworkReplyGuard::errorText() const
{
    switch (m_breach) {
    case NoBreach:
        break;
    case TooLarge:
        return tr("The reply is larger than %1.")
            .arg(QLocale().formattedDataSize(m_limits.maxBytes, 0));
    case TooSlow:
        return tr("The reply took longer than %1 seconds.").arg((m_limits.deadlineMs + 999) / 1000);
    }
    return QString();
}

QByteArray NetworkReplyGuard::readAvailable()
{
    if (m_reply.isNull())
        return QByteArray();
    const QByteArray data = m_reply->readAll();
    m_consumed += data.size();
    checkReceivedSize();
    return data;
}

void NetworkReplyGuard::checkDeclaredSize()
{
    if (m_reply.isNull())
        return;
    bool ok = false;
    const qint64 declared = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
    if (ok && declared > m_limits.maxBytes)
        fail(TooLarge);
}

void NetworkReplyGuard::checkReceivedSize()
{
    if (!m_reply.isNull() && m_consumed + m_reply->bytesAvailable() > m_limits.maxBytes)
        fail(TooLarge);
}

void NetworkReplyGuard::fail(Breach breach)
{
    if (m_reply.isNull() || m_reply->isFinished() || m_breach != NoBreach)
        return;
    m_breach = breach;
    m_deadline.stop();
    m_reply->abort();
}

#include "moc_networkreplyguard.cpp"
