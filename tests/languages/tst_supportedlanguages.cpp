/*
 * Tests the model of the user's languages against the real LanguageEngine and a fake keyboard
 * layout backend. A model is set up by initialize() and then fromJson(), where a null value means
 * a first start that picks languages from the system locale and the installed layouts. The tests
 * then change rows, count signals, write and read the JSON form, and swap layouts to see the
 * choices react. Engine and backend are shared: init() resets layouts and locale, cleanup() turns
 * language switching back on, and tests that change other engine state put it back themselves.
 */
#include <QtTest>

#include "fakekeyboardlayoutbackend.h"

#include "languages/availablelanguages.h"
#include "languages/languageengine.h"
#include "languages/platformtransliterationengine.h"
#include "languages/statictransliterationengine.h"
#include "languages/supportedlanguages.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWindow>
#include <QtGui/qevent.h>

#include <memory>

namespace {

// Gives tests the row writer that only the model's own operations use.
class TestSupportedLanguages : public SupportedLanguages
{
public:
    using SupportedLanguages::addOrUpdateLanguage;
    using SupportedLanguages::SupportedLanguages;
};

const KeyboardLayout usEnglish
    = FakeKeyboardLayoutBackend::layout("0409-0409", QLocale::English, true);
const KeyboardLayout german = FakeKeyboardLayoutBackend::layout("0407-0407", QLocale::German, true);
const KeyboardLayout hindi = FakeKeyboardLayoutBackend::layout("0439-0439", QLocale::Hindi, false);

const QLocale englishLocale(QLocale::English, QLocale::UnitedStates);

// Keeps the row order, so comparing with a list checks the order as well as the set of languages.
QList<int> rowCodes(const AbstractLanguagesModel &model)
{
    QList<int> codes;
    for (int row = 0; row < model.count(); ++row)
        codes.append(model.languageAt(row).code());
    return codes;
}

// QLocale::Language values in row order: English (75) stands first and the others ascend. Hindi
// (105) is row 3, Tamil (283) row 10 and Telugu (287) row 11; the tests below count on these rows.
const QList<int> builtInCodes { 75, 30, 98, 105, 130, 175, 183, 215, 233, 247, 283, 287 };

} // namespace

Q_DECLARE_METATYPE(QList<KeyboardLayout>)

// The user's languages: how a first start fills them, their operations, their
// JSON form and how they follow the engines' options.
class tst_SupportedLanguages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void engineStartsWithBuiltInSet();
    void firstStart_data();
    void firstStart();
    void removeLanguage_data();
    void removeLanguage();
    void removeActiveAndDefault();
    void addLanguage();
    void assignLanguageShortcut_data();
    void assignLanguageShortcut();
    void assignLanguageFontFamily();
    void transliteratorChoice();
    void activeAndDefaultLanguage();
    void writeJson();
    void readJson_data();
    void readJson();
    void optionsUpdated();
    void inputMethodReasserted();

private:
    // An initialized model holding the built-in set, as after a first start.
    std::unique_ptr<TestSupportedLanguages> builtInModel() const;

    // KeyboardLayoutBackend::setInstance() gets only the raw pointer, so this object must live as
    // long as the engine may ask for layouts.
    std::unique_ptr<FakeKeyboardLayoutBackend> m_backend;
    LanguageEngine *m_engine = nullptr;
};

// The fake backend and the locale must be in place before the first call of
// LanguageEngine::instance(): the engine's own list is filled from them, and
// engineStartsWithBuiltInSet expects the result for US English.
void tst_SupportedLanguages::initTestCase()
{
    m_backend = std::make_unique<FakeKeyboardLayoutBackend>(QList<KeyboardLayout> { usEnglish });
    KeyboardLayoutBackend::setInstance(m_backend.get());
    SupportedLanguages::setSystemLocale(englishLocale);
    QLocale::setDefault(englishLocale);

    m_engine = LanguageEngine::instance();
    QVERIFY(m_engine);
    // Runs the event loop until the engine has filled its list, for at most 30 seconds, since the
    // rows need not be there when instance() returns.
    QTRY_VERIFY_WITH_TIMEOUT(m_engine->supportedLanguages()->count() > 0, 30000);
}

// Qt Test calls this before every test function, and again for every data row, so each starts with
// the US English layout and locale whatever the one before installed.
void tst_SupportedLanguages::init()
{
    m_backend->installedLayouts = { usEnglish };
    m_backend->refreshLayouts();
    m_backend->activeId = usEnglish.id;
    SupportedLanguages::setSystemLocale(englishLocale);
    QLocale::setDefault(englishLocale);
}

// Also runs when a test stops at a failed check, so a test that turned switching off cannot leave
// the shared engine that way.
void tst_SupportedLanguages::cleanup()
{
    m_engine->setHandleLanguageSwitch(true);
}

// A null QJsonValue stands for nothing saved. The built-in set comes out because init() has set a
// US English locale and layout; with German ones the same calls give English and German.
std::unique_ptr<TestSupportedLanguages> tst_SupportedLanguages::builtInModel() const
{
    auto model = std::make_unique<TestSupportedLanguages>(m_engine);
    model->initialize();
    model->fromJson(QJsonValue());
    return model;
}

void tst_SupportedLanguages::engineStartsWithBuiltInSet()
{
    const SupportedLanguages *languages = m_engine->supportedLanguages();
    QCOMPARE(rowCodes(*languages), builtInCodes);
    QCOMPARE(languages->activeLanguageCode(), int(QLocale::English));
    QCOMPARE(languages->activeLanguageRow(), 0);
    QCOMPARE(LanguageEngine::defaultLanguageCode(), int(QLocale::English));
    QCOMPARE(languages->languageCodes().size(), 12);

    // One shortcut per row of builtInCodes: row 10, Tamil, has Alt+L, and row 11, Telugu, has
    // Alt+T.
    const QStringList shortcuts { "Alt+E", "Alt+B", "Alt+G", "Alt+H", "Alt+K", "Alt+M", "Alt+R",
        "Alt+O", "Alt+P", "Alt+S", "Alt+L", "Alt+T" };
    for (int row = 0; row < languages->count(); ++row)
        QCOMPARE(languages->languageAt(row).shortcut(), shortcuts.at(row));

    // The paragraph formats draw each of these languages in its script's font.
    QCOMPARE(LanguageEngine::languageFont(QLocale::Tamil).family(),
        m_engine->scriptFontFamily(QChar::Script_Tamil));
    QCOMPARE(
        LanguageEngine::languageFont(QLocale::German).family(), QStringLiteral("Courier Prime"));
}

// An English system gets the whole built-in set. The other rows get the languages of their locale
// and layouts, with English in the first row even when neither names it, as in the German case.
void tst_SupportedLanguages::firstStart_data()
{
    QTest::addColumn<QLocale>("system");
    QTest::addColumn<QList<KeyboardLayout>>("layouts");
    QTest::addColumn<QList<int>>("codes");

    QTest::newRow("English") << englishLocale << QList<KeyboardLayout> { usEnglish }
                             << builtInCodes;
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany)
                            << QList<KeyboardLayout> { german }
                            << QList<int> { int(QLocale::English), int(QLocale::German) };
    // The C locale names no language, so Hindi comes from the layout alone.
    QTest::newRow("C locale, Hindi layout")
        << QLocale::c() << QList<KeyboardLayout> { usEnglish, hindi }
        << QList<int> { int(QLocale::English), int(QLocale::Hindi) };
}

void tst_SupportedLanguages::firstStart()
{
    QFETCH(QLocale, system);
    QFETCH(QList<KeyboardLayout>, layouts);
    QFETCH(QList<int>, codes);

    SupportedLanguages::setSystemLocale(system);
    QLocale::setDefault(system);
    m_backend->installedLayouts = layouts;
    m_backend->refreshLayouts();

    TestSupportedLanguages model(m_engine);
    // Attached before the model is filled, so the row insertions of the first start are checked as
    // well; its findings fail the test.
    QAbstractItemModelTester tester(&model);
    model.initialize();
    model.fromJson(QJsonValue());

    QCOMPARE(rowCodes(model), codes);
    QCOMPARE(model.activeLanguageCode(), int(QLocale::English));
    QCOMPARE(model.languageAt(0).shortcut(), QStringLiteral("Alt+E"));
    // Only built-in languages have a shortcut of their own.
    const Language last = model.languageAt(model.count() - 1);
    // The last row is Telugu, German and Hindi in turn: Telugu and Hindi must have a shortcut,
    // German none.
    QCOMPARE(last.shortcut().isEmpty(),
        SupportedLanguages::defaultLanguageShortcut(last.code()).isEmpty());
}

void tst_SupportedLanguages::removeLanguage_data()
{
    QTest::addColumn<int>("code");
    // The value removeLanguage() returns: the row the language had, or -1 when nothing is removed.
    QTest::addColumn<int>("row");

    QTest::newRow("English stays") << int(QLocale::English) << -1;
    QTest::newRow("Hindi") << int(QLocale::Hindi) << 3;
    QTest::newRow("Telugu, the last") << int(QLocale::Telugu) << 11;
    QTest::newRow("not held") << int(QLocale::German) << -1;
}

void tst_SupportedLanguages::removeLanguage()
{
    QFETCH(int, code);
    QFETCH(int, row);

    auto model = builtInModel();
    QAbstractItemModelTester tester(model.get());
    QSignalSpy count(model.get(), &AbstractLanguagesModel::countChanged);
    QCOMPARE(model->removeLanguage(code), row);
    // After the call only English can still be held: German, the other case with -1, was not in
    // the model to begin with.
    QCOMPARE(model->hasLanguage(code), row < 0 && code == QLocale::English);
    QCOMPARE(model->count(), row < 0 ? 12 : 11);
    QCOMPARE(count.count(), row < 0 ? 0 : 1);

    // The only row is never removed, even when it is not English.
    TestSupportedLanguages single(m_engine);
    // Read without initialize(), the model holds German alone; an initialized model also has
    // English when the JSON does not list it, as a row of readJson shows.
    single.fromJson(QJsonArray { QJsonObject { { "name", "German" } } });
    QCOMPARE(rowCodes(single), QList<int> { int(QLocale::German) });
    QCOMPARE(single.removeLanguage(QLocale::German), -1);
}

void tst_SupportedLanguages::removeActiveAndDefault()
{
    auto model = builtInModel();
    model->setDefaultLanguageCode(QLocale::Tamil);
    model->setActiveLanguageCode(QLocale::Hindi);
    // The spies start after the two setters, so they count only what the removal causes.
    QSignalSpy active(model.get(), &SupportedLanguages::activeLanguageCodeChanged);
    QSignalSpy row(model.get(), &SupportedLanguages::activeLanguageRowChanged);

    QCOMPARE(model->removeLanguage(QLocale::Hindi), 3);
    QCOMPARE(model->activeLanguageCode(), int(QLocale::English));
    QCOMPARE(active.count(), 1);
    // The active row goes from 3 to 0; how many signals report it is left open.
    QVERIFY(row.count() >= 1);
    QCOMPARE(model->defaultLanguageCode(), int(QLocale::Tamil));

    QSignalSpy defaultChanged(model.get(), &SupportedLanguages::defaultLanguageCodeChanged);
    // Tamil is row 10 in the full set; with Hindi gone it is row 9.
    QCOMPARE(model->removeLanguage(QLocale::Tamil), 9);
    QCOMPARE(model->defaultLanguageCode(), int(QLocale::English));
    QCOMPARE(defaultChanged.count(), 1);
}

void tst_SupportedLanguages::addLanguage()
{
    auto model = builtInModel();
    QAbstractItemModelTester tester(model.get());

    // Right-to-left languages are never available.
    QCOMPARE(model->addLanguage(QLocale::Arabic), -1);
    QCOMPARE(model->addLanguage(-1), -1);

    QCOMPARE(model->addLanguage(QLocale::German), 12);
    QVERIFY(model->languageAt(12).keySequence().isEmpty());

    // Adding a held language again resets its shortcut and option.
    QVERIFY(model->useLanguageTransliteratorId(QLocale::Hindi, "Built-In"));
    // The row is still 3 because the update works in place, and the count of 13 below is the
    // twelve built-in languages plus German.
    QCOMPARE(model->updateLanguage(QLocale::Hindi), 3);
    QCOMPARE(model->findLanguage(QLocale::Hindi).shortcut(), QStringLiteral("Alt+H"));
    QVERIFY(model->findLanguage(QLocale::Hindi).preferredTransliterationOptionId().isEmpty());
    QCOMPARE(model->count(), 13);
}

void tst_SupportedLanguages::assignLanguageShortcut_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("sequence");
    QTest::addColumn<bool>("result");
    // "result" is the return value, "added" tells whether the call adds the language and emits the
    // signal. They differ for the empty sequence, which is accepted but adds nothing.
    QTest::addColumn<bool>("added");

    // A built-in language keeps its own shortcut, so the call is refused even for a valid
    // sequence.
    QTest::newRow("built-in refused") << int(QLocale::Hindi) << "Ctrl+Alt+H" << false << false;
    QTest::newRow("German") << int(QLocale::German) << "Ctrl+Alt+G" << true << true;
    QTest::newRow("empty changes nothing") << int(QLocale::German) << "" << true << false;
    QTest::newRow("does not parse") << int(QLocale::German) << "Ctrl+Nothing" << false << false;
    QTest::newRow("not available") << int(QLocale::Arabic) << "Ctrl+Alt+A" << false << false;
}

void tst_SupportedLanguages::assignLanguageShortcut()
{
    QFETCH(int, code);
    QFETCH(QString, sequence);
    QFETCH(bool, result);
    QFETCH(bool, added);

    auto model = builtInModel();
    QSignalSpy changed(model.get(), &SupportedLanguages::languageShortcutChanged);
    QCOMPARE(model->assignLanguageShortcut(code, sequence), result);
    // Hindi is held from the start, being a language with a built-in shortcut; German and Arabic
    // are held only if the call added them.
    QCOMPARE(
        model->hasLanguage(code), added || SupportedLanguages::defaultLanguageShortcut(code) != "");
    QCOMPARE(changed.count(), added ? 1 : 0);
    if (added) {
        QCOMPARE(changed.at(0).at(0).toInt(), code);
        QCOMPARE(model->findLanguage(code).shortcut(), sequence);
        // The row is rebuilt: the option choice goes, also for the same shortcut again.
        QVERIFY(model->useLanguageTransliteratorId(code, "Default"));
        QVERIFY(model->assignLanguageShortcut(code, sequence));
        QVERIFY(model->findLanguage(code).preferredTransliterationOptionId().isEmpty());
    }
}

void tst_SupportedLanguages::assignLanguageFontFamily()
{
    auto model = builtInModel();
    QSignalSpy data(model.get(), &QAbstractItemModel::dataChanged);
    // The font belongs to the script in the shared engine, not to this model, so the old family is
    // kept for the last line to put back.
    const QString tamilFamily = m_engine->scriptFontFamily(QChar::Script_Tamil);

    // Three refusals: a language that is not available, a family that is not known and a null
    // name. None of them may touch a row.
    QVERIFY(!model->assignLanguageFontFamily(QLocale::Arabic, "Lohit Kannada"));
    QVERIFY(!model->assignLanguageFontFamily(QLocale::Tamil, "No Such Family 42"));
    QVERIFY(!model->assignLanguageFontFamily(QLocale::Tamil, QString()));
    QCOMPARE(data.count(), 0);

    QVERIFY(model->assignLanguageFontFamily(QLocale::Tamil, "Lohit Kannada"));
    QCOMPARE(m_engine->scriptFontFamily(QChar::Script_Tamil), QStringLiteral("Lohit Kannada"));
    QCOMPARE(
        LanguageEngine::languageFont(QLocale::Tamil).family(), QStringLiteral("Lohit Kannada"));
    // Views of the Tamil row reload its font and icon.
    QCOMPARE(data.count(), 1);
    QCOMPARE(data.at(0).at(0).toModelIndex().row(), model->indexOfLanguage(QLocale::Tamil));
    // The family is already set, so the call reports false: nothing changed.
    QVERIFY(!model->assignLanguageFontFamily(QLocale::Tamil, "Lohit Kannada"));

    QVERIFY(m_engine->setScriptFontFamily(QChar::Script_Tamil, tamilFamily));
}

void tst_SupportedLanguages::transliteratorChoice()
{
    auto model = builtInModel();
    QSignalSpy changed(model.get(), &SupportedLanguages::languageTransliteratorChanged);
    const TransliterationOption builtIn
        = m_engine->findChild<StaticTransliterationEngine *>()->options(QLocale::Hindi).first();

    QVERIFY(model->useLanguageTransliterator(QLocale::Hindi, builtIn));
    QCOMPARE(model->findLanguage(QLocale::Hindi).preferredTransliterationOptionId(),
        QStringLiteral("Built-In"));
    QCOMPARE(changed.count(), 1);
    // Choosing the current option again succeeds without a signal, and so does the second reset
    // below: true means that the choice holds, not that it changed.
    QVERIFY(model->useLanguageTransliterator(QLocale::Hindi, builtIn));
    QCOMPARE(changed.count(), 1);

    // An option its engine refuses, an option without engine, a language not held.
    TransliterationOption refused = builtIn;
    refused.setLanguageCode(QLocale::German);
    QVERIFY(!model->useLanguageTransliterator(QLocale::Hindi, refused));
    QVERIFY(!model->useLanguageTransliterator(QLocale::Hindi, TransliterationOption()));
    QVERIFY(!model->useLanguageTransliterator(QLocale::German, builtIn));

    QVERIFY(model->useLanguageTransliteratorId(QLocale::Hindi, "Default"));
    QCOMPARE(model->findLanguage(QLocale::Hindi).preferredTransliterationOption().id(),
        QStringLiteral("Default"));
    QVERIFY(!model->useLanguageTransliteratorId(QLocale::Hindi, "Nothing"));
    QVERIFY(!model->useLanguageTransliteratorId(QLocale::Hindi, QString()));
    QVERIFY(!model->useLanguageTransliteratorId(QLocale::German, "Default"));
    QCOMPARE(changed.count(), 2);

    QVERIFY(model->resetLanguageTranslator(QLocale::Hindi));
    QVERIFY(model->findLanguage(QLocale::Hindi).preferredTransliterationOptionId().isEmpty());
    QCOMPARE(changed.count(), 3);
    QVERIFY(model->resetLanguageTranslator(QLocale::Hindi));
    QCOMPARE(changed.count(), 3);
    QVERIFY(!model->resetLanguageTranslator(QLocale::German));
}

void tst_SupportedLanguages::activeAndDefaultLanguage()
{
    auto model = builtInModel();
    QSignalSpy active(model.get(), &SupportedLanguages::activeLanguageCodeChanged);

    model->setActiveLanguageCode(QLocale::Hindi);
    QCOMPARE(model->activeLanguage().code(), int(QLocale::Hindi));
    QCOMPARE(model->activeLanguageRow(), 3);
    QCOMPARE(active.count(), 1);
    model->setActiveLanguageCode(QLocale::Hindi);
    QCOMPARE(active.count(), 1);
    // A language not held makes English active.
    model->setActiveLanguageCode(QLocale::German);
    QCOMPARE(model->activeLanguageCode(), int(QLocale::English));

    // A change of the active row's data is a change of the active language.
    model->setActiveLanguageCode(QLocale::Hindi);
    // Drops the signals of the switches above, so that the next counts show data changes only.
    active.clear();
    QVERIFY(model->useLanguageTransliteratorId(QLocale::Hindi, "Default"));
    QCOMPARE(active.count(), 1);
    // Tamil is not the active language, so its change adds no signal.
    QVERIFY(model->useLanguageTransliteratorId(QLocale::Tamil, "Default"));
    QCOMPARE(active.count(), 1);

    // The code is -1 while no default is chosen, but defaultLanguage() still answers with English.
    // The same fallback covers a default that the model does not hold, as with German below.
    QCOMPARE(model->defaultLanguageCode(), -1);
    QCOMPARE(model->defaultLanguage().code(), int(QLocale::English));
    model->setDefaultLanguageCode(QLocale::Tamil);
    QCOMPARE(model->defaultLanguage().code(), int(QLocale::Tamil));
    model->setDefaultLanguageCode(QLocale::German);
    QCOMPARE(model->defaultLanguage().code(), int(QLocale::English));
}

void tst_SupportedLanguages::writeJson()
{
    auto model = builtInModel();
    // A model that was never filled writes null, the value that fromJson() takes for a first
    // start.
    QCOMPARE(TestSupportedLanguages(m_engine).toJson(), QJsonValue());

    QVERIFY(model->assignLanguageShortcut(QLocale::German, "Ctrl+Alt+G"));
    QVERIFY(model->useLanguageTransliteratorId(QLocale::Hindi, "Built-In"));
    // The built-in engine's name stored in place of an option id.
    Language telugu = model->findLanguage(QLocale::Telugu);
    telugu.setPreferredTransliterationOptionId("LipiMap");
    model->addOrUpdateLanguage(telugu);
    model->setActiveLanguageCode(QLocale::Hindi);
    model->setDefaultLanguageCode(QLocale::Tamil);

    const QJsonArray json = model->toJson().toArray();
    QCOMPARE(json.size(), 13);
    // Finds an entry by name; a missing one gives an empty object, which the whole-object
    // comparisons below reject.
    const auto item = [&json](const QString &name) {
        for (const QJsonValue &value : json) {
            if (value.toObject().value("name").toString() == name)
                return value.toObject();
        }
        return QJsonObject();
    };
    // Values that are not set are left out of an entry. A built-in shortcut is written as
    // "default-shortcut", which has no effect when read back; one that was assigned, as for
    // German, is written as "shortcut".
    QCOMPARE(json.first().toObject(),
        (QJsonObject { { "code", 75 }, { "name", "English" }, { "default-shortcut", "Alt+E" } }));
    QCOMPARE(item("German"),
        (QJsonObject { { "code", 94 }, { "name", "German" }, { "shortcut", "Ctrl+Alt+G" } }));
    QCOMPARE(item("Hindi"),
        (QJsonObject { { "code", 105 }, { "name", "Hindi" }, { "default-shortcut", "Alt+H" },
            { "option", "Built-In" }, { "active", true } }));
    QCOMPARE(item("Tamil").value("default"), QJsonValue(true));
    QVERIFY(!item("Telugu").contains("option"));

    // Read back into a fresh model.
    TestSupportedLanguages read(m_engine);
    read.initialize();
    read.fromJson(json);
    QCOMPARE(rowCodes(read), rowCodes(*model));
    QCOMPARE(read.activeLanguageCode(), int(QLocale::Hindi));
    QCOMPARE(read.defaultLanguageCode(), int(QLocale::Tamil));
    QCOMPARE(read.findLanguage(QLocale::Hindi).preferredTransliterationOption().id(),
        QStringLiteral("Built-In"));
    QCOMPARE(read.findLanguage(QLocale::German).shortcut(), QStringLiteral("Ctrl+Alt+G"));
}

void tst_SupportedLanguages::readJson_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("switching");
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<int>("active");
    QTest::addColumn<QString>("hindiOption");
    QTest::addColumn<QString>("hindiShortcut");

    QTest::newRow("option no engine offers") << QByteArray(R"([{"name":"English"},
        {"name":"Hindi","option":"Gone"}])") << true
                                             << QList<int> { 75, 105 } << 75 << ""
                                             << "Alt+H";
    // Hindi is listed first, but English still takes row 0. The stored "default-shortcut" is
    // ignored on reading, so Hindi keeps Alt+H and does not get Ctrl+Q.
    QTest::newRow("changed default shortcut has no effect")
        << QByteArray(R"([{"name":"Hindi","default-shortcut":"Ctrl+Q","active":true},
        {"name":"English"}])")
        << true << QList<int> { 75, 105 } << 105 << ""
        << "Alt+H";
    QTest::newRow("later active wins") << QByteArray(R"([{"name":"English"},
        {"name":"Hindi","active":true},{"name":"Tamil","active":true}])")
                                       << true << QList<int> { 75, 105, 283 } << 283 << ""
                                       << "Alt+H";
    // Entries count by name: an unknown, unavailable or empty name gives no row. English is not
    // listed, yet the initialized model holds it in row 0 and, with no entry marked active, has it
    // as the active language.
    QTest::newRow("unknown and right-to-left skipped")
        << QByteArray(R"([{"name":"Klingonish"},{"name":"Arabic"},{"name":""},
        {"code":105},{"name":"Hindi","option":"Built-In"}])")
        << true << QList<int> { 75, 105 } << 75 << "Built-In"
        << "Alt+H";
    QTest::newRow("choice kept while switching is off")
        << QByteArray(R"([{"name":"English"},{"name":"Hindi","option":"Built-In"}])") << false
        << QList<int> { 75, 105 } << 75 << "Built-In"
        << "Alt+H";
    // English without another language counts as nothing chosen, just like the value in the next
    // row that is not an array: both give the first-start set.
    QTest::newRow("English alone gives the built-in set")
        << QByteArray(R"([{"name":"English","active":true}])") << true << builtInCodes << 75 << ""
        << "Alt+H";
    QTest::newRow("not an array") << QByteArray(R"({"name":"Hindi"})") << true << builtInCodes << 75
                                  << ""
                                  << "Alt+H";
}

void tst_SupportedLanguages::readJson()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, switching);
    QFETCH(QList<int>, codes);
    QFETCH(int, active);
    QFETCH(QString, hindiOption);
    QFETCH(QString, hindiShortcut);

    const QJsonDocument document = QJsonDocument::fromJson(json);
    // Catches a mistake in the table's JSON, which would otherwise arrive as an empty object and
    // pass for a first start.
    QVERIFY(!document.isNull());
    const QJsonValue value
        = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());

    m_engine->setHandleLanguageSwitch(switching);
    TestSupportedLanguages model(m_engine);
    model.initialize();
    model.fromJson(value);
    QCOMPARE(rowCodes(model), codes);
    QCOMPARE(model.activeLanguageCode(), active);
    QCOMPARE(model.findLanguage(QLocale::Hindi).preferredTransliterationOptionId(), hindiOption);
    QCOMPARE(model.findLanguage(QLocale::Hindi).shortcut(), hindiShortcut);
}

void tst_SupportedLanguages::optionsUpdated()
{
    auto model = builtInModel();
    m_backend->installedLayouts = { usEnglish, hindi };
    QVERIFY(m_backend->refreshLayouts());
    // A layout's id doubles as the id of its option, so Hindi now depends on an installed layout,
    // while Tamil uses an option that needs none.
    QVERIFY(model->useLanguageTransliteratorId(QLocale::Hindi, hindi.id));
    QVERIFY(model->useLanguageTransliteratorId(QLocale::Tamil, "Built-In"));

    // Switching off and a change of the engines' options keep the choices.
    m_engine->setHandleLanguageSwitch(false);
    m_backend->installedLayouts = { usEnglish, hindi, german };
    QVERIFY(m_backend->refreshLayouts());
    QCOMPARE(model->findLanguage(QLocale::Hindi).preferredTransliterationOptionId(), hindi.id);
    QCOMPARE(model->findLanguage(QLocale::Tamil).preferredTransliterationOptionId(),
        QStringLiteral("Built-In"));
    m_engine->setHandleLanguageSwitch(true);

    // A removed layout's choice falls back to the first option offered.
    m_backend->installedLayouts = { usEnglish };
    QVERIFY(m_backend->refreshLayouts());
    // Hindi gets a working option here, not the empty id that an unknown option read from JSON
    // leaves behind.
    QCOMPARE(model->findLanguage(QLocale::Hindi).preferredTransliterationOptionId(),
        QStringLiteral("Built-In"));
    QCOMPARE(model->count(), 12);
}

void tst_SupportedLanguages::inputMethodReasserted()
{
    m_backend->installedLayouts = { usEnglish, hindi };
    m_backend->refreshLayouts();
    // The engine's own model is used, not a separate one, because it is this model's active
    // language that the engine applies when the program regains focus.
    SupportedLanguages *languages = m_engine->supportedLanguages();
    languages->setActiveLanguageCode(QLocale::Hindi);
    QVERIFY(languages->useLanguageTransliteratorId(QLocale::Hindi, hindi.id));
    QCOMPARE(m_backend->activeId, hindi.id);

    // Coming back to the program after the keyboard was switched elsewhere.
    m_backend->activeId = usEnglish.id;
    QApplicationStateChangeEvent event(Qt::ApplicationActive);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &event);
    // The state change may be handled after sendEvent() returns, so this check waits; the focus
    // check below does not.
    QTRY_COMPARE_WITH_TIMEOUT(m_backend->activeId, hindi.id, 30000);

    // A window of the program gaining focus.
    m_backend->activeId = usEnglish.id;
    // The window is never shown; the event is sent to it directly, so no real focus is needed.
    QWindow window;
    QFocusEvent focusIn(QEvent::FocusIn);
    QCoreApplication::sendEvent(&window, &focusIn);
    QCOMPARE(m_backend->activeId, hindi.id);

    // Nothing of this while the system switches languages.
    m_engine->setHandleLanguageSwitch(false);
    m_backend->activeId = usEnglish.id;
    QCoreApplication::sendEvent(&window, &focusIn);
    QCOMPARE(m_backend->activeId, usEnglish.id);

    // The changes above were made in the engine's own model, which init() and cleanup() do not
    // reset, so they are undone here.
    m_engine->setHandleLanguageSwitch(true);
    QVERIFY(languages->resetLanguageTranslator(QLocale::Hindi));
    languages->setActiveLanguageCode(QLocale::English);
}

QTEST_MAIN(tst_SupportedLanguages)
#include "tst_supportedlanguages.moc"
