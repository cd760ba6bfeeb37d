// The exported interface: handles, entry points and the table file.

#include "lipimap.h"

#include "builtintables.h"
#include "phonetictable.h"
#include "transliterate.h"

#include <algorithm>
#include <memory>
#include <type_traits>

using lipimap::Language;
using lipimap::Translator;

namespace {

// A function-local static is built exactly once even when several threads ask
// at the same time, and destroyed when the library is unloaded.
template <Language language> void *builtInTranslator()
{
    // Each Language value instantiates its own copy of this static, so Hindi and Marathi hand out
    // two different addresses although their tables have the same contents.
    static Translator s_translator = lipimap::buildBuiltInTranslator(language);
    return &s_translator;
}

// The cast checks nothing: the handle has to be a pointer that this library handed out, and
// callers test it for null before they dereference the result.
const Translator *translatorOf(void *handle)
{
    return static_cast<const Translator *>(handle);
}

// Common path of the entry points that need the whole result as a string. A null handle or text
// leaves the string empty, which the callers turn into a length of 0 or a pending result of one
// unit.
template <typename Char> std::u16string translated(void *handle, const Char *text)
{
    std::u16string result;
    if (handle && text) {
        // The branch has to be chosen at compile time, because neither function accepts the
        // other's character type and the unused call would not compile.
        if constexpr (std::is_same_v<Char, char>)
            lipimap::translateAscii(*translatorOf(handle), text, result);
        else
            lipimap::translateWide(*translatorOf(handle), text, result);
    }
    return result;
}

// With a result of 5 units and a size of 4, room and count are 3: three units are copied, the
// fourth becomes zero and 5 is returned. With a size of 8, all five are copied and units 5 to 7
// are zeroed.
uint64_t copyToBuffer(const std::u16string &result, char16_t *buffer, int32_t size)
{
    if (buffer && size > 0) {
        // The test above has to come first: a size of 0 would wrap round here and a negative one
        // would convert to a huge count.
        const std::size_t room = std::size_t(size) - 1;
        const std::size_t count = std::min(result.size(), room);
        std::copy_n(result.data(), count, buffer);
        // count is at most size - 1, so this range holds at least one unit and the terminator is
        // written even when the copy is cut short.
        std::fill(buffer + count, buffer + size, u'\0');
    }
    return result.size();
}

// A null handle or text still allocates an empty string and returns 1, so the caller can go
// through the same second call in every case. Ownership passes to the slot as a raw pointer.
template <typename Char> uint64_t startPending(void *handle, const Char *text, void **pending)
{
    if (!pending)
        return 0;
    auto *result = new std::u16string(translated(handle, text));
    *pending = result;
    return result->size() + 1;
}

// No source of custom tables is defined, so loading always fails.
bool loadCustomTables(Translator &)
{
    return false;
}

} // namespace

extern "C" {

void *GetBengaliTranslator(void)
{
    return builtInTranslator<Language::Bengali>();
}

void *GetGujaratiTranslator(void)
{
    return builtInTranslator<Language::Gujarati>();
}

void *GetHindiTranslator(void)
{
    return builtInTranslator<Language::Hindi>();
}

void *GetKannadaTranslator(void)
{
    return builtInTranslator<Language::Kannada>();
}

void *GetMalayalamTranslator(void)
{
    return builtInTranslator<Language::Malayalam>();
}

void *GetMarathiTranslator(void)
{
    return builtInTranslator<Language::Marathi>();
}

void *GetOriyaTranslator(void)
{
    return builtInTranslator<Language::Oriya>();
}

void *GetPunjabiTranslator(void)
{
    return builtInTranslator<Language::Punjabi>();
}

void *GetSanskritTranslator(void)
{
    return builtInTranslator<Language::Sanskrit>();
}

void *GetTamilTranslator(void)
{
    return builtInTranslator<Language::Tamil>();
}

void *GetTeluguTranslator(void)
{
    return builtInTranslator<Language::Telugu>();
}

uint64_t Translate(void *translator, const char *text, char16_t *buffer, int32_t size)
{
    return copyToBuffer(translated(translator, text), buffer, size);
}

// Has its own name because only one function called Translate can have C linkage; the C++
// overloads further down are told apart by their parameters.
uint64_t TranslateW(void *translator, const char16_t *text, char16_t *buffer, int32_t size)
{
    return copyToBuffer(translated(translator, text), buffer, size);
}

uint64_t GetTranslatedBufferLength(void *translator, const char *text, void **pending)
{
    return startPending(translator, text, pending);
}

uint64_t GetTranslatedBufferLengthW(void *translator, const char16_t *text, void **pending)
{
    return startPending(translator, text, pending);
}

void GetTranslatedBuffer(char16_t *buffer, void **pending)
{
    if (!buffer || !pending || !*pending)
        return;
    // Takes ownership before the slot is cleared, so the string is freed on return and a second
    // call with the same slot does nothing. The cast must name the exact type that startPending
    // allocated.
    std::unique_ptr<std::u16string> result(static_cast<std::u16string *>(*pending));
    *pending = nullptr;
    // Copies by count, with the terminator that c_str() guarantees: a result of 3 units writes 4.
    std::copy_n(result->c_str(), result->size() + 1, buffer);
}

void *CreateCustomTranslator(void)
{
    // The unique_ptr destroys the translator when loading fails; release() gives up ownership only
    // on success.
    auto translator = std::make_unique<Translator>();
    if (!loadCustomTables(*translator))
        return nullptr;
    return translator.release();
}

void ReleaseCustomTranslator(void *translator)
{
    // A built-in translator outlives every caller; freeing it would leave the
    // getter handing out freed memory.
    if (!translator || translatorOf(translator)->builtIn)
        return;
    // The cast back is needed for delete to run the destructor that frees the bucket vectors.
    delete static_cast<Translator *>(translator);
}

bool SavePhoneticTable(void *translator, const char *path)
{
    if (!translator || !path)
        return false;
    return lipimap::writePhoneticTable(*translatorOf(translator), path);
}

} // extern "C"

std::u16string Translate(void *translator, const char *text)
{
    return translated(translator, text);
}

std::u16string Translate(void *translator, const char16_t *text)
{
    return translated(translator, text);
}

uint64_t Translate(void *translator, const char *text, std::u16string &out)
{
    // The null handle has to be caught here, since the call below dereferences it. Unlike
    // translated(), this overload appends straight to the caller's string.
    if (!translator || !text)
        return 0;
    return lipimap::translateAscii(*translatorOf(translator), text, out);
}

uint64_t Translate(void *translator, const char16_t *text, std::u16string &out)
{
    if (!translator || !text)
        return 0;
    return lipimap::translateWide(*translatorOf(translator), text, out);
}
