#include <QtTest>

#include "app/startup.h"
#include "core/documentfilesystem.h"
#include "items/structureelementconnector.h"

#include <QGuiApplication>
#include <QProcess>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent>

#include <quazip/quazipfile.h>

#include <cstring>

namespace {

const char *const queueCurvesArgument = "--queue-curves";
const char *const queueSavesArgument = "--queue-saves";
const QByteArray savedHeader = R"({"screenplay": {"title": "Last Words"}})";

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

// The child: asks for a save and a copy of a document (at argv[2] and beside it) while the
// thread pools' only threads are busy (the global pool's, the saves' and the copies' own), so
// that both wait in their queues, and quits at once.
int queueSavesAndQuit(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString target = QString::fromLocal8Bit(argv[2]);
    DocumentFileSystem container;
    container.setHeader(savedHeader);
    QSemaphore started;
    const QList<QThreadPool *> pools { QThreadPool::globalInstance(),
        DocumentFileSystem::folderThreadPool(), DocumentFileSystem::copyThreadPool() };
    for (QThreadPool *pool : pools) {
        pool->setMaxThreadCount(1);
        // Busy for a while, whatever the main thread does meanwhile; nothing releases it.
        pool->start([&started] {
            started.release();
            QSemaphore().tryAcquire(1, 3000);
        });
    }
    started.acquire(int(pools.size()));
    container.save(target, false, DocumentFileSystem::AsyncSave);
    (void)container.saveCopy(
        target + QStringLiteral(".copy"), [] { return savedHeader; }, false,
        DocumentFileSystem::AsyncSave);
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return Startup::exec();
}

QByteArray headerOf(const QString &path)
{
    QuaZipFile file(path, QStringLiteral("_header.json"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class tst_Shutdown : public QObject
{
    Q_OBJECT

private slots:
    void quitWhileCurvesWait();
    void quitWhileSavesWait();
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

// A save and a copy still queued when the program ends are written, and the program ends.
void tst_Shutdown::quitWhileSavesWait()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString target = folder.filePath(QStringLiteral("last.quelda"));
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(),
        { QString::fromLatin1(queueSavesArgument), target, QStringLiteral("-platform"),
            QStringLiteral("offscreen") });
    QVERIFY(child.waitForStarted());
    const bool ended = child.waitForFinished(120000);
    if (!ended) {
        child.kill();
        child.waitForFinished();
    }
    QVERIFY2(ended, "the program did not end");
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == 0, child.readAllStandardError().constData());
    QCOMPARE(headerOf(target), savedHeader);
    QCOMPARE(headerOf(target + QStringLiteral(".copy")), savedHeader);
}

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], queueCurvesArgument) == 0)
        return queueCurvesAndQuit(argc, argv);
    if (argc > 2 && std::strcmp(argv[1], queueSavesArgument) == 0)
        return queueSavesAndQuit(argc, argv);

    QCoreApplication app(argc, argv);
    tst_Shutdown test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_shutdown.moc"
