/*
 * Holds one keyboard layout, built from a locale in the constructor, and answers the overrides
 * from that stored value.
 */
#include "languages/localekeyboardlayoutbackend.h"

LocaleKeyboardLayoutBackend::LocaleKeyboardLayoutBackend(const QLocale &locale, QObject *parent)
    : KeyboardLayoutBackend(parent)
{
    QLocale layoutLocale = locale;
    if (layoutLocale.language() == QLocale::C || layoutLocale.language() == QLocale::AnyLanguage)
        layoutLocale = QLocale(QLocale::English, QLocale::UnitedStates);

    // For an English (United States) locale the id is "en_US" and the name "English (United
    // States)".
    m_layout.id = layoutLocale.name();
    m_layout.language = layoutLocale.language();
    m_layout.name = QLocale::languageToString(layoutLocale.language()) + QStringLiteral(" (")
        + QLocale::territoryToString(layoutLocale.territory()) + QLatin1Char(')');
    m_layout.isDefault = true;
    // Comes after m_layout is filled, because readLayouts() returns a copy of it.
    refreshLayouts();
}

LocaleKeyboardLayoutBackend::~LocaleKeyboardLayoutBackend() = default;

QString LocaleKeyboardLayoutBackend::name() const
{
    return QStringLiteral("Linux");
}

QList<KeyboardLayout> LocaleKeyboardLayoutBackend::readLayouts()
{
    return { m_layout };
}

QString LocaleKeyboardLayoutBackend::activeLayoutId() const
{
    return m_layout.id;
}

bool LocaleKeyboardLayoutBackend::switchToLayout(const KeyboardLayout &layout)
{
    // Switches nothing: the result only tells whether the id is that of the single layout.
    return layout.id == m_layout.id;
}

#include "moc_localekeyboardlayoutbackend.cpp"
