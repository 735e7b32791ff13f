/*
 * Lets the user type a name, look it up with Enter and keep the code that belongs to it. The name
 * sits in a line edit and the code in the caption of a panel; an empty caption marks a name not
 * yet resolved. Editing the name clears the code through NameChanged, ProcFind searches by name
 * and fills in both, and FindName goes from a code to its name. findType_ picks the finder in both
 * directions. A list of codes can be held beside them, which GetSQL turns into a condition.
 */
#include "controls/ucFindBox.h"

#include <QApplication>
#include <QFont>
#include <QResizeEvent>

#include "controls/FindBoxFinders.h"
#include "db/SessionState.h"
#include "platform/Composition.h"
#include "db/modProdLookup.h"
#include "platform/Messages.h"
#include "platform/Twips.h"
#include "shell/ModWinApi.h"
#include "shell/SSPanel.h"

namespace controls {
namespace {

constexpr int kPanelTwips = 735;  // width of the code panel
constexpr int kGapTwips = 50;     // gap between the code panel and the name box
// Colours are packed with red in the low byte, then green times 256 and blue times 65536.
constexpr int kGrey = 224 + 256 * 224 + 65536 * 224;
constexpr int kMultiColour = 128 + 256 * 255 + 65536 * 128;

}  // namespace

ucFindBox::ucFindBox(QWidget* parent) : ControlBase(parent) {
    pnlCCode_ = new shell::SSPanel(this);
    pnlCCode_->setObjectName(QStringLiteral("pnlCCode"));
    // A fixed-width face; where 굴림체 is not installed the narrow Nanum coding face stands in for
    // it, so that a six-digit customer code fits the panel whole.
    QFont panelFont;
    panelFont.setFamilies({QStringLiteral("굴림체"), QStringLiteral("NanumGothicCoding")});
    panelFont.setPointSizeF(9.75);
    pnlCCode_->setFont(panelFont);
    pnlCCode_->setAlignment(Qt::AlignCenter);
    txtName_ = new QLineEdit(this);
    txtName_->setObjectName(QStringLiteral("txtName"));
    HookInner(txtName_);
    connect(txtName_, &QLineEdit::textChanged, this, [this] { NameChanged(); });

    const int w = platform::TwipsToPixelsX(kPanelTwips);
    pnlCCode_->setGeometry(0, 0, w, platform::TwipsToPixelsY(345));
    // The width of 1 is only a start: ApplyLayout stretches the name box once the control gets its
    // resize event.
    txtName_->setGeometry(w + platform::TwipsToPixelsX(kGapTwips), 0, 1,
                          platform::TwipsToPixelsY(345));
    resize(platform::TwipsToPixelsX(4770), platform::TwipsToPixelsY(345));
    SetBackground(txtName_, VbColor(backColor_, palette()));

    // The input-mode memory is for the platform versions whose input method forgets the mode
    // per field.
    imeMemory_ = db::OSTypeCode >= 80 || db::OSTypeCode <= 0;
    firstFocus_ = imeMemory_;
}

QString ucFindBox::Text() const {
    return txtName_->text();
}

void ucFindBox::setText(const QString& s) {
    txtName_->setText(s);
}

// A caption of "@" is reported as no code.
QString ucFindBox::code() const {
    const QString c = pnlCCode_->Caption();
    return c == QLatin1String("@") ? QString() : c;
}

// Writes the code alone: the name stays and AfterFind is not raised. Call it after setText, since
// a changed name clears the code.
void ucFindBox::setCode(const QString& s) {
    pnlCCode_->setCaption(s);
}

bool ucFindBox::Enabled() const {
    return txtName_->isEnabled();
}

void ucFindBox::setEnabledBox(bool on) {
    txtName_->setEnabled(on);
    SetBackground(txtName_, VbColor(on ? vbWhite : kGrey, palette()));
}

void ucFindBox::setCodeShow(bool v) {
    codeShow_ = v;
    pnlCCode_->setVisible(v);
    ApplyLayout();
}

void ucFindBox::setBackColor(qint64 c) {
    backColor_ = c;
    SetBackground(txtName_, VbColor(c, palette()));
}

void ucFindBox::RaiseAfterFind(bool succ) {
    bool s = succ;
    emit AfterFind(s);
}

// Runs on each change of the name, typed or written by setText, because the code shown belonged to
// the old name. Emptying the name also drops a held list of codes, so GetSQL then returns an empty
// string.
void ucFindBox::NameChanged() {
    if (writingName_) return;
    pnlCCode_->setCaption(QString());
    if (txtName_->text().isEmpty() && multiCount_ > 0) {
        multiCodes_.clear();
        multiCount_ = 0;
    }
    RaiseAfterFind(false);
}

// Searches only while no code is shown. The first Enter after typing resolves the name; a further
// Enter finds the code in place and just moves the focus on. A failed search returns early, so the
// focus stays in the box for another try.
void ucFindBox::ProcFind() {
    if (pnlCCode_->Caption().isEmpty()) {
        FindBoxFinders& f = Finders();
        const QString word = txtName_->text();
        QString found;
        QString name;
        switch (findType_) {
            case FindCustomerType:
                name = f.FindCustomer(word, found, filterVal_, nullptr, 2, bAddNew_, nullptr);
                break;
            case FindProductType:
                name = f.FindProduct(word, found, nullptr, 2, bAddNew_, false, filterVal_, nullptr);
                break;
            case FindNone1:
                name = f.FindStub1(word, found);
                break;
            case FindNone2:
                name = f.FindStub2(word, found);
                break;
            case FindSiteType:
                name =
                    f.FindConstSite(word, found, nullptr, 2, bAddNew_, filterVal_, nullptr, false);
                break;
            default:
                platform::MsgBox(QStringLiteral("fixme"), platform::vbOKOnly);
                break;
        }
        // Success is judged by the code the finder filled in, not by the name it returned.
        if (found.isEmpty()) {
            RaiseAfterFind(false);
            if (txtName_->isVisible()) txtName_->setFocus();
            return;
        }
        // A site picked in its window comes with its memo after a NUL; the box shows the name.
        const qsizetype nul = name.indexOf(QChar(u'\0'));
        // Without this flag the write would run NameChanged, which would report a failed find in
        // the middle of a successful one.
        writingName_ = true;
        txtName_->setText(nul >= 0 ? name.left(nul) : name);
        writingName_ = false;
        pnlCCode_->setCaption(found);
        RaiseAfterFind(true);
    }
    if (AutoTab()) PostTab();
}

// sParam matters for customers only, where the finder is told whether it is empty. An empty CCode
// clears both name and code.
void ucFindBox::FindName(const QString& CCode, const QString& sParam) {
    if (!CCode.isEmpty()) {
        FindBoxFinders& f = Finders();
        bool known = true;
        QString name;
        // The name read for a customer or a product; none when the read failed.
        std::optional<QString> found;
        switch (findType_) {
            case FindCustomerType:
                found = f.GetCustName(CCode, sParam.isEmpty());
                break;
            case FindProductType:
                found = db::GetName_Prod(CCode, true);
                break;
            case FindNone1:
                name = f.GetNameStub1(CCode);
                break;
            case FindNone2:
                name = f.GetNameStub2(CCode);
                break;
            case FindSiteType:
                name = f.GetNameStub3(CCode);
                break;
            default:
                known = false;
                platform::MsgBox(QStringLiteral("fixme"), platform::vbOKOnly);
                break;
        }
        if (findType_ == FindCustomerType || findType_ == FindProductType) {
            // A read that failed has said so in its box and tells nothing of the name: the box
            // keeps the name it showed. Only a code without a record clears it.
            known = found.has_value();
            name = found.value_or(QString());
        }
        if (known) txtName_->setText(name);
    } else {
        txtName_->setText(QString());
    }
    // Must come after the name is written: setText runs NameChanged, which empties the caption
    // when the text changes.
    pnlCCode_->setCaption(CCode);
}

// The leading space lets the result follow a column name directly. With the codes "11,12" and a
// count of 2 it gives " IN (11,12)"; with "11" and a count of 1, " = 11". A count of zero gives an
// empty string.
QString ucFindBox::GetSQL() const {
    if (multiCount_ == 1) return QStringLiteral(" = ") + multiCodes_;
    if (multiCount_ >= 2) return QStringLiteral(" IN (") + multiCodes_ + QLatin1Char(')');
    return QString();
}

// The count is taken as given, not derived from the list, and it alone decides the form GetSQL
// builds. The name box is tinted while the count is above zero.
void ucFindBox::SetMultyCodes(const QString& sCodes, int nCntCode) {
    multiCodes_ = sCodes;
    multiCount_ = nCntCode;
    SetBackground(txtName_, VbColor(nCntCode > 0 ? kMultiColour : 0x80000005, palette()));
}

void ucFindBox::OnKeyDown(int& KeyCode, int Shift) {
    // The event goes out first, so the switch acts on KeyCode as it stands afterwards.
    RaiseKeyDown(KeyCode, Shift);
    switch (KeyCode) {
        case vbKeyUp:
            if (AutoTab()) PostTab(true);
            break;
        case vbKeyDown:
            if (AutoTab()) PostTab(false);
            break;
        case vbKeyReturn:
            ProcFind();
            break;
        case vbKeyProcess:
            // The input method is handling this key, so the current mode is noted for OnEnter to
            // restore.
            if (imeMemory_) rememberedHan_ = shell::GetHanEngMode(txtName_);
            break;
        default:
            break;
    }
}

void ucFindBox::ApplyImeMode() {
    // The input-method mode the box asks for when it gets the focus (10 and 9 Hangul, 8 and 7
    // English); 0 leaves the mode alone.
    platform::SetNoInputMethod(txtName_, imeMode_ == 7 || imeMode_ == 8);
    if (imeMode_ == 9 || imeMode_ == 10)
        shell::SetHanEngMode(true, txtName_);
    else if (imeMode_ == 7 || imeMode_ == 8)
        shell::SetHanEngMode(false, txtName_);
}

// The first focus only records the mode, after ApplyImeMode has set the one asked for. Later ones
// put the remembered mode back if it differs.
void ucFindBox::OnEnter(Qt::FocusReason reason) {
    ApplyImeMode();
    txtName_->selectAll();
    if (imeMemory_) {
        if (firstFocus_) {
            rememberedHan_ = shell::GetHanEngMode(txtName_);
            firstFocus_ = false;
        } else if (shell::GetHanEngMode(txtName_) != rememberedHan_) {
            // Only when the focus really sits in a find box of the active window.
            QWidget* focus = QApplication::activeWindow() ? QApplication::focusWidget() : nullptr;
            // The focus widget is the inner line edit, so its parent is what must be a find box.
            if (focus && qobject_cast<ucFindBox*>(focus->parentWidget()))
                shell::SetHanEngMode(rememberedHan_, txtName_);
        }
    }
    ControlBase::OnEnter(reason);
}

void ucFindBox::OnLeave(Qt::FocusReason reason) {
    txtName_->setSelection(0, 0);
    // With the cursor at the start, a name too long for the box shows its beginning.
    txtName_->setCursorPosition(0);
    ControlBase::OnLeave(reason);
}

void ucFindBox::ApplyLayout() {
    const int inner = width();
    if (inner <= txtName_->x()) return;
    const int h = height();
    if (!codeShow_) {
        txtName_->setGeometry(0, 0, inner, h);
    } else {
        const int left = pnlCCode_->width() + platform::TwipsToPixelsX(kGapTwips);
        // With a panel of 49 pixels and a gap of 3, a control 318 wide leaves 266 for the name. If
        // the panel has just been shown again, the name box still starts at 0 and the check above
        // passes for a control narrower than 52, so the width is held at zero.
        txtName_->setGeometry(left, 0, std::max(0, inner - left), h);
    }
    pnlCCode_->setGeometry(0, 0, pnlCCode_->width(), h);
}

void ucFindBox::resizeEvent(QResizeEvent* e) {
    ControlBase::resizeEvent(e);
    ApplyLayout();
}

}  // namespace controls
