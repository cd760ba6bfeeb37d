/*
 * Presents the keyboard layouts of the process-wide backend as transliteration options and passes
 * activation back to it. The layouts are read afresh on each call, so no list is kept here that
 * could go stale; only the name is stored. A layout's id travels inside the option and is what
 * canActivate() later matches.
 */
#include "languages/platformtransliterationengine.h"

#include "languages/keyboardlayoutbackend.h"

PlatformTransliterationEngine::PlatformTransliterationEngine(QObject *parent)
    : AbstractTransliterationEngine(parent)
{
    if (KeyboardLayoutBackend *backend = KeyboardLayoutBackend::instance()) {
        // Copied once; without a backend at construction the name stays empty.
        m_name = backend->name();
        // One change of the layouts can alter both the options and the default language, so it is
        // forwarded as two signals.
        connect(backend, &KeyboardLayoutBackend::textInputSourcesChanged, this,
            &AbstractTransliterationEngine::capacityChanged);
        connect(backend, &KeyboardLayoutBackend::textInputSourcesChanged, this,
            &AbstractTransliterationEngine::defaultLanguageChanged);
    }
}

PlatformTransliterationEngine::~PlatformTransliterationEngine() = default;

int PlatformTransliterationEngine::defaultLanguage() const
{
    const KeyboardLayoutBackend *backend = KeyboardLayoutBackend::instance();
    return backend != nullptr ? backend->defaultLanguage() : -1;
}

QString PlatformTransliterationEngine::name() const
{
    return m_name;
}

QList<TransliterationOption> PlatformTransliterationEngine::options(int language)
{
    QList<TransliterationOption> result;
    const KeyboardLayoutBackend *backend = KeyboardLayoutBackend::instance();
    if (backend == nullptr)
        return result;
    const QList<KeyboardLayout> layouts = backend->layouts();
    for (const KeyboardLayout &layout : layouts) {
        // Two installed layouts of one language give two options that differ in id and name; a
        // language without a layout gives an empty list.
        if (layout.language == language)
            result.append(TransliterationOption(this, language, layout.id, layout.name, false));
    }
    return result;
}

bool PlatformTransliterationEngine::canActivate(const TransliterationOption &option)
{
    const KeyboardLayoutBackend *backend = KeyboardLayoutBackend::instance();
    if (option.transliterator() != this || backend == nullptr)
        return false;
    const QList<KeyboardLayout> layouts = backend->layouts();
    // Compares ids with the current layouts, so an option kept from before its layout was removed
    // is refused.
    return std::any_of(layouts.cbegin(), layouts.cend(),
        [&option](const KeyboardLayout &layout) { return layout.id == option.id(); });
}

QString PlatformTransliterationEngine::transliterateWord(
    const QString &word, const TransliterationOption &option)
{
    // The system has already produced the final characters, so the word goes back as it came.
    Q_UNUSED(option)
    return word;
}

bool PlatformTransliterationEngine::activate(const TransliterationOption &option)
{
    KeyboardLayoutBackend *backend = KeyboardLayoutBackend::instance();
    return backend != nullptr && backend->activateLayout(option);
}

QList<int> PlatformTransliterationEngine::layoutLanguages() const
{
    const KeyboardLayoutBackend *backend = KeyboardLayoutBackend::instance();
    return backend != nullptr ? backend->layoutLanguages() : QList<int>();
}

#include "moc_platformtransliterationengine.cpp"
