/*
 * Spreads a language's flat key arrays over buckets by first byte and orders each bucket by
 * falling key length, so that a lookup scans one bucket and can stop at its first match.
 */
#include "translator.h"

#include <algorithm>

namespace lipimap {

namespace {

// Stays within the 8-byte field even when it holds no zero.
std::size_t keyLength(const Key &key)
{
    return static_cast<std::size_t>(std::find(key, key + sizeof(Key), '\0') - key);
}

template <typename Entry> void fill(KeyTable<Entry> &table, const Entry *entries, std::size_t count)
{
    if (!entries)
        return;
    for (std::size_t i = 0; i < count; ++i) {
        // Plain char may be signed, and a negative value would index outside the table.
        const auto firstByte = static_cast<unsigned char>(entries[i].key[0]);
        table[firstByte].push_back(entries[i]);
    }
    // Longest first, so the first key that matches is the longest one.
    for (auto &bucket : table) {
        // "k", "kh", "ka" become "kh", "ka", "k". Of two identical keys the one given first stays
        // in front and wins.
        std::stable_sort(bucket.begin(), bucket.end(),
            [](const Entry &a, const Entry &b) { return keyLength(a.key) > keyLength(b.key); });
    }
}

} // namespace

Translator buildTranslator(const VowelEntry *vowels, std::size_t vowelCount,
    const KeyEntry *consonants, std::size_t consonantCount, const KeyEntry *digits,
    std::size_t digitCount, const KeyEntry *specials, std::size_t specialCount,
    std::uint16_t virama)
{
    Translator translator;
    fill(translator.vowels, vowels, vowelCount);
    fill(translator.consonants, consonants, consonantCount);
    fill(translator.digits, digits, digitCount);
    fill(translator.specials, specials, specialCount);
    translator.virama = virama;
    return translator;
}

} // namespace lipimap
