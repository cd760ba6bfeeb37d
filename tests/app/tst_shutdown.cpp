#include <QtTest>

#include "app/startup.h"
#include "items/structureelementconnector.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTimer>
#include <QtConcurrent>

#include <cstring>

namespace {

const char *const queueCurvesArgument = "--queue-curves";

// The child: queues many curved-arrow computations on the global thread pool,
// as a structure canvas full of connectors does, and quits at once.
int queueCurvesAndQuit(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    for (int i = 0; i < 200; ++i) {
        const QRectF from(i, 0, 120, 80);
        const QRectF to(400 + i, 300, 120, 80);
        (void)QtConcurrent::run(&StructureElementConnector::curvedArrowPath, from, to, 6.0, false);
    }
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return Startup::exec();
}

} // namespace

class tst_Shutdown : public QObject
{
    Q_OBJECT

private slots:
    void quitWhileCurvesWait();
};

void tst_Shutdown::quitWhileCurvesWait()
{
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(),
        { QString::fromLatin1(queueCurvesArgument), QStringLiteral("-platform"),
            QStringLiteral("offscreen") });
    QVERIFY(child.waitForStarted());
    QVERIFY(child.waitForFinished(120000));
    const QByteArray errors = child.readAllStandardError();
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == 0, errors.constData());
    QVERIFY2(!errors.contains("QJSEngine"), errors.constData());
}

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], queueCurvesArgument) == 0)
        return queueCurvesAndQuit(argc, argv);

    QCoreApplication app(argc, argv);
    tst_Shutdown test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_shutdown.moc"
