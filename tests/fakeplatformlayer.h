/*
 * Replaces the platform layer with one whose answers are plain public fields that a test can
 * change between calls. Requests with side effects are appended to lists, which the test then
 * reads.
 */
#pragma once

#include "app/platformlayer.h"

#include <QList>
#include <QPair>
#include <QRect>
#include <QUrl>

// A machine and desktop for tests: facts as set, prompts answered as set and recorded, and
// addresses and programs recorded instead of opened or started. Installs itself while it
// lives.
class FakePlatformLayer : public PlatformLayer
{
public:
    // Keep only one instance alive at a time, since the destructor installs nullptr whichever
    // instance is current.
    FakePlatformLayer() { PlatformLayer::install(this); }
    ~FakePlatformLayer() override { PlatformLayer::install(nullptr); }

    int cores = 4;
    QSize screen = QSize(1920, 1080);
    // The 64-bit constant is needed because 16 << 30 is 17179869184 bytes (16 GiB), too large for
    // a 32-bit int.
    qint64 memory = Q_INT64_C(16) << 30;
    qint64 freeDisk = Q_INT64_C(100) << 30;
    bool openGL = true;
    bool network = false;
    QRect available = QRect(0, 0, 1920, 1080);
    bool answerYes = false;
    bool openSucceeds = true;

    struct Prompt
    {
        QString title;
        QString text;
        // True for ask and false for inform; both share one list, so their relative order is kept.
        bool question = false;
    };
    QList<Prompt> prompts;
    QList<QUrl> openedUrls;
    QList<QPair<QString, QStringList>> started;

    int idealThreadCount() const override { return cores; }
    QSize primaryScreenSize() const override { return screen; }
    qint64 physicalMemory() const override { return memory; }
    qint64 freeDiskSpace() const override { return freeDisk; }
    bool openGL21Available() const override { return openGL; }
    bool networkInterfaceUp() const override { return network; }
    QRect availableGeometry(const QWindow *) const override { return available; }

    void inform(const QString &title, const QString &text) override
    {
        prompts.append({ title, text, false });
    }
    bool ask(const QString &title, const QString &text) override
    {
        prompts.append({ title, text, true });
        return answerYes;
    }
    bool openUrl(const QUrl &url) override
    {
        // The address is recorded even when openSucceeds is false.
        openedUrls.append(url);
        return openSucceeds;
    }
    bool startDetached(const QString &program, const QStringList &arguments) override
    {
        started.append({ program, arguments });
        return true;
    }
};
