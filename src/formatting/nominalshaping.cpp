#include "formatting/nominalshaping.h"

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QRawFont>
#include <QSet>
#include <QString>

#include <clocale>

namespace {

constexpr char16_t FirstPrintable = 0x20;
constexpr char16_t LastPrintable = 0x7e;

// Features the shaper applies to horizontal left-to-right text without being asked. The
// fraction features only apply around U+2044, which is no ASCII character.
const char *const DefaultFeatures[] = { "abvm", "blwm", "ccmp", "locl", "mark", "mkmk", "rlig",
    "calt", "clig", "curs", "dist", "kern", "liga", "rclt", "rvrn", "ltra", "ltrm", "rand" };

// Reads big-endian numbers of a font table; any read past its end marks the table unreadable.
class TableReader
{
public:
    explicit TableReader(const QByteArray &table)
        : m_table(table)
    {
    }

    bool failed() const { return m_failed; }

    quint32 u16(qsizetype offset)
    {
        if (offset < 0 || offset + 2 > m_table.size()) {
            m_failed = true;
            return 0;
        }
        const auto *bytes = reinterpret_cast<const uchar *>(m_table.constData() + offset);
        return (quint32(bytes[0]) << 8) | bytes[1];
    }

    quint32 u32(qsizetype offset) { return (u16(offset) << 16) | u16(offset + 2); }

    QByteArray tag(qsizetype offset)
    {
        if (offset < 0 || offset + 4 > m_table.size()) {
            m_failed = true;
            return QByteArray();
        }
        return m_table.mid(offset, 4);
    }

private:
    const QByteArray &m_table;
    bool m_failed = false;
};

// Whether the coverage table at offset lists one of glyphs.
bool coverageMeets(TableReader &reader, qsizetype offset, const QSet<quint32> &glyphs)
{
    const quint32 format = reader.u16(offset);
    const quint32 count = reader.u16(offset + 2);
    if (format == 1) {
        for (quint32 i = 0; i < count && !reader.failed(); ++i) {
            if (glyphs.contains(reader.u16(offset + 4 + 2 * i)))
                return true;
        }
        return false;
    }
    if (format == 2) {
        for (quint32 i = 0; i < count && !reader.failed(); ++i) {
            const quint32 first = reader.u16(offset + 4 + 6 * i);
            const quint32 last = reader.u16(offset + 6 + 6 * i);
            for (const quint32 glyph : glyphs) {
                if (glyph >= first && glyph <= last)
                    return true;
            }
        }
        return false;
    }
    return true; // Unknown: assume the worst.
}

// Whether a substitution subtable of the given lookup type may start at one of glyphs.
bool subtableMeets(
    TableReader &reader, quint32 type, qsizetype offset, const QSet<quint32> &glyphs, int depth)
{
    const quint32 format = reader.u16(offset);
    switch (type) {
    case 1: // single
    case 2: // multiple
    case 3: // alternate
    case 4: // ligature
    case 8: // reverse chaining single
        return coverageMeets(reader, offset + reader.u16(offset + 2), glyphs);
    case 5: // context
        if (format == 1 || format == 2)
            return coverageMeets(reader, offset + reader.u16(offset + 2), glyphs);
        if (format == 3)
            return reader.u16(offset + 2) == 0
                || coverageMeets(reader, offset + reader.u16(offset + 6), glyphs);
        return true;
    case 6: // chained context
        if (format == 1 || format == 2)
            return coverageMeets(reader, offset + reader.u16(offset + 2), glyphs);
        if (format == 3) {
            const qsizetype input = offset + 4 + 2 * reader.u16(offset + 2);
            return reader.u16(input) == 0
                || coverageMeets(reader, offset + reader.u16(input + 2), glyphs);
        }
        return true;
    case 7: // extension
        if (format != 1 || depth > 0)
            return true;
        return subtableMeets(
            reader, reader.u16(offset + 2), offset + reader.u32(offset + 4), glyphs, depth + 1);
    default:
        return true;
    }
}

// Whether the shaper works in English or in no language: it takes the language of the
// C library's character locale, which the application sets from the environment.
bool localeIsEnglish()
{
    const char *name = std::setlocale(LC_CTYPE, nullptr);
    const QByteArray locale = name != nullptr ? QByteArray(name).toLower() : QByteArray();
    return locale == "c" || locale == "posix" || locale.startsWith("c.") || locale == "en"
        || locale.startsWith("en_") || locale.startsWith("en.") || locale.startsWith("en-");
}

// Whether a substitution the shaper applies by default may start at one of glyphs.
bool substitutionsMeet(const QByteArray &gsub, const QSet<quint32> &glyphs)
{
    if (gsub.isEmpty())
        return false;
    TableReader reader(gsub);
    const qsizetype scriptList = reader.u16(4);
    const qsizetype featureList = reader.u16(6);
    const qsizetype lookupList = reader.u16(8);

    // The features of the language systems the shaper may pick: every script's default one,
    // and those of the language of the locale, told apart for English only.
    const bool english = localeIsEnglish();
    QSet<quint32> considered;
    QSet<quint32> required;
    const auto addLangSys = [&](qsizetype langSys) {
        const quint32 requiredIndex = reader.u16(langSys + 2);
        if (requiredIndex != 0xffff)
            required.insert(requiredIndex);
        const quint32 count = reader.u16(langSys + 4);
        for (quint32 k = 0; k < count && !reader.failed(); ++k)
            considered.insert(reader.u16(langSys + 6 + 2 * k));
    };
    const quint32 scriptCount = reader.u16(scriptList);
    for (quint32 i = 0; i < scriptCount && !reader.failed(); ++i) {
        const qsizetype script = scriptList + reader.u16(scriptList + 2 + 6 * i + 4);
        if (const quint32 defaultLangSys = reader.u16(script); defaultLangSys != 0)
            addLangSys(script + defaultLangSys);
        const quint32 langSysCount = reader.u16(script + 2);
        for (quint32 k = 0; k < langSysCount && !reader.failed(); ++k) {
            const qsizetype record = script + 4 + 6 * k;
            if (!english || reader.tag(record) == "ENG ")
                addLangSys(script + reader.u16(record + 4));
        }
    }

    QSet<quint32> lookups;
    const quint32 featureCount = reader.u16(featureList);
    for (quint32 i = 0; i < featureCount && !reader.failed(); ++i) {
        const qsizetype record = featureList + 2 + 6 * i;
        if (!considered.contains(i) && !required.contains(i))
            continue;
        const QByteArray tag = reader.tag(record);
        bool byDefault = required.contains(i);
        for (const char *name : DefaultFeatures)
            byDefault = byDefault || tag == name;
        if (!byDefault)
            continue;
        const qsizetype feature = featureList + reader.u16(record + 4);
        const quint32 lookupCount = reader.u16(feature + 2);
        for (quint32 k = 0; k < lookupCount && !reader.failed(); ++k)
            lookups.insert(reader.u16(feature + 4 + 2 * k));
    }
    const quint32 lookupCount = reader.u16(lookupList);
    for (const quint32 index : std::as_const(lookups)) {
        if (index >= lookupCount)
            return true;
        const qsizetype lookup = lookupList + reader.u16(lookupList + 2 + 2 * index);
        const quint32 type = reader.u16(lookup);
        const quint32 subtableCount = reader.u16(lookup + 4);
        for (quint32 s = 0; s < subtableCount && !reader.failed(); ++s) {
            if (subtableMeets(reader, type, lookup + reader.u16(lookup + 6 + 2 * s), glyphs, 0))
                return true;
        }
    }
    return reader.failed();
}

} // namespace

bool NominalShaping::isPrintableAscii(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() < FirstPrintable || c.unicode() > LastPrintable)
            return false;
    }
    return true;
}

bool NominalShaping::shapesAsciiNominally(const QFont &font)
{
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid())
        return false;
    // Positioning and the tables of Apple's layout model change what the shaper gives.
    for (const char *table : { "GPOS", "kern", "morx", "mort", "kerx", "trak" }) {
        if (!raw.fontTable(table).isEmpty())
            return false;
    }

    QString ascii;
    for (char16_t c = FirstPrintable; c <= LastPrintable; ++c)
        ascii.append(QChar(c));
    const QList<quint32> indexes = raw.glyphIndexesForString(ascii);
    if (indexes.size() != ascii.size())
        return false;
    QSet<quint32> glyphs;
    for (const quint32 glyph : indexes) {
        // A character without a glyph of its own is taken from another font.
        if (glyph == 0)
            return false;
        glyphs.insert(glyph);
    }
    return !substitutionsMeet(raw.fontTable("GSUB"), glyphs);
}
