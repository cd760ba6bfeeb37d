#include "formatting/formattingsettings.h"

#include "core/applicationservices.h"

#include <QSettings>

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

void writeToFile(const QString &path, const QString &key, const QVariant &value)
{
    QSettings settings(path, QSettings::IniFormat);
    if (!holds(settings, key, value))
        settings.setValue(key, value);
}

thread_local WriteBehindScope *t_writeBehindScope = nullptr;

} // namespace

WriteBehindScope::WriteBehindScope()
    : m_outer(t_writeBehindScope)
{
    t_writeBehindScope = this;
}

WriteBehindScope::~WriteBehindScope()
{
    finishWrite();
    t_writeBehindScope = m_outer;
}

void WriteBehindScope::finishWrite()
{
    if (m_writer.joinable())
        m_writer.join();
}

QVariant value(const QString &key, const QVariant &defaultValue)
{
    if (QSettings *settings = applicationSettings())
        return settings->value(key, defaultValue);
    for (WriteBehindScope *scope = t_writeBehindScope; scope != nullptr; scope = scope->m_outer)
        scope->finishWrite();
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
    const QString path = ApplicationServices::settingsFilePath();
    if (WriteBehindScope *scope = t_writeBehindScope) {
        for (WriteBehindScope *outer = scope->m_outer; outer != nullptr; outer = outer->m_outer)
            outer->finishWrite();
        scope->finishWrite();
        scope->m_writer = std::thread(writeToFile, path, key, value);
        return;
    }
    writeToFile(path, key, value);
}

} // namespace FormattingSettings
