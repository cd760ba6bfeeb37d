/*
 * Offers one option for whatever language is asked, and returns typed words unchanged. Activating
 * it goes to the process-wide keyboard layout backend, with the platform engine passed along as a
 * second way to reach a layout. The option's label is worked out anew on each call to options(),
 * so it follows the platform engine's current default language.
 */
#include "languages/fallbacktransliterationengine.h"

#include "languages/availablelanguages.h"
#include "languages/keyboardlayoutbackend.h"
#include "languages/languageengine.h"
#include "languages/platformtransliterationengine.h"

#include <QLocale>

FallbackTransliterationEngine::FallbackTransliterationEngine(
    PlatformTransliterationEngine *platformEngine, QObject *parent)
    : AbstractTransliterationEngine(parent)
    , m_platformEngine(platformEngine)
{
}

FallbackTransliterationEngine::~FallbackTransliterationEngine() = default;

int FallbackTransliterationEngine::defaultLanguage() const
{
    return m_platformEngine.isNull() ? int(QLocale::English) : m_platformEngine->defaultLanguage();
}

QString FallbackTransliterationEngine::name() const
{
    return optionId();
}

QList<TransliterationOption> FallbackTransliterationEngine::options(int language)
{
    return { TransliterationOption(this, language, optionId(), keyboardLayoutLabel(), false) };
}

bool FallbackTransliterationEngine::canActivate(const TransliterationOption &option)
{
    // Neither the option's id nor its language is looked at; having been made by this engine is
    // enough.
    return option.transliterator() == this;
}

QString FallbackTransliterationEngine::transliterateWord(
    const QString &word, const TransliterationOption &option)
{
    Q_UNUSED(option)
    return word;
}

bool FallbackTransliterationEngine::activate(const TransliterationOption &option)
{
    Q_UNUSED(option)
    KeyboardLayoutBackend *backend = KeyboardLayoutBackend::instance();
    // activateDefault() returns the language it switched to, or -1 when neither of its two ways
    // worked.
    return backend != nullptr && backend->activateDefault(m_platformEngine) > 0;
}

QString FallbackTransliterationEngine::keyboardLayoutLabel() const
{
    const QString label = QStringLiteral("Keyboard Layout");
    const int language = defaultLanguage();
    const LanguageEngine *languageEngine = LanguageEngine::instance();
    // The layout's name needs the platform engine, the language engine and a real language code;
    // if one is missing, the plain label is used.
    if (language <= 0 || m_platformEngine.isNull() || languageEngine == nullptr)
        return label;
    const Language found = languageEngine->availableLanguages()->findLanguage(language);
    if (!found.isValid())
        return label;

    const QList<TransliterationOption> layouts = m_platformEngine->options(language);
    // The first layout of the default language gives the name. Without layouts the language's own
    // name stands in, as in "English - Keyboard Layout".
    const QString layoutName = layouts.isEmpty() ? found.name() : layouts.first().name();
    return layoutName + QStringLiteral(" - ") + label;
}

#include "moc_fallbacktransliterationengine.cpp"
