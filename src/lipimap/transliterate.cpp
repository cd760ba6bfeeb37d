#include "transliterate.h"

namespace lipimap {

namespace {

// Length of the entry's key when it is a prefix of text, else 0. The text's
// terminating zero never equals a key character, so the scan stops there.
std::size_t matchLength(const Key &key, const unsigned char *text)
{
    std::size_t i = 0;
    for (; i < sizeof(Key) && key[i] != '\0'; ++i) {
        if (static_cast<unsigned char>(key[i]) != text[i])
            return 0;
    }
    return i;
}

// The first entry of the bucket of the current byte whose key matches, which
// by bucket order is the longest one.
template <typename Entry>
const Entry *findEntry(const KeyTable<Entry> &table, const unsigned char *text, std::size_t &length)
{
    if (*text >= 0x80)
        return nullptr;
    for (const Entry &entry : table[*text]) {
        length = matchLength(entry.key, text);
        if (length > 0)
            return &entry;
    }
    return nullptr;
}

bool hasVowelKeys(const Translator &translator, unsigned char c)
{
    return c < 0x80 && !translator.vowels[c].empty();
}

void write(std::u16string &out, std::uint16_t unit)
{
    if (unit != 0)
        out.push_back(static_cast<char16_t>(unit));
}

} // namespace

std::uint64_t translateAscii(const Translator &translator, const char *text, std::u16string &out)
{
    if (!text)
        return 0;

    const std::size_t before = out.size();
    const auto *input = reinterpret_cast<const unsigned char *>(text);
    bool afterConsonant = false;
    std::size_t length = 0;

    while (*input != 0) {
        const unsigned char c = *input;

        if (const VowelEntry *vowel = findEntry(translator.vowels, input, length)) {
            write(out, afterConsonant ? vowel->dependent : vowel->independent);
            input += length;
            afterConsonant = false;
            continue;
        }

        // When the look-ahead saw vowel keys in this byte's bucket it left the
        // consonant open; no vowel matched, so close it now.
        if (afterConsonant && hasVowelKeys(translator, c))
            write(out, translator.virama);

        if (const KeyEntry *consonant = findEntry(translator.consonants, input, length)) {
            write(out, consonant->output);
            input += length;
            afterConsonant = true;
            if (*input == 0 || !hasVowelKeys(translator, *input))
                write(out, translator.virama);
            continue;
        }

        const KeyEntry *other = findEntry(translator.digits, input, length);
        if (!other)
            other = findEntry(translator.specials, input, length);
        if (other) {
            write(out, other->output);
            input += length;
        } else {
            out.push_back(static_cast<char16_t>(c));
            ++input;
        }
        afterConsonant = false;
    }

    return out.size() - before;
}

std::uint64_t translateWide(const Translator &translator, const char16_t *text, std::u16string &out)
{
    if (!text)
        return 0;

    const std::size_t before = out.size();
    std::string run;
    const char16_t *input = text;
    for (;;) {
        run.clear();
        for (; *input != 0 && *input < 0x80; ++input)
            run.push_back(static_cast<char>(*input));
        // Each run starts afresh, so a consonant ending a run gets its virama.
        translateAscii(translator, run.c_str(), out);

        for (; *input >= 0x80; ++input)
            out.push_back(*input);
        if (*input == 0)
            break;
    }
    return out.size() - before;
}

} // namespace lipimap
