/*
 * Decides between light and dark and reports when the decision changes. A stored choice comes
 * first, then the palette's window colour. Palette events, caught by a filter on the application,
 * and setPreferred both lead to refresh, which compares the scheme with the last one and emits
 * only on a difference.
 */
#include "colorscheme.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QPointer>

namespace ColorScheme {

namespace {
Value preferred = Unknown;
}

Value current()
{
    // Comes before the stored choice, so even that gives Unknown without a GUI application.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return Unknown;
    if (preferred != Unknown)
        return preferred;
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    // Lightness runs from 0 to 255: 127 is dark, 128 light.
    return window.lightness() < 128 ? Dark : Light;
}

void setPreferred(Value value)
{
    preferred = value == Light || value == Dark ? value : Unknown;
    if (ColorSchemeNotifier *notifier = ColorSchemeNotifier::instance())
        notifier->refresh();
}

} // namespace ColorScheme

ColorSchemeNotifier *ColorSchemeNotifier::instance()
{
    // Becomes null when the application deletes its child, so a later application gets a new
    // notifier.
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
    if (event->type() == QEvent::ApplicationPaletteChange && watched == parent())
        refresh();
    // The event is only observed; the application still receives it.
    return false;
}

void ColorSchemeNotifier::refresh()
{
    const ColorScheme::Value scheme = ColorScheme::current();
    if (scheme != m_colorScheme) {
        // Stored before the signal, so slots read the new scheme and a nested refresh stays
        // silent.
        m_colorScheme = scheme;
        emit colorSchemeChanged(scheme);
    }
}

#include "moc_colorscheme.cpp"
