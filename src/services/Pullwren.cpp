/*
 * Hands a set of FTP parameters to a separate download program and starts it. RunPullwren checks
 * that the program exists, joins the values into one text, encodes that as hexadecimal and then
 * Base64, saves it in the settings and launches the program. The save must come before the launch,
 * because the command line carries just the extra params.
 */
#include "services/Pullwren.h"

#include <QFileInfo>
#include <QProcess>

#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/Settings.h"
#include "shell/Base64.h"
#include "shell/modSystem.h"

namespace services {

QString StrToUniHex(const QString& text) {
    static const char* hex = "0123456789ABCDEF";
    QString out;
    out.reserve(text.size() * 4);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // Low byte first, and within a byte the high digit first: "k" is U+006B, so 6B and then 00
        // give "6B00".
        for (unsigned b : {unsigned(u & 0xFF), unsigned(u >> 8)}) {
            out += QLatin1Char(hex[b >> 4]);
            out += QLatin1Char(hex[b & 15]);
        }
    }
    return out;
}

QString PullwrenParamText(const QString& host, const QString& user, const QString& pwd, int port,
                          int passive, const QString& remotePath, const QString& localDir,
                          const QString& lastUpdate) {
    const QString local = localDir.isEmpty() ? platform::ProgramFolder() : localDir;
    // An empty value keeps its place between separators, so an empty lastUpdate leaves the text
    // ending in ";".
    return QStringList{host, user, pwd, QString::number(port), QString::number(passive),
                       remotePath, local, lastUpdate}
        .join(QLatin1Char(';'));
}

QString PullwrenParamValue(const QString& paramText) {
    // The hexadecimal text is plain ASCII, so its Base64 is that of its bytes.
    return shell::EncodeStr(StrToUniHex(paramText));
}

QString PullwrenPath() {
    return platform::ProgramFolder() + QLatin1Char('/') +
           platform::ExecutableName(QStringLiteral("Pullwren.exe"));
}

void RunPullwren(const QString& host, const QString& user, const QString& pwd, int port, int passive,
                 const QString& remotePath, const QString& localDir, const QString& lastUpdate,
                 const QString& params, int wait) {
    const QString helper = PullwrenPath();
    // A folder of that name counts as missing too.
    if (!QFileInfo(helper).isFile()) {
        platform::MsgInfo(QStringLiteral("Pullwren.exe 파일을 찾을 수 없습니다."));
        return;
    }
    const QString text =
        PullwrenParamText(host, user, pwd, port, passive, remotePath, localDir, lastUpdate);
    platform::SaveSetting(QStringLiteral("Pullwren"), QStringLiteral("Config"),
                          QStringLiteral("Param"), PullwrenParamValue(text));
    // The extra parameters become the helper's arguments as a command line would split them;
    // no shell reads them. A helper the user waits for runs in the program's folder.
    if (wait != 0) {
        shell::ExecAndWait(helper, 0, params, platform::ProgramFolder(), false, false);
        return;
    }
    // Quotes keep a spaced argument whole: /a "b c" becomes the two arguments /a and b c.
    const QStringList args = params.isEmpty() ? QStringList() : QProcess::splitCommand(params);
    platform::Processes().Start(helper, args, false, false);
}

}  // namespace services
