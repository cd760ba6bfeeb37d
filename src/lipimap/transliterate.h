#pragma once

#include "translator.h"

#include <cstdint>
#include <string>

namespace lipimap {

// Transliterates zero-terminated 8-bit text and appends the result to out.
// Bytes from 0x80 up begin no key and are copied as code units of the same
// value. Returns the number of code units appended; null or empty text appends
// nothing. Only reads the translator.
std::uint64_t translateAscii(const Translator &translator, const char *text, std::u16string &out);

// Transliterates the ASCII runs of zero-terminated UTF-16 text and copies every
// other code unit unchanged. Returns the number of code units appended.
std::uint64_t translateWide(
    const Translator &translator, const char16_t *text, std::u16string &out);

} // namespace lipimap
