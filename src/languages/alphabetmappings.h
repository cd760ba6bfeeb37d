#pragma once

#include "languages/language.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One key of an engine's alphabet: the Latin text typed and what it produces.
class AlphabetMapping
{
    Q_GADGET
    QML_VALUE_TYPE(queldaAlphabetMapping)
    Q_PROPERTY(QString latin MEMBER latin)
    Q_PROPERTY(QString unicode MEMBER unicode)

public:
    QString latin;
    QString unicode;

    bool operator==(const AlphabetMapping &other) const
    {
        return latin == other.latin && unicode == other.unicode;
    }
    bool operator!=(const AlphabetMapping &other) const { return !(*this == other); }
};

// The alphabet of a transliteration engine for one language, as the settings
// pages show it. The default value is invalid: no language and empty lists.
class AlphabetMappings
{
    Q_GADGET
    QML_VALUE_TYPE(queldaAlphabetMappings)
    Q_PROPERTY(Language language MEMBER language)
    Q_PROPERTY(QList<AlphabetMapping> consonants MEMBER consonants)
    Q_PROPERTY(QList<AlphabetMapping> digits MEMBER digits)
    Q_PROPERTY(QList<AlphabetMapping> symbols MEMBER symbols)
    Q_PROPERTY(QList<AlphabetMapping> vowels MEMBER vowels)
    Q_PROPERTY(bool valid READ isValid)

public:
    Language language;
    QList<AlphabetMapping> consonants;
    QList<AlphabetMapping> digits;
    QList<AlphabetMapping> symbols;
    QList<AlphabetMapping> vowels;

    // A language code of 0 or more and four non-empty lists.
    bool isValid() const
    {
        return language.code() >= 0 && !consonants.isEmpty() && !digits.isEmpty()
            && !symbols.isEmpty() && !vowels.isEmpty();
    }

    bool operator==(const AlphabetMappings &other) const
    {
        return language == other.language && consonants == other.consonants
            && digits == other.digits && symbols == other.symbols && vowels == other.vowels;
    }
    bool operator!=(const AlphabetMappings &other) const { return !(*this == other); }
};

Q_DECLARE_METATYPE(AlphabetMapping)
Q_DECLARE_METATYPE(AlphabetMappings)
