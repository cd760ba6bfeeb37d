#pragma once

#include "languages/alphabetmappings.h"
#include "languages/transliterationoption.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The base of every transliteration engine: something that turns typed Latin
// letters into another script, or hands the choice to the operating system's
// keyboard. An engine describes what it can do for a language as a list of
// options. Engines are children of the language engine and live as long as
// it; GUI thread only.
class AbstractTransliterationEngine : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Instantiation from QML not allowed.")
    Q_PROPERTY(int defaultLanguage READ defaultLanguage NOTIFY defaultLanguageChanged)
    Q_PROPERTY(QString name READ name CONSTANT)

public:
    explicit AbstractTransliterationEngine(QObject *parent = nullptr);
    ~AbstractTransliterationEngine() override;

    // The QLocale::Language the engine treats as its default; English here.
    virtual int defaultLanguage() const;

    // The display name, fixed for the engine's life.
    virtual QString name() const = 0;

    // Whether the engine offers any option for the language.
    virtual bool canTransliterate(int language);

    // The options offered for the language; empty when it is not served.
    virtual QList<TransliterationOption> options(int language) = 0;

    // Whether the option is one of this engine's and can be activated.
    virtual bool canActivate(const TransliterationOption &option) = 0;

    // The word in the option's script; text that is not the engine's to
    // convert comes back unchanged.
    virtual QString transliterateWord(const QString &word, const TransliterationOption &option) = 0;

    // The engine's alphabet for the language; invalid for an engine without tables.
    Q_INVOKABLE virtual AlphabetMappings alphabetMappings(int language);

    // Makes the option the active input method.
    virtual bool activate(const TransliterationOption &option) = 0;

signals:
    void defaultLanguageChanged();
    // The set of options the engine offers may have changed.
    void capacityChanged();
    // Options for a word found later than transliterateWord returned.
    void transliterationOptions(const QString &word, const QStringList &options);
};
