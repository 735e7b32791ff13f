#include "select/FrmProdBuyPrice_save.h"

#include <QEvent>
#include <QPushButton>
#include <QShortcut>
#include <algorithm>

#include "controls/TextFormat.h"
#include "controls/YQText.h"
#include "db/Recordset.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "platform/AppError.h"
#include "platform/Messages.h"
#include "platform/Twips.h"
#include "select/StoredValues.h"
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

PriceRoom ReadPriceRoom() {
    PriceRoom room;
    const QHash<QString, ColumnSize> columns = ReadColumnSizes(QStringLiteral("product_d"));
    bool known = false;
    for (const char* name : {"buyprice", "saleprice"}) {
        const ColumnSize c = columns.value(QLatin1String(name));
        if (c.precision <= 0) continue;
        const PriceRoom r{c.precision - c.scale, c.scale};
        room = known ? PriceRoom{std::min(room.intDigits, r.intDigits), std::min(room.scale, r.scale)} : r;
        known = true;
    }
    return room;
}

namespace {

// The typed price split into its digits: leading zeros and trailing decimal zeros left out.
controls::NumberParts PriceParts(const QString& price) {
    controls::NumberParts p;
    if (!controls::ReadsAsNumber(price, &p)) return controls::NumberParts{false, QStringLiteral("0"), QString()};
    while (p.intDigits.size() > 1 && p.intDigits.startsWith(QLatin1Char('0'))) p.intDigits.remove(0, 1);
    while (p.fracDigits.endsWith(QLatin1Char('0'))) p.fracDigits.chop(1);
    return p;
}

}  // namespace

QString PriceRefusal(const QString& price, const PriceRoom& room) {
    const controls::NumberParts p = PriceParts(price);
    const bool zero = p.intDigits == QLatin1String("0") && p.fracDigits.isEmpty();
    if (p.negative && !zero) return QStringLiteral("매입가에 마이너스를 입력할 수 없습니다.");
    if (p.intDigits.size() > room.intDigits && p.intDigits != QLatin1String("0")) {
        const QString largest = (room.intDigits > 0 ? QString(room.intDigits, QLatin1Char('9')) : QStringLiteral("0")) +
                                (room.scale > 0 ? QLatin1Char('.') + QString(room.scale, QLatin1Char('9')) : QString());
        return QStringLiteral("매입가는 ") + controls::FormatNumberText(largest, true, room.scale) +
               QStringLiteral(" 까지 입력할 수 있습니다.");
    }
    if (p.fracDigits.size() > room.scale)
        return QStringLiteral("매입가는 소수점 이하 %1자리까지 입력할 수 있습니다.").arg(room.scale);
    return QString();
}

QString PriceForStatement(const QString& price) {
    const controls::NumberParts p = PriceParts(price);
    const bool zero = p.intDigits == QLatin1String("0") && p.fracDigits.isEmpty();
    return (p.negative && !zero ? QStringLiteral("-") : QString()) + p.intDigits +
           (p.fracDigits.isEmpty() ? QString() : QLatin1Char('.') + p.fracDigits);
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
