#pragma once

#include "translator.h"

#include <string>

namespace lipimap {

// The table file's text: a header line "LipiMapTables" with the numbers of
// vowel, consonant, digit and special records and the virama, then one line
// per record in bucket order. Lines are separated by CR LF; the text ends after
// the last record without a line break.
std::string phoneticTableText(const Translator &translator);

// Writes the table file to path, replacing an existing file only once the new
// one is complete. Returns false when the file cannot be created or written,
// in which case a file already at path is left as it was.
bool writePhoneticTable(const Translator &translator, const char *path);

} // namespace lipimap
