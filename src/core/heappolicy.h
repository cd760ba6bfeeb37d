#pragma once

// How the process's allocator treats large blocks. Call once, first thing in main().
namespace HeapPolicy {

// glibc maps every block of 128 KiB or more afresh, unmaps it when freed and gives the top of
// the heap back to the system once 128 KiB of it is free; it raises both limits only after
// large blocks have come and gone. Importing, paginating and printing a screenplay build and
// drop blocks of several megabytes over and over (file text, layouts, page streams), and
// each would then be faulted in anew. The process starts at the limits glibc would grow to
// on its own (32 MiB for a mapped block, twice that for the heap's free top); does nothing
// with other C libraries.
//
// glibc also gives every thread that allocates an arena of its own, up to eight per core,
// and reserves 64 MiB of address space for each: with the threads of Qt Quick, the
// paginator and the graphics driver that reserved 1.6 GB unused, which a limit on the
// address space (ulimit -v) counts, and a large paste or import ran out of room. The
// threads share two arenas.
void apply();

} // namespace HeapPolicy
