#include "app/application.h"
#include "app/appwindow.h"
#include "app/programend.h"
#include "app/startup.h"
#include "programchild.h"
#include "../anotherrunlock.h"
#include "../byteswritten.h"
#include "core/documentfilesystem.h"
#include "core/heldlock.h"
#include "core/notification.h"
#include "document/queldadocument.h"
#include "document/queldadocumentvault.h"
#include "model/screenplay/scene.h"
#include "model/screenplay/sceneelement.h"
#include "model/screenplay/screenplay.h"
#include "model/notebook/attachments.h"
#include "model/structure/structure.h"

#include <QtTest>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMetaEnum>
#include <QProcess>
#include <QSemaphore>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <memory>

Q_IMPORT_QML_PLUGIN(Quelda_AppPlugin)

// The program runs in a child process of this test, through its whole start-up, and is ended
// as a writer's day can end it: killed, or asked to end by the system. The child types through
// the document's model, as the editor does, and prints what the test needs to know.

namespace {

const char childVariable[] = "QUELDA_UNSAVED_CHILD";
// What the child types, when not the sentence below.
const char textVariable[] = "QUELDA_UNSAVED_TEXT";
// While a stalling child runs, its saves stall until a file of this name exists.
const char releaseVariable[] = "QUELDA_UNSAVED_RELEASE";
const char sentence[] = "Maya finds the key under the mat";
// Typed as the writer asks to end once more, after the last copy.
const char lastWords[] = " Last words before the end.";
// The step of a save (a DocumentFileSystem::SaveStep's name) at which a child's run ends, and
// how: "killed" (by the parent) or "at once" (ProgramEnd's end at once).
const char stepVariable[] = "QUELDA_UNSAVED_STEP";
const char endVariable[] = "QUELDA_UNSAVED_END";
// Typed while that save is under way.
const char typedDuringTheSave[] = " Rao hides it in the vase";

bool holdsSentence(const QString &path, const char *text = sentence);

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

    Q_INVOKABLE void offerShown() { m_offered = true; }

    // The window waits for a save before it ends: a writer who quit asks once more, as does a
    // system that asked to end.
    Q_INVOKABLE void waitShown()
    {
        const QString scenario = qEnvironmentVariable(childVariable);
        if (scenario != QLatin1String("stall and quit twice")
            && scenario != QLatin1String("stall, terminated twice"))
            return;
        // Words typed just before, not yet in the vault's copy, are not lost to the end.
        m_paragraph->setText(m_paragraph->text() + QString::fromLatin1(lastWords));
        if (scenario == QLatin1String("stall and quit twice"))
            QTimer::singleShot(0, this, [] { AppWindow::window()->close(); });
        else
            note(QStringLiteral("typed the last words"));
    }

    Q_INVOKABLE void startupEnded()
    {
        connect(AppWindow::window(), &QWindow::visibleChanged, this, [this](bool visible) {
            if (!visible)
                note(QStringLiteral("window hidden"));
        });
        connect(&m_poll, &QTimer::timeout, this, &ChildProbe::step);
        m_poll.start(100);
    }

private:
    // Once an offer (if any) is answered and its work restored: types, or tells what the
    // document holds and ends.
    void step()
    {
        if (m_offered && !QueldaDocumentVault::instance()->unsavedWork().isEmpty())
            return;
        // A restore writes the work into its file in the background: told once it has ended.
        if (QueldaDocument::instance()->property("saving").toBool())
            return;
        m_poll.stop();
        const QString scenario = qEnvironmentVariable(childVariable);
        if (scenario == QLatin1String("type"))
            startTyping();
        else if (scenario.startsWith(QLatin1String("stall")))
            startStalling();
        else if (scenario == QLatin1String("copy held"))
            startHoldingCopies();
        else if (scenario == QLatin1String("end during a save"))
            startSavingToTheEnd();
        else
            report();
    }

    // Types the sentence into the first scene; the path of the vault's copy, told to the parent.
    QString typeSentence()
    {
        Scene *scene = QueldaDocument::instance()->screenplay()->elementAt(0)->scene();
        m_paragraph = scene->appendElement(QString::fromLatin1(sentence), SceneElement::Action);
        const QString copy = QueldaDocumentVault::instance()->vaultFilePath();
        note(QStringLiteral("typed ") + copy);
        return copy;
    }

    // Whether the vault's copy holds the sentence; until it does, the writer types on: changes
    // made while the load settles count for nothing.
    bool sentenceCopied(const QString &copy)
    {
        if (holdsSentence(copy))
            return true;
        m_paragraph->setText(m_paragraph->text() + QLatin1Char('.'));
        return false;
    }

    // Types the sentence until the vault holds it; then holds every copy as it begins, as a
    // vault folder that takes long does, types on until a copy is held, and ends at once.
    void startHoldingCopies()
    {
        const QString copy = typeSentence();
        connect(&m_keys, &QTimer::timeout, this, [this, copy] {
            if (!sentenceCopied(copy))
                return;
            m_keys.stop();
            const QString release = qEnvironmentVariable(releaseVariable);
            DocumentFileSystem::setCopyTaskHook([this, release] {
                QMetaObject::invokeMethod(this, [this] {
                    m_paragraph->setText(m_paragraph->text() + QString::fromLatin1(lastWords));
                    note(QStringLiteral("copy held"));
                    ProgramEnd::instance()->endAtOnce();
                });
                while (!QFileInfo::exists(release))
                    QThread::msleep(20);
            });
            m_paragraph->setText(m_paragraph->text() + QStringLiteral(" More words."));
        });
        m_keys.start(50);
    }

    // Types the sentence until the vault's copy holds it, and saves; types on while the save
    // is held as it begins, until the copy holds that too (as a long save lets it); then lets
    // the save go on to the step named, where the run ends: the save, or the backup, is held
    // there for good, the parent is told, and kills the run, or the run ends at once.
    void startSavingToTheEnd()
    {
        const auto step = DocumentFileSystem::SaveStep(
            QMetaEnum::fromType<DocumentFileSystem::SaveStep>().keyToValue(
                qPrintable(qEnvironmentVariable(stepVariable))));
        // The held save and a held backup keep a thread each; the copies need one more.
        QThreadPool::globalInstance()->setMaxThreadCount(
            std::max(QThreadPool::globalInstance()->maxThreadCount(), 4));
        struct Steps
        {
            std::atomic<int> reached { 0 };
            QSemaphore goOn;
            QSemaphore never;
        };
        const auto steps = std::make_shared<Steps>();
        DocumentFileSystem::setSaveStepHook([steps, step](DocumentFileSystem::SaveStep reached) {
            steps->reached.fetch_or(1 << reached);
            if (reached == DocumentFileSystem::SaveBegun)
                steps->goOn.acquire();
            else if (reached == step && QThread::currentThread() != qApp->thread())
                steps->never.acquire();
        });
        const QString copy = typeSentence();
        const int upToTheStep = (2 << step) - 1;
        connect(&m_keys, &QTimer::timeout, this, [this, copy, steps, upToTheStep] {
            switch (m_phase) {
            case 0:
                if (!sentenceCopied(copy))
                    return;
                QueldaDocument::instance()->saveInBackground();
                m_paragraph->setText(m_paragraph->text() + QString::fromLatin1(typedDuringTheSave));
                ++m_phase;
                return;
            case 1:
                if (holdsSentence(copy, typedDuringTheSave)) {
                    steps->goOn.release(1000);
                    ++m_phase;
                }
                return;
            default:
                if ((steps->reached.load() & upToTheStep) != upToTheStep)
                    return;
                m_keys.stop();
                note(QStringLiteral("ends"));
                if (qEnvironmentVariable(endVariable) == QLatin1String("at once"))
                    ProgramEnd::instance()->endAtOnce();
            }
        });
        m_keys.start(50);
    }

    // Types the sentence until the vault holds it, then saves into a folder that stalls until
    // the parent lets go; tells so, and when quitting, quits.
    void startStalling()
    {
        const QString release = qEnvironmentVariable(releaseVariable);
        // Polled rather than waited for: the parent makes the file when it lets go.
        DocumentFileSystem::setSaveTaskHook([release] {
            while (!QFileInfo::exists(release))
                QThread::msleep(20);
        });
        const QString copy = typeSentence();
        connect(&m_keys, &QTimer::timeout, this, [this, copy] {
            if (!sentenceCopied(copy))
                return;
            m_keys.stop();
            QueldaDocument::instance()->saveInBackground();
            note(QStringLiteral("stalled"));
            if (qEnvironmentVariable(childVariable) == QLatin1String("stall and quit twice"))
                AppWindow::window()->close();
        });
        m_keys.start(50);
    }

    void startTyping()
    {
        Scene *scene = QueldaDocument::instance()->screenplay()->elementAt(0)->scene();
        const QString text = qEnvironmentVariable(textVariable, QString::fromLatin1(sentence));
        m_paragraph = scene->appendElement(text, SceneElement::Action);
        note(QStringLiteral("typed ") + QueldaDocumentVault::instance()->vaultFilePath());
        // The writer goes on typing, without a pause, until the end comes.
        connect(&m_keys, &QTimer::timeout, this, [this] {
            m_paragraph->setText(m_paragraph->text() + QLatin1Char('.'));
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Period, Qt::NoModifier, QStringLiteral("."));
            QCoreApplication::sendEvent(m_paragraph, &press);
        });
        m_keys.start(50);
    }

    void report()
    {
        const QueldaDocument *document = QueldaDocument::instance();
        QStringList texts;
        for (int i = 0; i < document->screenplay()->elementCount(); ++i) {
            if (const Scene *scene = document->screenplay()->elementAt(i)->scene()) {
                for (int j = 0; j < scene->elementCount(); ++j)
                    texts.append(scene->elementAt(j)->text());
            }
        }
        note(QStringLiteral("document ") + document->fileName());
        note(QStringLiteral("text ") + texts.join(QLatin1Char('|')));
        note(QStringLiteral("title ") + document->documentWindowTitle());
        for (const Notification *notification : document->findChildren<Notification *>()) {
            if (notification->isActive())
                note(QStringLiteral("notice ") + notification->title());
        }
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    }

    bool m_offered = false;
    int m_phase = 0;
    QTimer m_poll;
    QTimer m_keys;
    SceneElement *m_paragraph = nullptr;
};

// Notes each dialog, answers the offer of unsaved work with "Yes", and tells the probe when
// start-up has ended.
const char childWatch[] = R"(
(function() {
    let seen = 0
    Runtime.dialogs.objectCountChanged.connect(() => {
        seen = Math.min(seen, Runtime.dialogs.objectCount)
        while (seen < Runtime.dialogs.objectCount) {
            const dialog = Runtime.dialogs.objectAt(seen++)
            childProbe.note("dialog " + dialog.title)
            if (dialog.title === "Restore Unsaved Work") {
                childProbe.offerShown()
                childProbe.note("offer " + dialog.message)
                Qt.callLater(() => dialog.answer("Yes"))
            }
            if (dialog.title === "Please wait ...")
                childProbe.waitShown()
        }
    })
    stateMachine.runningChanged.connect(() => {
        if (!stateMachine.running)
            childProbe.startupEnded()
    })
})()
)";

// Whether a child run can be given a folder of its own mounted read-only, as a stick that
// became read-only: a mount namespace of its own, and the right to mount in it.
bool readOnlyMountsGiven()
{
    return QProcess::execute(QStringLiteral("unshare"),
               { QStringLiteral("--mount"), QStringLiteral("--propagation"),
                   QStringLiteral("private"), QStringLiteral("sh"), QStringLiteral("-c"),
                   QStringLiteral("mount -t tmpfs none /mnt && mount -o remount,ro /mnt") })
        == 0;
}

bool sandboxesGiven()
{
    return QProcess::execute(QStringLiteral("unshare"),
               { QStringLiteral("--pid"), QStringLiteral("--fork"), QStringLiteral("--mount-proc"),
                   QStringLiteral("true") })
        == 0;
}

QJsonObject readJson(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                          : QJsonObject();
}

// The header of a document file: where its text is.
QByteArray headerOf(const QString &path)
{
    QuaZipFile file(path, QStringLiteral("_header.json"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool holdsSentence(const QString &path, const char *text)
{
    return headerOf(path).contains(text);
}

// Whether a document file holds a stored file of exactly these bytes.
bool holdsEntry(const QString &path, const QByteArray &bytes)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return false;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFile entry(&zip);
        if (entry.open(QIODevice::ReadOnly) && entry.size() == bytes.size()
            && entry.readAll() == bytes)
            return true;
    }
    return false;
}

} // namespace

class tst_UnsavedWork : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void workOfAnEndedRunIsOffered_data();
    void workOfAnEndedRunIsOffered();
    void filesSharingAnIdKeepTheirOwnWork();
    void unchangedAttachmentIsCopiedOnce();
    void terminationSavesAndUnlocks();
    void endAskedForAgainDuringAStalledSave_data();
    void endAskedForAgainDuringAStalledSave();
    void endAtOnceGivesACopyUnderWayOnlyItsGrace();
    void runKilledAtAnyStepOfASaveLosesNothing_data() { addSaveSteps(); }
    void runKilledAtAnyStepOfASaveLosesNothing() { endAtAStepOfASave(false); }
    void runEndedAtOnceAtAnyStepOfASaveLosesNothing_data() { addSaveSteps(); }
    void runEndedAtOnceAtAnyStepOfASaveLosesNothing() { endAtAStepOfASave(true); }
    void liveSandboxedRunKeepsItsFileAndWork();
    void runWhoseLockWasTakenKeepsItsWork();
    void workThatCannotBeWrittenBackStaysOffered();

private:
    // The steps of a save at which a run may end, one row each.
    static void addSaveSteps();
    // A run that saves, types on and ends at the row's step, killed or at once; then the next.
    void endAtAStepOfASave(bool atOnce);
    // Starts the program on the file (none when empty) with environment; run collects what
    // it prints.
    void startChild(QProcess &process, ChildRun &run, const QString &fileName,
        const QProcessEnvironment &environment);
    // Starts the program on the file (none when empty); it types text once start-up has ended.
    void startTyping(
        QProcess &process, ChildRun &run, const QString &fileName, const char *text = sentence);
    // Types text into the file until its copy holds it, then kills the program.
    void typeAndKill(const QString &fileName, const char *text);
    // Starts the program on the file (none when empty), in a sandbox when m_sandboxed.
    void startProgram(QProcess &process, const QString &fileName) const;
    // Kills a program that typeAndKill() or startTyping() started and waits until it is gone:
    // in a sandbox, its last process ends after the process that started it.
    void kill(QProcess &process) const;
    // Starts the program on the file, answers the offer of unsaved work, if one comes, with
    // "Yes" and returns what the document then holds.
    ChildRun startAndReport(const QString &fileName);
    // As startAndReport(), with the folder readOnlyFolder mounted read-only for that run only.
    ChildRun startAndReportReadOnly(const QString &fileName, const QString &readOnlyFolder);
    QProcessEnvironment childEnvironment(const QString &scenario) const;
    QString vaultFolder() const { return m_home->path() + QStringLiteral("/.quelda/vault"); }

    QString m_fixture;
    QString m_fixtureWithClip;
    QByteArray m_clip;
    QTemporaryDir m_files;
    std::unique_ptr<QTemporaryDir> m_home;
    QString m_document;
    bool m_sandboxed = false;
};

void tst_UnsavedWork::initTestCase()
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

    // The same film with a clip attached: random bytes, which do not compress.
    m_clip = QByteArray(4 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator(11).fillRange(reinterpret_cast<quint32 *>(m_clip.data()), m_clip.size() / 4);
    const QString clip = m_files.filePath(QStringLiteral("clip.mp4"));
    QFile clipFile(clip);
    QVERIFY(clipFile.open(QIODevice::WriteOnly) && clipFile.write(m_clip) == m_clip.size());
    clipFile.close();
    QVERIFY(document->structure()->attachments()->includeAttachment(clip) != nullptr);
    m_fixtureWithClip = m_files.filePath(QStringLiteral("fixture with clip.quelda"));
    document->saveAs(m_fixtureWithClip);
    QVERIFY(holdsEntry(m_fixtureWithClip, m_clip));
    document->reset();
}

void tst_UnsavedWork::init()
{
    // Each case is a writer's day of its own: a fresh data folder and a fresh file.
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    QDir().mkpath(m_home->path() + QStringLiteral("/.quelda"));
    // Auto-save waits longer than any case takes: what is saved comes from the end itself.
    QSettings settings(
        m_home->path() + QStringLiteral("/.quelda/settings.ini"), QSettings::IniFormat);
    settings.setValue(QStringLiteral("AutoSave/autoSaveInterval"), 3600);
    settings.sync();
    m_sandboxed = false;
    m_document = m_home->filePath(QStringLiteral("brick and steel.quelda"));
    QFile::remove(m_document);
    QVERIFY(QFile::copy(m_fixture, m_document));
    QVERIFY(!holdsSentence(m_document));
}

QProcessEnvironment tst_UnsavedWork::childEnvironment(const QString &scenario) const
{
    return ::childEnvironment(m_home->path(), childVariable, scenario);
}

void tst_UnsavedWork::startChild(QProcess &process, ChildRun &run, const QString &fileName,
    const QProcessEnvironment &environment)
{
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(&process, &QProcess::readyReadStandardOutput, &process, [&process, &run] {
        while (process.canReadLine())
            run.lines.append(QString::fromUtf8(process.readLine()).trimmed());
    });
    startProgram(process, fileName);
}

void tst_UnsavedWork::startTyping(
    QProcess &process, ChildRun &run, const QString &fileName, const char *text)
{
    QProcessEnvironment environment = childEnvironment(QStringLiteral("type"));
    environment.insert(QString::fromLatin1(textVariable), QString::fromLatin1(text));
    startChild(process, run, fileName, environment);
    QVERIFY(process.waitForStarted());
    QTRY_VERIFY2_WITH_TIMEOUT(
        !run.value(QStringLiteral("typed")).isEmpty() || process.state() == QProcess::NotRunning,
        qPrintable(run.all()), 120000);
    QVERIFY2(process.state() == QProcess::Running, qPrintable(run.all()));
}

void tst_UnsavedWork::typeAndKill(const QString &fileName, const char *text)
{
    QProcess process;
    ChildRun typing;
    startTyping(process, typing, fileName, text);
    // Typing never pauses; a few seconds later the copy holds the text all the same.
    QTRY_VERIFY_WITH_TIMEOUT(holdsSentence(typing.value(QStringLiteral("typed")), text), 60000);
    kill(process);
}

void tst_UnsavedWork::kill(QProcess &process) const
{
    process.kill();
    QVERIFY(process.waitForFinished());
    QCOMPARE(process.exitStatus(), QProcess::CrashExit);
    // Gone once it holds no lock: the document's nor that of its run's record.
    const auto letGo = [this] {
        QStringList locks { m_document + QStringLiteral(".lock") };
        const QDir sessions(vaultFolder() + QStringLiteral("/sessions"));
        for (const QString &name : sessions.entryList({ QStringLiteral("*.lock") }, QDir::Files))
            locks.append(sessions.filePath(name));
        return std::none_of(locks.cbegin(), locks.cend(),
            [](const QString &lock) { return HeldLock::stateOf(lock) == HeldLock::Held; });
    };
    QTRY_VERIFY_WITH_TIMEOUT(letGo(), 60000);
}

void tst_UnsavedWork::startProgram(QProcess &process, const QString &fileName) const
{
    QStringList arguments { QCoreApplication::applicationFilePath() };
    if (!fileName.isEmpty())
        arguments.append(fileName);
    if (!m_sandboxed) {
        process.start(arguments.takeFirst(), arguments);
        return;
    }
    // As a sandboxed package runs it: in a PID namespace and /proc of its own, as the second
    // process there after the one that started it, with the same id every time, and ending
    // with the process started here.
    process.start(QStringLiteral("unshare"),
        QStringList { QStringLiteral("--pid"), QStringLiteral("--fork"),
            QStringLiteral("--mount-proc"), QStringLiteral("--kill-child"), QStringLiteral("sh"),
            QStringLiteral("-c"), QStringLiteral("\"$0\" \"$@\" & wait $!") }
            + arguments);
}

ChildRun tst_UnsavedWork::startAndReport(const QString &fileName)
{
    return startAndReportReadOnly(fileName, QString());
}

ChildRun tst_UnsavedWork::startAndReportReadOnly(
    const QString &fileName, const QString &readOnlyFolder)
{
    QProcess process;
    process.setProcessEnvironment(childEnvironment(QStringLiteral("report")));
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (readOnlyFolder.isEmpty()) {
        startProgram(process, fileName);
    } else {
        // Bound onto itself read-only in a mount namespace of the run's own, which ends with it.
        process.start(QStringLiteral("unshare"),
            { QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"),
                QStringLiteral("sh"), QStringLiteral("-c"),
                QStringLiteral(
                    "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" \"$1\" "
                    "&& shift && exec \"$@\""),
                QStringLiteral("sh"), readOnlyFolder, QCoreApplication::applicationFilePath(),
                fileName });
    }
    ChildRun run;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.lines = QString::fromUtf8(process.readAllStandardOutput())
                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return run;
}

void tst_UnsavedWork::workOfAnEndedRunIsOffered_data()
{
    QTest::addColumn<bool>("named");
    QTest::addColumn<bool>("killed");
    QTest::addColumn<bool>("sandboxed");

    QTest::newRow("file, killed while typing") << true << true << false;
    QTest::newRow("never saved, killed while typing") << false << true << false;
    QTest::newRow("never saved, ended by the system") << false << false << false;
    QTest::newRow("file, killed while typing in a sandbox") << true << true << true;
}

void tst_UnsavedWork::workOfAnEndedRunIsOffered()
{
    QFETCH(bool, named);
    QFETCH(bool, killed);
    QFETCH(bool, sandboxed);
    const QString fileName = named ? m_document : QString();
    if (sandboxed && !sandboxesGiven())
        QSKIP("This system gives no PID namespace to this user.");
    m_sandboxed = sandboxed;

    QProcess process;
    ChildRun typing;
    startTyping(process, typing, fileName);
    const QString copy = typing.value(QStringLiteral("typed"));
    if (killed) {
        // Typing never pauses; a few seconds later the copy holds the sentence all the same.
        QTRY_VERIFY_WITH_TIMEOUT(holdsSentence(copy), 60000);
        kill(process);
    } else {
        process.terminate();
        QVERIFY(process.waitForFinished(120000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QVERIFY(holdsSentence(copy));
    }
    if (named)
        QVERIFY(!holdsSentence(m_document));

    // The next start offers it back, and the sentence returns where it was written.
    const ChildRun next = startAndReport(fileName);
    QVERIFY2(
        next.lines.contains(QStringLiteral("dialog Restore Unsaved Work")), qPrintable(next.all()));
    QVERIFY2(next.value(QStringLiteral("text")).contains(QString::fromLatin1(sentence)),
        qPrintable(next.all()));
    QCOMPARE(next.value(QStringLiteral("document")), fileName);
    if (named) {
        QVERIFY(next.value(QStringLiteral("offer")).contains(QStringLiteral("brick and steel")));
        // The offer says what the notice of a file not closed properly would.
        QCOMPARE(next.value(QStringLiteral("notice")), QString());
        QVERIFY(holdsSentence(m_document));
        QVERIFY(!QFileInfo::exists(copy));
    } else {
        // In the home screen's place.
        QVERIFY2(!next.lines.contains(QStringLiteral("dialog Home")), qPrintable(next.all()));
    }
}

void tst_UnsavedWork::filesSharingAnIdKeepTheirOwnWork()
{
    // A file copied in a file manager keeps the document id of the original.
    const QString draft1 = m_document;
    const QString draft2 = m_home->filePath(QStringLiteral("brick and steel 2.quelda"));
    QVERIFY(QFile::copy(draft1, draft2));
    const char other[] = "Rao hides the key in the vase";
    typeAndKill(draft2, other);
    typeAndKill(draft1, sentence);

    // Each file is offered its own work, and gets it back.
    const QList<std::pair<QString, const char *>> drafts { { draft2, other },
        { draft1, sentence } };
    for (const auto &[draft, text] : drafts) {
        const char *otherText = text == sentence ? other : sentence;
        const ChildRun next = startAndReport(draft);
        QVERIFY2(next.lines.contains(QStringLiteral("dialog Restore Unsaved Work")),
            qPrintable(next.all()));
        QCOMPARE(next.value(QStringLiteral("document")), draft);
        QVERIFY2(next.value(QStringLiteral("text")).contains(QString::fromLatin1(text)),
            qPrintable(next.all()));
        QVERIFY2(!next.value(QStringLiteral("text")).contains(QString::fromLatin1(otherText)),
            qPrintable(next.all()));
        QVERIFY(holdsSentence(draft, text));
        QVERIFY(!holdsSentence(draft, otherText));
    }
}

void tst_UnsavedWork::unchangedAttachmentIsCopiedOnce()
{
    QFile::remove(m_document);
    QVERIFY(QFile::copy(m_fixtureWithClip, m_document));
    QProcess process;
    ChildRun typing;
    startTyping(process, typing, m_document);
    const QString copy = typing.value(QStringLiteral("typed"));
    const QDir beside(copy + QStringLiteral(".files"));
    QTRY_VERIFY_WITH_TIMEOUT(holdsSentence(copy) && !beside.isEmpty(QDir::Files), 60000);
    const QStringList kept = beside.entryList(QDir::Files);
    const QDateTime keptAt = QFileInfo(beside.filePath(kept.value(0))).lastModified();

    // Two more copies while the typing goes on: together they write less than the clip.
    const qint64 writtenBefore = bytesWrittenBy(process.processId());
    QVERIFY(writtenBefore >= 0);
    QDateTime copiedAt = QFileInfo(copy).lastModified();
    int copies = 0;
    const auto copied = [&] {
        const QDateTime at = QFileInfo(copy).lastModified();
        if (at != copiedAt) {
            copiedAt = at;
            ++copies;
        }
        return copies >= 2;
    };
    QTRY_VERIFY_WITH_TIMEOUT(copied(), 60000);
    QVERIFY(bytesWrittenBy(process.processId()) - writtenBefore < m_clip.size());
    QCOMPARE(beside.entryList(QDir::Files), kept);
    QCOMPARE(QFileInfo(beside.filePath(kept.value(0))).lastModified(), keptAt);
    process.kill();
    QVERIFY(process.waitForFinished());

    // The work comes back with the clip.
    const ChildRun next = startAndReport(m_document);
    QVERIFY2(
        next.lines.contains(QStringLiteral("dialog Restore Unsaved Work")), qPrintable(next.all()));
    QVERIFY(holdsSentence(m_document));
    QVERIFY(holdsEntry(m_document, m_clip));
}

void tst_UnsavedWork::terminationSavesAndUnlocks()
{
    QProcess process;
    ChildRun typing;
    startTyping(process, typing, m_document);
    const QString lock = m_document + QStringLiteral(".lock");
    QVERIFY(QFileInfo::exists(lock));
    // A writer's typing comes after the load has settled: the first sentence typed within a
    // tenth of a second of the load is not what this case is about.
    QTRY_VERIFY_WITH_TIMEOUT(holdsSentence(typing.value(QStringLiteral("typed"))), 60000);

    // What log-out and shut-down send.
    process.terminate();
    QVERIFY(process.waitForFinished(120000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 128 + SIGTERM);
    QVERIFY(holdsSentence(m_document));
    QVERIFY(!QFileInfo::exists(lock));
    // Saved, there is nothing to offer at the next start.
    QVERIFY(!QFileInfo::exists(typing.value(QStringLiteral("typed"))));
    QCOMPARE(QDir(vaultFolder() + QStringLiteral("/sessions"))
                 .entryList({ QStringLiteral("*.json") }, QDir::Files),
        QStringList());
}

void tst_UnsavedWork::endAskedForAgainDuringAStalledSave_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<bool>("saveEnds");

    QTest::newRow("quit twice") << QStringLiteral("stall and quit twice") << false;
    QTest::newRow("terminated twice") << QStringLiteral("stall, terminated twice") << false;
    QTest::newRow("terminated once, the save ends") << QStringLiteral("stall") << true;
}

// A save into a folder that stalls: the end waits for it with the window standing, and asked
// for once more, comes at once, as after a crash: the next start offers the work back. A save
// that ends lets a system's end go on as usual.
void tst_UnsavedWork::endAskedForAgainDuringAStalledSave()
{
    QFETCH(QString, scenario);
    QFETCH(bool, saveEnds);
    const QString release = m_home->filePath(QStringLiteral("let the save go"));
    QProcess process;
    ChildRun run;
    QProcessEnvironment environment = childEnvironment(scenario);
    environment.insert(QString::fromLatin1(releaseVariable), release);
    startChild(process, run, m_document, environment);
    QVERIFY(process.waitForStarted());
    const auto said = [&run, &process](const QString &line) {
        return run.lines.contains(line) || process.state() == QProcess::NotRunning;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(said(QStringLiteral("stalled")), qPrintable(run.all()), 120000);
    const QString copy = run.value(QStringLiteral("typed"));
    const QString waitShown = QStringLiteral("dialog Please wait ...");

    if (scenario != QLatin1String("stall and quit twice")) {
        QCOMPARE(process.state(), QProcess::Running);
        process.terminate();
        QTRY_VERIFY2_WITH_TIMEOUT(said(waitShown), qPrintable(run.all()), 120000);
        QCOMPARE(process.state(), QProcess::Running);
        if (saveEnds) {
            QFile file(release);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
        } else {
            QTRY_VERIFY2_WITH_TIMEOUT(
                said(QStringLiteral("typed the last words")), qPrintable(run.all()), 120000);
            process.terminate();
        }
    }
    QVERIFY2(process.waitForFinished(120000), qPrintable(run.all()));
    QVERIFY2(run.lines.contains(waitShown), qPrintable(run.all()));
    const QStringList records = QDir(vaultFolder() + QStringLiteral("/sessions"))
                                    .entryList({ QStringLiteral("*.json") }, QDir::Files);
    if (saveEnds) {
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 128 + SIGTERM);
        QVERIFY(holdsSentence(m_document));
        QCOMPARE(records, QStringList());
        return;
    }
    // Asked for twice, by the writer or by the system, the end at once comes, with the code of
    // the end that was asked for. A writing thread that a real stalled folder holds outlives
    // that end, and the process with it: the window goes first.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(
        process.exitCode(), scenario == QLatin1String("stall and quit twice") ? 0 : 128 + SIGTERM);
    QVERIFY2(run.lines.contains(QStringLiteral("window hidden")), qPrintable(run.all()));
    QVERIFY(!holdsSentence(m_document));
    QVERIFY(holdsSentence(copy));
    QCOMPARE(records.size(), 1);

    const ChildRun next = startAndReport(m_document);
    QVERIFY2(
        next.lines.contains(QStringLiteral("dialog Restore Unsaved Work")), qPrintable(next.all()));
    QVERIFY2(next.value(QStringLiteral("text")).contains(QString::fromLatin1(sentence)),
        qPrintable(next.all()));
    QVERIFY2(next.value(QStringLiteral("text")).contains(QString::fromLatin1(lastWords)),
        qPrintable(next.all()));
    QVERIFY(holdsSentence(m_document));
}

// A copy into the vault that does not end holds the end at once only as long as the end gives
// it: the run ends, and the copy before it is offered at the next start.
void tst_UnsavedWork::endAtOnceGivesACopyUnderWayOnlyItsGrace()
{
    QProcess process;
    ChildRun run;
    QProcessEnvironment environment = childEnvironment(QStringLiteral("copy held"));
    environment.insert(
        QString::fromLatin1(releaseVariable), m_home->filePath(QStringLiteral("let the copy go")));
    startChild(process, run, m_document, environment);
    QVERIFY2(process.waitForFinished(120000), qPrintable(run.all()));
    QVERIFY2(run.lines.contains(QStringLiteral("copy held")), qPrintable(run.all()));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    const QString copy = run.value(QStringLiteral("typed"));
    QVERIFY(holdsSentence(copy));

    const ChildRun next = startAndReport(m_document);
    QVERIFY2(
        next.lines.contains(QStringLiteral("dialog Restore Unsaved Work")), qPrintable(next.all()));
    QVERIFY2(next.value(QStringLiteral("text")).contains(QString::fromLatin1(sentence)),
        qPrintable(next.all()));
}

void tst_UnsavedWork::addSaveSteps()
{
    QTest::addColumn<QString>("step");
    const QList<std::pair<DocumentFileSystem::SaveStep, const char *>> steps {
        { DocumentFileSystem::StoredFilesStaged, "stored files staged" },
        { DocumentFileSystem::ArchiveWritten, "archive written" },
        { DocumentFileSystem::ArchiveFlushed, "flushed" },
        { DocumentFileSystem::OwnershipChecked, "ownership checked" },
        { DocumentFileSystem::ArchiveRenamed, "renamed" },
        { DocumentFileSystem::FolderFlushed, "folder flushed" },
        { DocumentFileSystem::SaveReported, "record written" },
        { DocumentFileSystem::BackupTaken, "backup taken" },
    };
    const QMetaEnum names = QMetaEnum::fromType<DocumentFileSystem::SaveStep>();
    for (const auto &[step, name] : steps)
        QTest::newRow(name) << QString::fromLatin1(names.valueToKey(step));
}

// A run that ends at any step of a save, killed or at once, with words typed during the save
// in the vault's copy: the next run has every word in the file or offers it back, and offers
// only a copy that holds all the file holds.
void tst_UnsavedWork::endAtAStepOfASave(bool atOnce)
{
    QFETCH(QString, step);
    QProcess process;
    ChildRun run;
    QProcessEnvironment environment = childEnvironment(QStringLiteral("end during a save"));
    environment.insert(QString::fromLatin1(stepVariable), step);
    environment.insert(QString::fromLatin1(endVariable),
        atOnce ? QStringLiteral("at once") : QStringLiteral("killed"));
    startChild(process, run, m_document, environment);
    QVERIFY(process.waitForStarted());
    QTRY_VERIFY2_WITH_TIMEOUT(
        run.lines.contains(QStringLiteral("ends")) || process.state() == QProcess::NotRunning,
        qPrintable(run.all()), 120000);
    if (atOnce) {
        QVERIFY2(process.state() == QProcess::NotRunning || process.waitForFinished(120000),
            qPrintable(run.all()));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    } else {
        kill(process);
    }
    const QString copy = run.value(QStringLiteral("typed"));
    const QByteArray file = headerOf(m_document);
    const QByteArray kept = headerOf(copy);
    QVERIFY(kept.contains(typedDuringTheSave));
    QVERIFY(!file.contains(typedDuringTheSave));

    const ChildRun next = startAndReport(m_document);
    const QString text = next.value(QStringLiteral("text"));
    QVERIFY2(text.contains(QString::fromLatin1(sentence))
            && text.contains(QString::fromLatin1(typedDuringTheSave)),
        qPrintable(next.all()));
    QVERIFY(holdsSentence(m_document, typedDuringTheSave));
    if (next.lines.contains(QStringLiteral("dialog Restore Unsaved Work")))
        QVERIFY(!file.contains(sentence) || kept.contains(sentence));
}

void tst_UnsavedWork::liveSandboxedRunKeepsItsFileAndWork()
{
    if (!sandboxesGiven())
        QSKIP("This system gives no PID namespace to this user.");
    m_sandboxed = true;

    QProcess first;
    ChildRun typing;
    startTyping(first, typing, m_document);
    const QString copy = typing.value(QStringLiteral("typed"));
    QTRY_VERIFY_WITH_TIMEOUT(holdsSentence(copy), 60000);
    const QString lock = m_document + QStringLiteral(".lock");
    const QJsonObject firstLock = readJson(lock);
    QCOMPARE(firstLock.value(QStringLiteral("pid")).toInteger(), 2);

    // A second run on the same file, with the same id in a sandbox of its own, while the first
    // types on: neither the file nor its work is the second's.
    const ChildRun second = startAndReport(m_document);
    QVERIFY(!second.lines.isEmpty());
    QVERIFY2(!second.lines.contains(QStringLiteral("dialog Restore Unsaved Work")),
        qPrintable(second.all()));
    QVERIFY2(second.value(QStringLiteral("document")) != m_document, qPrintable(second.all()));
    QCOMPARE(readJson(lock), firstLock);
    QCOMPARE(first.state(), QProcess::Running);
    QVERIFY(QFileInfo::exists(copy));

    // Once the first is killed, its work is the next run's to restore.
    kill(first);
    const ChildRun next = startAndReport(m_document);
    QVERIFY2(
        next.lines.contains(QStringLiteral("dialog Restore Unsaved Work")), qPrintable(next.all()));
    QVERIFY(holdsSentence(m_document));
}

void tst_UnsavedWork::runWhoseLockWasTakenKeepsItsWork()
{
    QProcess first;
    ChildRun typing;
    startTyping(first, typing, m_document);
    const QString copy = typing.value(QStringLiteral("typed"));
    QTRY_VERIFY_WITH_TIMEOUT(holdsSentence(copy), 60000);

    // Its lock file was deleted or replaced, and another run holds the file now.
    const QString lock = m_document + QStringLiteral(".lock");
    HeldLock theirLock;
    const QJsonObject theirs = takeLockAsAnotherRun(lock, &theirLock);
    QVERIFY(!theirs.isEmpty());

    // The first goes on with its work as a document never saved, copied as one, and never
    // into the file.
    QString unnamedCopy = copy;
    unnamedCopy.replace(QRegularExpression(QStringLiteral("-[0-9a-f]{16}\\.quelda$")),
        QStringLiteral(".quelda"));
    QVERIFY(unnamedCopy != copy);
    QTRY_VERIFY_WITH_TIMEOUT(holdsSentence(unnamedCopy), 60000);
    QVERIFY(!holdsSentence(m_document));
    QCOMPARE(readJson(lock), theirs);

    // The other run ends; the first is killed. The next start offers the work back.
    theirLock.release();
    QVERIFY(QFile::remove(lock));
    kill(first);
    const ChildRun next = startAndReport(QString());
    QVERIFY2(
        next.lines.contains(QStringLiteral("dialog Restore Unsaved Work")), qPrintable(next.all()));
    QVERIFY2(next.value(QStringLiteral("text")).contains(QString::fromLatin1(sentence)),
        qPrintable(next.all()));
    QCOMPARE(next.value(QStringLiteral("document")), QString());
    QVERIFY(!holdsSentence(m_document));
}

// Restored work that its file, on a stick that became read-only, cannot take stays unsaved
// work: shown as such, kept in the vault when the run ends, and offered again, until a run
// writes it into the file.
void tst_UnsavedWork::workThatCannotBeWrittenBackStaysOffered()
{
    if (!readOnlyMountsGiven())
        QSKIP("This system gives this user no mount namespace to mount in.");
    const QString stick = m_home->filePath(QStringLiteral("stick"));
    QVERIFY(QDir().mkpath(stick));
    m_document = stick + QStringLiteral("/brick and steel.quelda");
    QVERIFY(QFile::copy(m_fixture, m_document));
    typeAndKill(m_document, sentence);
    const QByteArray before = headerOf(m_document);

    const ChildRun readOnly = startAndReportReadOnly(m_document, stick);
    QVERIFY2(readOnly.lines.contains(QStringLiteral("dialog Restore Unsaved Work")),
        qPrintable(readOnly.all()));
    QVERIFY2(readOnly.value(QStringLiteral("text")).contains(QString::fromLatin1(sentence)),
        qPrintable(readOnly.all()));
    QCOMPARE(readOnly.value(QStringLiteral("document")), m_document);
    QVERIFY2(readOnly.value(QStringLiteral("title")).startsWith(QStringLiteral("* ")),
        qPrintable(readOnly.all()));
    QCOMPARE(headerOf(m_document), before);

    // Writable again: offered once more, and written into the file at last.
    const ChildRun next = startAndReport(m_document);
    QVERIFY2(
        next.lines.contains(QStringLiteral("dialog Restore Unsaved Work")), qPrintable(next.all()));
    QVERIFY(holdsSentence(m_document));
    QVERIFY2(!next.value(QStringLiteral("title")).startsWith(QStringLiteral("* ")),
        qPrintable(next.all()));
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(childVariable))
        return runProgramChild<ChildProbe>(argc, argv, childWatch, 600000);
    Application app(argc, argv, QVersionNumber(3, 2, 0));
    tst_UnsavedWork test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_unsavedwork.moc"
