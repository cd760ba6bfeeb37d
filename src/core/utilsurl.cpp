#include "utilsurl.h"

#include "utilsinstance.h"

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

} // namespace Utils

#include "moc_utilsurl.cpp"
