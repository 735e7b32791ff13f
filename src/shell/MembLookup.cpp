/*
 * Finds a member in the directory database and connects the program to that member's own database.
 * The directory row supplies host, database and name, which go into the session globals; the
 * directory connection is closed before the subscriber's is opened, and the session settings are
 * read last. Callers learn the outcome from the returned name, empty when there is none, and from
 * the flags of MembLookup.
 */
#include "shell/MembLookup.h"

#include <QStringList>

#include "db/Options.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "platform/AppError.h"
#include "platform/Config.h"
#include "platform/Messages.h"
#include "platform/NumberFormat.h"
#include "platform/Paths.h"
#include "platform/WaitCursor.h"
#include "shell/modMyServerInfo.h"
#include "shell/modServerAddressUtil.h"

namespace shell {

namespace {

QString Setting(const char* section, const char* key) {
    return platform::ConfigValue(QString::fromLatin1(section), QString::fromLatin1(key)).trimmed();
}

// Splits a comma list and drops blank entries, so "a, ,b" gives a and b. Without this an empty id
// could match an empty entry.
QStringList IdList(const char* key) {
    QStringList ids;
    for (const QString& s : Setting("signin", key).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString id = s.trimmed();
        if (!id.isEmpty()) ids << id;
    }
    return ids;
}

int OptionInt(const QString& name, const QString& def) {
    return int(qRound(platform::Val(db::GetOption(name, def))));
}
int OptionInt(const db::OptionDef& o) {
    return OptionInt(o.Name(), o.Default());
}

bool ConnectDirectory(const QString& host) {
    return db::DBInit(host, QStringLiteral("app_admin"), DirectoryPassword(),
                      QStringLiteral("app_admin"), QString(), 0, QStringLiteral("euckr"));
}

void ShowPreparationFailed() {
    platform::MsgInfo(
        QStringLiteral("온라인 주문을 위한 준비도중 오류가 발생했습니다.\r\n\r\n문의전화: ") +
        SupportTelephone());
}

}  // namespace

QString DirectoryPassword() {
    return Setting("directory", "password");
}
QString DefaultDirectoryHost() {
    return Setting("directory", "default_host");
}
QString SubscriberPassword() {
    return Setting("subscriber", "password");
}
QString SupportTelephone() {
    return Setting("support", "telephone");
}

// The staff check comes before any connection, so its flags are set even when the directory cannot
// be reached.
QString MembLookup::GetMembInfo(const QString& typedId) {
    using namespace db;
    platform::WaitCursor wait;
    // Blanks around the typed id are no part of it: they would go into the account name.
    const QString membId = typedId.trimmed();
    // Both describe this call alone, so what an earlier lookup left must go first.
    sConnectedMembID.clear();
    bConnectFailed = false;
    CheckStaffLogin(membId);
    QString result;

    sMasterHost = GetDBHostName();
    bool connected = ConnectDirectory(sMasterHost);
    if (!connected) {
        // The stored address failed, so a current one is asked for, with the configured default as
        // the fallback. A second try is made only if that address is not empty and differs from
        // the one that just failed.
        QString other = GetServerHost(QStringLiteral("Pelmora마스터서버"));
        if (other.isEmpty()) other = DefaultDirectoryHost();
        if (!other.isEmpty() && other != sMasterHost) {
            platform::MsgInfo(
                QStringLiteral("DB서버를 찾을 수 없습니다.\r\n\r\n"
                               "DB서버의 새주소를 실시간으로 확인후 다시 접속시도 합니다."));
            sMasterHost = other;
            DBClose();
            connected = ConnectDirectory(sMasterHost);
            // Saved only after it has worked, so an address that fails never replaces the stored
            // one.
            if (connected) SaveDBHostName(sMasterHost);
        }
    }

    if (!connected) bConnectFailed = true;

    RecordsetPtr rs;
    if (connected) {
        const QString sql =
            QStringLiteral("SELECT u.user_name, p.app_dbip, p.app_dbname, a.app_name") +
            QStringLiteral(" FROM app_user AS u, app_priv AS p, app AS a") +
            QStringLiteral(" WHERE u.user_id = p.user_id AND p.app_id = a.app_id") +
            QStringLiteral(" AND u.user_id = ") + SQLQuote(membId) +
            QStringLiteral(" ORDER BY p.app_id");
        const long rows = OpenRS(rs, sql);
        if (rows < 0) {
            // The read failed and its box has said so: nothing is known of the member, and the
            // same lookup can succeed once the directory answers again.
            bConnectFailed = true;
        } else if (rows == 0) {
            platform::MsgInfo(
                QStringLiteral("등록되지 않은 가입자이거나, 관련정보를 찾을 수 없습니다."));
        } else {
            // Only the first row is used, the one with the lowest app_id, when a member has
            // several.
            result = rs->Fields(QStringLiteral("user_name")).Value();
            gsDBHost = rs->Fields(QStringLiteral("app_dbip")).Value();
            gsDBUser = membId + QStringLiteral("_ord");
            gsMembID = membId;
            gsDBName = rs->Fields(QStringLiteral("app_dbname")).Value();
#ifdef ORDAVO_DEV_ENV
            // Replaces all four connection values before the name tests below, so those judge the
            // test database. The returned name still comes from the directory.
            if (gbInIDE) {
                const QString testId = Setting("devenv", "test_member");
                gsDBHost = QStringLiteral("localhost");
                gsDBUser = testId + QStringLiteral("_ord");
                gsMembID = testId;
                gsDBName = QStringLiteral("tallyn_") + testId;
            }
#endif
            gbAutoSeqDB = gsDBName.left(10) == QLatin1String("tolmprovx_");
            // Takes the name up to and including its first underscore: for "tolmvx_abc" us is 6
            // and the first 7 characters are compared. A name without an underscore gives -1 and
            // false.
            const int us = int(gsDBName.indexOf(QLatin1Char('_')));
            gbOtherEditionDB = us >= 0 && gsDBName.left(us + 1) == QLatin1String("tolmvx_");
        }
    }
    CloseRS(rs);
    // Must come before the DBInit below, which opens the subscriber's database through the same
    // module.
    DBClose();

    if (!gsDBHost.isEmpty()) {
        if (DBInit(gsDBHost, gsDBUser, SubscriberPassword(), gsDBName, QString(), 1,
                   QStringLiteral("euckr"))) {
            // Says that the database is connected, not that the settings were read; a failure
            // there shows in the empty result.
            bMembOK = true;
            try {
                ReadSessionSettings();
                // Set only when this call found a name and all settings were read, so it stays
                // empty after any failure.
                if (!result.isEmpty()) sConnectedMembID = membId;
            } catch (const platform::AppError&) {
                // A read the session needs failed (the query layer has reported the statement):
                // the subscriber is not ready for orders, and the lookup has no result.
                ShowPreparationFailed();
                result.clear();
            }
        } else {
            bConnectFailed = true;
            ShowPreparationFailed();
        }
    }
    return result;
}

// Fills the session globals from the subscriber's options, so it runs after that database is
// connected. An AppError from a read passes through to GetMembInfo, and the globals set before it
// keep their new values.
void MembLookup::ReadSessionSettings() {
    using namespace db;
    giPrepayOrdMode = OptionInt(opt::PrepayOrdMode);
    giSetProdMode = OptionInt(opt::SetProdMode);
    // Any special price mode other than 0 switches giOnSpecialPrice off, whatever its own option
    // says. The option name depends on giOCode, which must be set by then.
    if (OptionInt(opt::SpecialPriceModeName(giOCode), opt::SpecialPriceModeDefault()) != 0)
        giOnSpecialPrice = 0;
    else
        giOnSpecialPrice = OptionInt(opt::OnSpecialPrice);
    // The customer discount option counts only while SpecialPriceCustDc is exactly 1.
    if (OptionInt(opt::SpecialPriceCustDc) != 1)
        giOnCustDc = 0;
    else
        giOnCustDc = OptionInt(opt::OnCustDc);
    giOnClassDc = OptionInt(opt::OnClassDc);
    gbProdPhotoShare = true;
    // Ends in a slash, so a file name can be appended directly.
    gsProdImageDir = platform::DataPath(QStringLiteral("상품이미지")) + QLatin1Char('/');
    platform::MakePrivateFolder(gsProdImageDir);
    gbBoxOnlyOrdCol =
        ColumnExists(gsDBName, QStringLiteral("product_m"), QStringLiteral("is_box_only_ord"));
}

// Compares the id exactly with the configured lists. The special right is looked up only for ids
// that are offered the staff sign-in.
void MembLookup::CheckStaffLogin(const QString& membId) {
    using namespace db;
    const QString id = SQLStr(membId.trimmed());
    if (IdList("staff_login_members").contains(id)) {
        bStaffOffered = true;
        gbStaffLoginAllowed = true;
        gbStaffSpecial = IdList("staff_special_members").contains(id);
        return;
    }
    // The globals outlive a lookup, so an id outside the list has to take back what the id before
    // it was given.
    bStaffOffered = false;
    gbStaffLoginAllowed = false;
#ifdef ORDAVO_DEV_ENV
    if (gbInIDE && id == Setting("devenv", "test_member")) return;  // keeps gbStaffSpecial
#endif
    gbStaffSpecial = false;
}

}  // namespace shell
