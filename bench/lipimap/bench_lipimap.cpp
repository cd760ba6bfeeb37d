// Transliteration throughput of every built-in translator over a few megabytes
// of generated phonetic text: whole texts through the 8-bit and UTF-16 entry
// points, and word by word as while typing.

#include "lipimap.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::size_t TextBytes = 4 * 1024 * 1024;
constexpr int Rounds = 3;

struct Language
{
    const char *name;
    void *(*getter)();
};

const Language s_languages[] = {
    { "Bengali", GetBengaliTranslator },
    { "Gujarati", GetGujaratiTranslator },
    { "Hindi", GetHindiTranslator },
    { "Kannada", GetKannadaTranslator },
    { "Malayalam", GetMalayalamTranslator },
    { "Marathi", GetMarathiTranslator },
    { "Oriya", GetOriyaTranslator },
    { "Punjabi", GetPunjabiTranslator },
    { "Sanskrit", GetSanskritTranslator },
    { "Tamil", GetTamilTranslator },
    { "Telugu", GetTeluguTranslator },
};

// Words of two to four syllables with the occasional conjunct, digit and
// punctuation mark, from a fixed seed so every run measures the same text.
std::string phoneticText(std::size_t bytes)
{
    static const char *const consonants[]
        = { "k", "kh", "g", "gh", "ch", "j", "T", "Th", "D", "N", "t", "th", "d", "dh", "n", "p",
              "ph", "b", "bh", "m", "y", "r", "l", "v", "sh", "Sh", "s", "h" };
    static const char *const vowels[] = { "a", "a", "a", "aa", "i", "ee", "u", "oo", "e", "ai", "o",
        "au", "A", "I", "U", "E", "O", "" };
    static const char *const endings[]
        = { " ", " ", " ", " ", " ", ", ", ". ", " z1z9 ", "M ", "| " };
    std::mt19937 random(20240601);
    auto pick
        = [&random](const auto &list) { return list[random() % (sizeof(list) / sizeof(list[0]))]; };

    std::string text;
    text.reserve(bytes + 64);
    while (text.size() < bytes) {
        const int syllables = 2 + int(random() % 3);
        for (int i = 0; i < syllables; ++i) {
            text += pick(consonants);
            if (random() % 6 == 0)
                text += pick(consonants);
            text += pick(vowels);
        }
        text += pick(endings);
    }
    return text;
}

std::vector<std::string> wordsOf(const std::string &text)
{
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        if (end > start)
            words.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

// Best of a few rounds, in seconds.
template <typename Work> double bestTime(Work work)
{
    double best = 1e30;
    for (int round = 0; round < Rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
    }
    return best;
}

} // namespace

int main()
{
    const std::string text = phoneticText(TextBytes);
    const std::u16string wideText(text.begin(), text.end());
    const std::vector<std::string> words = wordsOf(text);
    std::vector<std::u16string> wideWords;
    for (const std::string &word : words)
        wideWords.emplace_back(word.begin(), word.end());

    const double megabytes = double(text.size()) / (1024.0 * 1024.0);
    std::printf("%.1f MiB of phonetic text, %zu words, best of %d rounds\n", megabytes,
        words.size(), Rounds);
    std::printf("%-10s %12s %12s %12s %14s\n", "language", "8-bit MiB/s", "UTF-16 MiB/s",
        "words MiB/s", "ns per word");

    std::size_t sink = 0;
    for (const Language &language : s_languages) {
        void *translator = language.getter();

        const double ascii = bestTime([&] { sink += Translate(translator, text.c_str()).size(); });
        const double wide
            = bestTime([&] { sink += Translate(translator, wideText.c_str()).size(); });
        // The typing path: one UTF-16 word at a time into a new string.
        const double perWord = bestTime([&] {
            for (const std::u16string &word : wideWords)
                sink += Translate(translator, word.c_str()).size();
        });

        std::printf("%-10s %12.1f %12.1f %12.1f %14.1f\n", language.name, megabytes / ascii,
            megabytes / wide, megabytes / perWord, perWord * 1e9 / double(words.size()));
    }
    std::printf("(%zu units written)\n", sink);
    return 0;
}
