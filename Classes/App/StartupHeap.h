#pragma once
// The allocator's rules for the game's run, set first thing in main, before anything allocates
// much. Picture buffers stay in the heap, and the heap ahead is reserved in one piece that the
// kernel may back with 2 MiB pages: the 20 MB or so of fresh heap that start-up touches (pictures,
// the driver's copies of them, templates) then take a few dozen page faults instead of five
// thousand, and on a virtual machine each fault costs tens of microseconds.
#include <cstddef>

// Sets the rules and reserves the heap ahead; returns the bytes reserved and marked for large
// pages (0 where the system refused the mark, or where glibc's own large-page setting is on: the
// heap then works as glibc makes it).
size_t PrepareStartupHeap();
