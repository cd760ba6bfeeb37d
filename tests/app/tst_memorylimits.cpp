#include "app/application.h"
#include "app/startup.h"
#include "programchild.h"
#include "core/errorreport.h"
#include "core/heappolicy.h"
#include "core/notification.h"
#include "core/notificationmanager.h"
#include "document/abstractimporter.h"
#include "document/queldadocument.h"
#include "editing/scenedocumentbinder.h"
#include "model/screenplay/screenplaybudget.h"
#include "formatting/screenplaypaginator.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneelement.h"
#include "model/screenplay/screenplay.h"
#include "model/screenplay/screenplayelement.h"

#include <QtTest>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QQuickWindow>
#include <QTextDocument>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <utility>

#include <sys/resource.h>

Q_IMPORT_QML_PLUGIN(Quelda_AppPlugin)

// The largest import and the largest paste are held by the program, with its editor and its
// paginator open and its window painted, in the address space of `ulimit -v 4000000`, up to and
// through its end; what would take the screenplay past that is refused with a message before
// anything changes. The program runs in a child process under that limit, on an X server of
// its own, so that the window is painted as on a desktop.

namespace {

const char childVariable[] = "QUELDA_MEMORY_CHILD";
constexpr rlim_t addressSpace = rlim_t(4000000) * 1024;

// Exactly size bytes of text in as many lines as given, each ending in separator, the first one
// being first; every sceneLines-th line after it is a scene heading of the same width: what
// costs the most memory within the limits, each scene at once in its editor.
QByteArray denseScript(qint64 size, qsizetype lines, const QByteArray &separator,
    const QByteArray &first, qsizetype sceneLines = 0)
{
    QByteArray script = first + separator;
    script.reserve(size);
    const qsizetype left = size - script.size();
    const qsizetype width = left / (lines - 1) - separator.size();
    for (qsizetype i = 1; i < lines; ++i) {
        if (sceneLines > 0 && i % sceneLines == 0)
            script += "INT. " + QByteArray(width - 5, 'X') + separator;
        else
            script += "A" + QByteArray(width - 2, 'a') + "." + separator;
    }
    script.insert(script.size() - separator.size(), QByteArray(size - script.size(), 'a'));
    return script;
}

// One scene of exactly textSize bytes of text in paragraphs, as Fountain: the scene at the
// most one scene may hold.
QByteArray sceneScript(qint64 textSize, qsizetype paragraphs)
{
    QByteArray script = "INT. A - DAY\n\n";
    const qint64 width = textSize / paragraphs;
    for (qsizetype i = 0; i < paragraphs; ++i) {
        const qint64 length = i == 0 ? textSize - width * (paragraphs - 1) : width;
        script += "A" + QByteArray(length - 2, 'a') + ".\n\n";
    }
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

// The text editor of the document binder's document.
QQuickItem *editorOf(QQuickItem *item, const SceneDocumentBinder *binder)
{
    const auto *document = qvariant_cast<QQuickTextDocument *>(item->property("textDocument"));
    if (document != nullptr && document->textDocument() == binder->document())
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *editor = editorOf(child, binder))
            return editor;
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
    // Steps of "import:FILE", "paste:FILE", "type:FILE" (its text typed into the editor at
    // its start) or "copyAll:FILE" (Ctrl+A in the editor, then its copy), joined by ":".
    void run()
    {
        const QStringList task = qEnvironmentVariable(childVariable).split(QLatin1Char(':'));
        m_steps.clear();
        for (qsizetype i = 0; i + 1 < task.size(); i += 2)
            m_steps.append({ task.at(i), task.at(i + 1) });
        connect(&m_poll, &QTimer::timeout, this, &ChildProbe::poll);
        nextStep();
    }

    void nextStep()
    {
        const auto [kind, path] = m_steps.takeFirst();
        QueldaDocument *document = QueldaDocument::instance();
        if (kind == QLatin1String("copy")) {
            auto *window = qobject_cast<QQuickWindow *>(QGuiApplication::topLevelWindows().value(0));
            QQuickItem *editor = window->activeFocusItem();
            SceneDocumentBinder *binder = shownBinder(window->contentItem());
            note(QStringLiteral("selected %1 characters")
                     .arg(editor->property("selectedText").toString().size()));
            // What Ctrl+C does in the editor of the current scene; the probe's editor has the
            // focus, but its scene need not be the current one.
            binder->copy(editor->property("selectionStart").toInt(),
                editor->property("selectionEnd").toInt());
            m_copying = true;
            m_poll.start(250);
            return;
        }
        if (kind == QLatin1String("type") || kind == QLatin1String("copyAll")) {
            auto *window = qobject_cast<QQuickWindow *>(QGuiApplication::topLevelWindows().value(0));
            SceneDocumentBinder *binder = window ? shownBinder(window->contentItem()) : nullptr;
            QQuickItem *editor = binder ? editorOf(window->contentItem(), binder) : nullptr;
            if (editor == nullptr)
                return end(2, QStringLiteral("no editor"));
            // Keys go to the editor once it has the focus, as after a click.
            window->requestActivate();
            editor->forceActiveFocus();
            QTimer::singleShot(100, this, [this, kind, path, window, binder, editor] {
                keys(kind, path, window, binder, editor, 0);
            });
            return;
        }
        if (kind == QLatin1String("import")) {
            if (!document->importFile(path, QStringLiteral("Fountain")))
                return end(1, QStringLiteral("refused ") + document->errorReport()->errorMessage());
        } else {
            QFile file(path);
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
            NotificationManager *notices = NotificationManager::instance();
            const int noticesBefore = notices->count();
            const int paragraphsBefore = binder->scene()->elementCount();
            if (binder->paste(0) < 0)
                return end(2, QStringLiteral("nothing pasted"));
            if (notices->count() > noticesBefore) {
                return end(1,
                    QStringLiteral("refused with %1 paragraphs left: ")
                            .arg(binder->scene()->elementCount() == paragraphsBefore
                                    ? QStringLiteral("all")
                                    : QStringLiteral("not all"))
                        + notices->notificationAt(noticesBefore)->text());
            }
            if (binder->scene()->elementCount() < 2)
                return end(1, QStringLiteral("nothing pasted"));
        }
        m_poll.start(250);
    }

    void keys(const QString &kind, const QString &path, QQuickWindow *window,
        SceneDocumentBinder *binder, QQuickItem *editor, int attempt)
    {
        if (!editor->hasActiveFocus()) {
            if (attempt > 300)
                return end(2, QStringLiteral("no focus"));
            editor->forceActiveFocus();
            QTimer::singleShot(100, this, [=, this] {
                keys(kind, path, window, binder, editor, attempt + 1);
            });
            return;
        }
        if (kind == QLatin1String("type")) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                return end(2, QStringLiteral("no file"));
            editor->setProperty("cursorPosition", 0);
            const QString text = QString::fromUtf8(file.readAll());
            for (const QChar c : text)
                QTest::keyClick(window, c.toLatin1());
            note(QStringLiteral("typed; %1")
                     .arg(binder->document()->find(text).isNull() ? QStringLiteral("not found")
                                                                  : QStringLiteral("found")));
        } else {
            QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
            // Copied once the selection is painted.
            m_steps.prepend({ QStringLiteral("copy"), path });
        }
        m_poll.start(250);
    }

    void poll()
    {
        if (m_paginator == nullptr)
            return end(2, QStringLiteral("no paginator"));
        if (m_paginator->isSyncing() || m_paginator->isBusy() || m_paginator->pageCount() < 2)
            return;
        m_poll.stop();
        const Screenplay *screenplay = QueldaDocument::instance()->screenplay();
        int paragraphs = 0;
        for (int i = 0; i < screenplay->elementCount(); ++i) {
            if (const Scene *scene = screenplay->elementAt(i)->scene())
                paragraphs += scene->elementCount();
        }
        note(QStringLiteral("held %1 paragraphs on %2 pages; peak resident %3, peak virtual %4")
                 .arg(paragraphs)
                 .arg(m_paginator->pageCount())
                 .arg(statusField("VmHWM:"), statusField("VmPeak:")));
        // The window paints what the editor shows before the next step, or the end.
        QQuickWindow *window
            = qobject_cast<QQuickWindow *>(QGuiApplication::topLevelWindows().value(0));
        if (window == nullptr)
            return end(2, QStringLiteral("no window"));
        window->update();
        connect(window, &QQuickWindow::frameSwapped, this, &ChildProbe::painted,
            Qt::SingleShotConnection);
    }

    void painted()
    {
        note(QStringLiteral("painted; peak virtual %1").arg(statusField("VmPeak:")));
        // The copy reaches the clipboard once the editor has handled the keys.
        if (std::exchange(m_copying, false)) {
            note(QStringLiteral("copied %1 characters")
                     .arg(QGuiApplication::clipboard()->text().size()));
        }
        ++m_paintedSteps;
        note(QStringLiteral("step %1 painted; peak virtual %2")
                 .arg(m_paintedSteps)
                 .arg(statusField("VmPeak:")));
        if (m_steps.isEmpty())
            return end(0, QStringLiteral("ending"));
        QTimer::singleShot(0, this, &ChildProbe::nextStep);
    }

    void end(int code, const QString &line)
    {
        m_poll.stop();
        note(line);
        QTimer::singleShot(0, qApp, [code] { QCoreApplication::exit(code); });
    }

    QList<std::pair<QString, QString>> m_steps;
    int m_paintedSteps = 0;
    bool m_copying = false;
    QPointer<ScreenplayPaginator> m_paginator;
    QTimer m_poll;
};

// Tells the probe, with the paginator, when start-up has ended.
const char childWatch[] = R"(
(function() {
    stateMachine.runningChanged.connect(() => {
        if (!stateMachine.running)
            childProbe.startupEnded(Runtime.paginator)
    })
})()
)";

int runChild(int argc, char **argv)
{
    const rlimit limit { addressSpace, addressSpace };
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        return 2;
    HeapPolicy::apply();
    const int code = runProgramChild<ChildProbe>(argc, argv, childWatch, 25 * 60 * 1000);
    // What the program's end costs (the vault's last copy among it) counts too.
    std::printf("ended; peak virtual %s\n", qPrintable(statusField("VmPeak:")));
    return code;
}

} // namespace

class tst_MemoryLimits : public QObject
{
    Q_OBJECT

private slots:
    void largestImportIsHeldAndNoMore();
    void largestSceneTakesTypingAndCopy();
    void largestPasteIsHeld();

private:
    // Runs the program on the steps, each "import" or "paste" of its content, on an X server
    // of its own; what it printed, and "crashed" last when it did not end by itself.
    ChildRun runChildOn(const QList<std::pair<QString, QByteArray>> &steps);
};

ChildRun tst_MemoryLimits::runChildOn(const QList<std::pair<QString, QByteArray>> &steps)
{
    QTemporaryDir home;
    QStringList task;
    for (const auto &[kind, content] : steps) {
        const QString path = home.filePath(QStringLiteral("step%1.fountain").arg(task.size()));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return { { QStringLiteral("cannot write ") + path } };
        task << kind << path;
    }
    QProcessEnvironment environment
        = childEnvironment(home.path(), childVariable, task.join(QLatin1Char(':')));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(
        qEnvironmentVariable("QUELDA_TEST_SOURCE") + QStringLiteral("/../../scripts/with-xserver"),
        { QCoreApplication::applicationFilePath() });
    if (!child.waitForFinished(-1))
        return { { QStringLiteral("did not end") } };
    ChildRun run { QString::fromUtf8(child.readAllStandardOutput()).trimmed().split(u'\n') };
    qInfo("%s", qPrintable(run.all()));
    if (child.exitStatus() != QProcess::NormalExit || !run.lines.constLast().startsWith(u"ended"))
        run.lines << QStringLiteral("crashed");
    return run;
}

void tst_MemoryLimits::largestImportIsHeldAndNoMore()
{
    // Then a paste that each limit of a paste would let through, but not the screenplay's.
    // Scenes of half of what one scene may hold in paragraphs, the first one pasted into.
    const ChildRun run
        = runChildOn({ { QStringLiteral("import"),
                           denseScript(AbstractImporter::maximumFileSize,
                               AbstractImporter::maximumParagraphCount, "\n\n", "INT. A - DAY",
                               ScreenplayBudget::maximumSceneParagraphCount / 2) },
            { QStringLiteral("paste"), "A.\n" + QByteArray(200000, 'a') } });
    QVERIFY2(run.value(QStringLiteral("painted;")).startsWith(u"peak"), qPrintable(run.all()));
    QVERIFY2(run.value(QStringLiteral("refused with all paragraphs left:"))
                 .startsWith(u"The screenplay holds"),
        qPrintable(run.all()));
    QVERIFY2(!run.all().contains(u"crashed"), qPrintable(run.all()));
}

void tst_MemoryLimits::largestSceneTakesTypingAndCopy()
{
    // All of it laid out and painted in one text document, then selected and copied whole.
    const ChildRun run = runChildOn({ { QStringLiteral("import"),
                                          sceneScript(ScreenplayBudget::maximumSceneTextSize,
                                              ScreenplayBudget::maximumSceneParagraphCount) },
        { QStringLiteral("type"), "Hello" }, { QStringLiteral("copyAll"), QByteArray() } });
    QVERIFY2(run.value(QStringLiteral("typed;")) == u"found", qPrintable(run.all()));
    QVERIFY2(run.value(QStringLiteral("copied")).section(u' ', 0, 0).toInt()
            > ScreenplayBudget::maximumSceneTextSize,
        qPrintable(run.all()));
    QVERIFY2(run.value(QStringLiteral("step 4 painted;")).startsWith(u"peak"),
        qPrintable(run.all()));
    QVERIFY2(run.lines.contains(QStringLiteral("ending")), qPrintable(run.all()));
    QVERIFY2(!run.all().contains(u"crashed"), qPrintable(run.all()));

    // A byte more is refused before anything changes: 2 MB in one scene once took the program
    // past its address space at the first key.
    const ChildRun over = runChildOn({ { QStringLiteral("import"),
        sceneScript(ScreenplayBudget::maximumSceneTextSize + 1,
            ScreenplayBudget::maximumSceneParagraphCount) } });
    QVERIFY2(over.value(QStringLiteral("refused")).contains(u"holds a scene too large to import"),
        qPrintable(over.all()));
}

void tst_MemoryLimits::largestPasteIsHeld()
{
    // Lines of action without blank lines between them: one paragraph each, the first one
    // joining the empty one of a new screenplay, as many and as much text as a scene holds.
    // The last one ends the text.
    const qsizetype lines = ScreenplayBudget::maximumSceneParagraphCount;
    QByteArray text
        = denseScript(ScreenplayBudget::maximumSceneTextSize + lines - 1, lines, "\n", "Aaaa.");
    text.back() = 'a';
    const ChildRun run = runChildOn({ { QStringLiteral("paste"), text } });
    QVERIFY2(run.value(QStringLiteral("painted;")).startsWith(u"peak"), qPrintable(run.all()));
    QVERIFY2(run.lines.contains(QStringLiteral("ending")), qPrintable(run.all()));
    QVERIFY2(!run.all().contains(u"crashed"), qPrintable(run.all()));
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(childVariable))
        return runChild(argc, argv);
    // A child lays out tens of thousands of paragraphs: a minute, not seconds.
    qputenv("QTEST_FUNCTION_TIMEOUT", "1700000");
    QGuiApplication app(argc, argv);
    tst_MemoryLimits test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_memorylimits.moc"
