// What the process runs in, for the few devices SDL reaches through it.
#pragma once

#include <string>

namespace up {

// Whether SDL may be asked for a window, a game controller or sound output.
// False, with the reason in `why`, for a WebAssembly build outside a web page
// (its test suites under node), where SDL's drivers would throw a JavaScript
// error out of the program instead of failing. Elsewhere true: opening the
// device may still fail, and says why itself.
bool HostHasDevices(std::string& why);

// How many threads may usefully work at once: the cores this process may run
// on (its affinity, so a pinned run counts its own), at least 1. Always 1 in a
// WebAssembly build, which is built without threads.
int HostUsableCores();

// Sets the C library's allocator up for a long-running game; call first
// thing in main, before any thread starts. Blocks of 1 MB and more (images,
// sounds, the GL driver's textures) always come from and go back to the
// system, where glibc would otherwise raise that bound after the first such
// block is freed and keep later ones in its heap for good; and threads
// share two arenas, so that start-up workers (sprite drawing) and the GL
// driver's threads leave no arena of their own holding freed memory. A no-op
// outside glibc.
void HostTuneAllocator();

// Gives the system back the pages of freed blocks that the C library's
// heaps keep (glibc returns only the free top of a heap, and at most the
// part of it beyond 1 MB, see HostTuneAllocator): what start-up and a
// scene's build freed (parsed documents, drawn images, upload copies) then
// stops counting in the resident size. Takes ~0.3 ms with a drawn game's
// heap; call it at quiet moments, not every frame (a page given back and
// used again costs a fault). A no-op outside glibc.
void HostReturnFreeMemory();

}  // namespace up
