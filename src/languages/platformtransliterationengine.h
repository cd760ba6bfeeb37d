#pragma once

#include "languages/abstracttransliterationengine.h"

// The operating system's keyboard layouts as an engine: one option per
// installed layout of a language, activated by switching the layout. The
// system does the typing, so its options are not in-application. Every call
// consults the process-wide keyboard layout backend; the engine's name is the
// backend's.
class PlatformTransliterationEngine : public AbstractTransliterationEngine
{
    Q_OBJECT

public:
    explicit PlatformTransliterationEngine(QObject *parent = nullptr);
    ~PlatformTransliterationEngine() override;

    // The language of the system's default layout; -1 without one.
    int defaultLanguage() const override;
    QString name() const override;
    QList<TransliterationOption> options(int language) override;
    bool canActivate(const TransliterationOption &option) override;
    QString transliterateWord(const QString &word, const TransliterationOption &option) override;
    bool activate(const TransliterationOption &option) override;

    // The distinct languages of the installed layouts.
    QList<int> layoutLanguages() const;

private:
    QString m_name;
};
