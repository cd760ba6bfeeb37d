/*
 * Supplies the defaults an engine may keep: English as default language, no alphabet tables, and
 * an ability to transliterate derived from its options.
 */
#include "languages/abstracttransliterationengine.h"

#include <QLocale>

AbstractTransliterationEngine::AbstractTransliterationEngine(QObject *parent)
    : QObject(parent)
{
}

AbstractTransliterationEngine::~AbstractTransliterationEngine() = default;

int AbstractTransliterationEngine::defaultLanguage() const
{
    return QLocale::English;
}

bool AbstractTransliterationEngine::canTransliterate(int language)
{
    // Asks the subclass's options() on each call, so the two agree unless this method is
    // overridden.
    return !options(language).isEmpty();
}

AlphabetMappings AbstractTransliterationEngine::alphabetMappings(int language)
{
    Q_UNUSED(language)
    return AlphabetMappings();
}

#include "moc_abstracttransliterationengine.cpp"
