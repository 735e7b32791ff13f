#include "select/FrmCust_save.h"

#include <QPushButton>
#include <QShortcut>
#include <utility>

#include "controls/YQText.h"
#include "db/SessionState.h"
#include "db/modProdLookup.h"
#include "platform/Messages.h"
#include "platform/Services.h"
#include "platform/Twips.h"
#include "select/CustRegistration.h"
#include "select/StoredValues.h"
#include "shell/SSPanel.h"
#include "shell/modFrmCtrl.h"

namespace selection {
namespace {

QRect Twips(int left, int top, int width, int height) {
    return QRect(platform::TwipsToPixelsX(left), platform::TwipsToPixelsY(top),
                 platform::TwipsToPixelsX(width), platform::TwipsToPixelsY(height));
}

struct BoxDesign {
    int index;
    const char16_t* label;
    int maxBytes;
    int kind;  // 0 text (Hangul mode), 1 upper-case alphanumeric, 2 telephone
    int column, row;
    const char* field;  // the column of the customer table the box is stored in
};

// The boxes in the order of the form: two columns of label panels with their boxes.
const BoxDesign kBoxes[] = {
    {1, u"*상 호 명", 40, 0, 0, 0, "compname"},    {16, u"*약    칭", 0, 0, 1, 0, "compalias"},
    {2, u" 성    명", 20, 0, 0, 1, "ceoname"},     {6, u"*사업.주민번호", 15, 0, 1, 1, "compsn"},
    {19, u"*주문 ID", 10, 1, 0, 2, "loginid"},     {21, u"*주문암호", 10, 1, 1, 2, "loginpwd"},
    {7, u" 업    태", 40, 0, 0, 3, "status"},      {8, u" 종    목", 40, 0, 1, 3, "item"},
    {3, u" 전화번호", 14, 2, 0, 4, "telno1"},      {4, u" 팩스번호", 14, 2, 1, 4, "fax"},
    {5, u" 휴대폰No", 14, 2, 0, 5, "hpno"},        {23, u" 이 메 일", 40, 0, 1, 5, "email"},
    {13, u" 메모/계좌", 50, 0, 0, 6, "bigo"},
};

// The alias has no byte limit of its own; when the server does not tell its column's size, the
// size of that column in the customer table as this system knows it.
constexpr int kAliasChars = 60;

constexpr int kLabelWidth = 1500, kBoxWidth = 2800, kRowHeight = 360, kColumnWidth = 4400;

}  // namespace

FrmCust_save::FrmCust_save(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmCust_save"));
    setWindowTitle(QStringLiteral("매출거래처 - 『신규입력』"));
    setWindowFlags((windowFlags() | Qt::Dialog) &
                   ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));
    // The client area ends under the buttons with the margin the boxes have above them.
    setFixedSize(Twips(0, 0, 8980, 90 + 7 * kRowHeight + 30 + 390 + 90).size());

    for (const BoxDesign& b : kBoxes) {
        const int left = 90 + b.column * kColumnWidth, top = 90 + b.row * kRowHeight;
        auto* label = new shell::SSPanel(QString::fromUtf16(b.label), this);
        label->setBackColor(shell::kDesignMarkerColor);
        label->setGeometry(Twips(left, top, kLabelWidth, 330));
        auto* box = new controls::YQText(this);
        box->setObjectName(QStringLiteral("htField"));
        box->setProperty("Index", b.index);
        if (b.kind == 2) box->setAcceptType(controls::YQText::kTelNo);
        box->setMaxLength(b.maxBytes);
        if (b.kind == 1) {
            box->setConvertCase(1);
            box->setIMEMode(8);
        } else if (b.kind == 0) {
            box->setIMEMode(10);
        }
        const int width = b.index == 13 ? kColumnWidth + kBoxWidth : kBoxWidth;
        box->setGeometry(Twips(left + kLabelWidth + 30, top, width, 330));
        htField[b.index] = box;
    }
    htField[21]->setPasswordChar(QStringLiteral("*"));

    // No box takes more characters than its column holds (VARCHAR counts characters), so that
    // nothing is stored cut short and the duplicate checks compare the text that is stored. Sizes
    // not read now are read by the save.
    const std::optional<QHash<QString, ColumnSize>> columns = ReadColumnSizes(QStringLiteral("customer"));
    columnsKnown_ = columns.has_value();
    LimitBoxes(columns.value_or(QHash<QString, ColumnSize>()));

    // The code box receives the new code; it is not shown.
    htField[0] = new controls::YQText(this);
    htField[0]->setObjectName(QStringLiteral("htField"));
    htField[0]->setProperty("Index", 0);
    htField[0]->setMaxLength(6);
    htField[0]->setConvertCase(1);
    htField[0]->setIMEMode(8);
    htField[0]->setLocked(true);
    htField[0]->hide();

    auto* note = new shell::SSPanel(QStringLiteral("『 *는 필수입력』"), this);
    note->setGeometry(Twips(90, 90 + 7 * kRowHeight + 60, 3000, 330));
    btnSave = new QPushButton(QStringLiteral("저장 F2  "), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setGeometry(Twips(6300, 90 + 7 * kRowHeight + 30, 1200, 390));
    btnClose = new QPushButton(QStringLiteral("닫기 &C   "), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setGeometry(Twips(7560, 90 + 7 * kRowHeight + 30, 1200, 390));
    for (QPushButton* b : {btnSave, btnClose}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    // Tab order: the boxes as the form lists them, then the buttons.
    QWidget* previous = nullptr;
    for (const BoxDesign& b : kBoxes) {
        if (previous) setTabOrder(previous, htField[b.index]);
        previous = htField[b.index];
    }
    setTabOrder(previous, btnSave);
    setTabOrder(btnSave, btnClose);

    connect(btnSave, &QPushButton::clicked, this, &FrmCust_save::btnSave_Click);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    connect(f2, &QShortcut::activated, this, &FrmCust_save::btnSave_Click);
    connect(htField[1], &controls::ControlBase::LostFocus, this, &FrmCust_save::CompNameLeft);

    shell::ApplyFormStyle(this);
}

void FrmCust_save::LimitBoxes(const QHash<QString, ColumnSize>& columns) {
    for (const BoxDesign& b : kBoxes) {
        int chars = columns.value(QLatin1String(b.field)).chars;
        if (chars <= 0 && b.index == 16) chars = kAliasChars;
        htField[b.index]->setMaxChars(chars);
    }
}

void FrmCust_save::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    htField[1]->setFocus(Qt::OtherFocusReason);
}

// Leaving a changed company name gives the alias the name without its company-form marks.
void FrmCust_save::CompNameLeft() {
    if (htField[1]->bChanged()) htField[16]->setText(db::StripCorpMark(htField[1]->Text()));
}

void FrmCust_save::btnSave_Click() {
    if (shell::CheckRequired(htField[1], QStringLiteral("상호명"))) return;
    if (htField[16]->Text().trimmed().isEmpty())
        htField[16]->setText(AliasFromName(htField[1]->Text()));
    if (shell::CheckRequired(htField[19], QStringLiteral("주문ID"))) return;
    if (shell::CheckRequired(htField[21], QStringLiteral("주문암호"))) return;
    if (shell::CheckRequired(htField[6], QStringLiteral("사업자번호"))) return;
    // Without the columns' sizes a value could be stored cut short by the server: a save whose
    // sizes cannot be read stores nothing (its box says so), and a value typed longer than its
    // column is cut as typing would have cut it, for the user to see before saving again.
    if (!columnsKnown_) {
        const std::optional<QHash<QString, ColumnSize>> columns = ReadColumnSizesForSave(QStringLiteral("customer"));
        if (!columns) return;
        columnsKnown_ = true;
        LimitBoxes(*columns);
        QList<controls::YQText*> boxes;
        for (const BoxDesign& b : kBoxes) boxes << htField[b.index];
        if (CutToLimits(boxes)) return;
    }

    NewCustomer c;
    c.compname = htField[1]->Text();
    c.compalias = htField[16]->Text();
    c.ceoname = htField[2]->Text();
    c.loginid = htField[19]->Text();
    c.loginpwd = htField[21]->Text();
    c.compsn = htField[6]->Text();
    c.bigo = htField[13]->Text();
    c.status = htField[7]->Text();
    c.item = htField[8]->Text();
    c.telno1 = htField[3]->Text();
    c.fax = htField[4]->Text();
    c.hpno = htField[5]->Text();
    c.email = htField[23]->Text();

    // An earlier registration whose fate could not be told is looked up first: saved again, a
    // customer that was registered would only be refused as already there. Found registered, it
    // stands as it was saved: the dialog registers, and changes nothing of a registered
    // customer; the box says which values are in force when the boxes were changed since.
    if (unchecked_) {
        const std::optional<bool> found = RegistrationStored(unchecked_->lookup);
        if (!found) {
            TellRegistrationNotChecked();
            return;
        }
        const CustSaveOutcome earlier = *std::exchange(unchecked_, std::nullopt);
        if (*found) {
            htField[0]->setText(earlier.code);
            NewCustomer now = c;
            now.loginid = now.loginid.toUpper();
            now.loginpwd = now.loginpwd.toUpper();
            if (now == earlier.written)
                platform::ShowFloatMsg(QStringLiteral("자료가 저장되었습니다."), 500, 1);
            else
                platform::MsgInfo(QStringLiteral("앞서 저장한 거래처가 코드 『%1』(으)로 등록되어 있습니다. 지금은 그때 "
                                                 "저장한 내용이 적용되어 있습니다.\r\n그 뒤에 고친 내용은 저장되지 "
                                                 "않았습니다.")
                                      .arg(earlier.code));
            accept();
            return;
        }
    }

    const CustSaveOutcome out = SaveNewCustomer(c, db::giOCode, platform::Today());
    htField[0]->setText(out.code);
    if (!out.lookup.isEmpty()) unchecked_ = out;
    if (out.saved) {
        platform::ShowFloatMsg(QStringLiteral("자료가 저장되었습니다."), 500, 1);
        accept();
        return;
    }
    // The customer is registered, though not whole (its box has said so): saved again it would
    // only be refused as already there.
    if (out.kept) {
        accept();
        return;
    }
    if (out.focus == CustBox::Code) {
        // No code could be formed: the required check of the code box says so.
        if (out.code.isEmpty()) shell::CheckRequired(htField[0], QStringLiteral("코드"));
        return;
    }
    static const std::pair<CustBox, int> boxes[] = {
        {CustBox::CompName, 1}, {CustBox::Alias, 16},   {CustBox::CeoName, 2}, {CustBox::LoginId, 19},
        {CustBox::LoginPwd, 21}, {CustBox::CompSn, 6},  {CustBox::Memo, 13},   {CustBox::Status, 7},
        {CustBox::Item, 8},      {CustBox::TelNo, 3},   {CustBox::Fax, 4},     {CustBox::Mobile, 5},
        {CustBox::Email, 23},
    };
    for (const auto& [box, index] : boxes)
        if (box == out.focus && isVisible()) htField[index]->setFocus(Qt::OtherFocusReason);
}

void OpenCustSaveDialog(QWidget* owner) {
    FrmCust_save dlg(owner);
    shell::ShowModalForm(&dlg, owner);
}

}  // namespace selection
