/*
 * Runs the real program as a separate process and works it through ProgramDriver, which sends keys
 * and clicks and answers questions about actions, the document, the window and the items on
 * screen. The program reacts in its own time, so the steps poll with ProgramDriver::waitFor until
 * a property, the active scene's paragraphs or the pixels on screen are as expected. Results
 * travel between steps in member variables, which later steps look at to decide whether to run or
 * skip. What the program writes is also read without its help: the saved document as a zip
 * archive, the PDF through pdftotext.
 */
#include "programdriver.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <algorithm>
#include <memory>

// How a region of the screen looks: the brightness of most of it (0 to 1), and the share of
// it drawn in ink that stands out from that clearly.
struct Look
{
    // Both stay 0 when there is nothing to measure. The theme step then sees neither a light page,
    // for want of bright paper, nor a dark one, for want of ink.
    qreal paper = 0;
    qreal ink = 0;
};

// Takes the median brightness as the paper, because text covers far less than half of a page and
// so cannot shift it. Ink is whatever lies more than 0.4 away on either side, which works for dark
// on light and light on dark. With paper at 1.0, a black stroke at 0.0 counts, while a soft edge
// at 0.7 does not.
static Look lookOf(const QImage &image)
{
    QList<qreal> values;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            values.append(qGray(image.pixel(x, y)) / 255.0);
    }
    // Without pixels there is no middle value to read, and the share below would divide by zero.
    if (values.isEmpty())
        return {};
    // Puts just the middle value in its place, which is cheaper than sorting every pixel. The rest
    // ends up in no particular order, which the count below does not mind. Of five values, index 2
    // is the median.
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    const qreal paper = values.at(values.size() / 2);
    const auto inked = std::count_if(values.cbegin(), values.cend(), [paper](qreal v) { return qAbs(v - paper) > 0.4; });
    return { paper, qreal(inked) / values.size() };
}

// One paragraph of a scene, filled the same way from the running program and from the saved file,
// so that the two can be compared directly.
struct Paragraph
{
    QString type;
    QString text;
    // The type counts as much as the words: the right text in the wrong kind of paragraph is a
    // difference.
    bool operator==(const Paragraph &other) const { return type == other.type && text == other.text; }
    bool operator!=(const Paragraph &other) const { return !(*this == other); }
};

using Paragraphs = QList<Paragraph>;

// A file that cannot be opened gives the same empty result as an empty file, so a caller for whom
// that matters has to check for emptiness.
static QByteArray readFile(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// For failure messages. The quotes keep an empty paragraph visible, as in Character: "", and a
// scene without paragraphs reads (none) instead of leaving the message blank.
static QString describe(const Paragraphs &paragraphs)
{
    QStringList lines;
    for (const Paragraph &paragraph : paragraphs)
        lines.append(paragraph.type + QStringLiteral(": \"") + paragraph.text + QLatin1Char('"'));
    return lines.isEmpty() ? QStringLiteral("(none)") : lines.join(QStringLiteral("; "));
}

// A writer's day with the real program, step by step: each test function is one step and
// builds on what the steps before it left (the program, its document and the saved file); a step
// whose ground an earlier step did not lay is skipped. The program runs with a fresh home under
// the X server that scripts/with-xserver starts, with a window manager, and gets its input
// through that server as from a keyboard and a mouse. On a failure the screen is saved as a
// picture in the test artefacts folder.
class tst_EndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    // Qt Test runs the slots in the order they are declared here, so this order is the order of
    // the story; moving one takes the ground from those after it.
    void importScreenplay();
    void writeNewScene();
    void undoAndRedo();
    void findAndReplace();
    void saveUnderNewName();
    void quitAndReopenFromRecentFiles();
    void exportPdf();
    void switchToDarkThemeAndBack();
    void quitWithoutChanges();

private:
    QString keysOf(const QString &action);
    QString focusName();
    Paragraphs sceneParagraphs();
    bool waitForParagraphs(const Paragraphs &expected, int timeout = ProgramDriver::defaultTimeout);
    int cursorPosition();
    bool waitForCursor(int position);
    bool typeIntoFileDialog(const QString &text);
    bool fileDialogShown();
    bool toolbarShown();
    bool closeWhatCovers();
    bool startProgram();
    QImage grabRegion(const QRect &rect);
    QStringList pdfsInHome() const;

    // Declared before the processes that work in it. Members are destroyed in reverse order, so
    // the folder is removed after the driver and the window manager have gone.
    QTemporaryDir m_root;
    QString m_home;
    QString m_screenplay;
    QProcess m_windowManager;
    std::unique_ptr<ProgramDriver> m_program;

    // What the steps achieved, for the steps after them.
    int m_importedScenes = 0;
    // Undo, replace, save and export each skip while this is false.
    bool m_sceneWritten = false;
    // What the new scene should read by now. Undo and redo add a paragraph to it and replacing
    // changes a word, and at the end the saved file is held against it.
    Paragraphs m_newScene;
    // Full path of the saved document; empty means that nothing was saved and there is nothing to
    // reopen.
    QString m_savedFile;
    // The file as it was right after Save As, for the last step to compare with.
    QByteArray m_savedBytes;
    bool m_reopened = false;
};

// The scene the writer adds, and the word replaced in it.
static const QString newHeading = QStringLiteral("EXT. PIER - DAWN");
// Holds the word grey twice, so that a search has two places to count and a single replacement has
// one to leave alone.
static const QString actionLine = QStringLiteral("Gulls circle over the grey water. The grey pier creaks.");
static const QString replacedActionLine = QStringLiteral("Gulls circle over the silver water. The grey pier creaks.");
// The first two letters of the cue. The full name is never typed, so it can reach the scene only
// through the completion list.
static const QString cuePrefix = QStringLiteral("ST");
static const QString cue = QStringLiteral("STEEL");
static const QString dialogue = QStringLiteral("The sea never retires.");
static const QString undoneLine = QStringLiteral("Waves crash below.");

void tst_EndToEnd::initTestCase()
{
    // The test is itself a client of the X server: it grabs the screen to judge what is drawn. On
    // another platform it would not see the screen the program draws on.
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"),
             "run under an X server: scripts/with-xserver");
    // Looked for before anything starts, so that a missing tool is named at once instead of
    // showing up later as a wait that runs out.
    for (const char *tool : { "xdotool", "openbox", "pdftotext" }) {
        QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty(),
                 qPrintable(QStringLiteral("%1 is missing; scripts/setup installs it").arg(QLatin1String(tool))));
    }
    // Read from the test's own environment; the program's copy loses the QUELDA_ variables further
    // down.
    const QString program = qEnvironmentVariable("QUELDA_PROGRAM");
    QVERIFY2(QFileInfo(program).isExecutable(), "QUELDA_PROGRAM names no program");
    QVERIFY(m_root.isValid());

    // A fresh home; the program starts in a folder of its own, so that a dialog that opens in
    // the working folder instead of the writer's is told apart.
    const QDir root(m_root.path());
    // The folders home, work and drafts lie side by side under the temporary root, so the path of
    // a saved file tells which of them a dialog had used.
    m_home = root.filePath(QStringLiteral("home"));
    const QString work = root.filePath(QStringLiteral("work"));
    QVERIFY(QDir().mkpath(m_home + QStringLiteral("/.quelda")) && QDir().mkpath(work));
    QVERIFY(QDir().mkpath(m_home + QStringLiteral("/.runtime")));
    // The XDG base directory rules want the runtime folder open to its owner alone, mode 0700.
    QFile::setPermissions(m_home + QStringLiteral("/.runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Machines that test fall short of the program's wishes (memory, disk) and would be asked
    // once whether to go on; this home has answered already.
    QFile settings(m_home + QStringLiteral("/.quelda/settings.ini"));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    // QUELDA_VERSION has to be a string literal, since the compiler joins the three pieces into
    // one. It is the version this test was built with, so test and program have to be built
    // together for the answer to count.
    settings.write("[Application]\nminReqCheckedOn=" QUELDA_VERSION "\n");
    settings.close();

    const QString drafts = root.filePath(QStringLiteral("drafts"));
    QVERIFY(QDir().mkpath(drafts));
    m_screenplay = drafts + QStringLiteral("/brick-and-steel.fountain");
    // A copy is imported, which leaves the test data untouched. It lies outside the home folder,
    // so a save dialog that opened next to the imported file would fail the check on the saved
    // path.
    QVERIFY(QFile::copy(qEnvironmentVariable("QUELDA_TESTDATA") + QStringLiteral("/screenplays/brick-and-steel.fountain"),
                        m_screenplay));

    // Starts from the surrounding environment, so that the display and the search path carry over
    // to the program and the window manager.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // keys() returns a list of its own, so entries can be removed while the loop runs. Variables
    // meant for the test do not reach the program.
    for (const QString &name : environment.keys()) {
        if (name.startsWith(QLatin1String("QUELDA_")))
            environment.remove(name);
    }
    // HOME alone is not enough: XDG variables inherited from the surrounding session take
    // precedence over it and would lead the program out of the fresh home.
    environment.insert(QStringLiteral("HOME"), m_home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home + QStringLiteral("/.cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home + QStringLiteral("/.runtime"));
    // Set outright, because xdotool reaches X clients; a program that picked another platform from
    // the session would get no input.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Chromium's sandbox does not start for the root user, which is what tests often run as inside
    // a container.
    environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));

    // A window manager as on a desktop: it frames, places and focuses the program's windows.
    m_windowManager.setProcessEnvironment(environment);
    m_windowManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_windowManager.setStandardOutputFile(QProcess::nullDevice());
    m_windowManager.start(QStringLiteral("openbox"), {});
    QVERIFY(m_windowManager.waitForStarted());
    // A started process is not yet a working window manager. xdotool can tell the current desktop
    // once a window manager has published it on the root window, so the query is repeated until it
    // exits with 0.
    QVERIFY2(ProgramDriver::waitFor([] {
                 QProcess query;
                 query.start(QStringLiteral("xdotool"), { QStringLiteral("get_desktop") });
                 query.waitForFinished();
                 return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0;
             }),
             "the window manager did not come up");

    // Made once and kept: after quitting, the same driver starts the program again with the same
    // home, which is how the second run knows the recent files.
    m_program = std::make_unique<ProgramDriver>(program, environment, work,
                                                root.filePath(QStringLiteral("probe")));
    QVERIFY(startProgram());
}

// Serves the first start and the one after quitting. It returns only when the home screen's import
// link shows, so callers can click straight away; two minutes are allowed for a slow start.
bool tst_EndToEnd::startProgram()
{
    if (!m_program->start()) {
        qWarning().noquote() << "the program did not start:" << m_program->lastError() << m_program->output();
        return false;
    }
    // The home screen shows once the splash screen has gone.
    return ProgramDriver::waitFor([this] { return !m_program->shown(QStringLiteral("name"), QStringLiteral("importLink")).isEmpty(); },
                              120000);
}

// Qt Test calls this after each step, passed or failed. It only records what can be seen; the
// program is left running for the steps that follow.
void tst_EndToEnd::cleanup()
{
    if (!QTest::currentTestFailed())
        return;
    const QString folder = qEnvironmentVariable("QUELDA_TEST_ARTEFACTS", QDir::tempPath());
    QDir().mkpath(folder);
    const QString picture = QDir(folder).filePath(QStringLiteral("endtoend-%1.png")
                                                         .arg(QLatin1String(QTest::currentTestFunction())));
    // Window 0 is the whole screen, so the picture also has the dialogs, window frames and
    // anything that lay over the program.
    if (QGuiApplication::primaryScreen()->grabWindow(0).save(picture))
        qInfo().noquote() << "The screen at the failure:" << picture;
    // The questions go to the running program, so they are left out when it has ended.
    if (m_program && m_program->isRunning()) {
        qInfo().noquote() << "Window title:" << m_program->get(QStringLiteral("window"), QStringLiteral("title")).toString()
                          << "- focus:" << focusName();
    }
}

// Also runs when initTestCase stopped halfway, so the driver may not exist yet and the window
// manager may never have started.
void tst_EndToEnd::cleanupTestCase()
{
    if (m_program)
        m_program->kill();
    if (m_windowManager.state() != QProcess::NotRunning) {
        m_windowManager.kill();
        m_windowManager.waitForFinished();
    }
}

// Asks the running program for the action's shortcut and turns it into the form that key() takes.
// The steps thus name actions and keep working when a shortcut changes.
QString tst_EndToEnd::keysOf(const QString &action)
{
    return ProgramDriver::keysOf(m_program->get(QStringLiteral("action:") + action, QStringLiteral("shortcut")).toString());
}

// An answer that is not a string turns into an empty one, so a wait for a name simply goes on
// while nothing fitting has the focus.
QString tst_EndToEnd::focusName()
{
    return m_program->get(QStringLiteral("focus"), QStringLiteral("objectName")).toString();
}

// The paragraphs of the scene the screenplay's current element shows.
Paragraphs tst_EndToEnd::sceneParagraphs()
{
    const QString scene = QStringLiteral("screenplay.activeScene.");
    // Without an active scene there is no number to read, toInt() gives 0 and the list comes out
    // empty.
    const int count = m_program->get(QStringLiteral("document"), scene + QStringLiteral("elementCount")).toInt();
    Paragraphs paragraphs;
    // Every type and text is a question of its own, with paths such as
    // screenplay.activeScene.elements.0.type. The scene can change between two of them, so after a
    // key the result belongs inside a wait and not in a single comparison.
    for (int i = 0; i < count; ++i) {
        const QString element = scene + QStringLiteral("elements.%1.").arg(i);
        paragraphs.append({ m_program->get(QStringLiteral("document"), element + QStringLiteral("type")).toString(),
                            m_program->get(QStringLiteral("document"), element + QStringLiteral("text")).toString() });
    }
    return paragraphs;
}

bool tst_EndToEnd::waitForParagraphs(const Paragraphs &expected, int timeout)
{
    return ProgramDriver::waitFor([&] { return sceneParagraphs() == expected; }, timeout);
}

// Where the cursor stands in the focused text.
int tst_EndToEnd::cursorPosition()
{
    // 0 also stands for a focused item that has no cursor position.
    return m_program->get(QStringLiteral("focus"), QStringLiteral("cursorPosition")).toInt();
}

bool tst_EndToEnd::waitForCursor(int position)
{
    return ProgramDriver::waitFor([&] { return cursorPosition() == position; });
}

// A file dialog is open: its list of files shows (the program's dialog or Qt's own).
bool tst_EndToEnd::fileDialogShown()
{
    return !m_program->shown(QStringLiteral("name"), QStringLiteral("fileList")).isEmpty()
            || !m_program->shown(QStringLiteral("name"), QStringLiteral("fileDialogListView")).isEmpty();
}

// Types text into the open file dialog's name field and presses Return. A dialog that shows no
// name field (Qt's own, to open a file) takes a path in its path field, which Ctrl+L shows.
bool tst_EndToEnd::typeIntoFileDialog(const QString &text)
{
    if (!ProgramDriver::waitFor([this] { return fileDialogShown(); }))
        return false;
    // Tells after the loop whether a name field was found. If neither name is on screen, the path
    // field is used instead.
    bool clicked = false;
    for (const QString &name : { QStringLiteral("nameField"), QStringLiteral("fileNameTextField") }) {
        if (!m_program->shown(QStringLiteral("name"), name).isEmpty()) {
            clicked = m_program->clickWhenSteady(QStringLiteral("name"), name);
            // Keys go to whatever has the focus, so nothing is typed until the field has it.
            if (!clicked || !ProgramDriver::waitFor([&] { return focusName() == name; }))
                return false;
            break;
        }
    }
    if (!clicked) {
        m_program->key(QStringLiteral("ctrl+l"));
        // Only text inputs have an echo mode.
        if (!ProgramDriver::waitFor([this] { return !m_program->get(QStringLiteral("focus"), QStringLiteral("echoMode")).isUndefined(); }))
            return false;
    }
    // Selects what the field already holds, so that the typed text replaces a proposed name
    // instead of adding to it.
    m_program->key(QStringLiteral("ctrl+a"));
    m_program->type(text);
    m_program->key(QStringLiteral("Return"));
    // Says only that the keys were sent. Whether the dialog closed and the file was taken is for
    // the caller to check.
    return true;
}

// Nothing covers the main window: its toolbar's theme button shows.
bool tst_EndToEnd::toolbarShown()
{
    return !m_program->shown(QStringLiteral("name"), QStringLiteral("colorThemeButton")).isEmpty();
}

// Closes, as a writer does, the messages and dialogs that cover the main window: a message by
// its button, a dialog with Escape. True when nothing covers the window any more.
bool tst_EndToEnd::closeWhatCovers()
{
    const auto window = [this](const char *property) {
        return m_program->get(QStringLiteral("window"), QLatin1String(property)).toInt();
    };
    // The point where a dialog or message over the window is expected. It is worked out once: a
    // window at x 100 that is 1366 wide has its middle at 100 + 683 = 783.
    const QPoint middle(window("x") + window("width") / 2, window("y") + window("height") / 2);
    // Messages may come late on a loaded machine: the writer answers whatever shows until
    // nothing covers the window, however many presses that takes.
    QElapsedTimer patience;
    patience.start();
    // The three minutes are for all rounds together. Each round answers one thing at most and then
    // looks at the toolbar again.
    while (!toolbarShown() && !patience.hasExpired(180000)) {
        bool answered = false;
        // One button is pressed per round, because answering a message can bring up or uncover
        // another one.
        for (const QString &button : { QStringLiteral("Dismiss"), QStringLiteral("Ok") }) {
            if (m_program->shown(QStringLiteral("text"), button).isEmpty())
                continue;
            // A click that missed is tried again in the next round.
            if (m_program->clickWhenSteady(QStringLiteral("text"), button))
                ProgramDriver::waitFor([&] { return m_program->shown(QStringLiteral("text"), button).isEmpty(); }, 10000);
            answered = true;
            break;
        }
        if (answered)
            continue;
        // An Escape that comes while a menu still closes goes to the menu: the next round
        // presses it again, and one too many only clears the editor's selection.
        const ProbedItem covering = m_program->itemAt(middle);
        m_program->key(QStringLiteral("Escape"));
        // Waits until the item in the middle has another class or another rectangle, or the
        // toolbar shows. A dialog that is still closing thus gets time to go before the next
        // Escape, which might otherwise reach something else.
        ProgramDriver::waitFor([&] {
            const ProbedItem now = m_program->itemAt(middle);
            return toolbarShown() || now.className != covering.className || now.rect != covering.rect;
        }, 10000);
    }
    // Gives the last thing answered time to disappear even when the loop above ran out of
    // patience.
    if (ProgramDriver::waitFor([this] { return toolbarShown(); }))
        return true;
    const ProbedItem covering = m_program->itemAt(middle);
    qInfo().noquote() << "What covers the window:" << covering.className << covering.name << covering.text;
    return false;
}

// Takes screen coordinates, as the probed items report them, and copies what is really on the
// screen there. Anything lying over the item is in the picture too.
QImage tst_EndToEnd::grabRegion(const QRect &rect)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height()).toImage();
}

// Export takes this list before and after and looks at the difference. Hidden folders such as
// .cache are not entered, since the iterator is not asked for hidden entries, so a PDF kept there
// does not count as saved.
QStringList tst_EndToEnd::pdfsInHome() const
{
    QStringList files;
    QDirIterator it(m_home, { QStringLiteral("*.pdf") }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    return files;
}

void tst_EndToEnd::importScreenplay()
{
    QVERIFY(m_program->clickWhenSteady(QStringLiteral("name"), QStringLiteral("importLink")));
    QVERIFY2(m_program->clickWhenSteady(QStringLiteral("text"), QStringLiteral("Browse"), QStringLiteral("HomeScreenImpl")),
             "the import page shows no Browse button");
    QVERIFY2(typeIntoFileDialog(m_screenplay), "the import dialog took no path");
    // The dialog has to be gone before the Import button is clicked, or it could take the click.
    QVERIFY2(ProgramDriver::waitFor([this] { return !fileDialogShown(); }), "the import dialog stayed open");
    QVERIFY2(m_program->clickWhenSteady(QStringLiteral("text"), QStringLiteral("Import"), QStringLiteral("HomeScreenImpl")),
             "the import page offers no Import button for the chosen file");
    // The click says nothing about the import itself. The heading of the first scene, known from
    // the test data, is the sign that the new document has arrived.
    QVERIFY2(ProgramDriver::waitFor([this] {
                 return m_program->get(QStringLiteral("document"), QStringLiteral("screenplay.elements.0.scene.heading.text")).toString()
                         == QLatin1String("EXT. BRICK'S PATIO - DAY");
             }),
             "the screenplay's first scene did not arrive");
    // The base for later counts: after the split the document has to hold exactly one scene more,
    // and again after it is reopened.
    m_importedScenes = m_program->get(QStringLiteral("document"), QStringLiteral("screenplay.sceneCount")).toInt();
    QVERIFY2(m_importedScenes > 1, "the screenplay came in with less than two scenes");
}

void tst_EndToEnd::writeNewScene()
{
    if (m_importedScenes == 0)
        QSKIP("no screenplay was imported");
    const QString sceneText = QStringLiteral("sceneTextArea");

    // At the end of the first scene the writer types a line and splits the scene before it.
    QVERIFY2(m_program->clickWhenSteady(QStringLiteral("has"), QStringLiteral("SMASH CUT TO:")),
             "the first scene's text is not shown");
    QVERIFY2(ProgramDriver::waitFor([&] { return focusName() == sceneText; }), "a click gave the scene's text no focus");
    // The click put the cursor somewhere in the text; this takes it to the end, so that the typed
    // line becomes the scene's last paragraph.
    m_program->key(QStringLiteral("ctrl+End"));
    m_program->key(QStringLiteral("Return"));
    m_program->type(actionLine);
    // The split happens at the cursor. From the start of the typed line it carries that line into
    // the new scene and leaves the first scene with its own text.
    m_program->key(QStringLiteral("Home"));
    const QString split = keysOf(QStringLiteral("editOptions/splitScene"));
    // An action without a shortcut would give no keys to press; the check reports that here rather
    // than as a split that did not happen.
    QVERIFY2(split.endsWith(QLatin1String("Return")), qPrintable(QStringLiteral("Split Scene's shortcut is ") + split));
    m_program->key(split);
    const auto sceneAdded = [this] {
        return m_program->get(QStringLiteral("document"), QStringLiteral("screenplay.sceneCount")).toInt() == m_importedScenes + 1;
    };
    QVERIFY2(ProgramDriver::waitFor(sceneAdded), qPrintable(QStringLiteral("%1 did not split the scene").arg(split)));
    // Reads the active scene, so this also proves that the new scene became the current one. It
    // has to hold the typed line and nothing else.
    QVERIFY2(ProgramDriver::waitFor([this] { return sceneParagraphs() == Paragraphs { { QStringLiteral("Action"), actionLine } }; }),
             qPrintable(QStringLiteral("the new scene holds ") + describe(sceneParagraphs())));

    // The writer names the new scene in its heading and goes on in its text with Return.
    const QString heading = m_program->get(QStringLiteral("document"), QStringLiteral("screenplay.activeScene.heading.text")).toString();
    // The split has given the new scene a heading of its own choosing, so its text is asked for
    // and then used to find the field to click.
    QVERIFY2(m_program->clickWhenSteady(QStringLiteral("text"), heading), qPrintable(QStringLiteral("no heading reads ") + heading));
    QVERIFY2(ProgramDriver::waitFor([this] { return focusName() == QLatin1String("sceneHeadingField"); }),
             qPrintable(QStringLiteral("a click on the heading focused ") + focusName()));
    // Selects the heading given by the split, so that the new one replaces it.
    m_program->key(QStringLiteral("ctrl+a"));
    m_program->type(newHeading);
    m_program->key(QStringLiteral("Return"));
    QVERIFY2(ProgramDriver::waitFor([&] { return focusName() == sceneText; }),
             qPrintable(QStringLiteral("Return after the heading left the focus in ") + focusName()));
    // Compared without a wait: by the time the focus is back in the text, the heading has to be
    // stored.
    QCOMPARE(m_program->get(QStringLiteral("document"), QStringLiteral("screenplay.activeScene.heading.text")).toString(), newHeading);

    // Return, then Tab from action to a character cue, completed from its first letters.
    m_program->key(QStringLiteral("ctrl+End"));
    m_program->key(QStringLiteral("Return"));
    m_program->key(QStringLiteral("Tab"));
    // QString() is null, which Qt treats as equal to an empty string, so this asks for a cue
    // without text.
    QVERIFY2(waitForParagraphs({ { QStringLiteral("Action"), actionLine }, { QStringLiteral("Character"), QString() } }),
             qPrintable(QStringLiteral("Return and Tab gave ") + describe(sceneParagraphs())));
    m_program->type(cuePrefix);
    const QString list = QStringLiteral("completionList");
    // The check goes from the model to the screen: here the row has to exist, below it has to be
    // visible, and then its pixels have to show ink.
    QVERIFY2(ProgramDriver::waitFor([&] { return !m_program->find(QStringLiteral("text"), cue, list).isEmpty(); }),
             "no completion was offered for the cue");
    // The writer sees the name drawn in the list on screen.
    QVERIFY2(ProgramDriver::waitFor([&] {
                 const QList<ProbedItem> rows = m_program->shown(QStringLiteral("text"), cue, list);
                 // A row that is laid out but not painted has no ink. For a row of 200 by 30
                 // pixels, 0.03 means that more than 180 of the 6000 have to stand out.
                 return !rows.isEmpty() && lookOf(grabRegion(rows.first().rect)).ink > 0.03;
             }),
             "the completion's row is not drawn");
    // A list takes keys once a frame has drawn it, which the writer's eyes never outrun.
    const QJsonValue listShown = m_program->get(QStringLiteral("name:") + list, QStringLiteral("model.rowsShown"));
    // The property is waited for only where the list's model has it; otherwise the answer is no
    // boolean and the step goes on.
    if (listShown.isBool())
        QVERIFY(ProgramDriver::waitFor([&] { return m_program->get(QStringLiteral("name:") + list, QStringLiteral("model.rowsShown")).toBool(); }));
    // This Return has to be taken by the list. Going to the editor, it would start a third
    // paragraph, and the comparison below expects two.
    m_program->key(QStringLiteral("Return"));
    QVERIFY2(waitForParagraphs({ { QStringLiteral("Action"), actionLine }, { QStringLiteral("Character"), cue } }),
             qPrintable(QStringLiteral("the completed cue gave ") + describe(sceneParagraphs())));

    // Return to the dialogue, Tab to a parenthetical, Return inside its brackets to the dialogue.
    m_program->key(QStringLiteral("Return"));
    m_program->key(QStringLiteral("Tab"));
    // Only the type of the third paragraph is compared, because a new parenthetical is not empty:
    // it already has its brackets.
    QVERIFY2(ProgramDriver::waitFor([this] {
                 const Paragraphs paragraphs = sceneParagraphs();
                 return paragraphs.size() == 3 && paragraphs.last().type == QLatin1String("Parenthetical");
             }),
             qPrintable(QStringLiteral("Return and Tab after the cue gave ") + describe(sceneParagraphs())));
    m_program->type(QStringLiteral("quietly"));
    m_program->key(QStringLiteral("Return"));
    m_program->type(dialogue);
    // The parenthetical is closed as the writer leaves it, its bracket not carried into the dialogue.
    const Paragraphs expected { { QStringLiteral("Action"), actionLine },
                                { QStringLiteral("Character"), cue },
                                { QStringLiteral("Parenthetical"), QStringLiteral("(quietly)") },
                                { QStringLiteral("Dialogue"), dialogue } };
    QVERIFY2(waitForParagraphs(expected), qPrintable(QStringLiteral("the scene reads ") + describe(sceneParagraphs())));
    m_newScene = expected;
    // Set last: a failed check returns from the function before this line, and the steps that need
    // the scene are then skipped.
    m_sceneWritten = true;
}

void tst_EndToEnd::undoAndRedo()
{
    if (!m_sceneWritten)
        QSKIP("no new scene was written");
    // The previous step left the cursor at the end of the dialogue. The new paragraph and the
    // cursor position worked out at the end both start from there.
    QVERIFY2(ProgramDriver::waitFor([this] { return focusName() == QLatin1String("sceneTextArea"); }),
             qPrintable(QStringLiteral("the focus is in ") + focusName()));
    const Paragraphs before = sceneParagraphs();
    const int cursorBefore = cursorPosition();

    // A new action paragraph after the dialogue: Return gives a cue, Tab turns it into action.
    m_program->key(QStringLiteral("Return"));
    m_program->key(QStringLiteral("Tab"));
    m_program->type(undoneLine);
    const Paragraphs after = before + Paragraphs { { QStringLiteral("Action"), undoneLine } };
    QVERIFY2(waitForParagraphs(after), qPrintable(QStringLiteral("the scene reads ") + describe(sceneParagraphs())));

    // Undo until the paragraph has gone; every press changes something.
    const QString undo = keysOf(QStringLiteral("editOptions/undo"));
    // How many presses it takes depends on how the editor groups the typing, so the loop goes on
    // until the scene is as before. Ten presses without getting there are a failure.
    for (int presses = 0; sceneParagraphs() != before; ++presses) {
        QVERIFY2(presses < 10, qPrintable(QStringLiteral("undo did not come back to the scene as it was: ") + describe(sceneParagraphs())));
        const Paragraphs seen = sceneParagraphs();
        m_program->key(undo);
        // The next press waits until this one has shown its effect. Pressing again too early could
        // undo one step too many.
        QVERIFY2(ProgramDriver::waitFor([&] { return sceneParagraphs() != seen; }),
                 qPrintable(undo + QStringLiteral(" undid nothing in ") + describe(seen)));
        const Paragraphs now = sceneParagraphs();
        // Stops as soon as undo reaches into older work. Of the four paragraphs before, the first
        // three have to stay as they were and the count may not fall below four; the text of the
        // fourth is left out of this comparison.
        QVERIFY2(now.size() >= before.size() && now.mid(0, before.size() - 1) == before.mid(0, before.size() - 1),
                 qPrintable(QStringLiteral("undo went past the new paragraph: ") + describe(now)));
    }
    QCOMPARE(focusName(), QStringLiteral("sceneTextArea"));
    // The editor places the cursor once it has taken the undone scene in.
    QVERIFY2(waitForCursor(cursorBefore), qPrintable(QStringLiteral("undo left the cursor at %1, not at %2")
                                                         .arg(cursorPosition()).arg(cursorBefore)));

    const QString redo = keysOf(QStringLiteral("editOptions/redo"));
    // The same loop the other way: one press at a time, each with a visible effect, until the
    // paragraph is back in full.
    for (int presses = 0; sceneParagraphs() != after; ++presses) {
        QVERIFY2(presses < 10, qPrintable(QStringLiteral("redo did not bring the paragraph back: ") + describe(sceneParagraphs())));
        const Paragraphs seen = sceneParagraphs();
        m_program->key(redo);
        QVERIFY2(ProgramDriver::waitFor([&] { return sceneParagraphs() != seen; }),
                 qPrintable(redo + QStringLiteral(" redid nothing in ") + describe(seen)));
    }
    // The scene keeps the fifth paragraph from here on, and the saved file and the PDF are
    // expected to have it.
    m_newScene = after;
    QCOMPARE(focusName(), QStringLiteral("sceneTextArea"));
    // The cursor stands after the paragraph again.
    const int end = cursorBefore + 1 + int(undoneLine.size());
    QVERIFY2(waitForCursor(end), qPrintable(QStringLiteral("redo left the cursor at %1, not at %2").arg(cursorPosition()).arg(end)));
}

void tst_EndToEnd::findAndReplace()
{
    if (!m_sceneWritten)
        QSKIP("no new scene was written");
    Paragraphs expected = sceneParagraphs();
    QCOMPARE(expected.first().text, actionLine);
    // Only the first grey changes; the second stays, which shows that a single replacement was
    // made.
    expected.first().text = replacedActionLine;
    m_program->key(keysOf(QStringLiteral("editOptions/find")));
    QVERIFY2(ProgramDriver::waitFor([this] { return focusName() == QLatin1String("searchField"); }),
             qPrintable(QStringLiteral("Find focused ") + focusName()));
    m_program->type(QStringLiteral("grey"));
    m_program->key(QStringLiteral("Return"));
    QVERIFY2(ProgramDriver::waitFor([this] {
                 const QList<ProbedItem> counter = m_program->shown(QStringLiteral("name"), QStringLiteral("counter"));
                 // The counter reads like 1/2, and whichever match is the current one, the total
                 // has to be 2. Both places are in the action line, so the rest of the searched
                 // text must not hold the word.
                 return !counter.isEmpty() && counter.first().text.contains(QLatin1String("/2"));
             }),
             "the search did not count the word's two places");
    QVERIFY(m_program->clickWhenSteady(QStringLiteral("name"), QStringLiteral("replaceToggle")));
    // The field is clicked after the toggle because it belongs to the part of the bar that the
    // toggle opens.
    QVERIFY(m_program->clickWhenSteady(QStringLiteral("name"), QStringLiteral("replaceField")));
    QVERIFY(ProgramDriver::waitFor([this] { return focusName() == QLatin1String("replaceField"); }));
    m_program->type(QStringLiteral("silver"));
    QVERIFY(m_program->clickWhenSteady(QStringLiteral("name"), QStringLiteral("replaceButton")));
    QVERIFY2(waitForParagraphs(expected), qPrintable(QStringLiteral("the scene reads ") + describe(sceneParagraphs())));
    // The word in the saved file has to be the replaced one, so the expected scene moves on with
    // it.
    m_newScene = expected;
    // Find brings the focus back into the search field, and hides the bar from there.
    const auto barHidden = [this] { return m_program->shown(QStringLiteral("name"), QStringLiteral("searchField")).isEmpty(); };
    const QString find = keysOf(QStringLiteral("editOptions/find"));
    m_program->key(find);
    QVERIFY(ProgramDriver::waitFor([&] { return barHidden() || focusName() == QLatin1String("searchField"); }));
    // Pressed a second time only while the bar still shows; if the first press had hidden it,
    // another would bring it back.
    if (!barHidden())
        m_program->key(find);
    QVERIFY2(ProgramDriver::waitFor(barHidden), "Find did not hide the search bar");
}

void tst_EndToEnd::saveUnderNewName()
{
    if (!m_sceneWritten)
        QSKIP("no new scene was written");
    m_program->key(keysOf(QStringLiteral("fileOperations/fileSaveAs")));
    QVERIFY2(ProgramDriver::waitFor([this] { return fileDialogShown(); }), "Save As showed no file dialog");
    // Looks for the button within the save dialog itself, which tells it from a dialog for opening
    // files.
    QVERIFY2(!m_program->shown(QStringLiteral("text"), QStringLiteral("Save"), QStringLiteral("Save File Dialog")).isEmpty(),
             "the save dialog shows no Save button");
    // Just a name, without folder or ending: the dialog has to add both, and the checks below look
    // at each.
    QVERIFY(typeIntoFileDialog(QStringLiteral("pier")));
    QVERIFY2(ProgramDriver::waitFor([this] {
                 return !m_program->get(QStringLiteral("document"), QStringLiteral("fileName")).toString().isEmpty();
             }),
             "a name typed into the save dialog saved nothing");

    // A name alone is saved in the folder the dialog showed: the writer's, not the program's.
    const QString fileName = m_program->get(QStringLiteral("document"), QStringLiteral("fileName")).toString();
    QCOMPARE(QFileInfo(fileName).fileName(), QStringLiteral("pier.quelda"));
    QVERIFY2(fileName.startsWith(m_home + QLatin1Char('/')), qPrintable(QStringLiteral("saved as ") + fileName));
    // The file, the modified mark and the title need not change at the same moment, so they are
    // waited for together. The bytes are read only after that, when saving is finished.
    QVERIFY2(ProgramDriver::waitFor([&] {
                 return QFileInfo(fileName).isFile()
                         && !m_program->get(QStringLiteral("document"), QStringLiteral("modified")).toBool()
                         && m_program->get(QStringLiteral("window"), QStringLiteral("title")).toString().startsWith(QLatin1String("pier"));
             }),
             qPrintable(QStringLiteral("the window's title reads ") + m_program->get(QStringLiteral("window"), QStringLiteral("title")).toString()));
    m_savedBytes = readFile(fileName);
    QVERIFY(!m_savedBytes.isEmpty());
    // Set after the bytes were read and found not empty, since a path here tells the later step
    // that there is a document to reopen.
    m_savedFile = fileName;
}

// The paragraphs of the scene with heading in a document file's bytes.
static Paragraphs savedScene(QByteArray bytes, const QString &heading, QString *error)
{
    // The archive is read from memory. QBuffer wants an array it may write to, which is why the
    // bytes come in by value: the buffer works on this function's own copy.
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    // Choosing the entry is part of opening it: the QuaZipFile below reads whichever entry is
    // current in the archive.
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(QStringLiteral("_header.json"))) {
        *error = QStringLiteral("the file holds no _header.json");
        return {};
    }
    QuaZipFile header(&zip);
    if (!header.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("_header.json cannot be read");
        return {};
    }
    // Broken JSON gives an empty object, and so does every missing key on the way down. The loop
    // then has nothing to visit and the function ends with the message that no scene has the
    // heading.
    const QJsonObject document = QJsonDocument::fromJson(header.readAll()).object();
    const QJsonArray cards = document.value(QStringLiteral("structure")).toObject().value(QStringLiteral("elements")).toArray();
    for (const QJsonValue &card : cards) {
        const QJsonObject scene = card.toObject().value(QStringLiteral("scene")).toObject();
        const QJsonObject sceneHeading = scene.value(QStringLiteral("heading")).toObject();
        // The file keeps the heading in parts, which are joined here as the editor shows them:
        // EXT, PIER and DAWN give EXT. PIER - DAWN.
        const QString text = sceneHeading.value(QStringLiteral("locationType")).toString() + QStringLiteral(". ")
                + sceneHeading.value(QStringLiteral("location")).toString() + QStringLiteral(" - ")
                + sceneHeading.value(QStringLiteral("moment")).toString();
        if (text != heading)
            continue;
        Paragraphs paragraphs;
        const QJsonArray elements = scene.value(QStringLiteral("elements")).toArray();
        for (const QJsonValue &element : elements) {
            paragraphs.append({ element.toObject().value(QStringLiteral("type")).toString(),
                                element.toObject().value(QStringLiteral("text")).toString() });
        }
        // The error text is left untouched on success. A scene found without paragraphs thus
        // returns an empty list and no error, which the caller can tell from a scene not found.
        return paragraphs;
    }
    *error = QStringLiteral("no scene has the heading ") + heading;
    return {};
}

void tst_EndToEnd::quitAndReopenFromRecentFiles()
{
    if (m_savedFile.isEmpty())
        QSKIP("no document was saved");
    m_program->key(keysOf(QStringLiteral("applicationOptions/quitApp")));
    // Everything was saved in the step before, so the program has to end by itself, with exit code
    // 0 and no question in the way.
    QCOMPARE(m_program->waitForExit(60000), 0);
    // Read between the two runs, so that the check at the end judges what the first run wrote and
    // not what opening the file again may have done to it.
    const QByteArray bytes = readFile(m_savedFile);

    QVERIFY(startProgram());
    // The entry is found by a word of the screenplay, since the file is called pier.quelda and its
    // name holds no such word.
    QVERIFY2(m_program->clickWhenSteady(QStringLiteral("has"), QStringLiteral("BRICK"), QStringLiteral("quickFilesList")),
             "the home screen lists no recent file");
    QVERIFY2(ProgramDriver::waitFor([this] {
                 return m_program->get(QStringLiteral("document"), QStringLiteral("fileName")).toString() == m_savedFile
                         && m_program->get(QStringLiteral("document"), QStringLiteral("screenplay.sceneCount")).toInt() == m_importedScenes + 1;
             }),
             qPrintable(QStringLiteral("the program opened ") + m_program->get(QStringLiteral("document"), QStringLiteral("fileName")).toString()));
    QVERIFY2(ProgramDriver::waitFor([this] { return !m_program->shown(QStringLiteral("text"), newHeading).isEmpty(); }),
             "the editor does not show the new scene");
    // Set before the saved file is examined: the last step needs only the open document and can
    // run even if the comparison below fails.
    m_reopened = true;

    // The file as the first run left it: the heading found, cue, parenthetical and dialogue
    // read as written.
    QString error;
    const Paragraphs saved = savedScene(bytes, newHeading, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY2(saved == m_newScene, qPrintable(QStringLiteral("the saved scene reads ") + describe(saved)));
}

void tst_EndToEnd::exportPdf()
{
    // Asks for the running program as well, because the step before quits it and may have failed
    // to bring it back.
    if (!m_sceneWritten || !m_program->isRunning())
        QSKIP("no new scene is open");
    // PDFs that are already there are noted first, so that only a file written by this export
    // counts.
    const QStringList before = pdfsInHome();
    m_program->key(keysOf(QStringLiteral("exportOptions/exportPdfExporter")));
    QVERIFY2(m_program->clickWhenSteady(QStringLiteral("name"), QStringLiteral("exportButton")), "the export dialog did not show");
    // Two minutes, since the whole screenplay has to be laid out and rendered before the button
    // shows.
    QVERIFY2(m_program->clickWhenSteady(QStringLiteral("name"), QStringLiteral("saveButton"), {}, 120000),
             "the PDF did not show");
    QVERIFY(m_program->clickWhenSteady(QStringLiteral("name"), QStringLiteral("saveToDownloads")));
    QStringList added;
    // The wait also ends when the program reports that it could not save, so a failed export does
    // not use up the full time. The condition after the wait then turns that outcome into false.
    const bool written = ProgramDriver::waitFor([&] {
        added = pdfsInHome();
        added.removeIf([&before](const QString &file) { return before.contains(file); });
        return !added.isEmpty() || !m_program->shown(QStringLiteral("has"), QStringLiteral("Couldn't save")).isEmpty();
    }) && !added.isEmpty();
    // The window is cleared before the result is judged, so that a failed export does not leave
    // its dialogs in the way of the theme step.
    QVERIFY2(closeWhatCovers(), "the PDF's dialog and messages do not close");
    QVERIFY2(written, "no PDF was written into the home folder");

    QProcess pdftotext;
    // The dash makes pdftotext write to its standard output, so no text file has to be read or
    // removed.
    pdftotext.start(QStringLiteral("pdftotext"), { added.first(), QStringLiteral("-") });
    QVERIFY(pdftotext.waitForFinished());
    // Lines as laid out: the parts of each paragraph stand on lines of their own.
    QStringList lines;
    const QStringList raw = QString::fromUtf8(pdftotext.readAllStandardOutput()).split(QLatin1Char('\n'));
    // Trims each line and shrinks runs of spaces to one, because the indentation of cues and
    // dialogue comes out as spaces.
    for (const QString &line : raw)
        lines.append(line.simplified());
    // Each of these is short enough to stand on one line of the page, so it has to be found whole
    // within a single line.
    for (const QString &text : { newHeading, cue, QStringLiteral("(quietly)"), dialogue, undoneLine }) {
        QVERIFY2(std::any_of(lines.cbegin(), lines.cend(), [&text](const QString &line) { return line.contains(text); }),
                 qPrintable(QStringLiteral("the PDF lacks \"%1\"").arg(text)));
    }
    // The action paragraph is longer and may wrap between the two words. Joined with spaces, a
    // line ending in silver and the next starting with water still read silver water.
    QVERIFY2(lines.join(QLatin1Char(' ')).contains(QLatin1String("silver water")), "the PDF lacks the replaced word");
}

void tst_EndToEnd::switchToDarkThemeAndBack()
{
    if (m_importedScenes == 0 || !m_program->isRunning())
        QSKIP("no screenplay is open");
    QVERIFY2(ProgramDriver::waitFor([this] { return toolbarShown(); }), "something covers the main window's toolbar");
    const QString toggle = QStringLiteral("action:appOptions/toggleColorTheme");
    // Compared as a JSON value, so a missing property fails too instead of passing for false. The
    // step has to start in the light theme for its two clicks to make sense.
    QCOMPARE(m_program->get(toggle, QStringLiteral("isDarkMode")), QJsonValue(false));

    // The page as drawn: its paper, and ink that stands out from it.
    const auto look = [this]() -> Look {
        const QList<ProbedItem> pages = m_program->shown(QStringLiteral("name"), QStringLiteral("sceneTextArea"));
        return pages.isEmpty() ? Look() : lookOf(grabRegion(pages.first().rect));
    };
    // Between 0.3 and 0.7 a page is neither light nor dark, so a half-finished change satisfies
    // neither check. The ink asked for is low because a page is mostly blank: on 600 by 400 pixels
    // it is more than 1200 of 240000.
    const auto light = [&look] { const Look seen = look(); return seen.paper > 0.7 && seen.ink > 0.005; };
    const auto dark = [&look] { const Look seen = look(); return seen.paper < 0.3 && seen.ink > 0.005; };
    QVERIFY2(ProgramDriver::waitFor(light), "the page is not drawn light with ink on it");

    QVERIFY(m_program->clickWhenSteady(QStringLiteral("name"), QStringLiteral("colorThemeButton")));
    // The action's state is checked first and the pixels after it: the first says that the theme
    // was switched, the second that the page was really redrawn in it.
    QVERIFY(ProgramDriver::waitFor([&] { return m_program->get(toggle, QStringLiteral("isDarkMode")).toBool(); }));
    QVERIFY2(ProgramDriver::waitFor(dark), qPrintable(QStringLiteral("in the dark theme the page's paper is %1 bright with %2 of it inked")
                                                           .arg(look().paper).arg(look().ink)));

    // The same button leads back, and the program is left in the light theme it started with.
    QVERIFY(m_program->clickWhenSteady(QStringLiteral("name"), QStringLiteral("colorThemeButton")));
    QVERIFY(ProgramDriver::waitFor([&] { return !m_program->get(toggle, QStringLiteral("isDarkMode")).toBool(); }));
    QVERIFY2(ProgramDriver::waitFor(light), "back in the light theme the page is not drawn light");
}

void tst_EndToEnd::quitWithoutChanges()
{
    if (!m_reopened)
        QSKIP("the saved document was not opened again");
    m_program->key(keysOf(QStringLiteral("applicationOptions/quitApp")));
    // A question about saving is recognised by its Cancel button.
    const auto asked = [this] { return !m_program->shown(QStringLiteral("text"), QStringLiteral("Cancel")).isEmpty(); };
    // Ends on either outcome, so that a question shows up as a failure at once and not as an exit
    // that never comes.
    QVERIFY(ProgramDriver::waitFor([&] { return !m_program->isRunning() || asked(); }, 60000));
    QVERIFY2(!m_program->isRunning() || !asked(), "quitting asked whether to save unchanged work");
    QCOMPARE(m_program->waitForExit(60000), 0);
    // Compared byte for byte with the file right after Save As, so neither of the two quits, the
    // export nor the theme change may have written to it.
    QVERIFY2(readFile(m_savedFile) == m_savedBytes, "quitting rewrote the file though nothing changed");
}

// Also creates the application object that the platform check and the screen grabs above depend
// on.
QTEST_MAIN(tst_EndToEnd)
#include "tst_endtoend.moc"
