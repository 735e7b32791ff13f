#include "shell/modMain.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLockFile>
#include <QStringList>
#include <memory>

#include "db/SessionState.h"
#include "platform/Config.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "shell/FrmLogin.h"
#include "shell/modReInst.h"
#include "shell/modServerAddressUtil.h"
#include "shell/modSystem.h"
#include "shell/modWinver.h"

namespace shell {

namespace {

std::unique_ptr<QLockFile>& InstanceLock() {
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

// True when this process now holds the instance lock (or already held it).
bool TakeInstanceLock() {
    auto& lock = InstanceLock();
    if (lock && lock->isLocked()) return true;
    lock = std::make_unique<QLockFile>(InstanceLockPath());
    lock->setStaleLockTime(0);  // only a lock whose process is gone is stale
    return lock->tryLock(0);
}

}  // namespace

QString InstanceLockPath() {
    return platform::DataPath(QStringLiteral("ordavo.lock"));
}

void ReleaseInstanceLock() {
    auto& lock = InstanceLock();
    if (lock) lock->unlock();
    lock.reset();
}

QString VersionText() {
    const QStringList parts = QCoreApplication::applicationVersion().split(QLatin1Char('.'));
    auto part = [&parts](int i) { return i < parts.size() ? parts[i].toInt() : 0; };
    return QString::number(part(0)) + QLatin1Char('.') +
           QStringLiteral("%1").arg(part(1), 2, 10, QLatin1Char('0')) + QLatin1Char('.') +
           QStringLiteral("%1").arg(part(2), 3, 10, QLatin1Char('0'));
}

bool Main() {
    using namespace db;

    // 1. One instance only.
    if (!TakeInstanceLock()) {
        platform::MsgInfo(QStringLiteral("이미 프로그램이 실행중입니다."));
        return false;
    }

    // 2, 3. The server address list, and the three addresses into config.ini.
    RefreshServerAddrList(QString());
    LoadServerAddrList();
    const struct {
        const char* label;
        const char* section;
    } servers[] = {{"Pelmora마스터서버", "server"},
                   {"Pelmora관리서버", "manageserver"},
                   {"PelmoraSMS서버", "smsserver"}};
    for (const auto& s : servers) {
        const QString host = GetServerHost(QString::fromUtf8(s.label));
        if (!host.isEmpty())
            platform::SetConfigValue(QString::fromLatin1(s.section), QStringLiteral("ip"), host);
    }

    // 4.
    gbStaffLogin = false;
    gbSubscriberFlagA = false;
    gbSubscriberFlagB = false;

    // 5. The operator's start-up assistant, when installed: started directly (no shell), its
    // argument passed as one argument.
    const QString assistant = platform::ProgramFolder() + QLatin1Char('/') +
                              platform::ExecutableName(QStringLiteral("Runwick.exe"));
    if (QFileInfo::exists(assistant))
        platform::Processes().Start(assistant, {QStringLiteral("/exec;p=") + QStringLiteral("14")},
                                    true, false);

    // 6 to 8.
    IsInIDE(QStringLiteral("Ordavo"));
    gsAppTitle = QStringLiteral("Ordavo");
    OSTypeCode = GetOSTypeCode();
    IsHost64Bit();

    // 9. The sign-in part of the session starts empty.
    gsDBHost.clear();
    gsDBName.clear();
    gsCustName.clear();
    gsCustCharge.clear();
    giCustPart = 0;
    giOCode = 0;
    giCustPriceNo = 0;
    giOnSpecialPrice = 0;
    giOnCustDc = 0;
    giOnClassDc = 0;
    gdCustSaleDc = 0;
    gbBoxOnlyOrdCol = false;

    // 10. A withdrawn version ends the run, after offering the reinstall.
    if (!gbInIDE) {
        const QString appCode = QStringLiteral("%1").arg(14, 3, 10, QLatin1Char('0'));
        const QString version = VersionText();
        if (CheckBugVersion(appCode, version)) {
            const QString q =
                QStringLiteral("현재 버전 : ") + version + QStringLiteral("\r\n\r\n") +
                QStringLiteral("서버안정화 작업으로 해당 버전 사용자는") + QStringLiteral("\r\n") +
                QStringLiteral("최신버전으로 업데이트 후 사용 가능 합니다.") +
                QStringLiteral("\r\n") + QStringLiteral("자동 재설치(업데이트) 하시겠습니까?");
            if (platform::MsgYesNo(q, QString(), true) == platform::vbYes) RunReinstall();
            return false;
        }
    }

    // 11, 12.
    auto* login = new FrmLogin;
    login->show();
    gbStarted = true;
    return true;
}

}  // namespace shell
