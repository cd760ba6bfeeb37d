#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// Keeps a web view of the program's own pages to the program's resources: the view's
// profile gets a TransformRequestInterceptor, which refuses every request but qrc: and data:,
// so that an image or link inside a user's document never reaches the network or the file
// system. GUI thread only.
class WebProfileGuard : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit WebProfileGuard(QObject *parent = nullptr);
    ~WebProfileGuard() override;
    static WebProfileGuard *create(QQmlEngine *, QJSEngine *);

    // Puts the interceptor on profile, a WebEngineProfile of QML, which owns it. Call it
    // before the view loads anything. False, and nothing changed, for any other object.
    Q_INVOKABLE static bool protect(QObject *profile);
};
