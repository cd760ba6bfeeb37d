/*
 * Gives QML one object through which it reaches the program's singletons and a few desktop
 * actions. The object getters forward to the owning class on each read and cache nothing here. The
 * file name to open is held in a function-local static instead, so it can be set before any Quelda
 * object exists. Opening a web address goes through isOpenableWebAddress first, so the answer QML
 * can get in advance and the one applied at opening agree.
 */
#include "app/quelda.h"

#include "app/application.h"
#include "app/appwindow.h"
#include "app/platformlayer.h"
#include "app/restapi.h"
#include "core/notificationmanager.h"
#include "document/queldadocument.h"
#include "document/queldadocumentvault.h"
#include "editing/spellcheckservice.h"
#include "interchange/linktarget.h"
#include "model/structure/structure.h"

#include <QDebug>
#include <QDesktopServices>
#include <QFile>
#include <QJSEngine>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickWindow>

namespace {

QString &queldaFileNameToOpen()
{
    static QString fileName;
    return fileName;
}

} // namespace

Quelda::Quelda(QObject *parent)
    : QObject(parent)
{
}

Quelda::~Quelda() = default;

// The object has no parent and is never deleted here, so QML engines made one after another get
// the same one. C++ ownership keeps an engine's garbage collector from deleting it.
Quelda *Quelda::create(QQmlEngine *qmlEngine, QJSEngine *jsEngine)
{
    Q_UNUSED(qmlEngine)
    Q_UNUSED(jsEngine)
    static Quelda *instance = new Quelda;
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

QStringList Quelda::defaultTransitions()
{
    return Structure::defaultTransitions();
}

QStringList Quelda::defaultShots()
{
    return Structure::defaultShots();
}

Application *Quelda::app()
{
    return Application::instance();
}

QQuickWindow *Quelda::window()
{
    return AppWindow::window();
}

RestApi *Quelda::restApi()
{
    return RestApi::instance();
}

QueldaDocument *Quelda::document()
{
    return QueldaDocument::instance();
}

NotificationManager *Quelda::notifications()
{
    return NotificationManager::instance();
}

QString Quelda::fileNameToOpen()
{
    return queldaFileNameToOpen();
}

void Quelda::setFileNameToOpen(const QString &fileName)
{
    // The first non-empty name stays: after "" and then "a.x" the value is "a.x", and a later
    // "b.x" changes nothing.
    if (queldaFileNameToOpen().isEmpty())
        queldaFileNameToOpen() = fileName;
}

QJsonValue Quelda::prelaunchChecks()
{
    // Remembered so that only a command found here can ever be started.
    m_offeredUninstaller.clear();
    return QJsonValue(QJsonValue::Null);
}

void Quelda::launchLegacyUninstaller(const QString &path)
{
    if (path.isEmpty() || path == QLatin1String("YES") || path != m_offeredUninstaller)
        return;
    QString program = path;
    QStringList arguments;
    if (path.startsWith(QLatin1Char('"'))) {
        arguments = QProcess::splitCommand(path);
        program = arguments.isEmpty() ? QString() : arguments.takeFirst();
    }
    if (!program.isEmpty())
        PlatformLayer::current()->startDetached(program, arguments);
}

QString Quelda::licenseText()
{
    QFile file(QStringLiteral(":/LICENSE.txt"));
    // Text mode turns CRLF line ends into LF.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return QString::fromUtf8(file.readAll());
}

void Quelda::scheduleFreshSpellCheck()
{
    SpellCheckService::scheduleUpdateForAll();
}

bool Quelda::isOpenableWebAddress(const QUrl &url)
{
    return isSafeLinkTarget(url.toString());
}

bool Quelda::openWebAddress(const QUrl &url)
{
    if (!isOpenableWebAddress(url)) {
        // toDisplayString leaves out a password in the address, so that none gets into the log.
        qWarning() << "Not opening" << url.toDisplayString() << ": not a web or mail address";
        return false;
    }
    return QDesktopServices::openUrl(url);
}

QueldaDocumentVault *Quelda::vault()
{
    return QueldaDocumentVault::instance();
}

#include "moc_quelda.cpp"
