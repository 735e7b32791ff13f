#pragma once
// How many writes this process has made to the per-user settings store and to the INI profile
// files. A reader that keeps what it read from them (a search's stored choices, read once rather
// than at every search) keeps the count it read at and reads again once the count has moved: the
// user's change in the window that sets them counts, as does any other write of the program.
#include <cstdint>

namespace platform {

std::uint64_t SettingsWriteCount();
std::uint64_t IniWriteCount();

}  // namespace platform
