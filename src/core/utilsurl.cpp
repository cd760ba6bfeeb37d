/*
 * Converts between web schemes, local paths and file URLs through QUrl, and mends one malformed
 * kind of file address.
 */
#include "utilsurl.h"

#include "utilsinstance.h"

#include <QDir>

namespace Utils {

Url::Url(QObject *parent) : QObject(parent) { }

Url *Url::create(QQmlEngine *, QJSEngine *)
{
    return processInstance<Url>();
}

QUrl Url::toHttp(const QUrl &url)
{
    if (url.scheme() != QLatin1String("https"))
        return url;
    QUrl result = url;
    result.setScheme(QStringLiteral("http"));
    return result;
}

QUrl Url::fromPath(const QString &fileName)
{
    return QUrl::fromLocalFile(fileName);
}

QString Url::toPath(const QUrl &url)
{
    return url.toLocalFile();
}

QString Url::repaired(const QString &address)
{
    if (!address.startsWith(QLatin1String("file:////")))
        return address;
    // Parsed, the glued address has an empty host and a path that starts with "//".
    const QUrl url(address);
    return QUrl::fromLocalFile(QDir::cleanPath(url.path())).toString();
}

} // namespace Utils

#include "moc_utilsurl.cpp"
