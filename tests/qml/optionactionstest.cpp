/*
 * Runs Qt Quick Test under the name optionactions, with fake keyboard layouts and with opened
 * addresses recorded instead of sent to the desktop. main() sets the fake backend and the optional
 * service settings before it creates the singletons, then registers one support object both as URL
 * handler and as QML singleton. An address the program opens thus reaches openUrl(), and the tests
 * read it from openedUrls after the change signal.
 */
#include "optionactionstest.h"
#include "testwindowtheme.h"

#include "app/application.h"
#include "app/startup.h"
#include "core/utilsplatform.h"

#include <QDesktopServices>
#include <QDir>
#include <QQmlEngine>
#include <QSettings>
#include <QtQuickTest>

OptionActionsTestSupport::OptionActionsTestSupport(FakeKeyboardLayoutBackend *layouts, QObject *parent)
    : QObject(parent)
    , m_layouts(layouts)
{
}

void OptionActionsTestSupport::clearOpenedUrls()
{
    m_openedUrls.clear();
    emit openedUrlsChanged();
}

void OptionActionsTestSupport::switchSystemLayout(const QString &id)
{
    m_layouts->switchBySystem(id);
}

QVariant OptionActionsTestSupport::settingsValue(const QString &key) const
{
    const QSettings settings(Utils::Platform::settingsPath(), QSettings::IniFormat);
    return settings.value(key);
}

QString OptionActionsTestSupport::artefactPath(const QString &fileName) const
{
    // The temporary folder is used only when the variable is unset; mkpath(".") makes the folder
    // itself, with its parents.
    QDir folder(qEnvironmentVariable("QUELDA_TEST_ARTEFACTS", QDir::tempPath()));
    folder.mkpath(QStringLiteral("."));
    return folder.absoluteFilePath(fileName);
}

void OptionActionsTestSupport::openUrl(const QUrl &url)
{
    m_openedUrls.append(url.toString());
    emit openedUrlsChanged();
}

void OptionActionsTestSetup::qmlEngineAvailable(QQmlEngine *engine)
{
    Startup::setupEngine(engine);
    TestWindowTheme::install();
}

int main(int argc, char **argv)
{
    qputenv("QT_QUICK_BACKEND", "software");
    Application app(argc, argv, QVersionNumber(3, 2, 0));

    // English is the system's language at first; switching to an id that no layout has
    // leaves the system in a language the program does not know.
    FakeKeyboardLayoutBackend layouts({
        FakeKeyboardLayoutBackend::layout(QStringLiteral("en_US"), QLocale::English, true),
    });
    // Comes before the singletons are made, so that a backend asked for during their creation is
    // already the fake.
    KeyboardLayoutBackend::setInstance(&layouts);

    // The web site and support address are settings, empty unless a test run sets them.
    if (qEnvironmentVariableIsSet("QUELDA_TEST_SERVICES")) {
        QSettings settings(Utils::Platform::settingsPath(), QSettings::IniFormat);
        settings.setValue(Application::websiteUrlSettingKey(), QStringLiteral("http://127.0.0.1:9/"));
        settings.setValue(QStringLiteral("Services/supportEmail"), QStringLiteral("help@quelda.invalid"));
        settings.sync();
    }

    Startup::createSingletons();

    OptionActionsTestSupport support(&layouts);
    // The slot is found by its name in text, so renaming openUrl() would still compile, but no
    // address would arrive.
    for (const char *scheme : { "http", "https", "mailto", "file" })
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &support, "openUrl");
    qmlRegisterSingletonInstance("QueldaOptionTest", 1, 0, "OptionTest", &support);

    OptionActionsTestSetup setup;
    const int result = quick_test_main_with_setup(argc, argv, "optionactions", nullptr, &setup);
    // support and layouts live on this stack, so the global references to them are taken back
    // before they go.
    for (const char *scheme : { "http", "https", "mailto", "file" })
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    KeyboardLayoutBackend::setInstance(nullptr);
    return result;
}
