#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QtTest>

// Child runs of a document test: the same test row once more, in a run whose folders behave as
// other file systems do.
namespace ChildRuns {

// Set in the child runs of runInChild().
inline constexpr char childVariable[] = "QUELDA_DOCUMENT_TEST_CHILD";

inline bool isChildRun()
{
    return qEnvironmentVariableIsSet(childVariable);
}

// Runs the current test function and row again in a child run of this program: with the
// library that the variable shimVariable names loaded first, which takes from the folders what
// many FUSE and network folders lack (hard links, nameless files), and with ownMounts in a
// mount namespace of its own, where it may mount file systems. Skips where this system cannot.
inline void runInChild(const char *shimVariable, bool ownMounts)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childVariable), QStringLiteral("1"));
    if (shimVariable != nullptr) {
        const QString shim = qEnvironmentVariable(shimVariable);
        if (shim.isEmpty())
            QSKIP("The library that takes the folders' features away is not built here.");
        environment.insert(QStringLiteral("LD_PRELOAD"), shim);
    }
    QStringList arguments { QCoreApplication::applicationFilePath(),
        QStringLiteral("%1:%2").arg(QString::fromLatin1(QTest::currentTestFunction()),
            QString::fromLatin1(QTest::currentDataTag())) };
    if (ownMounts) {
        if (QProcess::execute(QStringLiteral("unshare"),
                { QStringLiteral("--mount"), QStringLiteral("--propagation"),
                    QStringLiteral("private"), QStringLiteral("sh"), QStringLiteral("-c"),
                    QStringLiteral("mount -t tmpfs none /mnt && mount -o remount,ro /mnt") })
            != 0)
            QSKIP("This system gives this user no mount namespace to mount in.");
        arguments = QStringList {
            QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private")
        } + arguments;
    }
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    if (ownMounts)
        child.start(QStringLiteral("unshare"), arguments);
    else
        child.start(arguments.takeFirst(), arguments);
    QVERIFY(child.waitForFinished(180000));
    const QByteArray output = child.readAll();
    QVERIFY2(
        child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
}

} // namespace ChildRuns
