#include "select/modFindPick.h"

#include <QStringList>
#include <QWidget>

#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "platform/AppError.h"
#include "platform/Messages.h"
#include "platform/NumberFormat.h"
#include "platform/Settings.h"
#include "select/SelectionWindow.h"
#include "shell/modFrmCtrl.h"

namespace selection {
namespace {

const QChar kNul(u'\0');

// Blanks (spaces only) trimmed from both ends.
QString trimBlanks(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == QLatin1Char(' ')) ++b;
    while (e > b && s[e - 1] == QLatin1Char(' ')) --e;
    return s.mid(b, e - b);
}

// The order entry window, over which a finder shows its window when the caller names no owner.
QWidget* mainWindow() {
    return shell::FindForm(QStringLiteral("FrmMain"));
}

// Selection and registration windows open just below the anchor (centred on the screen without
// one), with the caller's horizontal placement.
void placeBelow(QWidget* popup, QWidget* anchor, int hPos) {
    if (popup) shell::PlacePopupForm(popup, anchor, hPos, shell::kPopBelow, 0, 0);
}

}  // namespace

bool FindAndPick(const QString& kind, const QString& window, const QString& searchWord,
                 QString& code, QString& rest, QWidget* anchor, int hPos, bool silent,
                 const QString& param, QWidget* owner, bool pickOnly) {
    code.clear();
    rest.clear();
    // Released (unloaded) on every way out, also when the window's search raises an error.
    const std::unique_ptr<SelectionWindow> w = LoadSelectionWindow(window);

    long count;
    if (pickOnly)
        count = w->FindRecords(searchWord, param, true);
    else if (!param.isEmpty())
        count = w->FindRecords(searchWord, param);
    else
        count = w->FindRecords(searchWord);

    // A search that could not be read has told its failure; nothing is known about the records,
    // so none is said to be missing, and nothing is chosen.
    if (count < 0) return true;
    if (count == 0) {
        if (!silent) {
            const QString prompt =
                searchWord.isEmpty()
                    ? QStringLiteral("등록된 ") + kind + QStringLiteral("이(가) 없습니다.")
                    : QStringLiteral("검색한 ") + kind +
                          QStringLiteral("이(가) 등록되어 있지 않습니다.");
            platform::MsgInfo(prompt, kind + QStringLiteral(" 검색"));
        }
        return !silent;
    }

    bool show = count >= 2;
    if (count == 1 && window == kFrmProdSel)
        show = platform::GetSetting(db::gsAppTitle, QStringLiteral("Config"),
                                    QStringLiteral("상품검색시1건활성화"),
                                    QStringLiteral("0")) == QLatin1String("1");
    if (show) {
        placeBelow(w->Form(), anchor, hPos);
        w->ShowModal(owner ? owner : mainWindow());
    }

    SplitCodeName(w->result(), code, rest);
    return true;
}

QString FindCustomer(const QString& searchWord, QString& code, const QString& filter,
                     QWidget* anchor, int hPos, bool silent, QWidget* owner) {
    const QStringList fields = filter.split(kNul);
    const double part = fields.size() > 0 ? platform::Val(fields[0]) : 0;
    const double make = fields.size() > 1 ? platform::Val(fields[1]) : 0;
    QString kind;
    if (part == 0)
        kind = make == 1 ? QStringLiteral("외주") : QStringLiteral("매입");
    else if (part == 1)
        kind = QStringLiteral("매출");
    kind += QStringLiteral("거래처");

    QString rest;
    if (!FindAndPick(kind, kFrmCustSel, searchWord, code, rest, anchor, hPos, silent, filter, owner,
                     false))
        return QString();
    return rest;
}

QString FindProduct(const QString& searchWord, QString& code, QWidget* anchor, int hPos,
                    bool silent, bool raw, const QString& param, QWidget* owner) {
    QString rest;
    if (!FindAndPick(QStringLiteral("상품"), kFrmProdSel, searchWord, code, rest, anchor, hPos,
                     silent, param, owner, false))
        return QString();
    if (code.isEmpty() || raw) return rest;
    const QStringList fields = rest.split(kNul);
    if (fields.size() < 2) return rest;
    return fields[1].isEmpty() ? fields[0]
                               : fields[0] + QLatin1Char('(') + fields[1] + QLatin1Char(')');
}

QString FindConstSite(const QString& searchWord, QString& code, QWidget* anchor, int hPos,
                      bool silent, const QString& param, QWidget* owner, bool pickOnly) {
    const QString kind = QStringLiteral("공사현장");
    QString rest;
    if (FindAndPick(kind, kFrmConstSel, searchWord, code, rest, anchor, hPos, silent, param, owner,
                    pickOnly))
        return rest;

    const QString message =
        (searchWord.isEmpty() ? QStringLiteral("등록된 ") : QStringLiteral("검색한 ")) + kind +
        (searchWord.isEmpty() ? QStringLiteral("이 없습니다.")
                              : QStringLiteral("이 등록되어 있지 않습니다."));
    const QString customer = trimBlanks(param);
    if (customer.isEmpty() || customer == QLatin1String("0")) {
        platform::MsgInfo(QStringLiteral("해당 거래처에 ") + message);
        return QString();
    }
    if (platform::MsgYesNo(
            message + QStringLiteral("\r\n") + QStringLiteral("신규 등록하겠습니까?"),
            kind + QStringLiteral(" 검색"), true) != platform::vbYes)
        return QString();

    const QStringList fields = param.split(kNul);
    QString added;
    {
        const std::unique_ptr<SiteRegistrationWindow> reg =
            LoadSiteRegistrationWindow(kFrmConstSave);
        reg->SetFormMode(1, nullptr, searchWord, fields.value(0), fields.value(1));
        placeBelow(reg->Form(), anchor, hPos);
        reg->ShowModal(mainWindow());
        added = reg->AddedRec();
    }
    if (added.isEmpty()) return QString();
    QString name;
    SplitCodeName(added, code, name);
    return name;
}

QString FindStub1(const QString&, QString&) {
    return QString();
}
QString FindStub2(const QString&, QString&) {
    return QString();
}

void SplitCodeName(const QString& text, QString& code, QString& name) {
    const qsizetype at = text.indexOf(kNul);
    if (at < 1) return;
    code = text.left(at);
    name = text.mid(at + 1);
}

std::optional<QString> GetCustName(const QString& code, bool alias) {
    const QString sql = QStringLiteral("SELECT ") + (alias ? QStringLiteral("compalias") : QStringLiteral("compname")) +
                        QStringLiteral(" FROM customer WHERE code = ") + db::SQLQuote(code);
    std::optional<QString> name;
    db::RecordsetPtr rs;
    try {
        if (db::Read(rs, sql).ok()) name = rs && !rs->EOF_() ? rs->Fields(0).Value() : QString();
    } catch (const platform::AppError& e) {
        // No session connection to read on.
        platform::ErrBox(e, QStringLiteral("GetCustName of Module modFindPick"));
    }
    db::CloseRS(rs);
    return name;
}

QString GetNameStub1(const QString&) {
    return QString();
}
QString GetNameStub2(const QString&) {
    return QString();
}
QString GetNameStub3(const QString&) {
    return QString();
}

}  // namespace selection
