#include "formatting/formattingsettings.h"

#include "core/applicationservices.h"

#include <QSettings>
#include <QThread>

namespace FormattingSettings {

namespace {

QSettings *applicationSettings()
{
    return ApplicationServices::settings();
}

} // namespace

QVariant value(const QString &key, const QVariant &defaultValue)
{
    if (QSettings *settings = applicationSettings())
        return settings->value(key, defaultValue);
    const QSettings settings(ApplicationServices::settingsFilePath(), QSettings::IniFormat);
    return settings.value(key, defaultValue);
}

void setValue(const QString &key, const QVariant &value)
{
    if (QSettings *settings = applicationSettings()) {
        settings->setValue(key, value);
        return;
    }
    QSettings settings(ApplicationServices::settingsFilePath(), QSettings::IniFormat);
    settings.setValue(key, value);
}

} // namespace FormattingSettings
