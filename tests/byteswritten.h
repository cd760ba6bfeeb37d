#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

// All the bytes a process (this one when pid is 0) has handed to write() so far; -1 where the
// system does not tell. Counts what a step wrote without timing it.
inline qint64 bytesWrittenBy(qint64 pid = 0)
{
    QFile io(pid == 0 ? QStringLiteral("/proc/self/io") : QStringLiteral("/proc/%1/io").arg(pid));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = io.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("wchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}
