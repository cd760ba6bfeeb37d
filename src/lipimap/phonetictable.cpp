/*
 * Turns a translator's tables into fixed-column text and stores it on disk by way of a temporary
 * file. phoneticTableText builds the whole text in memory, the counts first and then the records.
 * writePhoneticTable puts that text into a newly created neighbour of the target and renames it
 * over the target only after writing, flushing and closing have all succeeded.
 */
#include "phonetictable.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

namespace lipimap {

namespace {

// Written explicitly so the file has the same bytes on every platform.
constexpr char LineBreak[] = "\r\n";

void appendHeader(std::string &text, unsigned vowels, unsigned consonants, unsigned digits,
    unsigned specials, unsigned virama)
{
    // The widths are minimums, so with 32-bit counts of up to 10 digits the line reaches 14 + 5 *
    // 10 + 4 = 68 characters, which still fits.
    char line[96];
    std::snprintf(line, sizeof(line), "LipiMapTables %-8u %-8u %-8u %-8u %-8u", vowels, consonants,
        digits, specials, virama);
    text += line;
}

// Keys hold at most 7 characters; "%-8.8s" never reads past the 8-byte field.
void appendRecords(std::string &text, const KeyTable<VowelEntry> &table)
{
    // A code is at most 65535, five digits, so a record is exactly 8 + 1 + 8 + 1 + 8 = 26
    // characters.
    char line[64];
    for (const auto &bucket : table) {
        for (const VowelEntry &entry : bucket) {
            std::snprintf(line, sizeof(line), "%-8.8s %-8u %-8u", entry.key,
                unsigned(entry.independent), unsigned(entry.dependent));
            // The break goes before the record, so a translator without entries yields the header
            // alone.
            text += LineBreak;
            text += line;
        }
    }
}

void appendRecords(std::string &text, const KeyTable<KeyEntry> &table)
{
    char line[64];
    for (const auto &bucket : table) {
        for (const KeyEntry &entry : bucket) {
            std::snprintf(line, sizeof(line), "%-8.8s %-8u", entry.key, unsigned(entry.output));
            text += LineBreak;
            text += line;
        }
    }
}

// Creates a file beside path that no one else has opened, for writing.
std::FILE *createTemporaryFile(const std::string &path, std::string &temporaryPath)
{
    static std::atomic<unsigned> s_counter { 0 };
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        char suffix[32];
        // A random value of 0x1f and a counter of 3 give ".0000001f0003.tmp". The counter is
        // shared by all threads, and the mask keeps it to four digits when it passes 65535.
        std::snprintf(suffix, sizeof(suffix), ".%08x%04x.tmp", unsigned(random()),
            s_counter.fetch_add(1) & 0xFFFFu);
        temporaryPath = path + suffix;
        // "x": fail rather than open a file that already exists.
        if (std::FILE *file = std::fopen(temporaryPath.c_str(), "wbx"))
            return file;
        // Only a name that is already taken is worth another try; a missing folder or a refused
        // permission would fail again.
        if (errno != EEXIST)
            return nullptr;
    }
    return nullptr;
}

} // namespace

std::string phoneticTableText(const Translator &translator)
{
    std::string text;
    appendHeader(text, unsigned(entryCount(translator.vowels)),
        unsigned(entryCount(translator.consonants)), unsigned(entryCount(translator.digits)),
        unsigned(entryCount(translator.specials)), translator.virama);
    // Records carry no mark of their table, so this order has to match the order of the counts in
    // the header.
    appendRecords(text, translator.vowels);
    appendRecords(text, translator.consonants);
    appendRecords(text, translator.digits);
    appendRecords(text, translator.specials);
    return text;
}

bool writePhoneticTable(const Translator &translator, const char *path)
{
    // An empty path would otherwise create a temporary file in the working folder, named by the
    // suffix alone.
    if (!path || !*path)
        return false;

    const std::string text = phoneticTableText(translator);

    std::string temporaryPath;
    // Being in the target's folder keeps the later rename within one file system.
    std::FILE *file = createTemporaryFile(path, temporaryPath);
    if (!file)
        return false;

    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // The call stands before "&& written" so that it runs even after a failure; the other way
    // round, a failed write would skip fclose and leave the file open.
    written = std::fflush(file) == 0 && written;
    written = std::fclose(file) == 0 && written;

    std::error_code error;
    if (written)
        std::filesystem::rename(temporaryPath, path, error);
    if (!written || error) {
        // The error code only keeps remove from throwing; the result is false either way.
        std::filesystem::remove(temporaryPath, error);
        return false;
    }
    return true;
}

} // namespace lipimap
