#include "languages/languageengine.h"

#include "languages/supportedlanguages.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QLocale>
#include <QLoggingCategory>
#include <QMetaEnum>
#include <QMutex>
#include <QResource>

#include <atomic>
#include <mutex>
#include <thread>

#include <dlfcn.h>

namespace {

Q_LOGGING_CATEGORY(lcLanguageFonts, "quelda.languages.fonts")

constexpr int screenplayFontPointSize = 12;

// What the paragraph formats need of the user's languages, copied on the GUI
// thread whenever it changes, because the paginator reads fonts on its own
// thread.
struct LanguageFontSnapshot
{
    QMutex mutex;
    QHash<int, QString> families; // of each supported language's code
    std::atomic<int> defaultLanguageCode = -1;
};

LanguageFontSnapshot &languageFontSnapshot()
{
    static LanguageFontSnapshot snapshot;
    return snapshot;
}

// Fontconfig reads its configuration files and font folders the first time a font is looked up
// or added, several milliseconds of work. A GUI program starts that on a thread of its own as
// its application object is made, while it goes on with other work; the first font registered
// waits for it, so that the work is done once. Fontconfig is whatever the font database has
// loaded: without it nothing is started.
class FontConfigurationWarmUp
{
public:
    static FontConfigurationWarmUp &instance()
    {
        // Never destroyed: a thread still running at exit must not be torn down with it.
        static auto *warmUp = new FontConfigurationWarmUp;
        return *warmUp;
    }

    void start()
    {
        using FcInitFunction = int (*)();
        const auto fcInit = reinterpret_cast<FcInitFunction>(dlsym(RTLD_DEFAULT, "FcInit"));
        const std::lock_guard<std::mutex> locker(m_mutex);
        if (fcInit == nullptr || m_thread.joinable())
            return;
        m_thread = std::thread(fcInit);
    }

    void wait()
    {
        const std::lock_guard<std::mutex> locker(m_mutex);
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::thread m_thread;
};

void startFontConfigurationWarmUp()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) == nullptr)
        return;
    FontConfigurationWarmUp::instance().start();
    qAddPostRoutine([] { FontConfigurationWarmUp::instance().wait(); });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startFontConfigurationWarmUp)

void LanguageEngine::updateLanguageFontSnapshot() const
{
    QHash<int, QString> families;
    const QList<Language> languages = m_supportedLanguages->languages();
    for (const Language &language : languages)
        families.insert(language.code(), scriptFontFamily(language.charScript()));

    LanguageFontSnapshot &snapshot = languageFontSnapshot();
    {
        const QMutexLocker locker(&snapshot.mutex);
        snapshot.families.swap(families);
    }
    snapshot.defaultLanguageCode.store(m_supportedLanguages->defaultLanguageCode());
}

void LanguageEngine::clearLanguageFontSnapshot()
{
    LanguageFontSnapshot &snapshot = languageFontSnapshot();
    {
        const QMutexLocker locker(&snapshot.mutex);
        snapshot.families.clear();
    }
    snapshot.defaultLanguageCode.store(-1);
}

int LanguageEngine::addResourceFont(const QString &file)
{
    static QMutex mutex;
    static QHash<QString, int> ids;

    const QMutexLocker locker(&mutex);
    const auto it = ids.constFind(file);
    if (it != ids.constEnd())
        return it.value();
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) == nullptr)
        return -1;
    FontConfigurationWarmUp::instance().wait();
    // An uncompressed resource is registered in place: reading it would keep a copy of
    // the whole file for the program's life, and another once a text uses it.
    const QResource resource(file);
    const int id = resource.isValid()
            && resource.compressionAlgorithm() == QResource::NoCompression
            && resource.data() != nullptr
        ? QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
            reinterpret_cast<const char *>(resource.data()), qsizetype(resource.size())))
        : QFontDatabase::addApplicationFont(file);
    if (id < 0)
        qCWarning(lcLanguageFonts) << "Could not load the font" << file;
    ids.insert(file, id);
    return id;
}

void LanguageEngine::registerScreenplayFonts()
{
    static std::atomic<bool> registered = false;

    // Every font lookup passes here; after the first registration it costs
    // one atomic load.
    if (registered.load(std::memory_order_acquire)
        || qobject_cast<QGuiApplication *>(QCoreApplication::instance()) == nullptr)
        return;

    const QStringList files = { QStringLiteral(":/fonts/English/CourierPrime-Regular.ttf"),
        QStringLiteral(":/fonts/English/CourierPrime-Bold.ttf"),
        QStringLiteral(":/fonts/English/CourierPrime-Italic.ttf"),
        QStringLiteral(":/fonts/English/CourierPrime-BoldItalic.ttf") };
    for (const QString &file : files)
        addResourceFont(file);
    registered.store(true, std::memory_order_release);
}

QFont LanguageEngine::languageFont(int languageCode)
{
    registerScreenplayFonts();
    QString family;
    {
        LanguageFontSnapshot &snapshot = languageFontSnapshot();
        const QMutexLocker locker(&snapshot.mutex);
        family = snapshot.families.value(languageCode);
    }
    if (family.isEmpty())
        family = defaultFontFamily();
    QFont font(family, screenplayFontPointSize);
    font.setStyleHint(QFont::Monospace);
    return font;
}

QString LanguageEngine::languageName(int languageCode)
{
    if (languageCode <= QLocale::C)
        return QString();
    return QString::fromLatin1(QMetaEnum::fromType<QLocale::Language>().valueToKey(languageCode));
}

int LanguageEngine::defaultLanguageCode()
{
    const int code = languageFontSnapshot().defaultLanguageCode.load();
    return code >= 0 ? code : int(QLocale::English);
}

bool LanguageEngine::activateLanguage(int languageCode)
{
    LanguageEngine *engine = instance();
    if (engine == nullptr)
        return false;
    SupportedLanguages *languages = engine->supportedLanguages();
    const Language language = languages->findLanguage(languageCode);
    if (!language.activate())
        return false;
    languages->setActiveLanguageCode(language.code());
    return true;
}
