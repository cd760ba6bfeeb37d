/*
 * Checks SimpleCrypt, a keyed byte scrambler, and the lookup in Application that supplies its key.
 * The tests scramble text with one instance, read it back with the same or a second one, and check
 * both the returned bytes and lastError(), because an empty result can mean an empty text as well
 * as a failure. They rely on a layout of a version byte, a flags byte and a scrambled part that
 * starts with one random byte. Each test builds its own ciphers, so they share no state and can
 * run in any order.
 */
#include "app/application.h"
#include "core/simplecrypt.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot of the same base name, which then runs once per row, so a new test or table has to be
// declared here to take part.
class tst_SimpleCrypt : public QObject
{
    Q_OBJECT

private slots:
    void fixedVectors_data();
    void fixedVectors();
    void roundTrip_data();
    void roundTrip();
    void sameTextGivesDifferentOutput();
    void compressionFlag_data();
    void compressionFlag();
    void tamperedPayloadFailsIntegrity();
    void tamperedSha1PayloadFailsIntegrity();
    void wrongVersion();
    void shortInput_data();
    void shortInput();
    void damagedCompressedDataIsNotEmptySuccess();
    void noKey();
    void applicationKeySetting();
};

using Policy = SimpleCrypt::CompressionPolicy;
using Check = SimpleCrypt::IntegrityCheck;

// Each row pins the exact output for one key, seed and pair of modes, so a change of the stored
// format shows up even when writing and reading still agree with each other. Enum values travel as
// int and are cast back through Policy and Check. The seeds carry the u suffix because a streamed
// value must have the type of its column.
void tst_SimpleCrypt::fixedVectors_data()
{
    QTest::addColumn<quint64>("key");
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("compression");
    QTest::addColumn<int>("integrity");
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("cipherHex");

    const quint64 appKey = Q_UINT64_C(0x5d1e07b2c4a9f318);
    const quint64 otherKey = Q_UINT64_C(0x0123456789abcdef);
    QTest::newRow("defaults, short text stays uncompressed")
            << appKey << 7u << int(SimpleCrypt::CompressWhenSmaller)
            << int(SimpleCrypt::ChecksumCheck) << QByteArray("INT. HOUSE - DAY")
            << QByteArray("0302f5dd911ce0b383feae12ee798ea99ae7bb09f9");
    // The five bytes are version, flags, one random byte and two checksum bytes, with no data
    // behind them.
    QTest::newRow("defaults, empty text is five bytes")
            << otherKey << 42u << int(SimpleCrypt::CompressWhenSmaller)
            << int(SimpleCrypt::ChecksumCheck) << QByteArray() << QByteArray("03024a872c");
    // The text is 6 * 20 = 120 bytes and the whole output only 26, so the compressed form is kept
    // and the flags byte becomes 03 instead of 02.
    QTest::newRow("defaults, repetitive text is compressed")
            << appKey << 1u << int(SimpleCrypt::CompressWhenSmaller)
            << int(SimpleCrypt::ChecksumCheck) << QByteArray("scene ").repeated(20)
            << QByteArray("0303fb57995defe88eab69b156dca3efa4d16fa707c32f3207c3");
    // The output has 32 bytes: 2 for version and flags, 1 random, 20 for the SHA-1 digest and 9
    // for the text.
    QTest::newRow("sha1, never compressed")
            << otherKey << 99u << int(SimpleCrypt::CompressNever) << int(SimpleCrypt::Sha1Check)
            << QByteArray("FADE OUT.")
            << QByteArray("03046329528276be04914c33b406e18793866733b6c2131072379d7094487b10");
    QTest::newRow("no integrity block")
            << otherKey << 5u << int(SimpleCrypt::CompressNever)
            << int(SimpleCrypt::NoIntegrityCheck) << QByteArray("FADE IN:")
            << QByteArray("030047cc26ebc9acc6895c");
}

void tst_SimpleCrypt::fixedVectors()
{
    QFETCH(quint64, key);
    QFETCH(quint32, seed);
    QFETCH(int, compression);
    QFETCH(int, integrity);
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, cipherHex);

    SimpleCrypt writer(key);
    writer.setCompressionMode(Policy(compression));
    writer.setIntegrityProtectionMode(Check(integrity));
    writer.setRandomSeed(seed);
    // toHex() writes lowercase digits, so the vectors must be lowercase too. The seed has to be
    // set before this call, since it fixes the random byte and with it the bytes that follow.
    QCOMPARE(writer.encrypt(plain).toHex(), cipherHex);
    QCOMPARE(writer.lastError(), SimpleCrypt::NoError);

    // Reading needs only the key: the flags byte says how the payload was stored.
    SimpleCrypt reader(key);
    QCOMPARE(reader.decrypt(QByteArray::fromHex(cipherHex)), plain);
    QCOMPARE(reader.lastError(), SimpleCrypt::NoError);
}

void tst_SimpleCrypt::roundTrip_data()
{
    QTest::addColumn<int>("compression");
    QTest::addColumn<int>("integrity");
    QTest::addColumn<QByteArray>("plain");

    // 37 is odd, so i * 37 modulo 256 passes through all 256 byte values, zero included, before it
    // repeats. Code that stopped at a zero byte would fail at once, as the first byte is 0.
    QByteArray binary;
    for (int i = 0; i < 1000; ++i)
        binary.append(char((i * 37) & 0xff));
    const QByteArray devanagari = QStringLiteral("नमस्ते दुनिया").toUtf8();

    QTest::newRow("binary, defaults") << int(SimpleCrypt::CompressWhenSmaller)
                                      << int(SimpleCrypt::ChecksumCheck) << binary;
    QTest::newRow("utf-8, always compressed, sha1")
            << int(SimpleCrypt::CompressAlways) << int(SimpleCrypt::Sha1Check) << devanagari;
    // The two empty rows make sure that an empty text comes back as a success with NoError, with
    // and without compression.
    QTest::newRow("empty, always compressed")
            << int(SimpleCrypt::CompressAlways) << int(SimpleCrypt::ChecksumCheck) << QByteArray();
    QTest::newRow("empty, no integrity")
            << int(SimpleCrypt::CompressNever) << int(SimpleCrypt::NoIntegrityCheck) << QByteArray();
}

void tst_SimpleCrypt::roundTrip()
{
    QFETCH(int, compression);
    QFETCH(int, integrity);
    QFETCH(QByteArray, plain);

    // No seed is set, so nothing below may depend on particular output bytes.
    SimpleCrypt cipher(Q_UINT64_C(0x1122334455667788));
    cipher.setCompressionMode(Policy(compression));
    cipher.setIntegrityProtectionMode(Check(integrity));
    const QByteArray scrambled = cipher.encrypt(plain);
    // Version, flags and random byte are written even for an empty text, so an empty result here
    // means that encrypt() failed.
    QVERIFY(!scrambled.isEmpty());
    QCOMPARE(cipher.decrypt(scrambled), plain);
    QCOMPARE(cipher.lastError(), SimpleCrypt::NoError);
}

void tst_SimpleCrypt::sameTextGivesDifferentOutput()
{
    SimpleCrypt cipher(Q_UINT64_C(0x5d1e07b2c4a9f318));
    // A fixed seed makes both random bytes the same in every run. Left to chance, two draws of a
    // single byte could be equal and the test would fail now and then.
    cipher.setRandomSeed(3);
    const QByteArray plain("EXT. BEACH - NIGHT");
    const QByteArray first = cipher.encrypt(plain);
    const QByteArray second = cipher.encrypt(plain);
    QCOMPARE(first.size(), second.size());
    // The leading random bytes differ, and the chain carries that through every later byte.
    QVERIFY(first.at(2) != second.at(2));
    // Index 2 is the first scrambled byte; version and flags before it are equal in both outputs.
    for (qsizetype i = 2; i < first.size(); ++i)
        QVERIFY2(first.at(i) != second.at(i), qPrintable(QString::number(i)));
    QCOMPARE(cipher.decrypt(first), plain);
    QCOMPARE(cipher.decrypt(second), plain);
}

void tst_SimpleCrypt::compressionFlag_data()
{
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<bool>("compressed");
    QTest::newRow("repetitive") << QByteArray(500, 'a') << true;
    // Two bytes cannot shrink, since the compressed form carries a length prefix and a zlib header
    // of its own.
    QTest::newRow("short") << QByteArray("Hi") << false;
}

void tst_SimpleCrypt::compressionFlag()
{
    QFETCH(QByteArray, plain);
    QFETCH(bool, compressed);
    SimpleCrypt cipher(Q_UINT64_C(0x5d1e07b2c4a9f318));
    const QByteArray scrambled = cipher.encrypt(plain);
    QCOMPARE(bool(scrambled.at(1) & 0x01), compressed);
    // The checksum bit is expected in both rows because no integrity mode was chosen, which makes
    // ChecksumCheck the default.
    QVERIFY(scrambled.at(1) & 0x02);
}

void tst_SimpleCrypt::tamperedPayloadFailsIntegrity()
{
    SimpleCrypt cipher(Q_UINT64_C(0x5d1e07b2c4a9f318));
    const QByteArray plain("INT. HOUSE - DAY");
    const QByteArray scrambled = cipher.encrypt(plain);
    // Changes one bit in one byte at a time, always starting from the intact copy. Bytes 0 and 1
    // are left out because they are not part of the scrambled payload: a changed version, for
    // example, is reported as BadVersion.
    for (qsizetype i = 2; i < scrambled.size(); ++i) {
        QByteArray tampered = scrambled;
        tampered[i] = char(tampered.at(i) ^ 0x10);
        QVERIFY(cipher.decrypt(tampered).isEmpty());
        QCOMPARE(cipher.lastError(), SimpleCrypt::IntegrityFailure);
    }
    QByteArray truncated = scrambled;
    truncated.chop(1);
    QVERIFY(cipher.decrypt(truncated).isEmpty());
    QCOMPARE(cipher.lastError(), SimpleCrypt::IntegrityFailure);
}

void tst_SimpleCrypt::tamperedSha1PayloadFailsIntegrity()
{
    SimpleCrypt cipher(Q_UINT64_C(0x0123456789abcdef));
    cipher.setIntegrityProtectionMode(SimpleCrypt::Sha1Check);
    QByteArray scrambled = cipher.encrypt(QByteArray("FADE OUT."));
    // The last byte belongs to the text and not to the digest, so this shows that the digest
    // covers the data to its end.
    scrambled[scrambled.size() - 1] = char(scrambled.at(scrambled.size() - 1) ^ 0x01);
    QVERIFY(cipher.decrypt(scrambled).isEmpty());
    QCOMPARE(cipher.lastError(), SimpleCrypt::IntegrityFailure);

    // A Sha1 payload shorter than the digest.
    SimpleCrypt shortReader(Q_UINT64_C(0x0123456789abcdef));
    // Flags byte 04 selects the SHA-1 check, yet only four bytes follow where the digest alone
    // needs 20. The reader gets no mode setting, so the flags byte decides.
    QVERIFY(shortReader.decrypt(QByteArray::fromHex("030401020304")).isEmpty());
    QCOMPARE(shortReader.lastError(), SimpleCrypt::IntegrityFailure);
}

void tst_SimpleCrypt::wrongVersion()
{
    SimpleCrypt cipher(Q_UINT64_C(0x5d1e07b2c4a9f318));
    QByteArray scrambled = cipher.encrypt(QByteArray("INT. HOUSE - DAY"));
    scrambled[0] = 2;
    // The expected warning must be registered before the call that prints it, and the test fails
    // if it does not appear with exactly this text.
    QTest::ignoreMessage(QtWarningMsg, "Invalid version or not a cyphertext.");
    QVERIFY(cipher.decrypt(scrambled).isEmpty());
    QCOMPARE(cipher.lastError(), SimpleCrypt::BadVersion);
}

// Each input ends before a complete checksum block: the longest has one byte after the flags,
// where the random byte and two checksum bytes are needed.
void tst_SimpleCrypt::shortInput_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("version only") << QByteArray::fromHex("03");
    QTest::newRow("version and flags") << QByteArray::fromHex("0302");
    QTest::newRow("no room for the checksum") << QByteArray::fromHex("030211");
}

void tst_SimpleCrypt::shortInput()
{
    QFETCH(QByteArray, input);
    SimpleCrypt cipher(Q_UINT64_C(0x5d1e07b2c4a9f318));
    // A previous success must not make a short input look like one.
    QVERIFY(!cipher.encrypt(QByteArray("x")).isEmpty());
    QCOMPARE(cipher.lastError(), SimpleCrypt::NoError);
    QVERIFY(cipher.decrypt(input).isEmpty());
    QCOMPARE(cipher.lastError(), SimpleCrypt::IntegrityFailure);
}

void tst_SimpleCrypt::damagedCompressedDataIsNotEmptySuccess()
{
    // A payload whose checksum matches but whose zlib stream is garbage.
    SimpleCrypt writer(Q_UINT64_C(0x5d1e07b2c4a9f318));
    writer.setCompressionMode(SimpleCrypt::CompressNever);
    // qUncompress() reads the first four bytes as the big-endian length of the result, here 16,
    // and then finds no valid zlib stream.
    const QByteArray garbage = QByteArray::fromHex("00000010deadbeefdeadbeef");
    QByteArray scrambled = writer.encrypt(garbage);
    // The checksum covers the stored payload but not the flags byte, so setting this bit leaves
    // the checksum valid and the failure can only come from decompression.
    scrambled[1] = char(scrambled.at(1) | 0x01); // claim it is compressed

    SimpleCrypt reader(Q_UINT64_C(0x5d1e07b2c4a9f318));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^qUncompress")));
    QVERIFY(reader.decrypt(scrambled).isEmpty());
    QCOMPARE(reader.lastError(), SimpleCrypt::IntegrityFailure);
}

void tst_SimpleCrypt::noKey()
{
    SimpleCrypt cipher(0);
    QTest::ignoreMessage(QtWarningMsg, "No key set.");
    QVERIFY(cipher.encrypt(QByteArray("text")).isEmpty());
    QCOMPARE(cipher.lastError(), SimpleCrypt::NoKey);

    SimpleCrypt keyed(Q_UINT64_C(0x5d1e07b2c4a9f318));
    const QByteArray scrambled = keyed.encrypt(QByteArray("text"));
    // One ignoreMessage() call covers one message, so the decrypt() below needs its own.
    QTest::ignoreMessage(QtWarningMsg, "No key set.");
    QVERIFY(cipher.decrypt(scrambled).isEmpty());
    QCOMPARE(cipher.lastError(), SimpleCrypt::NoKey);
}

void tst_SimpleCrypt::applicationKeySetting()
{
    // A temporary directory keeps the test away from real user settings and starts it with no key
    // stored.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);

    // With nothing stored, the lookup falls back to the built-in key.
    QCOMPARE(Application::byteCipherKey(&settings), Q_UINT64_C(0x5d1e07b2c4a9f318));

    settings.setValue(QStringLiteral("Application/byteCipherKey"), QStringLiteral("0x0123456789abcdef"));
    QCOMPARE(Application::byteCipherKey(&settings), Q_UINT64_C(0x0123456789abcdef));

    // Text that does not parse as hex gives the built-in key again, not an error or zero. The
    // value stays stored, so the reader further down also gets the built-in key while the writer
    // uses the other one.
    settings.setValue(QStringLiteral("Application/byteCipherKey"), QStringLiteral("not hex"));
    QCOMPARE(Application::byteCipherKey(&settings), Q_UINT64_C(0x5d1e07b2c4a9f318));

    // Text scrambled under an overriding key reads back only with that key.
    SimpleCrypt writer(Q_UINT64_C(0x0123456789abcdef));
    // A wrong key is noticed only through the two checksum bytes, which could match by chance. The
    // fixed seed gives the same result in every run.
    writer.setRandomSeed(11);
    const QByteArray scrambled = writer.encrypt(QByteArray("draft text"));
    SimpleCrypt reader(Application::byteCipherKey(&settings));
    QVERIFY(reader.decrypt(scrambled).isEmpty());
    QCOMPARE(reader.lastError(), SimpleCrypt::IntegrityFailure);
}

// Creates a QCoreApplication, so no display is needed. The .moc include below is required because
// a Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(tst_SimpleCrypt)
#include "tst_simplecrypt.moc"
