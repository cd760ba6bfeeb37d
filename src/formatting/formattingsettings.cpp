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

// Whether the stored value already is value. A value read back from the file is text, so it
// is compared in the type of the value to write.
bool holds(const QSettings &settings, const QString &key, const QVariant &value)
{
    QVariant stored = settings.value(key);
    if (!stored.isValid())
        return false;
    if (stored.metaType() != value.metaType() && !stored.convert(value.metaType()))
        return false;
    return stored == value;
}

} // namespace

QVariant value(const QString &key, const QVariant &defaultValue)
{
    if (QSettings *settings = applicationSettings())
        return settings->value(key, defaultValue);
    const QSettings settings(ApplicationServices::settingsFilePath(), QSettings::IniFormat);
    return settings.value(key, defaultValue);
}

// Every write rewrites the whole file under a lock and syncs it to disk (at once for a
// settings object of its own, at the next sync for the application's): a value the file
// already holds is left alone.
void setValue(const QString &key, const QVariant &value)
{
    if (QSettings *settings = applicationSettings()) {
        if (!holds(*settings, key, value))
            settings->setValue(key, value);
        return;
    }
    QSettings settings(ApplicationServices::settingsFilePath(), QSettings::IniFormat);
    if (!holds(settings, key, value))
        settings.setValue(key, value);
}

} // namespace FormattingSettings
