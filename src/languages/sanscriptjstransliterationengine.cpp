#include "languages/sanscriptjstransliterationengine.h"

SanscriptjsTransliterationEngine::SanscriptjsTransliterationEngine(QObject *parent)
    : AbstractTransliterationEngine(parent)
{
}

SanscriptjsTransliterationEngine::~SanscriptjsTransliterationEngine() = default;

QString SanscriptjsTransliterationEngine::name() const
{
    return QStringLiteral("Sanscript");
}

QList<TransliterationOption> SanscriptjsTransliterationEngine::options(int language)
{
    Q_UNUSED(language)
    return {};
}

bool SanscriptjsTransliterationEngine::canActivate(const TransliterationOption &option)
{
    Q_UNUSED(option)
    return false;
}

QString SanscriptjsTransliterationEngine::transliterateWord(
    const QString &word, const TransliterationOption &option)
{
    Q_UNUSED(option)
    return word;
}

bool SanscriptjsTransliterationEngine::activate(const TransliterationOption &option)
{
    Q_UNUSED(option)
    return false;
}

#include "moc_sanscriptjstransliterationengine.cpp"
