#pragma once

#include "languages/abstracttransliterationengine.h"

// Converts text between the Indian scripts and a Latin romanization by
// running the Sanscript library in a JavaScript engine.
class SanscriptjsTransliterationEngine : public AbstractTransliterationEngine
{
    Q_OBJECT

public:
    explicit SanscriptjsTransliterationEngine(QObject *parent = nullptr);
    ~SanscriptjsTransliterationEngine() override;

    QString name() const override;
    QList<TransliterationOption> options(int language) override;
    bool canActivate(const TransliterationOption &option) override;
    QString transliterateWord(const QString &word, const TransliterationOption &option) override;
    bool activate(const TransliterationOption &option) override;
};
