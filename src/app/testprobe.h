#pragma once

#include <QList>
#include <QObject>

class QLocalServer;
class QLocalSocket;

// Lets an end-to-end test read the running program's state while it drives the program with
// real input through the window system. Only when QUELDA_TEST_PROBE names a local socket path
// does a server listen there; it answers each request line with one line of JSON and never
// changes anything. Fields of a request are separated by tabs:
//   find  HOW  VALUE  [WITHIN]   the items of every window, or those in the items or popups
//                                named WITHIN, where HOW is "name" (objectName is VALUE),
//                                "text" (the text property reads VALUE), "has" (it contains
//                                VALUE) or "class" (the class inherits VALUE):
//                                {"items": [ITEM...]}
//   get   ROOT  PATH             the value at PATH (property names and list indices joined by
//                                dots; empty for ROOT itself) under ROOT: "document", "window"
//                                (the main window), "focus" (the item with active focus),
//                                "action:GROUP/NAME" or "name:NAME" (the first item so named
//                                that is shown): {"value": VALUE}
//   at    X  Y                   the topmost item painted at that point of the screen:
//                                {"value": ITEM or null}
// Enumerations read as their keys' names. An ITEM is {"class", "name", "text", "shown",
// "enabled", "focus", "x", "y", "width", "height"}; the rectangle is the part left visible by
// the window and clipping ancestors, in screen coordinates, and "shown" tells that this part is
// not empty, that nothing else (a popup, an item stacked above) paints over its middle and that
// input reaches it (the popups it stands in have opened fully, and no modal one is above them).
// A failed request is answered {"error": MESSAGE}. A connection that sends a line longer than
// maximumRequestLength bytes is closed. While more than maximumQueuedReplyBytes of a
// connection's replies wait unread, its further requests wait unread too (in the system's
// buffers, not the probe's). At most maximumConnections connections are held: a new one beyond
// them closes the one that has gone longest without a request. GUI thread only.
class TestProbe : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 maximumRequestLength = 4096;
    static constexpr qint64 maximumQueuedReplyBytes = 1024 * 1024;
    static constexpr int maximumConnections = 16;

    // Starts the probe when the environment names a socket; does nothing otherwise.
    static void startFromEnvironment(QObject *parent);

    TestProbe(const QString &socketPath, QObject *parent);
    ~TestProbe() override;

private:
    void acceptConnections();
    void answer(QLocalSocket *socket);
    QByteArray reply(const QString &request) const;

    QLocalServer *m_server = nullptr;
    // The open connections, the one longest without a request first.
    QList<QLocalSocket *> m_connections;
};
