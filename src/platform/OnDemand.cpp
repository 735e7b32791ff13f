#include "platform/OnDemand.h"

#include <dlfcn.h>

#include "platform/AppError.h"

namespace platform {

namespace {
constexpr long kDllLoadError = 48;
}

void* LibraryFunction(const char* library, const char* name) {
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    void* fn = handle ? dlsym(handle, name) : nullptr;
    if (!fn) {
        const char* why = dlerror();
        throw AppError(kDllLoadError, QString::fromLatin1(name), QString::fromLocal8Bit(why ? why : library));
    }
    return fn;
}

}  // namespace platform
