/*
 * Keeps spelling work on one lasting thread. The first instance() call builds the pool and blocks
 * while its first task loads the spellers; later language changes are queued behind the checks
 * already waiting.
 */
#include "editing/spellcheckthreadpool.h"

#include "editing/spellers.h"
#include "editing/spellingloader.h"
#include "languages/languageengine.h"
#include "languages/supportedlanguages.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

QPointer<SpellCheckThreadPool> &poolInstance()
{
    static QPointer<SpellCheckThreadPool> pool;
    return pool;
}

// The pointer is null both before the pool exists and after it is gone; this flag tells the two
// apart, so a late instance() call does not build a second pool.
bool &poolDestroyed()
{
    static bool destroyed = false;
    return destroyed;
}

} // namespace

SpellCheckThreadPool *SpellCheckThreadPool::instance()
{
    if (poolInstance().isNull() && !poolDestroyed())
        poolInstance() = new SpellCheckThreadPool(QCoreApplication::instance());
    return poolInstance();
}

SpellCheckThreadPool::SpellCheckThreadPool(QObject *parent)
    : QThreadPool(parent)
{
    // Spellers sit in a per-thread slot, so a second or replacement thread would find none.
    setMaxThreadCount(1);
    setExpiryTimeout(-1);

    const QList<int> codes = supportedLanguageCodes();
    m_dictionaryLanguages = runAndWait([codes] {
        auto *spellers = new Spellers;
        spellers->load(codes);
        Spellers::setCurrent(spellers);
        QList<int> languages;
        if (Spelling::Loader::openLoader() != nullptr) {
            for (QLocale::Language language : spellers->dictionaries().keys())
                languages.append(int(language));
        }
        return languages;
    });

    // The spell-check thread runs no event loop: a change of the user's
    // languages reaches it as a task.
    if (LanguageEngine *engine = LanguageEngine::instance())
        connect(engine->supportedLanguages(), &AbstractLanguagesModel::languagesCodesChanged, this,
            &SpellCheckThreadPool::reloadSpellers);
}

SpellCheckThreadPool::~SpellCheckThreadPool()
{
    // Set before waiting, so that no new pool can follow this one.
    poolDestroyed() = true;
    waitForDone();
}

QList<int> SpellCheckThreadPool::supportedLanguageCodes()
{
    const LanguageEngine *engine = LanguageEngine::instance();
    const QList<int> codes
        = engine != nullptr ? engine->supportedLanguages()->languageCodes() : QList<int>();
    // The result is never empty: without an engine or chosen languages it holds the default
    // language.
    return codes.isEmpty() ? QList<int> { LanguageEngine::defaultLanguageCode() } : codes;
}

void SpellCheckThreadPool::reloadSpellers(const QList<int> &languageCodes)
{
    // The codes are captured by copy because the task may run after the caller's list is gone.
    start([languageCodes] {
        if (Spellers *spellers = Spellers::current())
            spellers->load(languageCodes);
    });
}
