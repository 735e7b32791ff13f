#pragma once
// Libraries the sign-in window does not need are loaded when the program first calls into them
// rather than when it starts. The program is not linked with such a library; definitions of the
// calls it makes (made with ON_DEMAND) stand in for the library's own, load the library on the
// first call of each and pass every call on. A library that cannot be loaded raises error 48, as
// a missing library does where a procedure calls into it.

namespace platform {

// The library's own function of that name. The library is loaded on the first lookup and stays
// loaded for the run. Raises error 48 when the library or the function cannot be found.
void* LibraryFunction(const char* library, const char* name);

// The function of that name in one of the program's plugins (file: the plugin's file name), which
// lies in the program's folder or in its plugin folder. Loaded and kept as LibraryFunction does.
void* PluginFunction(const char* file, const char* name);

}  // namespace platform

// Defines `name` with the header's return type and parameters, passing the call on to the
// library's function, which is looked up once.
#define ON_DEMAND(library, ret, name, params, args)                                                          \
    extern "C" ret name params {                                                                             \
        static const auto fn = reinterpret_cast<decltype(&name)>(::platform::LibraryFunction(library, #name)); \
        return fn args;                                                                                      \
    }
