#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <memory>

// A web service on 127.0.0.1 for tests: listens on an ephemeral port, records every request,
// and answers each with a reply chosen by its path (canned replies, or a handler for anything
// else). A reply can be delayed or never sent; holding keeps every answer until release().
// A misbehaving reply can drip its body a byte at a time, or stream a long body of blanks as
// fast as the client takes it; it stops once the client has gone.
class FakeWebService : public QObject
{
public:
    struct Request
    {
        QByteArray method;
        QByteArray path; // without the query
        QUrlQuery query;
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
        qint64 at = 0; // milliseconds on the service's clock

        QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    };

    struct Reply
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        int delayMs = 0;
        bool neverAnswer = false;
        QList<QPair<QByteArray, QByteArray>> headers = {}; // sent after the usual ones
        int dripMs = 0; // when set, one byte of the body every dripMs
        qint64 streamBytes = 0; // when set, a body of this many blanks in place of body
        bool declareLength = true; // a streamed body without it ends only when the stream does

        static Reply json(const QJsonObject &object, int status = 200)
        {
            return Reply { status, QJsonDocument(object).toJson(QJsonDocument::Compact) };
        }
    };

    // One service for the whole test program, made on first use and owned by the
    // application, for QML test programs whose cases share it.
    static FakeWebService *applicationInstance()
    {
        static QPointer<FakeWebService> theService;
        if (theService.isNull()) {
            theService = new FakeWebService;
            theService->setParent(QCoreApplication::instance());
        }
        return theService;
    }

    FakeWebService()
    {
        m_clock.start();
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            }
        });
        m_server.listen(QHostAddress::LocalHost);
    }

    quint16 port() const { return m_server.serverPort(); }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }
    QUrl url(const QString &path = QString()) const { return QUrl(address() + path); }

    // The reply to every request whose path (without query) equals path.
    void setReply(const QByteArray &path, const Reply &reply) { m_replies.insert(path, reply); }
    void setReply(const QByteArray &path, const QJsonObject &object)
    {
        setReply(path, Reply::json(object));
    }

    // Answers requests whose path has no canned reply; by default 404 with an empty body.
    std::function<Reply(const Request &)> handler;

    qint64 elapsed() const { return m_clock.elapsed(); }

    QList<Request> requests;
    bool holding = false;

    void release()
    {
        holding = false;
        const auto waiting = m_waiting;
        m_waiting.clear();
        for (const auto &pending : waiting)
            answer(pending.first, pending.second);
    }

    // Stops listening and drops every open connection without an answer.
    void close()
    {
        m_server.close();
        const auto sockets = findChildren<QTcpSocket *>();
        for (QTcpSocket *socket : sockets)
            socket->abort();
    }

private:
    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        Request request;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        qsizetype length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            request.headers.insert(name, value);
            if (name == "content-length")
                length = value.toLongLong();
        }
        if (buffer.size() < headerEnd + 4 + length)
            return;

        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        const QByteArray target = requestLine.value(1);
        const qsizetype question = target.indexOf('?');
        request.path = question < 0 ? target : target.left(question);
        if (question >= 0)
            request.query = QUrlQuery(QString::fromUtf8(target.mid(question + 1)));
        request.body = buffer.mid(headerEnd + 4, length);
        request.at = m_clock.elapsed();
        m_buffers.remove(socket);
        requests.append(request);

        Reply reply;
        if (m_replies.contains(request.path))
            reply = m_replies.value(request.path);
        else if (handler)
            reply = handler(request);
        else
            reply = Reply { 404, QByteArray(), "text/plain" };

        if (reply.neverAnswer)
            return;
        QPointer<QTcpSocket> guarded(socket);
        if (holding) {
            m_waiting.append({ guarded, reply });
        } else if (reply.delayMs > 0) {
            QTimer::singleShot(reply.delayMs, this, [this, guarded, reply] {
                answer(guarded, reply);
            });
        } else {
            answer(guarded, reply);
        }
    }

    static QByteArray reason(int status)
    {
        switch (status) {
        case 200:
            return "OK";
        case 307:
            return "Temporary Redirect";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
        }
    }

    void answer(const QPointer<QTcpSocket> &socket, const Reply &reply)
    {
        if (socket.isNull())
            return;
        const qint64 length = reply.streamBytes > 0 ? reply.streamBytes : reply.body.size();
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' '
            + reason(reply.status) + "\r\nContent-Type: " + reply.contentType;
        if (reply.declareLength)
            head += "\r\nContent-Length: " + QByteArray::number(length);
        for (const auto &header : reply.headers)
            head += "\r\n" + header.first + ": " + header.second;
        head += "\r\nConnection: close\r\n\r\n";

        if (reply.streamBytes > 0) {
            socket->write(head);
            stream(socket, reply.streamBytes);
        } else if (reply.dripMs > 0) {
            socket->write(head);
            drip(socket, reply.body, reply.dripMs);
        } else {
            socket->write(head + reply.body);
            socket->disconnectFromHost();
        }
    }

    // Keeps about a MiB queued until bytes have been written, then closes.
    static void stream(QTcpSocket *socket, qint64 bytes)
    {
        auto left = std::make_shared<qint64>(bytes);
        const auto feed = [socket, left] {
            const QByteArray blanks(64 * 1024, ' ');
            while (*left > 0 && socket->state() == QAbstractSocket::ConnectedState
                && socket->bytesToWrite() < (1 << 20)) {
                const qint64 size = qMin<qint64>(*left, blanks.size());
                socket->write(blanks.constData(), size);
                *left -= size;
            }
            if (*left == 0 && socket->bytesToWrite() == 0)
                socket->disconnectFromHost();
        };
        connect(socket, &QTcpSocket::bytesWritten, socket, feed);
        feed();
    }

    static void drip(QTcpSocket *socket, const QByteArray &body, int intervalMs)
    {
        auto *timer = new QTimer(socket);
        auto sent = std::make_shared<qsizetype>(0);
        connect(timer, &QTimer::timeout, socket, [socket, timer, body, sent] {
            if (*sent >= body.size() || socket->state() != QAbstractSocket::ConnectedState) {
                timer->stop();
                socket->disconnectFromHost();
                return;
            }
            socket->write(body.mid((*sent)++, 1));
        });
        timer->start(intervalMs);
    }

    QTcpServer m_server;
    QElapsedTimer m_clock;
    QHash<QByteArray, Reply> m_replies;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<QPair<QPointer<QTcpSocket>, Reply>> m_waiting;
};
