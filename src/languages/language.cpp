/*
 * Derives what the program shows and uses for a language from its QLocale code: names, script,
 * fonts, icon address and transliteration options. Most script-related answers start from
 * charScript(), which maps the code to a script, and then ask the script tables or the language
 * engine. Options are gathered from the engines on each call, narrowed to the chosen one and
 * handed back to the language engine by activate(). The object itself stores just the code, the
 * shortcut and the id of the preferred option.
 */
#include "languages/language.h"

#include "languages/abstracttransliterationengine.h"
#include "languages/charscript.h"
#include "languages/languageengine.h"
#include "languages/scripttables.h"

#include <QMetaEnum>
#include <QRegularExpression>

Language::Language(
    int code, const QKeySequence &keySequence, const QString &preferredTransliterationOptionId)
    : m_code(code)
    , m_keySequence(keySequence)
    , m_preferredTransliterationOptionId(preferredTransliterationOptionId)
{
}

QString Language::name() const
{
    if (!isValid())
        return QString();
    return QString::fromLatin1(QMetaEnum::fromType<QLocale::Language>().valueToKey(m_code));
}

QString Language::nativeName() const
{
    if (!isValid())
        return QString();
    return QLocale(QLocale::Language(m_code)).nativeLanguageName();
}

QString Language::shortName() const
{
    if (!isValid())
        return QString();
    const QString localeName = QLocale(QLocale::Language(m_code)).name();
    // The locale name holds language and territory; the part before the underscore is the
    // language, so "hi_IN" gives "hi".
    return localeName.section(QLatin1Char('_'), 0, 0);
}

QString Language::glyph() const
{
    if (!isValid())
        return QString();
    return ScriptTables::glyphOfScript(charScript());
}

QUrl Language::iconSource() const
{
    if (!isValid())
        return QUrl(QStringLiteral("qrc:/icons/content/language.png"));

    static const QRegularExpression whitespace(QStringLiteral("\\s"));
    const QFont scriptFont(LanguageEngine::fontFamilyForScript(charScript()));
    QString family = scriptFont.family();
    family.remove(whitespace);
    // The font family is part of the address, in lower case and without spaces ("Noto Sans"
    // becomes "notosans"). Another font thus gives another address, and an image cached for the
    // old one is not shown again.
    return QUrl(QStringLiteral("image://language/") + QString::number(m_code) + QLatin1Char('/')
        + family.toLower());
}

QChar::Script Language::charScript() const
{
    if (!isValid())
        return QChar::Script_Unknown;
    return LanguageEngine::scriptForLanguage(QLocale::Language(m_code), QChar::Script_Latin);
}

QLocale::Script Language::localeScript() const
{
    if (!isValid())
        return QLocale::AnyScript;
    return QLocale(QLocale::Language(m_code)).script();
}

QFontDatabase::WritingSystem Language::fontWritingSystem() const
{
    // No validity check is needed here: charScript() already gives Script_Unknown for an invalid
    // language.
    return ScriptTables::writingSystemOrAny(charScript());
}

bool Language::activate() const
{
    const TransliterationOption option = preferredTransliterationOption();
    auto *engine = qobject_cast<AbstractTransliterationEngine *>(option.transliterator());
    // An option that carries no transliteration engine makes the cast give null, so a language
    // without a usable option switches nothing.
    if (engine == nullptr)
        return false;
    return LanguageEngine::activateOption(engine, option);
}

QString Language::charScriptName() const
{
    // Cuts the seven characters of "Script_", so "Script_Latin" gives "Latin".
    return CharScript::key(charScript()).mid(7);
}

QString Language::localeScriptName() const
{
    const QString key
        = QString::fromLatin1(QMetaEnum::fromType<QLocale::Script>().valueToKey(localeScript()));
    // Cuts the six characters of "Script" from the end, so "LatinScript" gives "Latin". qMin()
    // keeps the count within the key, as chopped() must not be asked for more characters than
    // there are.
    return key.isEmpty() ? QString() : key.chopped(qMin<qsizetype>(6, key.length()));
}

QString Language::fontWritingSystemName() const
{
    return QString::fromLatin1(
        QMetaEnum::fromType<QFontDatabase::WritingSystem>().valueToKey(fontWritingSystem()));
}

QFont Language::font() const
{
    return QFont(LanguageEngine::fontFamilyForScript(charScript()));
}

QString Language::shortcut() const
{
    // The portable form does not depend on the platform or the interface language, so the same
    // shortcut gives the same text everywhere.
    return m_keySequence.toString(QKeySequence::PortableText);
}

QStringList Language::fontFamilies() const
{
    if (LanguageEngine *engine = LanguageEngine::instance())
        return engine->scriptFontFamilies(charScript());
    // Without an engine the list still holds one family, the same one font() uses.
    return { LanguageEngine::fontFamilyForScript(charScript()) };
}

TransliterationOption Language::preferredTransliterationOption() const
{
    const LanguageEngine *engine = LanguageEngine::instance();
    // With language switching turned off there is no preferred option, and so activate() does
    // nothing. chosenTransliterationOption() leaves this check out and tells what is chosen
    // regardless.
    if (engine == nullptr || !engine->handleLanguageSwitch())
        return TransliterationOption();
    return chosenTransliterationOption();
}

TransliterationOption Language::chosenTransliterationOption() const
{
    const QList<TransliterationOption> options = transliterationOptions();
    // With no choice stored the first option wins, so the order of the engines in
    // transliterationEngines() decides the default.
    if (m_preferredTransliterationOptionId.isEmpty())
        return options.isEmpty() ? TransliterationOption() : options.first();

    for (const TransliterationOption &option : options) {
        if (option.id() == m_preferredTransliterationOptionId)
            return option;
    }
    // A choice that no engine offers any longer is not silently replaced.
    return TransliterationOption();
}

QList<TransliterationOption> Language::transliterationOptions() const
{
    QList<TransliterationOption> result;
    LanguageEngine *engine = LanguageEngine::instance();
    if (!isValid() || engine == nullptr)
        return result;
    const QList<AbstractTransliterationEngine *> engines = engine->transliterationEngines();
    // Options are joined in engine order, and null entries in the engine list are skipped.
    for (AbstractTransliterationEngine *transliterationEngine : engines) {
        if (transliterationEngine != nullptr)
            result += transliterationEngine->options(m_code);
    }
    return result;
}

#include "moc_language.cpp"
