/*
 * Asks a monitoring database whether the running version is withdrawn, and hands over to a
 * separate reinstall manager. CheckBugVersion takes the database host from the loaded server list
 * or from config.ini, keeps a day count per version in the settings, then runs one query. GoReInst
 * checks that the manager and its library exist, copies them out of the program folder, writes the
 * manager's settings and starts the copy. A failed copy is only reported, while a missing source
 * file or a failed start makes it answer false. Main runs the check first and RunReinstall only
 * when the user agrees.
 */
#include "shell/modReInst.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include "db/cMySQL.h"
#include "db/modMySQL_Func.h"
#include "platform/AppError.h"
#include "platform/Config.h"
#include "platform/Messages.h"
#include "platform/NumberFormat.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/Settings.h"
#include "shell/modServerAddressUtil.h"

namespace shell {

namespace {

// Stored values are found by these exact texts. With kLastVersion changed, for example, the saved
// version would read as empty, and CheckBugVersion would restart the count and the start date.
const QString kConfig = QStringLiteral("Config");
const QString kLastDate = QStringLiteral("최종버그확인일자");
const QString kLastVersion = QStringLiteral("최종버그확인버전");
const QString kCount = QStringLiteral("동일버전확인횟수");
const QString kStartDate = QStringLiteral("동일버전확인시작일");

// isValid needs a real calendar day, so the 30th of February fails in each layout, as does an
// empty text. CheckBugVersion itself writes the first layout.
bool ReadsAsDate(const QString& text) {
    const QString t = text.trimmed();
    for (const char* format : {"yyyy-MM-dd", "yyyy/MM/dd", "yyyy.MM.dd"})
        if (QDate::fromString(t, QString::fromLatin1(format)).isValid()) return true;
    return false;
}

long MySqlPort() {
    bool ok = false;
    const long port = platform::ConfigValue(QStringLiteral("database"), QStringLiteral("port"))
                          .trimmed()
                          .toLong(&ok);
    // An empty entry, text that is not a number, zero and negative numbers all give 3306, the
    // usual MySQL port.
    return ok && port > 0 ? port : 3306;
}

// Shows the error without throwing it: the AppError only carries the number and text into the box,
// so the caller runs on and decides for itself whether to stop.
void StepFailed(long number, const QString& description) {
    platform::ErrBox(platform::AppError(number, QStringLiteral("GoReInst"), description),
                     QStringLiteral("GoReInst of Module modReInst"));
}

// Copies a file over an existing one; a failure is reported and the reinstall goes on.
void CopyReplacing(const QString& from, const QString& to) {
    // QFile::copy refuses to overwrite, so the old file has to go first. When it cannot be removed
    // it stays in place and no copy is tried.
    if (QFile::exists(to) && !QFile::remove(to)) {
        StepFailed(70, QStringLiteral("Permission denied"));
        return;
    }
    if (!QFile::copy(from, to)) StepFailed(75, QStringLiteral("Path/File access error"));
}

// A program folder inside the configured install folder is the normal installation; anywhere
// else (a developer's build folder, say) the user is asked first.
bool IsInstalledFolder(const QString& programFolder) {
    const QString root = QDir::cleanPath(
        platform::ConfigValue(QStringLiteral("reinstall"), QStringLiteral("install_root"))
            .trimmed());
    // With an empty root the test below would compare against "/" alone, and on Unix every
    // absolute folder would pass as installed and skip the question in GoReInst.
    if (root.isEmpty() || root == QLatin1String(".")) return false;
    const QString folder = QDir::cleanPath(programFolder);
    // The added slash ends the root's last name: with root /opt/app, /opt/app/bin matches but
    // /opt/app2 does not. A root that already ends in a slash, such as "/", gets no second one.
    return folder == root || folder.startsWith(root.endsWith(u'/') ? root : root + u'/');
}

}  // namespace

QString ReinstallFolder() {
    QString base =
        platform::ConfigValue(QStringLiteral("reinstall"), QStringLiteral("base_folder")).trimmed();
    if (base.isEmpty()) base = QStringLiteral("reinstall");
    return QDir::cleanPath(platform::DataPath(base) + QStringLiteral("/Halvern"));
}

QString ClientLibraryFileName() {
#ifdef Q_OS_WIN
    return QStringLiteral("libmySQL.dll");
#else
    return QStringLiteral("libmySQL.so");
#endif
}

// Needs gsAppTitle set and the server list loaded beforehand: the title names the settings group
// and the list gives the host. The bookkeeping is written before the query, so a day counts even
// when the server cannot be reached.
bool CheckBugVersion(const QString& appCode, const QString& version) {
    try {
        QString host = GetServerHost(QStringLiteral("버그버전체크"));
        if (host.isEmpty())
            host =
                platform::ConfigValue(QStringLiteral("directory"), QStringLiteral("default_host"))
                    .trimmed();

        const QString app = platform::gsAppTitle;
        const QString today = platform::Today().toString(QStringLiteral("yyyy-MM-dd"));
        const QString lastDate = platform::GetSetting(app, kConfig, kLastDate, QString(""));
        const QString lastVersion = platform::GetSetting(app, kConfig, kLastVersion, QString(""));
        long counter = long(platform::Val(platform::GetSetting(app, kConfig, kCount, QString(""))));
        QString startDate = platform::GetSetting(app, kConfig, kStartDate, QString(""));

        // A version other than the last one checked starts its own count. The variables are
        // updated along with the settings because the steps below work on them and do not read the
        // settings again.
        if (version != lastVersion) {
            platform::SaveSetting(app, kConfig, kLastVersion, version);
            platform::SaveSetting(app, kConfig, kStartDate, today);
            platform::SaveSetting(app, kConfig, kCount, QStringLiteral("1"));
            counter = 1;
            startDate = today;
        }
        // Without a readable start date the check ends here, before the day is recorded or the
        // server asked.
        if (!ReadsAsDate(startDate)) return false;
        // Adds at most one a day for the same version: with 4 stored and another last date, 5 is
        // saved; a second start that day finds today's date and writes nothing.
        if (lastDate != today) {
            platform::SaveSetting(app, kConfig, kLastDate, today);
            platform::SaveSetting(app, kConfig, kCount, QString::number(counter + 1));
        }

        // Without any address there is nothing to ask; an empty host would mean the local server.
        if (host.isEmpty()) return false;
        const QString user = QStringLiteral("bugcheck"), database = QStringLiteral("app_monitor");
        const QString password =
            platform::ConfigValue(QStringLiteral("monitor"), QStringLiteral("password"));
        const QString sql = QStringLiteral("SELECT disuse FROM bug_list") + QStringLiteral(" WHERE app_code = ") +
                            db::SQLQuote(appCode) + QStringLiteral(" AND ver = ") + db::SQLQuote(version) +
                            QStringLiteral(" AND disuse = 1");
        // A connection of its own through the client library; a failed connect answers false
        // quietly, a statement the server refuses shows its own box (it runs not silent).
        db::cMySQL conn;
        conn.SetPlainReads(true);
        if (!conn.real_connect(host, user, password, database, MySqlPort(), QString(), 0, true, QString()))
            return false;
        db::RecordsetPtr rs = conn.query(sql, false, false);
        // The query selects withdrawn rows only, so no row means the version may run. A null
        // recordset is tested first and counts the same.
        const bool withdrawn = rs && !rs->EOF_() && platform::Val(rs->Fields(0).Value()) > 0;
        if (rs) rs->Close();
        return withdrawn;
    } catch (const platform::AppError&) {
        // Main takes false as leave to go on, so an error in the settings or the configuration
        // does not stop the start.
        return false;
    }
}

// Both files are looked for before anything is changed, so these early exits leave folder and
// settings untouched. After that the order matters: the copies and the settings must be in place
// when the manager starts.
bool GoReInst(const QString& sDBFoldName, const QString& sFileURL, bool bMsgSkip,
              bool bDbBackupSkip, bool bProgramBackupSkip) {
    const QString programFolder = platform::ProgramFolder();
    const QString managerName = platform::ExecutableName(QStringLiteral("Fixmora.exe"));
    const QString libraryName = ClientLibraryFileName();
    if (!FileExists(programFolder + u'/' + managerName)) {
        platform::MsgBox(QStringLiteral("재설치관리자(Fixmora.exe)를 찾을 수 없습니다."),
                         platform::vbOKOnly);
        return false;
    }
    if (!FileExists(programFolder + u'/' + libraryName)) {
        platform::MsgBox(QStringLiteral("DB라이브러리(libmySQL.dll)를 찾을 수 없습니다."),
                         platform::vbOKOnly);
        return false;
    }

    // This question comes even with bMsgSkip set. The second button, No, is the default, so
    // pressing Enter by mistake does not start the reinstall.
    if (!IsInstalledFolder(programFolder)) {
        const QString question =
            QStringLiteral("정말 재설치 하시겠습니까?\r\n[") + programFolder +
            QStringLiteral("]경로내 모든 파일 삭제됨(DB제외)\r\n\r\n※ 개발자는 소스삭제 주의요함");
        const int answer = platform::MsgBox(
            question, platform::vbQuestion | platform::vbYesNo | platform::vbDefaultButton2);
        if (answer == platform::vbNo) return false;
    }

    const QString folder = ReinstallFolder();
    if (!platform::MakePrivateFolder(folder))
        StepFailed(75, QStringLiteral("Path/File access error"));
    const QString manager = folder + u'/' + managerName;
    CopyReplacing(programFolder + u'/' + managerName, manager);
    CopyReplacing(programFolder + u'/' + libraryName, folder + u'/' + libraryName);

    const QString app = QStringLiteral("Fixmora");
    platform::SaveSetting(app, kConfig, QStringLiteral("FileURL"), sFileURL);
    platform::SaveSetting(app, kConfig, QStringLiteral("DestAppPath"), programFolder);
    platform::SaveSetting(app, kConfig, QStringLiteral("DBFoldName"), sDBFoldName);
    if (bMsgSkip)
        platform::SaveSetting(app, kConfig, QStringLiteral("IsCheckReInstallMsgSkip"),
                              QStringLiteral("1"));
    if (bDbBackupSkip)
        platform::SaveSetting(app, kConfig, QStringLiteral("IsDbBackupSkip"), QStringLiteral("1"));
    if (bProgramBackupSkip)
        platform::SaveSetting(app, kConfig, QStringLiteral("IsProgramBackupSkip"),
                              QStringLiteral("1"));

    platform::Pause(1000);

    // A manager that did not start must not end the program: the caller ends it only on true.
    if (!platform::Processes().Start(manager, QStringList(), false, false)) {
        // Tells a manager that is in place but would not start from one whose copy never arrived.
        if (QFile::exists(manager))
            StepFailed(70, QStringLiteral("Permission denied"));
        else
            StepFailed(53, QStringLiteral("File not found"));
        return false;
    }
    return true;
}

// The result is dropped because Main ends the run after this call whether or not the manager
// started.
void RunReinstall() {
    GoReInst(QString(""), QStringLiteral("Ordavo1.exe"), true, true, true);
}

}  // namespace shell
