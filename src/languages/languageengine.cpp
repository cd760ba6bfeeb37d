#include "languages/languageengine.h"

#include "core/utilsplatform.h"
#include "languages/abstracttransliterationengine.h"
#include "languages/availablelanguages.h"
#include "languages/charscript.h"
#include "languages/dictpresstransliterationengine.h"
#include "languages/fallbacktransliterationengine.h"
#include "languages/languageiconprovider.h"
#include "languages/platformtransliterationengine.h"
#include "languages/sanscriptjstransliterationengine.h"
#include "languages/scripttables.h"
#include "languages/statictransliterationengine.h"
#include "languages/supportedlanguages.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QJSEngine>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QQmlEngine>
#include <QSaveFile>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <array>

namespace {

struct ResourceFontRow
{
    QLocale::Language language;
    QChar::Script script;
    QStringList files;
};

// Processed in this order; a later row of the same script replaces what an
// earlier one stored. The Devanagari rows share one file.
const QList<ResourceFontRow> &resourceFonts()
{
    static const QString devanagari = QStringLiteral(":/fonts/Hindi/Lohit-Devanagari.ttf");
    static const QList<ResourceFontRow> rows {
        { QLocale::Gujarati, QChar::Script_Gujarati,
            { QStringLiteral(":/fonts/Gujarati/Lohit-Gujarati.ttf") } },
        { QLocale::Odia, QChar::Script_Oriya, { QStringLiteral(":/fonts/Oriya/Lohit-Odia.ttf") } },
        { QLocale::Punjabi, QChar::Script_Gurmukhi,
            { QStringLiteral(":/fonts/Punjabi/Lohit-Gurmukhi.ttf") } },
        { QLocale::Malayalam, QChar::Script_Malayalam,
            { QStringLiteral(":/fonts/Malayalam/Lohit-Malayalam.ttf") } },
        { QLocale::Marathi, QChar::Script_Devanagari, { devanagari } },
        { QLocale::Hindi, QChar::Script_Devanagari, { devanagari } },
        { QLocale::Telugu, QChar::Script_Telugu,
            { QStringLiteral(":/fonts/Telugu/Lohit-Telugu.ttf") } },
        { QLocale::Sanskrit, QChar::Script_Devanagari, { devanagari } },
        { QLocale::English, QChar::Script_Latin,
            { QStringLiteral(":/fonts/English/CourierPrime-BoldItalic.ttf"),
                QStringLiteral(":/fonts/English/CourierPrime-Bold.ttf"),
                QStringLiteral(":/fonts/English/CourierPrime-Italic.ttf"),
                QStringLiteral(":/fonts/English/CourierPrime-Regular.ttf") } },
        { QLocale::Kannada, QChar::Script_Kannada,
            { QStringLiteral(":/fonts/Kannada/Lohit-Kannada.ttf") } },
        { QLocale::Tamil, QChar::Script_Tamil,
            { QStringLiteral(":/fonts/Tamil/Lohit-Tamil.ttf") } },
        { QLocale::Bangla, QChar::Script_Bengali,
            { QStringLiteral(":/fonts/Bengali/Lohit-Bengali.ttf") } },
    };
    return rows;
}

QHash<int, QStringList> &fallbackFamilies()
{
    static QHash<int, QStringList> families;
    return families;
}

bool hasGuiApplication()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

Q_LOGGING_CATEGORY(lcLanguageSettings, "quelda.languages.settings")

const QString settingsFileName = QStringLiteral("language-engine.json");
const QString handleLanguageSwitchKey = QStringLiteral("handleLanguageSwitch");
const QString scriptFontsKey = QStringLiteral("script-fonts");
const QString supportedLanguagesKey = QStringLiteral("supported-languages");
const QString scriptFontKey = QStringLiteral("key");
const QString scriptFontName = QStringLiteral("name");
const QString scriptFontFamilyKey = QStringLiteral("font-family");

PlatformTransliterationEngine *rememberedPlatformEngine(const LanguageEngine *languageEngine)
{
    // Looked up once and remembered for the process.
    static bool searched = false;
    static QPointer<PlatformTransliterationEngine> engine;
    if (!searched && languageEngine != nullptr) {
        searched = true;
        engine = languageEngine->findChild<PlatformTransliterationEngine *>();
    }
    return engine;
}

} // namespace

LanguageEngine *LanguageEngine::instance()
{
    static QPointer<LanguageEngine> theInstance = new LanguageEngine(QCoreApplication::instance());
    return theInstance;
}

LanguageEngine *LanguageEngine::create(QQmlEngine *qmlEngine, QJSEngine *jsEngine)
{
    Q_UNUSED(qmlEngine)
    Q_UNUSED(jsEngine)
    LanguageEngine *engine = instance();
    if (engine != nullptr)
        QJSEngine::setObjectOwnership(engine, QJSEngine::CppOwnership);
    return engine;
}

LanguageEngine::LanguageEngine(QObject *parent)
    : QObject(parent)
{
    m_availableLanguages = new AvailableLanguages(this);
    m_supportedLanguages = new SupportedLanguages(this);
    connect(m_supportedLanguages, &AbstractLanguagesModel::languagesCodesChanged, this,
        &LanguageEngine::updateLanguageFontSnapshot);
    connect(m_supportedLanguages, &SupportedLanguages::defaultLanguageCodeChanged, this,
        &LanguageEngine::updateLanguageFontSnapshot);
    connect(this, &LanguageEngine::scriptFontFamilyChanged, this,
        &LanguageEngine::updateLanguageFontSnapshot);

    createTransliterationEngines();
    registerResourceFonts();

    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &LanguageEngine::saveSettings);
    QTimer::singleShot(0, this, &LanguageEngine::loadSettings);
}

LanguageEngine::~LanguageEngine()
{
    clearLanguageFontSnapshot();
}

void LanguageEngine::createTransliterationEngines()
{
    // This order is the order in which a language's options are listed.
    auto *platform = new PlatformTransliterationEngine(this);
    auto *fallback = new FallbackTransliterationEngine(platform, this);
    connect(platform, &AbstractTransliterationEngine::defaultLanguageChanged, fallback,
        &AbstractTransliterationEngine::defaultLanguageChanged);

    addTransliterationEngine(platform);
    addTransliterationEngine(new StaticTransliterationEngine(this));
    addTransliterationEngine(new SanscriptjsTransliterationEngine(this));
    addTransliterationEngine(new DictpressTransliterationEngine(QLocale::Kannada, this));
    addTransliterationEngine(new DictpressTransliterationEngine(QLocale::Malayalam, this));
    addTransliterationEngine(fallback);
}

void LanguageEngine::init(QQmlEngine *qmlEngine)
{
    static bool initialised = false;
    if (initialised)
        return;
    initialised = true;

    if (qmlEngine != nullptr)
        qmlEngine->addImageProvider(LanguageIconProvider::name(), new LanguageIconProvider);
}

void LanguageEngine::registerResourceFonts()
{
    // Without a GUI application there is no font database to register with;
    // every script then uses the default family.
    for (const ResourceFontRow &row : resourceFonts()) {
        int fontId = -1;
        for (const QString &file : row.files) {
            const int id = addResourceFont(file);
            if (fontId < 0 && id >= 0)
                fontId = id;
        }
        m_scriptFontFileLists.insert(row.script, row.files);

        const QStringList families
            = fontId >= 0 ? QFontDatabase::applicationFontFamilies(fontId) : QStringList();
        if (families.isEmpty()) {
            m_defaultScriptFontFamily.insert(row.script, defaultFontFamily());
            applyFallbackFontFamilies(row.script, QStringList());
        } else {
            m_defaultScriptFontFamily.insert(row.script, families.first());
            applyFallbackFontFamilies(row.script, families);
        }
    }

    m_defaultScriptFontFamily.insert(QChar::Script_Unknown, defaultFontFamily());
    applyFallbackFontFamilies(QChar::Script_Unknown, QStringList());
}

void LanguageEngine::setHandleLanguageSwitch(bool value)
{
    if (m_handleLanguageSwitch == value)
        return;
    m_handleLanguageSwitch = value;
    emit handleLanguageSwitchChanged();
}

PlatformTransliterationEngine *LanguageEngine::platformEngine() const
{
    for (const QPointer<AbstractTransliterationEngine> &engine : m_transliterationEngines) {
        if (auto *platform = qobject_cast<PlatformTransliterationEngine *>(engine.data()))
            return platform;
    }
    return nullptr;
}

bool LanguageEngine::hasPlatformLanguages() const
{
    const PlatformTransliterationEngine *platform = platformEngine();
    if (platform == nullptr)
        return false;
    const QList<int> languages = platform->layoutLanguages();
    return languages.size() > 1 || (languages.size() == 1 && languages.first() != QLocale::English);
}

bool LanguageEngine::eventFilter(QObject *watched, QEvent *event)
{
    // Whenever a window of the program gains focus, the active language's
    // input method is asserted again.
    if (event->type() == QEvent::FocusIn && (watched->isWindowType() || watched->isWidgetType())) {
        const Language active = m_supportedLanguages->activeLanguage();
        if (active.isValid()) {
            const TransliterationOption option = active.preferredTransliterationOption();
            if (auto *engine
                = qobject_cast<AbstractTransliterationEngine *>(option.transliterator()))
                activateOption(engine, option);
        }
    }
    return false;
}

void LanguageEngine::loadSettings()
{
    m_settingsFilePath = Utils::Platform::configPath(settingsFileName);

    QJsonValue supportedLanguages;
    QFile file(m_settingsFilePath);
    if (file.open(QFile::ReadOnly)) {
        // A file that does not parse reads as an empty object.
        const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
        setHandleLanguageSwitch(json.value(handleLanguageSwitchKey).toBool(m_handleLanguageSwitch));

        const QJsonArray scriptFonts = json.value(scriptFontsKey).toArray();
        for (const QJsonValue &element : scriptFonts) {
            const QJsonObject item = element.toObject();
            const QString family = item.value(scriptFontFamilyKey).toString();
            if (family.isEmpty() || !hasGuiApplication() || !QFontDatabase::hasFamily(family))
                continue;
            // The name, not the key, identifies the script.
            const int script = CharScript::fromKey(item.value(scriptFontName).toString());
            if (script < 0)
                continue;
            m_chosenScriptFontFamily.insert(script, family);
            applyFallbackFontFamilies(QChar::Script(script), { family });
        }
        supportedLanguages = json.value(supportedLanguagesKey);
    }

    m_availableLanguages->initialize();
    m_supportedLanguages->initialize();
    m_supportedLanguages->fromJson(supportedLanguages);
    updateLanguageFontSnapshot();

    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

void LanguageEngine::saveSettings() const
{
    if (m_settingsFilePath.isEmpty())
        return;

    QJsonObject json;
    json.insert(handleLanguageSwitchKey, m_handleLanguageSwitch);

    QList<int> scripts = m_chosenScriptFontFamily.keys();
    std::sort(scripts.begin(), scripts.end());
    QJsonArray scriptFonts;
    for (int script : std::as_const(scripts)) {
        const QString name = CharScript::key(script);
        if (name.isEmpty())
            continue;
        QJsonObject item;
        item.insert(scriptFontKey, script);
        item.insert(scriptFontName, name);
        item.insert(scriptFontFamilyKey, m_chosenScriptFontFamily.value(script));
        scriptFonts.append(item);
    }
    if (!scriptFonts.isEmpty())
        json.insert(scriptFontsKey, scriptFonts);

    const QJsonValue supportedLanguages = m_supportedLanguages->toJson();
    if (!supportedLanguages.isNull())
        json.insert(supportedLanguagesKey, supportedLanguages);

    // A failed write keeps the previous file.
    QSaveFile file(m_settingsFilePath);
    if (!file.open(QFile::WriteOnly) || file.write(QJsonDocument(json).toJson()) < 0
        || !file.commit())
        qCWarning(lcLanguageSettings)
            << "Could not write" << m_settingsFilePath << file.errorString();
}

QString LanguageEngine::scriptFontFamily(QChar::Script script) const
{
    if (const auto it = m_chosenScriptFontFamily.constFind(script);
        it != m_chosenScriptFontFamily.constEnd())
        return it.value();
    if (const auto it = m_defaultScriptFontFamily.constFind(script);
        it != m_defaultScriptFontFamily.constEnd())
        return it.value();

    const QFontDatabase::WritingSystem writingSystem = ScriptTables::writingSystemOrAny(script);
    const QString fallback = m_defaultScriptFontFamily.value(QChar::Script_Unknown);
    if (writingSystem == QFontDatabase::Any || writingSystem == QFontDatabase::Latin
        || !hasGuiApplication())
        return fallback;

    const QStringList families = QFontDatabase::families(writingSystem);
    for (const QString &family : families) {
        if (QFontDatabase::isFixedPitch(family, QString()))
            return family;
    }
    return fallback;
}

QStringList LanguageEngine::scriptFontFamilies(QChar::Script script) const
{
    QStringList result;
    if (const auto it = m_defaultScriptFontFamily.constFind(script);
        it != m_defaultScriptFontFamily.constEnd())
        result.append(it.value());

    const QFontDatabase::WritingSystem writingSystem = ScriptTables::writingSystemOrAny(script);
    if (writingSystem == QFontDatabase::Any || writingSystem == QFontDatabase::Latin) {
        const QString fallback = m_defaultScriptFontFamily.value(QChar::Script_Unknown);
        if (!result.contains(fallback))
            result.append(fallback);
    }

    if (!hasGuiApplication())
        return result;

    const QStringList families = QFontDatabase::families(writingSystem);
    for (const QString &family : families) {
        if (result.contains(family))
            continue;
        if (script == QChar::Script_Latin && !QFontDatabase::isFixedPitch(family, QString()))
            continue;
        result.append(family);
    }
    return result;
}

bool LanguageEngine::setScriptFontFamily(QChar::Script script, const QString &fontFamily)
{
    if (fontFamily.isEmpty() || m_chosenScriptFontFamily.value(script) == fontFamily)
        return false;
    if (!hasGuiApplication() || !QFontDatabase::hasFamily(fontFamily))
        return false;

    m_chosenScriptFontFamily.insert(script, fontFamily);
    emit scriptFontFamilyChanged(script, fontFamily);
    return true;
}

QString LanguageEngine::fontFamilyForScript(QChar::Script script)
{
    if (const LanguageEngine *engine = instance())
        return engine->scriptFontFamily(script);
    return defaultFontFamily();
}

QStringList LanguageEngine::scriptFontFiles(QChar::Script script) const
{
    return m_scriptFontFileLists.value(script);
}

void LanguageEngine::applyFallbackFontFamilies(QChar::Script script, const QStringList &families)
{
    QStringList list;
    const auto append = [&list](const QString &family) {
        if (!family.isEmpty() && !list.contains(family))
            list.append(family);
    };
    for (const QString &family : families)
        append(family);
    append(defaultFontFamily());
    if (hasGuiApplication())
        append(QGuiApplication::font().family());

    // Qt 6.4 cannot set per-script fallback families for the application;
    // the list is kept here, and script runs name their family explicitly.
    fallbackFamilies().insert(script, list);
}

QStringList LanguageEngine::fallbackFontFamilies(QChar::Script script)
{
    return fallbackFamilies().value(script);
}

QList<AbstractTransliterationEngine *> LanguageEngine::transliterationEngines() const
{
    QList<AbstractTransliterationEngine *> result;
    result.reserve(m_transliterationEngines.size());
    for (const QPointer<AbstractTransliterationEngine> &engine : m_transliterationEngines) {
        if (!engine.isNull())
            result.append(engine.data());
    }
    return result;
}

void LanguageEngine::addTransliterationEngine(AbstractTransliterationEngine *engine)
{
    if (engine == nullptr || m_transliterationEngines.contains(engine))
        return;
    engine->setParent(this);
    m_transliterationEngines.append(engine);
    connect(engine, &AbstractTransliterationEngine::capacityChanged, this,
        &LanguageEngine::transliterationOptionsUpdated);
}

bool LanguageEngine::activateOption(
    AbstractTransliterationEngine *engine, const TransliterationOption &option)
{
    LanguageEngine *languageEngine = instance();
    if (languageEngine == nullptr || !languageEngine->handleLanguageSwitch() || engine == nullptr)
        return false;

    if (option.isInApp()) {
        // The in-application transliteration needs plain Latin keystrokes,
        // so the keyboard goes back to the platform's default language.
        AbstractTransliterationEngine *platform = rememberedPlatformEngine(languageEngine);
        if (platform != nullptr && platform != engine) {
            const QList<TransliterationOption> options
                = platform->options(platform->defaultLanguage());
            if (!options.isEmpty())
                platform->activate(options.first());
        }
    }
    return engine->activate(option);
}

QChar::Script LanguageEngine::scriptForLanguage(QLocale::Language language, QChar::Script fallback)
{
    QChar::Script script = fallback;
    ScriptTables::scriptOfLanguage(language, &script);
    return script;
}

namespace {

// The words of a text of ASCII characters only, counted as the word boundaries of Unicode
// count them (a word starts at a letter or digit that does not continue one: letters and
// digits join, "_" joins what follows, an apostrophe joins letters, and ",", ";", "." and an
// apostrophe join digits); -1 for any other text. A scan: the boundary finder costs more
// than the rest of an import's paragraph updates.
int asciiWordCount(const QString &text)
{
    // What each ASCII character is to a word, read from a table: a test per character costs
    // more than the rest of the scan.
    enum : unsigned char { Other, Letter, Digit, Underscore, Apostrophe, DigitJoiner };
    static constexpr auto classes = [] {
        std::array<unsigned char, 128> table {};
        for (int c = 'a'; c <= 'z'; ++c)
            table[c] = Letter;
        for (int c = 'A'; c <= 'Z'; ++c)
            table[c] = Letter;
        for (int c = '0'; c <= '9'; ++c)
            table[c] = Digit;
        table['_'] = Underscore;
        table['\''] = Apostrophe;
        table[','] = DigitJoiner;
        table[';'] = DigitJoiner;
        table['.'] = DigitJoiner;
        return table;
    }();

    const char16_t *chars = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype size = text.size();
    int count = 0;
    unsigned char before = Other;
    unsigned char previous = Other;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = chars[i];
        if (c >= 0x80)
            return -1;
        const unsigned char kind = classes[c];
        if ((kind == Letter || kind == Digit) && previous != Letter && previous != Digit
            && previous != Underscore
            && !(kind == Letter && before == Letter && previous == Apostrophe)
            && !(kind == Digit && before == Digit
                && (previous == DigitJoiner || previous == Apostrophe)))
            ++count;
        before = previous;
        previous = kind;
    }
    return count;
}

} // namespace

int LanguageEngine::wordCount(const QString &text)
{
    static const QChar softHyphen(0x00AD);

    const int ascii = asciiWordCount(text);
    if (ascii >= 0)
        return ascii;

    int count = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    qsizetype position = finder.position();
    while (position >= 0 && position < text.length()) {
        if (finder.boundaryReasons().testFlag(QTextBoundaryFinder::StartOfItem)
            && text.at(position) != softHyphen)
            ++count;
        position = finder.toNextBoundary();
    }
    return count;
}

int LanguageEngine::sentenceCount(const QString &text)
{
    if (text.isEmpty())
        return 0;
    int count = 1;
    for (const QChar ch : text) {
        if (ch == u'.' || ch == u'!' || ch == u'?')
            ++count;
    }
    return count;
}

void LanguageEngine::insertTextAtCursor(QTextCursor &cursor, const QString &text,
    const QList<QTextLayout::FormatRange> &formatRanges, bool applyScriptFonts)
{
    const int start = cursor.position();
    if (applyScriptFonts)
        determineBoundariesAndInsertText(cursor, text);
    else
        cursor.insertText(text);
    const int end = cursor.position();

    for (const QTextLayout::FormatRange &range : formatRanges) {
        const int from = qBound(start, start + range.start, end);
        const int to = qBound(start, start + range.start + range.length, end);
        if (from >= to)
            continue;
        QTextCursor rangeCursor(cursor.document());
        rangeCursor.setPosition(from);
        rangeCursor.setPosition(to, QTextCursor::KeepAnchor);
        rangeCursor.mergeCharFormat(range.format);
        if (range.format.boolProperty(QTextFormat::IsAnchor)) {
            // Links always show blue and underlined, whatever their own format says.
            // Made here, not per call: most paragraphs are plain text.
            QTextCharFormat linkFormat;
            linkFormat.setForeground(QBrush(Qt::blue, Qt::SolidPattern));
            linkFormat.setFontUnderline(true);
            rangeCursor.mergeCharFormat(linkFormat);
        }
    }
}

#include "moc_languageengine.cpp"
