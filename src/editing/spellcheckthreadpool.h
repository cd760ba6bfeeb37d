#pragma once

#include <QList>
#include <QThreadPool>

#include <future>
#include <type_traits>

// The one thread on which spelling is checked: every speller call runs there,
// as a task of this pool. The thread never expires, so its spellers (see
// Spellers) are loaded once. Created on first use as a child of the
// application object and destroyed with it.
class SpellCheckThreadPool : public QThreadPool
{
    Q_OBJECT

public:
    // The pool, created on first use (which blocks until the thread has
    // loaded its spellers); null once it has been destroyed.
    static SpellCheckThreadPool *instance();
    ~SpellCheckThreadPool() override;

    // The languages (QLocale::Language) that have at least one installed
    // dictionary, found when the pool started.
    QList<int> dictionaryLanguages() const { return m_dictionaryLanguages; }

    // The languages the user writes in, whose spellers the thread loads.
    static QList<int> supportedLanguageCodes();

    // Reloads the thread's spellers for these languages, in a task of the
    // pool (the thread runs no event loop, so no queued call would reach it).
    // Returns at once; checks queued later use the new spellers.
    void reloadSpellers(const QList<int> &languageCodes);

    // Runs fn on the spell-check thread and returns its result, blocking the
    // caller until then. (QFuture::result() would run a task that has not
    // started yet on the calling thread, where no spellers live.)
    template <typename Function> std::invoke_result_t<Function> runAndWait(Function fn)
    {
        std::packaged_task<std::invoke_result_t<Function>()> task(std::move(fn));
        auto result = task.get_future();
        start([&task] { task(); });
        return result.get();
    }

private:
    explicit SpellCheckThreadPool(QObject *parent);

    QList<int> m_dictionaryLanguages;
};
