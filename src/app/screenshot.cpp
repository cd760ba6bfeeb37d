#include "app/screenshot.h"

#include "app/actionhandler.h"
#include "app/actionhandlers.h"
#include "app/actionmanager.h"
#include "app/appwindow.h"
#include "document/queldadocument.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>

#include <cstdio>
#include <memory>
#include <utility>

namespace {
constexpr int screenshotPollInterval = 100;
constexpr int screenshotQuietTime = 1000;
constexpr int screenshotSettleLimit = 10000;
// Polls in a row that find a modal window before start-up ends: that window waits for an
// answer nobody will give.
constexpr int screenshotModalPolls = 50;
// An action still disabled after this long belongs to a view that will not come, however
// loaded the machine.
constexpr int screenshotActionLimit = 120000;

void screenshotFail(const char *message, int code)
{
    // The program's message handler discards Qt's output; the script needs to see why.
    std::fprintf(stderr, "screenshot: %s\n", message);
    QCoreApplication::exit(code);
}

QObject *actionNamed(const QString &path)
{
    const int slash = path.indexOf(QLatin1Char('/'));
    const ActionManager *group = slash > 0 ? ActionManager::managerNamed(path.left(slash)) : nullptr;
    return group != nullptr ? group->find(path.mid(slash + 1)) : nullptr;
}

// The state of the view a checkable action shows: its serving handler's when one serves it.
bool checkedState(const QObject *action)
{
    if (const ActionHandler *handler = ActionHandlers::instance()->activeHandler(action))
        return handler->isChecked();
    return action->property("checked").toBool();
}
} // namespace

bool Screenshot::requested()
{
    return !qEnvironmentVariableIsEmpty("QUELDA_SCREENSHOT");
}

void Screenshot::startFromEnvironment(QObject *parent)
{
    const QString fileName = qEnvironmentVariable("QUELDA_SCREENSHOT");
    if (fileName.isEmpty())
        return;
    QSize size(1366, 768);
    static const QRegularExpression sizeText(QStringLiteral("^(\\d+)x(\\d+)$"));
    const auto match = sizeText.match(qEnvironmentVariable("QUELDA_SCREENSHOT_SIZE"));
    if (match.hasMatch())
        size = QSize(match.captured(1).toInt(), match.captured(2).toInt());
    // These platforms never expose a window: nothing would ever be drawn to picture.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) {
        QTimer::singleShot(0, parent, [] {
            screenshotFail("the platform draws no window; run under an X server", 2);
        });
        return;
    }
    auto *screenshot = new Screenshot(fileName, size, parent);
    screenshot->m_actions = qEnvironmentVariable("QUELDA_SCREENSHOT_ACTIONS")
                                    .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    screenshot->m_settings = qEnvironmentVariable("QUELDA_SCREENSHOT_SETTINGS")
                                     .split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

Screenshot::Screenshot(const QString &fileName, const QSize &size, QObject *parent)
    : QObject(parent)
    , m_fileName(fileName)
    , m_size(size)
{
    m_poll.setInterval(screenshotPollInterval);
    connect(&m_poll, &QTimer::timeout, this, &Screenshot::lookForWindow);
    m_poll.start();
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(screenshotQuietTime);
    connect(&m_quiet, &QTimer::timeout, this, &Screenshot::settled);
    m_settleLimit.setSingleShot(true);
    m_settleLimit.setInterval(screenshotSettleLimit);
    connect(&m_settleLimit, &QTimer::timeout, this, &Screenshot::settled);
    m_actionPoll.setInterval(screenshotPollInterval);
    connect(&m_actionPoll, &QTimer::timeout, this, &Screenshot::triggerNextActionWhenReady);
    m_actionLimit.setSingleShot(true);
    m_actionLimit.setInterval(screenshotActionLimit);
    connect(&m_actionLimit, &QTimer::timeout, this, [this] {
        m_actionPoll.stop();
        const QByteArray message = "the action " + m_actions.value(m_nextAction).toUtf8()
                + " stays disabled: the view it belongs to did not come";
        screenshotFail(message.constData(), 2);
    });
}

Screenshot::~Screenshot() = default;

void Screenshot::lookForWindow()
{
    QQuickWindow *window = AppWindow::window();
    if (window == nullptr || !window->isExposed() || !startupEnded(window)) {
        const QWindow *modal = QGuiApplication::modalWindow();
        m_modalPolls = modal != nullptr ? m_modalPolls + 1 : 0;
        if (m_modalPolls >= screenshotModalPolls) {
            m_poll.stop();
            const QByteArray message =
                    "start-up waits for an answer in \"" + modal->title().toUtf8() + "\"";
            screenshotFail(message.constData(), 3);
        }
        return;
    }
    m_poll.stop();
    m_window = window;
    window->resize(m_size);
    // The first frame drawn after the resize shows the window at its final size.
    connect(window, &QQuickWindow::frameSwapped, this, &Screenshot::windowDrawn,
            Qt::QueuedConnection);
    window->update();
}

bool Screenshot::startupEnded(QQuickWindow *window) const
{
    // A window without the start-up sequence is pictured as soon as it is shown.
    const auto *machine = window->findChild<QObject *>(QStringLiteral("appInitStateMachine"));
    if (machine == nullptr)
        return true;
    const auto *done = machine->findChild<QObject *>(QStringLiteral("sDone"));
    return done == nullptr || done->property("active").toBool();
}

bool Screenshot::applySettings()
{
    if (m_settings.isEmpty())
        return true;
    // The settings groups are the objects of the Runtime singleton that carry a "category";
    // the singleton is reached through a small component of the window's own engine.
    QQmlEngine *engine = qmlEngine(m_window);
    QObject *runtime = nullptr;
    std::unique_ptr<QObject> probe;
    if (engine != nullptr) {
        QQmlComponent component(engine);
        component.setData("import QtQml\nimport Quelda.App\nQtObject { property QtObject runtime: Runtime }",
                          QUrl());
        probe.reset(component.create());
        if (probe != nullptr)
            runtime = probe->property("runtime").value<QObject *>();
    }
    static const QRegularExpression settingText(QStringLiteral("^([^/]+)/([A-Za-z0-9_]+)=(.*)$"));
    for (const QString &setting : std::as_const(m_settings)) {
        const auto match = settingText.match(setting);
        const QByteArray key = match.captured(2).toLatin1();
        QObject *group = nullptr;
        if (match.hasMatch() && runtime != nullptr) {
            const QList<QObject *> objects = runtime->findChildren<QObject *>();
            for (QObject *object : objects) {
                if (object->property("category").toString() == match.captured(1)
                    && object->metaObject()->indexOfProperty(key.constData()) >= 0) {
                    group = object;
                    break;
                }
            }
        }
        if (group == nullptr
            || !group->setProperty(key.constData(), match.captured(3))) {
            const QByteArray message = "no setting named " + setting.toUtf8();
            screenshotFail(message.constData(), 2);
            return false;
        }
    }
    return true;
}

bool Screenshot::actionsKnown()
{
    for (const QString &path : std::as_const(m_actions)) {
        if (actionNamed(path) == nullptr) {
            const QByteArray message = "no action named " + path.toUtf8();
            screenshotFail(message.constData(), 2);
            return false;
        }
    }
    return true;
}

void Screenshot::triggerNextActionWhenReady()
{
    if (m_window.isNull()) {
        m_actionPoll.stop();
        m_actionLimit.stop();
        screenshotFail("the window closed before it was pictured", 2);
        return;
    }
    QObject *action = actionNamed(m_actions.at(m_nextAction));
    const QueldaDocument *document = QueldaDocument::instance();
    const bool documentSettled =
            document == nullptr || (!document->isLoading() && !document->isBusy());
    // A disabled action ignores a trigger: it waits for its view.
    if (action == nullptr || !documentSettled || !action->property("enabled").toBool()) {
        if (!m_actionPoll.isActive()) {
            m_actionPoll.start();
            m_actionLimit.start();
        }
        return;
    }
    m_actionPoll.stop();
    m_actionLimit.stop();
    ++m_nextAction;
    if (action->property("checkable").toBool())
        m_checkedStates.append({ action, checkedState(action) });
    QMetaObject::invokeMethod(action, "trigger");
    m_quiet.start();
    m_settleLimit.start();
    m_window->update();
}

bool Screenshot::actionsHeld()
{
    // A view that restores its state over what an action did shows the state before it.
    for (int i = 0; i < m_checkedStates.size(); ++i) {
        const QObject *action = m_checkedStates.at(i).first;
        if (action != nullptr && checkedState(action) == m_checkedStates.at(i).second) {
            const QByteArray message = "the action " + action->objectName().toUtf8()
                    + " changed nothing, or was undone before the picture";
            screenshotFail(message.constData(), 2);
            return false;
        }
    }
    return true;
}

void Screenshot::windowDrawn()
{
    // Every new frame means something is still moving or loading.
    m_quiet.start();
    if (!m_settleLimit.isActive())
        m_settleLimit.start();
}

void Screenshot::settled()
{
    if (m_fileName.isEmpty())
        return;
    m_quiet.stop();
    m_settleLimit.stop();
    if (m_window.isNull()) {
        screenshotFail("the window closed before it was pictured", 2);
        return;
    }
    // The settings and actions act on the settled window (a document opened at start-up
    // switches tabs itself while it loads); the picture waits until it settles once more.
    if (!m_settingsApplied) {
        m_settingsApplied = true;
        if (!actionsKnown() || !applySettings())
            return;
        if (!m_settings.isEmpty()) {
            m_quiet.start();
            m_settleLimit.start();
            m_window->update();
            return;
        }
    }
    if (m_nextAction < m_actions.size()) {
        triggerNextActionWhenReady();
        return;
    }
    save();
}

void Screenshot::save()
{
    if (!actionsHeld())
        return;
    const QImage image = m_window->grabWindow();
    const QString fileName = std::exchange(m_fileName, QString());
    if (image.isNull() || !image.save(fileName, "PNG")) {
        screenshotFail("the picture could not be saved", 1);
        return;
    }
    QCoreApplication::exit(0);
}

#include "moc_screenshot.cpp"
