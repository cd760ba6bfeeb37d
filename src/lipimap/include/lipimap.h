#pragma once

// Phonetic transliteration of Latin-letter typing into Indian scripts.

#if defined(LIPIMAP_BUILDING)
#define LIPIMAP_EXPORT __attribute__((visibility("default")))
#else
#define LIPIMAP_EXPORT
#endif
