#include "app/startup.h"

#include "app/application.h"
#include "app/appwindow.h"
#include "app/programend.h"
#include "app/screenshot.h"
#include "app/startuptimes.h"
#include "app/systemrequirements.h"
#include "app/terminationsignals.h"
#include "app/versionsupportcheck.h"
#include "core/notificationmanager.h"
#include "core/undohub.h"
#include "core/documentfilesystem.h"
#include "document/queldadocument.h"
#include "document/queldadocumentvault.h"
#include "items/basicfileiconprovider.h"
#include "items/colorimageprovider.h"
#include "items/imageiconprovider.h"
#include "items/themediconprovider.h"
#include "languages/languageengine.h"
#include "model/structure/annotationimageprovider.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QThreadPool>
#include <QUrl>

#include <memory>

namespace {

const char startupVersion[] = QUELDA_VERSION;

void discardQtMessages(QtMsgType, const QMessageLogContext &, const QString &) { }

QString startupLetters(int value)
{
    // Bijective base 26: 1 "a", 26 "z", 27 "aa".
    QString letters;
    while (value > 0) {
        --value;
        letters.prepend(QChar(QLatin1Char('a').unicode() + value % 26));
        value /= 26;
    }
    return letters;
}

// Copies source's entries into target, keeping what target already holds. False when some
// file of source did not arrive: a name already taken, a failed copy, or an entry that is
// hidden or not a regular file or folder (not copied at all).
bool startupCopyFolder(const QString &source, const QString &target)
{
    bool complete = true;
    const QDir sourceDir(source);
    const QDir targetDir(target);
    const QFileInfoList entries = sourceDir.entryInfoList(
            QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        const QString targetPath = targetDir.filePath(entry.fileName());
        if (entry.isHidden() || entry.isSymLink()) {
            complete = false;
        } else if (entry.isDir()) {
            if (!QDir().mkpath(targetPath) || !startupCopyFolder(entry.filePath(), targetPath))
                complete = false;
        } else if (entry.isFile()) {
            if (QFileInfo::exists(targetPath) || !QFile::copy(entry.filePath(), targetPath))
                complete = false;
        } else {
            complete = false;
        }
    }
    return complete;
}

bool startupIsInside(const QString &path, const QString &folder)
{
    const QString canonicalPath = QFileInfo(path).canonicalFilePath();
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    return !canonicalPath.isEmpty() && !canonicalFolder.isEmpty()
        && (canonicalPath == canonicalFolder
            || canonicalPath.startsWith(canonicalFolder + QLatin1Char('/')));
}

} // namespace

QString Startup::versionText(const QVersionNumber &version)
{
    QStringList numbers;
    numbers.append(QString::number(version.majorVersion()));
    numbers.append(QString::number(version.minorVersion()));
    if (version.segmentCount() > 2 && version.microVersion() > 0)
        numbers.append(QString::number(version.microVersion()));
    for (int i = 3; i < version.segmentCount(); ++i) {
        const int value = version.segmentAt(i);
        if (value > 0)
            numbers.last() += startupLetters(value);
    }
    // The release type would follow after "-"; this build has none.
    const QString type = Application::versionType();
    const QString text = numbers.join(QLatin1Char('.'));
    return type.isEmpty() ? text : text + QLatin1Char('-') + type;
}

QString Startup::applicationVersionText(const QVersionNumber &version)
{
    return versionText(version) + QStringLiteral(" (Linux 64-bit)");
}

QList<Startup::LegacyOrganization> Startup::legacyOrganizations()
{
    // The folders of this platform do not depend on the domains.
    return { { QStringLiteral("KORVIANT"), QString(), true },
        { QStringLiteral("Zentrad Logic Pvt. Ltd."), QString(), true },
        { QStringLiteral("Quelda"), QString(), false } };
}

bool Startup::migrateLegacyData(const QString &dataFolder)
{
    if (QFileInfo::exists(QDir(dataFolder).filePath(QStringLiteral("settings.ini"))))
        return false;

    bool moved = false;
    const QList<LegacyOrganization> organizations = legacyOrganizations();
    for (const LegacyOrganization &organization : organizations) {
        QCoreApplication::setOrganizationName(organization.name);
        QCoreApplication::setOrganizationDomain(organization.domain);
        const QString oldFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        if (oldFolder.isEmpty() || !QFileInfo(oldFolder).isDir())
            continue;
        // Never copy a folder into itself, nor remove the folder that holds the data.
        if (startupIsInside(dataFolder, oldFolder) || startupIsInside(oldFolder, dataFolder))
            continue;
        QDir().mkpath(dataFolder);
        const bool complete = startupCopyFolder(oldFolder, dataFolder);
        if (organization.removeAfterCopy && complete)
            QDir(oldFolder).removeRecursively();
        moved = true;
    }

    if (moved) {
        QFile marker(QDir(dataFolder).filePath(QStringLiteral("migration_acknowledgement_pending")));
        if (marker.open(QIODevice::WriteOnly))
            marker.close();
    }
    return moved;
}

QVersionNumber setupApplicationIdentity()
{
    const QVersionNumber version = QVersionNumber::fromString(QLatin1String(startupVersion));
    if (QCoreApplication::instance() != nullptr)
        return version;

    qInstallMessageHandler(discardQtMessages);
    QCoreApplication::setApplicationName(QStringLiteral("Quelda"));
    Startup::migrateLegacyData(Application::appDataFolder());
    QCoreApplication::setOrganizationName(QStringLiteral("ORVA Technologies"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("quelda.local"));
    QCoreApplication::setApplicationVersion(Startup::applicationVersionText(version));
    return version;
}

void Startup::createSingletons()
{
    LanguageEngine::instance();
    NotificationManager::instance();
    // Before any document exists: legacy stream files begin with these bytes.
    DocumentFileSystem::setMarker(QByteArrayLiteral("QUELDA"));
    UndoHub::instance();
    QueldaDocument::instance();
    QueldaDocumentVault::instance();
}

void Startup::endOnTerminationSignals(QObject *owner)
{
    auto *termination = new TerminationSignals(owner);
    QObject::connect(termination, &TerminationSignals::received, owner,
        [](int signalNumber) { ProgramEnd::instance()->requestEnd(128 + signalNumber); });
    termination->whenUnanswered(
        [](int signalNumber) { ProgramEnd::endUnanswered(128 + signalNumber); });
}

void Startup::setupEngine(QQmlEngine *engine)
{
    QObject::connect(engine, &QQmlEngine::quit, QCoreApplication::instance(),
                     &QCoreApplication::quit);
    // Files of a static QML module are only found through the resource root.
    engine->addImportPath(QStringLiteral("qrc:/"));
    LanguageEngine::init(engine);
    engine->addImageProvider(ImageIconProvider::name(), new ImageIconProvider);
    engine->addImageProvider(ColorImageProvider::name(), new ColorImageProvider);
    engine->addImageProvider(ThemedIconProvider::name(), new ThemedIconProvider);
    engine->addImageProvider(BasicFileIconProvider::name(), new BasicFileIconProvider);
    engine->addImageProvider(AnnotationImageProvider::providerId(), new AnnotationImageProvider);
}

int Startup::run(Application &app)
{
    app.warmUpFontInfo();
    // A picture of the window, or a timed start, is taken with nobody to answer the machine's
    // questions (a build machine short of disk space or cores would wait for ever): its checks
    // are left out.
    SystemRequirements requirements;
    const bool unattended = Screenshot::requested() || StartupTimes::requested();
    if (!unattended && !requirements.check())
        return -1;

    // The service's word on the version arrives while the window shows. A rejection, once the
    // user has read why, ends the program; changes made meanwhile go through the window's own
    // close, which offers to save them.
    bool versionRejected = false;
    QObject versionContext;
    if (VersionSupportCheck *versionCheck = requirements.versionCheck()) {
        QObject::connect(versionCheck, &VersionSupportCheck::finished, &versionContext,
            [&versionRejected](bool supported) {
                if (supported)
                    return;
                versionRejected = true;
                QQuickWindow *window = AppWindow::window();
                if (window != nullptr && QueldaDocument::instance()->isModified())
                    window->close();
                else
                    QCoreApplication::exit(-1);
            });
    }

    createSingletons();
    endOnTerminationSignals(&app);

    auto engine = std::make_unique<QQmlApplicationEngine>();
    setupEngine(engine.get());

    const QUrl mainFile(QStringLiteral("qrc:/Quelda/App/main.qml"), QUrl::TolerantMode);
    // A main file that cannot be loaded would leave a process without a window.
    QObject::connect(
            engine.get(), &QQmlApplicationEngine::objectCreated, &app,
            [mainFile](QObject *object, const QUrl &url) {
                if (object == nullptr && url == mainFile)
                    QCoreApplication::exit(1);
            },
            Qt::QueuedConnection);
    engine->load(mainFile);

    const int result = exec();
    engine.reset();
    return versionRejected ? -1 : result;
}

int Startup::exec()
{
    const int result = QCoreApplication::exec();
    // Saves and copies asked for are written first, those still queued included: dropped,
    // they would be lost, and whatever waits for them would wait for ever.
    DocumentFileSystem::finishAllPendingWork();
    // Work still queued on the global pool would run after the application
    // object is gone, where a curve's script engine aborts the program: it is
    // dropped, and what runs already ends while the application still exists.
    QThreadPool::globalInstance()->clear();
    QThreadPool::globalInstance()->waitForDone();
    return result;
}
