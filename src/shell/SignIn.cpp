#include "shell/SignIn.h"

#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "platform/AppError.h"
#include "platform/Messages.h"
#include "platform/NumberFormat.h"
#include "platform/TextUtil.h"
#include "platform/WaitCursor.h"
#include "shell/cSHAAlgorithm.h"

namespace shell {

namespace {

// Numeric columns that are empty or not numbers read as 0, so an odd row never stops the sign-in.
int Int(const QString& s) {
    return int(qRound(platform::Val(s)));
}
double Dbl(const QString& s) {
    return platform::Val(s);
}

}  // namespace

LoginCheck CustLogin(const QString& userId, const QString& password, const QString& membName) {
    using namespace db;
    platform::WaitCursor wait;
    const QString sql = QStringLiteral(
                            "SELECT code, compname, compalias, part, ocode, curn_baln_buy, "
                            "curn_baln_sale, limitbaln, "
                            "salestop, multypriceno, sale_dc") +
                        QStringLiteral(", charge ") + QStringLiteral(" FROM customer") +
                        QStringLiteral(" WHERE UCASE(loginid) = ") + SQLQuote(userId.toUpper()) +
                        QStringLiteral(" AND (loginpwd = ") + SQLQuote(password) +
                        QStringLiteral(")");
    RecordsetPtr rs;
    const long n = OpenRS(rs, sql);
    if (n < 0) return LoginCheck::Failed;
    LoginCheck result = LoginCheck::NoMatch;
    if (n == 1) {
        const Recordset& r = *rs;
        gsCustCode = r[QStringLiteral("code")];
        gsCustName = r[QStringLiteral("compname")];
        gsCustAlias = r[QStringLiteral("compalias")];
        giCustPart = Int(r[QStringLiteral("part")]);
        giOCode = Int(r[QStringLiteral("ocode")]);
        giCustPriceNo = Int(r[QStringLiteral("multypriceno")]);
        gdCustBalnBuy = Dbl(r[QStringLiteral("curn_baln_buy")]);
        gdCustBalnSale = Dbl(r[QStringLiteral("curn_baln_sale")]);
        gdCustLimitBaln = Dbl(r[QStringLiteral("limitbaln")]);
        giCustSaleStop = Int(r[QStringLiteral("salestop")]);
        gdCustSaleDc = Dbl(r[QStringLiteral("sale_dc")]);
        gsCustCharge = r[QStringLiteral("charge")];
        CloseRS(rs);
        if (OpenRS(rs, QStringLiteral("SELECT compname, telno1, fax FROM office WHERE code = ") +
                           QString::number(giOCode)) > 0) {
            gsOfficeName = (*rs)[QStringLiteral("compname")];
            gsOfficeTel = (*rs)[QStringLiteral("telno1")];
            gsOfficeFax = (*rs)[QStringLiteral("fax")];
        }
        result = LoginCheck::Matched;
    } else if (n >= 2) {
        platform::MsgInfo(QStringLiteral("동일한 ID와 암호가 2개이상 존재합니다.\r\n\r\n가입자(") +
                          membName + QStringLiteral(")에게 문의바랍니다."));
    }
    CloseRS(rs);
    return result;
}

LoginCheck StaffLogin(const QString& userId, const QString& password) {
    using namespace db;
    platform::WaitCursor wait;
    // The stored hash is that of the escaped text.
    const QString hash = cSHAAlgorithm().SHA256FromString(SQLStr(password));
    // The plain-text column counts only where it holds a password: a user whose password is kept
    // as a hash alone has an empty loginpwd, which an empty typed password must not match.
    const QString sql = QStringLiteral("SELECT code, loginid, name, ocode FROM local_user") +
                        QStringLiteral(" WHERE UCASE(loginid) = ") + SQLQuote(userId.toUpper()) +
                        QStringLiteral(" AND ( (loginpwd <> '' AND loginpwd = ") +
                        SQLQuote(password) + QStringLiteral(")") +
                        QStringLiteral(" OR loginpwd2 = ") + SQLQuote(hash) +
                        QStringLiteral(" ) ") + QStringLiteral(" AND hidden = 0");
    RecordsetPtr rs;
    const long n = OpenRS(rs, sql);
    if (n < 0) return LoginCheck::Failed;
    LoginCheck result = LoginCheck::NoMatch;
    if (n > 0) {
        gsUCode = (*rs)[QStringLiteral("code")];
        giOCode = Int((*rs)[QStringLiteral("ocode")]);
        gbStaffLogin = true;
        result = LoginCheck::Matched;
    }
    CloseRS(rs);
    return result;
}

void ClearSessionCustomer() {
    using namespace db;
    gsCustCode.clear();
    gsCustName.clear();
    gsCustAlias.clear();
    giCustPart = 0;
    giCustPriceNo = 0;
    gdCustBalnBuy = 0;
    gdCustBalnSale = 0;
    gdCustLimitBaln = 0;
    giCustSaleStop = 0;
    gdCustSaleDc = 0;
    gsCustCharge.clear();
    gsOfficeName.clear();
    gsOfficeTel.clear();
    gsOfficeFax.clear();
}

int ReadDBVersion() {
    try {
        return Int(platform::NullToStr(
            db::GetScalar(QStringLiteral("SELECT ver FROM dbversion WHERE dbid='main'"))));
    } catch (const platform::AppError&) {
        // The failed statement has been reported by the query layer; the user is signed in all
        // the same, and the version reads as for a database without the row.
        return 0;
    }
}

}  // namespace shell
