#include "app/application.h"
#include "app/startup.h"
#include "programchild.h"
#include "core/errorreport.h"
#include "core/heappolicy.h"
#include "document/abstractimporter.h"
#include "document/queldadocument.h"
#include "editing/scenedocumentbinder.h"
#include "formatting/screenplaypaginator.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"

#include <QtTest>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

#include <sys/resource.h>

Q_IMPORT_QML_PLUGIN(Quelda_AppPlugin)

// The largest import and the largest paste are held by the program, with its editor and its
// paginator open, in the address space of `ulimit -v 4000000`; a byte more is refused with a
// message before anything changes. The program runs in a child process under that limit.

namespace {

const char childVariable[] = "QUELDA_MEMORY_CHILD";
constexpr rlim_t addressSpace = rlim_t(4000000) * 1024;

// Exactly size bytes of text in one scene, in as many lines as given, each ending in
// separator, the first one being first: what costs the most memory within both limits, all in
// the editor at once.
QByteArray denseScript(
    qint64 size, qsizetype lines, const QByteArray &separator, const QByteArray &first)
{
    QByteArray script = first + separator;
    script.reserve(size);
    const qsizetype left = size - script.size();
    const qsizetype width = left / (lines - 1) - separator.size();
    for (qsizetype i = 0; i < lines - 1; ++i)
        script += "A" + QByteArray(width - 2, 'a') + "." + separator;
    script.insert(script.size() - separator.size(), QByteArray(size - script.size(), 'a'));
    return script;
}

QString statusField(const char *name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return QString();
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name))
            return QString::fromLatin1(line.mid(qstrlen(name)).simplified());
    }
    return QString();
}

// The binder of the first scene editor that the window shows.
SceneDocumentBinder *shownBinder(QQuickItem *item)
{
    const auto own = item->findChildren<SceneDocumentBinder *>(Qt::FindDirectChildrenOnly);
    if (!own.isEmpty())
        return own.constFirst();
    for (QQuickItem *child : item->childItems()) {
        if (SceneDocumentBinder *binder = shownBinder(child))
            return binder;
    }
    return nullptr;
}

class ChildProbe : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    Q_INVOKABLE void note(const QString &line)
    {
        std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
    }

    // Once start-up has ended: imports or pastes the file, then waits for the pages.
    Q_INVOKABLE void startupEnded(QObject *paginator)
    {
        m_paginator = qobject_cast<ScreenplayPaginator *>(paginator);
        QTimer::singleShot(0, this, &ChildProbe::run);
    }

private:
    void run()
    {
        const QStringList task = qEnvironmentVariable(childVariable).split(QLatin1Char(':'));
        QueldaDocument *document = QueldaDocument::instance();
        if (task.first() == QLatin1String("import")) {
            if (!document->importFile(task.value(1), QStringLiteral("Fountain")))
                return end(1, QStringLiteral("refused ") + document->errorReport()->errorMessage());
        } else {
            QFile file(task.value(1));
            if (!file.open(QIODevice::ReadOnly))
                return end(2, QStringLiteral("no file"));
            auto *data = new QMimeData;
            data->setText(QString::fromUtf8(file.readAll()));
            QGuiApplication::clipboard()->setMimeData(data);
            const QWindowList windows = QGuiApplication::topLevelWindows();
            auto *window = qobject_cast<QQuickWindow *>(windows.value(0));
            SceneDocumentBinder *binder = window ? shownBinder(window->contentItem()) : nullptr;
            if (binder == nullptr)
                return end(2, QStringLiteral("no editor"));
            if (binder->paste(0) < 0 || binder->scene()->elementCount() < 2)
                return end(1, QStringLiteral("nothing pasted"));
        }
        connect(&m_poll, &QTimer::timeout, this, &ChildProbe::poll);
        m_poll.start(250);
    }

    void poll()
    {
        if (m_paginator == nullptr)
            return end(2, QStringLiteral("no paginator"));
        if (m_paginator->isSyncing() || m_paginator->isBusy() || m_paginator->pageCount() < 2)
            return;
        const Screenplay *screenplay = QueldaDocument::instance()->screenplay();
        int paragraphs = 0;
        for (int i = 0; i < screenplay->elementCount(); ++i) {
            if (const Scene *scene = screenplay->elementAt(i)->scene())
                paragraphs += scene->elementCount();
        }
        end(0,
            QStringLiteral("held %1 paragraphs on %2 pages; peak resident %3, peak virtual %4")
                .arg(paragraphs)
                .arg(m_paginator->pageCount())
                .arg(statusField("VmHWM:"), statusField("VmPeak:")));
    }

    void end(int code, const QString &line)
    {
        m_poll.stop();
        note(line);
        QTimer::singleShot(0, qApp, [code] { QCoreApplication::exit(code); });
    }

    QPointer<ScreenplayPaginator> m_paginator;
    QTimer m_poll;
};

// Closes the splash as a click does and tells the probe, with the paginator, when start-up
// has ended.
const char childWatch[] = R"(
(function() {
    for (let i = 0; i < stateMachine.children.length; ++i) {
        const state = stateMachine.children[i]
        if (state.objectName === "s6Splash")
            state.entered.connect(() => { if (state.splash) Qt.callLater(() => state.splash.close()) })
    }
    stateMachine.runningChanged.connect(() => {
        if (!stateMachine.running)
            memoryProbe.startupEnded(Runtime.paginator)
    })
})()
)";

int runChild(int argc, char **argv)
{
    const rlimit limit { addressSpace, addressSpace };
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        return 2;
    HeapPolicy::apply();
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    Application app(argc, argv, QVersionNumber(3, 2, 0));
    Startup::createSingletons();
    Startup::endOnTerminationSignals(&app);
    ChildProbe probe;
    return runProgramWindow(probe, QStringLiteral("memoryProbe"), childWatch, 25 * 60 * 1000);
}

} // namespace

class tst_MemoryLimits : public QObject
{
    Q_OBJECT

private slots:
    void largestImportIsHeld();
    void largestPasteIsHeld();

private:
    // Runs the program on content; the line it ends with.
    QString runChildOn(const QString &task, const QByteArray &content);
};

QString tst_MemoryLimits::runChildOn(const QString &task, const QByteArray &content)
{
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("dense.fountain"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QStringLiteral("cannot write ") + path;
    file.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childVariable), task + QLatin1Char(':') + path);
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral(".cache")));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForFinished(-1))
        return QStringLiteral("did not end");
    const QString output = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
    if (child.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("crashed: ") + output;
    qInfo("%s", qPrintable(output));
    return output.section(QLatin1Char('\n'), -1);
}

void tst_MemoryLimits::largestImportIsHeld()
{
    const QString last = runChildOn(QStringLiteral("import"),
        denseScript(AbstractImporter::maximumFileSize, AbstractImporter::maximumParagraphCount,
            "\n\n", "INT. A - DAY"));
    QVERIFY2(last.startsWith(QStringLiteral("held")), qPrintable(last));
}

void tst_MemoryLimits::largestPasteIsHeld()
{
    // Lines of action without blank lines between them: one paragraph each. The last one ends
    // the text.
    QByteArray text = denseScript(SceneDocumentBinder::maximumPasteSize,
        SceneDocumentBinder::maximumPasteLines, "\n", "Aaaa.");
    text.back() = 'a';
    const QString last = runChildOn(QStringLiteral("paste"), text);
    QVERIFY2(last.startsWith(QStringLiteral("held")), qPrintable(last));
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(childVariable))
        return runChild(argc, argv);
    // A child lays out hundreds of thousands of paragraphs: minutes, not seconds.
    qputenv("QTEST_FUNCTION_TIMEOUT", "1700000");
    QGuiApplication app(argc, argv);
    tst_MemoryLimits test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_memorylimits.moc"
