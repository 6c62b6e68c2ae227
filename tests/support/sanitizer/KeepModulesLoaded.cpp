// Preloaded into the test programs (LD_PRELOAD): a library that is closed stays mapped. Under the
// sanitizers, the GL driver, which SDL and EGL close again when a context or the video subsystem
// ends, leaves allocations behind that its own globals still point to; once the driver is unmapped
// the leak checker sees them as lost and cannot name a single frame of their stacks. Marking every
// closed library RTLD_NODELETE keeps both the pointers and the symbols, so a leak report always
// names its frames, and nothing of the project needs a suppression. The test programs without the
// sanitizers preload it too: a game launched again in the same program then finds the GL driver
// loaded and relocated instead of loading it afresh at every launch.
#include <dlfcn.h>
#include <link.h>

namespace {

using CloseFunction = int (*)(void*);

CloseFunction RealClose() {
    static const auto real = reinterpret_cast<CloseFunction>(dlsym(RTLD_NEXT, "dlclose"));
    return real;
}

// Marks an already loaded library so that no dlclose unmaps it. The reference this takes is never
// given back: the library stays for the rest of the run, which is the point.
void KeepLoaded(void* handle) {
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || map->l_name == nullptr ||
        map->l_name[0] == '\0') {
        return;
    }
    dlopen(map->l_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace

extern "C" int dlclose(void* handle) {
    KeepLoaded(handle);
    const CloseFunction real = RealClose();
    return real != nullptr ? real(handle) : 0;
}
