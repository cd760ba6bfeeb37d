/*
 * Checks how the keyboard layouts of the system become options for a language, and how activating
 * an option switches the layout. A fake backend is put in place before the LanguageEngine is first
 * asked for, so its platform and fallback engines work on layouts that the tests choose. A test
 * changes installedLayouts, has the backend refresh, and then looks at the options, the signals
 * and the switches the fake has recorded. Before each test init goes back to US English as the one
 * layout.
 */
#include <QtTest>

#include "fakekeyboardlayoutbackend.h"

#include "languages/availablelanguages.h"
#include "languages/fallbacktransliterationengine.h"
#include "languages/languageengine.h"
#include "languages/localekeyboardlayoutbackend.h"
#include "languages/platformlanguageobserver.h"
#include "languages/platformtransliterationengine.h"
#include "languages/supportedlanguages.h"

#include <QtGui/qevent.h>

#include <memory>

// The table of hasPlatformLanguages has a column of layout lists, and QtTest needs a metatype for
// the type of a column.
Q_DECLARE_METATYPE(KeyboardLayout)

// The engines of the operating system's keyboard layouts, against layouts a
// test sets, and the layouts of a desktop that cannot list its own.
class tst_PlatformEngines : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void localeLayout_data();
    void localeLayout();
    void optionsPerLayout();
    void fallbackOption();
    void layoutChanges();
    void activation();
    void activateDefault();
    void hasPlatformLanguages_data();
    void hasPlatformLanguages();
    void observer();

private:
    void becomeActive() const;

    // setInstance receives a plain pointer, so the fake stays owned here and has to live for as
    // long as the engines use it.
    std::unique_ptr<FakeKeyboardLayoutBackend> m_backend;
    // Both engines are looked up in LanguageEngine by initTestCase and are not deleted here.
    PlatformTransliterationEngine *m_platform = nullptr;
    FallbackTransliterationEngine *m_fallback = nullptr;
};

namespace {

// The last argument marks the default layout, and this is the one layout here that has it set.
const KeyboardLayout usEnglish
    = FakeKeyboardLayoutBackend::layout("0409-0409", QLocale::English, true);
const KeyboardLayout hindi = FakeKeyboardLayoutBackend::layout("0439-0439", QLocale::Hindi, false);
// A second layout for the same language, so that the tests can tell layouts apart from languages.
const KeyboardLayout ukEnglish
    = FakeKeyboardLayoutBackend::layout("0809-0809", QLocale::English, false);

} // namespace

void tst_PlatformEngines::initTestCase()
{
    m_backend = std::make_unique<FakeKeyboardLayoutBackend>(QList<KeyboardLayout> { usEnglish });
    // This has to come before the first call of LanguageEngine::instance(), so that the engines it
    // brings up find the fake and not the layouts of the desktop.
    KeyboardLayoutBackend::setInstance(m_backend.get());
    LanguageEngine *engine = LanguageEngine::instance();
    QVERIFY(engine);
    QTRY_VERIFY_WITH_TIMEOUT(engine->availableLanguages()->count() > 0, 30000);
    m_platform = engine->platformEngine();
    m_fallback = engine->findChild<FallbackTransliterationEngine *>();
    QVERIFY(m_platform && m_fallback);
    // The order of the engines is also the order of a language's options. activation() depends on
    // it when it takes the built-in option from position 1.
    QCOMPARE(engine->transliterationEngines().first(), m_platform);
    QCOMPARE(engine->transliterationEngines().last(), m_fallback);
}

void tst_PlatformEngines::init()
{
    m_backend->installedLayouts = { usEnglish };
    // The result is not checked, because the list may well be the same as before.
    m_backend->refreshLayouts();
    // Set directly, not through a switch, so that going back to US English leaves no entry in the
    // record of switches.
    m_backend->activeId = usEnglish.id;
    m_backend->switches.clear();
    m_backend->refused.clear();
}

void tst_PlatformEngines::becomeActive() const
{
    // The event the application gets when it comes to the front, sent by hand so that no window is
    // needed. sendEvent returns after the event has been handled, so callers can check the effect
    // at once.
    QApplicationStateChangeEvent event(Qt::ApplicationActive);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &event);
}

void tst_PlatformEngines::localeLayout_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("name");

    // The C locale names no country, and its layout is expected to be that of US English.
    QTest::newRow("C") << QLocale::c() << "en_US" << int(QLocale::English)
                       << "English (United States)";
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << "de_DE"
                            << int(QLocale::German) << "German (Germany)";
    QTest::newRow("Hindi") << QLocale(QLocale::Hindi, QLocale::India) << "hi_IN"
                           << int(QLocale::Hindi) << "Hindi (India)";
}

void tst_PlatformEngines::localeLayout()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, id);
    QFETCH(int, language);
    QFETCH(QString, name);

    // Made for this test alone and not installed as the shared instance, so the engines keep
    // working with the fake.
    LocaleKeyboardLayoutBackend backend(locale);
    QSignalSpy changed(&backend, &KeyboardLayoutBackend::textInputSourcesChanged);
    QCOMPARE(backend.name(), QStringLiteral("Linux"));
    QCOMPARE(backend.layouts().size(), 1);
    const KeyboardLayout layout = backend.layouts().first();
    QCOMPARE(layout.id, id);
    QCOMPARE(layout.language, language);
    QCOMPARE(layout.name, name);
    QVERIFY(layout.isDefault);
    QCOMPARE(backend.activeLanguageCode(), language);
    QCOMPARE(backend.defaultLanguage(), language);

    // There is one layout, so activating it changes nothing and succeeds if the id matches. The
    // second option has the right language but the id xx_XX and is refused.
    QVERIFY(backend.activateLayout(TransliterationOption(nullptr, language, id, name, false)));
    QVERIFY(
        !backend.activateLayout(TransliterationOption(nullptr, language, "xx_XX", name, false)));
    QCOMPARE(backend.activateDefault(nullptr), language);
    // The layout follows from the locale given at construction, so a refresh finds nothing new and
    // no signal is sent.
    QVERIFY(!backend.refreshLayouts());
    QCOMPARE(changed.count(), 0);
}

void tst_PlatformEngines::optionsPerLayout()
{
    m_backend->installedLayouts = { usEnglish, hindi, ukEnglish };
    QVERIFY(m_backend->refreshLayouts());

    QCOMPARE(m_platform->name(), QStringLiteral("Fake"));
    QCOMPARE(m_platform->defaultLanguage(), int(QLocale::English));
    const QList<TransliterationOption> english = m_platform->options(QLocale::English);
    // Each layout gives an option of its own, in the order of the installed list, with the id and
    // the name of the layout.
    QCOMPARE(english.size(), 2);
    QCOMPARE(english.at(0).id(), usEnglish.id);
    QCOMPARE(english.at(0).name(), QStringLiteral("English (United States)"));
    QCOMPARE(english.at(1).id(), ukEnglish.id);
    QVERIFY(!english.at(0).isInApp());
    QVERIFY(english.at(0).isValid());
    QVERIFY(!english.at(0).hasAlphabetMappings());
    QCOMPARE(m_platform->options(QLocale::Hindi).size(), 1);
    QVERIFY(m_platform->options(QLocale::Tamil).isEmpty());
    // With a system layout the keys arrive already converted, so there is nothing left to do and
    // the word comes back as it is.
    QCOMPARE(m_platform->transliterateWord("kya", english.at(0)), QStringLiteral("kya"));

    // Refused: another engine's option, and one whose layout is gone.
    TransliterationOption foreign = english.at(0);
    // Id and language still match an installed layout. The engine the option belongs to is the one
    // thing that differs, and it is enough for a refusal.
    foreign.setTransliterator(m_fallback);
    QVERIFY(!m_platform->canActivate(foreign));
    // An option is a value and can outlast its layout. This copy is taken before UK English
    // disappears, so it is up to the engine to check it against the present list.
    const TransliterationOption uk = english.at(1);
    m_backend->installedLayouts = { usEnglish, hindi };
    QVERIFY(m_backend->refreshLayouts());
    QVERIFY(!m_platform->canActivate(uk));
    QVERIFY(!m_platform->activate(uk));
}

void tst_PlatformEngines::fallbackOption()
{
    QCOMPARE(m_fallback->name(), QStringLiteral("Default"));
    // Swahili and Tamil have no layout here. The fallback still gives one option for each, which
    // carries the code asked for and the name of the default layout.
    for (const int code : { int(QLocale::English), int(QLocale::Tamil), int(QLocale::Swahili) }) {
        const QList<TransliterationOption> options = m_fallback->options(code);
        QCOMPARE(options.size(), 1);
        QCOMPARE(options.first().id(), QStringLiteral("Default"));
        QCOMPARE(options.first().languageCode(), code);
        QCOMPARE(
            options.first().name(), QStringLiteral("English (United States) - Keyboard Layout"));
        QVERIFY(!options.first().isInApp());
        QVERIFY(options.first().isValid());
    }

    // A default language without a layout of its own gives its name; no
    // default layout gives the bare label.
    m_backend->installedLayouts = { hindi };
    QVERIFY(m_backend->refreshLayouts());
    // With no default layout in the list there is no default language either, which is told by -1.
    QCOMPARE(m_fallback->defaultLanguage(), -1);
    QCOMPARE(m_fallback->keyboardLayoutLabel(), QStringLiteral("Keyboard Layout"));
}

void tst_PlatformEngines::layoutChanges()
{
    LanguageEngine *engine = LanguageEngine::instance();
    QSignalSpy capacity(m_platform, &AbstractTransliterationEngine::capacityChanged);
    QSignalSpy platformDefault(m_platform, &AbstractTransliterationEngine::defaultLanguageChanged);
    QSignalSpy fallbackDefault(m_fallback, &AbstractTransliterationEngine::defaultLanguageChanged);
    QSignalSpy updated(engine, &LanguageEngine::transliterationOptionsUpdated);

    // A layout added while the program was in the background shows when it
    // becomes active again, with one change of each kind.
    m_backend->installedLayouts = { usEnglish, hindi };
    // Setting installedLayouts changes what the system would report, not what the engines know;
    // they see it after the next refresh.
    QVERIFY(m_platform->options(QLocale::Hindi).isEmpty());
    becomeActive();
    QCOMPARE(m_platform->options(QLocale::Hindi).size(), 1);
    QCOMPARE(capacity.count(), 1);
    // US English is the default before and after, so this signal comes with a changed list of
    // layouts and does not mean that the language is a different one.
    QCOMPARE(platformDefault.count(), 1);
    QCOMPARE(fallbackDefault.count(), 1);
    QCOMPARE(updated.count(), 1);

    // Nothing changed, and only the default changed: the list stays.
    becomeActive();
    // The same two layouts with the default mark moved from English to Hindi, to tell a change of
    // the default from a change of the list.
    m_backend->installedLayouts = { { usEnglish.id, usEnglish.language, usEnglish.name, false },
        { hindi.id, hindi.language, hindi.name, true } };
    becomeActive();
    QCOMPARE(capacity.count(), 1);
    // Both times the list held the same layouts, so neither activation counted as a change and the
    // engine still reports the earlier default.
    QCOMPARE(m_platform->defaultLanguage(), int(QLocale::English));

    // A system that reports no layouts keeps the list.
    m_backend->installedLayouts.clear();
    QVERIFY(!m_backend->refreshLayouts());
    QCOMPARE(m_platform->options(QLocale::Hindi).size(), 1);
}

void tst_PlatformEngines::activation()
{
    m_backend->installedLayouts = { usEnglish, hindi };
    QVERIFY(m_backend->refreshLayouts());

    const TransliterationOption hindiLayout = m_platform->options(QLocale::Hindi).first();
    QVERIFY(m_platform->activate(hindiLayout));
    // The fake notes the id of each layout it is told to switch to, which makes needless switches
    // visible.
    QCOMPARE(m_backend->switches, QStringList { hindi.id });
    // The active layout is not switched again.
    QVERIFY(m_platform->activate(hindiLayout));
    // The second call succeeds without a switch: asking for the layout that is already active is
    // no failure.
    QCOMPARE(m_backend->switches.size(), 1);
    QCOMPARE(m_backend->activeLanguageCode(), int(QLocale::Hindi));

    // The fake turns down the ids in this list, and the refusal has to reach the caller as false.
    m_backend->refused = QStringList { usEnglish.id };
    QVERIFY(!m_platform->activate(m_platform->options(QLocale::English).first()));

    // An in-application option first puts the keyboard back to the default
    // layout, so that the program receives Latin keystrokes.
    m_backend->refused.clear();
    // Position 0 holds the installed Hindi layout, position 1 the built-in option. value() gives
    // an invalid option if the list is too short, so the check of the id fails in an orderly way.
    const TransliterationOption builtIn
        = Language(QLocale::Hindi).transliterationOptions().value(1);
    QCOMPARE(builtIn.id(), QStringLiteral("Built-In"));
    QVERIFY(builtIn.activate());
    // The Hindi layout was active until now, so this shows that activating the built-in option has
    // switched the keyboard back.
    QCOMPARE(m_backend->activeId, usEnglish.id);
}

void tst_PlatformEngines::activateDefault()
{
    // Hindi stands first on purpose: taking the first layout instead of the default one would fail
    // the check below.
    m_backend->installedLayouts = { hindi, usEnglish };
    QVERIFY(m_backend->refreshLayouts());
    m_backend->activeId = hindi.id;
    // No layout exists for Tamil, so what follows depends on the default layout and not on the
    // language of the option.
    const TransliterationOption fallback = m_fallback->options(QLocale::Tamil).first();

    // The default layout.
    QVERIFY(m_fallback->activate(fallback));
    QCOMPARE(m_backend->activeId, usEnglish.id);

    // Without a default layout: the first English layout.
    m_backend->installedLayouts = { hindi, ukEnglish };
    QVERIFY(m_backend->refreshLayouts());
    m_backend->activeId = hindi.id;
    // The result is the language of the layout that was switched to, which tells the caller what
    // the keyboard now types.
    QCOMPARE(m_backend->activateDefault(m_platform), int(QLocale::English));
    QCOMPARE(m_backend->activeId, ukEnglish.id);

    // Neither.
    m_backend->installedLayouts = { hindi };
    QVERIFY(m_backend->refreshLayouts());
    // Hindi is installed but neither marked as default nor English, so it is not taken. The -1
    // then makes the fallback option fail as well.
    QCOMPARE(m_backend->activateDefault(m_platform), -1);
    QVERIFY(!m_fallback->activate(fallback));
}

void tst_PlatformEngines::hasPlatformLanguages_data()
{
    // What counts is a layout for a language other than English. Two English layouts are still not
    // enough, while Hindi alone is, even though it is not the default.
    QTest::addColumn<QList<KeyboardLayout>>("layouts");
    QTest::addColumn<bool>("expected");

    QTest::newRow("English only") << QList<KeyboardLayout> { usEnglish } << false;
    QTest::newRow("two English") << QList<KeyboardLayout> { usEnglish, ukEnglish } << false;
    QTest::newRow("Hindi only") << QList<KeyboardLayout> { hindi } << true;
    QTest::newRow("English and Hindi") << QList<KeyboardLayout> { usEnglish, hindi } << true;
}

void tst_PlatformEngines::hasPlatformLanguages()
{
    QFETCH(QList<KeyboardLayout>, layouts);
    QFETCH(bool, expected);

    m_backend->installedLayouts = layouts;
    // The first row sets the list that init has just set, so a refresh without a change is to be
    // expected and its result is not checked.
    m_backend->refreshLayouts();
    QCOMPARE(LanguageEngine::instance()->hasPlatformLanguages(), expected);
}

void tst_PlatformEngines::observer()
{
    m_backend->installedLayouts = { usEnglish, hindi };
    QVERIFY(m_backend->refreshLayouts());

    PlatformLanguageObserver observer;
    QSignalSpy changed(&observer, &PlatformLanguageObserver::activeLanguageCodeChanged);
    // The observer knows no language right after it has been made; the first one arrives once the
    // event loop has run. This check therefore has to come before the wait below.
    QCOMPARE(observer.activeLanguageCode(), -1);
    QVERIFY(!observer.activeLanguage().isValid());
    // The item draws nothing, so the scene graph has no work with it.
    QVERIFY(!observer.flags().testFlag(QQuickItem::ItemHasContents));

    QTRY_COMPARE_WITH_TIMEOUT(observer.activeLanguageCode(), int(QLocale::English), 30000);
    QCOMPARE(observer.activeLanguage().code(), int(QLocale::English));
    QCOMPARE(changed.count(), 1);

    // Acts as a switch made on the desktop and not by the program. The observer follows at once,
    // without another wait.
    m_backend->switchBySystem(hindi.id);
    QCOMPARE(observer.activeLanguageCode(), int(QLocale::Hindi));
    QCOMPARE(observer.activeLanguage().code(), int(QLocale::Hindi));
    // The same layout again is no change. The two signals are those from -1 to English and from
    // English to Hindi.
    m_backend->switchBySystem(hindi.id);
    QCOMPARE(changed.count(), 2);
}

QTEST_MAIN(tst_PlatformEngines)
#include "tst_platformengines.moc"
