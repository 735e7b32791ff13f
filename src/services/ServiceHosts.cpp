#include "services/ServiceHosts.h"

#include "shell/modServerAddressUtil.h"

namespace services {

QString ServiceHost(const char* builtInName) {
    const QString name = QString::fromLatin1(builtInName);
    const QString listed = shell::GetServerHost(name).trimmed();
    // The list comes from the network: only a host name or address with an optional port may
    // become part of an address, never a path, credentials or a second URL.
    if (!listed.isEmpty() && shell::IsServerHostText(listed)) return listed;
    return name;
}

}  // namespace services
