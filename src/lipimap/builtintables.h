#pragma once

#include "translator.h"

#include <cstdint>
#include <vector>

namespace lipimap {

enum class Language {
    Bengali,
    Gujarati,
    Hindi,
    Kannada,
    Malayalam,
    Marathi,
    Oriya,
    Punjabi,
    Sanskrit,
    Tamil,
    Telugu,
};

// A language's four key arrays in the order of its static tables, with the
// outputs as full UTF-16 code units, and its virama.
struct BuiltInArrays
{
    std::vector<VowelEntry> vowels;
    std::vector<KeyEntry> consonants;
    std::vector<KeyEntry> digits;
    std::vector<KeyEntry> specials;
    std::uint16_t virama = 0;
};

// The arrays a built-in translator is made from. Marathi has Hindi's.
BuiltInArrays builtInArrays(Language language);

// Builds the translator of a language from the tables compiled into the
// library. Marathi gets its own translator with Hindi's contents.
Translator buildBuiltInTranslator(Language language);

} // namespace lipimap
