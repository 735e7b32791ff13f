#include "shell/FrmLogin.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QValidator>
#include <optional>

#include "db/SessionState.h"
#include "platform/Composition.h"
#include "db/modMySQL_Func.h"
#include "platform/Messages.h"
#include "platform/NumberFormat.h"
#include "platform/Settings.h"
#include "shell/AppWindows.h"
#include "shell/PasswordStore.h"
#include "shell/SSPanel.h"
#include "shell/SignIn.h"
#include "shell/modFrmCtrl.h"
#include "shell/modReInst.h"

namespace shell {

namespace {

const QString kConfig = QStringLiteral("Config");

QString Setting(const QString& key, const QString& def = QString()) {
    return platform::GetSetting(db::gsAppTitle, kConfig, key, def);
}
void Save(const QString& key, const QString& value) {
    platform::SaveSetting(db::gsAppTitle, kConfig, key, value);
}

// The first of the boxes' families that is installed. The font is asked for in that family
// alone: a family list makes the font database look up fall-backs for each family that is not
// there, each time the window is built. The names are looked for among the installed families
// (an installed Gulim is there under one of its two names): QFontDatabase::hasFamily would run
// the font configuration's substitution rules for each name that is not installed, a
// millisecond each before the window shows.
QString FieldFamily() {
    static const QString family = [] {
        const QStringList families{QStringLiteral("굴림"), QStringLiteral("Gulim"), QStringLiteral("NanumGothic")};
        const QStringList installed = QFontDatabase::families();
        for (const QString& f : families)
            if (installed.contains(f, Qt::CaseInsensitive)) return f;
        return families.constLast();
    }();
    return family;
}

// A font of the window's in the boxes' family, drawn as every text of the window is:
// - hinted by the face's own instructions. The desktop's usual light hinting runs FreeType's
//   automatic hinter, which first surveys the face (a hundred glyphs of many scripts, read from all
//   over a file of several MB) before the first text of the face is drawn: for the bold face at
//   start some 1.7 MiB of the file brought into memory, and processor time;
// - without other fonts merged in for characters the family lacks: it holds every character of
//   the code page the program's texts come from. With merging, each script (the boxes' empty text,
//   the Hangul captions) gets a font engine of its own, each looked up in the font configuration
//   before the window can show. The member's name, read from the server, keeps merging.
QFont InFieldFamily(QFont f) {
    f.setFamilies({FieldFamily()});
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

QFont FieldFont() {
    QFont f = InFieldFamily(QFont());
    f.setPointSizeF(9.75);
    f.setBold(true);
    return f;
}

// The application's style, except that a masked box shows "*" for each character (the password,
// and the member id when it is kept masked). The boxes take their look from a palette and this
// style rather than from a style sheet: the first style sheet of the run costs the start-up the
// style sheet machinery before the sign-in window shows.
class StarMaskStyle : public QProxyStyle {
  public:
    StarMaskStyle() : QProxyStyle(QApplication::style()->name()) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_LineEdit_PasswordCharacter) return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QStyle* StarMask() {
    static StarMaskStyle* const style = new StarMaskStyle;  // for the whole run, as widgets use it
    return style;
}

// A text box of the window: bold, light green, masked with "*" when it hides its text. The ids
// and the password are letters and digits: the boxes take no input method, so that the keys arrive
// as typed whatever mode the user left it in.
QLineEdit* NewField(QWidget* parent, const QRect& r, bool password) {
    auto* e = new QLineEdit(parent);
    e->setGeometry(r);
    e->setFont(FieldFont());
    QPalette pal = e->palette();
    // The box's colour goes where a style sheet's background colour goes: the text area and the
    // window colour the frame's outline is drawn from.
    for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Window}) pal.setColor(role, QColor(0xEE, 0xFF, 0xEE));
    e->setPalette(pal);
    e->setStyle(StarMask());
    if (password) e->setEchoMode(QLineEdit::Password);
    platform::SetNoInputMethod(e, true);
    return e;
}

// Letters entered into the box become upper or lower case.
class CaseValidator : public QValidator {
  public:
    CaseValidator(bool upper, QObject* parent) : QValidator(parent), upper_(upper) {}
    State validate(QString& input, int&) const override {
        input = upper_ ? input.toUpper() : input.toLower();
        return Acceptable;
    }

  private:
    bool upper_;
};

bool Ignored(Qt::FocusReason r) {
    return r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason;
}

// Stores the password in the keyring. Where no keyring answers nothing is stored, and the user is
// told so once in the program's run (the other fields are still remembered).
void StorePassword(const QString& password) {
    static bool told = false;
    if (Passwords().Write(SavedPasswordKey(), password) || told) return;
    told = true;
    platform::MsgInfo(QStringLiteral("이 컴퓨터에서는 암호 보관 서비스(키링)를 사용할 수 없어 암호가 저장되지 않습니다.\r\n"
                                     "로그인할 때마다 암호를 입력해 주십시오."));
}

}  // namespace

QString SavedPasswordKey() {
    return db::gsAppTitle + QStringLiteral("/Config/passwd");
}

FrmLogin::FrmLogin(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("FrmLogin"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("로그인"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(420, 300);
    // Every text of the window in the boxes' family and drawn as they are: the window shows with
    // one family looked up and no face surveyed by the automatic hinter.
    setFont(InFieldFamily(font()));
    // Captions stand in white on the dark background; the boxes keep their dark text.
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);

    auto label = [this](const QString& text, const QRect& r) {
        auto* l = new QLabel(text, this);
        l->setGeometry(r);
        l->setFont(FieldFont());
        return l;
    };
    label(QStringLiteral("가입자 ID"), QRect(40, 76, 90, 24));
    label(QStringLiteral("사용자 ID"), QRect(40, 112, 90, 24));
    label(QStringLiteral("비밀번호"), QRect(40, 148, 90, 24));

    lblMembName_ = new QLabel(QStringLiteral("가입자 상호"), this);
    lblMembName_->setGeometry(40, 40, 340, 24);
    QFont merging = FieldFont();
    merging.setStyleStrategy(QFont::PreferDefault);
    lblMembName_->setFont(merging);

    txtMembID_ = NewField(this, QRect(140, 76, 160, 24), false);
    txtMembID_->setObjectName(QStringLiteral("txtMembID"));
    txtUserID_ = NewField(this, QRect(140, 112, 160, 24), false);
    txtUserID_->setObjectName(QStringLiteral("txtUserID"));
    txtPWD_ = NewField(this, QRect(140, 148, 160, 24), true);
    txtPWD_->setObjectName(QStringLiteral("txtPWD"));

    chkSavePwd_ = new QCheckBox(QStringLiteral("저장"), this);
    chkSavePwd_->setGeometry(310, 148, 80, 24);
    chkCust_ = new QCheckBox(this);
    chkCust_->setGeometry(140, 182, 20, 24);
    lab_cust_ = new QLabel(QStringLiteral("직원 로그인"), this);
    lab_cust_->setGeometry(162, 182, 120, 24);
    chkCust_->hide();
    lab_cust_->hide();

    btnLogin_ = new QPushButton(QStringLiteral("로그인"), this);
    btnLogin_->setGeometry(310, 76, 80, 60);
    btnLogin_->setDefault(true);
    btnReInstall_ = new QPushButton(QStringLiteral("최신 버전 업데이트"), this);
    btnReInstall_->setGeometry(40, 240, 150, 28);
    btnReInstall_->setAutoDefault(true);

    pnlMsg_ =
        new SSPanel(QStringLiteral("사용자 인증을 체크합니다... 잠시만 기다려주세요..."), this);
    pnlMsg_->setGeometry(20, 120, 380, 50);
    pnlMsg_->hide();

    setTabOrder(txtMembID_, txtUserID_);
    setTabOrder(txtUserID_, txtPWD_);
    setTabOrder(txtPWD_, chkSavePwd_);
    setTabOrder(chkSavePwd_, chkCust_);
    setTabOrder(chkCust_, btnLogin_);
    setTabOrder(btnLogin_, btnReInstall_);

    // Key preview: the window sees the keys of its controls first.
    for (QWidget* w : std::initializer_list<QWidget*>{txtMembID_, txtUserID_, txtPWD_, chkSavePwd_,
                                                      chkCust_, btnLogin_, btnReInstall_})
        w->installEventFilter(this);

    txtMembID_->setValidator(new CaseValidator(false, txtMembID_));
    connect(txtMembID_, &QLineEdit::textChanged, this, [this] { OnMembIdChanged(); });
    txtUserID_->setValidator(new CaseValidator(true, txtUserID_));
    connect(txtUserID_, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (isVisible()) Save(QStringLiteral("userid"), t);
    });
    connect(txtPWD_, &QLineEdit::textChanged, this, [this] { bPwdEdited_ = true; });
    connect(chkSavePwd_, &QCheckBox::toggled, this, [this] { OnSavePwdToggled(); });
    connect(chkCust_, &QCheckBox::toggled, this, [this](bool on) {
        if (isVisible())
            Save(QStringLiteral("chkCust"), on ? QStringLiteral("1") : QStringLiteral("0"));
    });
    connect(btnLogin_, &QPushButton::clicked, this, [this] { Login(); });
    connect(btnReInstall_, &QPushButton::clicked, this, [this] { OnReInstall(); });

    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    Load();
}

void FrmLogin::Load() {
    loading_ = true;
    lookup_.bMembOK = false;
    chkCust_->hide();
    lab_cust_->hide();
    SetMembIdMasked(
        int(platform::Val(Setting(QStringLiteral("MembIdStyle"), QStringLiteral("0")))) == 1);
    txtMembID_->setText(Setting(QStringLiteral("MembID")));
    lblMembName_->setText(QString());
    if (!txtMembID_->text().isEmpty()) {
        txtMembID_->setFocusPolicy(Qt::ClickFocus);
        lblMembName_->setText(GetMembInfo(txtMembID_->text()));
    }
    txtUserID_->setText(Setting(QStringLiteral("userid")));
    const bool savePwd = int(platform::Val(Setting(QStringLiteral("issave_passwd"), QStringLiteral("0")))) != 0;
    // A password is remembered only while the box is checked (unchecking forgets it), so the
    // keyring, slow to answer at start-up, is asked only then.
    QString pwd = txtPWD_->text();
    if (savePwd) Passwords().Read(SavedPasswordKey(), pwd);
    txtPWD_->setText(pwd);
    chkSavePwd_->setChecked(savePwd);
    if (lookup_.bStaffOffered)
        chkCust_->setChecked(
            int(platform::Val(Setting(QStringLiteral("chkCust"), QStringLiteral("0")))) != 0);
    if (!txtUserID_->text().isEmpty()) txtUserID_->setFocusPolicy(Qt::ClickFocus);
    iTryCount_ = 0;
    bLoggedIn_ = false;
    loading_ = false;
}

QString FrmLogin::GetMembInfo(const QString& membId) {
    const QString name = lookup_.GetMembInfo(membId);
    CheckStaffLogin();
    return name;
}

void FrmLogin::CheckStaffLogin() {
    lookup_.CheckStaffLogin(txtMembID_->text());
    chkCust_->setVisible(lookup_.bStaffOffered);
    lab_cust_->setVisible(lookup_.bStaffOffered);
}

void FrmLogin::SetMembIdMasked(bool masked) {
    txtMembID_->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    platform::SetNoInputMethod(txtMembID_, true);  // the echo mode sets Qt's attribute again
}

void FrmLogin::OnMembIdChanged() {
    Save(QStringLiteral("MembID"), txtMembID_->text());
    lblMembName_->setText(QString());
    CheckStaffLogin();
}

void FrmLogin::OnSavePwdToggled() {
    if (!isVisible()) return;
    const bool on = chkSavePwd_->isChecked();
    Save(QStringLiteral("issave_passwd"), on ? QStringLiteral("1") : QStringLiteral("0"));
    if (on)
        StorePassword(txtPWD_->text());
    else
        Passwords().Remove(SavedPasswordKey());
}

void FrmLogin::ToggleMembIdStyle() {
    if (int(platform::Val(Setting(QStringLiteral("MembIdStyle"), QStringLiteral("0")))) == 0) {
        Save(QStringLiteral("MembIdStyle"), QStringLiteral("1"));
        SetMembIdMasked(true);
    } else {
        Save(QStringLiteral("MembIdStyle"), QStringLiteral("0"));
        SetMembIdMasked(false);
    }
}

void FrmLogin::OnReInstall() {
    if (GoReInst(QString(), QStringLiteral("Ordavo1.exe"), true, true, true)) close();
}

void FrmLogin::Login() {
    using namespace db;
    // One sign-in at a time: asking the keyring runs a local event loop, in which a second Enter
    // would otherwise start a second sign-in and open a second order entry window (and a close
    // request would take the connection away from the sign-in that runs).
    if (signingIn_) return;
    signingIn_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{signingIn_};

    // After a failed lookup the session may still be connected to an earlier subscriber's
    // database: sign-in goes ahead only for the member id whose lookup succeeded.
    const auto memberReady = [this] {
        return lookup_.bMembOK && !lookup_.sConnectedMembID.isEmpty() &&
               lookup_.sConnectedMembID == txtMembID_->text().trimmed();
    };
    if (!memberReady()) {
        // A lookup that could not reach its server is tried again: the server may be back by
        // now, and the member id box has no reason to be entered again. A lookup that fails
        // again has said why in its own boxes.
        if (!lookup_.bConnectFailed || txtMembID_->text().trimmed().isEmpty()) {
            platform::MsgInfo(QStringLiteral("가입자가 정상적으로 입력되지 않았습니다."));
            return;
        }
        lblMembName_->setText(GetMembInfo(txtMembID_->text()));
        if (!memberReady()) return;
    }
    ++iTryCount_;
    // The checks change nothing: a server that cannot be reached is reported as that alone.
    std::optional<db::ReadOnlyAction> readOnly(std::in_place);
    pnlMsg_->show();
    pnlMsg_->raise();
    pnlMsg_->repaint();
    LoginCheck check;
    if (chkCust_->isChecked() && lookup_.bStaffOffered) {
        check = StaffLogin(txtUserID_->text(), txtPWD_->text());
    } else {
        check = CustLogin(txtUserID_->text(), txtPWD_->text(), lblMembName_->text());
        // Only the customer just checked can be refused for a sales stop; a check without a match
        // is a failed attempt whatever an earlier customer's flag says.
        if (check == LoginCheck::Matched && giCustSaleStop == 1) {
            pnlMsg_->hide();
            const QString name = gsCustName;
            // The refused customer is no session customer: a later sign-in (a staff user's in
            // this window) starts without it.
            ClearSessionCustomer();
            giOCode = 0;
            platform::MsgInfo(
                QStringLiteral("귀사(") + name +
                QStringLiteral(
                    ")에 대한 온라인 주문이 허용되어 있지 않아 로그인을 할 수 없습니다."));
            return;
        }
    }
    pnlMsg_->hide();

    if (check == LoginCheck::Failed) {
        // The statement failed (the query layer has said why): that is no wrong password, and
        // the attempt does not count.
        --iTryCount_;
        return;
    }
    if (check == LoginCheck::Matched) {
        if (chkSavePwd_->isChecked() && bPwdEdited_) StorePassword(txtPWD_->text());
        bLoggedIn_ = true;
        giDBVersion = ReadDBVersion();
        readOnly.reset();
        ShowMainWindow();
        signingIn_ = false;
        close();
        return;
    }
    if (iTryCount_ >= 3) {
        platform::MsgBox(QStringLiteral("암호입력 제한 횟수를 초과하여, 프로그램이 종료됩니다."),
                         platform::vbInformation);
        signingIn_ = false;
        close();
        return;
    }
    platform::MsgBox(
        QStringLiteral("유저명과 암호가 일치하지 않습니다.\r\n\r\n존재하지 않는 유저명이거나,\r\n"
                       "암호가 잘못 입력되었습니다."),
        platform::vbInformation);
    txtPWD_->setFocus(Qt::OtherFocusReason);
}

bool FrmLogin::HandleKey(QObject* target, QKeyEvent* e) {
    const int key = e->key();
    if (key == Qt::Key_Escape) {
        if (platform::MsgBox(QStringLiteral("프로그램을 종료하시겠습니까?"),
                             platform::vbQuestion | platform::vbYesNo) == platform::vbYes)
            close();
        return true;
    }
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (target == txtPWD_ && enter) {
        Login();
        return true;
    }
    if (target == txtMembID_ || target == txtUserID_ || target == txtPWD_) {
        KeyToTab(key);
        return false;
    }
    // The sign-in button is the window's default button.
    if (enter && (target == chkSavePwd_ || target == chkCust_)) {
        Login();
        return true;
    }
    return false;
}

bool FrmLogin::eventFilter(QObject* o, QEvent* e) {
    switch (e->type()) {
        case QEvent::KeyPress:
            if (HandleKey(o, static_cast<QKeyEvent*>(e))) return true;
            break;
        case QEvent::FocusIn: {
            const auto r = static_cast<QFocusEvent*>(e)->reason();
            // The focus that the window gives its first box when it opens comes with the
            // activation reason, but it is an entry into that box all the same.
            const bool first = !focusEntered_;
            focusEntered_ = true;
            if (Ignored(r) && !(first && r == Qt::ActiveWindowFocusReason)) break;
            if (o == txtPWD_) bPwdEdited_ = false;
            if (o == txtPWD_ || o == txtUserID_) {
                QWidget* w = static_cast<QWidget*>(o);
                QTimer::singleShot(0, w, [w] {
                    if (w->hasFocus()) SelectAllText();
                });
            }
            break;
        }
        case QEvent::FocusOut: {
            const auto r = static_cast<QFocusEvent*>(e)->reason();
            if (o == txtMembID_ && !Ignored(r) && lblMembName_->text().isEmpty() &&
                !txtMembID_->text().isEmpty())
                lblMembName_->setText(GetMembInfo(txtMembID_->text()));
            break;
        }
        default:
            break;
    }
    return QWidget::eventFilter(o, e);
}

void FrmLogin::keyPressEvent(QKeyEvent* e) {
    if (!HandleKey(this, e)) QWidget::keyPressEvent(e);
}

void FrmLogin::mousePressEvent(QMouseEvent* e) {
    const Qt::KeyboardModifiers all = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    if (e->button() == Qt::RightButton && (e->modifiers() & all) == all) ToggleMembIdStyle();
    QWidget::mousePressEvent(e);
}

void FrmLogin::closeEvent(QCloseEvent* e) {
    // A sign-in that runs ends first; it closes the window itself when it is done.
    if (signingIn_) {
        e->ignore();
        return;
    }
    // Without a successful sign-in nobody else takes over the connection.
    if (!bLoggedIn_) db::DBClose();
    e->accept();
}

void FrmLogin::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient g(rect().topLeft(), rect().bottomLeft());
    g.setColorAt(0.0, QColor(40, 70, 140));
    g.setColorAt(0.25, QColor(90, 140, 210));
    g.setColorAt(1.0, QColor(20, 45, 100));
    p.fillRect(rect(), g);
    // The clip changes no pixel: with it the raster engine draws the outline's spans on this
    // thread, where without one it hands the one-pixel outline to a pool of drawing threads that
    // the first paint has to start.
    p.setClipRect(rect());
    p.setPen(QColor(255, 255, 255, 60));
    p.drawRoundedRect(rect().adjusted(12, 24, -12, -12), 8, 8);
}

}  // namespace shell
