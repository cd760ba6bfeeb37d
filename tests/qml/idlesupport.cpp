#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QTimer>

// Drives the animations of the whole program in place of the scene graph's driver, ticking at
// 60 Hz of real time, so that a test can tell whether any animation job is still running: the
// animation timer stops its driver once none is.
class WatchedAnimationDriver : public QAnimationDriver
{
    Q_OBJECT

public:
    explicit WatchedAnimationDriver(QObject *parent)
        : QAnimationDriver(parent)
    {
        m_tick.setTimerType(Qt::PreciseTimer);
        m_tick.setInterval(16);
        connect(&m_tick, &QTimer::timeout, this, [this] { advance(); });
    }

protected:
    void start() override
    {
        QAnimationDriver::start();
        m_tick.start();
    }
    void stop() override
    {
        m_tick.stop();
        QAnimationDriver::stop();
    }

private:
    QTimer m_tick;
};

namespace {
QPointer<WatchedAnimationDriver> &watchedDriver()
{
    static QPointer<WatchedAnimationDriver> driver;
    return driver;
}
} // namespace

// What the tests see of the driver: whether it is the one installed, and whether any
// animation runs.
class AnimationWatch : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool installed READ installed CONSTANT)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)

public:
    explicit AnimationWatch(QObject *parent = nullptr)
        : QObject(parent)
    {
        if (WatchedAnimationDriver *driver = watchedDriver()) {
            connect(driver, &QAnimationDriver::started, this, &AnimationWatch::runningChanged);
            connect(driver, &QAnimationDriver::stopped, this, &AnimationWatch::runningChanged);
        }
    }

    bool installed() const { return !watchedDriver().isNull(); }
    bool running() const { return installed() && watchedDriver()->isRunning(); }

signals:
    void runningChanged();
};

// Installed as the application object comes up, before any window makes the scene graph
// install a driver of its own.
static void installWatchedAnimationDriver()
{
    watchedDriver() = new WatchedAnimationDriver(QCoreApplication::instance());
    watchedDriver()->install();
    qmlRegisterSingletonType<AnimationWatch>("IdleTest", 1, 0, "AnimationWatch",
        [](QQmlEngine *, QJSEngine *) -> QObject * { return new AnimationWatch; });
}
Q_COREAPP_STARTUP_FUNCTION(installWatchedAnimationDriver)

#include "idlesupport.moc"
