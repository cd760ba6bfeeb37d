#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QVariant>

// The program's persistent key/value store: values that must outlive a restart but do not
// belong in the plain settings file (the cached user-guide index and its bookkeeping, among
// others). Kept in "localstore.db" in the data folder as a Qt data stream of the whole map,
// enciphered with the program's byte cipher under Application::byteCipherKey(). Every value
// written gets a companion key, its key + "$timestamp", holding the time of the write in
// milliseconds since the epoch. The map is read once per process, on first use; every write
// rewrites the whole file, readable and writable by its owner only. GUI thread only.
namespace LocalStore {

// The suffix of the companion keys that record when a key was written.
QString timestampSuffix();

// "localstore.db" in the data folder.
QString filePath();

// The stored value, or defaultValue when the key is absent.
QVariant value(const QString &key, const QVariant &defaultValue = QVariant());

// Stores a valid value (and its timestamp, unless the key is itself a timestamp key) or, for
// an invalid value, removes the key with its timestamp; then writes the file.
void setValue(const QString &key, const QVariant &value);

// The local time of the key's last write; invalid for a timestamp key or a key never written.
QDateTime valueTimestamp(const QString &key);

// A copy of object in which every top-level string member "$name" is replaced by the stored
// value of "name" as JSON (null when not stored). Nested objects and arrays are kept as
// they are.
QJsonObject resolve(const QJsonObject &object);

// The file format on its own: the map held by a store file (empty when the file is missing,
// not enciphered with key, or truncated), and writing one atomically.
QMap<QString, QVariant> readFile(const QString &path, quint64 key);
bool writeFile(const QString &path, const QMap<QString, QVariant> &map, quint64 key);

} // namespace LocalStore
