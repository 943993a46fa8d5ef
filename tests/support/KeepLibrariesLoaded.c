/* Preloaded into the program by the end-to-end tests: libraries are never
   unloaded, so the leak checker can still name the system library (the GL
   driver, which SDL unloads at exit) that a leftover allocation came from
   and apply the suppressions. */
#include <stddef.h>

int dlclose(void* handle) {
    (void)handle;
    return 0;
}
