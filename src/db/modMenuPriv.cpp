/*
 * Decides and changes which staff user may use which feature, from rows in app_menu and priv_menu.
 * PassAuthority finds the feature by its upper-cased name and registers it when it is unknown. It
 * then either asks CheckMenuPriv for an answer or, once the lookup is closed, adds or deletes the
 * session user's grant. The two small builders keep the condition and the insert the same wherever
 * a grant is counted, deleted or written.
 */
#include "db/modMenuPriv.h"

#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "platform/AppError.h"
#include "platform/Messages.h"

namespace db {
namespace {

QString privCondition(long menuId, const QString& userCode) {
    return QStringLiteral("menuid = ") + QString::number(menuId) +
           QStringLiteral(" AND ucode = ") + SQLQuote(userCode);
}

QString privInsert(long menuId, const QString& userCode) {
    return QStringLiteral("INSERT INTO priv_menu (menuid, ucode) VALUES (") +
           QString::number(menuId) + QLatin1Char(',') + SQLQuote(userCode) + QLatin1Char(')');
}

}  // namespace

// A strict check counts the rows for "00" like for anyone else and never shows the message.
// Without strict, "00" passes before any query is made.
bool CheckMenuPriv(const QString& userCode, long menuId, const QString& description, int strict,
                   int showMsg) {
    if (userCode == QLatin1String("00") && !strict) return true;
    if (GetCount(QStringLiteral("priv_menu"), privCondition(menuId, userCode)) > 0) return true;
    if (!strict && showMsg)
        platform::MsgInfo(QStringLiteral("해당메뉴[") + description +
                          QStringLiteral("] 사용권한이 없습니다."));
    return false;
}

bool PassAuthority(QString menuName, QString description, int mode, const QString& userCode,
                   int showMsg, int registerOnly, long grantAll) {
    RecordsetPtr rs;
    try {
        menuName = menuName.toUpper();
        bool answer = false;
        long menuId = 0;

        // A user named by the caller is checked strictly, so only a stored grant counts and no
        // message appears. The session user is checked leniently.
        auto check = [&](long id) {
            if (!userCode.isEmpty()) return CheckMenuPriv(userCode, id, description, true, showMsg);
            return CheckMenuPriv(gsUCode, id, description, false, showMsg);
        };

        OpenRS(rs,
               QStringLiteral("SELECT menuid, menuname, bigo FROM app_menu WHERE menuname = ") +
                   SQLQuote(menuName));
        // OpenRS leaves the record set empty when the read fails. Raising the error here keeps a
        // failed read from being taken for an unregistered feature and inserted again.
        if (!rs)
            throw platform::AppError(
                91, QStringLiteral("PassAuthority"),
                QStringLiteral("Object variable or With block variable not set"));
        if (rs->EOF_()) {
            const long added = ExecSQL(QStringLiteral("INSERT INTO app_menu (menuname, bigo)") +
                                       QStringLiteral(" VALUES (") + QLatin1Char(' ') +
                                       SQLQuote(menuName) + QLatin1Char(',') +
                                       SQLQuote(description) + QLatin1Char(')'));
            // ExecSQL gives 0 for a failed insert, in which case menuId stays 0, nothing is
            // granted and the answer remains false.
            if (added > 0) {
                // The id has to be fetched before the grants below, because they are inserts on
                // the same connection.
                menuId = GetInsertID();
                if (grantAll == -1) {
                    RecordsetPtr users;
                    OpenRS(users, QStringLiteral("SELECT code FROM local_user WHERE hidden = 0 AND "
                                                 "code NOT IN ('','00')"));
                    // A failed read leaves nothing to walk: an error, as the first read's.
                    if (!users)
                        throw platform::AppError(
                            91, QStringLiteral("PassAuthority"),
                            QStringLiteral("Object variable or With block variable not set"));
                    while (!users->EOF_()) {
                        ExecSQL(privInsert(menuId, (*users)[QStringLiteral("code")]));
                        users->MoveNext();
                    }
                    CloseRS(users);
                }
                if (mode == PrivCheck && !registerOnly) answer = check(menuId);
            }
        } else {
            const long rowId = (*rs)[QStringLiteral("menuid")].toLong();
            if ((*rs)[QStringLiteral("bigo")] != description)
                ExecSQL(QStringLiteral("UPDATE app_menu SET bigo = ") + SQLQuote(description) +
                        QStringLiteral(" WHERE menuid = ") + QString::number(rowId));
            // Revoking, granting and registering only remember the id, so answer stays false; a
            // plain check is answered at once.
            if (mode == PrivRevoke || mode == PrivGrant || registerOnly)
                menuId = rowId;
            else
                answer = check(rowId);
        }
        CloseRS(rs);

        // The test on menuId skips features whose registration failed.
        if (!registerOnly && (mode == PrivRevoke || mode == PrivGrant) && menuId >= 1) {
            // The count keeps a repeated grant from adding a second row and a revoke without a
            // grant from running a DELETE. Both act on gsUCode, even when userCode names someone
            // else.
            const long held = GetCount(QStringLiteral("priv_menu"), privCondition(menuId, gsUCode));
            if (mode == PrivRevoke && held > 0)
                ExecSQL(QStringLiteral("DELETE FROM priv_menu WHERE ") +
                        privCondition(menuId, gsUCode));
            else if (mode == PrivGrant && held == 0)
                ExecSQL(privInsert(menuId, gsUCode));
        }
        return answer;
    } catch (const platform::AppError& e) {
        // The error may come before or after the record set was closed; CloseRS accepts both.
        CloseRS(rs);
        platform::ErrBox(e, QStringLiteral("PassAuthority of Module modMain_SQL"));
        return true;
    }
}

}  // namespace db
