/*
 * Maps languages and scripts to the scheme names of a JavaScript library and runs that library to
 * convert single words. The option's language gives the target scheme and the word's own script
 * gives the source scheme. The library is loaded by the first word whose two schemes are known and
 * differ, and its engine is then reused. Failures on the way lead back to the unchanged word, so
 * callers need no error path.
 */
#include "languages/sanscriptjstransliterationengine.h"

#include "languages/languageengine.h"

#include <QFile>
#include <QJSEngine>
#include <QLocale>
#include <QLoggingCategory>
#include <QRegularExpression>

namespace {

Q_LOGGING_CATEGORY(lcSanscript, "quelda.languages.sanscript")

// The languages served, in the order their options are listed.
const int sanscriptLanguages[] = { QLocale::Hindi, QLocale::Marathi, QLocale::Sanskrit,
    QLocale::Bangla, QLocale::Gujarati, QLocale::Punjabi, QLocale::Odia, QLocale::Tamil,
    QLocale::Telugu, QLocale::Kannada, QLocale::Malayalam, QLocale::English };

} // namespace

SanscriptjsTransliterationEngine::SanscriptjsTransliterationEngine(QObject *parent)
    : SanscriptjsTransliterationEngine(defaultScriptFile(), parent)
{
}

SanscriptjsTransliterationEngine::SanscriptjsTransliterationEngine(
    const QString &scriptFile, QObject *parent)
    : AbstractTransliterationEngine(parent)
    , m_scriptFile(scriptFile)
{
}

// Defined here because the header only forward-declares QJSEngine, and destroying the unique_ptr
// needs the complete type.
SanscriptjsTransliterationEngine::~SanscriptjsTransliterationEngine() = default;

QString SanscriptjsTransliterationEngine::languageScheme(int language)
{
    switch (language) {
    case QLocale::Bangla:
        return QStringLiteral("bengali");
    case QLocale::English:
        return QStringLiteral("itrans");
    case QLocale::Gujarati:
        return QStringLiteral("gujarati");
    // Three languages share one script and so one scheme; a word moved between them is left as it
    // is.
    case QLocale::Hindi:
    case QLocale::Marathi:
    case QLocale::Sanskrit:
        return QStringLiteral("devanagari");
    case QLocale::Kannada:
        return QStringLiteral("kannada");
    case QLocale::Malayalam:
        return QStringLiteral("malayalam");
    case QLocale::Odia:
        return QStringLiteral("oriya");
    case QLocale::Punjabi:
        return QStringLiteral("gurmukhi");
    case QLocale::Tamil:
        return QStringLiteral("tamil");
    case QLocale::Telugu:
        return QStringLiteral("telugu");
    default:
        return QString();
    }
}

// Gives the source side of a conversion. Its names must match those of languageScheme(), because
// transliterateWord() compares the two strings to see whether there is anything to convert.
QString SanscriptjsTransliterationEngine::scriptScheme(QChar::Script script)
{
    switch (script) {
    case QChar::Script_Latin:
        return QStringLiteral("itrans");
    case QChar::Script_Devanagari:
        return QStringLiteral("devanagari");
    case QChar::Script_Bengali:
        return QStringLiteral("bengali");
    case QChar::Script_Gurmukhi:
        return QStringLiteral("gurmukhi");
    case QChar::Script_Gujarati:
        return QStringLiteral("gujarati");
    case QChar::Script_Oriya:
        return QStringLiteral("oriya");
    case QChar::Script_Tamil:
        return QStringLiteral("tamil");
    case QChar::Script_Telugu:
        return QStringLiteral("telugu");
    case QChar::Script_Kannada:
        return QStringLiteral("kannada");
    case QChar::Script_Malayalam:
        return QStringLiteral("malayalam");
    default:
        return QString();
    }
}

QString SanscriptjsTransliterationEngine::name() const
{
    return QStringLiteral("Sanscript");
}

QList<TransliterationOption> SanscriptjsTransliterationEngine::options(int language)
{
    // Keep this list and languageScheme() in step: a language listed here without a scheme would
    // get an option that canActivate() refuses.
    if (std::find(std::begin(sanscriptLanguages), std::end(sanscriptLanguages), language)
        == std::end(sanscriptLanguages))
        return {};
    // Hindi gets the id "Sanscript.js - devanagari", and so do Marathi and Sanskrit; the language
    // code in the option tells them apart.
    return { TransliterationOption(this, language,
        QStringLiteral("Sanscript.js - ") + languageScheme(language), name(), true) };
}

bool SanscriptjsTransliterationEngine::canActivate(const TransliterationOption &option)
{
    // Whether the script loads does not matter: a failed conversion gives
    // the word back.
    return option.transliterator() == this && !languageScheme(option.languageCode()).isEmpty();
}

// Picks the two schemes, then lets the library convert. With a Hindi option, a Latin word goes
// from "itrans" to "devanagari"; with a Tamil option, a Devanagari word goes from "devanagari" to
// "tamil"; with an English option, a Latin word has "itrans" on both sides and is returned at
// once.
QString SanscriptjsTransliterationEngine::transliterateWord(
    const QString &word, const TransliterationOption &option)
{
    if (word.isEmpty())
        return word;
    const QString to = languageScheme(option.languageCode());
    const QString from = scriptScheme(LanguageEngine::determineScript(word));
    // loadLibrary() stands last so that the file is read only when a conversion is really due.
    if (to.isEmpty() || from.isEmpty() || to == from || !loadLibrary())
        return word;

    // The word reaches the script only as a value, never as script text.
    QJSValue global = m_scriptEngine->globalObject();
    // These globals outlive the call in the shared engine, so all three are set again before each
    // evaluation.
    global.setProperty(QStringLiteral("_input"), word);
    global.setProperty(QStringLiteral("_from"), from);
    global.setProperty(QStringLiteral("_to"), to);
    const QJSValue result
        = m_scriptEngine->evaluate(QStringLiteral("Sanscript.t(_input, _from, _to)"));
    // An exception thrown by the library arrives as an error value; without this test its message
    // would replace the writer's word.
    if (result.isError())
        return word;
    return result.toString();
}

bool SanscriptjsTransliterationEngine::activate(const TransliterationOption &option)
{
    Q_UNUSED(option)
    return true;
}

// Returns true once the engine holds the library. m_scriptEngine is set only after the script has
// run without error, so a failed load leaves it null and the next word that needs it tries again.
bool SanscriptjsTransliterationEngine::loadLibrary()
{
    if (m_scriptEngine != nullptr)
        return true;

    QFile file(m_scriptFile);
    if (!file.open(QFile::ReadOnly)) {
        qCWarning(lcSanscript) << "Cannot read" << m_scriptFile;
        return false;
    }
    QString source = QString::fromUtf8(file.readAll());

    // A module build of the library becomes a plain script with a global
    // Sanscript; the packaged build defines that global itself.
    static const QRegularExpression defaultExport(
        QStringLiteral("^\\s*export\\s+default\\s+"), QRegularExpression::MultilineOption);
    // The list between the braces may span several lines, since [^}] also matches line breaks.
    static const QRegularExpression namedExports(
        QStringLiteral("^\\s*export\\s+\\{[^}]*\\}\\s*;?\\s*$"),
        QRegularExpression::MultilineOption);
    // evaluate() runs plain scripts, in which an export statement is a syntax error. A line
    // beginning "export default {" becomes "var Sanscript = {", and a line such as "export { t };"
    // is dropped.
    source.replace(defaultExport, QStringLiteral("var Sanscript = "));
    source.remove(namedExports);

    // Kept local until the script has succeeded, so that a half-initialised engine is discarded on
    // the error return.
    auto scriptEngine = std::make_unique<QJSEngine>();
    const QJSValue result = scriptEngine->evaluate(source, QString(), 1);
    if (result.isError()) {
        qCWarning(lcSanscript) << "The script" << m_scriptFile << "failed:" << result.toString();
        return false;
    }
    // From here on the first test of this method returns early and the file is not read again.
    m_scriptEngine = std::move(scriptEngine);
    return true;
}

#include "moc_sanscriptjstransliterationengine.cpp"
