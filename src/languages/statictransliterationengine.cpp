/*
 * Puts the DefaultTransliteration functions behind the engine interface: options() hands out an
 * option stamped with this engine and a language code, and canActivate() and transliterateWord()
 * later read these back from the option they are given.
 */
#include "languages/statictransliterationengine.h"

#include "languages/defaulttransliteration.h"

StaticTransliterationEngine::StaticTransliterationEngine(QObject *parent)
    : AbstractTransliterationEngine(parent)
{
}

StaticTransliterationEngine::~StaticTransliterationEngine() = default;

QString StaticTransliterationEngine::name() const
{
    return DefaultTransliteration::driver();
}

QList<TransliterationOption> StaticTransliterationEngine::options(int language)
{
    if (!DefaultTransliteration::supportsLanguageCode(language))
        return {};
    return { TransliterationOption(this, language, optionId(), name(), true) };
}

bool StaticTransliterationEngine::canActivate(const TransliterationOption &option)
{
    // The pointer test refuses options of other engines, even those of a second instance of this
    // class. The option's id is not compared, so it plays no part in the answer.
    return option.transliterator() == this
        && DefaultTransliteration::supportsLanguageCode(option.languageCode());
}

QString StaticTransliterationEngine::transliterateWord(
    const QString &word, const TransliterationOption &option)
{
    return DefaultTransliteration::onWord(word, option.languageCode());
}

AlphabetMappings StaticTransliterationEngine::alphabetMappings(int language)
{
    return DefaultTransliteration::alphabetMappingsFor(language);
}

bool StaticTransliterationEngine::activate(const TransliterationOption &option)
{
    Q_UNUSED(option)
    return true;
}

#include "moc_statictransliterationengine.cpp"
