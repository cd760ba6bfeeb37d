#include "languages/languageengine.h"

#include "languages/abstracttransliterationengine.h"
#include "languages/charscript.h"
#include "languages/scripttables.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QJSEngine>
#include <QQmlEngine>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>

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

AbstractTransliterationEngine *platformEngine(const LanguageEngine *languageEngine)
{
    // The platform engine is looked up once and remembered for the process.
    static bool searched = false;
    static QPointer<AbstractTransliterationEngine> engine;
    if (!searched && languageEngine != nullptr) {
        searched = true;
        const auto engines = languageEngine->findChildren<AbstractTransliterationEngine *>();
        for (AbstractTransliterationEngine *candidate : engines) {
            if (candidate->inherits("PlatformTransliterationEngine")) {
                engine = candidate;
                break;
            }
        }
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
    registerResourceFonts();
}

LanguageEngine::~LanguageEngine() = default;

void LanguageEngine::init(const char *uri, QQmlEngine *qmlEngine)
{
    Q_UNUSED(qmlEngine)
    static bool initialised = false;
    if (initialised)
        return;
    initialised = true;

    const QString reason = QStringLiteral("Instantiation from QML not allowed.");
    qmlRegisterUncreatableMetaObject(CharScript::staticMetaObject, uri, 1, 0, "QtChar", reason);
    qmlRegisterUncreatableMetaObject(QLocale::staticMetaObject, uri, 1, 0, "QtLocale", reason);
    qmlRegisterUncreatableMetaObject(
        QFontDatabase::staticMetaObject, uri, 1, 0, "QtFontDatabase", reason);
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
        AbstractTransliterationEngine *platform = platformEngine(languageEngine);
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

int LanguageEngine::wordCount(const QString &text)
{
    static const QChar softHyphen(0x00AD);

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

    // Links always show blue and underlined, whatever their own format says.
    QTextCharFormat linkFormat;
    linkFormat.setForeground(QBrush(Qt::blue, Qt::SolidPattern));
    linkFormat.setFontUnderline(true);

    for (const QTextLayout::FormatRange &range : formatRanges) {
        const int from = qBound(start, start + range.start, end);
        const int to = qBound(start, start + range.start + range.length, end);
        if (from >= to)
            continue;
        QTextCursor rangeCursor(cursor.document());
        rangeCursor.setPosition(from);
        rangeCursor.setPosition(to, QTextCursor::KeepAnchor);
        rangeCursor.mergeCharFormat(range.format);
        if (range.format.boolProperty(QTextFormat::IsAnchor))
            rangeCursor.mergeCharFormat(linkFormat);
    }
}

#include "moc_languageengine.cpp"
