#pragma once

// Phonetic transliteration of Latin-letter typing into Indian scripts.
//
// A translator turns phonetic keys ("k", "aa", "kh", "z0", ...) into the
// letters, vowel signs, viramas and digits of one script. Eleven built-in
// translators are handed out as opaque handles by the Get...Translator
// functions; a handle stays valid until the library is unloaded and is never
// freed by the caller. Every function may be called from any thread: a
// translator is built once, on the first request, and only read afterwards.
//
// Text:
// - 8-bit text is zero-terminated. Keys are ASCII; any byte from 0x80 up (for
//   example part of a UTF-8 sequence) begins no key and is copied as one
//   UTF-16 code unit of the same value. Text that is not ASCII is better passed
//   through the UTF-16 entry points, which copy non-ASCII units unchanged.
// - UTF-16 text is zero-terminated and carried as char16_t. wchar_t is 32 bits
//   wide on Linux and other Unix systems, so char16_t is used on every platform
//   and the string overloads use std::u16string.
// - Lengths are counts of UTF-16 code units, without the terminating zero.
//
// A null handle or null text never fails: it gives an empty result.

#if defined(LIPIMAP_BUILDING)
#define LIPIMAP_EXPORT __attribute__((visibility("default")))
#else
#define LIPIMAP_EXPORT
#endif

#include <stdint.h>
#ifdef __cplusplus
#include <string>
extern "C" {
#else
#include <stdbool.h>
#include <uchar.h>
#endif

// The built-in translators; never null. Hindi and Marathi are two handles with
// the same tables.
LIPIMAP_EXPORT void *GetBengaliTranslator(void);
LIPIMAP_EXPORT void *GetGujaratiTranslator(void);
LIPIMAP_EXPORT void *GetHindiTranslator(void);
LIPIMAP_EXPORT void *GetKannadaTranslator(void);
LIPIMAP_EXPORT void *GetMalayalamTranslator(void);
LIPIMAP_EXPORT void *GetMarathiTranslator(void);
LIPIMAP_EXPORT void *GetOriyaTranslator(void);
LIPIMAP_EXPORT void *GetPunjabiTranslator(void);
LIPIMAP_EXPORT void *GetSanskritTranslator(void);
LIPIMAP_EXPORT void *GetTamilTranslator(void);
LIPIMAP_EXPORT void *GetTeluguTranslator(void);

// Transliterates text into buffer, which holds size units. When buffer is not
// null and size is greater than 0, it receives at most size - 1 units of the
// result, zeros in the rest of the buffer and always a terminating zero in its
// last unit. Returns the full length of the result whether or not it fitted:
// a return value of size or more means the copy was truncated. Pass a null
// buffer to learn the length, then a buffer of length + 1 units.
LIPIMAP_EXPORT uint64_t Translate(
    void *translator, const char *text, char16_t *buffer, int32_t size);
LIPIMAP_EXPORT uint64_t TranslateW(
    void *translator, const char16_t *text, char16_t *buffer, int32_t size);

// Two-call buffer protocol.
// GetTranslatedBufferLength transliterates text into a pending result owned by
// the library, stores it in *pending (overwriting, not freeing, what the slot
// held) and returns the number of units its copy needs, terminator included
// (length + 1; 1 for a null handle or text). With a null pending slot it does
// nothing and returns 0.
// GetTranslatedBuffer then copies the pending result with its terminator into
// buffer, frees it and sets *pending to null. It has no size argument: buffer
// MUST hold at least the number of units that GetTranslatedBufferLength(W)
// returned for this slot, or memory beyond it is overwritten. With a null
// buffer or slot it does nothing and the pending result stays in the slot.
// Every pending result must be taken by GetTranslatedBuffer; nothing else
// frees it. A pending result belongs to the thread that holds its slot.
LIPIMAP_EXPORT uint64_t GetTranslatedBufferLength(
    void *translator, const char *text, void **pending);
LIPIMAP_EXPORT uint64_t GetTranslatedBufferLengthW(
    void *translator, const char16_t *text, void **pending);
LIPIMAP_EXPORT void GetTranslatedBuffer(char16_t *buffer, void **pending);

// Custom translators: no source of custom tables exists, so
// CreateCustomTranslator always returns null. ReleaseCustomTranslator frees a
// handle that CreateCustomTranslator returned; null and built-in handles are
// ignored.
LIPIMAP_EXPORT void *CreateCustomTranslator(void);
LIPIMAP_EXPORT void ReleaseCustomTranslator(void *translator);

// Writes the translator's tables as text to path, replacing an existing file
// only once the new one is complete. Returns false, leaving any existing file
// as it was, when the handle or path is null or the file cannot be created or
// written.
//
// The file: "LipiMapTables" and five numbers (vowel, consonant, digit and
// special records, and the virama), each left-aligned in 8 characters and
// separated by single spaces; then for every record a CR LF and the key
// left-aligned in 8 characters followed by its codes in decimal, each
// left-aligned in 8 (vowels: the letter and the sign; other keys: the output).
// Records follow in table order, within a table by first byte of the key and
// then longest key first. No line break follows the last record.
LIPIMAP_EXPORT bool SavePhoneticTable(void *translator, const char *path);

#ifdef __cplusplus
} // extern "C"

// Return the transliteration of text as a new string; empty for a null handle
// or text.
LIPIMAP_EXPORT std::u16string Translate(void *translator, const char *text);
LIPIMAP_EXPORT std::u16string Translate(void *translator, const char16_t *text);

// Append the transliteration of text to out and return the number of units
// appended; 0, leaving out untouched, for a null handle or text. The caller and
// the library must share one C++ standard library.
LIPIMAP_EXPORT uint64_t Translate(void *translator, const char *text, std::u16string &out);
LIPIMAP_EXPORT uint64_t Translate(void *translator, const char16_t *text, std::u16string &out);
#endif
