/*
 * Holds a map of values in memory and mirrors it to one enciphered file. The first access fills
 * the map from disk and later reads are answered from memory; a change goes into the map first,
 * and then the whole map is written back. readFile() and writeFile() take path and key as
 * arguments and do not touch the shared map, so they also work on other files.
 */
#include "app/localstore.h"

#include "app/application.h"
#include "core/simplecrypt.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QJsonValue>
#include <QSaveFile>
#include <QSettings>

#include <memory>

namespace {

quint64 localStoreKey()
{
    // Outlives the call below, so a settings object placed in it exists until the key has been
    // worked out.
    std::unique_ptr<QSettings> ownStore;
    return Application::byteCipherKey(Application::settingsStore(ownStore));
}

QMap<QString, QVariant> &localStoreMap()
{
    // Initialised on the first call only. readFile() answers a missing or unreadable file with an
    // empty map, and the store then starts empty.
    static QMap<QString, QVariant> map
        = LocalStore::readFile(LocalStore::filePath(), localStoreKey());
    return map;
}

void saveLocalStore()
{
    // An empty map is written too, so that removing the last key reaches the disk.
    LocalStore::writeFile(LocalStore::filePath(), localStoreMap(), localStoreKey());
}

} // namespace

QString LocalStore::timestampSuffix()
{
    return QStringLiteral("$timestamp");
}

QString LocalStore::filePath()
{
    return QDir(Application::appDataFolder()).absoluteFilePath(QStringLiteral("localstore.db"));
}

QVariant LocalStore::value(const QString &key, const QVariant &defaultValue)
{
    return localStoreMap().value(key, defaultValue);
}

void LocalStore::setValue(const QString &key, const QVariant &value)
{
    QMap<QString, QVariant> &map = localStoreMap();
    // Writing "index" also writes "index$timestamp". Writing "index$timestamp" itself stores just
    // that key; without this test it would gain a companion "index$timestamp$timestamp".
    const bool isTimestampKey = key.endsWith(timestampSuffix());
    if (value.isValid()) {
        map.insert(key, value);
        if (!isTimestampKey)
            map.insert(key + timestampSuffix(), QDateTime::currentMSecsSinceEpoch());
    } else {
        map.remove(key);
        if (!isTimestampKey)
            map.remove(key + timestampSuffix());
    }
    saveLocalStore();
}

QDateTime LocalStore::valueTimestamp(const QString &key)
{
    if (key.endsWith(timestampSuffix()))
        return QDateTime();
    const QVariant stored = localStoreMap().value(key + timestampSuffix());
    bool ok = false;
    // setValue() accepts any value for a timestamp key, so one that is not a number gives an
    // invalid time here.
    const qint64 msecs = stored.toLongLong(&ok);
    if (!stored.isValid() || !ok)
        return QDateTime();
    return QDateTime::fromMSecsSinceEpoch(msecs).toLocalTime();
}

QJsonObject LocalStore::resolve(const QJsonObject &object)
{
    if (object.isEmpty())
        return object;
    const QMap<QString, QVariant> &map = localStoreMap();
    QJsonObject resolved;
    // With "x" stored as 3, {"a": "$x", "b": "y", "c": 7} becomes {"a": 3, "b": "y", "c": 7}. This
    // is a single pass: a stored text that itself starts with "$" is not looked up again.
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString text = it.value().toString();
        if (it.value().isString() && text.startsWith(QLatin1Char('$'))) {
            const QString key = text.mid(1);
            resolved.insert(it.key(),
                map.contains(key) ? QJsonValue::fromVariant(map.value(key))
                                  : QJsonValue(QJsonValue::Null));
        } else {
            resolved.insert(it.key(), it.value());
        }
    }
    return resolved;
}

QMap<QString, QVariant> LocalStore::readFile(const QString &path, quint64 key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray cipherText = file.readAll();
    if (cipherText.isEmpty())
        return {};
    SimpleCrypt cipher(key);
    const QByteArray plainText = cipher.decrypt(cipherText);
    // Even an empty map streams as a four-byte count, so an empty plain text cannot come from a
    // written store and counts as a failure.
    if (plainText.isEmpty())
        return {};

    // Reader and writer both use the stream's default version; a version set on one side must be
    // set on the other too.
    QDataStream stream(plainText);
    QMap<QString, QVariant> map;
    stream >> map;
    if (stream.status() != QDataStream::Ok)
        return {};
    return map;
}

bool LocalStore::writeFile(const QString &path, const QMap<QString, QVariant> &map, quint64 key)
{
    QByteArray plainText;
    {
        // The block ends the stream's use of plainText before the bytes are enciphered.
        QDataStream stream(&plainText, QIODevice::WriteOnly);
        stream << map;
    }
    SimpleCrypt cipher(key);
    const QByteArray cipherText = cipher.encrypt(plainText);
    if (cipherText.isEmpty())
        return false;

    // QSaveFile writes to a temporary file and replaces the real one in commit(), so after a
    // failed open or a short write the earlier store is still there.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The store holds what the program keeps out of the plain settings: its owner's only.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(cipherText) != cipherText.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
