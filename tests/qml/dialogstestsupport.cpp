#include "../document/fakeuserservice.h"
#include "../fakeplatformlayer.h"

#include "app/application.h"
#include "app/restapicall.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QNetworkProxy>
#include <QObject>
#include <QQmlEngine>
#include <QSettings>
#include <QVariantList>
#include <QVariantMap>

// What the tests of the general dialogs need beyond the program's own interface: a web
// service on 127.0.0.1 that knows some users, a platform that records the programs it is
// asked to start, and a look at files on disk. While it lives the program's web service is
// that fake and no program is started for real.
class DialogsTestSupport : public QObject
{
    Q_OBJECT

public:
    DialogsTestSupport()
    {
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        setServiceAddress(m_service.baseUrl());
    }

    ~DialogsTestSupport() override { setServiceAddress(QString()); }

    Q_INVOKABLE void addUser(const QString &email, const QString &firstName,
                             const QString &lastName)
    {
        m_service.addUser(email, firstName, lastName);
    }

    // How many times the service was asked who an address belongs to.
    Q_INVOKABLE int userChecks() const
    {
        int count = 0;
        for (const auto &request : m_service.requests)
            count += request.path.endsWith("/user/check") ? 1 : 0;
        return count;
    }

    // Each program the platform was asked to start: {"program", "arguments"}.
    Q_INVOKABLE QVariantList startedPrograms() const
    {
        QVariantList started;
        for (const auto &entry : m_platform.started)
            started.append(QVariantMap { { QStringLiteral("program"), entry.first },
                { QStringLiteral("arguments"), entry.second } });
        return started;
    }

    Q_INVOKABLE void clearStartedPrograms() { m_platform.started.clear(); }

    // A new empty folder of that name in the home folder; its path.
    Q_INVOKABLE QString freshFolder(const QString &name) const
    {
        QDir folder(QDir::home().filePath(name));
        folder.removeRecursively();
        return QDir().mkpath(folder.path()) ? folder.path() : QString();
    }

    // The files of a folder, by name.
    Q_INVOKABLE QStringList filesIn(const QString &path) const
    {
        return QDir(path).entryList(QDir::Files, QDir::Name);
    }

    // A digest of the file's bytes; empty when it cannot be read.
    Q_INVOKABLE QString fileDigest(const QString &path) const
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromLatin1(
            QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
    }

private:
    static void setServiceAddress(const QString &url)
    {
        QSettings settings(Application::settingsFilePath(), QSettings::IniFormat);
        settings.setValue(RestApiCall::baseUrlSettingKey(), url);
        settings.sync();
    }

    FakeUserService m_service;
    FakePlatformLayer m_platform;
};

static void registerDialogsTestSupport()
{
    qmlRegisterSingletonType<DialogsTestSupport>("QueldaDialogsTest", 1, 0, "DialogsTest",
        [](QQmlEngine *, QJSEngine *) -> QObject * { return new DialogsTestSupport; });
}
Q_CONSTRUCTOR_FUNCTION(registerDialogsTestSupport)

#include "dialogstestsupport.moc"
