/*
 * Answers questions about an option by passing them to the engine behind its guarded pointer. The
 * engine is resolved by a cast at each call, so a deleted engine or an object of another type
 * reads as null and gets a harmless default: false, or the text unchanged. Single words go to the
 * engine whole, while paragraphs are first split into script runs by LanguageEngine.
 */
#include "languages/transliterationoption.h"

#include "languages/abstracttransliterationengine.h"
#include "languages/alphabetmappings.h"
#include "languages/languageengine.h"
#include "languages/scriptboundary.h"

TransliterationOption::TransliterationOption(
    QObject *transliterator, int languageCode, const QString &id, const QString &name, bool inApp)
    : m_transliterator(transliterator)
    , m_languageCode(languageCode)
    , m_id(id)
    , m_name(name)
    , m_inApp(inApp)
{
}

bool TransliterationOption::isValid() const
{
    auto *engine = qobject_cast<AbstractTransliterationEngine *>(m_transliterator.data());
    return engine != nullptr && m_languageCode >= 0 && engine->canActivate(*this);
}

bool TransliterationOption::hasAlphabetMappings() const
{
    auto *engine = qobject_cast<AbstractTransliterationEngine *>(m_transliterator.data());
    // The engine is asked for its alphabet only if the option is in-application and the engine
    // exists.
    return m_inApp && engine != nullptr && engine->alphabetMappings(m_languageCode).isValid();
}

bool TransliterationOption::activate() const
{
    auto *engine = qobject_cast<AbstractTransliterationEngine *>(m_transliterator.data());
    return engine != nullptr && LanguageEngine::activateOption(engine, *this);
}

QString TransliterationOption::transliterateWord(const QString &word) const
{
    auto *engine = qobject_cast<AbstractTransliterationEngine *>(m_transliterator.data());
    if (word.isEmpty() || engine == nullptr)
        return word;
    return engine->transliterateWord(word, *this);
}

QString TransliterationOption::transliterateParagraph(const QString &paragraph) const
{
    if (paragraph.isEmpty())
        return paragraph;

    QString result = paragraph;
    auto *engine = qobject_cast<AbstractTransliterationEngine *>(m_transliterator.data());
    if (engine == nullptr)
        return result;

    // Backwards, so that the ranges of the runs not yet replaced stay valid.
    const QList<ScriptBoundary> boundaries = LanguageEngine::determineBoundaries(paragraph);
    for (auto it = boundaries.crbegin(); it != boundaries.crend(); ++it) {
        const QString replacement = engine->transliterateWord(it->text(), *this);
        // The end is exclusive: a run from 4 to 7 replaces 3 characters. If its replacement has 5,
        // a run from 0 to 3 still fits, as it lies before the change.
        result.replace(it->start(), it->end() - it->start(), replacement);
    }
    return result;
}

bool TransliterationOption::operator==(const TransliterationOption &other) const
{
    // Engines are compared by address. Once both are gone the pointers are null and equal, and the
    // other fields decide.
    return m_transliterator == other.m_transliterator && m_languageCode == other.m_languageCode
        && m_id == other.m_id && m_name == other.m_name && m_inApp == other.m_inApp;
}

#include "moc_transliterationoption.cpp"
