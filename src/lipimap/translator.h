#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lipimap {

// A key: 1 to 7 ASCII characters, zero-filled to 8 bytes.
using Key = char[8];

struct VowelEntry
{
    Key key;
    std::uint16_t independent; // the vowel letter, where no consonant precedes
    std::uint16_t dependent; // the vowel sign after a consonant; 0 writes nothing
};

struct KeyEntry
{
    Key key;
    std::uint16_t output; // 0 writes nothing
};

// One bucket per first byte of the key. Within a bucket longer keys come first;
// keys of equal length keep the order in which they were given.
template <typename Entry> using KeyTable = std::array<std::vector<Entry>, 256>;

// One language's key tables. Built once, then only read, so any number of
// threads may transliterate over one translator at the same time.
struct Translator
{
    KeyTable<VowelEntry> vowels;
    KeyTable<KeyEntry> consonants;
    KeyTable<KeyEntry> digits;
    KeyTable<KeyEntry> specials;
    std::uint16_t virama = 0; // written to close a consonant no vowel follows; 0 writes nothing
    bool builtIn = false; // owned by the library; never released by a caller
};

// Fills the buckets of a translator from a language's arrays. An array that is
// null or has no entries leaves its table empty.
Translator buildTranslator(const VowelEntry *vowels, std::size_t vowelCount,
    const KeyEntry *consonants, std::size_t consonantCount, const KeyEntry *digits,
    std::size_t digitCount, const KeyEntry *specials, std::size_t specialCount,
    std::uint16_t virama);

// Number of entries in all buckets of a table.
template <typename Entry> std::size_t entryCount(const KeyTable<Entry> &table)
{
    std::size_t count = 0;
    for (const auto &bucket : table)
        count += bucket.size();
    return count;
}

} // namespace lipimap
