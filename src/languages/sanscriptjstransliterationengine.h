#pragma once

#include "languages/abstracttransliterationengine.h"

#include <memory>

class QJSEngine;

// Converts text between the Indian scripts and a Latin romanization by
// running the Sanscript library in a JavaScript engine: Latin typing becomes
// the language's script, text of another Indian script is carried over, and
// for English Indian-script text is romanized. Serves the eleven built-in
// languages and English, one in-application option each. The library is
// loaded on the first word that needs it and kept; a word that cannot be
// converted (no scheme for its script, a missing or failing script) comes
// back unchanged. GUI thread only.
class SanscriptjsTransliterationEngine : public AbstractTransliterationEngine
{
    Q_OBJECT

public:
    explicit SanscriptjsTransliterationEngine(QObject *parent = nullptr);
    // Runs the library from scriptFile instead of the program's resource.
    SanscriptjsTransliterationEngine(const QString &scriptFile, QObject *parent);
    ~SanscriptjsTransliterationEngine() override;

    // The resource that holds the library.
    static QString defaultScriptFile() { return QStringLiteral(":/sanscript.js/sanscript.js"); }

    // The library's scheme of a language ("devanagari" for Hindi, "itrans"
    // for English); empty for a language not served.
    static QString languageScheme(int language);
    // The library's scheme of a script ("itrans" for Latin); empty for a
    // script it does not know.
    static QString scriptScheme(QChar::Script script);

    QString name() const override;
    QList<TransliterationOption> options(int language) override;
    bool canActivate(const TransliterationOption &option) override;
    QString transliterateWord(const QString &word, const TransliterationOption &option) override;
    bool activate(const TransliterationOption &option) override;

private:
    bool loadLibrary();

    QString m_scriptFile;
    std::unique_ptr<QJSEngine> m_scriptEngine;
};
