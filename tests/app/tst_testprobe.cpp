#include <QtTest>

#include "app/testprobe.h"

#include <QGuiApplication>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>

class tst_TestProbe : public QObject
{
    Q_OBJECT

private slots:
    void requestsAreAnswered();
    void overlongLinesEndTheConnection_data();
    void overlongLinesEndTheConnection();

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

QTEST_MAIN(tst_TestProbe)
#include "tst_testprobe.moc"
