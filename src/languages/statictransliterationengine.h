#pragma once

#include "languages/abstracttransliterationengine.h"

// The built-in engine: offers the option "Built-In" for each of the eleven
// languages of the built-in tables, and transliterates through them. The
// keystrokes are transliterated by the application, so activating an option
// changes nothing. Holds no state.
class StaticTransliterationEngine : public AbstractTransliterationEngine
{
    Q_OBJECT

public:
    explicit StaticTransliterationEngine(QObject *parent = nullptr);
    ~StaticTransliterationEngine() override;

    // The id of the option of every language.
    static QString optionId() { return QStringLiteral("Built-In"); }

    QString name() const override;
    QList<TransliterationOption> options(int language) override;
    bool canActivate(const TransliterationOption &option) override;
    QString transliterateWord(const QString &word, const TransliterationOption &option) override;
    AlphabetMappings alphabetMappings(int language) override;
    bool activate(const TransliterationOption &option) override;
};
