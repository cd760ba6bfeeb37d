/*
 * Waits in a nested event loop: a 1 ms poll tests the condition, and the next frame swap reported
 * after it holds ends the wait.
 */
#pragma once

#include <QEventLoop>
#include <QObject>
#include <QQuickView>
#include <QTimer>

#include <functional>

// Spins the event loop until a frame was swapped after condition held; false after limit ms.
inline bool benchFrameWhen(
    QQuickView &view, const std::function<bool()> &condition, int limit = 60000)
{
    QEventLoop loop;
    bool held = false;
    const QMetaObject::Connection swapped
        = QObject::connect(&view, &QQuickWindow::frameSwapped, &loop, [&] {
              if (held)
                  loop.quit();
          });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!held && condition()) {
            held = true;
            // An idle view may draw no further frame, so one is requested.
            view.update();
        }
    });
    poll.start(1);
    // quit() makes exec() return 0, so 1 marks the timeout.
    QTimer::singleShot(limit, &loop, [&] { loop.exit(1); });
    const bool finished = loop.exec() == 0;
    QObject::disconnect(swapped);
    return finished;
}
