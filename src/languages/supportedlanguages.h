#pragma once

#include "languages/abstractlanguagesmodel.h"

#include <QLocale>

class LanguageEngine;
class QTimer;

// The languages the user works in, each with its switching shortcut and its
// preferred transliteration option, with the active language (typed in now)
// and the default language. English is always row 0 when present; codes are
// unique; only languages that AvailableLanguages holds can be added. The
// state is kept in "language-engine.json" through toJson() and fromJson().
// A child of the language engine; GUI thread only.
class SupportedLanguages : public AbstractLanguagesModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")
    Q_PROPERTY(int activeLanguageCode READ activeLanguageCode WRITE setActiveLanguageCode NOTIFY
            activeLanguageCodeChanged)
    Q_PROPERTY(int defaultLanguageCode READ defaultLanguageCode WRITE setDefaultLanguageCode NOTIFY
            defaultLanguageCodeChanged)
    Q_PROPERTY(Language activeLanguage READ activeLanguage NOTIFY activeLanguageCodeChanged)
    Q_PROPERTY(Language defaultLanguage READ defaultLanguage NOTIFY defaultLanguageCodeChanged)
    Q_PROPERTY(int activeLanguageRow READ activeLanguageRow NOTIFY activeLanguageRowChanged)

public:
    explicit SupportedLanguages(LanguageEngine *engine);
    ~SupportedLanguages() override;

    // "Alt+" and the letter of a built-in language (English and the eleven
    // languages of the built-in transliteration); empty for any other.
    static QString defaultLanguageShortcut(int code);

    // The system locale as the model reads it at its first start;
    // QLocale::system() unless set.
    static QLocale systemLocale();
    static void setSystemLocale(const QLocale &locale);

    int activeLanguageCode() const { return m_activeLanguageCode; }
    void setActiveLanguageCode(int code);

    int defaultLanguageCode() const { return m_defaultLanguageCode; }
    void setDefaultLanguageCode(int code);

    Language activeLanguage() const { return findLanguage(m_activeLanguageCode); }
    // The default language's row, else English's (added when missing).
    Language defaultLanguage();
    int activeLanguageRow() const { return indexOfLanguage(m_activeLanguageCode); }

    // Adds the language of AvailableLanguages, or resets a present one, with
    // its default shortcut and no preferred option. Returns the row or -1.
    Q_INVOKABLE int addLanguage(int code);
    Q_INVOKABLE int updateLanguage(int code) { return addLanguage(code); }
    // Removes the language; English and the last row stay. Returns the
    // removed row or -1.
    Q_INVOKABLE int removeLanguage(int code);
    // Gives a language that is not built-in a shortcut (portable text); an
    // empty text succeeds and changes nothing.
    Q_INVOKABLE bool assignLanguageShortcut(int code, const QString &nativeSequence);
    // Chooses the font family of the language's script, for every language of it.
    Q_INVOKABLE bool assignLanguageFontFamily(int code, const QString &fontFamily);
    // Makes the option, which its engine must accept, the language's preferred one.
    Q_INVOKABLE bool useLanguageTransliterator(int code, const TransliterationOption &option);
    Q_INVOKABLE bool useLanguageTransliteratorId(int code, const QString &id);
    // Back to the automatic choice: the first option offered.
    Q_INVOKABLE bool resetLanguageTranslator(int code);

    // Connects to the language engine and adds English, the languages of the
    // default and system locales and of the installed keyboard layouts.
    void initialize() override;
    QJsonValue toJson() const override;
    void fromJson(const QJsonValue &value) override;

    // English (Alt+E) and the eleven built-in languages with their shortcuts.
    void loadBuiltInLanguages();

signals:
    void activeLanguageCodeChanged();
    void defaultLanguageCodeChanged();
    void activeLanguageRowChanged();
    void languageShortcutChanged(int code);
    void languageTransliteratorChanged(int code);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Language availableLanguage(int code) const;
    void activatePreferredOption(const Language &language) const;
    void onRowsChanged();
    void onDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    void onTransliterationOptionsUpdated();
    void onScriptFontFamilyChanged(QChar::Script script);

    LanguageEngine *m_engine = nullptr;
    int m_activeLanguageCode = -1;
    int m_defaultLanguageCode = -1;
    QTimer *m_activationTimer = nullptr;
};
