#pragma once

#include "languages/abstracttransliterationengine.h"

// Dictionary words from an online word-suggestion service, for Kannada or
// Malayalam.
class DictpressTransliterationEngine : public AbstractTransliterationEngine
{
    Q_OBJECT

public:
    // Serves the language when it is Kannada or Malayalam, else nothing.
    explicit DictpressTransliterationEngine(int language, QObject *parent = nullptr);
    ~DictpressTransliterationEngine() override;

    QString name() const override;
    QList<TransliterationOption> options(int language) override;
    bool canActivate(const TransliterationOption &option) override;
    QString transliterateWord(const QString &word, const TransliterationOption &option) override;
    bool activate(const TransliterationOption &option) override;

private:
    int m_language = -1;
};
