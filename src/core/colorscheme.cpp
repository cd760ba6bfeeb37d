#include "colorscheme.h"

#include <QGuiApplication>
#include <QPalette>

namespace ColorScheme {

Value current()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return Unknown;
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    return window.lightness() < 128 ? Dark : Light;
}

} // namespace ColorScheme

#include "moc_colorscheme.cpp"
