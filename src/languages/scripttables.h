#pragma once

#include <QChar>
#include <QFontDatabase>
#include <QString>

// The fixed tables that tie languages, scripts, font writing systems and
// icon glyphs together. Constants, safe to read from any thread.
namespace ScriptTables {

// The script of a QLocale::Language code; false when the table has no entry.
bool scriptOfLanguage(int languageCode, QChar::Script *script);

// The font writing system of a script; false when the table has no entry.
bool writingSystemOfScript(int script, QFontDatabase::WritingSystem *writingSystem);

// The writing system of a script, QFontDatabase::Any without an entry.
QFontDatabase::WritingSystem writingSystemOrAny(int script);

// A one-character sample of a script (the first letter of its block for most
// scripts); empty for a value outside the table.
QString glyphOfScript(int script);

} // namespace ScriptTables
