/*
 * Exercises a static key-value store kept in an enciphered file, and session objects that share
 * their values with each other. Setting a value under a plain key also writes a companion key
 * ending in $timestamp, and setting an invalid QVariant removes both. The store is shared by all
 * tests here, so keys one test leaves behind are still there for the next, and the test that
 * counts entries clears the store first. Disk tests write through setValue and then decode the
 * file with readFile, so they check what reached the disk and not what is held in memory.
 */
#include "app/application.h"
#include "app/localstore.h"
#include "app/session.h"

#include <QFile>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

class tst_LocalStore : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these slots in the order they are declared. A slot ending in _data supplies the
    // rows for the slot of the same name without that ending.
    void writesAreTimestamped();
    void removingAKeyRemovesItsTimestamp();
    void resolve_data();
    void resolve();
    void fileIsReadBackWithTypes();
    void fileIsEnciphered();
    void removingTheLastKeyReachesTheDisk();
    void fileIsPrivateToItsOwner();
    void unreadableFilesGiveAnEmptyStore_data();
    void unreadableFilesGiveAnEmptyStore();

    void sessionAnnouncesChangesOnEveryInstance();
};

void tst_LocalStore::writesAreTimestamped()
{
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    LocalStore::setValue(QStringLiteral("a"), QStringLiteral("x"));
    const qint64 after = QDateTime::currentMSecsSinceEpoch();

    QCOMPARE(LocalStore::value(QStringLiteral("a")), QVariant(QStringLiteral("x")));
    const qint64 stamp = LocalStore::value(QStringLiteral("a$timestamp")).toLongLong();
    // Both bounds are inclusive because the write can fall in the same millisecond as either clock
    // reading.
    QVERIFY(stamp >= before && stamp <= after);
    const QDateTime when = LocalStore::valueTimestamp(QStringLiteral("a"));
    QCOMPARE(when.toMSecsSinceEpoch(), stamp);
    // Milliseconds since the epoch are equal whatever the time zone, so the comparison above would
    // not notice a UTC result.
    QCOMPARE(when.timeSpec(), Qt::LocalTime);
    QVERIFY(!LocalStore::valueTimestamp(QStringLiteral("a$timestamp")).isValid());
    QVERIFY(!LocalStore::valueTimestamp(QStringLiteral("never written")).isValid());

    // A timestamp key gets no companion of its own.
    LocalStore::setValue(QStringLiteral("b$timestamp"), 5);
    QCOMPARE(LocalStore::value(QStringLiteral("b$timestamp")).toInt(), 5);
    QVERIFY(!LocalStore::value(QStringLiteral("b$timestamp$timestamp")).isValid());
    QVERIFY(!LocalStore::value(QStringLiteral("b")).isValid());
    // The second argument is the fallback for a key without a value; a stored b$timestamp does not
    // make b count as stored.
    QCOMPARE(LocalStore::value(QStringLiteral("b"), 7).toInt(), 7);
    LocalStore::setValue(QStringLiteral("b$timestamp"), QVariant());
}

void tst_LocalStore::removingAKeyRemovesItsTimestamp()
{
    LocalStore::setValue(QStringLiteral("gone"), 1);
    // Shows that the timestamp existed, so that its absence after the removal means something.
    QVERIFY(LocalStore::value(QStringLiteral("gone$timestamp")).isValid());
    LocalStore::setValue(QStringLiteral("gone"), QVariant());
    QVERIFY(!LocalStore::value(QStringLiteral("gone")).isValid());
    QVERIFY(!LocalStore::value(QStringLiteral("gone$timestamp")).isValid());
    QVERIFY(!LocalStore::valueTimestamp(QStringLiteral("gone")).isValid());
}

void tst_LocalStore::resolve_data()
{
    QTest::addColumn<QJsonObject>("input");
    QTest::addColumn<QJsonObject>("expected");
    QTest::newRow("empty") << QJsonObject() << QJsonObject();
    // A string starting with $ names a key: $resolveA becomes x, which resolve() stores before
    // each row. $none has no stored value and becomes null, while the number and the plain string
    // pass through.
    QTest::newRow("stored, unstored and plain")
        << QJsonObject { { "t", "$resolveA" }, { "n", 3 }, { "s", "plain" }, { "m", "$none" } }
        << QJsonObject { { "t", "x" }, { "n", 3 }, { "s", "plain" }, { "m", QJsonValue::Null } };
    // Only values directly in the object are replaced; the same $resolveA inside an object or an
    // array stays as text.
    QTest::newRow("nested values are kept")
        << QJsonObject { { "o", QJsonObject { { "t", "$resolveA" } } },
               { "l", QJsonArray { "$resolveA" } } }
        << QJsonObject { { "o", QJsonObject { { "t", "$resolveA" } } },
               { "l", QJsonArray { "$resolveA" } } };
    QTest::newRow("stored list") << QJsonObject { { "l", "$resolveList" } }
                                 << QJsonObject { { "l", QJsonArray { "p", "q" } } };
}

void tst_LocalStore::resolve()
{
    QFETCH(QJsonObject, input);
    QFETCH(QJsonObject, expected);
    LocalStore::setValue(QStringLiteral("resolveA"), QStringLiteral("x"));
    LocalStore::setValue(QStringLiteral("resolveList"), QStringList { "p", "q" });
    QCOMPARE(LocalStore::resolve(input), expected);
}

void tst_LocalStore::fileIsReadBackWithTypes()
{
    const QJsonArray docs { QJsonObject { { "location", "a/" }, { "title", "Intro" } } };
    LocalStore::setValue(QStringLiteral("typedString"), QStringLiteral("text"));
    LocalStore::setValue(QStringLiteral("typedUrl"), QUrl(QStringLiteral("https://h/guide/")));
    // Deliberately not in sorted order, so a list that came back sorted would fail the comparison.
    LocalStore::setValue(QStringLiteral("typedList"), QStringList { "b/", "a/" });
    LocalStore::setValue(QStringLiteral("typedDocs"), docs);
    // 2^40 is 1099511627776, too large for 32 bits, so a value narrowed to int on its way through
    // the file would show.
    LocalStore::setValue(QStringLiteral("typedNumber"), qint64(1) << 40);

    // What the next process reads: every key, with its type.
    const QMap<QString, QVariant> read
        = LocalStore::readFile(LocalStore::filePath(), Application::byteCipherKey(nullptr));
    QCOMPARE(read.value("typedString"), QVariant(QStringLiteral("text")));
    // The type is compared as well as the value, since a plain string would also convert to this
    // URL with toUrl().
    QCOMPARE(read.value("typedUrl").typeId(), QMetaType::QUrl);
    QCOMPARE(read.value("typedUrl").toUrl(), QUrl(QStringLiteral("https://h/guide/")));
    QCOMPARE(read.value("typedList").typeId(), QMetaType::QStringList);
    QCOMPARE(read.value("typedList").toStringList(), (QStringList { "b/", "a/" }));
    QCOMPARE(read.value("typedDocs").typeId(), QMetaType::QJsonArray);
    QCOMPARE(read.value("typedDocs").toJsonArray(), docs);
    QCOMPARE(read.value("typedNumber").toLongLong(), qint64(1) << 40);
    QCOMPARE(read.value("typedString$timestamp").typeId(), QMetaType::LongLong);
    for (const QString &key : read.keys())
        QCOMPARE(read.value(key), LocalStore::value(key));
    QCOMPARE(read.size(), read.keys().size());
}

void tst_LocalStore::fileIsEnciphered()
{
    LocalStore::setValue(QStringLiteral("secretWord"), QStringLiteral("plainly visible"));
    QFile file(LocalStore::filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(!bytes.isEmpty());
    QVERIFY(!bytes.contains("secretWord"));
    QVERIFY(!bytes.contains(QStringLiteral("secretWord").toUtf8()));
    // Another key cannot read it.
    QVERIFY(LocalStore::readFile(LocalStore::filePath(), 0x1234).isEmpty());
}

void tst_LocalStore::removingTheLastKeyReachesTheDisk()
{
    const QStringList keys
        = LocalStore::readFile(LocalStore::filePath(), Application::byteCipherKey(nullptr)).keys();
    // The list is a copy taken from the file, so removing while looping is fine. It holds
    // timestamp keys too: removing a takes a$timestamp with it, and the later turn for a$timestamp
    // then removes a key that is already gone.
    for (const QString &key : keys)
        LocalStore::setValue(key, QVariant());
    LocalStore::setValue(QStringLiteral("last"), 1);
    QCOMPARE(
        LocalStore::readFile(LocalStore::filePath(), Application::byteCipherKey(nullptr)).size(),
        2);

    // Two entries were on disk, last and last$timestamp. The file must still exist afterwards,
    // because readFile also gives an empty map for a missing file and emptiness alone would not
    // show that an empty store was written.
    LocalStore::setValue(QStringLiteral("last"), QVariant());
    QVERIFY(QFile::exists(LocalStore::filePath()));
    QVERIFY(LocalStore::readFile(LocalStore::filePath(), Application::byteCipherKey(nullptr))
                .isEmpty());
}

void tst_LocalStore::fileIsPrivateToItsOwner()
{
    // Also when a file of an earlier version was readable by everyone.
    QFile::setPermissions(LocalStore::filePath(),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
            | QFileDevice::ReadOther);
    LocalStore::setValue(QStringLiteral("private"), 1);
    const QFileDevice::Permissions permissions = QFile::permissions(LocalStore::filePath());
    QVERIFY(permissions.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // Only group and other bits are compared; QFile::permissions may also report the bits of the
    // current user, which would break a comparison of the whole value.
    QCOMPARE(permissions
            & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther),
        QFileDevice::Permissions());
    LocalStore::setValue(QStringLiteral("private"), QVariant());
}

void tst_LocalStore::unreadableFilesGiveAnEmptyStore_data()
{
    QTest::addColumn<QByteArray>("content");
    // With a cut of 0 the content is written as it stands. Otherwise the test makes a valid file
    // itself and drops that many bytes from its end.
    QTest::addColumn<int>("cut");
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("not enciphered") << QByteArray("just some text") << 0;
    QTest::newRow("truncated") << QByteArray() << 7;
}

void tst_LocalStore::unreadableFilesGiveAnEmptyStore()
{
    QFETCH(QByteArray, content);
    QFETCH(int, cut);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("localstore.db"));
    if (cut > 0) {
        // Written with the same key, 99, that reads it below, so the empty result comes from the
        // missing 7 bytes and not from a wrong key.
        QVERIFY(
            LocalStore::writeFile(path, { { "k", QStringLiteral("a long enough value") } }, 99));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        content = file.readAll();
        content.chop(cut);
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closing flushes the buffered bytes. Without it readFile could find a file still empty and
    // the check would pass for the wrong reason.
    file.close();
    QVERIFY(LocalStore::readFile(path, 99).isEmpty());
    QVERIFY(LocalStore::readFile(dir.filePath(QStringLiteral("missing.db")), 99).isEmpty());
}

void tst_LocalStore::sessionAnnouncesChangesOnEveryInstance()
{
    Session one;
    Session two;
    QSignalSpy oneSpy(&one, &Session::changed);
    QSignalSpy twoSpy(&two, &Session::changed);

    one.set(QStringLiteral("k"), 1);
    QCOMPARE(oneSpy.count(), 1);
    QCOMPARE(twoSpy.count(), 1);
    QCOMPARE(twoSpy.constFirst().at(0).toString(), QStringLiteral("k"));
    QCOMPARE(twoSpy.constFirst().at(1), QVariant(1));
    QCOMPARE(two.get(QStringLiteral("k")), QVariant(1));

    // Setting the value a key already has announces nothing, even from the other instance; nor
    // does unsetting an absent key below.
    two.set(QStringLiteral("k"), 1);
    QCOMPARE(oneSpy.count(), 1);

    one.unset(QStringLiteral("absent"));
    QCOMPARE(oneSpy.count(), 1);

    two.unset(QStringLiteral("k"));
    QCOMPARE(oneSpy.count(), 2);
    QCOMPARE(twoSpy.count(), 2);
    // A removal is announced with an invalid QVariant as the new value.
    QVERIFY(!oneSpy.last().at(1).isValid());
    QVERIFY(!one.get(QStringLiteral("k")).isValid());

    {
        // Destroyed at once, so the next change must reach the remaining instances without
        // touching this one. The third signal for two follows the set and the unset of k.
        Session gone;
    }
    one.set(QStringLiteral("later"), QStringLiteral("v"));
    QCOMPARE(twoSpy.count(), 3);
}

QTEST_GUILESS_MAIN(tst_LocalStore)
#include "tst_localstore.moc"
