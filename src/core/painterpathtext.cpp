#include "painterpathtext.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

namespace Utils {

namespace {

// Sizes in the stream: element count, then per element a type and two doubles,
// then the current subpath's start and the fill rule.
constexpr qsizetype headerSize = 4;
constexpr qsizetype elementSize = 4 + 8 + 8;
constexpr qsizetype trailerSize = 4 + 4;

qint32 int32At(const QByteArray &bytes, qsizetype offset)
{
    return qFromBigEndian<qint32>(bytes.constData() + offset);
}

// Qt reads whatever count the stream claims and trusts the element types, the
// subpath start and the fill rule; a damaged or crafted text could make it
// allocate without bound or build a path that crashes later use. Accept only
// what Qt itself writes.
bool isWellFormed(const QByteArray &bytes)
{
    if (bytes.size() < headerSize)
        return false;
    const qint32 count = int32At(bytes, 0);
    if (count == 0)
        return true;
    if (count < 0 || (bytes.size() - headerSize - trailerSize) / elementSize < count)
        return false;

    for (qint32 i = 0; i < count; ++i) {
        const qint32 type = int32At(bytes, headerSize + i * elementSize);
        const qint32 expected = i == 0 ? qint32(QPainterPath::MoveToElement) : -1;
        if (expected >= 0 && type != expected)
            return false;
        if (type == QPainterPath::CurveToElement) {
            if (i + 2 >= count)
                return false;
            for (qint32 j = 1; j <= 2; ++j) {
                if (int32At(bytes, headerSize + (i + j) * elementSize)
                    != QPainterPath::CurveToDataElement)
                    return false;
            }
            i += 2;
        } else if (type != QPainterPath::MoveToElement && type != QPainterPath::LineToElement) {
            return false;
        }
    }

    const qsizetype trailer = headerSize + qsizetype(count) * elementSize;
    const qint32 subpathStart = int32At(bytes, trailer);
    const qint32 fillRule = int32At(bytes, trailer + 4);
    return subpathStart >= 0 && subpathStart < count
        && (fillRule == Qt::OddEvenFill || fillRule == Qt::WindingFill);
}

} // namespace

QString painterPathToString(const QPainterPath &path)
{
    QByteArray bytes;
    {
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream << path;
    }
    return QString::fromLatin1(bytes.toHex());
}

QPainterPath painterPathFromString(const QString &text)
{
    QPainterPath path;
    if (text.isEmpty())
        return path;
    const QByteArray bytes = QByteArray::fromHex(text.toLatin1());
    if (!isWellFormed(bytes))
        return path;
    QDataStream stream(bytes);
    stream >> path;
    return path;
}

} // namespace Utils
