/*
 * Judges a link by its trimmed, lower-cased scheme; a relative target has none and fails.
 */
#include "interchange/linktarget.h"

#include <QUrl>

bool isSafeLinkTarget(const QString &href)
{
    const QString scheme = QUrl(href.trimmed()).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https")
        || scheme == QLatin1String("mailto");
}
