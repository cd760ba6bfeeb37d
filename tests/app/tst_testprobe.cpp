#include <QtTest>

#include "app/testprobe.h"

#include <QGuiApplication>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

// The probe's own ends of its connections that are still open.
QList<QLocalSocket *> probeConnections(const TestProbe &probe)
{
    QList<QLocalSocket *> open;
    const QList<QLocalSocket *> sockets = probe.findChildren<QLocalSocket *>();
    for (QLocalSocket *socket : sockets) {
        if (socket->state() == QLocalSocket::ConnectedState)
            open.append(socket);
    }
    return open;
}

qint64 queuedReplyBytes(const TestProbe &probe)
{
    qint64 bytes = 0;
    for (const QLocalSocket *socket : probeConnections(probe))
        bytes += socket->bytesToWrite();
    return bytes;
}

// Sends one request and waits for its answer.
QByteArray ask(QLocalSocket &socket, const QByteArray &request)
{
    socket.write(request);
    if (!QTest::qWaitFor([&socket] { return socket.canReadLine(); }, 10000))
        return QByteArray();
    return socket.readLine();
}

} // namespace

class tst_TestProbe : public QObject
{
    Q_OBJECT

private slots:
    void requestsAreAnswered();
    void overlongLinesEndTheConnection_data();
    void overlongLinesEndTheConnection();
    void unreadRepliesAreBounded();
    void idleConnectionsAreBounded();

private:
    QTemporaryDir m_dir;
};

void tst_TestProbe::requestsAreAnswered()
{
    const QString path = m_dir.filePath(QStringLiteral("answered"));
    TestProbe probe(path, nullptr);
    QLocalSocket socket;
    socket.connectToServer(path);
    QVERIFY(socket.waitForConnected(10000));

    // Two requests in one write are answered in turn, and the connection stays.
    socket.write("at\t-5\t-5\nfind\tname\tnothing-is-so-named\n");
    QTRY_VERIFY_WITH_TIMEOUT(socket.canReadLine(), 10000);
    QCOMPARE(socket.readLine(), QByteArray("{\"value\":null}\n"));
    QTRY_VERIFY_WITH_TIMEOUT(socket.canReadLine(), 10000);
    QCOMPARE(socket.readLine(), QByteArray("{\"items\":[]}\n"));
    QCOMPARE(socket.state(), QLocalSocket::ConnectedState);
}

void tst_TestProbe::overlongLinesEndTheConnection_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray longValue(TestProbe::maximumRequestLength, 'x');
    QTest::newRow("a line that never ends") << QByteArray(16 * TestProbe::maximumRequestLength, 'x');
    QTest::newRow("a line longer than any request")
        << QByteArray("find\ttext\t" + longValue + '\n');
}

void tst_TestProbe::overlongLinesEndTheConnection()
{
    QFETCH(QByteArray, bytes);

    const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).simplified());
    TestProbe probe(path, nullptr);
    QLocalSocket socket;
    socket.connectToServer(path);
    QVERIFY(socket.waitForConnected(10000));
    QSignalSpy disconnected(&socket, &QLocalSocket::disconnected);

    // Sent in parts, as a peer does that keeps on writing.
    const qsizetype part = 1024;
    for (qsizetype at = 0; at < bytes.size() && socket.state() == QLocalSocket::ConnectedState;
         at += part) {
        socket.write(bytes.mid(at, part));
        socket.flush();
        QCoreApplication::processEvents();
    }
    QTRY_VERIFY_WITH_TIMEOUT(disconnected.count() == 1, 10000);
    QCOMPARE(socket.bytesAvailable(), 0);
}

// A peer that keeps asking but never reads costs the probe a bounded number of bytes, and gets
// every answer once it reads.
void tst_TestProbe::unreadRepliesAreBounded()
{
    const QString path = m_dir.filePath(QStringLiteral("unread"));
    TestProbe probe(path, nullptr);
    QLocalSocket peer;
    // Qt would otherwise take in every reply for the peer; this one leaves them to the system.
    peer.setReadBufferSize(1024);
    peer.connectToServer(path);
    QVERIFY(peer.waitForConnected(10000));
    QTRY_COMPARE_WITH_TIMEOUT(probeConnections(probe).size(), 1, 10000);
    QLocalSocket *probeEnd = probeConnections(probe).constFirst();

    // Each is answered by a failure that repeats it: eight times the limit in replies.
    const QByteArray request = QByteArray(TestProbe::maximumRequestLength - 1, 'x') + '\n';
    const int count = int(8 * TestProbe::maximumQueuedReplyBytes / request.size());
    peer.write(request.repeated(count));

    // The probe stops while it holds more than the limit of replies and a request it has not
    // answered yet; the requests that follow stay with the peer.
    const qint64 bound = TestProbe::maximumQueuedReplyBytes + 2 * TestProbe::maximumRequestLength;
    QTRY_VERIFY_WITH_TIMEOUT(queuedReplyBytes(probe) > bound
            || (probeEnd->bytesToWrite() > TestProbe::maximumQueuedReplyBytes
                && probeEnd->canReadLine()),
        30000);
    QVERIFY2(
        queuedReplyBytes(probe) <= bound, qPrintable(QString::number(queuedReplyBytes(probe))));
    QVERIFY(probeEnd->bytesAvailable() <= 4 * TestProbe::maximumRequestLength);
    QVERIFY(peer.bytesToWrite() > 0);

    // Once the peer reads, every request is answered in turn.
    peer.setReadBufferSize(0);
    int answered = 0;
    while (answered < count) {
        QVERIFY2(QTest::qWaitFor([&peer] { return peer.canReadLine(); }, 10000),
            qPrintable(QStringLiteral("%1 of %2 answered").arg(answered).arg(count)));
        while (peer.canReadLine()) {
            QVERIFY(peer.readLine().startsWith("{\"error\":\"unknown request: xxx"));
            ++answered;
        }
        QVERIFY(queuedReplyBytes(probe) <= bound);
    }
    QCOMPARE(peer.state(), QLocalSocket::ConnectedState);
}

// Connections left open do not pile up: a new one beyond the limit closes the one longest
// without a request, and those in use stay.
void tst_TestProbe::idleConnectionsAreBounded()
{
    const QString path = m_dir.filePath(QStringLiteral("idle"));
    TestProbe probe(path, nullptr);
    std::vector<std::unique_ptr<QLocalSocket>> peers;
    const auto connectPeer = [&peers, &path] {
        peers.push_back(std::make_unique<QLocalSocket>());
        peers.back()->connectToServer(path);
        return peers.back()->waitForConnected(10000);
    };
    const QByteArray request("at\t-5\t-5\n");
    const QByteArray answer("{\"value\":null}\n");

    for (int i = 0; i < TestProbe::maximumConnections; ++i)
        QVERIFY(connectPeer());
    QTRY_COMPARE_WITH_TIMEOUT(probeConnections(probe).size(), TestProbe::maximumConnections, 10000);
    // The first asks again: now the second has gone longest without a request.
    QCOMPARE(ask(*peers.front(), request), answer);

    const int extra = 3;
    for (int i = 0; i < extra; ++i)
        QVERIFY(connectPeer());
    for (int i = 1; i <= extra; ++i)
        QTRY_COMPARE_WITH_TIMEOUT(peers.at(i)->state(), QLocalSocket::UnconnectedState, 10000);
    QCOMPARE(probeConnections(probe).size(), TestProbe::maximumConnections);
    QCOMPARE(peers.front()->state(), QLocalSocket::ConnectedState);
    for (size_t i = extra + 1; i < peers.size(); ++i)
        QCOMPARE(peers.at(i)->state(), QLocalSocket::ConnectedState);
    QCOMPARE(ask(*peers.front(), request), answer);
    QCOMPARE(ask(*peers.back(), request), answer);
}

QTEST_MAIN(tst_TestProbe)
#include "tst_testprobe.moc"
