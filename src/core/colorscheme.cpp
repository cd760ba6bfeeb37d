#include "colorscheme.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QPointer>

namespace ColorScheme {

Value current()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return Unknown;
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    return window.lightness() < 128 ? Dark : Light;
}

} // namespace ColorScheme

ColorSchemeNotifier *ColorSchemeNotifier::instance()
{
    static QPointer<ColorSchemeNotifier> notifier;
    auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (notifier.isNull() && application != nullptr)
        notifier = new ColorSchemeNotifier(application);
    return notifier;
}

ColorSchemeNotifier::ColorSchemeNotifier(QObject *parent)
    : QObject(parent)
    , m_colorScheme(ColorScheme::current())
{
    // The application object receives ApplicationPaletteChange itself; a filter on it is
    // the one place that sees every palette change.
    parent->installEventFilter(this);
}

ColorSchemeNotifier::~ColorSchemeNotifier() = default;

bool ColorSchemeNotifier::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ApplicationPaletteChange && watched == parent()) {
        const ColorScheme::Value scheme = ColorScheme::current();
        if (scheme != m_colorScheme) {
            m_colorScheme = scheme;
            emit colorSchemeChanged(scheme);
        }
    }
    return false;
}

#include "moc_colorscheme.cpp"
