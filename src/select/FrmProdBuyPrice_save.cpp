#include "select/FrmProdBuyPrice_save.h"

#include <QEvent>
#include <QPushButton>
#include <QShortcut>

#include "controls/YQText.h"
#include "db/Recordset.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "platform/AppError.h"
#include "platform/Messages.h"
#include "platform/Twips.h"
#include "shell/SSPanel.h"
#include "shell/modFrmCtrl.h"

namespace selection {

namespace {

QRect Twips(int left, int top, int width, int height) {
    return QRect(platform::TwipsToPixelsX(left), platform::TwipsToPixelsY(top), platform::TwipsToPixelsX(width),
                 platform::TwipsToPixelsY(height));
}

}  // namespace

QString BuyPriceReadSql(const QString& pcode, int officeCode) {
    return QStringLiteral("SELECT a.buyprice FROM product_d AS a WHERE a.pcode = ") + db::SQLQuote(pcode) +
           QStringLiteral(" AND a.ocode = ") + QString::number(officeCode);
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
    try {
        db::RecordsetPtr rs;
        db::OpenRS(rs, BuyPriceReadSql(pcode_, db::giOCode));
        if (!rs || rs->EOF_()) {
            db::CloseRS(rs);
            platform::MsgInfo(QStringLiteral("해당 상품의 정보를 가져오지 못하였습니다."), QStringLiteral("확인"));
            noRow_ = true;
            close();
            return;
        }
        htField->setText(rs->Fields(0).Value());
        db::CloseRS(rs);
    } catch (const platform::AppError& e) {
        platform::ErrBox(e, QStringLiteral("DispRec of Form FrmProdBuyPrice_save"));
    }
}

int FrmProdBuyPrice_save::exec() {
    // Nothing to change for an office without the product: the dialog has said so and stays shut.
    if (noRow_) return QDialog::Rejected;
    return QDialog::exec();
}

void FrmProdBuyPrice_save::btnSave_Click() {
    // The price goes to the statement as the digits typed, after the check against what the
    // columns hold: the server would otherwise store a clipped or negative price as saved.
    const QString price = htField->Text();
    const QString refusal = PriceRefusal(price, ReadPriceRoom());
    if (!refusal.isEmpty()) {
        platform::MsgInfo(refusal);
        if (isVisible()) htField->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (db::ExecSQL(BuyPriceWriteSql(pcode_, db::giOCode, PriceForStatement(price))) >= 1) {
        platform::ShowFloatMsg(QStringLiteral("자료가 저장되었습니다."), 500, 1);
        accept();
    } else if (!db::LastWriteFailed()) {
        // A statement that failed has said in its own box that nothing was saved.
        platform::MsgInfo(QStringLiteral("수정된 내용이 없거나, 자료저장을 실패하였습니다."));
    }
}

void FrmProdBuyPrice_save::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && isVisible())
        htField->setFocus(Qt::OtherFocusReason);
}

}  // namespace selection
