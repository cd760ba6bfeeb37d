#pragma once

#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One way of typing a language that a transliteration engine offers: the
// engine, the language served, the option's id within the engine, its display
// name, and whether the application transliterates the keystrokes itself.
// A plain value; it outlives its engine safely, because the engine is held by
// a guarded pointer that reads as null once the engine is gone.
class TransliterationOption
{
    Q_GADGET
    QML_VALUE_TYPE(queldaTransliterationOption)
    Q_PROPERTY(QObject *transliterator READ transliterator WRITE setTransliterator)
    Q_PROPERTY(int languageCode READ languageCode WRITE setLanguageCode)
    Q_PROPERTY(QString id READ id WRITE setId)
    Q_PROPERTY(QString name READ name WRITE setName)
    Q_PROPERTY(bool inApp READ isInApp WRITE setInApp)
    Q_PROPERTY(bool valid READ isValid)
    Q_PROPERTY(bool hasAlphabetMappings READ hasAlphabetMappings)

public:
    TransliterationOption() = default;
    TransliterationOption(QObject *transliterator, int languageCode, const QString &id,
        const QString &name, bool inApp);

    QObject *transliterator() const { return m_transliterator.data(); }
    void setTransliterator(QObject *value) { m_transliterator = value; }

    int languageCode() const { return m_languageCode; }
    void setLanguageCode(int value) { m_languageCode = value; }

    QString id() const { return m_id; }
    void setId(const QString &value) { m_id = value; }

    QString name() const { return m_name; }
    void setName(const QString &value) { m_name = value; }

    bool isInApp() const { return m_inApp; }
    void setInApp(bool value) { m_inApp = value; }

    // The engine is a transliteration engine, the language code is 0 or more
    // and the engine accepts the option.
    bool isValid() const;

    // An in-application option whose engine has a valid alphabet for the language.
    bool hasAlphabetMappings() const;

    // Activates the option through the language engine; false without an engine.
    Q_INVOKABLE bool activate() const;

    // The engine's transliteration of the word; the word itself when it is
    // empty or the option has no engine.
    Q_INVOKABLE QString transliterateWord(const QString &word) const;

    // Every script run of the paragraph transliterated separately; the text
    // between runs stays in place.
    Q_INVOKABLE QString transliterateParagraph(const QString &paragraph) const;

    bool operator==(const TransliterationOption &other) const;
    bool operator!=(const TransliterationOption &other) const { return !(*this == other); }

private:
    QPointer<QObject> m_transliterator;
    int m_languageCode = -1;
    QString m_id;
    QString m_name;
    bool m_inApp = false;
};

Q_DECLARE_METATYPE(TransliterationOption)
