/*
 * Gives the tests their own reference facts about the built-in translators and converts between
 * the library's std::u16string and Qt's QString. A test takes a row from s_languages, directly or
 * by name through language(), calls its getter and compares the outcome with that row. Failed
 * comparisons print text as hexadecimal units.
 */
#pragma once

#include "lipimap.h"

#include <QString>
#include <QStringList>

#include <string>

// What the tests know about each built-in translator, independently of the
// library: its getter, the sizes of its four tables and its virama.
namespace LipiMapTesting {

struct Language
{
    const char *name;
    void *(*getter)();
    int vowels;
    int consonants;
    int digits;
    int specials;
    // Serves two checks: the last number in a table file's header, and the unit written after a
    // consonant that no vowel follows.
    char16_t virama;
};

inline const Language s_languages[] = {
    { "Bengali", GetBengaliTranslator, 22, 50, 10, 2, u'\u09CD' },
    { "Gujarati", GetGujaratiTranslator, 23, 47, 10, 3, u'\u0ACD' },
    { "Hindi", GetHindiTranslator, 23, 57, 10, 3, u'\u094D' },
    { "Kannada", GetKannadaTranslator, 21, 46, 10, 3, u'\u0CCD' },
    { "Malayalam", GetMalayalamTranslator, 21, 48, 10, 2, u'\u0D4D' },
    { "Marathi", GetMarathiTranslator, 23, 57, 10, 3, u'\u094D' },
    { "Oriya", GetOriyaTranslator, 22, 49, 10, 2, u'\u0B4D' },
    { "Punjabi", GetPunjabiTranslator, 18, 51, 10, 3, u'\u0A4D' },
    { "Sanskrit", GetSanskritTranslator, 23, 50, 10, 3, u'\u094D' },
    { "Tamil", GetTamilTranslator, 18, 49, 13, 2, u'\u0BCD' },
    { "Telugu", GetTeluguTranslator, 22, 47, 10, 1, u'\u0C4D' },
};

// An unknown name gives nullptr, which the callers dereference unchecked, so data rows must spell
// names exactly as above, case included.
inline const Language *language(const QString &name)
{
    for (const Language &language : s_languages) {
        if (name == QLatin1String(language.name))
            return &language;
    }
    return nullptr;
}

inline QString toQString(const std::u16string &text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

// Passing the size keeps embedded null units.
inline std::u16string toU16(const QString &text)
{
    return std::u16string(reinterpret_cast<const char16_t *>(text.utf16()), size_t(text.size()));
}

// Code units as "0915 094D", so that a failed comparison is readable.
inline QString units(const QString &text)
{
    QStringList list;
    for (QChar unit : text)
        list << QStringLiteral("%1").arg(unit.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    return list.join(QLatin1Char(' '));
}

inline QString units(const std::u16string &text)
{
    return units(toQString(text));
}

} // namespace LipiMapTesting
