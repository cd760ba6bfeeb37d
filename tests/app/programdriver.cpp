/*
 * Drives a program in another process for a test: its state is read through one-line requests to a
 * local socket, and input goes to it through xdotool. The state queries end in request(), which
 * opens a new connection for each question and leaves the reason for a failure in m_lastError.
 * start() has to come first, since it hands the socket's path to the program. Waits for a state
 * are built on waitFor(), which keeps this process's event loop turning between looks.
 */
#include "programdriver.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QTest>

namespace {
// A probe answers as soon as the program's event loop turns; a program busy for longer than
// this hangs.
constexpr int probeReplyTimeout = 60000;
// Also the least time an item must stay in place for clickWhenSteady(), which compares two looks
// in a row.
constexpr int pollInterval = 100;
} // namespace

ProgramDriver::ProgramDriver(const QString &program, const QProcessEnvironment &environment,
                             const QString &workingFolder, const QString &probePath)
    : m_program(program)
    , m_environment(environment)
    , m_workingFolder(workingFolder)
    , m_probePath(probePath)
{
    // Merged, so that the single readAll() in output() returns both standard output and standard
    // error.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

ProgramDriver::~ProgramDriver()
{
    // A test that stops half-way leaves no program behind, and m_process is not destroyed while
    // its process runs.
    kill();
}

bool ProgramDriver::start(const QStringList &arguments)
{
    // The probe's variable goes into a copy, so m_environment stays as the caller gave it.
    QProcessEnvironment environment = m_environment;
    environment.insert(QStringLiteral("QUELDA_TEST_PROBE"), m_probePath);
    m_process.setProcessEnvironment(environment);
    m_process.setWorkingDirectory(m_workingFolder);
    m_process.start(m_program, arguments);
    if (!m_process.waitForStarted()) {
        m_lastError = m_process.errorString();
        return false;
    }
    // Start-up may take long on a loaded machine; a program that ended will not come up.
    return waitFor([this] {
        // Until the probe listens, get() gives an undefined value, which toBool() reads as false,
        // so polling goes on. The wait also stops when the program ends; the isRunning() after it
        // turns that case into false.
        return !isRunning() || get(QStringLiteral("window"), QStringLiteral("visible")).toBool();
    }, 180000) && isRunning();
}

bool ProgramDriver::isRunning() const
{
    return m_process.state() != QProcess::NotRunning;
}

int ProgramDriver::waitForExit(int timeout)
{
    if (!waitFor([this] { return !isRunning(); }, timeout))
        return -1;
    // An exit code means something only after a normal exit, so a crash gives the same -1 as a
    // timeout.
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

void ProgramDriver::kill()
{
    if (!isRunning())
        return;
    m_process.kill();
    m_process.waitForFinished();
}

QString ProgramDriver::output()
{
    return QString::fromLocal8Bit(m_process.readAll());
}

// Sends the fields as one line, with tabs between them and a newline at the end, and reads one
// line of JSON back. A field must therefore contain neither character.
QJsonValue ProgramDriver::request(const QStringList &fields)
{
    m_lastError.clear();
    QLocalSocket socket;
    socket.connectToServer(m_probePath);
    if (!socket.waitForConnected(probeReplyTimeout)) {
        m_lastError = QStringLiteral("the probe does not answer: ") + socket.errorString();
        return QJsonValue::Undefined;
    }
    socket.write(fields.join(QLatin1Char('\t')).toUtf8() + '\n');
    // The answer may come in pieces, so this reads on until a whole line is there; the timeout
    // counts anew for each piece.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(probeReplyTimeout)) {
            m_lastError = QStringLiteral("the probe gave no answer: ") + socket.errorString();
            return QJsonValue::Undefined;
        }
    }
    // A line that is not a JSON object becomes an empty object here, and the result is then
    // undefined with no error text.
    const QJsonObject reply = QJsonDocument::fromJson(socket.readLine()).object();
    if (reply.contains(QStringLiteral("error"))) {
        m_lastError = reply.value(QStringLiteral("error")).toString();
        return QJsonValue::Undefined;
    }
    return reply.contains(QStringLiteral("items")) ? reply.value(QStringLiteral("items"))
                                                   : reply.value(QStringLiteral("value"));
}

// Missing fields become empty text, 0 or false, so an undefined answer gives a blank item with an
// empty rectangle. toInt() also gives 0 for a number that is not whole.
ProbedItem ProgramDriver::itemFrom(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    ProbedItem item;
    item.className = object.value(QStringLiteral("class")).toString();
    item.name = object.value(QStringLiteral("name")).toString();
    item.text = object.value(QStringLiteral("text")).toString();
    item.rect = QRect(object.value(QStringLiteral("x")).toInt(), object.value(QStringLiteral("y")).toInt(),
                      object.value(QStringLiteral("width")).toInt(),
                      object.value(QStringLiteral("height")).toInt());
    item.shown = object.value(QStringLiteral("shown")).toBool();
    item.enabled = object.value(QStringLiteral("enabled")).toBool();
    item.focus = object.value(QStringLiteral("focus")).toBool();
    return item;
}

QList<ProbedItem> ProgramDriver::find(const QString &how, const QString &value, const QString &within)
{
    QStringList fields { QStringLiteral("find"), how, value };
    if (!within.isEmpty())
        fields.append(within);
    QList<ProbedItem> items;
    // An undefined answer becomes an empty array; only lastError() tells a failure from no match.
    const QJsonArray found = request(fields).toArray();
    for (const QJsonValue &entry : found)
        items.append(itemFrom(entry));
    return items;
}

QList<ProbedItem> ProgramDriver::shown(const QString &how, const QString &value, const QString &within)
{
    QList<ProbedItem> items = find(how, value, within);
    items.removeIf([](const ProbedItem &item) { return !item.shown; });
    return items;
}

QJsonValue ProgramDriver::get(const QString &root, const QString &path)
{
    return request({ QStringLiteral("get"), root, path });
}

ProbedItem ProgramDriver::itemAt(const QPoint &point)
{
    return itemFrom(request({ QStringLiteral("at"), QString::number(point.x()),
                              QString::number(point.y()) }));
}

// Returns after xdotool has ended, so inputs arrive in the order of the calls. It inherits the
// test's own environment, not m_environment, and so the test's DISPLAY.
void ProgramDriver::xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished();
}

void ProgramDriver::key(const QString &keys)
{
    xdotool({ QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys });
}

void ProgramDriver::type(const QString &text)
{
    xdotool({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text });
}

void ProgramDriver::click(const QPoint &point)
{
    xdotool({ QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
              QStringLiteral("click"), QStringLiteral("1") });
}

bool ProgramDriver::clickWhenSteady(const QString &how, const QString &value, const QString &within,
                                    int timeout)
{
    QRect last;
    QRect target;
    // Looks that find the item at x 10, 40 and 40 succeed at the third. An item that vanishes sets
    // last to an invalid rectangle, and the comparison starts over.
    const bool steady = waitFor([&] {
        const QList<ProbedItem> items = shown(how, value, within);
        const QRect rect = items.isEmpty() ? QRect() : items.first().rect;
        const bool still = rect.isValid() && rect == last;
        last = rect;
        if (still)
            target = rect;
        return still;
    }, timeout);
    if (steady)
        click(target.center());
    return steady;
}

QString ProgramDriver::keysOf(const QString &shortcut)
{
    QStringList keys;
    const QStringList parts = shortcut.split(QLatin1Char('+'));
    for (const QString &part : parts) {
        const QString lower = part.toLower();
        if (lower == QLatin1String("ctrl") || lower == QLatin1String("shift")
            || lower == QLatin1String("alt") || lower == QLatin1String("meta"))
            keys.append(lower == QLatin1String("meta") ? QStringLiteral("super") : lower);
        else if (lower == QLatin1String("enter") || lower == QLatin1String("return"))
            keys.append(QStringLiteral("Return"));
        else if (part.size() == 1)
            keys.append(lower);
        else
            keys.append(part);
    }
    return keys.join(QLatin1Char('+'));
}

bool ProgramDriver::waitFor(const std::function<bool()> &state, int timeout)
{
    QElapsedTimer timer;
    timer.start();
    // The state is looked at before the clock, so even a timeout of 0 gets one look. A look that
    // blocks can overrun the timeout.
    while (!state()) {
        if (timer.hasExpired(timeout))
            return false;
        QTest::qWait(pollInterval);
    }
    return true;
}
