#include "formatting/formattingsettings.h"

#include "app/application.h"

#include <QSettings>
#include <QThread>

namespace FormattingSettings {

namespace {

QSettings *applicationSettings()
{
    Application *app = Application::instance();
    if (app == nullptr || app->thread() != QThread::currentThread())
        return nullptr;
    return app->settings();
}

} // namespace

QVariant value(const QString &key, const QVariant &defaultValue)
{
    if (QSettings *settings = applicationSettings())
        return settings->value(key, defaultValue);
    const QSettings settings(Application::settingsFilePath(), QSettings::IniFormat);
    return settings.value(key, defaultValue);
}

void setValue(const QString &key, const QVariant &value)
{
    if (QSettings *settings = applicationSettings()) {
        settings->setValue(key, value);
        return;
    }
    QSettings settings(Application::settingsFilePath(), QSettings::IniFormat);
    settings.setValue(key, value);
}

} // namespace FormattingSettings
