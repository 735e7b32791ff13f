#include "select/FrmProdBuyPrice_save.h"

#include <QEvent>
#include <QPushButton>
#include <QShortcut>
#include <optional>
#include <utility>

#include "controls/TextFormat.h"
#include "controls/YQText.h"
#include "db/Action.h"
#include "db/Recordset.h"
#include "db/cMySQL.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "platform/AppError.h"
#include "platform/Messages.h"
#include "platform/Twips.h"
#include "shell/SSPanel.h"
#include "shell/modFrmCtrl.h"

namespace selection {

namespace {

const QString kNoProduct = QStringLiteral("해당 상품의 정보를 가져오지 못하였습니다.");
const QString kPriceUnknown = QStringLiteral("서버와의 연결이 끊어져 매입가가 저장되었는지 확인할 수 없습니다.\r\n"
                                             "이 창을 닫지 않고 서버에 다시 확인합니다.");
const QString kPriceNotChecked = QStringLiteral("서버에 연결할 수 없어 매입가가 저장되었는지 확인하지 못했습니다.\r\n"
                                                "서버가 다시 연결되면 저장 버튼을 다시 눌러 주십시오. "
                                                "저장되었는지 먼저 확인하고 저장합니다.");

QRect Twips(int left, int top, int width, int height) {
    return QRect(platform::TwipsToPixelsX(left), platform::TwipsToPixelsY(top), platform::TwipsToPixelsX(width),
                 platform::TwipsToPixelsY(height));
}

}  // namespace

QString BuyPriceReadSql(const QString& pcode, int officeCode) {
    return QStringLiteral("SELECT a.buyprice FROM product_d AS a WHERE a.pcode = ") + db::SQLQuote(pcode) +
           QStringLiteral(" AND a.ocode = ") + QString::number(officeCode);
}

QString BuyPriceStoredSql(const QString& pcode, int officeCode, const QString& p) {
    return QStringLiteral("SELECT COUNT(*) FROM product_d WHERE pcode = ") + db::SQLQuote(pcode) +
           QStringLiteral(" AND ocode = ") + QString::number(officeCode) + QStringLiteral(" AND buyprice = ") + p +
           QStringLiteral(" AND saleprice = ") + p;
}

QString BuyPriceWriteSql(const QString& pcode, int officeCode, const QString& p) {
    return QStringLiteral("UPDATE product_d SET buyprice = ") + p + QStringLiteral(" , saleprice = ") + p +
           QStringLiteral(" WHERE pcode = ") + db::SQLQuote(pcode) + QStringLiteral(" AND ocode = ") +
           QString::number(officeCode);
}

FrmProdBuyPrice_save::FrmProdBuyPrice_save(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmProdBuyPrice_save"));
    setWindowTitle(QStringLiteral("매입가변경"));
    setWindowFlags((windowFlags() | Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) &
                   ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));
    setFixedSize(Twips(0, 0, 6450, 705).size());

    auto* caption = new shell::SSPanel(QStringLiteral("매  입  가"), this);
    caption->setGeometry(Twips(60, 150, 1200, 375));
    caption->setAlignment(Qt::AlignCenter);
    htField = new controls::YQText(this);
    htField->setObjectName(QStringLiteral("htField"));
    htField->setProperty("Index", 4);
    htField->setGeometry(Twips(1290, 150, 2500, 375));
    htField->setAcceptType(controls::YQText::kNumber);
    htField->setShowSeparate(true);
    btnSave = new QPushButton(QStringLiteral("저장 F2  "), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setGeometry(Twips(3900, 120, 1200, 435));
    btnClose = new QPushButton(QStringLiteral("닫기 &C   "), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setGeometry(Twips(5160, 120, 1200, 435));
    for (QPushButton* b : {btnSave, btnClose}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(btnSave, &QPushButton::clicked, this, &FrmProdBuyPrice_save::btnSave_Click);
    connect(btnClose, &QPushButton::clicked, this, &FrmProdBuyPrice_save::reject);
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    f2->setContext(Qt::WindowShortcut);
    connect(f2, &QShortcut::activated, this, &FrmProdBuyPrice_save::btnSave_Click);

    // ---- load ----
    shell::ApplyFormStyle(this, true);
    htField->setDecPlace(db::giPriceDec);
    htField->setText(QStringLiteral("0"));
}

void FrmProdBuyPrice_save::SetFormMode(const QString& param) {
    pcode_ = param;
    DispRec();
}

void FrmProdBuyPrice_save::DispRec() {
    noRow_ = false;
    // A read: it changes nothing, and a failure is told by one box that says nothing of changes
    // (the read is quiet; the connection tells a server it cannot reach in its own box).
    const db::ReadOnlyAction readOnly;
    db::RecordsetPtr rs;
    db::StatementOutcome o;
    try {
        o = db::Read(rs, BuyPriceReadSql(pcode_, db::giOCode), true);
    } catch (const platform::AppError& e) {
        // No connection to read on.
        platform::ErrBox(e, QStringLiteral("DispRec of Form FrmProdBuyPrice_save"));
        noRow_ = true;
        close();
        return;
    }
    if (o.ok() && rs && !rs->EOF_()) {
        // The stored price is shown with all its decimals, also where it has more than the price
        // option gives the box: rounded to the option, a save would store another price.
        readPrice_ = rs->Fields(0).Value();
        controls::NumberParts parts;
        if (controls::ReadsAsNumber(readPrice_, &parts)) {
            while (parts.fracDigits.endsWith(QLatin1Char('0'))) parts.fracDigits.chop(1);
            if (parts.fracDigits.size() > htField->DecPlace()) htField->setDecPlace(int(parts.fracDigits.size()));
        }
        htField->setText(readPrice_);
        shownPrice_ = htField->Text();
        db::CloseRS(rs);
        return;
    }
    db::CloseRS(rs);
    noRow_ = true;
    using R = db::StatementOutcome::Result;
    // A quiet read's failure is this dialog's to tell; one not sent follows a failure told already.
    if (o.ok()) {
        platform::MsgInfo(kNoProduct, QStringLiteral("확인"));
    } else if (o.result == R::ConnectFailed) {
        platform::MsgBox(db::cMySQL::ReadConnectFailedText(o.error, o.text), platform::vbOKOnly);
    } else if (o.result != R::NotSent) {
        QString text = kNoProduct;
        if (o.result == R::NoAnswer) text = db::Action::NoAnswerText(o.waitedSeconds) + QStringLiteral("\r\n") + text;
        platform::MsgBox(text + QStringLiteral("\r\n\r\n") + db::Action::Detail(o), platform::vbExclamation);
    }
    close();
}

int FrmProdBuyPrice_save::exec() {
    // Nothing to change for an office without the product: the dialog has said so and stays shut.
    if (noRow_) return QDialog::Rejected;
    return QDialog::exec();
}

std::optional<bool> FrmProdBuyPrice_save::PriceStored(const QString& p) const {
    db::ReadOnlyAction readOnly;
    db::RecordsetPtr rs;
    std::optional<bool> stored;
    const db::StatementOutcome r = db::Read(rs, BuyPriceStoredSql(pcode_, db::giOCode, p), true);
    if (r.ok() && rs && !rs->EOF_()) stored = rs->Fields(0).Value().toLong() >= 1;
    db::CloseRS(rs);
    return stored;
}

void FrmProdBuyPrice_save::Stored() {
    platform::ShowFloatMsg(QStringLiteral("자료가 저장되었습니다."), 500, 1);
    accept();
}

void FrmProdBuyPrice_save::btnSave_Click() {
    // The price goes to the statement as the digits typed, after the check against what the
    // columns hold: the server would otherwise store a clipped or negative price as saved.
    // A price the user left as shown is written back exactly as it was read.
    const bool typed = htField->Text() != shownPrice_;
    const QString price = typed ? htField->Text() : readPrice_;
    // An earlier save whose fate the dialog could not tell is looked up first, once the session
    // that sent it has ended. Found stored, it stands: a price typed since is written over it, and
    // the box of this save says first which price is in force.
    QString preface;
    if (unchecked_) {
        const std::optional<bool> earlier =
            db::gConn[0] && db::gConn[0]->EndLostSession() ? PriceStored(*unchecked_) : std::nullopt;
        if (!earlier) {
            platform::MsgBox(kPriceNotChecked, platform::vbExclamation);
            return;
        }
        const QString earlierPrice = *std::exchange(unchecked_, std::nullopt);
        if (*earlier && earlierPrice == PriceForStatement(price)) return Stored();
        if (*earlier)
            preface = QStringLiteral("앞서 저장한 매입가 %1은(는) 저장되어 있습니다. 지금은 그 값이 적용되어 있습니다.")
                          .arg(controls::FormatPattern(earlierPrice, htField->DecPlace()));
    }
    // One action with one box, from the read of what the columns hold: when that read fails the
    // price is neither checked nor written, and the box says it was not stored. The dialog stays
    // open with the typed price unless it is stored. A unit of its own, also when the dialog was
    // opened from inside another action (a cell edit): its box is shown while the dialog is open.
    db::Action action(db::Action::Unit::Own);
    const std::optional<PriceRoom> room = ReadPriceRoom();
    const QString refusal = room && typed ? PriceRefusal(price, *room) : QString();
    if (!room || !refusal.isEmpty()) {
        action.Finish(preface);
        if (room) platform::MsgInfo(db::Action::Prefaced(preface, refusal));
        if (isVisible()) htField->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QString p = PriceForStatement(price);
    const db::StatementOutcome o = db::Exec(BuyPriceWriteSql(pcode_, db::giOCode, p));
    if (o.ok() && o.affected >= 1) {
        action.MarkStored();
    } else if (o.ok()) {
        action.MarkNotStored(QStringLiteral("수정된 내용이 없거나, 자료저장을 실패하였습니다."));
    } else if (o.MayHaveRun() && !action.Broken()) {
        // The answer was lost: once the session that sent the write has ended, the office row
        // tells whether it landed.
        const std::optional<bool> stored =
            db::gConn[0] && db::gConn[0]->EndLostSession() ? PriceStored(p) : std::nullopt;
        if (!stored)
            action.MarkCannotTell(kPriceUnknown);
        else if (*stored)
            action.MarkStored();
        else
            action.MarkNotStored();
    } else if (o.MayHaveRun()) {
        // A server that did not answer in time is not asked again before the box: the user has
        // waited once. It is asked once the box is read.
        action.MarkCannotTell(kPriceUnknown);
    }
    db::Action::Verdict v = action.Finish(preface);
    // A price whose fate the box could not tell is looked up once the box is read, where the
    // server answers again: a stored one closes the dialog as any stored price does. One that
    // cannot be looked up then is said so, and looked up by the next save before it writes.
    if (v == db::Action::Verdict::CannotTell && o.MayHaveRun()) {
        const std::optional<bool> stored = db::ConnectAgainIfLost() ? PriceStored(p) : std::nullopt;
        if (!stored) {
            unchecked_ = p;
            platform::MsgBox(kPriceNotChecked, platform::vbExclamation);
        } else if (*stored) {
            v = db::Action::Verdict::Stored;
        } else {
            platform::MsgInfo(QStringLiteral("확인 결과 매입단가는 저장되지 않았습니다. 다시 저장해 주십시오."));
        }
    }
    if (v != db::Action::Verdict::Stored) {
        if (isVisible()) htField->setFocus(Qt::OtherFocusReason);
        return;
    }
    Stored();
}

void FrmProdBuyPrice_save::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && isVisible())
        htField->setFocus(Qt::OtherFocusReason);
}

}  // namespace selection
