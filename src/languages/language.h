#pragma once

#include "languages/transliterationoption.h"

#include <QChar>
#include <QFont>
#include <QFontDatabase>
#include <QKeySequence>
#include <QList>
#include <QLocale>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// One language of the user's: which QLocale::Language it is, the shortcut
// that switches to it and the transliteration option chosen for it. A plain
// value; the default value is the invalid language (code -1). Fonts and
// options are looked up in the language engine on every read, so a copy
// follows the user's font choice at once.
class Language
{
    Q_GADGET
    QML_VALUE_TYPE(queldaLanguage)
    Q_PROPERTY(int code READ code WRITE setCode)
    Q_PROPERTY(QString name READ name)
    Q_PROPERTY(QString nativeName READ nativeName)
    Q_PROPERTY(QString shortName READ shortName)
    Q_PROPERTY(QString glyph READ glyph)
    Q_PROPERTY(QUrl iconSource READ iconSource)
    Q_PROPERTY(QKeySequence keySequence READ keySequence WRITE setKeySequence)
    Q_PROPERTY(QString preferredTransliterationOptionId READ preferredTransliterationOptionId WRITE
            setPreferredTransliterationOptionId)
    Q_PROPERTY(bool valid READ isValid)

public:
    Language() = default;
    explicit Language(int code, const QKeySequence &keySequence = QKeySequence(),
        const QString &preferredTransliterationOptionId = QString());

    int code() const { return m_code; }
    void setCode(int value) { m_code = value; }

    QKeySequence keySequence() const { return m_keySequence; }
    void setKeySequence(const QKeySequence &value) { m_keySequence = value; }

    QString preferredTransliterationOptionId() const { return m_preferredTransliterationOptionId; }
    void setPreferredTransliterationOptionId(const QString &value)
    {
        m_preferredTransliterationOptionId = value;
    }

    bool isValid() const { return m_code >= 0; }

    // The QLocale::Language enumerator key (Hindi, Bangla, Odia); empty when invalid.
    QString name() const;
    // The language's own name for itself; empty when invalid.
    QString nativeName() const;
    // The part of the locale name before "_" (hi for Hindi); empty when invalid.
    QString shortName() const;
    // The sample glyph of charScript(); empty when invalid or when there is none.
    QString glyph() const;
    // The icon of the language; the address changes with the script's font.
    QUrl iconSource() const;

    // Script_Unknown when invalid, else the table's script, else Latin.
    Q_INVOKABLE QChar::Script charScript() const;
    // The script of the language's locale; AnyScript when invalid.
    Q_INVOKABLE QLocale::Script localeScript() const;
    // The font writing system of charScript(); Any without a table entry.
    Q_INVOKABLE QFontDatabase::WritingSystem fontWritingSystem() const;
    // Activates the preferred option through the language engine.
    Q_INVOKABLE bool activate() const;
    // charScript()'s key without "Script_" (Devanagari).
    Q_INVOKABLE QString charScriptName() const;
    // localeScript()'s key without "Script" (Devanagari; Any when invalid).
    Q_INVOKABLE QString localeScriptName() const;
    // fontWritingSystem()'s key (Devanagari, Any).
    Q_INVOKABLE QString fontWritingSystemName() const;
    // A font of the script's family, default size and weight.
    Q_INVOKABLE QFont font() const;
    // keySequence in portable text.
    Q_INVOKABLE QString shortcut() const;
    // The families the user may choose from for the script.
    Q_INVOKABLE QStringList fontFamilies() const;
    // The option named by preferredTransliterationOptionId, or the first
    // option when that is empty; invalid while the application leaves
    // language switching to the operating system.
    Q_INVOKABLE TransliterationOption preferredTransliterationOption() const;
    // The options of every engine for the language, in engine order.
    Q_INVOKABLE QList<TransliterationOption> transliterationOptions() const;
    // The option that preferredTransliterationOption() gives while the
    // application switches languages, whether or not it does now.
    TransliterationOption chosenTransliterationOption() const;

    bool operator==(const Language &other) const
    {
        return m_code == other.m_code && m_keySequence == other.m_keySequence
            && m_preferredTransliterationOptionId == other.m_preferredTransliterationOptionId;
    }
    bool operator!=(const Language &other) const { return !(*this == other); }

private:
    int m_code = -1;
    QKeySequence m_keySequence;
    QString m_preferredTransliterationOptionId;
};

Q_DECLARE_METATYPE(Language)
