#include "shell/modMyServerInfo.h"

#include "platform/AppError.h"
#include "platform/Config.h"

namespace shell {

namespace {

QString g_dbHost;

// Blanks only, as the directory address is written by hand at times.
QString TrimBlanks(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == u' ') ++b;
    while (e > b && s[e - 1] == u' ') --e;
    return s.mid(b, e - b);
}

}  // namespace

QString GetDBHostName() {
    try {
        if (!g_dbHost.isEmpty()) return g_dbHost;
        // The profile read fills a buffer of 100 characters, so at most 99 come back.
        const QString value =
            platform::ConfigValue(QStringLiteral("server"), QStringLiteral("ip"), QString(""));
        g_dbHost = TrimBlanks(value.left(99));
        return g_dbHost;
    } catch (const platform::AppError& e) {
        platform::ErrBox(e, QStringLiteral("GetDBHostName of Module modMyServerInfo"));
        return QString("");
    }
}

void SaveDBHostName(const QString& host) {
    g_dbHost = host;
    platform::SetConfigValue(QStringLiteral("server"), QStringLiteral("ip"), host);
}

}  // namespace shell
