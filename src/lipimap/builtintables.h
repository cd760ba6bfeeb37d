#pragma once

#include "translator.h"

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

// Builds the translator of a language from the tables compiled into the
// library. Marathi gets its own translator with Hindi's contents.
Translator buildBuiltInTranslator(Language language);

} // namespace lipimap
