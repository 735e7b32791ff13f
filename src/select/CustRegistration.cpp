#include "select/CustRegistration.h"

#include "db/Action.h"
#include "db/Transaction.h"
#include "db/modMySQL_Func.h"
#include "db/modProdLookup.h"
#include "platform/AppError.h"
#include "platform/Messages.h"
#include "select/StoredValues.h"
#include "select/modVerifyRule.h"

namespace selection {
namespace {

const QString kFailed = QStringLiteral("수정된 내용이 없거나, 자료저장을 실패하였습니다.");
const QString kCustUnknown = QStringLiteral("서버와의 연결이 끊어져 거래처가 등록되었는지 확인할 수 없습니다.\r\n"
                                            "이 창을 닫지 않고 서버에 다시 확인합니다.");

QString Q(const QString& s) {
    return db::SQLQuote(s);
}

}  // namespace

QString AliasFromName(const QString& compname) {
    const QString stripped = db::StripCorpMark(compname).trimmed();
    return stripped.isEmpty() ? compname : stripped;
}

QString CustInsertSql(const NewCustomer& c, const QString& code, const QString& regdate) {
    return QStringLiteral("INSERT INTO customer") +
           QStringLiteral(" (code, compname, compalias, ceoname, compsn, telno1, fax, hpno") +
           QStringLiteral(", status, item, regdate, part, loginid, loginpwd, bigo, email, ocode") +
           QStringLiteral(")") + QStringLiteral(" VALUES") + QStringLiteral(" ( ") +
           QStringList{Q(code),     Q(c.compname), Q(c.compalias), Q(c.ceoname),
                       Q(c.compsn), Q(c.telno1),   Q(c.fax),       Q(c.hpno),
                       Q(c.status), Q(c.item),     Q(regdate)}
               .join(QLatin1Char(',')) +
           QStringLiteral(", 1, ") +
           QStringList{Q(c.loginid), Q(c.loginpwd), Q(c.bigo), Q(c.email)}.join(QLatin1Char(',')) +
           QStringLiteral(", ") + QString::number(kRegisteredCustOffice) + QStringLiteral(" )");
}

QString CustBaseInsertSql(const QString& yyyymm, const QString& code) {
    return QStringLiteral("INSERT INTO cust_base") +
           QStringLiteral(" (yyyymm, ccode, baln_buy, baln_sale)") + QStringLiteral(" VALUES (") +
           QStringLiteral(" ") + Q(yyyymm) + QStringLiteral(",") + Q(code) +
           QStringLiteral(",0,0)");
}

QString ClosedMonthsSql() {
    return QStringLiteral("SELECT yyyymm FROM cust_base") +
           QStringLiteral(" WHERE yyyymm <> '000000'") + QStringLiteral(" GROUP BY yyyymm") +
           QStringLiteral(" ORDER BY yyyymm");
}

void TellRegistrationNotChecked() {
    platform::MsgBox(QStringLiteral("서버에 연결할 수 없어 거래처가 등록되었는지 확인하지 못했습니다.\r\n"
                                    "서버가 다시 연결되면 저장 버튼을 다시 눌러 주십시오. "
                                    "등록되었는지 먼저 확인하고, 등록되지 않았을 때에만 저장합니다."),
                     platform::vbExclamation);
}

std::optional<bool> RegistrationStored(const QString& lookup) {
    if (!db::ConnectAgainIfLost()) return std::nullopt;
    db::ReadOnlyAction readOnly;
    return db::Transaction::CountAtLeastOne(lookup);
}

CustSaveOutcome SaveNewCustomer(NewCustomer c, int sessionOffice, const QDate& today) {
    CustSaveOutcome out;
    c.loginid = c.loginid.toUpper();
    c.loginpwd = c.loginpwd.toUpper();
    out.written = c;

    // Text the database cannot hold is refused before anything is compared or written: it would
    // be stored with "?" in place of those characters.
    const struct {
        CustBox box;
        const char16_t* label;
        const QString& value;
    } texts[] = {
        {CustBox::CompName, u"상호명", c.compname}, {CustBox::Alias, u"약칭", c.compalias},
        {CustBox::CeoName, u"성명", c.ceoname},     {CustBox::CompSn, u"사업자번호", c.compsn},
        {CustBox::LoginId, u"주문ID", c.loginid},   {CustBox::LoginPwd, u"주문암호", c.loginpwd},
        {CustBox::Status, u"업태", c.status},       {CustBox::Item, u"종목", c.item},
        {CustBox::TelNo, u"전화번호", c.telno1},    {CustBox::Fax, u"팩스번호", c.fax},
        {CustBox::Mobile, u"휴대폰No", c.hpno},     {CustBox::Email, u"이메일", c.email},
        {CustBox::Memo, u"메모/계좌", c.bigo},
    };
    for (const auto& f : texts) {
        if (RefuseUnstorableText(QString::fromUtf16(f.label), f.value)) {
            out.focus = f.box;
            return out;
        }
    }

    // The registration number: fourteen characters are a resident number with its hyphen.
    if (c.compsn.size() == 14) {
        if (!IDNo_Check(c.compsn)) {
            platform::MsgInfo(QStringLiteral("주민등록 번호 형식이 잘못되었습니다."));
            out.focus = CustBox::CompSn;
            return out;
        }
    } else if (!BizNo_Check(c.compsn)) {
        platform::MsgInfo(QStringLiteral("사업자등록번호 형식이 잘못되었습니다."));
        out.focus = CustBox::CompSn;
        return out;
    }

    // From here on one action: the reads, the duplicate checks and the writes. Its one box tells
    // a refusal of the dialog's own, a failed statement, or what became of a lost COMMIT.
    // A unit of its own, also when the dialog was opened from inside another action (a cell
    // edit): its box is shown while the dialog is open.
    db::Action action(db::Action::Unit::Own);
    const auto refuse = [&](const QString& text, CustBox box) {
        action.MarkNotStored(text);
        out.focus = box;
    };
    try {
        out.code = db::GetNextCode(QStringLiteral("customer"), QStringLiteral("code"), 6, QString());
        if (out.code.isEmpty()) {
            out.focus = CustBox::Code;
            return out;
        }

        // The office the row is written to, so that a customer registered from any office is
        // compared with the customers registered before it, and the session's own office: a
        // company that is already a customer there is not registered a second time.
        const QString inOffice = QStringLiteral("ocode IN (") + QString::number(kRegisteredCustOffice) +
                                 QStringLiteral(", ") + QString::number(sessionOffice) + QStringLiteral(")");
        const auto taken = [&](const QString& column, const QString& value, const QString& condition) {
            return db::CheckDuplicate(QStringLiteral("customer"), column, value, condition, false, QString());
        };
        const auto inUse = [](const QString& word, const QString& value) {
            return word + QStringLiteral("『") + value + QStringLiteral("』은(는) 이미 존재합니다.");
        };
        if (taken(QStringLiteral("compname"), c.compname, inOffice)) {
            refuse(inUse(QStringLiteral("상호명"), c.compname), CustBox::CompName);
            return out;
        }
        if (taken(QStringLiteral("compalias"), c.compalias, inOffice)) {
            refuse(inUse(QStringLiteral("약칭"), c.compalias), CustBox::Alias);
            return out;
        }
        // The sign-in finds a customer by its login id in every office and without regard to
        // case, so an id must be unique in the same way.
        if (taken(QStringLiteral("UPPER(loginid)"), c.loginid, QString())) {
            refuse(inUse(QStringLiteral("주문ID"), c.loginid), CustBox::LoginId);
            return out;
        }
        if (taken(QStringLiteral("compsn"), c.compsn, inOffice)) {
            refuse(inUse(QStringLiteral("사업자/주민번호"), c.compsn), CustBox::CompSn);
            return out;
        }
        if (db::GetCount(QStringLiteral("customer"), QStringLiteral("code = ") + Q(out.code)) > 0) {
            refuse(QStringLiteral("『") + out.code + QStringLiteral("』는 이미 존재하는 코드입니다."), CustBox::Code);
            return out;
        }
    } catch (const platform::AppError& e) {
        // A read that failed is told by the action's box (the statement with the server's
        // answer, or the lost connection); any other error is told there too. Nothing is written.
        if (!action.Failed())
            action.MarkError(e.Number(), QStringLiteral("btnSave_Click of Form FrmCust_save"), e.Description());
        out.focus = CustBox::None;
        return out;
    }

    // The customer row and its opening-balance rows are written together or not at all.
    db::Transaction t;
    const auto write = [&](const QString& sql) {
        long rows = 0;
        if (!t.Exec(sql, 0, &rows)) return false;
        if (rows >= 1) return true;
        t.Rollback();
        action.MarkNotStored(kFailed);
        return false;
    };
    const bool rowWritten = write(CustInsertSql(c, out.code, today.toString(QStringLiteral("yyyy-MM-dd"))));
    if (rowWritten) {
        QStringList months{QStringLiteral("000000")};
        if (db::RecordsetPtr rs = t.Query(ClosedMonthsSql())) {
            for (; !rs->EOF_(); rs->MoveNext()) {
                const QString m = rs->Fields(0).Value();
                months << (m.isEmpty() ? today.toString(QStringLiteral("yyyyMM")) : m);
            }
            rs->Close();
        }
        for (qsizetype i = 0; t.ok() && i < months.size(); ++i) write(CustBaseInsertSql(months[i], out.code));
    }
    // A lost COMMIT is looked up on a new session: the customer row is there or not. The row is
    // known by what this registration wrote, not by its code alone: rolled back, the code is free
    // again and another client may have taken it meanwhile.
    QString lookup = QStringLiteral("SELECT COUNT(*) FROM customer WHERE code = ") + Q(out.code) +
                     QStringLiteral(" AND compname = ") + Q(c.compname);
    if (!c.compsn.isEmpty()) lookup += QStringLiteral(" AND compsn = ") + Q(c.compsn);
    const auto stored = [lookup] { return db::Transaction::CountAtLeastOne(lookup); };
    t.Commit(stored);
    // The user cannot look a customer up from the dialog: it asks the server itself.
    if (action.verdict() == db::Action::Verdict::CannotTell) action.MarkCannotTell(kCustUnknown);
    const db::Action::Verdict v = action.Finish();
    out.saved = v == db::Action::Verdict::Stored;
    out.kept = rowWritten && t.Kept() &&
               (v == db::Action::Verdict::PartlyStored || v == db::Action::Verdict::PartStoredRestUnknown);
    // A COMMIT answered too late is looked up once its box is read, where the server answers
    // again: a stored customer is registered as any other.
    if (v == db::Action::Verdict::CannotTell) {
        const std::optional<bool> found = RegistrationStored(lookup);
        if (!found) {
            out.lookup = lookup;
            TellRegistrationNotChecked();
        }
        if (found && *found) {
            // On tables that cannot roll back the row alone does not tell that its balance rows
            // are stored too: the customer is registered, the box has said the rest is not known.
            if (t.Kept())
                out.kept = true;
            else
                out.saved = true;
        } else if (found) {
            platform::MsgInfo(QStringLiteral("확인 결과 거래처는 등록되지 않았습니다. 다시 저장해 주십시오."));
        }
    }
    return out;
}

}  // namespace selection
