/*
 * Turns a byte string into a scrambled, self-describing one and back. encrypt() compresses, adds
 * the integrity block, prepends a random byte and scrambles, then puts two plain header bytes in
 * front; decrypt() undoes these steps in reverse order. Both need the key bytes prepared by the
 * constructor, and both set the last error on every return, so it describes the latest call only.
 */
#include "simplecrypt.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDateTime>
#include <QIODevice>
#include <QtEndian>

namespace {

constexpr char FormatVersion = 3;
constexpr char FlagCompressed = 0x01;
constexpr char FlagChecksum = 0x02;
constexpr char FlagSha1 = 0x04;
constexpr int Sha1Size = 20;

// QDataStream writes the 16-bit checksum as two bytes, high byte first, whatever the platform;
// decrypt() reads it back as big-endian.
QByteArray checksumBytes(const QByteArray &data)
{
    QByteArray block;
    QDataStream stream(&block, QIODevice::WriteOnly);
    stream << qChecksum(data);
    return block;
}

} // namespace

SimpleCrypt::SimpleCrypt(quint64 key)
    : m_key(key),
      m_random(quint32(QDateTime::currentMSecsSinceEpoch() & 0xFFFF))
{
    if (key == 0)
        return;
    m_keyBytes.reserve(8);
    // The lowest byte comes first, so key 0x0102 gives 02 01 and six zero bytes. For key 0 the
    // list stays empty, which encrypt() and decrypt() take as no key.
    for (int i = 0; i < 8; ++i)
        m_keyBytes.append(char((key >> (8 * i)) & 0xff));
}

QByteArray SimpleCrypt::encrypt(const QByteArray &plainText)
{
    if (m_keyBytes.isEmpty()) {
        qWarning("No key set.");
        m_lastError = NoKey;
        return QByteArray();
    }

    QByteArray data = plainText;
    char flags = 0;

    if (m_compression == CompressAlways) {
        data = qCompress(data, 9);
        flags |= FlagCompressed;
    } else if (m_compression == CompressWhenSmaller) {
        // Short input often grows, as qCompress adds a four-byte length and zlib framing; it is
        // then kept as it was, with the flag unset.
        const QByteArray compressed = qCompress(data, 9);
        if (compressed.size() < data.size()) {
            data = compressed;
            flags |= FlagCompressed;
        }
    }

    // The block covers the data as stored, after any compression, so decrypt() can check it before
    // it uncompresses.
    QByteArray block;
    if (m_integrity == ChecksumCheck) {
        block = checksumBytes(data);
        flags |= FlagChecksum;
    } else if (m_integrity == Sha1Check) {
        block = QCryptographicHash::hash(data, QCryptographicHash::Sha1);
        flags |= FlagSha1;
    }

    QByteArray payload;
    payload.reserve(1 + block.size() + data.size());
    // Through the chaining below, this byte affects every byte after it, so equal texts can give
    // different output.
    payload.append(char(m_random.generate() & 0xff));
    payload.append(block);
    payload.append(data);

    const int keyCount = m_keyBytes.size();
    char previous = 0;
    for (qsizetype i = 0; i < payload.size(); ++i) {
        // Each byte is mixed with its key byte and the scrambled byte before it. With key bytes 02
        // 01, the input 10 41 (hex) becomes 12, then 41 ^ 01 ^ 12 = 52.
        payload[i] = char(payload.at(i) ^ m_keyBytes.at(i % keyCount) ^ previous);
        previous = payload.at(i);
    }

    QByteArray result;
    result.reserve(2 + payload.size());
    result.append(FormatVersion);
    result.append(flags);
    result.append(payload);
    m_lastError = NoError;
    return result;
}

QByteArray SimpleCrypt::decrypt(const QByteArray &cipherText)
{
    if (m_keyBytes.isEmpty()) {
        qWarning("No key set.");
        m_lastError = NoKey;
        return QByteArray();
    }

    // Version, flags and the random byte at least; anything shorter was cut off.
    if (cipherText.size() < 3) {
        m_lastError = IntegrityFailure;
        return QByteArray();
    }

    if (cipherText.at(0) != FormatVersion) {
        m_lastError = BadVersion;
        qWarning("Invalid version or not a cyphertext.");
        return QByteArray();
    }

    // The flags in the header decide how to read the payload; the modes set on this instance play
    // no part.
    const char flags = cipherText.at(1);
    QByteArray payload = cipherText.mid(2);

    const int keyCount = m_keyBytes.size();
    char previous = 0;
    for (qsizetype i = 0; i < payload.size(); ++i) {
        // The scrambled byte is saved before it is overwritten, because the next step needs it and
        // not the plain one: 52 ^ 01 ^ 12 gives 41 again.
        const char current = payload.at(i);
        payload[i] = char(current ^ m_keyBytes.at(i % keyCount) ^ previous);
        previous = current;
    }
    payload.remove(0, 1);

    QByteArray data;
    if (flags & FlagChecksum) {
        if (payload.size() < 2) {
            m_lastError = IntegrityFailure;
            return QByteArray();
        }
        const quint16 stored = qFromBigEndian<quint16>(payload.constData());
        data = payload.mid(2);
        if (qChecksum(data) != stored) {
            m_lastError = IntegrityFailure;
            return QByteArray();
        }
    } else if (flags & FlagSha1) {
        if (payload.size() < Sha1Size) {
            m_lastError = IntegrityFailure;
            return QByteArray();
        }
        const QByteArray stored = payload.left(Sha1Size);
        data = payload.mid(Sha1Size);
        if (QCryptographicHash::hash(data, QCryptographicHash::Sha1) != stored) {
            m_lastError = IntegrityFailure;
            return QByteArray();
        }
    } else {
        data = payload;
    }

    if (flags & FlagCompressed) {
        // qUncompress answers damaged input with an empty array, which must not pass for an
        // empty plain text: only a stored length of 0 may give one.
        const bool storedEmpty = data.size() >= 4 && qFromBigEndian<quint32>(data.constData()) == 0;
        data = qUncompress(data);
        if (data.isEmpty() && !storedEmpty) {
            m_lastError = IntegrityFailure;
            return QByteArray();
        }
    }

    m_lastError = NoError;
    return data;
}
