#include "formatting/formattingsettings.h"

#include "core/applicationservices.h"

#include <QSettings>

#include <memory>
#include <system_error>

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

QHash<QString, QVariant> fileValues(const QString &path)
{
    const QSettings settings(path, QSettings::IniFormat);
    QHash<QString, QVariant> values;
    const QStringList keys = settings.allKeys();
    for (const QString &key : keys)
        values.insert(key, settings.value(key));
    return values;
}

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
    // Any settings object of the file waits while a write syncs it: a scope that has written
    // answers without one.
    for (WriteBehindScope *scope = t_writeBehindScope; scope != nullptr; scope = scope->m_outer) {
        if (scope->m_values.has_value())
            return scope->m_values->value(key, defaultValue);
    }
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
    WriteBehindScope *scope = t_writeBehindScope;
    if (scope == nullptr) {
        writeToFile(path, key, value);
        return;
    }
    if (!scope->m_values.has_value()) {
        // The nearest outer scope that has written holds the writes still going on: this
        // scope's writes follow them, and it knows the values as that scope does.
        WriteBehindScope *outer = scope->m_outer;
        while (outer != nullptr && !outer->m_values.has_value())
            outer = outer->m_outer;
        if (outer != nullptr) {
            scope->m_values = outer->m_values;
            scope->m_writer = std::move(outer->m_writer);
        } else {
            scope->m_values = fileValues(path);
        }
    }
    for (WriteBehindScope *known = scope; known != nullptr; known = known->m_outer) {
        if (known->m_values.has_value())
            known->m_values->insert(key, value);
    }
    // Shared, so that a thread that cannot be started leaves the one before to be waited for.
    const auto previous = std::make_shared<std::thread>(std::move(scope->m_writer));
    try {
        scope->m_writer = std::thread([previous, path, key, value] {
            if (previous->joinable())
                previous->join();
            writeToFile(path, key, value);
        });
    } catch (const std::system_error &) {
        if (previous->joinable())
            previous->join();
        writeToFile(path, key, value);
    }
}

} // namespace FormattingSettings
