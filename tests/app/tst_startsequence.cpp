/*
 * Checks the order and the outcome of the program's start-up: to the home screen, with a document
 * on the command line, and after a settings migration. main() runs the tests or, when
 * childVariable is set, one real start-up. Each test calls runStartup(), which starts this same
 * executable with a private home folder and gathers its output into a StartupRun. The child sets
 * up a marker or a font size if asked, then runs the window with startupWatch, whose notes make up
 * that output. initTestCase() has to succeed first, since it writes the document that the children
 * open.
 */
#include "app/application.h"
#include "app/startup.h"
#include "programchild.h"
#include "core/utilsplatform.h"
#include "document/queldadocument.h"
#include "model/screenplay/screenplay.h"

#include <QtTest>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QQmlEngineExtensionPlugin>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

// The QML module is linked in as a static plugin; without this reference the linker may drop it,
// and the engine would not find its types.
Q_IMPORT_QML_PLUGIN(Quelda_AppPlugin)

// The program's whole start-up runs in a child process of this test, started with the
// command line under test: the file to open is read once per process. The child prints one
// line per event it sees, which the test reads back.

namespace {

// Only its presence counts: main() takes the child's branch when it is set, whatever the value.
const char childVariable[] = "QUELDA_STARTUP_CHILD";
const char migratedVariable[] = "QUELDA_STARTUP_MIGRATED";
const char fontVariable[] = "QUELDA_STARTUP_FONT";
const char coverVariable[] = "QUELDA_STARTUP_WAIT_FOR_COVER";

class StartupProbe : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Takes one line without a line break, since runStartup() splits the output at line breaks. An
    // event, a space and then its value is the form that StartupRun::starting() reads back.
    Q_INVOKABLE void note(const QString &line)
    {
        std::printf("%s\n", qPrintable(line));
        // Standard output is a pipe here, which is buffered in blocks. Flushing hands each note on
        // at once, so notes made before a crash still reach the parent.
        std::fflush(stdout);
    }

    // Ends the event loop with 0, the exit code the tests look for. The script calls it through
    // Qt.callLater, after its last notes.
    Q_INVOKABLE void finish() { QCoreApplication::exit(0); }

    Q_INVOKABLE bool waitsForCover() const { return qEnvironmentVariableIsSet(coverVariable); }
};

// Notes every state the start-up enters, every dialog it opens (accepting the migration
// notice as its OK button does, and closing the splash as a click does) and, once it has
// stopped, what it left behind. With QUELDA_STARTUP_WAIT_FOR_COVER set, the splash is closed
// only once the window has been covered for the reading of the document named, noting the
// window's title and the document then.
const char startupWatch[] = R"(
(function() {
    for (let i = 0; i < stateMachine.children.length; ++i) {
        const state = stateMachine.children[i]
        if (state.objectName !== "")
            state.entered.connect(() => startupProbe.note("state " + state.objectName))
        if (state.objectName === "s6Splash") {
            state.entered.connect(() => {
                const splash = state.splash
                if (!splash)
                    return
                startupProbe.note("splash shown")
                // The state hears closed first, so the probe notes the closing begun.
                splash.aboutToHide.connect(() => startupProbe.note("splash closing"))
                if (!startupProbe.waitsForCover()) {
                    Qt.callLater(() => splash.close())
                    return
                }
                Runtime.coverMainUiContentChanged.connect(() => {
                    startupProbe.note(Runtime.coverMainUiContent ? "covered" : "uncovered")
                    if (!Runtime.coverMainUiContent)
                        return
                    Qt.callLater(() => {
                        startupProbe.note("title while covered " + title)
                        startupProbe.note("read while covered " + Quelda.document.fileName)
                        splash.close()
                    })
                })
            })
        }
    }
    let seen = 0
    Runtime.dialogs.objectCountChanged.connect(() => {
        seen = Math.min(seen, Runtime.dialogs.objectCount)
        while (seen < Runtime.dialogs.objectCount) {
            const dialog = Runtime.dialogs.objectAt(seen++)
            startupProbe.note("dialog " + dialog.title)
            if (dialog.title === "Quelda Settings Migration") {
                Qt.callLater(() => {
                    startupProbe.note("accepting " + dialog.title)
                    Quelda.app.acknowledgeLegacyDataMigration()
                    dialog.accept()
                })
            }
        }
    })
    stateMachine.runningChanged.connect(() => {
        if (stateMachine.running)
            return
        startupProbe.note("document " + Quelda.document.fileName)
        startupProbe.note("title " + title)
        startupProbe.note("elements " + Quelda.document.screenplay.elementCount)
        startupProbe.note("font " + Quelda.app.customFontPointSize)
        startupProbe.note("migrationPending " + Quelda.app.hasLegacyDataMovedRecently())
        Qt.callLater(() => startupProbe.finish())
    })
})()
)";

int runStartupChild(int argc, char **argv)
{
    Application app(argc, argv, QVersionNumber(3, 2, 0));
    if (qEnvironmentVariableIsSet(migratedVariable)) {
        // The home folder starts out empty and opening a file creates no folders, so the path has
        // to be made first.
        QDir().mkpath(Application::appDataFolder());
        QFile marker(Application::legacyDataMigrationMarker());
        // Opening for writing is enough to create the marker; nothing is written to it. If that
        // fails, exit code 2 makes the test fail at its first check.
        if (!marker.open(QIODevice::WriteOnly))
            return 2;
    }
    // The value is 0 when the variable is unset or not a number, and then the size is left alone,
    // as the first start of homeScreenWithoutArguments() needs.
    if (const int font = qEnvironmentVariableIntValue(fontVariable); font > 0)
        app.setCustomFontPointSize(font);
    // Marker and font size are in place before this point, so the start-up meets them as if an
    // earlier run had left them.
    Startup::createSingletons();

    StartupProbe probe;
    // The child runs under its own HOME, so its settings file is not the parent's. The tests open
    // the file at the path noted here.
    probe.note(QStringLiteral("settings ") + Utils::Platform::settingsPath());
    // The probe goes in under the name by which the script calls it. The script keeps a count of
    // the dialogs already seen: with one seen and two open, it notes only the second. When a
    // dialog closes, the count drops with it, so the next dialog to open is noted too.
    return runProgramWindow(probe, QStringLiteral("startupProbe"), { startupWatch }, 100000);
}

// A child that never started or never ended leaves these defaults as they are: -1 and no lines.
struct StartupRun
{
    int exitCode = -1;
    QStringList lines;

    // Gives what follows the prefix, in the order printed. The added space makes the prefix end at
    // a word: "state s1RuntimeInit" gives "s1RuntimeInit" for "state", and "document " gives an
    // empty string for "document". A bare line such as "covered" has no space after it and is
    // found only by searching lines itself.
    QStringList starting(const QString &prefix) const
    {
        QStringList found;
        for (const QString &line : lines) {
            if (line.startsWith(prefix + QLatin1Char(' ')))
                found.append(line.mid(prefix.size() + 1));
        }
        return found;
    }
    // The last match wins, which matters for "title": a run that waits for the cover also prints
    // "title while covered ...", which the same prefix matches, but the final title is noted
    // later. Without a match the result is a null string, which compares equal to an empty value,
    // so callers check the exit code first.
    QString value(const QString &prefix) const
    {
        const QStringList found = starting(prefix);
        return found.isEmpty() ? QString() : found.constLast();
    }
};

} // namespace

class tst_StartSequence : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void homeScreenWithoutArguments();
    void storedFontSizeIsKept();
    void documentNamedAtStart_data();
    void documentNamedAtStart();
    void migrationNoticeComesFirst();
    void documentReadBehindSplash_data();
    void documentReadBehindSplash();

private:
    StartupRun runStartup(const QStringList &arguments, const QStringList &variables = {});

    // Holds the saved document for all the tests. The path missing.quelda also points in here, but
    // that file is never created.
    QTemporaryDir m_files;
    std::unique_ptr<QTemporaryDir> m_home;
    QString m_document;
    // Compared with the child's "elements" line to tell whether the document was really read.
    int m_elementCount = 0;
};

void tst_StartSequence::initTestCase()
{
    QVERIFY(m_files.isValid());
    Startup::createSingletons();
    QueldaDocument *document = QueldaDocument::instance();
    // With QUELDA_TESTDATA unset the path starts at /screenplays; the check below prints the path
    // when the import fails.
    const QString source = qEnvironmentVariable("QUELDA_TESTDATA")
            + QStringLiteral("/screenplays/brick-and-steel.fountain");
    QVERIFY2(document->openOrImport(source), qPrintable(source));
    m_elementCount = document->screenplay()->elementCount();
    // More than the one empty scene of a new document.
    QVERIFY(m_elementCount > 1);
    // The spaces make sure that the path has to reach the child as one argument.
    // documentReadBehindSplash() looks for "brick and steel" in the window's title, so the two
    // names must change together.
    m_document = m_files.filePath(QStringLiteral("brick and steel.quelda"));
    document->saveAs(m_document);
    // QFileInfo gives 0 for a file that does not exist, so this covers a failed save as well as an
    // empty one.
    QVERIFY(QFileInfo(m_document).size() > 0);
    // Releases the file, which the child opens.
    document->reset();
}

// Qt Test calls this before each data row too. Assigning the new folder deletes the previous one
// from disk, so a font size or marker left by one start-up cannot reach the next.
void tst_StartSequence::init()
{
    // Every start-up begins with a fresh data folder.
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
}

void tst_StartSequence::cleanupTestCase()
{
    m_home.reset();
}

// Blocks until the child ends. The exit code is -1 if the child could not start, crashed or ran
// out of time, so comparing it with 0 rules out all three. Each entry of variables has the form
// NAME=value.
StartupRun tst_StartSequence::runStartup(const QStringList &arguments,
                                         const QStringList &variables)
{
    // Starts from a copy of the parent's environment, so that the child keeps what it needs to
    // run, such as the display and library paths.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString home = m_home->path();
    environment.insert(QString::fromLatin1(childVariable), QStringLiteral("1"));
    // On Linux, Qt looks at the XDG variables before HOME. One inherited from the user's session
    // would lead the child out of the private folder, so all of them are set.
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    for (const QString &variable : variables) {
        // Splits at the first equals sign, so the value may contain others:
        // "QUELDA_STARTUP_FONT=23" splits at index 19 into the name and "23".
        const qsizetype at = variable.indexOf(QLatin1Char('='));
        environment.insert(variable.left(at), variable.mid(at + 1));
    }

    QProcess process;
    process.setProcessEnvironment(environment);
    // The child's warnings go straight to the parent's error output, where they can be read
    // without mixing with the noted lines.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), arguments);
    StartupRun run;
    // Also false when the child could not be started. After kill() the second wait lets the
    // process really end before the QProcess and the home folder go away.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // exitCode() means nothing after a crash, so a crash is turned into -1.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'),
                                                                       Qt::SkipEmptyParts);
    return run;
}

void tst_StartSequence::homeScreenWithoutArguments()
{
    const StartupRun run = runStartup({});
    QCOMPARE(run.exitCode, 0);
    const QStringList states { "s1RuntimeInit", "s2Prelaunch", "s4AppInit", "s5LegacyMigration",
                               "s6Splash", "s7HomeOrFile", "sDone" };
    // The whole list is compared, so a state that is missing, extra or out of order fails the
    // test.
    QCOMPARE(run.starting(QStringLiteral("state")), states);
    QCOMPARE(run.starting(QStringLiteral("dialog")), QStringList { "Home" });
    // The home screen waits for the splash to close.
    const qsizetype closed = run.lines.indexOf(QStringLiteral("splash closing"));
    QVERIFY2(run.lines.indexOf(QStringLiteral("splash shown")) >= 0, qPrintable(run.lines.join('\n')));
    // indexOf() matches whole lines and gives -1 for a missing one. If Home never opened, closed
    // would have to be below -1, so its absence fails here too.
    QVERIFY2(closed >= 0 && closed < run.lines.indexOf(QStringLiteral("dialog Home")),
             qPrintable(run.lines.join('\n')));
    QCOMPARE(run.value(QStringLiteral("document")), QString());

    // The platform's text size, measured on this first start, is stored for the next ones.
    const int font = run.value(QStringLiteral("font")).toInt();
    // toInt() gives 0 for a missing line or one that is no number, so this check also proves that
    // a size was noted.
    QVERIFY(font > 0);
    const QSettings settings(run.value(QStringLiteral("settings")), QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("Application/customFontPointSize")).toInt(), font);
}

// The child sets 23 before its start-up begins. Both the running program and its settings file
// must still have 23 at the end, which shows that measuring the platform's text size does not
// replace a stored one.
void tst_StartSequence::storedFontSizeIsKept()
{
    const StartupRun run = runStartup({}, { QStringLiteral("QUELDA_STARTUP_FONT=23") });
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.value(QStringLiteral("font")), QStringLiteral("23"));
    const QSettings settings(run.value(QStringLiteral("settings")), QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("Application/customFontPointSize")).toInt(), 23);
}

// documentNamedAtStart() turns "@document" and "@missing" into paths. The column named says
// whether the document keeps its file name, opened whether its content was read; an empty dialog
// only demands that Home stays away.
void tst_StartSequence::documentNamedAtStart_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("named");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("dialog");

    QTest::newRow("named file") << QStringList { "@document" } << true << true << QString();
    // Here the two flags part: the content is loaded, yet the document reports no file name.
    QTest::newRow("opened anonymously")
        << QStringList { "--openAnonymously", "@document" } << false << true << QString();
    // A file named but missing is reported, not passed over for the home screen.
    QTest::newRow("named file missing")
        << QStringList { "@missing" } << false << false << QStringLiteral("Quelda Document Error");
    QTest::newRow("anonymous file missing") << QStringList { "--openAnonymously", "@missing" }
                                            << false << false << QStringLiteral("Home");
}

void tst_StartSequence::documentNamedAtStart()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, named);
    QFETCH(bool, opened);
    QFETCH(QString, dialog);

    arguments.replaceInStrings(QStringLiteral("@document"), m_document);
    arguments.replaceInStrings(QStringLiteral("@missing"),
                               m_files.filePath(QStringLiteral("missing.quelda")));
    const StartupRun run = runStartup(arguments);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.starting(QStringLiteral("state")).constLast(), QStringLiteral("sDone"));
    QCOMPARE(run.value(QStringLiteral("document")), named ? m_document : QString());
    // Holds both ways: the counts must agree when the file was opened and differ when it was not.
    // initTestCase() made sure that the count is above that of a new document.
    QCOMPARE(run.value(QStringLiteral("elements")).toInt() == m_elementCount, opened);
    // Whatever was opened takes the home screen's place; a file that cannot be opened says
    // why; nothing named shows the home screen.
    const QStringList dialogs = run.starting(QStringLiteral("dialog"));
    QVERIFY2(
        dialog.isEmpty() ? !dialogs.contains(QStringLiteral("Home")) : dialogs.contains(dialog),
        qPrintable(dialogs.join(QStringLiteral(", "))));
    // In the row of the missing named file, the error must appear and Home must not, so both
    // checks are needed.
    if (dialog != QLatin1String("Home"))
        QVERIFY(!dialogs.contains(QStringLiteral("Home")));
}

void tst_StartSequence::migrationNoticeComesFirst()
{
    const StartupRun run = runStartup({}, { QStringLiteral("QUELDA_STARTUP_MIGRATED=1") });
    QCOMPARE(run.exitCode, 0);
    // A state's own entry runs before the probe hears of it, so the dialogs give the order.
    const QString seen = run.lines.join(QLatin1Char('\n'));
    // The four positions are checked as a rising chain that starts at 0 or above. A missing line
    // has position -1 and breaks the chain, so no separate check for it is needed.
    const qsizetype notice = run.lines.indexOf(QStringLiteral("dialog Quelda Settings Migration"));
    const qsizetype accepted
            = run.lines.indexOf(QStringLiteral("accepting Quelda Settings Migration"));
    const qsizetype splash = run.lines.indexOf(QStringLiteral("splash shown"));
    const qsizetype home = run.lines.indexOf(QStringLiteral("dialog Home"));
    QVERIFY2(notice >= 0, qPrintable(seen));
    QVERIFY2(accepted > notice, qPrintable(seen));
    QVERIFY2(splash > accepted, qPrintable(seen));
    QVERIFY2(home > splash, qPrintable(seen));
    // The script acknowledges the migration before it accepts the dialog, so nothing may be
    // pending at the end. The text "false" comes from joining a boolean to a string in the script.
    QCOMPARE(run.value(QStringLiteral("migrationPending")), QStringLiteral("false"));
}

void tst_StartSequence::documentReadBehindSplash_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<bool>("exists");

    QTest::newRow("named file") << QStringLiteral("@document") << true;
    QTest::newRow("named file missing") << QStringLiteral("@missing") << false;
}

// The document named is read while the splash shows, behind a window that shows what it
// showed before: its title stays, and what reading it brings (its tab, its title, an error)
// shows only after the splash has closed.
void tst_StartSequence::documentReadBehindSplash()
{
    QFETCH(QString, argument);
    QFETCH(bool, exists);

    const QString path = argument == QLatin1String("@document")
            ? m_document
            : m_files.filePath(QStringLiteral("missing.quelda"));
    const StartupRun run = runStartup({ path }, { QString::fromLatin1(coverVariable) + "=1" });
    QCOMPARE(run.exitCode, 0);
    const QString seen = run.lines.join(QLatin1Char('\n'));
    // The search is for the whole line, so "uncovered" and "read while covered ..." do not match.
    const qsizetype covered = run.lines.indexOf(QStringLiteral("covered"));
    const qsizetype closing = run.lines.indexOf(QStringLiteral("splash closing"));
    const qsizetype uncovered = run.lines.indexOf(QStringLiteral("uncovered"));
    QVERIFY2(covered >= 0 && closing > covered && uncovered > closing, qPrintable(seen));
    // The file name is already the document's while the splash still shows, which proves that the
    // reading did not wait for the closing. A missing file leaves the name empty.
    QCOMPARE(run.value(QStringLiteral("read while covered")), exists ? path : QString());
    const QString name = QStringLiteral("brick and steel");
    QVERIFY2(!run.value(QStringLiteral("title while covered")).contains(name), qPrintable(seen));
    QCOMPARE(run.value(QStringLiteral("title")).contains(name), exists);
    QCOMPARE(run.value(QStringLiteral("elements")).toInt() == m_elementCount, exists);
    const qsizetype error = run.lines.indexOf(QStringLiteral("dialog Quelda Document Error"));
    // A missing file must be reported, and only after the splash began to close; an error that
    // never came has position -1 and fails as well.
    QVERIFY2(exists ? error < 0 : error > closing, qPrintable(seen));
    QVERIFY(!run.lines.contains(QStringLiteral("dialog Home")));
}

int main(int argc, char **argv)
{
    // Decided before any Application exists, because a process can have only one and the child
    // makes its own. The child's arguments are those under test, so Qt Test must not parse them.
    if (qEnvironmentVariableIsSet(childVariable))
        return runStartupChild(argc, argv);
    Application app(argc, argv, QVersionNumber(3, 2, 0));
    tst_StartSequence test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startsequence.moc"
