/*
 * Serves style hints from two sources: the press-and-hold and cursor times are read from Qt's
 * QStyleHints at each call, while the colour scheme is cached and announced only when it changes.
 * The notifier, the setter and the constructor all lead to updateColorScheme(), the one place that
 * writes the cached value.
 */
#include "app/stylehints.h"

#include <QGuiApplication>
#include <QStyleHints>

StyleHints::StyleHints(QObject *parent)
    : QObject(parent)
{
    if (QStyleHints *hints = QGuiApplication::styleHints()) {
        connect(hints, &QStyleHints::mousePressAndHoldIntervalChanged, this,
                &StyleHints::mousePressAndHoldIntervalChanged);
        connect(hints, &QStyleHints::cursorFlashTimeChanged, this,
                &StyleHints::cursorFlashTimeChanged);
    }
    // The notifier follows the desktop's palette and the scheme set here, which C++ colours
    // (scene text, connectors) read through ColorScheme::current() as QML reads this object.
    if (ColorSchemeNotifier *notifier = ColorSchemeNotifier::instance())
        connect(notifier, &ColorSchemeNotifier::colorSchemeChanged, this,
                &StyleHints::updateColorScheme);
    updateColorScheme();
}

StyleHints::~StyleHints() = default;

int StyleHints::mousePressAndHoldInterval() const
{
    QStyleHints *hints = QGuiApplication::styleHints();
    return hints != nullptr ? hints->mousePressAndHoldInterval() : 800;
}

int StyleHints::cursorFlashTime() const
{
    QStyleHints *hints = QGuiApplication::styleHints();
    return hints != nullptr ? hints->cursorFlashTime() : 1000;
}

ColorScheme::Value StyleHints::colorScheme() const
{
    return m_colorScheme;
}

void StyleHints::setColorScheme(ColorScheme::Value value)
{
    if (value != ColorScheme::Light && value != ColorScheme::Dark)
        value = ColorScheme::Unknown;
    // Compares with the request, not with the scheme in force: setting Dark on a desktop that is
    // already dark must still be stored, or a later switch of the desktop to light would be
    // followed.
    if (value == m_requested)
        return;
    m_requested = value;
    ColorScheme::setPreferred(value);
    updateColorScheme();
}

void StyleHints::updateColorScheme()
{
    ColorScheme::Value scheme = ColorScheme::current();
    // Keeps Unknown out of m_colorScheme, so readers see Light or Dark.
    if (scheme == ColorScheme::Unknown)
        scheme = ColorScheme::Light;
    if (scheme == m_colorScheme)
        return;
    m_colorScheme = scheme;
    emit colorSchemeChanged();
}

#include "moc_stylehints.cpp"
