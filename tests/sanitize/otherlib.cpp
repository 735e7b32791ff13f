// Sanitizer builds: a library that is not the project's own, for deletecheck.cpp.
#include <new>

// The delete is not its last act, so that it is called from here (a tail call would return
// straight to the caller, whose code then seems to call it).
extern "C" void OtherLibrarySizedDelete(void* p, std::size_t size) {
    ::operator delete(p, size);
    asm volatile("" ::: "memory");
}
