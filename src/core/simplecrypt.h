#pragma once

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>

// Byte cipher: scrambles a byte string with a 64-bit key into a self-describing form and back.
// It keeps casual readers out of stored data; it is not a safeguard against a determined one.
//
// Output: version byte 3, a flags byte (0x01 compressed, 0x02 CRC-16 checksum, 0x04 SHA-1
// digest), then the payload (one random byte, the integrity block, the data) scrambled with a
// chained XOR against the key bytes. One instance is used by one thread at a time.
class SimpleCrypt
{
public:
    enum CompressionPolicy { CompressWhenSmaller = 0, CompressAlways = 1, CompressNever = 2 };
    enum IntegrityCheck { NoIntegrityCheck = 0, ChecksumCheck = 1, Sha1Check = 2 };
    enum CipherError { NoError = 0, NoKey = 1, BadVersion = 2, IntegrityFailure = 3 };

    // A key of 0 counts as no key: every call then fails with NoKey.
    explicit SimpleCrypt(quint64 key);

    quint64 key() const { return m_key; }

    CompressionPolicy compressionMode() const { return m_compression; }
    void setCompressionMode(CompressionPolicy mode) { m_compression = mode; }

    IntegrityCheck integrityProtectionMode() const { return m_integrity; }
    void setIntegrityProtectionMode(IntegrityCheck mode) { m_integrity = mode; }

    // Reseeds the source of the random leading byte, for reproducible output.
    void setRandomSeed(quint32 seed) { m_random.seed(seed); }

    // The scrambled form of plainText; empty on error (see lastError()).
    QByteArray encrypt(const QByteArray &plainText);

    // The original bytes of cipherText; empty on error. An empty plain text also gives an
    // empty result, with lastError() NoError.
    QByteArray decrypt(const QByteArray &cipherText);

    CipherError lastError() const { return m_lastError; }

private:
    quint64 m_key = 0;
    QList<char> m_keyBytes;
    CompressionPolicy m_compression = CompressWhenSmaller;
    IntegrityCheck m_integrity = ChecksumCheck;
    CipherError m_lastError = NoError;
    QRandomGenerator m_random;
};
