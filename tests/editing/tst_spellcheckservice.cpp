/*
 * Checks spell checking from the dictionaries up to the signals of SpellCheckService. Some tests
 * build a request and run the static check on the spell-check thread, others set a text on a
 * service, call update or scheduleUpdate and wait for its signals, and a few use Spelling::Speller
 * directly. They share process-wide state: the dictionary path, the user's languages, the personal
 * word list, the document's ignore list and the accepted words. initTestCase must therefore set up
 * dictionaries and languages first, and cleanup empties the last two lists after each test.
 */
#include "../testsupport.h"

#include "document/queldadocument.h"
#include "editing/speller.h"
#include "editing/spellcheckservice.h"
#include "editing/spellcheckthreadpool.h"
#include "editing/spellingloader.h"
#include "languages/languageengine.h"
#include "languages/supportedlanguages.h"
#include "model/screenplay/scene.h"
#include "model/structure/structure.h"
#include "model/structure/structureelement.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFutureWatcher>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

// The personal word added by personalWordReachesLaterSpellers is not removed by cleanup, so a test
// that runs after it can't use that word as a misspelling.
class tst_SpellCheckService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void checkFindsMisspelledWords_data();
    void checkFindsMisspelledWords();
    void eachWordMeetsOnlyItsScriptsSpeller();
    void fragmentJson();
    void signalsOfOneCheck();
    void sameTextSchedulesNothing();
    void burstOfSchedulesChecksOnceAfterDebounce();
    void staleResultIsDroppedWithoutFinished();
    void requestCarriesDocumentNamesAndIgnoreList();
    void personalWordReachesLaterSpellers();
    void wordsCrossTheDictionaryEncoding();
    void suggestionsAndLanguages();
    void spellersFollowTheUsersLanguages();
};

namespace {

// Blocks the calling thread until the check is done. It has to run over there because that thread
// keeps its own spellers, loaded for the user's languages. The lambda holds its own copy of the
// request.
SpellCheckServiceResult checkOnSpellCheckThread(const SpellCheckServiceRequest &request)
{
    return SpellCheckThreadPool::instance()->runAndWait(
        [request] { return SpellCheckService::check(request); });
}

QStringList words(const SpellCheckServiceResult &result)
{
    QStringList list;
    // Fragments carry only positions, so the words are cut from the text in the result, the one
    // those positions belong to.
    for (const TextFragment &fragment : result.misspelledFragments)
        list.append(result.text.mid(fragment.start(), fragment.length()));
    return list;
}

// Waits until the service's running check, if any, was completed and its watcher deleted.
bool checkSettled(SpellCheckService &service)
{
    // Relies on the watcher of a running check being a child object of the service.
    return service.findChild<QFutureWatcherBase *>() == nullptr;
}

} // namespace

void tst_SpellCheckService::initTestCase()
{
    Spelling::Loader::addDictionaryPath(TestSupport::sourcePath(QStringLiteral("dictionaries")));
    // The null test comes first, so a loader that failed to open ends in this message and not in a
    // crash.
    QVERIFY2(Spelling::Loader::openLoader() != nullptr
            && Spelling::Loader::openLoader()->languages().contains(QStringLiteral("en_US")),
        "the en_US hunspell dictionary must be installed");
    // The spell-check thread loads the user's languages (English and the built-in
    // Indian languages at a first start); Hindi finds the tests' dictionary.
    QVERIFY(SpellCheckThreadPool::instance() != nullptr);
    SupportedLanguages *languages = LanguageEngine::instance()->supportedLanguages();
    // The languages arrive some time after the thread has started. Asking for Hindi before the
    // list is filled would say nothing about whether it is going to be there.
    QTRY_VERIFY_WITH_TIMEOUT(languages->count() > 0, 30000);
    if (!languages->hasLanguage(QLocale::Hindi))
        QVERIFY(languages->addLanguage(QLocale::Hindi) >= 0);
}

// Qt Test calls this after a failed test too, where a QVERIFY has returned early, so leftover
// words can't hide misspellings from the next test.
void tst_SpellCheckService::cleanup()
{
    QueldaDocument::instance()->setSpellCheckIgnoreList({});
    SpellCheckService::acceptedWords().clear();
}

void tst_SpellCheckService::checkFindsMisspelledWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("characterNames");
    QTest::addColumn<QStringList>("ignoreList");
    QTest::addColumn<QStringList>("misspelled");

    const QStringList zorvath { QStringLiteral("Zorvath") };
    QTest::newRow("plain misspelling") << "The wrld turns." << QStringList() << QStringList()
                                       << QStringList { "wrld" };
    // Character names match in any case, unlike the ignore list below.
    QTest::newRow("names ignore case") << "zorvath and ZORVATH run." << zorvath << QStringList()
                                       << QStringList();
    // A name also covers its possessive, with a small or a capital S.
    QTest::newRow("possessive of a name")
        << "Zorvath's hat, ZORVATH'S coat." << zorvath << QStringList() << QStringList();
    // The counterpart to the rows above: without the name list the same word is reported, so it is
    // the list that lets it pass.
    QTest::newRow("unknown word without names")
        << "Zorvath runs." << QStringList() << QStringList() << QStringList { "Zorvath" };
    // Only the exact spelling is ignored; the two other casings are still reported, in text order.
    QTest::newRow("ignore list exactly as written")
        << "Zorvath zorvath ZORVATH" << QStringList() << zorvath
        << QStringList { "zorvath", "ZORVATH" };
    // The ignore list does not extend to possessives, and the reported fragment includes the 's.
    QTest::newRow("ignored possessive is not a name")
        << "Zorvath's" << QStringList() << zorvath << QStringList { "Zorvath's" };
    // Words that begin with a digit are passed over, while the plain misspelling after them is
    // still found.
    QTest::newRow("digits start common-script words")
        << "3rdx 42qqq wrld" << QStringList() << QStringList() << QStringList { "wrld" };
    QTest::newRow("empty text") << QString() << QStringList() << QStringList() << QStringList();
}

void tst_SpellCheckService::checkFindsMisspelledWords()
{
    QFETCH(QString, text);
    QFETCH(QStringList, characterNames);
    QFETCH(QStringList, ignoreList);
    QFETCH(QStringList, misspelled);

    SpellCheckServiceRequest request;
    request.text = text;
    // Any number would do here. It must come back unchanged, because it ties a result to the state
    // of the text it was made for.
    request.revision = 7;
    request.characterNames = characterNames;
    request.ignoreList = ignoreList;
    const SpellCheckServiceResult result = checkOnSpellCheckThread(request);
    QCOMPARE(result.revision, 7);
    QCOMPARE(result.text, text);
    QCOMPARE(words(result), misspelled);
}

void tst_SpellCheckService::eachWordMeetsOnlyItsScriptsSpeller()
{
    SpellCheckServiceRequest request;
    // Two Latin and two Devanagari words, one of each pair misspelled. Had each word gone to both
    // spellers, the correct ones would risk being reported by the speller of the other script.
    request.text = QStringLiteral("Hello नमस्ते wrld घरर");
    const SpellCheckServiceResult result = checkOnSpellCheckThread(request);
    QCOMPARE(words(result), (QStringList { "wrld", "घरर" }));
    // Suggestions are grouped by the language of the speller that gave them, so a single key shows
    // that no other language contributed.
    QCOMPARE(result.misspelledFragments.at(0).suggestionsByLanguage().keys(),
        QList<QLocale::Language> { QLocale::English });
    QCOMPARE(result.misspelledFragments.at(1).suggestionsByLanguage().keys(),
        QList<QLocale::Language> { QLocale::Hindi });
    QVERIFY(result.misspelledFragments.at(1).suggestions().contains(QStringLiteral("घर")));
    QVERIFY(result.misspelledFragments.at(0).suggestions().contains(QStringLiteral("world")));
}

void tst_SpellCheckService::fragmentJson()
{
    SpellCheckService service;
    QSignalSpy finished(&service, &SpellCheckService::finished);
    service.setText(QStringLiteral("The wrld is"));
    service.update();
    QVERIFY(finished.wait(30000));

    const QJsonArray fragments = service.misspelledFragments();
    QCOMPARE(fragments.size(), 1);
    // "end" is inclusive: start 4 plus length 4 gives 7, not 8.
    const QJsonObject expected { { "start", 4 }, { "length", 4 }, { "isValid", true },
        { "end", 7 }, { "text", "wrld" } };
    QCOMPARE(fragments.first().toObject(), expected);
    QCOMPARE(service.fragments().first().start(), 4);

    // A default-built fragment and one of length 0 both count as invalid, whatever text they are
    // applied to.
    QCOMPARE(TextFragment().toJson(QStringLiteral("abc")).value("isValid").toBool(), false);
    QCOMPARE(TextFragment(2, 0, {}).toJson(QStringLiteral("abc")).value("isValid").toBool(),
        false);
}

void tst_SpellCheckService::signalsOfOneCheck()
{
    SpellCheckService service;
    QSignalSpy started(&service, &SpellCheckService::started);
    QSignalSpy finished(&service, &SpellCheckService::finished);
    QSignalSpy changed(&service, &SpellCheckService::misspelledFragmentsChanged);

    service.setText(QStringLiteral("All good here."));
    service.update();
    QVERIFY(finished.wait(30000));
    QCOMPARE(started.count(), 1);
    // The list was empty before the check and stays empty, so no change is signalled although the
    // check finished.
    QCOMPARE(changed.count(), 0);

    // A second update without a new text starts nothing.
    service.update();
    QCOMPARE(started.count(), 1);

    service.setText(QStringLiteral("Teh wrld"));
    service.update();
    QVERIFY(finished.wait(30000));
    QCOMPARE(changed.count(), 1);

    // Checking a text with misspellings again clears the list first, then fills it.
    service.setText(QStringLiteral("Teh wrld again"));
    service.update();
    // No event loop has run since update(), so the old list was cleared within that call. Views
    // don't keep marking positions of the previous text while the new check runs.
    QCOMPARE(changed.count(), 2);
    QVERIFY(service.misspelledFragments().isEmpty());
    QVERIFY(finished.wait(30000));
    QCOMPARE(changed.count(), 3);
    QCOMPARE(service.fragments().size(), 2);
    // Three texts gave three checks; the repeated update() in between added none.
    QCOMPARE(started.count(), 3);
}

void tst_SpellCheckService::sameTextSchedulesNothing()
{
    SpellCheckService service;
    QSignalSpy textChanged(&service, &SpellCheckService::textChanged);
    QSignalSpy started(&service, &SpellCheckService::started);
    service.setText(QStringLiteral("wrld"));
    service.setText(QStringLiteral("wrld"));
    QCOMPARE(textChanged.count(), 1);

    // On demand (the default), a text change starts no check by itself.
    QTest::qWait(700);
    // The wait leaves room for a delayed start as well, so this rules out more than a check begun
    // inside setText.
    QCOMPARE(started.count(), 0);
}

void tst_SpellCheckService::burstOfSchedulesChecksOnceAfterDebounce()
{
    SpellCheckService service;
    service.setText(QStringLiteral("Teh wrld"));
    QSignalSpy started(&service, &SpellCheckService::started);
    QSignalSpy finished(&service, &SpellCheckService::finished);

    // Nothing starts at once: Qt delivers the timers that are due in the
    // order they came due, so this reference, shorter than the debounce and
    // armed before it, looks first however late the event loop runs.
    QTimer reference;
    reference.setSingleShot(true);
    reference.setTimerType(Qt::PreciseTimer);
    // -1 means the reference timer has not fired yet, which keeps that case apart from a real
    // count of 0.
    int startedAtReference = -1;
    // The lambda refers to locals by reference. That holds because the timer is a local too, and
    // the connection ends with it.
    connect(&reference, &QTimer::timeout, this,
        [&] { startedAtReference = int(started.count()); });
    reference.start(100);
    // Started before the first scheduleUpdate, so the time measured below can't come out shorter
    // than the debounce itself.
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 10; ++i)
        service.scheduleUpdate();
    QTRY_VERIFY_WITH_TIMEOUT(startedAtReference >= 0, 30000);
    QCOMPARE(startedAtReference, 0);

    QTRY_COMPARE_WITH_TIMEOUT(started.count(), 1, 30000);
    // Timers may fire a little early; never anywhere near at once.
    QVERIFY2(clock.elapsed() >= 450, qPrintable(QString::number(clock.elapsed())));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
    // Leaves time for a second check, in case the ten calls had queued more than one.
    QTest::qWait(700);
    QCOMPARE(started.count(), 1);
    QCOMPARE(service.fragments().size(), 2);
}

void tst_SpellCheckService::staleResultIsDroppedWithoutFinished()
{
    SpellCheckService service;
    QSignalSpy finished(&service, &SpellCheckService::finished);
    service.setText(QStringLiteral("Teh wrld"));
    // The check is started here, but its result can only be delivered once the event loop runs,
    // which is after the next setText.
    service.update();
    // The text moves on before the running check's result is delivered.
    service.setText(QStringLiteral("The world"));
    // A dropped result emits no finished, so there is no signal to wait for. The watcher's
    // disappearance is the sign that the check is over.
    QTRY_VERIFY_WITH_TIMEOUT(checkSettled(service), 30000);
    QCoreApplication::processEvents();
    QCOMPARE(finished.count(), 0);
    QVERIFY(service.fragments().isEmpty());
}

void tst_SpellCheckService::requestCarriesDocumentNamesAndIgnoreList()
{
    QueldaDocument *document = QueldaDocument::instance();
    // The document is one shared instance, so it is emptied before the card is added.
    document->reset();
    auto *card = new StructureElement(document->structure());
    card->setScene(new Scene(card));
    document->structure()->addElement(card);
    // A name enters the document through a Character element in a scene. The list of names may
    // follow later, hence the polling below.
    card->scene()->appendElement(QStringLiteral("ZORBLAX"), SceneElement::Character);
    QTRY_VERIFY_WITH_TIMEOUT(
        document->structure()->characterNames().contains(QStringLiteral("ZORBLAX")), 30000);
    document->setSpellCheckIgnoreList({ QStringLiteral("Frobnitz") });
    SpellCheckService::acceptedWords() = QStringList { QStringLiteral("approx") };

    SpellCheckService service;
    QSignalSpy finished(&service, &SpellCheckService::finished);
    // Each word takes its own route: "Zorblax's" passes as the possessive of a character name in
    // another case, "Frobnitz" through the ignore list and "approx" through the accepted words.
    // "Quelda" passes without being on a list set here. "frobnitz" differs in case from the
    // ignored word and is the only one reported.
    service.setText(QStringLiteral("Zorblax's Frobnitz approx Quelda frobnitz"));
    service.update();
    QVERIFY(finished.wait(30000));
    QCOMPARE(service.misspelledFragments().size(), 1);
    QCOMPARE(service.misspelledFragments().first().toObject().value("text").toString(),
        QStringLiteral("frobnitz"));
}

void tst_SpellCheckService::personalWordReachesLaterSpellers()
{
    const QString word = QStringLiteral("Qwertzuiop");
    Spelling::Speller before;
    QVERIFY(before.isValid());
    QCOMPARE(before.language(), QStringLiteral("en_US"));
    // Holds only if the personal word list does not contain the word when the test starts.
    QVERIFY(before.isMisspelled(word));

    QVERIFY(SpellCheckService::addToDictionary(word));
    // A speller opened before the word was added learns it as well, not only those opened later.
    QVERIFY(!before.isMisspelled(word));
    Spelling::Speller later;
    QVERIFY(!later.isMisspelled(word));

    QFile list(Spelling::Speller::personalWordListPath());
    QVERIFY(list.open(QFile::ReadOnly));
    // The list is stored as UTF-8 with one word per line.
    QVERIFY(list.readAll().split('\n').contains(word.toUtf8()));

    // The spell-check thread's own spellers know it too.
    SpellCheckServiceRequest request;
    request.text = word;
    QVERIFY(checkOnSpellCheckThread(request).misspelledFragments.isEmpty());

    // An empty word is refused, so it can't end up as a blank entry in the list.
    QVERIFY(!SpellCheckService::addToDictionary(QString()));
}

void tst_SpellCheckService::wordsCrossTheDictionaryEncoding()
{
    Spelling::Speller latin(QStringLiteral("xx_LATIN"));
    QVERIFY(latin.isValid());
    // Words are converted to the dictionary's own encoding before the lookup, and suggestions are
    // converted back, as the "cafe" case shows.
    QVERIFY(!latin.isMisspelled(QStringLiteral("café")));
    QVERIFY(!latin.isMisspelled(QStringLiteral("naïve")));
    QVERIFY(latin.isMisspelled(QStringLiteral("cafe")));
    QVERIFY(latin.suggest(QStringLiteral("cafe")).contains(QStringLiteral("café")));
    // A word the dictionary's encoding cannot hold is no word of it.
    QVERIFY(latin.isMisspelled(QStringLiteral("caféघ")));

    // A hyphenated name is accepted and reported back with an underscore.
    Spelling::Speller hindi(QStringLiteral("hi-IN"));
    QVERIFY(hindi.isValid());
    QCOMPARE(hindi.language(), QStringLiteral("hi_IN"));

    Spelling::Speller missing(QStringLiteral("zz_ZZ"));
    QVERIFY(!missing.isValid());
    // Without a dictionary nothing counts as misspelled, so a missing language leaves a text
    // unmarked instead of marking each word.
    QVERIFY(!missing.isMisspelled(QStringLiteral("anything")));
    QVERIFY(missing.suggest(QStringLiteral("anything")).isEmpty());
}

void tst_SpellCheckService::suggestionsAndLanguages()
{
    QVERIFY(SpellCheckService::suggestions(QStringLiteral("wrld")).contains(QStringLiteral("world")));
    QVERIFY(SpellCheckService::suggestions(QString()).isEmpty());
    QVERIFY(SpellCheckService::canCheckLanguage(QLocale::English));
    QVERIFY(SpellCheckService::canCheckLanguage(QLocale::Hindi));
    // Telugu is one of the languages that may be set up without a dictionary to check it, and the
    // answer is then false.
    QVERIFY(!SpellCheckService::canCheckLanguage(QLocale::Telugu));
}

void tst_SpellCheckService::spellersFollowTheUsersLanguages()
{
    // "wrlda" is a word of the tests' Latin dictionary only: a Latin-script
    // word counts as misspelled only when every Latin-script speller rejects it.
    SpellCheckServiceRequest request;
    request.text = QStringLiteral("wrlda");
    QCOMPARE(checkOnSpellCheckThread(request).misspelledFragments.size(), 1);

    SupportedLanguages *languages = LanguageEngine::instance()->supportedLanguages();
    QVERIFY(languages->addLanguage(QLocale::Latin) >= 0);
    // The check straight after the change already uses the added speller; no waiting is needed
    // between the two calls.
    QVERIFY(checkOnSpellCheckThread(request).misspelledFragments.isEmpty());

    // Taking the language out restores the shared list and shows that its speller goes with it:
    // the word is reported again.
    QVERIFY(languages->removeLanguage(QLocale::Latin) >= 0);
    QCOMPARE(checkOnSpellCheckThread(request).misspelledFragments.size(), 1);
}

QTEST_MAIN(tst_SpellCheckService)
#include "tst_spellcheckservice.moc"
