/*
 * Chooses the DPI through early returns to 96, asking for the primary screen only once the
 * application is known to be a GUI one; the result is positive.
 */
#include "core/defaultdpi.h"

#include <QGuiApplication>
#include <QScreen>

namespace Utils {

int defaultDpi()
{
    constexpr int fallback = 96;
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi))
        return fallback;
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) == nullptr)
        return fallback;
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return fallback;
    const int dpi = qRound(screen->logicalDotsPerInchY());
    return dpi > 0 ? dpi : fallback;
}

} // namespace Utils
