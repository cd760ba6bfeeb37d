#include "colorscheme.h"

#include <QGuiApplication>
#include <QPalette>

namespace ColorScheme {

Value current()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) == nullptr)
        return Unknown;
    const QPalette palette = QGuiApplication::palette();
    const int text = palette.color(QPalette::WindowText).lightness();
    const int window = palette.color(QPalette::Window).lightness();
    return text > window ? Dark : Light;
}

} // namespace ColorScheme
