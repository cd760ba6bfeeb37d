#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

// A stand-in for the web service's "user/check" call on 127.0.0.1: answers with the record of
// the first known address asked for, an "error" object when none is known, or HTTP 500 while
// failing is set. While holding is set, requests wait until release().
class FakeUserService : public QObject
{
public:
    struct Request
    {
        QByteArray path;
        QJsonObject body;
        qint64 at = 0;
    };

    FakeUserService()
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

    QString baseUrl() const
    {
        return QStringLiteral("http://127.0.0.1:%1/api").arg(m_server.serverPort());
    }

    void addUser(const QString &email, const QString &firstName, const QString &lastName)
    {
        m_users.insert(email,
            QJsonObject {
                { "email", email }, { "firstName", firstName }, { "lastName", lastName } });
    }

    // Milliseconds on the clock that stamps the requests.
    qint64 elapsed() const { return m_clock.elapsed(); }

    bool failing = false;
    bool holding = false;
    QList<Request> requests;

    void release()
    {
        holding = false;
        const auto waiting = m_waiting;
        m_waiting.clear();
        for (const auto &pending : waiting) {
            if (pending.first)
                answer(pending.first, pending.second);
        }
    }

private:
    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        qsizetype length = 0;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        for (const QByteArray &line : lines) {
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        if (buffer.size() < headerEnd + 4 + length)
            return;

        Request request;
        request.path = lines.value(0).split(' ').value(1);
        request.body = QJsonDocument::fromJson(buffer.mid(headerEnd + 4, length)).object();
        request.at = m_clock.elapsed();
        m_buffers.remove(socket);
        requests.append(request);
        if (holding)
            m_waiting.append({ QPointer<QTcpSocket>(socket), request.body });
        else
            answer(socket, request.body);
    }

    void answer(QTcpSocket *socket, const QJsonObject &body)
    {
        QByteArray status = "200 OK";
        QJsonObject reply;
        if (failing) {
            status = "500 Internal Server Error";
        } else {
            QStringList asked;
            if (body.contains("email"))
                asked.append(body.value("email").toString());
            const QJsonArray emails = body.value("emails").toArray();
            for (const QJsonValue &email : emails)
                asked.append(email.toString());
            for (const QString &email : std::as_const(asked)) {
                if (m_users.contains(email)) {
                    reply.insert("data", m_users.value(email));
                    break;
                }
            }
            if (reply.isEmpty())
                reply.insert("error", QJsonObject { { "code", "E_UNKNOWN_USER" } });
        }
        const QByteArray bytes = failing ? QByteArray() : QJsonDocument(reply).toJson();
        socket->write("HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\n"
            + "Content-Length: " + QByteArray::number(bytes.size())
            + "\r\nConnection: close\r\n\r\n" + bytes);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QElapsedTimer m_clock;
    QHash<QString, QJsonObject> m_users;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<QPair<QPointer<QTcpSocket>, QJsonObject>> m_waiting;
};
