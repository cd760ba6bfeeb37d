/*
 * Transliterates Latin text by finding the language's row in one fixed table and calling the
 * lipimap translator named there. A paragraph is cut at word boundaries and its words go through
 * the single-word path, so a word gets the same result either way. The same row selects the key
 * tables that are turned into display mappings. A code without a row ends the work early with the
 * unchanged input or an empty value.
 */
#include "languages/defaulttransliteration.h"

#include "languages/availablelanguages.h"
#include "languages/languageengine.h"
#include "lipimap/builtintables.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QLocale>
#include <QPointer>
#include <QTextBoundaryFinder>

#include <lipimap.h>

#include <string>

namespace {

struct BuiltInLanguage
{
    int code;
    // A function rather than a ready handle, so a translator is fetched only when a word is to be
    // converted.
    void *(*translator)();
    lipimap::Language tables;
};

// In ascending code order.
const BuiltInLanguage builtInLanguages[] = {
    { QLocale::Bangla, GetBengaliTranslator, lipimap::Language::Bengali },
    { QLocale::Gujarati, GetGujaratiTranslator, lipimap::Language::Gujarati },
    { QLocale::Hindi, GetHindiTranslator, lipimap::Language::Hindi },
    { QLocale::Kannada, GetKannadaTranslator, lipimap::Language::Kannada },
    { QLocale::Malayalam, GetMalayalamTranslator, lipimap::Language::Malayalam },
    { QLocale::Marathi, GetMarathiTranslator, lipimap::Language::Marathi },
    { QLocale::Odia, GetOriyaTranslator, lipimap::Language::Oriya },
    { QLocale::Punjabi, GetPunjabiTranslator, lipimap::Language::Punjabi },
    { QLocale::Sanskrit, GetSanskritTranslator, lipimap::Language::Sanskrit },
    { QLocale::Tamil, GetTamilTranslator, lipimap::Language::Tamil },
    { QLocale::Telugu, GetTeluguTranslator, lipimap::Language::Telugu },
};

const BuiltInLanguage *findBuiltInLanguage(int code)
{
    for (const BuiltInLanguage &language : builtInLanguages) {
        if (language.code == code)
            return &language;
    }
    return nullptr;
}

QString keyText(const char (&key)[8])
{
    // A key may fill all 8 bytes without a closing null. qstrnlen() stops at the null or at 8,
    // whichever comes first, so a full key is not read past its end.
    return QString::fromLatin1(key, qsizetype(qstrnlen(key, sizeof(key))));
}

QList<AlphabetMapping> keyMappings(const std::vector<lipimap::KeyEntry> &entries)
{
    QList<AlphabetMapping> mappings;
    mappings.reserve(qsizetype(entries.size()));
    for (const lipimap::KeyEntry &entry : entries)
        mappings.append({ keyText(entry.key), QString(QChar(entry.output)) });
    return mappings;
}

} // namespace

DefaultTransliteration::DefaultTransliteration(QObject *parent)
    : QObject(parent)
{
}

DefaultTransliteration *DefaultTransliteration::create(QQmlEngine *qmlEngine, QJSEngine *jsEngine)
{
    // The instance is a child of the application object and can be destroyed while this static
    // still exists. The guarded pointer then turns null, and later calls return null rather than a
    // dangling pointer; no second instance is made.
    Q_UNUSED(qmlEngine)
    Q_UNUSED(jsEngine)
    static QPointer<DefaultTransliteration> theInstance
        = new DefaultTransliteration(QCoreApplication::instance());
    // Without this the QML engine could take ownership and delete an object that the static
    // pointer and the application object still refer to.
    if (!theInstance.isNull())
        QJSEngine::setObjectOwnership(theInstance, QJSEngine::CppOwnership);
    return theInstance;
}

QString DefaultTransliteration::driver()
{
    return QStringLiteral("LipiMap");
}

QList<int> DefaultTransliteration::supportedLanguageCodes()
{
    QList<int> codes;
    for (const BuiltInLanguage &language : builtInLanguages)
        codes.append(language.code);
    return codes;
}

bool DefaultTransliteration::supportsLanguageCode(int code)
{
    return findBuiltInLanguage(code) != nullptr;
}

QString DefaultTransliteration::onWord(const QString &word, int code)
{
    // Text that is already in another script stops here, so passing a converted word in again does
    // not convert it twice.
    if (word.isEmpty() || LanguageEngine::determineScript(word) != QChar::Script_Latin)
        return word;
    const BuiltInLanguage *language = findBuiltInLanguage(code);
    void *translator = language != nullptr ? language->translator() : nullptr;
    if (translator == nullptr)
        return word;

    // Both types hold UTF-16 code units, so the cast changes only the pointer type. No length is
    // passed along; utf16() provides the closing null that marks the end of the word.
    const std::u16string result
        = Translate(translator, reinterpret_cast<const char16_t *>(word.utf16()));
    return QString::fromUtf16(result.data(), qsizetype(result.size()));
}

QString DefaultTransliteration::onParagraph(const QString &paragraph, int code)
{
    if (paragraph.isEmpty() || !supportsLanguageCode(code))
        return paragraph;

    QString result;
    result.reserve(paragraph.size());
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, paragraph);
    qsizetype start = 0;
    while (start < paragraph.size()) {
        // The reasons describe the finder's current position, so they must be read before
        // toNextBoundary() moves it. For "namaste, ji" the segments are "namaste", ",", " " and
        // "ji"; only the first and last begin at a StartOfItem and go through onWord().
        const bool word = finder.boundaryReasons().testFlag(QTextBoundaryFinder::StartOfItem);
        qsizetype end = finder.toNextBoundary();
        // toNextBoundary() returns -1 when there is no further boundary. Taking the rest of the
        // text then keeps start moving forward, so the loop ends and no text is lost.
        if (end <= start)
            end = paragraph.size();
        const QString segment = paragraph.mid(start, end - start);
        result += word ? onWord(segment, code) : segment;
        start = end;
    }
    return result;
}

AlphabetMappings DefaultTransliteration::alphabetMappingsFor(int languageCode)
{
    const BuiltInLanguage *builtIn = findBuiltInLanguage(languageCode);
    if (builtIn == nullptr)
        return AlphabetMappings();

    AlphabetMappings mappings;
    // Without an engine the language member keeps its default value, while the tables below are
    // still filled.
    if (const LanguageEngine *engine = LanguageEngine::instance())
        mappings.language = engine->availableLanguages()->findLanguage(languageCode);

    const lipimap::BuiltInArrays arrays = lipimap::builtInArrays(builtIn->tables);
    for (const lipimap::VowelEntry &entry : arrays.vowels) {
        // A vowel without a sign of its own (the inherent vowel) shows its
        // letter alone.
        QString text(QChar(entry.independent));
        // A vowel with a sign shows both forms, the letter first, then a comma and the sign.
        if (entry.dependent != 0)
            text += QStringLiteral(", ") + QChar(entry.dependent);
        mappings.vowels.append({ keyText(entry.key), text });
    }
    mappings.consonants = keyMappings(arrays.consonants);
    mappings.digits = keyMappings(arrays.digits);
    mappings.symbols = keyMappings(arrays.specials);
    return mappings;
}

#include "moc_defaulttransliteration.cpp"
