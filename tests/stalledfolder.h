#pragma once

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <dlfcn.h>

// A folder of a test's own that stalls, as a network or FUSE folder does when its server hangs,
// from hold() until letGo(): every call that asks it waits meanwhile, on whatever thread. It
// works through the module that stalledfolder.cpp builds, loaded into this process (LD_PRELOAD,
// as the test's CMake entry sets) or into a child run (childEnvironment()). The folder is let
// go when this object goes.
class StalledFolder
{
public:
    StalledFolder()
    {
        QDir(m_root.path()).mkpath(QStringLiteral("stalled"));
        using SetUp = void (*)(const char *, const char *, const char *);
        m_setUp = reinterpret_cast<SetUp>(::dlsym(RTLD_DEFAULT, "quelda_stalled_folder"));
        if (m_setUp)
            m_setUp(QFile::encodeName(path()).constData(),
                QFile::encodeName(holdFile()).constData(),
                QFile::encodeName(notesFile()).constData());
    }
    ~StalledFolder()
    {
        letGo();
        if (m_setUp)
            m_setUp(nullptr, nullptr, nullptr);
    }
    StalledFolder(const StalledFolder &) = delete;
    StalledFolder &operator=(const StalledFolder &) = delete;

    // Whether this process loaded the module, and so stalls with the folder.
    bool stallsThisProcess() const { return m_setUp != nullptr; }
    QString path() const { return m_root.filePath(QStringLiteral("stalled")); }
    QString filePath(const QString &name) const { return path() + QLatin1Char('/') + name; }

    // Held for at most giveUpMs, by a thread of its own: code that waits on the folder, on the
    // thread that would let it go, makes its test fail rather than hang.
    void hold(int giveUpMs = 60000)
    {
        letGo();
        QFile file(holdFile());
        file.open(QIODevice::WriteOnly);
        file.close();
        m_letGo = false;
        m_giveUp = std::thread([this, giveUpMs] {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait_for(
                lock, std::chrono::milliseconds(giveUpMs), [this] { return m_letGo; });
            QFile::remove(holdFile());
        });
    }
    void letGo()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_letGo = true;
        }
        m_changed.notify_all();
        if (m_giveUp.joinable())
            m_giveUp.join();
        QFile::remove(holdFile());
    }
    bool isHeld() const { return QFile::exists(holdFile()); }

    // The calls that waited for the folder, each "window CALL PATH" or "thread CALL PATH"; those
    // of the window's thread (the process's first) alone with windowOnly.
    QStringList waitedCalls(bool windowOnly = false) const
    {
        QFile file(notesFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList calls
            = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (windowOnly)
            calls = calls.filter(QRegularExpression(QStringLiteral("^window ")));
        return calls;
    }
    void forgetWaitedCalls() { QFile::remove(notesFile()); }

    // A child run's environment, with the module loaded and this folder named: module is its
    // path (the test's CMake entry passes it in QUELDA_STALLED_FOLDER_MODULE).
    QProcessEnvironment childEnvironment(QProcessEnvironment environment) const
    {
        environment.insert(QStringLiteral("LD_PRELOAD"), module());
        environment.insert(QStringLiteral("QUELDA_STALLED_FOLDER"), path());
        environment.insert(QStringLiteral("QUELDA_STALL_WHILE"), holdFile());
        environment.insert(QStringLiteral("QUELDA_STALL_NOTES"), notesFile());
        return environment;
    }
    static QString module() { return qEnvironmentVariable("QUELDA_STALLED_FOLDER_MODULE"); }

private:
    QString holdFile() const { return m_root.filePath(QStringLiteral("hold")); }
    QString notesFile() const { return m_root.filePath(QStringLiteral("waited")); }

    QTemporaryDir m_root;
    void (*m_setUp)(const char *, const char *, const char *) = nullptr;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_letGo = true;
    std::thread m_giveUp;
};
