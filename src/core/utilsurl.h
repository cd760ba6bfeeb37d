#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace Utils {

// Local path and URL conversions.
class Url : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Url)
    QML_SINGLETON

public:
    explicit Url(QObject *parent = nullptr);
    static Url *create(QQmlEngine *, QJSEngine *);

    // url with the scheme "http" when it is exactly "https"; any other URL unchanged.
    Q_INVOKABLE static QUrl toHttp(const QUrl &url);
    Q_INVOKABLE static QUrl fromPath(const QString &fileName);
    // Empty for a URL that is not a local file.
    Q_INVOKABLE static QString toPath(const QUrl &url);
    // address as fromPath() makes it when it names a local path the way earlier versions
    // stored folders, "file:///" glued to an absolute path ("file:////home/..."); any other
    // address unchanged.
    Q_INVOKABLE static QString repaired(const QString &address);
};

} // namespace Utils
