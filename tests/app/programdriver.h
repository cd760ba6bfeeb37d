#pragma once

#include <QJsonValue>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

// An item of the running program as its test probe describes it; rect is the part left
// visible, in screen coordinates.
struct ProbedItem
{
    QString className;
    QString name;
    QString text;
    QRect rect;
    bool shown = false;
    bool enabled = false;
    bool focus = false;
};

// Runs the real program under the X server named by DISPLAY, reads its state through the
// program's test probe (a local socket that the program opens when QUELDA_TEST_PROBE names
// it) and gives it keyboard and mouse input through the X server with xdotool, as a writer's
// keyboard and mouse would. Waits poll a state; none sleeps for a fixed time.
class ProgramDriver
{
public:
    // program: the executable; environment: what it runs with (HOME and the like);
    // workingFolder: the folder it starts in; probePath: the socket its probe listens at.
    ProgramDriver(const QString &program, const QProcessEnvironment &environment,
                  const QString &workingFolder, const QString &probePath);
    ~ProgramDriver();

    // Starts the program and waits until its probe answers and its main window exists.
    bool start(const QStringList &arguments = {});
    bool isRunning() const;
    // Waits until the program has ended by itself; its exit code, -1 when it crashed or did
    // not end within timeout.
    int waitForExit(int timeout);
    // Ends the program (by its process id) if it still runs.
    void kill();
    // What the program wrote to its standard output and error since the last call.
    QString output();

    // The probe's answers; an error or a lost connection gives an empty list or an undefined
    // value, and lastError() tells why.
    QList<ProbedItem> find(const QString &how, const QString &value, const QString &within = {});
    QList<ProbedItem> shown(const QString &how, const QString &value, const QString &within = {});
    QJsonValue get(const QString &root, const QString &path = {});
    ProbedItem itemAt(const QPoint &point);
    QString lastError() const { return m_lastError; }

    // Input through the X server. key() takes xdotool key names ("ctrl+shift+Return").
    void key(const QString &keys);
    void type(const QString &text);
    void click(const QPoint &point);
    // Clicks the middle of the first shown item found once it stands still (two looks in a
    // row find it at the same place); false when none shows within timeout.
    bool clickWhenSteady(const QString &how, const QString &value, const QString &within = {},
                         int timeout = defaultTimeout);

    // xdotool's key names for a shortcut as the program shows it ("Ctrl+Shift+Enter"); Enter
    // becomes the main Return key, which every keyboard has.
    static QString keysOf(const QString &shortcut);

    // Polls state until it holds; false when timeout (ms) passes first.
    static bool waitFor(const std::function<bool()> &state, int timeout = defaultTimeout);
    static constexpr int defaultTimeout = 30000;

private:
    QJsonValue request(const QStringList &fields);
    static ProbedItem itemFrom(const QJsonValue &value);
    static void xdotool(const QStringList &arguments);

    QString m_program;
    QProcessEnvironment m_environment;
    QString m_workingFolder;
    QString m_probePath;
    QProcess m_process;
    QString m_lastError;
};
