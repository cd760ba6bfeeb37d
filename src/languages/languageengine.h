#pragma once

#include "languages/scriptboundary.h"
#include "languages/transliterationoption.h"

#include <QChar>
#include <QFont>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTextLayout>
#include <QtQml/qqmlregistration.h>

class AbstractTransliterationEngine;
class AvailableLanguages;
class PlatformTransliterationEngine;
class QJSEngine;
class QQmlEngine;
class QTextCursor;
class SupportedLanguages;
Q_MOC_INCLUDE("languages/availablelanguages.h")
Q_MOC_INCLUDE("languages/supportedlanguages.h")

// The process-wide singleton of the languages subsystem, the QML singleton
// "LanguageEngine". It registers the program's script fonts, knows the font
// family of every writing script (the user's choice, else the resource
// font), holds the two language models, the transliteration engines and
// whether the application switches input methods itself, and keeps these
// choices in "language-engine.json" beside the settings file: read on the
// first turn of the event loop, written when the application is about to
// quit. Its static functions cut text into script runs and apply the
// per-script fonts; they work also without the engine and then use
// "Courier Prime". GUI thread only, except where a function says otherwise.
class LanguageEngine : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool handleLanguageSwitch READ handleLanguageSwitch WRITE setHandleLanguageSwitch
            NOTIFY handleLanguageSwitchChanged)
    Q_PROPERTY(AvailableLanguages *availableLanguages READ availableLanguages CONSTANT)
    Q_PROPERTY(SupportedLanguages *supportedLanguages READ supportedLanguages CONSTANT)

public:
    // Words of text: word boundaries that start an item, soft hyphens not counted.
    static int wordCount(const QString &text);

    // 0 for an empty text, else 1 plus the number of '.', '!' and '?'.
    static int sentenceCount(const QString &text);

    // Inserts text at the cursor and merges each format range (positions
    // relative to the inserted text) into the inserted characters. The cursor
    // ends after the inserted text. applyScriptFonts gives every script run
    // its script's font family; links are shown blue and underlined.
    static void insertTextAtCursor(QTextCursor &cursor, const QString &text,
        const QList<QTextLayout::FormatRange> &formatRanges = {}, bool applyScriptFonts = false);

    // Created on the first call as a child of the application object; null
    // once it has been destroyed with the application.
    static LanguageEngine *instance();
    // The process-wide instance for QML, kept in C++ ownership.
    static LanguageEngine *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
    ~LanguageEngine() override;

    // Once per process: adds the language icon provider "language" to the
    // QML engine. Later calls do nothing.
    static void init(QQmlEngine *qmlEngine);

    // The family every script without a font of its own falls back to.
    static QString defaultFontFamily() { return QStringLiteral("Courier Prime"); }

    // True: the application activates the input method of the active
    // language itself; false: switching is left to the operating system.
    bool handleLanguageSwitch() const { return m_handleLanguageSwitch; }
    void setHandleLanguageSwitch(bool value);

    // Every language the program can offer; filled when the settings are read.
    AvailableLanguages *availableLanguages() const { return m_availableLanguages; }
    // The user's languages; filled when the settings are read.
    SupportedLanguages *supportedLanguages() const { return m_supportedLanguages; }

    // Whether the installed keyboard layouts serve any language but English.
    Q_INVOKABLE bool hasPlatformLanguages() const;

    // The engine of the operating system's keyboard layouts, the first engine.
    PlatformTransliterationEngine *platformEngine() const;

    // The family used for the script: the user's choice, else the resource
    // font, else the first installed fixed-pitch family of the script's
    // writing system, else "Courier Prime".
    Q_INVOKABLE QString scriptFontFamily(QChar::Script script) const;
    // The families offered for the script: its resource font first.
    Q_INVOKABLE QStringList scriptFontFamilies(QChar::Script script) const;
    // Chooses an installed family for the script; false for an empty,
    // unknown or unchanged family.
    Q_INVOKABLE bool setScriptFontFamily(QChar::Script script, const QString &fontFamily);

    // scriptFontFamily() of the running engine, or "Courier Prime" without one.
    static QString fontFamilyForScript(QChar::Script script);

    // The resource font files registered for the script; empty when none.
    QStringList scriptFontFiles(QChar::Script script) const;

    // The families Qt should try for the script: the given families, then
    // "Courier Prime", then the application font's family, each once.
    static void applyFallbackFontFamilies(QChar::Script script, const QStringList &families);
    static QStringList fallbackFontFamilies(QChar::Script script);

    // The engines in their fixed order: the platform's keyboard layouts, the
    // built-in tables, script conversion, online word suggestions for Kannada
    // and for Malayalam, and the fallback.
    QList<AbstractTransliterationEngine *> transliterationEngines() const;
    // Appends an engine to the list; the language engine becomes its parent.
    void addTransliterationEngine(AbstractTransliterationEngine *engine);

    // Activates the option through its engine, after putting the platform
    // keyboard back to its default language for an in-application option.
    // False while language switching is left to the operating system.
    static bool activateOption(
        AbstractTransliterationEngine *engine, const TransliterationOption &option);

    // The script of the language, or fallback when the table has none.
    static QChar::Script scriptForLanguage(QLocale::Language language, QChar::Script fallback);

    // The script of the first character that is neither common nor
    // inherited; Latin when there is none.
    static QChar::Script determineScript(const QString &text);

    // The text cut into runs of one script that cover it without gaps; spaces
    // and punctuation join the runs around them.
    static QList<ScriptBoundary> determineBoundaries(const QString &text);

    // Inserts the text run by run, each with the cursor's format and its
    // script's font family.
    static void determineBoundariesAndInsertText(QTextCursor &cursor, const QString &text);

    // The format ranges of the script runs (font family and script, the
    // script under QTextFormat::UserProperty) combined with the given ranges.
    // Ends are exclusive. A text of one Latin run gets no font families.
    static QList<QTextLayout::FormatRange> mergeTextFormats(const QList<ScriptBoundary> &boundaries,
        const QList<QTextLayout::FormatRange> &formatRanges);

    // The text as HTML, HTML-escaped, with every non-Latin run in a span of
    // its script's font family.
    static QString formattedInHtml(const QString &text);

signals:
    void handleLanguageSwitchChanged();
    void scriptFontFamilyChanged(QChar::Script script, const QString &fontFamily);
    void transliterationOptionsUpdated();

public:
    // Languages as the paragraph formats see them.

    // Registers the resource faces of the screenplay font (Courier Prime
    // regular, bold, italic, bold italic) with the font database, once per
    // process. Does nothing until a QGuiApplication exists. Any thread.
    static void registerScreenplayFonts();

    // Adds a resource font file to the font database once per process and
    // returns its id (later calls return the first id); -1 when it cannot be
    // loaded or no QGuiApplication exists. Any thread.
    static int addResourceFont(const QString &file);

    // The font of the supported language of the code at the screenplay's 12
    // points: its script's family; "Courier Prime" for a code that the user's
    // languages do not hold. Any thread: it reads a copy that the engine
    // keeps up to date.
    static QFont languageFont(int languageCode);

    // The QLocale::Language key of the code, such as "English" or "Bangla";
    // empty when the code names no language.
    static QString languageName(int languageCode);

    // The application-wide default language of the user's languages;
    // English until they are read. Any thread.
    static int defaultLanguageCode();

    // Activates the preferred option of the user's language of the code and
    // makes it the active language; false, changing nothing, when the user's
    // languages do not hold it or its option cannot be activated.
    static bool activateLanguage(int languageCode);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit LanguageEngine(QObject *parent = nullptr);

    void createTransliterationEngines();
    void registerResourceFonts();
    void loadSettings();
    void saveSettings() const;
    void updateLanguageFontSnapshot() const;
    static void clearLanguageFontSnapshot();

    bool m_handleLanguageSwitch = true;
    QString m_settingsFilePath;
    AvailableLanguages *m_availableLanguages = nullptr;
    SupportedLanguages *m_supportedLanguages = nullptr;
    QHash<int, QString> m_defaultScriptFontFamily;
    QHash<int, QString> m_chosenScriptFontFamily;
    QList<QPointer<AbstractTransliterationEngine>> m_transliterationEngines;
    QHash<int, QStringList> m_scriptFontFileLists;
};
