#pragma once

// Has the C library keep the memory the process frees for its next
// allocations instead of handing it back to the system at once. The Core
// does this first, before the window and its GL context exist.
void KeepFreedHeapMemory();
