#include "shell/modWinver.h"

#include <QString>
#include <QSysInfo>

namespace shell {

int16_t OSTypeCodeFor(const OsVersionRecord& v) {
    const uint32_t build = v.buildNumber & 0xFFFF;
    switch (v.platformId) {
        case 0:
            return 1;
        case 1:
            if (build >= 3000) return 30;
            if (build >= 1998) return 20;
            if (build > 1110) return 15;
            return 10;
        case 2:
            if (build < 2000) return 40;
            if (build < 2500) return 50;
            if (build < 3500) return (v.suiteMask & 0x200) ? 62 : 64;
            if (build < 6000) return 70;
            switch (v.minorVersion) {
                case 0:
                    return v.productType == 1 ? 80 : 100;
                case 1:
                    return v.productType == 1 ? 90 : 105;
                case 2:
                    return 110;
                default:
                    return 999;
            }
        default:
            return -1;
    }
}

int16_t GetOSTypeCode() {
    // Only Windows keeps a version record of this kind; the readers of the code take 0 as
    // "no answer" and treat it like a current system.
    return 0;
}

bool IsHost64Bit() {
    if (QSysInfo::WordSize == 64) return false;
    const QString arch = QSysInfo::currentCpuArchitecture();
    return arch.contains(QLatin1String("64"));
}

}  // namespace shell
