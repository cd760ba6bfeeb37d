#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>

// Reads a large JSON document faster on a machine with several cores: the members of its
// large arrays are parsed in parts, on several threads at once (the calling thread among them),
// and the rest on the calling thread. The result is what QJsonDocument::fromJson(text).object()
// gives, for any text.
namespace JsonParts {

// arrayPaths name the arrays by the keys leading to them from the top-level object. Texts
// whose largest array is shorter than two parts of minimumPartSize bytes, or that a path does
// not lead through exactly (an escaped or repeated key on the way, no array at its end, a path
// through another's array), are read whole; an array of less than a quarter of a part, or
// whose path is not there, is read with the rest.
QJsonObject parseObject(const QByteArray &text, const QList<QList<QByteArray>> &arrayPaths,
    qsizetype minimumPartSize = 96 * 1024);

// The same for one array.
QJsonObject parseObject(const QByteArray &text, const QList<QByteArray> &arrayPath,
    qsizetype minimumPartSize = 96 * 1024);

// Lets go of object on another thread: a large document takes a while to free, and the
// caller has no more use for it.
void releaseLater(QJsonObject &&object);

} // namespace JsonParts
