#include "languages/dictpresstransliterationengine.h"

#include <QLocale>

DictpressTransliterationEngine::DictpressTransliterationEngine(int language, QObject *parent)
    : AbstractTransliterationEngine(parent)
    , m_language(language == QLocale::Kannada || language == QLocale::Malayalam ? language : -1)
{
}

DictpressTransliterationEngine::~DictpressTransliterationEngine() = default;

QString DictpressTransliterationEngine::name() const
{
    return QString();
}

QList<TransliterationOption> DictpressTransliterationEngine::options(int language)
{
    Q_UNUSED(language)
    return {};
}

bool DictpressTransliterationEngine::canActivate(const TransliterationOption &option)
{
    Q_UNUSED(option)
    return false;
}

QString DictpressTransliterationEngine::transliterateWord(
    const QString &word, const TransliterationOption &option)
{
    Q_UNUSED(option)
    return word;
}

bool DictpressTransliterationEngine::activate(const TransliterationOption &option)
{
    Q_UNUSED(option)
    return false;
}

#include "moc_dictpresstransliterationengine.cpp"
