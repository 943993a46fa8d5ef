#include "framework/HeapRetention.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

void KeepFreedHeapMemory() {
#if defined(M_TRIM_THRESHOLD) && defined(M_MMAP_THRESHOLD)
    // Mesa's software rasteriser takes its scene's data blocks from malloc
    // as it bins a frame's draws and frees them when the frame is done,
    // several megabytes a frame for the main window. With glibc's default
    // thresholds the heap is trimmed at every frame's end and grown again
    // in the next, and every page comes back as a page fault: about a
    // thousand a frame, which on a virtual machine cost more than the
    // drawing itself. Free memory at the top of the heap now stays mapped
    // up to 64 MB.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    // Setting the trim threshold stops glibc raising its mmap threshold by
    // itself as blocks are freed; this is the ceiling it would raise it to.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
}
