#include "themediconprovider.h"

QString ThemedIconProvider::name()
{
    return QStringLiteral("icon");
}
