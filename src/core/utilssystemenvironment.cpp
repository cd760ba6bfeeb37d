/*
 * Keeps variables in a QSettings store and mirrors each change into the process environment.
 * Writes go to the store first and then to the process, while reads use the store alone, so a
 * variable that was merely inherited is not found.
 */
#include "utilssystemenvironment.h"

#include "core/applicationservices.h"
#include "utilsinstance.h"

#include <QDir>
#include <QSettings>

#include <memory>

namespace Utils {

namespace {

// Each call opens its own QSettings; its destructor writes pending changes out, so a temporary
// store is saved by the end of the statement.
std::unique_ptr<QSettings> openStore()
{
#ifdef Q_OS_WIN
    return std::make_unique<QSettings>(SystemEnvironment::storePath(), QSettings::NativeFormat);
#else
    return std::make_unique<QSettings>(SystemEnvironment::storePath(), QSettings::IniFormat);
#endif
}

// setenv() refuses these names; storing them would keep a variable the process never sees.
bool isUsableName(const QString &key)
{
    return !key.isEmpty() && !key.contains(QLatin1Char('=')) && !key.contains(QChar(0));
}

} // namespace

SystemEnvironment::SystemEnvironment(QObject *parent) : QObject(parent) { }

SystemEnvironment *SystemEnvironment::create(QQmlEngine *, QJSEngine *)
{
    return processInstance<SystemEnvironment>();
}

QString SystemEnvironment::storePath()
{
#ifdef Q_OS_WIN
    return QStringLiteral("HKEY_CURRENT_USER\\Environment\\");
#else
    return QDir(ApplicationServices::appDataFolder()).absoluteFilePath(QStringLiteral("environment.ini"));
#endif
}

void SystemEnvironment::set(const QString &key, const QVariant &value)
{
    if (!isUsableName(key)) {
        qWarning("SystemEnvironment: cannot set a variable named '%s'.", qPrintable(key));
        return;
    }
    openStore()->setValue(key, value);
    // The store takes the QVariant itself, the process its text in the local 8-bit encoding.
    qputenv(key.toLocal8Bit().constData(), value.toString().toLocal8Bit());
}

void SystemEnvironment::remove(const QString &key)
{
    // The check matters for an empty key above all: QSettings::remove() would then delete every
    // entry of the store.
    if (!isUsableName(key))
        return;
    openStore()->remove(key);
    qunsetenv(key.toLocal8Bit().constData());
}

QVariant SystemEnvironment::get(const QString &key, const QVariant &fallback)
{
    if (key.isEmpty())
        return fallback;
    const auto store = openStore();
    return store->contains(key) ? store->value(key, fallback) : fallback;
}

} // namespace Utils

#include "moc_utilssystemenvironment.cpp"
