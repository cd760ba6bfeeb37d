/*
 * Builds the process-wide application object and keeps it in step with the stored settings.
 * Construction runs in a fixed order: environment, version, fonts, then the settings file, which
 * is filled, migrated and handed to ApplicationServices before font size, user and rendering are
 * read from it. Afterwards the setters write each change to the same settings, pass it on to the
 * core singletons and then emit a signal for the interface. Much of the static part forwards to
 * ApplicationServices, so core code and this class share one state. The destructor withdraws the
 * settings again and waits for the font warm-up.
 */
#include "application.h"

#include "app/autoupdate.h"
#include "app/stylehints.h"
#include "app/textchordfilter.h"
#include "app/vellarynrestapicalls.h"
#include "core/applicationservices.h"
#include "core/currentuser.h"
#include "core/errorreport.h"
#include "core/notification.h"
#include "core/notificationmanager.h"
#include "core/progressreport.h"
#include "editing/spellcheckservice.h"
#include "languages/languageengine.h"
#include "model/notebook/forms.h"

#include <QChildEvent>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QFontDatabase>
#include <QIcon>
#include <QJsonArray>
#include <QLocale>
#include <QMutex>
#include <QOpenGLContext>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScreen>
#include <QSettings>
#include <QStyleHints>
#include <QSurfaceFormat>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <QUuid>
#include <QWidget>
#include <QWindow>
#include <QUrl>

#include <memory>
#include <utility>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// A version text that does not parse completely counts as no version at all.
QVersionNumber applicationParsedVersion(const QString &text)
{
    // The suffix index must reach the end of the text: "0.5.3" parses up to index 5 of 5 and
    // counts, while "0.5.3 beta" stops at 5 of 10 and gives the null version. migrateSettings()
    // treats that like a fresh installation.
    const QString trimmed = text.trimmed();
    qsizetype suffix = 0;
    const QVersionNumber version = QVersionNumber::fromString(trimmed, &suffix);
    return suffix == trimmed.size() ? version : QVersionNumber();
}

// Sets what the program puts into its environment, before the application object or Qt starts
// any thread: a change of the environment while another thread reads it can end the program.
// Returns argc, for the base class.
int &presetEnvironment(int &argc)
{
    // Qt Quick sizes its texture atlas after the window, up to 2048x2048 pixels, and holds all
    // of it from the first small picture on; the interface's icons fill far less. Pictures
    // that do not fit get textures of their own. Values set by the user are kept.
    if (qEnvironmentVariableIsEmpty("QSG_ATLAS_WIDTH"))
        qputenv("QSG_ATLAS_WIDTH", "1024");
    if (qEnvironmentVariableIsEmpty("QSG_ATLAS_HEIGHT"))
        qputenv("QSG_ATLAS_HEIGHT", "512");
#ifdef Q_OS_UNIX
    // The web engine's renderer will not start inside its sandbox for the superuser (as the
    // setup commands may run the program): the first rich text page would end the program.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#endif
    // Handing back the same reference matters, because QApplication keeps it and may lower the
    // count when it removes arguments it handles itself.
    return argc;
}

// The Qt Quick Controls styles of this platform, best first.
QStringList applicationThemes()
{
    // chooseTheme() relies on this order: the first entry is the default for an unknown stored
    // style, the last one is used with the software renderer.
    return { QStringLiteral("Material"), QStringLiteral("Basic") };
}

} // namespace

// presetEnvironment() is called in the base class's argument list because arguments are evaluated
// before the QApplication constructor runs; in the body below it would come too late.
Application::Application(int &argc, char **argv, const QVersionNumber &version)
    : QApplication(presetEnvironment(argc), argv)
{
    // Must come before migrateSettings() below, which stores Application::version() as the version
    // last run.
    if (!version.isNull())
        setVersion(version);
    m_errorReport = new ErrorReport(this);
    m_progressReport = new ProgressReport(this);
    NotificationManager::instance();

    const QStringList fontFiles = { QStringLiteral(":/fonts/Rubik/Rubik-BoldItalic.ttf"),
        QStringLiteral(":/fonts/Rubik/Rubik-Regular.ttf"),
        QStringLiteral(":/fonts/Rubik/Rubik-Italic.ttf"),
        QStringLiteral(":/fonts/Rubik/Rubik-Bold.ttf") };
    for (const QString &file : fontFiles)
        LanguageEngine::addResourceFont(file);
    setFont(QFont(QStringLiteral("Rubik")));
    setWindowIcon(QIcon(QStringLiteral(":/images/appicon.png")));

    // The title takes the name and version text as they are now; changing either later does not
    // alter it.
    setBaseWindowTitle(applicationName() + QLatin1Char(' ') + applicationVersion());

    // The settings hold the installation id and may hold the web service's key.
    restrictToOwner(settingsFilePath());
    m_settings = new QSettings(settingsFilePath(), QSettings::IniFormat, this);
    // Filling and migrating come before the settings are handed to the services, so that users of
    // the services find an id and migrated values. The sync() writes them to disk now instead of
    // at some later turn of the event loop.
    fillInstallationSettings(m_settings);
    migrateSettings(m_settings, Application::version());
    m_settings->sync();
    ApplicationServices *services = ApplicationServices::instance();
    services->setSettings(m_settings);
    // The application is the receiver of both connections, so they end by themselves when it is
    // destroyed.
    connect(services, &ApplicationServices::revealFileRequested, this,
            &Application::revealFileOnDesktop);
    connect(services, &ApplicationServices::savedFileAnnounced, this,
            &Application::announceSavedFile);

    bool ok = false;
    // A missing or non-numeric value leaves ok false and gives 0, meaning no choice, and so an
    // ideal size of 10. A stored 14 gives 14 for both. For 10, the field's initial value,
    // setIdealFontPointSize() returns at once and tells the services nothing.
    const int customSize =
            m_settings->value(QStringLiteral("Application/customFontPointSize")).toInt(&ok);
    m_customFontPointSize = ok ? customSize : 0;
    setIdealFontPointSize(m_customFontPointSize >= 1 ? m_customFontPointSize : 10);

    // The field is set directly, not through setUserEmail(), since the value comes from the
    // settings and needs neither writing back nor a signal.
    m_userEmail = m_settings->value(userEmailSettingKey()).toString().trimmed();
    CurrentUser::instance()->setEmailFrom(m_userEmail);

    // Needs m_settings, and must run before the first Quick window or Quick Controls import, after
    // which neither the graphics API nor the style can be changed.
    chooseRendering();

    connect(this, &QGuiApplication::applicationStateChanged, this, &Application::appStateChanged);

    // Alt+C and the like type no letter into a text field, whether or not a shortcut takes them.
    installEventFilter(new TextChordFilter(this));

    // The library's forms come from the web service, once per process.
    Forms::setGlobalSource([](Forms *forms) {
        auto *call = new VellarynFormsRestApiCall(forms);
        // Connected before the call starts, so that an early finish is not missed. With forms as
        // the context object, the handler does not run once the forms are gone. A call that ends
        // with neither an error nor a response leaves the forms untouched.
        connect(call, &RestApiCall::finished, forms, [forms, call] {
            if (call->hasError())
                forms->failLoading(call->errorText(), call->errorData());
            else if (call->hasResponse())
                forms->loadRecords(call->records());
        });
        call->call();
    });
}

Application::~Application()
{
    // The settings object is a child and is deleted by the base class after this body, so the
    // services must let go of the pointer first. The ideal size returns to its default for
    // whatever uses the services afterwards. Waiting on the future returns at once when no warm-up
    // was started.
    ApplicationServices *services = ApplicationServices::instance();
    services->setSettings(nullptr);
    services->setIdealFontPointSize(10);
    m_fontInfoWarmUp.waitForFinished();
}

Application *Application::instance()
{
    return qobject_cast<Application *>(QCoreApplication::instance());
}

QString Application::appDataFolder()
{
    return ApplicationServices::appDataFolder();
}

QString Application::settingsFilePath()
{
    return ApplicationServices::settingsFilePath();
}

bool Application::restrictToOwner(const QString &filePath)
{
    return ApplicationServices::restrictToOwner(filePath);
}

quint64 Application::byteCipherKey(const QSettings *settings)
{
    return ApplicationServices::byteCipherKey(settings);
}

QSettings *Application::settingsStore(std::unique_ptr<QSettings> &ownStore)
{
    return ApplicationServices::settingsStore(ownStore);
}

QUrl Application::webAddressSetting(const QString &key, const QSettings *settings)
{
    return ApplicationServices::webAddressSetting(key, settings);
}

bool Application::isWebAddress(const QUrl &url)
{
    return ApplicationServices::isWebAddress(url);
}

QVersionNumber Application::version()
{
    return ApplicationServices::version();
}

void Application::setVersion(const QVersionNumber &version)
{
    ApplicationServices::setVersion(version);
}

QString Application::buildTimestamp()
{
    // Computed once, on the first call. __DATE__ pads a one-digit day with a blank, as in "Jan  5
    // 2025", which simplified() reduces to one so that the format "d" matches; the month names are
    // English, hence the C locale. With 09:07:03 as the time the result is "250105-090703".
    static const QString timestamp = [] {
        const QString date = QString::fromLatin1(__DATE__).simplified();
        const QDate day = QLocale::c().toDate(date, QStringLiteral("MMM d yyyy"));
        const QTime time
            = QTime::fromString(QString::fromLatin1(__TIME__), QStringLiteral("hh:mm:ss"));
        return day.toString(QStringLiteral("yyMMdd")) + QLatin1Char('-')
            + time.toString(QStringLiteral("hhmmss"));
    }();
    return timestamp;
}

QString Application::installationId()
{
    return ApplicationServices::installationId();
}

QDateTime Application::installationTimestamp()
{
    return ApplicationServices::installationTimestamp();
}

int Application::launchCounter()
{
    return ApplicationServices::launchCounter();
}

void Application::fillInstallationSettings(QSettings *settings)
{
    // Only an empty id is replaced, so it stays the same from start to start.
    const QString idKey = QStringLiteral("Installation/ClientID");
    if (settings->value(idKey).toString().isEmpty())
        settings->setValue(idKey, QUuid::createUuid().toString(QUuid::WithBraces));

    const QString timestampKey = QStringLiteral("Installation/timestamp");
    const QVariant timestamp = settings->value(timestampKey);
    // Both a stored date value and text in Qt's text format are accepted; anything else, a missing
    // entry included, is replaced by the current time.
    if (timestamp.typeId() != QMetaType::QDateTime
        && !QDateTime::fromString(timestamp.toString(), Qt::TextDate).isValid())
        settings->setValue(timestampKey, QDateTime::currentDateTime().toString(Qt::TextDate));

    const QString countKey = QStringLiteral("Installation/launchCount");
    // A missing or unreadable count reads as 0, so the first start stores 1. Each call adds one,
    // so this function must run once per start.
    settings->setValue(countKey, settings->value(countKey).toInt() + 1);

    const QString registeredKey = QStringLiteral("Installation/fileTypeRegistered");
    // The flag lets the program's path be written on the first start only; later starts leave the
    // stored path as it is.
    if (!settings->value(registeredKey).toBool()) {
        settings->setValue(registeredKey, true);
        settings->setValue(
            QStringLiteral("Installation/path"), QCoreApplication::applicationFilePath());
    }
}

void Application::migrateSettings(QSettings *settings, const QVersionNumber &current)
{
    const QString versionKey = QStringLiteral("Installation/version");
    // Read before the new version is stored below; the other way round, each start would look like
    // a repeat of the current version and no migration would apply.
    const QVersionNumber previous
        = applicationParsedVersion(settings->value(versionKey).toString());

    if (previous.isNull() || previous == QVersionNumber(0, 4, 7))
        settings->setValue(QStringLiteral("Screenplay Editor/enableSpellCheck"), false);

    settings->setValue(versionKey, current.toString());

    // With no stored resolution and no force entry, the resolution becomes 96 and the force entry
    // false. A stored 120 is kept, and so is a 0 whose force entry is already false. Running the
    // step again therefore changes nothing.
    if (previous.isNull() || previous <= QVersionNumber(0, 5, 3)) {
        const QString resolutionKey = QStringLiteral("ScreenplayPageLayout/customResolution");
        const QString forceKey = QStringLiteral("ScreenplayPageLayout/forceCustomResolution");
        const double resolution = settings->value(resolutionKey, 0).toDouble();
        if (resolution <= 0 && settings->value(forceKey, true).toBool())
            settings->setValue(resolutionKey, 96);
        settings->setValue(forceKey, false);
    }
}

QString Application::websiteUrl() const
{
    if (m_settings == nullptr)
        return QString();
    return m_settings->value(websiteUrlSettingKey()).toString().trimmed();
}

QString Application::communityInviteUrl() const
{
    if (m_settings == nullptr)
        return QString();
    // Anything but an http or https address with a host comes back as an empty URL, whose text is
    // empty, so callers need only test for an empty string.
    return webAddressSetting(communityInviteUrlSettingKey(), m_settings).toString();
}

StyleHints *Application::styleHints()
{
    // Made on first use and owned by the application as its parent.
    if (m_styleHints == nullptr)
        m_styleHints = new StyleHints(this);
    return m_styleHints;
}

int Application::appState() const
{
    return int(applicationState());
}

double Application::devicePixelRatio() const
{
    // The qualified name reaches the base class; the bare name would call this method again
    // without end.
    return QGuiApplication::devicePixelRatio();
}

QString Application::userEmailSettingKey()
{
    return QStringLiteral("Application/userEmail");
}

bool Application::isUserEmailUsable() const
{
    return !CurrentUser::addressIn(m_userEmail).isEmpty();
}

void Application::setUserEmail(const QString &value)
{
    // Trimming comes before the comparison, so added blanks alone cause no write and no signal.
    // Field, settings and current user are all updated before the signal, so a listener sees them
    // agree.
    const QString email = value.trimmed();
    if (email == m_userEmail)
        return;
    m_userEmail = email;
    m_settings->setValue(userEmailSettingKey(), email);
    CurrentUser::instance()->setEmailFrom(email);
    emit userEmailChanged();
}

void Application::setCustomFontPointSize(int value)
{
    // 0 is allowed and takes back the choice: going from 14 to 0 returns the ideal size to 10.
    // Going from 0 to 10 changes only the custom size, as the ideal one is 10 already. Listeners
    // to customFontPointSizeChanged still read the old ideal size, which is set after that signal.
    if (value == m_customFontPointSize || value < 0 || value > 99)
        return;
    m_customFontPointSize = value;
    m_settings->setValue(QStringLiteral("Application/customFontPointSize"), value);
    emit customFontPointSizeChanged();
    setIdealFontPointSize(value >= 1 ? value : 10);
}

void Application::setIdealFontPointSize(int value)
{
    if (value == m_idealFontPointSize)
        return;
    m_idealFontPointSize = value;
    // The services get the new size before the signal, so that listeners who ask them do not read
    // the old one.
    ApplicationServices::instance()->setIdealFontPointSize(value);
    emit idealFontPointSizeChanged();
}

void Application::setBaseWindowTitle(const QString &value)
{
    if (value == m_baseWindowTitle)
        return;
    m_baseWindowTitle = value;
    emit baseWindowTitleChanged();
}

QStringList Application::availableThemes()
{
    static const QStringList themes = applicationThemes();
    return themes;
}

QString Application::chooseTheme(const QString &storedTheme, bool softwareRenderer)
{
    const QStringList themes = availableThemes();
    // The stored choice is passed over, not overwritten, so it applies again once a start uses the
    // graphics hardware.
    if (softwareRenderer)
        return themes.constLast();
    return themes.contains(storedTheme) ? storedTheme : themes.constFirst();
}

bool Application::usingGpuAcceleratedTheme() const
{
    return m_theme == QLatin1String("Material") || m_theme == QLatin1String("FluentWinUI3");
}

int Application::multisamplingSamples(const QString &environmentValue)
{
    const QString value = environmentValue.toUpper().trimmed();
    if (value == QLatin1String("FULL"))
        return 4;
    if (value == QLatin1String("EXTREME"))
        return 8;
    if (value == QLatin1String("HALF"))
        return 2;
    return -1;
}

void Application::chooseRendering()
{
    // Starting from the default format keeps its other values. It is set as the default again so
    // that windows created later use the sample count, and the trial context below uses the same
    // format.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSamples(multisamplingSamples(qEnvironmentVariable("QUELDA_OPENGL_MULTISAMPLING")));
    QSurfaceFormat::setDefaultFormat(format);

    // Without OpenGL (a headless session, a broken driver) Qt Quick must draw in software.
    QOpenGLContext context;
    context.setFormat(format);
    // Either a failed trial context or the user's setting is enough for software drawing. The
    // result must be known before chooseTheme() is called, as it decides the style.
    m_softwareRenderer = !context.create()
        || m_settings->value(QStringLiteral("Application/useSoftwareRenderer")).toBool();
    if (m_softwareRenderer)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);

    m_theme = chooseTheme(
        m_settings->value(QStringLiteral("Application/uiTheme")).toString(), m_softwareRenderer);
    QQuickStyle::setStyle(m_theme);
}

AutoUpdate *Application::autoUpdate()
{
    return AutoUpdate::instance();
}

Forms *Application::forms()
{
    return Forms::global();
}

void Application::warmUpFontInfo()
{
    // The exchange returns the old flag, so only the first call goes on. The flag is a plain bool,
    // so calls must come from one thread. The future is kept for the destructor to wait on.
    if (std::exchange(m_fontInfoWarmingUp, true))
        return;
    m_fontInfoWarmUp = QtConcurrent::run([] { systemFontInfo(); });
}

QJsonObject Application::systemFontInfo()
{
    // The override cursor belongs to the GUI thread; the warm-up on the pool never touches it.
    const QCoreApplication *app = QCoreApplication::instance();
    const bool guiThread = qobject_cast<const QGuiApplication *>(app) != nullptr
        && QThread::currentThread() == app->thread();
    // Set before the lock is taken, so the wait cursor also shows while this thread waits for a
    // warm-up still running on the pool. Override cursors are stacked, so each one set needs the
    // matching restore below.
    if (guiThread)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);

    static QMutex mutex;
    static QJsonObject info;
    QJsonObject result;
    {
        // The lock is held for the whole computation: a second caller waits and then finds the
        // cache filled instead of reading the fonts again. Both keys are inserted even when their
        // lists are empty, so the cache counts as filled from then on, and fonts added later do
        // not show up in it.
        const QMutexLocker locker(&mutex);
        if (info.isEmpty()) {
            QJsonArray families;
            const QStringList names = QFontDatabase::families();
            for (const QString &name : names) {
                if (!QFontDatabase::isPrivateFamily(name))
                    families.append(name);
            }
            QJsonArray sizes;
            const QList<int> standardSizes = QFontDatabase::standardSizes();
            for (int size : standardSizes)
                sizes.append(size);
            info.insert(QStringLiteral("families"), families);
            info.insert(QStringLiteral("standardSizes"), sizes);
        }
        // Copied while the lock is held, because the shared object may only be read under it.
        result = info;
    }

    if (guiThread)
        QGuiApplication::restoreOverrideCursor();
    return result;
}

QString Application::legacyDataMigrationMarker()
{
    return QDir(appDataFolder())
        .absoluteFilePath(QStringLiteral("migration_acknowledgement_pending"));
}

bool Application::hasLegacyDataMovedRecently() const
{
    // The existence of the marker file alone is the state; its content is not read.
    return QFileInfo::exists(legacyDataMigrationMarker());
}

void Application::acknowledgeLegacyDataMigration()
{
    QFile::remove(legacyDataMigrationMarker());
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    // Delivering this event deletes the receiver, so the call is passed on and nothing further is
    // done with it.
    if (event->type() == QEvent::DeferredDelete)
        return QApplication::notify(receiver, event);

    // The event is delivered first, so the parent has handled ChildAdded before the child hears of
    // its new parent.
    const bool result = QApplication::notify(receiver, event);
    if (event->type() == QEvent::ChildAdded) {
        // Plain objects learn of their new parent at once, as widgets and windows do.
        QObject *child = static_cast<QChildEvent *>(event)->child();
        // For an object created with a parent, this runs inside QObject's constructor, so a
        // subclass's own event() is not reached yet; event filters and later changes of parent do
        // see the event. The nested notify() ends after one step, since ParentChange matches
        // neither branch here.
        if (child != nullptr && !child->isWidgetType() && !child->isWindowType()) {
            QEvent parentChange(QEvent::ParentChange);
            notify(child, &parentChange);
        }
    } else if (event->type() == QEvent::ApplicationFontChange) {
        // This is the notify signal of the font property, so QML bindings to the application font
        // are evaluated again.
        emit applicationFontChanged();
    }
    return result;
}

void Application::scheduleFreshSpellCheck()
{
    SpellCheckService::scheduleUpdateForAll();
}

void Application::postNotification(const QString &title, const QString &text)
{
    Notification::post(this, title, text);
}

QScreen *Application::windowScreen(QObject *window)
{
    return ApplicationServices::windowScreen(window);
}

bool Application::hasActiveFocus(QQuickWindow *window, QQuickItem *item)
{
    return ApplicationServices::hasActiveFocus(window, item);
}

#include "moc_application.cpp"
