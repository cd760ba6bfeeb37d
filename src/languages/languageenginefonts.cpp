#include "languages/languageengine.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QLocale>
#include <QLoggingCategory>
#include <QMetaEnum>
#include <QMutex>

#include <atomic>

namespace {

Q_LOGGING_CATEGORY(lcLanguageFonts, "quelda.languages.fonts")

const QString screenplayFontFamily = QStringLiteral("Courier Prime");
constexpr int screenplayFontPointSize = 12;

} // namespace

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
    const int id = QFontDatabase::addApplicationFont(file);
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
    Q_UNUSED(languageCode)
    registerScreenplayFonts();
    QFont font(screenplayFontFamily, screenplayFontPointSize);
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
    return QLocale::English;
}

bool LanguageEngine::activateLanguage(int languageCode)
{
    // No transliteration engine exists yet, so no language can be switched to.
    Q_UNUSED(languageCode)
    return false;
}
