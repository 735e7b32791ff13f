#include "select/FrmConst_save.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <algorithm>
#include <utility>

#include "controls/DateBox.h"
#include "controls/TextFormat.h"
#include "controls/YQText.h"
#include "controls/ucFindBox.h"
#include "db/Action.h"
#include "db/Recordset.h"
#include "db/SessionState.h"
#include "db/SqlLog.h"
#include "db/cMySQL.h"
#include "db/modMySQL_Func.h"
#include "platform/AppError.h"
#include "platform/Messages.h"
#include "platform/NumberFormat.h"
#include "platform/Settings.h"
#include "platform/Twips.h"
#include "select/SelectQueries.h"
#include "select/StoredValues.h"
#include "shell/SSPanel.h"
#include "shell/modFrmCtrl.h"

namespace selection {
namespace {

const QString kContinueKey = QStringLiteral("chkContinueAdd_Const");
constexpr int kMemoChars = 200;

QRect Twips(int left, int top, int width, int height) {
    return QRect(platform::TwipsToPixelsX(left), platform::TwipsToPixelsY(top),
                 platform::TwipsToPixelsX(width), platform::TwipsToPixelsY(height));
}

const QString kSiteUnknown = QStringLiteral("서버와의 연결이 끊어져 공사가 저장되었는지 확인할 수 없습니다.\r\n"
                                            "이 창을 닫지 않고 서버에 다시 확인합니다.");
const QString kSiteNotChecked = QStringLiteral("서버에 연결할 수 없어 공사가 저장되었는지 확인하지 못했습니다.\r\n"
                                               "서버가 다시 연결되면 저장 버튼을 다시 눌러 주십시오. "
                                               "저장되었는지 먼저 확인하고, 저장되지 않았을 때에만 저장합니다.");

// Said before the box of a save made after an earlier save of the dialog was found stored.
const QString kEarlierSiteInForce =
    QStringLiteral("앞서 저장한 공사 내용은 저장되어 있습니다. 지금은 그 내용이 적용되어 있습니다.");

// A read on the main connection, which the save writes on (a second server for reads may lag
// behind it), logged as every read is. Quiet: its caller says what a failure means.
db::RecordsetPtr ReadOnMain(const QString& sql, bool quiet, db::StatementOutcome* o) {
    db::cMySQL* c = db::gConn[0].get();
    if (!c) return nullptr;
    db::RecordsetPtr rs = c->query(sql, quiet, false, o);
    db::WriteSQLFullLog(sql, QString::number(o->affected), c->LastStatementSeconds(), false);
    return o->ok() ? std::move(rs) : nullptr;
}

shell::SSPanel* Label(const QString& text, QWidget* parent, int top) {
    auto* l = new shell::SSPanel(text, parent);
    l->setBackColor(shell::kDesignMarkerColor);
    l->setGeometry(Twips(90, top, 1400, 330));
    return l;
}

}  // namespace

FrmConst_save::FrmConst_save(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmConst_save"));
    setWindowTitle(QStringLiteral("공사 추가, 수정"));
    setWindowFlags((windowFlags() | Qt::Dialog) &
                   ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));

    constexpr int boxLeft = 1520, boxWidth = 4500, step = 360;
    int top = 90;
    Label(QStringLiteral("*거 래 처"), this, top);
    fbCust = new controls::ucFindBox(this);
    fbCust->setObjectName(QStringLiteral("fbCust"));
    fbCust->setFindType(controls::ucFindBox::FindCustomerType);
    fbCust->setGeometry(Twips(boxLeft, top, boxWidth, 330));
    top += step;
    Label(QStringLiteral("*공 사 명"), this, top);
    for (int i = 0; i < 5; ++i) {
        htField[i] = new controls::YQText(this);
        htField[i]->setObjectName(QStringLiteral("htField"));
        htField[i]->setProperty("Index", i);
    }
    htField[1]->setGeometry(Twips(boxLeft, top, boxWidth, 330));
    top += step;
    const QString dateLabels[2] = {QStringLiteral(" 개 시 일"), QStringLiteral(" 완 료 일")};
    for (int i = 0; i < 2; ++i) {
        Label(dateLabels[i], this, top);
        hdField[i] = new controls::yqDate(this);
        hdField[i]->setObjectName(QStringLiteral("hdField"));
        hdField[i]->setProperty("Index", i);
        hdField[i]->setAllowEmpty(true);
        hdField[i]->setGeometry(Twips(boxLeft, top, 1600, 330));
        lblStoredDate[i] = new QLabel(this);
        lblStoredDate[i]->setObjectName(QStringLiteral("lblStoredDate"));
        lblStoredDate[i]->setProperty("Index", i);
        lblStoredDate[i]->setGeometry(Twips(boxLeft + 1700, top, boxWidth - 1700 - 620, 330));
        lblStoredDate[i]->hide();
        btnClearDate[i] = new QPushButton(QStringLiteral("지움"), this);
        btnClearDate[i]->setObjectName(QStringLiteral("btnClearDate"));
        btnClearDate[i]->setProperty("Index", i);
        btnClearDate[i]->setAutoDefault(false);
        btnClearDate[i]->setFocusPolicy(Qt::NoFocus);
        btnClearDate[i]->setGeometry(Twips(boxLeft + boxWidth - 600, top, 600, 330));
        btnClearDate[i]->hide();
        connect(btnClearDate[i], &QPushButton::clicked, this, [this, i] {
            DropStoredDate(i);
            hdField[i]->setText(QString());
            hdField[i]->setFocus(Qt::OtherFocusReason);
        });
        // Typed into, the box holds the user's date (or none): the stored text no longer stands.
        connect(hdField[i], &controls::ControlBase::Change, this, [this, i] {
            if (hdField[i]->Typing()) DropStoredDate(i);
        });
        top += step;
    }
    Label(QStringLiteral(" 담 당 자"), this, top);
    fbUser = new controls::ucFindBox(this);
    fbUser->setObjectName(QStringLiteral("fbUser"));
    fbUser->setFindType(controls::ucFindBox::FindNone1);
    fbUser->setCodeShow(false);
    fbUser->setGeometry(Twips(boxLeft, top, 2000, 330));
    top += step;
    const QString labels[3] = {QStringLiteral(" 업체담당자"), QStringLiteral(" 전화번호"),
                               QStringLiteral(" 팩스번호")};
    for (int i = 2; i <= 4; ++i) {
        Label(labels[i - 2], this, top);
        htField[i]->setGeometry(Twips(boxLeft, top, 2400, 330));
        top += step;
    }
    Label(QStringLiteral(" 메    모"), this, top);
    txtBigo = new QPlainTextEdit(this);
    txtBigo->setObjectName(QStringLiteral("txtBigo"));
    txtBigo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtBigo->setTabChangesFocus(true);
    txtBigo->setGeometry(Twips(boxLeft, top, boxWidth, 900));
    top += 960;

    // The code box: a locked number box, not shown.
    htField[0]->setAcceptType(controls::YQText::kNumber);
    htField[0]->setLocked(true);
    htField[0]->hide();

    auto* note = new shell::SSPanel(QStringLiteral("『 *는 필수입력』"), this);
    note->setGeometry(Twips(90, top, 2200, 330));
    chkContinueAdd = new QCheckBox(QStringLiteral("계속 등록하기(&N)"), this);
    chkContinueAdd->setObjectName(QStringLiteral("chkContinueAdd"));
    chkContinueAdd->setGeometry(Twips(90, top + 380, 2400, 300));
    chkContinueAdd->hide();
    btnSave = new QPushButton(QStringLiteral("저장 F2  "), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setGeometry(Twips(3560, top + 330, 1200, 390));
    btnClose = new QPushButton(QStringLiteral("닫기 &C   "), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setGeometry(Twips(4820, top + 330, 1200, 390));
    // The client area ends under the buttons with the margin the boxes have above them.
    setFixedSize(Twips(0, 0, 6200, top + 330 + 390 + 90).size());
    for (QPushButton* b : {btnSave, btnClose}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // Tab goes down the boxes as the form shows them, then to the check box and the buttons: the
    // text boxes are made together, before the date boxes they stand under.
    QWidget* stops[] = {fbCust,     htField[1], hdField[0], hdField[1], fbUser,  htField[2],
                        htField[3], htField[4], txtBigo,    chkContinueAdd, btnSave, btnClose};
    for (size_t i = 1; i < std::size(stops); ++i) setTabOrder(stops[i - 1], stops[i]);

    // No box takes more characters than its column holds (VARCHAR counts characters), so that
    // nothing is stored cut short. Sizes not read now are read by the save. The read is quiet: a
    // refusal says nothing here, and a server out of reach is told when a stored site is opened.
    db::StatementOutcome sizesRead;
    const std::optional<QHash<QString, ColumnSize>> columns =
        ReadColumnSizes(QStringLiteral("constrt"), true, &sizesRead);
    columnsKnown_ = columns.has_value();
    if (!columnsKnown_ && sizesRead.ServerAway()) sizesFailure_ = sizesRead;
    LimitBoxes(columns.value_or(QHash<QString, ColumnSize>()));
    // The memo holds what the user types, pastes or drops to its limit at once, with the notice;
    // a stored memo is shown whole.
    connect(txtBigo, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = txtBigo->toPlainText();
        if (writingMemo_) {
            memoText_ = t;
            return;
        }
        const controls::HeldEdit h = controls::HoldEdit(memoText_, t, memoChars_, 0);
        if (h.cut != controls::HeldEdit::Cut::None) {
            const int current = int(memoText_.size());
            ShowMemo(h.text);
            QTextCursor c = txtBigo->textCursor();
            c.setPosition(h.caret);
            txtBigo->setTextCursor(c);
            const QString notice = h.wasOver ? controls::OverLimitNotice(current, memoChars_, false)
                                             : controls::CutNotice(memoChars_);
            QMetaObject::invokeMethod(this, [notice] { platform::MsgInfo(notice); }, Qt::QueuedConnection);
            return;
        }
        memoText_ = t;
    });
    connect(btnSave, &QPushButton::clicked, this, &FrmConst_save::btnSave_Click);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(chkContinueAdd, &QCheckBox::clicked, this, [this] {
        if (isVisible())
            platform::SaveSetting(
                db::gsAppTitle, QStringLiteral("Config"), kContinueKey,
                chkContinueAdd->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    });
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    connect(f2, &QShortcut::activated, this, &FrmConst_save::btnSave_Click);

    shell::ApplyFormStyle(this);
    mode_ = 0;
    fbCust->setText(QString());
    fbCust->setFilterVal(QStringLiteral("1"));
    htField[1]->setMaxLength(50);
    fbUser->setText(QString());
    ClearInputs();
}

void FrmConst_save::LimitBoxes(const QHash<QString, ColumnSize>& columns) {
    const char* fields[5] = {nullptr, "constname", "charge2", "con_tel", "con_fax"};
    for (int i = 1; i <= 4; ++i) htField[i]->setMaxChars(columns.value(QLatin1String(fields[i])).chars);
    // The memo takes what its column holds (none for a TEXT column); kMemoChars only until the
    // save has read the column.
    const auto bigo = columns.constFind(QStringLiteral("bigo"));
    memoChars_ = bigo != columns.constEnd() ? bigo->chars : kMemoChars;
}

void FrmConst_save::ShowMemo(const QString& text) {
    writingMemo_ = true;
    txtBigo->setPlainText(text);
    writingMemo_ = false;
}

QString FrmConst_save::AsRead(int field, const QString& now) const {
    return mode_ == 2 && read_ && read_->kept[size_t(field)] && now == read_->shown[size_t(field)]
               ? read_->stored[size_t(field)]
               : now;
}

void FrmConst_save::DropStoredDate(int i) {
    if (read_) read_->kept[size_t(i)] = false;
    lblStoredDate[i]->hide();
    btnClearDate[i]->hide();
}

ConstRecord FrmConst_save::Typed() const {
    ConstRecord r;
    r.ccode = fbCust->code();
    r.constname = htField[1]->Text();
    r.startdate = AsRead(0, hdField[0]->Text());
    r.overdate = AsRead(1, hdField[1]->Text());
    r.bigo = AsRead(2, txtBigo->toPlainText());
    r.charge = fbUser->code();
    r.charge2 = htField[2]->Text();
    r.con_tel = htField[3]->Text();
    r.con_fax = htField[4]->Text();
    return r;
}

void FrmConst_save::ClearInputs() {
    addedCode_.reset();
    htField[0]->setText(QStringLiteral("0"));
    for (int i = 1; i <= 4; ++i) htField[i]->setText(QString());
    hdField[0]->ToDay();
    hdField[1]->setText(QString());
    if (isVisible()) htField[1]->setFocus(Qt::OtherFocusReason);
}

// A new site starts at its name: the customer is usually given by the caller.
void FrmConst_save::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (mode_ == 1) htField[1]->setFocus(Qt::OtherFocusReason);
}

void FrmConst_save::SetFormMode(int mode, QWidget* frm, const QString& param,
                                const QString& custCode, const QString& custName) {
    mode_ = mode;
    addedRec_.clear();
    if (frm) caller_ = frm;
    fbCust->setText(custName);
    fbCust->setCode(custCode);
    if (mode == 1) {
        setWindowTitle(QStringLiteral("공사 - 『신규입력』"));
        if (!param.isEmpty()) htField[1]->setText(param);
        chkContinueAdd->setChecked(platform::GetSetting(db::gsAppTitle, QStringLiteral("Config"),
                                                        kContinueKey,
                                                        QStringLiteral("1")) == QLatin1String("1"));
    } else if (mode == 2) {
        setWindowTitle(QStringLiteral("공사 - 『수정』"));
        // With the server out of reach the site cannot be shown, nor anything saved: the failed
        // read is told once and the dialog is not opened. (The reads after a quiet one that lost
        // the server fail without a box of their own.)
        if (sizesFailure_) {
            db::TellReadFailure(*sizesFailure_);
            readable_ = false;
            return;
        }
        readable_ = DispRec(param) && CheckUsage();
    }
}

bool FrmConst_save::DispRec(const QString& code) {
    try {
        db::RecordsetPtr rs;
        if (db::OpenRS(rs, QStringLiteral("SELECT * FROM ") + QStringLiteral("constrt") +
                               QStringLiteral(" WHERE code = ") +
                               QString::number(long(platform::Val(code)))) < 0)
            return false;
        if (!rs || rs->EOF_()) return true;
        const auto v = [&](const char* name) { return rs->Fields(QLatin1String(name)).Value(); };
        htField[0]->setText(v("code"));
        htField[1]->setText(v("constname"));
        fbCust->FindName(v("ccode"));
        htField[2]->setText(v("charge2"));
        htField[3]->setText(v("con_tel"));
        htField[4]->setText(v("con_fax"));
        fbUser->FindName(v("charge"));
        // The dates are free text in their columns and the memo may hold line ends the box shows
        // otherwise: what each box shows is kept with what is stored, and a box the user leaves
        // as shown is written back as read. A stored date the date box cannot show in its form
        // ('미정', '2024.12.31') is shown beside it.
        StoredFields read;
        read.stored = {v("startdate"), v("overdate"), v("bigo")};
        for (int i = 0; i < 2; ++i) {
            hdField[i]->setText(read.stored[size_t(i)]);
            read.shown[size_t(i)] = hdField[i]->Text();
            const bool asShown = read.shown[size_t(i)] == read.stored[size_t(i)];
            lblStoredDate[i]->setText(asShown ? QString() : QStringLiteral("저장된 값: ") + read.stored[size_t(i)]);
            lblStoredDate[i]->setVisible(!asShown);
            btnClearDate[i]->setVisible(!asShown);
        }
        ShowMemo(read.stored[2]);
        read.shown[2] = txtBigo->toPlainText();
        read_ = read;
        db::CloseRS(rs);
    } catch (const platform::AppError& e) {
        platform::ErrBox(e, QStringLiteral("DispRec of Form FrmCust_save"));
    }
    return true;
}

// A site already used by a goods slip, estimate, payment, receipt or order keeps its customer; so
// does one whose use could not be read (its box has said so): nothing tells that it is unused.
// False when the read found the server out of reach: nothing could be saved, and the dialog is
// not opened.
bool FrmConst_save::CheckUsage() {
    db::RecordsetPtr rs;
    const db::StatementOutcome o = db::Read(rs, ConstUsageSql(long(platform::Val(htField[0]->Text()))));
    if (!o.ok() || o.affected != 0) fbCust->setEnabledBox(false);
    db::CloseRS(rs);
    return !o.ServerAway();
}

// After the answer to a save was lost: the rows that can be the save's (the site changed, or the
// sites of the customer added since the save began), read on a new session once the old one has
// ended (it may still have been carrying the save out). Every written value comes with a mark
// after it, since the client drops trailing blanks, which a typed value may end in; the
// comparison is made here, exact in case and every character.
FrmConst_save::Found FrmConst_save::LookUp(const SentSave& s, long* code) {
    db::cMySQL* c = db::gConn[0].get();
    if (!c || !c->EndLostSession()) return Found::Unknown;
    const ConstRecord& r = s.record;
    const QStringList written = {r.ccode, r.constname, r.startdate, r.overdate, r.bigo,
                                 r.charge, r.charge2, r.con_tel, r.con_fax};
    const QString sql =
        QStringLiteral("SELECT code, CONCAT(ccode, '|'), CONCAT(constname, '|'), CONCAT(startdate, '|'), "
                       "CONCAT(overdate, '|'), CONCAT(bigo, '|'), CONCAT(charge, '|'), CONCAT(charge2, '|'), "
                       "CONCAT(con_tel, '|'), CONCAT(con_fax, '|') FROM constrt WHERE ") +
        (s.mode == 1 ? QStringLiteral("code > %1 AND ocode = %2 AND ccode = ").arg(s.codesUpTo).arg(s.office) +
                           db::SQLQuote(r.ccode)
                     : QStringLiteral("code = %1").arg(s.code)) +
        QStringLiteral(" ORDER BY code");
    db::StatementOutcome o;
    db::RecordsetPtr rs = ReadOnMain(sql, true, &o);
    if (!rs) return Found::Unknown;
    Found found = Found::No;
    for (; !rs->EOF_() && found == Found::No; rs->MoveNext()) {
        bool same = true;
        for (int i = 0; same && i < written.size(); ++i)
            same = rs->Fields(i + 1).Value() == written[i] + QLatin1Char('|');
        if (!same) continue;
        *code = rs->Fields(0).Value().toLong();
        found = Found::Yes;
    }
    rs->Close();
    c->free_result();
    return found;
}

void FrmConst_save::Added(long code, const QString& name) {
    const QString c = QString::number(code);
    htField[0]->setText(c);
    addedRec_ = c + QChar(u'\0') + name;
}

void FrmConst_save::Saved(const SentSave& s, long newCode) {
    // A new site is added once: a save after it (a correction) changes that site, and the caller
    // learns of it as of a site added.
    if (mode_ == 1) Added(newCode, s.record.constname);
    saved_ = s.record;
    if (auto* list = dynamic_cast<SiteListWindow*>(caller_.data()))
        list->SyncUpdateConst(this, mode_);
    platform::ShowFloatMsg(QStringLiteral("자료가 저장되었습니다."), 500, 1);
    if (mode_ == 1 && chkContinueAdd->isChecked())
        ClearInputs();
    else
        accept();
}

void FrmConst_save::btnSave_Click() {
    // A date box that refused its text keeps it for correcting, and says so again: such a
    // text is never saved.
    for (controls::yqDate* d : hdField)
        if (!d->FinishTyping()) return;
    if (shell::CheckRequired(htField[1], QStringLiteral("공사명"))) return;
    if (fbCust->code().isEmpty()) {
        platform::MsgInfo(
            QStringLiteral("거래처가 입력되지 않았습니다.") + QStringLiteral("\r\n") +
            QStringLiteral("만약, 거래처명을 입력하였다면 거래처란에서 엔터키를 눌러주세요."));
        fbCust->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (fbUser->code().isEmpty() && !fbUser->Text().isEmpty()) {
        platform::MsgInfo(QStringLiteral("담당자 입력후 엔터를 치지 않아 코드를 알 수 없습니다.") +
                          QStringLiteral("\r\n") + QStringLiteral("담당자에서 엔터를 치세요."));
        fbUser->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Text the database cannot hold is refused before the name is compared or anything written.
    const struct {
        QWidget* box;
        const char16_t* label;
        QString text;
    } texts[] = {
        {htField[1], u"공사명", htField[1]->Text()},   {htField[2], u"업체담당자", htField[2]->Text()},
        {htField[3], u"전화번호", htField[3]->Text()}, {htField[4], u"팩스번호", htField[4]->Text()},
        {txtBigo, u"메모", txtBigo->toPlainText()},
    };
    for (const auto& t : texts) {
        if (RefuseUnstorableText(QString::fromUtf16(t.label), t.text)) {
            t.box->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // Without the columns' sizes a value could be stored cut short by the server: a save whose
    // sizes cannot be read stores nothing (its box says so), and a value typed longer than its
    // column is cut as typing would have cut it, for the user to see before saving again.
    if (!columnsKnown_) {
        const std::optional<QHash<QString, ColumnSize>> columns = ReadColumnSizesForSave(QStringLiteral("constrt"));
        if (!columns) return;
        columnsKnown_ = true;
        LimitBoxes(*columns);
        if (CutToLimits({htField[1], htField[2], htField[3], htField[4]})) return;
        const QString memo = txtBigo->toPlainText();
        if (memoChars_ > 0 && memo.size() > memoChars_) {
            ShowMemo(memo.left(memoChars_));
            platform::MsgInfo(controls::CutNotice(memoChars_));
            txtBigo->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // An earlier save whose fate is still open is looked up before anything is written: written
    // again, a site that was stored would be stored twice. Found stored, it stands; what the user
    // changed since is written over it (a new site is then changed, not added again), and the box
    // of this save says first that the earlier save is in force.
    QString preface;
    if (unchecked_) {
        long storedCode = unchecked_->code;
        switch (LookUp(*unchecked_, &storedCode)) {
        case Found::Yes: {
            const SentSave s = *std::exchange(unchecked_, std::nullopt);
            if (s.mode == 1) {
                addedCode_ = storedCode;
                Added(storedCode, s.record.constname);
            }
            if (Typed() == s.record) return Saved(s, storedCode);
            preface = kEarlierSiteInForce;
            break;
        }
        case Found::No: unchecked_.reset(); break;
        case Found::Unknown: platform::MsgBox(kSiteNotChecked, platform::vbExclamation); return;
        }
    }
    // The save writes a new site, or changes the site shown or the one this dialog added.
    const int writeMode = addedCode_ ? 2 : mode_;
    const long code = addedCode_ ? *addedCode_ : long(platform::Val(htField[0]->Text()));

    // The duplicate test and the write are one action with one box: a failed read or write is
    // told by it alone, and nothing follows a change that was not stored.
    // A unit of its own, also when the dialog was opened from inside another action (a cell
    // edit): its box is shown while the dialog is open.
    db::Action action(db::Action::Unit::Own);
    SentSave sent;
    sent.mode = writeMode;
    sent.office = db::giOCode;
    sent.code = code;
    try {
        if (db::CheckDuplicate(
                QStringLiteral("constrt"), QStringLiteral("constname"), htField[1]->Text(),
                writeMode == 2 ? QStringLiteral("code <> ") + QString::number(code) : QString(), true,
                QStringLiteral("공사명"))) {
            action.Finish();
            // The user kept the name from being saved: what the earlier save stored stands.
            if (!preface.isEmpty())
                platform::MsgInfo(
                    db::Action::Prefaced(preface, QStringLiteral("그 뒤에 고친 내용은 저장하지 않았습니다.")));
            htField[1]->setFocus(Qt::OtherFocusReason);
            return;
        }
    } catch (const platform::AppError& e) {
        // The test's read failed: nothing is written, and the action's box tells the statement.
        action.MarkError(e);
        action.Finish(preface);
        return;
    }
    if (writeMode != 1 && writeMode != 2) return;
    if (writeMode == 1) {
        // The codes taken so far: should the answer to the insert be lost, the new site is looked
        // for above them, apart from a site of the same name and values added before.
        db::StatementOutcome o;
        db::RecordsetPtr rs = ReadOnMain(QStringLiteral("SELECT IFNULL(MAX(code), 0) FROM constrt"), false, &o);
        if (!rs || rs->EOF_()) {
            if (!action.Failed()) action.MarkNotStored();
            action.Finish();
            return;
        }
        sent.codesUpTo = rs->Fields(0).Value().toLong();
        rs->Close();
        db::gConn[0]->free_result();
    }

    sent.record = Typed();
    const ConstRecord& r = sent.record;
    const db::StatementOutcome o =
        db::Exec(writeMode == 1 ? ConstInsertSql(sent.office, r) : ConstUpdateSql(code, r));
    long newCode = writeMode == 1 ? long(o.insertId) : code;
    if (o.ok() && o.affected >= 1) {
        action.MarkStored();
    } else if (o.ok()) {
        action.MarkNotStored(QStringLiteral("수정된 내용이 없거나, 자료저장을 실패하였습니다."));
    } else if (o.MayHaveRun() && !action.Broken()) {
        // The server may have carried the save out before its answer was lost: what is stored
        // decides, so that a second save does not store the site twice.
        switch (LookUp(sent, &newCode)) {
        case Found::Yes: action.MarkStored(); break;
        case Found::No: action.MarkNotStored(); break;
        case Found::Unknown: action.MarkCannotTell(kSiteUnknown); break;
        }
    } else if (o.MayHaveRun()) {
        // A server that did not answer in time is not asked again before the box: the user has
        // waited once. It is asked once the box is read.
        action.MarkCannotTell(kSiteUnknown);
    }
    // A failed statement is told by the action's box; the dialog stays open with what was typed.
    db::Action::Verdict v = action.Finish(preface);
    if (v == db::Action::Verdict::CannotTell && o.MayHaveRun()) {
        // The user cannot query the sites from inside the dialog: it asks the server itself.
        switch (LookUp(sent, &newCode)) {
        case Found::Yes: v = db::Action::Verdict::Stored; break;
        case Found::No:
            platform::MsgInfo(db::Action::Prefaced(
                preface, QStringLiteral("확인 결과 공사는 저장되지 않았습니다. 다시 저장해 주십시오.")));
            return;
        case Found::Unknown:
            unchecked_ = sent;
            platform::MsgBox(kSiteNotChecked, platform::vbExclamation);
            return;
        }
    }
    if (v != db::Action::Verdict::Stored) return;
    Saved(sent, newCode);
}

void RegisterFrmConstSave() {
    RegisterSiteRegistrationWindow(kFrmConstSave, [] { return std::make_unique<FrmConst_save>(); });
}

}  // namespace selection
