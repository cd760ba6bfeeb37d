/*
 * Fixed lookup tables that lead from a language to its script, from a script to a font writing
 * system, and from a script to a sample character. The first two are hashes in which a missing key
 * is an ordinary result, reported as false; the third is an array indexed directly by the script
 * value. A caller can chain them: Hindi gives Devanagari, which gives the Devanagari writing
 * system and the glyph U+0905. The tables are constant, so the functions keep no other state.
 */
#include "languages/scripttables.h"

#include <QHash>
#include <QLocale>

#include <iterator>

namespace {

// Each language has exactly one script here, even where its writing mixes several: Japanese is
// listed under Han, not Hiragana or Katakana, and Serbian under Cyrillic alone. Several languages
// may share a script, so the table cannot be read backwards to find one language.
const QHash<int, QChar::Script> &languageScripts()
{
    // A function-local static is built on the first call, which keeps it out of program start-up
    // and makes it usable from other static initialisers. Callers get a reference to this one
    // table, not a copy.
    static const QHash<int, QChar::Script> table {
        { QLocale::English, QChar::Script_Latin },
        { QLocale::French, QChar::Script_Latin },
        { QLocale::German, QChar::Script_Latin },
        { QLocale::Spanish, QChar::Script_Latin },
        { QLocale::Portuguese, QChar::Script_Latin },
        { QLocale::Dutch, QChar::Script_Latin },
        { QLocale::Swedish, QChar::Script_Latin },
        { QLocale::Turkish, QChar::Script_Latin },
        { QLocale::Vietnamese, QChar::Script_Latin },
        { QLocale::Russian, QChar::Script_Cyrillic },
        { QLocale::Ukrainian, QChar::Script_Cyrillic },
        { QLocale::Belarusian, QChar::Script_Cyrillic },
        { QLocale::Serbian, QChar::Script_Cyrillic },
        { QLocale::Bulgarian, QChar::Script_Cyrillic },
        { QLocale::Macedonian, QChar::Script_Cyrillic },
        { QLocale::Arabic, QChar::Script_Arabic },
        { QLocale::Persian, QChar::Script_Arabic },
        { QLocale::Urdu, QChar::Script_Arabic },
        { QLocale::Pashto, QChar::Script_Arabic },
        { QLocale::Kurdish, QChar::Script_Arabic },
        { QLocale::Chinese, QChar::Script_Han },
        { QLocale::Japanese, QChar::Script_Han },
        { QLocale::Korean, QChar::Script_Hangul },
        { QLocale::Hindi, QChar::Script_Devanagari },
        { QLocale::Marathi, QChar::Script_Devanagari },
        { QLocale::Sanskrit, QChar::Script_Devanagari },
        { QLocale::Nepali, QChar::Script_Devanagari },
        { QLocale::Bangla, QChar::Script_Bengali },
        { QLocale::Assamese, QChar::Script_Bengali },
        { QLocale::Gujarati, QChar::Script_Gujarati },
        { QLocale::Punjabi, QChar::Script_Gurmukhi },
        { QLocale::Odia, QChar::Script_Oriya },
        { QLocale::Tamil, QChar::Script_Tamil },
        { QLocale::Telugu, QChar::Script_Telugu },
        { QLocale::Kannada, QChar::Script_Kannada },
        { QLocale::Malayalam, QChar::Script_Malayalam },
        { QLocale::Greek, QChar::Script_Greek },
        { QLocale::Hebrew, QChar::Script_Hebrew },
        { QLocale::Armenian, QChar::Script_Armenian },
        { QLocale::Georgian, QChar::Script_Georgian },
        { QLocale::Thai, QChar::Script_Thai },
        { QLocale::Lao, QChar::Script_Lao },
        { QLocale::Mongolian, QChar::Script_Mongolian },
        { QLocale::Tibetan, QChar::Script_Tibetan },
        { QLocale::Sinhala, QChar::Script_Sinhala },
        { QLocale::Khmer, QChar::Script_Khmer },
        { QLocale::Cherokee, QChar::Script_Cherokee },
    };
    return table;
}

// Covers fewer scripts than languageScripts() can return: Han, Hangul, Georgian, Mongolian and
// Cherokee have no entry. Qt, for instance, divides Han among Simplified Chinese, Traditional
// Chinese and Japanese, so there is no single match. Myanmar is the reverse case, present here
// though no language above leads to it.
const QHash<int, QFontDatabase::WritingSystem> &scriptWritingSystems()
{
    static const QHash<int, QFontDatabase::WritingSystem> table {
        { QChar::Script_Latin, QFontDatabase::Latin },
        { QChar::Script_Greek, QFontDatabase::Greek },
        { QChar::Script_Cyrillic, QFontDatabase::Cyrillic },
        { QChar::Script_Armenian, QFontDatabase::Armenian },
        { QChar::Script_Hebrew, QFontDatabase::Hebrew },
        { QChar::Script_Arabic, QFontDatabase::Arabic },
        { QChar::Script_Devanagari, QFontDatabase::Devanagari },
        { QChar::Script_Bengali, QFontDatabase::Bengali },
        { QChar::Script_Gurmukhi, QFontDatabase::Gurmukhi },
        { QChar::Script_Gujarati, QFontDatabase::Gujarati },
        { QChar::Script_Oriya, QFontDatabase::Oriya },
        { QChar::Script_Tamil, QFontDatabase::Tamil },
        { QChar::Script_Telugu, QFontDatabase::Telugu },
        { QChar::Script_Kannada, QFontDatabase::Kannada },
        { QChar::Script_Malayalam, QFontDatabase::Malayalam },
        { QChar::Script_Sinhala, QFontDatabase::Sinhala },
        { QChar::Script_Thai, QFontDatabase::Thai },
        { QChar::Script_Lao, QFontDatabase::Lao },
        { QChar::Script_Tibetan, QFontDatabase::Tibetan },
        { QChar::Script_Myanmar, QFontDatabase::Myanmar },
        { QChar::Script_Khmer, QFontDatabase::Khmer },
    };
    return table;
}

// Code points of the sample glyphs, indexed by QChar::Script value.
constexpr char32_t scriptGlyphs[] = {
    0x002A, 0x0300, 0x003F, 0x0041, 0x0391, 0x0414, 0x0531, 0x05D0, 0x0627, 0x0710, // 0
    0x0780, 0x0905, 0x0985, 0x0A05, 0x0A85, 0x0B05, 0x0B85, 0x0C05, 0x0C85, 0x0D05, // 10
    0x0D85, 0x0E01, 0x0E81, 0x0F40, 0x1000, 0x10A0, 0xAC00, 0x1200, 0x13A0, 0x1401, // 20
    0x1680, 0x16A0, 0x1780, 0x1800, 0x3042, 0x30A2, 0x3105, 0x4E00, 0xA000, 0x10300, // 30
    0x10330, 0x10400, 0x1700, 0x1720, 0x1740, 0x1760, 0x2C80, 0x1900, 0x1950, 0x10000, // 40
    0x10380, 0x10450, 0x10480, 0x10800, 0x2801, 0x1A00, 0x1980, 0x2C00, 0x2D30, 0xA800, // 50
    0x103A0, 0x10A00, 0x1B05, 0x12000, 0x10900, 0xA840, 0x07C0, 0x1B83, 0x1C00, 0x1C50, // 60
    0xA500, 0xA880, 0xA900, 0xA930, 0x10280, 0x102A0, 0x10920, 0xAA00, 0x1A20, 0xAA80, // 70
    0x10B00, 0x13000, 0x0800, 0xA4D0, 0xA6A0, 0xA980, 0xABC0, 0x10840, 0x10A60, 0x10B40, // 80
    0x10B60, 0x10C00, 0x11080, 0x1BC0, 0x11005, 0x0840, 0x11100, 0x109A0, 0x10980, 0x16F00, // 90
    0x11180, 0x110D0, 0x11680, 0x10530, 0x16AD0, 0x1BC00, 0x10500, 0x11305, 0x16B00, 0x11200, // 100
    0x10600, 0x11150, 0x10AC0, 0x1E800, 0x11600, 0x16A40, 0x10A80, 0x10880, 0x10860, 0x11AC0, // 110
    0x10350, 0x10B80, 0x11580, 0x112B0, 0x11480, 0x118A0, 0x11700, 0x14400, 0x108E0, 0x11280, // 120
    0x10C80, 0x1D800, 0x1E900, 0x11C00, 0x11C70, 0x11400, 0x104B0, 0x17000, 0x11D00, 0x1B170, // 130
    0x11A50, 0x11A00, 0x11800, 0x11D60, 0x10D00, 0x11EE0, 0x16E40, 0x10F00, 0x10F30, 0x10FE0, // 140
    0x119A0, 0x1E100, 0x1E2C0, 0x10FB0, 0x11900, 0x18B00, 0x10E80, // 150
};
// Stops the build if an entry is added or lost. It checks only the count: two entries swapped
// would still compile and show the wrong glyphs, so new ones must go at the index of their script
// value.
static_assert(
    std::size(scriptGlyphs) == QChar::Script_Yezidi + 1, "one glyph for every script up to Yezidi");

} // namespace

namespace ScriptTables {

// Returns whether the language is in the table. On a miss *script is left untouched, so the caller
// must check the result or set a default beforehand.
bool scriptOfLanguage(int languageCode, QChar::Script *script)
{
    const auto &table = languageScripts();
    const auto it = table.constFind(languageCode);
    if (it == table.constEnd())
        return false;
    // A null pointer is allowed, for callers that only ask whether the language is known.
    if (script != nullptr)
        *script = it.value();
    return true;
}

// Follows the same contract as scriptOfLanguage(): false and an untouched output for a script
// without an entry, and a null output pointer is accepted.
bool writingSystemOfScript(int script, QFontDatabase::WritingSystem *writingSystem)
{
    const auto &table = scriptWritingSystems();
    const auto it = table.constFind(script);
    if (it == table.constEnd())
        return false;
    if (writingSystem != nullptr)
        *writingSystem = it.value();
    return true;
}

// Turns a miss into QFontDatabase::Any. Tamil gives Tamil, while Hangul, which has no entry, gives
// Any.
QFontDatabase::WritingSystem writingSystemOrAny(int script)
{
    QFontDatabase::WritingSystem writingSystem = QFontDatabase::Any;
    // The result can be ignored because a miss leaves the preset Any in place; this relies on
    // writingSystemOfScript() writing only when it finds an entry.
    writingSystemOfScript(script, &writingSystem);
    return writingSystem;
}

// Returns the sample character as a string, or an empty string for a value outside the table. The
// script is a plain int, so negative numbers and scripts that a later Qt adds after Yezidi have to
// be caught before indexing.
QString glyphOfScript(int script)
{
    // The size is cast to int because a comparison with the unsigned std::size() would convert the
    // int operand to unsigned.
    if (script < 0 || script >= int(std::size(scriptGlyphs)))
        return QString();
    const char32_t codePoint = scriptGlyphs[script];
    // The explicit length of 1 is needed because a single code point has no terminating zero. Code
    // points above U+FFFF become two QChars: index 39 holds 0x10300, which is stored as the
    // surrogate pair D800 DF00, so callers must not assume a string of length one.
    return QString::fromUcs4(&codePoint, 1);
}

} // namespace ScriptTables
