/*
 * Calls the language getters and Translate from eight threads at once and checks that the answers
 * agree. Both tests hand their work to runTogether, which returns after joining its threads.
 * Inside the threads results go into vectors sized beforehand, one slot per thread, and the QtTest
 * checks follow on the main thread.
 */
#include "lipimaptesting.h"

#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

using namespace LipiMapTesting;

class tst_LipiMapThreads : public QObject
{
    Q_OBJECT

private slots:
    // Must run first: it relies on no getter having been called yet.
    void gettersBuildOneTranslatorPerLanguage();
    void transliterationsRunTogether();
};

namespace {

constexpr int ThreadCount = 8;

// Starts ThreadCount threads that run work(thread index) as close to the same
// moment as possible, and waits for them.
template <typename Work> void runTogether(Work work)
{
    std::atomic<int> ready { 0 };
    std::atomic<bool> go { false };
    std::vector<std::thread> threads;
    for (int i = 0; i < ThreadCount; ++i) {
        // The index is captured by value because the loop changes i while earlier threads are
        // already running.
        threads.emplace_back([&, i] {
            ready.fetch_add(1);
            while (!go.load())
                std::this_thread::yield();
            work(i);
        });
    }
    while (ready.load() < ThreadCount)
        std::this_thread::yield();
    go.store(true);
    for (std::thread &thread : threads)
        thread.join();
}

constexpr int LanguageCount = int(std::size(s_languages));

} // namespace

void tst_LipiMapThreads::gettersBuildOneTranslatorPerLanguage()
{
    std::vector<std::vector<void *>> handles(ThreadCount, std::vector<void *>(LanguageCount));
    runTogether([&](int thread) {
        // Each thread asks in a different order so that first calls collide.
        for (int i = 0; i < LanguageCount; ++i) {
            // Thread t begins at t modulo LanguageCount and wraps round, so it still fills its
            // whole row.
            const int language = (i + thread) % LanguageCount;
            handles[thread][language] = s_languages[language].getter();
        }
    });

    QSet<void *> distinct;
    for (int language = 0; language < LanguageCount; ++language) {
        void *first = handles[0][language];
        QVERIFY(first);
        for (int thread = 1; thread < ThreadCount; ++thread)
            QCOMPARE(handles[thread][language], first);
        QCOMPARE(s_languages[language].getter(), first);
        distinct.insert(first);
    }
    // A handle shared by two languages would enter the set once and leave it too small.
    QCOMPARE(distinct.size(), LanguageCount);
}

void tst_LipiMapThreads::transliterationsRunTogether()
{
    const char *text = "namastE duniyA, kzk z0z1 k|| Z1000 zq aai kya kM";
    std::vector<std::u16string> expected;
    // The reference texts are made on one thread before the others start.
    for (const Language &language : s_languages)
        expected.push_back(Translate(language.getter(), text));

    // One counter per thread, so the plain increments need no lock.
    std::vector<int> mismatches(ThreadCount, 0);
    runTogether([&](int thread) {
        for (int round = 0; round < 200; ++round) {
            for (int language = 0; language < LanguageCount; ++language) {
                void *translator = s_languages[language].getter();
                // Widening char by char works because the sample is pure ASCII.
                std::u16string wide(text, text + std::strlen(text));
                if (Translate(translator, text) != expected[language]
                    || Translate(translator, wide.c_str()) != expected[language]) {
                    ++mismatches[thread];
                }
            }
        }
    });
    QCOMPARE(mismatches, std::vector<int>(ThreadCount, 0));
}

QTEST_GUILESS_MAIN(tst_LipiMapThreads)
#include "tst_lipimapthreads.moc"
