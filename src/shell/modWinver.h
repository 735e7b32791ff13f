#pragma once
// The platform version code that start-up keeps for the input controls, and the test whether the
// 32-bit client runs on a 64-bit system.
#include <cstdint>

namespace shell {

// The fields of a Windows version record that the code depends on.
struct OsVersionRecord {
    uint32_t platformId = 0;
    uint32_t buildNumber = 0;  // only the low 16 bits count
    uint32_t minorVersion = 0;
    uint32_t suiteMask = 0;
    uint32_t productType = 0;
};

// The version code of a version record (10 Windows 95 ... 110 Windows 8, 999 newer, -1 unknown).
int16_t OSTypeCodeFor(const OsVersionRecord& v);

// The code of the running system; 0 (no answer) where the system has no Windows version record.
int16_t GetOSTypeCode();

// True when a 32-bit build of the client runs on a 64-bit system.
bool IsHost64Bit();

}  // namespace shell
