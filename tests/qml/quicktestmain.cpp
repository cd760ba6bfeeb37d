#include "quicktestsetup.h"

#include "app/application.h"
#include "app/currentuser.h"
#include "app/startup.h"
#include "core/utilsplatform.h"

#include <QDir>
#include <QQmlEngine>
#include <QSettings>
#include <QtQuickTest>

QVariant QuickTestSupport::settingsValue(const QString &key) const
{
    const QSettings settings(Utils::Platform::settingsPath(), QSettings::IniFormat);
    return settings.value(key);
}

bool QuickTestSupport::settingsContains(const QString &key) const
{
    const QSettings settings(Utils::Platform::settingsPath(), QSettings::IniFormat);
    return settings.contains(key);
}

void QuickTestSupport::setSettingsValue(const QString &key, const QVariant &value)
{
    QSettings settings(Utils::Platform::settingsPath(), QSettings::IniFormat);
    settings.setValue(key, value);
}

QString QuickTestSupport::artefactPath(const QString &fileName) const
{
    QDir folder(qEnvironmentVariable("QUELDA_TEST_ARTEFACTS", QDir::tempPath()));
    folder.mkpath(QStringLiteral("."));
    return folder.absoluteFilePath(fileName);
}

void QuickTestSupport::signIn(const QString &email)
{
    if (email.isEmpty())
        CurrentUser::instance()->clear();
    else
        CurrentUser::instance()->setEmail(email);
}

void QuickTestSetup::qmlEngineAvailable(QQmlEngine *engine)
{
    Startup::setupEngine(engine);
}

int main(int argc, char **argv)
{
    // Pictures and logic alike are drawn without a graphics driver.
    qputenv("QT_QUICK_BACKEND", "software");
    Application app(argc, argv, QVersionNumber(3, 2, 0));
    Startup::createSingletons();
    // Each test file gets an engine of its own, which owns its instance.
    qmlRegisterSingletonType<QuickTestSupport>("QueldaTest", 1, 0, "TestSupport",
            [](QQmlEngine *, QJSEngine *) -> QObject * { return new QuickTestSupport; });
    QuickTestSetup setup;
    return quick_test_main_with_setup(argc, argv, "quelda", nullptr, &setup);
}
