#pragma once

#include "languages/abstracttransliterationengine.h"

#include <QPointer>

class PlatformTransliterationEngine;

// The last resort of every language: one option that puts the keyboard back
// to the system's default layout, labelled after that layout ("English
// (United States) - Keyboard Layout"). Not in-application. Holds the
// platform engine by a guarded pointer.
class FallbackTransliterationEngine : public AbstractTransliterationEngine
{
    Q_OBJECT

public:
    explicit FallbackTransliterationEngine(
        PlatformTransliterationEngine *platformEngine, QObject *parent = nullptr);
    ~FallbackTransliterationEngine() override;

    // The id of the option of every language.
    static QString optionId() { return QStringLiteral("Default"); }

    // The platform engine's default language; English without it.
    int defaultLanguage() const override;
    QString name() const override;
    QList<TransliterationOption> options(int language) override;
    bool canActivate(const TransliterationOption &option) override;
    QString transliterateWord(const QString &word, const TransliterationOption &option) override;
    bool activate(const TransliterationOption &option) override;

    // "<default layout's name> - Keyboard Layout", or "Keyboard Layout" alone.
    QString keyboardLayoutLabel() const;

private:
    QPointer<PlatformTransliterationEngine> m_platformEngine;
};
