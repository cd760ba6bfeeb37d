#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class QUrl;
class QWindow;

// What start-up and the window operations ask of the machine and the desktop: machine facts,
// prompts the user must answer, opening addresses and starting programs. The program uses the
// real one; tests install their own, so that no test blocks on a dialog, opens a browser or
// starts a process. GUI thread only.
class PlatformLayer
{
public:
    PlatformLayer() = default;
    virtual ~PlatformLayer();
    PlatformLayer(const PlatformLayer &) = delete;
    PlatformLayer &operator=(const PlatformLayer &) = delete;

    // The installed layer, else the real one.
    static PlatformLayer *current();
    // Makes layer the current one (not owned); null goes back to the real one.
    static void install(PlatformLayer *layer);

    // Machine facts.
    virtual int idealThreadCount() const;
    // The primary screen's geometry in pixels; an invalid size when there is no screen.
    virtual QSize primaryScreenSize() const;
    // Memory as the system reports it, in bytes (usually a little below what is installed).
    virtual qint64 physicalMemory() const;
    // Bytes available to the user on the root volume.
    virtual qint64 freeDiskSpace() const;
    virtual bool openGL21Available() const;
    // Some interface other than loopback is up and running, and the machine has an IPv4
    // address other than 127.0.0.1.
    virtual bool networkInterfaceUp() const;
    // The area of the window's screen (else the primary screen) that windows may use.
    virtual QRect availableGeometry(const QWindow *window) const;

    // Prompts: a message with a single Ok button, and a question with Yes and No (no
    // default); true only for Yes.
    virtual void inform(const QString &title, const QString &text);
    virtual bool ask(const QString &title, const QString &text);

    // The desktop.
    virtual bool openUrl(const QUrl &url);
    // Starts program detached, in the current working directory.
    virtual bool startDetached(const QString &program, const QStringList &arguments);
};
