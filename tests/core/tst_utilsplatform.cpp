/*
 * Exercises the platform helpers and the persistent environment store against a throwaway home
 * directory. The start-up step points HOME at that directory, so the path and store tests that
 * follow write beneath it and not in the real home. Version, architecture and modifier rules are
 * fed from tables, which lets one machine check what other systems would report. The environment
 * tests share one store file and the process environment, so they use separate variable names to
 * keep out of each other's way.
 */
#include "core/utilsplatform.h"
#include "core/utilssystemenvironment.h"

#include <QDir>
#include <QOperatingSystemVersion>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// QtTest runs the private slots in declaration order, with initTestCase first. A slot ending in
// _data fills the rows for the slot of the same name without that ending, which then runs once per
// row.
class tst_UtilsPlatform : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void platformType();
    void osVersionRule_data();
    void osVersionRule();
    void osVersionOfThisMachine();
    void architecture_data();
    void architecture();
    void settingsPathsFollowHome();
    void configPathCreatesFolder();
    void modifierDescription_data();
    void modifierDescription();
    void environmentRoundTrip();
    void environmentGetIgnoresProcessEnvironment();
    void environmentRefusesUnusableNames();

private:
    // Deletes its folder when the test object is destroyed, so it has to be a member: HOME points
    // into it until the last test has run.
    QTemporaryDir m_home;
};

void tst_UtilsPlatform::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", QFile::encodeName(m_home.path()));
    // Proves that Qt picked up the new HOME. A failure here makes QtTest skip the remaining tests,
    // so none of them goes on to write to another home.
    QCOMPARE(QDir::homePath(), QDir(m_home.path()).absolutePath());
}

void tst_UtilsPlatform::platformType()
{
    // These expectations hold for a Linux desktop build; another platform needs its own values.
    QCOMPARE(Utils::Platform::type(), Utils::Platform::LinuxDesktop);
    QCOMPARE(Utils::Platform::typeString(), QStringLiteral("Linux"));
    QVERIFY(Utils::Platform::isLinuxDesktop());
    QVERIFY(!Utils::Platform::isWindowsDesktop());
    QVERIFY(!Utils::Platform::isMacOSDesktop());
    QCOMPARE(Utils::Platform::qtVersionString(), QStringLiteral(QT_VERSION_STR));
}

void tst_UtilsPlatform::osVersionRule_data()
{
    QTest::addColumn<QOperatingSystemVersion>("reported");
    QTest::addColumn<QString>("productVersion");
    QTest::addColumn<QList<int>>("expected");
    QTest::addColumn<QString>("expectedString");

    // On Windows 10 and later the build number moves to second place: 10.0.19045 becomes 10,
    // 19045, 0.
    const auto windows = QOperatingSystemVersion::Windows;
    QTest::newRow("Windows 10")
            << QOperatingSystemVersion(windows, 10, 0, 19045) << "10" << QList<int>{ 10, 19045, 0 }
            << "10.19045.0";
    // Windows 11 still reports major version 10, so the build decides: 22000 is the first that
    // counts as 11, while 19045 above stays 10.
    QTest::newRow("Windows 11 from build 22000")
            << QOperatingSystemVersion(windows, 10, 0, 22000) << "11" << QList<int>{ 11, 22000, 0 }
            << "11.22000.0";
    QTest::newRow("Windows 11 build 22631")
            << QOperatingSystemVersion(windows, 10, 0, 22631) << "11" << QList<int>{ 11, 22631, 0 }
            << "11.22631.0";
    // Older Windows keeps its reported numbers, and the product name "7" does not replace the 6.
    QTest::newRow("Windows 7") << QOperatingSystemVersion(windows, 6, 1, 7601) << "7"
                               << QList<int>{ 6, 1, 7601 } << "6.1.7601";
    // No micro version is given here, and the missing part has to come out as 0.
    QTest::newRow("macOS") << QOperatingSystemVersion(QOperatingSystemVersion::MacOS, 14, 2)
                           << "14.2" << QList<int>{ 14, 2, 0 } << "14.2.0";
    // A reported major of -1 means no usable version, so the product text "12" is parsed and
    // padded with zeros.
    QTest::newRow("Linux: the distribution's version")
            << QOperatingSystemVersion(QOperatingSystemVersion::Unknown, -1) << "12"
            << QList<int>{ 12, 0, 0 } << "12.0.0";
    // Text without a number gives three zeros, and the string form then falls back to that text
    // instead of "0.0.0".
    QTest::newRow("Linux: a rolling distribution")
            << QOperatingSystemVersion(QOperatingSystemVersion::Unknown, -1) << "unknown"
            << QList<int>{ 0, 0, 0 } << "unknown";
}

void tst_UtilsPlatform::osVersionRule()
{
    QFETCH(QOperatingSystemVersion, reported);
    QFETCH(QString, productVersion);
    QFETCH(QList<int>, expected);
    QFETCH(QString, expectedString);

    const QList<int> version = Utils::Platform::osVersionFrom(reported, productVersion);
    QCOMPARE(version, expected);
    // The list just computed is passed on, so this checks both functions chained together.
    QCOMPARE(Utils::Platform::osVersionStringFrom(version, productVersion), expectedString);
}

void tst_UtilsPlatform::osVersionOfThisMachine()
{
    // The real version differs between machines, so just the shape of the result can be checked.
    const QList<int> version = Utils::Platform::osVersion();
    QCOMPARE(version.size(), 3);
    QCOMPARE(Utils::Platform::osMajorVersion(), version.first());
    QVERIFY(!Utils::Platform::osVersionString().isEmpty());
}

void tst_UtilsPlatform::architecture_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("expected");
    QTest::newRow("x86_64") << "x86_64" << "Intel x86_64";
    QTest::newRow("arm64") << "arm64" << "ARM 64";
    QTest::newRow("aarch64") << "aarch64" << "ARM 64";
    // A name without a mapping passes through unchanged; the next row shows that a different case
    // is enough to miss the mapping.
    QTest::newRow("other") << "riscv64" << "riscv64";
    QTest::newRow("exact comparison") << "X86_64" << "X86_64";
}

void tst_UtilsPlatform::architecture()
{
    QFETCH(QString, raw);
    QFETCH(QString, expected);
    QCOMPARE(Utils::Platform::architectureFrom(raw), expected);
}

void tst_UtilsPlatform::settingsPathsFollowHome()
{
    const QString expected = QDir(m_home.path()).absoluteFilePath(QStringLiteral(".quelda/settings.ini"));
    QCOMPARE(Utils::Platform::settingsPath(), expected);
    QCOMPARE(Utils::Platform::settingsFile(), expected);
    QCOMPARE(Utils::Platform::settingsLocation(), QUrl::fromLocalFile(expected));
    // No test creates this folder by hand, so the helpers must have made it.
    QVERIFY(QFileInfo(expected).absoluteDir().exists());
}

void tst_UtilsPlatform::configPathCreatesFolder()
{
    const QString path = Utils::Platform::configPath(QStringLiteral("structure/beats.json"));
    QCOMPARE(path, QDir(m_home.path()).absoluteFilePath(QStringLiteral(".quelda/structure/beats.json")));
    QVERIFY(QFileInfo(path).absoluteDir().exists());
    // Asking for a path makes the parent folders but leaves the file itself to the caller.
    QVERIFY(!QFileInfo::exists(path));
    // A second call finds the folder in place and must give the same answer.
    QCOMPARE(Utils::Platform::configPath(QStringLiteral("structure/beats.json")), path);
}

void tst_UtilsPlatform::modifierDescription_data()
{
    QTest::addColumn<int>("modifier");
    QTest::addColumn<QString>("expected");
    QTest::newRow("shift") << int(Qt::ShiftModifier) << "Shift";
    QTest::newRow("control") << int(Qt::ControlModifier) << "Ctrl";
    QTest::newRow("alt") << int(Qt::AltModifier) << "Alt";
    QTest::newRow("meta") << int(Qt::MetaModifier) << "Meta";
    // Names exist for single modifiers; a combination gives empty text, not "Ctrl+Shift".
    QTest::newRow("combination") << int(Qt::ControlModifier | Qt::ShiftModifier) << "";
    QTest::newRow("none") << int(Qt::NoModifier) << "";
}

void tst_UtilsPlatform::modifierDescription()
{
    QFETCH(int, modifier);
    QFETCH(QString, expected);
    QCOMPARE(Utils::Platform::modifierDescription(modifier), expected);
}

void tst_UtilsPlatform::environmentRoundTrip()
{
    using Utils::SystemEnvironment;
    const QString store = QDir(m_home.path()).absoluteFilePath(QStringLiteral(".quelda/environment.ini"));
    QCOMPARE(SystemEnvironment::storePath(), store);

    SystemEnvironment::set(QStringLiteral("QUELDA_SPELL_LANG"), QStringLiteral("hi_IN"));
    // Stored as a number, yet the process environment holds text, hence the "2" expected below.
    SystemEnvironment::set(QStringLiteral("QUELDA_SCALE"), 2);
    QCOMPARE(SystemEnvironment::get(QStringLiteral("QUELDA_SPELL_LANG")).toString(),
             QStringLiteral("hi_IN"));
    QCOMPARE(SystemEnvironment::get(QStringLiteral("QUELDA_SCALE")).toInt(), 2);
    QCOMPARE(qgetenv("QUELDA_SPELL_LANG"), QByteArray("hi_IN"));
    QCOMPARE(qgetenv("QUELDA_SCALE"), QByteArray("2"));

    // Persistent: another reader of the store sees the same values.
    {
        QSettings settings(store, QSettings::IniFormat);
        QCOMPARE(settings.value(QStringLiteral("QUELDA_SPELL_LANG")).toString(),
                 QStringLiteral("hi_IN"));
    }

    SystemEnvironment::remove(QStringLiteral("QUELDA_SPELL_LANG"));
    QCOMPARE(SystemEnvironment::get(QStringLiteral("QUELDA_SPELL_LANG"), QStringLiteral("none")),
             QVariant(QStringLiteral("none")));
    // Without a fallback, a missing name gives an invalid QVariant, which callers can tell from an
    // empty value.
    QVERIFY(!SystemEnvironment::get(QStringLiteral("QUELDA_SPELL_LANG")).isValid());
    QVERIFY(!qEnvironmentVariableIsSet("QUELDA_SPELL_LANG"));
    QCOMPARE(SystemEnvironment::get(QStringLiteral("QUELDA_SCALE")).toInt(), 2);
}

void tst_UtilsPlatform::environmentGetIgnoresProcessEnvironment()
{
    // Set behind the store's back: get() reads the store alone, so the fallback must win.
    qputenv("QUELDA_ONLY_IN_PROCESS", "yes");
    QCOMPARE(Utils::SystemEnvironment::get(QStringLiteral("QUELDA_ONLY_IN_PROCESS"),
                                           QStringLiteral("fallback")),
             QVariant(QStringLiteral("fallback")));
}

void tst_UtilsPlatform::environmentRefusesUnusableNames()
{
    using Utils::SystemEnvironment;
    // A witness entry that has to survive both refused calls below.
    SystemEnvironment::set(QStringLiteral("QUELDA_KEEP"), QStringLiteral("kept"));

    // Must come before the call that warns. It also fails the test if the warning does not appear.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot set")));
    // The equals sign separates name from value in an environment entry, so it cannot be part of a
    // name.
    SystemEnvironment::set(QStringLiteral("A=B"), QStringLiteral("x"));
    QVERIFY(!SystemEnvironment::get(QStringLiteral("A=B")).isValid());

    // Removing an empty name must not wipe the whole store.
    SystemEnvironment::remove(QString());
    // QSettings::remove() with an empty key clears the whole current group, so an empty name
    // handed straight to it would take this entry too.
    QCOMPARE(SystemEnvironment::get(QStringLiteral("QUELDA_KEEP")).toString(),
             QStringLiteral("kept"));
}

// Starts a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(tst_UtilsPlatform)
#include "tst_utilsplatform.moc"
