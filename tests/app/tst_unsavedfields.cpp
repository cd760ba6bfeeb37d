#include "app/application.h"
#include "app/appwindow.h"
#include "programchild.h"
#include "core/heldlock.h"
#include "document/queldadocument.h"
#include "document/queldadocumentvault.h"

#include <QtTest>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <memory>

Q_IMPORT_QML_PLUGIN(Quelda_AppPlugin)

// The program runs in a child process of this test, on a real screenplay, and the writer
// types into a field of the screenplay editor that writes its text into the document when it
// is left: through key and mouse events to the window, as a keyboard and a mouse give them.
// With the cursor still in the field the run ends as a writer's day ends it: Ctrl+S and then
// the end, the window closed (as Quit closes it), the system's termination signal, or a kill
// once the vault's copy interval has passed. The file holds the typed text afterwards, or the next
// run offers it back.

namespace {

const char childVariable[] = "QUELDA_FIELDS_CHILD";
// The field typed into: "heading", "synopsis" or "characters" (the scene's add field).
const char fieldVariable[] = "QUELDA_FIELDS_FIELD";

QString typedWord(const QString &field)
{
    return QStringLiteral("x") + field + QStringLiteral("fix");
}

void collectItems(QQuickItem *item, const QString &name, QList<QQuickItem *> &found)
{
    if (item->objectName() == name)
        found.append(item);
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        collectItems(child, name, found);
}

// The item of the window named name that is shown highest on the page.
QQuickItem *shownItem(const QString &name)
{
    QQuickWindow *window = AppWindow::window();
    if (window == nullptr)
        return nullptr;
    QList<QQuickItem *> found;
    collectItems(window->contentItem(), name, found);
    found.erase(std::remove_if(found.begin(), found.end(),
                    [](QQuickItem *item) {
                        return !item->isVisible() || item->width() <= 0
                            || item->mapToScene(QPointF()).y() < 0;
                    }),
        found.end());
    std::sort(found.begin(), found.end(), [](QQuickItem *a, QQuickItem *b) {
        return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
    });
    return found.value(0);
}

class FieldProbe : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    Q_INVOKABLE void note(const QString &line) { noteToParent(line); }

    Q_INVOKABLE void offerShown() { m_offered = true; }

    Q_INVOKABLE void startupEnded()
    {
        connect(&m_poll, &QTimer::timeout, this, &FieldProbe::step);
        m_poll.start(100);
    }

private:
    // Once an offer is answered and its work restored: clicks into the field, types at the
    // end of its text and ends as the scenario says; or tells what the file holds and ends.
    void step()
    {
        if (!startSettled(m_offered))
            return;
        const QString scenario = qEnvironmentVariable(childVariable);
        if (scenario == QLatin1String("report")) {
            m_poll.stop();
            note(QStringLiteral("document ") + QueldaDocument::instance()->fileName());
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
            return;
        }
        // The writer types once the load has settled: its clearing of the changes that
        // building the project made, and the vault's pause after it, are over.
        const auto pending = [](const QObject *owner, const char *timer) {
            return owner->findChild<QTimer *>(
                       QString::fromLatin1(timer), Qt::FindDirectChildrenOnly)
                != nullptr;
        };
        if (pending(QueldaDocument::instance(), "QueldaDocument::clearModified")
            || pending(QueldaDocumentVault::instance(), "pauseSaveToVaultTimer"))
            return;
        QQuickWindow *window = AppWindow::window();
        const QString field = qEnvironmentVariable(fieldVariable);
        if (!m_clicked) {
            window->requestActivate();
            // The synopsis is typed into a field that a click on it makes, and so is a
            // character's name, after a click on the list's add button.
            const QString clicked = field == QLatin1String("heading")
                ? QStringLiteral("sceneHeadingField")
                : field == QLatin1String("synopsis") ? QStringLiteral("synopsisView")
                                                     : QStringLiteral("addIcon");
            QQuickItem *shown = shownItem(clicked);
            if (shown == nullptr || !window->isActive())
                return;
            // At the end of its last line, as a writer adds to it.
            const QPointF end(shown->width() - 2, shown->height() - 4);
            QTest::mouseClick(window, Qt::LeftButton, {}, shown->mapToScene(end).toPoint());
            m_clicked = true;
            return;
        }
        const QQuickItem *typedInto = window->activeFocusItem();
        const QString typedIntoName = field == QLatin1String("heading")
            ? QStringLiteral("sceneHeadingField")
            : field == QLatin1String("synopsis") ? QStringLiteral("synopsisField")
                                                 : QString();
        if (typedInto == nullptr || typedInto->objectName() != typedIntoName
            || (typedIntoName.isEmpty()
                && !QString::fromLatin1(typedInto->metaObject()->className())
                        .startsWith(QLatin1String("TextListAddField"))))
            return;
        m_poll.stop();
        QTest::keyClick(window, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(window, Qt::Key_Space);
        for (const QChar letter : typedWord(field).toLower())
            QTest::keyClick(window, letter.toLatin1());
        note(QStringLiteral("typed ") + QueldaDocumentVault::instance()->vaultFilePath());
        if (scenario == QLatin1String("save")) {
            QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
            connect(&m_poll, &QTimer::timeout, this, [this] {
                const QueldaDocument *document = QueldaDocument::instance();
                if (document->isSaving() || document->isModified())
                    return;
                m_poll.stop();
                note(QStringLiteral("saved"));
                QCoreApplication::exit(0);
            });
            m_poll.start(100);
        } else if (scenario == QLatin1String("close")) {
            // As the window's close button and Quit do.
            window->close();
        }
    }

    bool m_offered = false;
    bool m_clicked = false;
    QTimer m_poll;
};

// Notes each dialog, answers the question before the end and the offer of unsaved work with
// "Yes", and tells the probe when start-up has ended.
const char childWatch[] = R"(
(function() {
    let seen = 0
    Runtime.dialogs.objectCountChanged.connect(() => {
        seen = Math.min(seen, Runtime.dialogs.objectCount)
        while (seen < Runtime.dialogs.objectCount) {
            const dialog = Runtime.dialogs.objectAt(seen++)
            childProbe.note("dialog " + dialog.title)
            if (dialog.title === "Restore Unsaved Work")
                childProbe.offerShown()
            if (dialog.title === "Restore Unsaved Work" || dialog.title === "Save Confirmation")
                Qt.callLater(() => dialog.answer("Yes"))
        }
    })
    stateMachine.runningChanged.connect(() => {
        if (!stateMachine.running)
            childProbe.startupEnded()
    })
})()
)";

// Whatever its case: a heading keeps the words in capitals.
bool holds(const QString &path, const QString &word)
{
    return documentHeader(path).toLower().contains(word.toUtf8());
}

} // namespace

class tst_UnsavedFields : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void typedTextOutlivesTheEnd_data();
    void typedTextOutlivesTheEnd();

private:
    QProcessEnvironment childEnvironment(const QString &scenario, const QString &field) const;
    QString vaultFolder() const { return m_home->path() + QStringLiteral("/.quelda/vault"); }

    QTemporaryDir m_files;
    QString m_fixture;
    std::unique_ptr<QTemporaryDir> m_home;
    QString m_document;
};

void tst_UnsavedFields::initTestCase()
{
    QVERIFY(m_files.isValid());
    m_fixture = m_files.filePath(QStringLiteral("fixture.quelda"));
    QVERIFY(saveTestScreenplay(QStringLiteral("brick-and-steel.fountain"), m_fixture));
}

void tst_UnsavedFields::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    QDir().mkpath(m_home->path() + QStringLiteral("/.quelda"));
    // The end asks before it goes; the synopsis and the characters show under each heading.
    QSettings settings(
        m_home->path() + QStringLiteral("/.quelda/settings.ini"), QSettings::IniFormat);
    settings.setValue(QStringLiteral("AutoSave/autoSaveEnabled"), false);
    settings.setValue(QStringLiteral("Screenplay Editor/displaySceneSynopsis"), true);
    settings.setValue(QStringLiteral("Screenplay Editor/displaySceneCharacters"), true);
    settings.sync();
    m_document = m_home->filePath(QStringLiteral("brick and steel.quelda"));
    QVERIFY(QFile::copy(m_fixture, m_document));
}

QProcessEnvironment tst_UnsavedFields::childEnvironment(
    const QString &scenario, const QString &field) const
{
    QProcessEnvironment environment = ::childEnvironment(m_home->path(), childVariable, scenario);
    environment.insert(QString::fromLatin1(fieldVariable), field);
    return environment;
}

void tst_UnsavedFields::typedTextOutlivesTheEnd_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("end");

    for (const char *field : { "heading", "synopsis", "characters" }) {
        for (const char *end : { "save", "close", "terminate", "kill" })
            QTest::addRow("%s, %s", field, end)
                << QString::fromLatin1(field) << QString::fromLatin1(end);
    }
}

void tst_UnsavedFields::typedTextOutlivesTheEnd()
{
    QFETCH(QString, field);
    QFETCH(QString, end);
    const QString word = typedWord(field);

    QProcess process;
    ChildRun run;
    process.setProcessEnvironment(childEnvironment(end, field));
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(&process, &QProcess::readyReadStandardOutput, &process, [&process, &run] {
        while (process.canReadLine())
            run.lines.append(QString::fromUtf8(process.readLine()).trimmed());
    });
    process.start(QCoreApplication::applicationFilePath(), { m_document });
    QVERIFY(process.waitForStarted());
    QTRY_VERIFY2_WITH_TIMEOUT(
        !run.value(QStringLiteral("typed")).isEmpty() || process.state() == QProcess::NotRunning,
        qPrintable(run.all()), 120000);
    const QString copy = run.value(QStringLiteral("typed"));
    QVERIFY2(!copy.isEmpty(), qPrintable(run.all()));

    if (end == QLatin1String("terminate")) {
        process.terminate();
    } else if (end == QLatin1String("kill")) {
        // The writer paused in the field: the vault's copy holds the words within its interval.
        QTRY_VERIFY_WITH_TIMEOUT(holds(copy, word), 60000);
        process.kill();
    }
    QVERIFY2(process.waitForFinished(120000), qPrintable(run.all()));
    if (end == QLatin1String("save") || end == QLatin1String("close")) {
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        if (end == QLatin1String("close"))
            QVERIFY2(run.lines.contains(QStringLiteral("dialog Save Confirmation")),
                qPrintable(run.all()));
        QVERIFY(holds(m_document, word));
        return;
    }

    // The next start offers the words back, and they go into the file.
    QVERIFY(!holds(m_document, word));
    const auto letGo = [this] {
        return HeldLock::stateOf(m_document + QStringLiteral(".lock")) != HeldLock::Held;
    };
    QTRY_VERIFY_WITH_TIMEOUT(letGo(), 60000);
    QProcess next;
    next.setProcessEnvironment(childEnvironment(QStringLiteral("report"), field));
    next.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    next.start(QCoreApplication::applicationFilePath(), { m_document });
    QVERIFY(next.waitForFinished(120000));
    const QString report = QString::fromUtf8(next.readAllStandardOutput());
    QVERIFY2(report.contains(QStringLiteral("dialog Restore Unsaved Work")), qPrintable(report));
    QVERIFY2(holds(m_document, word), qPrintable(report));
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(childVariable))
        return runProgramChild<FieldProbe>(argc, argv, childWatch, 600000);
    Application app(argc, argv, QVersionNumber(3, 2, 0));
    tst_UnsavedFields test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_unsavedfields.moc"
