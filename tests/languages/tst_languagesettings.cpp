/*
 * Takes the language settings through a full round: a prepared file is read by the engine, changed
 * through its interface and written again at quit. The slots depend on their order. The first sets
 * up keyboard layouts, locale and file before the engine is created, the second checks what was
 * accepted, and the third changes values and ends the event loop to trigger the write.
 */
#include <QtTest>

#include "fakekeyboardlayoutbackend.h"

#include "app/application.h"
#include "languages/languageengine.h"
#include "languages/supportedlanguages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

// "language-engine.json": read on the first turn of the event loop, written
// when the application is about to quit. The test's HOME is a fresh folder.
class tst_LanguageSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void settingsRead();
    void settingsWrittenAtQuit();

private:
    QString m_settingsPath;
    // Owned here, while setInstance() receives the bare pointer, so the object has to stay alive
    // as long as the engine may ask for layouts.
    std::unique_ptr<FakeKeyboardLayoutBackend> m_backend;
};

void tst_LanguageSettings::initTestCase()
{
    // A single English layout and a fixed locale keep the results independent of the machine. All
    // of this has to be in place before the first call of instance().
    m_backend = std::make_unique<FakeKeyboardLayoutBackend>(QList<KeyboardLayout> {
        FakeKeyboardLayoutBackend::layout("0409-0409", QLocale::English, true) });
    KeyboardLayoutBackend::setInstance(m_backend.get());
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    SupportedLanguages::setSystemLocale(english);
    QLocale::setDefault(english);

    m_settingsPath
        = QFileInfo(Application::settingsFilePath()).dir().filePath("language-engine.json");
    QVERIFY(QDir().mkpath(QFileInfo(m_settingsPath).path()));
    QFile file(m_settingsPath);
    QVERIFY(file.open(QFile::WriteOnly));
    // Of the four font elements, one is usable: the others have an unknown script name, a family
    // that is not installed and an empty family. The languages are listed as 75, 105, 94 so that
    // sorting shows.
    file.write(R"({
        "handleLanguageSwitch": false,
        "script-fonts": [
            { "key": 11, "name": "Script_Devanagari", "font-family": "Lohit Tamil" },
            { "key": 17, "name": "Script_Teluguish", "font-family": "Lohit Kannada" },
            { "key": 16, "name": "Script_Tamil", "font-family": "No Such Family 42" },
            { "key": 18, "name": "Script_Kannada", "font-family": "" }
        ],
        "supported-languages": [
            { "code": 75, "name": "English", "default-shortcut": "Alt+E" },
            { "code": 105, "name": "Hindi", "option": "Built-In", "active": true },
            { "code": 94, "name": "German", "shortcut": "Ctrl+Alt+G", "default": true }
        ]
    })");
    // Closing flushes the text to disk before the engine reads it.
    file.close();

    LanguageEngine *engine = LanguageEngine::instance();
    QVERIFY(engine);
    // Nothing is read before the first turn of the event loop.
    QCOMPARE(engine->supportedLanguages()->count(), 0);
    QVERIFY(engine->handleLanguageSwitch());
    // This macro runs the event loop while it waits, which is what lets the engine read the file.
    QTRY_VERIFY_WITH_TIMEOUT(engine->supportedLanguages()->count() > 0, 30000);
}

void tst_LanguageSettings::settingsRead()
{
    LanguageEngine *engine = LanguageEngine::instance();
    QVERIFY(!engine->handleLanguageSwitch());

    // Only the element naming an installed family and a real script is taken.
    QCOMPARE(engine->scriptFontFamily(QChar::Script_Devanagari), QStringLiteral("Lohit Tamil"));
    QCOMPARE(engine->scriptFontFamily(QChar::Script_Telugu), QStringLiteral("Lohit Telugu"));
    QCOMPARE(engine->scriptFontFamily(QChar::Script_Tamil), QStringLiteral("Lohit Tamil"));
    QCOMPARE(engine->scriptFontFamily(QChar::Script_Kannada), QStringLiteral("Lohit Kannada"));
    QCOMPARE(LanguageEngine::fallbackFontFamilies(QChar::Script_Devanagari).value(0),
        QStringLiteral("Lohit Tamil"));

    const SupportedLanguages *languages = engine->supportedLanguages();
    // The list is put in order on reading: German, last in the file, comes before Hindi.
    QCOMPARE(languages->languageCodes(), (QList<int> { 75, 94, 105 }));
    QCOMPARE(languages->languageAt(0).code(), int(QLocale::English));
    QCOMPARE(languages->activeLanguageCode(), int(QLocale::Hindi));
    QCOMPARE(languages->defaultLanguageCode(), int(QLocale::German));
    QCOMPARE(LanguageEngine::defaultLanguageCode(), int(QLocale::German));
    QCOMPARE(languages->findLanguage(QLocale::German).shortcut(), QStringLiteral("Ctrl+Alt+G"));
    // Read while switching is off, the choice is kept all the same.
    QCOMPARE(languages->findLanguage(QLocale::Hindi).preferredTransliterationOptionId(),
        QStringLiteral("Built-In"));
    QCOMPARE(LanguageEngine::languageFont(QLocale::Hindi).family(), QStringLiteral("Lohit Tamil"));
}

void tst_LanguageSettings::settingsWrittenAtQuit()
{
    LanguageEngine *engine = LanguageEngine::instance();
    // The file said false and the shortcut ended in G, so finding true and D afterwards proves
    // that the file was written anew.
    engine->setHandleLanguageSwitch(true);
    QVERIFY(engine->supportedLanguages()->assignLanguageShortcut(QLocale::German, "Ctrl+Alt+D"));

    // A quit() before exec() would have no effect, so it is queued to run as the loop's first
    // work.
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();

    QFile file(m_settingsPath);
    QVERIFY(file.open(QFile::ReadOnly));
    const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
    QCOMPARE(json.value("handleLanguageSwitch"), QJsonValue(true));
    // Neither the rejected elements nor scripts that use their standard family are written.
    QCOMPARE(json.value("script-fonts").toArray(),
        (QJsonArray { QJsonObject {
            { "key", 11 }, { "name", "Script_Devanagari" }, { "font-family", "Lohit Tamil" } } }));

    const QJsonArray languages = json.value("supported-languages").toArray();
    QCOMPARE(languages.size(), 3);
    // Hindi precedes German here, as in the file that was read and unlike languageCodes(). Its
    // default shortcut Alt+H was absent from that file and has been filled in.
    QCOMPARE(languages.at(1).toObject(),
        (QJsonObject { { "code", 105 }, { "name", "Hindi" }, { "default-shortcut", "Alt+H" },
            { "option", "Built-In" }, { "active", true } }));
    QCOMPARE(languages.at(2).toObject(),
        (QJsonObject { { "code", 94 }, { "name", "German" }, { "shortcut", "Ctrl+Alt+D" },
            { "default", true } }));
    // Nothing but the file is left beside it.
    QCOMPARE(QFileInfo(m_settingsPath).dir().entryList({ "language-engine*" }, QDir::Files),
        QStringList { "language-engine.json" });
}

QTEST_MAIN(tst_LanguageSettings)
#include "tst_languagesettings.moc"
