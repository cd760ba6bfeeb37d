#include "app/actionmanager.h"
#include "app/application.h"
#include "app/appwindow.h"
#include "app/startup.h"
#include "programchild.h"
#include "../stalledfolder.h"
#include "core/documentfilesystem.h"
#include "core/errorreport.h"
#include "document/queldadocument.h"
#include "document/queldadocumentvault.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneelement.h"
#include "model/screenplay/screenplay.h"

#include <QtTest>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QQmlEngineExtensionPlugin>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopedValueRollback>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <quazip/quazipfile.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

Q_IMPORT_QML_PLUGIN(Quelda_AppPlugin)

// A writer's day on a document in a folder that stalls, as a network or FUSE folder does when
// its server hangs: the folder of a module that the child runs preload (so that the test needs
// no FUSE), and a bindfs mount whose daemon is stopped, where FUSE is there. The program runs in
// a child process of this test, with two threads in its global pool as on a machine of two
// cores, and takes the writer's steps itself, each begun once the one before has ended. For each
// step it tells the longest time its window's thread was held, asleep while its event loop did
// not turn; a step that does not end within a minute fails the run.

namespace {

const char childVariable[] = "QUELDA_STALLED_CHILD";
// The document in the folder that stalls, and another folder, which never stalls.
const char documentVariable[] = "QUELDA_STALLED_DOCUMENT";
const char elsewhereVariable[] = "QUELDA_STALLED_ELSEWHERE";
// What holds the folder: the process id of the FUSE daemon to stop, else the module's file.
const char daemonVariable[] = "QUELDA_STALLED_DAEMON";
const char holdVariable[] = "QUELDA_STALL_WHILE";

// The words of each step, in the order typed.
const char firstWords[] = "Maya finds the key under the mat.";
const char wordsDuringTheSave[] = "The kettle whistles in the dark.";
const char wordsAfterSaveAs[] = "Rao climbs the stairs two at a time.";
const char lastWords[] = "Last words before the end.";

// The longest a step may hold the window.
constexpr qint64 longestHold = 200;
constexpr int stepTimeout = 60000;

// Holds or lets go of the folder, from either process.
void holdFolder(bool hold)
{
    const QString daemon = qEnvironmentVariable(daemonVariable);
    if (!daemon.isEmpty()) {
        ::kill(pid_t(daemon.toLongLong()), hold ? SIGSTOP : SIGCONT);
        return;
    }
    const QString file = qEnvironmentVariable(holdVariable);
    if (hold) {
        QFile made(file);
        made.open(QIODevice::WriteOnly);
    } else {
        QFile::remove(file);
    }
}

// Watches the window's thread from a thread of its own: the longest time it was held asleep
// (in a call that a folder holds, or waiting for a lock or another thread) while its event loop
// did not turn. Time it spends computing, or waiting for a core or the disk on a busy machine,
// is no hold.
// A hold of a minute ends the process: the run would not end.
class LoopWatch
{
public:
    LoopWatch()
        : m_window(pid_t(::syscall(SYS_gettid)))
    {
        m_beat.setInterval(10);
        QObject::connect(&m_beat, &QTimer::timeout, [this] { m_lastBeat = nowMs(); });
        m_beat.start();
        m_sampler = std::thread([this] { sample(); });
    }
    ~LoopWatch()
    {
        m_stop = true;
        m_sampler.join();
    }
    LoopWatch(const LoopWatch &) = delete;
    LoopWatch &operator=(const LoopWatch &) = delete;

    // The longest hold since the last call, in milliseconds.
    qint64 takeLongestHold() { return m_longest.exchange(0); }
    // While set, the window's thread does the probe's own work (it reads the vault's copy, on
    // a disk that a busy machine may keep it waiting for): no hold of the program's.
    void setProbeBusy(bool busy) { m_probeBusy = busy; }
    void setStep(const QString &step)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_step = step;
    }

private:
    static qint64 nowMs()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    // Asleep until another thread or a folder's server answers it. A wait for the disk
    // (uninterruptible, "D") is the machine's, not a hold of the program's: a busy machine's
    // page faults would count.
    bool windowAsleep() const
    {
        QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(m_window));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray line = stat.readAll();
        const qsizetype end = line.lastIndexOf(')');
        const char state = end >= 0 && end + 2 < line.size() ? line.at(end + 2) : 'R';
        return state == 'S';
    }

    void sample()
    {
        qint64 held = 0;
        qint64 last = nowMs();
        while (!m_stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const qint64 now = nowMs();
            const qint64 beat = m_lastBeat;
            // Before the event loop first turns, nothing counts; a sample late on a busy machine
            // counts no more than its share.
            if (m_probeBusy)
                held = 0;
            else if (beat > 0 && now - beat > 30 && windowAsleep())
                held += std::min<qint64>(now - last, 10);
            else if (beat > 0 && now - beat <= 30)
                held = 0;
            last = now;
            qint64 longest = m_longest;
            while (held > longest && !m_longest.compare_exchange_weak(longest, held)) { }
            if (held > stepTimeout) {
                const std::lock_guard<std::mutex> lock(m_mutex);
                std::printf("held %s\n", qPrintable(m_step));
                std::fflush(stdout);
                std::_Exit(4);
            }
        }
    }

    const pid_t m_window;
    QTimer m_beat;
    std::atomic<qint64> m_lastBeat { 0 };
    std::atomic<qint64> m_longest { 0 };
    std::atomic<bool> m_stop { false };
    std::atomic<bool> m_probeBusy { false };
    std::mutex m_mutex;
    QString m_step;
    std::thread m_sampler;
};

QByteArray headerOf(const QString &path)
{
    QuaZipFile file(path, QStringLiteral("_header.json"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The items of the window, the popups' too, in the order drawn.
void collectItems(QQuickItem *item, QList<QQuickItem *> &items)
{
    items.append(item);
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        collectItems(child, items);
}

class ChildProbe : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE void note(const QString &line)
    {
        std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
    }

    Q_INVOKABLE void dialogShown(const QString &title, const QString &message)
    {
        note(QStringLiteral("dialog ") + title + QStringLiteral(": ") + message);
    }

    Q_INVOKABLE void startupEnded() { m_startupEnded = true; }

    // Made once the singletons exist: the steps begin as the event loop turns.
    ChildProbe()
    {
        connect(&m_poll, &QTimer::timeout, this, &ChildProbe::poll);
        m_poll.start(20);
        const QString scenario = qEnvironmentVariable(childVariable);
        if (scenario == QLatin1String("day"))
            planDay();
        else if (scenario == QLatin1String("offered"))
            planOffered();
        else if (scenario == QLatin1String("question"))
            planQuestion();
        else if (scenario == QLatin1String("terminated"))
            planTerminated();
    }

private:
    struct Step
    {
        QString name;
        std::function<void()> act;
        std::function<bool()> ended;
    };

    void add(const QString &name, std::function<void()> act, std::function<bool()> ended)
    {
        m_steps.append({ name, std::move(act), std::move(ended) });
    }

    void poll()
    {
        // Keys given process the events, this poll's timer among them.
        if (m_polling)
            return;
        const QScopedValueRollback<bool> polling(m_polling, true);
        if (!m_watch)
            m_watch = std::make_unique<LoopWatch>();
        if (m_current < 0) {
            if (!m_steps.isEmpty())
                begin(0);
            return;
        }
        if (m_current >= m_steps.size())
            return;
        const Step &step = m_steps.at(m_current);
        if (step.ended()) {
            note(QStringLiteral("step %1 held %2").arg(step.name).arg(m_watch->takeLongestHold()));
            begin(m_current + 1);
        } else if (m_stepClock.hasExpired(stepTimeout)) {
            note(QStringLiteral("step %1 did not end").arg(step.name));
            QCoreApplication::exit(5);
        }
    }

    void begin(int index)
    {
        m_current = index;
        if (index >= m_steps.size())
            return;
        m_watch->setStep(m_steps.at(index).name);
        m_watch->takeLongestHold();
        m_stepClock.start();
        if (m_steps.at(index).act)
            m_steps.at(index).act();
    }

    QQuickWindow *window() const { return AppWindow::window(); }

    QVariant evaluate(const QString &script)
    {
        QQuickWindow *shown = window();
        if (!shown)
            return QVariant();
        QQmlExpression expression(qmlContext(shown), shown, script);
        const QVariant value = expression.evaluate();
        if (expression.hasError())
            note(QStringLiteral("error ") + expression.error().toString());
        return value;
    }

    // The title of the topmost dialog shown, empty when none.
    QString topDialog()
    {
        return evaluate(QStringLiteral(
            "Runtime.dialogs.objectCount > 0 ? Runtime.dialogs.objectAt(Runtime.dialogs.objectCount - 1).title : ''"))
            .toString();
    }
    QString topMessage()
    {
        return evaluate(QStringLiteral(
            "Runtime.dialogs.objectCount > 0 ? '' + Runtime.dialogs.objectAt(Runtime.dialogs.objectCount - 1).message : ''"))
            .toString();
    }
    void answer(const QString &button)
    {
        evaluate(QStringLiteral("Runtime.dialogs.objectAt(Runtime.dialogs.objectCount - 1).answer('%1')")
                     .arg(button));
    }
    // No dialog, not even one on its way out: a box that fades out still takes the keys.
    bool noDialog()
    {
        if (evaluate(QStringLiteral("Runtime.dialogs.objectCount")).toInt() != 0 || !window())
            return false;
        const QList<QObject *> objects = window()->contentItem()->findChildren<QObject *>();
        return std::none_of(objects.cbegin(), objects.cend(), [](const QObject *object) {
            return object->inherits("QQuickPopup") && object->property("visible").toBool();
        });
    }

    QQuickItem *shownItem(const QString &name) const
    {
        QList<QQuickItem *> items;
        if (window())
            collectItems(window()->contentItem(), items);
        for (QQuickItem *item : std::as_const(items)) {
            if (item->objectName() == name && item->isVisible())
                return item;
        }
        return nullptr;
    }

    // Triggers the action, as its keys or its menu item do.
    void press(const QString &group, const QString &name)
    {
        const ActionManager *manager = ActionManager::managerNamed(group);
        QObject *action = manager ? manager->find(name) : nullptr;
        if (action)
            QMetaObject::invokeMethod(action, "trigger");
        else
            note(QStringLiteral("error no action ") + name);
    }

    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window(), key, modifiers);
    }

    // Types text into the field of that name, over what it holds, and presses Return.
    void typeInto(const QString &field, const QString &text)
    {
        QQuickItem *item = shownItem(field);
        if (!item) {
            note(QStringLiteral("error no field ") + field);
            return;
        }
        item->forceActiveFocus();
        QMetaObject::invokeMethod(item, "selectAll");
        for (const QChar character : text)
            QTest::keyClick(window(), character.toLatin1());
        key(Qt::Key_Return);
    }

    QueldaDocument *document() const { return QueldaDocument::instance(); }

    // Types words into the first scene, through the model, as the editor does.
    void type(const char *words)
    {
        Scene *scene = document()->screenplay()->elementAt(0)->scene();
        m_typed = scene->appendElement(QString::fromLatin1(words), SceneElement::Action);
        m_typing.start();
    }

    // Whether the vault's copy holds words; until it does, the writer types on now and then (a
    // change in the pause after a load is none of the writer's).
    bool copyHolds(const char *words)
    {
        m_watch->setProbeBusy(true);
        const bool holds
            = headerOf(QueldaDocumentVault::instance()->vaultFilePath()).contains(words);
        m_watch->setProbeBusy(false);
        if (holds)
            return true;
        if (m_typed && m_typing.hasExpired(1000)) {
            m_typed->setText(m_typed->text() + QLatin1Char('.'));
            m_typing.start();
        }
        return false;
    }

    // The steps of opening the document, its folder answering, and of typing until the vault's
    // copy holds the words.
    void planOpenAndType()
    {
        const QString document = qEnvironmentVariable(documentVariable);
        add(QStringLiteral("open"),
            [this, document] {
                holdFolder(false);
                evaluate(QStringLiteral("Runtime.closeAllDialogs(); OpenFileTask.open('%1')")
                             .arg(document));
            },
            [this, document] {
                return this->document()->fileName() == document && noDialog()
                    && evaluate(QStringLiteral("Runtime.loadMainUiContent")).toBool();
            });
        add(QStringLiteral("type"), [this] { type(firstWords); },
            [this] { return copyHolds(firstWords); });
    }

    // The steps of typing and of a Ctrl+S that stalls: the folder is held as the save begins to
    // write, as a folder that stops answering in the middle of a save.
    void planTypingAndAStalledSave()
    {
        planOpenAndType();
        add(QStringLiteral("Ctrl+S"),
            [this] {
                DocumentFileSystem::setSaveTaskHook([held = m_saveHeld] {
                    if (!held->exchange(true))
                        holdFolder(true);
                });
                press(QStringLiteral("fileOperations"), QStringLiteral("fileSave"));
            },
            [this] { return *m_saveHeld && this->document()->isSaving(); });
        add(QStringLiteral("type during the save"), [this] { type(wordsDuringTheSave); },
            [this] { return copyHolds(wordsDuringTheSave); });
    }

    void planDay()
    {
        const QString document = qEnvironmentVariable(documentVariable);
        const QString elsewhere = qEnvironmentVariable(elsewhereVariable);
        // Started with the folder held and its file among the recent files.
        add(QStringLiteral("start"), nullptr, [this, document] {
            return m_startupEnded
                && evaluate(QStringLiteral("Runtime.recentFiles.files")).toStringList().contains(document);
        });
        planTypingAndAStalledSave();
        add(QStringLiteral("Ctrl+S again"),
            [this] { press(QStringLiteral("fileOperations"), QStringLiteral("fileSave")); },
            [this] { return topMessage().contains(QLatin1String("does not answer")); });
        const auto ok = [this] { answer(QStringLiteral("Ok")); };
        // Gone, and the error it told of settled with it.
        const auto closed = [this] {
            return noDialog() && QueldaDocument::instance()->errorReport()->errorMessage().isEmpty();
        };
        add(QStringLiteral("Ctrl+S again, Ok"), ok, closed);
        add(QStringLiteral("Ctrl+S once more"),
            [this] { press(QStringLiteral("fileOperations"), QStringLiteral("fileSave")); },
            [this] { return topMessage().contains(QLatin1String("still does not answer")); });
        add(QStringLiteral("Ctrl+S once more, Ok"), ok, closed);
        add(QStringLiteral("auto-save tick"), [] { tickAutoSave(); }, closed);
        add(QStringLiteral("Save As"),
            [this] { press(QStringLiteral("fileOperations"), QStringLiteral("fileSaveAs")); },
            [this] {
                const QQuickItem *notice = shownItem(QStringLiteral("listNotice"));
                return notice
                    && notice->property("text").toString().startsWith(
                        QLatin1String("This folder does not answer."));
            });
        add(QStringLiteral("Save As, another folder"),
            [this, elsewhere] { typeInto(QStringLiteral("folderField"), elsewhere); },
            [this, elsewhere] {
                const QQuickItem *field = shownItem(QStringLiteral("folderField"));
                const QQuickItem *notice = shownItem(QStringLiteral("listNotice"));
                return field && field->property("text").toString() == elsewhere && notice
                    && notice->property("text").toString().startsWith(QLatin1String("No file"));
            });
        const QString savedAs = elsewhere + QStringLiteral("/Film elsewhere.quelda");
        add(QStringLiteral("Save As, the name"),
            [this] { typeInto(QStringLiteral("nameField"), QStringLiteral("Film elsewhere")); },
            [this, savedAs] { return this->document()->fileName() == savedAs; });
        add(QStringLiteral("type after Save As"), [this] { type(wordsAfterSaveAs); },
            [this] { return copyHolds(wordsAfterSaveAs); });
        // Close, Open and New wait for the stalled save of the old file, in a box the writer
        // may cancel.
        const auto waitsForTheSave = [this] { return topDialog() == QLatin1String("Please wait ..."); };
        const auto cancelled = [this] { return noDialog(); };
        const auto cancel = [this] { key(Qt::Key_Escape); };
        add(QStringLiteral("Close"),
            [this] { press(QStringLiteral("fileOperations"), QStringLiteral("fileClose")); },
            waitsForTheSave);
        add(QStringLiteral("Close, cancelled"), cancel, cancelled);
        for (const char *action : { "fileOpen", "fileNew" }) {
            const QString name = QString::fromLatin1(action);
            add(name, [this, name] { press(QStringLiteral("fileOperations"), name); },
                [this] { return !noDialog(); });
            add(name + QStringLiteral(", Escape"), cancel, cancelled);
        }
        add(QStringLiteral("Open, the recent file"),
            [this, document] {
                evaluate(QStringLiteral("SaveFileTask.save(() => OpenFileTask.open('%1'))")
                             .arg(document));
            },
            waitsForTheSave);
        add(QStringLiteral("Open, cancelled"), cancel, cancelled);
        add(QStringLiteral("New, a blank document"),
            [this] {
                evaluate(QStringLiteral(
                    "SaveFileTask.save(() => OpenFromLibraryTask.openTemplateAt(Runtime.libraryService, 0))"));
            },
            waitsForTheSave);
        add(QStringLiteral("New, cancelled"), cancel, cancelled);
        add(QStringLiteral("Quit"),
            [this] { press(QStringLiteral("applicationOptions"), QStringLiteral("quitApp")); },
            [this] {
                return topDialog() == QLatin1String("Please wait ...")
                    && evaluate(QStringLiteral("SaveFileTask.waitingToEnd")).toBool();
            });
        add(QStringLiteral("Quit again"),
            [this] {
                endsWithTheWindowHidden();
                press(QStringLiteral("applicationOptions"), QStringLiteral("quitApp"));
            },
            [] { return false; });
    }

    // The run ends at once: the step's hold is told as the window goes.
    void endsWithTheWindowHidden()
    {
        connect(window(), &QWindow::visibleChanged, this, [this](bool visible) {
            if (visible)
                return;
            note(QStringLiteral("step %1 held %2")
                     .arg(m_steps.at(m_current).name)
                     .arg(m_watch->takeLongestHold()));
            note(QStringLiteral("window hidden"));
        });
    }

    // Started with the folder held after a run that ended at once: its work is offered, and
    // restored once the folder answers again.
    void planOffered()
    {
        add(QStringLiteral("start"), nullptr,
            [this] { return topDialog() == QLatin1String("Restore Unsaved Work"); });
        add(QStringLiteral("restore"),
            [this] {
                holdFolder(false);
                answer(QStringLiteral("Yes"));
            },
            [this] {
                return m_startupEnded && noDialog() && !document()->fileName().isEmpty()
                    && !document()->isSaving()
                    && evaluate(QStringLiteral("Runtime.loadMainUiContent")).toBool();
            });
        add(QStringLiteral("report"),
            [this] {
                QStringList texts;
                for (int i = 0; i < document()->screenplay()->elementCount(); ++i) {
                    if (const Scene *scene = document()->screenplay()->elementAt(i)->scene()) {
                        for (int j = 0; j < scene->elementCount(); ++j)
                            texts.append(scene->elementAt(j)->text());
                    }
                }
                note(QStringLiteral("document ") + document()->fileName());
                note(QStringLiteral("text ") + texts.join(QLatin1Char('|')));
                QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
            },
            [] { return false; });
    }

    // The quit's question with the folder held and no save under way: each answer.
    void planQuestion()
    {
        add(QStringLiteral("start"), nullptr, [this] { return m_startupEnded; });
        planOpenAndType();
        const auto quit = [this] {
            holdFolder(true);
            press(QStringLiteral("applicationOptions"), QStringLiteral("quitApp"));
        };
        const auto asked = [this] { return topDialog() == QLatin1String("Save Confirmation"); };
        add(QStringLiteral("Quit"), quit, asked);
        add(QStringLiteral("Quit, Cancel"), [this] { answer(QStringLiteral("Cancel")); },
            [this] { return noDialog(); });
        add(QStringLiteral("Quit once more"), quit, asked);
        add(QStringLiteral("Quit, Yes"), [this] { answer(QStringLiteral("Yes")); },
            [this] { return topMessage().contains(QLatin1String("does not answer")); });
        add(QStringLiteral("Quit, Yes, Ok"), [this] { answer(QStringLiteral("Ok")); },
            [this] { return noDialog() && QueldaDocument::instance()->errorReport()->errorMessage().isEmpty(); });
        add(QStringLiteral("Quit a third time"), quit, asked);
        add(QStringLiteral("Quit, No"),
            [this] {
                endsWithTheWindowHidden();
                answer(QStringLiteral("No"));
            },
            [] { return false; });
    }

    // A log-out during a stalled save: the system asks twice.
    void planTerminated()
    {
        add(QStringLiteral("start"), nullptr, [this] { return m_startupEnded; });
        planTypingAndAStalledSave();
        add(QStringLiteral("SIGTERM"), [this] { note(QStringLiteral("stalled")); },
            [this] { return topDialog() == QLatin1String("Please wait ..."); });
        add(QStringLiteral("SIGTERM again"),
            [this] {
                endsWithTheWindowHidden();
                type(lastWords);
                note(QStringLiteral("typed the last words"));
            },
            [] { return false; });
    }

    static void tickAutoSave();

    QList<Step> m_steps;
    int m_current = -1;
    QElapsedTimer m_stepClock;
    QTimer m_poll;
    std::unique_ptr<LoopWatch> m_watch;
    bool m_startupEnded = false;
    bool m_polling = false;
    QPointer<SceneElement> m_typed;
    QElapsedTimer m_typing;
    std::shared_ptr<std::atomic<bool>> m_saveHeld = std::make_shared<std::atomic<bool>>(false);
};

// Notes each dialog, and tells the probe when start-up has ended.
const char childWatch[] = R"(
(function() {
    let seen = 0
    Runtime.dialogs.objectCountChanged.connect(() => {
        seen = Math.min(seen, Runtime.dialogs.objectCount)
        while (seen < Runtime.dialogs.objectCount) {
            const dialog = Runtime.dialogs.objectAt(seen++)
            childProbe.dialogShown("" + dialog.title, dialog.message === undefined ? "" : "" + dialog.message)
        }
    })
    stateMachine.runningChanged.connect(() => {
        if (!stateMachine.running)
            childProbe.startupEnded()
    })
})()
)";

// A bindfs mount of a folder of its own, its daemon run here so that it can be stopped; taken
// down, and let go first, when it goes.
class FuseMount
{
public:
    FuseMount()
    {
        if (!QFileInfo::exists(QStringLiteral("/dev/fuse"))
            || QStandardPaths::findExecutable(QStringLiteral("bindfs")).isEmpty())
            return;
        QDir().mkpath(source());
        QDir().mkpath(point());
        m_daemon.setProcessChannelMode(QProcess::ForwardedChannels);
        m_daemon.start(QStringLiteral("bindfs"), { QStringLiteral("-f"), source(), point() });
        if (!m_daemon.waitForStarted())
            return;
        m_mounted = QTest::qWaitFor(
            [this] {
                struct stat from = {};
                struct stat to = {};
                return m_daemon.state() == QProcess::Running
                    && ::stat(QFile::encodeName(source()).constData(), &from) == 0
                    && ::stat(QFile::encodeName(point()).constData(), &to) == 0
                    && from.st_dev != to.st_dev;
            },
            30000);
    }
    ~FuseMount()
    {
        if (m_daemon.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_daemon.processId()), SIGCONT);
        if (QProcess::execute(QStringLiteral("fusermount"), { QStringLiteral("-u"), point() }) != 0)
            QProcess::execute(QStringLiteral("umount"), { QStringLiteral("-l"), point() });
        if (!m_daemon.waitForFinished(30000))
            m_daemon.kill();
        m_daemon.waitForFinished();
    }
    FuseMount(const FuseMount &) = delete;
    FuseMount &operator=(const FuseMount &) = delete;

    bool isMounted() const { return m_mounted; }
    qint64 daemon() const { return m_daemon.processId(); }
    QString point() const { return m_root.filePath(QStringLiteral("mount")); }

private:
    QString source() const { return m_root.filePath(QStringLiteral("source")); }

    QTemporaryDir m_root;
    QProcess m_daemon;
    bool m_mounted = false;
};

} // namespace

class tst_StalledFolder : public QObject
{
    Q_OBJECT

public:
    // For the child: the document's auto-save timer fires.
    static void tickAutoSave()
    {
        ExecLaterTimer &timer = QueldaDocument::instance()->m_autoSaveTimer;
        if (!timer.isActive())
            return;
        QTimerEvent tick(timer.timerId());
        QCoreApplication::sendEvent(QueldaDocument::instance(), &tick);
    }

private slots:
    void initTestCase();
    void writersDay_data();
    void writersDay();

private:
    // Runs the program on scenario until it ends; at each line it prints, seen is called, and
    // ends it (the test's answer to what it says) when it returns false.
    ChildRun runChild(const QString &scenario,
        const std::function<void(const QString &, QProcess &)> &seen,
        QProcess::ExitStatus *status = nullptr, int *code = nullptr);
    // Every step ended and held the window no longer than allowed.
    static QString stepsFailed(const ChildRun &run, const QStringList &steps);
    // A home of its own for the next runs, the document in the folder as at first.
    void freshDay(bool autoSave);

    QTemporaryDir m_files;
    QString m_fixture;
    std::unique_ptr<QTemporaryDir> m_home;
    QProcessEnvironment m_environment;
    QString m_folder;
    QString m_document;
    QString m_elsewhere;
    QProcessEnvironment m_stallEnvironment;
    StalledFolder *m_module = nullptr;
};

void ChildProbe::tickAutoSave()
{
    tst_StalledFolder::tickAutoSave();
}

void tst_StalledFolder::initTestCase()
{
    QVERIFY(m_files.isValid());
    Startup::createSingletons();
    QueldaDocument *document = QueldaDocument::instance();
    const QString source = qEnvironmentVariable("QUELDA_TESTDATA")
        + QStringLiteral("/screenplays/brick-and-steel.fountain");
    QVERIFY2(document->openOrImport(source), qPrintable(source));
    m_fixture = m_files.filePath(QStringLiteral("fixture.quelda"));
    document->saveAs(m_fixture);
    QVERIFY(QFileInfo(m_fixture).size() > 0);
    document->reset();
}

void tst_StalledFolder::writersDay_data()
{
    QTest::addColumn<bool>("fuse");
    QTest::newRow("a folder that the module stalls") << false;
    QTest::newRow("a FUSE folder whose daemon is stopped") << true;
}

void tst_StalledFolder::freshDay(bool autoSave)
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    const QString home = m_home->path();
    QVERIFY(QDir().mkpath(home + QStringLiteral("/.quelda")));
    m_elsewhere = home + QStringLiteral("/elsewhere");
    QVERIFY(QDir().mkpath(m_elsewhere));
    m_environment = childEnvironment(home, childVariable, QString());
    const QStringList stalling = m_stallEnvironment.keys();
    for (const QString &key : stalling)
        m_environment.insert(key, m_stallEnvironment.value(key));
    m_environment.insert(QString::fromLatin1(elsewhereVariable), m_elsewhere);
    m_environment.insert(QString::fromLatin1(documentVariable), m_document);
    QFile::remove(m_document);
    QVERIFY(QFile::copy(m_fixture, m_document));
    QSettings settings(home + QStringLiteral("/.quelda/settings.ini"), QSettings::IniFormat);
    settings.setValue(QStringLiteral("AutoSave/autoSaveInterval"), 3600);
    settings.setValue(QStringLiteral("AutoSave/autoSaveEnabled"), autoSave);
    settings.setValue(QStringLiteral("RecentFiles/files"), QStringList { m_document });
    settings.setValue(
        QStringLiteral("Workspace/lastOpenFolderUrl"), QUrl::fromLocalFile(m_folder).toString());
}

ChildRun tst_StalledFolder::runChild(const QString &scenario,
    const std::function<void(const QString &, QProcess &)> &seen, QProcess::ExitStatus *status,
    int *code)
{
    ChildRun run;
    QProcess process;
    QProcessEnvironment environment = m_environment;
    environment.insert(QString::fromLatin1(childVariable), scenario);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(&process, &QProcess::readyReadStandardOutput, &process, [&] {
        while (process.canReadLine()) {
            const QString line = QString::fromUtf8(process.readLine()).trimmed();
            run.lines.append(line);
            if (seen)
                seen(line, process);
        }
    });
    process.start(QCoreApplication::applicationFilePath(), QStringList());
    if (!process.waitForStarted())
        return run;
    // Stopped FUSE daemons are let go once the run has said its last: a thread of it held in
    // the folder keeps the process until the folder answers.
    QTest::qWaitFor(
        [&] {
            if (run.lines.contains(QStringLiteral("window hidden")))
                holdFolder(false);
            return process.state() == QProcess::NotRunning;
        },
        300000);
    if (process.state() != QProcess::NotRunning) {
        holdFolder(false);
        process.kill();
        process.waitForFinished();
        run.lines.append(QStringLiteral("did not end"));
    }
    run.lines.append(QStringLiteral("ended %1 %2")
                         .arg(process.exitStatus() == QProcess::NormalExit ? "with" : "crashed, ")
                         .arg(process.exitCode()));
    // What the window's thread waited for in the module's folder, to tell why a step held it.
    for (const QString &call : m_module->waitedCalls(true))
        run.lines.append(QStringLiteral("waited ") + call);
    m_module->forgetWaitedCalls();
    if (status)
        *status = process.exitStatus();
    if (code)
        *code = process.exitCode();
    holdFolder(false);
    return run;
}

QString tst_StalledFolder::stepsFailed(const ChildRun &run, const QStringList &steps)
{
    QStringList failures = run.lines.filter(QRegularExpression(QStringLiteral("^waited ")));
    for (const QString &step : steps) {
        const QString held = run.value(QStringLiteral("step ") + step + QStringLiteral(" held"));
        if (held.isEmpty())
            failures.append(step + QStringLiteral(": did not end"));
        else if (held.toLongLong() > longestHold)
            failures.append(step + QStringLiteral(": held the window ") + held + QStringLiteral(" ms"));
    }
    if (failures.isEmpty())
        return QString();
    // Told whole here: a failure's message is cut short.
    for (const QString &line : run.lines)
        qWarning("%s", qPrintable(line));
    return failures.join(QLatin1Char('\n'));
}

// A writer's day on a document in a folder that stalls: a start with it in the recent files,
// open, type, Ctrl+S (the folder stops answering as it writes), type on, Ctrl+S twice more, an
// auto-save tick, Save As into another folder, Close, Open and New, Quit twice; the next start
// offers every word back. The quit's question with each answer, and a log-out's two SIGTERMs.
// No step holds the window longer than a glance, every step ends, and the vault's copy holds
// each change.
void tst_StalledFolder::writersDay()
{
    QFETCH(bool, fuse);
    StalledFolder module;
    m_module = &module;
    std::unique_ptr<FuseMount> mount;
    m_folder = module.path();
    m_stallEnvironment = QProcessEnvironment();
    if (fuse) {
        mount = std::make_unique<FuseMount>();
        if (!mount->isMounted())
            QSKIP("No FUSE device or no bindfs here, or no right to mount.");
        m_folder = mount->point();
        m_stallEnvironment.insert(
            QString::fromLatin1(daemonVariable), QString::number(mount->daemon()));
        qputenv(daemonVariable, QByteArray::number(mount->daemon()));
    } else {
        QVERIFY2(!StalledFolder::module().isEmpty(), "QUELDA_STALLED_FOLDER_MODULE names no module");
        m_stallEnvironment = module.childEnvironment(QProcessEnvironment());
        qunsetenv(daemonVariable);
        qputenv(holdVariable, m_stallEnvironment.value(QString::fromLatin1(holdVariable)).toUtf8());
    }
    const auto daemonGoesOn = qScopeGuard([] { holdFolder(false); });
    m_document = m_folder + QStringLiteral("/brick and steel.quelda");
    freshDay(true);

    // The day, started with the folder held, ending with Quit twice.
    holdFolder(true);
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    ChildRun day = runChild(QStringLiteral("day"), nullptr, &status, &code);
    QString failed = stepsFailed(day,
        { "start", "open", "type", "Ctrl+S", "type during the save", "Ctrl+S again",
            "Ctrl+S again, Ok", "Ctrl+S once more", "Ctrl+S once more, Ok", "auto-save tick",
            "Save As", "Save As, another folder",
            "Save As, the name", "type after Save As", "Close", "Close, cancelled", "fileOpen",
            "fileOpen, Escape", "fileNew", "fileNew, Escape", "Open, the recent file",
            "Open, cancelled", "New, a blank document", "New, cancelled", "Quit",
            "Quit again" });
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QCOMPARE(status, QProcess::NormalExit);
    QCOMPARE(code, 0);
    const QString savedAs = m_elsewhere + QStringLiteral("/Film elsewhere.quelda");
    QVERIFY(headerOf(savedAs).contains(wordsDuringTheSave));

    // The next start, the folder still held, offers it all back.
    holdFolder(true);
    const ChildRun offered = runChild(QStringLiteral("offered"), nullptr, &status, &code);
    failed = stepsFailed(offered, { "start", "restore" });
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QVERIFY2(offered.value(QStringLiteral("document")) == savedAs, qPrintable(offered.all()));
    for (const char *words : { firstWords, wordsDuringTheSave, wordsAfterSaveAs })
        QVERIFY2(offered.value(QStringLiteral("text")).contains(QString::fromLatin1(words)),
            qPrintable(offered.all()));

    // The quit's question, each answer, with the folder held and no save under way.
    freshDay(false);
    const ChildRun question = runChild(QStringLiteral("question"), nullptr, &status, &code);
    failed = stepsFailed(question,
        { "start", "open", "type", "Quit", "Quit, Cancel", "Quit once more", "Quit, Yes",
            "Quit, Yes, Ok", "Quit a third time", "Quit, No" });
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QCOMPARE(status, QProcess::NormalExit);
    QCOMPARE(code, 0);

    // A log-out during a stalled save: two SIGTERMs, the second after words typed at the last
    // moment; the next start offers them back.
    freshDay(true);
    const ChildRun terminated = runChild(
        QStringLiteral("terminated"),
        [](const QString &line, QProcess &process) {
            if (line == QLatin1String("stalled") || line == QLatin1String("typed the last words"))
                process.terminate();
        },
        &status, &code);
    failed = stepsFailed(terminated,
        { "start", "open", "type", "Ctrl+S", "type during the save", "SIGTERM", "SIGTERM again" });
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QCOMPARE(status, QProcess::NormalExit);
    QCOMPARE(code, 128 + SIGTERM);
    holdFolder(true);
    const ChildRun offeredAgain = runChild(QStringLiteral("offered"), nullptr, &status, &code);
    failed = stepsFailed(offeredAgain, { "start", "restore" });
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    for (const char *words : { firstWords, wordsDuringTheSave, lastWords })
        QVERIFY2(offeredAgain.value(QStringLiteral("text")).contains(QString::fromLatin1(words)),
            qPrintable(offeredAgain.all()));
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(childVariable)) {
        // As on a machine of two cores.
        QThreadPool::globalInstance()->setMaxThreadCount(2);
        return runProgramChild<ChildProbe>(argc, argv, childWatch, 600000);
    }
    Application app(argc, argv, QVersionNumber(3, 2, 0));
    tst_StalledFolder test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_stalledfolder.moc"
