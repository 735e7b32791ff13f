// Sanitizer builds only, linked into the programs that load Qt WebEngine. Debian's Qt WebEngine
// deletes one of its own objects through a base of another size when a page closes, which
// AddressSanitizer's check of the size given to a sized delete (new_delete_type_mismatch) reports.
// The check stays on for everything but the engine's own library (the program's code and every
// other library); a sized delete called from the engine's library goes to the plain delete of the
// same kind, which checks everything else (double frees, new[] against delete, foreign pointers).
#include <dlfcn.h>
#include <link.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>

namespace {

// The code ranges of the loaded objects met so far, and whether each is the engine's library.
struct Range {
    std::uintptr_t lo, hi;
    bool engine;
};
constexpr int kMaxRanges = 1024;
Range g_ranges[kMaxRanges];
std::atomic<int> g_count{0};
std::mutex g_adding;

struct Lookup {
    std::uintptr_t pc;
    Range found;
    bool hit;
};

int FindObject(dl_phdr_info* info, size_t, void* data) {
    auto* q = static_cast<Lookup*>(data);
    std::uintptr_t lo = UINTPTR_MAX, hi = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD) continue;
        const std::uintptr_t start = info->dlpi_addr + ph.p_vaddr;
        if (start < lo) lo = start;
        if (start + ph.p_memsz > hi) hi = start + ph.p_memsz;
    }
    if (q->pc < lo || q->pc >= hi) return 0;
    const char* name = info->dlpi_name ? info->dlpi_name : "";
    const char* slash = std::strrchr(name, '/');
    const char* base = slash ? slash + 1 : name;
    static constexpr char kEngine[] = "libQt6WebEngineCore.so";
    q->found = {lo, hi, std::strncmp(base, kEngine, sizeof kEngine - 1) == 0};
    q->hit = true;
    return 1;
}

bool EngineCode(const void* returnAddress) {
    const auto pc = reinterpret_cast<std::uintptr_t>(returnAddress);
    int n = g_count.load(std::memory_order_acquire);
    for (int i = 0; i < n; ++i)
        if (pc >= g_ranges[i].lo && pc < g_ranges[i].hi) return g_ranges[i].engine;
    std::lock_guard<std::mutex> lock(g_adding);
    Lookup q{pc, {}, false};
    dl_iterate_phdr(FindObject, &q);
    if (!q.hit) return false;  // not in any object: checked
    n = g_count.load(std::memory_order_relaxed);
    if (n < kMaxRanges) {
        g_ranges[n] = q.found;
        g_count.store(n + 1, std::memory_order_release);
    }
    return q.found.engine;
}

template <class F>
F Next(const char* symbol) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, symbol));
}

}  // namespace

void operator delete(void* p, std::size_t size) noexcept {
    static const auto sized = Next<void (*)(void*, std::size_t)>("_ZdlPvm");
    if (!EngineCode(__builtin_return_address(0))) return sized(p, size);
    ::operator delete(p);
}

void operator delete[](void* p, std::size_t size) noexcept {
    static const auto sized = Next<void (*)(void*, std::size_t)>("_ZdaPvm");
    if (!EngineCode(__builtin_return_address(0))) return sized(p, size);
    ::operator delete[](p);
}

void operator delete(void* p, std::size_t size, std::align_val_t align) noexcept {
    static const auto sized =
        Next<void (*)(void*, std::size_t, std::align_val_t)>("_ZdlPvmSt11align_val_t");
    if (!EngineCode(__builtin_return_address(0))) return sized(p, size, align);
    ::operator delete(p, align);
}

void operator delete[](void* p, std::size_t size, std::align_val_t align) noexcept {
    static const auto sized =
        Next<void (*)(void*, std::size_t, std::align_val_t)>("_ZdaPvmSt11align_val_t");
    if (!EngineCode(__builtin_return_address(0))) return sized(p, size, align);
    ::operator delete[](p, align);
}
