// Types into a long document that was never saved, a key every 50 ms without a pause, as a
// writer does, and prints what the copies of the unsaved work cost while the typing goes on:
// for each copy the time it held up the GUI thread (its part of the copy, which typing waits
// for), the longest wait of a key, and the bytes the program wrote per minute of typing (all
// of its writes, nearly all of which are the copies).
//
//   bench_vault [--scenes N] [--attachment-mb M] [--seconds S]

#include "benchenvironment.h"
#include "benchfeature.h"

#include "core/applicationservices.h"
#include "document/queldadocument.h"
#include "document/queldadocumentvault.h"

#include <QCommandLineParser>
#include <QDirIterator>
#include <QEventLoop>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

// The size of a copy with whatever the vault keeps beside it.
qint64 benchCopySize(const QString &copy)
{
    qint64 size = QFileInfo(copy).size();
    QDirIterator beside(copy + QStringLiteral(".files"), QDir::Files);
    while (beside.hasNext())
        size += QFileInfo(beside.next()).size();
    return size;
}

// Measures the GUI thread's share of each copy: from the save timer's event to the end of
// the vault's handling of it, which runs first among the timer's receivers. Notes when each
// copy began, and the bytes written by then.
class BenchCopyClock : public QObject
{
public:
    explicit BenchCopyClock(QTimer *saveTimer, const QElapsedTimer &typing)
        : m_typing(typing)
    {
        saveTimer->installEventFilter(this);
        connect(saveTimer, &QTimer::timeout, this, [this] {
            if (m_started.isValid())
                stalls.push_back(double(m_started.nsecsElapsed()) / 1e6);
            m_started.invalidate();
        });
    }

    std::vector<double> stalls;
    std::vector<std::pair<qint64, qint64>> startedAt; // ms of typing, bytes written

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Timer) {
            m_started.start();
            startedAt.emplace_back(m_typing.elapsed(), benchBytesWritten());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const QElapsedTimer &m_typing;
    QElapsedTimer m_started;
};

} // namespace

int main(int argc, char **argv)
{
    const QTemporaryDir home;
    prepareBenchEnvironment(home);
    QGuiApplication app(argc, argv);
    nameAsTheProgram();
    QSettings settings(ApplicationServices::settingsFilePath(), QSettings::IniFormat);
    ApplicationServices::instance()->setSettings(&settings);

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption scenesOption(QStringLiteral("scenes"),
        QStringLiteral("Scenes to build."), QStringLiteral("N"), QStringLiteral("5000"));
    const QCommandLineOption attachmentOption(QStringLiteral("attachment-mb"),
        QStringLiteral("Size of an attachment to add, in MB (0 for none)."), QStringLiteral("M"),
        QStringLiteral("0"));
    const QCommandLineOption secondsOption(QStringLiteral("seconds"),
        QStringLiteral("How long to type."), QStringLiteral("S"), QStringLiteral("30"));
    parser.addOptions({ scenesOption, attachmentOption, secondsOption });
    parser.process(app);
    const int sceneCount = qMax(1, parser.value(scenesOption).toInt());
    const int attachmentMb = qMax(0, parser.value(attachmentOption).toInt());
    const int seconds = qMax(1, parser.value(secondsOption).toInt());

    QueldaDocument *doc = QueldaDocument::instance();
    doc->setAutoSave(false);
    QueldaDocumentVault *vault = QueldaDocumentVault::instance();
    buildFeature(doc, sceneCount);

    QTemporaryDir files;
    if (attachmentMb > 0 && !addRandomAttachment(doc, files.path(), attachmentMb)) {
        std::fprintf(stderr, "the attachment could not be added\n");
        return 1;
    }

    // The copies wait for the pause that follows building a document. (The application's
    // own loop is not run: its end is the program's, which the vault answers with a last
    // copy.)
    QEventLoop loop;
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    loop.exec();

    auto *saveTimer = vault->findChild<QTimer *>(QStringLiteral("QueldaDocumentVault::saveTimer"));
    if (saveTimer == nullptr)
        return 1;
    QElapsedTimer typing;
    BenchCopyClock clock(saveTimer, typing);

    SceneElement *paragraph = doc->screenplay()->elementAt(sceneCount / 2)->scene()->elementAt(0);
    QElapsedTimer sinceKey;
    double longestKeyWait = 0;
    QTimer keys;
    keys.setTimerType(Qt::PreciseTimer);
    QObject::connect(&keys, &QTimer::timeout, &app, [&] {
        if (sinceKey.isValid())
            longestKeyWait = std::max(longestKeyWait, double(sinceKey.nsecsElapsed()) / 1e6 - 50);
        sinceKey.start();
        paragraph->setText(paragraph->text() + QLatin1Char('.'));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Period, Qt::NoModifier, QStringLiteral("."));
        QCoreApplication::sendEvent(paragraph, &press);
        if (typing.elapsed() >= seconds * 1000)
            loop.quit();
    });
    const qint64 writtenBefore = benchBytesWritten();
    typing.start();
    keys.start(50);
    loop.exec();
    keys.stop();
    const double typedMinutes = double(typing.elapsed()) / 60000.0;
    // The last copy under way is part of the typing's cost.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    const qint64 written = benchBytesWritten() - writtenBefore;

    std::vector<double> stalls = clock.stalls;
    std::sort(stalls.begin(), stalls.end());
    std::printf("%d scenes, attachment %d MB, %.1f s of typing\n", sceneCount, attachmentMb,
        typedMinutes * 60);
    std::printf("copies %zu, GUI-thread stall per copy: median %.1f ms, longest %.1f ms\n",
        stalls.size(), stalls.empty() ? 0.0 : stalls.at(stalls.size() / 2),
        stalls.empty() ? 0.0 : stalls.back());
    std::printf("longest wait of a key beyond its 50 ms: %.1f ms\n", longestKeyWait);
    std::printf("written: %.1f MB in all, %.1f MB per minute of typing; copy %.1f MB\n",
        double(written) / 1e6, double(written) / 1e6 / typedMinutes,
        double(benchCopySize(vault->vaultFilePath())) / 1e6);
    // A large stored file is written with the first copy; what the later ones cost is apart.
    if (clock.startedAt.size() >= 2) {
        const auto [since, before] = clock.startedAt.at(1);
        const double minutes = typedMinutes - double(since) / 60000.0;
        std::printf("from the second copy on: %.1f MB per minute of typing\n",
            double(writtenBefore + written - before) / 1e6 / minutes);
    }
    return 0;
}
