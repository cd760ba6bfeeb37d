#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>

// Reads a large JSON document faster on a machine with several cores: the members of its one
// large array are parsed in parts, on several threads at once, and the rest on the calling
// thread. The result is what QJsonDocument::fromJson(text).object() gives, for any text.
namespace JsonParts {

// arrayPath names the array by the keys leading to it from the top-level object. Texts whose
// array is shorter than two parts of minimumPartSize bytes, or whose path is not found exactly
// once (an escaped or repeated key), are read whole.
QJsonObject parseObject(const QByteArray &text, const QList<QByteArray> &arrayPath,
    qsizetype minimumPartSize = 96 * 1024);

// Lets go of object on another thread: a large document takes a while to free, and the
// caller has no more use for it.
void releaseLater(QJsonObject &&object);

} // namespace JsonParts
