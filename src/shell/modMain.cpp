#include "shell/modMain.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <utility>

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

int g_lockFd = -1;  // the open instance lock file, held with flock until released

enum class InstanceLock { Taken, HeldElsewhere, FolderNotWritable };

// The lock is a lock on the file, not the file: the system drops it when its process ends, so a
// file left behind by a crash or a power cut (empty, cut short, any content) is simply taken
// over.
InstanceLock TakeInstanceLock() {
    if (g_lockFd >= 0) return InstanceLock::Taken;
    if (!platform::DataFolderWritable()) return InstanceLock::FolderNotWritable;
    const QByteArray path = QFile::encodeName(InstanceLockPath());
    const int flags = O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW;
    int fd = ::open(path.constData(), flags, 0600);
    if (fd < 0 && errno != ENOENT && errno != ENOTDIR) {
        // A leftover that cannot be opened (no permission, a symbolic link): no running instance
        // holds it, as each opens its own lock read-write. Put a fresh one in its place.
        ::unlink(path.constData());
        fd = ::open(path.constData(), flags | O_EXCL, 0600);
    }
    if (fd < 0) return InstanceLock::FolderNotWritable;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        // Only a lock held by a live process says another instance runs; a file system without
        // locks must not keep the program from starting.
        if (err == EWOULDBLOCK) return InstanceLock::HeldElsewhere;
        fd = -1;
    }
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        // The holder's process id, for a person looking at the file.
        const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
        if (::ftruncate(fd, 0) == 0) {
            const ssize_t written = ::write(fd, pid.constData(), size_t(pid.size()));
            (void)written;  // the lock holds without it
        }
        g_lockFd = fd;
    }
    return InstanceLock::Taken;
}

// Runs fn from the event loop once the window has painted for the first time: work the first
// window does not need does not hold it up. Nothing runs when the window goes before it paints.
void AfterFirstPaint(QWidget* window, std::function<void()> fn) {
    class Watch : public QObject {
      public:
        Watch(QWidget* w, std::function<void()> f) : QObject(w), fn_(std::move(f)) {
            w->installEventFilter(this);
        }
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Paint && fn_) {
                o->removeEventFilter(this);
                QTimer::singleShot(0, parent(), std::exchange(fn_, nullptr));
            }
            return false;
        }

      private:
        std::function<void()> fn_;
    };
    new Watch(window, std::move(fn));
}

}  // namespace

QString InstanceLockPath() {
    return platform::DataPath(QStringLiteral("ordavo.lock"));
}

void ReleaseInstanceLock() {
    if (g_lockFd >= 0) ::close(g_lockFd);
    g_lockFd = -1;
}

QString DataFolderNotWritableText() {
    return QStringLiteral("데이터 폴더에 쓸 수 없어 프로그램을 시작할 수 없습니다.\r\n\r\n") +
           QDir::toNativeSeparators(platform::DataFolder()) +
           QStringLiteral("\r\n\r\n폴더가 있는지, 쓰기 권한이 있는지 확인해 주십시오.");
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

    // 1. One instance only. The lock lives in the data folder: a folder the program cannot
    // write is said as such, not taken for a running instance.
    switch (TakeInstanceLock()) {
        case InstanceLock::Taken:
            break;
        case InstanceLock::HeldElsewhere:
            platform::MsgInfo(QStringLiteral("이미 프로그램이 실행중입니다."));
            return false;
        case InstanceLock::FolderNotWritable:
            platform::MsgBox(DataFolderNotWritableText(), platform::vbCritical);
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
        // A host that is not a plain host name (and port) is refused and the file keeps its old
        // value: the text comes from the network and must not add sections or keys.
        const QString host = GetServerHost(QString::fromUtf8(s.label));
        if (!host.isEmpty() && IsServerHostText(host))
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
    // Files an older run left readable by others become the user's alone. The walk through a
    // folder in long use (the logs, the product images) takes a while, so it runs on a thread of
    // its own once the sign-in window is there, not on the way to it; the application waits for
    // it before it ends.
    AfterFirstPaint(login, [root = platform::DataFolder()] {
        QThreadPool::globalInstance()->start([root] { platform::TightenDataFolder(root); });
    });
    login->show();
    gbStarted = true;
    return true;
}

}  // namespace shell
