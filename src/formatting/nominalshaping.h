#pragma once

#include <QStringView>

class QFont;

// Qt shapes text with the OpenType shaper unless a font asks it not to
// (QFont::PreferNoShaping); the shaper is the larger part of laying text out.
// For text of printable ASCII characters in a font that maps each of them to
// a glyph of its own, has no positioning tables and whose substitutions
// applied by default start at none of those glyphs, the shaper gives each
// character its nominal glyph and advance, exactly what Qt gives without it:
// such text may be laid out unshaped with the same result.
namespace NominalShaping {

// Whether text is made of printable ASCII characters (U+0020 to U+007E) only.
bool isPrintableAscii(QStringView text);

// Whether font shapes every text of printable ASCII characters to nominal glyphs.
// Reads the font's tables: call once per font and keep the answer.
bool shapesAsciiNominally(const QFont &font);

} // namespace NominalShaping
