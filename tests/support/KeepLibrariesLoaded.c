/* Linked into the GL test programs and preloaded into the real program by
   the end-to-end tests. SDL unloads the GL library and its driver at exit;
   their leftover allocations then have no library name the leak
   suppressions could match. This keeps those libraries mapped until exit and
   unloads everything else as usual (keeping every library makes the leak
   checker's thread scan trip over stale thread data). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <link.h>
#include <string.h>

static int IsDriverLibrary(void* handle) {
    struct link_map* map = NULL;
    if (handle == NULL || dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == NULL ||
        map->l_name == NULL) {
        return 0;
    }
    static const char* const kDriverParts[] = {"/dri/",  "libgallium",    "libLLVM", "libGL.so",
                                               "libGLX", "libGLdispatch", "libglapi"};
    for (size_t i = 0; i < sizeof(kDriverParts) / sizeof(kDriverParts[0]); ++i) {
        if (strstr(map->l_name, kDriverParts[i]) != NULL) {
            return 1;
        }
    }
    return 0;
}

int dlclose(void* handle) {
    static int (*real_dlclose)(void*) = NULL;
    if (IsDriverLibrary(handle)) {
        return 0;
    }
    if (real_dlclose == NULL) {
        real_dlclose = (int (*)(void*))dlsym(RTLD_NEXT, "dlclose");
    }
    return real_dlclose != NULL ? real_dlclose(handle) : 0;
}
