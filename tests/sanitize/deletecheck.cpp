// Sanitizer builds: the size check of sized deletes, which ordavo_library_deletes lifts for Qt
// WebEngine's own library only, run with a case (tests/CMakeLists.txt):
//   own    a sized delete of the wrong size in the program's own code: reported
//   other  the same from another library: reported
#include <cstring>
#include <new>

extern "C" void OtherLibrarySizedDelete(void* p, std::size_t size);

int main(int argc, char** argv) {
    const char* kind = argc > 1 ? argv[1] : "";
    void* p = ::operator new(32);
    if (std::strcmp(kind, "own") == 0) {
        ::operator delete(p, 16);
    } else if (std::strcmp(kind, "other") == 0) {
        OtherLibrarySizedDelete(p, 16);
    } else {
        ::operator delete(p);
        return 2;
    }
    return 0;
}
