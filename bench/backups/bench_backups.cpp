// Saves a document with a large attachment again and again, each time after an edit of its
// text, as the Save action and the auto-save do, and prints for each save how long the GUI
// thread could not answer (the longest gap between the ticks of a 5 ms timer, beyond 5 ms,
// from the call until the save and its backup are done) and the bytes the program wrote for
// it (the new file and the backup of the old one).
//
//   bench_backups [--scenes N] [--attachment-mb M] [--saves K] [--call save|saveInBackground]
//
// One save a minute is what the auto-save does, so the bytes of one save are its bytes per
// minute. The first save after the attachment was added writes the attachment into the
// backups once; the later ones show what each minute costs.

#include "benchenvironment.h"
#include "benchfeature.h"

#include "core/applicationservices.h"
#include "core/errorreport.h"
#include "document/queldadocument.h"

#include <QCommandLineParser>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMetaObject>
#include <QRandomGenerator>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <sys/stat.h>

namespace {

// Bytes of the files under a folder, each file once however many names it has.
qint64 benchFolderSize(const QString &folder)
{
    qint64 size = 0;
    QSet<QPair<quint64, quint64>> seen;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        struct stat info;
        if (::stat(QFile::encodeName(it.next()).constData(), &info) != 0)
            continue;
        const QPair<quint64, quint64> file(quint64(info.st_dev), quint64(info.st_ino));
        if (!seen.contains(file)) {
            seen.insert(file);
            size += info.st_size;
        }
    }
    return size;
}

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
        QStringLiteral("Scenes to build."), QStringLiteral("N"), QStringLiteral("240"));
    const QCommandLineOption attachmentOption(QStringLiteral("attachment-mb"),
        QStringLiteral("Size of the attachment, in MB."), QStringLiteral("M"),
        QStringLiteral("200"));
    const QCommandLineOption savesOption(QStringLiteral("saves"),
        QStringLiteral("Saves to make."), QStringLiteral("K"), QStringLiteral("4"));
    const QCommandLineOption callOption(QStringLiteral("call"),
        QStringLiteral("The document's function to call for each save."), QStringLiteral("name"),
        QStringLiteral("save"));
    const QCommandLineOption duringOption(QStringLiteral("during"),
        QStringLiteral("What the writer does 300 ms into each save: none, second-save or "
                       "attachment."),
        QStringLiteral("what"), QStringLiteral("none"));
    parser.addOptions({ scenesOption, attachmentOption, savesOption, callOption, duringOption });
    parser.process(app);
    const int sceneCount = qMax(1, parser.value(scenesOption).toInt());
    const int attachmentMb = qMax(0, parser.value(attachmentOption).toInt());
    const int saves = qMax(1, parser.value(savesOption).toInt());
    const QByteArray call = parser.value(callOption).toLatin1();
    const QString during = parser.value(duringOption);
    const bool underNewName = call.startsWith("saveAs");
    if (during != QLatin1String("none") && during != QLatin1String("second-save")
        && during != QLatin1String("attachment")) {
        std::fprintf(stderr, "unknown --during: %s\n", qPrintable(during));
        return 1;
    }

    QueldaDocument *doc = QueldaDocument::instance();
    doc->setAutoSave(false);
    buildFeature(doc, sceneCount);

    QTemporaryDir files;
    if (attachmentMb > 0 && !addRandomAttachment(doc, files.path(), attachmentMb)) {
        std::fprintf(stderr, "the attachment could not be added\n");
        return 1;
    }

    const QString documentPath = files.filePath(QStringLiteral("Film.quelda"));
    doc->saveAs(documentPath);
    if (!QFileInfo::exists(documentPath)) {
        std::fprintf(stderr, "the first save failed: %s\n",
            qPrintable(doc->errorReport()->errorMessage()));
        return 1;
    }
    const QString backupsFolder = files.filePath(QStringLiteral("Film Backups"));

    QEventLoop loop;
    bool saved = false;
    QObject::connect(doc, &QueldaDocument::justSaved, &app, [&saved] { saved = true; });

    // The GUI thread answers the timer at once when it is free; a gap beyond its interval is
    // time it could not answer.
    QElapsedTimer sinceTick;
    double longestGap = 0;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticks, &QTimer::timeout, &app, [&] {
        if (sinceTick.isValid())
            longestGap = std::max(longestGap, double(sinceTick.nsecsElapsed()) / 1e6 - 5);
        sinceTick.start();
    });
    ticks.start(5);

    // The attachments added during saves: 1 MB of random bytes each.
    QList<QString> extraAttachments;
    if (during == QLatin1String("attachment")) {
        QByteArray block(1024 * 1024, Qt::Uninitialized);
        for (int i = 0; i < saves; ++i) {
            QRandomGenerator::global()->fillRange(
                reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
            const QString path = files.filePath(QStringLiteral("extra %1.pdf").arg(i + 1));
            QFile extra(path);
            if (!extra.open(QIODevice::WriteOnly) || extra.write(block) != block.size())
                return 1;
            extraAttachments.append(path);
        }
    }
    const auto callSave = [&](int i) {
        if (!underNewName)
            return QMetaObject::invokeMethod(doc, call.constData(), Qt::DirectConnection);
        const QString name = files.filePath(QStringLiteral("Film %1.quelda").arg(i + 2));
        return QMetaObject::invokeMethod(
            doc, call.constData(), Qt::DirectConnection, Q_ARG(QString, name));
    };

    SceneElement *paragraph = doc->screenplay()->elementAt(sceneCount / 2)->scene()->elementAt(0);
    std::printf("%d scenes, attachment %d MB, file %.1f MB, doc->%s(), during the save: %s\n",
        sceneCount, attachmentMb, double(QFileInfo(documentPath).size()) / 1e6, call.constData(),
        qPrintable(during));
    std::vector<double> stalls;
    std::vector<double> megabytes;
    for (int i = 0; i < saves; ++i) {
        paragraph->setText(paragraph->text() + QStringLiteral(" More."));
        // The edit settles before the save, as a key press does before Ctrl+S.
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();

        const qint64 before = benchBytesWritten();
        const qint64 folderBefore = benchFolderSize(backupsFolder);
        saved = false;
        longestGap = 0;
        sinceTick.start();
        QElapsedTimer clock;
        clock.start();
        if (!callSave(i)) {
            std::fprintf(stderr, "no such function: %s\n", call.constData());
            return 1;
        }
        // What the writer does meanwhile; the save asked for last is the one to wait for.
        QTimer writerActs;
        writerActs.setSingleShot(true);
        QObject::connect(&writerActs, &QTimer::timeout, &app, [&, i] {
            if (during == QLatin1String("second-save")) {
                paragraph->setText(paragraph->text() + QStringLiteral(" Again."));
                saved = false;
                callSave(i);
            } else if (during == QLatin1String("attachment")) {
                doc->structure()->attachments()->includeAttachment(extraAttachments.at(i));
            }
        });
        if (during != QLatin1String("none"))
            writerActs.start(300);
        // Done once the save has reported and nothing more runs on the thread pool.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (saved && !writerActs.isActive()
                && QThreadPool::globalInstance()->activeThreadCount() == 0)
                loop.quit();
        });
        poll.start(1);
        loop.exec();
        poll.stop();
        const double took = double(clock.nsecsElapsed()) / 1e6;
        const qint64 written = benchBytesWritten() - before;
        stalls.push_back(longestGap);
        megabytes.push_back(double(written) / 1e6);
        std::printf("save %d: %.0f ms in all, GUI thread stalled up to %.1f ms, wrote %.1f MB, "
                    "backups folder %+.1f MB%s%s\n",
            i + 1, took, longestGap, double(written) / 1e6,
            double(benchFolderSize(backupsFolder) - folderBefore) / 1e6,
            doc->lastSaveSucceeded() ? "" : ", FAILED: ",
            qPrintable(doc->errorReport()->errorMessage()));
    }
    ticks.stop();

    std::vector<double> sorted = stalls;
    std::sort(sorted.begin(), sorted.end());
    std::printf("longest GUI stall per save: median %.1f ms, worst %.1f ms\n",
        sorted.at(sorted.size() / 2), sorted.back());
    if (megabytes.size() >= 2) {
        double later = 0;
        for (size_t i = 1; i < megabytes.size(); ++i)
            later += megabytes.at(i);
        std::printf("written per save from the second on (one auto-save a minute): %.1f MB\n",
            later / double(megabytes.size() - 1));
    }
    return 0;
}
